// Snapping nodes to the grid, hints and guides a view shows.
#include <gtest/gtest.h>

#include <string>

#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "tests/outline/overlap/overlap_fixture.h"

using overlap_test::AddNodes;

namespace {

constexpr uint32_t kAllLayers = 0x10000 | 0x40000 | 0x80000;
constexpr uint32_t kAllSnaps = 1 | 2 | 8;

SHORTPOINT At(const GLYPH& g, int32_t i, int32_t m = 0) {
  return g.GetNode(i)->Point(g.masterCount, 0, m);
}

// A glyph of one node at p (two masters, master 1 at p + (1000, 0)) with a
// horizontal hint from 300 (width 50), a vertical hint at 500 (width 40),
// a horizontal guide at 700 and a vertical guide at 900 slanted by 0.1.
std::unique_ptr<GLYPH> Glyph(SHORTPOINT p) {
  auto g = std::make_unique<GLYPH>(2);
  AddNodes(*g, "M " + std::to_string(p.x) + " " + std::to_string(p.y) + ",", 2);
  g->GetNode(0)->Point(2, 0, 1).x = int16_t(p.x + 1000);
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  const SHINT h[2] = {SHINT(300, 50), SHINT(300, 50)}, v[2] = {SHINT(500, 40), SHINT(500, 40)};
  g->hints->horizontalHints->Append(h, 1);
  g->hints->verticalHints->Append(v, 1);
  g->guides = std::make_unique<GLYPH_GUIDES>(2);
  const SHINT gh[2] = {SHINT(700, 0), SHINT(700, 0)}, gv[2] = {SHINT(900, 1000), SHINT(900, 1000)};
  g->guides->horizontalGuides->Append(gh, 1);
  g->guides->verticalGuides->Append(gv, 1);
  return g;
}

TEST(GlyphSnapGuides, EachFamilyWithinTheTolerance) {
  struct Case {
    const char* name;
    SHORTPOINT from;
    uint32_t layers, snaps;
    int16_t step;
    SHORTPOINT to;
  };
  const std::vector<Case> cases = {
      {"nothing shown", {203, 98}, 0, kAllSnaps, 100, {203, 98}},
      {"shown but not snapped to", {203, 98}, kAllLayers, 0, 100, {203, 98}},
      {"grid, each axis on its own", {203, 90}, 0x80000, 8, 100, {200, 90}},
      {"grid halves go down", {15, 1045}, 0x80000, 8, 10, {10, 1040}},
      {"grid step 0 snaps nothing", {203, 98}, 0x80000, 8, 0, {203, 98}},
      {"grid step below 0 snaps nothing", {203, 98}, 0x80000, 8, -100, {203, 98}},
      {"hint near edge", {100, 304}, 0x10000, 1, 100, {100, 300}},
      {"hint far edge", {100, 346}, 0x10000, 1, 100, {100, 350}},
      {"vertical hint", {537, 10}, 0x10000, 1, 100, {540, 10}},
      // The grid point 355 lies nearer, but the hint edge 350 lies within
      // the tolerance of it and wins.
      {"hint beats the grid", {100, 354}, 0x10000 | 0x80000, 1 | 8, 355, {100, 350}},
      {"horizontal guide", {100, 696}, 0x40000, 2, 100, {100, 700}},
      // The vertical guide's slant 0.1: at y = 100 it stands at x = 910.
      {"slanted vertical guide", {913, 100}, 0x40000, 2, 100, {910, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Glyph(c.from);
    VIEWPORT view(0, nullptr, c.layers, nullptr, 0, 0);
    view.layers2 = c.snaps;
    view.extent.x = view.extent.y = c.step;
    const int32_t answer = g->SnapToGuides(&view, 5);
    EXPECT_EQ(At(*g, 0), c.to);
    EXPECT_EQ(answer, c.to == c.from ? 0 : 1);
    // The other master stays.
    EXPECT_EQ(At(*g, 0, 1), SHORTPOINT(c.from.x + 1000, c.from.y));
    EXPECT_EQ(g->constraints, nullptr);
  }
}

TEST(GlyphSnapGuides, NodeBetweenAHintAndAGuideGoesToTheGuide) {
  // 300 + 50 = 350 is a hint edge; a guide at 354; the node at 352 lies
  // 2 from each.
  auto g = Glyph({100, 352});
  g->guides->horizontalGuides->data[0] = SHINT(354, 0);
  g->guides->horizontalGuides->data[1] = SHINT(354, 0);
  VIEWPORT view(0, nullptr, kAllLayers, nullptr, 0, 0);
  view.layers2 = kAllSnaps;
  ASSERT_EQ(g->SnapToGuides(&view, 5), 1);
  EXPECT_EQ(At(*g, 0), SHORTPOINT(100, 354));
}

TEST(GlyphSnapGuides, ViewOfTheBlendChangesNothing) {
  auto g = Glyph({203, 98});
  WEIGHTVECTOR weights;
  VIEWPORT view(-1, &weights, kAllLayers, nullptr, 0, 0);
  view.layers2 = kAllSnaps;
  EXPECT_EQ(g->SnapToGuides(&view, 5), 0);
  EXPECT_EQ(At(*g, 0), SHORTPOINT(203, 98));
  EXPECT_EQ(At(*g, 0, 1), SHORTPOINT(1203, 98));
}

TEST(GlyphSnapGuides, SecondMasterSnapsInItsOwnView) {
  auto g = Glyph({203, 98});
  VIEWPORT view(1, nullptr, 0x80000, nullptr, 0, 0);
  view.layers2 = 8;
  EXPECT_EQ(g->SnapToGuides(&view, 5), 1);
  EXPECT_EQ(At(*g, 0, 1), SHORTPOINT(1200, 100));
  EXPECT_EQ(At(*g, 0, 0), SHORTPOINT(203, 98));
}

}  // namespace
