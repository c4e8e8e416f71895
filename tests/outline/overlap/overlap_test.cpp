// The overlap engine on small outlines: collection, the sweeps, the rings
// and their classification, the runs and their failures. Results are
// checked against the input's winding numbers sampled on a grid and for
// crossing segments, besides the exact shapes where they are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "outline/overlap/overlap.h"
#include "tests/outline/overlap/overlap_fixture.h"

using namespace overlap_test;

namespace {

struct Result {
  int32_t code = -1;
  CONTOUR kept{1};
  CONTOUR dropped{1};
};

std::unique_ptr<Result> RemoveOverlap(const std::string& text, int32_t mode) {
  CONTOUR input(1);
  AddNodes(input, text);
  OVERLAP engine;
  Feed(engine, input);
  auto r = std::make_unique<Result>();
  r->code = engine.RemoveOverlap(mode);
  EmitInto(engine, OVERLAP_SET::kept, r->kept);
  EmitInto(engine, OVERLAP_SET::dropped, r->dropped);
  return r;
}

std::vector<Polygon> PolygonsOf(const std::string& text) {
  CONTOUR c(1);
  AddNodes(c, text);
  return Polygons(c);
}

int32_t Contours(const CONTOUR& c) { return c.nodeCount == 0 ? 0 : c.CountContours(-1); }

// The point of every node, "x,y" joined by spaces, for exact shapes.
std::string Points(const CONTOUR& c) {
  std::string s;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    const SHORTPOINT p = n->Point(1, 0, 0);
    if (!s.empty()) s += ' ';
    s += (n->IsType(nMOVE) ? "M" : n->IsType(nCURVE) ? "C" : n->IsType(nOFF) ? "Q" : "L") +
         std::to_string(p.x) + ',' + std::to_string(p.y);
  }
  return s;
}

struct FixtureRow {
  const char* name;
  std::string text;
  int32_t keptNonZero;  // kept contours under the non-zero rule
  int32_t keptEvenOdd;  // and under the even-odd rule
  bool straight;        // only lines: results are checked for crossings
};

std::vector<FixtureRow> Fixtures() {
  return {
      {"squares overlapping", Rect(0, 0, 100, 100) + Rect(50, 50, 150, 150), 1, 2, true},
      {"squares touching at a point", Rect(0, 0, 100, 100) + Rect(100, 100, 200, 200), 2, 2, true},
      {"squares touching along an edge", Rect(0, 0, 100, 100) + Rect(100, 0, 200, 100), 1, 1, true},
      {"squares sharing part of an edge", Rect(0, 0, 100, 100) + Rect(100, 50, 200, 150), 1, 1, true},
      {"nested, same direction", Rect(0, 0, 300, 300) + Rect(100, 100, 200, 200), 1, 2, true},
      {"nested, opposite direction", Rect(0, 0, 300, 300) + RectCw(100, 100, 200, 200), 2, 2, true},
      {"square twice", Rect(0, 0, 100, 100) + Rect(0, 0, 100, 100), 1, 0, true},
      {"square thrice", Rect(0, 0, 100, 100) + Rect(0, 0, 100, 100) + Rect(0, 0, 100, 100), 1, 1,
       true},
      {"figure eight", "M 0 0, L 100 100, L 100 0, L 0 100,", 2, 2, true},
      {"collinear overlap", Rect(0, 0, 100, 50) + Rect(50, 0, 150, 50), 1, 2, true},
      {"crossing rounds onto a vertex", Rect(0, 0, 100, 100) + "M -100 -1003, L 100 1000, L -300 1000,",
       -1, -1, true},
      {"star", "M 0 0, L 50 150, L 100 0, L -20 100, L 120 100,", 1, 2, true},
      {"zero-area sliver", Rect(0, 0, 100, 100) + "M 50 50, L 170 50, L 50 50,", 1, 1, true},
      {"edges at +-32767", Rect(-32767, -32767, 32767, 32767) + Rect(-100, -100, 32767, 100), 1, 2,
       true},
      {"crossing bars", Rect(0, 40, 300, 60) + Rect(140, 0, 160, 300) + Rect(0, 140, 300, 160), 1, 3,
       true},
      {"circles overlapping", Circle(0, 0, 100) + Circle(120, 0, 100), 1, 2, false},
      {"circle in a circle", Circle(0, 0, 200) + Circle(10, 0, 100), 1, 2, false},
      {"circle twice", Circle(0, 0, 100) + Circle(0, 0, 100), 1, 0, false},
      {"quadratic run and a bar", "M 0 0, Q 200 0, Q 200 200, Q 0 200," + Rect(50, -50, 80, 250), 1, 2,
       false},
      {"circle and a square", Circle(0, 0, 100) + Rect(-50, -50, 150, 50), 1, 2, false},
  };
}

TEST(OverlapEngine, ResultFillsWhatTheInputFillsUnderEachRuleAndMode) {
  for (const FixtureRow& row : Fixtures()) {
    const std::vector<Polygon> input = PolygonsOf(row.text);
    for (int32_t mode : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(row.name) + ", mode " + std::to_string(mode));
      const auto r = RemoveOverlap(row.text, mode);
      ASSERT_EQ(r->code, 0);
      const bool evenOdd = mode & OVERLAP_EVEN_ODD;
      const std::vector<Polygon> kept = Polygons(r->kept);
      // With normalised directions the non-zero rule reads every result.
      const bool resultEvenOdd = evenOdd && !(mode & OVERLAP_NORMALISE);
      EXPECT_EQ(FillMismatches(input, evenOdd, kept, resultEvenOdd), 0);
      const int32_t expected = evenOdd ? row.keptEvenOdd : row.keptNonZero;
      if (expected >= 0) EXPECT_EQ(Contours(r->kept), expected);
      if (row.straight) {
        EXPECT_EQ(CrossingSegments(kept), 0);
        EXPECT_EQ(CrossingSegments(Polygons(r->dropped)), 0);
      }
      // Outermost rings run counter-clockwise: the total area is positive.
      if ((mode & OVERLAP_NORMALISE) && !kept.empty()) EXPECT_GT(SignedArea(kept), 0);
    }
  }
}

TEST(OverlapEngine, CollectorDropsWhatEnclosesNothing) {
  struct Row {
    const char* name;
    std::string text;
    std::string kept;
  } rows[] = {
      {"repeated points", "M 0 0, L 0 0, L 10 0, L 10 0, L 10 10, L 0 10,", "M0,0 L10,0 L10,10 L0,10"},
      {"lone move", "M 5 5," + Rect(0, 0, 10, 10), "M0,0 L10,0 L10,10 L0,10"},
      {"cubic with handles on its chord, beyond the ends",
       "M 0 0, C -10 0 30 0 20 0, L 20 20, L 0 20,", "M0,0 L20,0 L20,20 L0,20"},
      {"three collinear nodes", "M 0 0, L 5 0, L 10 0, L 10 10, L 0 10,", "M0,0 L10,0 L10,10 L0,10"},
      {"open contour closed by a line", "M 0 0, L 10 0, L 10 10, L 0 10", "M0,0 L10,0 L10,10 L0,10"},
      {"zero-area contour", "M 0 0, L 10 0, L 0 0,", ""},
      {"cubic out along a line and back to its start", "M 0 0, L 10 0, C 20 0 0 0 10 0, L 10 10, L 0 10,",
       "M0,0 L10,0 L10,10 L0,10"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CONTOUR input(1);
    AddNodes(input, row.text);
    if (std::string(row.name) == "open contour closed by a line")
      input.GetNode(0)->header |= nOPEN;
    OVERLAP engine;
    Feed(engine, input);
    ASSERT_EQ(engine.RemoveOverlap(0), 0);
    CONTOUR kept(1), dropped(1);
    EmitInto(engine, OVERLAP_SET::kept, kept);
    EmitInto(engine, OVERLAP_SET::dropped, dropped);
    EXPECT_EQ(Points(kept), row.kept);
    EXPECT_EQ(dropped.nodeCount, 0);
  }
}

TEST(OverlapEngine, SmallQuadraticsBecomeLines) {
  // Spline points arrive doubled: a run whose ends lie within 3 internal
  // units and whose control point is within less than 3 of an end.
  struct Row {
    SHORTSPLINE s;
    bool line;
  } rows[] = {
      {{{0, 0}, {2, 2}, {3, 3}}, true},     // on the chord
      {{{0, 0}, {1, 2}, {3, 3}}, true},     // ends within 3, control near the start
      {{{0, 0}, {2, 5}, {3, 3}}, true},     // control near the end (|d12| < 3)
      {{{0, 0}, {-3, 6}, {3, 3}}, false},   // control far from both ends
      {{{0, 0}, {2, 1}, {4, 3}}, false},    // ends 4 apart
  };
  for (const Row& row : rows) {
    BLOCK_POOL pool;
    OLGLYPH g(&pool);
    g.Begin();
    const OLPOINT start(0, 0);
    g.MoveTo(&start, 0);
    g.startPoint = {0, 0};
    g.Spline(&row.s, 1);
    ASSERT_NE(g.head, nullptr);
    ASSERT_NE(g.head->first, nullptr);
    EXPECT_EQ(dynamic_cast<VECTORLINK*>(g.head->first) != nullptr, row.line)
        << row.s.p1.x << "," << row.s.p1.y;
  }
}

TEST(OverlapEngine, CubicBackAtItsStartIsCollectedAsItsHalves) {
  // Its chord is a point, so it cannot stand for a line: it is split at
  // t = 1/2, both halves as cubics meeting at its middle (internal units).
  BLOCK_POOL pool;
  OLGLYPH g(&pool);
  g.Begin();
  const OLPOINT start(100, 200);
  g.MoveTo(&start, 0);
  const CURVE loop(OLPOINT(100, 200), OLPOINT(0, 450), OLPOINT(300, 400), OLPOINT(100, 200));
  g.Curve(&loop);
  g.ClosePath();
  g.End();
  ASSERT_NE(g.head, nullptr);
  const auto* first = dynamic_cast<const CURVELINK*>(g.head->first);
  ASSERT_NE(first, nullptr);
  const auto* second = dynamic_cast<const CURVELINK*>(first->next);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->next, nullptr);
  // The middle, (p0 + 3 p1 + 3 p2 + p3) / 8 doubled: (275, 737.5) rounded.
  EXPECT_EQ(first->p3, OLPOINT(275, 738));
  EXPECT_EQ(second->p0, first->p3);
  EXPECT_EQ(first->p0, OLPOINT(200, 400));
  EXPECT_EQ(second->p3, OLPOINT(200, 400));
  EXPECT_EQ(first->p1, OLPOINT(100, 650));
  EXPECT_EQ(second->p2, OLPOINT(400, 600));
}

TEST(OverlapEngine, OutputPointsAreHalvedTowardZero) {
  // Two bow ties whose crossings lie at (1.5, 1.5) and (-1.5, -1.5): internal
  // 3 and -3 leave as 1 and -1.
  const auto r = RemoveOverlap("M 0 0, L 3 3, L 3 0, L 0 3, M 0 0, L -3 -3, L -3 0, L 0 -3,", 0);
  ASSERT_EQ(r->code, 0);
  const std::string points = Points(r->kept);
  EXPECT_NE(points.find("1,1"), std::string::npos) << points;
  EXPECT_NE(points.find("-1,-1"), std::string::npos) << points;
  EXPECT_EQ(points.find("2,2"), std::string::npos) << points;
}

TEST(OverlapEngine, RingsAreClassifiedByTheFillRule) {
  struct Row {
    const char* name;
    std::string text;
    int32_t mode;
    std::string kept;
    int32_t droppedContours;
  } rows[] = {
      {"square twice, non-zero: one kept, the duplicate dropped", Rect(0, 0, 10, 10) + Rect(0, 0, 10, 10),
       0, "M0,0 L10,0 L10,10 L0,10", 1},
      {"square twice, even-odd: both dropped", Rect(0, 0, 10, 10) + Rect(0, 0, 10, 10), 1, "", 2},
      {"square thrice, even-odd: one kept", Rect(0, 0, 10, 10) + Rect(0, 0, 10, 10) + Rect(0, 0, 10, 10),
       1, "M0,0 L10,0 L10,10 L0,10", 2},
      {"nested same way, non-zero: inner dropped", Rect(0, 0, 30, 30) + Rect(10, 10, 20, 20), 0,
       "M0,0 L30,0 L30,30 L0,30", 1},
      {"nested opposite ways, non-zero: a hole", Rect(0, 0, 30, 30) + RectCw(10, 10, 20, 20), 0,
       "M0,0 L30,0 L30,30 L0,30 M10,10 L10,20 L20,20 L20,10", 0},
      {"clockwise outline, mode 2: every ring reversed", RectCw(0, 0, 30, 30) + Rect(10, 10, 20, 20), 2,
       "M0,0 L30,0 L30,30 L0,30 M10,10 L10,20 L20,20 L20,10", 0},
      {"nested same way, even-odd, mode 2: hole clockwise", Rect(0, 0, 30, 30) + Rect(10, 10, 20, 20), 3,
       "M0,0 L30,0 L30,30 L0,30 M10,10 L10,20 L20,20 L20,10", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto r = RemoveOverlap(row.text, row.mode);
    ASSERT_EQ(r->code, 0);
    EXPECT_EQ(Points(r->kept), row.kept);
    EXPECT_EQ(Contours(r->dropped), row.droppedContours);
  }
}

TEST(OverlapEngine, FigureEightGivesTwoKeptLoops) {
  const auto r = RemoveOverlap("M 0 0, L 100 100, L 100 0, L 0 100,", 0);
  ASSERT_EQ(r->code, 0);
  EXPECT_EQ(Contours(r->kept), 2);
  const std::vector<Polygon> kept = Polygons(r->kept);
  // The loops wind opposite ways, as drawn.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_LT(SignedArea({kept[0]}) * SignedArea({kept[1]}), 0);
  EXPECT_DOUBLE_EQ(std::abs(SignedArea({kept[0]})) + std::abs(SignedArea({kept[1]})), 5000);
}

TEST(OverlapEngine, CurvesStayCurves) {
  // A circle nothing crosses comes back as its four cubics.
  {
    const auto r = RemoveOverlap(Circle(0, 0, 100), 0);
    ASSERT_EQ(r->code, 0);
    CONTOUR input(1);
    AddNodes(input, Circle(0, 0, 100));
    EXPECT_EQ(Points(r->kept), Points(input));
    for (int32_t i = 1; i < input.nodeCount; i++)
      for (int32_t j = 1; j <= 2; j++) {
        const SHORTPOINT a = input.GetNode(i)->Point(1, j, 0), b = r->kept.GetNode(i)->Point(1, j, 0);
        EXPECT_LE(std::abs(a.x - b.x), 1);
        EXPECT_LE(std::abs(a.y - b.y), 1);
      }
  }
  // Two crossing circles: the union is made of curve pieces only, cut where
  // the circles cross (x = 60).
  {
    const auto r = RemoveOverlap(Circle(0, 0, 100) + Circle(120, 0, 100), 0);
    ASSERT_EQ(r->code, 0);
    int32_t curves = 0, lines = 0;
    bool cutAtCrossing = false;
    for (int32_t i = 0; i < r->kept.nodeCount; i++) {
      const NODE* n = r->kept.GetNode(i);
      curves += n->IsType(nCURVE);
      lines += n->IsType(nLINE);
      if (std::abs(n->Point(1, 0, 0).x - 60) <= 1) cutAtCrossing = true;
    }
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(curves, 8);  // four arcs of each circle, one on each side of a crossing cut
    EXPECT_TRUE(cutAtCrossing);
  }
}

TEST(OverlapEngine, SweepSplitsAtCrossingsAndCommonParts) {
  struct Row {
    const char* name;
    std::string text;
    std::string kept;
  } rows[] = {
      // The edges cross where both end: nothing to split; the walk that
      // passes the vertex twice is cut there into two rings.
      {"crossing at shared end points", "M 0 0, L 10 10, L 20 0, M 10 10, L 0 20, L 20 20,",
       "M10,10 L0,20 L20,20 M0,0 L10,10 L20,0"},
      // The two common pieces are one edge each: the union is one rectangle.
      {"collinear edges overlapping in part", Rect(0, 0, 20, 10) + Rect(10, 0, 30, 10),
       "M0,0 L30,0 L30,10 L0,10"},
      {"parallel edges on different lines", Rect(0, 0, 20, 10) + Rect(10, 11, 30, 21),
       "M0,0 L20,0 L20,10 L0,10 M10,11 L30,11 L30,21 L10,21"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto r = RemoveOverlap(row.text, 0);
    ASSERT_EQ(r->code, 0);
    EXPECT_EQ(Points(r->kept), row.kept);
  }
}

// The edges of an outline as MakeEdges cuts them, waiting for a sweep, and
// the same edges as the end of a pass leaves them for the pair test.
// `contours` closed polygons of `lines` + 1 random corners within
// -range .. range, as the text the engine's fixtures take.
std::string RandomPolygons(std::mt19937& random, int range, int contours, int lines) {
  std::uniform_int_distribution<int> coordinate(-range, range);
  std::string text;
  for (int c = 0; c < contours; c++) {
    text += "M " + std::to_string(coordinate(random)) + " " + std::to_string(coordinate(random)) + ",";
    for (int k = 0; k < lines; k++)
      text += "L " + std::to_string(coordinate(random)) + " " + std::to_string(coordinate(random)) + ",";
  }
  return text;
}

void EdgesOf(OVERLAP& engine, const std::string& text) {
  CONTOUR input(1);
  AddNodes(input, text);
  Feed(engine, input);
  engine.MakeEdges();
  engine.QueueMadeEdges();
}

void WaitForPairTest(OVERLAP& engine) {
  engine.events.Empty();
  for (int32_t i = 1; i <= engine.allEdges.count; i++) {
    OLEDGE* e = engine.allEdges[i];
    engine.secondEvents.Push(OverlapKey(e->start), e);
  }
}

TEST(OverlapEngine, PairTestFindsWhatAPassWouldCut) {
  struct Row {
    const char* name;
    std::string text;
    bool nothingToCut;
  } rows[] = {
      {"apart", Rect(0, 0, 10, 10) + Rect(20, 0, 30, 10), true},
      {"meeting at a corner", Rect(0, 0, 10, 10) + Rect(10, 10, 20, 20), true},
      {"the same square twice", Rect(0, 0, 10, 10) + Rect(0, 0, 10, 10), true},
      {"parallel a unit apart", Rect(0, 0, 10, 10) + Rect(0, 11, 10, 21), true},
      {"one line, end to start", "M 0 0, L 10 0, L 5 5, M 10 0, L 20 0, L 15 5,", true},
      {"crossing", Rect(0, 0, 10, 10) + Rect(5, 5, 15, 15), false},
      {"a corner on an edge", Rect(0, 0, 10, 10) + "M 5 10, L 8 20, L 2 20,", false},
      {"sharing part of an edge", Rect(0, 0, 10, 10) + Rect(5, 10, 15, 20), false},
      // The corner stands half a unit off the long edge: the crossing of
      // their lines snaps to it, and a pass would bend the edge through it.
      {"a corner half a unit off an edge", "M 0 0, L 100 1, L 100 -20," + std::string("M 50 1, L 60 20, L 40 20,"),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OVERLAP engine;
    EdgesOf(engine, row.text);
    WaitForPairTest(engine);
    EXPECT_EQ(engine.NothingToCut(), row.nothingToCut);
  }
}

TEST(OverlapEngine, PassesEndOnlyWhenAnotherWouldCutNothing) {
  // Random polygons of long edges cut each other many times, and the cuts
  // rounded to the grid bend edges across others. Wherever the pair test
  // ends the passes, one more pass must cut nothing; where it does not, the
  // passes go on as before.
  std::mt19937 random(7);
  int32_t ended = 0;
  for (int round = 0; round < 300; round++) {
    std::string text = RandomPolygons(random, 400, 4, 6);
    SCOPED_TRACE(text);
    OVERLAP engine;
    EdgesOf(engine, text);
    for (int32_t pass = 0; pass < 16; pass++) {
      const int64_t before = engine.splitCount;
      engine.FindIntersections();
      if (engine.splitCount == before) break;
      const bool nothingToCut = engine.NothingToCut();
      engine.secondEvents.Sort();
      for (int32_t i = engine.secondEvents.next; i <= engine.secondEvents.queued.count; i++) {
        OLEDGE* e = engine.secondEvents.queued[i].edge;
        e->flags = uint8_t((e->flags | OLEDGE_START_PENDING) & ~OLEDGE_END_SCHEDULED);
        engine.events.Queue(OverlapKey(e->start), e);
      }
      engine.secondEvents.Empty();
      if (nothingToCut) {
        const int64_t settled = engine.splitCount;
        engine.FindIntersections();
        EXPECT_EQ(engine.splitCount, settled) << "pass " << pass;
        ended++;
        break;
      }
    }
  }
  EXPECT_GT(ended, 200);
}

TEST(OverlapEngine, EventQueueSortsEveryRangeOfPointsAndOrder) {
  // The queue's sort packs each key into the bits its points' spans need,
  // and moves events back one by one where few are out of place; it must
  // agree with a plain stable sort whatever the spans, signs and order.
  enum Order { shuffled, nearlySorted, tailFirst, runs };
  struct Row {
    const char* name;
    int32_t count;
    int32_t lowX, highX, lowY, highY;
    Order order;
  } rows[] = {
      {"a few points", 10, -50, 50, -50, 50, shuffled},
      {"many points of a glyph", 2000, -300, 4200, -900, 4000, shuffled},
      {"one column", 500, 7, 7, -20000, 20000, shuffled},
      {"one row", 500, -20000, 20000, -3, -3, shuffled},
      {"many ties", 700, 0, 3, 0, 3, shuffled},
      {"the whole internal range", 3000, -(1 << 21) + 1, (1 << 21) - 1, -(1 << 21) + 1, (1 << 21) - 1,
       shuffled},
      {"negative only", 300, -(1 << 21) + 1, -(1 << 20), -(1 << 21) + 1, -5, shuffled},
      {"a few swapped neighbours", 1000, -500, 500, -500, 500, nearlySorted},
      // One event out of place, but far: past the budget of single moves.
      {"the last quarter first", 1000, -500, 500, -500, 500, tailFirst},
      // Runs in order and in reverse order, as the start events of a
      // contour's edges come: merged run by run, ties in queue order.
      {"runs each way, many ties", 600, 0, 12, 0, 12, runs},
      {"runs each way of a glyph", 2000, -300, 4200, -900, 4000, runs},
      // As many start events as a glyph and its moved copy have.
      {"runs each way of a small glyph", 400, -300, 2400, -900, 3000, runs},
      {"runs each way in few columns", 400, 0, 40, -900, 3000, runs},
  };
  std::mt19937 random(11);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::uniform_int_distribution<int32_t> x(row.lowX, row.highX), y(row.lowY, row.highY);
    std::vector<OLEDGE> edges(size_t(row.count));
    for (OLEDGE& e : edges) e.start = OLPOINT(x(random), y(random));
    std::vector<OLEVENT> input;
    for (OLEDGE& e : edges) input.push_back({OverlapKey(e.start), &e});
    const auto byKey = [](const OLEVENT& a, const OLEVENT& b) { return a.key < b.key; };
    if (row.order != shuffled) std::stable_sort(input.begin(), input.end(), byKey);
    if (row.order == nearlySorted)
      for (size_t i = 0; i + 1 < input.size(); i += 97) std::swap(input[i], input[i + 1]);
    if (row.order == tailFirst) std::rotate(input.begin(), input.end() - row.count / 4, input.end());
    if (row.order == runs) {
      // Runs of 25 events, every other one turned to fall (ties within it
      // then stand in reverse order of their keys' runs, as a contour's do).
      for (size_t i = 0; i < input.size(); i += 25) {
        const auto first = input.begin() + ptrdiff_t(i);
        const auto last = input.begin() + ptrdiff_t(std::min(input.size(), i + 25));
        std::stable_sort(first, last, byKey);
        if ((i / 25) % 2 == 1) std::reverse(first, last);
      }
    }
    std::vector<OLEVENT> expected = input;
    std::stable_sort(expected.begin(), expected.end(), byKey);
    // The first sweep's sort of its start events, which all wait in the
    // queue, must give the same order.
    for (bool starts : {false, true}) {
      SCOPED_TRACE(starts ? "SortStarts" : "Sort");
      OLHEAP heap;
      for (size_t i = 0; i < input.size(); i++) {
        // Some shuffled events wait in the heap, the rest in the queue.
        if (!starts && row.order == shuffled && i % 5 == 0) heap.Push(input[i].key, input[i].edge);
        else heap.Queue(input[i].key, input[i].edge);
      }
      if (starts) heap.SortStarts();
      else heap.Sort();
      // Sorting leaves every event in the queue, in order from `next`.
      EXPECT_EQ(heap.count, 0);
      std::vector<OLEVENT> taken;
      for (int32_t i = heap.next; i <= heap.queued.count; i++) {
        EXPECT_EQ(heap.queued[i].key, OverlapKey(heap.queued[i].edge->start));
        taken.push_back(heap.queued[i]);
      }
      ASSERT_EQ(taken.size(), expected.size());
      for (size_t i = 0; i < taken.size(); i++) EXPECT_EQ(taken[i].key, expected[i].key) << i;
      // Events that all waited in the queue keep their order among equal keys.
      if (row.order != shuffled || starts)
        for (size_t i = 0; i < taken.size(); i++) EXPECT_EQ(taken[i].edge, expected[i].edge) << i;
    }
  }
}

TEST(OverlapEngine, HeapTakesEqualKeysInTheOrderOfABinaryHeapThatSinksItsLast) {
  // Which of the events at one key the sweep takes first decides the order
  // of ties in its lists and so the output: the heap must give them in the
  // order of the plain binary heap that moves its last event to the top and
  // sinks it, lesser child first, the left one on a tie.
  struct PlainHeap {
    std::vector<OLEVENT> items{OLEVENT{}};
    void Push(const OLEVENT& v) {
      size_t i = items.size();
      items.push_back(v);
      for (; i > 1 && v.key < items[i / 2].key; i /= 2) items[i] = items[i / 2];
      items[i] = v;
    }
    OLEDGE* Pop() {
      OLEDGE* top = items[1].edge;
      const OLEVENT last = items.back();
      items.pop_back();
      const size_t n = items.size() - 1;
      size_t i = 1;
      for (size_t child = 2; child <= n; child = i * 2) {
        if (child < n && items[child + 1].key < items[child].key) child++;
        if (last.key <= items[child].key) break;
        items[i] = items[child];
        i = child;
      }
      if (n > 0) items[i] = last;
      return top;
    }
  };
  std::mt19937 random(3);
  std::vector<OLEDGE> edges(4000);
  for (const int32_t keys : {3, 40}) {
    for (const int32_t pushesPerPop : {1, 2}) {
      SCOPED_TRACE(testing::Message() << keys << " keys, " << pushesPerPop << " pushes a pop");
      OLHEAP heap;
      PlainHeap plain;
      std::uniform_int_distribution<int32_t> key(0, keys - 1), pushes(0, 2 * pushesPerPop);
      size_t used = 0;
      for (int step = 0; step < 1500; step++) {
        for (int32_t k = pushes(random); k > 0 && used < edges.size(); k--) {
          const OLEVENT v{key(random), &edges[used++]};
          heap.Push(v.key, v.edge);
          plain.Push(v);
        }
        if (plain.items.size() > 1) ASSERT_EQ(heap.PopHeap(), plain.Pop()) << step;
      }
      while (plain.items.size() > 1) ASSERT_EQ(heap.PopHeap(), plain.Pop());
      EXPECT_EQ(heap.count, 0);
    }
  }
}

TEST(OverlapEngine, PassLeavesEveryEdgeSortedByStartTiesInOrderOfEnding) {
  // The first sweep notes the order it takes the starts in, a piece cut
  // off an edge taking the edge's place; at the end of a pass its edges
  // must wait for the next step sorted by their starts, each once, ties in
  // the order the edges ended (as a stable sort of the ending order gives).
  std::mt19937 random(5);
  int32_t cut = 0;
  for (int round = 0; round < 200; round++) {
    std::string text = RandomPolygons(random, 300, 3, 5);
    // A square drawn twice ends edges that start together at once.
    text += Rect(-20, -20, 20, 20) + Rect(-20, -20, 20, 20);
    SCOPED_TRACE(text);
    OVERLAP engine;
    EdgesOf(engine, text);
    const int64_t before = engine.splitCount;
    engine.FindIntersections();
    cut += engine.splitCount > before;
    const OLLIST<OLEVENT>& queued = engine.secondEvents.queued;
    const int32_t first = engine.secondEvents.next;
    ASSERT_EQ(queued.count - first + 1, engine.allEdges.count);
    std::vector<const OLEDGE*> seen;
    for (int32_t i = first; i <= queued.count; i++) {
      const OLEDGE* e = queued[i].edge;
      EXPECT_EQ(queued[i].key, OverlapKey(e->start));
      if (i > first) {
        const OLEVENT& previous = queued[i - 1];
        EXPECT_TRUE(previous.key < queued[i].key ||
                    (previous.key == queued[i].key && previous.edge->index < e->index))
            << i;
      }
      seen.push_back(e);
    }
    std::vector<const OLEDGE*> all(&engine.allEdges[1], &engine.allEdges[1] + engine.allEdges.count);
    std::sort(seen.begin(), seen.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(seen, all);
  }
  EXPECT_GT(cut, 150);
}

TEST(OverlapEngine, TwoInTwoOutVertexTurnsToNeighbours) {
  // Two squares meeting at one corner: the vertex has two edges in and two
  // out; each loop stays a separate square, neither crossing the other.
  const auto r = RemoveOverlap(Rect(0, 0, 10, 10) + Rect(10, 10, 20, 20), 0);
  ASSERT_EQ(r->code, 0);
  EXPECT_EQ(Points(r->kept), "M0,0 L10,0 L10,10 L0,10 M10,10 L20,10 L20,20 L10,20");
}

// Horizontal and vertical bars in a grid: every bar crosses every bar of the
// other direction four times.
std::string Grid(int bars) {
  std::string s;
  for (int i = 0; i < bars; i++) {
    s += Rect(0, i * 20, bars * 20, i * 20 + 10);
    s += Rect(i * 20 + 5, -5, i * 20 + 15, bars * 20 + 5);
  }
  return s;
}

TEST(OverlapEngine, EveryEventIsProcessedPastTheOldLimit) {
  CONTOUR input(1);
  AddNodes(input, Grid(90));
  OVERLAP engine;
  Feed(engine, input);
  ASSERT_EQ(engine.RemoveOverlap(0), 0);
  EXPECT_GT(engine.eventCount, 100000);
  CONTOUR kept(1);
  EmitInto(engine, OVERLAP_SET::kept, kept);
  // Every result ring is tested at each sample: the sanitizer build, many
  // times slower, samples a coarser grid.
#ifdef QUORVIN_SANITIZE
  constexpr int kSamples = 40;
#else
  constexpr int kSamples = 150;
#endif
  EXPECT_EQ(FillMismatches(Polygons(input), false, Polygons(kept), false, 1.0, kSamples), 0);
}

TEST(OverlapEngine, EventGuardEndsARunWithItsCode) {
  CONTOUR input(1);
  AddNodes(input, Grid(10));
  OVERLAP engine;
  Feed(engine, input);
  engine.eventLimit = 500;
  EXPECT_EQ(engine.RemoveOverlap(0), OVERLAP_TOO_MANY_EVENTS);
  CONTOUR kept(1), dropped(1);
  EmitInto(engine, OVERLAP_SET::kept, kept);
  EmitInto(engine, OVERLAP_SET::dropped, dropped);
  EXPECT_EQ(kept.nodeCount, 0);
  EXPECT_EQ(dropped.nodeCount, 0);
}

TEST(OverlapEngine, UnbalancedVertexIsAnErrorAndPrintsNothing) {
  // An edge chain that does not close: its ends have one edge each.
  OVERLAP engine;
  engine.Begin();
  engine.End();
  VECTORLINK link(OLPOINT(0, 0), OLPOINT(20, 0));
  engine.AddEdge(&link, {0, 0}, {20, 0}, 0.0, 1.0, 0);
  engine.AddEdge(&link, {20, 0}, {20, 20}, 0.0, 1.0, 0);
  testing::internal::CaptureStdout();
  int32_t code = 0;
  try {
    engine.Resolve(0);
  } catch (int thrown) {
    code = thrown;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(code, OVERLAP_UNBALANCED_VERTEX);
}

TEST(OverlapEngine, FailuresAnswerTheirCodeAndLeaveNoResult) {
  // Out of range: an internal coordinate of 2^21.
  {
    OVERLAP engine;
    engine.Begin();
    const OLPOINT a(0, 0), b(1 << 20, 0), c(0, 10);
    engine.MoveTo(&a, 0);
    engine.LineTo(&b);
    engine.LineTo(&c);
    engine.End();
    EXPECT_EQ(engine.RemoveOverlap(0), OVERLAP_OUT_OF_RANGE);
  }
  // A pool that cannot get another block.
  {
    CONTOUR input(1);
    AddNodes(input, Circle(0, 0, 100) + Circle(50, 0, 100));
    OVERLAP engine;
    Feed(engine, input);
    engine.edgePool.blockSize = 0;
    EXPECT_EQ(engine.RemoveOverlap(0), OVERLAP_NO_MEMORY);
    CONTOUR kept(1);
    EmitInto(engine, OVERLAP_SET::kept, kept);
    EXPECT_EQ(kept.nodeCount, 0);
  }
}

// Boolean runs of two engines.
struct Pair {
  std::string a;
  std::string b;
};

std::unique_ptr<Result> Combine(const Pair& p, bool subtract) {
  CONTOUR ca(1), cb(1);
  AddNodes(ca, p.a);
  AddNodes(cb, p.b);
  OVERLAP ea, eb;
  Feed(ea, ca);
  Feed(eb, cb);
  auto r = std::make_unique<Result>();
  r->code = subtract ? ea.Subtract(eb, 0) : ea.Union(eb, 0);
  EmitInto(ea, OVERLAP_SET::kept, r->kept);
  EmitInto(ea, OVERLAP_SET::dropped, r->dropped);
  return r;
}

TEST(OverlapEngine, UnionSubtractionIntersectionAndExclusiveOr) {
  const Pair pairs[] = {
      {Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)},
      {RectCw(0, 0, 100, 100), Rect(50, -50, 80, 150)},  // a clockwise operand
      {Circle(0, 0, 100), Circle(120, 0, 100)},
      {Circle(0, 0, 200), Circle(30, 0, 100)},           // B inside A
      {Rect(0, 0, 300, 300) + RectCw(100, 100, 200, 200), Rect(150, -10, 170, 310)},  // A has a hole
      {"M 0 0, L 100 100, L 100 0, L 0 100,", Rect(20, 20, 80, 80)},  // A crosses itself
      {Rect(0, 0, 10, 10), Rect(50, 50, 60, 60)},        // disjoint
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.a + " | " + p.b);
    const std::vector<Polygon> a = PolygonsOf(p.a), b = PolygonsOf(p.b);
    std::vector<Polygon> both = a;
    for (const Polygon& q : b) both.push_back(q);
    // Winding-number oracles on the input.
    auto mismatches = [&](const std::vector<Polygon>& result, bool evenOdd, auto inside) {
      int bad = 0;
      for (int i = 0; i <= 50; i++)
        for (int j = 0; j <= 50; j++) {
          const Pt pt{-220 + 540 * (i + 0.31) / 50, -220 + 540 * (j + 0.27) / 50};
          if (DistanceToOutline(both, pt) < 2) continue;
          const int w = Winding(result, pt);
          if (inside(Winding(a, pt) != 0, Winding(b, pt) != 0) != (evenOdd ? (w & 1) != 0 : w != 0)) bad++;
        }
      return bad;
    };
    const auto u = Combine(p, false);
    ASSERT_EQ(u->code, 0);
    EXPECT_EQ(mismatches(Polygons(u->kept), false, [](bool x, bool y) { return x || y; }), 0) << "union";
    // The dropped set bounds the intersection.
    EXPECT_EQ(mismatches(Polygons(u->dropped), true, [](bool x, bool y) { return x && y; }), 0)
        << "intersection";
    std::vector<Polygon> exclusive = Polygons(u->kept);
    for (const Polygon& q : Polygons(u->dropped)) exclusive.push_back(q);
    EXPECT_EQ(mismatches(exclusive, true, [](bool x, bool y) { return x != y; }), 0) << "exclusive or";
    const auto s = Combine(p, true);
    ASSERT_EQ(s->code, 0);
    EXPECT_EQ(mismatches(Polygons(s->kept), false, [](bool x, bool y) { return x && !y; }), 0)
        << "subtraction";
  }
}

// The outline text with every coordinate multiplied by k.
std::string Scaled(const std::string& text, int k) {
  std::string out;
  const std::regex number("-?[0-9]+");
  auto at = text.cbegin();
  for (std::sregex_iterator m(text.begin(), text.end(), number), end; m != end; ++m) {
    out.append(at, text.cbegin() + m->position());
    out += std::to_string(std::stoi(m->str()) * k);
    at = text.cbegin() + m->position() + m->length();
  }
  return out.append(at, text.cend());
}

// A closed polygon of `corners` random corners on a lattice of `step` units
// within 0 .. 30 steps: many of its edges lie on one line.
std::string LatticePolygon(int corners, int step) {
  std::mt19937 random(1);
  std::uniform_int_distribution<int> cell(0, 30);
  std::string text;
  for (int i = 0; i < corners; i++)
    text += std::string(i == 0 ? "M " : "L ") + std::to_string(step * cell(random)) + " " +
            std::to_string(step * cell(random)) + ",";
  return text;
}

TEST(OverlapEngine, ResultHasTheInkOfWhatItStandsFor) {
  // Three contours whose fill holds, in a hole of the outline around it, an
  // island wound the other way round from that outline.
  const std::string island =
      "M 1161 370, L 369 1397, L 1959 731,"
      "M 199 1253, C 511 275 768 634 1683 863, C 1984 685 240 2018 970 811,"
      "M 1118 710, C 1900 1752 880 493 457 1760, C 1482 893 1794 1581 1338 727, L 176 1480, L 1695 975,";
  // A cubic that crosses itself, and one whose ends meet.
  const std::string loop = "M 317 187, C 171 77 334 87 441 559,";
  const std::string closed = "M 50 400, L 100 200, C 0 450 300 400 100 200,";
  enum Operation { removal, unite, subtract };
  struct Row {
    const char* name;
    std::string a;  // the outline, or the left operand
    std::string b;  // the right operand
    Operation operation;
    int32_t mode;
    double share;  // differing ink allowed, as a share of the wanted ink
  } rows[] = {
      {"the island's outline subtracted from nothing", "", island, subtract, 0, 0},
      {"the island's outline subtracted from nothing, normalised", "", island, subtract, 2, 0},
      {"the island's outline subtracted from a square apart from it", Rect(0, 0, 100, 100), island,
       subtract, 0, 0},
      {"the island's outline united with a square over the island", Scaled(Rect(1150, 1050, 1420, 1190), 4),
       Scaled(island, 4), unite, 0, 0.002},
      {"the island's outline less a square apart from it", Scaled(island, 4), Scaled(Rect(0, 0, 100, 100), 4),
       subtract, 0, 0.002},
      // Whole-unit output moves the crossing of the long thin lobe: a few
      // per cent of this small shape, a fraction of that when it is larger.
      {"a cubic that crosses itself", loop, "", removal, 0, 0.06},
      {"a cubic that crosses itself, 8 times the size", Scaled(loop, 8), "", removal, 0, 0.02},
      {"a cubic that crosses itself, even-odd, 8 times the size", Scaled(loop, 8), "", removal, 1, 0.02},
      {"a cubic whose ends meet", closed, "", removal, 0, 0.01},
      {"a cubic whose ends meet, even-odd", closed, "", removal, 1, 0.01},
      {"a cubic whose ends meet, normalised", closed, "", removal, 2, 0.01},
      // Every one of the thousands of crossings of a dense polygon is a
      // result corner on whole units: on a 10-unit lattice they move its
      // slivers by as much as they measure, so it is checked larger.
      {"a polygon on a lattice, non-zero", LatticePolygon(400, 160), "", removal, 0, 0.01},
      {"a polygon on a lattice, even-odd", LatticePolygon(400, 160), "", removal, 1, 0.05},
      // On the 10-unit lattice itself the slivers are as thin as the
      // rounding: the crossings halved to whole units toward zero leave
      // some 30 % of the ink differing (pyclipper's own result on the
      // half-unit grid, halved the same way, as much), but a crossing
      // taken on a piece that earlier cuts had bent adds to it until half
      // the ink differs.
      {"a polygon on a 10-unit lattice, even-odd", LatticePolygon(400, 10), "", removal, 1, 0.34},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CONTOUR a(1), b(1), result(1);
    AddNodes(a, row.a);
    AddNodes(b, row.b);
    OVERLAP engine, other;
    Feed(engine, a);
    Feed(other, b);
    const int32_t code = row.operation == removal ? engine.RemoveOverlap(row.mode)
                         : row.operation == unite ? engine.Union(other, row.mode)
                                                  : engine.Subtract(other, row.mode);
    ASSERT_EQ(code, 0);
    EmitInto(engine, OVERLAP_SET::kept, result);
    const bool evenOdd = row.mode & OVERLAP_EVEN_ODD;
    const bool resultEvenOdd = row.operation == removal && evenOdd && !(row.mode & OVERLAP_NORMALISE);
    const Operation operation = row.operation;
    // Curves finely cut, so that the check's own flattening counts for
    // nothing; some 2,000 scanlines over the height (at most 4 a unit).
    const std::vector<std::vector<Polygon>> outlines = {Polygons(a, 0, 1024), Polygons(b, 0, 1024),
                                                        Polygons(result, 0, 1024)};
    double low = 1e300, high = -1e300;
    for (const std::vector<Polygon>& outline : outlines)
      for (const Polygon& poly : outline)
        for (Pt p : poly) low = std::min(low, p.y), high = std::max(high, p.y);
    const Ink ink = InkOf(
        outlines,
        [&](const int* w) {
          const bool inA = Fills(w[0], evenOdd), inB = Fills(w[1], evenOdd);
          return operation == removal ? inA : operation == unite ? inA || inB : inA && !inB;
        },
        [&](const int* w) { return Fills(w[2], resultEvenOdd); }, std::max(0.25, (high - low) / 2000));
    EXPECT_LE(ink.differing, row.share * ink.filled) << "of " << ink.filled;
  }
}

TEST(OverlapEngine, WalkedRingsMeasureAndTestAsTheirEdgesDo) {
  // The ring walk keeps the vertices of the ring that ends each walk and
  // measures a walk that is not cut as it goes; a ring cut out of a walk
  // keeps none. Either way each ring must measure, find its inside point
  // and count crossings as a walk along its edges does, and know the edge
  // before its head.
  std::vector<std::string> texts;
  for (const FixtureRow& row : Fixtures()) texts.push_back(row.text);
  std::mt19937 random(8);
  for (int round = 0; round < 60; round++) texts.push_back(RandomPolygons(random, 200, 3, 5));
  int32_t withPoints = 0, withoutPoints = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    OVERLAP engine;
    EdgesOf(engine, text);
    engine.SplitAll();
    engine.LinkAtVertices();
    engine.BuildRings();
    std::vector<OLCONTOUR> walked, byEdges;
    for (int32_t i = 1; i <= engine.rings.count; i++) {
      OLCONTOUR ring = engine.rings[i];
      EXPECT_EQ(ring.tail->next, ring.head) << i;
      (ring.points != nullptr ? withPoints : withoutPoints)++;
      if (!(ring.flags & OLCONTOUR_MEASURED)) ring.Measure();
      OLCONTOUR plain = engine.rings[i];
      plain.points = nullptr;
      plain.pointCount = 0;
      plain.flags = 0;
      plain.Measure();
      EXPECT_EQ(ring.area, plain.area) << i;
      EXPECT_EQ(ring.flags & (OLCONTOUR_NEGATIVE | OLCONTOUR_ZERO_AREA),
                plain.flags & (OLCONTOUR_NEGATIVE | OLCONTOUR_ZERO_AREA))
          << i;
      EXPECT_EQ(ring.left, plain.left) << i;
      EXPECT_EQ(ring.bottom, plain.bottom) << i;
      EXPECT_EQ(ring.right, plain.right) << i;
      EXPECT_EQ(ring.top, plain.top) << i;
      if (ring.area == 0) continue;
      walked.push_back(ring);
      byEdges.push_back(plain);
    }
    // Every ring's inside point, and each one's crossings with every ring.
    for (size_t i = 0; i < walked.size(); i++) {
      const __POINT<double, double> inside = walked[i].InsidePoint();
      const __POINT<double, double> expected = byEdges[i].InsidePoint();
      EXPECT_EQ(inside.x, expected.x) << i;
      EXPECT_EQ(inside.y, expected.y) << i;
      for (size_t j = 0; j < walked.size(); j++)
        EXPECT_EQ(walked[j].CountCrossings(inside), byEdges[j].CountCrossings(inside)) << i << " " << j;
    }
  }
  EXPECT_GT(withPoints, 100);
  EXPECT_GT(withoutPoints, 0);
}

TEST(OverlapEngine, TreeOfActiveEdgesResolvesAsTheListDoes) {
  // Past treeFrom active edges the first sweep keeps them in a tree; from
  // 0 it takes the tree at its first steps. Every result must stay planar
  // and fill what its input fills, under both rules.
  std::vector<std::pair<std::string, bool>> texts;  // outline, straight
  for (const FixtureRow& row : Fixtures()) texts.push_back({row.text, row.straight});
  std::mt19937 random(34);
  for (int round = 0; round < 30; round++) texts.push_back({RandomPolygons(random, 300, 3, 4), true});
  // One polygon crossing itself some 2,000 times.
  std::uniform_int_distribution<int> coordinate(0, 2000);
  std::string many;
  for (int i = 0; i < 150; i++)
    many += std::string(i == 0 ? "M " : "L ") + std::to_string(coordinate(random)) + " " +
            std::to_string(coordinate(random)) + ",";
  texts.push_back({many, true});
  for (const auto& [text, straight] : texts) {
    SCOPED_TRACE(text);
    CONTOUR input(1);
    AddNodes(input, text);
    for (int32_t mode : {0, 1}) {
      OVERLAP engine;
      engine.treeFrom = 0;
      Feed(engine, input);
      ASSERT_EQ(engine.RemoveOverlap(mode), 0);
      CONTOUR kept(1);
      EmitInto(engine, OVERLAP_SET::kept, kept);
      if (text == many) EXPECT_GT(engine.treeSteps, 1000);
      const std::vector<Polygon> result = Polygons(kept);
      if (straight) EXPECT_EQ(CrossingSegments(result, 1.0), 0) << mode;
      EXPECT_EQ(FillMismatches(Polygons(input), mode & 1, result, mode & 1, 2.0, 40), 0) << mode;
    }
  }
  // The lattice polygons of the ink test take the tree by themselves.
  CONTOUR lattice(1);
  AddNodes(lattice, LatticePolygon(400, 10));
  OVERLAP engine;
  Feed(engine, lattice);
  ASSERT_EQ(engine.RemoveOverlap(1), 0);
  EXPECT_GT(engine.treeSteps, 0);
}

TEST(OverlapEngine, RandomOverlappingPolygonsStayPlanar) {
  std::mt19937 random(21);
  for (int round = 0; round < 100; round++) {
    std::string text = RandomPolygons(random, 300, 3, 4);
    SCOPED_TRACE(text);
    for (int32_t mode : {0, 1}) {
      const auto r = RemoveOverlap(text, mode);
      ASSERT_EQ(r->code, 0);
      const std::vector<Polygon> kept = Polygons(r->kept);
      EXPECT_EQ(CrossingSegments(kept, 1.0), 0);
      EXPECT_EQ(FillMismatches(PolygonsOf(text), mode & 1, kept, mode & 1, 2.0, 40), 0);
    }
  }
}

}  // namespace

TEST(OverlapEngine, FlatQuadraticPieceStaysACurve) {
  // A bar 30 units wide crosses a shallow quadratic near its peak: the
  // piece between the crossings bulges far less than a unit, and halved to
  // whole units its control point would fall on its chord.
  const auto r = RemoveOverlap("M 2000 0, Q 1000 40, L 0 0," + Rect(1000, -100, 1030, 100), 0);
  ASSERT_EQ(r->code, 0);
  int32_t curved = 0;
  const int32_t count = r->dropped.nodeCount;
  for (int32_t i = 1; i < count; i++) {
    const NODE* n = r->dropped.GetNode(i);
    if (!n->IsType(nOFF)) continue;
    // One contour: after its last node the run ends at its start.
    const SHORTPOINT a = r->dropped.GetNode(i - 1)->Point(1, 0, 0);
    const SHORTPOINT c = n->Point(1, 0, 0);
    const SHORTPOINT b = r->dropped.GetNode(i + 1 < count ? i + 1 : 0)->Point(1, 0, 0);
    const int64_t cross = int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
    EXPECT_NE(cross, 0) << "control point on the chord at node " << i;
    // Still on the curve within a unit: y = 20 - 20 ((x - 1000) / 1000)^2
    // at the control point's x, plus the control's lift over a flat piece.
    EXPECT_NEAR(c.y, 20.0, 1.5);
    curved++;
  }
  EXPECT_EQ(curved, 1) << Points(r->dropped);
  EXPECT_EQ(FillMismatches(PolygonsOf(Rect(1000, 0, 1030, 19)), false, Polygons(r->dropped), false), 0);
}
