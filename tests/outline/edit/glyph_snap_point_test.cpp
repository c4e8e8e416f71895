// Snapping one point to what the view shows: the stages in their order.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "tests/outline/edit/outline_fixture.h"
#include "tests/support/options_guard.h"

using edit_test::Add;

namespace {

// Adds four nodes: a move at (x, y), then lines to (x + s, y), (x + s, y + s) and (x, y + s). The
// square runs counter-clockwise and has side s.
void AddSquare(CONTOUR& c, int32_t x, int32_t y, int32_t s) {
  Add(c, nMOVE, {{x, y}});
  Add(c, nLINE, {{x + s, y}});
  Add(c, nLINE, {{x + s, y + s}});
  Add(c, nLINE, {{x, y + s}});
}

// Sets the global ContourSnapAllPoints option while the object lives, on top of an OptionsGuard
// base. Each test builds one first, so SnapPoint reads a known value.
class AllPointsOption : OptionsGuard {
 public:
  explicit AllPointsOption(int32_t on) { GlobalOptions().ContourSnapAllPoints = on; }
};

// Every snap target sits a few units from some case's start point, so each case reaches one stage
// only. The cases that allow two stages start within 5 of both targets, so the point that comes
// out shows which stage runs later and overwrites the earlier one.
TEST(SnapPoint, StagesAndTheirOrder) {
  // Set to 0 so that snapping to points takes whole points, as in the second half of
  // PointListPerAxisOrWhole.
  AllPointsOption option(0);
  GLYPH glyph(1);
  AddSquare(glyph, 400, 0, 200);
  glyph.advance[0] = SHORTPOINT(700, 0);
  glyph.hints = std::make_unique<GLYPH_HINTS>(1);
  // The hint's edges lie at 300 and 300 + 50 = 350, so the "hint edge" case moves y from 347 to
  // 350.
  const SHINT hint(300, 50);
  glyph.hints->horizontalHints->Append(&hint, 1);
  glyph.guides = std::make_unique<GLYPH_GUIDES>(1);
  // A guide at 302 sits 2 above the hint edge at 300. A start at y 299 is within 5 of both, and it
  // ends on 302 only if the guide stage runs after the hint stage.
  const SHINT guide(302, 0);
  glyph.guides->horizontalGuides->Append(&guide, 1);
  glyph.anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  // Every master's position is set, so the anchor is at (403, 3) whatever master the view shows.
  for (auto& p : anchor.positions) p = {403, 3};
  glyph.anchors->anchors.Append(&anchor, 1);
  GLYPH_GUIDES fontGuides(1);
  // The font's guide is passed in apart from the glyph. It lies at x 150, so x 147 moves 3 to it.
  const SHINT vertical(150, 0);
  fontGuides.verticalGuides->Append(&vertical, 1);

  struct Case {
    const char* name;
    uint32_t layers;
    int32_t what;
    SHORTPOINT from, to;
  };
  const Case cases[] = {
      // 3 pixels from a vertical grid line, 10 from a horizontal one.
      {"grid: only x in reach", 0x80000, 0x008, {203, 210}, {200, 210}},
      {"grid not shown", 0, 0x008, {203, 210}, {203, 210}},
      {"grid not asked for", 0x80000, 0, {203, 210}, {203, 210}},
      {"advance width", 0x800, 0x020, {698, 40}, {700, 40}},
      {"baseline", 0x800, 0x020, {40, 4}, {40, 0}},
      {"hint edge", 0x10000, 0x001, {100, 347}, {100, 350}},
      {"hint then guide: the guide wins", 0x10000 | 0x40000, 0x001 | 0x002, {100, 299},
       {100, 302}},
      {"the font's vertical guide", 0x40000, 0x002, {147, 40}, {150, 40}},
      {"outline node", 0x1, 0x010, {598, 198}, {600, 200}},
      {"outline then anchor: the anchor wins", 0x1 | 0x800000, 0x010 | 0x200, {401, 1},
       {403, 3}},
      {"anchor not shown", 0x1, 0x010 | 0x200, {401, 1}, {400, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VIEWPORT view(0, nullptr, c.layers, nullptr, 0, 0);
    SHORTPOINT p = c.from;
    // The tolerance 5 covers every case here. SnapPoint moves p in place and returns 0 in each
    // case.
    EXPECT_EQ(glyph.SnapPoint(&view, 5, c.what, p, &fontGuides, nullptr, nullptr), 0);
    EXPECT_EQ(p, c.to);
  }
  // Beside a segment: the segment's point near the pointer.
  VIEWPORT view(0, nullptr, 0x1, nullptr, 0, 0);
  // (500, 3) lies 3 above the square's bottom edge from (400, 0) to (600, 0), and at least 100
  // from any node. Only the segment stage can move it: y to 0, x to within 1 of 500.
  SHORTPOINT p(500, 3);
  glyph.SnapPoint(&view, 5, 0x010, p, nullptr, nullptr, nullptr);
  EXPECT_EQ(p.y, 0);
  EXPECT_NEAR(p.x, 500, 1);
}

TEST(SnapPoint, GridStepZeroSnapsNothingOnItsAxis) {
  GLYPH glyph(1);
  VIEWPORT view(0, nullptr, 0x80000, nullptr, 0, 0);
  // The extent serves as the grid step here, 0 on x and 50 on y. So x 3 is left alone, and y 52 is
  // 2 from 50 and snaps to it.
  view.extent = SHORTPOINT(0, 50);
  SHORTPOINT p(3, 52);
  glyph.SnapPoint(&view, 5, 0x008, p, nullptr, nullptr, nullptr);
  EXPECT_EQ(p, SHORTPOINT(3, 50));
}

TEST(SnapPoint, PointListPerAxisOrWhole) {
  GLYPH glyph(1);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  EXARRAY<SHORTPOINT> list;
  const SHORTPOINT points[] = {{100, 500}, {300, 203}, {101, 200}};
  list.Append(points, 3);
  {
    AllPointsOption option(1);
    // x and y from two different list points.
    SHORTPOINT p(102, 201);
    // With the option set, each axis looks for the nearest coordinate on its own. Both x 101 and y
    // 200 are nearest in the third point, so it wins whole.
    glyph.SnapPoint(&view, 3, 0x010, p, nullptr, nullptr, &list);
    EXPECT_EQ(p, SHORTPOINT(101, 200));
    // Shrinking the count hides the third point without changing the array. Then x 102 is 2 from
    // 100 in the first point and y 201 is 2 from 203 in the second, giving (100, 203).
    list.count = 2;
    p = SHORTPOINT(102, 201);
    glyph.SnapPoint(&view, 3, 0x010, p, nullptr, nullptr, &list);
    EXPECT_EQ(p, SHORTPOINT(100, 203));
    list.count = 3;
  }
  {
    AllPointsOption option(0);
    // The first point near on both axes, whole.
    SHORTPOINT p(102, 201);
    // Whole-point mode needs one point within 3 on both axes. Only (101, 200) is, and it is the
    // first point in the list that qualifies.
    glyph.SnapPoint(&view, 3, 0x010, p, nullptr, nullptr, &list);
    EXPECT_EQ(p, SHORTPOINT(101, 200));
    list.count = 2;
    p = SHORTPOINT(102, 201);
    // Without the third point, no list point is near on both axes, so p is left as it was.
    glyph.SnapPoint(&view, 3, 0x010, p, nullptr, nullptr, &list);
    EXPECT_EQ(p, SHORTPOINT(102, 201));
  }
}

TEST(SnapPoint, MasksUnderFiveHundredNodesAndTheFontMaskGivenBack) {
  AllPointsOption option(0);
  GLYPH glyph(2);
  glyph.mask = std::make_unique<CONTOUR>(2);
  AddSquare(*glyph.mask, 0, 0, 100);  // master 1 lies 1000 units right
  CONTOUR fontMask(1);
  AddSquare(fontMask, 2000, 0, 100);
  // A byte snapshot of the font mask, used to check that SnapPoint hands it back unchanged after
  // taking its nodes.
  const std::vector<uint8_t> before(fontMask.data, fontMask.data + fontMask.used);

  // View master 1. The font mask has one master, so its square is met at (2000..2100, 0..100) in
  // any view master.
  VIEWPORT view(1, nullptr, 0x2000 | 0x100000, nullptr, 0, 0);
  SHORTPOINT p(2098, 3);
  // (2098, 3) is 2 and 3 from the mask corner (2100, 0), within 5.
  glyph.SnapPoint(&view, 5, 0x040, p, nullptr, &fontMask, nullptr);
  EXPECT_EQ(p, SHORTPOINT(2100, 0));
  ASSERT_EQ(fontMask.nodeCount, 4);
  EXPECT_EQ(fontMask.masterCount, 1);
  EXPECT_TRUE(fontMask.ownsData);
  EXPECT_EQ(std::vector<uint8_t>(fontMask.data, fontMask.data + fontMask.used), before);

  // The glyph's mask in the view's master.
  p = SHORTPOINT(1097, 98);
  glyph.SnapPoint(&view, 5, 0x004, p, nullptr, nullptr, nullptr);
  EXPECT_EQ(p, SHORTPOINT(1100, 100));
  EXPECT_EQ(glyph.mask->nodeCount, 4);

  // 500 nodes or more: ignored.
  while (fontMask.nodeCount < 500) Add(fontMask, nLINE, {{5000, 5000}});
  p = SHORTPOINT(2098, 3);
  glyph.SnapPoint(&view, 5, 0x040, p, nullptr, &fontMask, nullptr);
  EXPECT_EQ(p, SHORTPOINT(2098, 3));
  // 499 nodes are back under the limit, and the same pointer snaps again.
  fontMask.RemoveLastNode();
  glyph.SnapPoint(&view, 5, 0x040, p, nullptr, &fontMask, nullptr);
  EXPECT_EQ(p, SHORTPOINT(2100, 0));
}

}  // namespace
