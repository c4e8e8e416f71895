// The observers that commands install on a font for the length of a batch:
// each passes the font's events on to the main window as glyph messages,
// with the event's value as the first parameter and the font as the second.
#pragma once

#include <cstdint>

class FONT;

// Deleting and cutting glyphs: removal (1) becomes QVGLYPH_DELETED and
// renumbering (3) QVGLYPH_REMAP.
void FontObserverDelete(int32_t event, FONT* font, intptr_t value);
// Pasting glyphs: every event becomes QVGLYPH_UPDATE.
void FontObserverPaste(int32_t event, FONT* font, intptr_t value);
// Generating a font: a move (2) becomes QVGLYPH_MOVED.
void FontObserverGenerate(int32_t event, FONT* font, intptr_t value);
