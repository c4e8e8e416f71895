// A small demonstration window shown on a real display (run under Xvfb by
// ctest): it paints a picture through the drawing library, the host shows
// it, and the program reads the window back from the screen, checks that
// the screen shows what the window painted, and saves the screenshot.
// Usage: host_demo_window <screenshot.png>. Exit code 77: no display.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

#include "platform/host/host_app.h"
#include "platform/host/host_window.h"

namespace {

class DemoWindow : public CWnd {
 public:
  int paints = 0;

 protected:
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    RECT all;
    GetClientRect(&all);
    HBRUSH back = CreateSolidBrush(RGB(245, 240, 225));
    FillRect(dc, &all, back);
    DeleteObject(back);
    HBRUSH blue = CreateSolidBrush(RGB(47, 111, 208));
    HGDIOBJ old = SelectObject(dc, blue);
    Rectangle(dc, 20, 20, 120, 100);
    Ellipse(dc, 140, 30, 220, 110);
    SelectObject(dc, old);
    DeleteObject(blue);
    EndPaint(GetSafeHwnd(), &ps);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoWindow, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

bool Same(QRgb a, QRgb b) { return qRed(a) == qRed(b) && qGreen(a) == qGreen(b) && qBlue(a) == qBlue(b); }

}  // namespace

int main(int argc, char** argv) {
  StartHost();
  if (IsHeadless() || !QGuiApplication::primaryScreen()) {
    std::fprintf(stderr, "no display\n");
    return 77;
  }
  DemoWindow w;
  RECT r{40, 40, 280, 180};
  if (!w.Create(nullptr, "Quorvin host demonstration", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r, nullptr, 0)) return 1;
  HostWindow* s = w.GetHostWindow();
  // Let the desktop map and expose the window, and the window paint.
  QPixmap shot;
  bool shown = false;
  for (int i = 0; i < 300 && !shown; ++i) {
    PumpWaitingMessages();
    QThread::msleep(10);
    if (w.paints == 0 || !s->widget || !s->widget->isVisible()) continue;
    shot = QGuiApplication::primaryScreen()->grabWindow(s->widget->winId());
    QImage grabbed = shot.toImage();
    shown = grabbed.width() >= 240 && grabbed.height() >= 140 &&
            Same(grabbed.pixel(70, 60), s->buffer.pixel(70, 60)) &&
            Same(grabbed.pixel(5, 5), s->buffer.pixel(5, 5)) &&
            Same(grabbed.pixel(180, 70), s->buffer.pixel(180, 70));
  }
  if (argc > 1 && !shot.isNull()) shot.save(argv[1], "PNG");
  w.DestroyWindow();
  PumpWaitingMessages();
  std::printf(shown ? "the window was shown and painted\n" : "the screen did not show the window's picture\n");
  return shown ? 0 : 1;
}
