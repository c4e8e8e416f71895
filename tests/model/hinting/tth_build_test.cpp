#include <gtest/gtest.h>

#include <algorithm>

#include "model/glyph/hints.h"
#include "tests/model/hinting/hinting_fixture.h"

namespace {

using namespace hinting_test;
using ROWS = std::vector<std::vector<int32_t>>;

void AddLink(GLYPH& g, int32_t direction, int32_t first, int32_t second) {
  if (g.hints == nullptr) g.hints = std::make_unique<GLYPH_HINTS>(g.masterCount);
  std::unique_ptr<EXARRAY<HLINK>>& links = direction == 1 ? g.hints->horizontalLinks : g.hints->verticalLinks;
  if (links == nullptr) links = std::make_unique<EXARRAY<HLINK>>();
  HLINK l;
  l.first = first;
  l.second = second;
  links->Append(&l, 1);
}

ROWS Sorted(const TTH_INTERPRETER& in) {
  ROWS rows = Rows(in);
  std::sort(rows.begin(), rows.end());
  return rows;
}

class HintingBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    font = MakeFont(1000);
    AddZone(font->ttinfo.bottom_zones, 0, 15);
    AddZone(font->ttinfo.top_zones, 700, 15);
    AddStem(font->ttinfo.hstem_data, 100, {20, 31, 43, 56});
    AddStem(font->ttinfo.vstem_data, 80, {20, 31, 43, 56});
    glyph = std::make_unique<GLYPH>(1);
    glyph->advance[0].x = 600;
  }
  TTH_INTERPRETER& Build(int32_t options) {
    in = std::make_unique<TTH_INTERPRETER>(glyph.get(), font.get());
    in->SetPPM(20);
    in->BuildFromLinks(options);
    return *in;
  }
  std::unique_ptr<FONT> font;
  std::unique_ptr<GLYPH> glyph;
  std::unique_ptr<TTH_INTERPRETER> in;
};

TEST_F(HintingBuild, NoHintsOrAMarkedContourGiveNoProgram) {
  AddContour(*glyph, {{0, 0}, {100, 0}, {100, 100}});
  TTH_INTERPRETER& none = Build(7);
  EXPECT_TRUE(none.commands.empty());
  // A program already there stays when the glyph has a marked contour.
  AddLink(*glyph, 1, 0, -1);
  glyph->GetNode(0)->header |= nOPEN;
  in = std::make_unique<TTH_INTERPRETER>(glyph.get(), font.get());
  in->SetPPM(20);
  Add(*in, std::make_unique<TTH_COMMAND_ALIGNH>(1, 0));
  in->BuildFromLinks(7);
  EXPECT_EQ(Rows(*in), (ROWS{{7, 1, 0}}));
}

TEST_F(HintingBuild, OneNodeLinkOnTheBaselineAlignsTheNodesWithinTheTolerance) {
  // Along the baseline: 0 (0,0) the link's node, 1 (50,0) next to it,
  // 2 (100,7), 3 (120,5) next to 2 at a height within 7 of it, 4 (200,30),
  // 5 (300,3); then up, and an off-curve node on the baseline, which is
  // never taken.
  AddContour(*glyph, {{0, 0}, {50, 0}, {100, 7}, {120, 5}, {200, 30}, {300, 3}, {300, 400}, {0, 400}});
  AddNode(*glyph, nOFF, 150, 0);
  AddLink(*glyph, 1, 0, -1);
  TTH_INTERPRETER& b = Build(0x307);  // T = 7 units
  EXPECT_EQ(Sorted(b), (ROWS{{2, 0, 0}, {2, 2, 0}, {2, 5, 0}}));
  // With a precision of 5 units node 2 (at 7) is left out.
  EXPECT_EQ(Sorted(Build(5)), (ROWS{{2, 0, 0}, {2, 3, 0}, {2, 5, 0}}));
}

TEST_F(HintingBuild, BarWithItsUpperEdgeInATopZone) {
  // A bar from 600 to 705 whose top has a node at 710 in the middle: the
  // upper nodes 5 and 7 get aligns to the top zone (6 is next to 5's), the
  // lower node 0 a link from the nearest top align with the stem, and the
  // lower nodes 3 and 4 a chain with no stem (1 lies next to 0).
  AddContour(*glyph, {{100, 600}, {140, 600}, {160, 640}, {180, 600}, {300, 600}, {300, 705},
                      {200, 710}, {100, 705}});
  AddLink(*glyph, 1, 0, 7);
  TTH_INTERPRETER& b = Build(7);
  EXPECT_EQ(Rows(b), (ROWS{{1, 5, 0}, {1, 7, 0}, {4, 7, 0, 0, -1}, {4, 0, 3, -1, -1}, {4, 3, 4, -1, -1}}));
}

TEST_F(HintingBuild, FreeLinkBecomesADoubleLinkAndVerticalStemsToo) {
  // A square 200..300 in y (no zone) and 100..180 in x.
  AddContour(*glyph, {{100, 200}, {180, 200}, {180, 300}, {100, 300}});
  AddLink(*glyph, 1, 0, 3);
  AddLink(*glyph, 2, 0, 1);
  TTH_INTERPRETER& b = Build(7);
  const ROWS rows = Rows(b);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<int32_t>{6, 0, 3, 0}));  // the 100-unit stem
  EXPECT_EQ(rows[1], (std::vector<int32_t>{5, 0, 1, 0}));
}

TEST_F(HintingBuild, LinksAsWideAsTheGlyphAreSkippedAndTheAdvanceLinked) {
  AddContour(*glyph, {{10, 0}, {590, 0}, {590, 100}, {10, 100}});
  AddContour(*glyph, {{400, 200}, {480, 200}, {480, 300}, {400, 300}});
  AddLink(*glyph, 2, 0, 1);  // 580 wide in a 600 advance
  AddLink(*glyph, 2, 4, 5);
  TTH_INTERPRETER& b = Build(0x2007);
  EXPECT_EQ(Rows(b), (ROWS{{5, 4, 5, 0}, {3, 5, 9, -2, -1}}));
}

TEST_F(HintingBuild, BuiltProgramsRunAndSave) {
  AddContour(*glyph, {{100, 0}, {180, 0}, {180, 700}, {100, 700}});
  AddLink(*glyph, 1, 0, -1);
  AddLink(*glyph, 1, 3, -1);
  AddLink(*glyph, 2, 0, 1);
  TTH_INTERPRETER& b = Build(0x207);
  EXPECT_FALSE(b.commands.empty());
  b.RunProgram(12, 1);
  EXPECT_EQ(b.TestProgram(), 0);
  EXPECT_EQ(b.SaveProgram(glyph.get()), 1);
  // The stem is 2 pixels wide from 20 ppem on.
  EXPECT_EQ(b.outline[1].x - b.outline[0].x, 64);
  b.RunProgram(20, 0);
  EXPECT_EQ(b.outline[1].x - b.outline[0].x, 128);
}

}  // namespace

namespace {

using namespace hinting_test;

TEST(HintingBuildTwoStems, SecondStemFromTheAdvancePoint) {
  auto font = MakeFont(1000);
  AddStem(font->ttinfo.vstem_data, 80, {20, 31, 43, 56});
  GLYPH g(1);
  g.advance[0].x = 600;
  AddContour(g, {{100, 0}, {180, 0}, {180, 500}, {100, 500}});
  AddContour(g, {{400, 0}, {485, 0}, {485, 500}, {400, 500}});
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK a, b;
  a.first = 5, a.second = 4;  // given right to left
  b.first = 0, b.second = 1;
  g.hints->verticalLinks->Append(&a, 1);
  g.hints->verticalLinks->Append(&b, 1);
  TTH_INTERPRETER in(&g, font.get());
  in.SetPPM(20);
  in.BuildFromLinks(0x407);
  // Points 8 and 9 are the phantom points. The nodes on the stems' edges
  // (3 above 0, 2 above 1, ...) are linked from them.
  const std::vector<std::vector<int32_t>> rows = Rows(in);
  ASSERT_GE(rows.size(), 6u);
  const std::vector<std::vector<int32_t>> head(rows.begin(), rows.begin() + 6);
  EXPECT_EQ(head, (std::vector<std::vector<int32_t>>{{7, 8, 0},
                                                      {3, 8, 0, -1, 0},
                                                      {3, 0, 1, 0, -1},
                                                      {7, 9, 0},
                                                      {3, 9, 5, -2, -1},
                                                      {3, 5, 4, 0, -1}}));
  in.RunProgram(12, 1);
  EXPECT_EQ(in.TestProgram(), 0);
  // Without option 0x400 the second stem is aligned at its left node.
  in.BuildFromLinks(0x7);
  EXPECT_EQ(Rows(in)[3], (std::vector<int32_t>{7, 4, 0}));
}

}  // namespace

namespace {

using namespace hinting_test;

TEST(HintingBuildCusps, CuspPointsAreInterpolatedBetweenTheLinks) {
  auto font = MakeFont(1000);
  AddZone(font->ttinfo.bottom_zones, 0, 15);
  GLYPH g(1);
  g.advance[0].x = 600;
  // A deep notch from the top: the cusp 4 (300,50) between 3 and 5.
  AddContour(g, {{100, 0}, {500, 0}, {500, 400}, {400, 400}, {300, 50}, {200, 400}, {100, 400}});
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  g.hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK top, wide;
  top.first = 1, top.second = 2;
  wide.first = 6, wide.second = 2;
  g.hints->horizontalLinks->Append(&top, 1);
  g.hints->verticalLinks->Append(&wide, 1);
  TTH_INTERPRETER in(&g, font.get());
  in.SetPPM(20);
  in.BuildFromLinks(0x807);
  bool x = false, y = false;
  for (const auto& row : Rows(in)) {
    if (row[0] == 13 && row[1] == 4) x = true;
    if (row[0] == 14 && row[1] == 4) y = true;
  }
  EXPECT_TRUE(x);  // between the nodes of the vertical link
  EXPECT_TRUE(y);  // between the nodes of a link y (50 lies inside 0..400)
  in.BuildFromLinks(0x7);
  for (const auto& row : Rows(in)) EXPECT_TRUE(row[0] != 13 && row[0] != 14);
}

}  // namespace

namespace {

using namespace hinting_test;

TEST(HintingBuildThreeStems, EqualStemsKeepEqualSpacesWithDeltasWhereNeeded) {
  auto font = MakeFont(1000);
  AddStem(font->ttinfo.vstem_data, 80, {20, 31, 43, 56});
  GLYPH g(1);
  g.advance[0].x = 900;
  // Stems at 60..140, 380..460 and 700..780.
  for (int32_t x : {60, 380, 700}) AddContour(g, {{x, 0}, {x + 80, 0}, {x + 80, 500}, {x, 500}});
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  for (int32_t c : {8, 0, 4}) {
    HLINK l;
    l.first = c, l.second = c + 1;
    g.hints->verticalLinks->Append(&l, 1);
  }
  ASSERT_NE(g.status & 0x40000000u, 0u);  // permitted by default
  TTH_INTERPRETER in(&g, font.get());
  in.SetPPM(20);
  in.BuildFromLinks(0x107);
  // (The program was sorted while its sizes were tried.)
  const auto rows = Rows(in);
  auto has = [&rows](std::vector<int32_t> row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
  EXPECT_TRUE(has({7, 12, 0}));            // the origin
  EXPECT_TRUE(has({3, 12, 0, -1, 0}));     // to the first stem
  EXPECT_TRUE(has({3, 0, 1, 0, -1}));      // the outer stems take one width
  EXPECT_TRUE(has({3, 8, 9, 0, -1}));
  EXPECT_TRUE(has({3, 4, 5, 0, -1}));
  EXPECT_TRUE(has({3, 0, 4, -2, -1}));     // the spaces
  EXPECT_TRUE(has({3, 4, 8, -2, -1}));
  for (const auto& row : rows)
    if (row[0] == 20) EXPECT_TRUE(row[1] == 4 || row[1] == 8) << row[1];
  // Every size from 9 to 24 keeps the third stem within 51/64 pixel of its
  // place once the deltas are in.
  for (int32_t ppm = 9; ppm <= 24; ppm++) {
    in.RunProgram(ppm, 1);
    EXPECT_LE(std::abs(in.outline[8].x - in.base_outline[8].x), 51 + 64) << ppm;
  }
  EXPECT_EQ(in.ppm, 24);
  // Without the glyph's permission the general program is used.
  g.status &= ~0x40000000u;
  in.BuildFromLinks(0x107);
  EXPECT_EQ(Rows(in)[0][0], 5);
}

}  // namespace

namespace {

using namespace hinting_test;

TEST(HintingBuildDoubleLinks, AnEnclosedDoubleLinkHangsFromTheNewOne) {
  auto font = MakeFont(1000);
  GLYPH g(1);
  g.advance[0].x = 1000;
  // An outer stem 100..400 holding an inner one 200..260 (nodes 4, 5).
  AddContour(g, {{100, 0}, {400, 0}, {400, 300}, {100, 300}});
  AddContour(g, {{200, 100}, {260, 100}, {260, 200}, {200, 200}});
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  for (auto [a, b] : {std::pair{4, 5}, std::pair{0, 1}}) {
    HLINK l;
    l.first = a, l.second = b;
    g.hints->verticalLinks->Append(&l, 1);
  }
  TTH_INTERPRETER in(&g, font.get());
  in.SetPPM(20);
  in.BuildFromLinks(0x1007);
  EXPECT_EQ(Rows(in), (std::vector<std::vector<int32_t>>{{5, 0, 1, -2}, {13, 4, 0, 1, 0}, {3, 4, 5, -2, -1}}));
  // Without the option both stay double links.
  in.BuildFromLinks(0x7);
  EXPECT_EQ(Rows(in), (std::vector<std::vector<int32_t>>{{5, 4, 5, -2}, {5, 0, 1, -2}}));
}

}  // namespace
