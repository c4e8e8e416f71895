// Hit testing of nodes, control points, segments and metric lines.
#include <gtest/gtest.h>

#include <initializer_list>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"

namespace {

// Copies the listed points into the buffer in order: first the node's point, then its handles. The
// ASSERT fails the test and returns from this helper only, so the caller goes on.
void Add(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> points) {
  NODE_BUFFER b;
  b.node.header = header;
  int32_t j = 0;
  for (const SHORTPOINT& p : points) b.points[j++] = p;
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// Contour A (0-3): closed, a line, then two curves whose handles meet near
// (150, 70); node 2's first handle lies beside node 1's point.
// Contour B (4-6): two lines, open unless reopened by the test.
// Contour C (7-12): a line, a run of three off-curve points, a line.
void Build(GLYPH& g, uint16_t openMark = nOPEN) {
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{100, 0}});
  Add(g, nCURVE, {{100, 100}, {102, 2}, {150, 70}});
  Add(g, nCURVE, {{0, 100}, {148, 72}, {50, 150}});
  // openMark defaults to nOPEN. Build(g, 0) leaves contour B closed, as SegmentHitsSetTheParameter
  // uses it.
  Add(g, nMOVE | openMark, {{300, 0}});
  Add(g, nLINE, {{400, 0}});
  Add(g, nLINE, {{400, 100}});
  Add(g, nMOVE, {{500, 0}});
  Add(g, nLINE, {{600, 0}});
  // Three off-curve nodes between two lines. The cases read the stretch as quadratic pieces, each
  // one reported under an off-curve node.
  Add(g, nOFF, {{700, 0}});
  Add(g, nOFF, {{700, 100}});
  Add(g, nOFF, {{700, 200}});
  Add(g, nLINE, {{600, 200}});
}

// node is the expected index, or -1 for a miss. kind is 0 for a node's point or a segment, 1 or 2
// for a handle, 3 for a leg of the control polygon, and -1 for a miss.
struct Case {
  const char* what;
  SHORTPOINT pointer;
  uint32_t viewFlags;
  int32_t flags;
  int32_t exclude;
  int32_t node;
  int32_t kind;
};

TEST(HitContour, NodesHandlesAndSegments) {
  GLYPH g(1);
  Build(g);
  // The reach is 3 throughout. In flags, 0x1 asks for nodes, 0x2 for segments and 0x4 for selected
  // nodes only, as the case names show. viewFlags says what the view shows.
  const Case cases[] = {
      {"a node's point beats a later handle", {101, 1}, 0x3, 0x3, -1, 1, 0},
      {"the excluded node gives way to the handle", {101, 1}, 0x3, 0x3, 1, 2, 1},
      {"first of two handles in node order", {149, 71}, 0x3, 0x3, -1, 2, 2},
      {"handles hidden: the handle is not hit", {149, 71}, 0x1, 0x1, -1, -1, -1},
      {"a line segment", {50, 2}, 0x3, 0x3, -1, 1, 0},
      {"the closing line of a closed contour", {0, 50}, 0x3, 0x3, -1, 0, 0},
      {"the closing line of an open contour", {350, 50}, 0x3, 0x3, -1, -1, -1},
      {"not past a line's end", {405, -1}, 0x3, 0x3, -1, -1, -1},
      {"segments not asked for", {50, 2}, 0x3, 0x1, -1, -1, -1},
      {"only selected, none selected", {100, 0}, 0x3, 0x7, -1, -1, -1},
      {"nodes hidden and unselected", {100, 0}, 0x0, 0x1, -1, -1, -1},
      {"a quadratic piece belongs to its off-curve node", {675, 12}, 0x0, 0x3, -1, 9, 0},
      {"the middle piece", {700, 100}, 0x0, 0x3, -1, 10, 0},
      {"a leg of the control polygon", {650, -3}, 0x2, 0x3, -1, 9, 3},
      {"the last leg ends at the line node", {650, 203}, 0x2, 0x3, -1, 12, 3},
      {"legs are not tested without control points shown", {650, -3}, 0x0, 0x3, -1, -1, -1},
  };
  for (const Case& k : cases) {
    VIEWPORT view(0, nullptr, k.viewFlags, nullptr, 0, 0);
    // kind and t start at 99, so the checks prove HitContour writes kind on every outcome,
    // including -1 on a miss.
    int32_t kind = 99;
    double t = 99;
    EXPECT_EQ(g.HitContour(&view, 3, k.pointer, k.flags, &kind, &t, k.exclude), k.node) << k.what;
    EXPECT_EQ(kind, k.kind) << k.what;
  }
}

TEST(HitContour, SegmentHitsSetTheParameter) {
  GLYPH g(1);
  // Passing 0 as the open mark leaves contour B closed too.
  Build(g, 0);
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  int32_t kind = 0;
  double t = 0;
  ASSERT_EQ(g.HitContour(&view, 3, SHORTPOINT(0, 25), 0x2, &kind, &t, -1), 0);
  EXPECT_DOUBLE_EQ(t, 0.75);  // the closing line runs from (0, 100) down to (0, 0)
  // Reopened: contour B's closing line is a segment of its move node.
  ASSERT_EQ(g.HitContour(&view, 3, SHORTPOINT(350, 50), 0x2, &kind, &t, -1), 4);
  EXPECT_EQ(kind, 0);
  EXPECT_NEAR(t, 0.5, 1e-9);
  // Only between selected nodes.
  g.GetNode(0)->header |= nSELECTED;
  g.GetNode(1)->header |= nSELECTED;
  EXPECT_EQ(g.HitContour(&view, 3, SHORTPOINT(50, 2), 0x6, &kind, &t, -1), 1);
  EXPECT_EQ(g.HitContour(&view, 3, SHORTPOINT(0, 50), 0x6, &kind, &t, -1), -1);
}

TEST(HitContour, NoFalseHitWhereSixteenBitScreenPointsWouldWrap) {
  GLYPH g(1);
  Add(g, nMOVE, {{1024, 10}});
  Add(g, nLINE, {{1100, 10}});
  SCALEMAP zoom;
  // At scale 64, x 1024 maps to 1024 * 64 = 65536 and y 10 maps to 640.
  zoom.scaleX = zoom.scaleY = 64.0;
  VIEWPORT view(0, nullptr, 0x3, &zoom, 0, 0);
  int32_t kind = 0;
  double t = 0;
  // (1024, 10) lands on (65536, 640): in 16 bits that would be (0, 640).
  EXPECT_EQ(g.HitContour(&view, 3, SHORTPOINT(0, 640), 0x3, &kind, &t, -1), -1);
  EXPECT_EQ(kind, -1);
  // 32000 is far from both ends of the segment (65536 and 70400 on screen), so this is a miss with
  // or without the coordinate wrap.
  EXPECT_EQ(g.HitContour(&view, 3, SHORTPOINT(32000, 640), 0x3, &kind, &t, -1), -1);
}

TEST(HitHandleNode, CoincidingClosingNodeOffersTheStartPointsHandles) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{100, 0}, {30, -20}, {80, -20}});
  Add(g, nLINE, {{100, 100}});
  Add(g, nCURVE, {{0, 0}, {50, 120}, {-20, 30}});  // ends on the start point
  VIEWPORT view(0, nullptr, 0x0, nullptr, 0, 0);
  int32_t kind = 0;
  g.handleNode = 0;
  // Node 3 ends on the start point (0, 0), so the start's in-handle is node 3's second handle. The
  // hit is reported as node 3, kind 2.
  EXPECT_EQ(g.HitHandleNode(&view, 3, SHORTPOINT(-20, 30), &kind), 3);
  EXPECT_EQ(kind, 2);
  g.handleNode = 3;
  // Handle node 3 coincides with node 0, so the out-handle after it is node 1's first handle, (30,
  // -20), reported as kind 1.
  EXPECT_EQ(g.HitHandleNode(&view, 3, SHORTPOINT(30, -20), &kind), 1);
  EXPECT_EQ(kind, 1);
  // The handle's own point, its in-handle, the next node's out-handle.
  EXPECT_EQ(g.HitHandleNode(&view, 3, SHORTPOINT(1, 1), &kind), 3);
  EXPECT_EQ(kind, 0);
  g.handleNode = 1;
  // For handle node 1, its own second handle (80, -20) is its in-handle, kind 2.
  EXPECT_EQ(g.HitHandleNode(&view, 3, SHORTPOINT(80, -20), &kind), 1);
  EXPECT_EQ(kind, 2);
  // Part 3: the segment's start point, then its handles.
  g.handlePart = 3;
  EXPECT_EQ(g.HitHandleNode(&view, 3, SHORTPOINT(0, 2), &kind), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(g.HitHandleNode(&view, 3, SHORTPOINT(30, -20), &kind), 1);
  EXPECT_EQ(kind, 1);
  // Nothing when the view shows every node and handle anyway.
  VIEWPORT all(0, nullptr, 0x3, nullptr, 0, 0);
  // With 0x3 shown, every handle can already be hit through HitContour, and HitHandleNode returns
  // -1.
  EXPECT_EQ(g.HitHandleNode(&all, 3, SHORTPOINT(30, -20), &kind), -1);
  // A stale handle node.
  g.handleNode = 40;
  // Handle node 40 is past the four nodes, so nothing is hit.
  EXPECT_EQ(g.HitHandleNode(&view, 3, SHORTPOINT(0, 0), &kind), -1);
}

TEST(HitMetrics, LinesAndZeroLines) {
  // Master 0 has advance 500 and vsb 40. Master 1 has advance 600 and vsb 0.
  GLYPH g(2);
  g.advance[0] = SHORTPOINT(500, 0);
  g.vsb[0] = 40;
  g.advance[1] = SHORTPOINT(600, 0);
  g.vsb[1] = 0;
  struct Row {
    int32_t master;
    SHORTPOINT pointer;
    int32_t zeroLines;
    int32_t bits;
  } rows[] = {
      {0, {500, 300}, 0, 0x2},
      {0, {1, 300}, 0, 0x1},
      {0, {250, 40}, 0, 0x10},
      {0, {250, 0}, 1, 0x8 | 0x4},   // height 0, vsb not 0
      {1, {250, 0}, 1, 0x8 | 0x10},  // both 0
      {1, {250, 0}, 0, 0x4},
      {1, {0, 0}, 0, 0x1 | 0x4},
      {-1, {0, 0}, 0, 0},            // a blend view has no master to read
  };
  WEIGHTVECTOR weights(2);
  // Equal weights for the row with master -1, which returns 0 because no single master's metrics
  // are read.
  weights.SetEqual();
  for (const Row& r : rows) {
    VIEWPORT view(r.master, &weights, 0x800, nullptr, 0, 0);
    EXPECT_EQ(g.HitMetrics(&view, 2, r.pointer, r.zeroLines), r.bits)
        << r.master << " " << r.pointer.x << "," << r.pointer.y;
  }
  // Layer mask 0 hides the metric lines, so even (0, 0) hits nothing.
  VIEWPORT hidden(0, nullptr, 0, nullptr, 0, 0);
  EXPECT_EQ(g.HitMetrics(&hidden, 2, SHORTPOINT(0, 0), 0), 0);
}

}  // namespace

#include "model/glyph/anchors.h"
#include "model/glyph/notes.h"

namespace {

TEST(HitSmall, ComponentsOtherMastersNotesAnchorsAndCarets) {
  GLYPH base(2);
  Add(base, nMOVE, {{0, 0}});
  Add(base, nLINE, {{100, 0}});
  // Only master 1 of node 1 moves, so base's second segment runs from (0, 0) to (100, 300) in
  // master 1 and along y 0 in master 0.
  base.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(100, 300);  // master 1 slopes up
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base};
  glyphs.Append(entries, 1);

  GLYPH g(2);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA missing, placed;
  // Glyph 9 is not in the one-entry list, so this component is skipped. The hit at (1050, 1)
  // returns 1, the index of the placed component.
  missing.glyphIndex = 9;
  placed.glyphIndex = 0;
  placed.shift[0] = SHORTPOINT(1000, 0);
  placed.shift[1] = SHORTPOINT(1000, 0);
  SEACDATA both[] = {missing, placed};
  g.components->Append(both, 2);
  // The fifth argument is 0x2 here and 0 in hidden. Only with it set does HitOtherMaster find
  // master 1's segment.
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0x2, 0);
  EXPECT_EQ(g.HitComponent(&view, 3, SHORTPOINT(1050, 1), &glyphs), 1);
  EXPECT_EQ(g.HitComponent(&view, 3, SHORTPOINT(50, 1), &glyphs), -1);
  // Master 1 of the base itself, shown beside master 0: its sloped segment.
  VIEWPORT shown(0, nullptr, 0x3, nullptr, 0x2, 0);
  // (50, 150) is the midpoint of master 1's segment. (50, 0) lies only on master 0's segment, so
  // it is not hit.
  EXPECT_EQ(base.HitOtherMaster(&shown, 3, SHORTPOINT(50, 150), nullptr), 1);
  EXPECT_EQ(base.HitOtherMaster(&shown, 3, SHORTPOINT(50, 0), nullptr), -1);
  VIEWPORT hidden(0, nullptr, 0x3, nullptr, 0, 0);
  EXPECT_EQ(base.HitOtherMaster(&hidden, 3, SHORTPOINT(50, 150), nullptr), -1);
  // The composite's components in master 1.
  EXPECT_EQ(g.HitOtherMaster(&shown, 3, SHORTPOINT(1050, 150), &glyphs), 1);
  // Without the glyph list, the components cannot be looked up, and nothing is hit.
  EXPECT_EQ(g.HitOtherMaster(&shown, 3, SHORTPOINT(1050, 150), nullptr), -1);

  NOTE note;
  for (auto& p : note.positions) p = {200, 200};
  g.notes.Edit().Append(&note, 1);
  VIEWPORT notes(0, nullptr, 0x40000, nullptr, 0, 0);
  // HitNote takes no reach argument. A pointer 4 off on each axis hits the note at (200, 200); 5
  // off on x alone misses.
  EXPECT_EQ(g.HitNote(&notes, SHORTPOINT(204, 196)), 0);
  EXPECT_EQ(g.HitNote(&notes, SHORTPOINT(205, 200)), -1);
  // view lacks the 0x40000 layer, so even the note's exact spot misses.
  EXPECT_EQ(g.HitNote(&view, SHORTPOINT(200, 200)), -1);

  g.anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  for (auto& p : anchor.positions) p = {300, 40};
  g.anchors->anchors.Append(&anchor, 1);
  ANCHOR_COORD caret{};
  caret.value = 450;
  g.anchors->carets.Append(&caret, 1);
  VIEWPORT anchors(0, nullptr, 0x800000, nullptr, 0, 0);
  EXPECT_EQ(g.HitOTAnchor(&anchors, 3, SHORTPOINT(304, 44)), 0);  // within 3 * 3 / 2 = 4
  EXPECT_EQ(g.HitOTAnchor(&anchors, 3, SHORTPOINT(305, 40)), -1);
  // A caret matches on x alone. y -900 still hits, 3 from 450 hits, and 4 misses.
  EXPECT_EQ(g.HitCaret(&anchors, 3, SHORTPOINT(453, -900)), 0);
  EXPECT_EQ(g.HitCaret(&anchors, 3, SHORTPOINT(454, 0)), -1);
  // view lacks 0x800000, the layer anchors used for the hits, so the caret is not hit.
  EXPECT_EQ(g.HitCaret(&view, 3, SHORTPOINT(450, 0)), -1);
}

}  // namespace
