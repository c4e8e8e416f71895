// Contour matching: pairs by centre, direction and nesting, and the
// per-contour measures it uses.
#include <gtest/gtest.h>

#include <string>

#include "outline/blend/contour_match.h"
#include "tests/outline/overlap/overlap_fixture.h"

using overlap_test::AddNodes;
using overlap_test::Rect;
using overlap_test::RectCw;

namespace {

std::unique_ptr<CONTOUR> Outline(const std::string& text) {
  auto c = std::make_unique<CONTOUR>(1);
  AddNodes(*c, text);
  return c;
}

// The first point of every contour of a list, "x,y" joined by spaces.
std::string Starts(const CONTOUR_LIST& list) {
  std::string s;
  for (const auto& c : list) {
    const SHORTPOINT p = c->GetNode(0)->Point(c->masterCount, 0, 0);
    if (!s.empty()) s += ' ';
    s += std::to_string(p.x) + ',' + std::to_string(p.y);
  }
  return s;
}

TEST(ContourMatch, PairsContoursBySignature) {
  struct Case {
    const char* name;
    std::string first, second;
    int32_t answer;
    const char* secondOrder;  // starts of list2 afterwards
  };
  const std::vector<Case> cases = {
      {"different contour counts", Rect(0, 0, 10, 10), Rect(20, 0, 30, 10) + Rect(0, 0, 10, 10), 0,
       "20,0 0,0"},
      {"reordered by centre", Rect(0, 0, 10, 10) + Rect(100, 0, 110, 10),
       Rect(100, 0, 110, 10) + Rect(0, 0, 10, 10), 1, "0,0 100,0"},
      {"other clockwise counts keep the order", Rect(0, 0, 10, 10) + Rect(100, 0, 110, 10),
       RectCw(100, 0, 110, 10) + Rect(0, 0, 10, 10), 1, "100,0 0,0"},
      // An "o" against a wider one: the counter's centre lies nearer to the
      // wide outer contour's, but direction and nesting pair counters.
      {"o against a wider o", Rect(0, 0, 100, 100) + RectCw(30, 30, 70, 70),
       RectCw(60, 30, 240, 70) + Rect(0, 0, 300, 100), 1, "0,0 60,30"},
      // Equally near: the earlier of list2 is taken first.
      {"equally near", Rect(40, 0, 60, 10) + Rect(0, 0, 100, 10), Rect(0, 0, 20, 10) + Rect(80, 0, 100, 10),
       1, "0,0 80,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = Outline(c.first), b = Outline(c.second);
    CONTOUR_LIST l1, l2;
    EXPECT_EQ(MatchContours(l1, l2, a.get(), b.get(), 0, 0), c.answer);
    // The first list keeps the first outline's order.
    ASSERT_EQ(int32_t(l1.size()), a->CountContours(-1));
    for (size_t i = 0; i < l1.size(); i++)
      EXPECT_EQ(l1[i]->GetNode(0)->Point(1, 0, 0), a->GetNode(a->FindContourStart(int32_t(i)))->Point(1, 0, 0));
    EXPECT_EQ(Starts(l2), c.secondOrder);
  }
  CONTOUR empty(1);
  const auto some = Outline(Rect(0, 0, 10, 10));
  CONTOUR_LIST l1, l2;
  EXPECT_EQ(MatchContours(l1, l2, &empty, some.get(), 0, 0), 0);
  EXPECT_EQ(MatchContours(l1, l2, nullptr, some.get(), 0, 0), 0);
}

TEST(ContourMatch, FirstOutlinesCentresAreScaledToTheSecondsBox) {
  // Unscaled, the first outline's first contour (centre 105) would lie
  // nearer to the second's left one (centre 50) than to its right one
  // (centre 1050); scaled by the boxes' ratio 10 it pairs with the right.
  const auto a = Outline(Rect(100, 0, 110, 10) + Rect(0, 0, 10, 10));
  const auto b = Outline(Rect(0, 0, 100, 10) + Rect(1000, 0, 1100, 10));
  CONTOUR_LIST l1, l2;
  ASSERT_EQ(MatchContours(l1, l2, a.get(), b.get(), 0, 0), 1);
  EXPECT_EQ(Starts(l2), "1000,0 0,0");
}

TEST(ContourMatch, DirectionOfTheControlPolygon) {
  struct Case {
    std::string text;
    bool clockwise;
  };
  const std::vector<Case> cases = {
      {Rect(0, 0, 10, 10), false},
      {RectCw(0, 0, 10, 10), true},
      {"M 0 0, L 10 0, L 0 0,", false},  // no area: counter-clockwise
      // A curve's handles count: the chord alone has no area.
      {"M 0 0, C 100 0 100 100 0 100,", false},
      {"M 0 0, L 0 100, Q 100 100, Q 100 0,", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ContourIsClockwise(*Outline(c.text), 0), c.clockwise);
  }
}

TEST(ContourMatch, ContainsThePixelWhoseCentreIsInside) {
  // The square's edges run through whole units: the pixel (x, y) has its
  // centre at (x + 0.5, y + 0.5), so 0 .. 9 lie inside and 10 outside.
  const auto square = Outline(Rect(0, 0, 10, 10));
  const auto triangle = Outline("M 0 0, L 10 0, L 0 10,");
  // A diagonal through pixel centres: a centre on an edge belongs to the
  // shape on its right.
  const auto diagonal = Outline("M 0 0, L 11 11, L 11 0,");
  const auto eight = Outline("M 0 0, L 20 20, L 20 0, L 0 20,");
  struct Case {
    const CONTOUR* contour;
    int x, y;
    bool inside;
  };
  const std::vector<Case> cases = {
      {square.get(), 0, 0, true},      {square.get(), 9, 9, true},     {square.get(), 10, 5, false},
      {square.get(), 5, 10, false},    {square.get(), -1, 5, false},   {square.get(), 5, -1, false},
      {triangle.get(), 4, 4, true},    {triangle.get(), 5, 5, false},  {triangle.get(), 4, 5, false},
      {diagonal.get(), 3, 3, true},    {diagonal.get(), 3, 2, true},   {diagonal.get(), 2, 3, false},
      {eight.get(), 15, 10, true},     {eight.get(), 4, 10, true},     {eight.get(), 10, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(ContourContainsPoint(*c.contour, SHORTPOINT(c.x, c.y), 0, nullptr), c.inside);
  }
  // Scaled polygon: the square becomes 0 .. 20 wide and 0 .. 5 high.
  const __POINT<double, double> scale(2.0, 0.5);
  EXPECT_TRUE(ContourContainsPoint(*square, SHORTPOINT(19, 4), 0, &scale));
  EXPECT_FALSE(ContourContainsPoint(*square, SHORTPOINT(19, 5), 0, &scale));
  // One node: the point itself.
  const auto dot = Outline("M 7 8,");
  EXPECT_TRUE(ContourContainsPoint(*dot, SHORTPOINT(7, 8), 0, nullptr));
  EXPECT_FALSE(ContourContainsPoint(*dot, SHORTPOINT(7, 9), 0, nullptr));
}

TEST(ContourMatch, CentreIsTheRoundedMeanOfTheNodes) {
  // (0 + 10 + 10 + 0) / 4 = 5; y: (0 + 0 + 5 + 5) / 4 = 2.5 rounds down.
  const auto c = Outline("M 0 0, L 10 0, L 10 5, L 0 5,");
  EXPECT_EQ(ContourCentre(*c, 0, nullptr), (__POINT<int32_t, int32_t>(5, 2)));
  const __POINT<double, double> scale(1.5, -1.0);
  EXPECT_EQ(ContourCentre(*c, 0, &scale), (__POINT<int32_t, int32_t>(7, -2)));  // 7.5 rounds down
  // Coordinates near the 16-bit limits do not overflow the sums.
  const auto far = Outline("M 32767 32767, L 32767 32765, L 32765 32767,");
  EXPECT_EQ(ContourCentre(*far, 0, nullptr), (__POINT<int32_t, int32_t>(32766, 32766)));
}

}  // namespace
