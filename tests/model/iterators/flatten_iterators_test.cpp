#include "model/iterators/flatten_iterators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

std::vector<std::string> Render(const CONTOUR& c, int32_t master, int32_t scale = 1,
                                uint32_t flags = 0) {
  EXARRAY<IP> out;
  RENDER_ITERATOR it(&out);
  it.scale = scale;
  EXPECT_EQ(c.Iterate(&it, master, 0, flags), 1);
  std::vector<std::string> s;
  for (int32_t i = 0; i < out.count; i++) s.push_back(Pt(out.data[i]));
  return s;
}

// Outlines of straight segments and quadratics whose flattening is exact.
struct RenderCase {
  const char* name;
  std::function<void(CONTOUR&)> build;
  int32_t scale;
  std::vector<std::string> expected;
};

TEST(RenderIterator, StraightOutlinesGiveTheirPointsAsOneList) {
  const std::vector<RenderCase> cases = {
      {"square",
       [](CONTOUR& c) {
         M(c, 0, 0);
         L(c, 100, 0);
         L(c, 100, 100);
         L(c, 0, 100);
       },
       1,
       {"0,0", "100,0", "100,100", "0,100"}},
      // The second contour's start follows the first contour's last point;
      // no closing point is repeated.
      {"two contours",
       [](CONTOUR& c) {
         M(c, 0, 0);
         L(c, 10, 0);
         L(c, 10, 10);
         M(c, 50, 50);
         L(c, 60, 50);
         L(c, 55, 60);
       },
       1,
       {"0,0", "10,0", "10,10", "50,50", "60,50", "55,60"}},
      {"scaled",
       [](CONTOUR& c) {
         M(c, -3, 4);
         L(c, 7, 4);
         L(c, 7, -9);
       },
       4,
       {"-12,16", "28,16", "28,-36"}},
  };
  for (const RenderCase& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(2);
    k.build(c);
    EXPECT_EQ(Render(c, 0, k.scale), k.expected);
    // Master 1 is master 0 shifted by (1000, -300).
    std::vector<std::string> shifted;
    for (const std::string& p : k.expected) {
      int x, y;
      ASSERT_EQ(std::sscanf(p.c_str(), "%d,%d", &x, &y), 2);
      shifted.push_back(Pt(IP(x + 1000 * k.scale, y - 300 * k.scale)));
    }
    EXPECT_EQ(Render(c, 1, k.scale), shifted);
  }
}

TEST(RenderIterator, CurvesEndExactlyAndStayOnTheCurve) {
  CONTOUR c(1);
  M(c, 0, 0);
  C(c, 0, 552, 448, 1000, 1000, 1000);  // a quarter circle of radius 1000
  L(c, 1000, 0);
  for (int32_t steps : {1, 4, 10, 60}) {
    SCOPED_TRACE(steps);
    EXARRAY<IP> out;
    RENDER_ITERATOR it(&out);
    it.steps = steps;
    c.Iterate(&it, 0, 0, 0);
    // Move point, at most min(steps, 40) curve points, the line's end.
    ASSERT_GE(out.count, 3);
    EXPECT_LE(out.count - 2, std::min(steps, 40));
    EXPECT_EQ(Pt(out.data[0]), "0,0");
    EXPECT_EQ(Pt(out.data[out.count - 2]), "1000,1000");
    EXPECT_EQ(Pt(out.data[out.count - 1]), "1000,0");
    for (int32_t i = 1; i < out.count - 2; i++) {
      const double r = std::hypot(out.data[i].x - 1000.0, out.data[i].y);
      EXPECT_NEAR(r, 1000.0, 2.0) << Pt(out.data[i]);
    }
  }
}

TEST(RenderIterator, QuadraticRunsEndAtTheirHalvedEnds) {
  // Two off-curve points: the run passes the implied midpoint (150, 100).
  CONTOUR c(1);
  M(c, 0, 0);
  O(c, 100, 200);
  O(c, 200, 0);
  L(c, 300, 0);
  EXARRAY<IP> out;
  RENDER_ITERATOR it(&out);
  c.Iterate(&it, 0, 0, 0);
  std::vector<std::string> pts;
  for (int32_t i = 0; i < out.count; i++) pts.push_back(Pt(out.data[i]));
  ASSERT_GE(pts.size(), 4u);
  EXPECT_EQ(pts.front(), "0,0");
  EXPECT_EQ(pts.back(), "300,0");
  EXPECT_NE(std::find(pts.begin(), pts.end(), "150,100"), pts.end());
  // At most 10 steps per quadratic segment: 1 + 10 + 10 points.
  EXPECT_LE(out.count, 21);
}

// Records what reaches the target of a RENDER_CONTOUR_ITERATOR.
class Recorder : public CONTOUR_ITERATOR {
 public:
  std::vector<std::string> calls;
  void Begin() override { calls.push_back("Begin"); }
  void MoveTo(const IP* p, uint16_t mark) override {
    calls.push_back("MoveTo " + Pt(*p) + " " + std::to_string(mark));
  }
  void Spline(const SHORTSPLINE*, int32_t) override { calls.push_back("Spline"); }
  void Curve(const CURVE*) override { calls.push_back("Curve"); }
  void Segment(const VECTOR* v) override { calls.push_back("Segment " + Pt(v->p1)); }
  void LineTo(const IP* p) override { calls.push_back("LineTo " + Pt(*p)); }
  void ClosePath() override { calls.push_back("ClosePath"); }
  void End() override { calls.push_back("End"); }
};

TEST(RenderContourIterator, PassesLinesOnAndTurnsCurvesIntoLines) {
  CONTOUR c(1);
  M(c, 0, 0, nOPEN);
  L(c, 100, 0);
  C(c, 200, 0, 300, 100, 300, 200);
  O(c, 300, 300);
  L(c, 200, 300);
  Recorder rec;
  RENDER_CONTOUR_ITERATOR it;
  it.target = &rec;
  c.Iterate(&it, 0, 0, 0);
  ASSERT_GE(rec.calls.size(), 7u);
  EXPECT_EQ(rec.calls[0], "Begin");
  EXPECT_EQ(rec.calls[1], "MoveTo 0,0 32768");
  EXPECT_EQ(rec.calls[2], "LineTo 100,0");
  for (const std::string& call : rec.calls) {
    EXPECT_NE(call, "Curve");
    EXPECT_NE(call, "Spline");
  }
  // The curve ends at its exact end, the quadratic at its halved end.
  EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "LineTo 300,200"), rec.calls.end());
  EXPECT_EQ(rec.calls[rec.calls.size() - 3], "LineTo 200,300");
  EXPECT_EQ(rec.calls[rec.calls.size() - 2], "ClosePath");
  EXPECT_EQ(rec.calls.back(), "End");
  // A curve gives at most 20 lines, the quadratic at most 10.
  EXPECT_LE(rec.calls.size(), 2u + 1 + 20 + 10 + 2);

  // Segments go through unchanged; without a target nothing happens.
  Recorder rec2;
  it.target = &rec2;
  VECTOR v(IP(1, 2), IP(3, 4));
  it.Segment(&v);
  EXPECT_EQ(rec2.calls, std::vector<std::string>{"Segment 3,4"});
  it.target = nullptr;
  it.Segment(&v);
  it.Curve(&it.curves[0]);
}

// The extent of an outline at a height through a RENDER_CONTOUR_ITERATOR.
struct BarResult {
  int32_t minX;
  int32_t maxX;
};

BarResult Bar(const CONTOUR& c, int32_t level, uint32_t flags = 0) {
  BAR_ITERATOR bar(level);
  RENDER_CONTOUR_ITERATOR render;
  render.target = &bar;
  c.Iterate(&render, 0, 0, flags);
  return {bar.minX, bar.maxX};
}

TEST(BarIterator, CrossingsOfStraightOutlines) {
  CONTOUR square(1);
  M(square, 100, 0);
  L(square, 500, 0);
  L(square, 500, 700);
  L(square, 100, 700);
  CONTOUR diamond(1);
  M(diamond, 300, 0);
  L(diamond, 600, 350);
  L(diamond, 300, 700);
  L(diamond, 0, 350);
  struct Case {
    const CONTOUR* outline;
    int32_t level;
    int32_t minX;
    int32_t maxX;
  } cases[] = {
      {&square, 350, 100, 500},
      // A horizontal edge on the line counts with its end points.
      {&square, 0, 100, 500},
      {&square, 700, 100, 500},
      {&square, 701, 1000000, -1000000},
      {&square, -1, 1000000, -1000000},
      // Through a vertex (counted once per segment, same extent).
      {&diamond, 350, 0, 600},
      {&diamond, 0, 300, 300},
      // 300 + round(175 * 300 / 350) on the right; the closing segment on
      // the left.
      {&diamond, 175, 150, 450},
      // round half toward negative infinity: 300 + ceil(1 * 300 / 350 - 0.5)
      {&diamond, 1, 299, 301},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    BarResult r = Bar(*k.outline, k.level);
    EXPECT_EQ(r.minX, k.minX);
    EXPECT_EQ(r.maxX, k.maxX);
  }
}

TEST(BarIterator, CurvesAreMeasuredFlattened) {
  // A circle of radius 1000 around (0, 0) of four curves.
  CONTOUR c(1);
  M(c, 1000, 0);
  C(c, 1000, 552, 552, 1000, 0, 1000);
  C(c, -552, 1000, -1000, 552, -1000, 0);
  C(c, -1000, -552, -552, -1000, 0, -1000);
  C(c, 552, -1000, 1000, -552, 1000, 0);
  BarResult r = Bar(c, 0);
  EXPECT_EQ(r.minX, -1000);
  EXPECT_EQ(r.maxX, 1000);
  r = Bar(c, 500);
  const double expected = std::sqrt(1000.0 * 1000.0 - 500.0 * 500.0);
  EXPECT_NEAR(r.minX, -expected, 4);
  EXPECT_NEAR(r.maxX, expected, 4);
  // A bar fed curves directly ignores them.
  BAR_ITERATOR bar(500);
  c.Iterate(&bar, 0, 0, 0);
  EXPECT_EQ(bar.minX, 1000000);
}

TEST(BarIterator, ClosingSegmentsAndWalksWithoutContours) {
  // The implicit closing segment from (400, 600) back to (0, 0) crosses.
  CONTOUR open(1);
  M(open, 0, 0, nOPEN);
  L(open, 400, 0);
  L(open, 400, 600);
  BarResult r = Bar(open, 300);
  EXPECT_EQ(r.minX, 200);
  EXPECT_EQ(r.maxX, 400);
  // Skipping the open contour leaves nothing to measure.
  r = Bar(open, 300, ITERATE_SKIP_OPEN);
  EXPECT_EQ(r.minX, 1000000);

  // An empty outline: the walk's final ClosePath tests nothing, also at y 0.
  CONTOUR empty(1);
  r = Bar(empty, 0);
  EXPECT_EQ(r.minX, 1000000);
  EXPECT_EQ(r.maxX, -1000000);

  // Results add up over several walks.
  CONTOUR right(1);
  M(right, 900, 0);
  L(right, 950, 600);
  L(right, 1000, 0);
  BAR_ITERATOR bar(300);
  RENDER_CONTOUR_ITERATOR render;
  render.target = &bar;
  open.Iterate(&render, 0, 0, 0);
  right.Iterate(&render, 0, 0, 0);
  EXPECT_EQ(bar.minX, 200);
  EXPECT_EQ(bar.maxX, 975);
}

TEST(LimitIterator, BandExtents) {
  CONTOUR triangle(1);
  M(triangle, 0, 0);
  L(triangle, 1000, 0);
  L(triangle, 500, 1000);
  struct Case {
    int32_t upper;
    int32_t lower;
    int32_t minX;
    int32_t maxX;
  } cases[] = {
      // The widest place in the band is its lower line.
      {600, 200, 100, 900},
      // The whole base lies in the band.
      {100, -100, 0, 1000},
      // Only the apex.
      {1200, 1000, 500, 500},
      {1200, 1001, 1000000, -1000000},
      {-1, -100, 1000000, -1000000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.lower) + ".." + std::to_string(k.upper));
    LIMIT_ITERATOR limit(k.upper, k.lower);
    EXPECT_EQ(limit.level, k.upper);
    RENDER_CONTOUR_ITERATOR render;
    render.target = &limit;
    triangle.Iterate(&render, 0, 0, 0);
    EXPECT_EQ(limit.minX, k.minX);
    EXPECT_EQ(limit.maxX, k.maxX);
  }
}

}  // namespace
