/*
 * Exercises CONTOUR's queries and edits on small outlines built from NodeDesc lists, where Outline
 * gives each node one position in every master and point. Most tests start from the three-contour
 * fixture Three and check indices, closure, selection, open marks, bounds, small-contour removal,
 * per-master offsets and scaling, master permutation and copying, construction from one master or
 * a blend, and point comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/geometry/rect.h"
#include "model/geometry/weights.h"
#include "model/outline/contour.h"
#include "tests/model/outline/contour_fixture.h"

using namespace contour_test;

namespace {

// One node's header flags and the single position that Outline copies into every master and every
// point of that node.
struct NodeDesc {
  uint16_t header;
  int16_t x, y;
};

// Nodes of one position in every master and point.
std::unique_ptr<CONTOUR> Outline(int32_t masters, std::initializer_list<NodeDesc> nodes) {
  // The returned unique_ptr owns the contour; nodes are appended in list order, so list position
  // equals node index.
  auto c = std::make_unique<CONTOUR>(masters);
  for (const NodeDesc& n : nodes) {
    NODE_BUFFER b = Flat(masters, n.header, n.x, n.y);
    c->AddNode(b.Node());
  }
  return c;
}

// Three contours: a closed square (last node on the start), an open-marked
// triangle, and a lone move node.
//   0 move (0,0)  1 line (100,0)  2 curve (100,100)  3 line (0,0)
//   4 move|open (200,0)  5 line (300,0)  6 off (250,90)
//   7 move (500,500)
std::unique_ptr<CONTOUR> Three() {
  return Outline(1, {{nMOVE, 0, 0}, {nLINE, 100, 0}, {nCURVE, 100, 100}, {nLINE, 0, 0},
                     {nMOVE | nOPEN, 200, 0}, {nLINE, 300, 0}, {nOFF, 250, 90},
                     {nMOVE, 500, 500}});
}

// Keeps whole header words, flag bits included, so comparing two results also checks that
// selection and open marks carried over.
std::vector<uint16_t> Headers(const CONTOUR& c) {
  std::vector<uint16_t> h;
  for (int32_t i = 0; i < c.nodeCount; i++) h.push_back(c.GetNode(i)->header);
  return h;
}

TEST(ContourQueries, Navigation) {
  auto c_holder = Three();
  const CONTOUR& c = *c_holder;
  // With -1 the total is returned; otherwise the zero-based contour holding the node, so node 7
  // gives 2 and index 100, past the end, also gives the last contour, 2.
  EXPECT_EQ(c.CountContours(-1), 3);
  EXPECT_EQ(c.CountContours(0), 0);
  EXPECT_EQ(c.CountContours(4), 1);
  EXPECT_EQ(c.CountContours(6), 1);
  EXPECT_EQ(c.CountContours(7), 2);
  EXPECT_EQ(c.CountContours(100), 2);

  // Each row is a node index and its contour's first and last node; index 8 equals nodeCount and
  // yields the whole outline, 0 to 7.
  const struct { int32_t i, start, end; } spans[] = {
      {0, 0, 3}, {2, 0, 3}, {3, 0, 3}, {4, 4, 6}, {6, 4, 6}, {7, 7, 7}, {8, 0, 7}};
  for (auto s : spans) {
    EXPECT_EQ(c.GetContourStart(s.i), s.start) << s.i;
    EXPECT_EQ(c.GetContourEnd(s.i), s.end) << s.i;
  }
  EXPECT_EQ(c.InDifferentContours(1, 3), 0);
  EXPECT_EQ(c.InDifferentContours(3, 4), 1);

  // An outline with no nodes still answers 0 for a start and counts no contours.
  const CONTOUR empty(1);
  EXPECT_EQ(empty.GetContourStart(0), 0);
  EXPECT_EQ(empty.CountContours(-1), 0);
}

TEST(ContourQueries, ClosedContoursAndSegments) {
  auto c_holder = Three();
  CONTOUR& c = *c_holder;
  // Node 2 lies in the square, whose last node 3 sits on its start (0,0); the low 16 bits return
  // that last node's header, here nLINE.
  EXPECT_EQ(c.IsClosedContour(-1, 2, nullptr) & 0xffff, nLINE);
  EXPECT_NE(c.IsClosedContour(0, 0, c.GetNode(0)), 0);
  EXPECT_NE(c.IsClosedContour(-1, 3, c.GetNode(3)), 0);
  EXPECT_EQ(c.IsClosedContour(-1, 5, nullptr), 0) << "ends away from its start";
  EXPECT_EQ(c.IsClosedContour(-1, 7, nullptr), 0) << "a lone move node";
  // Index 8 is past the last node, so no contour is found and 0 comes back.
  EXPECT_EQ(c.IsClosedContour(-1, 8, nullptr), 0);
  c.GetNode(3)->header |= nSELECTED;
  // Setting nSELECTED on node 3 shows up in the result, proving the header returned is the closing
  // node's.
  EXPECT_EQ(c.IsClosedContour(-1, 1, nullptr) & 0xffff, nLINE | nSELECTED);
  // 5 nodes that are not moves, plus the triangle's closing segment.
  EXPECT_EQ(c.CountSegments(), 6);

  // Two masters: closed in master 0 only.
  auto two_holder = Outline(2, {{nMOVE, 0, 0}, {nLINE, 10, 0}, {nLINE, 0, 0}});
  CONTOUR& two = *two_holder;
  // Master 1's last point moves to (1,0), so the contour returns to its start in master 0 only.
  two.GetNode(2)->Point(2, 0, 1) = SHORTPOINT(1, 0);
  EXPECT_NE(two.IsClosedContour(0, 1, nullptr), 0);
  EXPECT_EQ(two.IsClosedContour(1, 1, nullptr), 0);
  EXPECT_EQ(two.IsClosedContour(-1, 1, nullptr), 0);
  // Not closed in every master, so its closing segment counts: two line nodes plus one gives 3.
  EXPECT_EQ(two.CountSegments(), 3);
}

TEST(ContourQueries, Selection) {
  auto c_holder = Three();
  CONTOUR& c = *c_holder;
  // The sentinel -7 shows that CountSelected leaves its out value unchanged when nothing is
  // selected.
  int32_t last = -7;
  EXPECT_EQ(c.HasSelection(), 0);
  EXPECT_EQ(c.HasUnselected(), 1);
  EXPECT_EQ(c.CountSelected(&last), 0);
  EXPECT_EQ(last, -7);
  c.GetNode(1)->header |= nSELECTED;
  c.GetNode(5)->header |= nSELECTED;
  EXPECT_EQ(c.CountSelected(&last), 2);
  // With nodes 1 and 5 selected, the out value receives the highest selected index, 5.
  EXPECT_EQ(last, 5);
  // Node 3 stands for the square and node 4 for the triangle; each holds one selected node.
  EXPECT_EQ(c.ContourHasSelection(3), 1);
  EXPECT_EQ(c.ContourHasSelection(4), 1);
  EXPECT_EQ(c.ContourHasSelection(7), 0);
  c.InvertSelection();
  // Inverting two selected nodes among eight leaves six selected.
  EXPECT_EQ(c.CountSelected(nullptr), 6);
  c.SelectAll();
  EXPECT_EQ(c.HasUnselected(), 0);
  c.DeselectAll();
  EXPECT_EQ(c.HasSelection(), 0);
  EXPECT_EQ(CONTOUR(1).HasUnselected(), 0);
}

TEST(ContourQueries, MarksAndKinds) {
  auto c_holder = Three();
  CONTOUR& c = *c_holder;
  // The triangle's nOPEN, node 2's curve and node 6's off-curve point make the three answers 1.
  EXPECT_EQ(c.HasMarkedContour(), 1);
  EXPECT_EQ(c.HasCurveNodes(), 1);
  EXPECT_EQ(c.HasSplineNodes(), 1);
  c.GetNode(7)->header |= nOPEN;  // a marked contour that is its move node only
  // The extracted outline holds nodes 4 to 7, the triangle and the marked lone move node, in their
  // order.
  auto marked = c.ExtractMarkedContours();
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->masterCount, 1);
  EXPECT_EQ(Ids(*marked), (std::vector<int32_t>{200, 300, 250, 500}));

  c.GetNode(0)->header |= nOPEN;  // closed explicitly: keeps its mark
  // Only the triangle, which ends away from its start, loses its mark; the explicitly closed
  // square and the lone move node keep theirs.
  c.ClearOpenContourMarks();
  EXPECT_TRUE(c.GetNode(0)->header & nOPEN);
  EXPECT_FALSE(c.GetNode(4)->header & nOPEN);
  EXPECT_TRUE(c.GetNode(7)->header & nOPEN);

  auto lines_holder = Outline(1, {{nMOVE, 0, 0}, {nLINE, 1, 1}});
  const CONTOUR& lines = *lines_holder;
  EXPECT_EQ(lines.HasCurveNodes(), 0);
  EXPECT_EQ(lines.HasSplineNodes(), 0);
  EXPECT_EQ(lines.HasMarkedContour(), 0);
}

TEST(ContourQueries, BoundsTakeControlPoints) {
  CONTOUR c(2);
  NODE_BUFFER move = Flat(2, nMOVE, 0, 0);
  NODE_BUFFER curve = MakeNode(2, nCURVE, 10, 10);  // points up to (211, 210)
  c.AddNode(move.Node());
  c.AddNode(curve.Node());
  SHORTRECT r;
  // Master 1 alone ends one unit lower at y 209, while -1 spans all masters and reaches (211,
  // 210).
  c.GetBounds(&r, 1);
  EXPECT_EQ(r, SHORTRECT(0, 0, 211, 210 - 1));
  c.GetBounds(&r, -1);
  EXPECT_EQ(r, SHORTRECT(0, 0, 211, 210));
  // An empty outline yields an empty rectangle.
  CONTOUR(1).GetBounds(&r, 0);
  EXPECT_TRUE(r.IsEmpty());
}

TEST(ContourQueries, RemoveSmallContours) {
  // The contour spans 5 units; a size of 6 removes it and a size of 5 keeps it, so only extents
  // below the size go.
  for (auto [size, removed] : {std::pair{6, 1}, std::pair{5, 0}}) {
    auto c_holder = Outline(1, {{nMOVE, 0, 0}, {nLINE, 5, 5}});
  CONTOUR& c = *c_holder;
    EXPECT_EQ(c.RemoveSmallContours(0, size), removed) << size;
    EXPECT_EQ(c.nodeCount, removed ? 0 : 2);
  }
  // Two small contours in a row, a large one between: the walk goes on
  // where a removed contour started.
  auto c_holder = Outline(1, {{nMOVE, 0, 0}, {nLINE, 2, 2}, {nMOVE, 9, 9}, {nLINE, 10, 10},
                          {nMOVE, 0, 0}, {nLINE, 100, 0}, {nLINE, 100, 100},
                          {nMOVE, 7, 7}, {nCURVE, 8, 8}});
  CONTOUR& c = *c_holder;
  // Three small contours go, yet the result is 1, not a count; only the 100-unit contour remains.
  EXPECT_EQ(c.RemoveSmallContours(0, 50), 1);
  EXPECT_EQ(Ids(c), (std::vector<int32_t>{0, 100, 100}));
  ExpectConsistent(c);
  // A curve's control points count.
  auto curved_holder = Outline(1, {{nMOVE, 0, 0}, {nCURVE, 0, 0}});
  CONTOUR& curved = *curved_holder;
  curved.GetNode(1)->Points()[1] = SHORTPOINT(0, 80);
  // Node 1's control point at (0,80) gives an 80-unit extent, at least 50, so the contour stays.
  EXPECT_EQ(curved.RemoveSmallContours(0, 50), 0);
}

TEST(ContourQueries, ScaleAndOffsetRanges) {
  auto make = [] { return Outline(2, {{nMOVE, 10, 10}, {nLINE, 20, 20}, {nCURVE, 30, 30}}); };
  auto holder = make();
  CONTOUR* c = holder.get();
  // Master 1 only, from node 1 to the end: node 0 stays at (10,10) and node 2's control point
  // moves with it, while master 0 is untouched.
  c->OffsetNodes(1, SHORTPOINT(1, -1), 1, -1);
  EXPECT_EQ(c->GetNode(0)->Point(2, 0, 1), SHORTPOINT(10, 10));
  EXPECT_EQ(c->GetNode(1)->Point(2, 0, 1), SHORTPOINT(21, 19));
  EXPECT_EQ(c->GetNode(2)->Point(2, 2, 1), SHORTPOINT(31, 29));
  EXPECT_EQ(c->GetNode(2)->Point(2, 2, 0), SHORTPOINT(30, 30));

  holder = make();
  c = holder.get();
  // Only node 0's master-1 point halves, (10,10) to (5,5); nodes 1 and 2 keep their master-0
  // points.
  c->ScaleNodes(-1, 0.5, 0, 1);
  EXPECT_EQ(c->GetNode(0)->Point(2, 0, 1), SHORTPOINT(5, 5));
  EXPECT_EQ(c->GetNode(1)->Point(2, 0, 0), SHORTPOINT(10, 10));
  EXPECT_EQ(c->GetNode(2)->Point(2, 0, 0), SHORTPOINT(30, 30));

  holder = make();
  c = holder.get();
  // Node 2's point 1 in master 0 goes from (30,30) to (30*2, 30*-0.5) = (60,-15); master 1 keeps
  // (30,30).
  c->ScaleNodesXY(0, 2.0, -0.5, 2, 2);
  EXPECT_EQ(c->GetNode(2)->Point(2, 1, 0), SHORTPOINT(60, -15));
  EXPECT_EQ(c->GetNode(2)->Point(2, 1, 1), SHORTPOINT(30, 30));

  // Ranges and masters that do not exist change nothing.
  const auto original = make();
  holder = make();
  c = holder.get();
  c->OffsetNodes(0, SHORTPOINT(1, 1), 3, -1);
  c->OffsetNodes(0, SHORTPOINT(1, 1), 1, 5);
  c->OffsetNodes(0, SHORTPOINT(1, 1), 2, 1);
  c->OffsetNodes(2, SHORTPOINT(1, 1), 0, -1);
  c->ScaleNodes(-2, 3.0, 0, -1);
  EXPECT_EQ(c->EqualPoints(original.get(), -1, -1), 1);
}

TEST(ContourQueries, MasterCopiesAndPermutations) {
  CONTOUR c(4);
  NODE_BUFFER move = MakeNode(4, nMOVE, 0, 0), curve = MakeNode(4, nCURVE | nSMOOTH, 10, 10);
  c.AddNode(move.Node());
  c.AddNode(curve.Node());
  const int32_t order[4] = {3, 2, 1, 0};
  CONTOUR p(4);
  p.Copy(&c);
  // New master i takes the old master order[i], so new master 0 matches old 3 and new 2 matches
  // old 1.
  p.PermuteMasters(order);
  EXPECT_EQ(p.EqualPoints(&c, 0, 3), 1);
  EXPECT_EQ(p.EqualPoints(&c, 2, 1), 1);
  EXPECT_EQ(p.EqualPoints(&c, 0, 0), 0);
  const int32_t bad[4] = {0, 1, 2, 4};
  p.PermuteMasters(bad);
  EXPECT_EQ(p.EqualPoints(&c, 0, 3), 1) << "an order naming no master changes nothing";

  CONTOUR all(4);
  all.Copy(&c);
  // Every master of the copy then matches c's master 2.
  all.CopyMasterToAll(2);
  for (int32_t m = 0; m < 4; m++) EXPECT_EQ(all.EqualPoints(&c, m, 2), 1);
}

TEST(ContourQueries, ConstructFromMasterOrBlend) {
  CONTOUR c(2);
  NODE_BUFFER move = MakeNode(2, nMOVE | nOPEN, 0, 0), curve = MakeNode(2, nCURVE | nSELECTED, 10, 10);
  c.AddNode(move.Node());
  c.AddNode(curve.Node());

  CONTOUR one(1);
  // The one-master result keeps every header, nOPEN and nSELECTED included, and master 1's points.
  one.ConstructFromMaster(c, 1, nullptr);
  EXPECT_EQ(one.masterCount, 1);
  EXPECT_EQ(Headers(one), Headers(c));
  EXPECT_EQ(one.EqualPoints(&c, 0, 1), 1);

  WEIGHTVECTOR half(2);
  half.SetEqual();
  CONTOUR blend(2);
  blend.ConstructFromMaster(c, -1, &half);
  EXPECT_EQ(blend.masterCount, 1);
  EXPECT_EQ(blend.growStep, 40u);
  // Masters differ by (1, -1): blends land on halves and round down.
  EXPECT_EQ(blend.GetNode(1)->Points()[0], SHORTPOINT(10, 9));
  EXPECT_EQ(blend.GetNode(1)->Points()[2], SHORTPOINT(210, 209));

  // Built from its own master 0, c now differs from `one`, which came from master 1.
  c.ConstructFromMaster(c, 0, nullptr);  // from itself
  EXPECT_EQ(c.masterCount, 1);
  EXPECT_EQ(c.EqualPoints(&one, -1, -1), 0);
  EXPECT_EQ(c.GetNode(1)->Points()[0], SHORTPOINT(10, 10));
}

TEST(ContourQueries, Comparisons) {
  auto a_holder = Three();
  const CONTOUR& a = *a_holder;
  auto b_holder = Three();
  CONTOUR& b = *b_holder;
  EXPECT_EQ(a.SameStructure(b), 1);
  EXPECT_EQ(a.EqualPoints(&b, -1, -1), 1);
  b.GetNode(2)->header |= nSELECTED | nSMOOTH;  // flags are not the type
  EXPECT_EQ(a.SameStructure(b), 1);
  EXPECT_EQ(a.EqualPoints(&b, 0, 0), 1);
  b.GetNode(2)->Points()[2] = SHORTPOINT(1, 1);  // a control point
  EXPECT_EQ(a.EqualPoints(&b, 0, 0), 0);
  EXPECT_EQ(a.EqualPoints(nullptr, 0, 0), 0);

  // Node 2 is a line here, not a curve, and node 4 lacks nOPEN, so neither structure nor points
  // match.
  auto other_holder = Outline(1, {{nMOVE, 0, 0}, {nLINE, 100, 0}, {nLINE, 100, 100}, {nLINE, 0, 0},
                                    {nMOVE, 200, 0}, {nLINE, 300, 0}, {nOFF, 250, 90}, {nMOVE, 500, 500}});
  const CONTOUR& other = *other_holder;
  EXPECT_EQ(a.SameStructure(other), 0);
  EXPECT_EQ(a.EqualPoints(&other, 0, 0), 0) << "node types must match";
  auto two_holder = Outline(2, {{nMOVE, 0, 0}});
  const CONTOUR& two = *two_holder;
  auto one_holder = Outline(1, {{nMOVE, 0, 0}});
  const CONTOUR& one = *one_holder;
  EXPECT_EQ(two.SameStructure(one), 0);
  // With -1 every master is compared, and the master counts differ; comparing master 1 with master
  // 0 succeeds because Outline gives both masters one position.
  EXPECT_EQ(two.EqualPoints(&one, -1, 0), 0);
  EXPECT_EQ(two.EqualPoints(&one, 1, 0), 1);
  EXPECT_EQ(two.EqualPoints(&one, 0, 1), 0) << "master 1 of a one-master outline";
}

}  // namespace
