#pragma once
// Text through device contexts: font objects made from logical fonts
// (found and rasterised by the font engine), text drawing, extents and
// metrics, each in a UTF-16 form (W) and a Windows-1252 form (A); the
// unsuffixed names are overloads of both. Included through gdi.h.
//
// Text ignores the mix mode: glyphs are blended into the bitmap in the text
// colour (antialiased fonts by their coverage; on 1-bit bitmaps a pixel is
// inked from half coverage on). In OPAQUE mode the text's cell is first
// filled with the background colour. Escapements 900 and 2700 turn the text
// a quarter turn counter-clockwise and clockwise, alignment included.

#include "platform/gdi/font_logfont.h"
#include "platform/gdi/font_outline.h"
#include "platform/gdi/gdi_types.h"

using LOGFONT = LOGFONTW;
using TEXTMETRIC = TEXTMETRICW;

HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontIndirectA(const LOGFONTA* font);
inline HFONT CreateFontIndirect(const LOGFONTW* font) { return CreateFontIndirectW(font); }
inline HFONT CreateFontIndirect(const LOGFONTA* font) { return CreateFontIndirectA(font); }

// count -1: the text runs to its terminating NUL.
BOOL TextOutW(HDC hdc, int32_t x, int32_t y, const char16_t* text, int32_t count);
BOOL TextOutA(HDC hdc, int32_t x, int32_t y, const char* text, int32_t count);
// rect (logical) may be null; ETO_OPAQUE fills it with the background
// colour, ETO_CLIPPED clips the text to it. dx (may be null) gives the
// advance after each character instead of the font's.
BOOL ExtTextOutW(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, const char16_t* text,
                 UINT count, const int32_t* dx);
BOOL ExtTextOutA(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, const char* text, UINT count,
                 const int32_t* dx);
// Lines are broken only at CR and LF (a single line with DT_SINGLELINE); an
// '&' marks the next character as a mnemonic and is not drawn ("&&" draws
// one) unless DT_NOPREFIX. Answers the height of the text, or with
// DT_VCENTER or DT_BOTTOM the offset from the rectangle's top to the text's
// bottom; 0 on failure.
int32_t DrawTextW(HDC hdc, const char16_t* text, int32_t count, RECT* rect, UINT format);
int32_t DrawTextA(HDC hdc, const char* text, int32_t count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* text, int32_t count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int32_t count, SIZE* size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
// The selected font's outline or metrics of a character (the font engine's
// GetGlyphOutline, see font_engine.h).
DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* matrix);

inline BOOL TextOut(HDC hdc, int32_t x, int32_t y, const char16_t* text, int32_t count) {
  return TextOutW(hdc, x, y, text, count);
}
inline BOOL TextOut(HDC hdc, int32_t x, int32_t y, const char* text, int32_t count) {
  return TextOutA(hdc, x, y, text, count);
}
inline BOOL ExtTextOut(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, const char16_t* text,
                       UINT count, const int32_t* dx) {
  return ExtTextOutW(hdc, x, y, options, rect, text, count, dx);
}
inline BOOL ExtTextOut(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, const char* text, UINT count,
                       const int32_t* dx) {
  return ExtTextOutA(hdc, x, y, options, rect, text, count, dx);
}
inline int32_t DrawText(HDC hdc, const char16_t* text, int32_t count, RECT* rect, UINT format) {
  return DrawTextW(hdc, text, count, rect, format);
}
inline int32_t DrawText(HDC hdc, const char* text, int32_t count, RECT* rect, UINT format) {
  return DrawTextA(hdc, text, count, rect, format);
}
inline BOOL GetTextExtentPoint32(HDC hdc, const char16_t* text, int32_t count, SIZE* size) {
  return GetTextExtentPoint32W(hdc, text, count, size);
}
inline BOOL GetTextExtentPoint32(HDC hdc, const char* text, int32_t count, SIZE* size) {
  return GetTextExtentPoint32A(hdc, text, count, size);
}
inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* metrics) { return GetTextMetricsW(hdc, metrics); }
