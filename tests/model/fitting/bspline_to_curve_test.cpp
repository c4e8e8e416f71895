// Quadratic runs back to cubic curves.
#include "model/fitting/bspline_to_curve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/fitting/to_bspline.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

std::string S(const IP& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Records the output as text: "M x,y", "L x,y", "C p1 p2 p3", "Z".
class Recorder : public CONTOUR_ITERATOR {
 public:
  std::vector<std::string> calls;
  void Begin() override {}
  void MoveTo(const IP* p, uint16_t) override { calls.push_back("M " + S(*p)); }
  void Spline(const SHORTSPLINE*, int32_t) override { calls.push_back("spline"); }
  void Curve(const CURVE* c) override {
    calls.push_back("C " + S(c->p1) + " " + S(c->p2) + " " + S(c->p3));
  }
  void Segment(const VECTOR*) override { calls.push_back("segment"); }
  void LineTo(const IP* p) override { calls.push_back("L " + S(*p)); }
  void ClosePath() override { calls.push_back("Z"); }
  void End() override {}
};

using Calls = std::vector<std::string>;

// Feeds start, off-curve points and end as one run.
Calls Convert(const IP& start, const std::vector<IP>& offs, const IP& end) {
  Recorder r;
  BSPLINE_TO_CURVE conv;
  conv.target = &r;
  conv.Start(start, 0);
  for (const IP& p : offs) conv.AddPoint(p, 0);
  conv.AddPoint(end, 1);
  r.calls.erase(r.calls.begin());  // the MoveTo
  return r.calls;
}

// The quadratic points TO_BSPLINE makes of a cubic as a chain of n.
std::vector<IP> Chain(const CURVE& c, int32_t n) {
  struct Collect : TO_BSPLINE {
    void AddPoint(const IP&, int32_t) override {}
  } fit;
  std::vector<IP> out(static_cast<size_t>(n));
  EXPECT_EQ(fit.FitManyTo(c, n, out.data()), 1);
  return out;
}

TEST(BsplineToCurve, RunsOfKnownShape) {
  struct Case {
    const char* name;
    IP start;
    std::vector<IP> offs;
    IP end;
    Calls expected;
  } cases[] = {
      {"one piece is exact", {0, 0}, {{30, 60}}, {90, 0}, {"C 20,40 50,40 90,0"}},
      {"a line", {0, 0}, {}, {90, 0}, {"L 90,0"}},
      {"a point on the start reports nothing", {5, 5}, {}, {5, 5}, {}},
      {"quarter circle, tangent-constrained",
       {0, 0},
       {{0, 138}, {71, 393}, {202, 616}, {384, 798}, {607, 929}, {862, 1000}},
       {1000, 1000},
       {"C 0,552 448,1000 1000,1000"}},
      {"S curve from ten quadratics",
       {0, 0},
       Chain(CURVE(IP(0, 0), IP(300, 600), IP(600, -600), IP(900, 0)), 10),
       {900, 0},
       {"C 300,599 600,-599 900,0"}},
      // Two pieces turning back on themselves: FitTwo fails and so does the
      // refit, so the run is split between its two control points.
      {"two pieces split at the midpoint",
       {0, 0},
       {{1000, 1000}, {1000, -1000}},
       {0, 10},
       {"C 667,667 1000,667 1000,0", "C 1000,-667 667,-663 0,10"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.start, c.offs, c.end), c.expected) << c.name;
}

TEST(BsplineToCurve, ARunOfThreeRaisedFromOneQuadraticComesBackAsItsCubic) {
  // The quadratic (0,0), (900,900), (2700,0) split uniformly into three.
  const std::vector<IP> offs = {{300, 300}, {1100, 500}, {2100, 300}};
  EXPECT_EQ(Convert({0, 0}, offs, {2700, 0}), (Calls{"C 600,600 1500,600 2700,0"}));
}

TEST(BsplineToCurve, CloseEndsAnOpenRunAtTheStart) {
  Recorder r;
  BSPLINE_TO_CURVE conv;
  conv.target = &r;
  conv.Start(IP(0, 0), 0);
  conv.AddPoint(IP(90, 0), 1);
  conv.AddPoint(IP(90, 90), 0);
  conv.Close();
  EXPECT_EQ(r.calls, (Calls{"M 0,0", "L 90,0", "C 90,60 60,60 0,0", "Z"}));
  // Reused for the next contour.
  r.calls.clear();
  conv.Start(IP(5, 5), 0x8000);
  conv.Close();
  EXPECT_EQ(r.calls, (Calls{"M 5,5", "Z"}));
}

TEST(BsplineToCurve, LongRunsGrowTheBufferAndShrinkItAtClose) {
  Recorder r;
  BSPLINE_TO_CURVE conv;
  conv.target = &r;
  conv.Start(IP(0, 0), 0);
  // A zigzag of 600 off-curve points.
  for (int32_t i = 1; i <= 600; i++) conv.AddPoint(IP(10 * i, i % 2 ? 50 : -50), 0);
  EXPECT_GE(conv.capacity, 601);
  conv.Close();
  EXPECT_EQ(conv.capacity, 256);
  ASSERT_GE(r.calls.size(), 3u);
  EXPECT_EQ(r.calls.back(), "Z");
  // The last cubic ends on the start.
  const std::string& last = r.calls[r.calls.size() - 2];
  EXPECT_EQ(last.substr(last.size() - 4), " 0,0");
}

void* NoMemory(void*, size_t) { return nullptr; }

TEST(BsplineToCurve, GrowthFailuresThrow) {
  BSPLINE_TO_CURVE conv;
  {
    auto* saved = BSPLINE_TO_CURVE::reallocate;
    BSPLINE_TO_CURVE::reallocate = NoMemory;
    int32_t thrown = 0;
    try {
      conv.Grow();
    } catch (int code) {
      thrown = code;
    }
    BSPLINE_TO_CURVE::reallocate = saved;
    EXPECT_EQ(thrown, 10001);
    EXPECT_EQ(conv.capacity, 256);  // the buffer stays as it was
  }
  const int32_t capacity = conv.capacity;
  conv.capacity = 0x1FFFFFFF;
  int32_t thrown = 0;
  try {
    conv.Grow();
  } catch (int code) {
    thrown = code;
  }
  conv.capacity = capacity;
  EXPECT_EQ(thrown, 10004);
}

}  // namespace
