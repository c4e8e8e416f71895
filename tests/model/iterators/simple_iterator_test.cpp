#include "model/iterators/simple_iterator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

using Nodes_ = std::vector<std::string>;

// Walks the source for master 0 into a fresh target of the given master
// count.
void Rebuild(const CONTOUR& source, CONTOUR& target, uint32_t flags = 0) {
  // The walk's result must be 1; ASSERT_EQ here returns only from Rebuild, so the calling test
  // still runs its own checks.
  SIMPLE_ITERATOR builder(&target);
  ASSERT_EQ(contour_iteration::Iterate(source, &builder, 0, 0, flags), 1);
}

// Outlines that a walk and a rebuild give back node for node.
TEST(SimpleIterator, RebuildsWalkedOutlinesNodeForNode) {
  CONTOUR source(1);
  M(source, 0, 0);
  L(source, 100, 0);
  C(source, 150, 0, 150, 100, 100, 100);
  O(source, 50, 150);
  O(source, 0, 100);  // the run ends at the contour's start
  M(source, 200, 0, nOPEN);
  L(source, 300, 0);
  L(source, 200, 0);  // an open contour keeps its line back to the start
  M(source, 400, 0);
  O(source, 450, 50);
  L(source, 400, 100);
  M(source, 600, 0);  // a run of three off-curve points
  O(source, 700, 0);
  O(source, 700, 100);
  O(source, 600, 100);
  L(source, 600, 50);
  M(source, 1000, 0);  // off-curve points only: P, A, B
  O(source, 1100, 0);
  O(source, 1100, 100);
  // The source has one master, so the targets' master counts of 2 and 16 differ from it; every
  // target master must still get master 0's points.
  for (int32_t masters : {1, 2, 16}) {
    CONTOUR target(masters);
    Rebuild(source, target);
    EXPECT_EQ(target.error, 0);
    EXPECT_EQ(Nodes(target), Nodes(source)) << masters;
    for (int32_t m = 1; m < masters; m++) EXPECT_EQ(Nodes(target, m), Nodes(target, 0));
  }
}

// The walked master's points go into every master of the target.
TEST(SimpleIterator, RebuildsTheWalkedMaster) {
  // With four masters, master m is master 0 moved by MasterOffset(m), e.g. (3000, -900) for m = 3;
  // walking master m must give those shifted points in both target masters.
  CONTOUR source(4);
  M(source, 0, 0);
  C(source, 50, 0, 100, 50, 100, 100);
  O(source, 50, 150);
  O(source, 0, 100);
  for (int32_t master = 0; master < 4; master++) {
    CONTOUR target(2);
    SIMPLE_ITERATOR builder(&target);
    ASSERT_EQ(contour_iteration::Iterate(source, &builder, master, 0, 0), 1);
    EXPECT_EQ(Nodes(target, 0), Nodes(source, master)) << master;
    EXPECT_EQ(Nodes(target, 1), Nodes(source, master)) << master;
  }
}

TEST(SimpleIterator, EmptyContoursVanishExceptTheLast) {
  CONTOUR source(1);
  // The move to (1,1) is replaced by the move to (2,2). The nOPEN move at (4,4) stays although its
  // contour is empty, so (5,5) is appended after it and then replaced by (6,6), which stays as the
  // last node.
  M(source, 1, 1);
  M(source, 2, 2);
  L(source, 3, 3);
  M(source, 4, 4, nOPEN);  // a marked move node is never reused
  M(source, 5, 5);
  M(source, 6, 6);
  CONTOUR target(1);
  Rebuild(source, target);
  EXPECT_EQ(Nodes(target), (Nodes_{"0011:2,2", "0001:3,3", "8011:4,4", "0011:6,6"}));
}

struct OpsCase {
  const char* name;
  std::function<void(SIMPLE_ITERATOR&)> ops;
  Nodes_ nodes;
};

void RunOps(const std::vector<OpsCase>& cases) {
  for (const OpsCase& k : cases) {
    CONTOUR target(2);
    SIMPLE_ITERATOR b(&target);
    // Begin is called here because the cases call the builder directly instead of going through a
    // walk.
    b.Begin();
    k.ops(b);
    EXPECT_EQ(Nodes(target), k.nodes) << k.name;
    EXPECT_EQ(Nodes(target, 1), k.nodes) << k.name;
  }
}

IP P(int32_t x, int32_t y) { return IP(x, y); }
void Move(SIMPLE_ITERATOR& b, IP p, uint16_t mark = 0) { b.MoveTo(&p, mark); }
void Line(SIMPLE_ITERATOR& b, IP p) { b.LineTo(&p); }
void Cubic(SIMPLE_ITERATOR& b, IP p0, IP p1, IP p2, IP p3) {
  const CURVE c(p0, p1, p2, p3);
  b.Curve(&c);
}
// endsAtNode 0 marks the segment's end as an implied junction inside a run of off-curve points, 1
// as a real node.
void Quad(SIMPLE_ITERATOR& b, IP p0, IP p1, IP p2, int32_t endsAtNode) {
  const SHORTSPLINE s(p0, p1, p2);
  b.Spline(&s, endsAtNode);
}

// Points that add nothing are absorbed: lines and curves that stay at the
// last point, straight curves, and the implied junction of two quadratic
// segments.
TEST(SimpleIterator, AbsorbsCoincidentPoints) {
  RunOps({
      {"a line to the last point", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         Line(b, P(0, 0));
         Line(b, P(10, 0));
         Line(b, P(10, 0));
       }, {"0011:0,0", "0001:10,0"}},
      {"a curve that stays at the last point", [](SIMPLE_ITERATOR& b) {
         Move(b, P(5, 5));
         Cubic(b, P(5, 5), P(5, 5), P(5, 5), P(5, 5));
       }, {"0011:5,5"}},
      {"a straight curve becomes a line", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         Cubic(b, P(0, 0), P(10, 0), P(20, 0), P(30, 0));
       }, {"0011:0,0", "0001:30,0"}},
      {"without the straight check it stays a curve", [](SIMPLE_ITERATOR& b) {
         b.straightCheck = 0;
         Move(b, P(0, 0));
         Cubic(b, P(0, 0), P(10, 0), P(20, 0), P(30, 0));
         Cubic(b, P(30, 0), P(30, 0), P(30, 0), P(30, 0));
       }, {"0011:0,0", "3023:30,0;10,0;20,0", "0023:30,0;30,0;30,0"}},
      {"the implied junction of a run is absorbed", [](SIMPLE_ITERATOR& b) {
         Move(b, P(10, 20));
         // Spline points come in doubled units and are halved when stored, but the move point is
         // not: (62,94) becomes 31,47. The junction (91,138) halves to (45,69), and the midpoint
         // of the off-curve points 31,47 and 60,91 is (45.5,69), so the junction adds nothing and
         // is dropped.
         Quad(b, P(20, 40), P(62, 94), P(91, 138), 0);
         Quad(b, P(91, 138), P(120, 182), P(154, 26), 1);
       }, {"0011:10,20", "0041:31,47", "0041:60,91", "0001:77,13"}},
      {"a junction moved off the midpoint stays on the curve", [](SIMPLE_ITERATOR& b) {
         Move(b, P(10, 20));
         // Here the junction halves to (46,69), off the midpoint, so it is kept as an on-curve
         // node.
         Quad(b, P(20, 40), P(62, 94), P(92, 138), 0);
         Quad(b, P(92, 138), P(120, 182), P(154, 26), 1);
       }, {"0011:10,20", "0041:31,47", "0001:46,69", "0041:60,91", "0001:77,13"}},
      {"a segment that ends at a node is not absorbed", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         // (40,40) halves to (20,20), exactly the midpoint of 20,0 and 20,40, yet it stays as a
         // line node because endsAtNode is 1.
         Quad(b, P(0, 0), P(40, 0), P(40, 40), 1);
         Quad(b, P(40, 40), P(40, 80), P(0, 80), 1);
       }, {"0011:0,0", "0041:20,0", "0001:20,20", "0041:20,40", "0001:0,40"}},
      {"halving rounds toward zero", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         // Expected: -3/2 gives -1 and -7/2 gives -3, not -2 and -4.
         Quad(b, P(0, 0), P(-3, 5), P(-7, 9), 1);
       }, {"0011:0,0", "0041:-1,2", "0001:-3,4"}},
      {"a second move replaces an empty contour", [](SIMPLE_ITERATOR& b) {
         Move(b, P(1, 1));
         // The open move replaces the empty contour at (1,1), and since a marked move is never
         // reused, the move to (3,3) is appended.
         Move(b, P(2, 2), nOPEN);
         Move(b, P(3, 3));
       }, {"8011:2,2", "0011:3,3"}},
      {"segments are lines to their end", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         const VECTOR v(P(0, 0), P(8, 9));
         b.Segment(&v);
         // The second segment ends at the last point, so it adds no node.
         b.SegmentWithFlags(&v, 1);
       }, {"0011:0,0", "0001:8,9"}},
      {"on- and off-curve points by flags, duplicates kept", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         const IP a(0, 0), c(5, 6);
         // Unlike LineTo, a point equal to the last one is kept. Flags 0 and 0x10000 gave
         // off-curve nodes here, flags 1 and 2 on-curve ones.
         b.LineToWithFlags(&a, 1);
         b.LineToWithFlags(&c, 0);
         b.LineToWithFlags(&c, 0x10000);
         b.LineToWithFlags(&c, 2);
       }, {"0011:0,0", "0001:0,0", "0041:5,6", "0041:5,6", "0001:5,6"}},
      {"coordinates keep their low 16 bits", [](SIMPLE_ITERATOR& b) {
         // 65543 keeps 7 and -65544 keeps -8.
         Move(b, P(65536 + 7, -65536 - 8));
       }, {"0011:7,-8"}},
  });
}

// Two curves meeting with collinear tangents: fixed when the tangent is
// horizontal or vertical, smooth when both directions are longer than one
// unit; also where the last curve of a closed contour meets its first.
TEST(SimpleIterator, MarksSmoothAndFixedJunctions) {
  struct Case {
    IP in;
    IP out;
    uint16_t bits;
  };
  // in is the step from the incoming curve's last control point to the junction, out the step from
  // the junction to the next curve's first control point. A zero step on either side leaves the
  // junction unmarked.
  const Case cases[] = {
      {P(50, 0), P(40, 0), nFIXED},    {P(0, 50), P(0, 40), nFIXED},
      {P(0, -50), P(0, 40), nFIXED},   {P(1, 0), P(9, 0), nFIXED},
      {P(30, 40), P(60, 80), nSMOOTH}, {P(1, 1), P(1, 1), nSMOOTH},
      {P(30, 40), P(40, 30), 0},       {P(0, 0), P(10, 10), 0},
      {P(30, 40), P(0, 0), 0},         {P(50, 0), P(40, 5), 0},
  };
  for (const Case& k : cases) {
    const std::string name = Pt(k.in) + " then " + Pt(k.out);
    {
      CONTOUR target(1);
      SIMPLE_ITERATOR b(&target);
      Move(b, P(0, 0));
      const IP j(100, 0);
      // The junction is node 1 at (100,0); the last curve ends at (200,0), not at the start, so
      // the move keeps a plain nMOVE header and node 2 stays unmarked.
      Cubic(b, P(0, 0), P(0, 60), j - k.in, j);
      Cubic(b, j, j + k.out, P(200, 60), P(200, 0));
      b.ClosePath();
      ASSERT_EQ(target.nodeCount, 3) << name;
      EXPECT_EQ(target.GetNode(1)->header & nALIGNMENT, k.bits) << name;
      EXPECT_EQ(target.GetNode(2)->header & nALIGNMENT, 0) << name;
      EXPECT_EQ(target.GetNode(0)->header, nMOVE) << name;
    }
    for (uint16_t mark : {uint16_t(0), nOPEN}) {
      // Closed explicitly by a curve back onto the start.
      CONTOUR target(1);
      SIMPLE_ITERATOR b(&target);
      Move(b, P(0, 0), mark);
      // Here the second curve ends at the start, so the start is a junction too: its marks go on
      // both the last curve (node 2) and the move (node 0).
      Cubic(b, P(0, 0), k.out, P(100, 160), P(100, 100));
      Cubic(b, P(100, 100), P(60, 200), P(0, 0) - k.in, P(0, 0));
      b.ClosePath();
      // An nOPEN contour has no junction at its start, so nothing is marked there.
      const uint16_t expect = mark ? 0 : k.bits;
      ASSERT_EQ(target.nodeCount, 3) << name;
      EXPECT_EQ(target.GetNode(2)->header & nALIGNMENT, expect) << name << " mark " << mark;
      EXPECT_EQ(target.GetNode(0)->header & nALIGNMENT, expect) << name << " mark " << mark;
    }
  }
}

TEST(SimpleIterator, DropsClosingLinesOfClosedContoursOnly) {
  RunOps({
      {"closed", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         Line(b, P(100, 0));
         Line(b, P(100, 100));
         // On ClosePath this line back to the start is dropped because the contour is closed; the
         // cases below show that an open contour, a line ending elsewhere, or a curve back to the
         // start is kept.
         Line(b, P(0, 0));
         b.ClosePath();
       }, {"0011:0,0", "0001:100,0", "0001:100,100"}},
      {"closed twice", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         Line(b, P(100, 0));
         Line(b, P(0, 0));
         b.ClosePath();
         // The second ClosePath must not drop the line to (100,0) as well.
         b.ClosePath();
       }, {"0011:0,0", "0001:100,0"}},
      {"open", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0), nOPEN);
         Line(b, P(100, 0));
         Line(b, P(0, 0));
         b.ClosePath();
       }, {"8011:0,0", "0001:100,0", "0001:0,0"}},
      {"not back at the start", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         Line(b, P(100, 0));
         Line(b, P(0, 1));
         b.ClosePath();
       }, {"0011:0,0", "0001:100,0", "0001:0,1"}},
      {"a curve back to the start stays", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         Line(b, P(100, 0));
         Cubic(b, P(100, 0), P(100, 80), P(20, 100), P(0, 0));
         b.ClosePath();
       }, {"0011:0,0", "0001:100,0", "0023:0,0;100,80;20,100"}},
      {"a lone move node", [](SIMPLE_ITERATOR& b) {
         Move(b, P(0, 0));
         b.ClosePath();
       }, {"0011:0,0"}},
  });
}

TEST(SimpleIterator, EndCompactsTheTarget) {
  CONTOUR target(1);
  SIMPLE_ITERATOR b(&target);
  // The constructor reserves room in the target up front; End then trims it so that at most one
  // growStep stays unused.
  EXPECT_GE(target.capacity, 4096u);
  b.Begin();
  EXPECT_EQ(b.masterCount, 1);
  Move(b, P(1, 2));
  Line(b, P(3, 4));
  b.End();
  EXPECT_EQ(b.lastNode, nullptr);
  EXPECT_LE(target.capacity - target.used, target.growStep);
  EXPECT_EQ(Nodes(target), (Nodes_{"0011:1,2", "0001:3,4"}));
}

TEST(SimpleIterator, WithoutATargetNothingIsWritten) {
  // Without a target every call is ignored, and End still leaves lastNode null.
  SIMPLE_ITERATOR b;
  Move(b, P(0, 0));
  Line(b, P(10, 0));
  Cubic(b, P(10, 0), P(20, 10), P(30, 40), P(10, 50));
  Quad(b, P(20, 100), P(40, 120), P(60, 100), 0);
  const IP q(1, 1);
  b.LineToWithFlags(&q, 0);
  b.ClosePath();
  b.End();
  EXPECT_EQ(b.target, nullptr);
  EXPECT_EQ(b.lastNode, nullptr);
}

// A target handed over with nodes of its own keeps them: the first move
// after SetTarget appends, it does not overwrite the last node.
TEST(SimpleIterator, SetTargetOnAnOutlineWithNodesKeepsThem) {
  CONTOUR target(1);
  M(target, 0, 0);
  L(target, 10, 0);
  SIMPLE_ITERATOR b(&target);
  Move(b, P(50, 50));
  Line(b, P(60, 50));
  EXPECT_EQ(Nodes(target), (Nodes_{"0011:0,0", "0001:10,0", "0011:50,50", "0001:60,50"}));
  // The new move is node 2, after the two nodes the target already held.
  EXPECT_EQ(b.moveIndex, 2);
}

// A failed append leaves the error in the target and the builder going on.
TEST(SimpleIterator, StorageFailuresStayInTheTarget) {
  CONTOUR target(1);
  SIMPLE_ITERATOR b(&target);
  // With the error already set every append fails: no node is written, the error stays, and the
  // builder carries on through End.
  target.error = CONTOUR_NO_MEMORY;
  Move(b, P(0, 0));
  Line(b, P(10, 0));
  Cubic(b, P(10, 0), P(20, 10), P(30, 40), P(10, 50));
  b.ClosePath();
  b.End();
  EXPECT_EQ(target.nodeCount, 0);
  EXPECT_EQ(target.error, CONTOUR_NO_MEMORY);

  // Failing in the middle of a contour: the closing line was never
  // written, so no older node is taken for it.
  CONTOUR part(1);
  SIMPLE_ITERATOR c(&part);
  Move(c, P(0, 0));
  Line(c, P(100, 0));
  // The error comes after the line to (100,0) was written, so the line back to (0,0) is lost;
  // ClosePath must not take the line to (100,0) for the closing line and drop it.
  part.error = CONTOUR_NO_MEMORY;
  Line(c, P(0, 0));
  c.ClosePath();
  EXPECT_EQ(Nodes(part), (Nodes_{"0011:0,0", "0001:100,0"}));
}

}  // namespace
