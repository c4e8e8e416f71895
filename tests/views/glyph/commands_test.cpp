/*
 * Drives RouteGlyphCommand against a glyph frame that has no window of its own, and checks what
 * running and updating each command does. Layer, lock and snap toggles flip one bit in their word
 * and store it in the global options. Zoom-mode and base-tool commands set and mark their state,
 * the status panes show tool prompts and the current node, and some commands only send notices to
 * a recording main window. The fixture starts a headless host, makes the recording window the main
 * window, and builds the canvas before the frame that borrows it. Teardown undoes these steps in
 * reverse order.
 */
#include "views/glyph/commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/cmd_target.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/controls.h"
#include "platform/host/dialog_template.h"
#include "tests/support/outline_text.h"
#include "tests/support/recording_window.h"
#include "tests/support_host/host_harness.h"
#include "ui/res_string.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_complete.h"
#include "views/glyph/layer_toggles.h"
#include "views/glyph/tool.h"
#include "tests/support/options_guard.h"

namespace {

// A glyph frame without a window of its own over a canvas the test holds;
// its scroll bars live in a plain window, since fitting sets their ranges.
class TestFrame : public CCompleteEditFrame {
 public:
  // Borrows the fixture's canvas and gives both scroll bars a 200 by 200 popup parent. Fitting the
  // view sets their ranges, so they must be real controls.
  explicit TestFrame(CEditWnd* canvas) {
    m_canvas = canvas;
    holder_.Create(nullptr, "", WS_POPUP, RECT{0, 0, 200, 200}, nullptr, 0);
    m_hScroll.CreateControl(DIK_HSCROLL, 0, "", 0, &holder_);
    m_vScroll.CreateControl(DIK_VSCROLL, 0, "", 0, &holder_);
  }
  // Exposed so a test can create the canvas as a child of the same window, as the zoom-step test
  // does.
  CWnd& Holder() { return holder_; }
  // Drops the borrowed canvas pointer first, because the fixture destroys the canvas itself right
  // after resetting the frame. The scroll bars go before their holder, which is their parent.
  ~TestFrame() override {
    m_canvas = nullptr;
    m_hScroll.DestroyWindow();
    m_vScroll.DestroyWindow();
    holder_.DestroyWindow();
  }

 private:
  CWnd holder_;
};

// A tool that names its prompt and status text and may claim updates.
class TestTool : public TOOL {
 public:
  // The kind goes into tool_id, which the routed updates read for radio marks and to see whether
  // the zoom tool is already current. A prompt of 0 stands for a tool that names no prompt of its
  // own.
  TestTool(CEditWnd* view, int32_t kind, int32_t prompt) : TOOL(view, nullptr), prompt_(prompt) { tool_id = kind; }
  int32_t GetPromptId() override { return prompt_; }
  // Always writes the same text so the tool-text pane can be compared exactly; snprintf cuts it to
  // the given size.
  void GetStatusText(char* buffer, int32_t size) override { std::snprintf(buffer, size_t(size), "%s", "12 nodes"); }
  // Claims only the id in `claimed`, reporting it disabled and checked. For every other id it
  // returns 0, so the frame's own handler decides.
  BOOL OnUpdateCommand(UINT id, int32_t* enable, int32_t* check) override {
    if (id != claimed) return 0;
    *enable = 0;
    *check = 1;
    return 1;
  }
  UINT claimed = 0;

 private:
  int32_t prompt_;
};

class GlyphCommands : public ::testing::Test {
 protected:
  // Order matters: the host runs before options and windows exist, and the canvas is built before
  // the frame, which stores its pointer. Messages recorded during setup are cleared so each test
  // counts only its own.
  void SetUp() override {
    host_test::StartHeadlessHost();
    GlobalOptions().Init();
    SetMainWindow(main.GetHandle());
    canvas = std::make_unique<CEditWnd>();
    frame = std::make_unique<TestFrame>(canvas.get());
    main.Clear();
  }
  // The reverse of SetUp: the frame, which points at the canvas, goes first.
  void TearDown() override {
    frame.reset();
    canvas.reset();
    SetMainWindow(nullptr);
  }
  // A font and a glyph shown on the canvas.
  void ShowGlyph() {
    font = std::make_unique<FONT>();
    glyph = std::make_unique<GLYPH>(1);
    // Four nodes: a move to (100, 0), then lines to (300, 0), (300, 500) and (100, 500). The
    // node-pane test reads node 2 as (300, 500).
    for (const char* line : {"M 100 0", "L 300 0", "L 300 500", "L 100 500"}) AddOutlineTextNode(*glyph, line);
    // The fixture keeps ownership of font and glyph; the canvas only points at them.
    canvas->m_font = font.get();
    canvas->m_glyph = glyph.get();
    canvas->m_glyphIndex = 0;
  }
  // Fails the test when no handler takes the update, so callers can trust that the returned CCmdUI
  // was filled by one.
  CCmdUI Update(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(RouteGlyphCommand(*frame, id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui;
  }
  // Returns whether some handler took the command; false means the id is not routed here.
  bool Run(UINT id) { return RouteGlyphCommand(*frame, id, CN_COMMAND, nullptr, nullptr); }
  // Counts notices with code 2013 and value 0 since the last Clear; each toggle in the table test
  // must send exactly one.
  size_t FlagNotices() const {
    size_t n = 0;
    for (const auto& m : main.MessagesOf(QVFRAME_NOTIFY)) n += m.wparam == 2013 && m.lparam == 0;
    return n;
  }

  // Declared first, so it is destroyed after every other member, windows included.
  OptionsGuard options;
  RecordingWindow main;
  std::unique_ptr<CEditWnd> canvas;
  std::unique_ptr<TestFrame> frame;
  std::unique_ptr<FONT> font;
  std::unique_ptr<GLYPH> glyph;
};

// Each case gives an id, its word and its bit. Running it XORs that bit, leaves the other two
// words alone, copies the bit into the matching option, sends one notice and shows the bit as the
// check. A second run restores the word. For example, 32862 flips 0x100 of layers and PaintStyleEx
// follows.
TEST_F(GlyphCommands, TogglesSwitchTheirBitInTheirWordAndStoreIt) {
  ShowGlyph();
  struct Case {
    UINT id;
    int32_t word;  // 0 layers, 1 lock, 2 snap
    uint32_t bit;
  } cases[] = {
      {32859, 0, 0x1},     {32862, 0, 0x100},    {32857, 0, 0x10000}, {33620, 0, 0x20000000},
      {33402, 1, 0x10},    {33407, 1, 0x40},     {33409, 1, 0x400},   {33413, 2, 0x8},
      {33414, 2, 0x10},    {33551, 2, 0x200},
  };
  for (const Case& c : cases) {
    // The second and third pointers are layers3 and layers2, paired with the lock and snap options
    // in that order.
    uint32_t* words[3] = {&canvas->m_view.layers, &canvas->m_view.layers3, &canvas->m_view.layers2};
    int32_t* options[3] = {&GlobalOptions().PaintStyleEx, &GlobalOptions().LockStyleEx, &GlobalOptions().SnapStyleEx};
    // Taken fresh for each case, so the cases need not start from a known word.
    const uint32_t before[3] = {*words[0], *words[1], *words[2]};
    main.Clear();
    ASSERT_TRUE(Run(c.id)) << c.id;
    for (int32_t w = 0; w < 3; ++w)
      EXPECT_EQ(*words[w], w == c.word ? before[w] ^ c.bit : before[w]) << c.id << " word " << w;
    // Only the toggled bit is compared; other option bits are outside this rule.
    EXPECT_EQ(uint32_t(*options[c.word]) & c.bit, *words[c.word] & c.bit) << c.id;
    EXPECT_EQ(FlagNotices(), 1u) << c.id;
    EXPECT_EQ(Update(c.id).m_check, (*words[c.word] & c.bit) ? 1 : 0) << c.id;
    ASSERT_TRUE(Run(c.id));
    EXPECT_EQ(*words[c.word], before[c.word]) << c.id << " twice";
  }
}

TEST_F(GlyphCommands, TheStoredLayerWordNeverHoldsTheTransientBits) {
  ShowGlyph();
  // With every view bit set, the toggle below clears 0x100.
  canvas->m_view.layers = 0xFFFFFFFF;  // grey blend fill 0x200 and layers suppressed 0x1000000 included
  ASSERT_TRUE(Run(32862));            // "Fill Outline" off
  EXPECT_EQ(canvas->m_view.layers, 0xFFFFFEFFu);
  // The stored word also drops 0x200 and 0x1000000: 0xFFFFFFFF without those two is 0xFEFFFDFF,
  // which is then ANDed with the view word 0xFFFFFEFF.
  EXPECT_EQ(uint32_t(GlobalOptions().PaintStyleEx), 0xFEFFFDFFu & 0xFFFFFEFFu);
  ASSERT_TRUE(Run(32862));
  // Turning the bit back on restores every view bit, while the stored option still lacks the two
  // transient ones.
  EXPECT_EQ(canvas->m_view.layers, 0xFFFFFFFFu);
  EXPECT_EQ(uint32_t(GlobalOptions().PaintStyleEx), 0xFEFFFDFFu);
}

TEST_F(GlyphCommands, ToggleUpdatesNeedAGlyphAndNodePositionsNeedNodes) {
  canvas->m_view.layers = 0x4000000;  // node positions on, nodes off
  // Without a glyph the toggle is disabled, yet its check still follows the word.
  CCmdUI ui = Update(33343);
  EXPECT_FALSE(ui.m_enabled);
  EXPECT_EQ(ui.m_check, 1);
  ShowGlyph();
  ui = Update(33343);
  EXPECT_FALSE(ui.m_enabled);  // disabled while nodes are hidden, but keeps its mark
  EXPECT_EQ(ui.m_check, 1);
  // Bit 0x1 is the nodes layer; once it is on, the node-positions toggle enables, and so does the
  // lock toggle 33402.
  canvas->m_view.layers |= 0x1;
  EXPECT_TRUE(Update(33343).m_enabled);
  EXPECT_TRUE(Update(33402).m_enabled);
  // With the glyph pointer cleared, the layer toggle 32859 and the snap toggle 33413 disable
  // again.
  canvas->m_glyph = nullptr;
  EXPECT_FALSE(Update(32859).m_enabled);
  EXPECT_FALSE(Update(33413).m_enabled);
}

// Looks up each id and ORs its bit into its word's union, failing on a bit already taken. The
// final unions pin the whole set, and 33412 must not be a toggle.
TEST_F(GlyphCommands, EveryToggleIdIsOnceInTheTableAndBitsAreUniquePerWord) {
  const UINT ids[] = {32859, 32860, 32861, 32858, 32862, 33612, 33398, 33400, 33803, 33813, 32857, 32856, 32855,
                      32972, 32807, 32939, 33401, 33343, 33620, 33404, 33403, 33405, 33402, 33408, 33407, 33410,
                      33411, 33406, 33409, 33416, 33415, 33417, 33413, 33414, 33420, 33419, 33421, 33418, 33551};
  uint32_t seen[3] = {0, 0, 0};
  for (UINT id : ids) {
    const LAYER_TOGGLE* t = FindLayerToggle(id);
    ASSERT_NE(t, nullptr) << id;
    // The word enumerator serves as the index into seen.
    uint32_t& used = seen[int32_t(t->word)];
    EXPECT_EQ(used & t->bit, 0u) << id;
    used |= t->bit;
  }
  EXPECT_EQ(seen[int32_t(LAYER_WORD::Layers)], 0x24FDF987u);
  EXPECT_EQ(seen[int32_t(LAYER_WORD::Lock)], 0x7F7u);
  EXPECT_EQ(seen[int32_t(LAYER_WORD::Snap)], 0x3FFu);
  EXPECT_EQ(FindLayerToggle(33412), nullptr);
}

TEST_F(GlyphCommands, ZoomModeCommands) {
  struct Case {
    UINT id;
    int32_t mode;
  } cases[] = {{33065, 1},  {33613, 2},  {33614, 3},  {33066, 4},  {33067, 5},  {33068, 6},
               {33069, 7},  {33071, 8},  {33072, 9},  {33726, 10}, {33652, 11}, {33653, 12},
               {33654, 13}, {33655, 14}, {33656, 15}};
  // Modes 1 to 15 each have one command; running one sets both the frame's mode and the stored
  // option, leaving 15 after the last case.
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomModeOfCommand(c.id), c.mode);
    ASSERT_TRUE(Run(c.id));
    EXPECT_EQ(frame->GetZoomMode(), c.mode) << c.id;
    EXPECT_EQ(GlobalOptions().EditZoomMode, c.mode) << c.id;
  }
  // 33064 maps to no mode, that is, 0.
  EXPECT_EQ(ZoomModeOfCommand(33064), 0);
  // "Custom" starts the zoom tool and keeps the mode.
  ASSERT_TRUE(Run(33064));
  EXPECT_EQ(frame->GetZoomMode(), 15);
  ShowGlyph();
  // With a glyph every mode command is enabled, and only the current mode, 15, is checked.
  for (const Case& c : cases) {
    const CCmdUI ui = Update(c.id);
    EXPECT_TRUE(ui.m_enabled);
    EXPECT_EQ(ui.m_check, c.mode == 15 ? 1 : 0) << c.id;
  }
  // Without a zoom combo "Custom" shows no mark.
  EXPECT_EQ(Update(33064).m_check, 0);
}

TEST_F(GlyphCommands, BaseToolsSetTheChoiceAndShowItAsARadioMark) {
  ShowGlyph();
  struct Case {
    UINT id;
    int32_t choice;
  } cases[] = {{32847, 1}, {32848, 2}, {32903, 3}, {32850, 4}, {33235, 7}, {33291, 8}};
  // After each run exactly the command just run carries the radio mark, and every base-tool
  // command stays enabled.
  for (const Case& c : cases) {
    ASSERT_TRUE(Run(c.id));
    EXPECT_EQ(canvas->m_toolChoice, c.choice) << c.id;
    for (const Case& other : cases) {
      const CCmdUI ui = Update(other.id);
      EXPECT_TRUE(ui.m_enabled) << other.id;
      EXPECT_EQ(ui.m_radio, other.id == c.id) << c.id << " shown as " << other.id;
    }
  }
  // Sketch again returns to the Edit tool.
  ASSERT_TRUE(Run(33291));
  // Choice 1 is the one the Edit command 32847 sets in the table above.
  EXPECT_EQ(canvas->m_toolChoice, 1);
  // The contour tool needs the outline unlocked.
  canvas->m_view.layers3 |= 0x10;
  // Bit 0x10 of layers3 is the outline lock. It disables only the contour choice 32903; the Edit
  // tool stays enabled.
  EXPECT_FALSE(Update(32903).m_enabled);
  EXPECT_TRUE(Update(32847).m_enabled);
  // A stacked tool of its own kind takes the radio mark away.
  canvas->m_tool = new TestTool(canvas.get(), 1, 0);
  EXPECT_FALSE(Update(32847).m_radio);
  canvas->m_glyph = nullptr;
  // Without a glyph the base-tool commands disable.
  EXPECT_FALSE(Update(32848).m_enabled);
}

TEST_F(GlyphCommands, TheZoomToolStartsOnlyWhenItIsNotCurrent) {
  ShowGlyph();
  // A stacked tool of kind 1 counts as the current zoom tool, so 32851 changes nothing and 34071
  // shows as checked.
  canvas->m_tool = new TestTool(canvas.get(), 1, 0);
  ASSERT_TRUE(Run(32851));
  EXPECT_EQ(frame->IsFreeZoom(), 0);  // already the zoom tool: nothing
  EXPECT_EQ(Update(34071).m_check, 1);
  // Emptying the tool stack lets 34071 start free zoom and ask the main window once for state 3
  // with value 1; 32851 then reads unchecked.
  canvas->DeleteTools();
  main.Clear();
  ASSERT_TRUE(Run(34071));
  EXPECT_EQ(frame->IsFreeZoom(), 1);
  const auto states = main.MessagesOf(QVFRAME_SETSTATE);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].wparam, 3u);
  EXPECT_EQ(states[0].lparam, 1);
  EXPECT_EQ(Update(32851).m_check, 0);
}

TEST_F(GlyphCommands, StatusPanesWithAndWithoutATool) {
  ShowGlyph();
  CCmdUI prompt = Update(ID_PANE_PROMPT);
  ASSERT_TRUE(prompt.m_textSet);
  EXPECT_EQ(prompt.m_text, GetResString(59504));
  // Checking the prefix as well keeps a wrong id from passing just because both sides are the same
  // string.
  EXPECT_EQ(prompt.m_text.rfind("Use mouse to manipulate objects", 0), 0u);
  // With no tool, the tool-text pane is empty.
  EXPECT_EQ(Update(ID_PANE_TOOL_TEXT).m_text, "");
  auto* tool = new TestTool(canvas.get(), 0, 57345);
  canvas->m_tool = tool;
  // A tool's prompt id replaces the general prompt 59504, and its status text fills the tool-text
  // pane.
  EXPECT_EQ(Update(ID_PANE_PROMPT).m_text, GetResString(57345));
  EXPECT_EQ(Update(ID_PANE_TOOL_TEXT).m_text, "12 nodes");
  // A tool that names no prompt shows the general one.
  canvas->DeleteTools();
  canvas->m_tool = new TestTool(canvas.get(), 0, 0);
  EXPECT_EQ(Update(ID_PANE_PROMPT).m_text, GetResString(59504));
}

TEST_F(GlyphCommands, TheNodePaneShowsTheCurrentNode) {
  ShowGlyph();
  // With no current node, both node panes are disabled.
  EXPECT_FALSE(Update(ID_PANE_NODE).m_enabled);
  EXPECT_FALSE(Update(ID_PANE_NODE_SPARE).m_enabled);
  glyph->currentKind = 1;
  glyph->currentIndex = 2;
  // Kind 1 with index 2 names node 2, so the pane shows its coordinates (300, 500); the spare pane
  // is enabled but empty.
  CCmdUI node = Update(ID_PANE_NODE);
  EXPECT_TRUE(node.m_enabled);
  EXPECT_EQ(node.m_text, "N: 300, 500");
  CCmdUI spare = Update(ID_PANE_NODE_SPARE);
  EXPECT_TRUE(spare.m_enabled);
  EXPECT_EQ(spare.m_text, "");
  // A current segment: its middle.
  glyph->currentKind = 18;
  // Kind 18 with index 2 names the segment ending at node 2, from (300, 0) to (300, 500). Its
  // middle is (300, 250); the next segment's middle, (200, 500), would differ.
  EXPECT_EQ(Update(ID_PANE_NODE).m_text, "N: 300, 250");
  EXPECT_TRUE(Update(ID_PANE_TOOLS_LIST).m_enabled);
}

TEST_F(GlyphCommands, RequestsToTheMainFrame) {
  struct Case {
    UINT id;
    WPARAM code;
    LPARAM value;
  } cases[] = {{32894, 2004, -1}, {32978, 2027, -1}, {33078, 2009, 0}};
  // Each id sends exactly one QVFRAME_NOTIFY carrying the listed code and value, and nothing else
  // of that kind.
  for (const Case& c : cases) {
    main.Clear();
    ASSERT_TRUE(Run(c.id));
    EXPECT_EQ(main.MessagesOf(QVFRAME_NOTIFY), (std::vector<RecordingWindow::Message>{{QVFRAME_NOTIFY, c.code, c.value}}))
        << c.id;
  }
  // Options has no update handler; the others need a glyph.
  CCmdUI ui;
  // The update route returns false for 32894; 32978 is disabled without a glyph, and 33078 enables
  // once one is shown.
  EXPECT_FALSE(RouteGlyphCommand(*frame, 32894, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_FALSE(Update(32978).m_enabled);
  ShowGlyph();
  EXPECT_TRUE(Update(33078).m_enabled);
}

TEST_F(GlyphCommands, TheRouteNamesTheFrameLetsTheToolClaimUpdatesAndPassesOtherIds) {
  ShowGlyph();
  CommandHandlerInfo info;
  // With a CommandHandlerInfo the route only reports which object would handle the id, here the
  // frame. It runs nothing, as the unchanged tool choice after 32848 shows.
  EXPECT_TRUE(RouteGlyphCommand(*frame, 33062, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.target, frame.get());
  const int32_t choice = canvas->m_toolChoice;
  EXPECT_TRUE(RouteGlyphCommand(*frame, 32848, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(canvas->m_toolChoice, choice);  // only asked, not run
  // Ids with no handler in the glyph route return false.
  for (UINT id : {32863u, 33335u, 40000u, 57603u}) EXPECT_FALSE(Run(id)) << id;
  auto* tool = new TestTool(canvas.get(), 0, 0);
  tool->claimed = 32859;
  canvas->m_tool = tool;
  // With bit 0x1 cleared the toggle alone would read unchecked, but the claiming tool wins:
  // disabled and checked.
  canvas->m_view.layers &= ~1u;
  const CCmdUI ui = Update(32859);
  EXPECT_FALSE(ui.m_enabled);
  EXPECT_EQ(ui.m_check, 1);
}

TEST_F(GlyphCommands, NudgesReachTheCurrentToolThroughTheRoute) {
  struct Nudged : TOOL {
    explicit Nudged(CEditWnd* view) : TOOL(view, nullptr) {}
    void Nudge(int32_t dx, int32_t dy, int32_t flags) override { steps.push_back({dx, dy, flags}); }
    std::vector<std::vector<int32_t>> steps;
  };
  auto* tool = new Nudged(canvas.get());
  canvas->m_tool = tool;
  ASSERT_TRUE(Run(33150));
  ASSERT_TRUE(Run(33151));
  // 33150 arrives as (0, -1) and 33151 as (-10, 0), both with flags 0, in call order.
  EXPECT_EQ(tool->steps, (std::vector<std::vector<int32_t>>{{0, -1, 0}, {-10, 0, 0}}));
}

TEST_F(GlyphCommands, ZoomStepsKeepThePointUnderTheCursorOrTheCentre) {
  ShowGlyph();
  // A real child window is needed for ClientToScreen and the cursor position to mean anything.
  host_test::CreateShown(*canvas, RECT{0, 0, 240, 200}, &frame->Holder(), 1, WS_CHILD | WS_VISIBLE);
  const double q = GlobalOptions().QuickZoomScale;
  struct Case {
    UINT id;
    POINT cursor;  // client coordinates of the canvas
    POINT fixed;   // the point that keeps its place
    double factor;
  } cases[] = {
      {ID_ZOOM_IN_CURSOR, {40, 50}, {40, 50}, 1 / q},
      {ID_ZOOM_IN_CURSOR, {400, 50}, {120, 100}, 1 / q},   // outside: the centre
      {ID_ZOOM_IN_CENTRE, {40, 50}, {120, 100}, 1 / q},
      {ID_ZOOM_OUT_CURSOR, {200, 20}, {200, 20}, q},
      {ID_ZOOM_OUT_CURSOR, {-5, 20}, {120, 100}, q},
      {ID_ZOOM_OUT_CENTRE, {200, 20}, {120, 100}, q},
  };
  for (const Case& c : cases) {
    SCALEMAP& map = canvas->ScaleMap();
    // Each case starts from origin (30, 150) and scales 0.5 and -0.5, so the cases are
    // independent.
    map.originX = 30, map.originY = 150, map.scaleX = 0.5, map.scaleY = -0.5;
    // Cleared so that the check that each step turns free zoom on means something.
    frame->SetFreeZoom(0);
    POINT screen = c.cursor;
    canvas->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    // The design point under the fixed pixel is recorded before the zoom. Afterwards the scale is
    // 0.5 times 1/q when zooming in or q when zooming out, and that point must map back within one
    // pixel.
    const int32_t designX = map.ToDesignX(c.fixed.x), designY = map.ToDesignY(c.fixed.y);
    ASSERT_TRUE(Run(c.id));
    EXPECT_DOUBLE_EQ(map.scaleX, 0.5 * c.factor) << c.id;
    EXPECT_NEAR(map.ToScreenX(designX), c.fixed.x, 1) << c.id << " cursor " << c.cursor.x;
    EXPECT_NEAR(map.ToScreenY(designY), c.fixed.y, 1) << c.id << " cursor " << c.cursor.x;
    EXPECT_EQ(frame->IsFreeZoom(), 1) << c.id;
    EXPECT_TRUE(Update(c.id).m_enabled);
  }
  // The glyph belongs to the fixture, so the canvas lets go of it before being destroyed.
  canvas->m_glyph = nullptr;
  canvas.release()->DestroyWindow();  // a created canvas deletes itself
}

}  // namespace
