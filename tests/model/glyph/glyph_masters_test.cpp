// Master operations of a whole glyph and the kerning clean-ups.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddSquare;
using glyph_test::P;

// Appends one kerning pair: the right glyph index goes to kernPairs, and one value per master is
// written into the row at the current end of kernValues, which is created on first use. values
// must hold at least masterCount entries.
void AddPair(GLYPH& g, int32_t right, std::vector<int16_t> values) {
  if (g.kernValues == nullptr) g.kernValues = std::make_unique<EXARRAY<int16_t>>(g.masterCount);
  g.kernPairs.Append(&right, 1);
  int16_t* row = g.kernValues->At(g.kernValues->count);
  for (int32_t m = 0; m < g.masterCount; m++) row[m] = values[size_t(m)];
}

// A glyph with every per-master part set differently in each master.
std::unique_ptr<GLYPH> RichGlyph(int32_t masters) {
  // Each per-master value depends on m, so a test can tell which source master a result came from.
  // For example, master 1 has advance x 501, vsb 7, hint (11,81) and kern -41.
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName("A", 0);
  AddSquare(*g, 0, 0, 100);
  for (int32_t m = 0; m < masters; m++) {
    g->advance[m] = SHORTPOINT(500 + m, 1000);
    g->vsb[m] = int16_t(7 * m);
  }
  g->hints = std::make_unique<GLYPH_HINTS>(masters);
  // The row has room for sixteen masters. Only the first masters entries are filled, and the same
  // row serves as one hint row and as one guide row.
  SHINT row[16];
  for (int32_t m = 0; m < masters; m++) row[m] = SHINT(10 + m, 80 + m);
  g->hints->verticalHints->Append(row, 1);
  g->guides = std::make_unique<GLYPH_GUIDES>(masters);
  g->guides->horizontalGuides->Append(row, 1);
  // One null extra is appended for the one guide, so horizontalExtras has as many entries as
  // horizontalGuides.
  GUIDE_EXTRA* none = nullptr;
  g->guides->horizontalExtras.Append(&none, 1);
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  for (int32_t m = 0; m < masters; m++) anchor.positions[m] = {300 + m, 700 - m};
  g->anchors->anchors.Append(&anchor, 1);
  std::vector<int16_t> kern;
  for (int32_t m = 0; m < masters; m++) kern.push_back(int16_t(-40 - m));
  AddPair(*g, 3, kern);
  SEACDATA component;
  component.glyphIndex = 2;
  for (int32_t m = 0; m < masters; m++) component.shift[m] = SHORTPOINT(5 * m, 0);
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  g->components->Append(&component, 1);
  return g;
}

// After doubling, master m repeats master m % 2. For example, master 3 takes master 1's advance x
// 501 and kern -41. Name and kern pairs are shared, and the TrueType program is not carried over.
TEST(GlyphMasters, AddAxisRepeatsEveryPartIntoTheNewHalf) {
  auto g = RichGlyph(2);
  // A program is set only so that the test can see it is not carried over.
  g->ttProgram = std::make_unique<uint8_t[]>(4);
  g->ttProgramLength = 4;
  std::unique_ptr<GLYPH> doubled = g->AddAxis();
  ASSERT_NE(doubled, nullptr);
  ASSERT_EQ(doubled->masterCount, 4);
  for (int32_t m = 0; m < 4; m++) {
    SCOPED_TRACE(m);
    EXPECT_EQ(P(*doubled, 2, m), P(*g, 2, m % 2));
    EXPECT_EQ(doubled->advance[m], g->advance[m % 2]);
    EXPECT_EQ(doubled->vsb[m], g->vsb[m % 2]);
    EXPECT_EQ(doubled->hints->verticalHints->data[m], g->hints->verticalHints->data[m % 2]);
    EXPECT_EQ(doubled->guides->horizontalGuides->data[m], g->guides->horizontalGuides->data[m % 2]);
    EXPECT_EQ(doubled->anchors->anchors.data[0].positions[m].x, 300 + m % 2);
    EXPECT_EQ(doubled->kernValues->data[m], -40 - m % 2);
    EXPECT_EQ(doubled->components->data[0].shift[m], SHORTPOINT(5 * (m % 2), 0));
  }
  EXPECT_STREQ(doubled->name, "A");
  EXPECT_EQ(doubled->kernPairs.data[0], 3);
  EXPECT_EQ(doubled->ttProgram, nullptr);
  EXPECT_EQ(doubled->hints->masters, 4);
}

// At sixteen masters no axis can be added: the result is null and the glyph keeps its count.
TEST(GlyphMasters, AddAxisRefusesAtSixteenMasters) {
  GLYPH g(16);
  AddSquare(g, 0, 0, 10);
  EXPECT_EQ(g.AddAxis(), nullptr);
  EXPECT_EQ(g.masterCount, 16);
}

// With weight 0.5 the two masters blend and the results are rounded down. Node 0 goes from (0,-1)
// and (11,0) to (5.5,-0.5), which becomes (5,-1). Advance 500 and 601 gives 550.5, which becomes
// 550. Kern -10 and -21 gives -15.5, which becomes -16.
TEST(GlyphMasters, RemoveAxisBlendsPairsHalvesDown) {
  GLYPH g(2);
  glyph_test::AddPoint(g, nMOVE, {SHORTPOINT(0, -1), SHORTPOINT(11, 0)});
  glyph_test::AddPoint(g, nLINE, {SHORTPOINT(3, 3), SHORTPOINT(4, 4)});
  g.advance[0] = SHORTPOINT(500, 0);
  g.advance[1] = SHORTPOINT(601, 0);
  AddPair(g, 1, {-10, -21});
  AddPair(g, 2, {0, 0});
  const int32_t pairs[2] = {0, 1};
  std::unique_ptr<GLYPH> half = g.RemoveAxis(1, pairs, 0.5);
  ASSERT_NE(half, nullptr);
  ASSERT_EQ(half->masterCount, 1);
  EXPECT_EQ(P(*half, 0, 0), SHORTPOINT(5, -1));  // 5.5 and -0.5 round down
  EXPECT_EQ(P(*half, 1, 0), SHORTPOINT(3, 3));
  EXPECT_EQ(half->advance[0].x, 550);
  ASSERT_EQ(half->kernValues->count, 2);
  EXPECT_EQ(half->kernValues->data[0], -16);  // -15.5 rounds down

  // A pair naming master 2 of a two-master glyph is refused, and so is a glyph with one master.
  const int32_t bad[2] = {0, 2};
  EXPECT_EQ(g.RemoveAxis(1, bad, 0.5), nullptr);
  GLYPH one(1);
  EXPECT_EQ(one.RemoveAxis(1, pairs, 0.5), nullptr);
}

TEST(GlyphMasters, ReorderTwiceGivesTheGlyphBack) {
  auto g = RichGlyph(2);
  // before is built from g and does not change when g is reordered, so both swaps are compared
  // against it.
  auto before = std::make_unique<GLYPH>(g.get());
  const int32_t swap[2] = {1, 0};
  // After one swap, master 0 holds what was master 1, so the anchor's x in master 0 is 301.
  ASSERT_EQ(g->ReorderMasters(swap), 1);
  EXPECT_EQ(P(*g, 1, 0), P(*before, 1, 1));
  EXPECT_EQ(g->advance[0], before->advance[1]);
  EXPECT_EQ(g->kernValues->data[0], before->kernValues->data[1]);
  EXPECT_EQ(g->anchors->anchors.data[0].positions[0].x, 301);
  ASSERT_EQ(g->ReorderMasters(swap), 1);
  for (int32_t m = 0; m < 2; m++) {
    EXPECT_EQ(P(*g, 1, m), P(*before, 1, m));
    EXPECT_EQ(g->advance[m], before->advance[m]);
    EXPECT_EQ(g->hints->verticalHints->data[m], before->hints->verticalHints->data[m]);
    EXPECT_EQ(g->guides->horizontalGuides->data[m], before->guides->horizontalGuides->data[m]);
    EXPECT_EQ(g->components->data[0].shift[m], before->components->data[0].shift[m]);
  }
}

// A duplicate, an out-of-range index and a negative index are each refused with 0, and the glyph's
// advance and nodes stay as they were.
TEST(GlyphMasters, ReorderRefusesWhatIsNoPermutation) {
  const int32_t cases[][2] = {{0, 0}, {1, 2}, {-1, 0}};
  for (const auto& order : cases) {
    auto g = RichGlyph(2);
    EXPECT_EQ(g->ReorderMasters(order), 0);
    EXPECT_EQ(g->advance[0].x, 500);
    EXPECT_EQ(P(*g, 1, 1), SHORTPOINT(110, 10));
  }
}

// With one master, clearing it removes every pair and kernValues. With two masters, only master
// 0's values become zero and the pairs stay. RemoveZeroKerningPairs then keeps only pair 5, whose
// master 1 value is 12, because pairs 4 and 6 are now zero in both masters.
TEST(GlyphKerning, ClearMasterAndZeroPairs) {
  GLYPH one(1);
  AddPair(one, 4, {-30});
  one.ClearMasterKerning(0);
  EXPECT_EQ(one.kernPairs.count, 0);
  EXPECT_EQ(one.kernValues, nullptr);

  GLYPH two(2);
  AddPair(two, 4, {-30, 0});
  AddPair(two, 5, {0, 12});
  AddPair(two, 6, {0, 0});
  two.ClearMasterKerning(0);
  ASSERT_EQ(two.kernPairs.count, 3);
  two.RemoveZeroKerningPairs();
  ASSERT_EQ(two.kernPairs.count, 1);
  EXPECT_EQ(two.kernPairs.data[0], 5);
  EXPECT_EQ(two.kernValues->data[1], 12);
  two.ClearKerning();
  EXPECT_EQ(two.kernPairs.count, 0);
  EXPECT_EQ(two.kernValues, nullptr);
}

}  // namespace
