/*
 * Exercises GLYPH_HINTS turning links, which name two nodes, into hints, which hold a position and
 * width per master, and back again. LinkedGlyph gives each test a fresh glyph, and the conversions
 * are checked to do nothing while maskEditing is set. The Begin/End bracket nests through
 * nestingDepth and records in the saved counts how many hints existed beforehand, with -1 when
 * nothing is saved. Only the outermost End turns hints back into links.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/glyph_links.h"
#include "model/glyph/hints.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "model/outline/contour.h"

namespace {

using glyph_test::AddPoint;
using glyph_test::AddSame;
using glyph_test::Hints;
using glyph_test::Links;
using glyph_test::Str;

// A two-master glyph: a rectangle 100..300 x 0..700 (master 1 is 20 units
// wider and 50 taller), with a horizontal link (0, 3) and a vertical link
// (0, 1).
std::unique_ptr<GLYPH> LinkedGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  AddPoint(*g, nMOVE, {SHORTPOINT(100, 0), SHORTPOINT(100, 0)});
  AddPoint(*g, nLINE, {SHORTPOINT(300, 0), SHORTPOINT(320, 0)});
  AddPoint(*g, nLINE, {SHORTPOINT(300, 700), SHORTPOINT(320, 750)});
  AddPoint(*g, nLINE, {SHORTPOINT(100, 700), SHORTPOINT(100, 750)});
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK h(0, 3), v(0, 1);
  g->hints->horizontalLinks->Append(&h, 1);
  g->hints->verticalLinks->Append(&v, 1);
  return g;
}

TEST(HintConversion, ConvertAllAndBackInMaskEditingDoesNothing) {
  auto g = LinkedGlyph();
  GLYPH_HINTS& h = *g->hints;
  g->maskEditing = 1;
  EXPECT_EQ(h.ConvertLinksToHints(g.get()), 0);
  EXPECT_EQ(Links(h, 1).size(), 1u);
  g->maskEditing = 0;
  // Link (0, 3) joins y 0 and 700, giving (0,700) and (0,750) in master 1; link (0, 1) joins x 100
  // and 300, giving (100,200) and (100,220).
  EXPECT_EQ(h.ConvertLinksToHints(g.get()), 1);
  EXPECT_EQ(h.horizontalLinks, nullptr);
  EXPECT_EQ(h.verticalLinks, nullptr);
  EXPECT_EQ(Hints(h, 1), std::vector<std::string>{"(0,700)(0,750)"});
  EXPECT_EQ(Hints(h, 2), std::vector<std::string>{"(100,200)(100,220)"});
  EXPECT_EQ(h.ConvertLinksToHints(g.get()), 0);  // no links left

  g->maskEditing = 1;
  EXPECT_EQ(h.ConvertHintsToLinks(g.get(), 0, 0, -1), 0);
  g->maskEditing = 0;
  // Vertical hints only from index 1 on: the vertical hint stays.
  EXPECT_EQ(h.ConvertHintsToLinks(g.get(), 0, 1, -1), 1);
  EXPECT_EQ(Links(h, 1), std::vector<std::string>{"(0,3)"});
  EXPECT_EQ(Hints(h, 2).size(), 1u);
}

TEST(HintConversion, LinksAsHintsNestAndFollowRenumberedNodes) {
  auto g = LinkedGlyph();
  GLYPH_HINTS& h = *g->hints;
  h.BeginLinksAsHints(g.get());
  // The second Begin only deepens the nesting, since the first already turned the links into
  // hints; no hints existed before, so the saved count is 0.
  h.BeginLinksAsHints(g.get());
  EXPECT_EQ(h.nestingDepth, 2);
  EXPECT_EQ(h.savedHorizontalCount, 0);
  EXPECT_EQ(h.horizontalLinks, nullptr);
  EXPECT_EQ(Hints(h, 1).size(), 1u);

  // The operation renumbers the nodes: a new first contour of two nodes.
  CONTOUR front(2);
  AddSame(front, nMOVE, 5000, 5000);
  AddSame(front, nLINE, 5100, 5000);
  // Two nodes go in front, so the old nodes 0, 1 and 3 become 2, 3 and 5, as the links show after
  // the outer End.
  g->InsertNodes(&front, 0, 0, 2);

  h.EndLinksAsHints(g.get());
  EXPECT_EQ(h.horizontalLinks, nullptr);  // the inner end restores nothing
  h.EndLinksAsHints(g.get());
  EXPECT_EQ(h.nestingDepth, 0);
  EXPECT_EQ(Links(h, 1), std::vector<std::string>{"(2,5)"});
  EXPECT_EQ(Links(h, 2), std::vector<std::string>{"(2,3)"});
  EXPECT_TRUE(Hints(h, 1).empty());
  EXPECT_TRUE(Hints(h, 2).empty());
  EXPECT_EQ(h.savedHorizontalCount, -1);
  EXPECT_EQ(h.savedVerticalCount, -1);

  // An extra end finds nothing saved and the depth at 0.
  h.EndLinksAsHints(g.get());
  EXPECT_EQ(h.nestingDepth, 0);
  EXPECT_EQ(Links(h, 1).size(), 1u);
}

TEST(HintConversion, LinksWhoseNodesMovedStayHints) {
  auto g = LinkedGlyph();
  GLYPH_HINTS& h = *g->hints;
  const SHINT kept[2] = {SHINT(-50, 20), SHINT(-50, 20)};
  // This hint predates the bracket, which is why savedVerticalCount is 1 and it stays a hint
  // afterwards.
  h.verticalHints->Append(kept, 1);  // an older hint, never touched
  h.BeginLinksAsHints(g.get());
  EXPECT_EQ(h.savedVerticalCount, 1);
  // The right side moves 40 units out in both masters.
  for (int32_t i : {1, 2})
    for (int32_t m = 0; m < 2; m++) g->GetNode(i)->Point(2, 0, m).x += 40;
  h.EndLinksAsHints(g.get());
  EXPECT_EQ(Links(h, 1), std::vector<std::string>{"(0,3)"});
  EXPECT_TRUE(Links(h, 2).empty());
  EXPECT_EQ(Hints(h, 2), (std::vector<std::string>{"(-50,20)(-50,20)", "(100,200)(100,220)"}));
}

TEST(HintConversion, BeginWithoutLinksKeepsTheDepthBalanced) {
  auto g = LinkedGlyph();
  GLYPH_HINTS& h = *g->hints;
  // With both link lists taken away Begin saves nothing, yet End still brings the depth back to 0.
  auto hl = std::move(h.horizontalLinks);
  auto vl = std::move(h.verticalLinks);
  h.BeginLinksAsHints(g.get());
  EXPECT_EQ(h.savedHorizontalCount, -1);
  h.EndLinksAsHints(g.get());
  EXPECT_EQ(h.nestingDepth, 0);
  h.horizontalLinks = std::move(hl);
  h.verticalLinks = std::move(vl);
  h.BeginLinksAsHints(g.get());
  EXPECT_EQ(h.horizontalLinks, nullptr);
  EXPECT_EQ(Hints(h, 1).size(), 1u);
  h.EndLinksAsHints(g.get());
  EXPECT_EQ(Links(h, 1).size(), 1u);

  // While the mask is edited the bracket does nothing at all.
  g->maskEditing = 1;
  h.BeginLinksAsHints(g.get());
  EXPECT_EQ(h.nestingDepth, 0);
  EXPECT_EQ(Links(h, 1).size(), 1u);
  g->maskEditing = 0;
}

TEST(HintRows, CollectHintsAndNormalise) {
  auto g = LinkedGlyph();
  GLYPH_HINTS& h = *g->hints;
  const SHINT down[2] = {SHINT(500, -60), SHINT(510, -70)};
  const SHINT top[2] = {SHINT(521, -21), SHINT(521, -21)};
  const SHINT bottom[2] = {SHINT(500, -20), SHINT(500, -20)};
  const SHINT vertical[2] = {SHINT(300, -20), SHINT(300, -20)};
  h.horizontalHints->Append(down, 1);
  h.horizontalHints->Append(top, 1);
  h.horizontalHints->Append(bottom, 1);
  h.verticalHints->Append(vertical, 1);
  const HLINK reversed(3, 0);  // resolves to (700, -700)
  h.horizontalLinks->Append(&reversed, 1);
  int32_t nh = 0, nv = 0;
  // CountHints sizes the buffers at 16 SHINT slots per row; the (7,7) fill shows which slots
  // CollectHints leaves alone, such as the third slot of row 0.
  h.CountHints(nh, nv);
  std::vector<SHINT> hRows(size_t(nh) * 16, SHINT(7, 7)), vRows(size_t(nv) * 16, SHINT(7, 7));
  int32_t hCount = -1, vCount = -1;
  h.CollectHints(g.get(), hRows.data(), vRows.data(), hCount, vCount, 0);
  // There are five horizontal rows: the three added hints, then links (0, 3) and (3, 0); the two
  // vertical rows are the hint and link (0, 1).
  ASSERT_EQ(hCount, 5);
  ASSERT_EQ(vCount, 2);
  EXPECT_EQ(Str(hRows[0]) + Str(hRows[1]) + Str(hRows[2]), "(500,-60)(510,-70)(7,7)");
  EXPECT_EQ(Str(hRows[3 * 16]) + Str(hRows[3 * 16 + 1]), "(0,700)(0,750)");
  EXPECT_EQ(Str(hRows[4 * 16]) + Str(hRows[4 * 16 + 1]) + Str(hRows[4 * 16 + 2]),
            "(700,-700)(750,-750)(0,21)");

  // With the last argument 1 a negative width is folded into the position, so (500,-60) becomes
  // (440,60) and (300,-20) becomes (280,20), while the horizontal widths -21 and -20 come back
  // unchanged.
  h.CollectHints(g.get(), hRows.data(), vRows.data(), hCount, vCount, 1);
  EXPECT_EQ(Str(hRows[0]) + Str(hRows[1]), "(440,60)(440,70)");
  EXPECT_EQ(Str(hRows[16]), "(521,-21)");
  EXPECT_EQ(Str(hRows[32]), "(500,-20)");
  EXPECT_EQ(Str(hRows[4 * 16]) + Str(hRows[4 * 16 + 1]), "(0,700)(0,750)");
  EXPECT_EQ(Str(vRows[0]) + Str(vRows[1]), "(280,20)(280,20)");
  EXPECT_EQ(Str(vRows[16]), "(100,200)");

  // While the mask is edited the links resolve on the real outline (mask).
  g->maskEditing = 1;
  g->mask = std::make_unique<CONTOUR>(2);
  // The mask nodes sit at y 0, 10, 20 and 30 in both masters, so link (0, 3) resolves to (0,30).
  for (int32_t i = 0; i < 4; i++) AddSame(*g->mask, i ? nLINE : nMOVE, 0, 10 * i);
  h.CollectHints(g.get(), hRows.data(), vRows.data(), hCount, vCount, 0);
  EXPECT_EQ(Str(hRows[3 * 16]), "(0,30)");
  g->maskEditing = 0;
}

}  // namespace
