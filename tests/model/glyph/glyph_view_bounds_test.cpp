#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "tests/model/glyph/glyph_fixture.h"

using glyph_test::AddSquare;
using glyph_test::Node;

namespace {

SCALEMAP Map(int32_t ox, int32_t oy, double sx, double sy) {
  SCALEMAP map;
  map.originX = ox;
  map.originY = oy;
  map.scaleX = sx;
  map.scaleY = sy;
  return map;
}

// The update rectangle when nothing was added.
SHORTRECT Nothing() {
  SHORTRECT r;
  r.SetEmpty();
  return r;
}

VIEWPORT View(int32_t master, const SCALEMAP* map) {
  return VIEWPORT(master, nullptr, 0, map, 0, 0);
}

TEST(ViewBounds, NodeRangeBelowItsStartWrapsWithinTheContour) {
  // One contour of nodes 0 to 9: nodes 3 to 6 lie far up, the others low.
  GLYPH g(1);
  for (int32_t i = 0; i < 10; i++)
    g.AddNode(Node(1, i == 0 ? nMOVE : nLINE, 10 * i, i >= 3 && i <= 6 ? 5000 : i).Node());
  VIEWPORT view = View(0, nullptr);
  view.ExtendBoundsByNodes(&g, 7, 2);
  EXPECT_EQ(view.bounds, SHORTRECT(0, 0, 90, 9));  // 0..2 and 7..9, nothing of 3..6

  view.ResetBounds();
  view.ExtendBoundsByNodes(&g, 3, 4);
  EXPECT_EQ(view.bounds, SHORTRECT(30, 5000, 40, 5000));
  view.ResetBounds();
  view.ExtendBoundsByNodes(&g, 8, 40);  // a range past the outline stops at its end
  EXPECT_EQ(view.bounds, SHORTRECT(80, 8, 90, 9));
}

TEST(ViewBounds, GuideLinesOnTheScreen) {
  const LONGRECT design(0, 0, 1000, 500);
  struct Case {
    double scale;
    SHINT guide;
    int32_t first;
    int32_t second;
  } cases[] = {
      // Not zoomed in: the design positions at the ends, then mapped.
      {1.0, SHINT(300, 0), 300, 300},
      {1.0, SHINT(300, 1763), 300, 476},
      {0.5, SHINT(300, 1763), 150, 238},
      // Zoomed in: the slant taken along the screen distance from x = 0.
      {2.0, SHINT(300, 1763), 600, 247},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const SCALEMAP map = Map(0, 0, c.scale, c.scale);
    VIEWPORT view = View(0, &map);
    int32_t a = 0;
    int32_t b = 0;
    view.HGuideToScreen(a, b, c.guide, design);
    EXPECT_EQ(a, c.first);
    EXPECT_EQ(b, c.second);
  }
  // Screen y grows downward: a zoomed-in slant rises to the right.
  const SCALEMAP flipped = Map(0, 1000, 2.0, -2.0);
  VIEWPORT view = View(0, &flipped);
  int32_t top = 0;
  int32_t bottom = 0;
  view.HGuideToScreen(top, bottom, SHINT(100, 5000), design);
  EXPECT_EQ(top, 800);
  EXPECT_EQ(bottom, 800 - 1000);
  // A vertical guide through x 100 slanted 45 degrees, zoomed in.
  view.VGuideToScreen(top, bottom, SHINT(100, 10000), LONGRECT(0, 0, 100, 200));
  EXPECT_EQ(top, 200 + (1000 - 1000));  // at y 0 (screen 1000)
  EXPECT_EQ(bottom, 200 + (1000 - 600));  // at y 200 (screen 600)
  // No mapping at all: font units are screen units.
  VIEWPORT plain = View(0, nullptr);
  plain.VGuideToScreen(top, bottom, SHINT(0, -10000), LONGRECT(0, 0, 100, 250));
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, -250);
}

// A glyph of two masters with one hint, one link, one guide and one anchor
// in each direction where it applies.
std::unique_ptr<GLYPH> Parts() {
  auto g = std::make_unique<GLYPH>(2);
  AddSquare(*g, 100, 0, 200);  // master 1 shifted by (10, 10)
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->horizontalHints->At(0)[0] = SHINT(100, 40);
  g->hints->horizontalHints->At(0)[1] = SHINT(120, 40);
  g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 1);  // x 100 to 300 (110 to 310 in master 1)
  g->hints->verticalLinks->Append(&link, 1);
  g->guides = std::make_unique<GLYPH_GUIDES>(2);
  g->guides->verticalGuides->At(0)[0] = SHINT(50, 0);
  g->guides->verticalGuides->At(0)[1] = SHINT(60, 0);
  GUIDE_EXTRA* unnamed = nullptr;
  g->guides->verticalExtras.Append(&unnamed, 1);
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  anchor.positions[0] = {250, 700};
  anchor.positions[1] = {260, 710};
  g->anchors->anchors.Append(&anchor, 1);
  return g;
}

TEST(ViewBounds, HintsLinksGuidesAndAnchorsAsTheViewShowsThem) {
  auto g = Parts();
  VIEWPORT view = View(1, nullptr);
  view.visible = LONGRECT(-1000, -2000, 1000, 2000);

  view.ExtendBoundsByHint(g->hints.get(), 1, 0);
  EXPECT_EQ(view.bounds, SHORTRECT(-1000, 120, 1000, 160));

  view.ResetBounds();
  view.ExtendBoundsByGlyphLink(g.get(), 2, 0);
  EXPECT_EQ(view.bounds, SHORTRECT(110, -2000, 310, 2000));

  view.ResetBounds();
  EXARRAY<SHORTPOINT> points;
  g->CollectPoints(view, &points);
  view.ExtendBoundsByLink(&points, g->hints.get(), 2, 0);
  EXPECT_EQ(view.bounds, SHORTRECT(110, -2000, 310, 2000));

  view.ResetBounds();
  view.ExtendBoundsByGuide(g->guides.get(), 2, 0);
  EXPECT_EQ(view.bounds, SHORTRECT(60, -2000, 60, 2000));

  // The anchor's label room is in font units, mapped with the point.
  const SCALEMAP map = Map(0, 0, 2.0, 2.0);
  VIEWPORT zoomed = View(0, &map);
  zoomed.ExtendBoundsByAnchor(g.get(), 0);
  EXPECT_EQ(zoomed.bounds, SHORTRECT(490, 1390, 660, 1430));

  // Missing parts and indexes outside their arrays add nothing.
  view.ResetBounds();
  view.ExtendBoundsByHint(g->hints.get(), 1, 1);
  view.ExtendBoundsByHint(g->hints.get(), 2, 0);
  view.ExtendBoundsByHint(nullptr, 1, 0);
  view.ExtendBoundsByGlyphLink(g.get(), 1, 0);
  view.ExtendBoundsByGlyphLink(g.get(), 2, -1);
  view.ExtendBoundsByLink(&points, g->hints.get(), 2, 1);
  view.ExtendBoundsByGuide(g->guides.get(), 1, 0);
  view.ExtendBoundsByGuide(g->guides.get(), 3, 0);
  view.ExtendBoundsByAnchor(g.get(), 1);
  view.ExtendBoundsByNodes(nullptr, 0, 3);
  EXPECT_TRUE(view.bounds.IsEmpty());
}

TEST(ViewBounds, TheBlendOfAHintUsesTheViewsWeights) {
  auto g = Parts();
  WEIGHTVECTOR weights(2);
  weights.SetEqual();
  VIEWPORT view(-1, &weights, 0, nullptr, 0, 0);
  view.visible = LONGRECT(0, 0, 10, 10);
  view.ExtendBoundsByHint(g->hints.get(), 1, 0);
  EXPECT_EQ(view.bounds, SHORTRECT(0, 110, 10, 150));
}

TEST(ViewBounds, TheCurrentElement) {
  auto g = Parts();
  // A curve closing the square's contour: from (100, 200) through the
  // control points (50, 200) and (0, 150) to (0, 100).
  NODE_BUFFER curve;
  // Point-major: point 0, 1 and 2, each in masters 0 and 1.
  const SHORTPOINT points[] = {{0, 100}, {0, 100}, {50, 200}, {50, 200}, {0, 150}, {0, 150}};
  curve->Set(2, nCURVE, points);
  g->AddNode(curve.Node());
  struct Case {
    int16_t kind;
    int32_t index;
    int16_t point;
    SHORTRECT expected;
  } cases[] = {
      {1, 1, 0, SHORTRECT(292, -8, 308, 8)},
      {17, 4, 2, SHORTRECT(-8, 142, 8, 158)},  // the curve's second control point
      {1, 4, 3, Nothing()},                  // no such point
      {1, 9, 0, Nothing()},                  // no such node
      {1, -1, 0, Nothing()},
      {18, 9, 0, Nothing()},
      {18, 1, 0, SHORTRECT(194, -6, 206, 6)},  // the middle of the line 100..300
      {18, 0, 0, SHORTRECT(44, 44, 56, 56)},    // a move node: the closing segment
      // The curve's midpoint: (0.125 * 100 + 0.375 * 50, 0.125 * 200 + 0.375 *
      // 200 + 0.375 * 150 + 0.125 * 100) = (31.25, 168.75), rounded.
      {18, 4, 0, SHORTRECT(25, 163, 37, 175)},
      {4, 0, 0, SHORTRECT(-500, 100, 500, 140)},
      {13, 0, 0, SHORTRECT(100, -500, 300, 500)},
      {3, 0, 0, SHORTRECT(50, -500, 50, 500)},
      {19, 0, 0, SHORTRECT(245, 695, 330, 715)},
      {12, 0, 0, Nothing()},
      {7, 0, 0, Nothing()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.index));
    g->currentKind = c.kind;
    g->currentIndex = c.index;
    g->currentPoint = c.point;
    VIEWPORT view = View(0, nullptr);
    view.visible = LONGRECT(-500, -500, 500, 500);
    view.ExtendBoundsByCurrent(g.get());
    EXPECT_EQ(view.bounds, c.expected);
  }
}

// A one-master glyph: a curve from (0, 0) to (100, 0) whose control points
// rise to y 200; its extreme is y 150.
std::unique_ptr<GLYPH> Arch() {
  auto g = std::make_unique<GLYPH>(1);
  g->AddNode(Node(1, nMOVE, 0, 0).Node());
  NODE_BUFFER curve;
  const SHORTPOINT points[] = {{100, 0}, {0, 200}, {100, 200}};
  curve->Set(1, nCURVE, points);
  g->AddNode(curve.Node());
  return g;
}

TEST(GlyphBounds, ControlPointsCountUnlikeTheBoundingBox) {
  auto g = Arch();
  SHORTRECT box;
  g->GetBoundingBox(0, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(0, 0, 100, 150));
  VIEWPORT view = View(0, nullptr);
  g->GetBounds(&view, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(0, 0, 100, 200));
  EXPECT_EQ(view.bounds, box);  // left in the view too
  // Through the view's mapping.
  const SCALEMAP map = Map(10, 500, 0.5, -0.5);
  VIEWPORT mapped = View(0, &map);
  g->GetBounds(&mapped, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(10, 400, 60, 500));

  GLYPH empty(1);
  empty.GetBounds(&view, box, nullptr, 0.0, 0);
  EXPECT_TRUE(box.IsEmpty());
  SHORTRECT none(1, 2, 3, 4);
  g->GetBounds(nullptr, none, nullptr, 0.0, 0);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(GlyphBounds, ComponentsPlacedPerMasterAndTheOwnOutlineFlag) {
  auto base = std::make_unique<GLYPH>(2);
  AddSquare(*base, 0, 0, 100);  // master 1: 10..110
  auto other = std::make_unique<GLYPH>(1);  // of another master count: skipped
  AddSquare(*other, 0, 0, 5000);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {base.get(), other.get(), nullptr};
  glyphs.Append(entries, 3);

  GLYPH g(2);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  component.shift[0] = SHORTPOINT(1000, 0);
  component.scale[1] = {2.0, 0.5};
  g.components->Append(&component, 1);
  for (int32_t index : {1, 2, 7, -1}) {
    component.glyphIndex = index;
    g.components->Append(&component, 1);
  }
  SHORTRECT box;
  VIEWPORT master0 = View(0, nullptr);
  g.GetBounds(&master0, box, &glyphs, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(1000, 0, 1100, 100));
  VIEWPORT master1 = View(1, nullptr);
  g.GetBounds(&master1, box, &glyphs, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(20, 5, 220, 55));
  g.GetBounds(&master1, box, nullptr, 0.0, 0);  // no list: components unseen
  EXPECT_TRUE(box.IsEmpty());

  // While the mask is edited the node stream holds the mask; flag 1 measures
  // the real outline.
  GLYPH edited(1);
  AddSquare(edited, 0, 0, 300);
  edited.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*edited.mask, 0, 0, 10);
  edited.SwapWithMask(0);
  edited.GetBounds(&master0, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(0, 0, 10, 10));
  edited.GetBounds(&master0, box, nullptr, 0.0, 1);
  EXPECT_EQ(box, SHORTRECT(0, 0, 300, 300));
}

TEST(GlyphViewBounds, TheMastersTheViewShowsOrTheBlend) {
  GLYPH g(4);
  AddSquare(g, 0, 0, 100);  // master m: 10 m .. 100 + 10 m
  SHORTRECT box;
  VIEWPORT one = View(0, nullptr);
  g.GetViewBounds(&one, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(0, 0, 100, 100));
  // Master 0 with the bit of master 2: the union of both.
  VIEWPORT two(0, nullptr, 0, nullptr, 0x4, 0);
  two.bounds = SHORTRECT(1, 1, 2, 2);
  g.GetViewBounds(&two, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(0, 0, 120, 120));
  EXPECT_EQ(two.bounds, SHORTRECT(1, 1, 2, 2));  // the caller's view is left alone
  // A blend measures the blended instance only, whatever else is set.
  WEIGHTVECTOR weights(4);
  weights.SetEqual();
  VIEWPORT blend(-1, &weights, 0, nullptr, 0xF, 0);
  g.GetViewBounds(&blend, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(15, 15, 115, 115));
  GLYPH empty(1);
  empty.GetViewBounds(&two, box, nullptr, 0.0, 0);
  EXPECT_TRUE(box.IsEmpty());
}

}  // namespace
