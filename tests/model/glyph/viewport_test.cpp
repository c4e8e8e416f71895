/*
 * Tests VIEWPORT: the fields its constructor stores and its defaults; the mapping from font units
 * to the screen through an optional scale map; picking a point of one master or blending the
 * masters by weights, with slant; placing and hit-testing hint edges; and growing a bounds
 * rectangle by points, nodes and hint edges. The bounds of a node depend on the global
 * EditConnectMasters option, which each such test sets through an OptionsGuard.
 */
#include "model/glyph/viewport.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "tests/support/options_guard.h"

namespace {

using LPOINT = __POINT<int32_t, int32_t>;

// A node of masterCount masters; points are given point-major (point j of
// master m at j * masterCount + m).
NODE_BUFFER MakeNode(int32_t masterCount, uint16_t header, std::vector<SHORTPOINT> points) {
  // The check requires the low four bits of the header to hold the number of points per master, so
  // a curve with two masters needs 3 * 2 = 6 points.
  NODE_BUFFER buffer;
  EXPECT_EQ(int32_t(points.size()), (header & 0xf) * masterCount);
  buffer->Set(masterCount, header, points.data());
  return buffer;
}

SHORTRECT Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
  SHORTRECT rect;
  rect.left = int16_t(l), rect.top = int16_t(t), rect.right = int16_t(r), rect.bottom = int16_t(b);
  return rect;
}

// x = 2 * design x + 100, y = -design y + 500.
SCALEMAP ScreenMap() {
  // For example, design (10, 10) maps to screen (2 * 10 + 100, -10 + 500) = (120, 490).
  SCALEMAP m;
  m.originX = 100;
  m.scaleX = 2.0;
  m.originY = 500;
  m.scaleY = -1.0;
  return m;
}

TEST(Viewport, ConstructorStoresAndDefaults) {
  WEIGHTVECTOR w(2);
  SCALEMAP m;
  // The arguments are master index, weights, layers, scale map, shown masters and layers2. layers3
  // and showBlend start at 0, the extent at (100, 100), and both rectangles empty.
  VIEWPORT v(-1, &w, 0x81, &m, 0x6, 0x20);
  EXPECT_EQ(v.masterIndex, -1);
  EXPECT_EQ(v.weights, &w);
  EXPECT_EQ(v.scaleMap, &m);
  EXPECT_EQ(v.layers, 0x81u);
  EXPECT_EQ(v.layers2, 0x20u);
  EXPECT_EQ(v.layers3, 0u);
  EXPECT_EQ(v.shownMasters, 0x6);
  EXPECT_EQ(v.showBlend, 0);
  EXPECT_EQ(v.extent, SHORTPOINT(100, 100));
  EXPECT_TRUE(v.bounds.IsEmpty());
  EXPECT_TRUE(v.visible.IsEmpty());
}

TEST(Viewport, WithoutAMapEverythingStaysInFontUnits) {
  // Without a scale map every conversion is the identity, even at -32768 and INT32_MAX.
  // RectToDesign does not normalise the inverted rectangle.
  VIEWPORT v(0, nullptr, 0, nullptr, 0, 0);
  EXPECT_EQ(v.ToScreenX(-32768), -32768);
  EXPECT_EQ(v.ToScreenY(INT32_MAX), INT32_MAX);
  EXPECT_EQ(v.ToScreen(SHORTPOINT(7, -9)), SHORTPOINT(7, -9));
  EXPECT_EQ(v.ToScreenLong(LPOINT(100000, -5)), LPOINT(100000, -5));
  LONGRECT r;
  r.left = 10, r.top = 20, r.right = 5, r.bottom = 1;  // returned as it is
  EXPECT_EQ(v.RectToDesign(r), r);
}

TEST(Viewport, MapsThroughItsScaleMap) {
  SCALEMAP m = ScreenMap();
  VIEWPORT v(0, nullptr, 0, &m, 0, 0);
  EXPECT_EQ(v.ToScreenX(10), 120);
  EXPECT_EQ(v.ToScreenY(10), 490);
  EXPECT_EQ(v.ToScreen(SHORTPOINT(-50, 600)), SHORTPOINT(0, -100));
  // The long form maps 100000 to 2 * 100000 + 100 = 200100, past the 16-bit range.
  EXPECT_EQ(v.ToScreenLong(LPOINT(100000, 0)), LPOINT(200100, 500));
  // Screen (100, 0)-(300, 500) is design (0, 500)-(100, 0): normalised.
  EXPECT_EQ(v.RectToDesign(LONGRECT(100, 0, 300, 500)), LONGRECT(0, 0, 100, 500));
}

// Master 1 takes the second entry. With equal weights, (10 + 21) / 2 = 15.5 gives 15 and (100001 +
// 100000) / 2 = 100000.5 gives 100000, so blends go down. A blend view without weights yields (0,
// 0).
TEST(Viewport, PointOfAMasterOrOfTheBlend) {
  SHORTPOINT shorts[] = {{10, 21}, {21, 10}};
  LPOINT longs[] = {{100001, -3}, {100000, -4}};
  WEIGHTVECTOR w(2);
  w.SetEqual();
  VIEWPORT master(1, nullptr, 0, nullptr, 0, 0);
  EXPECT_EQ(master.GetShortPoint(shorts), SHORTPOINT(21, 10));
  EXPECT_EQ(master.GetPoint(longs), LPOINT(100000, -4));
  VIEWPORT blend(-1, &w, 0, nullptr, 0, 0);
  EXPECT_EQ(blend.GetShortPoint(shorts), SHORTPOINT(15, 15));  // 15.5 goes down
  EXPECT_EQ(blend.GetPoint(longs), LPOINT(100000, -4));        // -3.5 goes down
  VIEWPORT noWeights(-1, nullptr, 0, nullptr, 0, 0);
  EXPECT_EQ(noWeights.GetShortPoint(shorts), SHORTPOINT(0, 0));
  EXPECT_EQ(noWeights.GetPoint(longs), LPOINT(0, 0));
}

TEST(Viewport, NodePointsForAMaster) {
  // A curve of two masters: end point, first and second control point.
  NODE_BUFFER curve = MakeNode(2, nCURVE, {{10, 20}, {11, 21}, {30, 40}, {31, 41}, {50, 60},
                                           {51, 61}});
  SCALEMAP m = ScreenMap();
  VIEWPORT v(1, nullptr, 0, &m, 0, 0);
  SHORTPOINT out[NODE_MAX_POINTS];
  // Master 1 points are (11, 21), (31, 41) and (51, 61); mapped, the first gives x = 2 * 11 + 100
  // = 122 and y = 500 - 21 = 479.
  v.GetNodePoints(curve.Node(), out, 2, 0.0);
  EXPECT_EQ(out[0], SHORTPOINT(122, 479));
  EXPECT_EQ(out[1], SHORTPOINT(162, 459));
  EXPECT_EQ(out[2], SHORTPOINT(202, 439));

  LPOINT longs[3];
  v.GetNodePointsLong(curve.Node(), longs, 2, 0.0);
  EXPECT_EQ(longs[0], LPOINT(122, 479));
  EXPECT_EQ(longs[2], LPOINT(202, 439));

  // Nothing for no node.
  out[0] = SHORTPOINT(-1, -1);
  // With no node nothing is written, so longs[0] keeps the value from the call before.
  v.GetNodePoints(nullptr, out, 2, 0.0);
  v.GetNodePointsLong(nullptr, longs, 2, 0.0);
  EXPECT_EQ(out[0], SHORTPOINT(-1, -1));
  EXPECT_EQ(longs[0], LPOINT(122, 479));
}

TEST(Viewport, NodePointsForTheBlendWithSlant) {
  NODE_BUFFER line = MakeNode(2, nLINE, {{10, 5}, {21, 6}});
  WEIGHTVECTOR w(2);
  w.SetEqual();
  VIEWPORT v(-1, &w, 0, nullptr, 0, 0);
  SHORTPOINT out[NODE_MAX_POINTS];
  v.GetNodePoints(line.Node(), out, 2, 0.0);
  EXPECT_EQ(out[0], SHORTPOINT(15, 5));  // (15.5, 5.5) rounds down
  // Slant 0.5: x grows by round(0.5 * 5) = round(2.5) = 2, before mapping.
  v.GetNodePoints(line.Node(), out, 2, 0.5);
  EXPECT_EQ(out[0], SHORTPOINT(17, 5));
  v.GetNodePoints(line.Node(), out, 2, -0.5);
  EXPECT_EQ(out[0], SHORTPOINT(12, 5));  // round(-2.5) = -3

  SCALEMAP m = ScreenMap();
  v.scaleMap = &m;
  LPOINT longs[1];
  v.GetNodePointsLong(line.Node(), longs, 2, 0.5);
  // The slanted point (17, 5) is then mapped: 2 * 17 + 100 = 134 and 500 - 5 = 495, so slant comes
  // before the scale map.
  EXPECT_EQ(longs[0], LPOINT(134, 495));
}

TEST(Viewport, IsNearScreen) {
  SCALEMAP m = ScreenMap();
  VIEWPORT v(0, nullptr, 0, &m, 0, 0);
  // Design (10, 10) is screen (120, 490); (123, 487) is 3 away on each axis and counts as near,
  // while (124, 490) is 4 away in x and does not. A distance of 0x10004 acts as 4.
  EXPECT_EQ(v.IsNearScreen(SHORTPOINT(10, 10), SHORTPOINT(123, 487), 3), 1);
  EXPECT_EQ(v.IsNearScreen(SHORTPOINT(10, 10), SHORTPOINT(124, 490), 3), 0);
  EXPECT_EQ(v.IsNearScreen(SHORTPOINT(10, 10), SHORTPOINT(124, 490), 0x10004), 1);  // low 16 bits
}

TEST(Viewport, HintEdges) {
  SCALEMAP m = ScreenMap();
  VIEWPORT v(0, nullptr, 0, &m, 0, 0);
  int32_t start = -7, end = -7;
  // Direction 1 maps the hint as y: start 500 - 100 = 400 and end 500 - 150 = 350. Direction 2
  // maps it as x: 2 * 100 + 100 = 300 and 2 * 79 + 100 = 258. Direction 3 leaves both outputs
  // alone.
  v.HintToScreen(SHINT(100, 50), start, end, 1);
  EXPECT_EQ(start, 400);
  EXPECT_EQ(end, 350);
  v.HintToScreen(SHINT(100, -21), start, end, 2);
  EXPECT_EQ(start, 300);
  EXPECT_EQ(end, 258);
  v.HintToScreen(SHINT(1, 1), start, end, 3);  // untouched
  EXPECT_EQ(start, 300);
  EXPECT_EQ(end, 258);

  // With a distance of 3, direction 1 compares the point's y with the mapped line at 400, and
  // direction 2 compares its x with 300.
  EXPECT_EQ(v.HintLineHit(100, SHORTPOINT(0, 403), 1, 3), 1);
  EXPECT_EQ(v.HintLineHit(100, SHORTPOINT(0, 404), 1, 3), 0);
  EXPECT_EQ(v.HintLineHit(100, SHORTPOINT(297, 0), 2, 3), 1);
  EXPECT_EQ(v.HintLineHit(100, SHORTPOINT(296, 0), 2, 3), 0);

  struct Case {
    SHINT hint;
    SHORTPOINT at;
    int32_t direction, edge;
  } cases[] = {
      {{100, 50}, {0, 401}, 1, 0},   // first edge
      {{100, 50}, {0, 349}, 1, 1},   // second edge
      {{100, 50}, {0, 375}, 1, -1},  // between
      {{100, 0}, {0, 400}, 1, 0},    // width 0: the first edge answers
      {{100, 2}, {0, 398}, 1, 0},    // both near: the first edge wins
      {{100, 50}, {400, 0}, 2, 1},
  };
  // The result is 0 near the first edge, 1 near the second and -1 near neither, within a distance
  // of 2. For the hint (100, 2) the edges are at 400 and 396, and y 398 is within 2 of both, so 0
  // is returned.
  for (const Case& c : cases)
    EXPECT_EQ(v.HitHintEdge(c.hint, c.at, c.direction, 2), c.edge) << c.hint.position;
}

TEST(ViewportBounds, ResetAndExtend) {
  VIEWPORT v(0, nullptr, 0, nullptr, 0, 0);
  v.ExtendBounds(SHORTPOINT(1, 1));
  // ResetBounds empties bounds that were extended before. The first point added afterwards makes a
  // rectangle of that single point, and GetBounds returns the bounds field itself.
  v.ResetBounds();
  EXPECT_TRUE(v.GetBounds()->IsEmpty());
  EXPECT_EQ(v.GetBounds(), &v.bounds);
  v.ExtendBounds(SHORTPOINT(5, -7));
  EXPECT_EQ(*v.GetBounds(), Rect(5, -7, 5, -7));
}

TEST(ViewportBounds, NodePointsCoverTheControlPointsOfCurves) {
  VIEWPORT v(0, nullptr, 0, nullptr, 0, 0);
  NODE_BUFFER line = MakeNode(1, nLINE, {{3, 4}});
  SHORTPOINT screen[] = {{3, 4}, {90, 90}, {-90, -90}};
  // A line node adds only its first screen point, and a curve adds all three, control points
  // included. A null node adds nothing.
  v.ExtendBoundsByNodePoints(line.Node(), screen, 1);
  EXPECT_EQ(v.bounds, Rect(3, 4, 3, 4));

  NODE_BUFFER curve = MakeNode(1, nCURVE, {{3, 4}, {90, 90}, {-90, -90}});
  v.ResetBounds();
  v.ExtendBoundsByNodePoints(curve.Node(), screen, 1);
  EXPECT_EQ(v.bounds, Rect(-90, -90, 90, 90));
  v.ExtendBoundsByNodePoints(nullptr, screen, 1);
  EXPECT_EQ(v.bounds, Rect(-90, -90, 90, 90));
}

// With connection off, or an unselected node, only the viewed master 0 at x 10 is added. With
// connection on and a selected node, each other master whose bit is set in shownMasters 0x5 is
// added as well, so master 2 at 30 counts but master 3 does not. A single master adds nothing
// more, and the call leaves masterIndex at 0.
TEST(ViewportBounds, NodeInFurtherMastersOnlyWhenConnectedAndSelected) {
  // Four masters at x 10, 20, 30, 40.
  NODE_BUFFER plain = MakeNode(4, nLINE, {{10, 0}, {20, 0}, {30, 0}, {40, 0}});
  NODE_BUFFER selected = MakeNode(4, nLINE | nSELECTED, {{10, 0}, {20, 0}, {30, 0}, {40, 0}});
  struct Case {
    int32_t connect;
    const NODE_BUFFER* node;
    int32_t masterCount;
    SHORTRECT expected;
  } cases[] = {
      {0, &selected, 4, Rect(10, 0, 10, 0)},
      {1, &plain, 4, Rect(10, 0, 10, 0)},
      {1, &selected, 4, Rect(10, 0, 30, 0)},  // master 2 shown, master 3 not
      {1, &selected, 1, Rect(10, 0, 10, 0)},
  };
  for (const Case& c : cases) {
    OptionsGuard options;
    options->EditConnectMasters = c.connect;
    VIEWPORT v(0, nullptr, 0, nullptr, 0x5, 0);  // bits 0 and 2
    v.ExtendBoundsByNode(c.node->Node(), c.masterCount, 0.0);
    EXPECT_EQ(v.bounds, c.expected) << c.connect << " " << c.masterCount;
    EXPECT_EQ(v.masterIndex, 0);
  }
}

// The blend is added only when showBlend is set, weights are given, and they are not the pure
// vector. With equal weights it lies at (10 + 30) / 2 = 20, widening the bounds to 10..20. A blend
// view adds just its own point, 20.
TEST(ViewportBounds, NodeInTheBlendWhenShownAndNotPure) {
  OptionsGuard options;
  options->EditConnectMasters = 0;
  NODE_BUFFER node = MakeNode(2, nLINE, {{10, 0}, {30, 0}});
  WEIGHTVECTOR half(2), pure(2);
  half.SetEqual();
  struct Case {
    int32_t showBlend;
    const WEIGHTVECTOR* weights;
    SHORTRECT expected;
  } cases[] = {
      {1, &half, Rect(10, 0, 20, 0)},
      {1, &pure, Rect(10, 0, 10, 0)},
      {0, &half, Rect(10, 0, 10, 0)},
      {1, nullptr, Rect(10, 0, 10, 0)},
  };
  for (const Case& c : cases) {
    VIEWPORT v(0, c.weights, 0, nullptr, 0, 0);
    v.showBlend = c.showBlend;
    v.ExtendBoundsByNode(node.Node(), 2, 0.0);
    EXPECT_EQ(v.bounds, c.expected) << c.showBlend;
    EXPECT_EQ(v.masterIndex, 0);
  }
  // A view of the blend itself adds nothing further.
  VIEWPORT blend(-1, &half, 0, nullptr, 0, 0);
  blend.showBlend = 1;
  blend.ExtendBoundsByNode(node.Node(), 2, 0.0);
  EXPECT_EQ(blend.bounds, Rect(20, 0, 20, 0));
}

TEST(ViewportBounds, NodeBoundsAreInScreenCoordinatesWithSlant) {
  OptionsGuard options;
  options->EditConnectMasters = 0;
  SCALEMAP m = ScreenMap();
  NODE_BUFFER node = MakeNode(1, nMOVE, {{10, 10}});
  VIEWPORT v(0, nullptr, 0, &m, 0, 0);
  // A slant of 0.5 at y 10 moves x to 15, which maps to 2 * 15 + 100 = 130, while y maps to 500 -
  // 10 = 490; the bounds are kept in screen units.
  v.ExtendBoundsByNode(node.Node(), 1, 0.5);
  EXPECT_EQ(v.bounds, Rect(130, 490, 130, 490));
  v.ExtendBoundsByNode(nullptr, 1, 0.0);
  EXPECT_EQ(v.bounds, Rect(130, 490, 130, 490));
}

TEST(ViewportBounds, HintEdgesSpanTheVisibleArea) {
  SCALEMAP m = ScreenMap();
  VIEWPORT v(0, nullptr, 0, &m, 0, 0);
  v.visible = LONGRECT(-5, -6, 700, 800);
  // Direction 1 spans the edges at y 350 and 400 across the visible x range -5..700. Direction 2
  // spans the edges at x 258 and 300 across the visible y range -6..800. Direction 0 adds nothing.
  v.ExtendBoundsByHintEdges(100, 50, 1);
  EXPECT_EQ(v.bounds, Rect(-5, 350, 700, 400));
  v.ResetBounds();
  v.ExtendBoundsByHintEdges(100, -21, 2);
  EXPECT_EQ(v.bounds, Rect(258, -6, 300, 800));
  v.ResetBounds();
  v.ExtendBoundsByHintEdges(100, 50, 0);
  EXPECT_TRUE(v.bounds.IsEmpty());
  v.ExtendBoundsByHintEdges(INT32_MAX, 1, 1);  // no overflow
}

}  // namespace
