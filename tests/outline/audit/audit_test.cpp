// The font audit on small outlines: each problem found where it lies and
// not found on its near miss, each repair removing its problem, the option
// bits, the hit test, and outlines at the edges (empty, lone move nodes,
// open contours, 16 masters, degenerate curves).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "outline/audit/audit_problems.h"
#include "tests/outline/edit/outline_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using edit_test::Pt;

// Layer bit a VIEWPORT must carry for audit marks to be hit. The hit test shows that a view with
// layer 0 gets -1.
constexpr uint32_t kAuditLayer = 0x400000;

// Node shorthand: a move, a line, or a curve given as P1, P2, P3.
struct N {
  uint16_t type;
  std::vector<SHORTPOINT> points;
};
N M(int x, int y) { return {nMOVE, {{x, y}}}; }
// nOPEN on the move marks its contour as open, which turns off the closing-vector tests.
N Mo(int x, int y) { return {uint16_t(nMOVE | nOPEN), {{x, y}}}; }
N L(int x, int y) { return {nLINE, {{x, y}}}; }
// The end point P3 is stored first and the handles after it. So point index 1 is the first handle
// and point index 2 the second, as the proportion test uses.
N C(SHORTPOINT p1, SHORTPOINT p2, SHORTPOINT p3) { return {nCURVE, {p3, p1, p2}}; }
N O(int x, int y) { return {nOFF, {{x, y}}}; }

// Master k of every node is master 0 moved by (1000 k, 0).
void Build(GLYPH& g, const std::vector<N>& nodes) {
  // For example, in a 16-master glyph the point (100, 0) becomes (15100, 0) in master 15, which
  // the sixteen-master test expects as the mark.
  for (const N& n : nodes) {
    NODE_BUFFER b;
    b->Set(g.masterCount, n.type, nullptr);
    for (size_t j = 0; j < n.points.size(); j++)
      for (int32_t k = 0; k < g.masterCount; k++)
        b->Point(g.masterCount, int32_t(j), k) = SHORTPOINT(n.points[j].x + 1000 * k, n.points[j].y);
    // An ASSERT inside a void helper returns only from Build, so the calling test goes on with a
    // partial glyph and fails at its own checks.
    ASSERT_NE(g.AddNode(b.Node()), nullptr);
  }
}

struct FOUND {
  int32_t title;
  int32_t node;
  double t;
};

// Copies title, node and t out of the list, so they can be printed or filtered without touching
// the problems it owns.
std::vector<FOUND> Found(const FA_LIST& list) {
  std::vector<FOUND> out;
  for (int32_t i = 0; i < list.count; i++) out.push_back({list.data[i]->title, list.data[i]->node, list.data[i]->t});
  return out;
}

std::string Show(const FA_LIST& list) {
  std::ostringstream s;
  for (const FOUND& f : Found(list)) s << " (" << f.title << " node " << f.node << " t " << f.t << ")";
  return s.str();
}

int32_t CountKind(const FA_LIST& list, int32_t title) {
  int32_t n = 0;
  for (int32_t i = 0; i < list.count; i++) n += list.data[i]->title == title;
  return n;
}

const FA_BASE* FindKind(const FA_LIST& list, int32_t title) {
  for (int32_t i = 0; i < list.count; i++)
    if (list.data[i]->title == title) return list.data[i];
  return nullptr;
}

// Keeps the global options as they were.
class Audit : public ::testing::Test {
 protected:
  // -1 sets every VudoVudez bit, so every test is on. A tolerance of 3 is what the short-line
  // cases are measured against: 3 units are found, 4 are not.
  void SetUp() override {
    GlobalOptions().VudoVudez = -1;
    GlobalOptions().VudoVudezTolerance = 3;
  }

 private:
  // As a member it is constructed before SetUp changes any option.
  OptionsGuard options;
};

// Titles of the problem kinds.
enum : int32_t {
  kFlat = 45000,
  kCurveEmpty = 45002,
  kMoveEmpty = 45004,
  kLineEmpty = 45006,
  kClosepath = 45008,
  kCollinear = 45010,
  kSemiVertical = 45012,
  kSemiHorizontal = 45014,
  kTwoInflections = 45017,
  kWeakInflection = 45019,
  kCusp = 45021,
  kLoop = 45023,
  // Titles 45024 and 45026 are also the bits audit_dump.cpp reports, 45026 standing for an
  // unnecessary extremum.
  kExtremum = 45024,
  kWeakExtremum = 45026,
  kNotSmooth = 45031,
  kNotClosed = 45033,
  kTooShort = 45034,
  kShortClosepath = 45036,
  kUnproportional = 45038,
};

// node and t locate the problem: the index of the node whose segment holds it and the parameter
// along that segment, from 0 to 1.
struct KIND_CASE {
  const char* what;
  int32_t title;
  std::vector<N> found;  // has the problem
  int32_t node;
  double t;
  std::vector<N> nearMiss;  // a close variant without it
};

// One master throughout; the second master of the proportion case comes
// from the builder's offset and the case edits it.
const std::vector<KIND_CASE>& KindCases() {
  // Built once and shared by both tests that loop over the kinds. Most near misses move one point
  // by a unit or so. For example, the join case turns by atan(5/100), about 2.86 degrees, which is
  // found, against atan(6/100), about 3.43 degrees, which is not.
  static const std::vector<KIND_CASE> cases = {
      {"closing line onto the start", kClosepath, {M(0, 0), L(0, 100), L(100, 100), L(100, 0), L(0, 0)}, 4, 0.7,
       {M(0, 0), L(0, 100), L(100, 100), L(100, 0)}},
      {"100 by 3 is semi-horizontal", kSemiHorizontal, {M(0, 0), L(100, 3), L(50, 200)}, 1, 0.5,
       {M(0, 0), L(100, 4), L(50, 200)}},
      {"3 by 100 is semi-vertical", kSemiVertical, {M(0, 0), L(3, 100), L(200, 50)}, 1, 0.5,
       {M(0, 0), L(4, 100), L(200, 50)}},
      {"two lines in a row", kCollinear, {M(0, 0), L(100, 0), L(200, 0), L(100, 200)}, 1, 0.5,
       {M(0, 0), L(100, 0), L(200, 40), L(100, 200)}},
      {"a join turning under 3 degrees", kNotSmooth, {M(0, 0), L(100, 0), L(200, 5), L(100, 200)}, 1, 1.0,
       {M(0, 0), L(100, 0), L(200, 6), L(100, 200)}},
      {"a line onto its start", kLineEmpty, {M(0, 0), L(100, 0), L(100, 0), L(50, 100)}, 2, 0.0,
       {M(0, 0), L(100, 0), L(101, 0), L(50, 100)}},
      {"a line of 3 units", kTooShort, {M(0, 0), L(100, 0), L(100, 3), L(50, 100)}, 2, 0.0,
       {M(0, 0), L(100, 0), L(100, 4), L(50, 100)}},
      {"a lone move before a contour", kMoveEmpty, {M(0, 0), M(10, 10), L(100, 10), L(50, 100)}, 0, 0.0,
       {M(10, 10), L(100, 10), L(50, 100)}},
      {"a curve onto its start", kCurveEmpty,
       {M(0, 0), L(100, 0), C({100, 0}, {100, 0}, {100, 0}), L(50, 100)}, 2, 0.0,
       {M(0, 0), L(100, 0), C({100, 0}, {100, 0}, {100, 10}), L(50, 100)}},
      {"a curve with its handles on the chord", kFlat, {M(0, 0), C({100, 0}, {200, 0}, {300, 0}), L(150, 200)}, 1,
       0.5, {M(0, 0), C({100, 30}, {200, 0}, {300, 0}), L(150, 200)}},
      {"two inflections", kTwoInflections,
       {M(0, 0), C({100, 200}, {-100, -100}, {300, 100}), L(150, 400)}, 1, 0.2,
       {M(0, 0), C({100, 100}, {100, -100}, {200, 0}), L(150, 400)}},
      {"an inflection near the end", kWeakInflection,
       {M(0, 0), C({100, 100}, {120, 80}, {300, 0}), L(150, -300)}, 1, 0.9293389456520863,
       {M(0, 0), C({100, 100}, {100, -100}, {200, 0}), L(150, -300)}},
      {"a cusp", kCusp, {M(0, 0), C({100, 100}, {0, 100}, {100, 0}), L(50, -200)}, 1, 0.5,
       {M(0, 0), C({100, 100}, {10, 100}, {100, 0}), L(50, -200)}},
      {"a loop", kLoop, {M(0, 0), C({150, 100}, {-50, 100}, {100, 0}), L(50, -200)}, 1, 0.17267316464601143,
       {M(0, 0), C({0, 100}, {200, 100}, {200, 0}), L(100, -200)}},
      {"an arch without its top node", kExtremum, {M(0, 0), C({0, 100}, {200, 100}, {200, 0}), L(100, -200)}, 1,
       0.5, {M(0, 0), C({0, 55}, {45, 100}, {100, 100}), C({155, 100}, {200, 55}, {200, 0}), L(100, -200)}},
      {"an extremum near the end", kWeakExtremum,
       {M(0, 0), C({100, 100}, {290, 101}, {300, 100}), L(150, -200)}, 1, 0.9170115915348361,
       {M(0, 0), C({100, 60}, {280, 100}, {300, 100}), L(150, -200)}},
      {"an open contour ending on its start", kNotClosed, {Mo(0, 0), L(100, 0), L(50, 100), L(0, 0)}, 0, 1.0,
       {Mo(0, 0), L(100, 0), L(50, 100), L(0, 4)}},
      {"a closing vector of 2 units", kShortClosepath, {M(0, 0), L(100, 0), L(50, 100), L(2, 0)}, 3, 1.0,
       {M(0, 0), L(100, 0), L(50, 100), L(4, 0)}},
  };
  return cases;
}

TEST_F(Audit, EachProblemIsFoundWhereItLiesAndNotOnItsNearMiss) {
  for (const KIND_CASE& c : KindCases()) {
    GLYPH g(1);
    Build(g, c.found);
    FA_LIST list;
    // Audit answers 1 and fills the list. Reusing the list for the near miss below works because
    // each Audit first empties it.
    EXPECT_EQ(list.Audit(0, &g, nullptr), 1);
    const FA_BASE* p = FindKind(list, c.title);
    ASSERT_NE(p, nullptr) << c.what << ":" << Show(list);
    EXPECT_EQ(p->node, c.node) << c.what;
    EXPECT_NEAR(p->t, c.t, 1e-9) << c.what;
    // The mark is the point at t on the node's segment.
    SHORTPOINT at;
    // The point at t on the node's segment in master 0, rounded to SHORTPOINT just as the mark is.
    g.GetSegmentPoint(at, nullptr, p->node, 0, p->t, nullptr);
    EXPECT_EQ(p->mark.x, at.x) << c.what;
    EXPECT_EQ(p->mark.y, at.y) << c.what;

    GLYPH near(1);
    Build(near, c.nearMiss);
    list.Audit(0, &near, nullptr);
    EXPECT_EQ(CountKind(list, c.title), 0) << c.what << " near miss:" << Show(list);
  }
}

TEST_F(Audit, EachRepairRemovesItsProblem) {
  for (const KIND_CASE& c : KindCases()) {
    GLYPH g(1);
    Build(g, c.found);
    FA_LIST list;
    list.Audit(0, &g, nullptr);
    FA_BASE* p = const_cast<FA_BASE*>(FindKind(list, c.title));
    ASSERT_NE(p, nullptr) << c.what;
    // Master 0 with the audit layer, the same view the hit test needs.
    VIEWPORT view(0, nullptr, kAuditLayer, nullptr, 0, 0);
    EXPECT_EQ(p->CanBeFixed(), 1) << c.what;
    // The glyph is changed in place and then audited again, so this problem's kind must be gone;
    // other kinds may remain.
    EXPECT_EQ(p->Repair(&view, &g), 1) << c.what;
    list.Audit(0, &g, nullptr);
    EXPECT_EQ(CountKind(list, c.title), 0) << c.what << " after the repair:" << Show(list);
  }
}

TEST_F(Audit, TheWholeListOfASquareClosedByALine) {
  GLYPH g(1);
  Build(g, {M(0, 0), L(0, 100), L(100, 100), L(100, 0), L(0, 0)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  ASSERT_EQ(list.count, 1) << Show(list);
  EXPECT_EQ(list.data[0]->title, kClosepath);
  EXPECT_EQ(list.data[0]->text, 45009);
  // The closing line runs from (100, 0) back to (0, 0), so 0.7 along it gives x = 100 - 70 = 30.
  EXPECT_EQ(list.data[0]->mark.x, 30) << "0.7 along the line back to the start";
  EXPECT_EQ(list.data[0]->mark.y, 0);
}

// In every pair the text id differs from the title in the lowest bit. Even titles take the next id
// (45024 with 45025) and odd titles the one before (45017 with 45016).
TEST_F(Audit, TextIdsFollowTheirTitles) {
  const struct {
    FA_BASE* problem;
    int32_t title, text;
  } cases[] = {
      {new FA_STRAIGHTCURVE, 45000, 45001},     {new FA_C_DUMMY, 45002, 45003},
      {new FA_M_DUMMY, 45004, 45005},           {new FA_L_DUMMY, 45006, 45007},
      {new FA_CLOSEPATH, 45008, 45009},         {new FA_TWO_VECTORS, 45010, 45011},
      {new FA_VECTOR_DIRECTION_V, 45012, 45013}, {new FA_VECTOR_DIRECTION_H, 45014, 45015},
      {new FA_2INFLECTIONS, 45017, 45016},      {new FA_WEAK_INFLECTION, 45019, 45018},
      {new FA_CUSP, 45021, 45020},              {new FA_LOOP, 45023, 45022},
      {new FA_EXTREMA, 45024, 45025},           {new FA_WEAKEXTREMA, 45026, 45027},
      {new FA_NOT_SMOOTH, 45031, 45030},        {new FA_NOT_CLOSED, 45033, 45032},
      {new FA_TOO_SHORT, 45034, 45035},         {new FA_TOO_SHORTCLOSEPATH, 45036, 45037},
      {new FA_MM_NOTPROPORTIONAL, 45038, 45039},
  };
  // The list owns the problems once they are added, so the objects made with new are freed with
  // it.
  FA_LIST owner;
  for (const auto& c : cases) {
    owner.Add(c.problem);
    EXPECT_EQ(c.problem->title, c.title);
    EXPECT_EQ(c.problem->text, c.text);
  }
}

TEST_F(Audit, MastersMustBeProportional) {
  // Master 1's second handle is 10 units long against master 0's 50, with
  // the same first handle.
  auto make = [](GLYPH& g, int32_t handleX) {
    Build(g, {M(0, 0), C({0, 50}, {50, 100}, {100, 100}), L(100, -100)});
    // Master 1's second handle goes to (1000 + handleX, 100) with its end at (1100, 100), so it is
    // 100 - handleX long. With 90 that is 10 against master 0's 50, a ratio of 0.2.
    g.GetNode(1)->Point(2, 2, 1) = SHORTPOINT(1000 + handleX, 100);
  };
  GLYPH off(2);
  make(off, 90);
  FA_LIST list;
  list.Audit(0, &off, nullptr);
  ASSERT_EQ(CountKind(list, kUnproportional), 1) << Show(list);
  EXPECT_EQ(FindKind(list, kUnproportional)->node, 1);
  // A repair changes nothing and still answers 1.
  FA_BASE* p = const_cast<FA_BASE*>(FindKind(list, kUnproportional));
  VIEWPORT view(0, nullptr, kAuditLayer, nullptr, 0, 0);
  // This kind can only be reported: Repair answers 1, and the handle stays at 1090.
  EXPECT_EQ(p->Repair(&view, &off), 1);
  EXPECT_EQ(Pt(off, 1, 2, 1).x, 1090);

  GLYPH close(2);
  // 45 / 50 = 0.9, close enough to pass.
  make(close, 55);  // 45 against 50: within a fifth
  list.Audit(0, &close, nullptr);
  EXPECT_EQ(CountKind(list, kUnproportional), 0) << Show(list);

  // A first handle on its node: the ratio is the second handle's length,
  // without dividing by zero.
  GLYPH zero(2);
  Build(zero, {M(0, 0), C({0, 0}, {50, 100}, {100, 100}), L(100, -100)});
  zero.GetNode(1)->Point(2, 2, 1) = SHORTPOINT(1090, 100);
  // Master 1 is audited this time. Its second handle is 10 long while master 0's first handle has
  // zero length.
  list.Audit(1, &zero, nullptr);
  EXPECT_EQ(CountKind(list, kUnproportional), 1) << Show(list);

  // One master is never compared.
  GLYPH one(1);
  Build(one, {M(0, 0), C({0, 50}, {90, 100}, {100, 100}), L(100, -100)});
  list.Audit(0, &one, nullptr);
  EXPECT_EQ(CountKind(list, kUnproportional), 0);
}

TEST_F(Audit, OptionBitsSwitchTests) {
  GLYPH g(1);
  Build(g, {M(0, 0), L(0, 100), L(100, 100), L(100, 0), L(0, 0), M(500, 0), L(600, 3), L(550, 200)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  ASSERT_EQ(CountKind(list, kClosepath), 1);
  ASSERT_EQ(CountKind(list, kSemiHorizontal), 1);
  // ~0x01 clears only the lowest bit, which turns off the closing-line test and leaves the
  // semi-horizontal test running.
  GlobalOptions().VudoVudez = ~0x01;
  list.Audit(0, &g, nullptr);
  EXPECT_EQ(CountKind(list, kClosepath), 0);
  EXPECT_EQ(CountKind(list, kSemiHorizontal), 1);
  // With every bit clear, nothing is tested at all.
  GlobalOptions().VudoVudez = 0;
  list.Audit(0, &g, nullptr);
  EXPECT_EQ(list.count, 0) << Show(list);
}

// A length equal to the tolerance counts as too short: 5 units pass at tolerance 3 and are found
// at 5.
TEST_F(Audit, ShortestLengthComesFromTheOptions) {
  GLYPH g(1);
  Build(g, {M(0, 0), L(100, 0), L(100, 5), L(50, 100)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  EXPECT_EQ(CountKind(list, kTooShort), 0);
  GlobalOptions().VudoVudezTolerance = 5;
  list.Audit(0, &g, nullptr);
  EXPECT_EQ(CountKind(list, kTooShort), 1);
}

// The 3-unit line (100, 0) to (103, 0) continues the line before it, but it is reported only as
// too short.
TEST_F(Audit, ShortLineIsNotTestedForCollinearity) {
  GLYPH g(1);
  Build(g, {M(0, 0), L(100, 0), L(103, 0), L(50, 200)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  EXPECT_EQ(CountKind(list, kTooShort), 1);
  EXPECT_EQ(CountKind(list, kCollinear), 0) << Show(list);
}

TEST_F(Audit, ClosingLineCollinearWithTheLastLine) {
  // The last line runs on toward the start: the closing vector repeats it.
  GLYPH g(1);
  // The last line runs from (200, 0) to (100, 0), and the implied close goes on along y = 0 to (0,
  // 0). The problem sits on node 3 at the middle of that line.
  Build(g, {M(0, 0), L(100, 200), L(200, 0), L(100, 0)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  const FA_BASE* p = FindKind(list, kCollinear);
  ASSERT_NE(p, nullptr) << Show(list);
  EXPECT_EQ(p->node, 3);
  EXPECT_DOUBLE_EQ(p->t, 0.5);
}

TEST_F(Audit, HitTestNeedsTheAuditLayerAndLooksAtTheMark) {
  GLYPH g(1);
  Build(g, {M(0, 0), L(0, 100), L(100, 100), L(100, 0), L(0, 0), M(500, 0), L(600, 3), L(550, 200)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  ASSERT_EQ(list.count, 2) << Show(list);
  VIEWPORT shown(0, nullptr, kAuditLayer, nullptr, 0, 0);
  VIEWPORT hidden(0, nullptr, 0, nullptr, 0, 0);
  // Screen position of the second problem's mark. The offsets below are taken from it.
  const __POINT<int32_t, int32_t> second = shown.ToScreenLong(list.data[1]->mark);
  const struct {
    const char* what;
    const VIEWPORT* view;
    int32_t dx, dy;
    int32_t hit;
  } cases[] = {
      {"on the mark's hot spot", &shown, 7, 7, 1},
      {"5 pixels off each way", &shown, 12, 2, 1},
      {"6 pixels off", &shown, 13, 7, -1},
      {"layer hidden", &hidden, 7, 7, -1},
  };
  // HitTest gives the index of the problem hit, or -1 for none.
  for (const auto& c : cases)
    EXPECT_EQ(list.HitTest(c.view, &g, SHORTPOINT(second.x + c.dx, second.y + c.dy)), c.hit) << c.what;
  // Glyph (37, 7) is used directly as the screen point and hits problem 0, whose mark is at (30,
  // 0).
  EXPECT_EQ(list.HitTest(&shown, &g, SHORTPOINT(37, 7)), 0) << "the first problem's mark at (30, 0)";
}

// ---- Outlines at the edges ----

TEST_F(Audit, EmptyAndMissingOutlinesGiveNothing) {
  // Problems left in the list are dropped by Audit even when the glyph is empty or null, and the
  // call still answers 1.
  FA_LIST list;
  list.Add(new FA_CLOSEPATH);
  GLYPH empty(1);
  EXPECT_EQ(list.Audit(0, &empty, nullptr), 1);
  EXPECT_EQ(list.count, 0);
  list.Add(new FA_CLOSEPATH);
  EXPECT_EQ(list.Audit(0, nullptr, nullptr), 1);
  EXPECT_EQ(list.count, 0);
}

// A move with nothing after it, whether alone, at the end or between contours, is the only
// problem. Its mark is the move's own point, and the repair removes exactly that node.
TEST_F(Audit, LoneMoveNodesAreReportedAndRemoved) {
  const struct {
    const char* what;
    std::vector<N> nodes;
    int32_t node;
  } cases[] = {
      {"only a move", {M(5, 5)}, 0},
      {"a move after a contour", {M(0, 0), L(100, 0), L(50, 100), M(300, 300)}, 3},
      {"a move between contours", {M(0, 0), L(100, 0), L(50, 100), M(300, 300), M(400, 0), L(500, 0), L(450, 90)}, 3},
  };
  for (const auto& c : cases) {
    GLYPH g(1);
    Build(g, c.nodes);
    FA_LIST list;
    list.Audit(0, &g, nullptr);
    ASSERT_EQ(list.count, 1) << c.what << ":" << Show(list);
    EXPECT_EQ(list.data[0]->title, kMoveEmpty) << c.what;
    EXPECT_EQ(list.data[0]->node, c.node) << c.what;
    EXPECT_EQ(list.data[0]->mark.x, Pt(g, c.node).x) << c.what;
    VIEWPORT view(0, nullptr, kAuditLayer, nullptr, 0, 0);
    EXPECT_EQ(list.data[0]->Repair(&view, &g), 1);
    EXPECT_EQ(g.nodeCount, int32_t(c.nodes.size()) - 1) << c.what;
    list.Audit(0, &g, nullptr);
    EXPECT_EQ(list.count, 0) << c.what << " after the repair:" << Show(list);
  }
}

TEST_F(Audit, OpenContoursGetNoClosingTests) {
  // Its end is 2 units from its start: closed, that would be a short
  // closing vector.
  GLYPH g(1);
  Build(g, {Mo(0, 0), L(100, 0), L(50, 100), L(2, 0)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  EXPECT_EQ(list.count, 0) << Show(list);
}

TEST_F(Audit, SixteenMastersCountOnlyWhenAllShareTheProblem) {
  GLYPH g(16);
  Build(g, {M(0, 0), L(100, 0), L(100, 0), L(50, 100)});
  FA_LIST list;
  // A problem counts only if every master has it. Its mark is taken from the audited master, so
  // master 15's (15100, 0) is expected.
  list.Audit(15, &g, nullptr);
  ASSERT_EQ(CountKind(list, kLineEmpty), 1) << Show(list);
  EXPECT_EQ(list.data[0]->mark.x, 15 * 1000 + 100) << "marked in the audited master";
  // One master of sixteen where the line is not empty: no empty line.
  g.GetNode(2)->Point(16, 0, 9) = SHORTPOINT(9000 + 140, 0);
  list.Audit(15, &g, nullptr);
  EXPECT_EQ(CountKind(list, kLineEmpty), 0) << Show(list);
  EXPECT_EQ(CountKind(list, kTooShort), 0) << Show(list);
}

TEST_F(Audit, AMasterOutsideTheOutlineAuditsTheFirst) {
  GLYPH g(2);
  Build(g, {M(0, 0), L(100, 3), L(50, 200)});
  g.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(1100, 50);
  FA_LIST list;
  // -1, 2 and 99 are all outside masters 0 and 1, and each falls back to master 0. There the line
  // (0, 0) to (100, 3) is semi-horizontal with its midpoint at x = 50, while master 1's line to
  // (1100, 50) is not.
  for (int32_t master : {-1, 2, 99}) {
    list.Audit(master, &g, nullptr);
    ASSERT_EQ(CountKind(list, kSemiHorizontal), 1) << master;
    EXPECT_EQ(FindKind(list, kSemiHorizontal)->mark.x, 50) << master;
  }
}

TEST_F(Audit, DegenerateCurvesGiveFiniteParameters) {
  // Handles on an end point, a fully collinear curve, a curve returning to its start and
  // zero-length curves, all shapes where a parameter could come out of a division by zero.
  const std::vector<N> shapes[] = {
      {M(0, 0), C({0, 0}, {0, 0}, {100, 0}), L(50, 100)},          // both handles on the start
      {M(0, 0), C({100, 0}, {100, 0}, {100, 0}), L(50, 100)},      // both handles on the end
      {M(0, 0), C({300, 0}, {-100, 0}, {200, 0}), L(50, 100)},     // every point on one line
      {M(0, 0), C({100, 100}, {100, 100}, {0, 0}), L(50, -100)},   // a closed curve
      {M(0, 0), C({0, 0}, {0, 0}, {0, 0}), C({0, 0}, {0, 0}, {0, 0})},
  };
  for (const auto& nodes : shapes) {
    GLYPH g(1);
    Build(g, nodes);
    FA_LIST list;
    list.Audit(0, &g, nullptr);
    for (const FOUND& f : Found(list)) {
      EXPECT_TRUE(std::isfinite(f.t)) << Show(list);
      EXPECT_GE(f.t, 0.0);
      EXPECT_LE(f.t, 1.0);
    }
  }
}

TEST_F(Audit, EachExtremumIsReportedOnce) {
  // An S-bend with an x extremum in each half.
  GLYPH g(1);
  Build(g, {M(0, 0), C({300, 100}, {-200, 200}, {100, 300}), L(-300, 150)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  std::vector<double> ts;
  for (const FOUND& f : Found(list))
    if (f.title == kExtremum || f.title == kWeakExtremum) ts.push_back(f.t);
  // Each of the two x extrema is reported once, whether as a plain or as a weak extremum, in order
  // of t.
  ASSERT_EQ(ts.size(), 2u) << Show(list);
  EXPECT_LT(ts[0], ts[1]);
}

TEST_F(Audit, SplineRunsAreWalkedButNotTested) {
  // A quadratic run closes the contour; the node after it is still counted
  // by its own index.
  GLYPH g(1);
  // Nodes 2 and 3 are off-curve points. The short line (0, 100) to (0, 97) is still reported on
  // node 6, its index in the glyph.
  Build(g, {M(0, 0), L(100, 0), O(200, 0), O(200, 100), L(100, 100), L(0, 100), L(0, 97), L(-50, 50)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  const FA_BASE* p = FindKind(list, kTooShort);
  ASSERT_NE(p, nullptr) << Show(list);
  EXPECT_EQ(p->node, 6);
}

TEST_F(Audit, RepairsChangeTheViewsMaster) {
  // Semi-horizontal in master 1 only; master 0 is level.
  GLYPH g(2);
  Build(g, {M(0, 0), L(100, 0), L(50, 200)});
  g.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(1100, 3);
  FA_LIST list;
  list.Audit(1, &g, nullptr);
  FA_BASE* p = const_cast<FA_BASE*>(FindKind(list, kSemiHorizontal));
  ASSERT_NE(p, nullptr) << Show(list);
  VIEWPORT view(1, nullptr, kAuditLayer, nullptr, 0, 0);
  // Repair works in the view's master: master 1's node goes to y = 0, and master 0's x of 100 is
  // kept.
  EXPECT_EQ(p->Repair(&view, &g), 1);
  EXPECT_EQ(Pt(g, 1, 0, 1).y, 0);
  EXPECT_EQ(Pt(g, 1, 0, 0).x, 100);
  list.Audit(1, &g, nullptr);
  EXPECT_EQ(CountKind(list, kSemiHorizontal), 0) << Show(list);
  // The repair records the area it changed in the view's bounds.
  EXPECT_GT(view.bounds.right, view.bounds.left) << "the changed area covers the node";
}

TEST_F(Audit, NearlySmoothJoinsAreMadeSmooth) {
  const struct {
    const char* what;
    std::vector<N> nodes;
  } cases[] = {
      {"line then curve", {M(0, 0), L(100, 0), C({200, 5}, {300, 100}, {300, 200}), L(0, 300)}},
      {"curve then line", {M(0, 0), C({0, 100}, {50, 200}, {100, 200}), L(200, 205), L(200, -100)}},
      {"curve then curve", {M(0, 0), C({0, 100}, {50, 200}, {100, 200}), C({200, 205}, {300, 100}, {300, 0})}},
      {"curve then curve, handle level", {M(0, 0), C({0, 100}, {50, 202}, {100, 200}), C({200, 200}, {300, 100}, {300, 0})}},
      {"last line then the closing line", {M(0, 0), L(200, 300), L(300, 0), L(100, 3)}},
  };
  for (const auto& c : cases) {
    GLYPH g(1);
    Build(g, c.nodes);
    FA_LIST list;
    list.Audit(0, &g, nullptr);
    FA_BASE* p = const_cast<FA_BASE*>(FindKind(list, kNotSmooth));
    ASSERT_NE(p, nullptr) << c.what << ":" << Show(list);
    VIEWPORT view(0, nullptr, kAuditLayer, nullptr, 0, 0);
    EXPECT_EQ(p->Repair(&view, &g), 1) << c.what;
    list.Audit(0, &g, nullptr);
    EXPECT_EQ(CountKind(list, kNotSmooth), 0) << c.what << " after the repair:" << Show(list);
  }
}

TEST_F(Audit, ARepairOfAStaleProblemChangesNothing) {
  GLYPH g(1);
  Build(g, {M(0, 0), L(100, 0), L(100, 0), L(50, 100)});
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  ASSERT_GT(list.count, 0);
  // Node 40 is past the glyph's 4 nodes: the repair answers 0 and removes nothing.
  list.data[0]->node = 40;
  VIEWPORT view(0, nullptr, kAuditLayer, nullptr, 0, 0);
  EXPECT_EQ(list.data[0]->Repair(&view, &g), 0);
  EXPECT_EQ(g.nodeCount, 4);
}

}  // namespace
