// The boolean operations on glyphs: every master resolved and fitted, the
// contours that take no part kept, and any failure leaving the glyph as it
// was. Results are checked per master against the input's fill sampled on
// a grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "outline/contours/outline_union.h"
#include "outline/overlap/overlap.h"
#include "tests/outline/contours/boolean_fixture.h"
#include "tests/support/options_guard.h"

using namespace boolean_test;
using overlap_test::Circle;
using overlap_test::CrossingSegments;
using overlap_test::FillMismatches;
using overlap_test::Rect;
using overlap_test::RectCw;

// Allocations through operator new fail once the budget reaches 0 (-1: no
// limit), so that a test can make the n-th allocation of an operation fail.
namespace {
long allocationBudget = -1;
}

void* operator new(std::size_t n) {
  if (allocationBudget == 0) throw std::bad_alloc();
  if (allocationBudget > 0) allocationBudget--;
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Master m is the text drawn at (8 - m) / 8 of its size.
std::unique_ptr<GLYPH> MakeGlyph(const std::string& text, int32_t masters) {
  auto g = std::make_unique<GLYPH>(masters);
  std::vector<std::string> texts;
  for (int32_t m = 0; m < masters; m++) texts.push_back(Scaled(text, 8 - m, 8));
  AddMasters(*g, texts);
  return g;
}

std::unique_ptr<GLYPH> CopyOf(const GLYPH& g) {
  auto copy = std::make_unique<GLYPH>(g.masterCount);
  copy->Assign(&g);
  return copy;
}

void SelectNode(CONTOUR& c, int32_t i) { c.GetNode(i)->header |= nSELECTED; }

int32_t Contours(const CONTOUR& c) { return c.nodeCount == 0 ? 0 : c.CountContours(-1); }

struct Row {
  const char* name;
  std::string text;
  bool straight;
};

std::vector<Row> Rows() {
  return {
      {"squares overlapping", Rect(0, 0, 100, 100) + Rect(50, 50, 150, 150), true},
      {"squares touching at a point", Rect(0, 0, 100, 100) + Rect(100, 100, 200, 200), true},
      {"squares touching along an edge", Rect(0, 0, 100, 100) + Rect(100, 0, 200, 100), true},
      {"nested", Rect(0, 0, 300, 300) + Rect(100, 100, 200, 200), true},
      {"nested, opposite direction", Rect(0, 0, 300, 300) + RectCw(100, 100, 200, 200), true},
      {"square thrice", Rect(0, 0, 100, 100) + Rect(0, 0, 100, 100) + Rect(0, 0, 100, 100), true},
      {"figure eight", "M 0 0, L 100 100, L 100 0, L 0 100,", true},
      {"collinear overlap", Rect(0, 0, 100, 50) + Rect(50, 0, 150, 50), true},
      {"crossing rounds onto a vertex",
       Rect(0, 0, 100, 100) + "M -100 -1003, L 100 1000, L -300 1000,", true},
      {"zero-area sliver", Rect(0, 0, 100, 100) + "M 50 50, L 170 50, L 50 50,", true},
      {"edges at +-32767", Rect(-32767, -32767, 32767, 32767) + Rect(-100, -100, 32767, 100), true},
      {"circles overlapping", Circle(0, 0, 400) + Circle(480, 0, 400), false},
      {"circle and a square", Circle(0, 0, 400) + Rect(-200, -200, 600, 200), false},
      {"quadratic run and a bar", "M 0 0, Q 800 0, Q 800 800, Q 0 800," + Rect(200, -200, 320, 1000),
       false},
  };
}

TEST(GlyphBoolean, RemoveOverlapResolvesEveryMasterOnItsOwn) {
  for (const Row& row : Rows()) {
    for (int32_t masters : {1, 2, 4}) {
      for (int32_t given : {0, masters - 1}) {
        SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(masters) + " masters, given " +
                     std::to_string(given));
        auto g = MakeGlyph(row.text, masters);
        const auto input = CopyOf(*g);
        // Quadratic results are never matched node for node between
        // masters: the other masters' results are fitted by blending.
        ASSERT_EQ(g->RemoveOverlap(given, 0), 0);
        for (int32_t m = 0; m < masters; m++) {
          SCOPED_TRACE("master " + std::to_string(m));
          const auto result = MasterPolygons(*g, m);
          EXPECT_EQ(FillMismatches(MasterPolygons(*input, m), false, result, false), 0);
          if (row.straight) EXPECT_EQ(CrossingSegments(result), 0);
        }
      }
    }
  }
}

TEST(GlyphBoolean, OutlineWithoutOverlapsIsLeftExactlyAsItWas) {
  for (int32_t masters : {1, 2}) {
    SCOPED_TRACE(std::to_string(masters) + " masters");
    // Contours with starts the engine would not choose, a selection and a
    // link: all of it must stay.
    auto g = MakeGlyph("M 100 0, L 100 100, L 0 100, L 0 0," + Circle(400, 50, 50), masters);
    SelectNode(*g, 2);
    g->hints = std::make_unique<GLYPH_HINTS>(masters);
    g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
    g->hints->horizontalLinks->Append(std::vector<HLINK>{HLINK(0, 1)}.data(), 1);
    g->handleNode = 2;
    const auto before = State(*g);
    EXPECT_EQ(g->RemoveOverlap(0, 0x1000), 0);
    EXPECT_EQ(State(*g), before);
  }
}

TEST(GlyphBoolean, OnlyContoursWithASelectedNodeTakePartAndComeLast) {
  // A square, a figure eight (selected) and a square overlapping the first.
  const std::string text = Rect(0, 0, 100, 100) + "M 300 0, L 400 100, L 400 0, L 300 100," +
                           Rect(50, 50, 150, 150);
  for (int32_t masters : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(masters) + " masters");
    auto g = MakeGlyph(text, masters);
    const auto input = CopyOf(*g);
    SelectNode(*g, 5);
    ASSERT_EQ(g->RemoveOverlap(0, 0), 0);
    // The squares first, node for node in every master; then the two
    // triangles of the figure eight.
    EXPECT_EQ(NodeBytes(*g, 0, 3), NodeBytes(*input, 0, 3));
    EXPECT_EQ(NodeBytes(*g, 4, 7), NodeBytes(*input, 8, 11));
    EXPECT_EQ(Contours(*g), 4);
    for (int32_t m = 0; m < masters; m++)
      EXPECT_EQ(FillMismatches(MasterPolygons(*input, m), false, MasterPolygons(*g, m), false), 0);
  }
}

TEST(GlyphBoolean, OpenContoursFollowTheFillOption) {
  OptionsGuard guard;
  OPTIONS& options = *guard;
  const std::string figureEight = "M 0 0, L 100 100, L 100 0, L 0 100,";
  for (int32_t notFill : {1, 0}) {
    SCOPED_TRACE("EditNotFillOpen " + std::to_string(notFill));
    options.EditNotFillOpen = notFill;
    auto g = MakeGlyph(figureEight, 2);
    g->GetNode(0)->header |= nOPEN;
    SelectNode(*g, 1);
    const auto before = State(*g);
    ASSERT_EQ(g->RemoveOverlap(0, 0), 0);
    if (notFill) {
      EXPECT_EQ(State(*g), before);
    } else {
      // Closed by a straight line: the two triangles.
      EXPECT_EQ(Contours(*g), 2);
    }
  }
}

TEST(GlyphBoolean, HintsKeepEachMastersValues) {
  auto g = MakeGlyph(Rect(0, 0, 100, 100) + Rect(50, 50, 150, 150), 2);
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  const SHINT hint[2] = {SHINT(0, 100), SHINT(0, 87)};
  ASSERT_EQ(g->hints->horizontalHints->multiplicity, 2);
  g->hints->horizontalHints->Append(hint, 1);  // one hint, a value per master
  ASSERT_EQ(g->RemoveOverlap(1, 0), 0);
  ASSERT_EQ(g->hints->horizontalHints->count, 1);
  EXPECT_EQ(g->hints->horizontalHints->data[0], hint[0]);
  EXPECT_EQ(g->hints->horizontalHints->data[1], hint[1]);
}

// Master 0's squares overlap and become one contour, master 1's lie apart:
// master 1's result cannot be fitted to master 0's.
std::unique_ptr<GLYPH> UnfittableGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  AddMasters(*g, {Rect(0, 0, 100, 100) + Rect(50, 50, 150, 150),
                  Rect(0, 0, 100, 100) + Rect(200, 50, 300, 150)});
  g->mask = std::make_unique<CONTOUR>(2);
  AddMasters(*g->mask, {Rect(0, 0, 10, 10), Rect(0, 0, 20, 20)});
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->verticalLinks->Append(std::vector<HLINK>{HLINK(0, 1)}.data(), 1);
  g->handleNode = 1;
  g->currentIndex = 2;
  g->currentKind = 1;
  return g;
}

TEST(GlyphBoolean, MasterThatCannotBeFittedLeavesTheGlyphAsItWas) {
  using Operation = std::function<int32_t(GLYPH&)>;
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"remove overlap", [](GLYPH& g) { return g.RemoveOverlap(0, 0); }},
      {"remove overlap, master 1", [](GLYPH& g) { return g.RemoveOverlap(1, 0); }},
      {"intersection", [](GLYPH& g) { return g.GetIntersection(0, 0); }},
  };
  for (const auto& [name, run] : operations) {
    SCOPED_TRACE(name);
    auto g = UnfittableGlyph();
    SelectNode(*g, 1);
    SelectNode(*g, 5);
    const auto before = State(*g);
    EXPECT_EQ(run(*g), OVERLAP_CANNOT_FIT);
    EXPECT_EQ(State(*g), before);
  }
  // The exclusive or leaves two contours in either master, which do not
  // match node for node: master 1's result is fitted to master 0's by
  // blending, and each master keeps its own shape.
  {
    auto g = UnfittableGlyph();
    ASSERT_EQ(g->Xor(0, 0), 0);
    SHORTRECT box;
    g->GetBounds(&box, 1);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 300);
    EXPECT_EQ(box.bottom, 150);
    g->GetBounds(&box, 0);
    EXPECT_EQ(box.right, 150);
  }
  // The second contour cuts the end off master 0's bar but master 1's in
  // two: the contour put back with the rest.
  auto g = UnfittableGlyph();
  g->Clear();
  AddMasters(*g, {Rect(0, 0, 300, 100) + Rect(200, -50, 400, 150),
                  Rect(0, 0, 300, 100) + Rect(100, -50, 200, 150)});
  const auto before = State(*g);
  EXPECT_EQ(g->SubtractContour(5, 0), OVERLAP_CANNOT_FIT);
  EXPECT_EQ(State(*g), before);
}

TEST(GlyphBoolean, AUnionWhoseMastersDoNotPairIsRefusedWithTheGlyphAsItWas) {
  // The shape overlaps master 0's square but lies apart from master 1's:
  // one contour against two, which no master can be fitted to.
  auto g = MakeGlyph(Rect(0, 0, 100, 100), 2);
  g->Clear();
  AddMasters(*g, {Rect(0, 0, 100, 100), Rect(0, 0, 100, 100)});
  auto shape = MakeGlyph(Rect(0, 0, 100, 100), 2);
  shape->Clear();
  AddMasters(*shape, {Rect(50, 0, 200, 100), Rect(150, 0, 250, 100)});
  const auto before = State(*g);
  EXPECT_EQ(UniteOutline(*g, shape.get(), 0), OVERLAP_CANNOT_FIT);
  EXPECT_EQ(State(*g), before);
}

TEST(GlyphBoolean, FailedAllocationLeavesTheGlyphAsItWas) {
  using Operation = std::function<int32_t(GLYPH&)>;
  const auto shape = MakeGlyph(Rect(80, 80, 200, 200), 2);
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"remove overlap", [](GLYPH& g) { return g.RemoveOverlap(1, 0); }},
      {"exclusive or", [](GLYPH& g) { return g.Xor(0, 0); }},
      {"subtract contour", [](GLYPH& g) { return g.SubtractContour(4, 0); }},
      {"unite outline", [&shape](GLYPH& g) { return UniteOutline(g, shape.get(), 0); }},
  };
  const std::string text = Rect(0, 0, 100, 100) + Rect(50, 50, 150, 150);
  for (const auto& [name, run] : operations) {
    SCOPED_TRACE(name);
    bool succeeded = false;
    for (long budget = 0; budget < 20000 && !succeeded; budget++) {
      auto g = MakeGlyph(text, 2);
      g->mask = std::make_unique<CONTOUR>(2);
      AddMasters(*g->mask, {Rect(0, 0, 10, 10), Rect(0, 0, 20, 20)});
      g->hints = std::make_unique<GLYPH_HINTS>(2);
      g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
      g->hints->horizontalLinks->Append(std::vector<HLINK>{HLINK(0, 2)}.data(), 1);
      SelectNode(*g, 0);
      SelectNode(*g, 4);
      const auto before = State(*g);
      allocationBudget = budget;
      const int32_t code = run(*g);
      allocationBudget = -1;
      if (code == 0) {
        succeeded = true;
        EXPECT_GT(budget, 0);
      } else {
        ASSERT_EQ(code, OVERLAP_NO_MEMORY) << "budget " << budget;
        ASSERT_EQ(State(*g), before) << "budget " << budget;
      }
    }
    EXPECT_TRUE(succeeded);
  }
}

TEST(GlyphBoolean, IntersectionExclusiveOrAndSubtraction) {
  struct Op {
    const char* name;
    std::function<int32_t(GLYPH&, const GLYPH& b, int32_t master)> run;
    std::function<bool(int, int)> rule;  // from the windings of a and b
    bool bothInGlyph;  // the glyph holds a and b; else a only, b passed
  };
  const std::vector<Op> ops = {
      {"intersection", [](GLYPH& g, const GLYPH&, int32_t m) { return g.GetIntersection(m, 0); },
       [](int a, int b) { return std::abs(a + b) >= 2; }, true},
      {"exclusive or", [](GLYPH& g, const GLYPH&, int32_t m) { return g.Xor(m, 0); },
       [](int a, int b) { return a + b != 0 && std::abs(a + b) < 2; }, true},
      {"subtract contour",
       [](GLYPH& g, const GLYPH&, int32_t m) { return g.SubtractContour(g.nodeCount - 1, m); },
       [](int a, int b) { return a != 0 && b == 0; }, true},
      {"subtract outline", [](GLYPH& g, const GLYPH& b, int32_t m) { return g.SubtractOutline(&b, m); },
       [](int a, int b) { return a != 0 && b == 0; }, false},
      {"unite outline", [](GLYPH& g, const GLYPH& b, int32_t m) { return UniteOutline(g, &b, m); },
       [](int a, int b) { return a != 0 || b != 0; }, false},
  };
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {Rect(0, 0, 400, 400), Rect(200, 200, 600, 600)},
      {Circle(0, 0, 400), Circle(480, 0, 400)},
      {Rect(0, 0, 400, 400), RectCw(100, -100, 300, 500)},
  };
  for (const Op& op : ops) {
    for (const auto& [a, b] : pairs) {
      for (int32_t masters : {1, 2, 4}) {
        SCOPED_TRACE(std::string(op.name) + ", " + a.substr(0, 20) + ", " +
                     std::to_string(masters) + " masters");
        auto ga = MakeGlyph(a, masters), gb = MakeGlyph(b, masters);
        auto g = MakeGlyph(op.bothInGlyph ? a + b : a, masters);
        ASSERT_EQ(op.run(*g, *gb, masters - 1), 0);
        for (int32_t m = 0; m < masters; m++)
          EXPECT_EQ(BooleanMismatches(MasterPolygons(*ga, m), MasterPolygons(*gb, m),
                                      MasterPolygons(*g, m), op.rule),
                    0)
              << "master " << m;
      }
    }
  }
}

TEST(GlyphBoolean, IntersectionWithoutOverlapsLeavesTheSetAsideContours) {
  auto g = MakeGlyph(Rect(0, 0, 100, 100) + Rect(200, 0, 300, 100) + Rect(0, 200, 100, 300), 2);
  const auto input = CopyOf(*g);
  SelectNode(*g, 0);
  SelectNode(*g, 4);
  ASSERT_EQ(g->GetIntersection(0, 0), 0);
  ASSERT_EQ(g->nodeCount, 4);
  EXPECT_EQ(NodeBytes(*g, 0, 3), NodeBytes(*input, 8, 11));
}

TEST(GlyphBoolean, ExclusiveOrOfSquaresRunningAlikeCutsTheirOverlap) {
  auto g = MakeGlyph(Rect(0, 0, 100, 100) + Rect(50, 50, 150, 150), 1);
  ASSERT_EQ(g->Xor(0, 0), 0);
  EXPECT_EQ(Contours(*g), 2);
  // The overlap is a hole: its centre is outside, the squares' corners in.
  const auto result = MasterPolygons(*g, 0);
  EXPECT_EQ(overlap_test::Winding(result, {75, 75}), 0);
  EXPECT_NE(overlap_test::Winding(result, {25, 25}), 0);
  EXPECT_NE(overlap_test::Winding(result, {125, 125}), 0);
}

TEST(GlyphBoolean, RestoreIfUnchangedComparesEveryMaster) {
  const std::string a = Rect(0, 0, 100, 100), b = Rect(200, 0, 300, 100);
  struct Case {
    const char* name;
    std::vector<std::string> glyph;  // per master
    int32_t restored;
  };
  const std::vector<Case> cases = {
      {"same contours in another order", {b + a, Scaled(b + a, 2, 1)}, 1},
      {"master 1 differs", {a + b, Scaled(a + b, 3, 1)}, 0},
      {"another node count", {a + b + Rect(0, 200, 50, 250), Scaled(a + b + Rect(0, 200, 50, 250), 2, 1)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR saved(2);
    AddMasters(saved, {a + b, Scaled(a + b, 2, 1)});
    saved.GetNode(1)->header |= nSELECTED;
    GLYPH g(2);
    AddMasters(g, c.glyph);
    g.handleNode = 3;
    EXPECT_EQ(g.RestoreIfUnchanged(0, &saved), c.restored);
    if (c.restored) {
      EXPECT_EQ(NodeBytes(g, 0, g.nodeCount - 1), NodeBytes(saved, 0, saved.nodeCount - 1));
      EXPECT_EQ(g.handleNode, 3);
    } else {
      EXPECT_EQ(g.handleNode, -1);  // the derived state went
    }
  }
}

}  // namespace
