// The glyph-view layers: their edge cases, the indexes they check, the
// masks they give back and the DC state they leave. Pictures of whole
// layers are in layer_golden_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/options/options.h"
#include "render/hint_layers.h"
#include "render/mark_layers.h"
#include "render/mask_layers.h"
#include "render/outline_painter.h"
#include "render/reference_layers.h"
#include "render/selection_layers.h"
#include "render/tool_overlays.h"
#include "tests/render/layer_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using layer_test::AddGuide;
using layer_test::AddHint;
using layer_test::AddNodes;
using layer_test::ND;
using layer_test::Scene;

// The test surfaces start white, so Ink counts every pixel that differs from this colour.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A buffered canvas over a white test surface; Finish puts the buffer (and
// any blended pixels) on the surface.
struct Surface {
  // It must be declared before canvas: members are built in declaration order, and the canvas
  // initializer reads target.dc.
  TestCanvas target;
  CANVAS canvas;
  // The paint rectangle ends at w - 1 and h - 1. A 140 by 140 surface paints over (0, 0)-(139,
  // 139).
  Surface(int w, int h) : target(w, h), canvas(CANVAS_PAINT{target.dc, 0, RECT{0, 0, w - 1, h - 1}}) {
    // Buffering starts in the constructor, so everything a painter draws waits in the buffer. Call
    // Finish before reading any pixel of target.
    canvas.BeginBuffer();
  }
  // Tests call Finish once per surface and after that read target directly, as the dragged-element
  // test does with d.target.
  const TestCanvas& Finish() {
    // Pixels are stored only when the canvas has a pixel array, and they are stored before
    // EndBuffer so that blended pixels are part of what reaches the surface.
    if (canvas.pixels) canvas.StorePixels();
    canvas.EndBuffer();
    return target;
  }
};

// Pixels of the colour inside the rectangle (right and bottom excluded).
int Count(const TestCanvas& t, COLORREF color, RECT r = RECT{0, 0, 100000, 100000}) {
  // The rectangle is clipped to the canvas, so the default rectangle covers the whole surface. A
  // rectangle with right <= left runs no loop and counts 0.
  int n = 0;
  for (int y = std::max(0, int(r.top)); y < std::min(t.height, int(r.bottom)); y++)
    for (int x = std::max(0, int(r.left)); x < std::min(t.width, int(r.right)); x++) n += t.At(x, y) == color;
  return n;
}
// Pixels that are not white inside the rectangle.
int Ink(const TestCanvas& t, RECT r = RECT{0, 0, 100000, 100000}) {
  // The area of the rectangle clipped to the canvas, minus its white pixels. On a 140 by 140
  // surface with the default rectangle, all is 140 x 140 = 19600, so Ink is 0 only when every
  // pixel is white.
  int all = (std::min(t.width, int(r.right)) - std::max(0, int(r.left))) *
            (std::min(t.height, int(r.bottom)) - std::max(0, int(r.top)));
  return all - Count(t, kWhite, r);
}

// Scale 1 with y up: design (x, y) lands on (10 + x, 150 - y).
struct UnitView {
  // Every test that uses this view can predict screen positions by hand. For example, design (100,
  // 60) lands on (110, 90).
  SCALEMAP map;
  UnitView() {
    map.originX = 10;
    map.originY = 150;
    map.scaleX = 1;
    map.scaleY = -1;
  }
  // shown is passed as the viewport's fifth argument. The tests use it as a bit mask of masters,
  // so 0x2 adds master 1. In the glyph-metrics test that bit is what draws master 1's advance at
  // column 250.
  VIEWPORT Master(uint32_t flags, uint16_t shown = 0) const { return VIEWPORT(0, nullptr, flags, &map, shown, 0); }
};

// Every test runs on RenderTest's setup. The fixture adds no members of its own.
class Layers : public RenderTest {};

// ---- Reference layers ----

TEST_F(Layers, GridSpacingKeepsLinesAboutTenPixelsApart) {
  const struct {
    int32_t step;
    double scale;
    int32_t spacing;
  } cases[] = {
      {100, 0.05, 200},   // k = round(10 / 5) = 2
      {100, 0.2, 100},    // k = round(0.5) = 0: the step itself
      {100, -0.05, 200},  // a turned axis spaces the same
      {50, 0.02, 500},    // k = round(10) = 10
      {0, 2.0, 5},        // a step of 0 is 1: k = round(5) = 5
      {-5, 0.5, 20},      // a negative step is 1 too
      {30000, 1e-9, 2147483647},  // far out the spacing stays in 32 bits
  };
  // Each case checks the spacing in design units. In {50, 0.02, 500} a step is 1 pixel, k =
  // round(10 / 1) = 10, so lines fall every 500 units, which is 10 pixels.
  for (const auto& c : cases) EXPECT_EQ(GridSpacing(c.step, c.scale), c.spacing) << c.step << " at " << c.scale;
}

TEST_F(Layers, GridLinesFollowTheViewsGridSteps) {
  // Scale 1, origin (10, 150): lines at 10 + k x spacing and 150 - k x spacing.
  const struct {
    int16_t x, y;
    int spacingX, spacingY;
  } cases[] = {{50, 200, 50, 200}, {0, -3, 10, 10}, {7, 40, 7, 40}};
  // The cases run the same steps through GridSpacing at scale 1. Steps 0 and -3 act as 1, so k =
  // 10 gives spacing 10. Step 7 is 7 pixels and k = round(10 / 7) = 1, so the spacing stays 7.
  // Step 200 gives k = 0, so the spacing is the step itself.
  for (const auto& c : cases) {
    UnitView u;
    VIEWPORT view = u.Master(VF_GRID);
    // The view's extent carries the grid steps that PaintGrid reads: x for the vertical lines and
    // y for the horizontal ones.
    view.extent.x = c.x;
    view.extent.y = c.y;
    Surface s(300, 200);
    PaintGrid(GLYPH_RASTERIZER(), view, s.canvas, RECT{0, 0, 300, 200});
    const TestCanvas& t = s.Finish();
    for (int x = 0; x < 300; x++) {
      // Half a spacing above the baseline row, no horizontal line can reach this row, so only the
      // vertical lines ink it. With spacing 200 the row is 51, and the next line up would be at
      // -50, off the surface.
      const int row = 151 - c.spacingY / 2;  // between two horizontal lines
      // The C++ remainder keeps the sign, so column 0 with spacing 10 gives -10 % 10 == 0. That is
      // the line at x = -10 in design units, which is expected to be drawn.
      EXPECT_EQ(t.At(x, row) != kWhite, (x - 10) % c.spacingX == 0) << c.x << ": column " << x;
    }
    for (int y = 0; y < 200; y++) {
      // Half a spacing right of the x = 0 line, so only horizontal lines ink this column.
      const int column = 11 + c.spacingX / 2;
      EXPECT_EQ(t.At(column, y) != kWhite, (150 - y) % c.spacingY == 0) << c.y << ": row " << y;
    }
  }
}

TEST_F(Layers, ZoneValuesShowOnlyOnZonesTallerThanTwentyPixels) {
  // This background colour appears only where value labels are painted. Count finding none means
  // no labels were drawn.
  const COLORREF label = RGB(0, 0, 0x80);  // the values' background
  const struct {
    int32_t top;
    uint32_t more;
    bool values;
  } cases[] = {{20, 0, false}, {21, 0, true}, {21, VF_NO_LABELS, false}, {-21, 0, true}};
  for (const auto& c : cases) {
    Scene scene;
    scene.font.info.blue_values_num = 2;
    scene.font.info.other_blues_num = 0;
    scene.font.hinting_sets.masters[0].blue_values[0] = 40;
    // The zone runs from 40 to 40 + top. A negative top puts the second value below the first, and
    // case {-21, 0, true} shows labels still appear: the 21 units count, not the sign.
    scene.font.hinting_sets.masters[0].blue_values[1] = 40 + c.top;
    UnitView u;
    Surface s(200, 200);
    PaintAlignmentZones(u.Master(VF_BLUES | c.more), s.canvas, scene.font, RECT{0, 0, 200, 200});
    const TestCanvas& t = s.Finish();
    // 20 units at scale 1 are 20 pixels. Only 21 and above get values, and VF_NO_LABELS removes
    // them even then.
    EXPECT_EQ(Count(t, label) > 0, c.values) << c.top << " flags " << c.more;
    // Whatever the labels do, the zone itself must be inked. For top 21 this band is rows 89 to
    // 109 (150 - 61 up to 150 - 40). For top -21 it is rows 110 to 130.
    EXPECT_GT(Ink(t, RECT{100, 150 - 40 - std::max(c.top, 0), 200, 150 - 40 - std::min(c.top, 0)}), 0);
  }
}

TEST_F(Layers, GlyphMetricLinesFollowTheHideFlags) {
  // The glyph: advance (200, h), vsb v, master 1's advance 240, rpoint (100, 60).
  struct Case {
    const char* what;
    uint16_t hide;
    int16_t height, vsb;
    // The expected visibility of each line. The hide values are bits: 0x1 origin, 0x2 advance, 0x4
    // baseline, 0x10 height, 0x20 vsb, as the cases pair them.
    bool origin, advance, baseline, heightLine, vsbLine;
  } cases[] = {
      {"everything", 0, 100, 40, true, true, true, true, true},
      {"no origin, no advance", 0x1 | 0x2, 100, 40, false, false, true, true, true},
      {"no height, no vsb", 0x10 | 0x20, 100, 40, true, true, true, false, false},
      {"no baseline", 0x4, 100, 40, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    GLYPH glyph(2);
    // Master 0's advance is 200 and master 1's is 240. Only master 0's lines follow hideFlags.
    glyph.advance[0] = SHORTPOINT(200, c.height);
    glyph.advance[1] = SHORTPOINT(240, c.height);
    glyph.vsb[0] = glyph.vsb[1] = c.vsb;
    glyph.rpoint = SHORTPOINT(100, 60);
    GLYPH_RASTERIZER ref(&glyph);
    ref.hideFlags = c.hide;
    UnitView u;
    Surface s(300, 200);
    // shown 0x2 adds master 1, so its advance at design 240 (column 250) must draw whatever
    // hideFlags says.
    PaintGlyphMetrics(ref, u.Master(VF_METRICS, 0x2), s.canvas, RECT{0, 0, 300, 200});
    const TestCanvas& t = s.Finish();
    // Columns are probed at rows 160 to 199, below the baseline and every horizontal line. Rows
    // are probed at x 150 to 199, between the origin and the advance. Each probe therefore sees
    // only the line it targets.
    auto column = [&](int x) { return Ink(t, RECT{x, 160, x + 1, 200}) > 0; };
    auto row = [&](int y) { return Ink(t, RECT{150, y, 200, y + 1}) > 0; };
    EXPECT_EQ(column(10), c.origin) << c.what;
    EXPECT_EQ(column(210), c.advance) << c.what;
    EXPECT_TRUE(column(250)) << c.what << ": master 1's advance stays";
    EXPECT_EQ(row(150), c.baseline) << c.what;
    // The height line sits at 150 - height, row 50 for height 100. The vsb line sits at 150 - vsb,
    // row 110 for vsb 40.
    EXPECT_EQ(row(150 - c.height), c.heightLine) << c.what;
    EXPECT_EQ(row(150 - c.vsb), c.vsbLine) << c.what;
    // The rpoint (100, 60) lands on (110, 90). The probe spans 5 pixels around it and must be
    // inked in every case.
    EXPECT_GT(Ink(t, RECT{105, 85, 116, 96}), 0) << c.what << ": the rpoint mark stays";
  }
}

TEST_F(Layers, NoHeightAndNoVsbDrawNeitherLineNorMarker) {
  GLYPH glyph(1);
  glyph.advance[0] = SHORTPOINT(200, 0);
  glyph.vsb[0] = 0;
  glyph.rpoint = SHORTPOINT(100, 60);
  GLYPH_RASTERIZER ref(&glyph);
  ref.hideFlags = 0x4;  // without the baseline, row 150 would only hold those
  UnitView u;
  Surface s(300, 200);
  PaintGlyphMetrics(ref, u.Master(VF_METRICS), s.canvas, RECT{0, 0, 300, 200});
  const TestCanvas& t = s.Finish();
  // Height 0 and vsb 0 would both fall on row 150. With the baseline hidden, the band from x 20 to
  // 199 across rows 140 to 159 must stay white.
  EXPECT_EQ(Ink(t, RECT{20, 140, 200, 160}), 0);
  EXPECT_EQ(Ink(t, RECT{0, 140, 10, 160}) + Ink(t, RECT{11, 140, 20, 160}), 0);  // no marker beside x = 0
}

TEST_F(Layers, BackgroundImagePaperFollowsMaskEditing) {
  // Three distinct colours, so the two sample pixels show which paper colour was chosen.
  GlobalOptions().ColorBitmap = 0x102030;
  GlobalOptions().ColorBackground = 0xE0F0F0;
  GlobalOptions().ColorBackgroundMask = 0xF0E0F0;
  for (int editing : {0, 1}) {
    GLYPH glyph(1);
    // Two image pixels: index 0 is ink and index 1 is paper, per the calls below.
    glyph.image.Create(2, 1);
    glyph.image.SetPixel(0, 0, 0);  // ink
    glyph.image.SetPixel(1, 0, 1);  // paper
    // 20 by 10 units at 10 pixels per unit spans 200 by 100 pixels. Each image pixel therefore
    // covers about 100 columns, and x 40 and 140 sample one each.
    glyph.imageRect = SHORTRECT(0, 0, 20, 10);
    glyph.maskEditing = editing;
    SCALEMAP map;  // 10 pixels per unit, y down as the image
    map.originX = 0;
    map.originY = 0;
    map.scaleX = 10;
    map.scaleY = 10;
    Surface s(300, 200);
    PaintBackgroundImage(GLYPH_RASTERIZER(&glyph), VIEWPORT(0, nullptr, VF_BITMAP, &map, 0, 0), s.canvas);
    const TestCanvas& t = s.Finish();
    // The image spans (0, 0)-(200, 100), moved back by half a unit's pixels.
    EXPECT_EQ(t.At(40, 45), COLORREF(0x102030)) << editing;
    // The paper pixel takes ColorBackgroundMask while mask editing is on and ColorBackground
    // otherwise.
    EXPECT_EQ(t.At(140, 45), COLORREF(editing ? 0xF0E0F0 : 0xE0F0F0)) << editing;
    glyph.maskEditing = 0;
  }
}

TEST_F(Layers, EmBoxOfAThousandUnitsRunsFromMinus120To880) {
  GLYPH glyph(1);
  SCALEMAP map;
  map.originX = 10;
  map.originY = 150;
  map.scaleX = 0.1;
  map.scaleY = -0.1;
  Surface s(200, 200);
  // The trailing 1000 is the size whose box the test name expects, from -120 to 880 units.
  PaintEmBox(GLYPH_RASTERIZER(&glyph), VIEWPORT(0, nullptr, VF_METRICS, &map, 0, 0), s.canvas, RECT{0, 0, 200, 200},
             1000);
  const TestCanvas& t = s.Finish();
  // Right of the box only the pattern lines are left: rows 162 (-120) and
  // 62 (880) and the middle row 112.
  for (int y = 55; y < 170; y++) {
    // At scale 0.1, -120 lands on 150 + 12 = 162 and 880 lands on 150 - 88 = 62. Their middle,
    // 380, lands on 150 - 38 = 112. Every other row in the probed span must stay white.
    const bool line = y == 162 || y == 62 || y == 112;
    EXPECT_EQ(Ink(t, RECT{130, y, 200, y + 1}) > 0, line) << "row " << y;
  }
}

// ---- Hints, links and guides ----

TEST_F(Layers, GhostHintsGetArrowsOtherHintsTheirWidth) {
  // Arrows mark ghost hints. The green width numbers appear only on hints that are not ghosts.
  const COLORREF arrow = RGB(0, 0x80, 0x80), number = RGB(0, 0x80, 0);
  const struct {
    SHINT m0, m1;
    bool ghost;
  } cases[] = {
      {SHINT(100, -21), SHINT(120, -21), true},
      {SHINT(100, -20), SHINT(120, -21), true},
      {SHINT(100, -21), SHINT(120, 30), false},  // a ghost in one master only
      {SHINT(100, 30), SHINT(120, 30), false},
  };
  for (const auto& c : cases) {
    GLYPH glyph(2);
    GLYPH_HINTS hints(2);
    // A hint counts as a ghost only when every master's width is -20 or -21. The mixed case {-21,
    // 30} gets a number.
    AddHint(*hints.horizontalHints, c.m0, c.m1);
    UnitView u;
    Surface s(200, 200);
    PaintHints(GLYPH_RASTERIZER(&glyph), u.Master(VF_HINTS), s.canvas, &hints, nullptr, RECT{0, 0, 200, 200});
    const TestCanvas& t = s.Finish();
    EXPECT_EQ(Count(t, arrow) > 0, c.ghost) << c.m0.width << "/" << c.m1.width;
    // The numbers are looked for at the right edge, x 150 and beyond.
    EXPECT_EQ(Count(t, number, RECT{150, 0, 200, 200}) > 0, !c.ghost) << c.m0.width << "/" << c.m1.width;
  }
}

TEST_F(Layers, GhostArrowPointsAtTheGhostsEdge) {
  const COLORREF arrow = RGB(0, 0x80, 0x80);
  // Position 100: screen y 50. A bottom ghost (-21) swaps its edges so the
  // arrow runs from y 71 up to its head at y 50; a top ghost (-20) runs
  // from 50 down to its head at 70.
  const struct {
    int16_t width;
    int head, tail;
  } cases[] = {{-21, 50, 71}, {-20, 70, 50}};
  for (const auto& c : cases) {
    GLYPH glyph(1);
    GLYPH_HINTS hints(1);
    SHINT hint(100, c.width);
    hints.horizontalHints->Append(&hint, 1);
    UnitView u;
    Surface s(200, 200);
    PaintHints(GLYPH_RASTERIZER(&glyph), u.Master(VF_HINTS), s.canvas, &hints, nullptr, RECT{0, 0, 200, 200});
    const TestCanvas& t = s.Finish();
    // Barbs spread beside the shaft (x 195) near the head only.
    const int towardTail = c.tail > c.head ? 1 : -1;
    // This band runs 7 rows from the head toward the tail, just left of the shaft at x 195. For
    // width -21 (head 50, tail 71) it is rows 50 to 57.
    const RECT nearHead{188, std::min(c.head, c.head + 7 * towardTail), 194,
                        std::max(c.head, c.head + 7 * towardTail) + 1};
    // The matching band ends at the tail. For width -21 it is rows 64 to 71, and it must hold no
    // barb.
    const RECT nearTail{188, std::min(c.tail, c.tail - 7 * towardTail), 194,
                        std::max(c.tail, c.tail - 7 * towardTail) + 1};
    EXPECT_GT(Count(t, arrow, nearHead), 0) << c.width;
    EXPECT_EQ(Count(t, arrow, nearTail), 0) << c.width;
  }
}

TEST_F(Layers, NoLinksHidesLinksButNotHints) {
  Scene scene;
  const RECT client{0, 0, 140, 140};
  for (uint32_t flags : {uint32_t(VF_HINTS), uint32_t(VF_HINTS | VF_NO_LINKS)}) {
    Surface links(140, 140), hints(140, 140);
    PaintLinks(scene.Ref(), scene.Master(flags), links.canvas, client);
    PaintHints(scene.Ref(), scene.Master(flags), hints.canvas, scene.glyph->hints.get(), nullptr, client);
    // VF_NO_LINKS blanks the links layer, while hints painted with the same flags keep their ink.
    EXPECT_EQ(Ink(links.Finish()) > 0, !(flags & VF_NO_LINKS));
    EXPECT_GT(Ink(hints.Finish()), 0);
  }
}

TEST_F(Layers, LinksToMissingNodesDrawNothing) {
  Scene scene;
  const int32_t n = scene.glyph->nodeCount;
  const struct {
    HLINK link;
    bool drawn;
  } cases[] = {{HLINK(4, 6), true}, {HLINK(9, -2), true}, {HLINK(n, 6), false},
               {HLINK(4, n + 50), false}, {HLINK(-1, 6), false}, {HLINK(2000000, -1), false}};
  for (const auto& c : cases) {
    Surface s(140, 140);
    // Only these cases draw: a first index inside 0..n-1 with a second index below n. {9, -2} is
    // drawn, but a first index of -1 or one beyond the count draws nothing.
    PaintLink(scene.Ref(), scene.Master(VF_HINTS), s.canvas, c.link, 1, scene.client, nullptr);
    EXPECT_EQ(Ink(s.Finish()) > 0, c.drawn) << c.link.first << "," << c.link.second;
  }
}

TEST_F(Layers, DraggedHintsLinksAndGuidesAreLeftOut) {
  // The picture with element 0 dragged is the picture without element 0.
  const struct {
    const char* what;
    std::function<void(Scene&)> drag, remove;
    std::function<void(Scene&, CANVAS&)> paint;
  } cases[] = {
      {"horizontal hint", [](Scene& sc) { sc.glyph->hints->editedHorizontalHint = 0; },
       [](Scene& sc) { sc.glyph->hints->horizontalHints->Delete(0, 1, true); },
       [](Scene& sc, CANVAS& c) {
         PaintHints(sc.Ref(), sc.Master(VF_HINTS), c, sc.glyph->hints.get(), nullptr, sc.client);
       }},
      {"vertical hint", [](Scene& sc) { sc.glyph->hints->editedVerticalHint = 0; },
       [](Scene& sc) { sc.glyph->hints->verticalHints->Delete(0, 1, true); },
       [](Scene& sc, CANVAS& c) {
         PaintHints(sc.Ref(), sc.Master(VF_HINTS), c, sc.glyph->hints.get(), nullptr, sc.client);
       }},
      {"horizontal link", [](Scene& sc) { sc.glyph->hints->editedHorizontalLink = 0; },
       [](Scene& sc) { sc.glyph->hints->horizontalLinks->Delete(0, 1, true); },
       [](Scene& sc, CANVAS& c) { PaintLinks(sc.Ref(), sc.Master(VF_HINTS), c, sc.client); }},
      {"vertical link", [](Scene& sc) { sc.glyph->hints->editedVerticalLink = 0; },
       [](Scene& sc) { sc.glyph->hints->verticalLinks->Delete(0, 1, true); },
       [](Scene& sc, CANVAS& c) { PaintLinks(sc.Ref(), sc.Master(VF_HINTS), c, sc.client); }},
      {"horizontal guide", [](Scene& sc) { sc.glyph->guides->editedHorizontalGuide = 0; },
       [](Scene& sc) { sc.glyph->guides->DeleteHorizontal(0); },
       [](Scene& sc, CANVAS& c) {
         PaintGuides(sc.Ref(), sc.Master(VF_GUIDELINES), c, sc.glyph->guides.get(), nullptr, sc.client);
       }},
      {"vertical guide", [](Scene& sc) { sc.glyph->guides->editedVerticalGuide = 0; },
       [](Scene& sc) { sc.glyph->guides->DeleteVertical(0); },
       [](Scene& sc, CANVAS& c) {
         PaintGuides(sc.Ref(), sc.Master(VF_GUIDELINES), c, sc.glyph->guides.get(), nullptr, sc.client);
       }},
  };
  for (const auto& c : cases) {
    Scene all, dragged, removed;
    // Each scene is fresh, so dragging in one and deleting in another cannot affect the third.
    c.drag(dragged);
    c.remove(removed);
    Surface a(140, 140), d(140, 140), r(140, 140);
    c.paint(all, a.canvas);
    c.paint(dragged, d.canvas);
    c.paint(removed, r.canvas);
    // The element being edited is skipped while painting, so the picture equals one where it was
    // deleted.
    EXPECT_EQ(d.Finish().Bytes(), r.Finish().Bytes()) << c.what;
    // This also proves element 0 leaves pixels, which keeps the equality above from passing on an
    // empty picture. d has already been finished, so its target is read directly.
    EXPECT_NE(a.Finish().Bytes(), d.target.Bytes()) << c.what;
  }
}

TEST_F(Layers, GuideAngleIsRoundedDegrees) {
  const struct {
    int32_t slant, angle;
  } cases[] = {{0, 0}, {1763, 10}, {-1763, -10}, {10000, 45}, {-10000, -45}, {87, 0}, {88, 1}};
  // The slant is in units of 1/10000. 1763 gives atan(0.1763) ≈ 10.0 degrees and 10000 gives 45.
  // 87 is about 0.498 degrees, which rounds to 0, while 88 is about 0.504, which rounds to 1.
  for (const auto& c : cases) EXPECT_EQ(GuideAngle(c.slant), c.angle) << c.slant;
}

TEST_F(Layers, GuideNamesAlignByTheirWidth) {
  // The glyph's guides' names are dark blue, blended at their edges.
  auto isText = [](COLORREF c) { return c != kWhite && Red(c) == Green(c) && Blue(c) > Red(c); };
  // A memory DC with view font 0 selected measures each name the same way the guide painter is
  // expected to lay it out.
  HDC probe = CreateCompatibleDC(nullptr);
  SelectObject(probe, ViewResources()->Font(0));
  for (const char* name : {"a", "WWWWWWWWWW"}) {
    SIZE extent{0, 0};
    GetTextExtentPoint32A(probe, name, int32_t(std::strlen(name)), &extent);
    GLYPH glyph(1);
    GLYPH_GUIDES guides(1);
    // The guide at y 100 lands on row 50. Its name is looked for in rows 52 to 69, over the right
    // part from x 140.
    AddGuide(guides, 1, SHINT(100, 0), name, -1);
    UnitView u;
    Surface s(200, 200);
    PaintGuides(GLYPH_RASTERIZER(&glyph), u.Master(VF_GUIDELINES), s.canvas, &guides, nullptr, RECT{0, 0, 200, 200});
    const TestCanvas& t = s.Finish();
    // These start out of range. After the scan they hold the leftmost and rightmost text pixels
    // found.
    int left = 1000, right = -1;
    for (int y = 52; y < 70; y++)
      for (int x = 140; x < 200; x++)
        if (isText(t.At(x, y))) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0) << name;
    // A name up to 36 pixels wide is right-aligned and ends by column 198. A wider one starts at
    // about column 162 and is cut at column 198.
    if (extent.cx <= 36) {
      EXPECT_GE(right, 194) << name << " ends at the right";
      EXPECT_LE(right, 198) << name;
    } else {
      EXPECT_LE(left, 165) << name << " starts at the left";
      EXPECT_GE(left, 162) << name;
      EXPECT_LE(right, 198) << name << " is cut at the box";
    }
  }
  DeleteDC(probe);
}

TEST_F(Layers, GuidesWithoutExtrasTakeTheDefaultPen) {
  // Three guides, one extra record: the others have no name and no colour.
  GlobalOptions().ColorGuide = 0x00FF00;
  // The resources are rebuilt after ColorGuide changes. The default guide pen then draws 0x00FF00,
  // which as a COLORREF is RGB(0, 255, 0).
  SetViewResources(nullptr);
  resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
  SetViewResources(resources.get());
  GLYPH glyph(1);
  GLYPH_GUIDES guides(1);
  // Only this guide gets an extra record, with colour 0x0000FF. As a COLORREF that is RGB(255, 0,
  // 0).
  AddGuide(guides, 1, SHINT(100, 0), "x", 0x0000FF);
  for (int16_t y : {60, 20}) {
    SHINT g(y, 0);
    guides.horizontalGuides->Append(&g, 1);
  }
  // Append adds guides without extras, so guides 1 and 2 have no record.
  ASSERT_EQ(guides.horizontalExtras.count, 1);
  UnitView u;
  Surface s(200, 200);
  PaintGuides(GLYPH_RASTERIZER(&glyph), u.Master(VF_GUIDELINES | VF_NO_LABELS), s.canvas, &guides, nullptr,
              RECT{0, 0, 200, 200});
  const TestCanvas& t = s.Finish();
  // Guide 0 at y 100 lands on row 50 in its own red.
  EXPECT_GT(Count(t, RGB(255, 0, 0), RECT{0, 50, 200, 51}), 0);
  for (int y : {90, 130}) {
    // Guides at 60 and 20 land on rows 90 and 130. There they take the default green pen and never
    // guide 0's red.
    EXPECT_GT(Count(t, RGB(0, 255, 0), RECT{0, y, 200, y + 1}), 0) << y;
    EXPECT_EQ(Count(t, RGB(255, 0, 0), RECT{0, y, 200, y + 1}), 0) << y;
  }
}

TEST_F(Layers, NoLabelsDropsNumbersArrowsAndNamesButKeepsLines) {
  Scene scene;
  // Each colour marks some kind of label: arrows, numbers, name backgrounds.
  const COLORREF labels[] = {RGB(0, 0x80, 0x80), RGB(0, 0x80, 0), RGB(0, 0, 0x80), RGB(0x80, 0, 0)};
  const std::function<void(Scene&, const VIEWPORT&, CANVAS&)> painters[] = {
      [](Scene& sc, const VIEWPORT& v, CANVAS& c) { PaintHints(sc.Ref(), v, c, sc.glyph->hints.get(), nullptr, sc.client); },
      [](Scene& sc, const VIEWPORT& v, CANVAS& c) { PaintGuides(sc.Ref(), v, c, sc.glyph->guides.get(), nullptr, sc.client); },
      [](Scene& sc, const VIEWPORT& v, CANVAS& c) {
        // Font-wide guides are passed with view pen 11, where the glyph's guides get nullptr.
        PaintGuides(sc.Ref(), v, c, sc.fontGuides.get(), ViewResources()->Pen(11), sc.client);
      },
  };
  for (const auto& paint : painters) {
    Surface with(140, 140), without(140, 140);
    paint(scene, scene.Master(VF_HINTS | VF_GUIDELINES), with.canvas);
    paint(scene, scene.Master(VF_HINTS | VF_GUIDELINES | VF_NO_LABELS), without.canvas);
    const TestCanvas& a = with.Finish();
    const TestCanvas& b = without.Finish();
    int labelled = 0;
    for (COLORREF c : labels) {
      labelled += Count(a, c);
      // With VF_NO_LABELS, no label colour may appear anywhere on the surface.
      EXPECT_EQ(Count(b, c), 0);
    }
    EXPECT_GT(labelled, 0);
    // The lines stay, so the unlabelled picture is not blank.
    EXPECT_GT(Ink(b), 0);
  }
}

// ---- Masks and masters ----

TEST_F(Layers, DarkerMaskColourSubtractsFortyPerChannel) {
  const struct {
    uint32_t in;
    COLORREF out;
  } cases[] = {{0x202020, 0x000000}, {0x808040, 0x585818}, {0xFF28FF, 0xD700D7}, {0x01292827, 0x010000}};
  // Each channel loses 0x28 (40) and stops at 0. For example, 0x808040 becomes 0x585818. In the
  // last case the top byte 0x01 is dropped: 0x29 gives 0x01, while 0x28 and 0x27 both give 0.
  for (const auto& c : cases) EXPECT_EQ(DarkerMaskColor(c.in), c.out) << std::hex << c.in;
}

TEST_F(Layers, MaskNodeMarksNeedTheColoursTopByte) {
  // With both smooth options on, the mask is drawn as marks without connecting lines.
  GlobalOptions().EditSmoothOutline = GlobalOptions().EditAllSmooth = 1;  // marks only
  for (uint32_t color : {0x0000FFu, 0x010000FFu}) {
    // The same blue, once without and once with a top byte.
    GlobalOptions().ColorMaskPen = color;
    GLYPH glyph(1);
    glyph.mask = std::make_unique<CONTOUR>(1);
    AddNodes(*glyph.mask, {{nMOVE, {{20, 20}}}, {nLINE, {{120, 20}}}, {nLINE, {{120, 100}}}});
    UnitView u;
    Surface s(200, 200);
    PaintMaskLines(GLYPH_RASTERIZER(&glyph), u.Master(VF_MASK), s.canvas);
    const TestCanvas& t = s.Finish();
    EXPECT_GT(Ink(t, RECT{27, 128, 33, 132}), 0) << "start mark";
    EXPECT_GT(Ink(t, RECT{33, 133, 45, 142}), 0) << "contour number";
    // The node marks at (120, 20) and (120, 100) land on (130, 130) and (130, 50). They appear
    // only when the pen colour has a top byte, that is, when it is above 0xFFFFFF.
    EXPECT_EQ(Ink(t, RECT{127, 127, 134, 134}) > 0, color > 0xFFFFFF) << std::hex << color;
    EXPECT_EQ(Ink(t, RECT{127, 47, 134, 54}) > 0, color > 0xFFFFFF) << std::hex << color;
    // Between the first two nodes on row 130, nothing is drawn in smooth mode.
    EXPECT_EQ(Ink(t, RECT{60, 128, 100, 133}), 0) << "no line in smooth mode";
  }
}

TEST_F(Layers, GlobalMaskLinesOnlyInPlainMode) {
  for (int smooth : {0, 1}) {
    GlobalOptions().EditSmoothOutline = GlobalOptions().EditAllSmooth = smooth;
    Scene scene;
    Surface s(140, 140);
    PaintGlobalMaskLines(scene.Ref(), scene.Master(VF_TEMPLATE), s.canvas, scene.globalMask.get());
    // The global mask gets lines only when the smooth options are off.
    EXPECT_EQ(Ink(s.Finish()) > 0, !smooth) << smooth;
  }
}

TEST_F(Layers, MaskPaintersGiveTheMaskBackByteForByte) {
  const std::function<void(Scene&, CANVAS&)> painters[] = {
      [](Scene& sc, CANVAS& c) { PaintMask(sc.Ref(), sc.Master(VF_MASK), c); },
      [](Scene& sc, CANVAS& c) { PaintMaskLines(sc.Ref(), sc.Master(VF_MASK), c); },
      [](Scene& sc, CANVAS& c) { PaintMaskLines(sc.Ref(), sc.Blend(VF_MASK), c); },
      [](Scene& sc, CANVAS& c) { PaintGlobalMask(sc.Ref(), sc.Master(VF_TEMPLATE), c, sc.globalMask.get()); },
      [](Scene& sc, CANVAS& c) { PaintGlobalMaskLines(sc.Ref(), sc.Master(VF_TEMPLATE), c, sc.globalMask.get()); },
  };
  int which = 0;
  for (const auto& paint : painters) {
    for (int smooth : {0, 1}) {
      GlobalOptions().EditSmoothOutline = GlobalOptions().EditAllSmooth = smooth;
      Scene scene;
      // Both masks are indexed before the copy, so the bytes, counts and ownership captured are
      // those the painters see.
      for (CONTOUR* mask : {scene.glyph->mask.get(), scene.globalMask.get()}) mask->BuildIndex();
      // The first three painters read the glyph's mask and the last two read the global mask.
      // which counts painters, not smooth passes.
      const CONTOUR& mask = which < 3 ? *scene.glyph->mask : *scene.globalMask;
      const uint8_t* data = mask.data;
      const std::string bytes(reinterpret_cast<const char*>(mask.data), mask.used);
      const int32_t nodes = mask.nodeCount, masters = mask.masterCount, owns = mask.ownsData;
      Surface s(140, 140);
      paint(scene, s.canvas);
      // The same buffer pointer shows the painter did not reallocate or replace the data.
      EXPECT_EQ(mask.data, data) << which;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(mask.data), mask.used), bytes) << which;
      EXPECT_EQ(mask.nodeCount, nodes);
      EXPECT_EQ(mask.masterCount, masters);
      EXPECT_EQ(mask.ownsData, owns);
      // The last node must still be reachable after painting.
      EXPECT_NE(mask.GetNode(nodes - 1), nullptr);
      s.Finish();
    }
    which++;
  }
}

TEST_F(Layers, MasterMaskBitsPastTheGlyphsMastersShowNothing) {
  // Bits 2 to 15 name masters a two-master glyph lacks: they add nothing.
  GlobalOptions().EditSmoothOutline = GlobalOptions().EditAllSmooth = 0;
  GlobalOptions().EditShowMasterPoints = GlobalOptions().EditConnectMasters = 1;
  const std::function<void(Scene&, uint16_t, CANVAS&)> painters[] = {
      [](Scene& sc, uint16_t shown, CANVAS& c) { PaintMasterOutlines(sc.Ref(), sc.Master(VF_NODES, shown), c, nullptr, 0); },
      [](Scene& sc, uint16_t shown, CANVAS& c) { PaintGlyphMetrics(sc.Ref(), sc.Master(VF_METRICS, shown), c, sc.client); },
      [](Scene& sc, uint16_t shown, CANVAS& c) { PaintMasterPoints(sc.Ref(), sc.Master(0, shown), c, MasterColor(0), 1); },
  };
  for (const auto& paint : painters) {
    Scene scene;
    Surface all(140, 140), own(140, 140);
    // 0xFFFF names masters up to 15, while 0x0003 names only masters 0 and 1, the ones the glyph
    // has.
    paint(scene, 0xFFFF, all.canvas);
    paint(scene, 0x0003, own.canvas);
    // The two pictures must be byte-identical, so bits past the glyph's masters add nothing.
    EXPECT_EQ(all.Finish().Bytes(), own.Finish().Bytes());
  }
}

TEST_F(Layers, OneMasterGlyphShowsOnlyItsOwnOutline) {
  GlobalOptions().EditSmoothOutline = GlobalOptions().EditAllSmooth = 0;
  GLYPH glyph(1);
  AddNodes(glyph, layer_test::SceneOutline());
  Scene scene;
  // Every master bit is set, yet the glyph has only master 0.
  const VIEWPORT view(0, nullptr, VF_NODES, &scene.map, 0xFFFF, 0);
  Surface masters(140, 140), plain(140, 140);
  PaintMasterOutlines(GLYPH_RASTERIZER(&glyph), view, masters.canvas, nullptr, 0);
  PaintGlyphOutline(GLYPH_RASTERIZER(&glyph), view, plain.canvas, nullptr, nullptr, 1, 0);
  // The master-outline painter must give exactly the plain outline for a glyph with one master.
  EXPECT_EQ(masters.Finish().Bytes(), plain.Finish().Bytes());
}

TEST_F(Layers, OtherMastersTakeTheirColours) {
  GlobalOptions().EditSmoothOutline = GlobalOptions().EditAllSmooth = 0;
  Scene scene;
  Surface s(140, 140);
  PaintMasterOutlines(scene.Ref(), scene.Master(VF_NODES, 0x2), s.canvas, nullptr, 0);
  const TestCanvas& t = s.Finish();
  // Master 1, shown by bit 0x2, is drawn in MasterColor(1).
  EXPECT_GT(Count(t, MasterColor(1)), 0);
  // Painting must not change the smooth option that the test set.
  EXPECT_EQ(GlobalOptions().EditSmoothOutline, 0);
}

// ---- Marks ----

TEST_F(Layers, AnchorMarksTakeTheirHue) {
  const struct {
    int32_t hue;
    COLORREF color;
  } cases[] = {{0, 0x0002E5}, {100, 0x53E500}, {200, 0xE500A4}, {255, 0x0000E5}, {300, 0x0000E5}};
  // Results are COLORREFs: 0x0002E5 has red 0xE5 and green 0x02. Hues 255 and 300 give the same
  // colour, so values above 255 act as 255.
  for (const auto& c : cases) EXPECT_EQ(AnchorMarkColor(c.hue), c.color) << c.hue;
}

TEST_F(Layers, DraggedMarksAreLeftOut) {
  Scene scene;
  // The scene's two notes at (560, 300) and (40, 450), in screen pixels. Each is probed over 10 by
  // 10 pixels around its point.
  const LPOINT notes[2] = {scene.map.ToScreen(560, 300), scene.map.ToScreen(40, 450)};
  for (int32_t dragged : {-1, 0, 1}) {
    GLYPH_RASTERIZER ref = scene.Ref();
    // -1 drags nothing, so both notes must show. 0 and 1 each hide just that note.
    ref.editedNote = dragged;
    Surface s(140, 140);
    PaintNotes(ref, scene.Master(VF_GUIDELINES), s.canvas, scene.client);
    const TestCanvas& t = s.Finish();
    for (int i = 0; i < 2; i++)
      EXPECT_EQ(Ink(t, RECT{notes[i].x - 5, notes[i].y - 5, notes[i].x + 5, notes[i].y + 5}) > 0, i != dragged)
          << "note " << i << " with " << dragged << " dragged";
  }
  // Anchor names are off, so ink near an anchor can come only from its mark.
  const LPOINT anchors[2] = {scene.map.ToScreen(300, 600), scene.map.ToScreen(320, -60)};
  GlobalOptions().EditShowAnchorNames = 0;
  for (int32_t dragged : {-1, 0, 1}) {
    GLYPH_RASTERIZER ref = scene.Ref();
    ref.editedAnchor = dragged;
    Surface s(140, 140);
    PaintAnchors(ref, scene.Master(VF_ANCHORS), s.canvas, scene.client);
    const TestCanvas& t = s.Finish();
    for (int i = 0; i < 2; i++)
      EXPECT_EQ(Ink(t, RECT{anchors[i].x - 5, anchors[i].y - 5, anchors[i].x + 6, anchors[i].y + 6}) > 0, i != dragged)
          << "anchor " << i << " with " << dragged << " dragged";
  }
  // Carets are vertical lines, probed one column wide over the full height.
  const int32_t carets[2] = {scene.map.ToScreenX(250), scene.map.ToScreenX(420)};
  for (int32_t dragged : {-1, 0, 1}) {
    GLYPH_RASTERIZER ref = scene.Ref();
    ref.editedCaret = dragged;
    Surface s(140, 140);
    PaintCarets(ref, scene.Master(VF_ANCHORS | VF_NO_LABELS), s.canvas, nullptr, scene.client);
    const TestCanvas& t = s.Finish();
    for (int i = 0; i < 2; i++)
      EXPECT_EQ(Ink(t, RECT{carets[i], 0, carets[i] + 1, 140}) > 0, i != dragged)
          << "caret " << i << " with " << dragged << " dragged";
  }
}

TEST_F(Layers, CellNoteMarkStaysInsideItsCell) {
  GLYPH glyph(1);
  glyph.SetNote("remember");
  const RECT cell{0, 0, 30, 30};
  Surface asked(40, 40), placed(40, 40), none(40, 40);
  // Asked for (25, 25) in a 30 by 30 cell, the mark is placed so that it stays inside the cell.
  PaintCellNoteMark(asked.canvas, &glyph, &cell, LPOINT(25, 25));
  // With no cell the mark is drawn exactly at (20, 20). That is the picture the asked mark must
  // match.
  PaintCellNoteMark(placed.canvas, &glyph, nullptr, LPOINT(20, 20));
  glyph.SetNote("");
  PaintCellNoteMark(none.canvas, &glyph, &cell, LPOINT(5, 5));
  EXPECT_GT(Ink(placed.Finish()), 0);
  // Every pixel of the mark lies right of column 20 and below row 20, so (20, 20) is its top-left
  // corner.
  EXPECT_EQ(Ink(placed.target, RECT{0, 0, 20, 40}) + Ink(placed.target, RECT{0, 0, 40, 20}), 0);
  // Pulled back from (25, 25) to (20, 20), the mark's ink ends by pixel 30, inside the cell.
  EXPECT_EQ(asked.Finish().Bytes(), placed.target.Bytes());
  // A glyph whose note is empty gets no mark.
  EXPECT_EQ(Ink(none.Finish()), 0);
}

TEST_F(Layers, AuditMarksSitAtTheProblemsPointForTheView) {
  Scene scene;
  for (const VIEWPORT& view : {scene.Master(VF_AUDIT), scene.Blend(VF_AUDIT)}) {
    Surface s(140, 140);
    PaintAuditMarks(scene.Ref(), view, s.canvas, scene.client);
    const TestCanvas& t = s.Finish();
    for (int32_t i = 0; i < scene.glyph->audit->count; i++) {
      const FA_BASE& problem = *scene.glyph->audit->data[i];
      SHORTPOINT expected;
      // Each problem's stored mark must equal the point at t on its segment, for whichever view is
      // painted: master or blend.
      scene.glyph->GetSegmentPoint(expected, &view, problem.node, 0, problem.t, nullptr);
      EXPECT_EQ(problem.mark.x, expected.x);
      EXPECT_EQ(problem.mark.y, expected.y);
      // The mark is drawn in the 11 by 11 pixels starting at the mark's screen point.
      const LPOINT p = view.ToScreenLong(problem.mark);
      EXPECT_GT(Ink(t, RECT{p.x, p.y, p.x + 11, p.y + 11}), 0) << i;
    }
  }
}

// ---- Selection ----

TEST_F(Layers, SelectionOutsideTheCountsDrawsNothing) {
  Scene scene;
  const int32_t n = scene.glyph->nodeCount;
  const struct {
    int16_t kind;
    int32_t index;
    int16_t point;
    bool drawn;
  } cases[] = {
      {1, 2, 0, true},    {1, n, 0, false},      {1, -1, 0, false},     {1, 100000, 0, false},
      {2, 1, 0, true},    {2, 2, 0, false},      {3, 0, 0, true},       {3, 1, 0, false},
      {4, 2, 0, true},    {4, 3, 0, false},      {5, 1, 0, false},      {12, 1, 0, true},
      {12, 2, 0, false},  {13, 1, 0, false},     {17, 5, 2, true},      {17, 5, 3, false},
      {17, 1, 1, false},  {17, n, 0, false},     {17, 5, -1, false},    {18, 5, 0, true},
      {18, n, 0, false},  {19, 1, 0, true},      {19, 2, 0, false},     {23, 4, 0, true},
      {23, -1, 0, false}, {7, 0, 0, false},
  };
  // The scene is reused, so each case overwrites the kind, index and point before painting.
  for (const auto& c : cases) {
    scene.glyph->currentKind = c.kind;
    scene.glyph->currentIndex = c.index;
    scene.glyph->currentPoint = c.point;
    Surface s(140, 140);
    // Each case draws only if its index, and for kind 17 its point, is within the glyph's counts.
    // Kinds 5, 7 and 13 draw nothing even with small indexes.
    PaintSelection(scene.Ref(), scene.Master(0), s.canvas, scene.client, &scene.font);
    EXPECT_EQ(Ink(s.Finish()) > 0, c.drawn) << "kind " << c.kind << " index " << c.index << " point " << c.point;
  }
}

TEST_F(Layers, MetricLineSelectionMarksTheBaselineButNotInABlend) {
  Scene scene;
  // Kind 23 with index 1 selects the baseline, per the test name.
  scene.glyph->currentKind = 23;
  scene.glyph->currentIndex = 1;
  const int32_t y = scene.map.ToScreenY(0);
  for (bool blend : {false, true}) {
    Surface s(140, 140);
    PaintSelection(scene.Ref(), blend ? scene.Blend(0) : scene.Master(0), s.canvas, scene.client, &scene.font);
    const TestCanvas& t = s.Finish();
    // The selected baseline is marked by two rows, one above and one below y, with y itself left
    // white. A blend view draws neither.
    for (int row = y - 3; row <= y + 3; row++)
      EXPECT_EQ(Ink(t, RECT{0, row, 140, row + 1}) > 0, !blend && (row == y - 1 || row == y + 1)) << row;
  }
}

TEST_F(Layers, XorHighlightsComeOffWhenDrawnTwice) {
  Scene scene;
  const std::function<void(CANVAS&)> painters[] = {
      [&](CANVAS& c) { PaintXorBand(scene.Ref(), scene.Master(0), c, 1, 40, 60, scene.client); },
      [&](CANVAS& c) { PaintXorBand(scene.Ref(), scene.Master(0), c, 2, 70, 50, scene.client); },
      [&](CANVAS& c) { PaintGuideHighlight(scene.Ref(), scene.Master(0), c, 1, 0, scene.client); },
      [&](CANVAS& c) { PaintAnchorHighlight(scene.Ref(), scene.Master(0), c, 0); },
  };
  for (const auto& paint : painters) {
    Surface once(140, 140), twice(140, 140);
    paint(once.canvas);
    // With XOR drawing, the second pass puts back the pixels the first one changed.
    paint(twice.canvas);
    paint(twice.canvas);
    EXPECT_GT(Ink(once.Finish()), 0);
    // After two passes the surface must be pure white again.
    EXPECT_EQ(Ink(twice.Finish()), 0);
  }
}

// ---- Tool overlays ----

TEST_F(Layers, ClosingArrowsFollowTheContourKind) {
  // Arrow heads only: the closing one sits mid-way on the closing segment.
  const struct {
    const char* what;
    std::vector<ND> nodes;
    LPOINT closingMark;  // screen point of the closing segment's head
    bool arrow;
  } cases[] = {
      {"closed", {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 100}}}}, LPOINT(60, 100), true},
      {"open", {{uint16_t(nMOVE | nOPEN), {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 100}}}}, LPOINT(60, 100),
       false},
      // Ends on a control point: from the run's middle (100, 50) around the
      // control (100, 100) back to the start; its middle is (75, 62.5).
      {"quadratic", {{nMOVE, {{0, 0}}}, {nOFF, {{100, 0}}}, {nOFF, {{100, 100}}}}, LPOINT(85, 88), true},
  };
  for (const auto& c : cases) {
    GLYPH glyph(1);
    AddNodes(glyph, c.nodes);
    UnitView u;
    Surface s(200, 200);
    PaintContourDirections(GLYPH_RASTERIZER(&glyph), u.Master(0), s.canvas, nullptr);
    const TestCanvas& t = s.Finish();
    EXPECT_EQ(Ink(t, RECT{c.closingMark.x - 4, c.closingMark.y - 4, c.closingMark.x + 5, c.closingMark.y + 5}) > 0,
              c.arrow)
        << c.what;
    // For the quadratic, a straight closing line would run from (100, 50) to (0, 0) with its
    // middle at (50, 25), screen (60, 125). That box must stay white.
    if (std::string(c.what) == "quadratic") EXPECT_EQ(Ink(t, RECT{56, 121, 65, 130}), 0) << "no straight closing";
  }
}

TEST_F(Layers, ContourRangeChecksItsFirstNode) {
  Scene scene;
  const int32_t n = scene.glyph->nodeCount;
  const struct {
    int32_t first, last;
    bool drawn;
  } cases[] = {{0, 3, true}, {5, 1000, true}, {n - 1, n - 1, true}, {n, n + 3, false},
               {-1, 2, false}, {4, 3, false}, {100000, 100001, false}};
  for (const auto& c : cases) {
    Surface s(140, 140);
    // Only first is checked against the node count. A last past the count still draws, and a last
    // below first draws nothing.
    PaintContourRange(scene.Ref(), scene.Master(0), s.canvas, c.first, c.last, 0, 0, nullptr);
    EXPECT_EQ(Ink(s.Finish()) > 0, c.drawn) << c.first << ".." << c.last;
  }
}

TEST_F(Layers, StartPointsLabelEveryContour) {
  Scene scene;
  Surface s(140, 140);
  PaintStartPoints(scene.Ref(), scene.Master(0), s.canvas, 0);
  const TestCanvas& t = s.Finish();
  const COLORREF box = RGB(0xFF, 0xFF, 0x80);
  for (SHORTPOINT start : {SHORTPOINT(100, 0), SHORTPOINT(300, 0), SHORTPOINT(360, 560)}) {
    const LPOINT p = scene.map.ToScreen(start.x, start.y);
    // Each start point gets a label box, up and to the right, 8 to 23 pixels from the point.
    EXPECT_GT(Count(t, box, RECT{p.x + 8, p.y - 18, p.x + 23, p.y - 8}), 0) << start.x;
    // A red circle sits on each start point.
    EXPECT_GT(Count(t, RGB(255, 0, 0), RECT{p.x - 4, p.y - 4, p.x + 5, p.y + 5}), 0) << start.x;
  }
}

TEST_F(Layers, NoLabelsHidesAnchorNamesAndContourLabels) {
  Scene scene;
  GlobalOptions().EditShowAnchorNames = 1;
  Surface hidden(140, 140), unnamed(140, 140);
  PaintAnchors(scene.Ref(), scene.Master(VF_ANCHORS | VF_NO_LABELS), hidden.canvas, scene.client);
  GlobalOptions().EditShowAnchorNames = 0;
  PaintAnchors(scene.Ref(), scene.Master(VF_ANCHORS), unnamed.canvas, scene.client);
  // VF_NO_LABELS must hide anchor names exactly as turning off EditShowAnchorNames does.
  EXPECT_EQ(hidden.Finish().Bytes(), unnamed.Finish().Bytes());

  for (uint32_t flags : {0u, uint32_t(VF_NO_LABELS)}) {
    Surface s(140, 140);
    PaintStartPoints(scene.Ref(), scene.Master(flags), s.canvas, 1);
    const TestCanvas& t = s.Finish();
    // With the last argument 1, the start points also get labels in a second colour. VF_NO_LABELS
    // removes both label colours.
    EXPECT_EQ(Count(t, RGB(0xFF, 0xFF, 0x80)) > 0, flags == 0);
    EXPECT_EQ(Count(t, RGB(0xE6, 0xFF, 0xFF)) > 0, flags == 0);
    EXPECT_GT(Count(t, RGB(255, 0, 0)), 0) << "the circles stay";
  }
}

// ---- DC state ----

struct DC_SNAPSHOT {
  // Every piece of DC state a painter could change and leave behind. level is the save depth.
  HGDIOBJ pen, brush, font, bitmap;
  int rop, bkMode, fill, stretch, level;
  COLORREF text, background;
  UINT align;
  POINT position, viewport, window, brushOrg;
  RECT clip;
  // Compares field by field, so padding bytes play no part.
  bool operator==(const DC_SNAPSHOT& o) const {
    return pen == o.pen && brush == o.brush && font == o.font && bitmap == o.bitmap && rop == o.rop &&
           bkMode == o.bkMode && fill == o.fill && stretch == o.stretch && level == o.level && text == o.text &&
           background == o.background && align == o.align && position.x == o.position.x &&
           position.y == o.position.y && viewport.x == o.viewport.x && viewport.y == o.viewport.y &&
           window.x == o.window.x && window.y == o.window.y && brushOrg.x == o.brushOrg.x &&
           brushOrg.y == o.brushOrg.y && clip.left == o.clip.left && clip.top == o.clip.top &&
           clip.right == o.clip.right && clip.bottom == o.clip.bottom;
  }
};

DC_SNAPSHOT Snapshot(HDC dc) {
  // Zero-initialised so fields that no call fills compare equal.
  DC_SNAPSHOT s{};
  s.pen = GetCurrentObject(dc, OBJ_PEN);
  s.brush = GetCurrentObject(dc, OBJ_BRUSH);
  s.font = GetCurrentObject(dc, OBJ_FONT);
  s.bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  s.rop = GetROP2(dc);
  s.bkMode = GetBkMode(dc);
  s.fill = GetPolyFillMode(dc);
  s.stretch = GetStretchBltMode(dc);
  s.text = GetTextColor(dc);
  s.background = GetBkColor(dc);
  s.align = GetTextAlign(dc);
  GetCurrentPositionEx(dc, &s.position);
  GetViewportOrgEx(dc, &s.viewport);
  GetWindowOrgEx(dc, &s.window);
  GetBrushOrgEx(dc, &s.brushOrg);
  // The clip box is in logical units, so it also shows a changed mapping.
  GetClipBox(dc, &s.clip);
  // SaveDC returns the new save depth, and RestoreDC(-1) undoes it. The probe thus leaves the DC
  // as it was while still exposing a painter that left saves unbalanced.
  s.level = SaveDC(dc);
  RestoreDC(dc, -1);
  return s;
}

TEST_F(Layers, EveryPainterLeavesTheDcAsItFoundIt) {
  // These options are turned on so the code paths that read them also run under the check.
  GlobalOptions().EditShowMasterPoints = GlobalOptions().EditConnectMasters = 1;
  GlobalOptions().EditShowMeasurementLine = 1;
  using P = std::function<void(Scene&, const VIEWPORT&, CANVAS&)>;
  const struct {
    const char* name;
    P paint;
  } painters[] = {
      {"background image", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintBackgroundImage(s.Ref(), v, c); }},
      {"grid", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintGrid(s.Ref(), v, c, s.client); }},
      {"vertical metrics", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintVerticalMetrics(v, c, s.font, s.client); }},
      {"zones", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintAlignmentZones(v, c, s.font, s.client); }},
      {"em box", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintEmBox(s.Ref(), v, c, s.client, 500); }},
      {"glyph metrics", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintGlyphMetrics(s.Ref(), v, c, s.client); }},
      {"hints",
       [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintHints(s.Ref(), v, c, s.glyph->hints.get(), nullptr, s.client); }},
      {"links", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintLinks(s.Ref(), v, c, s.client); }},
      {"hint band",
       [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintHintBand(v, c, SHINT(100, -21), 1, s.client, 1, -1, 0x0A0329); }},
      {"link arc", [](Scene&, const VIEWPORT& v, CANVAS& c) { PaintLinkArc(v, c, LPOINT(10, 10), LPOINT(60, 90), 2); }},
      {"guides",
       [](Scene& s, const VIEWPORT& v, CANVAS& c) {
         PaintGuides(s.Ref(), v, c, s.glyph->guides.get(), nullptr, s.client);
       }},
      {"global mask", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintGlobalMask(s.Ref(), v, c, s.globalMask.get()); }},
      {"global mask lines",
       [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintGlobalMaskLines(s.Ref(), v, c, s.globalMask.get()); }},
      {"mask", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintMask(s.Ref(), v, c); }},
      {"mask lines", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintMaskLines(s.Ref(), v, c); }},
      {"master outlines",
       [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintMasterOutlines(s.Ref(), v, c, nullptr, 0); }},
      {"master points",
       [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintMasterPoints(s.Ref(), v, c, MasterColor(1), 1); }},
      {"audit", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintAuditMarks(s.Ref(), v, c, s.client); }},
      {"carets", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintCarets(s.Ref(), v, c, nullptr, s.client); }},
      {"anchors", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintAnchors(s.Ref(), v, c, s.client); }},
      {"notes", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintNotes(s.Ref(), v, c, s.client); }},
      {"cell note", [](Scene& s, const VIEWPORT&, CANVAS& c) { PaintCellNoteMark(c, s.glyph.get(), nullptr, LPOINT(4, 4)); }},
      {"selection",
       [](Scene& s, const VIEWPORT& v, CANVAS& c) {
         // These are the kinds that drew in the selection test, each with index 1, so every
         // selection path runs.
         for (int16_t kind : {1, 2, 4, 12, 17, 18, 19, 23}) {
           s.glyph->currentKind = kind;
           s.glyph->currentIndex = 1;
           PaintSelection(s.Ref(), v, c, s.client, &s.font);
         }
       }},
      {"xor band", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintXorBand(s.Ref(), v, c, 2, 30, 50, s.client); }},
      {"directions", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintContourDirections(s.Ref(), v, c, nullptr); }},
      {"range", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintContourRange(s.Ref(), v, c, 1, 10, 1, 1, nullptr); }},
      {"start points", [](Scene& s, const VIEWPORT& v, CANVAS& c) { PaintStartPoints(s.Ref(), v, c, 1); }},
  };
  // Every flag except those that hide or drop things, so each painter draws as much as it can.
  const uint32_t all = 0xFFFFFFFF & ~(VF_NOTHING | VF_NO_LINKS | VF_NO_LABELS | VF_MARKS_ONLY);
  for (int smooth : {0, 1}) {
    GlobalOptions().EditSmoothOutline = GlobalOptions().EditAllSmooth = smooth;
    for (const auto& p : painters) {
      Scene scene;
      Surface s(140, 140);
      CANVAS& c = s.canvas;
      // A state of the caller's own, none of it the painters'.
      HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
      HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
      SelectObject(c.dc, pen);
      SelectObject(c.dc, brush);
      SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
      SetROP2(c.dc, R2_MERGEPEN);
      SetBkMode(c.dc, OPAQUE);
      SetTextColor(c.dc, RGB(7, 8, 9));
      SetBkColor(c.dc, RGB(10, 11, 12));
      MoveToEx(c.dc, 33, 44, nullptr);
      // The clip rectangle differs from the surface, so a painter that resets the clip is caught.
      IntersectClipRect(c.dc, 2, 3, 130, 120);
      // Each painter leaves the DC it was given, so one snapshot serves both views.
      const DC_SNAPSHOT before = Snapshot(c.dc);
      // A master view with master 1 shown and a blend view. The DC is compared after each one, not
      // only at the end.
      for (const VIEWPORT& v : {scene.Master(all, 0x2), scene.Blend(all)}) {
        p.paint(scene, v, c);
        // All state must match: objects, modes, colours, alignment, position, origins, clip and
        // save depth.
        EXPECT_TRUE(Snapshot(c.dc) == before) << p.name << (smooth ? " smooth" : " plain");
      }
      s.Finish();
      DeleteObject(pen);
      DeleteObject(brush);
    }
  }
}

}  // namespace
