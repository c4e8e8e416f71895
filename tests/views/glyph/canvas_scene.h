// The scene of the canvas pictures: the render tests' two-master glyph
// (outline, image, metrics, hints, links, guides, anchors, carets, notes,
// audit marks, mask) placed in its font with a component, the font's
// global mask, guides and zones.
#pragma once

#include <memory>

#include "model/glyph/attachments.h"
#include "tests/render/layer_fixture.h"

namespace canvas_test {

struct CanvasScene : layer_test::Scene {
  int32_t shown = -1;  // index of the scene's glyph in the font

  CanvasScene() {
    font.info.upm = 1000;
    // The component's glyph: a small diamond.
    auto* dot = new GLYPH(2);
    dot->SetName("dot", 0);
    layer_test::AddNodes(*dot, {{nMOVE, {{0, 60}}}, {nLINE, {{60, 0}}}, {nLINE, {{0, -60}}}, {nLINE, {{-60, 0}}}});
    const int32_t dotIndex = font.AddGlyph(dot, 0);
    GLYPH* g = glyph.release();
    g->SetName("scene", 0);
    g->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA c;
    c.glyphIndex = dotIndex;
    for (int m = 0; m < SEACDATA::kMasters; m++) c.shift[m] = SHORTPOINT(int16_t(150 + 30 * m), -140);
    g->components->Append(&c, 1);
    g->mark = 40;
    shown = font.AddGlyph(g, 0);
    font.global_mask = globalMask.release();
    font.guides = fontGuides.release();
  }
  GLYPH* Glyph() { return font.GetGlyph(shown); }
};

}  // namespace canvas_test
