#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/cursors.h"
#include "platform/host/mdi.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::HostTest;
using host_test::RunUntilIdle;

class Child : public CMDIChildWnd {
 public:
  bool refuseClose = false;
  std::vector<UINT> commands;  // WM_SYSCOMMAND commands received
  void OnClose() {
    if (!refuseClose) CMDIChildWnd::OnClose();
  }
  LRESULT OnSysCommandLogged(WPARAM wparam, LPARAM lparam) {
    commands.push_back(UINT(wparam));
    return CMDIChildWnd::OnSysCommand(wparam, lparam);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Child, CMDIChildWnd)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandLogged)
END_MESSAGE_MAP()

// An MDI frame with one child at (20, 30) in the MDI client, 300 by 200,
// with a view filling what its caption and border leave.
struct Mdi {
  CMDIFrameWnd frame;
  CWnd view;  // outlives the child that shows it
  Child child;

  Mdi() {
    EXPECT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 800, 600}));
    frame.ShowWindow(SW_SHOW);
    RECT place{20, 30, 320, 230};
    EXPECT_TRUE(child.Create("Font A", &frame, nullptr, &place));
    EXPECT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &child, 0xE900));
    child.SetClientWindow(&view);
    RunUntilIdle();
  }
  // The child's place in the MDI client.
  RECT Place() {
    RECT r;
    child.GetWindowRect(&r);
    MapWindowPoints(nullptr, frame.GetMDIClient()->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  POINT Screen(POINT client) const {
    child.ClientToScreen(&client);
    return client;
  }
  // A point in the middle of a caption button, in the child's client coordinates.
  POINT ButtonPoint(UINT hit) const {
    RECT r = child.GetCaptionButtonRect(hit);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Press(POINT client) {
    host_test::MouseDown(child.GetSafeHwnd(), client);
    RunUntilIdle();
  }
  void Release(POINT client) {
    host_test::MouseUp(child.GetSafeHwnd(), client);
    RunUntilIdle();
  }
  // Drags from a point of the child by a distance on the screen (the child
  // may move under the pointer as it goes).
  void Drag(POINT from, POINT to) {
    POINT start = Screen(from), end = Screen(to);
    auto here = [&](POINT screen) {
      child.ScreenToClient(&screen);
      return screen;
    };
    Press(from);
    host_test::MouseMove(child.GetSafeHwnd(), here(POINT{(start.x + end.x) / 2, (start.y + end.y) / 2}));
    RunUntilIdle();
    host_test::MouseMove(child.GetSafeHwnd(), here(end));
    RunUntilIdle();
    Release(here(end));
  }
  void ClickButton(UINT hit) {
    POINT p = ButtonPoint(hit);
    Press(p);
    Release(p);
  }
};

class MdiNonClientTest : public HostTest {};

TEST_F(MdiNonClientTest, HitTestNamesTheBorderTheCaptionItsButtonsAndTheClientArea) {
  Mdi m;
  struct Case {
    POINT client;
    UINT hit;
  };
  const Case cases[] = {
      {{1, 1}, HTTOPLEFT},       {{150, 1}, HTTOP},          {{298, 2}, HTTOPRIGHT},
      {{1, 5}, HTTOPLEFT},       {{1, 100}, HTLEFT},         {{298, 100}, HTRIGHT},
      {{299, 195}, HTBOTTOMRIGHT}, {{150, 198}, HTBOTTOM},   {{2, 199}, HTBOTTOMLEFT},
      {{290, 196}, HTBOTTOMRIGHT}, {{60, 10}, HTCAPTION},    {{150, 100}, HTCLIENT},
      {{300, 100}, HTNOWHERE},   {{-1, 10}, HTNOWHERE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.child.HitTest(m.Screen(c.client)), c.hit) << c.client.x << "," << c.client.y;
    POINT s = m.Screen(c.client);
    EXPECT_EQ(UINT(m.child.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y))), c.hit);
  }
  // The buttons sit at the caption's right end, close rightmost, and the
  // caption strip (a window of its own) answers for the child.
  RECT close = m.child.GetCaptionButtonRect(HTCLOSE), max = m.child.GetCaptionButtonRect(HTMAXBUTTON),
       min = m.child.GetCaptionButtonRect(HTMINBUTTON);
  EXPECT_LT(max.right, close.left);
  EXPECT_EQ(min.right, max.left);
  EXPECT_LE(close.right, m.child.GetCaptionRect().right);
  for (UINT hit : {HTMINBUTTON, HTMAXBUTTON, HTCLOSE}) {
    POINT s = m.Screen(m.ButtonPoint(hit));
    HWND strip = WindowFromPoint(s);
    ASSERT_NE(strip, m.child.GetSafeHwnd());
    EXPECT_EQ(UINT(::SendMessage(strip, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y))), hit);
  }
  // The view fills what the border and the caption leave.
  RECT view;
  m.view.GetWindowRect(&view);
  m.child.ScreenToClient(reinterpret_cast<POINT*>(&view.left));
  m.child.ScreenToClient(reinterpret_cast<POINT*>(&view.right));
  EXPECT_EQ(view.left, 4);
  EXPECT_EQ(view.top, 4 + 18);
  EXPECT_EQ(view.right, 296);
  EXPECT_EQ(view.bottom, 196);
  // Maximised, the child has no border: its edge is client area or caption.
  m.child.MDIMaximize();
  EXPECT_EQ(m.child.HitTest(m.Screen(POINT{1, 1})), HTCAPTION);
  EXPECT_EQ(m.child.HitTest(m.Screen(POINT{1, 100})), HTCLIENT);
}

// The caption strip draws the child's text: a new text is drawn at once,
// not when something else repaints the strip.
TEST_F(MdiNonClientTest, ANewTextRepaintsTheCaption) {
  Mdi m;
  const auto pending = [&] {
    bool any = false;
    RECT update;
    for (CControlBar* bar : m.child.GetControlBars())
      any |= GetUpdateRect(bar->GetSafeHwnd(), &update, 0) != 0;
    return any;
  };
  ASSERT_FALSE(pending());
  m.child.SetWindowText("Font A [/fonts/b.vfb]");
  EXPECT_TRUE(pending());
  RunUntilIdle();
  EXPECT_FALSE(pending());
  EXPECT_EQ(m.child.GetWindowText(), "Font A [/fonts/b.vfb]");
}

TEST_F(MdiNonClientTest, DraggingTheBorderResizesAndTheCaptionMoves) {
  struct Case {
    const char* what;
    POINT from;
    POINT by;
    RECT expected;  // in the MDI client
  };
  const Case cases[] = {
      {"right", {298, 100}, {40, 7}, {20, 30, 360, 230}},
      {"bottom-right", {297, 197}, {-50, 25}, {20, 30, 270, 255}},
      {"top-left", {1, 1}, {10, -10}, {30, 20, 320, 230}},
      {"left, past the smallest width", {1, 100}, {500, 0}, {320 - 80, 30, 320, 230}},
      {"top, past the smallest height", {150, 1}, {0, 400}, {20, 230 - 26, 320, 230}},
      {"caption", {60, 10}, {-15, 35}, {5, 65, 305, 265}},
  };
  for (const Case& c : cases) {
    Mdi m;
    m.Drag(c.from, POINT{c.from.x + c.by.x, c.from.y + c.by.y});
    RECT r = m.Place();
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
  // A minimum size the program sets holds against the border too.
  Mdi m;
  m.child.SetMinimumSize(250, 180);
  m.Drag(POINT{297, 197}, POINT{100, 60});
  RECT r = m.Place();
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 180);
  // A maximised child does not move with its caption.
  m.child.MDIMaximize();
  RECT before = m.Place();
  m.Drag(POINT{60, 10}, POINT{100, 80});
  RECT after = m.Place();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

TEST_F(MdiNonClientTest, CaptionButtonsMinimiseMaximiseRestoreAndClose) {
  Mdi m;
  m.ClickButton(HTMAXBUTTON);
  EXPECT_TRUE(IsZoomed(m.child.GetSafeHwnd()));
  m.ClickButton(HTMAXBUTTON);  // now the restore button
  EXPECT_FALSE(IsZoomed(m.child.GetSafeHwnd()));
  RECT r = m.Place();
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 320);

  // Minimised: a caption at the bottom of the MDI client; its first button
  // restores the place it had.
  m.ClickButton(HTMINBUTTON);
  EXPECT_TRUE(IsIconic(m.child.GetSafeHwnd()));
  RECT area, icon = m.Place();
  m.frame.GetMDIClient()->GetClientRect(&area);
  EXPECT_EQ(icon.left, 0);
  EXPECT_EQ(icon.bottom, area.bottom);
  EXPECT_EQ(icon.bottom - icon.top, 18);
  m.ClickButton(HTMINBUTTON);
  EXPECT_FALSE(IsIconic(m.child.GetSafeHwnd()));
  r = m.Place();
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 230);

  // Maximised, minimised, then restored: maximised again, and the restore
  // button then brings back the normal place, not the minimised one.
  m.child.MDIMaximize();
  m.ClickButton(HTMINBUTTON);
  m.ClickButton(HTMINBUTTON);
  EXPECT_TRUE(IsZoomed(m.child.GetSafeHwnd()));
  r = m.Place();
  EXPECT_EQ(r.right, area.right);
  m.ClickButton(HTMAXBUTTON);
  r = m.Place();
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 230);

  // Double-clicking the caption maximises and restores.
  DWORD t = host_test::InputClock() + 1000;
  host_test::Click(m.child.GetSafeHwnd(), POINT{60, 10}, host_test::Button::Left, 0, t);
  host_test::Click(m.child.GetSafeHwnd(), POINT{60, 10}, host_test::Button::Left, 0, t + 100);
  RunUntilIdle();
  EXPECT_TRUE(IsZoomed(m.child.GetSafeHwnd()));
  m.child.MDIRestore();

  // A press on close released elsewhere does nothing; the close button sends
  // SC_CLOSE, which the child may refuse.
  m.child.commands.clear();
  m.Press(m.ButtonPoint(HTCLOSE));
  m.Release(POINT{150, 100});
  EXPECT_TRUE(m.child.commands.empty());
  m.child.refuseClose = true;
  m.ClickButton(HTCLOSE);
  EXPECT_EQ(m.child.commands, std::vector<UINT>{SC_CLOSE});
  EXPECT_TRUE(m.child.IsCreated());
  m.child.refuseClose = false;
  m.ClickButton(HTCLOSE);
  EXPECT_FALSE(m.child.IsCreated());
}

TEST_F(MdiNonClientTest, PointerOverTheBorderShowsTheSizingCursor) {
  Mdi m;
  struct Case {
    POINT client;
    uint32_t cursor;
  };
  const Case cases[] = {{{298, 100}, IDC_SIZEWE},      {{150, 198}, IDC_SIZENS}, {{1, 1}, IDC_SIZENWSE},
                        {{298, 1}, IDC_SIZENESW},      {{60, 10}, IDC_ARROW}};
  for (const Case& c : cases) {
    SetCursor(LoadStandardCursor(IDC_CROSS));
    host_test::MouseMove(m.child.GetSafeHwnd(), c.client);
    RunUntilIdle();
    EXPECT_EQ(GetCursorId(GetCursor()), c.cursor) << c.client.x << "," << c.client.y;
  }
}

TEST_F(MdiNonClientTest, PressOnTheBorderOfAnInactiveChildActivatesIt) {
  Mdi m;
  Child other;
  RECT place{400, 30, 600, 230};
  ASSERT_TRUE(other.Create("Glyph", &m.frame, nullptr, &place));
  RunUntilIdle();
  ASSERT_EQ(m.frame.MDIGetActive(), &other);
  m.Drag(POINT{298, 100}, POINT{308, 100});
  EXPECT_EQ(m.frame.MDIGetActive(), &m.child);
  EXPECT_EQ(m.Place().right, 330);
}

TEST_F(MdiNonClientTest, CloseBoxOnTheActiveTabClosesItsChildUnlessItRefuses) {
  Mdi m;
  Child other;
  RECT place{400, 30, 600, 230};
  ASSERT_TRUE(other.Create("Glyph", &m.frame, nullptr, &place));
  m.frame.EnableMDITabs(true);
  RunUntilIdle();
  HWND strip = m.frame.GetTabBar()->GetSafeHwnd();
  // Without the box, the whole tab activates.
  RECT tab = m.frame.GetTabRect(0);
  EXPECT_EQ(m.frame.GetTabCloseRect(1).right, 0);
  host_test::Click(strip, POINT{tab.right - 5, tab.top + 5});
  RunUntilIdle();
  EXPECT_EQ(m.frame.MDIGetActive(), &m.child);
  EXPECT_TRUE(m.child.commands.empty());

  m.frame.EnableTabCloseButton(true);
  // Only the active child's tab has the box, inside the tab.
  RECT box = m.frame.GetTabCloseRect(0), wider = m.frame.GetTabRect(0);
  EXPECT_EQ(m.frame.GetTabCloseRect(1).right, 0);
  ASSERT_GT(box.right, box.left);
  EXPECT_GT(wider.right - wider.left, tab.right - tab.left);
  EXPECT_GE(box.left, wider.left);
  EXPECT_LE(box.right, wider.right);
  POINT inBox{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  m.child.refuseClose = true;
  host_test::Click(strip, inBox);
  RunUntilIdle();
  EXPECT_EQ(m.child.commands, std::vector<UINT>{SC_CLOSE});
  EXPECT_TRUE(m.child.IsCreated());
  m.child.refuseClose = false;
  host_test::Click(strip, inBox);
  RunUntilIdle();
  EXPECT_FALSE(m.child.IsCreated());
  ASSERT_EQ(m.frame.GetTabCount(), 1);
  EXPECT_EQ(m.frame.MDIGetActive(), &other);
  EXPECT_GT(m.frame.GetTabCloseRect(0).right, 0);
}

// A top-level window movable by any part of it, as a floating tool frame is.
class MovableAnywhere : public host_test::LoggedWindow {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_NCHITTEST) return HTCAPTION;
    return host_test::LoggedWindow::WindowProc(message, wparam, lparam);
  }
};

TEST_F(MdiNonClientTest, PressesOnAPartAWindowCallsNonClientArriveAsNonClientPresses) {
  MovableAnywhere window;
  host_test::CreateShown(window, RECT{100, 100, 300, 200});
  window.ClearLog();
  host_test::Click(window.GetSafeHwnd(), POINT{20, 30});
  RunUntilIdle();
  std::vector<host_test::LoggedWindow::Entry> presses = window.LogOf(WM_NCLBUTTONDOWN);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].wparam, WPARAM(HTCAPTION));
  POINT screen{20, 30};
  window.ClientToScreen(&screen);
  EXPECT_EQ(presses[0].lparam, MAKELPARAM(screen.x, screen.y));
  EXPECT_TRUE(window.LogOf(WM_LBUTTONDOWN).empty());
  // The right button is not the non-client parts' business.
  host_test::Click(window.GetSafeHwnd(), POINT{20, 30}, host_test::Button::Right);
  RunUntilIdle();
  EXPECT_EQ(window.LogOf(WM_RBUTTONDOWN).size(), 1u);
}

}  // namespace

namespace {

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Keys typed into the MDI frame (they reach the window with the focus).
void Keys(Mdi& m, const std::vector<int>& keys) {
  for (int key : keys) {
    host_test::KeyDown(m.frame.GetSafeHwnd(), key);
    RunUntilIdle();
  }
}

TEST_F(MdiNonClientTest, MoveAndSizeFromTheKeyboard) {
  constexpr int32_t s = CMDIChildWnd::kKeyStep;
  struct Case {
    const char* what;
    UINT command;
    std::vector<int> keys;
    RECT expected;  // in the MDI client; the child starts at 20, 30, 320, 230
  };
  const Case cases[] = {
      {"move, Enter keeps", SC_MOVE, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return},
       {20 + 2 * s, 30 + s, 320 + 2 * s, 230 + s}},
      {"move, Escape puts back", SC_MOVE, {Qt::Key_Left, Qt::Key_Up, Qt::Key_Escape}, {20, 30, 320, 230}},
      {"size, the first arrow chooses the edge", SC_SIZE, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return},
       {20, 30, 320 + 2 * s, 230}},
      {"size, an arrow across adds a corner", SC_SIZE,
       {Qt::Key_Down, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return},
       {20 - s, 30, 320, 230 - s}},
      {"size, the left edge stops at the least width", SC_SIZE,
       Join({{Qt::Key_Left}, std::vector<int>(36, Qt::Key_Right), {Qt::Key_Return}}),
       {320 - 80, 30, 320, 230}},
      {"size, Escape puts back", SC_SIZE, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Escape}, {20, 30, 320, 230}},
  };
  for (const Case& c : cases) {
    Mdi m;
    m.child.SendMessage(WM_SYSCOMMAND, c.command);
    EXPECT_TRUE(m.child.IsKeyboardTracking()) << c.what;
    Keys(m, c.keys);
    EXPECT_FALSE(m.child.IsKeyboardTracking()) << c.what;
    RECT r = m.Place();
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
}

TEST_F(MdiNonClientTest, KeyboardMoveEndsWithTheFocusAndNeedsAMovableChild) {
  // The focus going elsewhere keeps the place reached.
  {
    Mdi m;
    m.child.SendMessage(WM_SYSCOMMAND, SC_MOVE);
    Keys(m, {Qt::Key_Right});
    m.view.SetFocus();
    EXPECT_FALSE(m.child.IsKeyboardTracking());
    Keys(m, {Qt::Key_Right});
    EXPECT_EQ(m.Place().left, 20 + CMDIChildWnd::kKeyStep);
  }
  // A maximised child neither moves nor sizes; a minimised one moves but
  // does not size.
  struct Case {
    const char* what;
    int show;
    UINT command;
    bool tracks;
  } cases[] = {
      {"maximised, move", SW_MAXIMIZE, SC_MOVE, false},
      {"maximised, size", SW_MAXIMIZE, SC_SIZE, false},
      {"minimised, move", SW_MINIMIZE, SC_MOVE, true},
      {"minimised, size", SW_MINIMIZE, SC_SIZE, false},
  };
  for (const Case& c : cases) {
    Mdi m;
    m.child.ShowWindow(c.show);
    RunUntilIdle();
    RECT before = m.Place();
    m.child.SendMessage(WM_SYSCOMMAND, c.command);
    EXPECT_EQ(m.child.IsKeyboardTracking(), c.tracks) << c.what;
    Keys(m, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    RECT after = m.Place();
    EXPECT_EQ(after.top != before.top, c.tracks) << c.what;
  }
}

TEST_F(MdiNonClientTest, SystemMenuOffersWhatTheChildsStateAllowsAndStartsAMove) {
  struct Case {
    const char* what;
    int show;
    std::vector<UINT> greyed;
  } cases[] = {
      {"normal", SW_RESTORE, {SC_RESTORE}},
      {"maximised", SW_MAXIMIZE, {SC_MOVE, SC_SIZE, SC_MAXIMIZE}},
      {"minimised", SW_MINIMIZE, {SC_SIZE, SC_MINIMIZE}},
  };
  for (const Case& c : cases) {
    Mdi m;
    m.child.ShowWindow(c.show);
    RunUntilIdle();
    CMenu menu;
    m.child.GetSystemMenu(&menu);
    std::vector<UINT> greyed;
    for (UINT id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
      if (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) greyed.push_back(id);
    EXPECT_EQ(greyed, c.greyed) << c.what;
  }
  // Alt+Minus shows it; choosing Move starts the keyboard move.
  Mdi m;
  ClearModalRequests();
  PushModalAnswer(ModalAnswer{int32_t(SC_MOVE), {}, "popupmenu"});
  host_test::KeyDown(m.frame.GetSafeHwnd(), Qt::Key_Minus, host_test::MK_ALT);
  RunUntilIdle();
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(GetModalRequests()[0].kind, "popupmenu");
  EXPECT_TRUE(m.child.IsKeyboardTracking());
  Keys(m, {Qt::Key_Left, Qt::Key_Return});
  EXPECT_EQ(m.Place().left, 20 - CMDIChildWnd::kKeyStep);
}

}  // namespace

namespace {

// A document window made without a place takes three quarters of the
// client area, each next one a step down and right, starting over at the
// top left before it would leave the area.
TEST_F(MdiNonClientTest, WindowsWithoutAPlaceCascadeAtThreeQuartersOfTheClientArea) {
  CMDIFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 800, 600}));
  frame.ShowWindow(SW_SHOW);
  RunUntilIdle();
  RECT client;
  frame.GetMDIClient()->GetClientRect(&client);
  const int32_t w = client.right * 3 / 4, h = client.bottom * 3 / 4;
  const int32_t steps = std::min(client.right - w, client.bottom - h) / 22 + 1;
  std::vector<std::unique_ptr<CMDIChildWnd>> children;
  for (int32_t k = 0; k <= steps; k++) {
    children.push_back(std::make_unique<CMDIChildWnd>());
    ASSERT_TRUE(children.back()->Create("Font", &frame, nullptr, nullptr));
    RECT r;
    children.back()->GetWindowRect(&r);
    MapWindowPoints(nullptr, frame.GetMDIClient()->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    const int32_t at = (k % steps) * 22;
    EXPECT_EQ(r.left, at) << k;
    EXPECT_EQ(r.top, at) << k;
    EXPECT_EQ(r.right - r.left, w) << k;
    EXPECT_EQ(r.bottom - r.top, h) << k;
    EXPECT_LE(r.right, client.right) << k;
    EXPECT_LE(r.bottom, client.bottom) << k;
  }
  for (auto& child : children) child->DestroyWindow();
  RunUntilIdle();
}

}  // namespace
