/*
 * Tests contour_iteration::Iterate, which walks a CONTOUR from a start node for one master and
 * reports it to a CONTOUR_ITERATOR as MoveTo, LineTo, Curve, Spline and ClosePath calls, with
 * Begin and End around them when the walk starts at node 0. Recorder logs each call as text with
 * its previous and current nodes as indexes. It also copies the per-master spline, curve and
 * vector arrays the iterator holds at that call. Runs of off-curve points come out as quadratic
 * splines in doubled coordinates, so the midpoint of two off-curve points is their sum and stays
 * whole.
 */
#include "model/iterators/contour_iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

// Records every call as text; the node pointers as indexes in the outline.
class Recorder : public CONTOUR_ITERATOR {
 public:
  explicit Recorder(const CONTOUR& walked) : walked_(walked) {}
  std::vector<std::string> calls;
  // Every master's quadratic segment at each Spline call.
  std::vector<std::vector<SHORTSPLINE>> splineSets;
  std::vector<std::vector<CURVE>> curveSets;
  std::vector<std::vector<VECTOR>> vectorSets;

  void Begin() override { calls.push_back("Begin"); }
  void MoveTo(const IP* p, uint16_t mark) override {
    calls.push_back("MoveTo " + Pt(*p) + " " + std::to_string(mark));
  }
  void Spline(const SHORTSPLINE* s, int32_t endsAtNode) override {
    calls.push_back("Spline " + Pt(s->p0) + " " + Pt(s->p1) + " " + Pt(s->p2) + " e" +
                    std::to_string(endsAtNode) + Nodes());
    // masterCount, splines, prevNode and curNode are read from the CONTOUR_ITERATOR base as the
    // walk left them for this call; one entry is copied per master.
    splineSets.emplace_back(splines, splines + masterCount);
  }
  void Curve(const CURVE* c) override {
    calls.push_back("Curve " + Pt(c->p0) + " " + Pt(c->p1) + " " + Pt(c->p2) + " " + Pt(c->p3) +
                    Nodes());
    curveSets.emplace_back(curves, curves + masterCount);
  }
  void Segment(const VECTOR* v) override { calls.push_back("Segment " + Pt(v->p0)); }
  void LineTo(const IP* p) override {
    calls.push_back("LineTo " + Pt(*p) + Nodes());
    vectorSets.emplace_back(vectors, vectors + masterCount);
  }
  void ClosePath() override {
    calls.push_back("ClosePath" + Nodes());
    vectorSets.emplace_back(vectors, vectors + masterCount);
  }
  void End() override { calls.push_back("End"); }

 private:
  // -1 stands for a null node and -2 for a node outside the walked outline, so a pointer into
  // another outline shows in the text.
  int32_t IndexOf(const NODE* node) const {
    if (node == nullptr) return -1;
    for (int32_t i = 0; i < walked_.nodeCount; i++)
      if (walked_.GetNode(i) == node) return i;
    return -2;
  }
  std::string Nodes() const {
    return " [" + std::to_string(IndexOf(prevNode)) + ">" + std::to_string(IndexOf(curNode)) + "]";
  }
  const CONTOUR& walked_;
};

// A closed contour with a line, a curve and a quadratic run that ends at its
// start; an open contour; a closed contour whose run ends at a line node.
void BuildMixed(CONTOUR& c) {
  M(c, 0, 0);                       // 0
  L(c, 100, 0);                     // 1
  C(c, 150, 0, 150, 100, 100, 100); // 2
  O(c, 50, 150);                    // 3
  O(c, 0, 100);                     // 4
  // nOPEN marks this contour open, and it prints as 32768 in the contour's MoveTo.
  M(c, 200, 0, nOPEN);              // 5
  L(c, 300, 0);                     // 6
  M(c, 400, 0);                     // 7
  O(c, 450, 50);                    // 8
  L(c, 400, 100);                   // 9
}

struct WalkCase {
  const char* name;
  int32_t start;
  uint32_t flags;
  std::vector<std::string> calls;
};

TEST(ContourIterate, CallSequencesByStartAndFlags) {
  // Spline points are doubled: the run after the curve starts at 100,100, shown as 200,200,
  // off-curve 50,150 shows as 100,300, and 50,250 is the sum of the off-curve points 50,150 and
  // 0,100. e is 1 where the run ends at a line node such as node 9, and 0 where it ends at a
  // midpoint or at its contour's start.
  const std::vector<std::string> first = {
      "MoveTo 0,0 0",
      "LineTo 100,0 [0>1]",
      "Curve 100,0 150,0 150,100 100,100 [1>2]",
      "Spline 200,200 100,300 50,250 e0 [3>4]",
      "Spline 50,250 0,200 0,0 e0 [4>0]",
      "ClosePath [4>0]",
  };
  auto cat = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The open contour still gets a ClosePath from its last node back to its move node.
  const std::vector<std::string> open = {"MoveTo 200,0 32768", "LineTo 300,0 [5>6]",
                                         "ClosePath [6>5]"};
  const std::vector<std::string> last = {"MoveTo 400,0 0", "Spline 800,0 900,100 800,200 e1 [8>9]",
                                         "ClosePath [9>7]"};
  // A negative start walks from node 0 without Begin and End. Flag 1 skips open contours and flag
  // 2 closed ones; 0x10001 acts as 1. Starting at node 9 gives only its LineTo, so off-curve node
  // 8 never becomes a spline, and starting at the node count gives nothing.
  const std::vector<WalkCase> cases = {
      {"start 0", 0, 0, cat({{"Begin"}, first, open, last, {"End"}})},
      {"start -1", -1, 0, cat({first, open, last})},
      {"start -7", -7, 0, cat({first, open, last})},
      {"start 0, skip open", 0, 1, cat({{"Begin"}, first, last, {"End"}})},
      {"start 0, skip closed: the last contour skipped is not closed", 0, 2,
       cat({{"Begin"}, open, {"End"}})},
      {"start -1, skip closed", -1, 2, open},
      {"high flag bits do not count", 0, 0x10001, cat({{"Begin"}, first, last, {"End"}})},
      {"start 2: the run ends at its contour's start, nothing closes that contour",
       2,
       0,
       {"Curve 100,0 150,0 150,100 100,100 [1>2]", "Spline 200,200 100,300 50,250 e0 [3>4]",
        "Spline 50,250 0,200 0,0 e0 [4>0]", "MoveTo 200,0 32768", "LineTo 300,0 [5>6]",
        "ClosePath [6>5]", "MoveTo 400,0 0", "Spline 800,0 900,100 800,200 e1 [8>9]"}},
      {"start 6", 6, 0, {"LineTo 300,0 [5>6]", "MoveTo 400,0 0",
                         "Spline 800,0 900,100 800,200 e1 [8>9]"}},
      {"start 9: no run is open when the walk starts", 9, 0, {"LineTo 400,100 [8>9]"}},
      {"start at the node count", 10, 0, {}},
  };
  for (const WalkCase& k : cases) {
    CONTOUR c(1);
    BuildMixed(c);
    Recorder r(c);
    EXPECT_EQ(contour_iteration::Iterate(c, &r, 0, k.start, k.flags), 1) << k.name;
    EXPECT_EQ(r.calls, k.calls) << k.name;
    EXPECT_EQ(r.masterCount, 1) << k.name;
  }
}

TEST(ContourIterate, SkippedContoursAreClosedOnce) {
  struct Case {
    const char* name;
    std::vector<uint16_t> marks;  // one contour of a move and a line each
    uint32_t flags;
    std::vector<std::string> calls;
  };
  // Contour i has its move at node 2i and its line at 2i + 1. Each kept contour gets exactly one
  // ClosePath however many skipped contours follow it.
  const std::vector<Case> cases = {
      {"skipped between", {0, nOPEN, 0}, 1,
       {"Begin", "MoveTo 0,0 0", "LineTo 10,0 [0>1]", "ClosePath [1>0]", "MoveTo 200,0 0",
        "LineTo 210,0 [4>5]", "ClosePath [5>4]", "End"}},
      {"skipped at the end", {0, nOPEN}, 1,
       {"Begin", "MoveTo 0,0 0", "LineTo 10,0 [0>1]", "ClosePath [1>0]", "End"}},
      {"two skipped at the end", {0, nOPEN, nOPEN}, 1,
       {"Begin", "MoveTo 0,0 0", "LineTo 10,0 [0>1]", "ClosePath [1>0]", "End"}},
      {"skipped first", {nOPEN, 0}, 1,
       {"Begin", "MoveTo 100,0 0", "LineTo 110,0 [2>3]", "ClosePath [3>2]", "End"}},
      {"every contour skipped", {0, 0}, 2, {"Begin", "End"}},
  };
  for (const Case& k : cases) {
    CONTOUR c(1);
    for (size_t i = 0; i < k.marks.size(); i++) {
      M(c, int32_t(100 * i), 0, k.marks[i]);
      L(c, int32_t(100 * i + 10), 0);
    }
    Recorder r(c);
    contour_iteration::Iterate(c, &r, 0, 0, k.flags);
    EXPECT_EQ(r.calls, k.calls) << k.name;
  }
}

TEST(ContourIterate, EmptyOutlineAndLoneMoveNodes) {
  CONTOUR empty(2);
  Recorder r0(empty);
  contour_iteration::Iterate(empty, &r0, 1, 0, 0);
  // An outline with no nodes still gets one ClosePath with both nodes null, and a lone move node
  // closes onto itself.
  EXPECT_EQ(r0.calls, (std::vector<std::string>{"Begin", "ClosePath [-1>-1]", "End"}));
  Recorder r1(empty);
  contour_iteration::Iterate(empty, &r1, 0, -1, 0);
  EXPECT_EQ(r1.calls, (std::vector<std::string>{"ClosePath [-1>-1]"}));

  CONTOUR lone(1);
  M(lone, 5, 5);
  M(lone, 7, 7);
  Recorder r2(lone);
  contour_iteration::Iterate(lone, &r2, 0, 0, 0);
  EXPECT_EQ(r2.calls, (std::vector<std::string>{"Begin", "MoveTo 5,5 0", "ClosePath [0>0]",
                                                "MoveTo 7,7 0", "ClosePath [1>1]", "End"}));
}

TEST(ContourIterate, OffCurveOnlyContourClosesAtItsStart) {
  CONTOUR c(1);
  M(c, 0, 0);
  O(c, 100, 0);
  O(c, 100, 100);
  Recorder r(c);
  contour_iteration::Iterate(c, &r, 0, 0, 0);
  // 100,0 doubles to 200,0, the midpoint of 100,0 and 100,100 is 200,100, and the run wraps to the
  // start 0,0, so it ends with e0.
  EXPECT_EQ(r.calls, (std::vector<std::string>{
                         "Begin", "MoveTo 0,0 0", "Spline 0,0 200,0 200,100 e0 [1>2]",
                         "Spline 200,100 200,200 0,0 e0 [2>0]", "ClosePath [2>0]", "End"}));
}

TEST(ContourIterate, CurveNodeLeavesTheRunOpen) {
  // The run's pending control point survives the curve and the run ends at
  // the next line node.
  CONTOUR c(1);
  M(c, 0, 0);
  O(c, 10, 20);
  C(c, 30, 40, 50, 60, 70, 80);
  L(c, 90, 100);
  Recorder r(c);
  contour_iteration::Iterate(c, &r, 0, 0, 0);
  // The curve begins at the pending off-curve point 10,20. After it, the run goes from 0,0 through
  // the control 20,40 (10,20 doubled) to the line node 90,100, doubled to 180,200, with e1.
  EXPECT_EQ(r.calls, (std::vector<std::string>{
                         "Begin", "MoveTo 0,0 0", "Curve 10,20 30,40 50,60 70,80 [1>2]",
                         "Spline 0,0 20,40 180,200 e1 [2>3]", "ClosePath [3>0]", "End"}));
}

// Every master's entry of the per-master arrays holds that master's segment
// (the first master's shifted by the master's offset; doubled for splines),
// whichever master is walked, and the argument is the walked master's entry.
TEST(ContourIterate, EveryMasterCarriesItsSegments) {
  for (int32_t masters : {1, 2, 4, 16}) {
    CONTOUR c(masters);
    M(c, 0, 0);
    O(c, 100, 0);    // a run of four off-curve points
    O(c, 200, 100);
    O(c, 200, 200);
    O(c, 100, 300);
    L(c, 0, 300);
    C(c, -50, 250, -50, 50, -10, 10);
    O(c, 50, -20);   // a run that ends at the contour's start
    O(c, 20, -30);
    M(c, 500, 500);
    L(c, 600, 500);
    for (int32_t walked = 0; walked < masters; walked++) {
      CONTOUR ref(1);  // the first master alone
      ref.CopyFromMaster(&c, 0);
      Recorder base(ref);
      contour_iteration::Iterate(ref, &base, 0, 0, 0);
      Recorder r(c);
      contour_iteration::Iterate(c, &r, walked, 0, 0);
      // Six splines: the four off-curve points between 0,0 and 0,300 give four, and the two before
      // the wrap back to 0,0 give two.
      ASSERT_EQ(r.splineSets.size(), 6u);
      ASSERT_EQ(r.splineSets.size(), base.splineSets.size());
      for (size_t k = 0; k < r.splineSets.size(); k++) {
        const SHORTSPLINE& s0 = base.splineSets[k][0];
        ASSERT_EQ(int32_t(r.splineSets[k].size()), masters);
        for (int32_t m = 0; m < masters; m++) {
          // Spline coordinates are doubled, so each master's offset is doubled with them, while
          // curves and vectors carry it once.
          const IP d = 2 * MasterOffset(m);
          EXPECT_EQ(r.splineSets[k][m], SHORTSPLINE(s0.p0 + d, s0.p1 + d, s0.p2 + d))
              << masters << " masters, walked " << walked << ", spline " << k << ", master " << m;
        }
      }
      ASSERT_EQ(r.curveSets.size(), 1u);
      for (int32_t m = 0; m < masters; m++) {
        const IP d = MasterOffset(m);
        const CURVE& c0 = base.curveSets[0][0];
        EXPECT_EQ(r.curveSets[0][m], CURVE(c0.p0 + d, c0.p1 + d, c0.p2 + d, c0.p3 + d));
      }
      ASSERT_EQ(r.vectorSets.size(), base.vectorSets.size());
      for (size_t k = 0; k < r.vectorSets.size(); k++)
        for (int32_t m = 0; m < masters; m++) {
          const IP d = MasterOffset(m);
          const VECTOR& v0 = base.vectorSets[k][0];
          EXPECT_EQ(r.vectorSets[k][m], VECTOR(v0.p0 + d, v0.p1 + d)) << k << " " << m;
        }
      // The argument is the walked master's entry: shifted by its offset.
      CONTOUR shifted(1);
      shifted.CopyFromMaster(&c, walked);
      Recorder expect(shifted);
      contour_iteration::Iterate(shifted, &expect, 0, 0, 0);
      // Matching the call text against a walk of a one-master copy of the walked master shows that
      // the callback arguments are that master's entries.
      EXPECT_EQ(r.calls, expect.calls) << masters << " masters, walked " << walked;
    }
  }
}

TEST(ContourIterate, DoubledRunCoordinatesOfTheWorkedExample) {
  // Off-curve points A and B between on-curve P and a line node E.
  CONTOUR c(1);
  M(c, 10, 20);  // P
  O(c, 31, 47);  // A
  O(c, 60, 91);  // B
  L(c, 77, 13);  // E
  Recorder r(c);
  contour_iteration::Iterate(c, &r, 0, -1, 0);
  ASSERT_EQ(r.splineSets.size(), 2u);
  // P doubled is 20,40 and A doubled 62,94. The midpoint of A and B is their sum, 31 + 60, 47 + 91
  // = 91,138. B doubled is 120,182 and E doubled 154,26.
  EXPECT_EQ(r.splineSets[0][0], SHORTSPLINE(IP(20, 40), IP(62, 94), IP(91, 138)));
  EXPECT_EQ(r.splineSets[1][0], SHORTSPLINE(IP(91, 138), IP(120, 182), IP(154, 26)));
  EXPECT_EQ(r.calls[1], "Spline 20,40 62,94 91,138 e0 [1>2]");
  EXPECT_EQ(r.calls[2], "Spline 91,138 120,182 154,26 e1 [2>3]");
}

TEST(ContourIterate, UnknownNodeTypesArePassedOverButGiveThePreviousPoint) {
  CONTOUR c(1);
  M(c, 0, 0);
  // Node type 0x31 produces no call, but its point 40,50 becomes the previous point, so the line's
  // vector starts there and its prevNode is node 1.
  Add(c, 0x31, {IP(40, 50)});  // not a type the walk knows
  L(c, 60, 70);
  Recorder r(c);
  contour_iteration::Iterate(c, &r, 0, 0, 0);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"Begin", "MoveTo 0,0 0", "LineTo 60,70 [1>2]",
                                               "ClosePath [2>0]", "End"}));
  ASSERT_FALSE(r.vectorSets.empty());
  EXPECT_EQ(r.vectorSets[0][0], VECTOR(IP(40, 50), IP(60, 70)));
}

// A master outside the outline's masters, a start past the node count or no
// iterator: refused, and the iterator hears nothing.
TEST(ContourIterate, RefusesABadMasterOrStart) {
  CONTOUR c(2);
  M(c, 0, 0);
  L(c, 10, 0);
  struct Case {
    int32_t master;
    int32_t start;
  };
  for (const Case& k : {Case{-1, 0}, Case{2, 0}, Case{16, -1}, Case{0, 3}, Case{1, 1000},
                        Case{-5, 1}, Case{0, INT32_MAX}}) {
    Recorder r(c);
    // Masters outside 0 to 1 and starts past the node count 2 return 0 before any call, and
    // masterCount stays 0.
    EXPECT_EQ(contour_iteration::Iterate(c, &r, k.master, k.start, 0), 0)
        << k.master << " " << k.start;
    EXPECT_TRUE(r.calls.empty()) << k.master << " " << k.start;
    EXPECT_EQ(r.masterCount, 0);
  }
  EXPECT_EQ(contour_iteration::Iterate(c, nullptr, 0, 0, 0), 0);
  CONTOUR empty(1);
  Recorder r(empty);
  EXPECT_EQ(contour_iteration::Iterate(empty, &r, 0, 1, 0), 0);
  EXPECT_TRUE(r.calls.empty());
  // The last node index and the node count are still good starts.
  Recorder ok(c);
  // Start 2 equals the node count: it is accepted with nothing to report, and masterCount is still
  // set to 2.
  EXPECT_EQ(contour_iteration::Iterate(c, &ok, 1, 2, 0), 1);
  EXPECT_TRUE(ok.calls.empty());
  EXPECT_EQ(ok.masterCount, 2);
}

// The operations with a flags word pass on to the plain operations.
TEST(ContourIterator, FlaggedOperationsPassOn) {
  CONTOUR none(1);
  Recorder r(none);
  const IP p(3, 4);
  const VECTOR v(IP(1, 2), p);
  const CURVE c(IP(0, 0), IP(1, 1), IP(2, 2), p);
  const SHORTSPLINE s(IP(0, 0), IP(2, 2), IP(6, 8));
  // 1 is endsAtNode and 7 a flags word that the plain calls do not show; prevNode and curNode are
  // null outside a walk, hence [-1>-1].
  r.SplineWithFlags(&s, 1, 7);
  r.CurveWithFlags(&c, 7);
  r.SegmentWithFlags(&v, 7);
  r.LineToWithFlags(&p, 7);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"Spline 0,0 2,2 6,8 e1 [-1>-1]",
                                               "Curve 0,0 1,1 2,2 3,4 [-1>-1]", "Segment 1,2",
                                               "LineTo 3,4 [-1>-1]"}));
}

}  // namespace
