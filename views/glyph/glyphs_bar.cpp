#include "views/glyph/glyphs_bar.h"

#include "model/font/font.h"

void CGlyphsBar::SetFont(FONT* font) {
  m_font = font;
  m_count = font != nullptr ? font->last_cell + 1 : 0;
}
