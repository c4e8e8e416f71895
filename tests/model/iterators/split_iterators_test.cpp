// Cutting curves at extremes, at inflections and where a line crosses them.
#include "model/iterators/split_iterators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/iterators/master_targets.h"
#include "model/iterators/simple_iterator.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

// Records every call that reaches it, the flags words included.
class Recorder : public CONTOUR_ITERATOR {
 public:
  std::vector<std::string> calls;
  std::vector<CURVE> curves_;
  void Begin() override { calls.push_back("Begin"); }
  void MoveTo(const IP* p, uint16_t mark) override {
    calls.push_back("MoveTo " + Pt(*p) + " " + std::to_string(mark));
  }
  void Spline(const SHORTSPLINE* s, int32_t ends) override {
    calls.push_back("Spline " + Pt(s->p0) + " " + Pt(s->p1) + " " + Pt(s->p2) + " " +
                    std::to_string(ends));
  }
  void Curve(const CURVE* c) override {
    curves_.push_back(*c);
    calls.push_back("Curve " + Pt(c->p0) + " " + Pt(c->p3));
  }
  void CurveWithFlags(const CURVE* c, uint32_t flags) override {
    curves_.push_back(*c);
    calls.push_back("Curve " + Pt(c->p0) + " " + Pt(c->p3) + " f" + std::to_string(flags));
  }
  void SplineWithFlags(const SHORTSPLINE* s, int32_t ends, uint32_t flags) override {
    calls.push_back("Spline " + Pt(s->p0) + " " + Pt(s->p2) + " " + std::to_string(ends) + " f" +
                    std::to_string(flags));
  }
  void Segment(const VECTOR* v) override { calls.push_back("Segment " + Pt(v->p1)); }
  void LineTo(const IP* p) override { calls.push_back("LineTo " + Pt(*p)); }
  void LineToWithFlags(const IP* p, uint32_t flags) override {
    calls.push_back("LineTo " + Pt(*p) + " f" + std::to_string(flags));
  }
  void ClosePath() override { calls.push_back("ClosePath"); }
  void End() override { calls.push_back("End"); }
};

using Calls = std::vector<std::string>;

TEST(KeepInnerParameters, KeepsStrictlyInnerValuesInOrder) {
  struct Case {
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {{0.05, 0.5, 0.95}, {0.5}},
      {{0.0, 0.051, 0.949, 1.0}, {0.051, 0.949}},
      {{0.7, 0.2}, {0.7, 0.2}},
      {{}, {}},
  };
  for (Case& c : cases) {
    const int32_t n = KeepInnerParameters(int32_t(c.in.size()), c.in.data(), 0.05);
    EXPECT_EQ(std::vector<double>(c.in.begin(), c.in.begin() + n), c.out);
  }
}

TEST(MakeExtremesIterator, CutsACurveAtItsTop) {
  CONTOUR c(1);
  M(c, 0, 0);
  C(c, 0, 100, 100, 100, 100, 0);
  Recorder r;
  MAKE_EXTREMES_ITERATOR it(&r);
  ASSERT_EQ(c.Iterate(&it, 0, 0, 0), 1);
  EXPECT_EQ(r.calls, (Calls{"Begin", "MoveTo 0,0 0", "Curve 0,0 50,75 f1", "Curve 50,75 100,0 f0",
                            "ClosePath", "End"}));
}

TEST(MakeExtremesIterator, CurvesWithoutInnerExtremesAndQuadraticsPassWhole) {
  CONTOUR c(1);
  M(c, 0, 0);
  C(c, 10, 50, 50, 90, 100, 100);
  O(c, 200, 0);
  L(c, 300, 50);
  for (int32_t kind = 0; kind < 2; kind++) {
    Recorder r;
    MAKE_EXTREMES_ITERATOR extremes(&r);
    NO_PEREGIB_ITERATOR inflections(&r);
    CONTOUR_ITERATOR* it = kind == 0 ? static_cast<CONTOUR_ITERATOR*>(&extremes) : &inflections;
    ASSERT_EQ(c.Iterate(it, 0, 0, 0), 1);
    const std::string curve = kind == 0 ? "Curve 0,0 100,100 f0" : "Curve 0,0 100,100";
    EXPECT_EQ(r.calls, (Calls{"Begin", "MoveTo 0,0 0", curve, "Spline 200,200 400,0 600,100 1",
                              "ClosePath", "End"}))
        << kind;
  }
}

// Where the tangent of the curve turns from one side to the other: the
// sign change of B' x B'', found by sampling.
double SampledInflection(const CURVE& c) {
  auto turn = [&](double t) {
    const double h = 1e-4;
    const auto d1 = (c.PointAt(t + h) - c.PointAt(t - h)) * (0.5 / h);
    const auto d2 = (c.PointAt(t + h) - c.PointAt(t) * 2.0 + c.PointAt(t - h)) * (1.0 / (h * h));
    return d1.x * d2.y - d1.y * d2.x;
  };
  double prev = turn(0.001);
  for (int32_t i = 2; i < 1000; i++) {
    const double v = turn(i / 1000.0);
    if ((v > 0) != (prev > 0)) {
      // Narrow the sign change down by halving.
      double lo = (i - 1) / 1000.0, hi = i / 1000.0;
      for (int32_t k = 0; k < 30; k++) {
        const double mid = (lo + hi) / 2;
        if ((turn(mid) > 0) == (prev > 0)) lo = mid;
        else hi = mid;
      }
      return (lo + hi) / 2;
    }
    prev = v;
  }
  return -1;
}

TEST(NoPeregibIterator, CutsAtInflectionsAwayFromTheEnds) {
  const CURVE s(IP(0, 0), IP(10000, 10000), IP(20000, -10000), IP(30000, 0));
  struct Case {
    CURVE curve;
    int32_t pieces;
  } cases[] = {
      {s, 2},                       // inflection at 0.5
      {s.SubCurve(0.485, 1.0), 1},  // about 0.03
      {s.SubCurve(0.0, 0.515), 1},  // about 0.97
      {s.SubCurve(0.47, 1.0), 2},   // about 0.057
  };
  for (const Case& k : cases) {
    CONTOUR c(1);
    M(c, k.curve.p0.x, k.curve.p0.y);
    C(c, k.curve.p1.x, k.curve.p1.y, k.curve.p2.x, k.curve.p2.y, k.curve.p3.x, k.curve.p3.y);
    Recorder r;
    NO_PEREGIB_ITERATOR it(&r);
    ASSERT_EQ(c.Iterate(&it, 0, 0, 0), 1);
    ASSERT_EQ(int32_t(r.curves_.size()), k.pieces);
    const double t = SampledInflection(k.curve);
    if (k.pieces == 1) {
      EXPECT_TRUE(t < 0.05 || t > 0.95) << t;
      continue;
    }
    // The pieces meet at the inflection point and end where the curve does.
    const auto at = k.curve.PointAt(t);
    EXPECT_NEAR(r.curves_[0].p3.x, at.x, 3);
    EXPECT_NEAR(r.curves_[0].p3.y, at.y, 3);
    EXPECT_EQ(r.curves_[1].p0, r.curves_[0].p3);
    EXPECT_EQ(r.curves_[1].p3, k.curve.p3);
  }
  // The symmetric S meets at its centre exactly.
  CONTOUR c(1);
  M(c, 0, 0);
  C(c, 10000, 10000, 20000, -10000, 30000, 0);
  Recorder r;
  NO_PEREGIB_ITERATOR it(&r);
  c.Iterate(&it, 0, 0, 0);
  ASSERT_EQ(r.curves_.size(), 2u);
  EXPECT_EQ(r.curves_[0].p3, IP(15000, 0));
}

TEST(IntersectIterator, StraightSegments) {
  // A square from (0,0) to (100,100), cut by the line x = 50 from y = -10 to 200.
  CONTOUR c(1);
  M(c, 0, 0);
  L(c, 100, 0);
  L(c, 100, 100);
  L(c, 0, 100);
  Recorder r;
  const VECTOR knife(IP(50, -10), IP(50, 200));
  INTERSECT_ITERATOR it(&knife, &r, nullptr);
  ASSERT_EQ(c.Iterate(&it, 0, 0, 0), 1);
  EXPECT_EQ(it.found, 1);
  EXPECT_EQ(r.calls, (Calls{"Begin", "MoveTo 0,0 0", "LineTo 50,0 f1", "LineTo 100,0",
                            "LineTo 100,100", "LineTo 50,100 f1", "LineTo 0,100", "ClosePath",
                            "End"}));
}

TEST(IntersectIterator, ClosingSegmentsEndsAndParallels) {
  struct Case {
    uint16_t mark;
    VECTOR knife;
    Calls expected;
  } cases[] = {
      // The closing segment from (0,100) to (0,0) of a closed contour is
      // cut, with no LineTo after the crossing.
      {0, VECTOR(IP(-10, 50), IP(10, 50)),
       {"MoveTo 0,0 0", "LineTo 100,0", "LineTo 0,100", "LineTo 0,50 f1", "ClosePath"}},
      // ... and never that of an open one.
      {nOPEN, VECTOR(IP(-10, 50), IP(10, 50)),
       {"MoveTo 0,0 32768", "LineTo 100,0", "LineTo 0,100", "ClosePath"}},
      // A knife along the first segment crosses nothing there (parallel),
      // but touches the other two at their ends.
      {nOPEN, VECTOR(IP(-10, 0), IP(200, 0)),
       {"MoveTo 0,0 32768", "LineTo 100,0", "LineTo 100,0 f1", "LineTo 0,100", "ClosePath"}},
  };
  for (const Case& k : cases) {
    CONTOUR c(1);
    M(c, 0, 0, k.mark);
    L(c, 100, 0);
    L(c, 0, 100);
    Recorder r;
    INTERSECT_ITERATOR it(&k.knife, &r, nullptr);
    c.Iterate(&it, 0, -1, 0);
    EXPECT_EQ(r.calls, k.expected) << k.mark;
  }
}

TEST(IntersectIterator, CurvesAndQuadraticsAreCutWhereTheyCross) {
  CONTOUR c(1);
  M(c, 0, 0, nOPEN);
  C(c, 0, 100, 100, 100, 100, 0);
  O(c, 150, -100);
  L(c, 200, 0);
  Recorder r;
  const VECTOR knife(IP(-50, 40), IP(300, 40));
  INTERSECT_ITERATOR it(&knife, &r, nullptr);
  ASSERT_EQ(c.Iterate(&it, 0, 0, 0), 1);
  EXPECT_EQ(it.found, 1);
  // Two cuts on the cubic (y = 40 at its rising and falling sides); the
  // quadratic dips below and comes back above 40 only at its end: no cut.
  ASSERT_EQ(r.curves_.size(), 3u);
  for (int32_t k = 0; k < 2; k++) EXPECT_NEAR(r.curves_[k].p3.y, 40, 1);
  EXPECT_EQ(r.calls[2].substr(r.calls[2].size() - 2), "f1");
  EXPECT_EQ(r.calls[4].substr(r.calls[4].size() - 2), "f0");
  EXPECT_EQ(r.calls[5], "Spline 200,0 400,0 1 f0");  // doubled
}

TEST(IntersectIterator, OtherMastersAreCutAtTheSameParameters) {
  // Master 1 is master 0 moved by (1000, -300): its cuts must be master 0's
  // moved the same way, not where the knife itself crosses master 1.
  CONTOUR c(2);
  M(c, 0, 0);
  L(c, 300, 0);
  C(c, 400, 0, 400, 300, 300, 300);
  O(c, 0, 600);
  L(c, 0, 300);
  MASTER_TARGETS targets(2);
  CONTOUR made(2);
  SIMPLE_ITERATOR builder(&made);
  const VECTOR knife(IP(150, -100), IP(390, 700));
  INTERSECT_ITERATOR it(&knife, &builder, targets.Targets());
  ASSERT_EQ(c.Iterate(&it, 0, 0, 0), 1);
  ASSERT_EQ(it.found, 1);
  ASSERT_EQ(targets.Outline(0).nodeCount, targets.Outline(1).nodeCount);
  EXPECT_GT(targets.Outline(0).nodeCount, c.nodeCount);
  for (int32_t i = 0; i < targets.Outline(0).nodeCount; i++) {
    const NODE* a = targets.Outline(0).GetNode(i);
    const NODE* b = targets.Outline(1).GetNode(i);
    ASSERT_EQ(a->Type(), b->Type());
    for (int32_t j = 0; j < a->PointCount(); j++) {
      EXPECT_NEAR(b->Point(1, j, 0).x, a->Point(1, j, 0).x + 1000, 1) << i;
      EXPECT_NEAR(b->Point(1, j, 0).y, a->Point(1, j, 0).y - 300, 1) << i;
    }
  }
  // The merge gives each master its own points.
  ASSERT_EQ(targets.MergeInto(made), 1);
  EXPECT_EQ(Nodes(made, 1), Nodes(targets.Outline(1)));

  // A following extremes run without master targets reaches only its own
  // builder.
  const int32_t before = targets.Outline(1).nodeCount;
  CONTOUR again(2);
  SIMPLE_ITERATOR second(&again);
  MAKE_EXTREMES_ITERATOR extremes(&second);
  c.Iterate(&extremes, 0, 0, 0);
  EXPECT_EQ(targets.Outline(1).nodeCount, before);
  EXPECT_GT(again.nodeCount, 0);
}

TEST(MasterTargets, MergeRefusesOutlinesThatDoNotMatch) {
  MASTER_TARGETS targets(2);
  CONTOUR made(2);
  for (int32_t m = 0; m < 2; m++) {
    CONTOUR_ITERATOR* t = targets.Targets()[m];
    const IP a(0, 0), b(100, 0), c(100, 100);
    t->Begin();
    t->MoveTo(&a, 0);
    t->LineTo(&b);
    if (m == 1) t->LineTo(&c);
    t->ClosePath();
    t->End();
  }
  M(made, 0, 0);
  L(made, 100, 0);
  const auto before = Nodes(made, 1);
  EXPECT_EQ(targets.MergeInto(made), 0);
  EXPECT_EQ(Nodes(made, 1), before);
}

}  // namespace
