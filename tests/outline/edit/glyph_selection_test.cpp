// Measures in a view, selection by contour, segment and rectangle, edge
// bands, and the handle node and current item.
#include <gtest/gtest.h>

#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;

// A closed contour: a line, then a curve whose handles bulge past x 100;
// then a second contour (nodes 3-4).
void Build(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{100, 0}});
  // Point 0 is the curve's end and points 1 and 2 are its handles. The handles reach x 160, but
  // the curve itself stops short of that.
  Add(g, nCURVE, {{100, 100}, {160, 30}, {160, 70}});
  Add(g, nMOVE, {{300, 0}});
  Add(g, nLINE, {{300, 50}});
}

// Starts from an empty box and extends it by both corners, so the corners may be given in either
// order.
SHORTRECT Box(int32_t l, int32_t b, int32_t r, int32_t t) {
  SHORTRECT box;
  box.SetEmpty();
  box.Extend(SHORTPOINT(l, b));
  box.Extend(SHORTPOINT(r, t));
  return box;
}

TEST(GlyphMeasures, BoundingBoxInViewFollowsTheViewsMasterAndSlant) {
  GLYPH g(2);
  Build(g);
  SHORTRECT a, b;
  VIEWPORT first(0, nullptr, 0, nullptr, 0, 0);
  // A view of master 0 with no mapping or slant must measure the same as GetBoundingBox for master
  // 0.
  EXPECT_EQ(g.GetBoundingBoxInView(&first, a, nullptr, 0.0, 0), g.GetBoundingBox(0, b, nullptr, 0.0, 0));
  EXPECT_EQ(a, Box(0, 0, 300, 100));
  // The curve alone reaches x = 145, inside its handles' 160.
  GLYPH curve(1);
  Build(curve);
  // Deletes nodes 3-4, which removes the second contour and leaves only the line and the curve.
  curve.DeleteNodes(3, 2);
  EXPECT_EQ(curve.GetBoundingBoxInView(&first, a, nullptr, 0.0, 0), Box(0, 0, 145, 100));
  VIEWPORT second(1, nullptr, 0, nullptr, 0, 0);
  // The expected box shows that this fixture places master 1's points 1000 further right.
  EXPECT_EQ(g.GetBoundingBoxInView(&second, a, nullptr, 0.0, 0), Box(1000, 0, 1300, 100));
  WEIGHTVECTOR weights(2);
  weights.SetEqual();
  VIEWPORT blend(-1, &weights, 0, nullptr, 0, 0);
  // Equal weights average the two masters, which lands halfway between them at 500.
  EXPECT_EQ(g.GetBoundingBoxInView(&blend, a, nullptr, 0.0, 0), Box(500, 0, 800, 100));
  // Slant 0.2: the second contour's (300, 50) goes to x 310.
  EXPECT_EQ(g.GetBoundingBoxInView(&first, a, nullptr, 0.2, 0),
            g.GetBoundingBox(0, b, nullptr, 0.2, 0));
  // 300 + 0.2 * 50 = 310.
  EXPECT_EQ(a.right, 310);
  GLYPH empty(1);
  EXPECT_TRUE(empty.GetBoundingBoxInView(&first, a, nullptr, 0.0, 0).IsEmpty());
}

TEST(GlyphMeasures, SelectionBoundsTakeHandlesOnlyBetweenSelectedNodes) {
  GLYPH g(1);
  Build(g);
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  SHORTRECT box;
  EXPECT_TRUE(g.GetSelectionBounds(&view, box).IsEmpty());
  g.GetNode(2)->header |= nSELECTED;
  // The previous node is unselected, so the curve's handles are left out and only the end point
  // (100, 100) counts.
  EXPECT_EQ(g.GetSelectionBounds(&view, box), Box(100, 100, 100, 100));
  g.GetNode(1)->header |= nSELECTED;
  // Both ends of the curve are now selected, so its handles at x 160 widen the box.
  EXPECT_EQ(g.GetSelectionBounds(&view, box), Box(100, 0, 160, 100));
}

TEST(GlyphMeasures, ComponentsInRect) {
  GLYPH base(1);
  Add(base, nMOVE, {{0, 0}});
  Add(base, nLINE, {{100, 100}});
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base};
  glyphs.Append(entries, 1);
  GLYPH g(1);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA near, far, missing;
  near.glyphIndex = 0;
  far.glyphIndex = 0;
  far.shift[0] = SHORTPOINT(500, 0);
  missing.glyphIndex = 7;
  SEACDATA all[] = {near, far, missing};
  g.components->Append(all, 3);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  EXARRAY<int32_t> found;
  // Only the unshifted copy of the base meets the rectangle, and its index, 0, is stored in found.
  EXPECT_EQ(g.ComponentsInRect(&view, Box(90, 90, 200, 200), found, &glyphs), 1);
  EXPECT_EQ(found.data[0], 0);
  // The unshifted diagonal never enters this rectangle, yet it is counted. The match therefore
  // goes by each component's box, touching edges included (x 100 and x 500). Index 7 names no
  // glyph and is never found.
  EXPECT_EQ(g.ComponentsInRect(&view, Box(100, 0, 500, 10), found, &glyphs), 2);
  EXPECT_EQ(g.ComponentsInRect(&view, Box(700, 0, 800, 10), found, &glyphs), 0);
}

TEST(GlyphSelection, SelectInRect) {
  struct Row {
    int32_t add, testOnly;
    bool result;
    const char* selected;  // node by node, after the call
  } rows[] = {
      {0, 0, true, "01100"},  // node 4 was selected: cleared; 1 and 2 inside
      {1, 0, true, "01101"},  // inside nodes toggle, others stay
      {0, 1, true, "00001"},  // nothing changes
      {1, 1, true, "00001"},
  };
  for (const Row& r : rows) {
    GLYPH g(1);
    Build(g);
    g.GetNode(4)->header |= nSELECTED;
    VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
    // Starts with empty bounds, so the check below shows whether the call added anything to
    // redraw.
    view.ResetBounds();
    // The rectangle holds the points of nodes 1 and 2 only. The curve's handles at x 160 lie
    // outside it.
    EXPECT_EQ(g.SelectInRect(&view, Box(50, -10, 150, 150), r.add, r.testOnly) != 0, r.result);
    std::string bits;
    for (int32_t i = 0; i < g.nodeCount; i++)
      bits += (g.GetNode(i)->header & nSELECTED) ? '1' : '0';
    EXPECT_EQ(bits, r.selected) << r.add << r.testOnly;
    // Bounds are extended exactly when testOnly is 0.
    EXPECT_EQ(view.GetBounds()->IsEmpty() != 0, r.testOnly != 0);
  }
  // Nothing inside, nothing selected before: 0.
  GLYPH g(1);
  Build(g);
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  EXPECT_EQ(g.SelectInRect(&view, Box(1000, 1000, 1100, 1100), 0, 0), 0);
}

TEST(GlyphSelection, ContoursAndSegments) {
  GLYPH g(1);
  Build(g);
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  // Toggling by node 1 selects its whole contour. The bounds take in the handles at x 160.
  g.ToggleContourSelection(&view, 1);
  EXPECT_EQ(g.IsContourSelected(0), 1);
  EXPECT_EQ(g.IsContourSelected(4), 0);
  EXPECT_EQ(*view.GetBounds(), Box(0, 0, 160, 100));
  // The contour is named by any of its nodes, here node 2.
  g.DeselectContour(&view, 2);
  EXPECT_EQ(g.IsContourSelected(0), 0);
  // The move node's segment at t = 0.5 is the closing one: node 2 to node 0.
  g.GetNode(0)->header |= nSELECTED;
  g.GetNode(2)->header |= nSELECTED;
  EXPECT_EQ(g.IsSegmentSelected(0, 0, 0.5), 1);
  EXPECT_EQ(g.IsSegmentSelected(1, 0, 0.5), 0);
  EXPECT_EQ(g.IsSegmentSelected(2, 0, 1.0), 1);
  EXPECT_EQ(g.IsSegmentSelected(2, 1, 1.0), 0);  // node 1 is not selected
  EXPECT_EQ(g.IsSegmentSelected(0, 1, 1.0), 0);  // no wrap at t = 1
}

TEST(GlyphEditState, HandleNodeAndCurrentItem) {
  GLYPH g(1);
  Build(g);
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  view.ResetBounds();
  EXPECT_EQ(g.SetHandleNode(&view, 1, 0, 0), 1);
  EXPECT_EQ(g.handleNode, 1);
  EXPECT_EQ(*view.GetBounds(), Box(0, 0, 160, 100));  // nodes 0 to 2
  // Setting the same node again reports no change.
  EXPECT_EQ(g.SetHandleNode(&view, 1, 0, 0), 0);
  // With the last argument 1, the same node is reported as changed anyway.
  EXPECT_EQ(g.SetHandleNode(&view, 1, 0, 1), 1);
  EXPECT_EQ(g.SetHandleNode(&view, 99, 2, 0), 1);  // limited to the last node
  EXPECT_EQ(g.handleNode, 4);
  g.handleNode = 40;  // stale
  // A handle past the last node is cleared to -1, and the call returns 0.
  EXPECT_EQ(g.SetHandleNode(&view, 1, 0, 0), 0);
  EXPECT_EQ(g.handleNode, -1);

  EXPECT_EQ(g.SetCurrentItem(&view, 0, -1, 0, LONGRECT(0, 0, 500, 500)), 0);
  // Point 2 is the second handle, at (160, 70).
  EXPECT_EQ(g.SetCurrentItem(&view, 1, 2, 2, LONGRECT(0, 0, 500, 500)), 1);
  EXPECT_EQ(g.currentPoint, 2);
  EXPECT_EQ(*view.GetBounds(), Box(152, 62, 168, 78));  // 8 pixels around point 2
  EXPECT_EQ(g.SetCurrentItem(&view, 4, 0, 2, LONGRECT(0, 0, 500, 500)), 1);
  EXPECT_EQ(g.currentPoint, 0);  // a hint is no node
}

TEST(GlyphEdgeMarks, Bands) {
  GLYPH g(1);
  VIEWPORT none(0, nullptr, 0, nullptr, 0, 0);
  VIEWPORT hints(0, nullptr, 0x10000, nullptr, 0, 0);
  VIEWPORT carets(0, nullptr, 0x800000, nullptr, 0, 0);
  VIEWPORT rulers(0, nullptr, 0x200000, nullptr, 0, 0);
  EXPECT_EQ(g.HasEdgeMarks(&rulers, nullptr, 0x01), 1);
  EXPECT_EQ(g.HasEdgeMarks(&rulers, nullptr, 0x04), 0);
  // The view shows hints, but the glyph has none yet, so there is no band.
  EXPECT_EQ(g.HasEdgeMarks(&hints, nullptr, 0x0F), 0);
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  SHINT hint(10, 20);
  g.hints->verticalHints->Append(&hint, 1);
  EXPECT_EQ(g.HasEdgeMarks(&hints, nullptr, 0x03), 0);  // vertical hints mark top and bottom
  EXPECT_EQ(g.HasEdgeMarks(&hints, nullptr, 0x08), 1);
  // The same vertical hint gives no band in a view without the hint flag.
  EXPECT_EQ(g.HasEdgeMarks(&none, nullptr, 0x08), 0);
  g.mark = 3;
  // A nonzero mark gives a band even in a view with no flags set.
  EXPECT_EQ(g.HasEdgeMarks(&none, nullptr, 0x02), 1);
  g.anchors = std::make_unique<GLYPH_ANCHORS>();
  // An anchors object with no carets gives no band; adding one caret gives one.
  EXPECT_EQ(g.HasEdgeMarks(&carets, nullptr, 0x04), 0);
  ANCHOR_COORD caret{};
  g.anchors->carets.Append(&caret, 1);
  EXPECT_EQ(g.HasEdgeMarks(&carets, nullptr, 0x04), 1);
}

}  // namespace
