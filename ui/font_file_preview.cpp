/*
 * Draws a line of sample text in a font into a white 32-bit bitmap for a preview pane. A .vfb file
 * is read into a FONT model and drawn through PaintTextString on a memory canvas, as is a FONT the
 * caller already holds. Any other file is read as bytes, checked and rasterised by
 * RenderMemorySample straight into the bitmap's pixels, with failures turned into a READ_ERROR.
 * Bitmaps returned by the Render functions belong to the caller. CFontFilePreview makes its one
 * bitmap in Update, which must run again after its file, model, text or size changes; OnPaint only
 * copies that bitmap or shows a message.
 */
#include "ui/font_file_preview.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "files/font_sample_read.h"
#include "files/native/vfb_reader.h"
#include "model/base/read_error.h"
#include "model/font/font.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "model/text/escape_text.h"
#include "platform/core/string_table.h"
#include "platform/gdi/file_sample.h"
#include "platform/gdi/gdi.h"
#include "render/canvas.h"
#include "render/glyph_run.h"
#include "render/view_resources.h"

namespace {

bool IsNativePath(const std::string& path) {
  const size_t dot = path.rfind('.');
  // For "Font.VFB" the dot is at 4 and the size is 8, so three characters follow, and they
  // lower-case to "vfb"; "a.vfbx" fails the length test.
  if (dot == std::string::npos || path.size() - dot != 4) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == "vfb";
}

// A native file read whole into a font of its own, or null. The second font
// a file may hold is never wanted here.
std::unique_ptr<FONT> ReadNativeFont(const std::string& path) {
  VFB_READER reader(path.c_str(), kTtfOpenRead);
  if (!reader.IsGood()) return nullptr;
  FONT* font = nullptr;
  FONT* second = nullptr;
  const int32_t ok = reader.ReadFont(&font, &second, 0);
  // Ownership of the first font is taken before the checks, so it is also freed on every failing
  // path; the second font is always deleted.
  std::unique_ptr<FONT> owned(font);
  delete second;
  if (!ok || !owned) return nullptr;
  owned->GenerateUnicode(1, nullptr);
  owned->MapEncoding();
  return owned;
}

// The sample text as character codes: bytes as themselves, "\\\\" a
// backslash, "\\" and hexadecimal digits that character.
std::vector<uint32_t> DecodeSample(const std::string& text) {
  // The output is capped at twice the input length and at 4096 units, with one more slot in the
  // buffer; a negative count clamps to an empty result. Each char16_t unit is widened on its own.
  const int32_t most = int32_t(std::min<size_t>(text.size() * 2, 4096));
  std::vector<char16_t> wide(size_t(most) + 1);
  const int32_t n = UnescapeText(text.c_str(), wide.data(), most);
  return std::vector<uint32_t>(wide.begin(), wide.begin() + std::clamp(n, 0, most));
}

struct SampleBitmap {
  HBITMAP bitmap = nullptr;
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

SampleBitmap WhiteBitmap(const LONGRECT& rect) {
  SampleBitmap s;
  s.width = rect.right - rect.left;
  s.height = rect.bottom - rect.top;
  s.bitmap = CreateSampleBitmap(s.width, s.height, &s.bits);
  // Setting every byte to 255 makes every pixel white; with 32 bits per pixel a row is width*4
  // bytes with no padding.
  if (s.bitmap) std::memset(s.bits, 255, size_t(s.width) * size_t(s.height) * 4);
  return s;
}

// Draws the font's sample into the bitmap through a canvas of its own,
// with the pixel densities of the given canvas.
void DrawIntoBitmap(const SampleBitmap& target, CANVAS& canvas, POINT origin, const LONGRECT& rect, const FONT& font,
                    const std::string& text, int32_t size, COLORREF color) {
  HDC memory = CreateCompatibleDC(canvas.dc);
  if (!memory) return;
  HGDIOBJ previous = SelectObject(memory, target.bitmap);
  {
    // The inner scope ends the canvas before the bitmap is deselected and the DC deleted.
    CANVAS bitmapCanvas(CANVAS_PAINT{memory, FALSE, RECT{0, 0, target.width, target.height}});
    bitmapCanvas.BeginBuffer();
    bitmapCanvas.FillColor(RECT{0, 0, target.width, target.height}, 0xFFFFFF);
    // The origin is moved into the bitmap's coordinates: origin.x 8 with rect.left 2 draws at x 6.
    DrawFontSample(bitmapCanvas, origin.x - rect.left, origin.y - rect.top, font, text, size, color);
    if (bitmapCanvas.pixels) bitmapCanvas.StoreAndFreePixels();
    bitmapCanvas.EndBuffer();
  }
  // Restoring the previous object releases the bitmap from this DC, so the caller can select it
  // into another one.
  SelectObject(memory, previous);
  DeleteDC(memory);
}

int32_t PixelsPerInch(CANVAS& canvas, int32_t index) {
  const int32_t ppi = canvas.dc ? GetDeviceCaps(canvas.dc, index) : 0;
  // Falls back to 96 when there is no DC or the query gives no positive value.
  return ppi > 0 ? ppi : 96;
}

}  // namespace

HBITMAP CreateSampleBitmap(int32_t width, int32_t height, uint8_t** bits) {
  *bits = nullptr;
  // A pane is never larger than a screen; past that nothing is made.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down, so row 0 of bits is the top row, matching the
  // stride of width*4 that RenderFontFileSample passes on.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!bitmap || !pixels) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  *bits = static_cast<uint8_t*>(pixels);
  return bitmap;
}

void DrawFontSample(CANVAS& canvas, int32_t x, int32_t y, const FONT& font, const std::string& text, int32_t size,
                    COLORREF color) {
  // A zero units-per-em would divide by zero below.
  if (text.empty() || font.info.upm == 0) return;
  const double ppiX = PixelsPerInch(canvas, LOGPIXELSX);
  const double ppiY = PixelsPerInch(canvas, LOGPIXELSY);
  SCALEMAP map;
  map.originX = x;
  map.originY = y;
  // The scale converts points to pixels per font unit: size 24 at 96 ppi with upm 1000 gives
  // scaleY = -(24*96)/(1000*72) = -0.032 and scaleX = 0.032. The negative Y makes font units that
  // rise go up on screen.
  map.scaleY = -(double(size) * ppiY) / (double(font.info.upm) * 72.0);
  map.scaleX = -(ppiX * map.scaleY / ppiY);
  if (map.scaleY == 0) return;
  VIEWPORT view(-1, &font.saved_weight_vector, 0, &map, 0, 0);
  std::string doubled;
  doubled.reserve(text.size() * 2);
  for (char c : text) {
    doubled += c;
    // Each '/' is doubled before the text reaches PaintTextString: "a/b" is passed as "a//b".
    if (c == '/') doubled += '/';
  }
  PaintTextString(view, canvas, doubled.c_str(), LONGRECT(0, 0, 0, 0), &font, nullptr, 0, 0, -1, 0, color);
}

HBITMAP RenderFontSample(CANVAS& canvas, const LONGRECT& rect, POINT origin, const FONT* font,
                         const std::string& text, int32_t size, int32_t gray) {
  if (!font) return nullptr;
  SampleBitmap target = WhiteBitmap(rect);
  if (!target.bitmap) return nullptr;
  DrawIntoBitmap(target, canvas, origin, rect, *font, text, size, gray ? 0x808080 : 0);
  return target.bitmap;
}

HBITMAP RenderFontFileSample(CANVAS& canvas, const LONGRECT& rect, POINT origin, const std::string& path,
                             const std::string& text, int32_t size, READ_ERROR* error) {
  // The native path reports no READ_ERROR; error is left as it was.
  if (IsNativePath(path)) {
    std::unique_ptr<FONT> font = ReadNativeFont(path);
    if (!font) return nullptr;
    SampleBitmap target = WhiteBitmap(rect);
    if (!target.bitmap) return nullptr;
    DrawIntoBitmap(target, canvas, origin, rect, *font, text, size, 0);
    return target.bitmap;
  }
  READ_ERROR ignored;
  // When the caller passes no error, failures go to a local, so the calls below always have
  // somewhere to write.
  READ_ERROR& failure = error != nullptr ? *error : ignored;
  std::string bytes;
  if (ReadFontSampleFile(path.c_str(), bytes, &failure) != 0) return nullptr;
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!CheckFontSampleBytes(data, &failure)) return nullptr;
  SampleBitmap target = WhiteBitmap(rect);
  if (!target.bitmap) return nullptr;
  const std::vector<uint32_t> codes = DecodeSample(text);
  const SampleSetting setting{size, PixelsPerInch(canvas, LOGPIXELSX), PixelsPerInch(canvas, LOGPIXELSY),
                              origin.x - rect.left, origin.y - rect.top};
  SAMPLE_FAULT fault = SAMPLE_FAULT::None;
  if (!RenderMemorySample(data, codes, setting, SampleTarget{target.bits, target.width, target.height, target.width * 4},
                          &fault)) {
    // On a failed render the bitmap is deleted here, so only a successful call hands one out.
    DeleteObject(target.bitmap);
    SetSampleReadError(fault, int64_t(bytes.size()), failure);
    return nullptr;
  }
  return target.bitmap;
}

void SetSampleReadError(SAMPLE_FAULT fault, int64_t size, READ_ERROR& error) {
  switch (fault) {
    case SAMPLE_FAULT::None:
    case SAMPLE_FAULT::Unusable: return;  // not the file's fault
    case SAMPLE_FAULT::CannotOpen: error.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0); return;
    case SAMPLE_FAULT::NotAFont: error.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0); return;
    // Cut also records the file's byte count in the error.
    case SAMPLE_FAULT::Cut: error.Set(kReadErrorCut, kReadPartFile, -1, size); return;
    case SAMPLE_FAULT::Damaged:
    case SAMPLE_FAULT::NoUnitsPerEm:
    case SAMPLE_FAULT::NoSize: error.Set(kReadErrorBadData, kReadPartFile, -1, 0); return;
  }
}

bool DrawFontFileSample(CANVAS& canvas, const LONGRECT& rect, POINT origin, const std::string& path,
                        const std::string& text, int32_t size) {
  HBITMAP bitmap = RenderFontFileSample(canvas, rect, origin, path, text, size);
  // Returns true once a bitmap was made, even if no memory DC was available to copy it.
  if (!bitmap) return false;
  HDC memory = CreateCompatibleDC(canvas.dc);
  if (memory) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(canvas.dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  DeleteObject(bitmap);
  return true;
}

BEGIN_MESSAGE_MAP(CFontFilePreview, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CFontFilePreview::CFontFilePreview() : sampleText(GlobalOptions().FileOpenSample) {}

CFontFilePreview::~CFontFilePreview() { DeleteSample(); }

void CFontFilePreview::DeleteSample() {
  // The handle is nulled so a later paint or delete does not use the freed bitmap.
  if (sampleBitmap) DeleteObject(sampleBitmap);
  sampleBitmap = nullptr;
}

void CFontFilePreview::Update() {
  DeleteSample();
  // Nothing is made without text, without a file or model, or before the window exists; the sample
  // bitmap then stays null and OnPaint shows a message.
  if (sampleText.empty() || (filePath.empty() && !fontModel) || !GetSafeHwnd()) return;
  RECT client;
  GetClientRect(&client);
  // This is the same 2-pixel inset that OnPaint uses for its inner area, so the bitmap lines up
  // with it.
  const LONGRECT sample(client.left + 2, client.top + 2, client.right - 2, client.bottom - 2);
  if (sample.right <= sample.left || sample.bottom <= sample.top) return;
  CANVAS canvas;
  canvas.Attach(GetSafeHwnd());
  const int32_t ppiY = PixelsPerInch(canvas, LOGPIXELSY);
  const int32_t height = sample.bottom - sample.top;
  // pointSize -1 sizes the text from the pane: height 96 at 96 ppi gives 96*144/(96*3) = 48
  // points, which is 64 pixels, two thirds of the height.
  const int32_t size = pointSize != -1 ? pointSize : height * 144 / (ppiY * 3);
  // The baseline sits a third of the height above the bottom, 8 pixels from the left.
  const POINT origin{8, sample.bottom - height / 3};
  if (!filePath.empty()) {
    sampleBitmap = RenderFontFileSample(canvas, sample, origin, filePath, sampleText, size);
    // A file sample that succeeds drops fontModel, so clearing filePath later leaves nothing to
    // draw.
    if (sampleBitmap) fontModel = nullptr;
  } else {
    sampleBitmap = RenderFontSample(canvas, sample, origin, fontModel, sampleText, size, grayText);
  }
  canvas.Detach();
}

void CFontFilePreview::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    canvas.BeginBuffer();
    RECT client;
    GetClientRect(&client);
    const bool enabled = ::IsWindowEnabled(GetSafeHwnd());
    // A disabled pane is grayed and framed but shows no sample or message.
    if (!enabled) canvas.FillLightGray(client);
    canvas.Frame3DDownFlat(client);
    if (enabled) {
      const RECT inner{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
      canvas.SaveDC();
      // The clip keeps the blit and the message inside the frame.
      IntersectClipRect(canvas.dc, inner.left, inner.top, inner.right, inner.bottom);
      if (sampleBitmap) {
        HDC memory = CreateCompatibleDC(canvas.dc);
        if (memory) {
          HGDIOBJ previous = SelectObject(memory, sampleBitmap);
          BitBlt(canvas.dc, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, memory, 0, 0,
                 SRCCOPY);
          SelectObject(memory, previous);
          DeleteDC(memory);
        }
      } else {
        if (VIEW_RESOURCES* res = ViewResources()) canvas.SelectFont(res->Font(4));
        canvas.SetTextColor(0);
        canvas.SetBkMode(TRANSPARENT);
        // With no file the message is kTextNoFontSelected, also when drawing a model failed; with
        // a file whose sample could not be made, it is kTextFontNotLoaded.
        const std::string text(GetStringText(filePath.empty() ? kTextNoFontSelected : kTextFontNotLoaded));
        const RECT line{inner.left + 4, inner.top + 4, inner.right, inner.bottom};
        canvas.DrawText(line, text.c_str(), DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, 0, SRCCOPY);
      }
      canvas.RestoreDC();
    }
    canvas.EndBuffer();
  }
  EndPaint(GetSafeHwnd(), &ps);
}
