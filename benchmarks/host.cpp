// The window host: a message sent through a message map, posting and
// delivering many messages through the event loop, and painting and
// presenting a full-HD window. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another.
//
// PresentBesidePlainQt*: a full-HD window painted through BeginPaint and
// EndPaint into its back buffer and presented by Qt, beside a plain QWidget
// of the same size whose paint event fills the same rectangle and draws the
// same frame with a QPainter, timed in turn (support/alternate.h); whole,
// and for a 200 x 200 rectangle that changed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

#include "benchmarks/support/alternate.h"

#include "platform/host/host_app.h"
#include "platform/host/wnd.h"

namespace {

void Start() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartHost();
}

// A view with a map of a realistic size; the message sent is matched last.
class MappedView : public CWnd {
 public:
  int64_t handled = 0;

 protected:
  LRESULT OnOther(WPARAM, LPARAM) { return 0; }
  LRESULT OnTarget(WPARAM wparam, LPARAM) {
    handled += static_cast<int64_t>(wparam);
    return 1;
  }
  void OnCommandA() {}
  void OnRange(UINT) {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MappedView, CWnd)
  ON_COMMAND(33001, OnCommandA)
  ON_COMMAND(33002, OnCommandA)
  ON_COMMAND(33003, OnCommandA)
  ON_COMMAND_RANGE(33010, 33020, OnRange)
  ON_MESSAGE(WM_USER + 1, OnOther)
  ON_MESSAGE(WM_USER + 2, OnOther)
  ON_MESSAGE(WM_USER + 3, OnOther)
  ON_MESSAGE(WM_USER + 4, OnOther)
  ON_MESSAGE(WM_USER + 5, OnOther)
  ON_MESSAGE(WM_USER + 6, OnOther)
  ON_MESSAGE(WM_USER + 7, OnOther)
  ON_MESSAGE(WM_USER + 8, OnOther)
  ON_MESSAGE(WM_USER + 9, OnOther)
  ON_MESSAGE(WM_USER + 10, OnOther)
  ON_MESSAGE(QVGLYPH_CHANGED, OnTarget)
END_MESSAGE_MAP()

void BM_SendMessageThroughMap(benchmark::State& state) {
  Start();
  MappedView view;
  HWND h = view.GetHandle();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(h, QVGLYPH_CHANGED, 1, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageThroughMap);

void BM_PostAndDeliver100000(benchmark::State& state) {
  Start();
  MappedView view;
  RECT r{0, 0, 100, 100};
  view.Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, r, nullptr, 0);
  HWND h = view.GetHandle();
  PumpWaitingMessages();
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) PostMessage(h, QVGLYPH_CHANGED, 1, 0);
    PumpWaitingMessages();
  }
  if (view.handled != state.iterations() * 100000) state.SkipWithError("messages were lost");
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_PostAndDeliver100000)->Unit(benchmark::kMillisecond);

// Fills the whole client area and draws a frame on every paint.
class FullPainter : public CWnd {
 protected:
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    HBRUSH brush = CreateSolidBrush(RGB(240, 240, 230));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    Rectangle(dc, 100, 100, 1800, 1000);
    EndPaint(GetSafeHwnd(), &ps);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FullPainter, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void BM_PaintAndPresentFullHd(benchmark::State& state) {
  Start();
  FullPainter w;
  RECT r{0, 0, 1920, 1080};
  w.Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r, nullptr, 0);
  PumpWaitingMessages();
  for (auto _ : state) {
    w.Invalidate(0);
    w.UpdateWindow();                       // WM_PAINT into the back buffer
    QCoreApplication::processEvents();      // Qt shows the buffer
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintAndPresentFullHd)->Unit(benchmark::kMillisecond);

// The peer: what the frame painter draws, straight with a QPainter.
class PlainQtPainter : public QWidget {
 public:
  PlainQtPainter() { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), QColor(240, 240, 230));
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(100, 100, 1699, 899);
  }
};

void PresentBesidePlainQt(benchmark::State& state, RECT changed) {
  Start();
  FullPainter ours;
  RECT r{0, 0, 1920, 1080};
  ours.Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r, nullptr, 0);
  PlainQtPainter peer;
  peer.resize(1920, 1080);
  peer.show();
  PumpWaitingMessages();
  const QRect peerChanged(changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top);
  bench::Alternate(
      state,
      [&] {
        ours.InvalidateRect(&changed, 0);
        ours.UpdateWindow();
        QCoreApplication::processEvents();
      },
      [&] {
        peer.update(peerChanged);
        QCoreApplication::processEvents();
      });
}
void BM_PresentBesidePlainQtFullHd(benchmark::State& state) { PresentBesidePlainQt(state, RECT{0, 0, 1920, 1080}); }
void BM_PresentBesidePlainQt200(benchmark::State& state) { PresentBesidePlainQt(state, RECT{800, 400, 1000, 600}); }
BENCHMARK(BM_PresentBesidePlainQtFullHd)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PresentBesidePlainQt200)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
