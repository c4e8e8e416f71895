// The Interpolate Nodes tool on a real glyph window: links dragged from
// nodes, the preview, one undo step when the tool ends, Cancel, the link
// menu, selected nodes dragged together, and many links.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/keyboard.h"
#include "platform/host/modal_script.h"
#include "platform/host/virtual_keys.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/shape/morph_tool.h"
#include "tools/shape/set_node_dlg.h"
#include "views/glyph/commands.h"

namespace tool_test {
namespace {

SHORTPOINT NodePoint(const GLYPH* g, int32_t i) { return g->GetNode(i)->Point(g->masterCount, 0, 0); }

std::vector<SHORTPOINT> Points(const GLYPH* g) {
  std::vector<SHORTPOINT> out;
  for (int32_t i = 0; i < g->nodeCount; i++) out.push_back(NodePoint(g, i));
  return out;
}

class MorphToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    ClearModalAnswers();
    ClearModalRequests();
  }
  void TearDown() override {
    ClearModalAnswers();
    ToolTest::TearDown();
  }
  MORPHTOOL* Start() {
    frame->SendMessage(WM_COMMAND, WPARAM(ID_INTERPOLATE_TOOL), 0);
    host_test::RunUntilIdle();
    return dynamic_cast<MORPHTOOL*>(canvas->m_tool);
  }
  void Key(UINT vk) {
    ::SendMessage(Canvas(), WM_KEYDOWN, vk, 0);
    host_test::RunUntilIdle();
  }
  // A link dragged from one design point to another.
  void Drag(SHORTPOINT from, SHORTPOINT to, WPARAM releaseKeys = 0) {
    Move(At(from.x, from.y));
    Press(At(from.x, from.y));
    Move(At(to.x, to.y));
    Release(At(to.x, to.y), releaseKeys);
  }
  static void AnswerMenu(int32_t command) {
    ModalAnswer a;
    a.result = command;
    a.kind = "popupmenu";
    PushModalAnswer(a);
  }
};

TEST_F(MorphToolTest, OneLinkMovesTheWholeMasterWhenEnterAppliesItAsOneUndoStep) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  const std::vector<SHORTPOINT> old = Points(Glyph());
  MORPHTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->tool_id, 17);
  Drag(SHORTPOINT(100, 0), SHORTPOINT(130, 20));
  ASSERT_EQ(tool->links.size(), 1u);
  EXPECT_EQ(tool->links[0].target, SHORTPOINT(130, 20));
  // The preview shows it; the glyph waits for the end of the tool.
  EXPECT_EQ(NodePoint(tool->preview.get(), 5), SHORTPOINT(730, 20));
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  Key(VK_RETURN);
  EXPECT_EQ(canvas->m_tool, bottom);
  for (int32_t i = 0; i < Glyph()->nodeCount; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NodePoint(Glyph(), i), SHORTPOINT(old[size_t(i)].x + 30, old[size_t(i)].y + 20));
  }
  ASSERT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  frame->Undo();
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
}

TEST_F(MorphToolTest, TwoLinksReshapeTheirContourAloneAndCancelKeepsTheGlyph) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  MORPHTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  // The first square's bottom corners: the left one stays (a link dragged
  // back onto its node is a fixed point), the right one goes right.
  Drag(SHORTPOINT(100, 0), SHORTPOINT(100, 0));
  Drag(SHORTPOINT(500, 0), SHORTPOINT(600, 0));
  ASSERT_EQ(tool->links.size(), 2u);
  const GLYPH* p = tool->preview.get();
  EXPECT_EQ(NodePoint(p, 0), SHORTPOINT(100, 0));
  EXPECT_EQ(NodePoint(p, 1), SHORTPOINT(600, 0));
  EXPECT_EQ(NodePoint(p, 2), SHORTPOINT(600, 400));  // x beyond the links moves with the nearer
  for (int32_t i = 4; i < 8; i++) EXPECT_EQ(NodePoint(p, i), NodePoint(Glyph(), i));
  // A press on a linked node resets its link before the new drag.
  Move(At(500, 0));
  Press(At(500, 0));
  EXPECT_EQ(tool->links[1].target, SHORTPOINT(500, 0));
  Release(At(500, 0));
  Key(VK_ESCAPE);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
}

TEST_F(MorphToolTest, SelectedNodesDraggedTogetherKeepTheirOwnPlaces) {
  GLYPH* g = Glyph();
  g->GetNode(0)->header |= nSELECTED;
  g->GetNode(1)->header |= nSELECTED;
  MORPHTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  Drag(SHORTPOINT(100, 0), SHORTPOINT(110, 20));
  ASSERT_EQ(tool->links.size(), 2u);
  EXPECT_EQ(tool->links[1].node, 1);
  // The same offset from node 1's own place, not node 0's target.
  EXPECT_EQ(tool->links[1].target, SHORTPOINT(510, 20));
  Key(VK_RETURN);
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(110, 20));
  EXPECT_EQ(NodePoint(Glyph(), 1), SHORTPOINT(510, 20));
}

TEST_F(MorphToolTest, TheLinkMenuRepeatsRemovesAndSetsDestinations) {
  MORPHTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  // Nothing dragged yet: Repeat Last Link cannot be chosen.
  AnswerMenu(33745);
  Press(At(500, 400), 0, host_test::Button::Right);
  EXPECT_TRUE(tool->links.empty());
  Drag(SHORTPOINT(100, 0), SHORTPOINT(90, 30));
  AnswerMenu(33745);
  Press(At(600, 400), 0, host_test::Button::Right);
  ASSERT_EQ(tool->links.size(), 2u);
  EXPECT_EQ(tool->links[1].target, SHORTPOINT(590, 430));
  // Set Destination through the dialog, titled for links.
  ModalAnswer a;
  a.result = IDOK;
  a.kind = "dialog";
  a.templateId = IDD_SET_NODE;
  a.values = {{IDC_SET_X, "650"}};
  PushModalAnswer(a);
  AnswerMenu(33746);
  Press(At(600, 400), 0, host_test::Button::Right);
  EXPECT_EQ(tool->links[1].target, SHORTPOINT(650, 430));
  bool titled = false;
  for (const ModalRequest& r : GetModalRequests()) titled |= r.caption == "Set Link Destination";
  EXPECT_TRUE(titled);
  // Remove Link drops it; the first stays.
  AnswerMenu(33744);
  Press(At(600, 400), 0, host_test::Button::Right);
  ASSERT_EQ(tool->links.size(), 1u);
  EXPECT_EQ(tool->links[0].node, 0);
  // Ctrl at the release asks for the place; Cancel keeps the dropped one.
  ModalAnswer no;
  no.result = IDCANCEL;
  no.kind = "dialog";
  no.templateId = IDD_SET_NODE;
  PushModalAnswer(no);
  Drag(SHORTPOINT(500, 400), SHORTPOINT(520, 410), MK_CONTROL);
  ASSERT_EQ(tool->links.size(), 2u);
  EXPECT_EQ(tool->links[1].target, SHORTPOINT(520, 410));
  // Remove all Links from the tool's own menu.
  tool->DoCommand(40175, 0);
  EXPECT_TRUE(tool->links.empty());
}

TEST_F(MorphToolTest, AnotherGlyphAppliesTheLinksToTheOldOneAndEndsTheTool) {
  GLYPH* old = Glyph();
  MORPHTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  Drag(SHORTPOINT(100, 0), SHORTPOINT(100, 50));
  frame->ShowGlyph(1, true);
  host_test::RunUntilIdle();
  EXPECT_EQ(Glyph(), *font->glyphs->At(1));
  EXPECT_EQ(canvas->m_tool->tool_id, 0);
  EXPECT_EQ(NodePoint(old, 0), SHORTPOINT(100, 50));
  EXPECT_EQ(NodePoint(old, 4), SHORTPOINT(600, 50));
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(100, 0));
}

TEST_F(MorphToolTest, LinksOnMoreThanFiveHundredTwelveNodesAllApply) {
  // One more contour of 600 nodes round a circle.
  GLYPH* g = Glyph();
  for (int32_t i = 0; i < 600; i++) {
    const double a = 2 * M_PI * i / 600;
    NODE_BUFFER n;
    n.node.header = uint16_t(i == 0 ? nMOVE : nLINE);
    n.points[0] = SHORTPOINT(int16_t(std::lround(300 + 150 * std::cos(a))), int16_t(std::lround(200 + 150 * std::sin(a))));
    g->AddNode(n.Node());
  }
  MORPHTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  // The first square's corner, far from the circle, then every circle node
  // by the same offset: 601 links.
  Drag(SHORTPOINT(100, 0), SHORTPOINT(105, 0));
  for (int32_t i = 8; i < g->nodeCount; i++) tool->NodeCommand(i, 33745);
  EXPECT_EQ(tool->links.size(), 601u);
  std::vector<SHORTPOINT> old = Points(g);
  Key(VK_RETURN);
  ASSERT_EQ(Glyph()->nodeCount, 608);
  for (int32_t i = 0; i < Glyph()->nodeCount; i++) {
    if (i >= 4 && i < 8) continue;  // the second square has no link
    SCOPED_TRACE(i);
    EXPECT_EQ(NodePoint(Glyph(), i), SHORTPOINT(old[size_t(i)].x + 5, old[size_t(i)].y));
  }
  for (int32_t i = 4; i < 8; i++) EXPECT_EQ(NodePoint(Glyph(), i), old[size_t(i)]);
}

}  // namespace
}  // namespace tool_test
