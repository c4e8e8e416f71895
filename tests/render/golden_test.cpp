// Pixel-exact pictures of the rectangle styles and of the outline painter
// on small fixtures, in plain and smooth mode under a table of flags and
// options. scripts/update_render_goldens.sh rewrites them; look at every
// changed picture before committing it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "render/outline_painter.h"
#include "render/view_flags.h"
#include "tests/render/golden.h"

namespace {

// A fixture point in font units; AddNodes derives each master's point from it.
struct P {
  int x, y;
};
// One node of a fixture: its header, with the node type and any flag bits OR'd together, and its
// points in the order the node keeps them.
struct N {
  uint16_t header;
  std::vector<P> points;
};

// Master m of every point is the point moved right by 12 x m and up by 6 x m.
void AddNodes(CONTOUR& c, const std::vector<N>& nodes) {
  // Each node gets a fresh NODE_BUFFER, so no point or header is carried over from the previous
  // node.
  for (const N& n : nodes) {
    NODE_BUFFER b;
    b.node.header = n.header;
    // The buffer holds the masters of a point side by side: point j of master m goes to slot j x
    // masterCount + m. With two masters, the curve end (95, 50) fills slot 0 with (95, 50) and
    // slot 1 with (107, 56).
    for (size_t j = 0; j < n.points.size(); j++)
      for (int m = 0; m < c.masterCount; m++)
        b.points[j * size_t(c.masterCount) + size_t(m)] = SHORTPOINT(n.points[j].x + 12 * m, n.points[j].y + 6 * m);
    // Nodes are added in vector order, so a fixture's first entry, an nMOVE, starts the contour.
    c.AddNode(b.Node());
  }
}

// Short aliases keep the node tables below on one line each.
const uint16_t SEL = nSELECTED, SM = nSMOOTH;

// An 80 x 70 rectangle of line nodes from (10, 10), its first two nodes selected.
std::vector<N> Lines() {
  return {{uint16_t(nMOVE | SEL), {{10, 10}}}, {uint16_t(nLINE | SEL), {{90, 10}}}, {nLINE, {{90, 80}}},
          {uint16_t(nLINE | 0x100), {{10, 80}}}};
}
// A rounded shape from (50, 5): two smooth, selected curves, a line to (5, 50) and a curve back to
// the start. Each curve node lists its on-curve end first and then its two control points, so (75,
// 5) and (95, 25) lead from (50, 5) to (95, 50).
std::vector<N> Cubics() {
  return {{nMOVE, {{50, 5}}},
          {uint16_t(nCURVE | SM | SEL), {{95, 50}, {75, 5}, {95, 25}}},
          {uint16_t(nCURVE | SM | SEL), {{50, 95}, {95, 75}, {75, 95}}},
          {nLINE, {{5, 50}}},
          {uint16_t(nCURVE | 0x3000), {{50, 5}, {5, 25}, {25, 5}}}};
}
// Three off-curve nodes in a row between the move and the closing line, the last one selected.
std::vector<N> QuadraticRun() {
  return {{nMOVE, {{10, 50}}}, {nOFF, {{10, 90}}}, {nOFF, {{90, 90}}}, {uint16_t(nOFF | SEL), {{90, 10}}},
          {nLINE, {{40, 10}}}};
}
// An open contour (nOPEN on its move): a curve to (60, 60), then a line to (90, 90).
std::vector<N> OpenContour() {
  return {{uint16_t(nMOVE | nOPEN), {{10, 10}}}, {nCURVE, {{60, 60}, {60, 10}, {30, 60}}}, {nLINE, {{90, 90}}}};
}

// The unique_ptrs own the glyphs, and list holds raw pointers to the same glyphs for the painter.
// Those pointers are valid only while the Fixtures object lives, which here is one call of
// PaintFixtures.
struct Fixtures {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  EXARRAY<GLYPH*> list;
  // Glyphs enter list in call order, so the first glyph added has index 0. The composite's
  // component refers to that index.
  GLYPH* Add(const std::vector<N>& nodes, int masters = 1) {
    glyphs.push_back(std::make_unique<GLYPH>(masters));
    AddNodes(*glyphs.back(), nodes);
    GLYPH* g = glyphs.back().get();
    list.Append(&g, 1);
    return g;
  }
};

// Paints seven panels 100 pixels apart. Panels 0 to 4 hold single-master fixtures under flags,
// panel 5 holds both masters of a two-master glyph, and panel 6 holds their blend.
void PaintFixtures(CANVAS& canvas, uint32_t flags) {
  Fixtures f;
  GLYPH* lines = f.Add(Lines());
  GLYPH* cubics = f.Add(Cubics());
  GLYPH* quads = f.Add(QuadraticRun());
  GLYPH* open = f.Add(OpenContour());
  // A three-node triangle. Its component entry below gives it a second part to draw.
  GLYPH* composite = f.Add({{nMOVE, {{70, 70}}}, {nLINE, {{95, 70}}}, {nLINE, {{95, 95}}}});
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA seac;
  // Index 0 in f.list is the lines glyph. It is placed shifted by (-5, -5) in every master.
  seac.glyphIndex = 0;
  for (int m = 0; m < SEACDATA::kMasters; m++) seac.shift[m] = SHORTPOINT(-5, -5);
  composite->components->Append(&seac, 1);
  // The Cubics shape with two masters. Master 1 is moved by (12, 6), so both outlines show apart
  // in panel 5.
  GLYPH* two = f.Add(Cubics(), 2);
  two->currentIndex = 1;
  two->currentKind = 1;
  two->currentPoint = 0;
  // Two equal weights, the even blend used by panel 6.
  WEIGHTVECTOR half(2);
  half.SetEqual();

  // Panel i has its origin at x 100 i + 8, y 92, at 0.8 pixels per unit with y flipped. Point (10,
  // 10) in panel 0 lands at (16, 84), and in panel 1 at (116, 84).
  SCALEMAP maps[7];
  for (int i = 0; i < 7; i++) {
    maps[i].originX = 100 * i + 8;
    maps[i].originY = 92;
    maps[i].scaleX = 0.8;
    maps[i].scaleY = -0.8;
  }
  GLYPH* shown[5] = {lines, cubics, quads, open, composite};
  for (int i = 0; i < 5; i++) {
    // The lines glyph has a current node only in panel 0, where it is painted itself. In the other
    // panels its index is -1, and that includes panel 4, whose composite names it as component 0.
    lines->currentIndex = i == 0 ? 2 : -1;
    lines->currentPoint = 0;
    PaintGlyphOutline(GLYPH_RASTERIZER(shown[i]), VIEWPORT(0, nullptr, flags, &maps[i], 0, 0), canvas, nullptr,
                      &f.list, i == 0, 0);
  }
  // Two masters: the other master with its pen, then the active one.
  HPEN other = CreatePen(PS_SOLID, 0, RGB(0, 160, 220));
  // Master 1 is painted first, with no view flags and the separate pen, so the active master drawn
  // next lies over it.
  PaintGlyphOutline(GLYPH_RASTERIZER(two), VIEWPORT(1, nullptr, 0, &maps[5], 0, 0), canvas, other, &f.list, 0, 0);
  PaintGlyphOutline(GLYPH_RASTERIZER(two), VIEWPORT(0, nullptr, flags, &maps[5], 0x2, 0), canvas, nullptr, &f.list,
                    1, 0);
  // The pen is released only after both master-1 and master-0 painting calls are done with it.
  DeleteObject(other);
  // The blend of both masters.
  PaintGlyphOutline(GLYPH_RASTERIZER(two), VIEWPORT(-1, &half, flags, &maps[6], 0, 0), canvas, nullptr, &f.list, 0,
                    0);
}

// Twenty styles in a 5 x 4 grid of 30 x 24 cells. Style s draws a 24 x 18 rectangle at ((s % 5) x
// 30 + 3, (s / 5) x 24 + 3), so style 7 starts at (63, 27).
TEST_F(Golden, RectangleStyles) {
  TestCanvas t(5 * 30, 4 * 24, RGB(0, 128, 128));
  CANVAS c;
  c.dc = t.dc;
  // Stock pen and brush are selected before drawing, so the picture does not depend on what the DC
  // held before.
  SelectObject(t.dc, GetStockObject(BLACK_PEN));
  SelectObject(t.dc, GetStockObject(WHITE_BRUSH));
  for (int style = 0; style < 20; style++) {
    int x = (style % 5) * 30 + 3, y = (style / 5) * 24 + 3;
    c.DrawRectStyle(RECT{x, y, x + 24, y + 18}, style);
  }
  EXPECT_TRUE(MatchesGolden(t, "rect_styles"));
}

// One golden outline picture: its file name, the view flags, and the values given to the global
// smooth and simple-node options before painting.
struct Look {
  const char* name;
  uint32_t flags;
  int smooth;
  int simpleNodes;
};

TEST_F(Golden, OutlineFixtures) {
  const uint32_t all = VF_NODES | VF_VECTORS | VF_CONNECTIONS | VF_SELECTION | VF_DIRECTION | VF_CLOSEPATH |
                       VF_OPEN_ENDS;
  const Look looks[] = {
      {"outline_bare_plain", 0, 0, 0},
      {"outline_bare_smooth", 0, 1, 0},
      {"outline_all_plain", all, 0, 0},
      {"outline_all_smooth", all, 1, 0},
      {"outline_simple_nodes_smooth", all, 1, 1},
      {"outline_positions_plain", VF_NODES | VF_POSITIONS, 0, 0},
      {"outline_marks_only_smooth", kMarksOnlyViewFlags, 1, 0},
  };
  // The options are process-wide. Each look sets both of them, so no value is left over from the
  // previous look.
  for (const Look& look : looks) {
    GlobalOptions().EditSmoothOutline = look.smooth;
    GlobalOptions().QuorvinNodes = look.simpleNodes;
    TestCanvas target(700, 100);
    CANVAS canvas(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 699, 99}});
    // Painting goes through the canvas buffer. MatchesGolden reads target only after EndBuffer.
    canvas.BeginBuffer();
    PaintFixtures(canvas, look.flags);
    canvas.EndBuffer();
    EXPECT_TRUE(MatchesGolden(target, look.name)) << look.name;
  }
}

}  // namespace
