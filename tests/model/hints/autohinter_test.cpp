// Type 1 autohinting of one master.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "model/hints/zone.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "tests/model/hints/hints_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using hints_test::AddHint;
using hints_test::AddPolygon;
using hints_test::Hints;
using S = std::vector<std::string>;

// Params are rebuilt from GlobalOptions on each call, so settings changed through OptionsGuard
// take effect; an empty zone list passes a count of 0.
void Autohint(GLYPH& g, int32_t master = 0, const std::vector<ZONE>& zones = {}) {
  HINTING_PARAMS params;
  params.FromOptions(GlobalOptions());
  g.Autohint(master, zones.data(), int32_t(zones.size()), nullptr, 1000, params);
}


TEST(Autohinter, StemOfAnIByItsWidth) {
  const struct {
    int32_t width;
    S vertical;
  } cases[] = {{80, S{"0,80"}}, {10, S{}}, {300, S{}}, {20, S{"0,20"}}, {250, S{"0,250"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {c.width, 0}, {c.width, 700}, {0, 700}});
    Autohint(g);
    // Hints(g, 2) lists the vertical hints as position,width strings, and Hints(g, 1) the
    // horizontal ones.
    EXPECT_EQ(Hints(g, 2), c.vertical);
  }
}

TEST(Autohinter, GhostsAtTheFlatTopAndBottom) {
  GLYPH g(1);
  AddPolygon(g, {{0, 0}, {80, 0}, {80, 700}, {0, 700}});
  Autohint(g);
  // The bottom edge lies 21 below its position, the top edge at it.
  EXPECT_EQ(Hints(g, 1), (S{"21,-21", "700,-20"}));
}

TEST(Autohinter, HorizontalStemAndNoGhostOnItsEdges) {
  // A bar 600 wide and 60 high: a horizontal stem, and its edges at the
  // glyph's top and bottom need no ghosts.
  GLYPH g(1);
  AddPolygon(g, {{0, 300}, {600, 300}, {600, 360}, {0, 360}});
  Autohint(g);
  EXPECT_EQ(Hints(g, 1), (S{"300,60"}));
  EXPECT_EQ(Hints(g, 2), S{});
}

TEST(Autohinter, ZoneGivesGhostForAFlatPiece) {
  // A flat piece at 500 in a top zone (500, -10), too far from the top
  // (300 units) to make a stem with it.
  GLYPH g(1);
  AddPolygon(g, {{0, 0}, {80, 0}, {80, 500}, {300, 500}, {300, 800}, {0, 800}});
  Autohint(g, 0, {ZONE{500, -10}});
  const S h = Hints(g, 1);
  EXPECT_NE(std::find(h.begin(), h.end(), "500,-20"), h.end());
}

TEST(Autohinter, ClockwiseAndQuadraticOutlinesStayAsTheyWere) {
  GLYPH ccw(1);
  AddPolygon(ccw, {{0, 0}, {80, 0}, {80, 700}, {0, 700}});
  Autohint(ccw);

  GLYPH cw(1);
  AddPolygon(cw, {{0, 0}, {0, 700}, {80, 700}, {80, 0}});
  GLYPH before(&cw);
  Autohint(cw);
  EXPECT_EQ(Hints(cw, 2), Hints(ccw, 2));
  EXPECT_EQ(Hints(cw, 1), Hints(ccw, 1));
  EXPECT_EQ(cw.SameOutline(&before), 1);
  EXPECT_EQ(cw.GetNode(1)->Point(1, 0, 0), SHORTPOINT(0, 700));

  // The same I with a quadratic bump on its right side.
  GLYPH quad(1);
  AddPolygon(quad, {{0, 0}, {80, 0}, {80, 300}});
  NODE_BUFFER off;
  const SHORTPOINT bump(100, 350);
  // The bump is an off-curve node between 80,300 and 80,400; each later point is switched to nLINE
  // after it is added.
  off->Set(1, nOFF, &bump);
  quad.AddNode(off.Node());
  AddPolygon(quad, {{80, 400}});
  quad.GetNode(quad.nodeCount - 1)->header = nLINE;
  AddPolygon(quad, {{80, 700}});
  quad.GetNode(quad.nodeCount - 1)->header = nLINE;
  AddPolygon(quad, {{0, 700}});
  quad.GetNode(quad.nodeCount - 1)->header = nLINE;
  GLYPH quadBefore(&quad);
  Autohint(quad);
  // No node is added and the off-curve node stays at index 3, yet the stem 0,80 is still found.
  EXPECT_EQ(quad.nodeCount, quadBefore.nodeCount);
  EXPECT_TRUE(quad.GetNode(3)->IsType(nOFF));
  EXPECT_EQ(Hints(quad, 2), (S{"0,80"}));
}

TEST(Autohinter, KeepingHintsAddsNoneTwice) {
  OptionsGuard options;
  options->AutohintingRemoveHints = 0;
  GLYPH g(1);
  AddPolygon(g, {{0, 0}, {80, 0}, {80, 700}, {0, 700}});
  AddHint(g, 2, {SHINT(500, 30)});
  Autohint(g);
  Autohint(g);
  // The existing 500,30 stays first, and the second run adds no second copy of 0,80 or of the two
  // horizontal hints.
  EXPECT_EQ(Hints(g, 2), (S{"500,30", "0,80"}));
  EXPECT_EQ(Hints(g, 1).size(), 2u);
}

TEST(Autohinter, RemovesOldHintsFirstByDefault) {
  OptionsGuard options;
  options->AutohintingRemoveHints = 1;
  GLYPH g(1);
  AddPolygon(g, {{0, 0}, {80, 0}, {80, 700}, {0, 700}});
  AddHint(g, 2, {SHINT(500, 30)});
  g.hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK link(0, 3);
  g.hints->horizontalLinks->Append(&link, 1);
  Autohint(g);
  EXPECT_EQ(Hints(g, 2), (S{"0,80"}));
  // Removal drops both the old vertical hint and the horizontal link list.
  EXPECT_EQ(g.hints->horizontalLinks, nullptr);
}

TEST(Autohinter, OpenContourAddsNothing) {
  GLYPH g(1);
  AddPolygon(g, {{0, 0}, {80, 0}, {80, 700}, {0, 700}}, nOPEN);
  Autohint(g);
  // The open square yields nothing; on the second run only the closed square at 200 is hinted.
  EXPECT_EQ(Hints(g, 2), S{});
  // A closed contour after it is hinted as usual.
  AddPolygon(g, {{200, 0}, {280, 0}, {280, 700}, {200, 700}});
  Autohint(g);
  EXPECT_EQ(Hints(g, 2), (S{"200,80"}));
}

TEST(Autohinter, PerMasterPositionsFromTheEdgeNodes) {
  GLYPH g(2);
  // Master 1 is 40 units wider on the right.
  std::vector<std::pair<int32_t, int32_t>> pts = {{0, 0}, {80, 0}, {80, 700}, {0, 700}};
  for (size_t i = 0; i < pts.size(); i++) {
    NODE_BUFFER b;
    b->Set(2, i == 0 ? nMOVE : nLINE, nullptr);
    b->Point(2, 0, 0) = SHORTPOINT(pts[i].first, pts[i].second);
    // Each node holds points for two masters; master 1 has x 120 where master 0 has 80.
    b->Point(2, 0, 1) = SHORTPOINT(pts[i].first == 80 ? 120 : 0, pts[i].second);
    g.AddNode(b.Node());
  }
  Autohint(g, 0);
  EXPECT_EQ(Hints(g, 2, 0), (S{"0,80"}));
  // Hinting master 0 still sets positions for both masters, each taken from its own edge nodes.
  EXPECT_EQ(Hints(g, 2, 1), (S{"0,120"}));
}

TEST(Autohinter, TooManyNodesLeftAlone) {
  GLYPH g(1);
  for (int32_t k = 0; k < 251; k++) {
    const int32_t x = 1000 * k;
    AddPolygon(g, {{x, 0}, {x + 80, 0}, {x + 80, 700}, {x, 700}});
  }
  ASSERT_GT(g.nodeCount, 1000);
  Autohint(g);
  // 251 squares of four nodes make 1004 nodes, and no hints object is created for them.
  EXPECT_EQ(g.hints, nullptr);
}

}  // namespace
