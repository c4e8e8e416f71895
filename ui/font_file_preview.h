// CFontFilePreview: the sample pane of the dialogs that choose font files.
// It shows one line of sample text set in the selected file before the file
// is opened: native files are read into a temporary FONT and drawn from
// their outlines, every other file is rendered with FreeType
// (platform/gdi/file_sample.h). A font already in memory can be shown
// instead of a file. The owner sets the members, calls Update after a
// change and repaints; the rendered bitmap is copied on every paint.
#pragma once

#include <cstdint>
#include <string>

#include "model/geometry/rect.h"
// InitPreviewFreeType and DonePreviewFreeType, which the main window calls.
#include "platform/gdi/file_sample.h"
#include "platform/host/wnd.h"

class CANVAS;
class FONT;
struct READ_ERROR;

// The texts shown when nothing rendered: without a file, with one.
inline constexpr uint32_t kTextNoFontSelected = 56782;
inline constexpr uint32_t kTextFontNotLoaded = 56783;

class CFontFilePreview : public CWnd {
 public:
  CFontFilePreview();
  ~CFontFilePreview() override;

  // Renders the sample bitmap again from the members below.
  void Update();

  std::string sampleText;     // Windows-1252, "\\XXXX" escapes for FreeType
  int32_t pointSize = -1;     // -1: two thirds of the pane's height
  std::string filePath;       // UTF-8 path of the file shown
  FONT* fontModel = nullptr;  // borrowed; shown when filePath is empty
  int32_t grayText = 1;       // fontModel's sample in grey
  HBITMAP sampleBitmap = nullptr;

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteSample();
};

// A 32-bit top-down bitmap of that size whose pixels *bits points to.
HBITMAP CreateSampleBitmap(int32_t width, int32_t height, uint8_t** bits);
// The sample of a file in a new bitmap of rect's size, or null: native
// files (".vfb", any case) from their outlines, others read whole (up to
// files/font_sample_read.h's cap), checked and drawn through FreeType; a
// fault of such a file goes to `error`. origin is the baseline start in
// the canvas's coordinates.
HBITMAP RenderFontFileSample(CANVAS& canvas, const LONGRECT& rect, POINT origin, const std::string& path,
                             const std::string& text, int32_t size, READ_ERROR* error = nullptr);
// Why FreeType drew no sample of a file of `size` bytes, as a read failure
// of the whole file; nothing for faults that are not the file's.
void SetSampleReadError(SAMPLE_FAULT fault, int64_t size, READ_ERROR& error);
// The sample of a font in memory in a new bitmap, in grey 0x808080 or black.
HBITMAP RenderFontSample(CANVAS& canvas, const LONGRECT& rect, POINT origin, const FONT* font,
                         const std::string& text, int32_t size, int32_t gray);
// Draws the text from the font's outlines on the canvas; slashes show as
// themselves. Nothing for an empty text or a font without units per em.
void DrawFontSample(CANVAS& canvas, int32_t x, int32_t y, const FONT& font, const std::string& text, int32_t size,
                    COLORREF color);
// RenderFontFileSample copied to the canvas at rect's top-left; false when
// nothing rendered.
bool DrawFontFileSample(CANVAS& canvas, const LONGRECT& rect, POINT origin, const std::string& path,
                        const std::string& text, int32_t size);
