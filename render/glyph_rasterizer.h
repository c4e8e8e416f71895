// GLYPH_RASTERIZER: the glyph reference every glyph painter takes first.
#pragma once

#include <cstdint>

#include "model/glyph/glyph.h"

struct GLYPH_RASTERIZER {
  GLYPH* glyph = nullptr;
  int32_t masterCount = 1;   // the glyph's master count; 1 without a glyph
  uint16_t hideFlags = 0;    // metric lines the metrics layer leaves out
  int32_t editedCaret = -1;  // the ligature caret being dragged (not painted)
  int32_t editedAnchor = -1;
  int32_t editedNote = -1;
  int32_t smallMarks = 0;    // node marks from the small sheet

  GLYPH_RASTERIZER() = default;
  explicit GLYPH_RASTERIZER(GLYPH* g) { SetGlyph(g); }
  void SetGlyph(GLYPH* g) {
    glyph = g;
    masterCount = g ? g->masterCount : 1;
  }
};
