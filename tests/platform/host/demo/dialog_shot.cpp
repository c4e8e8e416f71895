// The representative dialog on a real display (run under Xvfb by ctest):
// the dialog made from its template is shown, read back from the screen,
// and both the screen's picture and the dialog's own rendering must match
// the golden picture the offscreen test uses.
// Usage: host_dialog_shot <golden.png> <screenshot.png>. Exit code 77: no
// display.
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

#include "platform/host/dialog.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"

extern const DialogItemData kSampleDialogs[];
extern const int32_t kSampleDialogsCount;

namespace {

// The first pixel where the pictures differ, or a note on their sizes.
bool Same(const QImage& a, const QImage& b, const char* what) {
  QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
  if (x.size() != y.size()) {
    std::fprintf(stderr, "%s: size %dx%d, golden %dx%d\n", what, x.width(), x.height(), y.width(), y.height());
    return false;
  }
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i)
      if (x.pixel(i, j) != y.pixel(i, j)) {
        std::fprintf(stderr, "%s: first difference at (%d, %d)\n", what, i, j);
        return false;
      }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  StartHost();
  if (IsHeadless() || !QGuiApplication::primaryScreen()) {
    std::fprintf(stderr, "no display\n");
    return 77;
  }
  QApplication::setCursorFlashTime(0);
  AddDialogTemplates(kSampleDialogs, kSampleDialogsCount);
  QImage golden(QString::fromLocal8Bit(argv[1]));
  if (golden.isNull()) return 2;
  CDialog dialog(64100);
  if (!dialog.Create(64100)) return 1;
  QWidget* widget = dialog.GetHostWindow()->widget;
  bool rendered = false, screen = false;
  QPixmap shot;
  for (int i = 0; i < 300 && !(rendered && screen); ++i) {
    PumpWaitingMessages();
    QThread::msleep(10);
    if (!widget->isVisible()) continue;
    rendered = rendered || Same(widget->grab().toImage(), golden, "rendering");
    shot = QGuiApplication::primaryScreen()->grabWindow(widget->winId());
    screen = screen || Same(shot.toImage(), golden, "screen");
  }
  if (!shot.isNull()) shot.save(QString::fromLocal8Bit(argv[2]), "PNG");
  dialog.DestroyWindow();
  PumpWaitingMessages();
  std::printf("rendering %s, screen %s\n", rendered ? "matches" : "differs", screen ? "matches" : "differs");
  return rendered && screen ? 0 : 1;
}
