// Embedded bitmaps into the font model: the one-bit strikes of an sfnt
// font's EBDT (or bdat) table become GLYPH_BITMAP records of the glyphs, one
// per strike, with the image rows bottom-up.
#pragma once
#include <cstdint>

class FONT;
class TTF;
class TTF_FILE;
class TTBitglyphTable;
struct GLYPH_BITMAP;

// Fills out (freed first) from glyph bitmap b of a strike of ppem: an IMAGE
// of b's width and height whose row height - 1 - k holds b's row k, left =
// b's horizontal bearing, top = b's vertical offset, b's advance, extra 0.
// False (out empty) when b has no image or its sides cannot be an IMAGE.
bool MakeGlyphBitmap(const TTBitglyphTable& b, int32_t ppem, GLYPH_BITMAP& out);

// The import step of a whole font: for each strike of bit depth 1 of ttf
// (read already), in order, each glyph bitmap with an image goes to the end
// of the bitmap list of the font's glyph of the same index.
void ImportStrikesByIndex(const TTF& ttf, FONT& font);

// Takes another font's bitmaps into font, matched by Unicode value through
// both character maps. ttf is the caller's, made with TTF_LAZY_GLYPHS and
// the font's offset inside file; its bitmap tables are read here. With
// replace, a glyph that receives a bitmap loses the bitmaps it had first.
// 1 when the file had bitmap data and a character map to use, else 0.
int32_t ImportBitmaps(TTF& ttf, TTF_FILE* file, FONT* font, int32_t replace);
