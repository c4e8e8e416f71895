// The eraser on a real glyph window: the brush square's reach, the Ctrl
// rectangle and its dropping, one undo point per wipe restoring the glyph
// byte for byte, and a glyph replaced mid-wipe.
#include <vector>

#include "tests/tools/base/tool_fixture.h"
#include "tools/shape/erase_tool.h"
#include "views/glyph/commands.h"

namespace tool_test {
namespace {

// Whether a node lies on the design point.
bool HasNodeAt(const GLYPH* g, SHORTPOINT p) {
  for (int32_t i = 0; i < g->nodeCount; ++i)
    if (g->GetNode(i)->Point(g->masterCount, 0, 0) == p) return true;
  return false;
}

class EraseToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    GlobalOptions().EraseSize = 5;
    frame->SendMessage(WM_COMMAND, WPARAM(ID_TOOL_ERASE), 0);
    host_test::RunUntilIdle();
    tool = dynamic_cast<ERASETOOL*>(canvas->m_tool);
    ASSERT_NE(tool, nullptr);
    main.sent.clear();
  }
  ERASETOOL* tool = nullptr;
};

TEST_F(EraseToolTest, TheEraseCommandMakesItTheOnlyTool) {
  EXPECT_EQ(tool->previous, nullptr);
  EXPECT_EQ(tool->tool_id, 0);
  EXPECT_EQ(canvas->m_toolChoice, 2);
  EXPECT_EQ(tool->GetPromptId(), 22003);
  EXPECT_TRUE(tool->CanSwitchToEditTool());
}

TEST_F(EraseToolTest, TheBrushReachesItsSizeInPixelsEdgesIncluded) {
  struct Case {
    const char* name;
    int32_t dx, dy;
    bool erased;
  };
  const Case cases[] = {
      {"5 pixels right", 5, 0, true},   {"6 pixels right", 6, 0, false}, {"5 pixels up and left", -5, -5, true},
      {"6 pixels down", 0, 6, false},   {"on the node", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
    // Node (500, 0) of the first square; the pointer is offset from it.
    const POINT node = At(500, 0);
    const POINT pointer{node.x - c.dx, node.y - c.dy};
    Press(pointer);
    Release(pointer);
    EXPECT_EQ(HasNodeAt(Glyph(), SHORTPOINT(500, 0)), !c.erased);
    EXPECT_EQ(Glyph()->nodeCount, c.erased ? 7 : 8);
    frame->Undo();
    host_test::RunUntilIdle();
    EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  }
}

TEST_F(EraseToolTest, AWipeIsOneUndoPointRestoredByteForByte) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  // Along the bottom edge over three nodes of the two squares.
  Press(At(100, 0));
  for (int32_t x = 110; x <= 600; x += 10) Move(At(x, 0));
  Release(At(600, 0));
  EXPECT_FALSE(HasNodeAt(Glyph(), SHORTPOINT(100, 0)));
  EXPECT_FALSE(HasNodeAt(Glyph(), SHORTPOINT(500, 0)));
  EXPECT_FALSE(HasNodeAt(Glyph(), SHORTPOINT(600, 0)));
  EXPECT_TRUE(HasNodeAt(Glyph(), SHORTPOINT(700, 0)));
  const auto saves = main.Of(QVGLYPH_SAVEUNDO);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].wparam, 0u);
  EXPECT_EQ(saves[0].lparam, 0);
  EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
  EXPECT_FALSE(main.Of(QVGLYPH_SELCHANGED).empty());
  EXPECT_EQ(tool->active, 0);
  frame->Undo();
  host_test::RunUntilIdle();
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
}

TEST_F(EraseToolTest, ACtrlRectangleErasesWhatItHoldsOnRelease) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  // Around the right square's two upper nodes, started with Ctrl held.
  Press(At(580, 420), MK_CONTROL);
  EXPECT_EQ(tool->rect_mode, 1);
  Move(At(650, 300), MK_LBUTTON | MK_CONTROL);
  Move(At(720, 300), MK_LBUTTON | MK_CONTROL);
  // Nothing goes before the release.
  EXPECT_EQ(Glyph()->nodeCount, 8);
  EXPECT_EQ(tool->rect, LONGRECT(580, 300, 720, 420));
  Release(At(720, 300), MK_CONTROL);
  EXPECT_FALSE(HasNodeAt(Glyph(), SHORTPOINT(600, 400)));
  EXPECT_FALSE(HasNodeAt(Glyph(), SHORTPOINT(700, 400)));
  EXPECT_TRUE(HasNodeAt(Glyph(), SHORTPOINT(600, 0)));
  EXPECT_TRUE(HasNodeAt(Glyph(), SHORTPOINT(500, 400)));
  EXPECT_EQ(tool->rect_mode, 0);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  frame->Undo();
  host_test::RunUntilIdle();
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
}

TEST_F(EraseToolTest, CtrlDuringAWipeStartsARectangleThatLettingGoDrops) {
  Press(At(300, 200));  // off the outline
  Move(At(350, 200), MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(tool->rect_mode, 1);
  EXPECT_EQ(tool->start_x, 350);
  EXPECT_EQ(tool->start_y, 200);
  // Stretched over the first square's upper right node, then Ctrl let go
  // there: the rectangle goes without erasing, the brush wipes on.
  Move(At(520, 420), MK_LBUTTON | MK_CONTROL);
  Move(At(510, 420), MK_LBUTTON);
  EXPECT_EQ(tool->rect_mode, 0);
  EXPECT_TRUE(HasNodeAt(Glyph(), SHORTPOINT(500, 400)));
  Move(At(700, 404), MK_LBUTTON);
  Release(At(700, 404));
  EXPECT_TRUE(HasNodeAt(Glyph(), SHORTPOINT(500, 400)));
  EXPECT_FALSE(HasNodeAt(Glyph(), SHORTPOINT(700, 400)));
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
}

TEST_F(EraseToolTest, APressWithoutAGlyphDoesNothing) {
  GLYPH* shown = canvas->m_glyph;
  canvas->m_glyph = nullptr;
  Press(At(500, 0));
  EXPECT_EQ(tool->active, 0);
  Release(At(500, 0));
  canvas->m_glyph = shown;
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  EXPECT_TRUE(main.Of(QVGLYPH_CHANGED).empty());
  EXPECT_TRUE(HasNodeAt(Glyph(), SHORTPOINT(500, 0)));
}

TEST_F(EraseToolTest, AGlyphReplacedMidWipeEndsTheWipe) {
  Press(At(300, 200));
  frame->SendMessage(QVWINDOW_SETGLYPH, 1, 0);
  host_test::RunUntilIdle();
  ASSERT_EQ(canvas->m_glyphIndex, 1);
  EXPECT_EQ(tool->active, 0);
  // Glyph 1's square: a drag over its node erases nothing without a press.
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  Move(At(500, 0), MK_LBUTTON);
  Release(At(500, 0));
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
}

}  // namespace
}  // namespace tool_test
