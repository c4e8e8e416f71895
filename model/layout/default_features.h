// The feature texts a newly opened font without any gets from its glyph
// names: capital spacing (cpsp), fractions (frac), standard ligatures
// (liga, the f-i ligatures kept out of Turkish) and ordinals (ordn).
#pragma once
#include <cstdint>

class FONT;

// Appends those of the four feature texts whose glyphs the font has to its
// layout data (made when missing). The number of feature texts after the
// run; 0 when none was made (the font is then left without layout data as
// it came), for no font, and for a font that already has feature texts.
int32_t BuildDefaultFeatures(FONT* font);
