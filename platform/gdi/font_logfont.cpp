// Conversions of logical font descriptions.

#include "platform/gdi/font_logfont.h"

#include <cstdint>

namespace {

// Windows-1252 bytes 0x80-0x9F; the rest of the code page equals Latin-1.
// The five unassigned bytes keep their own value, as the platform does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

LOGFONTW LogFontAToW(const LOGFONTA& font) {
  LOGFONTW out;
  out.lfHeight = font.lfHeight;
  out.lfWidth = font.lfWidth;
  out.lfEscapement = font.lfEscapement;
  out.lfOrientation = font.lfOrientation;
  out.lfWeight = font.lfWeight;
  out.lfItalic = font.lfItalic;
  out.lfUnderline = font.lfUnderline;
  out.lfStrikeOut = font.lfStrikeOut;
  out.lfCharSet = font.lfCharSet;
  out.lfOutPrecision = font.lfOutPrecision;
  out.lfClipPrecision = font.lfClipPrecision;
  out.lfQuality = font.lfQuality;
  out.lfPitchAndFamily = font.lfPitchAndFamily;
  for (int32_t i = 0; i < LF_FACESIZE - 1 && font.lfFaceName[i] != 0; ++i) {
    auto byte = static_cast<uint8_t>(font.lfFaceName[i]);
    out.lfFaceName[i] = byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
  }
  return out;
}

int32_t FontHeightFromTenthPoints(int32_t tenths) {
  int64_t t = tenths;
  int64_t magnitude = (2 * (t < 0 ? -t : t) * 96 + 720) / (2 * 720);
  return static_cast<int32_t>(t < 0 ? magnitude : -magnitude);
}
