// Floating panel frames on a real display (run under Xvfb by ctest): a
// frame dragged by its caption moves itself, so the snapping holds on the
// desktop as offscreen: a right edge 3 pixels from the main window's client
// edge snaps, 4 does not; a top 3 pixels under another panel stacks under
// it. A docking pane floated and docked on each side, kept in a profile
// and made again, comes back at the same place on the screen.
// Usage: panels_frames_on_display. Exit code 77: no display.
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "panels/mini_frames.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/host/docking.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"

// The dialog templates that are registered before any frame is made, so that a CDialog built with
// id 64300 can find its template.
extern const DialogItemData kPanelsDialogs[];
extern const int32_t kPanelsDialogsCount;

namespace {

// Check counts a failure and goes on, so every case runs and reports; main returns 1 when this is
// not zero.
int failures = 0;
void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what.c_str());
  ++failures;
}

// Each round handles the waiting messages and then sleeps 10 ms, so the display server and the
// event loop can catch up. Pump(30) therefore waits at least 300 ms.
void Pump(int times) {
  for (int i = 0; i < times; ++i) {
    PumpWaitingMessages();
    QThread::msleep(10);
  }
}

// Answers QVFRAME_QUERY from the floating list: the count for kQueryFloatingFrameCount, or the
// handle at index l for kQueryFloatingFrame. Anything else, including a negative or out-of-range
// index, answers 0.
class MainWindow : public CFrameWnd {
 public:
  std::vector<HWND> floating;

 protected:
  LRESULT OnQuery(WPARAM w, LPARAM l) {
    if (w == kQueryFloatingFrameCount) return LRESULT(floating.size());
    if (w == kQueryFloatingFrame && l >= 0 && size_t(l) < floating.size()) return LRESULT(floating[size_t(l)]);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainWindow, CFrameWnd)
  ON_MESSAGE(QVFRAME_QUERY, OnQuery)
END_MESSAGE_MAP()

QRect OnScreen(CWnd& w) { return w.GetHostWindow()->widget->geometry(); }

// Drags the frame by its caption so that its top-left lands at the point
// of the main window's client area; answers where it lies (client).
POINT DragTo(CWnd& main, CTTFrame& frame, POINT at) {
  // The press and the release are both at (20, 5) in the frame's own coordinates, a point on the
  // caption. The move adds the distance from the frame's top-left to the target. For example, a
  // frame at screen (140, 140) and a target at (400, 300) gives a move to (280, 165).
  RECT r;
  frame.GetWindowRect(&r);
  POINT target = at;
  main.ClientToScreen(&target);
  const HWND h = frame.GetSafeHwnd();
  host_test::MouseDown(h, POINT{20, 5});
  Pump(3);
  host_test::MouseMove(h, POINT{20 + target.x - r.left, 5 + target.y - r.top}, MK_LBUTTON);
  Pump(3);
  // The rect is read after the move and before the release, so the answer is where the drag left
  // the frame, snapping included.
  frame.GetWindowRect(&r);
  POINT release{20, 5};
  host_test::MouseUp(h, release);
  // The longer pump lets the release and any repaint settle before the next drag starts.
  Pump(10);
  POINT now{r.left, r.top};
  main.ScreenToClient(&now);
  return now;
}

}  // namespace

int main() {
  StartHost();
  // Exit code 77 is the skip code that ctest is given. A missing primary screen counts as no
  // display too.
  if (IsHeadless() || !QGuiApplication::primaryScreen()) {
    std::fprintf(stderr, "no display\n");
    return 77;
  }
  AddDialogTemplates(kPanelsDialogs, kPanelsDialogsCount);
  {
    MainWindow main;
    main.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Panels", RECT{40, 40, 740, 560});
    CWnd client;
    client.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &main, 0);
    main.SetClientWindow(&client);
    main.ShowWindow(SW_SHOW);
    SetMainWindow(main.GetSafeHwnd());
    main.RecalcLayout();
    Pump(30);
    std::vector<std::unique_ptr<CTTFrame>> frames;
    // frames[0] becomes the upper panel at client (100, 100) and frames[1] the lower one at (300,
    // 300). Only the top-left of each RECT is given.
    for (POINT at : {POINT{100, 100}, POINT{300, 300}}) {
      auto frame = std::make_unique<CTTFrame>();
      frame->hosted = std::make_unique<CDialog>(64300);
      frame->hosted_template = 64300;
      POINT screen = at;
      main.ClientToScreen(&screen);
      Check(frame->Create("Panel", WS_VISIBLE | WS_SYSMENU, RECT{screen.x, screen.y, 0, 0}, &main) != 0,
            "a panel frame is made");
      // The handle is recorded so that OnQuery can report this frame to whoever asks the main
      // window about floating frames.
      main.floating.push_back(frame->GetSafeHwnd());
      frames.push_back(std::move(frame));
    }
    Pump(30);
    CTTFrame& upper = *frames[0];
    CTTFrame& lower = *frames[1];
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(upper.GetHostWindow()->widget->winId())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    // A pixel near the top-left of the grabbed window must have the caption colour. This shows the
    // frame is really drawn on the screen.
    Check(!shot.isNull() && shot.pixel(6, 2) == qRgb(214, 220, 230), "the screen shows the frame's caption strip");
    RECT c, u;
    main.GetClientRect(&c);
    upper.GetWindowRect(&u);
    // Both panels host dialog 64300, so the upper frame's width stands for the lower one's in the
    // cases below.
    const int32_t w = u.right - u.left;
    POINT uu{u.left, u.top};
    main.ScreenToClient(&uu);
    const int32_t upperBottom = uu.y + (u.bottom - u.top);
    struct Case {
      const char* what;
      POINT to, expected;
    } cases[] = {
        {"right edge 3 from the client edge", {c.right - 3 - w, 200}, {c.right - w, 200}},
        {"right edge 4 from the client edge", {c.right - 4 - w, 200}, {c.right - 4 - w, 200}},
        {"top 3 under the other panel", {uu.x + 2, upperBottom + 3}, {uu.x, upperBottom}},
        {"top 4 under the other panel", {uu.x + 2, upperBottom + 4}, {uu.x + 2, upperBottom + 4}},
    };
    // Each case drags the lower panel from wherever the previous case left it. For example, with
    // c.right = 700 and w = 200, the first target is x = 497, leaving the right edge 3 short; the
    // frame snaps to 500. The second target, 496, stays put. The stacking cases shift 2 to the
    // right and expect the x to snap back to the upper panel's left edge as well.
    for (const Case& k : cases) {
      const POINT at = DragTo(main, lower, k.to);
      Check(at.x == k.expected.x && at.y == k.expected.y,
            std::string(k.what) + ": at " + std::to_string(at.x) + "," + std::to_string(at.y) + ", expected " +
                std::to_string(k.expected.x) + "," + std::to_string(k.expected.y));
      RECT r;
      lower.GetWindowRect(&r);
      const QRect g = OnScreen(lower);
      // The host widget's geometry must agree with the window rect, so the move reached the
      // display and not only the bookkeeping.
      Check(g.x() == r.left && g.y() == r.top, std::string(k.what) + ": the screen shows the frame there");
    }
    // The frames are destroyed, and the main window is unregistered, while the main window still
    // exists.
    frames.clear();
    SetMainWindow(nullptr);
    main.DestroyWindow();
    Pump(5);
  }
  // A pane's place across a restart, on each side and floating.
  test_files::TempFolder folder;
  struct Place {
    const char* what;
    bool floating;
    uint32_t side;
  } places[] = {{"left", false, CBRS_ALIGN_LEFT},
                {"top", false, CBRS_ALIGN_TOP},
                {"right", false, CBRS_ALIGN_RIGHT},
                {"bottom", false, CBRS_ALIGN_BOTTOM},
                {"floating", true, CBRS_ALIGN_BOTTOM}};  // keeps the side it floated from
  for (const Place& p : places) {
    QRect before;
    {
      // Every place reuses the same folder, so each save overwrites the state the previous place
      // saved.
      Profile profile(folder.Path());
      CFrameWnd frame;
      frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Panes", RECT{60, 60, 660, 500});
      frame.EnableDocking(CBRS_ALIGN_ANY);
      CDockablePane pane;
      // Both rounds create the pane with the same arguments, so the reloaded frame holds a pane
      // matching the one that was saved.
      pane.Create("Output", &frame, 163, CBRS_ALIGN_BOTTOM, 120);
      frame.ShowWindow(SW_SHOW);
      Pump(20);
      if (p.floating) pane.FloatPane(POINT{420, 300});
      else pane.DockToFrame(p.side);
      Pump(20);
      // A floating pane is measured by its mini frame, the window that holds it on the screen.
      before = p.floating ? OnScreen(*pane.GetMiniFrame()) : OnScreen(pane);
      frame.SaveDockingState(profile);
      // Save writes the profile to the folder. The frame is destroyed before a fresh Profile and
      // frame are built, so the state can only come back from what was saved.
      profile.Save();
      frame.DestroyWindow();
      Pump(5);
    }
    Profile profile(folder.Path());
    profile.Load();
    CFrameWnd frame;
    frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Panes", RECT{60, 60, 660, 500});
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CDockablePane pane;
    pane.Create("Output", &frame, 163, CBRS_ALIGN_BOTTOM, 120);
    frame.ShowWindow(SW_SHOW);
    // The state is loaded after the frame is shown, then pumped, so the layout is final before it
    // is measured.
    frame.LoadDockingState(profile);
    Pump(20);
    const QRect after = pane.IsFloating() ? OnScreen(*pane.GetMiniFrame()) : OnScreen(pane);
    // The floating place expects CBRS_ALIGN_BOTTOM, the side the pane was created on.
    Check(pane.IsFloating() == p.floating && pane.GetDockSide() == p.side, std::string(p.what) + ": the same side");
    Check(after == before, std::string(p.what) + ": the same place on the screen");
    frame.DestroyWindow();
    Pump(5);
  }
  if (failures == 0) std::printf("panel frames snap and panes come back on the display\n");
  return failures == 0 ? 0 : 1;
}
