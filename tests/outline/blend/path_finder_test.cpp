// The correspondence search of two contours: lengths, samples, the banded
// alignment and the winning start.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "outline/blend/path_finder.h"
#include "tests/outline/overlap/overlap_fixture.h"

using overlap_test::AddNodes;
using overlap_test::Circle;
using overlap_test::Rect;

namespace {

std::unique_ptr<CONTOUR> Make(const std::string& text) {
  auto c = std::make_unique<CONTOUR>(1);
  AddNodes(*c, text);
  return c;
}
// The contour lives to the end of the full expression that uses it.
#define Contour(text) (*Make(text))

TEST(PathFinder, MeasuresStraightAndCurvedContours) {
  EXPECT_EQ(MeasureContourLength(Contour(Rect(0, 0, 100, 100)), 0), 400);
  EXPECT_EQ(MeasureContourLength(Contour(Rect(0, 0, 30, 40)), 0), 140);
  // Each straight addition is truncated: 3 sides of a 1-1-sqrt(2) triangle.
  EXPECT_EQ(MeasureContourLength(Contour("M 0 0, L 1 0, L 0 1,"), 0), 3);
  const int32_t circle = MeasureContourLength(Contour(Circle(0, 0, 100)), 0);
  EXPECT_NEAR(circle, 2 * M_PI * 100, 4);
  EXPECT_EQ(MeasureContourLength(Contour("M 5 5,"), 0), 0);
}

TEST(PathFinder, EveryPieceGivesSamplesAndNodeSamplesMarkThePieceEnds) {
  const auto pieces = blend_path_finder::ToCurves(Contour(Rect(0, 0, 100, 100)));
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_EQ(pieces[0].size(), 4u);  // three sides and the closing one
  EXPECT_EQ(pieces[0][0].p1.x, 33);
  std::vector<PATH_SAMPLE> samples;
  std::vector<int32_t> nodes;
  blend_path_finder::Sample(pieces[0], 25, samples, nodes);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(samples.size(), 16u);  // 4 per side: the node and 3 between
  for (int32_t n : nodes) EXPECT_EQ(samples[size_t(n)].t, 1.0);
  EXPECT_EQ(samples[size_t(nodes[1])].x, 100.0);
  // A huge step still gives one sample inside every piece.
  blend_path_finder::Sample(pieces[0], 100000, samples, nodes);
  EXPECT_EQ(samples.size(), 8u);
}

// Unit costs: the cheapest path goes diagonally as far as it can, and its
// total is the number of cells on it.
class UnitCost : public path_finder {
 public:
  double Cost(int32_t, int32_t) override { return 1.0; }
};

TEST(PathFinder, UnitCostsGiveTheShortestMonotonePathInEveryShape) {
  const std::pair<int32_t, int32_t> shapes[] = {{40, 40}, {40, 3}, {3, 40}, {100, 37}, {7, 90}, {2, 2}, {200, 190}};
  for (const auto& [n, m] : shapes) {
    SCOPED_TRACE(std::to_string(n) + "x" + std::to_string(m));
    UnitCost finder;
    ASSERT_TRUE(finder.Allocate(n, m));
    const double total = finder.Solve();
    EXPECT_EQ(finder.pathLength, std::max(n, m));
    EXPECT_DOUBLE_EQ(total, double(std::max(n, m)));
    ASSERT_FALSE(finder.path.empty());
    EXPECT_EQ(finder.path.front(), std::make_pair(0, 0));
    EXPECT_EQ(finder.path.back(), std::make_pair(n - 1, m - 1));
    for (size_t i = 1; i < finder.path.size(); ++i) {
      const int32_t dc = finder.path[i].first - finder.path[i - 1].first;
      const int32_t dr = finder.path[i].second - finder.path[i - 1].second;
      EXPECT_TRUE(dc >= 0 && dr >= 0 && dc <= 1 && dr <= 1 && dc + dr > 0);
    }
  }
}

TEST(PathFinder, RefusesGridsPastItsSize) {
  UnitCost finder;
  EXPECT_FALSE(finder.Allocate(5000, 1000));
  EXPECT_FALSE(finder.Allocate(0, 10));
  EXPECT_TRUE(std::isinf(finder.Solve()));
  EXPECT_TRUE(finder.path.empty());
  EXPECT_TRUE(finder.Allocate(2000, 2000));
}

TEST(PathFinder, IdenticalContoursMatchAlongTheDiagonalFromTheirStart) {
  for (const std::string& shape : {Rect(0, 0, 200, 100), Circle(50, 50, 80),
                                   std::string("M 0 0, L 300 0, C 320 50 280 100 300 150, L 0 150,")}) {
    SCOPED_TRACE(shape);
    const auto a = Make(shape), b = Make(shape);
    blend_path_finder finder;
    int32_t start = -1;
    ASSERT_TRUE(FindContourCorrespondence(finder, *a, *b, 0, 0, &start));
    EXPECT_EQ(start, 0);
    ASSERT_EQ(finder.samples1.size(), finder.samples2.size());
    for (const auto& [col, row] : finder.path) EXPECT_EQ(col, row);
  }
}

TEST(PathFinder, FindsTheNodeWhereTheSecondContourMustStart) {
  // The same rectangle, wider, drawn from its third corner.
  const auto a = Make(Rect(0, 0, 200, 100));
  const auto b = Make("M 300 110, L 0 110, L 0 0, L 300 0,");
  blend_path_finder finder;
  int32_t start = -1;
  ASSERT_TRUE(FindContourCorrespondence(finder, *a, *b, 0, 0, &start));
  EXPECT_EQ(start, finder.nodeSamples2[2]);
  EXPECT_EQ(finder.samples2[0].x, 0.0);
  EXPECT_EQ(finder.samples2[0].y, 0.0);
  EXPECT_EQ(finder.samples2[0].t, 1.0);
}

TEST(PathFinder, DegenerateContoursGiveNoResultAndNoNaN) {
  struct Case {
    const char* name;
    std::string first, second;
  } cases[] = {
      {"flat second", Rect(0, 0, 100, 100), "M 0 0, L 100 0, L 50 0,"},
      {"flat first", "M 0 0, L 0 100,", Rect(0, 0, 100, 100)},
      {"one point", "M 5 5,", Rect(0, 0, 100, 100)},
      {"no length", Rect(0, 0, 100, 100), "M 7 7, L 7 7, L 7 7,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    blend_path_finder finder;
    int32_t start = -1;
    EXPECT_FALSE(FindContourCorrespondence(finder, Contour(c.first), Contour(c.second), 0, 0, &start));
    EXPECT_EQ(start, -1);
  }
}

}  // namespace
