/*
 * Tests the floating frame that hosts a dialog above a main frame window laid out with a 30-pixel
 * top bar and a 40-pixel right bar. The fixture builds that window and registers it as the main
 * window. It creates frames through MakeFrame, which also lists each frame's handle in
 * MainWindow::floating so the main window's query replies can enumerate them. Drags go through
 * DragTo, which presses on the caption, moves and releases, draining the message queue after each
 * step. Geometry is then read back in main-window client coordinates through InMain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "panels/mini_frames.h"
#include "platform/core/messages.h"
#include "platform/host/frame.h"
#include "tests/support_host/host_harness.h"

// The dialog templates the panels use, registered once by the fixture before any frame builds its
// dialog.
extern const DialogItemData kPanelsDialogs[];
extern const int32_t kPanelsDialogsCount;

namespace {

using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;
using host_test::RunUntilIdle;

// Template id of the hosted dialog; a frame whose hosted_template names no registered template
// fails to create, as the last test shows with 9.
constexpr UINT kSmallPanel = 64300;

// A bar of a fixed thickness, docked where it is told.
class PlainBar : public CControlBar {};

// The main window: a client window inside a top bar (30) and a right bar
// (40); it lists the floating frames and records the states it is told.
class MainWindow : public CFrameWnd {
 public:
  // Frame handles in creation order; OnQuery answers kQueryFloatingFrame by index into this list,
  // so a frame not pushed here is never reported.
  std::vector<HWND> floating;
  // Each QVFRAME_SETSTATE's (wparam, lparam) pair in arrival order; the close test expects exactly
  // one entry, {25, 0}, after a close with a state code.
  std::vector<std::pair<WPARAM, LPARAM>> states;

 protected:
  // Returns the list size for kQueryFloatingFrameCount and the handle at index l for
  // kQueryFloatingFrame; a negative or too-large index, or any other query, answers 0, a null
  // handle.
  LRESULT OnQuery(WPARAM w, LPARAM l) {
    if (w == kQueryFloatingFrameCount) return LRESULT(floating.size());
    if (w == kQueryFloatingFrame && l >= 0 && size_t(l) < floating.size())
      return reinterpret_cast<LRESULT>(floating[size_t(l)]);
    return 0;
  }
  // Records without acting and always answers 0, so the tests see exactly what the frame reported.
  LRESULT OnSetState(WPARAM w, LPARAM l) {
    states.emplace_back(w, l);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainWindow, CFrameWnd)
  ON_MESSAGE(QVFRAME_QUERY, OnQuery)
  ON_MESSAGE(QVFRAME_SETSTATE, OnSetState)
END_MESSAGE_MAP()

// The hosted dialog, which records the messages it is sent.
class SmallPanel : public CDialog {
 public:
  SmallPanel() : CDialog(kSmallPanel) {}
  // Set by MakeFrame to the fixture's list; dialogs built elsewhere leave it null and record
  // nothing.
  std::vector<UINT>* heard = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Only WM_CLOSE and WM_ACTIVATE are recorded; every message still goes on to CDialog so the
    // dialog behaves as usual.
    if (heard && (message == WM_CLOSE || message == WM_ACTIVATE)) heard->push_back(message);
    return CDialog::WindowProc(message, wparam, lparam);
  }
};

class MiniFramesTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The static flag lives for the whole process, so only the first SetUp adds the templates.
    static bool added = false;
    if (!added) AddDialogTemplates(kPanelsDialogs, kPanelsDialogsCount);
    added = true;
    // The snap cases below assume a client area of (0, 0) to (600, 500) for this window.
    host_test::CreateShown(main, RECT{100, 100, 700, 600});
    // Children start at a placeholder 10 by 10; RecalcLayout at the end of SetUp lays them out.
    ASSERT_TRUE(client.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &main, 0));
    ASSERT_TRUE(top.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &main, 0));
    ASSERT_TRUE(right.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &main, 0));
    // Set before RecalcLayout runs, so the layout leaves 30 pixels at the top and 40 at the right:
    // free area (0, 30) to (560, 500).
    top.SetDockSide(CBRS_ALIGN_TOP);
    top.SetThickness(30);
    right.SetDockSide(CBRS_ALIGN_RIGHT);
    right.SetThickness(40);
    main.AddControlBar(&top);
    main.AddControlBar(&right);
    main.SetClientWindow(&client);
    main.RecalcLayout();
    // Snapping and stacking use this registration; WithoutAMainWindowNothingSnaps clears it to
    // show the frame then leaves rectangles alone.
    SetMainWindow(main.GetSafeHwnd());
    RunUntilIdle();
  }
  void TearDown() override {
    // The main window is unregistered first, then the frames are destroyed through their
    // unique_ptrs, before the harness tears down.
    SetMainWindow(nullptr);
    frames.clear();
    HostTest::TearDown();
  }
  // A frame around a new small panel, its top-left at a point of the
  // main window's client area.
  CTTFrame* MakeFrame(POINT at, uint32_t style = WS_VISIBLE | WS_SYSMENU) {
    auto frame = std::make_unique<CTTFrame>();
    auto panel = std::make_unique<SmallPanel>();
    panel->heard = &heard;
    // The frame owns the dialog; hosted_template picks the template Create builds it from.
    frame->hosted = std::move(panel);
    frame->hosted_template = kSmallPanel;
    // Create takes screen coordinates, so the client point is mapped first; the 10 by 10 size is
    // replaced by the dialog's size plus the caption, as FrameIsSizedAroundItsDialog checks.
    POINT screen = at;
    main.ClientToScreen(&screen);
    // On failure returns null without keeping the frame, so it is never listed as floating.
    if (!frame->Create("Panel", style, RECT{screen.x, screen.y, screen.x + 10, screen.y + 10}, &main)) return nullptr;
    frames.push_back(std::move(frame));
    main.floating.push_back(frames.back()->GetSafeHwnd());
    RunUntilIdle();
    return frames.back().get();
  }
  // Window rectangle of w in main's client coordinates, found by mapping both corners from the
  // screen.
  RECT InMain(CWnd& w) {
    RECT r;
    w.GetWindowRect(&r);
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, main.GetSafeHwnd(), p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
  }
  // Drags the frame by its caption so that its top-left would land at
  // the point of the main window's client area.
  void DragTo(CTTFrame& frame, POINT at) {
    // The target is reached relative to the frame's current place: from a press at (20, 5) the
    // cursor moves by at minus before, e.g. frame at (200, 200) and target (2, 200) moves to
    // (-178, 5).
    const RECT before = InMain(frame);
    const HWND h = frame.GetSafeHwnd();
    MouseDown(h, POINT{20, 5});
    RunUntilIdle();
    MouseMove(h, POINT{20 + at.x - before.left, 5 + at.y - before.top}, MK_LBUTTON);
    RunUntilIdle();
    RECT now;
    frame.GetWindowRect(&now);
    POINT release{20, 5};
    // Released at the press point in frame coordinates, since by now the frame has moved along
    // with the cursor.
    MouseUp(h, release);
    RunUntilIdle();
  }
  MainWindow main;
  CWnd client;
  PlainBar top, right;
  // Owns every frame MakeFrame made; cleared in TearDown to destroy them.
  std::vector<std::unique_ptr<CTTFrame>> frames;
  // Shared by all SmallPanels MakeFrame creates, so tests clear it before the step they check.
  std::vector<UINT> heard;
};

TEST_F(MiniFramesTest, FrameIsSizedAroundItsDialog) {
  CTTFrame* frame = MakeFrame(POINT{50, 60});
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->hosted && frame->hosted->IsCreated());
  RECT dialog;
  frame->hosted->GetWindowRect(&dialog);
  const RECT outer = InMain(*frame);
  EXPECT_EQ(outer.left, 50);
  EXPECT_EQ(outer.top, 60);
  EXPECT_EQ(outer.right - outer.left, dialog.right - dialog.left);
  // The height adds the caption strip to the dialog's height; the width adds nothing.
  EXPECT_EQ(outer.bottom - outer.top, dialog.bottom - dialog.top + CMiniFrameWnd::kCaption);
  EXPECT_EQ(frame->frame_width, outer.right - outer.left);
  EXPECT_EQ(frame->frame_height, outer.bottom - outer.top);
  // Makes sure the template gave the dialog a real size, so the equalities above are not met by
  // empty rectangles.
  EXPECT_GT(dialog.right - dialog.left, 20);
}

TEST_F(MiniFramesTest, EdgesSnapToTheMainWindowWithinThreePixels) {
  CTTFrame* frame = MakeFrame(POINT{200, 200});
  ASSERT_NE(frame, nullptr);
  // Width and height are taken once; every case also checks that snapping moves the frame without
  // resizing it.
  const RECT r0 = InMain(*frame);
  const int32_t w = r0.right - r0.left, h = r0.bottom - r0.top;
  // Free area: (0, 30) to (560, 500); whole client area: (0, 0) to (600, 500).
  struct Case {
    const char* what;
    POINT to;        // proposed top-left
    POINT expected;  // where the frame lands
  } cases[] = {
      {"right 3 from the free area", {557 - w, 200}, {560 - w, 200}},
      {"right 4 from the free area", {556 - w, 200}, {556 - w, 200}},
      {"right 3 past the client area", {603 - w, 200}, {600 - w, 200}},
      {"right 4 past the client area", {604 - w, 200}, {604 - w, 200}},
      {"top 3 below the free area", {200, 33}, {200, 30}},
      {"top 4 below the free area", {200, 34}, {200, 34}},
      {"top 2 above the client area", {200, -2}, {200, 0}},
      {"bottom 2 past the free area", {200, 502 - h}, {200, 500 - h}},
      {"bottom 4 short of it", {200, 496 - h}, {200, 496 - h}},
      {"left never snaps", {2, 200}, {2, 200}},
  };
  // Cases run in order on one frame; DragTo measures from the current place, so order does not
  // change the targets. E.g. a right edge proposed at 557 is within 3 of 560 and lands there,
  // while 556 is 4 away and stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragTo(*frame, c.to);
    const RECT r = InMain(*frame);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
    // After release the frame has stopped tracking and no window holds the mouse capture.
    EXPECT_FALSE(frame->IsTracking());
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(MiniFramesTest, FrameStacksUnderAVisiblePanelItsMiddleLiesUnder) {
  CTTFrame* upper = MakeFrame(POINT{100, 100});
  CTTFrame* lower = MakeFrame(POINT{300, 300});
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  // b is the upper frame's rectangle; the lower frame is dragged close under its bottom edge.
  const RECT b = InMain(*upper);
  const int32_t w = b.right - b.left;
  struct Case {
    const char* what;
    bool upperVisible;
    POINT to, expected;
  } cases[] = {
      {"3 below, 2 right", true, {b.left + 2, b.bottom + 3}, {b.left, b.bottom}},
      {"2 above, 3 left", true, {b.left - 3, b.bottom - 2}, {b.left, b.bottom}},
      {"4 below", true, {b.left + 2, b.bottom + 4}, {b.left + 2, b.bottom + 4}},
      {"3 below, edges 10 apart", true, {b.left + 10, b.bottom + 3}, {b.left + 10, b.bottom}},
      {"middle outside its span", true, {b.left + w / 2 + 1, b.bottom + 3}, {b.left + w / 2 + 1, b.bottom + 3}},
      {"the panel hidden", false, {b.left + 2, b.bottom + 3}, {b.left + 2, b.bottom + 3}},
  };
  // Snapping needs the top within 3 of b.bottom; the left also aligns to b.left when within 3. In
  // "middle outside its span" the lower frame's middle lies at b.left + w + 1, past b.right, so
  // nothing moves.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SW_SHOWNA shows without activating; the hidden case shows that a hidden frame is not stacked
    // under.
    upper->ShowWindow(c.upperVisible ? SW_SHOWNA : SW_HIDE);
    DragTo(*lower, c.to);
    const RECT r = InMain(*lower);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
  }
}

TEST_F(MiniFramesTest, WithoutAMainWindowNothingSnaps) {
  CTTFrame* frame = MakeFrame(POINT{200, 200});
  ASSERT_NE(frame, nullptr);
  // Unregistered after the frame exists, so SnapRect is called directly rather than through a
  // drag.
  SetMainWindow(nullptr);
  RECT proposed{657 - 100, 300, 697, 400};  // 3 pixels from the right, had there been a main window
  const RECT before = proposed;
  frame->SnapRect(&proposed);
  EXPECT_EQ(proposed.left, before.left);
  EXPECT_EQ(proposed.top, before.top);
}

TEST_F(MiniFramesTest, CloseHidesTellsTheMainWindowAndTheDialog) {
  CTTFrame* frame = MakeFrame(POINT{100, 100});
  ASSERT_NE(frame, nullptr);
  // With a state code the close sends it to the main window with lparam 0, and close_message is
  // forwarded to the dialog.
  frame->close_state_code = 25;
  frame->close_message = WM_CLOSE;
  heard.clear();
  // The close box at the caption's right end.
  RECT c;
  frame->GetClientRect(&c);
  // In client coordinates, half a caption in from the right end and half a caption down: the
  // middle of the close box, one pixel to its left.
  const POINT box{c.right - CMiniFrameWnd::kCaption / 2 - 1, CMiniFrameWnd::kCaption / 2};
  ASSERT_EQ(frame->HitTest(box), UINT(HTCLOSE));
  host_test::Click(frame->GetSafeHwnd(), box);
  RunUntilIdle();
  // Closing hides the frame; the window still exists.
  EXPECT_TRUE(frame->IsCreated());
  EXPECT_FALSE(IsWindowVisible(frame->GetSafeHwnd()));
  ASSERT_EQ(main.states.size(), 1u);
  EXPECT_EQ(main.states[0], (std::pair<WPARAM, LPARAM>{25, 0}));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), WM_CLOSE), 1);
  // Without a code and a message, closing only hides.
  CTTFrame* plain = MakeFrame(POINT{300, 100});
  ASSERT_NE(plain, nullptr);
  heard.clear();
  plain->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindowVisible(plain->GetSafeHwnd()));
  EXPECT_EQ(main.states.size(), 1u);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), WM_CLOSE), 0);
  // No system menu: no close box.
  plain->SetSysMenu(1);
  EXPECT_NE(plain->HitTest(box), UINT(HTCLOSE));
  plain->SetSysMenu(0);
  EXPECT_EQ(plain->HitTest(box), UINT(HTCLOSE));
}

TEST_F(MiniFramesTest, LockingDisablesTheHostedDialogAndActivationReachesIt) {
  CTTFrame* frame = MakeFrame(POINT{100, 100});
  ASSERT_NE(frame, nullptr);
  const HWND dialog = frame->hosted->GetSafeHwnd();
  // QVFRAME_LOCKUI with 1 disables the hosted dialog and answers 0; with 0 it enables it again.
  EXPECT_EQ(frame->SendMessage(QVFRAME_LOCKUI, 1), 0);
  EXPECT_FALSE(IsWindowEnabled(dialog));
  frame->SendMessage(QVFRAME_LOCKUI, 0);
  EXPECT_TRUE(IsWindowEnabled(dialog));
  heard.clear();
  // The frame passes WM_ACTIVATE on to the dialog exactly once.
  frame->SendMessage(WM_ACTIVATE, WA_ACTIVE);
  EXPECT_EQ(heard, std::vector<UINT>{WM_ACTIVATE});
}

TEST_F(MiniFramesTest, FittedDialogFollowsTheSizeItMayHave) {
  struct Case {
    const char* what;
    int32_t fixedHeight, fixedWidth;
    bool widthChanges, heightChanges;
  } cases[] = {
      {"fixed height", 1, 0, true, false},
      {"fixed width", 0, 1, false, true},
      {"free", 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto frame = std::make_unique<CTTFrame>();
    frame->hosted = std::make_unique<SmallPanel>();
    frame->hosted_template = kSmallPanel;
    // fit_hosted makes the dialog follow the frame's size; a nonzero fixed_height or fixed_width
    // keeps that dimension while resizing.
    frame->fit_hosted = 1;
    frame->fixed_height = c.fixedHeight;
    frame->fixed_width = c.fixedWidth;
    // WS_THICKFRAME gives the sizing corner that the hit test below expects.
    ASSERT_TRUE(frame->Create("Fitted", WS_VISIBLE | WS_THICKFRAME, RECT{300, 300, 310, 310}, &main));
    RunUntilIdle();
    RECT before;
    frame->GetWindowRect(&before);
    RECT c0;
    frame->GetClientRect(&c0);
    // Drag the bottom-right corner 30 pixels right and 20 down.
    const HWND h = frame->GetSafeHwnd();
    // The last client pixel, where HitTest reports the bottom-right sizing corner.
    const POINT corner{c0.right - 1, c0.bottom - 1};
    ASSERT_EQ(frame->HitTest(corner), UINT(HTBOTTOMRIGHT));
    MouseDown(h, corner);
    RunUntilIdle();
    MouseMove(h, POINT{corner.x + 30, corner.y + 20}, MK_LBUTTON);
    RunUntilIdle();
    RECT now;
    frame->GetClientRect(&now);
    // Released at the corner's new place in client coordinates.
    MouseUp(h, POINT{now.right - 1, now.bottom - 1});
    RunUntilIdle();
    RECT after;
    frame->GetWindowRect(&after);
    // The top-left stays and only the allowed dimensions grow, e.g. fixed height gives width +30
    // and height +0.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, (before.right - before.left) + (c.widthChanges ? 30 : 0));
    EXPECT_EQ(after.bottom - after.top, (before.bottom - before.top) + (c.heightChanges ? 20 : 0));
    // The dialog fills the content area.
    RECT dialog;
    frame->hosted->GetWindowRect(&dialog);
    const RECT content = frame->GetContentRect();
    EXPECT_EQ(dialog.right - dialog.left, content.right - content.left);
    EXPECT_EQ(dialog.bottom - dialog.top, content.bottom - content.top);
    // Destroyed in each iteration; this frame is not in the fixture's list.
    frame->DestroyWindow();
  }
}

TEST_F(MiniFramesTest, FrameWithoutADialogFailsAndHoldsNone) {
  struct Case {
    const char* what;
    bool withDialog;
    int32_t templateId;
  } cases[] = {{"no dialog", false, int32_t(kSmallPanel)}, {"no such template", true, 9}};
  // Two failures: no dialog object, or a dialog whose template 9 is not registered; either way
  // Create fails and the frame releases hosted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTTFrame frame;
    if (c.withDialog) frame.hosted = std::make_unique<SmallPanel>();
    frame.hosted_template = c.templateId;
    EXPECT_FALSE(frame.Create("None", WS_VISIBLE, RECT{0, 0, 10, 10}, &main));
    EXPECT_EQ(frame.hosted, nullptr);
    EXPECT_FALSE(frame.IsCreated());
  }
}

}  // namespace

namespace {

TEST_F(MiniFramesTest, FrameDrawsItsCaptionAndCloseBox) {
  CTTFrame* frame = MakeFrame(POINT{100, 100});
  ASSERT_NE(frame, nullptr);
  RunUntilIdle();
  const QImage picture = host_test::CaptureWindow(frame->GetSafeHwnd());
  // Colours are compared with the top byte masked off.
  EXPECT_EQ(picture.pixel(6, 2) & 0xFFFFFF, 0xD6DCE6u);  // the caption strip
  RECT c;
  frame->GetClientRect(&c);
  // The close box's cross: a dark pixel at its middle.
  EXPECT_EQ(picture.pixel(c.right - CMiniFrameWnd::kCaption / 2 - 1, CMiniFrameWnd::kCaption / 2 - 1) & 0xFFFFFF,
            0x282828u);
}

}  // namespace
