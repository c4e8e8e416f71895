// "Generate Template Font" (command 33123 of the font window's Font Special
// menu): the font's glyphs rendered as the template pictures of their
// Unicode values into the plain template file of a data folder, read the
// next time the program starts.
#pragma once
#include <cstdint>

class FONT;

// Renders every glyph that has a Unicode value into a 24 x 24 one-bit
// picture (the cell painter, the font's units per em, 0 bits ink) and
// writes one record per value into "<folder>/data/template5.dat" (values
// above 0xFFFF are left out: the plain file holds 16-bit codes). 0, or the
// negative code of SaveFileSafely; the file is then left as it was.
int32_t GenerateTemplateFont(const FONT& font, const char* folder);
