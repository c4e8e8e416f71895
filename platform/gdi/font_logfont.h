#pragma once
// The logical font description (LOGFONT) and the text metrics (TEXTMETRIC)
// with Windows' field names, types and values, so that code written against
// the platform's font calls reads the same here. LONG is int32_t, BYTE
// uint8_t, WCHAR char16_t. These are in-memory records only: nothing writes
// them into a file as a block.

#include <cstdint>

constexpr int32_t LF_FACESIZE = 32;

// lfWeight
constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_THIN = 100;
constexpr int32_t FW_EXTRALIGHT = 200;
constexpr int32_t FW_LIGHT = 300;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_MEDIUM = 500;
constexpr int32_t FW_SEMIBOLD = 600;
constexpr int32_t FW_BOLD = 700;
constexpr int32_t FW_EXTRABOLD = 800;
constexpr int32_t FW_HEAVY = 900;

// lfCharSet
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr uint8_t HANGUL_CHARSET = 129;
constexpr uint8_t GB2312_CHARSET = 134;
constexpr uint8_t CHINESEBIG5_CHARSET = 136;
constexpr uint8_t OEM_CHARSET = 255;
constexpr uint8_t JOHAB_CHARSET = 130;
constexpr uint8_t HEBREW_CHARSET = 177;
constexpr uint8_t ARABIC_CHARSET = 178;
constexpr uint8_t GREEK_CHARSET = 161;
constexpr uint8_t TURKISH_CHARSET = 162;
constexpr uint8_t VIETNAMESE_CHARSET = 163;
constexpr uint8_t THAI_CHARSET = 222;
constexpr uint8_t EASTEUROPE_CHARSET = 238;
constexpr uint8_t RUSSIAN_CHARSET = 204;
constexpr uint8_t MAC_CHARSET = 77;
constexpr uint8_t BALTIC_CHARSET = 186;

// lfOutPrecision and lfClipPrecision (kept for callers; matching ignores them)
constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
constexpr uint8_t OUT_TT_PRECIS = 4;
constexpr uint8_t OUT_TT_ONLY_PRECIS = 7;
constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;

// lfQuality
constexpr uint8_t DEFAULT_QUALITY = 0;
constexpr uint8_t DRAFT_QUALITY = 1;
constexpr uint8_t PROOF_QUALITY = 2;
constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t ANTIALIASED_QUALITY = 4;
constexpr uint8_t CLEARTYPE_QUALITY = 5;

// lfPitchAndFamily: pitch in the low two bits, family in the high nibble
constexpr uint8_t DEFAULT_PITCH = 0;
constexpr uint8_t FIXED_PITCH = 1;
constexpr uint8_t VARIABLE_PITCH = 2;
constexpr uint8_t FF_DONTCARE = 0x00;
constexpr uint8_t FF_ROMAN = 0x10;
constexpr uint8_t FF_SWISS = 0x20;
constexpr uint8_t FF_MODERN = 0x30;
constexpr uint8_t FF_SCRIPT = 0x40;
constexpr uint8_t FF_DECORATIVE = 0x50;

// tmPitchAndFamily low bits (TMPF_FIXED_PITCH set means *variable* pitch,
// as on the platform)
constexpr uint8_t TMPF_FIXED_PITCH = 0x01;
constexpr uint8_t TMPF_VECTOR = 0x02;
constexpr uint8_t TMPF_TRUETYPE = 0x04;
constexpr uint8_t TMPF_DEVICE = 0x08;

// A logical font: what the caller asks for. Sizes are logical pixels (96 per
// inch): lfHeight < 0 asks for a character (em) height of -lfHeight pixels,
// lfHeight > 0 for a cell height (ascent + descent) of lfHeight pixels, 0 for
// the default size (12 points, 16 pixels of em). A non-zero lfWidth asks for
// an average character width of |lfWidth| pixels (the font is stretched or
// narrowed), 0 keeps the font's proportions. lfEscapement is in tenths of a degree counter-clockwise
// (0, 900, 1800 and 2700 are drawn; other values take the nearest of these);
// lfOrientation is ignored, as in the platform's compatible graphics mode.
// lfFaceName is NUL-terminated (an empty name lets the pitch and family
// choose the font).
struct LOGFONTW {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char16_t lfFaceName[LF_FACESIZE] = {};
};

// The 8-bit form: the face name in Windows-1252 bytes.
struct LOGFONTA {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

// The metrics of a realised font, in pixels (see FontFace::GetMetrics for how
// each is computed).
struct TEXTMETRICW {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmWeight = 0;
  int32_t tmOverhang = 0;
  int32_t tmDigitizedAspectX = 0;
  int32_t tmDigitizedAspectY = 0;
  char16_t tmFirstChar = 0;
  char16_t tmLastChar = 0;
  char16_t tmDefaultChar = 0;
  char16_t tmBreakChar = 0;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
  uint8_t tmPitchAndFamily = 0;
  uint8_t tmCharSet = 0;
};

// The wide form of an 8-bit logical font (face name from Windows-1252; a
// name without a terminating NUL is cut at LF_FACESIZE - 1 characters).
LOGFONTW LogFontAToW(const LOGFONTA& font);

// lfHeight for a size in tenths of a point on the 96-dpi screen: the
// negative character height, -(tenths * 96 / 720) rounded half away from 0.
int32_t FontHeightFromTenthPoints(int32_t tenths);
