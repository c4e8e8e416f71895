// The contour strokers: closing, direction arrows, selection, spline runs,
// open contours, crosses and closepath marks.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/outline/contour.h"
#include "render/glyph_rasterizer.h"
#include "render/contour_stroke.h"
#include "render/view_flags.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

struct N {
  uint16_t header;
  std::initializer_list<std::pair<int, int>> points;
};

// A one-master outline; with no scale map design units are pixels.
std::unique_ptr<CONTOUR> Outline(std::initializer_list<N> nodes) {
  auto c = std::make_unique<CONTOUR>(1);
  for (const N& n : nodes) {
    NODE_BUFFER b;
    b.node.header = n.header;
    int j = 0;
    for (auto [x, y] : n.points) b.points[j++] = SHORTPOINT(x, y);
    c->AddNode(b.Node());
  }
  return c;
}

std::unique_ptr<CONTOUR> Square(uint16_t s0 = 0, uint16_t s1 = 0, uint16_t s2 = 0, uint16_t s3 = 0,
                                uint16_t open = 0) {
  return Outline({{uint16_t(nMOVE | s0 | open), {{10, 10}}},
                  {uint16_t(nLINE | s1), {{50, 10}}},
                  {uint16_t(nLINE | s2), {{50, 50}}},
                  {uint16_t(nLINE | s3), {{10, 50}}}});
}

struct Pens {
  HPEN open = CreatePen(PS_SOLID, 0, kGreen);
  HPEN selected = CreatePen(PS_SOLID, 0, kRed);
  HPEN closed = CreatePen(PS_SOLID, 0, kBlack);
  ~Pens() {
    DeleteObject(open);
    DeleteObject(selected);
    DeleteObject(closed);
  }
};

class Stroke : public RenderTest {
 protected:
  void StrokePen(TestCanvas& t, const CONTOUR& outline, uint32_t flags) {
    CANVAS c;
    c.dc = t.dc;
    VIEWPORT view(0, nullptr, flags, nullptr, 0, 0);
    StrokeContourPen(view, c, outline, pens.open, pens.selected, pens.closed);
  }
  Pens pens;
};

TEST_F(Stroke, ClosingWithAndWithoutDirection) {
  auto square = Square();
  for (uint32_t flags : {0u, uint32_t(VF_DIRECTION)}) {
    TestCanvas t(60, 60);
    StrokePen(t, *square, flags);
    EXPECT_EQ(t.At(10, 30), kBlack) << flags;  // the closing segment
    // Head of 8 pixels at the start (10, 10), coming up: barbs (12, 18), (8, 18).
    EXPECT_EQ(t.At(12, 18), flags ? kBlack : kWhite);
    EXPECT_EQ(t.At(8, 18), flags ? kBlack : kWhite);
  }
}

TEST_F(Stroke, ComponentIsClosedPlainlyWithoutClosepathMark) {
  auto square = Square();
  for (uint32_t component : {0u, uint32_t(VF_COMPONENT)}) {
    TestCanvas t(60, 60);
    StrokePen(t, *square, component | VF_DIRECTION | VF_CLOSEPATH);
    EXPECT_EQ(t.At(10, 30), kBlack);
    EXPECT_EQ(t.At(12, 18), component ? kWhite : kBlack);
    // The closepath stub from (10, 12) to (10, 15) and its arrow to (18, 15).
    EXPECT_EQ(t.At(14, 15) != kWhite, component == 0) << component;
  }
}

TEST_F(Stroke, SelectionColoursSegmentsBetweenSelectedNodes) {
  struct Case {
    uint16_t s0, s1, s2, s3;
    COLORREF top, right, bottom, left;  // segments 0-1, 1-2, 2-3 and the closing 3-0
  } cases[] = {
      {nSELECTED, nSELECTED, nSELECTED, 0, kRed, kRed, kBlack, kBlack},
      {nSELECTED, 0, 0, nSELECTED, kBlack, kBlack, kBlack, kRed},
      {0, nSELECTED, nSELECTED, 0, kBlack, kRed, kBlack, kBlack},
  };
  for (const Case& k : cases) {
    auto square = Square(k.s0, k.s1, k.s2, k.s3);
    TestCanvas t(60, 60);
    StrokePen(t, *square, VF_SELECTION);
    EXPECT_EQ(t.At(30, 10), k.top);
    EXPECT_EQ(t.At(50, 30), k.right);
    EXPECT_EQ(t.At(30, 50), k.bottom);
    EXPECT_EQ(t.At(10, 30), k.left);
    // Without the flag everything is in the closed pen.
    TestCanvas plain(60, 60);
    StrokePen(plain, *square, 0);
    EXPECT_EQ(plain.At(30, 10), kBlack);
    EXPECT_EQ(plain.At(10, 30), kBlack);
  }
}

TEST_F(Stroke, SplineOnlyContourClosesThroughQuadratics) {
  auto run = Outline({{nMOVE, {{10, 30}}}, {nOFF, {{10, 10}}}, {nOFF, {{50, 10}}}, {nOFF, {{50, 50}}}});
  TestCanvas t(60, 60);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  StrokeContourPen(view, c, *run, pens.open, pens.selected, pens.closed);
  EXPECT_EQ(c.current, LPOINT(10, 30));
  EXPECT_EQ(t.At(30, 10), kBlack);  // the implied on-curve point (30, 10)
  EXPECT_EQ(t.At(50, 30), kBlack);  // and (50, 30)
  // The closing quadratic (50, 30) - (50, 50) - (10, 30) passes (40, 40).
  EXPECT_TRUE(t.At(40, 40) == kBlack || t.At(40, 39) == kBlack || t.At(39, 40) == kBlack);
  // The corners are control points, never reached.
  EXPECT_EQ(t.At(10, 10), kWhite);
  EXPECT_EQ(t.At(50, 50), kWhite);

  // The same anti-aliased.
  TestCanvas target(60, 60);
  CANVAS b(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 59, 59}});
  b.BeginBuffer();
  b.LoadPixels();
  StrokeContourBlended(view, b, *run, 0, 0x0000FF, 0);
  EXPECT_EQ(b.current, LPOINT(10, 30));
  b.EndBuffer();
  EXPECT_NE(target.At(30, 10), kWhite);
  EXPECT_EQ(target.At(10, 10), kWhite);
  // The first quadratic, from the current point, passes (15, 15): a walk
  // that took the moved current point as its start drew nothing there.
  bool nearMiddle = false;
  for (int y = 14; y <= 16; y++)
    for (int x = 14; x <= 16; x++) nearMiddle |= target.At(x, y) != kWhite;
  EXPECT_TRUE(nearMiddle);
}

TEST_F(Stroke, OpenContourIsNotClosedAndGetsCrosses) {
  auto open = Square(0, 0, 0, 0, nOPEN);
  for (uint32_t flags : {0u, uint32_t(VF_OPEN_ENDS)}) {
    TestCanvas t(60, 60);
    StrokePen(t, *open, flags | VF_DIRECTION);
    EXPECT_EQ(t.At(10, 30), kWhite) << flags;  // no closing segment
    EXPECT_EQ(t.At(30, 10), kGreen);          // open contours use the open pen
    // Crosses at both ends, (10, 10) and (10, 50), 4 pixels each way.
    EXPECT_EQ(t.At(6, 6) != kWhite, flags != 0);
    EXPECT_EQ(t.At(14, 46) != kWhite, flags != 0);
    EXPECT_EQ(t.At(6, 54) != kWhite, flags != 0);
  }
  // Anti-aliased: a 9 pixel cross, from (x - 4) to (x + 4) inked.
  TestCanvas target(60, 60);
  CANVAS b(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 59, 59}});
  b.BeginBuffer();
  b.LoadPixels();
  VIEWPORT view(0, nullptr, VF_OPEN_ENDS, nullptr, 0, 0);
  StrokeContourBlended(view, b, *open, 0, 0x0000FF, 0);
  b.EndBuffer();
  EXPECT_NE(target.At(6, 6), kWhite);
  EXPECT_NE(target.At(14, 14), kWhite);
  EXPECT_EQ(target.At(10, 30), kWhite);
}

TEST_F(Stroke, OpenColourOnlyWithTheNotFillOpenOption) {
  // An open contour, then a closed one further down.
  auto two = Outline({{nMOVE | nOPEN, {{5, 5}}},
                      {nLINE, {{55, 5}}},
                      {nMOVE, {{5, 20}}},
                      {nLINE, {{55, 20}}},
                      {nLINE, {{55, 50}}}});
  for (int notFill : {0, 1}) {
    GlobalOptions().EditNotFillOpen = notFill;
    TestCanvas target(60, 60);
    CANVAS b(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 59, 59}});
    b.BeginBuffer();
    b.LoadPixels();
    VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
    StrokeContourBlended(view, b, *two, 0x000000, 0x0000FF, 0x00FF00);
    b.EndBuffer();
    EXPECT_EQ(target.At(30, 5), notFill ? kGreen : kBlack) << notFill;
    EXPECT_EQ(target.At(30, 20), kBlack) << notFill;
    // The pen stroker always uses its open pen for open contours.
    TestCanvas t(60, 60);
    StrokePen(t, *two, 0);
    EXPECT_EQ(t.At(30, 5), kGreen);
    EXPECT_EQ(t.At(30, 20), kBlack);
  }
}

TEST_F(Stroke, ClosepathMarkOnlyForLargeContoursWithANextNode) {
  struct Case {
    int size;
    bool marked;
  } cases[] = {{40, true}, {32, false}, {20, false}};
  for (const Case& k : cases) {
    int e = 10 + k.size;
    auto outline = Outline({{nMOVE, {{10, 10}}}, {nLINE, {{e, 10}}}, {nLINE, {{e, e}}}, {nLINE, {{10, e}}}});
    TestCanvas t(60, 60);
    StrokePen(t, *outline, VF_CLOSEPATH);
    EXPECT_EQ(t.At(14, 15) != kWhite, k.marked) << k.size;
  }
  // A move node ending the outline has no next node to aim at: no mark.
  auto trailing = Outline({{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 50}}}, {nMOVE, {{10, 50}}}});
  for (int blended : {0, 1}) {
    TestCanvas t(60, 60);
    CANVAS c(CANVAS_PAINT{t.dc, 0, RECT{0, 0, 59, 59}});
    c.BeginBuffer();
    c.LoadPixels();
    VIEWPORT view(0, nullptr, VF_CLOSEPATH, nullptr, 0, 0);
    if (blended)
      StrokeContourBlended(view, c, *trailing, 0, 0x0000FF, 0);
    else
      StrokeContourPen(view, c, *trailing, pens.open, pens.selected, pens.closed);
    c.EndBuffer();
    EXPECT_EQ(t.At(12, 55), kWhite);
  }
}

TEST_F(Stroke, BlendedStrokerKeepsTheThickFlagAndSkipsItForMarks) {
  auto square = Square(0, 0, 0, 0, nOPEN);
  TestCanvas target(60, 60);
  CANVAS b(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 59, 59}});
  b.BeginBuffer();
  b.LoadPixels();
  b.thickPlotting = 1;
  VIEWPORT view(0, nullptr, VF_OPEN_ENDS, nullptr, 0, 0);
  EXPECT_EQ(StrokeContourBlended(view, b, *square, 0, 0x0000FF, 0), 1);
  EXPECT_EQ(b.thickPlotting, 1);
}

TEST_F(Stroke, EmptyOutlineDrawsNothing) {
  CONTOUR empty(1);
  TestCanvas t(20, 20);
  StrokePen(t, empty, VF_DIRECTION | VF_OPEN_ENDS | VF_CLOSEPATH);
  EXPECT_EQ(t.Dump().find_first_not_of(".\n"), std::string::npos);
}

}  // namespace

namespace {

// Contours left of x = 60 and right of it: hidden ones that end on a spline
// run and on a line, open and closed, before visible ones, so that what a
// hidden contour leaves behind (its pending spline, the start of the next
// open contour) shows on the right.
std::unique_ptr<CONTOUR> LeftAndRight() {
  return Outline({{uint16_t(nMOVE | nOPEN), {{5, 5}}},
                  {nLINE, {{30, 8}}},
                  {nOFF, {{40, 30}}},
                  {nOFF, {{20, 40}}},
                  {nMOVE, {{70, 10}}},
                  {nLINE, {{110, 12}}},
                  {nCURVE, {{100, 50}, {115, 30}, {110, 45}}},
                  {uint16_t(nMOVE | nOPEN), {{8, 50}}},
                  {nLINE, {{35, 55}}},
                  {uint16_t(nMOVE | nOPEN), {{75, 20}}},
                  {nLINE, {{95, 40}}},
                  {nMOVE, {{4, 20}}},
                  {nOFF, {{30, 25}}},
                  {nLINE, {{10, 35}}},
                  {nMOVE, {{50, 45}}},
                  {nLINE, {{90, 55}}},
                  {nLINE, {{55, 58}}}});
}

}  // namespace

// A stroke clipped to the right half paints there exactly what the whole
// stroke paints, through pens and blended.
TEST_F(Stroke, ClippedStrokeMatchesTheWholeStrokeInsideTheClip) {
  auto outline = LeftAndRight();
  const RECT whole{0, 0, 120, 60}, right{62, 0, 120, 60};
  for (bool blended : {false, true}) {
    TestCanvas pictures[2] = {TestCanvas(120, 60), TestCanvas(120, 60)};
    for (int k = 0; k < 2; k++) {
      const RECT& update = k == 0 ? whole : right;
      VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
      if (blended) {
        CANVAS c(CANVAS_PAINT{pictures[k].dc, 0, update});
        c.BeginBuffer();
        c.LoadPixels();
        StrokeContourBlended(view, c, *outline, kBlack, kRed, kGreen);
        c.EndBuffer(1);
      } else {
        IntersectClipRect(pictures[k].dc, update.left, update.top, update.right, update.bottom);
        CANVAS c;
        c.dc = pictures[k].dc;
        StrokeContourPen(view, c, *outline, pens.open, pens.selected, pens.closed);
      }
    }
    int inked = 0;
    for (int32_t y = 0; y < 60; y++) {
      for (int32_t x = right.left; x < right.right; x++) {
        ASSERT_EQ(pictures[1].At(x, y), pictures[0].At(x, y)) << "blended " << blended << " at " << x << "," << y;
        inked += pictures[0].At(x, y) != kWhite;
      }
    }
    EXPECT_GT(inked, 40) << blended;
  }
}

namespace {

// A random outline of several contours (open and closed, some far off the
// buffer) of lines, cubics and quadratic runs, some nodes selected; the
// first node may go on from wherever the canvas stands.
std::unique_ptr<CONTOUR> RandomOutline(uint32_t seed, int32_t nodes) {
  std::mt19937 random(seed);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  auto c = std::make_unique<CONTOUR>(1);
  int32_t cx = 0, cy = 0;
  for (int32_t i = 0; i < nodes; i++) {
    NODE_BUFFER b;
    const int32_t kind = pick(0, 24);
    if (kind == 0) {
      // A new contour, now and then well off the buffer.
      cx = pick(-60, 780) + (pick(0, 5) == 0 ? 3000 : 0);
      cy = pick(-60, 600);
      b.node.header = uint16_t(nMOVE | (pick(0, 3) == 0 ? nOPEN : 0));
    } else {
      b.node.header = kind < 8 ? nLINE : kind < 18 ? nCURVE : nOFF;
    }
    if (pick(0, 4) == 0) b.node.header = uint16_t(b.node.header | nSELECTED);
    const int32_t reach = pick(0, 6) == 0 ? 400 : 60;
    for (int32_t j = 0; j < 3; j++) {
      cx = std::clamp(cx + pick(-reach, reach), -2000, 6000);
      cy = std::clamp(cy + pick(-reach, reach), -2000, 2000);
      b.points[j] = SHORTPOINT(int16_t(cx), int16_t(cy));
    }
    c->AddNode(b.Node());
  }
  return c;
}

}  // namespace

// A stroke of many nodes over a large buffer walks its curves ahead on the
// band threads; the pixels are those of the same stroke walking each curve
// in turn and mixing at once, from nothing kept and again with every walk
// kept, with and without the marks drawn beside contours, thick and thin.
TEST_F(Stroke, StrokeWalkedAheadPaintsAsWalkedInTurn) {
  struct Case {
    uint32_t seed;
    int32_t nodes;
    uint32_t flags;
    int32_t thick;
  } cases[] = {
      {1, 400, 0, 0},
      {2, 900, VF_SELECTION, 0},
      {3, 600, VF_SELECTION | VF_DIRECTION | VF_OPEN_ENDS | VF_CLOSEPATH, 0},
      {4, 500, 0, 1},
  };
  const RECT update{0, 0, 719, 539};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.seed);
    auto outline = RandomOutline(k.seed, k.nodes);
    VIEWPORT view(0, nullptr, k.flags, nullptr, 0, 0);
    auto paint = [&](bool ahead) {
      TestCanvas target(720, 540);
      CANVAS c(CANVAS_PAINT{target.dc, 0, update});
      c.BeginBuffer();
      c.LoadPixels();
      EXPECT_TRUE(c.noting);
      if (!ahead) c.NoteMixes(false);
      c.thickPlotting = k.thick;
      c.MoveTo(100, 80);
      StrokeContourBlended(view, c, *outline, kBlack, kRed, kGreen);
      c.FlushPlots();
      return std::vector<uint8_t>(c.pixels.get(), c.pixels.get() + c.loadedSize);
    };
    ForgetCurveWalks();
    const std::vector<uint8_t> inTurn = paint(false);
    ForgetCurveWalks();
    const std::vector<uint8_t> ahead = paint(true);
    EXPECT_GT(KeptCurveWalks(), 16u);
    EXPECT_TRUE(ahead == inTurn);
    EXPECT_TRUE(paint(true) == inTurn);
  }
}

namespace {

// A walk whose open and closed contours use pens of different kinds draws
// the open contour's curves as a geometric pen draws them one line at a
// time (flat ends notch every joint), and the closed contour with its
// cosmetic pen, exactly as each is drawn on its own.
TEST_F(Stroke, EachContourCurvesWithItsOwnPensKind) {
  auto both = Outline({{uint16_t(nMOVE | nOPEN), {{6, 40}}},
                       {nCURVE, {{40, 40}, {10, 5}, {36, 5}}},
                       {nCURVE, {{70, 30}, {44, 60}, {66, 55}}},
                       {nMOVE, {{80, 10}}},
                       {nCURVE, {{110, 30}, {100, 5}, {112, 15}}},
                       {nOFF, {{95, 55}}},
                       {nLINE, {{80, 40}}}});
  auto closedOnly = Outline({{nMOVE, {{80, 10}}},
                             {nCURVE, {{110, 30}, {100, 5}, {112, 15}}},
                             {nOFF, {{95, 55}}},
                             {nLINE, {{80, 40}}}});
  LOGBRUSH lb{BS_SOLID, kGreen, 0};
  HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 5, &lb, 0, nullptr);
  ASSERT_NE(flat, nullptr);
  ASSERT_EQ(PenIsCosmetic(flat), 0);
  ASSERT_EQ(PenIsCosmetic(pens.closed), 1);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);

  TestCanvas walked(120, 70), apart(120, 70), joined(120, 70);
  {
    CANVAS c;
    c.dc = walked.dc;
    StrokeContourPen(view, c, *both, flat, pens.selected, pens.closed);
  }
  {
    // The open contour through the curve calls that ask the DC for its pen,
    // then the closed contour walked alone.
    CANVAS c;
    c.dc = apart.dc;
    c.SelectPen(flat);
    c.MoveTo(6, 40);
    c.CurveTo(LPOINT(10, 5), LPOINT(36, 5), LPOINT(40, 40));
    c.CurveTo(LPOINT(44, 60), LPOINT(66, 55), LPOINT(70, 30));
    StrokeContourPen(view, c, *closedOnly, pens.open, pens.selected, pens.closed);
  }
  {
    // The open contour as one joined polyline: what a cosmetic answer for
    // the flat pen would draw.
    CANVAS c;
    c.dc = joined.dc;
    c.SelectPen(flat);
    c.MoveTo(6, 40);
    c.CurveTo(LPOINT(10, 5), LPOINT(36, 5), LPOINT(40, 40), 1);
    c.CurveTo(LPOINT(44, 60), LPOINT(66, 55), LPOINT(70, 30), 1);
    StrokeContourPen(view, c, *closedOnly, pens.open, pens.selected, pens.closed);
  }
  EXPECT_EQ(walked.Dump(kWhite, kGreen), apart.Dump(kWhite, kGreen));
  EXPECT_NE(apart.Dump(kWhite, kGreen), joined.Dump(kWhite, kGreen));
  DeleteObject(flat);
}

// The pen kinds the curve calls rely on.
TEST(PenKinds, CosmeticAndGeometricPens) {
  LOGBRUSH lb{BS_SOLID, 0, 0};
  const DWORD dashes[] = {3, 2};
  struct Case {
    HPEN pen;
    int32_t cosmetic;
  } cases[] = {
      {CreatePen(PS_SOLID, 0, 0), 1},
      {CreatePen(PS_DOT, 1, 0), 1},
      {CreatePen(PS_SOLID, 2, 0), 0},
      {ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr), 1},
      {ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, dashes), 1},
      {ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 3, &lb, 0, nullptr), 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PenIsCosmetic(c.pen), c.cosmetic) << &c - cases;
    if (c.pen) DeleteObject(c.pen);
  }
  // A deleted pen is no pen.
  HPEN gone = CreatePen(PS_SOLID, 0, 0);
  DeleteObject(gone);
  EXPECT_EQ(PenIsCosmetic(gone), 0);
}

}  // namespace

namespace {

// The glyph's outline painted by PaintGlyphContours into a buffered canvas.
std::vector<uint8_t> PaintedContours(GLYPH& glyph, int32_t master, double slant) {
  TestCanvas target(120, 90);
  CANVAS c(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 119, 89}});
  c.BeginBuffer();
  VIEWPORT view(master, nullptr, 0, nullptr, 0, 0);
  PaintGlyphContours(GLYPH_RASTERIZER(&glyph), view, c, nullptr, nullptr, slant);
  c.FlushPlots();
  return std::vector<uint8_t>(c.pixels.get(), c.pixels.get() + c.loadedSize);
}

// The same outline stroked from a copy made for this paint alone.
std::vector<uint8_t> StrokedFromAFreshCopy(const GLYPH& glyph, int32_t master, double slant) {
  TestCanvas target(120, 90);
  CANVAS c(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 119, 89}});
  c.BeginBuffer();
  c.LoadPixels();
  VIEWPORT view(master, nullptr, 0, nullptr, 0, 0);
  const COLORREF colour = GlobalOptions().ColorOutline & 0xFFFFFF;
  StrokeContourBlended(view, c, *MakeWorkingCopy(glyph, view, slant), colour, 0x0000FF, colour);
  c.FlushPlots();
  return std::vector<uint8_t>(c.pixels.get(), c.pixels.get() + c.loadedSize);
}

}  // namespace

// A repaint of an outline keeps its one-master copies, yet never paints a
// stale one: after a point of the same glyph moved in place, another
// master, another slant, or another glyph, the picture is the one a fresh
// copy gives.
TEST_F(Stroke, KeptWorkingCopiesFollowTheOutline) {
  auto glyph = std::make_unique<GLYPH>(2);
  auto other = std::make_unique<GLYPH>(2);
  for (GLYPH* g : {glyph.get(), other.get()}) {
    const int32_t d = g == other.get() ? 9 : 0;
    // Each point's two masters in turn.
    for (N n : {N{nMOVE, {{10, 10}, {14, 12}}}, N{nLINE, {{70, 10}, {80, 14}}},
                N{nCURVE, {{70, 70}, {80, 70}, {90, 30}, {96, 34}, {60, 50}, {66, 54}}},
                N{nLINE, {{10, 70}, {12, 66}}}}) {
      NODE_BUFFER b;
      b.node.header = n.header;
      int j = 0;
      for (auto [x, y] : n.points) b.points[j++] = SHORTPOINT(x + d, y);
      g->AddNode(b.Node());
    }
  }
  struct Step {
    const char* name;
    int32_t master;
    double slant;
    void (*change)(GLYPH&);
    bool other;
    bool differs;  // from the step before
  } steps[] = {
      {"first", 0, 0.0, nullptr, false, true},
      {"again", 0, 0.0, nullptr, false, false},
      {"second master", 1, 0.0, nullptr, false, true},
      {"point moved in place", 0, 0.0, [](GLYPH& g) { g.GetNode(1)->Points()[0] = SHORTPOINT(75, 30); }, false, true},
      {"second master after the move", 1, 0.0, nullptr, false, true},
      {"slanted", 0, 0.25, nullptr, false, true},
      {"another glyph", 0, 0.0, nullptr, true, true},
      {"back", 0, 0.0, nullptr, false, true},
  };
  std::vector<uint8_t> previous;
  for (const Step& k : steps) {
    SCOPED_TRACE(k.name);
    GLYPH& g = k.other ? *other : *glyph;
    if (k.change) k.change(g);
    const std::vector<uint8_t> painted = PaintedContours(g, k.master, k.slant);
    EXPECT_TRUE(painted == StrokedFromAFreshCopy(g, k.master, k.slant));
    EXPECT_EQ(painted != previous, k.differs);
    previous = painted;
  }
}
