// GLYPH_RASTERIZER: the glyph reference every glyph painter takes first,
// and the operations that turn a glyph into pixels: one-bit bitmaps, the
// glyph's background image from its own outline, the cached cell images of
// the font window (one-bit, or eight grey levels in three bit planes),
// colour thumbnails, and the two point forms handed to FreeType's scan
// converters (glyph_rasterizer.cpp, glyph_cells.cpp).
//
// Scan conversion is FreeType's: the process keeps one FreeType library for
// it (InitRasterPool .. FreeRasterPool), made on first need when nobody made
// it, and one more for each band of a banded grey render. Renders are
// started on the user-interface thread only.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "platform/gdi/gdi.h"
#include "render/glyph_profile.h"

class VIEWPORT;
class WEIGHTVECTOR;

// The outline record of the grey scan converter, in 26.6 fixed point with y
// growing downwards. Tags: 1 on-curve, 2 cubic control, 0 quadratic control.
// Counts stay within FreeType's 16-bit limits; see Fits().
struct RASTER_OUTLINE {
  int32_t contourCount = 0;
  int32_t pointCount = 0;
  EXARRAY<__POINT<int32_t, int32_t>> points;
  EXARRAY<uint8_t> tags;
  EXARRAY<int32_t> contourEnds;  // index of the last point of each contour
  int32_t flags = 0;

  // FreeType's outline counts are 16-bit: a larger outline is not rendered.
  bool Fits() const { return pointCount <= 32767 && contourCount <= 32767; }
  void Clear();
};

// One point of the monochrome converter's list: 0x11 first point of a
// contour, 1 on-curve, 2 quadratic control.
struct SCAN_POINT {
  int32_t x;
  int32_t y;
  uint16_t flags;
};

struct GLYPH_RASTERIZER {
  GLYPH* glyph = nullptr;
  int32_t masterCount = 1;   // the glyph's master count; 1 without a glyph
  uint16_t hideFlags = 0;    // metric lines the metrics layer leaves out
  int32_t editedCaret = -1;  // the ligature caret being dragged (not painted)
  int32_t editedAnchor = -1;
  int32_t editedNote = -1;
  int32_t smallMarks = 0;    // node marks from the small sheet
  // The last option word: 1 fills blended glyphs one-bit (every pixel ink
  // or none, at half coverage) instead of in grey levels.
  int32_t rasterOption = 0;

  GLYPH_RASTERIZER() = default;
  explicit GLYPH_RASTERIZER(GLYPH* g) { SetGlyph(g); }
  void SetGlyph(GLYPH* g) {
    glyph = g;
    masterCount = g ? g->masterCount : 1;
  }

  // One-bit bitmap of the glyph as the view shows it (rows of whole 16-bit
  // words, top-down, bit 0 ink). *bits null: a buffer of the needed size is
  // allocated with new[] and returned (the caller deletes it); else the
  // bits are copied into *bits only when capacity holds them. bounds is out
  // (screen pixels), or in with fixedSize (its first corner the origin, its
  // second the width and height). The byte size of the bits; 0 when nothing
  // was drawn or the caller's buffer is too small.
  int32_t RenderMonochrome(const VIEWPORT& view, uint8_t** bits, int32_t capacity, SHORTRECT& bounds,
                           int32_t fixedSize, const GLYPH_LIST* glyphs, double slant) const;
  // The glyph's background image becomes its outline rasterised at
  // pixelsPerEm (master and weights of the view); nothing at unitsPerEm 0.
  void Rasterize(const VIEWPORT& view, int32_t pixelsPerEm, const GLYPH_LIST* glyphs, int32_t unitsPerEm) const;
  // A w x h one-bit or grey cell image, as RenderGlyphCell makes them.
  std::unique_ptr<uint8_t[]> RenderCellMonochrome(SHORTPOINT size, const GLYPH_LIST* glyphs, int32_t unitsPerEm,
                                                  const WEIGHTVECTOR* weights) const;
  std::unique_ptr<uint8_t[]> RenderCellGray(SHORTPOINT size, const GLYPH_LIST* glyphs, int32_t unitsPerEm,
                                            const WEIGHTVECTOR* weights) const;
  // A size x size 32-bit DIB section of the glyph in black, tinted by its
  // mark, blue 128 when selected, framed; null when it cannot be made.
  HBITMAP RenderIcon(const GLYPH_LIST* glyphs, int32_t unitsPerEm, int32_t selected, int32_t size,
                     const WEIGHTVECTOR* weights) const;

  // Appends the glyph's contours (its real outline while the mask is
  // edited) to the outline record, growing bounds over every point; curves
  // whose box misses clip (when given) keep only their end point.
  static void BuildRasterOutline(const VIEWPORT& view, const GLYPH& glyph, RASTER_OUTLINE& outline,
                                 LONGRECT& bounds, const LONGRECT* clip, double slant);
  // Appends the glyph's contours to the monochrome converter's list; cubics
  // flattened.
  static void BuildScanPoints(const VIEWPORT& view, const GLYPH& glyph, EXARRAY<SCAN_POINT>& list);
  // Readies a private copy for rendering: hints gone, the mask being edited
  // taken as the outline, components decomposed, with takeMaskWhenEmpty an
  // empty copy takes its mask, open contours whose ends meet joined.
  static void PrepareCopy(VIEWPORT& view, GLYPH& copy, const GLYPH_LIST* glyphs, int32_t takeMaskWhenEmpty);

  // ---- Profiles, automatic spacing and kerning (glyph_profile.cpp) ----
  // A glyph whose mask is being edited is measured and changed with its
  // real outline, and left editing its mask.
  // Sets master's sidebearings to the targets, each made smaller by the
  // white of its side times the white weight. 1 when it changed the glyph
  // or had nothing to do, 0 when the change was below the tolerance.
  int32_t AutoSpacing(const AUTOMETRICS_PARAMS& params, int32_t master, GLYPH_LIST* glyphs) const;
  // Sets master's pair with the right glyph so that the closest approach of
  // the facing sides (their white counted at 80 %) is the distance. 0 for a
  // bad index, glyphs without common rows or a change below the tolerance,
  // else 1. A pair still waiting to be measured (KERNING_TO_MEASURE) that
  // gets no value is removed. Profiles come from the cache when given.
  int32_t AutoKern(int32_t rightGlyph, const AUTOKERN_PARAMS& params, int32_t master, GLYPH_LIST* glyphs,
                   GLYPH_PROFILE_CACHE* cache = nullptr) const;
  // The left and right profile strings between the design heights low and
  // high (step rows a character), each within its capacity; empty when
  // nothing could be measured. Always 1.
  int32_t GetProfileStrings(int32_t master, const WEIGHTVECTOR* weights, char* left, int32_t leftCapacity,
                            char* right, int32_t rightCapacity, int32_t step, int32_t divisor,
                            const GLYPH_LIST* glyphs, int32_t high, int32_t low) const;
  // The clamped sides of master at half scale.
  MEASURED_SIDES MeasureSides(int32_t master, const GLYPH_LIST* glyphs) const;
};

// The process's FreeType library for the scan converters.
void InitRasterPool();
// Gives the hinting interpreter's preview (TTH_INTERPRETER::RenderBitmap)
// FreeType's monochrome scan, high precision with smart drop-outs; also done
// by InitRasterPool.
void InstallHintingScan();
void FreeRasterPool();

// Renders the outline with the grey converter into width x height bytes
// (0 no ink .. 255 full; row 0 holds the largest y: the bottom row of a
// y-down outline, the top row of a y-up one); false when the outline does
// not fit FreeType's counts or FreeType refuses.
bool RenderGrayOutline(const RASTER_OUTLINE& outline, uint8_t* gray, int32_t width, int32_t height, bool yDown = true);

// A run of pixels of one coverage (1..255) on a row of the grey converter's
// picture.
struct GRAY_SPAN {
  int32_t x;
  int32_t length;
  uint8_t coverage;
};
// Receives runs of a row (row 0 the top row of the y-down outline's
// picture), left to right; a row may come in more than one call. Calls for
// different rows may come at once from different threads, all calls for
// one row from one thread.
using GRAY_SPAN_SINK = void (*)(void* user, int32_t row, const GRAY_SPAN* spans, int32_t count);

// Renders a y-down outline as RenderGrayOutline does, with the same
// coverage for every pixel, but hands the runs of non-zero coverage to the
// sink instead of filling a picture, so no picture is cleared or read.
// Only the pixels in the window (picture coordinates, right and bottom
// exclusive; null the whole picture) are rendered, in bands of rows, each
// converted from the part of the outline that reaches it. With lanes > 1
// up to that many bands are converted at once on the band threads, each
// lane with its own FreeType library. False as RenderGrayOutline is false.
bool RenderGraySpans(const RASTER_OUTLINE& outline, int32_t width, int32_t height, const RECT* window,
                     int32_t lanes, GRAY_SPAN_SINK sink, void* user);

// Renders the scan points with the monochrome converter (high precision,
// smart dropouts without stubs) into h rows of rowBytes, top row first,
// bit 0x80 leftmost, 1 ink. False when nothing could be rendered.
bool RenderScanPoints(const EXARRAY<SCAN_POINT>& list, uint8_t* bits, int32_t width, int32_t height,
                      int32_t rowBytes);

// (Re)builds the glyph's cell image for a cell of size.x x size.y pixels;
// the option ChartStyle bit 0x800 picks the grey form.
void RenderGlyphCell(const GLYPH_RASTERIZER& ref, SHORTPOINT size, const GLYPH_LIST* glyphs, int32_t unitsPerEm,
                     const WEIGHTVECTOR* weights);

// A grey value 0..255 to a level 0..7.
int32_t GrayToLevel(int32_t value);

// Bytes of one cell-image row.
inline int32_t CellRowBytes(int32_t width) { return ((width + 15) >> 4) * 2; }
