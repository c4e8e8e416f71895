// The canvas hands its input to the current tool: buttons, moves, wheel,
// keys, timers, the Ctrl switch of the temporary edit tool and the preview
// key; without a tool or a glyph a move shows the base prompt.
#include <cmath>

#include "platform/core/keyboard.h"
#include "platform/core/window_queue.h"
#include "tests/views/glyph/canvas_fixture.h"

namespace canvas_test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(CanvasTest, MouseInputReachesTheToolWithPromptAndIdleHint) {
  auto font = SmallFont();
  Show(font.get(), 1);
  InstallTool();
  struct Case {
    UINT message;
    const char* call;
    bool idleHint;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, "OnLButtonDown 1 30,40", true},   {WM_LBUTTONUP, "OnLButtonUp 1 30,40", true},
      {WM_RBUTTONUP, "OnRButtonUp 1 30,40", true},       {WM_LBUTTONDBLCLK, "OnLButtonDblClk 1 30,40", false},
      {WM_RBUTTONDBLCLK, "OnRButtonDblClk 1 30,40", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    calls.clear();
    mainWindow.Clear();
    Send(c.message, MK_LBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(calls, (Calls{c.call, "UpdatePrompt"}));
    EXPECT_EQ(Prompts(), (std::vector<WPARAM>{777}));
    EXPECT_EQ(mainWindow.MessagesOf(QVSTATUS_IDLEHINT).size(), c.idleHint ? 1u : 0u);
  }
  calls.clear();
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(-5, 12));
  EXPECT_EQ(calls, (Calls{"OnMouseMove 0 -5,12", "AfterMouseMove 0 -5,12", "UpdatePrompt"}));
}

TEST_F(CanvasTest, WithoutToolOrGlyphAMoveShowsTheBasePrompt) {
  auto font = SmallFont();
  // No tool, a glyph.
  Show(font.get(), 1);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(Prompts(), (std::vector<WPARAM>{22017}));
  // A tool, no glyph: the tool hears nothing.
  Show(nullptr, -1);
  InstallTool();
  mainWindow.Clear();
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  Send(WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Prompts(), (std::vector<WPARAM>{22017}));
}

TEST_F(CanvasTest, RightPressAsksTheFrameForTheMenuUnlessTheToolWantsIt) {
  auto font = SmallFont();
  Show(font.get(), 1);
  RecordingTool* tool = InstallTool();
  frame.ClearLog();
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(33, 44));
  auto requests = frame.LogOf(QVFRAME_REQUEST);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].wparam, WPARAM(kFrameRequestContextMenu));
  EXPECT_EQ(frame.lastMenu.x, 33);
  EXPECT_EQ(frame.lastMenu.y, 44);
  EXPECT_EQ(frame.lastMenu.menuId, -1);
  auto props = frame.LogOf(QVPROPERTIES_SHOW);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].wparam, 22u);
  EXPECT_TRUE(calls.empty());
  // The press point in font units is kept.
  EXPECT_EQ(canvas->m_clickPoint.x, 33);
  EXPECT_EQ(canvas->m_clickPoint.y, 44);

  tool->wantsRButton = 1;
  frame.ClearLog();
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
  EXPECT_EQ(calls, (Calls{"OnRButtonDown 2 5,6", "UpdatePrompt"}));
  EXPECT_TRUE(frame.LogOf(QVFRAME_REQUEST).empty());

  // A tracking tool gets the press as well.
  tool->wantsRButton = 0;
  tool->active = 1;
  calls.clear();
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
  EXPECT_EQ(calls, (Calls{"OnRButtonDown 2 5,6", "UpdatePrompt"}));
}

TEST_F(CanvasTest, WheelZoomsStepsOrScrollsUnlessTheToolTakesIt) {
  auto font = SmallFont();
  Show(font.get(), 1);
  RecordingTool* tool = InstallTool();
  POINT screen{50, 60};
  ClientToScreen(canvas->GetSafeHwnd(), &screen);
  auto wheel = [&](UINT keys, int16_t delta) {
    frame.ClearLog();
    Send(WM_MOUSEWHEEL, MAKEWPARAM(keys, uint16_t(delta)), MAKELPARAM(screen.x, screen.y));
  };
  struct Case {
    UINT keys;
    bool alt;
    int16_t delta;
    UINT message;
    WPARAM wparam;
  };
  const Case cases[] = {
      {MK_CONTROL, false, 120, WM_COMMAND, 32863},  // previous glyph
      {MK_CONTROL, false, 0, WM_COMMAND, 32863},
      {MK_CONTROL, false, -120, WM_COMMAND, 32864},  // next glyph
      {MK_SHIFT, false, 120, WM_HSCROLL, 2},
      {MK_SHIFT, false, -120, WM_HSCROLL, 3},
      {0, false, 120, WM_VSCROLL, 2},
      {0, false, -120, WM_VSCROLL, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.delta);
    wheel(c.keys, c.delta);
    auto sent = frame.LogOf(c.message);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wparam, c.wparam);
  }
  // The tool heard each turn at the client point first.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "OnMouseWheel 8 120 50,60");

  // Alt zooms about the pointer.
  SetKeyState(VK_MENU, true);
  const double before = canvas->ScaleMap().scaleX;
  wheel(0, 120);
  EXPECT_NEAR(canvas->ScaleMap().scaleX, before / 0.75, 1e-9);
  EXPECT_EQ(frame.LogOf(QVVIEW_CHANGED).size(), 1u);
  wheel(0, -120);
  EXPECT_NEAR(canvas->ScaleMap().scaleX, before, 1e-9);
  SetKeyState(VK_MENU, false);

  // A tracking tool swallows the wheel.
  tool->active = 1;
  wheel(0, 120);
  EXPECT_TRUE(frame.LogOf(WM_VSCROLL).empty());
}

TEST_F(CanvasTest, KeysGoToTheToolEnterAcceptsEscapeCancels) {
  auto font = SmallFont();
  Show(font.get(), 1);
  InstallTool();
  Send(WM_KEYDOWN, 13, 1);
  Send(WM_KEYDOWN, 27, 1);
  Send(WM_KEYDOWN, 'A', 1);
  Send(WM_KEYDOWN, 17, 1);  // Ctrl reaches the tool too
  Send(WM_KEYUP, 'A', 1);
  EXPECT_EQ(calls, (Calls{"UpdatePrompt", "Accept", "UpdatePrompt", "Cancel", "UpdatePrompt", "OnKeyDown 65",
                          "CanSwitchToEditTool", "UpdatePrompt", "OnKeyDown 17", "OnKeyUp 65"}));
  EXPECT_EQ(mainWindow.MessagesOf(QVSTATUS_IDLEHINT).size(), 4u);
  // The canvas asks for every key.
  EXPECT_NE(Send(WM_GETDLGCODE, 0, 0), 0);
}

TEST_F(CanvasTest, TimerTicksAreOfferedToTheToolFirst) {
  auto font = SmallFont();
  Show(font.get(), 1);
  RecordingTool* tool = InstallTool();
  Send(WM_TIMER, kTimerCtrlWatch, 0);
  Send(WM_TIMER, kTimerAutoScroll, 0);
  EXPECT_EQ(calls, (Calls{"OnTimer 13", "OnTimer 98"}));

  // Timer 13 forgets a Ctrl press whose release never came, unless the
  // tool took the tick.
  GlobalOptions().ControlSwitch = 1;
  canvas->m_ctrlPending = 1;
  tool->takesTimer = 1;
  Send(WM_TIMER, kTimerCtrlWatch, 0);
  EXPECT_EQ(canvas->m_ctrlPending, 1);
  tool->takesTimer = 0;
  Send(WM_TIMER, kTimerCtrlWatch, 0);
  EXPECT_EQ(canvas->m_ctrlPending, 0);
}

// The temporary edit tool, made through the hooks tools/ installs.
struct TempEditTool : RecordingTool {
  TempEditTool(CEditWnd* v, TOOL* p, std::vector<std::string>* log) : RecordingTool(v, p, log) { is_edit_tool = 1; }
};
std::vector<std::string>* g_editLog = nullptr;
TOOL* MakeTempEditTool(CEditWnd* canvas, TOOL* previous) { return new TempEditTool(canvas, previous, g_editLog); }

// Key messages through the queue, stamped with the given times.
void PostKey(HWND w, UINT message, UINT key, DWORD time) {
  KeyTransition t{uint8_t(key), message == WM_KEYDOWN};
  MSG m{w, message, key, 1, time, 0};
  PostInputMessage(m, &t, 1);
  host_test::RunUntilIdle();
}

TEST_F(CanvasTest, ControlTapShorterThan400MsSwitchesToTheEditToolAndBack) {
  g_editLog = &calls;
  TEMPORARY_TOOL_HOOKS hooks;
  hooks.makeEdit = &MakeTempEditTool;
  SetTemporaryToolHooks(hooks);
  GlobalOptions().ControlSwitch = 1;
  auto font = SmallFont();
  Show(font.get(), 1);
  RecordingTool* base = InstallTool();
  const HWND w = canvas->GetSafeHwnd();
  canvas->SetFocus();

  struct Case {
    DWORD held;
    bool switches;
  };
  for (Case c : {Case{500, false}, Case{300, true}, Case{399, true}, Case{400, false}}) {
    SCOPED_TRACE(c.held);
    TOOL* before = canvas->m_tool;
    PostKey(w, WM_KEYDOWN, 17, 10000);
    PostKey(w, WM_KEYUP, 17, 10000 + c.held);
    EXPECT_EQ(canvas->m_tool != before, c.switches);
    EXPECT_EQ(canvas->m_ctrlPending, 0);
  }
  // Two switching taps: back on the base tool, which is no longer suspended.
  EXPECT_EQ(canvas->m_tool, base);
  EXPECT_EQ(base->suspended, 0);

  // A mouse press during the hold is no tap.
  PostKey(w, WM_KEYDOWN, 17, 20000);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(1, 1));
  Send(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(1, 1));
  PostKey(w, WM_KEYUP, 17, 20100);
  EXPECT_EQ(canvas->m_tool, base);
  // Another key during the hold is no tap.
  PostKey(w, WM_KEYDOWN, 17, 30000);
  PostKey(w, WM_KEYDOWN, 'B', 30050);
  PostKey(w, WM_KEYUP, 17, 30100);
  EXPECT_EQ(canvas->m_tool, base);
}

TEST_F(CanvasTest, HoldingControlCoversTheToolWhenItAgrees) {
  g_editLog = &calls;
  TEMPORARY_TOOL_HOOKS hooks;
  hooks.makeEdit = &MakeTempEditTool;
  SetTemporaryToolHooks(hooks);
  auto font = SmallFont();
  Show(font.get(), 1);
  RecordingTool* base = InstallTool();
  canvas->m_view.layers |= 0x200u;
  canvas->m_toolChoice = 3;
  const HWND w = canvas->GetSafeHwnd();

  // The tool refuses: it stays.
  PostKey(w, WM_KEYDOWN, 17, 1000);
  PostKey(w, WM_KEYUP, 17, 1100);
  EXPECT_EQ(canvas->m_tool, base);

  base->canSwitch = true;
  calls.clear();
  PostKey(w, WM_KEYDOWN, 17, 2000);
  ASSERT_NE(canvas->m_tool, base);
  EXPECT_EQ(canvas->m_tool->previous, base);
  EXPECT_EQ(base->suspended, 1);
  EXPECT_EQ(canvas->m_toolChoice, 1);
  EXPECT_EQ(canvas->m_view.layers & 0x200u, 0u);
  EXPECT_EQ(calls[1], "OnSuspend");
  // The covered tool is not drawn.
  calls.clear();
  canvas->Invalidate(1);
  canvas->UpdateWindow();
  EXPECT_EQ(calls, (Calls{"Draw"}));
  // The release that never reached the canvas: timer 13 ends the cover.
  SetKeyState(VK_CONTROL, false);
  Send(WM_TIMER, kTimerCtrlWatch, 0);
  EXPECT_EQ(canvas->m_tool, base);
  EXPECT_EQ(base->suspended, 0);
  EXPECT_EQ(canvas->m_toolChoice, 3);
  EXPECT_NE(canvas->m_view.layers & 0x200u, 0u);

  // Ctrl pressed while a mouse button is held covers nothing.
  SetKeyState(VK_LBUTTON, true);
  Send(WM_KEYDOWN, 17, 1);
  EXPECT_EQ(canvas->m_tool, base);
  SetKeyState(VK_LBUTTON, false);
}

TEST_F(CanvasTest, PreviewKeyShowsThePreviewAndIgnoresClicks) {
  auto font = SmallFont();
  Show(font.get(), 1);
  InstallTool();
  Send(WM_KEYDOWN, kDefaultPreviewKey, 1);
  EXPECT_EQ(canvas->m_preview, 1);
  EXPECT_EQ(GetCapture(), canvas->GetSafeHwnd());
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  Send(WM_KEYDOWN, 'A', 1);
  Send(WM_KEYUP, 'A', 1);
  EXPECT_TRUE(calls.empty());
  Send(WM_KEYUP, kDefaultPreviewKey, 1);
  EXPECT_EQ(canvas->m_preview, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // With Shift held the key is an ordinary key.
  SetKeyState(VK_SHIFT, true);
  Send(WM_KEYDOWN, kSecondPreviewKey, 1);
  EXPECT_EQ(canvas->m_preview, 0);
  SetKeyState(VK_SHIFT, false);
}

TEST_F(CanvasTest, DeletingTheChainDeletesEveryToolTopFirst) {
  int deleted = 0;
  RecordingTool* a = InstallTool();
  RecordingTool* b = InstallTool();
  a->deleted = &deleted;
  b->deleted = &deleted;
  EXPECT_EQ(b->previous, a);
  canvas->DeleteTools();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(canvas->m_tool, nullptr);
}

TEST_F(CanvasTest, PaintDrawsTheWholeChainOldestFirstSkippingSuspendedTools) {
  auto font = SmallFont();
  Show(font.get(), 1);
  std::vector<std::string> order;
  struct Named : RecordingTool {
    std::string name;
    Named(CEditWnd* v, TOOL* p, std::vector<std::string>* l, std::string n)
        : RecordingTool(v, p, l), name(std::move(n)) {}
    void Draw(CANVAS&) override { log->push_back(name); }
  };
  for (int i = 0; i < 34; i++) canvas->m_tool = new Named(canvas, canvas->m_tool, &order, std::to_string(i));
  canvas->m_tool->previous->suspended = 1;  // tool 32
  canvas->Invalidate(1);
  canvas->UpdateWindow();
  // Every tool however many are stacked, not only the newest 32.
  std::vector<std::string> expected;
  for (int i = 0; i < 34; i++)
    if (i != 32) expected.push_back(std::to_string(i));
  EXPECT_EQ(order, expected);
}

TEST_F(CanvasTest, DirectKeysSelectTheGlyphByNamePrefix) {
  auto font = SmallFont();
  Show(font.get(), 0);
  canvas->m_directKeys = 1;
  const HWND w = canvas->GetSafeHwnd();
  auto type = [&](char c, DWORD time) {
    KeyTransition t{uint8_t(std::toupper(c)), true};
    MSG down{w, WM_KEYDOWN, WPARAM(std::toupper(c)), 1, time, 0};
    MSG ch{w, WM_CHAR, WPARAM(uint8_t(c)), 1, time, 0};
    PostInputMessage(down, &t, 1);
    PostInputMessage(ch, nullptr, 0);
    host_test::RunUntilIdle();
  };
  auto selected = [&]() {
    auto m = mainWindow.MessagesOf(QVWINDOW_SETGLYPH);
    return m.empty() ? WPARAM(-2) : m.back().wparam;
  };
  // "a" then "b" within a second: the glyph named exactly "ab".
  type('a', 5000);
  type('b', 5500);
  EXPECT_EQ(selected(), 1u);
  EXPECT_STREQ(canvas->m_typed, "ab");
  // "c" within the second: "abc".
  type('c', 6000);
  EXPECT_EQ(selected(), 2u);
  // A pause of more than a second starts afresh.
  type('a', 8000);
  EXPECT_STREQ(canvas->m_typed, "a");
  // The buffer holds 63 characters; the 64th starts it afresh.
  std::memset(canvas->m_typed, 'q', 63);
  canvas->m_typed[63] = 0;
  type('x', 8100);
  EXPECT_STREQ(canvas->m_typed, "x");
}

}  // namespace
}  // namespace canvas_test

namespace canvas_test {
namespace {

std::vector<std::string>* g_stackLog = nullptr;
TOOL* MakeHand(CEditWnd* canvas, TOOL* previous) {
  auto* t = new RecordingTool(canvas, previous, g_stackLog);
  t->quick_kind = 27;
  g_stackLog->push_back("hand");
  return t;
}
TOOL* MakeMeter(CEditWnd* canvas, TOOL* previous, POINT start) {
  g_stackLog->push_back("meter " + std::to_string(start.x) + "," + std::to_string(start.y));
  return new RecordingTool(canvas, previous, g_stackLog);
}

TEST_F(CanvasTest, SpaceOrCtrlShiftAltWithALeftPressStacksTheHandOrMeterTool) {
  g_stackLog = &calls;
  TEMPORARY_TOOL_HOOKS hooks;
  hooks.makeHand = &MakeHand;
  hooks.makeMeter = &MakeMeter;
  SetTemporaryToolHooks(hooks);
  auto font = SmallFont();
  Show(font.get(), 1);
  RecordingTool* base = InstallTool();
  // Space held: the hand tool, and the press itself reaches no tool.
  SetKeyState(' ', true);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8));
  SetKeyState(' ', false);
  EXPECT_EQ(calls, (Calls{"hand"}));
  ASSERT_NE(canvas->m_tool, base);
  EXPECT_EQ(canvas->m_tool->previous, base);
  canvas->m_tool->Finish();
  // Ctrl+Shift+Alt: the meter tool from the press point.
  calls.clear();
  SetKeyState(VK_MENU, true);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL | MK_SHIFT, MAKELPARAM(9, 10));
  SetKeyState(VK_MENU, false);
  EXPECT_EQ(calls, (Calls{"meter 9,10"}));
  EXPECT_EQ(canvas->m_tool->previous, base);
  // Without the option, Space and a press go to the tool.
  canvas->m_tool->Finish();
  calls.clear();
  GlobalOptions().EditHandleTool = 0;
  SetKeyState(' ', true);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8));
  SetKeyState(' ', false);
  EXPECT_EQ(calls, (Calls{"OnLButtonDown 1 7,8", "UpdatePrompt"}));
}

TEST_F(CanvasTest, CursorFollowsTheFieldTheToolAndTheSpaceKey) {
  auto font = SmallFont();
  Show(font.get(), 1);
  auto cursorAfterSet = [&]() {
    SetCursor(nullptr);
    Send(WM_SETCURSOR, WPARAM(canvas->GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  // No tool: the arrow.
  EXPECT_EQ(cursorAfterSet(), LoadStandardCursor(IDC_ARROW));
  RecordingTool* tool = InstallTool();
  tool->cursor = LoadStandardCursor(IDC_CROSS);
  EXPECT_EQ(cursorAfterSet(), LoadStandardCursor(IDC_CROSS));
  // Space alone: the canvas's hand.
  SetKeyState(' ', true);
  EXPECT_NE(cursorAfterSet(), LoadStandardCursor(IDC_CROSS));
  SetKeyState(' ', false);
  // The anchor field open: the I-beam.
  canvas->m_anchorEdit.ShowWindow(SW_SHOW);
  EXPECT_EQ(cursorAfterSet(), LoadStandardCursor(IDC_IBEAM));
  canvas->m_anchorEdit.ShowWindow(SW_HIDE);
}

TEST_F(CanvasTest, CentreOnNodeScrollsOnlyWhenThePointIsOutOfView) {
  auto font = SmallFont();
  Show(font.get(), 1);
  SCALEMAP& s = canvas->ScaleMap();
  s.scaleX = 0.5;
  s.scaleY = -0.5;
  s.originX = 0;
  s.originY = 190;
  // Node 1 at (500, 0) maps to (250, 190): outside the 240-pixel width.
  canvas->CentreOnNode(1, 0, 0);
  EXPECT_EQ(s.originX, 120 - 250);
  EXPECT_EQ(s.originY, 100 - 0);
  EXPECT_EQ(frame.LogOf(QVVIEW_CHANGED).size(), 1u);
  // Now in view: nothing moves.
  frame.ClearLog();
  canvas->CentreOnNode(1, 0, 0);
  EXPECT_EQ(s.originX, -130);
  EXPECT_TRUE(frame.LogOf(QVVIEW_CHANGED).empty());
  // No node: nothing.
  canvas->CentreOnNode(-1, 0, 0);
  EXPECT_EQ(s.originX, -130);
}

}  // namespace
}  // namespace canvas_test
