// The feedback the sub-tools and the transform drags draw straight on the
// canvas window: drawn once it shows, drawn again it is gone; and the
// rotate ray's picture against its reviewed golden (rewritten only by
// scripts/update_tool_goldens.sh).
#include <QImage>

#include "render/canvas.h"

#include "tests/tools/edit/mode_fixture.h"
#include "tools/edit/marker_tools.h"
#include "tools/edit/metric_tools.h"

namespace subtool_test {
namespace {

class FeedbackTest : public ModeTest {
 protected:
  QImage Picture() { return host_test::CaptureWindow(canvas->GetSafeHwnd()); }
  // Draws through the tool's own drawing on a canvas over the window.
  template <typename F>
  void DrawOnWindow(F draw) {
    // Each call draws through a fresh CANVAS that is bound to the window only while draw runs.
    CANVAS c;
    c.Attach(canvas->GetSafeHwnd());
    draw(c);
    c.Detach();
  }
};

TEST_F(FeedbackTest, SubToolFeedbackDrawnTwiceLeavesTheWindowAsItWas) {
  GlobalOptions().EditShowCross = 1;
  for (int kind = 0; kind < 6; kind++) {
    SCOPED_TRACE(kind);
    // Tools left by the last case are removed and the window is repainted, so each capture starts
    // from the bare canvas.
    canvas->DeleteTools();
    canvas->Invalidate(1);
    canvas->UpdateWindow();
    TOOL* t = nullptr;
    switch (kind) {
      case 0: t = new BASELINETOOL(canvas, nullptr, 4); break;
      case 1: t = new MARGINTOOL(canvas, nullptr, 1); break;
      case 2: t = new CARETTOOL(canvas, nullptr, 0); break;
      case 3: t = new NOTETOOL(canvas, nullptr, 0); break;
      case 4: t = new ANCHORTOOL(canvas, nullptr, 0); break;
      default: t = new ZEROTOOL(canvas, nullptr); break;
    }
    canvas->m_tool = t;
    // Pending paint messages are handled before the reference capture is taken.
    host_test::RunUntilIdle();
    const QImage shown = Picture();
    auto draw = [&](CANVAS& c) {
      // The reference-point tool's feedback is its marker, drawn through DrawMarker; the other
      // tools draw through Draw.
      if (kind == 5) static_cast<ZEROTOOL*>(t)->DrawMarker(&c);
      else t->Draw(c);
    };
    DrawOnWindow(draw);
    EXPECT_NE(Picture(), shown);
    // Drawing the same feedback a second time must erase it; nothing repaints the window between
    // the two drawings.
    DrawOnWindow(draw);
    EXPECT_EQ(Picture(), shown);
    canvas->DeleteTools();
  }
}

TEST_F(FeedbackTest, TransformFeedbackDrawnTwiceLeavesTheWindowAsItWas) {
  for (int32_t mode : {EDITMODE_SCALE, EDITMODE_ROTATE, EDITMODE_SLANT}) {
    SCOPED_TRACE(mode);
    edit_mode = mode;
    canvas->Invalidate(1);
    canvas->UpdateWindow();
    // The drag is faked by setting the tool's state directly, and no mouse message is sent.
    tool->active = 1;
    tool->start_point = SHORTPOINT(50, 60);
    tool->current_point = SHORTPOINT(150, 110);
    const QImage shown = Picture();
    for (BOOL centre : {1, 0}) {
      DrawOnWindow([&](CANVAS& c) { tool->DrawTransformFeedback(c, centre); });
      // Without the centre only Rotate draws: its ray.
      EXPECT_EQ(Picture() != shown, centre || mode == EDITMODE_ROTATE);
      DrawOnWindow([&](CANVAS& c) { tool->DrawTransformFeedback(c, centre); });
      EXPECT_EQ(Picture(), shown);
    }
    tool->active = 0;
  }
}

TEST_F(FeedbackTest, TheRotateRayMatchesItsGolden) {
  // The fixed window size and scale map give the same captured picture on every run.
  canvas->MoveWindow(0, 0, 120, 100, 0);
  SCALEMAP& map = canvas->ScaleMap();
  map.originX = 10;
  map.originY = 90;
  map.scaleX = 0.5;
  map.scaleY = -0.5;
  canvas->m_view.layers = 0;
  canvas->Invalidate(1);
  canvas->UpdateWindow();
  edit_mode = EDITMODE_ROTATE;
  tool->active = 1;
  tool->start_point = SHORTPOINT(40, 60);
  tool->current_point = SHORTPOINT(140, 120);
  DrawOnWindow([&](CANVAS& c) { tool->DrawTransformFeedback(c, 1); });
  EXPECT_TRUE(host_test::MatchesGolden(canvas->GetSafeHwnd(), std::string(QUORVIN_TEST_DATA) + "/rotate_ray.png"));
  tool->active = 0;
}

TEST_F(FeedbackTest, TheDrawingHandleLeftForTheNextPointMatchesItsGolden) {
  canvas->MoveWindow(0, 0, 160, 120, 0);
  SCALEMAP& map = canvas->ScaleMap();
  map.originX = 20;
  map.originY = 110;
  map.scaleX = 1.0;
  map.scaleY = -1.0;
  canvas->m_view.layers = 0x1 | 0x2;  // nodes and control points only
  Outline({});
  edit_mode = EDITMODE_DRAW;
  // Turns a design point into a mouse lparam through the same scale map the canvas uses.
  auto at = [&](int32_t x, int32_t y) { return MAKELPARAM(map.ToScreenX(x), map.ToScreenY(y)); };
  Send(WM_LBUTTONDOWN, MK_LBUTTON, at(40, 60));
  Send(WM_MOUSEMOVE, MK_LBUTTON, at(80, 80));
  Send(WM_MOUSEMOVE, MK_LBUTTON, at(120, 100));
  Send(WM_LBUTTONUP, 0, at(120, 100));
  ASSERT_EQ(A()->nodeCount, 1);
  // (80, 40) is the release minus the press: 120 − 40 and 100 − 60.
  ASSERT_EQ(tool->draw_point, SHORTPOINT(80, 40));
  canvas->Invalidate(1);
  canvas->UpdateWindow();
  EXPECT_TRUE(host_test::MatchesGolden(canvas->GetSafeHwnd(), std::string(QUORVIN_TEST_DATA) + "/drawing_handle.png"));
}

}  // namespace
}  // namespace subtool_test
