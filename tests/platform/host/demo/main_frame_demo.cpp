// The main frame's shape on a real display (run under Xvfb by ctest): a
// frame with a menu bar, two toolbars, a docked pane, a status bar and two
// MDI children is shown, read back from the screen once everything has
// painted, and compared with its golden picture.
// Usage: host_main_frame <golden.png> <actual.png>. Exit code 77: no
// display. With QUORVIN_UPDATE_GOLDEN set, the screenshot becomes the
// golden picture.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/docking.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/mdi.h"
#include "platform/host/status_bar.h"
#include "platform/host/toolbar.h"

namespace {

// Each toolbar button and status indicator id below is kFirst plus an offset, and every offset
// used stays within the range of 0 to 9 that the message map covers.
constexpr UINT kFirst = 40000;

class Frame : public CMDIFrameWnd {
 protected:
  void OnCommand(UINT) {}
  // The button kFirst + 2 is drawn disabled and kFirst + 1 is drawn checked. Every other id in the
  // range is enabled and unchecked, and the golden picture depends on exactly these states.
  void OnUpdate(CCmdUI* ui) {
    ui->Enable(ui->m_nID != kFirst + 2);
    ui->SetCheck(ui->m_nID == kFirst + 1);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Frame, CMDIFrameWnd)
  ON_COMMAND_RANGE(kFirst, kFirst + 9, OnCommand)
  ON_UPDATE_COMMAND_UI_RANGE(kFirst, kFirst + 9, OnUpdate)
END_MESSAGE_MAP()

// An image strip of plain coloured squares with a dark edge.
HBITMAP MakeStrip(int count, int size) {
  // The strip is count * size pixels wide and size pixels high, and square n covers x from n *
  // size to n * size + size - 1.
  BITMAPINFO info = TopDownDib32(count * size, size);
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const uint32_t colours[] = {0x2a5cc8, 0xd03030, 0x30a040, 0xe0a020, 0x8040c0};
  auto* p = static_cast<uint32_t*>(bits);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < count * size; ++x) {
      // Where size is 16, local 1 and 14 and rows 1 and 14 form the dark ring, 2 to 13 is the
      // coloured inside, and 0 and 15 keep the pale background.
      int local = x % size;
      bool edge = local == 1 || local == size - 2 || y == 1 || y == size - 2;
      bool inside = local > 1 && local < size - 2 && y > 1 && y < size - 2;
      // Pixels are addressed row by row with a stride of count * size. The inside colours repeat
      // every five squares.
      p[y * count * size + x] = edge ? 0x303030 : inside ? colours[(x / size) % 5] : 0xece9e2;
    }
  return strip;
}

// A window counts as painted only when its widget is visible and its pending update region is
// empty. The check then recurses into every visible child, and hidden children are not checked.
bool AllPainted(HWND window) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->widget || !s->widget->isVisible() || !s->update.isEmpty()) return false;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c) && !AllPainted(c)) return false;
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
  Frame frame;
  frame.LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, "Quorvin", RECT{0, 0, 640, 420});
  CToolBar standard, tools;
  const UINT ids1[] = {kFirst, kFirst + 1, 0, kFirst + 2, kFirst + 3};
  standard.Create(&frame, 0xE800);
  standard.SetButtons(ids1, 5);
  HBITMAP strip = MakeStrip(5, 16);
  standard.SetImages(strip, 16);
  const UINT ids2[] = {kFirst + 4, kFirst + 5};
  tools.Create(&frame, 0xE803);
  tools.SetButtons(ids2, 2);
  tools.SetImages(strip, 16);
  // The strip is deleted only after both toolbars have been given it.
  DeleteObject(strip);
  CToolBar::Button combo;
  combo.id = kFirst + 6;
  combo.kind = CToolBar::Kind::Combo;
  combo.width = 110;
  combo.text = "Regular";
  tools.InsertButton(combo);
  frame.EnableDocking(CBRS_ALIGN_ANY);
  CDockablePane pane;
  pane.Create("Glyphs", &frame, 100, CBRS_ALIGN_LEFT, 130);
  CStatusBar status;
  status.Create(&frame);
  const UINT indicators[] = {0, kFirst + 7};
  status.SetIndicators(indicators, 2);
  status.SetPaneText(0, "Ready");
  status.SetPaneText(1, "1000 upm");
  CMDIChildWnd font, glyph;
  RECT r1{10, 10, 260, 170}, r2{80, 60, 380, 240};
  font.Create("Font: Sample Sans", &frame, nullptr, &r1);
  glyph.Create("Glyph: A", &frame, nullptr, &r2);
  frame.ShowWindow(SW_SHOW);

  HostWindow* s = frame.GetHostWindow();
  QImage shot;
  // There are at most 300 rounds of at least 10 ms each, so about 3 s in all. The first 20 rounds,
  // about 200 ms, are never used for a grab.
  for (int i = 0; i < 300; ++i) {
    PumpWaitingMessages();
    RunIdleUpdate();
    PumpWaitingMessages();
    QThread::msleep(10);
    if (i < 20 || !AllPainted(frame.GetSafeHwnd())) continue;
    shot = QGuiApplication::primaryScreen()->grabWindow(s->widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Taken twice alike: the screen has settled.
    QThread::msleep(50);
    PumpWaitingMessages();
    QImage again =
        QGuiApplication::primaryScreen()->grabWindow(s->widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Two equal grabs 50 ms apart that are 640 wide, the width passed to LoadFrame, end the loop.
    // Any other pair is discarded, so running out of rounds leaves shot null.
    if (!shot.isNull() && shot == again && shot.width() == 640) break;
    shot = QImage();
  }
  // The frame is destroyed before the result is judged, so a failing run also closes its window.
  frame.DestroyWindow();
  PumpWaitingMessages();
  if (shot.isNull()) {
    std::printf("the screen did not show the frame\n");
    return 1;
  }
  shot.save(argv[2], "PNG");
  // The golden file is written before it is read back, so an update run always passes its own
  // comparison.
  if (std::getenv("QUORVIN_UPDATE_GOLDEN")) shot.save(argv[1], "PNG");
  QImage golden(argv[1]);
  // The golden file is converted to RGB32 because QImage equality also needs the formats to match.
  // A missing golden file loads null and fails.
  if (golden.isNull() || golden.convertToFormat(QImage::Format_RGB32) != shot) {
    std::printf("the screenshot %s differs from %s\n", argv[2], argv[1]);
    return 1;
  }
  std::printf("the main frame matches its golden picture\n");
  return 0;
}
