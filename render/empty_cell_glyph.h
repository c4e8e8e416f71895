// The glyph of a font-window cell that has none: an empty glyph of the
// font's masters, half an em wide, with a background picture of the
// character the cell stands for, put into the font at the cell.
#pragma once
#include <cstdint>

#include "platform/gdi/gdi_text.h"

class FONT;

// Flags of CreateGlyphFromSystemFont.
constexpr int32_t kEmptyCellFromComponents = 1;  // build from components when ChartGenerate is on
constexpr int32_t kEmptyCellInsertFlag = 2;      // insert with the insertion flag 8
constexpr int32_t kEmptyCellNeedsCode = 4;       // only for cells with a name or a code
constexpr int32_t kEmptyCellForceComponents = 8; // build from components whatever the option

// Creates and inserts the glyph; answers its index, or -1 (no font, no
// name or code with kEmptyCellNeedsCode, or a refused insertion). The main
// window hears QVGLYPH_UPDATE with the index (-1: all glyphs) and the font.
// logfont describes the installed font the picture is drawn from.
int32_t CreateGlyphFromSystemFont(FONT* font, int32_t cell, int32_t flags, const LOGFONT& logfont);
