// The metric line tools on a real glyph canvas: the line follows the
// pointer, the release writes it into the glyph under one undo point, a
// right press puts everything back.
#include "tools/edit/metric_tools.h"

#include "tests/tools/edit/subtool_fixture.h"

namespace subtool_test {
namespace {

// Point 0 of a node in the given master.
SHORTPOINT Point(const GLYPH* g, int32_t node, int32_t master) {
  return g->GetNode(node)->Point(g->masterCount, 0, master);
}

TEST_F(SubToolTest, BaselineDragMovesTheMasterDownAndLowersANonZeroHeight) {
  struct Case {
    int16_t height;
    int16_t heightAfter;
  };
  for (const Case c : {Case{0, 0}, Case{700, 650}}) {
    SCOPED_TRACE(c.height);
    // Each case starts with an empty undo buffer, so UndoKinds sees only this drag.
    font->undo->Clear();
    A()->advance[0].y = c.height;
    A()->advance[1].y = c.height;
    const std::vector<uint8_t> before = Bytes(A());
    mainWindow.Clear();
    auto* tool = new BASELINETOOL(canvas, canvas->m_tool, 4);
    canvas->m_tool = tool;
    // The rasterizer hides with flag 4 while the line is dragged; the release sets the flags back
    // to 0.
    EXPECT_EQ(canvas->m_rasterizer.hideFlags, 4);
    // Only the pointer's y is in design units here; x is a raw screen value.
    Move(100, ScreenY(30));
    Move(100, ScreenY(50));
    EXPECT_TRUE(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).empty());  // nothing changed yet
    Up(100, ScreenY(50));
    EXPECT_EQ(canvas->m_rasterizer.hideFlags, 0);
    EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
    // Master 0 went down by 50 with its reference point and anchor; master 1 stayed.
    EXPECT_EQ(Point(A(), 0, 0), SHORTPOINT(40, -50));
    EXPECT_EQ(Point(A(), 0, 1), SHORTPOINT(50, 0));
    // The reference point moves with master 0 from (10, 10) to (10, −40), and the anchor's
    // master-0 y goes from 120 to 70.
    EXPECT_EQ(A()->rpoint, SHORTPOINT(10, -40));
    EXPECT_EQ(A()->anchors->anchors.data[0].positions[0].y, 70);
    EXPECT_EQ(A()->anchors->anchors.data[0].positions[1].y, 120);
    // A height of 700 is lowered by the same 50 to 650, and a height of 0 stays 0.
    EXPECT_EQ(A()->advance[0].y, c.heightAfter);
    EXPECT_EQ(A()->advance[1].y, c.height);
    EXPECT_GE(Count(QVGLYPH_CHANGED), 1u);
    // The tool finished; the one undo step gives the glyph back byte for byte.
    EXPECT_NE(canvas->m_tool, static_cast<TOOL*>(tool));
    ASSERT_TRUE(UndoGlyph(0));
    EXPECT_EQ(Bytes(A()), before);
  }
}

TEST_F(SubToolTest, HeightAndBottomLinesTakeTheDraggedValue) {
  struct Case {
    int32_t kindBits;
    uint16_t hide;
  };
  // Of several hit bits the advance-height line wins, then the bottom line.
  for (const Case c : {Case{8 | 4, 16}, Case{0x10 | 4, 32}}) {
    SCOPED_TRACE(c.kindBits);
    auto* tool = new BASELINETOOL(canvas, canvas->m_tool, c.kindBits);
    canvas->m_tool = tool;
    // 8 | 4 hides with flag 16 and sets the advance height; 0x10 | 4 hides with flag 32 and sets
    // vsb.
    EXPECT_EQ(canvas->m_rasterizer.hideFlags, c.hide);
    Move(100, ScreenY(640));
    Up(100, ScreenY(640));
    if (c.hide == 16) EXPECT_EQ(A()->advance[0].y, 640);
    else EXPECT_EQ(A()->vsb[0], 640);
    EXPECT_EQ(Point(A(), 0, 0), SHORTPOINT(40, 0));  // the outline stays
  }
}

TEST_F(SubToolTest, RightPressDuringALineDragChangesNothing) {
  const std::vector<uint8_t> before = Bytes(A());
  // Each of the three line tools is moved and then cancelled with a right press, all against one
  // shared before-image.
  for (int kind = 0; kind < 3; kind++) {
    SCOPED_TRACE(kind);
    TOOL* tool = kind == 0   ? static_cast<TOOL*>(new BASELINETOOL(canvas, canvas->m_tool, 4))
                 : kind == 1 ? static_cast<TOOL*>(new MARGINTOOL(canvas, canvas->m_tool, 1))
                             : static_cast<TOOL*>(new CARETTOOL(canvas, canvas->m_tool, 0));
    canvas->m_tool = tool;
    Move(ScreenX(33), ScreenY(44));
    RightDown(ScreenX(33), ScreenY(44));
    // The right press ends the tool and clears its hide flags and its edited caret.
    EXPECT_NE(canvas->m_tool, tool);
    EXPECT_EQ(canvas->m_rasterizer.hideFlags, 0);
    EXPECT_EQ(canvas->m_rasterizer.editedCaret, -1);
  }
  // Together, the three cancelled drags leave the glyph byte for byte as before, with no undo
  // point and no mouse capture.
  EXPECT_EQ(Bytes(A()), before);
  EXPECT_TRUE(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SubToolTest, LeftMarginMovesTheOutlineAndKeepsTheRightSidebearingAndTheComposite) {
  const std::vector<uint8_t> before = Bytes(A());
  auto* tool = new MARGINTOOL(canvas, canvas->m_tool, 1);
  canvas->m_tool = tool;
  // The outline crosses the measurement line from 40 to 120.
  EXPECT_EQ(tool->left_extreme, 40);
  EXPECT_EQ(tool->right_extreme, 120);
  EXPECT_EQ(canvas->m_rasterizer.hideFlags, 1);
  // With the pointer at x 30, the outline moves left by 30 (40 to 10) and the width narrows by 30
  // (160 to 130); master 1 keeps both.
  Move(ScreenX(30), 100);
  Up(ScreenX(30), 100);
  // This undo point has the margin kind, where the other line tools take kind 0.
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{UNDO_KIND_MARGIN});
  EXPECT_EQ(Point(A(), 0, 0), SHORTPOINT(10, 0));
  EXPECT_EQ(Point(A(), 0, 1), SHORTPOINT(50, 0));
  EXPECT_EQ(A()->advance[0].x, 160 - 30);
  EXPECT_EQ(A()->advance[1].x, 160);
  // The composite that places "a" keeps its look, and hears of it.
  EXPECT_EQ(C()->components->data[0].shift[0].x, 30);
  bool told = false;
  // At least one change message must carry wparam 1.
  for (const auto& m : mainWindow.MessagesOf(QVGLYPH_CHANGED)) told |= m.wparam == 1;
  EXPECT_TRUE(told);
  ASSERT_TRUE(UndoGlyph(0));
  EXPECT_EQ(Bytes(A()), before);
}

TEST_F(SubToolTest, RightMarginSetsTheWidth) {
  auto* tool = new MARGINTOOL(canvas, canvas->m_tool, 2);
  canvas->m_tool = tool;
  // The tool starts from the current advance width, 160.
  EXPECT_EQ(tool->value, 160);
  EXPECT_EQ(canvas->m_rasterizer.hideFlags, 2);
  Move(ScreenX(175), 100);
  Up(ScreenX(175), 100);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  // The right margin sets the width directly to 175 and leaves the outline and the composite
  // untouched.
  EXPECT_EQ(A()->advance[0].x, 175);
  EXPECT_EQ(Point(A(), 0, 0), SHORTPOINT(40, 0));
  EXPECT_EQ(C()->components->data[0].shift[0].x, 0);
}

TEST_F(SubToolTest, ACaretMoveTakesAnUndoPointBeforeItChanges) {
  const std::vector<uint8_t> before = Bytes(A());
  auto* tool = new CARETTOOL(canvas, canvas->m_tool, 0);
  canvas->m_tool = tool;
  EXPECT_EQ(canvas->m_rasterizer.editedCaret, 0);
  // This move carries no button flag.
  Move(ScreenX(95), 10, 0);
  Up(ScreenX(95), 10);
  EXPECT_EQ(A()->anchors->carets.data[0].value, 95);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  EXPECT_EQ(Count(QVGLYPH_CHANGED), 1u);
  ASSERT_TRUE(UndoGlyph(0));
  EXPECT_EQ(Bytes(A()), before);
  // A caret released where it was makes no undo point.
  mainWindow.Clear();
  canvas->m_tool = new CARETTOOL(canvas, canvas->m_tool, 0);
  // A release at the caret's current value of 70 changes nothing, so it makes no undo point.
  Up(ScreenX(70), 10);
  EXPECT_TRUE(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).empty());
}

TEST_F(SubToolTest, LineToolsShowTheirPromptsAndSendTheirValueToTheMeter) {
  struct Case {
    int kind;
    int32_t prompt;
    uint32_t result;
    int32_t x, y;
    uint16_t mask;
    int32_t delta;  // dx or dy of the record: from the advance (160), the caret (70)
  };
  // The deltas are worked from the pointer at 60: baseline dy 60, left margin dx 100, right margin
  // 60 − 160 = −100, caret 60 − 70 = −10.
  const Case cases[] = {
      {0, 22012, 2, 0, 60, METER_Y | METER_DY, 60},
      {1, 22013, 1, 60, 0, METER_X | METER_DX, 100},
      {2, 22014, 1, 60, 0, METER_X | METER_DX, -100},
      {3, 22032, 1, 60, 0, METER_X | METER_DX, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TOOL* tool = c.kind == 0   ? static_cast<TOOL*>(new BASELINETOOL(canvas, canvas->m_tool, 4))
                 : c.kind == 3 ? static_cast<TOOL*>(new CARETTOOL(canvas, canvas->m_tool, 0))
                               : static_cast<TOOL*>(new MARGINTOOL(canvas, canvas->m_tool, c.kind));
    canvas->m_tool = tool;
    EXPECT_EQ(tool->GetPromptId(), c.prompt);
    Move(ScreenX(60), ScreenY(60), 0);
    // The log is cleared after the move, so only the send made by UpdateMeterInfo is counted.
    frame.ClearLog();
    int32_t x = -1, y = -1;
    // The baseline tool returns 2 and fills y; the other tools return 1 and fill x.
    EXPECT_EQ(tool->UpdateMeterInfo(&x, &y, nullptr, nullptr), c.result);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    ASSERT_EQ(frame.LogOf(QVTOOL_METER).size(), 1u);
    EXPECT_EQ(frame.LogOf(QVTOOL_METER)[0].wparam, 1u);
    const METER_INFO& sent = frame.lastMeter;
    EXPECT_EQ(sent.mask, c.mask);
    EXPECT_EQ(c.kind == 0 ? sent.y : sent.x, 60);
    EXPECT_EQ(c.kind == 0 ? sent.dy : sent.dx, c.delta);
    // A right press at (0, 0) cancels the tool before the next case.
    RightDown(0, 0);
  }
}

}  // namespace
}  // namespace subtool_test
