// A toolbar floating on a real display (run under Xvfb by ctest): dragged
// off its frame, the bar floats in a top-level window of its own where it
// was dropped, painted with its caption strip and buttons as the screen
// shows it; a double click on the caption docks it back into the frame.
// Usage: host_floating_toolbar. Exit code 77: no display.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

#include "platform/host/docking.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/toolbar.h"
#include "tests/support_host/host_harness.h"

namespace {

int failures = 0;
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  ++failures;
}

void Pump(int times) {
  for (int i = 0; i < times; ++i) {
    PumpWaitingMessages();
    QThread::msleep(10);
  }
}

}  // namespace

int main() {
  StartHost();
  if (IsHeadless() || !QGuiApplication::primaryScreen()) {
    std::fprintf(stderr, "no display\n");
    return 77;
  }
  CFrameWnd frame;
  frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Floating", RECT{0, 0, 480, 320});
  CToolBar bar;
  bar.Create(&frame, 0xE800);
  const UINT ids[] = {40000, 40001, 40002};
  bar.SetButtons(ids, 3);
  bar.SetWindowText("Standard");
  frame.ShowWindow(SW_SHOW);
  Pump(30);

  RECT client;
  bar.GetClientRect(&client);
  const POINT grab{client.right - 3, client.bottom / 2};
  POINT drop{600, 200};  // right of the frame
  POINT inBar = drop;
  ScreenToClient(bar.GetSafeHwnd(), &inBar);
  host_test::MouseDown(bar.GetSafeHwnd(), grab);
  Pump(2);
  host_test::MouseUp(bar.GetSafeHwnd(), inBar);
  Pump(30);
  Check(bar.IsFloating(), "the bar floats");
  CMiniFrameWnd* mini = bar.GetMiniFrame();
  if (mini) {
    QWidget* window = mini->GetHostWindow()->widget.data();
    Check(window && window->isWindow() && window->isVisible(), "the mini frame is a shown top-level window");
    const int32_t caption = bar.GetFloatingCaptionHeight();
    if (window) {
      const QPoint at = window->geometry().topLeft();
      Check(at.x() == drop.x - grab.x && at.y() == drop.y - grab.y - caption, "the mini frame lies where dropped");
      const QImage shot =
          QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
      Check(!shot.isNull() && shot.pixel(2, 2) == qRgb(214, 220, 230), "the screen shows the caption strip");
      Check(!shot.isNull() && shot.height() > caption + 4 && shot.pixel(1, caption + 2) == qRgb(236, 233, 226),
            "the screen shows the bar under it");
    }
    const DWORD t = host_test::InputClock() + 10000;
    const HWND title = mini->GetSafeHwnd();
    for (DWORD when : {t, t + 100}) {
      host_test::MouseDown(title, POINT{5, 4}, host_test::Button::Left, 0, when);
      Pump(3);
      if (!IsWindow(title)) break;
      host_test::MouseUp(title, POINT{5, 4});
      Pump(3);
    }
    Pump(20);
    Check(!bar.IsFloating() && bar.IsDocked(), "a double click on the caption docks the bar back");
    Check(::GetParent(bar.GetSafeHwnd()) == frame.GetSafeHwnd(), "the bar is the frame's child again");
  }
  frame.DestroyWindow();
  PumpWaitingMessages();
  if (failures) return 1;
  std::printf("the toolbar floats and docks back on the display\n");
  return 0;
}
