// The scene of the glyph-view layer tests: a two-master glyph carrying
// every part the layers show (outline, image, metrics, hints, links,
// guides, anchors, carets, notes, audit problems, mask), its font (hinting
// values, measurement line, global mask and guides), and the views of one
// 140 x 140 panel: master 0 and the even blend of both masters.
#pragma once

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "render/glyph_rasterizer.h"
#include "render/view_flags.h"

namespace layer_test {

// A master-0 point in font units.
struct PT {
  int x, y;
};
// A node's header and its master-0 points, in the order the node keeps them.
struct ND {
  uint16_t header;
  std::vector<PT> points;
};

// Master m of every point: the point moved by (30 x m, 20 x m).
inline void AddNodes(CONTOUR& c, const std::vector<ND>& nodes) {
  // Every node gets a fresh buffer, and nodes are added in vector order.
  for (const ND& n : nodes) {
    NODE_BUFFER b;
    b.node.header = n.header;
    for (size_t j = 0; j < n.points.size(); j++)
      for (int m = 0; m < c.masterCount; m++)
        b.points[j * size_t(c.masterCount) + size_t(m)] = SHORTPOINT(n.points[j].x + 30 * m, n.points[j].y + 20 * m);
    c.AddNode(b.Node());
  }
}

// Stem (lines, closed), bowl (cubics, closed on its start) and an open
// quadratic hook.
inline std::vector<ND> SceneOutline() {
  // Three contours, each starting at an nMOVE. The stem is 100..200 x 0..500. The bowl starts at
  // (300, 0) and has two selected curves, the first ending at (500, 250). The hook is open, starts
  // at (360, 560) and has two off-curve nodes.
  return {{nMOVE, {{100, 0}}},
          {uint16_t(nLINE | nSELECTED), {{200, 0}}},
          {uint16_t(nLINE | nSELECTED), {{200, 500}}},
          {nLINE, {{100, 500}}},
          {nMOVE, {{300, 0}}},
          {uint16_t(nCURVE | nSELECTED), {{500, 250}, {420, 0}, {500, 110}}},
          {uint16_t(nCURVE | nSELECTED), {{300, 500}, {500, 390}, {420, 500}}},
          {nLINE, {{300, 0}}},
          {uint16_t(nMOVE | nOPEN), {{360, 560}}},
          {nOFF, {{420, 620}}},
          {nOFF, {{500, 560}}},
          {nLINE, {{560, 620}}}};
}

// Appends one hint entry from m0 and m1, the values labelled by master, taken from the two-element
// array.
inline void AddHint(EXARRAY<SHINT>& hints, SHINT m0, SHINT m1) {
  SHINT both[2] = {m0, m1};
  hints.Append(both, 1);
}

// Each call appends exactly one entry to Guides(direction) and one to Extras(direction), so both
// stay equal in length and match by index. An extra record is allocated only when a name or a
// colour other than -1 is given. Otherwise a null pointer keeps the slot.
inline void AddGuide(GLYPH_GUIDES& guides, int direction, SHINT guide, const char* name, int32_t colour) {
  SHINT both[2] = {guide, guide};
  guides.Guides(direction)->Append(both, 1);
  GUIDE_EXTRA* extra = nullptr;
  if (name || colour != -1) {
    extra = new GUIDE_EXTRA;
    // snprintf cuts a long name to the field size and always ends it with a null character.
    if (name) std::snprintf(extra->name, sizeof extra->name, "%s", name);
    extra->colour = colour;
  }
  guides.Extras(direction).Append(&extra, 1);
}

// Master m of an anchor is moved by 30 m in x only. AddNodes also moves nodes by 20 m in y, so
// anchors and outline part in master 1.
inline void AddAnchor(GLYPH_ANCHORS& anchors, const char* name, PT at, int16_t hue) {
  OTANCHOR a;
  std::snprintf(a.name, sizeof a.name, "%s", name);
  for (int m = 0; m < OTANCHOR::kMasters; m++) a.positions[m] = __POINT<int32_t, int32_t>(at.x + 30 * m, at.y);
  a.colour = hue;
  anchors.anchors.Append(&a, 1);
}

// Everything the layer painters read: the two-master glyph, its font, a global mask and font
// guides, and one shared map. The test builds a new Scene for each layer.
struct Scene {
  FONT font;
  std::unique_ptr<GLYPH> glyph = std::make_unique<GLYPH>(2);
  std::unique_ptr<CONTOUR> globalMask = std::make_unique<CONTOUR>(2);
  std::unique_ptr<GLYPH_GUIDES> fontGuides = std::make_unique<GLYPH_GUIDES>(2);
  SCALEMAP map;
  WEIGHTVECTOR half{2};
  RECT client{0, 0, 140, 140};

  Scene() {
    // At 0.18 pixels per unit with y flipped from (20, 118), the stem's top-right corner (200,
    // 500) lands at (56, 28).
    map.originX = 20;
    map.originY = 118;
    map.scaleX = 0.18;
    map.scaleY = -0.18;
    half.SetEqual();
    GLYPH& g = *glyph;
    AddNodes(g, SceneOutline());
    for (int m = 0; m < 2; m++) {
      // Advance x is 600 in master 0 and 630 in master 1; y is 580 in both.
      g.advance[m] = SHORTPOINT(600 + 30 * m, 580);
      g.vsb[m] = int16_t(50);
    }
    g.rpoint = SHORTPOINT(300, 250);

    // An 8 x 8 image with pixels set where (x + y) % 3 is not 0, giving a diagonal pattern.
    // imageRect spans 0..160 units in each direction.
    g.image.Create(8, 8);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) g.image.SetPixel(x, y, (x + y) % 3 != 0);
    g.imageRect = SHORTRECT(0, 0, 160, 160);

    g.hints = std::make_unique<GLYPH_HINTS>(2);
    AddHint(*g.hints->horizontalHints, SHINT(0, 40), SHINT(20, 40));
    AddHint(*g.hints->horizontalHints, SHINT(520, -21), SHINT(540, -21));  // a top ghost
    AddHint(*g.hints->horizontalHints, SHINT(250, -21), SHINT(270, 30));   // not a ghost
    AddHint(*g.hints->verticalHints, SHINT(100, 100), SHINT(130, 100));
    g.hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
    g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
    HLINK links[2] = {HLINK(4, 6), HLINK(9, -2)};
    g.hints->horizontalLinks->Append(links, 2);
    HLINK vertical(4, 5);
    g.hints->verticalLinks->Append(&vertical, 1);

    g.guides = std::make_unique<GLYPH_GUIDES>(2);
    AddGuide(*g.guides, 1, SHINT(250, 1763), "mid", 0x0000FF);
    AddGuide(*g.guides, 1, SHINT(450, 0), nullptr, -1);
    AddGuide(*g.guides, 2, SHINT(550, -1763), nullptr, -1);

    g.anchors = std::make_unique<GLYPH_ANCHORS>();
    AddAnchor(*g.anchors, "top", {300, 600}, 100);
    AddAnchor(*g.anchors, "bottom", {320, -60}, 200);
    ANCHOR_COORD carets[2];
    carets[0].value = 250;
    carets[1].value = 420;
    g.anchors->carets.Append(carets, 2);

    NOTE notes[2];
    notes[0].positions[0] = {560, 300};
    notes[0].positions[1] = {590, 320};
    notes[1].positions[0] = {40, 450};
    notes[1].positions[1] = {70, 470};
    g.notes.Edit().Append(notes, 2);
    g.SetNote("note");

    g.audit = std::make_unique<FA_LIST>();
    // Two audit problems: one at node 5 with t 0.5, one at node 2 with t 0.25.
    for (auto [node, t] : {std::pair{5, 0.5}, std::pair{2, 0.25}}) {
      FA_BASE* problem = new FA_BASE;
      problem->node = node;
      problem->t = t;
      g.audit->Append(&problem, 1);
    }

    // Three nodes in two masters: a move, a line and a selected curve.
    g.mask = std::make_unique<CONTOUR>(2);
    AddNodes(*g.mask, {{nMOVE, {{50, 100}}},
                       {nLINE, {{550, 100}}},
                       {uint16_t(nCURVE | nSELECTED), {{300, 450}, {550, 300}, {450, 450}}}});

    // Both masters get the same blues, ascender, descender and cap height. The x height is 300 in
    // master 0 and 310 in master 1.
    for (int m = 0; m < 2; m++) {
      PS_HINTING& h = font.hinting_sets.masters[m];
      h.x_height = 300 + 10 * m;
      h.ascender = 560;
      h.descender = -100;
      h.cap_height = 500;
      const int32_t blues[6] = {-15, 0, 300, 315, 500, 620};  // the last zone is 21 px tall
      for (int i = 0; i < 6; i++) h.blue_values[i] = blues[i];
      h.other_blues[0] = -115;
      h.other_blues[1] = -100;
    }
    // These counts say how many entries of blue_values and other_blues are used: all six set above
    // and the two other blues.
    font.info.blue_values_num = 6;
    font.info.other_blues_num = 2;
    font.measurement = 420;
    AddGuide(*fontGuides, 1, SHINT(350, 0), nullptr, -1);
    AddGuide(*fontGuides, 2, SHINT(40, 0), "left", -1);
    // A four-sided shape with corners at (300, -80), (620, 250), (300, 580) and (-20, 250).
    AddNodes(*globalMask, {{nMOVE, {{300, -80}}}, {nLINE, {{620, 250}}}, {nLINE, {{300, 580}}}, {nLINE, {{-20, 250}}}});
  }

  // Ref wraps the scene glyph. Master shows master 0 with the shown-masters value given, and Blend
  // shows master -1 with the even weights.
  GLYPH_RASTERIZER Ref() const { return GLYPH_RASTERIZER(glyph.get()); }
  VIEWPORT Master(uint32_t flags, uint16_t shown = 0x2) const { return VIEWPORT(0, nullptr, flags, &map, shown, 0); }
  VIEWPORT Blend(uint32_t flags) const { return VIEWPORT(-1, &half, flags, &map, 0, 0); }
};

}  // namespace layer_test
