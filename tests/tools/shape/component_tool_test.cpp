// The component tool on a real glyph window: corner and move drags, clicks,
// keys, its commands and the clipboard block it writes.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/font/glyph_collection.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/clipboard_blocks.h"
#include "platform/core/keyboard.h"
#include "platform/host/clipboard.h"
#include "platform/host/virtual_keys.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/box_tool.h"
#include "tools/shape/component_tool.h"

namespace tool_test {
namespace {

// Glyph 3, shown: no outline of its own, advance 800, three components of
// glyph 1 (its square x 100..500, y 0..400): 0 as it is, 1 at half size
// shifted by (480, 0) (placed 530..730 x 0..200), 2 at a quarter shifted by
// (600, 300) (placed 625..725 x 300..400).
class ComponentToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    GLYPH* g = new GLYPH(1);
    g->SetName("composite", 0);
    g->advance[0] = SHORTPOINT(800, 0);
    g->components = std::make_unique<EXARRAY<SEACDATA>>();
    const struct {
      int16_t x, y;
      double s;
    } parts[] = {{0, 0, 1.0}, {480, 0, 0.5}, {600, 300, 0.25}};
    for (const auto& p : parts) {
      SEACDATA c;
      c.glyphIndex = 1;
      c.shift[0] = SHORTPOINT(p.x, p.y);
      c.scale[0] = {p.s, p.s};
      g->components->Append(&c, 1);
    }
    font->glyphs->Append(&g, 1);
    font->MapIndexCells();
    frame->SendMessage(QVWINDOW_SETGLYPH, 3, 0);
    host_test::RunUntilIdle();
    ASSERT_EQ(Glyph(), g);
    // The new glyph refits the view.
    OneUnitPerPixel();
    log.clear();
    main.sent.clear();
  }
  void TearDown() override {
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_RIGHT, VK_UP}) SetKeyState(vk, false);
    ToolTest::TearDown();
  }
  SEACTOOL* Start(int32_t component = 0) {
    return Stack(new SEACTOOL(canvas, canvas->m_tool, component, nullptr));
  }
  SEACDATA& Component(int32_t i) const { return Glyph()->components->data[i]; }
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, WPARAM(id), 0);
    host_test::RunUntilIdle();
  }
  void Key(UINT vk, UINT message = WM_KEYDOWN) {
    ::SendMessage(Canvas(), message, vk, 1);
    host_test::RunUntilIdle();
  }
  void Drag(POINT from, POINT to, WPARAM keys = 0) {
    Press(from, keys);
    Move(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, keys);
    Move(to, keys);
    Release(to, keys);
  }
  size_t Saves() { return main.Of(QVGLYPH_SAVEUNDO).size(); }
};

struct CornerCase {
  const char* name;
  SHORTPOINT from, to;
  WPARAM keys;
  double sx, sy;
  SHORTPOINT shift;
};

TEST_F(ComponentToolTest, CornerDragsScaleMirrorAndKeepTheFixedCorner) {
  const CornerCase cases[] = {
      {"upper right inwards", {500, 400}, {300, 200}, 0, 0.5, 0.5, {50, 0}},
      // Shift: the larger factor wins, the upper right corner stays.
      {"lower left with Shift", {100, 0}, {300, 100}, MK_SHIFT, 0.75, 0.75, {125, 100}},
      // Ctrl: the opposite corner mirrors through the old centre (300, 200).
      {"upper right with Ctrl", {500, 400}, {400, 300}, MK_CONTROL, 0.5, 0.5, {150, 100}},
      // Past the fixed corner: a negative scale keeps the component in place, mirrored.
      {"lower left past the right edge", {100, 0}, {600, 0}, 0, -0.25, 1.0, {625, 0}},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
    main.sent.clear();
    SEACTOOL* tool = Start(0);
    Drag(At(c.from.x, c.from.y), At(c.to.x, c.to.y), c.keys);
    ASSERT_EQ(canvas->m_tool, tool);
    EXPECT_DOUBLE_EQ(Component(0).scale[0].x, c.sx);
    EXPECT_DOUBLE_EQ(Component(0).scale[0].y, c.sy);
    EXPECT_EQ(Component(0).shift[0], c.shift);
    EXPECT_EQ(Component(1).shift[0], SHORTPOINT(480, 0));
    // One undo point for the drag, then the change is announced.
    ASSERT_EQ(Saves(), 1u);
    EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO)[0].lparam, SEACTOOL::kUndoKind);
    EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
    // The undo point restores the glyph byte for byte; the tool ends.
    frame->Undo();
    host_test::RunUntilIdle();
    EXPECT_EQ(Bytes(font.get(), Glyph()), before);
    EXPECT_EQ(canvas->m_tool, bottom);
  }
}

TEST_F(ComponentToolTest, EscDuringADragTakesItBackAndEndsTheTool) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  Start(0);
  Press(At(300, 300));
  Move(At(340, 320));
  Move(At(380, 340));
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(80, 40));
  Key(VK_ESCAPE);
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_EQ(canvas->m_tool, bottom);
  // With nothing running Esc ends the tool without an undo.
  main.sent.clear();
  Start(0);
  Key(VK_ESCAPE);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(Saves(), 0u);
}

TEST_F(ComponentToolTest, ClicksChangeTheSelectionOnlyAndAClickOnNothingEndsTheTool) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  SEACTOOL* tool = Start(0);
  char status[64];
  tool->GetStatusText(status, sizeof status);
  EXPECT_STREQ(status, "b");
  // A press on component 1's outline, 2 pixels of wobble: a click.
  Press(At(730, 100));
  Move(At(732, 101));
  Release(At(732, 101));
  EXPECT_EQ(tool->selection, std::vector<int32_t>{1});
  EXPECT_EQ(tool->current, 1);
  // The meter: the shift, and the scale in percent.
  char dx[128], dy[128];
  EXPECT_EQ(tool->UpdateMeterInfo(nullptr, nullptr, dx, dy), 12u);
  EXPECT_STREQ(dx, "DX: 480");
  EXPECT_STREQ(dy, "DY: 0");
  EXPECT_EQ(frame->lastMeter.x, 480);
  EXPECT_EQ(frame->lastMeter.dx, 50);
  // Shift-click adds component 2; Shift-click on 1 moves it to the end.
  SetKeyState(VK_SHIFT, true);
  Press(At(725, 350), MK_SHIFT);
  Release(At(725, 350), MK_SHIFT);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{1, 2}));
  Press(At(730, 100), MK_SHIFT);
  Release(At(730, 100), MK_SHIFT);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(tool->current, 1);
  SetKeyState(VK_SHIFT, false);
  tool->GetStatusText(status, sizeof status);
  EXPECT_STREQ(status, "Selected: 2");
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_EQ(Saves(), 0u);
  // Empty space.
  Press(At(300, -40));
  Release(At(300, -40));
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(ComponentToolTest, AMarqueeFromEmptySpaceSelectsTheComponentsItMeets) {
  SEACTOOL* tool = Start(0);
  Drag(At(510, -40), At(735, 450));
  ASSERT_EQ(canvas->m_tool, tool);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Saves(), 0u);
  // A marquee of at most 4 pixels selects nothing.
  Press(At(300, -40));
  Move(At(304, -40));
  Release(At(304, -40));
  ASSERT_EQ(canvas->m_tool, tool);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{1, 2}));
}

TEST_F(ComponentToolTest, AMarqueeOfTheToolBelowThatMeetsOnlyComponentsHandsThemOver) {
  bottom->passToBase = true;
  const POINT from = At(510, -40), to = At(735, 450);
  const RECT start{from.x, from.y, from.x, from.y};
  Stack(new SELECTTOOL(canvas, bottom, &start, 1));
  Move(At(600, 200));
  Move(to);
  Release(to);
  auto* tool = dynamic_cast<SEACTOOL*>(canvas->m_tool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->previous, bottom);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{1, 2}));
  Key(VK_ESCAPE);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(ComponentToolTest, PastedComponentsComeBackSelectedInTheTool) {
  SEACTOOL* tool = Start(2);
  Command(57635);  // Cut
  ASSERT_EQ(Glyph()->components->count, 2);
  Command(57637);  // Paste: the frame's
  ASSERT_EQ(canvas->m_tool, tool);
  ASSERT_EQ(Glyph()->components->count, 3);
  EXPECT_EQ(Component(2).shift[0], SHORTPOINT(600, 300));
  EXPECT_DOUBLE_EQ(Component(2).scale[0].y, 0.25);
  EXPECT_EQ(tool->selection, std::vector<int32_t>{2});
  // Pasted with the component tool ended: it comes back over the edit tool.
  Key(VK_ESCAPE);
  ASSERT_EQ(canvas->m_tool, bottom);
  Command(57637);
  tool = dynamic_cast<SEACTOOL*>(canvas->m_tool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->selection, std::vector<int32_t>{3});
}

TEST_F(ComponentToolTest, SeveralSelectedMoveByTheSameDeltaAndOfferNoCorners) {
  SEACTOOL* tool = Start(1);
  Command(32873);  // Select All
  ASSERT_EQ(tool->selection, (std::vector<int32_t>{0, 1, 2}));
  // The union's lower-left corner is no handle now: a press there moves.
  Drag(At(100, 0), At(130, 50));
  const SHORTPOINT expected[] = {{30, 50}, {510, 50}, {630, 350}};
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_EQ(Component(i).shift[0], expected[i]) << i;
    EXPECT_DOUBLE_EQ(Component(i).scale[0].x, i == 0 ? 1.0 : i == 1 ? 0.5 : 0.25);
  }
  EXPECT_EQ(Saves(), 1u);
}

TEST_F(ComponentToolTest, ArrowRunsShareAnUndoPointAndGoDiagonalWithTwoKeys) {
  SEACTOOL* tool = Start(0);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(2, 0));
  EXPECT_EQ(Saves(), 1u);
  // Right held, Up pressed: from the second step on both move.
  SetKeyState(VK_RIGHT, true);
  SetKeyState(VK_UP, true);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(3, 2));
  SetKeyState(VK_RIGHT, false);
  SetKeyState(VK_UP, false);
  Key(VK_UP, WM_KEYUP);
  EXPECT_EQ(tool->diagonal, 0);
  // A new run after the keys are up: a new undo point; Ctrl steps 100.
  SetKeyState(VK_CONTROL, true);
  Key(VK_LEFT);
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(-97, 2));
  EXPECT_EQ(Saves(), 2u);
  // Page Up on the first selects the last; Tab on the last the first.
  Key(VK_PRIOR);
  EXPECT_EQ(tool->current, 2);
  Key(VK_TAB);
  EXPECT_EQ(tool->current, 0);
}

TEST_F(ComponentToolTest, MirrorsScaleAndCenterPlaceTheComponent) {
  SEACTOOL* tool = Start(1);
  // H Mirror twice gives back scale and shift.
  tool->DoCommand(40113, 0);
  EXPECT_DOUBLE_EQ(Component(1).scale[0].x, -0.5);
  EXPECT_EQ(Component(1).shift[0], SHORTPOINT(780, 0));  // still 530..730
  tool->DoCommand(40113, 0);
  EXPECT_DOUBLE_EQ(Component(1).scale[0].x, 0.5);
  EXPECT_EQ(Component(1).shift[0], SHORTPOINT(480, 0));
  // Set Scale 100% keeps the lower-left corner (530, 0).
  tool->DoCommand(40112, 0);
  EXPECT_DOUBLE_EQ(Component(1).scale[0].y, 1.0);
  EXPECT_EQ(Component(1).shift[0], SHORTPOINT(430, 0));
  EXPECT_EQ(Saves(), 3u);
  // Several selected: each keeps its shift.
  Command(32873);
  tool->DoCommand(40112, 0);
  EXPECT_EQ(Component(2).shift[0], SHORTPOINT(600, 300));
  EXPECT_DOUBLE_EQ(Component(2).scale[0].x, 1.0);
  // Center on a 12 degree italic: right of the plain centre (100) by
  // sin 12 times the centre's height 200.
  font->info.italic_angle = -12;
  tool->SelectComponent(0);
  tool->DoCommand(40116, 0);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(142, 0));
}

TEST_F(ComponentToolTest, CopyMetricsAndAnchorsComeFromTheReferencedGlyph) {
  Glyph()->advance[0] = SHORTPOINT(850, 0);
  GLYPH* base = font->GetGlyph(1);
  base->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR top;
  std::strcpy(top.name, "top");
  top.positions[0] = {300, 700};
  base->anchors->anchors.Append(&top, 1);
  SEACTOOL* tool = Start(1);
  // The whole glyph moves so that component 1 stands at x 0; the advance
  // becomes the referenced glyph's.
  tool->DoCommand(40199, 0);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(-480, 0));
  EXPECT_EQ(Component(1).shift[0], SHORTPOINT(0, 0));
  EXPECT_EQ(Component(2).shift[0], SHORTPOINT(120, 300));
  EXPECT_EQ(Glyph()->advance[0].x, 800);
  tool->DoCommand(40195, 0);
  ASSERT_NE(Glyph()->anchors, nullptr);
  ASSERT_EQ(Glyph()->anchors->anchors.count, 1);
  EXPECT_STREQ(Glyph()->anchors->anchors.data[0].name, "top");
  EXPECT_EQ(Glyph()->anchors->anchors.data[0].positions[0].x, 300);
  EXPECT_EQ(Glyph()->anchors->anchors.data[0].positions[0].y, 700);
  EXPECT_EQ(Saves(), 2u);
}

TEST_F(ComponentToolTest, DecomposeAndDeleteFollowTheLoweredIndexes) {
  SEACTOOL* tool = Start(0);
  ASSERT_TRUE(tool->SelectComponents({0, 2}));
  tool->DoCommand(40110, 0);
  // Components 0 and (then) 1 became outline; the middle one is left.
  ASSERT_NE(Glyph()->components, nullptr);
  ASSERT_EQ(Glyph()->components->count, 1);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(480, 0));
  EXPECT_EQ(Glyph()->nodeCount, 8);
  SHORTRECT box;
  Glyph()->CONTOUR::GetBounds(&box, 0);
  EXPECT_EQ(box, SHORTRECT(100, 0, 725, 400));
  EXPECT_EQ(tool->selection, std::vector<int32_t>{0});
  EXPECT_EQ(Saves(), 1u);
  // Deleting the last component ends the tool and drops the array.
  tool->DoCommand(40111, 0);
  EXPECT_EQ(Glyph()->components, nullptr);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(ComponentToolTest, CutPutsTokensNotAddressesOnTheClipboardUnderOneUndoPoint) {
  SEACTOOL* tool = Start(0);
  ASSERT_TRUE(tool->SelectComponents({2, 1}));
  Command(57635);  // Cut
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(GetClipboardData(RegisterClipboardFormat("QV Components"), bytes));
  COMPONENT_BLOCK block;
  ASSERT_TRUE(ReadComponentBlock(bytes.data(), bytes.size(), true, block, nullptr));
  EXPECT_EQ(block.moduleToken, GlyphCollectionModuleToken());
  EXPECT_EQ(block.fontToken, GlyphCollectionFontToken(font.get()));
  EXPECT_EQ(block.units, 1000);
  ASSERT_EQ(block.entries.size(), 2u);
  EXPECT_EQ(block.entries[0].name, "b");
  EXPECT_EQ(block.entries[0].record.shift[0], SHORTPOINT(600, 300));
  // The outline as placed: a quarter of the square at (600, 300).
  SHORTRECT placed;
  block.entries[0].outline->GetBounds(&placed, 0);
  EXPECT_EQ(placed, SHORTRECT(625, 300, 725, 400));
  EXPECT_DOUBLE_EQ(block.entries[1].record.scale[0].x, 0.5);
  // The same head read by fontTools' charstring number decoding.
  const std::string path = ::testing::TempDir() + "component_block.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/tools/shape/check_component_block.py " + path + " 1000 1 2 b 1 600 300 0.25";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_EQ(Glyph()->components->count, 1);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(0, 0));
  EXPECT_EQ(Saves(), 1u);
  // One selected: the singular format.
  tool->Copy();
  EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat("QV Component")));
}

TEST_F(ComponentToolTest, CommandStatesFollowTheSelection) {
  SEACTOOL* tool = Start(0);
  struct State {
    UINT id;
    int32_t one, several;
  } states[] = {{40196, 0, 1}, {40112, 0, 1}, {40116, 1, 0}, {40113, 1, 0},
                {40198, 0, 0}, {40111, 1, 1}, {40195, 0, 0}, {40197, 1, 0}};
  for (const State& s : states) {
    SCOPED_TRACE(s.id);
    int32_t enable = -1, check = -1;
    tool->SelectComponent(0);
    tool->OnUpdateToolCommand(s.id, &enable, &check);
    EXPECT_EQ(enable, s.one);
    EXPECT_EQ(check, 0);
    tool->SelectComponents({1, 2});
    tool->OnUpdateToolCommand(s.id, &enable, &check);
    EXPECT_EQ(enable, s.several);
  }
  // Make First is offered above 0 only.
  tool->SelectComponent(2);
  int32_t enable = 0, check = 0;
  tool->OnUpdateToolCommand(40198, &enable, &check);
  EXPECT_EQ(enable, 1);
  tool->DoCommand(40198, 0);
  EXPECT_EQ(Component(0).shift[0], SHORTPOINT(600, 300));
  EXPECT_EQ(Component(2).shift[0], SHORTPOINT(0, 0));
  EXPECT_EQ(tool->current, 0);
}

TEST_F(ComponentToolTest, EditCompositeStartsTheToolOnTheFirstComponent) {
  Command(33169);
  auto* tool = dynamic_cast<SEACTOOL*>(canvas->m_tool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->tool_id, 4);
  EXPECT_NE(tool->cursor, nullptr);
  EXPECT_EQ(tool->selection, std::vector<int32_t>{0});
  Key(VK_ESCAPE);
  ASSERT_EQ(canvas->m_tool, bottom);
}

}  // namespace
}  // namespace tool_test
