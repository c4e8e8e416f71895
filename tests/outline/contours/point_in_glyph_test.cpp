// Whether a screen point lies in a glyph as painted (even-odd fill,
// components included), checked against the program's own regions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "outline/contours/flatten_glyph.h"
#include "outline/contours/point_in_glyph.h"
#include "platform/gdi/gdi.h"
#include "tests/outline/overlap/overlap_fixture.h"

using overlap_test::AddNodes;

namespace {

// A square contour from (x, y) with side s, counter-clockwise (y up) or
// clockwise.
std::string Square(int x, int y, int s, bool clockwise) {
  const std::string a = std::to_string(x), b = std::to_string(y);
  const std::string c = std::to_string(x + s), d = std::to_string(y + s);
  if (clockwise) return "M " + a + " " + b + ",L " + a + " " + d + ",L " + c + " " + d + ",L " + c + " " + b + ",";
  return "M " + a + " " + b + ",L " + c + " " + b + ",L " + c + " " + d + ",L " + a + " " + d + ",";
}

TEST(PointInGlyph, RingOverlapAndEmpty) {
  struct Case {
    const char* name;
    std::string outline;
    SHORTPOINT point;
    bool inside;
  };
  const std::string ring = Square(0, 0, 100, true) + Square(30, 30, 40, false);
  const std::string sameWay = Square(0, 0, 100, false) + Square(30, 30, 40, false);
  const std::string overlap = Square(0, 0, 100, false) + Square(50, 0, 100, false);
  const Case cases[] = {
      {"ring: in the stroke", ring, {10, 10}, true},
      {"ring: in the hole", ring, {50, 50}, false},
      {"ring: outside", ring, {150, 50}, false},
      // Alternate fill: the direction does not matter.
      {"nested same direction: the hole is still empty", sameWay, {50, 50}, false},
      {"nested same direction: stroke", sameWay, {5, 50}, true},
      {"overlap of two squares is outside", overlap, {75, 50}, false},
      {"one square only", overlap, {25, 50}, true},
      {"the other square only", overlap, {125, 50}, true},
      {"empty glyph", "", {50, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    AddNodes(g, c.outline);
    VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
    EXPECT_EQ(PointInGlyph(&view, &g, c.point, nullptr), c.inside);
  }
}

TEST(PointInGlyph, AComponentDecides) {
  GLYPH* base = new GLYPH(1);
  AddNodes(*base, Square(0, 0, 100, true));
  GLYPH_LIST list;
  list.Append(&base, 1);
  GLYPH accent(1);
  SEACDATA component;
  component.glyphIndex = 0;
  component.shift[0] = SHORTPOINT(200, 0);
  accent.components = std::make_unique<EXARRAY<SEACDATA>>();
  accent.components->Append(&component, 1);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  EXPECT_TRUE(PointInGlyph(&view, &accent, {250, 50}, &list));
  EXPECT_FALSE(PointInGlyph(&view, &accent, {50, 50}, &list));
  // Without the glyph list the component cannot be resolved.
  EXPECT_FALSE(PointInGlyph(&view, &accent, {250, 50}, nullptr));
  // The glyph itself keeps its component.
  EXPECT_EQ(accent.nodeCount, 0);
  EXPECT_EQ(accent.components->count, 1);
  delete base;
}

// Every pixel of the glyph's box, with a mapping, against a region built
// from the same flattened polygons with the alternate fill mode.
TEST(PointInGlyph, AgreesWithTheRegionOnEveryPixel) {
  GLYPH g(1);
  AddNodes(g, "M 0 0,C 0 300 400 300 400 0,C 300 -100 100 -100 0 0," + Square(100, 20, 150, false) +
                  "M 350 -60,L 20 200,L 380 180,");
  SCALEMAP map;
  map.scaleX = 0.37;
  map.scaleY = -0.37;
  map.originX = 13;
  map.originY = 140;
  VIEWPORT view(0, nullptr, 0, &map, 0, 0);

  int32_t total = 0;
  FLATTEN_PARAMS params(&g, &view, nullptr, &total, 0.0, 0, nullptr, nullptr);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  const int32_t polygons = FlattenGlyph(params, points, counts);
  ASSERT_EQ(polygons, 3);
  std::vector<POINT> gdiPoints;
  for (int32_t i = 0; i < total; i++) gdiPoints.push_back({points[i].x, points[i].y});
  HRGN region = CreatePolyPolygonRgn(gdiPoints.data(), counts.get(), polygons, ALTERNATE);
  ASSERT_NE(region, nullptr);
  int32_t inside = 0, mismatches = 0;
  for (int32_t y = -10; y <= 200; y++) {
    for (int32_t x = -10; x <= 180; x++) {
      // The test on the flattened polygons for every pixel, the whole
      // glyph's test on a sample of them.
      const bool mine = PointInPolygons(points.get(), counts.get(), polygons, total, SHORTPOINT(x, y));
      if ((x + 3 * y) % 7 == 0) EXPECT_EQ(PointInGlyph(&view, &g, SHORTPOINT(x, y), nullptr), mine);
      const bool theirs = PtInRegion(region, x, y) != 0;
      inside += mine;
      if (mine != theirs) {
        mismatches++;
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << mine << " vs " << theirs;
        if (mismatches > 5) break;
      }
    }
    if (mismatches > 5) break;
  }
  DeleteObject(region);
  // The check saw both inside and outside pixels.
  EXPECT_GT(inside, 1000);
  EXPECT_LT(inside, 191 * 211 - 1000);
}

}  // namespace
