// Node references following insertions, deletions and renumberings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/glyph_program.h"
#include "model/glyph/hints.h"
#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddSquare;

// A stored program of the given commands (code, then parameters).
void SetProgram(GLYPH& g, std::vector<std::vector<int32_t>> commands) {
  TTH_BASIC_INTERPRETER program;
  for (const auto& c : commands) {
    std::unique_ptr<TTH_COMMAND> command = program.NewCommand(c[0]);
    ASSERT_NE(command, nullptr);
    for (size_t i = 1; i < c.size(); i++) command->params[i - 1] = c[i];
    program.commands.push_back(std::move(command));
  }
  g.ttProgram.reset(program.WriteProgram(g.ttProgramLength));
}

// The point parameters of each stored command.
std::vector<std::vector<int32_t>> ProgramPoints(const GLYPH& g) {
  TTH_BASIC_INTERPRETER program;
  program.ReadProgram(g.ttProgram.get(), g.ttProgramLength, 0);
  std::vector<std::vector<int32_t>> out;
  for (size_t i = 0; i < program.commands.size(); i++) {
    const TTH_EMPTY_COMMAND& c = *program.Placeholder(i);
    out.emplace_back(c.params, c.params + c.pointCount);
  }
  return out;
}

// Two squares (nodes 0-3 and 4-7), a handle, a current node, a drag, a
// program of an align x on 5 and a link of 3 and 6, links of both
// directions and a replacement table; hints optional.
std::unique_ptr<GLYPH> Glyph(bool withHints) {
  auto g = std::make_unique<GLYPH>(1);
  AddSquare(*g, 0, 0, 100);
  AddSquare(*g, 200, 0, 100);
  g->handleNode = 5;
  g->handlePart = 2;
  g->currentKind = 1;
  g->currentIndex = 6;
  g->constraints = std::make_unique<NODE_MOVE_STATE>();
  g->constraints->nodeIndex = 5;
  g->constraints->prevIndex = 4;
  g->constraints->nextIndex = 6;
  g->constraints->afterIndex = g->constraints->beforeIndex = -1;
  g->constraints->before2Index = g->constraints->afterNextIndex = -1;
  g->constraints->watchMask = 0x7;  // the drag uses its node and both neighbours
  SetProgram(*g, {{7, 5, -1}, {3, 3, 6, 0, 1}});
  g->ttData = std::make_unique<GLYPH_TTDATA>();
  if (withHints) {
    g->hints = std::make_unique<GLYPH_HINTS>(1);
    g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
    g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
    HLINK h[] = {HLINK(1, 3), HLINK(6, -2)};
    HLINK v[] = {HLINK(4, 5)};
    g->hints->horizontalLinks->Append(h, 2);
    g->hints->verticalLinks->Append(v, 1);
    REPLACERECORD r[] = {{1, 0}, {255, -2}, {2, 0}, {255, 5}, {255, -6}};
    g->hints->replaceTable.Append(r, 5);
  }
  return g;
}

TEST(GlyphNodeReferences, InsertionMovesEveryReferenceAtOrAfterTheFirstIndex) {
  for (bool withHints : {false, true}) {
    SCOPED_TRACE(withHints ? "with hints" : "without hints");
    auto g = Glyph(withHints);
    g->OnNodesInserted(nullptr, 5, 2);
    EXPECT_EQ(g->handleNode, 7);
    EXPECT_EQ(g->handlePart, 2);
    EXPECT_EQ(g->currentIndex, 8);
    EXPECT_EQ(g->constraints->nodeIndex, 7);
    EXPECT_EQ(g->constraints->prevIndex, 4);
    EXPECT_EQ(g->constraints->nextIndex, 8);
    EXPECT_EQ(g->constraints->stale, 0);
    // The program is renumbered, hints or not; the TrueType record goes.
    EXPECT_EQ(ProgramPoints(*g), (std::vector<std::vector<int32_t>>{{7}, {3, 8}}));
    EXPECT_EQ(g->ttData, nullptr);
    if (withHints) {
      EXPECT_EQ(g->hints->horizontalLinks->data[0], HLINK(1, 3));
      EXPECT_EQ(g->hints->horizontalLinks->data[1], HLINK(8, -2));
      EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(4, 7));
    }
  }
}

TEST(GlyphNodeReferences, InsertionLeavesAHintOrGuideCurrentItemAlone) {
  auto g = Glyph(false);
  g->currentKind = 4;  // a horizontal hint: its index is no node
  g->currentIndex = 6;
  g->OnNodesInserted(nullptr, 0, 1);
  EXPECT_EQ(g->currentIndex, 6);
}

TEST(GlyphNodeReferences, WhileTheMaskIsEditedOnlyTheEditStateFollows) {
  auto g = Glyph(true);
  const std::vector<uint8_t> program(g->ttProgram.get(), g->ttProgram.get() + g->ttProgramLength);
  g->maskEditing = 1;
  g->OnNodesInserted(nullptr, 0, 1);
  g->OnNodesDeleted(nullptr, 7, 1);
  g->maskEditing = 0;
  EXPECT_EQ(g->handleNode, 6);
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(4, 5));
  EXPECT_EQ(std::vector<uint8_t>(g->ttProgram.get(), g->ttProgram.get() + g->ttProgramLength), program);
  EXPECT_NE(g->ttData, nullptr);
}

TEST(GlyphNodeReferences, DeletionShiftsOrClearsEachReference) {
  auto g = Glyph(true);
  g->OnNodesDeleted(nullptr, 0, 1);  // node 0: used by nothing
  EXPECT_EQ(g->handleNode, 4);
  EXPECT_EQ(g->currentIndex, 5);
  EXPECT_EQ(g->constraints->nodeIndex, 4);
  EXPECT_EQ(g->constraints->stale, 0);
  EXPECT_EQ(ProgramPoints(*g), (std::vector<std::vector<int32_t>>{{4}, {2, 5}}));
  // Group ends move toward zero keeping their sign.
  EXPECT_EQ(g->hints->replaceTable.data[1], REPLACERECORD(255, -1));
  EXPECT_EQ(g->hints->replaceTable.data[3], REPLACERECORD(255, 4));
  EXPECT_EQ(g->hints->replaceTable.data[4], REPLACERECORD(255, -5));
  EXPECT_EQ(g->hints->horizontalLinks->data[0], HLINK(0, 2));

  // Deleting the current node clears it; the handle node itself moves down
  // by one; the drag of that node stops; the program naming it goes whole.
  g->OnNodesDeleted(nullptr, 4, 1);
  EXPECT_EQ(g->currentIndex, 4);
  g->OnNodesDeleted(nullptr, 4, 1);
  EXPECT_EQ(g->currentIndex, -1);
  EXPECT_EQ(g->currentKind, 0);
  EXPECT_EQ(g->handleNode, 3);
  EXPECT_EQ(g->constraints->stale, 1);
  EXPECT_EQ(g->ttProgram, nullptr);
  EXPECT_EQ(g->ttProgramLength, 0);
  EXPECT_EQ(g->hints->replaceTable.count, 3);
}

TEST(GlyphNodeReferences, ADeletedLinkNodeLeavesTheLinkAsAHintAndItsAreaInTheView) {
  auto g = Glyph(true);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  view.ResetBounds();
  g->OnNodesDeleted(&view, 3, 1);  // the far node of horizontal link (1, 3)
  ASSERT_EQ(g->hints->horizontalHints->count, 1);
  EXPECT_EQ(g->hints->horizontalHints->data[0], SHINT(0, 100));
  ASSERT_NE(g->hints->horizontalLinks, nullptr);
  EXPECT_EQ(g->hints->horizontalLinks->count, 1);
  EXPECT_EQ(g->hints->horizontalLinks->data[0], HLINK(5, -2));
  EXPECT_FALSE(view.GetBounds()->IsEmpty());
  // The vertical link (3, 4) after the first deletion uses node 3 again:
  // the last link of its direction goes and so does the array.
  g->OnNodesDeleted(nullptr, 3, 1);
  EXPECT_EQ(g->hints->verticalLinks, nullptr);
  EXPECT_EQ(g->hints->verticalHints->count, 1);
}

TEST(GlyphNodeReferences, RemapFollowsTheMapAndTreatsWhatItDoesNotCoverAsRemoved) {
  auto g = Glyph(true);
  // Reverse the second contour's order; node 7 is removed.
  const int32_t map[] = {0, 1, 2, 3, 4, 6, 5, -1, 8, 9};
  g->RemapNodeReferences(map, 10);
  EXPECT_EQ(g->handleNode, 6);
  EXPECT_EQ(g->handlePart, 0);
  EXPECT_EQ(g->currentIndex, 5);
  EXPECT_EQ(g->constraints->nodeIndex, 6);
  EXPECT_EQ(g->constraints->nextIndex, 5);
  EXPECT_EQ(ProgramPoints(*g), (std::vector<std::vector<int32_t>>{{6}, {3, 5}}));
  EXPECT_EQ(g->hints->replaceTable.data[3], REPLACERECORD(255, 6));
  EXPECT_EQ(g->hints->replaceTable.data[4], REPLACERECORD(255, -5));
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(4, 6));

  // A stale handle and current item, a program point and a group end past
  // the map: all count as removed, nothing is read outside the map.
  auto h = Glyph(true);
  h->handleNode = 40;
  h->currentIndex = 41;
  SetProgram(*h, {{7, 300, -1}});
  h->hints->replaceTable.data[1].index = -9;
  const int32_t small[] = {0, 1, 2, 3, 4, 5, 6, 7};
  h->RemapNodeReferences(small, 8);
  EXPECT_EQ(h->handleNode, -1);
  EXPECT_EQ(h->currentIndex, -1);
  EXPECT_EQ(h->currentKind, 0);
  EXPECT_EQ(h->ttProgram, nullptr);
  EXPECT_EQ(h->hints->replaceTable.count, 4);
}

TEST(StoredCommand, PointsDeletedAndRemapped) {
  TTH_EMPTY_COMMAND link;
  link.Init(3, 4);
  link.pointCount = 2;
  link.params[0] = 9;
  link.params[1] = 12;
  TTH_EMPTY_COMMAND copy = link;
  EXPECT_EQ(copy.OnPointsDeleted(10, 2), 0);
  EXPECT_EQ(copy.params[0], 9);
  EXPECT_EQ(copy.params[1], 10);
  copy = link;
  copy.params[1] = 11;
  EXPECT_EQ(copy.OnPointsDeleted(10, 2), 1);
  const int32_t map[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 2, 10, 11, 1};
  copy = link;
  EXPECT_EQ(copy.RemapPoints(map, 13), 0);
  EXPECT_EQ(copy.params[0], 2);
  EXPECT_EQ(copy.params[1], 1);
  copy = link;
  EXPECT_EQ(copy.RemapPoints(map, 12), 1);  // 12 lies past the map
}

}  // namespace

namespace {

// Shifting a glyph moves the components that refer to it in other glyphs
// back in x (so those keep their horizontal place); a component whose
// index lies outside the list is skipped, not read.
TEST(GlyphShift, ReferringComponentsFollowAndIndexesOutsideTheListAreSkipped) {
  GLYPH base(1);
  glyph_test::AddSquare(base, 0, 0, 10);
  GLYPH composite(1);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA refers, outside;
  refers.glyphIndex = 0;
  outside.glyphIndex = 57;
  outside.shift[0] = SHORTPOINT(3, 4);
  SEACDATA both[] = {refers, outside};
  composite.components->Append(both, 2);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base, &composite};
  glyphs.Append(entries, 2);
  EXARRAY<int32_t> changed;
  base.ShiftAll(-1, SHORTPOINT(10, 20), 0, &glyphs, &changed);
  EXPECT_EQ(composite.components->data[0].shift[0], SHORTPOINT(-10, 0));
  EXPECT_EQ(composite.components->data[1].shift[0], SHORTPOINT(3, 4));
  ASSERT_EQ(changed.count, 1);
  EXPECT_EQ(changed.data[0], 1);
  // No move, no change anywhere.
  base.ShiftAll(-1, SHORTPOINT(0, 0), 0, &glyphs, &changed);
  EXPECT_EQ(composite.components->data[0].shift[0], SHORTPOINT(-10, 0));
}

}  // namespace

namespace {

// A link that cannot be measured (a node past the outline) leaves no hint
// behind when it goes: no hint of unset values appears.
TEST(GlyphNodeReferences, ALinkThatCannotBeMeasuredLeavesNoHint) {
  auto g = Glyph(true);
  g->hints->verticalLinks->data[0] = HLINK(4, 20);
  const int32_t map[] = {0, 1, 2, 3, -1, 5, 6, 7};
  g->RemapNodeReferences(map, 8);
  EXPECT_EQ(g->hints->verticalLinks, nullptr);
  EXPECT_EQ(g->hints->verticalHints->count, 0);
}

}  // namespace
