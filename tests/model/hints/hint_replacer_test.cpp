// Hint replacement groups and the tool operations on them.
#include <vector>

#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "model/hints/hint_replacer.h"
#include "tests/model/hints/hints_fixture.h"

namespace {

using hints_test::AddHint;
using hints_test::AddPolygon;
using hints_test::Table;
using T = std::vector<std::pair<int32_t, int32_t>>;

// Nodes 0-2 lie on the horizontal hint 0..100, nodes 3-5 on 50..150; the
// two hints overlap.
void AddStairs(GLYPH& g, int32_t spread = 0) {
  AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}, {200, 50}, {200, 150}, {0, 150}}, 0, spread);
}

TEST(HintReplacement, OverlappingHintsSplitIntoGroups) {
  GLYPH g(1);
  AddStairs(g);
  AddHint(g, 1, {SHINT(0, 100)});
  AddHint(g, 1, {SHINT(50, 100)});
  EXPECT_EQ(g.HasHintConflicts(), 1);
  g.AutoReplaceHints();
  // The closing part of the contour needs hint 0 again: its point is the
  // contour's last node, negated.
  EXPECT_EQ(Table(g), (T{{1, 0}, {255, 3}, {1, 1}, {255, -5}, {1, 0}}));
  EXPECT_EQ(g.HasHintConflicts(), 0);
  EXPECT_TRUE(g.status & GLYPH_STATUS_HINTS_REPLACED);
}

TEST(HintReplacement, IdleHintJoinsEveryGroup) {
  GLYPH g(1);
  AddStairs(g);
  AddHint(g, 1, {SHINT(0, 100)});
  AddHint(g, 1, {SHINT(50, 100)});
  AddHint(g, 2, {SHINT(1000, 10)});  // no node lies on it
  g.AutoReplaceHints();
  EXPECT_EQ(Table(g),
            (T{{1, 0}, {2, 0}, {255, 3}, {1, 1}, {2, 0}, {255, -5}, {1, 0}, {2, 0}}));
}

TEST(HintReplacement, OverlapInOneMasterCounts) {
  GLYPH g(2);
  AddStairs(g);
  // Master 0 of the stairs, master 1 shifted by 0: the hints overlap only
  // in master 1, where the second one reaches down to 90.
  AddHint(g, 1, {SHINT(0, 100), SHINT(0, 100)});
  AddHint(g, 1, {SHINT(150, -100), SHINT(150, -60)});
  EXPECT_EQ(g.HasHintConflicts(), 1);
  g.AutoReplaceHints();
  EXPECT_FALSE(Table(g).empty());
}

TEST(HintReplacement, NoConflictLeavesTheTableEmpty) {
  GLYPH g(1);
  AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  AddHint(g, 1, {SHINT(0, 100)});
  AddHint(g, 2, {SHINT(0, 100)});
  g.hints->replaceTable.Append(std::vector<REPLACERECORD>{{1, 0}}.data(), 1);
  g.AutoReplaceHints();
  EXPECT_EQ(Table(g), T{});
  EXPECT_EQ(g.HasHintConflicts(), 0);
  GLYPH empty(1);
  empty.AutoReplaceHints();
  EXPECT_EQ(empty.hints, nullptr);
}

TEST(HintReplacement, ConflictTestWithATable) {
  GLYPH g(1);
  AddStairs(g);
  AddHint(g, 1, {SHINT(0, 100)});
  AddHint(g, 1, {SHINT(50, 100)});
  const REPLACERECORD bad[3] = {{1, 0}, {1, 1}, {255, 3}};
  g.hints->replaceTable.Append(bad, 3);
  EXPECT_EQ(g.HasHintConflicts(), 1);
  g.hints->replaceTable.RemoveAll();
  const REPLACERECORD good[3] = {{1, 0}, {255, 3}, {1, 1}};
  g.hints->replaceTable.Append(good, 3);
  EXPECT_EQ(g.HasHintConflicts(), 0);
  // A record naming a hint that does not exist is passed over.
  const REPLACERECORD stray = {1, 7};
  g.hints->replaceTable.Append(&stray, 1);
  EXPECT_EQ(g.HasHintConflicts(), 0);
}

TEST(HintReplacement, AddAndRemoveReplacePoints) {
  GLYPH g(1);
  AddStairs(g);
  AddHint(g, 1, {SHINT(0, 100)});
  AddHint(g, 1, {SHINT(50, 100)});
  std::vector<SHINT> rows(2 * 16);
  rows[0] = SHINT(0, 100);
  rows[16] = SHINT(50, 100);
  HINT_REPLACER replacer(&g, rows.data(), nullptr, 2, 0);
  EXPECT_EQ(replacer.AddReplacePoint(-1), 0);
  EXPECT_EQ(replacer.AddReplacePoint(3), 2);
  EXPECT_EQ(Table(g), (T{{1, 0}, {255, 3}, {1, 1}}));
  // At a node that is a point already nothing changes.
  EXPECT_EQ(replacer.AddReplacePoint(3), 2);
  EXPECT_EQ(Table(g), (T{{1, 0}, {255, 3}, {1, 1}}));
  // Removing the only point leaves one group built for the whole glyph.
  EXPECT_EQ(replacer.RemoveReplacePoint(0), 0);  // not a point
  EXPECT_EQ(replacer.RemoveReplacePoint(1), 0);
  EXPECT_EQ(Table(g), (T{{1, 0}}));
  EXPECT_EQ(replacer.RemoveReplacePoint(-1), 0);

  GLYPH bare(1);
  AddStairs(bare);
  HINT_REPLACER none(&bare, nullptr, nullptr, 0, 0);
  EXPECT_EQ(none.AddReplacePoint(2), 0);
  EXPECT_EQ(none.RemoveReplacePoint(0), 0);
}

TEST(HintReplacement, OverlapsAny) {
  std::vector<SHINT> rows(2 * 16);
  rows[0] = SHINT(0, 10);
  rows[16] = SHINT(100, -20);
  SHINT row[16];
  row[0] = SHINT(10, 5);  // touches the first at 10
  EXPECT_EQ(HintOverlapsAny(row, rows.data(), 2, 1), 1);
  row[0] = SHINT(11, 5);
  EXPECT_EQ(HintOverlapsAny(row, rows.data(), 2, 1), 0);
  row[0] = SHINT(60, 20);  // meets 80..100
  EXPECT_EQ(HintOverlapsAny(row, rows.data(), 2, 1), 1);
}

}  // namespace
