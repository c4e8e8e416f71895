// The Move Node tool and its Set Node dialog: the dialog's arithmetic, the
// tool's clicks on a real glyph window with the dialog answered in advance,
// one undo point for the whole tool, and Esc.
#include <string>
#include <vector>

#include "platform/core/keyboard.h"
#include "platform/host/modal_script.h"
#include "platform/host/virtual_keys.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/shape/set_node_dlg.h"
#include "tools/shape/set_tool.h"
#include "views/glyph/commands.h"

namespace tool_test {
namespace {

// One typed edit, from base (100, 100) and node (200, 100).
struct Case {
  const char* name;
  bool (SET_NODE_VALUES::*handler)(const std::string&);
  const char* text;
  bool moved;
  int32_t x, y;
};

TEST(SetNodeValues, TypedFieldsMoveTheNodeAsTheOthersSay) {
  const Case cases[] = {
      {"angle 90 turns the node about the base", &SET_NODE_VALUES::Angle, "90", true, 100, 200},
      {"angle with a decimal comma", &SET_NODE_VALUES::Angle, "180,0", true, 0, 100},
      {"angle rounding to the present one", &SET_NODE_VALUES::Angle, "0.4", false, 200, 100},
      {"distance", &SET_NODE_VALUES::Distance, " 50", true, 150, 100},
      {"distance with a decimal comma", &SET_NODE_VALUES::Distance, "250,4", true, 350, 100},
      {"offset x", &SET_NODE_VALUES::OffsetX, "-30", true, 70, 100},
      {"offset y", &SET_NODE_VALUES::OffsetY, "+40", true, 200, 140},
      {"absolute x", &SET_NODE_VALUES::X, "7", true, 7, 100},
      {"absolute y", &SET_NODE_VALUES::Y, "-250", true, 200, -250},
      {"text that does not parse", &SET_NODE_VALUES::X, "abc", false, 200, 100},
      {"empty text", &SET_NODE_VALUES::Angle, "", false, 200, 100},
      // Far values stop at the work area's edge instead of wrapping in 16 bits.
      {"x past the limit", &SET_NODE_VALUES::X, "40000", true, 10000, 100},
      {"offset past the limit", &SET_NODE_VALUES::OffsetY, "-99999", true, 200, -10000},
      {"distance past the limit", &SET_NODE_VALUES::Distance, "70000", true, 10000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SET_NODE_VALUES v;
    v.baseX = v.baseY = 100;
    v.nodeX = 200;
    v.nodeY = 100;
    v.Update();
    EXPECT_EQ((v.*c.handler)(c.text), c.moved);
    EXPECT_EQ(v.nodeX, c.x);
    EXPECT_EQ(v.nodeY, c.y);
  }
}

TEST(SetNodeValues, AngleTypedOverFortyFiveMovesOnlyWhenItsRoundedValueDiffers) {
  SET_NODE_VALUES v;
  v.nodeX = v.nodeY = 100;  // 45 degrees from (0, 0), distance 141.42
  v.Update();
  EXPECT_FALSE(v.Angle("45.3"));
  EXPECT_EQ(v.nodeX, 100);
  EXPECT_TRUE(v.Angle("46"));
  EXPECT_EQ(v.nodeX, 98);  // 141.42 cos 46
  EXPECT_EQ(v.nodeY, 102);
}

TEST(SetNodeValues, TheDialogNearTheLowerRightCornerMovesOntoTheScreen) {
  const SIZE window{200, 150}, screen{1000, 700};
  struct Place {
    POINT cursor, at;
  };
  const Place places[] = {{{100, 100}, {108, 108}}, {{990, 690}, {792, 542}}, {{-50, -50}, {0, 0}}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.cursor.x);
    const POINT at = SetDialogPlace(p.cursor, window, screen);
    EXPECT_EQ(at.x, p.at.x);
    EXPECT_EQ(at.y, p.at.y);
  }
  // A window wider than the screen stops at its left edge.
  EXPECT_EQ(SetDialogPlace({500, 500}, {2000, 100}, screen).x, 0);
}

SHORTPOINT NodePoint(const GLYPH* g, int32_t i) { return g->GetNode(i)->Point(g->masterCount, 0, 0); }

std::string Shown(const ModalRequest& r, int32_t id) {
  for (const auto& [control, value] : r.shown)
    if (control == id) return value;
  return "?";
}

class SetToolTest : public ToolTest {
 protected:
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, WPARAM(id), 0);
    host_test::RunUntilIdle();
  }
  void Key(UINT vk) {
    ::SendMessage(Canvas(), WM_KEYDOWN, vk, 0);
    host_test::RunUntilIdle();
  }
  static void Answer(int32_t result, std::vector<std::pair<int32_t, std::string>> values) {
    ModalAnswer a;
    a.result = result;
    a.kind = "dialog";
    a.templateId = IDD_SET_NODE;
    a.values = std::move(values);
    PushModalAnswer(a);
  }
  void SetUp() override {
    ToolTest::SetUp();
    ClearModalAnswers();
    ClearModalRequests();
  }
  void TearDown() override {
    ClearModalAnswers();
    ToolTest::TearDown();
  }
};

TEST_F(SetToolTest, TypedPlacesMoveNodesUnderOneUndoPointThatEscTakesBack) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  Command(ID_SET_TOOL);
  auto* tool = dynamic_cast<SETTOOL*>(canvas->m_tool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->tool_id, 22);
  EXPECT_EQ(tool->GetPromptId(), 22028);
  // The base, away from the outline.
  Press(At(300, 200));
  EXPECT_EQ(tool->base_set, 1);
  EXPECT_EQ(tool->base_point, SHORTPOINT(300, 200));
  EXPECT_EQ(tool->GetPromptId(), 22029);
  EXPECT_TRUE(GetModalRequests().empty());
  // Node 2, the first square's top right (500, 400): turned to 90 degrees.
  Answer(IDOK, {{IDC_SET_ANGLE, "90"}});
  Press(At(500, 400));
  ASSERT_EQ(GetModalRequests().size(), 1u);
  const ModalRequest& shown = GetModalRequests()[0];
  EXPECT_EQ(Shown(shown, IDC_SET_OFFSET_X), "200");
  EXPECT_EQ(Shown(shown, IDC_SET_OFFSET_Y), "200");
  EXPECT_EQ(Shown(shown, IDC_SET_ANGLE), "45.00");
  EXPECT_EQ(Shown(shown, IDC_SET_DISTANCE), "282.84");
  EXPECT_EQ(Shown(shown, IDC_SET_X), "500");
  EXPECT_EQ(Shown(shown, IDC_SET_Y), "400");
  EXPECT_EQ(NodePoint(Glyph(), 2), SHORTPOINT(300, 483));
  // Node 0 (100, 0) by its absolute x.
  Answer(IDOK, {{IDC_SET_X, "150"}});
  Press(At(100, 0));
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(150, 0));
  const auto saves = main.Of(QVGLYPH_SAVEUNDO);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].lparam, 123);
  EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 2u);
  // Esc undoes both moves, and the glyph's change ends the tool.
  Key(VK_ESCAPE);
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(SetToolTest, CancelSegmentsAndHandlesChangeNothing) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  Command(ID_SET_TOOL);
  ASSERT_NE(dynamic_cast<SETTOOL*>(canvas->m_tool), nullptr);
  Press(At(300, 200));
  // A segment's middle picks no node: no dialog.
  Press(At(300, 0));
  EXPECT_TRUE(GetModalRequests().empty());
  // Cancel in the dialog, even after a typed change.
  Answer(IDCANCEL, {{IDC_SET_X, "222"}});
  Press(At(500, 0));
  EXPECT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  // Without an undo point Esc ends the tool at once; the command toggles.
  Key(VK_ESCAPE);
  EXPECT_EQ(canvas->m_tool, bottom);
  Command(ID_SET_TOOL);
  EXPECT_NE(dynamic_cast<SETTOOL*>(canvas->m_tool), nullptr);
  Command(ID_SET_TOOL);
  EXPECT_EQ(canvas->m_tool->tool_id, 0);
}

TEST_F(SetToolTest, AFarTypedPositionStopsAtTheWorkAreaEdge) {
  Command(ID_SET_TOOL);
  Press(At(300, 200));
  Answer(IDOK, {{IDC_SET_Y, "40000"}});
  Press(At(500, 400));
  EXPECT_EQ(NodePoint(Glyph(), 2), SHORTPOINT(500, 10000));
}

}  // namespace
}  // namespace tool_test
