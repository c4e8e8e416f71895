// Small services of font generation: the name a generated font is
// installed under, the shortening of names for fixed fields, and the font
// observer that passes glyph moves made while generating on to the windows.
#pragma once
#include <cstdint>
#include <string>

class FONT;

// name abbreviated to at most n characters: unchanged when it fits, else
// without blanks (bytes of 32 or less, and 128 to 255), else keeping the
// capitals and digits that carry its structure with as many letters after
// each as there is room for; at most two trailing "M" stay at the end.
std::string ShortenName(const char* name, int32_t n);

// The install name: the first set of the menu name, family name, preferred
// family name and PostScript name, else "Untitled"; cut to 255 characters,
// then shortened to at most 27.
std::string MakeInstallName(const FONT& font);

// A FONT_OBSERVER: event 2 (a glyph moved, value the address of {old, new})
// goes to the generation host's GlyphsMoved so that every window
// renumbers; other events are ignored.
void FontMoveNotifier(int32_t event, FONT* font, intptr_t value);
