// Drag feedback is drawn in XOR straight onto the canvas: drawn once it
// shows, drawn again it leaves the window as it was.
#include <QImage>

#include <functional>

#include "tests/tools/base/tool_fixture.h"
#include "tools/base/box_tool.h"
#include "tools/base/hline_tool.h"
#include "tools/base/line_tool.h"
#include "tools/base/position_tool.h"
#include "render/canvas.h"
#include "render/view_resources.h"

namespace tool_test {
namespace {

TEST_F(ToolTest, FeedbackDrawnTwiceLeavesTheWindowUnchanged) {
  canvas->m_view.layers2 = 0;
  const SHORTPOINT start(50, 50);
  const RECT box{At(40, 0).x, At(0, 300).y, At(300, 0).x, At(0, 20).y};
  HPEN pen = ViewResources() != nullptr ? ViewResources()->Pen(0) : nullptr;
  struct Case {
    const char* what;
    std::function<TOOL*()> make;
    std::function<void(TOOL*)> draw;
  };
  const Case cases[] = {
      {"line",
       [&] {
         auto* t = new LINETOOL(canvas, bottom, nullptr, &start, 1);
         t->end = SHORTPOINT(350, 200);
         return t;
       },
       [](TOOL* t) { static_cast<LINETOOL*>(t)->DrawFeedback(nullptr); }},
      {"horizontal line", [&] { return new HLINETOOL(canvas, bottom, 180, pen, 0, 0, 0); },
       [](TOOL* t) { static_cast<HLINETOOL*>(t)->DrawFeedback(nullptr); }},
      {"marquee", [&] { return new SELECTTOOL(canvas, bottom, &box, 1); },
       [](TOOL* t) { static_cast<BOXTOOL*>(t)->DrawFeedback(nullptr); }},
      {"position marker", [&] { return new POSITIONTOOL(canvas, bottom, 0, At(250, 250).x, At(250, 250).y); },
       [&](TOOL* t) {
         CANVAS c;
         c.Attach(Canvas());
         static_cast<POSITIONTOOL*>(t)->DrawMarker(c);
         c.Detach();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOOL* tool = Stack(c.make());
    // No timer ticks: a tick would move the drag to wherever the cursor is.
    tool->StopAutoScroll();
    canvas->Invalidate(1);
    host_test::RunUntilIdle();
    const QImage before = host_test::CaptureWindow(Canvas());
    c.draw(tool);
    const QImage once = host_test::CaptureWindow(Canvas());
    EXPECT_NE(once, before);
    c.draw(tool);
    EXPECT_EQ(host_test::CaptureWindow(Canvas()), before);
    // The painting of the canvas shows the feedback of the active tool too:
    // a repaint matches the window with the feedback drawn once more.
    c.draw(tool);
    canvas->Invalidate(1);
    host_test::RunUntilIdle();
    EXPECT_EQ(host_test::CaptureWindow(Canvas()), before);
    tool->active = 0;
    ReleaseCapture();
    tool->Finish();
  }
}

}  // namespace
}  // namespace tool_test
