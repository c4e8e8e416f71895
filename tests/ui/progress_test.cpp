#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base/progress.h"
#include "platform/core/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"
#include "platform/host/host_app.h"
#include "tests/support_host/host_harness.h"
#include "ui/progress.h"

using namespace host_test;

namespace {

// A main window that logs its lock messages and runs a command and a close
// only when they reach its handlers.
class MainWindow : public LoggedWindow {
 public:
  std::vector<std::string> ran;
  int32_t translated = 0;
  void OnRun() { ran.push_back("command"); }
  void OnClose() { ran.push_back("close"); }
  BOOL PreTranslateMessage(MSG* message) override {
    if (message->message == WM_KEYDOWN) ++translated;
    return LoggedWindow::PreTranslateMessage(message);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainWindow, LoggedWindow)
  ON_COMMAND(500, OnRun)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

class Progress : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    CreateShown(main, RECT{0, 0, 300, 200});
    SetMainWindow(main.GetSafeHwnd());
    ProgressCreate(&main);
  }
  void TearDown() override {
    ProgressDestroy();
    SetMainWindow(nullptr);
    main.DestroyWindow();
    HostTest::TearDown();
  }
  static std::string Shown(int32_t id) {
    CStatusDlg* w = ProgressWindow();
    CWnd* c = w && w->IsCreated() ? w->GetDlgItem(id) : nullptr;
    return c ? c->GetWindowText() : "<no window>";
  }
  // The lock messages the main window got: 1 lock, 0 unlock.
  std::vector<WPARAM> Locks() const {
    std::vector<WPARAM> locks;
    for (const auto& e : main.LogOf(QVFRAME_LOCKUI)) locks.push_back(e.wparam);
    return locks;
  }
  MainWindow main;
};

TEST_F(Progress, PercentagesOfPositions) {
  struct Case {
    int32_t lo, hi, pos;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {10, 20, 15, "50%"},
      {10, 20, 25, "100%"},  // clamped
      {10, 20, 5, "0%"},
      {0, 3, 1, "33%"},      // truncated
      {0, 0, 7, "0%"},       // an empty range
      {0, 2000000000, 1500000000, "75%"},  // products beyond 32 bits
      {-2000000000, 2000000000, 0, "50%"},
      {0, 100, 42, "42%"},
  };
  ASSERT_EQ(ProgressBegin(), 0);
  // The first span shows no number until the percentage first changes.
  EXPECT_EQ(Shown(IDC_PROGRESS_PERCENT), "");
  for (const Case& c : cases) {
    ProgressSetRange(0, 100);
    ProgressSetPos(99);  // a different percentage first, so that each case changes it
    ProgressSetRange(c.lo, c.hi);
    ProgressSetPos(c.pos);
    EXPECT_EQ(Shown(IDC_PROGRESS_PERCENT), c.shown) << c.lo << ".." << c.hi << " at " << c.pos;
    EXPECT_EQ(ProgressWindow()->m_bar.percent, std::stoi(c.shown));
  }
  ProgressComplete();
  EXPECT_EQ(Shown(IDC_PROGRESS_PERCENT), "100%");
  ProgressEnd();
}

TEST_F(Progress, NestedSpansLockOnceAndKeepCancelTillTheOutermostEnd) {
  EXPECT_EQ(ProgressDepth(), 0);
  ProgressBegin();
  HWND window = ProgressWindow()->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(ProgressWindow()->GetStyle() & WS_VISIBLE);
  ProgressBegin();
  ProgressWindow()->Control<CButton>(IDC_PROGRESS_CANCEL)->Click();
  EXPECT_EQ(ProgressIsCancelled(), 1);
  ProgressEnd();  // inner
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsInterfaceLocked());
  EXPECT_EQ(ProgressIsCancelled(), 1);
  ProgressBegin();  // another inner operation does not clear Cancel
  EXPECT_EQ(ProgressCallback(0, 0), 1);
  ProgressEnd();
  EXPECT_EQ(Locks(), (std::vector<WPARAM>{1}));
  ProgressEnd();  // outermost
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(ProgressWindow()->IsCreated());
  EXPECT_FALSE(IsInterfaceLocked());
  EXPECT_EQ(Locks(), (std::vector<WPARAM>{1, 0}));
  EXPECT_EQ(ProgressEnd(), 0);  // unmatched: nothing
  EXPECT_EQ(Locks(), (std::vector<WPARAM>{1, 0}));
  EXPECT_EQ(ProgressIsCancelled(), 0);  // outside a span nothing is cancelled
  // The next span starts with Cancel cleared.
  ProgressBegin();
  EXPECT_EQ(ProgressIsCancelled(), 0);
  ProgressEnd();
}

TEST_F(Progress, ThePumpRunsNoMenuCommandAcceleratorOrCloseWhileLocked) {
  ProgressBegin();
  main.PostMessage(WM_COMMAND, MAKEWPARAM(500, 0), 0);  // a menu command
  main.PostMessage(WM_COMMAND, MAKEWPARAM(500, 1), 0);  // an accelerator's
  main.PostMessage(WM_CLOSE);
  main.PostMessage(WM_KEYDOWN, 'S', 0);
  ProgressPump();
  // A close request through the host, as the desktop's close box sends it.
  main.SendMessage(WM_CLOSE);
  EXPECT_TRUE(main.ran.empty());
  EXPECT_EQ(main.translated, 0);
  EXPECT_TRUE(IsWindow(main.GetSafeHwnd()));
  // Cancel, a control of the progress window, still works.
  ProgressWindow()->Control<CButton>(IDC_PROGRESS_CANCEL)->Click();
  EXPECT_EQ(ProgressIsCancelled(), 1);
  ProgressEnd();
  main.PostMessage(WM_COMMAND, MAKEWPARAM(500, 0), 0);
  main.PostMessage(WM_KEYDOWN, 'S', 0);
  RunUntilIdle();
  EXPECT_EQ(main.ran, (std::vector<std::string>{"command"}));
  EXPECT_EQ(main.translated, 1);
}

// A question the operation asks runs its own modal loop, which the lock
// does not hold: its keys are translated and its commands run.
TEST_F(Progress, AModalLoopUnderTheLockIsFree) {
  struct Question : LoggedWindow {
    bool mainLockedOut = true;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
      if (message == WM_USER + 7) {
        mainLockedOut = IsLockedOut(GetMainWindow());
        EndModalLoop(GetSafeHwnd(), 1);
        return 0;
      }
      return LoggedWindow::WindowProc(message, wparam, lparam);
    }
  } question;
  CreateShown(question, RECT{0, 0, 50, 50});
  ProgressBegin();
  EXPECT_TRUE(IsLockedOut(main.GetSafeHwnd()));
  question.PostMessage(WM_USER + 7);
  EXPECT_EQ(RunModalLoop(question.GetSafeHwnd()), 1);
  EXPECT_FALSE(question.mainLockedOut);
  EXPECT_TRUE(IsLockedOut(main.GetSafeHwnd()));
  ProgressEnd();
  EXPECT_FALSE(IsLockedOut(main.GetSafeHwnd()));
  question.DestroyWindow();
}

TEST_F(Progress, TextsOutsideASpanAreIgnoredAndTheMessageCarriesOver) {
  ProgressSetTextId(61712);  // before any span: nothing stored
  EXPECT_EQ(ProgressWindow()->m_message, "");
  ProgressBegin();
  ProgressSetTitle("Generating");
  ProgressSetTextId(61713);
  EXPECT_EQ(ProgressWindow()->GetWindowText(), "Generating");
  EXPECT_EQ(Shown(IDC_PROGRESS_MESSAGE), "Enter a number.");
  ProgressSetPos(30);
  ProgressEnd();
  ProgressBegin();
  // A new window: its caption from the template, the message and the last
  // percentage from the object.
  EXPECT_EQ(ProgressWindow()->GetWindowText(), "Processing...");
  EXPECT_EQ(Shown(IDC_PROGRESS_MESSAGE), "Enter a number.");
  EXPECT_EQ(Shown(IDC_PROGRESS_PERCENT), "0%");
  ProgressSetTextId(1);  // no such string: empty
  EXPECT_EQ(Shown(IDC_PROGRESS_MESSAGE), "");
  ProgressEnd();
}

TEST_F(Progress, ModelCodeReachesTheWindowThroughItsInterface) {
  EXPECT_EQ(ProgressCallback(1, 50), 0);  // no span: nothing
  ProgressBegin();
  EXPECT_EQ(ProgressCallback(1, 50), 0);
  EXPECT_EQ(Shown(IDC_PROGRESS_PERCENT), "50%");
  ProgressSetPercent(70);
  EXPECT_EQ(Shown(IDC_PROGRESS_PERCENT), "70%");
  ProgressWindow()->Control<CButton>(IDC_PROGRESS_CANCEL)->Click();
  EXPECT_EQ(ProgressCallback(0, 0), 1);
  EXPECT_EQ(ProgressCallback(7, 0), 1);
  ProgressEnd();
  ProgressDestroy();
  EXPECT_EQ(ProgressCallback(1, 10), 0);  // the services are gone with the window
  ProgressCreate(&main);
}

// A private window with an owner's cancel variable, as the print loop uses.
TEST_F(Progress, PrivateWindowWritesTheOwnersFlag) {
  int32_t stop = 0;
  CStatusDlg own(&main);
  own.m_cancelFlag = &stop;
  ASSERT_TRUE(own.Create(IDD_PROGRESS, &main));
  own.Control<CButton>(IDC_PROGRESS_CANCEL)->Click();
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(own.m_cancelled, 0);
  own.DestroyWindow();
}

TEST(PercentBar, FillsItsShareBlueAndTheRestGrey) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(104, 12, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  struct Case {
    int32_t percent;
    int32_t blueUpTo;  // the first grey column
  };
  for (const Case& c : {Case{0, 2}, Case{50, 52}, Case{100, 102}, Case{33, 35}}) {
    PaintPercentBar(dc, RECT{0, 0, 104, 12}, c.percent);
    for (int32_t x = 2; x < 102; ++x)
      EXPECT_EQ(GetPixel(dc, x, 6), x < c.blueUpTo ? COLORREF(0xFF0000) : COLORREF(0x808080))
          << c.percent << "% at " << x;
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
