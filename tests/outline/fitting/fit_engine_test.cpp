// The path fitting engine: the appending rules, replay order, the node
// classification, refitting, and Simplify Path's modes and runs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outline/fitting/fit_engine.h"
#include "outline/fitting/simplify_path.h"

namespace {

// What a replay reports, as text: "M x y", "L x y", "C ...", "Z".
class RECORDER : public FIT_EMITTER {
 public:
  // Each replayed command is kept as one string, so a whole replay can be compared with one
  // expected list.
  std::vector<std::string> ops;
  void MoveTo(double x, double y) override { ops.push_back("M " + N(x) + " " + N(y)); }
  void LineTo(double x, double y) override { ops.push_back("L " + N(x) + " " + N(y)); }
  void CurveTo(double a, double b, double c, double d, double x, double y) override {
    ops.push_back("C " + N(a) + " " + N(b) + " " + N(c) + " " + N(d) + " " + N(x) + " " + N(y));
  }
  void ClosePath() override { ops.push_back("Z"); }
  // Uses %g, which prints at most six significant digits and drops trailing zeros: 100 prints as
  // "100" and 0.0005 as "0.0005".
  static std::string N(double v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
};

// One run of the engine per test.
class FitEngine : public ::testing::Test {
 protected:
  // Every test starts a fresh run and releases all blocks at the end, so no error or arena block
  // carries over from one test to the next.
  void SetUp() override { FitBeginRun(); }
  void TearDown() override { FitReleaseAll(); }
  // Replays the path set into a recorder and returns the commands in the order FitEmitPaths gave
  // them.
  static std::vector<std::string> Replay(const FIT_PATHSET* set) {
    RECORDER r;
    FitEmitPaths(set, r);
    return r.ops;
  }
};

TEST_F(FitEngine, AppendRules) {
  struct Case {
    const char* name;
    double c1x, c1y, c2x, c2y, x, y;
    std::vector<std::string> replay;  // after "M 10 10"
  };
  // After the move to (10, 10): case 1 ends on its own start with every point within 0.01; case 2
  // ends 0.0009 away; case 3's handles lie 0.0004 off the chord; cases 4 and 5 put the handles on
  // the two ends in either order; only the last case is really curved.
  const Case cases[] = {
      {"back to its own start within 0.01 is dropped", 10.005, 10.002, 10.004, 9.996, 10, 10, {}},
      {"within 0.001 of the current point is dropped", 10.0005, 10, 10.0005, 10, 10.0009, 10, {}},
      {"control points on the chord: a line", 40, 10.0004, 70, 9.9996, 100, 10, {"L 100 10"}},
      {"control points on the ends: a line", 10, 10, 100, 50, 100, 50, {"L 100 50"}},
      {"control points swapped onto the ends: a line", 100, 50, 10, 10, 100, 50, {"L 100 50"}},
      {"a curve stays a curve", 10, 60, 100, 60, 100, 10, {"C 10 60 100 60 100 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins its own run, so an error from one case cannot affect the next.
    FitBeginRun();
    FIT_PATHSET* set = FitNewPathSet();
    FitMoveTo(set, 10, 10);
    FitCurveTo(set, c.c1x, c.c1y, c.c2x, c.c2y, c.x, c.y);
    std::vector<std::string> want{"M 10 10"};
    want.insert(want.end(), c.replay.begin(), c.replay.end());
    EXPECT_EQ(Replay(set), want);
    EXPECT_EQ(FitError(), 0);
    FitFreePathSet(set);
  }
}

TEST_F(FitEngine, TinySegmentClosingOnTheStartStays) {
  FIT_PATHSET* set = FitNewPathSet();
  FitMoveTo(set, 0, 0);
  FitLineTo(set, 100, 0);
  FitLineTo(set, 0.0005, 0.0005);
  // (0.0005, 0.0005) to (0, 0) is about 0.0007 long, under 0.001, yet it is kept, and landing on
  // the start also closes the path in the replay without a FitClosePath call.
  FitLineTo(set, 0, 0);  // within 0.001 of the current point but it closes the path
  EXPECT_EQ(Replay(set), (std::vector<std::string>{"M 0 0", "L 100 0", "L 0.0005 0.0005", "L 0 0", "Z"}));
}

TEST_F(FitEngine, CrossedHandlesSplitAtTheCusp) {
  FIT_PATHSET* set = FitNewPathSet();
  FitMoveTo(set, 0, 0);
  // The handles cross, and the cubic's point at t = 0.5 is ((0 + 300 + 0 + 100) / 8, (0 + 300 +
  // 300 + 0) / 8) = (50, 75), where the curve is split.
  FitCurveTo(set, 100, 100, 0, 100, 100, 0);
  // Three segments: the path's start followed by the two halves.
  ASSERT_EQ(set->first->segmentCount, 3);
  const FIT_SEGMENT* first = set->first->first->next;
  EXPECT_DOUBLE_EQ(first->end.x, 50);
  EXPECT_DOUBLE_EQ(first->end.y, 75);  // the point at t = 0.5
  EXPECT_EQ(set->first->last, first->next);
}

TEST_F(FitEngine, MovesClosesAndNewestFirstReplay) {
  FIT_PATHSET* set = FitNewPathSet();
  FitMoveTo(set, 1, 1);
  // A move onto a path that has no segments replaces its start, so the path count stays at 1.
  FitMoveTo(set, 2, 2);  // replaces the empty path's start
  EXPECT_EQ(set->pathCount, 1);
  FitLineTo(set, 20, 2);
  FitLineTo(set, 20, 20);
  FitClosePath(set);  // adds the line back to the start
  FitMoveTo(set, 100, 0);  // B
  FitLineTo(set, 110, 0);
  FitLineTo(set, 110, 10);
  FitLineTo(set, 100, 0);
  FitClosePath(set);  // already on its start: nothing added
  FitMoveTo(set, 200, 0);  // C, open
  FitLineTo(set, 210, 0);
  FitMoveTo(set, 300, 0);
  // Of the four starts, only the path at (300, 0) had nothing after its move, and closing drops
  // it, so three paths remain.
  FitClosePath(set);  // a path of its start alone goes
  EXPECT_EQ(set->pathCount, 3);
  // Paths replay newest first: C, then B, then A, with A's close adding its line back to (2, 2).
  EXPECT_EQ(Replay(set), (std::vector<std::string>{
                             "M 200 0", "L 210 0",                                   // C
                             "M 100 0", "L 110 0", "L 110 10", "L 100 0", "Z",      // B
                             "M 2 2", "L 20 2", "L 20 20", "L 2 2", "Z"}));         // A
}

TEST_F(FitEngine, AnErrorStopsTheRunUntilTheNextBegins) {
  FIT_PATHSET* set = FitNewPathSet();
  FitFreePathSet(set);
  // Using a set after freeing it sets FIT_ERR_BAD_SET; the error then blocks FitNewPathSet until
  // FitBeginRun starts a new run.
  FitMoveTo(set, 0, 0);  // a freed set
  EXPECT_EQ(FitError(), FIT_ERR_BAD_SET);
  EXPECT_EQ(FitNewPathSet(), nullptr);
  FitBeginRun();
  EXPECT_NE(FitNewPathSet(), nullptr);
}

TEST_F(FitEngine, CurveWithoutPathIsABadSet) {
  FIT_PATHSET* set = FitNewPathSet();
  // A line on a set whose path has no start point is treated like a freed set.
  FitLineTo(set, 1, 1);
  EXPECT_EQ(FitError(), FIT_ERR_BAD_SET);
}

TEST_F(FitEngine, ArenaReusesFreedChunksAndRefusesPastItsBlocks) {
  void* a = FitAlloc(100);
  FitFree(a);
  // The freed 100-byte chunk is reused as is for 90 bytes, without a new block.
  EXPECT_EQ(FitAlloc(90), a);  // first fit, taken whole
  EXPECT_EQ(FitBlockCount(), 1);
  // Requests of a whole block each: the 26th finds no block.
  for (int32_t i = 1; i < FIT_MAX_BLOCKS; i++) ASSERT_NE(FitAlloc(FIT_BLOCK_BYTES), nullptr) << i;
  EXPECT_EQ(FitAlloc(FIT_BLOCK_BYTES), nullptr);
  EXPECT_EQ(FitError(), FIT_ERR_NO_MEMORY);
  FitReleaseAll();
  // Releasing the run returns every block, bringing the count to zero.
  EXPECT_EQ(FitBlockCount(), 0);
}

TEST_F(FitEngine, FreeingTwiceIsAHeapError) {
  void* a = FitAlloc(64);
  FitFree(a);
  // The second free of the same pointer is detected and reported as a heap error.
  FitFree(a);
  EXPECT_EQ(FitError(), FIT_ERR_HEAP);
}

TEST_F(FitEngine, ClassificationTable) {
  struct Case {
    // in and out are the reference points before and after the node p, and the kinds say whether
    // each neighbouring segment is a line or a curve.
    const char* name;
    FIT_POINT in, p, out;
    FIT_KIND inKind, outKind;
    int32_t flags;
  };
  // Tolerance 2, corner angle 20 degrees.
  const Case cases[] = {
      {"short lines at a right angle: smooth", {0, 1}, {0, 0}, {1, 0}, FIT_KIND::LINE, FIT_KIND::LINE,
       FIT_SMOOTH | FIT_NODE},
      {"a long line at a right angle: corner", {0, 10}, {0, 0}, {1, 0}, FIT_KIND::LINE, FIT_KIND::LINE,
       FIT_CORNER | FIT_NODE},
      {"lines 10 then 50 in line: tangent", {-10, -0.1}, {0, 0}, {50, 0.2}, FIT_KIND::LINE, FIT_KIND::LINE,
       FIT_TANGENT | FIT_NODE},
      {"lines 10 then 30 in line: smooth", {-10, -0.1}, {0, 0}, {30, 0.2}, FIT_KIND::LINE, FIT_KIND::LINE,
       FIT_SMOOTH | FIT_NODE},
      {"curves at a right angle: corner even when short", {0, 1}, {0, 0}, {1, 0}, FIT_KIND::CURVE,
       FIT_KIND::CURVE, FIT_CORNER | FIT_NODE},
      {"curve then a long line: tangent", {-10, 0.1}, {0, 0}, {50, 0.1}, FIT_KIND::CURVE, FIT_KIND::LINE,
       FIT_TANGENT | FIT_NODE},
      {"long line then a curve: smooth", {-10, 0.1}, {0, 0}, {50, 0.1}, FIT_KIND::LINE, FIT_KIND::CURVE,
       FIT_SMOOTH | FIT_HORIZONTAL | FIT_NODE},
      {"directions summing to (0.005, 1.99): vertical", {0.0025, -10}, {0, 0}, {-0.0025, 10},
       FIT_KIND::CURVE, FIT_KIND::CURVE, FIT_SMOOTH | FIT_VERTICAL | FIT_NODE},
      {"directions summing to (0.02, 1.99): smooth", {0.1, -10}, {0, 0}, {-0.1, 10}, FIT_KIND::CURVE,
       FIT_KIND::CURVE, FIT_SMOOTH | FIT_NODE},
      {"horizontal", {-10, 0.001}, {0, 0}, {10, -0.001}, FIT_KIND::CURVE, FIT_KIND::CURVE,
       FIT_SMOOTH | FIT_HORIZONTAL | FIT_NODE},
      {"a reference on the node: corner without node", {0, 0}, {0, 0}, {10, 0}, FIT_KIND::CURVE,
       FIT_KIND::CURVE, FIT_CORNER},
  };
  FIT_STATE state;
  state.tolerance = 2;
  // 2 sin(10°) ≈ 0.347 is the distance between two unit directions 20 degrees apart.
  state.cornerThreshold = 2 * std::sin(20 * M_PI / 360);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags start at zero, so each expected value is the full set that FitClassifyNode writes.
    FIT_SAMPLE s{c.p.x, c.p.y, 0, 0};
    FitClassifyNode(state, s, c.in, c.out, c.inKind, c.outKind);
    EXPECT_EQ(s.flags, c.flags);
  }
}

// A circle of radius 300 about (500, 500) as n equal cubic arcs starting at
// the angle `phase` (degrees).
FIT_PATHSET* Circle(int32_t n, double phase) {
  FIT_PATHSET* set = FitNewPathSet();
  // The handle length 4/3 × tan(step / 4) × radius gives the usual cubic arc; for n = 8, with
  // steps of 45°, it is about 79.6.
  const double step = 2 * M_PI / n, k = 4.0 / 3 * std::tan(step / 4) * 300;
  auto at = [&](double a) { return FIT_POINT{500 + 300 * std::cos(a), 500 + 300 * std::sin(a)}; };
  const double a0 = phase * M_PI / 180;
  FitMoveTo(set, at(a0).x, at(a0).y);
  for (int32_t i = 0; i < n; i++) {
    const double a = a0 + i * step, b = a + step;
    const FIT_POINT p = at(a), q = at(b);
    // Handles follow the tangent (−sin a, cos a) at each end; the last arc ends exactly on the
    // start point, so closing adds no segment.
    FitCurveTo(set, p.x - k * std::sin(a), p.y + k * std::cos(a), q.x + k * std::sin(b),
               q.y - k * std::cos(b), i == n - 1 ? at(a0).x : q.x, i == n - 1 ? at(a0).y : q.y);
  }
  FitClosePath(set);
  return set;
}

TEST_F(FitEngine, EightPieceCircleRefitsToFour) {
  // The result must be one path of its start plus four curves.
  FIT_PATHSET* out = FitSimplify(Circle(8, 10), 2, 20, 16, false, false);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(FitError(), 0);
  EXPECT_EQ(out->pathCount, 1);
  EXPECT_EQ(out->first->segmentCount, 1 + 4);
}

TEST_F(FitEngine, CircleWithExtremesHasNodesOnTheAxes) {
  FIT_PATHSET* out = FitSimplify(Circle(8, 10), 2, 20, 16, true, true);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->first->segmentCount, 1 + 4);
  // Starts at the first extreme after the input's start (at 10 degrees): the top.
  const FIT_SEGMENT* s = out->first->first;
  // The input starts at 10 degrees, so the first extreme found is the one at 90 degrees: (500, 500
  // + 300) = (500, 800).
  EXPECT_NEAR(s->end.x, 500, 0.5);
  EXPECT_NEAR(s->end.y, 800, 0.5);
  // Going on from the top: 180 degrees gives (200, 500), 270 gives (500, 200), 0 gives (800, 500),
  // and the path returns to the top.
  const FIT_POINT want[4] = {{200, 500}, {500, 200}, {800, 500}, {500, 800}};
  FIT_POINT prev = s->end;
  int32_t i = 0;
  for (s = s->next; s != nullptr; s = s->next, i++) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(s->end.x, want[i].x, 0.5);
    EXPECT_NEAR(s->end.y, want[i].y, 0.5);
    // Handles horizontal at the top and bottom, vertical at the sides.
    if (prev.y > 700 || prev.y < 300) EXPECT_NEAR(s->c1.y, prev.y, 1e-6);
    else EXPECT_NEAR(s->c1.x, prev.x, 1e-6);
    if (s->end.y > 700 || s->end.y < 300) EXPECT_NEAR(s->c2.y, s->end.y, 1e-6);
    else EXPECT_NEAR(s->c2.x, s->end.x, 1e-6);
    prev = s->end;
  }
}

TEST_F(FitEngine, SquareComesBackAsItsFourLines) {
  FIT_PATHSET* set = FitNewPathSet();
  FitMoveTo(set, 0, 0);
  // With the close, the square has four straight sides and sharp corners, so nothing is refitted
  // into curves.
  for (FIT_POINT p : {FIT_POINT{0, 100}, {100, 100}, {100, 0}}) FitLineTo(set, p.x, p.y);
  FitClosePath(set);
  FIT_PATHSET* out = FitSimplify(set, 2, 20, 16, false, false);
  EXPECT_EQ(Replay(out), (std::vector<std::string>{"M 0 0", "L 0 100", "L 100 100", "L 100 0",
                                                   "L 0 0", "Z"}));
}

TEST_F(FitEngine, ShortPathsAreCopiedOrDropped) {
  FIT_PATHSET* set = FitNewPathSet();
  FitMoveTo(set, 0, 0);
  FitLineTo(set, 50, 0);
  FitMoveTo(set, 10, 10);
  // The two-point path comes back unchanged, and the path that is only a start at (10, 10) is
  // dropped.
  FIT_PATHSET* out = FitSimplify(set, 2, 20, 16, false, false);
  EXPECT_EQ(Replay(out), (std::vector<std::string>{"M 0 0", "L 50 0"}));
}

TEST_F(FitEngine, HalfCircleSplitsAtItsTopQuarterDoesNot) {
  struct Case {
    const char* name;
    FIT_POINT p[4];
    int32_t segments;
  };
  // 0.5523 × 100 is the handle length of a quarter circle of radius 100, whose extremes are its
  // own two ends, so nothing is split.
  const double k = 0.5523 * 100;
  const Case cases[] = {
      {"quarter from left to top", {{0, 0}, {0, k}, {100 - k, 100}, {100, 100}}, 2},
      {"half from left over the top", {{0, 0}, {0, 133}, {200, 133}, {200, 0}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitBeginRun();
    FIT_PATHSET* set = FitNewPathSet();
    FitMoveTo(set, c.p[0].x, c.p[0].y);
    FitCurveTo(set, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
    FitInsertExtremes(set, false, true);
    EXPECT_EQ(set->first->segmentCount, c.segments);
    FitReleaseAll();
  }
}

// Simplify Path on outlines.

void AddNode(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> pts, int32_t shiftX = 0) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (SHORTPOINT p : pts) {
    for (int32_t m = 0; m < c.masterCount; m++)
      b->Point(c.masterCount, j, m) = SHORTPOINT(p.x + m * shiftX, p.y);
    j++;
  }
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// An "O"-like shape: eight smooth curves, and a square beside it.
void Shapes(CONTOUR& c, int32_t shiftX = 0) {
  // The same cubic arc handle length as Circle, for eight 45-degree arcs of radius 300; points are
  // rounded to whole units.
  const double k = 4.0 / 3 * std::tan(M_PI / 16) * 300;
  auto at = [](double a) { return SHORTPOINT(int32_t(std::lround(500 + 300 * std::cos(a))), int32_t(std::lround(500 + 300 * std::sin(a)))); };
  const double a0 = 0.3;
  AddNode(c, nMOVE, {at(a0)}, shiftX);
  for (int32_t i = 0; i < 8; i++) {
    const double a = a0 + i * M_PI / 4, b = a + M_PI / 4;
    const SHORTPOINT p = at(a), q = at(b);
    AddNode(c, nCURVE,
            {q, SHORTPOINT(int32_t(std::lround(p.x - k * std::sin(a))), int32_t(std::lround(p.y + k * std::cos(a)))),
             SHORTPOINT(int32_t(std::lround(q.x + k * std::sin(b))), int32_t(std::lround(q.y - k * std::cos(b))))},
            shiftX);
  }
  // The square after the circle has a move node and three lines, and its closing side is implied.
  AddNode(c, nMOVE, {SHORTPOINT(1000, 0)}, shiftX);
  AddNode(c, nLINE, {SHORTPOINT(1000, 100)}, shiftX);
  AddNode(c, nLINE, {SHORTPOINT(1100, 100)}, shiftX);
  AddNode(c, nLINE, {SHORTPOINT(1100, 0)}, shiftX);
}

// One letter per node, with '?' for any type other than move, line or curve, so a whole outline
// compares as one string.
std::string Types(const CONTOUR& c) {
  std::string s;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const int32_t t = c.GetNode(i)->Type();
    s += t == nMOVE ? 'M' : t == nLINE ? 'L' : t == nCURVE ? 'C' : '?';
  }
  return s;
}

TEST(SimplifyPath, ModeTable) {
  CONTOUR c(1);
  Shapes(c);
  struct Case {
    int32_t mode, upm;
    bool simplify, extremes;
    // A Case with no string expects SimplifyPath to return no contour.
    const char* types;  // nullptr: no result
  };
  // The circle of radius 300 needs four curves within 1 or 2 units; a half
  // circle lies within 10.24 (mode 4 at 2048 units) and within 1 % of the
  // diagonal (mode 5). The closing line of the square stays a node.
  const Case cases[] = {
      {1, 1000, true, false, "MCCCCMLLLL"},
      {4, 2048, true, false, "MCCMLLLL"},
      {5, 1000, true, false, "MCCMLLLL"},
      {1, 1000, false, false, "MCCCCMLLLL"},  // neither switch: still simplified
      {2, 1000, true, true, "MCCCCMLLLL"},
      {0, 1000, true, false, nullptr},
      {6, 1000, false, false, nullptr},
      // Extremes only: the curves split at their extremes, contours in
      // reverse order.
      {9, 1000, false, true, "MLLLLMCCCCCCCCCCCC"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    // The error starts at −1, so each case shows that SimplifyPath writes 0 even when it returns
    // no contour.
    int32_t error = -1;
    auto out = SimplifyPath(c, k.simplify, k.extremes, k.mode, k.upm, 0, &error);
    EXPECT_EQ(error, 0);
    if (k.types == nullptr) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Types(*out), k.types);
  }
}

TEST(SimplifyPath, OpenContourStaysOpenWithoutTheMark) {
  CONTOUR c(1);
  AddNode(c, uint16_t(nMOVE | nOPEN), {SHORTPOINT(0, 0)});
  AddNode(c, nLINE, {SHORTPOINT(0, 100)});
  AddNode(c, nLINE, {SHORTPOINT(100, 100)});
  auto out = SimplifyPath(c, true, false, 1, 1000, 0);
  ASSERT_NE(out, nullptr);
  // The open contour gets no closing line: three nodes in, three nodes out.
  EXPECT_EQ(Types(*out), "MLL");
  EXPECT_EQ(out->GetNode(0)->header, nMOVE);
}

TEST(SimplifyPath, EmptyOutlineGivesAnEmptyOutline) {
  CONTOUR c(1);
  auto out = SimplifyPath(c, true, true, 3, 1000, 0);
  // An empty input gives an empty contour, not a null result.
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->nodeCount, 0);
}

// A failure of one run no longer disables every later one, and each call
// reports its own run's code.
TEST(SimplifyPath, EachCallIsItsOwnRun) {
  CONTOUR c(1);
  Shapes(c);
  FitBeginRun();
  // An error is left in a run and then released, as a call for an earlier glyph would leave it.
  FitSetError(FIT_ERR_HEAP);  // what an earlier glyph's run left behind
  FitReleaseAll();
  int32_t error = -1;
  auto out = SimplifyPath(c, true, false, 2, 1000, 0, &error);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(error, 0);
  // No block and no path set remain after the call, so it cleans up its own run.
  EXPECT_EQ(FitBlockCount(), 0);
  EXPECT_EQ(FitLiveSetCount(), 0);
}

TEST(SimplifyPath, MastersEachOnTheirOwnOrRefused) {
  CONTOUR two(2);
  Shapes(two, 50);  // master 1 is master 0 moved right: the same structure
  int32_t error = -1;
  auto out = SimplifyAllMasters(two, true, false, 1, 1000, &error);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(out->masterCount, 2);
  for (int32_t i = 0; i < out->nodeCount; i++)
    EXPECT_EQ(out->GetNode(i)->Point(2, 0, 1).x - out->GetNode(i)->Point(2, 0, 0).x, 50) << i;

  // Master 1's square is a triangle (its last corner on its third): the
  // results differ and nothing comes back.
  CONTOUR odd(2);
  Shapes(odd);
  NODE* last = odd.GetNode(odd.nodeCount - 1);
  // Moving master 1's last corner onto (1100, 100), the third corner, turns its square into a
  // triangle, so the masters no longer simplify to the same structure.
  last->Point(2, 0, 1) = SHORTPOINT(1100, 100);
  out = SimplifyAllMasters(odd, true, false, 1, 1000, &error);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(error, SIMPLIFY_MASTERS_DIFFER);
}

}  // namespace
