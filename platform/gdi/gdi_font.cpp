// Font objects: creation, the stock fonts and GetObject of a font.
#include "platform/gdi/gdi_font.h"

#include "platform/core/text.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

namespace gdi {
namespace {

// Copies the caller's logical font and forces the last face-name slot to NUL, so the name stays
// terminated even when the caller filled every character.
std::shared_ptr<Font> MakeFont(const LOGFONTW& lf) {
  auto f = std::make_shared<Font>();
  f->lf = lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return f;
}

// Maps each stock index to one of three shapes; an index matching no case falls to the default, so
// ANSI_VAR_FONT (12) and DEFAULT_GUI_FONT (17) both get height -11 and variable pitch.
LOGFONTW StockLogFont(int32_t index) {
  LOGFONTW lf;
  lf.lfCharSet = ANSI_CHARSET;
  switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      lf.lfHeight = 16;
      lf.lfWeight = FW_BOLD;
      lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      lf.lfHeight = 12;
      lf.lfWeight = FW_NORMAL;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      break;
    default:  // ANSI_VAR_FONT, DEFAULT_GUI_FONT
      lf.lfHeight = -11;
      lf.lfWeight = FW_NORMAL;
      lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      break;
  }
  return lf;
}

}  // namespace

// The engine is asked only once: tried_ stays set even when MatchFont answers null, so a font with
// no match keeps answering null without asking again.
std::shared_ptr<FontFace> Font::Face() {
  if (!tried_) {
    tried_ = true;
    face_ = FontEngine::Shared().MatchFont(lf);
  }
  return face_;
}

std::shared_ptr<Object> StockFont(int32_t index) {
  static std::once_flag once;
  static std::shared_ptr<Object> fonts[DEFAULT_GUI_FONT + 1];
  // The stock fonts are built once, for indices 10 to 17, and registered so their handles resolve
  // like any other object.
  std::call_once(once, [] {
    for (int32_t i = OEM_FIXED_FONT; i <= DEFAULT_GUI_FONT; ++i) {
      if (i == 15) continue;  // no stock object of that number
      auto f = MakeFont(StockLogFont(i));
      f->stock = true;
      RegisterObject(f);
      fonts[i] = f;
    }
  });
  // Index 15 passes this range check but its slot was never filled, so it answers null.
  if (index < OEM_FIXED_FONT || index > DEFAULT_GUI_FONT) return nullptr;
  return fonts[index];
}

int32_t GetFontObject(const Object* font, int32_t size, void* buffer) {
  // The object is cast without checking its kind, so callers must pass a Font.
  const LOGFONTW& lf = static_cast<const Font*>(font)->lf;
  // Any other size answers 0; a larger buffer gets the UTF-16 record.
  if (!buffer) return sizeof(LOGFONTW);
  if (size >= static_cast<int32_t>(sizeof(LOGFONTW))) {
    std::memcpy(buffer, &lf, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
  }
  if (size == static_cast<int32_t>(sizeof(LOGFONTA))) {
    // The 8-bit form, for callers that keep LOGFONTA records.
    LOGFONTA a;
    a.lfHeight = lf.lfHeight;
    a.lfWidth = lf.lfWidth;
    a.lfEscapement = lf.lfEscapement;
    a.lfOrientation = lf.lfOrientation;
    a.lfWeight = lf.lfWeight;
    a.lfItalic = lf.lfItalic;
    a.lfUnderline = lf.lfUnderline;
    a.lfStrikeOut = lf.lfStrikeOut;
    a.lfCharSet = lf.lfCharSet;
    a.lfOutPrecision = lf.lfOutPrecision;
    a.lfClipPrecision = lf.lfClipPrecision;
    a.lfQuality = lf.lfQuality;
    a.lfPitchAndFamily = lf.lfPitchAndFamily;
    size_t n = 0;
    while (n < LF_FACESIZE - 1 && lf.lfFaceName[n]) ++n;
    std::string name = Utf16ToCp1252(std::u16string_view(lf.lfFaceName, n));
    std::memcpy(a.lfFaceName, name.data(), std::min<size_t>(name.size(), LF_FACESIZE - 1));
    std::memcpy(buffer, &a, sizeof(LOGFONTA));
    return sizeof(LOGFONTA);
  }
  return 0;
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  return static_cast<HFONT>(RegisterObject(MakeFont(*font)));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  // The 8-bit record is widened first, so both forms share one creation path.
  LOGFONTW w = LogFontAToW(*font);
  return CreateFontIndirectW(&w);
}
