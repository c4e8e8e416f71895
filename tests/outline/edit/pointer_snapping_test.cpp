// The tools' pointer conversions: work-area clamp, Shift angle steps,
// one-coordinate snapping and snapping to zones and vertical metrics.
#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "outline/edit/pointer_snapping.h"

namespace {

using namespace tool_snap;

// Sets options for one test and puts them back.
class OptionsGuard {
 public:
  OptionsGuard(int32_t hitDistance, int32_t allPoints)
      : hit_(GlobalOptions().EditHitDistance), all_(GlobalOptions().ContourSnapAllPoints) {
    GlobalOptions().EditHitDistance = hitDistance;
    GlobalOptions().ContourSnapAllPoints = allPoints;
  }
  ~OptionsGuard() {
    GlobalOptions().EditHitDistance = hit_;
    GlobalOptions().ContourSnapAllPoints = all_;
  }

 private:
  int32_t hit_, all_;
};

void AddNode(GLYPH& g, uint16_t header, std::initializer_list<SHORTPOINT> points) {
  NODE_BUFFER b;
  b->Set(g.masterCount, header, nullptr);
  int32_t j = 0;
  for (const SHORTPOINT& p : points) b->SetPointAllMasters(g.masterCount, p, j++);
  ASSERT_NE(g.AddNode(b.Node()), nullptr);
}

SCALEMAP Scale(double s) {
  SCALEMAP map;
  map.scaleX = s;
  map.scaleY = s;
  return map;
}

TEST(ConstrainAngle, EdgeCases) {
  const SCALEMAP half = Scale(0.5);
  struct Case {
    const char* name;
    const SCALEMAP* map;
    SHORTPOINT start, end;
    double step;
    SHORTPOINT result;
  };
  const Case cases[] = {
      {"within three pixels: the start", nullptr, {10, 10}, {12, 12}, kShortQuarterPi, {10, 10}},
      {"exact 45 degrees: equal offsets", nullptr, {0, 0}, {40, 40}, kQuarterPi, {40, 40}},
      {"near 45 degrees, exact step: equal offsets", nullptr, {0, 0}, {60, 50}, kQuarterPi, {55, 55}},
      {"10 degrees, long, exact quarter pi: horizontal at full length", nullptr, {0, 0}, {100, 18},
       kQuarterPi, {102, 0}},
      {"10 degrees, short: only the x movement", nullptr, {5, 5}, {15, 7}, kQuarterPi, {15, 5}},
      // The shortened half pi is not the exact one: the drag is turned, not
      // projected, and keeps its full length.
      {"shortened half pi turns (100, 30) into (104, 0)", nullptr, {0, 0}, {100, 30}, kShortHalfPi,
       {104, 0}},
      {"shortened half pi, from elsewhere", nullptr, {-20, 7}, {80, 37}, kShortHalfPi, {84, 7}},
      {"shortened half pi, the other way", nullptr, {0, 0}, {-100, -30}, kShortHalfPi, {-104, 0}},
      {"exact half pi projects onto the axis", nullptr, {0, 0}, {100, 30}, kHalfPi, {100, 0}},
      {"exact half pi, vertical", nullptr, {0, 0}, {30, -100}, kHalfPi, {0, -100}},
      {"15-degree steps", nullptr, {0, 0}, {100, 30}, kShort15Degrees, {101, 27}},
      // At half size three pixels are six units: the same drag is short.
      {"zoomed out the drag is short", &half, {0, 0}, {20, 5}, kShortQuarterPi, {20, 0}},
      {"at full size the same drag is long", nullptr, {0, 0}, {20, 5}, kShortQuarterPi, {21, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VIEWPORT view(0, nullptr, 0, c.map, 0, 0);
    SHORTPOINT result(-1, -1);
    const SHORTPOINT& answer = ConstrainAngle(view, result, c.start, c.end, c.step);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(&answer, &result);
  }
}

// Shift turns a guide's dragged end in 3-degree steps around the pivot; a
// step straight across the guide puts the handle on the pivot's own
// coordinate, where the line has no value at 0: the guide stays.
TEST(ConstrainAngle, ShiftOntoThePivotsCoordinateKeepsTheGuide) {
  const VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  // (coordinate along the guide, value) pairs, as the guide tools use them.
  const SHORTPOINT pivot(1000, 300);
  SHORTPOINT handle;
  ConstrainAngle(view, handle, pivot, SHORTPOINT(1003, 700), kShort3Degrees);
  ASSERT_EQ(handle, SHORTPOINT(1000, 700));
  SHINT guide(250, 40);
  EXPECT_FALSE(SlantGuideThrough(guide, {pivot.x, pivot.y}, {handle.x, handle.y}, false));
  EXPECT_EQ(guide, SHINT(250, 40));
  // One step further round, the guide follows.
  ConstrainAngle(view, handle, pivot, SHORTPOINT(1030, 700), kShort3Degrees);
  EXPECT_EQ(handle, SHORTPOINT(1021, 701));
  EXPECT_TRUE(SlantGuideThrough(guide, {pivot.x, pivot.y}, {handle.x, handle.y}, false));
  EXPECT_NE(guide, SHINT(250, 40));
}

TEST(ClampToWorkArea, WritesBackOnlyTheLimitedCoordinate) {
  SCALEMAP map = Scale(0.1);
  map.scaleY = -0.1;
  map.originX = 100;
  map.originY = 500;
  const VIEWPORT view(0, nullptr, 0, &map, 0, 0);
  struct Case {
    __POINT<int32_t, int32_t> in, out;
  };
  const Case cases[] = {
      {{2100, 480}, {1100, 480}},     // x is 20000 units: back to 10000
      {{-1900, 480}, {-900, 480}},    // x is -20000
      {{150, -4000}, {150, -500}},    // y is 45000
      {{150, 3000}, {150, 1500}},     // y is -25000
      {{-5000, 9000}, {-900, 1500}},  // both
      {{1099, -499}, {1099, -499}},   // inside: untouched
  };
  for (const Case& c : cases) {
    __POINT<int32_t, int32_t> p = c.in;
    ClampToWorkArea(view, p);
    EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
  }
}

// A glyph with a diagonal line from (0, 0) to (200, 200) and a closed
// square from (400, 0) to (600, 200), one master.
std::unique_ptr<GLYPH> Shapes() {
  auto g = std::make_unique<GLYPH>(1);
  AddNode(*g, nMOVE | nOPEN, {{0, 0}});
  AddNode(*g, nLINE, {{200, 200}});
  AddNode(*g, nMOVE, {{400, 0}});
  AddNode(*g, nLINE, {{600, 0}});
  AddNode(*g, nLINE, {{600, 200}});
  AddNode(*g, nLINE, {{400, 200}});
  return g;
}

TEST(SnapY, GridWithinThePixelToleranceAtAnyZoom) {
  OptionsGuard options(3, 0);
  const SCALEMAP quarter = Scale(0.25);
  struct Case {
    const SCALEMAP* map;
    int32_t y, to;
  };
  const Case cases[] = {
      {nullptr, 103, 100}, {nullptr, 97, 100},  {nullptr, 104, 104},
      {&quarter, 110, 100},  // 2 pixels away at a quarter
      {&quarter, 115, 115},  // 4 pixels away
  };
  for (const Case& c : cases) {
    VIEWPORT view(0, nullptr, 0x80000, c.map, 0, 0x8);
    const SNAP_SOURCE source{&view, nullptr, nullptr};
    int32_t y = c.y;
    // A grid snap changes the value but is not an outline or node hit.
    EXPECT_FALSE(SnapY(source, y, 0, nullptr));
    EXPECT_EQ(y, c.to) << c.y;
  }
  // Not shown or not snapped to: nothing.
  for (uint32_t flags : {0x80000u << 0, 0u}) {
    VIEWPORT view(0, nullptr, flags, nullptr, 0, flags ? 0 : 0x8);
    int32_t y = 103;
    SnapY({&view, nullptr, nullptr}, y, 0, nullptr);
    EXPECT_EQ(y, 103);
  }
}

TEST(SnapY, GuidesOfTheGlyphThenTheFont) {
  OptionsGuard options(3, 0);
  auto glyph = std::make_unique<GLYPH>(1);
  glyph->guides = std::make_unique<GLYPH_GUIDES>(1);
  FONT font(0);
  font.guides = new GLYPH_GUIDES(1);
  const SHINT slanted(301, 500), mine(300, 0), global(302, 0);
  glyph->guides->horizontalGuides->Append(&slanted, 1);
  glyph->guides->horizontalGuides->Append(&mine, 1);
  font.guides->horizontalGuides->Append(&global, 1);
  const VIEWPORT view(0, nullptr, 0x40000, nullptr, 0, 0x2);
  const SNAP_SOURCE source{&view, glyph.get(), &font};

  int32_t y = 299;
  EXPECT_FALSE(SnapY(source, y, 0, nullptr));
  // The glyph's guide first (the slanted one never attracts), then the
  // font's guide near the snapped position overrides it.
  EXPECT_EQ(y, 302);

  y = 297;
  font.guides->horizontalGuides->data[0].position = 400;
  SnapY(source, y, 0, nullptr);
  EXPECT_EQ(y, 300);

  // The guide being dragged is left out; the slanted one still is not taken.
  glyph->guides->editedHorizontalGuide = 1;
  y = 300;
  SnapY(source, y, 0, nullptr);
  EXPECT_EQ(y, 300);
  y = 301;
  SnapY(source, y, 0, nullptr);
  EXPECT_EQ(y, 301);

  // Vertical guides for x.
  const SHINT vertical(150, 0);
  glyph->guides->verticalGuides->Append(&vertical, 1);
  int32_t x = 152;
  SnapX(source, x, 0, nullptr);
  EXPECT_EQ(x, 150);
}

TEST(SnapY, OutlineOrNodesByTheOption) {
  auto glyph = Shapes();
  // Nodes shown, outline snapping on.
  const VIEWPORT view(0, nullptr, 0x1, nullptr, 0, 0x10);
  const SNAP_SOURCE source{&view, glyph.get(), nullptr};
  const SHORTPOINT onDiagonal(100, 98);
  const SHORTPOINT besideTheSquare(1000, 199);
  {
    OptionsGuard options(3, 0);
    // The pointer near the diagonal: the outline's point there.
    int32_t y = 98;
    EXPECT_TRUE(SnapY(source, y, 0, &onDiagonal));
    EXPECT_NEAR(y, 99, 1);
    // Far from the outline, though level with the square's top nodes: the
    // nodes are not looked at.
    y = 199;
    EXPECT_FALSE(SnapY(source, y, 0, &besideTheSquare));
    EXPECT_EQ(y, 199);
  }
  {
    OptionsGuard options(3, 1);
    // With the option the outline is never hit-tested.
    int32_t y = 98;
    EXPECT_FALSE(SnapY(source, y, 0, &onDiagonal));
    EXPECT_EQ(y, 98);
    // The nodes level with y are.
    y = 199;
    EXPECT_TRUE(SnapY(source, y, 0, &besideTheSquare));
    EXPECT_EQ(y, 200);
  }
}

TEST(SnapY, NodePointsAndTheirTolerance) {
  OptionsGuard options(3, 0);
  auto glyph = Shapes();
  struct Case {
    const char* name;
    uint32_t layers, snaps;
    int32_t exactOnly;
    const SCALEMAP* map;
    bool selectSquare;
    int32_t y, to;
    bool answer;
  };
  const SCALEMAP quarter = Scale(0.25);
  const Case cases[] = {
      {"node marks shown, snapping on", 0x1, 0x10, 0, nullptr, false, 198, 200, true},
      {"nearest wins", 0x1, 0x10, 0, nullptr, false, 2, 0, true},
      {"already there", 0x1, 0x10, 0, nullptr, false, 200, 200, false},
      {"out of reach", 0x1, 0x10, 0, nullptr, false, 196, 196, false},
      {"snapping off: same row only", 0x1, 0, 0, nullptr, false, 198, 198, false},
      {"marks hidden, unselected", 0, 0x10, 0, nullptr, false, 198, 198, false},
      {"marks hidden, selected", 0, 0x10, 0, nullptr, true, 198, 200, true},
      {"exact only", 0x1, 0x10, 1, nullptr, false, 199, 199, false},
      // Exact only still takes a point on the same pixel row.
      {"exact only, same row", 0x1, 0x10, 1, &quarter, false, 201, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glyph->DeselectAll();
    if (c.selectSquare)
      for (int32_t i = 2; i < 6; i++) glyph->GetNode(i)->header |= nSELECTED;
    const VIEWPORT view(0, nullptr, c.layers, c.map, 0, c.snaps);
    int32_t y = c.y;
    EXPECT_EQ(SnapY({&view, glyph.get(), nullptr}, y, c.exactOnly, nullptr), c.answer);
    EXPECT_EQ(y, c.to);
  }
}

TEST(SnapY, ControlPointsOnlyWhereShown) {
  OptionsGuard options(3, 0);
  auto glyph = std::make_unique<GLYPH>(1);
  AddNode(*glyph, nMOVE | nOPEN, {{0, 0}});
  AddNode(*glyph, nCURVE, {{300, 0}, {100, 150}, {200, 150}});
  for (bool controls : {false, true}) {
    const VIEWPORT view(0, nullptr, 0x1 | (controls ? 0x2 : 0), nullptr, 0, 0x10);
    int32_t y = 148;
    SnapY({&view, glyph.get(), nullptr}, y, 0, nullptr);
    EXPECT_EQ(y, controls ? 150 : 148);
  }
  // Both ends of the curve selected: its handles count without 0x2.
  glyph->SelectAll();
  const VIEWPORT view(0, nullptr, 0x1, nullptr, 0, 0x10);
  int32_t x = 102;
  EXPECT_TRUE(SnapX({&view, glyph.get(), nullptr}, x, 0, nullptr));
  EXPECT_EQ(x, 100);
}

TEST(SnapToMetrics, ZoneEdgeThenVerticalMetricWins) {
  OptionsGuard options(3, 0);
  FONT font(0);
  font.info.blue_values_num = 4;
  int32_t* blues = font.hinting_sets.masters[0].blue_values;
  blues[0] = -15;
  blues[1] = 0;
  blues[2] = 500;
  blues[3] = 510;
  font.hinting_sets.masters[0].x_height = 503;
  font.hinting_sets.masters[0].ascender = 700;
  font.hinting_sets.masters[0].descender = -200;
  font.hinting_sets.masters[0].cap_height = 650;
  struct Case {
    const char* name;
    uint32_t layers, snaps;
    int32_t y, to;
  };
  const uint32_t both = 0x200000 | 0x1000;
  const Case cases[] = {
      {"zone edge", both, 0x80 | 0x100, 2, 0},
      {"vertical metric within 4 pixels", both, 0x80 | 0x100, 696, 700},
      {"both in reach: the metric line wins", both, 0x80 | 0x100, 501, 503},
      {"zones only", both, 0x80, 501, 500},
      {"zones not shown", 0x1000, 0x80, 2, 2},
      {"metrics not snapped to", both, 0x80, 696, 696},
      {"out of reach", both, 0x80 | 0x100, 520, 520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VIEWPORT view(0, nullptr, c.layers, nullptr, 0, c.snaps);
    SHORTPOINT p(40, c.y);
    SnapToMetrics({&view, nullptr, &font}, p, SHORTPOINT(40, c.y));
    EXPECT_EQ(p, SHORTPOINT(40, c.to));
  }
}

}  // namespace
