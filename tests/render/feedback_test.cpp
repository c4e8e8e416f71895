// Tool feedback: a canvas attached to a headless window draws in XOR, and
// the same drawing made twice leaves the window as it was.
#include <QImage>
#include <gtest/gtest.h>

#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::CaptureWindow;
using host_test::CreateShown;

class Feedback : public host_test::HostTest {};

void DrawFeedback(HWND window) {
  CANVAS c;
  c.Attach(window);
  ASSERT_NE(c.dc, nullptr);
  c.SetROP2(R2_NOT);
  c.MoveTo(5, 5);
  c.LineTo(50, 40);
  c.LineTo(10, 45);
  c.CurveTo(LPOINT(20, 5), LPOINT(40, 60), LPOINT(55, 10));
  c.FocusRect(RECT{8, 8, 30, 20});
  c.FocusRectPair(RECT{12, 14, 40, 44}, (uint32_t(30) << 16) | 25);
  c.InvertRect(RECT{40, 45, 55, 55});
  c.Detach();
  EXPECT_EQ(c.dc, nullptr);
}

TEST_F(Feedback, XorFeedbackDrawnTwiceLeavesTheWindowUnchanged) {
  InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{&GetDC, &ReleaseDC});
  CWnd w;
  CreateShown(w, RECT{0, 0, 64, 64});
  w.SetBackgroundColor(RGB(200, 180, 40));
  w.Invalidate(1);
  w.UpdateWindow();
  QImage before = CaptureWindow(w.GetSafeHwnd());
  DrawFeedback(w.GetSafeHwnd());
  QImage shown = CaptureWindow(w.GetSafeHwnd());
  EXPECT_NE(shown, before);
  DrawFeedback(w.GetSafeHwnd());
  EXPECT_EQ(CaptureWindow(w.GetSafeHwnd()), before);
  InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{});
}

TEST_F(Feedback, AttachNeedsNoCurrentDCAndTheHostsCalls) {
  CANVAS c;
  c.Attach(nullptr);  // no calls installed: nothing happens
  EXPECT_EQ(c.dc, nullptr);
  EXPECT_EQ(c.attachedWindow, nullptr);
}

}  // namespace
