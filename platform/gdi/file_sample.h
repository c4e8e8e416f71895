#pragma once
// One line of sample text drawn straight from a font file (or its bytes)
// with FreeType, for the panes that show a font file before it is opened.
//
// One FreeType library serves every such sample: InitPreviewFreeType makes
// it, DonePreviewFreeType releases it (the main window calls both). Its
// memory comes from a budget (kPreviewMemoryCap bytes at most at any time),
// so that a hostile file cannot make FreeType take what it likes: past the
// budget FreeType's allocations fail and the file simply does not render.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The most the sample library may hold allocated at once.
inline constexpr size_t kPreviewMemoryCap = size_t(64) << 20;
// The most pixels one glyph image may have; bigger glyphs are skipped.
inline constexpr int64_t kPreviewGlyphPixelCap = int64_t(4) << 20;

void InitPreviewFreeType();
void DonePreviewFreeType();

// A 32-bit top-down blue-green-red-x image owned by the caller.
struct SampleTarget {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // bytes per row, at least 4 x width
};

// Where and how large the sample is: the em in points (26.6 units are
// points x 64) at the given pixels per inch, and the pen's start on the
// baseline in target pixels.
struct SampleSetting {
  int32_t pointSize = 0;
  int32_t dpiX = 96;
  int32_t dpiY = 96;
  int32_t penX = 0;
  int32_t penY = 0;
};

// Why a sample was not drawn.
enum class SAMPLE_FAULT : int32_t {
  None,          // drawn
  Unusable,      // no library, or a size, resolution or target not usable
  CannotOpen,    // the file could not be opened
  NotAFont,      // FreeType knows no format of these bytes
  Cut,           // FreeType met the end of the data (or there is none)
  Damaged,       // FreeType refused the face, or it does not fit the budget
  NoUnitsPerEm,  // a scalable font without units per em
  NoSize,        // neither the size nor a strike could be set
};

// Opens face 0 of the file (or of `bytes`) and darkens `target` with the
// coverage of each character code in turn: each of blue, green and red
// becomes (255 - coverage) x byte / 255; the fourth byte stays. A
// character whose glyph cannot be loaded takes no room; the others advance
// the pen by their whole-pixel advance. Any coverage FreeType gives (1-, 2-,
// 4- and 8-bit grey, colour glyphs by their alpha, rows either way up) is
// read as 8-bit coverage. A font made of bitmap strikes only is shown at
// its strike nearest the size. False (the target untouched, `fault` saying
// why) when nothing could be drawn. The checks of the file's own structure
// that name a table and a byte are files/font_sample_read.h's.
bool RenderFileSample(const std::string& path, std::span<const uint32_t> codes, const SampleSetting& setting,
                      const SampleTarget& target, SAMPLE_FAULT* fault = nullptr);
bool RenderMemorySample(std::span<const uint8_t> bytes, std::span<const uint32_t> codes,
                        const SampleSetting& setting, const SampleTarget& target, SAMPLE_FAULT* fault = nullptr);
