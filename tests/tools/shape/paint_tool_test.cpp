// The paint tool on a real glyph window: brush strokes joined, cut out or
// appended by the colour, the auto colour, master-by-master merges and a
// refused merge, the polygon, one undo point per gesture restored byte for
// byte, and a glyph replaced mid-stroke.
#include <vector>

#include "model/font/undo_buffer.h"
#include "outline/contours/point_in_glyph.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/shape/paint_pencil.h"
#include "tools/shape/paint_polygon.h"
#include "tools/shape/paint_tool.h"

namespace tool_test {
namespace {

// The outline's node headers and points, in order.
std::vector<uint16_t> Nodes(const GLYPH* g) {
  std::vector<uint16_t> out;
  for (int32_t i = 0; i < g->nodeCount; i++) {
    const NODE* n = g->GetNode(i);
    out.push_back(n->header);
    for (int32_t j = 0; j < n->PointCount(); j++) {
      const SHORTPOINT p = n->Point(g->masterCount, j, 0);
      out.push_back(uint16_t(p.x));
      out.push_back(uint16_t(p.y));
    }
  }
  return out;
}

class PaintToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    GlobalOptions().PaintTool = 1;
    GlobalOptions().PaintColor = kPaintBlack;
    GlobalOptions().PaintBrushWidth = 40;
    GlobalOptions().PaintBrushBody = 0;
    GlobalOptions().PaintAutoTransform = 0;
    frame->SelectPaintTool(-1);
    host_test::RunUntilIdle();
    tool = dynamic_cast<PAINTTOOL*>(canvas->m_tool);
    ASSERT_NE(tool, nullptr);
    main.sent.clear();
  }
  // Whether the design point is ink of the shown glyph.
  bool Ink(int32_t x, int32_t y) {
    const POINT p = At(x, y);
    return PointInGlyph(&canvas->m_view, Glyph(), SHORTPOINT(int16_t(p.x), int16_t(p.y)), nullptr);
  }
  // A horizontal brush stroke at height y from x0 to x1 in 10-unit steps.
  void Stroke(int32_t x0, int32_t x1, int32_t y) {
    Press(At(x0, y));
    for (int32_t x = x0 + 10; x <= x1; x += 10) Move(At(x, y));
    Release(At(x1, y));
  }
  void SetColour(int32_t colour) {
    tool->colour = colour;
    tool->ApplySettings();
  }
  PAINTTOOL* tool = nullptr;
};

TEST_F(PaintToolTest, ThePaintToolIsTheOnlyToolAndStartsWithTheStoredKind) {
  EXPECT_EQ(tool->previous, nullptr);
  EXPECT_EQ(canvas->m_toolChoice, 3);
  EXPECT_EQ(tool->kind, 1);
  EXPECT_NE(dynamic_cast<ROUNDBRUSHSUBTOOL*>(tool->subtool.get()), nullptr);
  EXPECT_EQ(tool->GetPromptId(), 4004);
}

TEST_F(PaintToolTest, StrokesJoinCutOrAppendByTheColourInOneUndoStep) {
  struct Case {
    const char* name;
    int32_t colour;
    int32_t x0, x1, y;
    std::vector<std::pair<SHORTPOINT, bool>> ink;  // design point, ink after the stroke
    int32_t contours;
  };
  const Case cases[] = {
      // Across the 100-unit gap between the two squares: one contour.
      {"black joins", kPaintBlack, 450, 650, 200, {{SHORTPOINT(550, 200), true}, {SHORTPOINT(550, 100), false}}, 1},
      // Through the first square's middle: its ink is cut in two.
      {"white cuts", kPaintWhite, 50, 550, 200, {{SHORTPOINT(300, 200), false}, {SHORTPOINT(300, 300), true}}, 3},
      // A new contour of its own; the squares keep their nodes.
      {"empty appends", kPaintEmpty, 200, 400, 440, {{SHORTPOINT(300, 200), true}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
    SetColour(c.colour);
    main.sent.clear();
    Stroke(c.x0, c.x1, c.y);
    for (const auto& [p, ink] : c.ink) EXPECT_EQ(Ink(p.x, p.y), ink) << p.x << "," << p.y;
    EXPECT_EQ(Glyph()->CountContours(-1), c.contours);
    EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
    EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
    frame->Undo();
    host_test::RunUntilIdle();
    EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  }
}

TEST_F(PaintToolTest, AnEmptyColourStrokeLeavesTheOldNodesAndSelectsOnlyTheNew) {
  SetColour(kPaintEmpty);
  Stroke(200, 400, 440);
  for (int32_t i = 0; i < 8; i++) EXPECT_FALSE(Glyph()->GetNode(i)->header & nSELECTED) << i;
  ASSERT_GT(Glyph()->nodeCount, 8);
  for (int32_t i = 8; i < Glyph()->nodeCount; i++) EXPECT_TRUE(Glyph()->GetNode(i)->header & nSELECTED) << i;
}

TEST_F(PaintToolTest, TheAutoColourPaintsBlackFromInkAndWhiteFromOutside) {
  struct Case {
    const char* name;
    int32_t x, y;
    int32_t reverse;
    int32_t expected;
  };
  const Case cases[] = {
      {"inside", 300, 200, 0, kPaintBlack},
      {"outside", 550, 200, 0, kPaintWhite},
      {"inside reversed", 300, 200, 1, kPaintWhite},
      {"outside reversed", 550, 200, 1, kPaintBlack},
  };
  SetColour(kPaintAuto);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalOptions().PaintReverseBrushAutoColor = c.reverse;
    Press(At(c.x, c.y));
    EXPECT_EQ(tool->subtool->colour, c.expected);
    Release(At(c.x, c.y));
    frame->Undo();
    host_test::RunUntilIdle();
  }
}

TEST_F(PaintToolTest, BrushAndStrokeCommandsFollowTheBrushStyle) {
  tool->DoCommand(40098, 0);  // flat: the round brush becomes the flat one
  EXPECT_EQ(tool->kind, 2);
  EXPECT_NE(dynamic_cast<FLATBRUSHSUBTOOL*>(tool->subtool.get()), nullptr);
  tool->DoCommand(40086, 0);
  EXPECT_EQ(tool->kind, 8);
  tool->DoCommand(40099, 0);  // round: the polygon keeps its kind
  EXPECT_EQ(tool->kind, 8);
  tool->DoCommand(40084, 0);
  EXPECT_EQ(tool->kind, 1);
  tool->DoCommand(40135, 0);  // "Point Right"
  EXPECT_EQ(tool->body, 5);
  EXPECT_EQ(tool->cap, 2);
  EXPECT_EQ(tool->subtool->settings.body_profile, (std::vector<double>{0, 0.3, 0.5, 0.7, 1}));
  int32_t enable = 0, check = 0;
  tool->OnUpdateKeyCommand(40099, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 1);
  tool->OnUpdateKeyCommand(40037, &enable, &check);
  EXPECT_EQ(enable, 0);
}

TEST_F(PaintToolTest, TheSettingsGoBackToTheOptionsWhenTheToolEnds) {
  tool->DoCommand(40093, 0);
  tool->DoCommand(40096, 0);
  tool->DoCommand(40086, 0);
  frame->SelectEditTool(-1);
  host_test::RunUntilIdle();
  EXPECT_EQ(GlobalOptions().PaintBrushWidth, 80);
  EXPECT_EQ(GlobalOptions().PaintColor, kPaintWhite);
  EXPECT_EQ(GlobalOptions().PaintTool, 8);
}

TEST_F(PaintToolTest, AGlyphReplacedMidStrokeEndsTheStrokeWithoutAChange) {
  const std::vector<uint8_t> other = Bytes(font.get(), font->GetGlyph(1));
  Press(At(450, 200));
  Move(At(550, 200));
  frame->SendMessage(QVWINDOW_SETGLYPH, 1, 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(tool->active, 0);
  Move(At(650, 200));
  Release(At(650, 200));
  EXPECT_EQ(Bytes(font.get(), font->GetGlyph(1)), other);
}

// Merges on a glyph of two masters: the second is the first moved by
// (dx, dy).
class PaintMergeTest : public PaintToolTest {
 protected:
  static std::unique_ptr<GLYPH> TwoMasters(int32_t dx, int32_t dy) {
    auto g = std::make_unique<GLYPH>(2);
    const int16_t boxes[2][4] = {{100, 0, 500, 400}, {600, 0, 700, 400}};
    for (const int16_t* b : boxes) {
      const int16_t corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
      for (int32_t i = 0; i < 4; i++) {
        NODE_BUFFER n;
        n->header = uint16_t(i == 0 ? nMOVE : nLINE);
        n.points[0] = SHORTPOINT(corners[i][0], corners[i][1]);
        n.points[1] = SHORTPOINT(int16_t(corners[i][0] + dx), int16_t(corners[i][1] + dy));
        g->AddNode(n.Node());
      }
    }
    return g;
  }
  // Runs the current sub-tool's merge of a rectangle over the gap between
  // the squares (the same in both masters) on the glyph as the canvas's.
  int32_t Merge(GLYPH& g, int32_t colour) {
    CONTOUR shape(2);
    const int16_t corners[4][2] = {{450, 150}, {650, 150}, {650, 250}, {450, 250}};
    for (int32_t i = 0; i < 4; i++) {
      NODE_BUFFER n;
      n->header = uint16_t(i == 0 ? nMOVE : nLINE);
      n.points[0] = n.points[1] = SHORTPOINT(corners[i][0], corners[i][1]);
      shape.AddNode(n.Node());
    }
    GLYPH* shown = canvas->m_glyph;
    canvas->m_glyph = &g;
    tool->subtool->colour = colour;
    const int32_t code = tool->subtool->MergeContour(shape);
    canvas->m_glyph = shown;
    return code;
  }
  static int32_t Top(const GLYPH& g, int32_t master) {
    SHORTRECT b;
    g.GetBounds(&b, master);
    return std::max(b.top, b.bottom);
  }
};

TEST_F(PaintMergeTest, EachMasterTakesItsOwnMerge) {
  auto g = TwoMasters(0, 20);
  ASSERT_EQ(Merge(*g, kPaintBlack), 0);
  EXPECT_EQ(g->CountContours(-1), 1);
  // The second master is not a copy of the first: its squares stay 20
  // units higher.
  EXPECT_EQ(Top(*g, 0), 400);
  EXPECT_EQ(Top(*g, 1), 420);
}

TEST_F(PaintMergeTest, ARefusedMergeKeepsTheOutlineAndSaysSo) {
  // In the second master the rectangle meets neither square: the two
  // masters' results cannot share one node structure.
  auto g = TwoMasters(1000, 0);
  const auto copy = TwoMasters(1000, 0);
  main.sent.clear();
  ASSERT_NE(Merge(*g, kPaintBlack), 0);
  ASSERT_EQ(g->nodeCount, copy->nodeCount);
  for (int32_t i = 0; i < g->nodeCount; i++)
    for (int32_t m = 0; m < 2; m++)
      EXPECT_EQ(g->GetNode(i)->Point(2, 0, m), copy->GetNode(i)->Point(2, 0, m)) << i << "/" << m;
  const auto status = main.Of(QVSTATUS_SETTEXT);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back().wparam, WPARAM(kPaintNotFittedText));
}

class PolygonTest : public PaintToolTest {
 protected:
  void SetUp() override {
    PaintToolTest::SetUp();
    tool->DoCommand(40086, 0);
    ASSERT_NE(dynamic_cast<POLYGONSUBTOOL*>(tool->subtool.get()), nullptr);
    EXPECT_EQ(tool->GetPromptId(), 4002);
  }
  void Click(int32_t x, int32_t y) {
    Press(At(x, y), MK_CONTROL);
    Release(At(x, y), MK_CONTROL);
  }
  void Finish(int32_t x, int32_t y) {
    // The canvas hands the right button to the tool while it draws.
    Press(At(x, y), 0, host_test::Button::Right);
    Release(At(x, y), 0, host_test::Button::Right);
  }
};

TEST_F(PolygonTest, AClosedPolygonJoinsTheGlyphInOneUndoStep) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  for (auto [x, y] : {std::pair{450, 150}, {650, 150}, {650, 250}, {450, 250}}) Click(x, y);
  Finish(450, 250);
  EXPECT_TRUE(Ink(550, 200));
  EXPECT_FALSE(Ink(550, 300));
  EXPECT_EQ(Glyph()->CountContours(-1), 1);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  frame->Undo();
  host_test::RunUntilIdle();
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
}

TEST_F(PolygonTest, InTheEmptyColourThePolygonStaysAnOpenContour) {
  SetColour(kPaintEmpty);
  for (auto [x, y] : {std::pair{200, 420}, {400, 420}, {400, 450}}) Click(x, y);
  Finish(400, 450);
  ASSERT_EQ(Glyph()->nodeCount, 11);
  EXPECT_TRUE(Glyph()->GetNode(8)->header & nOPEN);
  EXPECT_EQ(Glyph()->GetNode(10)->Point(1, 0, 0), SHORTPOINT(400, 450));
}

TEST_F(PolygonTest, OneNodeOrEveryNodeTakenBackLeavesTheOutlineAndNoUndoPoint) {
  const std::vector<uint16_t> before = Nodes(Glyph());
  Click(450, 150);
  Finish(450, 150);
  EXPECT_EQ(Nodes(Glyph()), before);
  EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
  // Backspace over the only node abandons the path and its undo point.
  font->undo->Clear();
  Click(450, 150);
  EXPECT_TRUE(font->undo->CanUndo(0));
  tool->OnKeyDown(8, 1, 0);
  EXPECT_EQ(tool->subtool->active, 0);
  EXPECT_FALSE(font->undo->CanUndo(0));
  EXPECT_EQ(Nodes(Glyph()), before);
}


class PencilTest : public PaintToolTest {
 protected:
  void SetUp() override {
    PaintToolTest::SetUp();
    tool->DoCommand(40089, 0);
    ASSERT_NE(dynamic_cast<PENSUBTOOL*>(tool->subtool.get()), nullptr);
  }
  // A drag along an arch from (x0, y) to (x1, y), `rise` units high.
  void Arch(int32_t x0, int32_t x1, int32_t y, int32_t rise, WPARAM keys = 0) {
    Press(At(x0, y), keys);
    for (int32_t i = 1; i < 20; i++) {
      const double s = i / 20.0;
      Move(At(x0 + int32_t((x1 - x0) * s), y + int32_t(rise * 4 * s * (1 - s))), keys);
    }
    Move(At(x1, y), keys);
    Release(At(x1, y), keys);
  }
};

TEST_F(PencilTest, AFreeStrokeBecomesANewOpenContourOfCurves) {
  const std::vector<uint16_t> squares = Nodes(Glyph());
  Arch(150, 450, 420, 30);
  ASSERT_GT(Glyph()->nodeCount, 9);
  const NODE* move = Glyph()->GetNode(8);
  EXPECT_TRUE(move->IsType(nMOVE));
  EXPECT_TRUE(move->header & nOPEN);
  EXPECT_EQ(move->Point(1, 0, 0), SHORTPOINT(150, 420));
  const SHORTPOINT end = Glyph()->GetNode(Glyph()->nodeCount - 1)->Point(1, 0, 0);
  EXPECT_NEAR(end.x, 450, 2);
  EXPECT_NEAR(end.y, 420, 2);
  int32_t curves = 0;
  for (int32_t i = 9; i < Glyph()->nodeCount; i++) {
    curves += Glyph()->GetNode(i)->IsType(nCURVE);
    EXPECT_TRUE(Glyph()->GetNode(i)->header & nSELECTED);
  }
  EXPECT_GT(curves, 0);
  // The squares before it are untouched, only deselected.
  Glyph()->DeselectAll();
  std::vector<uint16_t> now = Nodes(Glyph());
  now.resize(squares.size());
  EXPECT_EQ(now, squares);
}

TEST_F(PencilTest, AStrokeFromASegmentBackToItReplacesThePieceBetween) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  // Along the first square's top edge, from right to left in the edge's
  // own direction the stroke runs against it.
  Arch(200, 400, 400, 50);
  EXPECT_EQ(Glyph()->CountContours(-1), 2);
  EXPECT_TRUE(Ink(300, 430));   // under the arch: ink now
  EXPECT_TRUE(Ink(300, 380));   // the square itself
  EXPECT_FALSE(Ink(150, 420));  // beside the arch
  EXPECT_TRUE(Ink(650, 200));   // the second square
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  frame->Undo();
  host_test::RunUntilIdle();
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
}

TEST_F(PencilTest, CtrlStartsANewContourEvenOverAnOldOne) {
  Arch(200, 400, 400, 50, MK_CONTROL);
  EXPECT_EQ(Glyph()->CountContours(-1), 3);
  EXPECT_EQ(Glyph()->GetNode(8)->Point(1, 0, 0), SHORTPOINT(200, 400));
}


class PolygonPathTest : public PolygonTest {
 protected:
  POLYGONSUBTOOL* Polygon() { return static_cast<POLYGONSUBTOOL*>(tool->subtool.get()); }
};

TEST_F(PolygonPathTest, NearTheFirstNodeThePendingEndClosesOnIt) {
  Click(150, 430);
  Click(300, 430);
  Move(At(152, 428), MK_CONTROL);
  EXPECT_EQ(Polygon()->pending.points[0], SHORTPOINT(150, 430));
  Move(At(155, 428), MK_CONTROL);
  EXPECT_EQ(Polygon()->pending.points[0], SHORTPOINT(155, 428));
}

TEST_F(PolygonPathTest, DraggingAPressedCurveNodePullsItsHandleTheOtherWay) {
  Click(150, 430);
  Move(At(250, 430), MK_CONTROL);
  tool->OnTabKey();
  ASSERT_TRUE(Polygon()->pending->IsType(nCURVE));
  Press(At(250, 430), MK_CONTROL);
  Move(At(280, 440), MK_CONTROL);
  const NODE* newest = Polygon()->path->GetNode(1);
  ASSERT_TRUE(newest->IsType(nCURVE));
  EXPECT_EQ(newest->Point(1, 0, 0), SHORTPOINT(250, 430));
  EXPECT_EQ(newest->Point(1, 2, 0), SHORTPOINT(220, 420));
  Release(At(280, 440), MK_CONTROL);
  // The next segment continues the curve smoothly.
  EXPECT_TRUE(Polygon()->pending->IsType(nCURVE));
  EXPECT_EQ(Polygon()->pending.points[1], SHORTPOINT(280, 440));
}

TEST_F(PolygonPathTest, ASmoothingRangeBecomesOneCurve) {
  for (auto [x, y] : {std::pair{150, 420}, {200, 440}, {250, 445}, {300, 440}, {350, 420}}) {
    Click(x, y);
    if (x == 200 || x == 350) tool->DoCommand(40037, 0);
  }
  ASSERT_EQ(Polygon()->path->nodeCount, 3);
  EXPECT_TRUE(Polygon()->path->GetNode(2)->IsType(nCURVE));
  EXPECT_EQ(Polygon()->path->GetNode(2)->Point(1, 0, 0), SHORTPOINT(350, 420));
}

TEST_F(PolygonPathTest, APathFromAContourBackToItReplacesThePieceBetween) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  // Without Ctrl: on the first square's top edge.
  Press(At(200, 400));
  Release(At(200, 400));
  ASSERT_EQ(Polygon()->start_segment, 3);
  Move(At(200, 440), MK_CONTROL);
  Click(200, 440);
  Move(At(400, 440), MK_CONTROL);
  Click(400, 440);
  Move(At(400, 400), MK_CONTROL);
  Click(400, 400);
  Finish(400, 400);
  EXPECT_EQ(Glyph()->CountContours(-1), 2);
  EXPECT_TRUE(Ink(300, 430));
  EXPECT_FALSE(Ink(150, 420));
  EXPECT_FALSE(Ink(450, 420));
  EXPECT_TRUE(Ink(300, 200));
  EXPECT_EQ(Glyph()->GetContourEnd(0) + 1, 8);  // 4 corners, 2 splits, 2 new corners
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  frame->Undo();
  host_test::RunUntilIdle();
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
}

TEST_F(PolygonPathTest, ABrushTraceOfAStraightPathIsOneClosedContour) {
  tool->trace_polygon = 1;
  tool->ApplySettings();
  Click(150, 430);
  Click(450, 430);
  Finish(450, 430);
  ASSERT_EQ(Glyph()->CountContours(-1), 3);
  const NODE* move = Glyph()->GetNode(8);
  EXPECT_FALSE(move->header & nOPEN);
  EXPECT_TRUE(Ink(300, 432));
  EXPECT_TRUE(Ink(300, 428));
  EXPECT_FALSE(Ink(300, 458));
}


TEST_F(PaintToolTest, PaintModeRemembersItsViewFlagsFromOneUseToTheNext) {
  GlobalOptions().PaintAutoView = 1;
  const uint32_t editFlags = canvas->m_view.layers;
  // Changed in paint mode: kept on leaving, and taken again next time.
  canvas->m_view.layers = editFlags ^ 0x4u;
  frame->SelectEditTool(-1);
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->m_view.layers, editFlags ^ 0x4u);
  canvas->m_view.layers = editFlags;
  frame->SelectPaintTool(-1);
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->m_view.layers, editFlags ^ 0x4u);
  // Unchanged in paint mode: the edit flags come back on leaving.
  frame->SelectEditTool(-1);
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->m_view.layers, editFlags);
}


TEST_F(PaintToolTest, TheAutoColourCountsOverlapsAsInkByWinding) {
  // A third square over the first, running the same way: where they
  // overlap the winding number is 2, ink by the non-zero rule.
  const int16_t corners[4][2] = {{200, 100}, {300, 100}, {300, 300}, {200, 300}};
  for (int32_t i = 0; i < 4; i++) {
    NODE_BUFFER n;
    n->header = uint16_t(i == 0 ? nMOVE : nLINE);
    n.points[0] = SHORTPOINT(corners[i][0], corners[i][1]);
    Glyph()->AddNode(n.Node());
  }
  SetColour(kPaintAuto);
  Press(At(250, 200));
  EXPECT_EQ(tool->subtool->colour, kPaintBlack);
  Release(At(250, 200));
}


TEST_F(PaintToolTest, TheRoundBrushFollowsTheStrokeBody) {
  // "Point Right": nothing at the start, the full width at the end.
  tool->brush_width = 60;
  tool->DoCommand(40135, 0);
  SetColour(kPaintEmpty);
  Stroke(100, 500, 430);
  EXPECT_TRUE(Ink(480, 450));
  EXPECT_FALSE(Ink(120, 450));
  EXPECT_TRUE(Ink(300, 430));
}

TEST_F(PaintToolTest, TheFlatBrushSweepsItsNib) {
  // A vertical nib 40 units long drawn sideways: a band 40 units high.
  tool->pen_x = 0;
  tool->pen_y = 1;
  tool->DoCommand(40098, 0);
  ASSERT_EQ(tool->kind, 2);
  SetColour(kPaintEmpty);
  Stroke(100, 500, 430);
  EXPECT_TRUE(Ink(300, 448));
  EXPECT_FALSE(Ink(300, 452));
  EXPECT_TRUE(Ink(300, 412));
}


TEST_F(PencilTest, ShiftAtTheReleaseFitsTheStrokeWithOneCurve) {
  Arch(150, 450, 420, 30, MK_SHIFT);
  ASSERT_EQ(Glyph()->nodeCount, 10);
  EXPECT_TRUE(Glyph()->GetNode(9)->IsType(nCURVE));
  EXPECT_EQ(Glyph()->GetNode(9)->Point(1, 0, 0), SHORTPOINT(450, 420));
}

}  // namespace
}  // namespace tool_test
