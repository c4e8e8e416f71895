#include "model/glyph/glyph_links.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddPoint;
using glyph_test::AddSame;
using glyph_test::Hints;
using glyph_test::Links;
using glyph_test::Str;

// Ten nodes in two masters; node 3 lies at y 500 (520 in master 1), node 8
// at y 560 (600).
void TenNodes(CONTOUR& c) {
  for (int32_t i = 0; i < 10; i++) {
    if (i == 3)
      AddPoint(c, i == 0 ? nMOVE : nLINE, {SHORTPOINT(30, 500), SHORTPOINT(30, 520)});
    else if (i == 8)
      AddPoint(c, nLINE, {SHORTPOINT(80, 560), SHORTPOINT(80, 600)});
    else
      AddSame(c, i == 0 ? nMOVE : nLINE, 1000 + i, 2000 + i);
  }
}

TEST(LinkResolution, ToHintsInEveryMaster) {
  CONTOUR c(2);
  TenNodes(c);
  struct Case {
    HLINK link;
    int32_t direction;
    int32_t result;
    std::string master0, master1;
  } cases[] = {
      {{3, -1}, 1, 1, "(521,-21)", "(541,-21)"},
      {{3, -2}, 1, 1, "(500,-20)", "(520,-20)"},
      {{3, -7}, 1, 1, "(521,-21)", "(541,-21)"},  // any other negative: -21
      {{3, 8}, 1, 1, "(500,60)", "(520,80)"},
      {{8, 3}, 1, 1, "(560,-60)", "(600,-80)"},
      {{3, 8}, 2, 1, "(30,50)", "(30,50)"},
      {{3, 10}, 1, 0, "(0,21)", "(0,21)"},  // second node past the end
      {{10, 3}, 1, 0, "(0,21)", "(0,21)"},
      {{-1, 3}, 1, 0, "(0,21)", "(0,21)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Str(k.link));
    SHINT out[16];
    EXPECT_EQ(k.link.ToHints(&c, out, k.direction), k.result);
    EXPECT_EQ(Str(out[0]), k.master0);
    EXPECT_EQ(Str(out[1]), k.master1);
    EXPECT_EQ(Str(out[2]), "(0,21)");  // only the outline's masters are written
  }
  SHINT out[16];
  EXPECT_EQ(HLINK(3, 8).ToHints(nullptr, out, 1), 0);
}

TEST(LinkResolution, ToHintFromOneViewsPoints) {
  CONTOUR c(2);
  TenNodes(c);
  EXARRAY<SHORTPOINT> points;
  c.CollectPoints(1, nullptr, &points);
  ASSERT_EQ(points.count, 10);
  struct Case {
    HLINK link;
    int32_t result;
    std::string hint;
  } cases[] = {
      {{3, 8}, 1, "(520,80)"},  {{3, -1}, 1, "(541,-21)"}, {{3, -2}, 1, "(520,-20)"},
      {{3, -3}, 0, "(0,21)"},   {{-1, 8}, 0, "(0,21)"},    {{3, 10}, 0, "(0,21)"},
      {{10, -1}, 0, "(0,21)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Str(k.link));
    SHINT out;
    EXPECT_EQ(k.link.ToHint(&points, &out, 1), k.result);
    EXPECT_EQ(Str(out), k.hint);
  }
}

TEST(LinkResolution, NodeIndexesFollowInsertionAndDeletion) {
  struct Case {
    HLINK link;
    bool insert;
    int32_t at, count;
    int32_t result;
    std::string after;
  } cases[] = {
      {{2, 9}, false, 4, 2, 0, "(2,7)"},  {{5, 9}, false, 4, 2, 1, "(5,9)"},
      {{2, 4}, false, 4, 2, 1, "(2,4)"},  {{7, -1}, false, 4, 2, 0, "(5,-1)"},
      {{3, 6}, false, 4, 2, 0, "(3,4)"},  {{4, 2}, true, 4, 3, 0, "(7,2)"},
      {{1, -2}, true, 4, 3, 0, "(1,-2)"}, {{1, 9}, true, 4, 3, 0, "(1,12)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Str(k.link));
    HLINK l = k.link;
    if (k.insert)
      l.OnNodesInserted(k.at, k.count);
    else
      EXPECT_EQ(l.OnNodesDeleted(k.at, k.count), k.result);
    EXPECT_EQ(Str(l), k.after);
  }
}

// Vertical stems: nodes at x 100 and 150 (given per master).
struct StemCase {
  const char* name;
  SHORTPOINT left[2];
  SHORTPOINT right[2];
  int32_t result;
};

TEST(LinkResolution, FromHintFindsNodesWithinThreeUnits) {
  const StemCase cases[] = {
      {"exact", {{100, 0}, {100, 0}}, {{150, 300}, {150, 300}}, 1},
      {"second off by 2 in one master", {{100, 0}, {100, 0}}, {{150, 300}, {152, 300}}, 1},
      {"second off by 3 in both", {{100, 0}, {100, 0}}, {{147, 300}, {153, 300}}, 1},
      {"second off by 4 in both", {{100, 0}, {100, 0}}, {{146, 300}, {154, 300}}, 0},
      {"first off by 3", {{97, 0}, {103, 0}}, {{150, 300}, {150, 300}}, 1},
      {"first off by 4", {{96, 0}, {104, 0}}, {{150, 300}, {150, 300}}, 0},
      // The smallest difference over the masters counts.
      {"3 in one master, 50 in the other", {{100, 0}, {100, 0}}, {{153, 300}, {200, 300}}, 1},
  };
  for (const StemCase& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(2);
    AddSame(c, nMOVE, 500, 500);
    AddPoint(c, nLINE, {k.left[0], k.left[1]});
    AddSame(c, nLINE, 700, 900);
    AddPoint(c, nLINE, {k.right[0], k.right[1]});
    const SHINT hint[2] = {SHINT(100, 50), SHINT(100, 50)};
    HLINK link;
    EXPECT_EQ(link.FromHint(&c, hint, 2, -1), k.result);
    EXPECT_EQ(Str(link), k.result ? "(1,3)" : "(-1,-1)");
  }
}

TEST(LinkResolution, FromHintPairsTheNearestNodesAndSkipsOffCurvePoints) {
  CONTOUR c(1);
  AddSame(c, nMOVE, 100, 0);     // 0: the first node on the first edge
  AddSame(c, nOFF, 100, 515);    // 1: off-curve, never taken
  AddSame(c, nLINE, 150, 520);   // 2: on the second edge
  AddSame(c, nLINE, 100, 510);   // 3: on the first edge, near node 2
  AddSame(c, nLINE, 151, 0);     // 4: next to node 0 but 1 unit off the edge
  AddSame(c, nLINE, 101, 520);   // 5: next to node 2 but 1 unit off the edge
  const SHINT hint(100, 50);
  HLINK link;
  ASSERT_EQ(link.FromHint(&c, &hint, 2, -1), 1);
  // The second node is the one on the edge nearest to node 0 (a unit off
  // the edge weighs more than any distance); the first node is then the
  // one nearest to it.
  EXPECT_EQ(Str(link), "(3,2)");

  // Only master asked: a one-master search over master 1 of a two-master
  // outline.
  CONTOUR two(2);
  AddPoint(two, nMOVE, {SHORTPOINT(0, 0), SHORTPOINT(100, 0)});
  AddPoint(two, nLINE, {SHORTPOINT(0, 0), SHORTPOINT(150, 0)});
  const SHINT perMaster[2] = {SHINT(999, 1), SHINT(100, 50)};
  HLINK l2;
  EXPECT_EQ(l2.FromHint(&two, perMaster, 2, 1), 1);
  EXPECT_EQ(Str(l2), "(0,1)");
  EXPECT_EQ(l2.FromHint(&two, perMaster, 2, 0), 0);  // master 0 has no node there
  EXPECT_EQ(l2.FromHint(&two, perMaster, 2, 2), 0);  // no such master
  EXPECT_EQ(l2.FromHint(nullptr, perMaster, 2, -1), 0);
}

TEST(LinkResolution, FromHintGhosts) {
  CONTOUR c(2);
  AddSame(c, nMOVE, 0, 0);
  AddSame(c, nLINE, 300, 479);  // 1
  AddSame(c, nLINE, 300, 500);  // 2
  AddSame(c, nLINE, 300, 520);  // 3
  struct Case {
    const char* name;
    int32_t direction;
    SHINT hint;
    int32_t result;
    std::string link;
  } cases[] = {
      {"bottom ghost", 1, SHINT(500, -20), 1, "(2,-2)"},
      {"top ghost", 1, SHINT(500, -21), 1, "(1,-1)"},  // its edge is at 479
      {"ghost without a node", 1, SHINT(700, -20), 0, "(-1,-1)"},
      // Width 20 looks for a second node first; it finds node 3.
      {"width 20 with a second node", 1, SHINT(500, 20), 1, "(2,3)"},
      // Without one the ghost link of the first node stands.
      {"width 20 without a second node", 1, SHINT(0, 20), 1, "(0,-1)"},
      // A vertical hint of width 20 needs both edges.
      {"vertical width 20", 2, SHINT(300, 20), 0, "(-1,-1)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const SHINT hint[2] = {k.hint, k.hint};
    HLINK link;
    EXPECT_EQ(link.FromHint(&c, hint, k.direction, -1), k.result);
    EXPECT_EQ(Str(link), k.link);
  }
}

// A two-master rectangle 100..300 x 0..700 (master 1 is 20 units wider
// and 50 taller) with a horizontal link (0, 3) and a vertical link (0, 1).
struct Linked {
  CONTOUR outline{2};
  GLYPH_HINTS hints{2};
  Linked() {
    AddPoint(outline, nMOVE, {SHORTPOINT(100, 0), SHORTPOINT(100, 0)});
    AddPoint(outline, nLINE, {SHORTPOINT(300, 0), SHORTPOINT(320, 0)});
    AddPoint(outline, nLINE, {SHORTPOINT(300, 700), SHORTPOINT(320, 750)});
    AddPoint(outline, nLINE, {SHORTPOINT(100, 700), SHORTPOINT(100, 750)});
    hints.horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
    hints.verticalLinks = std::make_unique<EXARRAY<HLINK>>();
    const HLINK h(0, 3), v(0, 1);
    hints.horizontalLinks->Append(&h, 1);
    hints.verticalLinks->Append(&v, 1);
  }
};

TEST(HintConversion, LinkToHintAndBack) {
  Linked l;
  GLYPH_HINTS& h = l.hints;
  CONTOUR* g = &l.outline;
  const REPLACERECORD record(1, 0);
  h.replaceTable.Append(&record, 1);
  EXPECT_EQ(h.LinkToHint(g, 0, 1), 1);
  EXPECT_EQ(Hints(h, 1), std::vector<std::string>{"(0,700)(0,750)"});
  EXPECT_TRUE(Links(h, 1).empty());
  EXPECT_EQ(h.replaceTable.count, 1);  // left alone
  EXPECT_EQ(h.LinkToHint(g, 0, 1), 0);  // no such link
  EXPECT_EQ(h.LinkToHint(g, 0, 3), 0);  // no such direction

  // The test alone changes nothing; the conversion clears the table.
  EXPECT_EQ(h.HintToLink(g, 0, 1, 0), 1);
  EXPECT_EQ(Hints(h, 1).size(), 1u);
  EXPECT_EQ(h.HintToLink(g, 0, 1, 1), 1);
  EXPECT_TRUE(Hints(h, 1).empty());
  EXPECT_EQ(Links(h, 1), std::vector<std::string>{"(0,3)"});
  EXPECT_EQ(h.replaceTable.count, 0);

  // A hint whose edges meet no node stays.
  const SHINT lone[2] = {SHINT(350, 10), SHINT(350, 10)};
  h.horizontalHints->Append(lone, 1);
  EXPECT_EQ(h.HintToLink(g, 0, 1, 1), 0);
  EXPECT_EQ(Hints(h, 1).size(), 1u);
  // A link made into a hint that exists already is not added twice.
  const HLINK dup(0, 3);
  h.horizontalLinks->Append(&dup, 1);
  const SHINT same[2] = {SHINT(0, 700), SHINT(0, 750)};
  h.horizontalHints->Append(same, 1);
  EXPECT_EQ(h.LinkToHint(g, 0, 1), 1);
  EXPECT_EQ(Hints(h, 1).size(), 2u);
}

TEST(HintViews, ShownHintHitsAndEdges) {
  Linked l;
  GLYPH_HINTS& h = l.hints;
  CONTOUR* g = &l.outline;
  const SHINT stem[2] = {SHINT(200, 40), SHINT(300, 80)};
  h.horizontalHints->Append(stem, 1);
  WEIGHTVECTOR half(2);
  half.SetEqual();

  const VIEWPORT hidden(0, nullptr, 0, nullptr, 0, 0);
  const VIEWPORT blend(-1, &half, 0x10000, nullptr, 0, 0);
  const VIEWPORT master0(0, nullptr, 0x10000, nullptr, 0, 0);
  const VIEWPORT master1(1, nullptr, 0, nullptr, 0, 0);
  const VIEWPORT noWeights(-1, nullptr, 0, nullptr, 0, 0);

  SHINT shown;
  GLYPH_HINTS::GetShownHint(&master1, &shown, stem);
  EXPECT_EQ(Str(shown), "(300,80)");
  GLYPH_HINTS::GetShownHint(&blend, &shown, stem);
  EXPECT_EQ(Str(shown), "(250,60)");
  shown = SHINT(1, 2);
  GLYPH_HINTS::GetShownHint(&noWeights, &shown, stem);
  EXPECT_EQ(Str(shown), "(1,2)");

  int32_t edge = 9, coordinate = 0;
  EXPECT_EQ(h.HitHint(&hidden, 2, SHORTPOINT(0, 250), 1, edge, &coordinate), -1);
  // The blend is tested, the hint the view paints: edges at 250 and 310.
  EXPECT_EQ(h.HitHint(&blend, 2, SHORTPOINT(0, 311), 1, edge, &coordinate), 0);
  EXPECT_EQ(edge, 1);
  EXPECT_EQ(coordinate, 310);
  EXPECT_EQ(h.HitHint(&blend, 2, SHORTPOINT(0, 240), 1, edge, &coordinate), -1);
  EXPECT_EQ(h.HitHint(&master0, 2, SHORTPOINT(0, 198), 1, edge, nullptr), 0);
  EXPECT_EQ(edge, 0);

  // The link (0, 3) in master 0 is (0, 700).
  const HLINK ghost(3, -1);
  h.horizontalLinks->Append(&ghost, 1);
  EXPECT_EQ(h.HitLink(&master0, g, 2, SHORTPOINT(0, 701), 1, edge, &coordinate), 0);
  EXPECT_EQ(edge, 1);
  EXPECT_EQ(coordinate, 700);
  EXPECT_EQ(h.HitLink(&hidden, g, 2, SHORTPOINT(0, 700), 1, edge, nullptr), -1);
  EXPECT_EQ(h.HitLink(&master0, g, 2, SHORTPOINT(0, 400), 1, edge, nullptr), -1);

  EXARRAY<SHORTPOINT> points;
  g->CollectPoints(1, nullptr, &points);
  int32_t value = 0;
  EXPECT_EQ(h.GetLinkEdge(&blend, g, 0, 1, 1, &value), 1);
  EXPECT_EQ(value, 725);  // the blend of 700 and 750
  EXPECT_EQ(h.GetLinkEdge(&blend, g, 0, 0, 1, &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(h.GetLinkEdgeInPoints(&points, 1, 1, 1, &value), 1);
  EXPECT_EQ(value, 750);  // the ghost (771, -21) of master 1
  EXPECT_EQ(h.GetLinkEdge(&blend, g, 5, 1, 1, &value), 0);
  EXPECT_EQ(h.GetLinkEdgeInPoints(&points, 0, 1, 3, &value), 0);

  // The ghost (3, -1) alone resolves to (721, -21): a hit on its node
  // (the resolved edge 1) is reported as edge 0, from the node's side.
  h.horizontalLinks->Delete(0, 1);
  EXPECT_EQ(h.HitLink(&master0, g, 2, SHORTPOINT(0, 700), 1, edge, &coordinate), 0);
  EXPECT_EQ(edge, 0);
  EXPECT_EQ(coordinate, 700);
  EXPECT_EQ(h.HitLink(&master0, g, 2, SHORTPOINT(0, 721), 1, edge, &coordinate), 0);
  EXPECT_EQ(edge, 1);
  EXPECT_EQ(coordinate, 721);
  // From the points (master 1: (771, -21)) the edge stays as hit.
  EXPECT_EQ(h.HitLinkInPoints(&master0, &points, 0, SHORTPOINT(0, 771), 1, edge, &coordinate), 0);
  EXPECT_EQ(edge, 0);
  EXPECT_EQ(coordinate, 771);
}

}  // namespace
