/*
 * Tests GLYPH_HINTS, which holds per-master SHINT hints (position and width) in horizontal and
 * vertical arrays whose multiplicity is the master count, optional arrays of HLINK node pairs that
 * stay null while empty, and a replace table of REPLACERECORDs in which records led by 255 end a
 * group at a node index. The helpers build fixtures and read values back, and Snapshot puts
 * Write's and WriteLinks' output into one stream so tests compare all streamed state by bytes. The
 * tests cover record defaults, hint and link search and editing, copies, blends and axis changes,
 * AppendFrom with node offsets, replace-table search, and streaming that rejects malformed input
 * without changing the object.
 */
#include "model/glyph/hints.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "model/geometry/weights.h"
#include "model/base/bytestream.h"
#include "model/glyph/guides.h"
#include "model/glyph/viewport.h"

namespace {

using Hint = std::vector<SHINT>;  // one SHINT per master

void AddHint(EXARRAY<SHINT>& hints, const Hint& values) {
  // A fatal assertion in a void helper returns only from the helper: the failure is recorded and
  // the test goes on without the hint.
  ASSERT_EQ(int32_t(values.size()), hints.multiplicity);
  hints.Append(values.data(), 1);
}

Hint HintAt(const EXARRAY<SHINT>& hints, int32_t i) {
  // Hint i's master values are contiguous, starting at i × multiplicity.
  const SHINT* first = hints.data + i * hints.multiplicity;
  return Hint(first, first + hints.multiplicity);
}

void AddLink(std::unique_ptr<EXARRAY<HLINK>>& links, HLINK link) {
  // A link array is created only when its first link is added; null means no links, as in a new
  // object.
  if (!links) links = std::make_unique<EXARRAY<HLINK>>();
  links->Append(&link, 1);
}

std::vector<HLINK> LinksOf(const EXARRAY<HLINK>* links) {
  if (!links) return {};
  return std::vector<HLINK>(links->data, links->data + links->count);
}

void SetTable(GLYPH_HINTS& h, std::initializer_list<REPLACERECORD> records) {
  // RemoveAll first, so the table holds exactly the given records.
  h.replaceTable.RemoveAll();
  for (const REPLACERECORD& r : records) h.replaceTable.Append(&r, 1);
}

std::vector<REPLACERECORD> TableOf(const GLYPH_HINTS& h) {
  return std::vector<REPLACERECORD>(h.replaceTable.data, h.replaceTable.data + h.replaceTable.count);
}

std::vector<uint8_t> BytesOf(BYTESTREAM& s) {
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

// Everything the streams store, hints, table and links: what a reader may
// change.
std::vector<uint8_t> Snapshot(const GLYPH_HINTS& h) {
  BYTESTREAM s;
  // Growable, so output past the first 64 bytes extends the buffer.
  s.OpenWrite(64);
  s.growable = 1;
  h.Write(s);
  h.WriteLinks(s);
  return BytesOf(s);
}

// Two masters, two horizontal hints, one vertical, links and a table.
void Fill(GLYPH_HINTS& h) {
  AddHint(*h.horizontalHints, {{100, 50}, {110, 60}});
  AddHint(*h.horizontalHints, {{-20, -21}, {700, -20}});
  AddHint(*h.verticalHints, {{30000, 2000}, {-1131, 1132}});
  AddLink(h.horizontalLinks, {4, 9});
  AddLink(h.verticalLinks, {3, -2});
  SetTable(h, {{1, 0}, {2, 1}, {255, 12}, {1, 1}, {255, -40}});
}

TEST(Shint, SameEdges) {
  struct Case {
    SHINT a, b;
    int32_t same;
  } cases[] = {
      {{100, 50}, {100, 50}, 1},
      {{150, -50}, {100, 50}, 1},  // given from the far edge
      {{100, 50}, {150, -50}, 1},
      {{150, 50}, {100, 50}, 0},
      {{150, -50}, {100, 49}, 0},
      {{0, 0}, {0, 0}, 1},
  };
  // Edges are position and position + width, compared as a pair in either order: (150, -50) spans
  // 150 down to 100, the same edges as (100, 50), while (100, 49) ends at 149.
  for (const Case& c : cases)
    EXPECT_EQ(SHINT::SameEdges(c.a, c.b), c.same) << c.a.position << "," << c.a.width;
}

TEST(Shint, NewRecordsAndArrayDefaults) {
  EXPECT_EQ(SHINT(), SHINT(0, 21));
  EXPECT_EQ(HLINK(), HLINK(-1, -1));
  EXPECT_EQ(REPLACERECORD(), REPLACERECORD(0, 0));
  GLYPH_HINTS h(2);
  // Hints added by growing the array read (0, 0) until written.
  SHINT* grown = h.horizontalHints->At(0);
  EXPECT_EQ(grown[0], SHINT(0, 0));
  EXPECT_EQ(grown[1], SHINT(0, 0));
}

TEST(HLink, SwapLeavesGhostsAlone) {
  HLINK link(5, 9), ghost(5, -1);
  // Swap exchanges the nodes, but a link whose second node is -1 stays as it is.
  link.Swap();
  ghost.Swap();
  EXPECT_EQ(link, HLINK(9, 5));
  EXPECT_EQ(ghost, HLINK(5, -1));
}

TEST(GlyphHints, NewObjectHoldsNothing) {
  GLYPH_HINTS h(4);
  EXPECT_EQ(h.masters, 4);
  EXPECT_EQ(h.horizontalHints->multiplicity, 4);
  EXPECT_EQ(h.horizontalHints->count, 0);
  EXPECT_EQ(h.verticalHints->count, 0);
  EXPECT_FALSE(h.horizontalLinks);
  EXPECT_FALSE(h.verticalLinks);
  EXPECT_EQ(h.replaceTable.count, 0);
  // Edit and saved-count trackers start at -1 and nesting at 0.
  EXPECT_EQ(h.editedHorizontalHint, -1);
  EXPECT_EQ(h.editedVerticalLink, -1);
  EXPECT_EQ(h.savedHorizontalCount, -1);
  EXPECT_EQ(h.nestingDepth, 0);
  Hint probe(4, SHINT(0, 21));
  EXPECT_EQ(h.FindHint(1, probe.data()), -1);
  int32_t hc = 9, vc = 9;
  // CountHints overwrites both outputs, so the 9s become 0.
  h.CountHints(hc, vc);
  EXPECT_EQ(hc, 0);
  EXPECT_EQ(vc, 0);
}

TEST(GlyphHints, FindHintNeedsEveryMaster) {
  GLYPH_HINTS h(2);
  AddHint(*h.horizontalHints, {{0, 10}, {0, 10}});
  AddHint(*h.horizontalHints, {{100, 50}, {100, 50}});
  AddHint(*h.verticalHints, {{100, 50}, {100, 50}});
  Hint reversed = {{150, -50}, {150, -50}};
  Hint half = {{150, -50}, {150, -49}};
  // FindHint matches only when every master has the same edges: reversed equals horizontal hint 1
  // and vertical hint 0, half differs in master 1 (150 down to 101), and direction 3 finds
  // nothing.
  EXPECT_EQ(h.FindHint(1, reversed.data()), 1);
  EXPECT_EQ(h.FindHint(2, reversed.data()), 0);
  EXPECT_EQ(h.FindHint(1, half.data()), -1);
  EXPECT_EQ(h.FindHint(3, reversed.data()), -1);
}

TEST(GlyphHints, ReverseHintKeepsTheEdges) {
  GLYPH_HINTS h(2);
  AddHint(*h.verticalHints, {{100, 50}, {-7, 20}});
  // Reversing moves the position to the far edge and negates the width in each master: 100 + 50 =
  // 150, -7 + 20 = 13; a second reversal restores the hint.
  EXPECT_EQ(h.ReverseHint(0, 2), 1);
  EXPECT_EQ(HintAt(*h.verticalHints, 0), (Hint{{150, -50}, {13, -20}}));
  h.ReverseHint(0, 2);
  EXPECT_EQ(HintAt(*h.verticalHints, 0), (Hint{{100, 50}, {-7, 20}}));
}

TEST(GlyphHints, ReverseLink) {
  GLYPH_HINTS h(1);
  EXPECT_EQ(h.ReverseLink(0, 1, 1), 0);  // no array
  AddLink(h.horizontalLinks, {5, -1});
  AddLink(h.horizontalLinks, {5, 9});
  // Link 0 has second node -1, so it is not reversed and the call returns 0.
  EXPECT_EQ(h.ReverseLink(0, 1, 1), 0);
  // With last argument 0 the call returns 1 but leaves link 1 as it was; with 1 it swaps the
  // nodes.
  EXPECT_EQ(h.ReverseLink(1, 1, 0), 1);
  EXPECT_EQ(LinksOf(h.horizontalLinks.get()), (std::vector<HLINK>{{5, -1}, {5, 9}}));
  EXPECT_EQ(h.ReverseLink(1, 1, 1), 1);
  EXPECT_EQ(LinksOf(h.horizontalLinks.get()), (std::vector<HLINK>{{5, -1}, {9, 5}}));
}

TEST(GlyphHints, ShiftHints) {
  GLYPH_HINTS h(2);
  for (int i = 0; i < 4; i++) AddHint(*h.horizontalHints, {{i * 10, 5}, {i * 10, 5}});
  // The shift of 3 touches hints 1 through 2 in master 1 only; the next call shifts every hint of
  // master 0 by -1. So master 0 reads 10i − 1, master 1 reads 13 and 23 for hints 1 and 2, and all
  // widths stay 5.
  h.ShiftHorizontalHints(3, 1, 2, 1);
  h.ShiftHorizontalHints(-1, -1, -1, 0);  // every hint
  h.ShiftVerticalHints(7, -1, -1, 0);     // no vertical hints: nothing
  EXPECT_EQ(HintAt(*h.horizontalHints, 0), (Hint{{-1, 5}, {0, 5}}));
  EXPECT_EQ(HintAt(*h.horizontalHints, 1), (Hint{{9, 5}, {13, 5}}));
  EXPECT_EQ(HintAt(*h.horizontalHints, 2), (Hint{{19, 5}, {23, 5}}));
  EXPECT_EQ(HintAt(*h.horizontalHints, 3), (Hint{{29, 5}, {30, 5}}));
  EXPECT_EQ(h.verticalHints->count, 0);
}

TEST(GlyphHints, FindLinkEitherOrder) {
  EXPECT_EQ(GLYPH_HINTS::FindLink(nullptr, HLINK(1, 2)), -1);
  EXARRAY<HLINK> links;
  HLINK l[] = {{1, 2}, {7, 3}, {3, -1}};
  links.Append(l, 3);
  // Links match in either node order, (3, 7) finding (7, 3); a null array gives -1.
  EXPECT_EQ(GLYPH_HINTS::FindLink(&links, HLINK(3, 7)), 1);
  EXPECT_EQ(GLYPH_HINTS::FindLink(&links, HLINK(2, 1)), 0);
  EXPECT_EQ(GLYPH_HINTS::FindLink(&links, HLINK(3, -1)), 2);
  EXPECT_EQ(GLYPH_HINTS::FindLink(&links, HLINK(3, -2)), -1);
}

TEST(GlyphHints, CountHintsAddsLinks) {
  GLYPH_HINTS h(2);
  Fill(h);
  int32_t hc, vc;
  h.CountHints(hc, vc);
  // Counts include links: two horizontal hints plus one link make 3, one vertical hint plus one
  // link make 2.
  EXPECT_EQ(hc, 3);
  EXPECT_EQ(vc, 2);
}

TEST(GlyphHintsMasters, OneMasterCopyOfAMaster) {
  GLYPH_HINTS h(2);
  Fill(h);
  // A non-negative master index copies that master's values; links and the replace table carry
  // over unchanged.
  GLYPH_HINTS copy(h, 1, nullptr);
  EXPECT_EQ(copy.masters, 1);
  EXPECT_EQ(copy.horizontalHints->multiplicity, 1);
  EXPECT_EQ(HintAt(*copy.horizontalHints, 0), (Hint{{110, 60}}));
  EXPECT_EQ(HintAt(*copy.horizontalHints, 1), (Hint{{700, -20}}));
  EXPECT_EQ(HintAt(*copy.verticalHints, 0), (Hint{{-1131, 1132}}));
  EXPECT_EQ(LinksOf(copy.horizontalLinks.get()), LinksOf(h.horizontalLinks.get()));
  EXPECT_EQ(LinksOf(copy.verticalLinks.get()), LinksOf(h.verticalLinks.get()));
  EXPECT_EQ(TableOf(copy), TableOf(h));
}

TEST(GlyphHintsMasters, OneMasterCopyOfABlendRoundsEachValue) {
  GLYPH_HINTS h(2);
  AddHint(*h.horizontalHints, {{10, 21}, {21, -10}});
  AddHint(*h.verticalHints, {{10, 21}, {21, -10}});
  WEIGHTVECTOR w(2);
  w.SetEqual();
  w.x[0] = 1.0, w.x[1] = 0.0;  // vertical hints blend by x, horizontal by y
  GLYPH_HINTS copy(h, -1, &w);
  // y: (10 + 21) / 2 = 15.5 -> 15; (21 - 10) / 2 = 5.5 -> 5.
  EXPECT_EQ(HintAt(*copy.horizontalHints, 0), (Hint{{15, 5}}));
  // Vertical hints take the x weights 1 and 0, so master 0's (10, 21) comes through whole.
  EXPECT_EQ(HintAt(*copy.verticalHints, 0), (Hint{{10, 21}}));
}

TEST(GlyphHintsMasters, OneMasterBlendWithoutWeightsKeepsOnlyTheLinks) {
  GLYPH_HINTS h(2);
  Fill(h);
  GLYPH_HINTS copy(h, -1, nullptr);
  EXPECT_EQ(copy.horizontalHints->count, 0);
  EXPECT_EQ(copy.verticalHints->count, 0);
  EXPECT_EQ(copy.replaceTable.count, 0);
  EXPECT_EQ(LinksOf(copy.horizontalLinks.get()), LinksOf(h.horizontalLinks.get()));
}

TEST(GlyphHintsMasters, AddAxisRepeatsTheMasters) {
  GLYPH_HINTS h(2);
  Fill(h);
  // AddAxis returns a new object with twice the masters, listing masters 0 and 1 again as 2 and 3.
  std::unique_ptr<GLYPH_HINTS> added = h.AddAxis();
  EXPECT_EQ(added->masters, 4);
  EXPECT_EQ(HintAt(*added->horizontalHints, 0), (Hint{{100, 50}, {110, 60}, {100, 50}, {110, 60}}));
  EXPECT_EQ(HintAt(*added->verticalHints, 0),
            (Hint{{30000, 2000}, {-1131, 1132}, {30000, 2000}, {-1131, 1132}}));
  EXPECT_EQ(LinksOf(added->horizontalLinks.get()), LinksOf(h.horizontalLinks.get()));
  EXPECT_EQ(TableOf(*added), TableOf(h));
  // The source is untouched.
  EXPECT_EQ(HintAt(*h.horizontalHints, 0), (Hint{{100, 50}, {110, 60}}));
}

TEST(GlyphHintsMasters, RemoveAxisInterpolatesWithHalvesDown) {
  GLYPH_HINTS h(4);
  AddHint(*h.horizontalHints, {{100, 20}, {111, 31}, {100, 20}, {89, 9}});
  AddLink(h.verticalLinks, {1, 2});
  int32_t pairs[] = {0, 1, 2, 3};
  // The first argument is the pair count, and each pair (a, b) becomes a + t × (b − a), rounded
  // with halves down; null horizontal links stay null and vertical links are copied.
  std::unique_ptr<GLYPH_HINTS> removed = h.RemoveAxis(2, pairs, 0.5);
  EXPECT_EQ(removed->masters, 2);
  // 100 + ceil(5.5 - 0.5) = 105; 100 + ceil(-5.5 - 0.5) = 94; widths alike.
  EXPECT_EQ(HintAt(*removed->horizontalHints, 0), (Hint{{105, 25}, {94, 14}}));
  EXPECT_FALSE(removed->horizontalLinks);
  EXPECT_EQ(LinksOf(removed->verticalLinks.get()), (std::vector<HLINK>{{1, 2}}));

  int32_t ends[] = {3, 0};
  // Pair (3, 0) at t 1 lands on master 0: 89 + 1 × (100 − 89) = 100.
  removed = h.RemoveAxis(1, ends, 1.0);
  EXPECT_EQ(HintAt(*removed->horizontalHints, 0), (Hint{{100, 20}}));
}

TEST(GlyphHintsMasters, ReorderAndCopyMasterToAll) {
  GLYPH_HINTS h(3);
  AddHint(*h.horizontalHints, {{1, 10}, {2, 20}, {3, 30}});
  AddHint(*h.verticalHints, {{4, 40}, {5, 50}, {6, 60}});
  int32_t map[] = {2, 0, 0};
  // New master m takes old master map[m], and an old master may be used twice: {2, 0, 0} puts old
  // master 2 first and old master 0 in both others.
  h.ReorderMasters(map);
  EXPECT_EQ(HintAt(*h.horizontalHints, 0), (Hint{{3, 30}, {1, 10}, {1, 10}}));
  EXPECT_EQ(HintAt(*h.verticalHints, 0), (Hint{{6, 60}, {4, 40}, {4, 40}}));
  // Master 0's values overwrite every other master; with one master nothing changes.
  h.CopyMasterToAll(0);
  EXPECT_EQ(HintAt(*h.horizontalHints, 0), (Hint{{3, 30}, {3, 30}, {3, 30}}));
  EXPECT_EQ(HintAt(*h.verticalHints, 0), (Hint{{6, 60}, {6, 60}, {6, 60}}));

  GLYPH_HINTS one(1);
  AddHint(*one.horizontalHints, {{7, 8}});
  one.CopyMasterToAll(0);
  EXPECT_EQ(HintAt(*one.horizontalHints, 0), (Hint{{7, 8}}));
}

TEST(GlyphHintsMasters, AssignCopiesOrClears) {
  GLYPH_HINTS from(2);
  Fill(from);
  GLYPH_HINTS to(1);
  AddLink(to.verticalLinks, {1, 2});
  // Assign copies hints, links, table and master count, replacing the link the target already
  // held.
  to.Assign(&from);
  EXPECT_EQ(Snapshot(to), Snapshot(from));
  EXPECT_EQ(to.masters, 2);

  GLYPH_HINTS noLinks(2);
  // A source without links leaves the target's link arrays null, and its empty table empties the
  // target's.
  to.Assign(&noLinks);
  EXPECT_FALSE(to.horizontalLinks);
  EXPECT_FALSE(to.verticalLinks);
  EXPECT_EQ(to.replaceTable.count, 0);

  Fill(to);
  // Null resets to one master with freed hint data and no links, but the replace table is kept.
  to.Assign(nullptr);
  EXPECT_EQ(to.masters, 1);
  EXPECT_EQ(to.horizontalHints->count, 0);
  EXPECT_EQ(to.horizontalHints->data, nullptr);
  EXPECT_FALSE(to.horizontalLinks);
  EXPECT_EQ(TableOf(to), TableOf(from));  // the table stays
}

TEST(GlyphHintsAppend, OpenTablesBecomeGroups) {
  GLYPH_HINTS own(1), other(1);
  AddHint(*own.horizontalHints, {{10, 20}});
  AddHint(*other.horizontalHints, {{30, 40}});
  // Neither object has a table, so own's hint becomes a group (1, 0) closed at node offset 12, and
  // the other's hint follows as (1, 1), its index moved past own's one horizontal hint.
  own.AppendFrom(&other, 12);
  EXPECT_EQ(TableOf(own), (std::vector<REPLACERECORD>{{1, 0}, {255, 12}, {1, 1}}));
  EXPECT_EQ(HintAt(*own.horizontalHints, 1), (Hint{{30, 40}}));
}

TEST(GlyphHintsAppend, OtherTableIsShifted) {
  GLYPH_HINTS own(1), other(1);
  AddHint(*own.horizontalHints, {{10, 20}});
  AddHint(*own.verticalHints, {{1, 2}});
  AddLink(own.verticalLinks, {0, 1});
  AddHint(*other.verticalHints, {{5, 6}});
  AddLink(other.horizontalLinks, {2, 3});
  AddLink(other.verticalLinks, {4, -2});
  SetTable(other, {{1, 0}, {2, 1}, {255, 0}, {2, 0}, {255, 7}, {255, -3}});
  // Group ends from the other table move by 20, 7 becoming 27 and -3 becoming -23, and its links
  // move by 20 except the negative node -2: (2, 3) becomes (22, 23) and (4, -2) becomes (24, -2).
  own.AppendFrom(&other, 20);
  EXPECT_EQ(TableOf(own), (std::vector<REPLACERECORD>{{1, 0},
                                                     {2, 0},
                                                     {2, 1},
                                                     {255, 20},
                                                     {1, 1},
                                                     {2, 3},
                                                     {255, -20},
                                                     {2, 2},
                                                     {255, 27},
                                                     {255, -23}}));
  EXPECT_EQ(LinksOf(own.horizontalLinks.get()), (std::vector<HLINK>{{22, 23}}));
  EXPECT_EQ(LinksOf(own.verticalLinks.get()), (std::vector<HLINK>{{0, 1}, {24, -2}}));
  EXPECT_EQ(HintAt(*own.verticalHints, 1), (Hint{{5, 6}}));
}

TEST(GlyphHintsAppend, OntoNothingCopiesWithTheOffset) {
  GLYPH_HINTS own(2), other(2);
  SetTable(own, {{1, 5}});
  Fill(other);
  // Own has no hints, so its table (1, 5) is dropped and the other's table is taken with group
  // ends offset by 100, 12 to 112 and -40 to -140, and record indexes unchanged.
  own.AppendFrom(&other, 100);
  EXPECT_EQ(HintAt(*own.horizontalHints, 1), HintAt(*other.horizontalHints, 1));
  EXPECT_EQ(LinksOf(own.horizontalLinks.get()), (std::vector<HLINK>{{104, 109}}));
  EXPECT_EQ(LinksOf(own.verticalLinks.get()), (std::vector<HLINK>{{103, -2}}));
  EXPECT_EQ(TableOf(own),
            (std::vector<REPLACERECORD>{{1, 0}, {2, 1}, {255, 112}, {1, 1}, {255, -140}}));
}

TEST(GlyphHintsAppend, NothingToAppend) {
  GLYPH_HINTS own(2), empty(2);
  Fill(own);
  std::vector<uint8_t> before = Snapshot(own);
  own.AppendFrom(nullptr, 5);
  // A null or hintless source changes nothing.
  own.AppendFrom(&empty, 5);
  EXPECT_EQ(Snapshot(own), before);
}

TEST(GlyphHintsAppend, NodeOffsetsWrapInsteadOfOverflowing) {
  GLYPH_HINTS own(1), other(1);
  AddHint(*own.horizontalHints, {{0, 1}});
  AddLink(other.horizontalLinks, {INT32_MAX, 1});
  SetTable(other, {{255, INT32_MAX}, {255, INT32_MIN}});
  // Offsets wrap: INT32_MAX + 2 becomes INT32_MIN + 1, and the negative end INT32_MIN moved 2 away
  // from zero wraps to INT32_MAX − 1.
  own.AppendFrom(&other, 2);
  EXPECT_EQ(LinksOf(own.horizontalLinks.get()), (std::vector<HLINK>{{INT32_MIN + 1, 3}}));
  EXPECT_EQ(own.replaceTable.data[own.replaceTable.count - 2].index, INT32_MIN + 1);
  EXPECT_EQ(own.replaceTable.data[own.replaceTable.count - 1].index, INT32_MAX - 1);
}

TEST(GlyphHintsReplace, FindReplaceGroup) {
  GLYPH_HINTS h(1);
  SetTable(h, {{1, 0}, {255, 12}, {1, 1}});
  struct Case {
    int32_t node, group;
  } cases[] = {{0, 0}, {5, 0}, {11, 0}, {12, 2}, {40, 2}};
  // FindReplaceGroup returns the record that starts the group holding the node: nodes below 12
  // fall in the group at record 0, and 12 and above in the group at record 2, after the end
  // record.
  for (const Case& c : cases) EXPECT_EQ(h.FindReplaceGroup(c.node), c.group) << c.node;

  // A negative end counts by its magnitude; a closed last group ends the table.
  SetTable(h, {{1, 0}, {255, -12}, {2, 0}, {255, 30}});
  EXPECT_EQ(h.FindReplaceGroup(11), 0);
  EXPECT_EQ(h.FindReplaceGroup(12), 2);
  // Node 30 lies past the last end, so the result is the record count, 4.
  EXPECT_EQ(h.FindReplaceGroup(30), 4);
  SetTable(h, {{255, INT32_MIN}});
  // The end INT32_MIN has magnitude 2^31, above every int32 node, so INT32_MAX still falls in
  // group 0.
  EXPECT_EQ(h.FindReplaceGroup(INT32_MAX), 0);
}

TEST(GlyphHintsReplace, FindReplacePointAndRecord) {
  GLYPH_HINTS h(1);
  SetTable(h, {{1, 0}, {2, 3}, {255, -12}, {1, 3}, {2, 3}, {255, 12}, {255, INT32_MIN}});
  // FindReplacePoint returns the first end record whose magnitude equals the node's: 12 and -12
  // both find record 2 before record 5, and INT32_MIN only record 6.
  EXPECT_EQ(h.FindReplacePoint(12), 2);
  EXPECT_EQ(h.FindReplacePoint(-12), 2);
  EXPECT_EQ(h.FindReplacePoint(13), -1);
  EXPECT_EQ(h.FindReplacePoint(INT32_MIN), 6);

  // FindReplaceRecord searches from the start index to the end of that group, end record included:
  // from 0 it finds (2, 3) at 1 but stops at record 2, before (1, 3).
  EXPECT_EQ(h.FindReplaceRecord(2, 3, 0), 1);
  EXPECT_EQ(h.FindReplaceRecord(1, 3, 0), -1);  // the first group ends before it
  EXPECT_EQ(h.FindReplaceRecord(1, 3, 3), 3);
  EXPECT_EQ(h.FindReplaceRecord(255, -12, 0), 2);
  // A negative start searches from 0; a start past the table finds nothing.
  EXPECT_EQ(h.FindReplaceRecord(1, 0, -5), 0);
  EXPECT_EQ(h.FindReplaceRecord(1, 0, 99), -1);
  // Clearing frees the table's storage, leaving data null.
  h.ClearReplaceTable();
  EXPECT_EQ(h.replaceTable.count, 0);
  EXPECT_EQ(h.replaceTable.data, nullptr);
}

TEST(GlyphHintsStream, WriteLayout) {
  GLYPH_HINTS h(2);
  AddHint(*h.horizontalHints, {{1, -1}, {108, 0}});
  SetTable(h, {{1, 0}, {255, 12}});
  AddLink(h.verticalLinks, {3, -2});
  BYTESTREAM s;
  // Starts with 4 bytes and grows, so the 12-byte output needs the buffer to extend.
  s.OpenWrite(4);
  s.growable = 1;
  h.Write(s);
  std::vector<uint8_t> expected = {140, 140, 138, 247, 0, 139,  // one hint, two masters
                                   139,                         // no vertical hints
                                   141, 1, 139, 255, 151};      // two records
  EXPECT_EQ(BytesOf(s), expected);

  BYTESTREAM links;
  links.OpenWrite(4);
  links.growable = 1;
  // WriteLinks writes only the links, apart from Write's hints and table.
  h.WriteLinks(links);
  EXPECT_EQ(BytesOf(links), (std::vector<uint8_t>{139, 140, 142, 137}));
}

TEST(GlyphHintsStream, RoundTrip) {
  GLYPH_HINTS h(2);
  Fill(h);
  h.editedHorizontalHint = 1;
  std::vector<uint8_t> bytes = Snapshot(h);

  GLYPH_HINTS r(2);
  AddHint(*r.verticalHints, {{9, 9}, {9, 9}});
  // Read must replace the target's own vertical hint and table, not add to them.
  SetTable(r, {{2, 7}});
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  ASSERT_TRUE(r.Read(s));
  // Read and ReadLinks consume the stream in the order Write and WriteLinks filled it, ending
  // exactly at its end.
  ASSERT_TRUE(r.ReadLinks(s));
  EXPECT_FALSE(s.IsOverrun());
  EXPECT_EQ(s.GetRemaining(), 0);
  EXPECT_EQ(Snapshot(r), bytes);
  EXPECT_EQ(TableOf(r), TableOf(h));
  EXPECT_EQ(HintAt(*r.verticalHints, 0), HintAt(*h.verticalHints, 0));
  EXPECT_EQ(r.horizontalHints->count, 2);
  EXPECT_EQ(r.editedHorizontalHint, -1);  // not part of the stream
}

TEST(GlyphHintsStream, ReadLinksOfCountZeroDropsTheArray) {
  GLYPH_HINTS h(1);
  AddLink(h.horizontalLinks, {1, 2});
  AddLink(h.verticalLinks, {3, 4});
  uint8_t bytes[] = {139, 140, 144, 145};  // no horizontal links, one vertical (5, 6)
  BYTESTREAM s;
  s.OpenRead(bytes, sizeof bytes);
  ASSERT_TRUE(h.ReadLinks(s));
  // A zero count leaves the link array null rather than empty.
  EXPECT_FALSE(h.horizontalLinks);
  EXPECT_EQ(LinksOf(h.verticalLinks.get()), (std::vector<HLINK>{{5, 6}}));
}

TEST(GlyphHintsStream, HostileHintStreamsChangeNothing) {
  GLYPH_HINTS source(2);
  Fill(source);
  BYTESTREAM w;
  w.OpenWrite(64);
  w.growable = 1;
  source.Write(w);
  const std::vector<uint8_t> good = BytesOf(w);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"negative hint count", {138}},
      {"hint count beyond the stream", {255, 0x7f, 0xff, 0xff, 0xff}},
      {"two hints of two masters in seven bytes", {141, 139, 139, 139, 139, 139, 139, 139}},
      {"no vertical count", {139}},
      {"no table count", {139, 139}},
      {"negative table count", {139, 139, 138}},
      {"table count beyond the stream", {139, 139, 141, 1, 139}},
      {"record cut after its kind", {139, 139, 140, 255}},
      {"number cut short", {139, 139, 140, 1, 255, 0}},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
  };
  // An object with hints, and one just made (which is read into directly).
  for (const bool made : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(made ? "just made" : "with hints");
      GLYPH_HINTS h(2);
      if (!made) Fill(h);
      // Set so the check below shows a failed Read leaves this field alone too.
      h.editedVerticalHint = 0;
      std::vector<uint8_t> before = Snapshot(h);
      EXARRAY<SHINT>* hintsBefore = h.horizontalHints.get();
      BYTESTREAM s;
      s.OpenRead(c.bytes.data(), int32_t(c.bytes.size()));
      // Each case must fail and keep the bytes, the same hint array object and, for a fresh
      // object, unallocated storage, so a failed Read leaves no partial result.
      EXPECT_FALSE(h.Read(s)) << c.what;
      EXPECT_EQ(Snapshot(h), before) << c.what;
      EXPECT_EQ(h.horizontalHints.get(), hintsBefore) << c.what;
      EXPECT_EQ(h.editedVerticalHint, 0) << c.what;
      if (made) {
        EXPECT_EQ(h.horizontalHints->data, nullptr) << c.what;
        EXPECT_EQ(h.verticalHints->data, nullptr) << c.what;
        EXPECT_EQ(h.replaceTable.data, nullptr) << c.what;
      }
    }
  }
}

TEST(GlyphHintsStream, HostileLinkStreamsChangeNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"negative count", {138, 139}},
      {"count beyond the stream", {255, 0x40, 0, 0, 0, 139, 139}},
      {"one link, one node", {140, 139}},
      {"no vertical count", {140, 139, 140}},
      {"vertical links cut short", {139, 141, 139, 140, 141}},
      {"vertical count beyond the stream", {139, 255, 0x7f, 0xff, 0xff, 0xff}},
  };
  for (const Case& c : cases) {
    GLYPH_HINTS h(1);
    AddLink(h.horizontalLinks, {1, 2});
    std::vector<uint8_t> before = Snapshot(h);
    BYTESTREAM s;
    s.OpenRead(c.bytes.data(), int32_t(c.bytes.size()));
    // Each must fail with the horizontal link kept and no vertical array created.
    EXPECT_FALSE(h.ReadLinks(s)) << c.what;
    EXPECT_EQ(Snapshot(h), before) << c.what;
    EXPECT_FALSE(h.verticalLinks) << c.what;
  }
}

}  // namespace

namespace {

// What a view shows of a two-master hint or guide: the view's master, the
// blend by the x weights, master 0's for a master the object lacks or a
// blend without weights. Values past the object's masters are never read.
TEST(HintForView, ShowsTheViewsMasterOrBlend) {
  GLYPH_HINTS hints(2);
  GLYPH_GUIDES guides(2);
  // Two masters, then values a third master would have: must not show.
  const SHINT values[3] = {SHINT(100, 40), SHINT(300, 80), SHINT(9999, 9999)};
  WEIGHTVECTOR half(2);
  half.SetEqual();
  WEIGHTVECTOR wide(4);  // weights for masters the object lacks
  // Weights exist for four masters, yet only the first two enter the blend: (100 + 300) / 2 = 200
  // and (40 + 80) / 2 = 60, with the third value 9999 never used.
  for (int m = 0; m < 4; m++) wide.x[m] = wide.y[m] = 0.5;
  const struct {
    const char* what;
    VIEWPORT view;
    SHINT shown;
  } cases[] = {
      {"master 0", VIEWPORT(0, nullptr, 0, nullptr, 0, 0), SHINT(100, 40)},
      {"master 1", VIEWPORT(1, nullptr, 0, nullptr, 0, 0), SHINT(300, 80)},
      {"a master past the object's", VIEWPORT(2, nullptr, 0, nullptr, 0, 0), SHINT(100, 40)},
      {"blend", VIEWPORT(-1, &half, 0, nullptr, 0, 0), SHINT(200, 60)},
      {"blend without weights", VIEWPORT(-1, nullptr, 0, nullptr, 0, 0), SHINT(100, 40)},
      {"weights past the masters", VIEWPORT(-1, &wide, 0, nullptr, 0, 0), SHINT(200, 60)},
  };
  for (const auto& c : cases) {
    // Hints and guides pick the shown value by the same rule.
    EXPECT_EQ(hints.HintForView(c.view, values), c.shown) << c.what;
    EXPECT_EQ(guides.GuideForView(c.view, values), c.shown) << c.what;
  }
}

}  // namespace
