#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/cmd_ui.h"
#include "platform/host/host_app.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {

std::vector<std::string> calls;
UINT resetToolbarMessage = 0;

class Base : public CWnd {
 protected:
  LRESULT OnGlyphChanged(WPARAM wparam, LPARAM) {
    calls.push_back("base glyph " + std::to_string(wparam));
    return 11;
  }
  void OnBaseCommand() { calls.push_back("base command"); }
  void OnOverridden() { calls.push_back("base overridden"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Base, CWnd)
  ON_MESSAGE(QVGLYPH_CHANGED, OnGlyphChanged)
  ON_COMMAND(100, OnBaseCommand)
  ON_COMMAND(101, OnOverridden)
END_MESSAGE_MAP()

class Derived : public Base {
 public:
  bool declineEx = true;

 protected:
  void OnOverridden() { calls.push_back("derived overridden"); }
  void OnLayer(UINT id) { calls.push_back("layer " + std::to_string(id)); }
  BOOL OnMaybe(UINT id) {
    calls.push_back("maybe " + std::to_string(id));
    return declineEx ? 0 : 1;
  }
  void OnMaybeFallback() { calls.push_back("fallback"); }
  LRESULT OnResetToolbar(WPARAM, LPARAM lparam) {
    calls.push_back("reset " + std::to_string(lparam));
    return 1;
  }
  void OnUpdateLayer(CCmdUI* ui) { ui->SetCheck(ui->m_nID == 205 ? 1 : 0); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Derived, Base)
  ON_COMMAND(101, OnOverridden)
  ON_COMMAND_RANGE(200, 209, OnLayer)
  ON_UPDATE_COMMAND_UI_RANGE(200, 209, OnUpdateLayer)
  ON_COMMAND_EX(300, OnMaybe)
  ON_COMMAND(300, OnMaybeFallback)
  ON_REGISTERED_MESSAGE(resetToolbarMessage, OnResetToolbar)
END_MESSAGE_MAP()

class MessageMaps : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    calls.clear();
  }
};

}  // namespace

TEST_F(MessageMaps, MessagesAndCommandsFindTheFirstEntryUpTheClassChain) {
  resetToolbarMessage = RegisterWindowMessage("QVTOOLBAR_RESETTOOLBAR");
  Derived w;
  HWND h = w.GetHandle();
  EXPECT_EQ(SendMessage(h, QVGLYPH_CHANGED, 7, 0), 11);  // from the base's map
  SendMessage(h, WM_COMMAND, 100, 0);
  SendMessage(h, WM_COMMAND, 101, 0);  // the derived entry hides the base's
  SendMessage(h, WM_COMMAND, 204, 0);
  SendMessage(h, WM_COMMAND, 300, 0);  // the EX handler declines, the next entry runs
  w.declineEx = false;
  SendMessage(h, WM_COMMAND, 300, 0);
  EXPECT_EQ(SendMessage(h, resetToolbarMessage, 0, 5), 1);
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 999, 0), 0);  // nobody: nothing happens
  EXPECT_EQ(calls, (std::vector<std::string>{"base glyph 7", "base command", "derived overridden", "layer 204",
                                             "maybe 300", "fallback", "maybe 300", "reset 5"}));
}

namespace {

// A view, its frame and the application, each with handlers of its own.
class View : public CWnd {
 public:
  bool zoomEnabled = true;

 protected:
  void OnZoom() { calls.push_back("view zoom"); }
  void OnUpdateZoom(CCmdUI* ui) { ui->Enable(zoomEnabled); }
  void OnUpdateShared(CCmdUI* ui) {
    ui->SetText("from view");
    ui->ContinueRouting();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(View, CWnd)
  ON_COMMAND(33069, OnZoom)
  ON_UPDATE_COMMAND_UI(33069, OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(57603, OnUpdateShared)
END_MESSAGE_MAP()

class Frame : public CWnd {
 protected:
  void OnZoom() { calls.push_back("frame zoom"); }
  void OnSave() { calls.push_back("frame save"); }
  void OnUpdateSave(CCmdUI* ui) { ui->SetCheck(2); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Frame, CWnd)
  ON_COMMAND(33069, OnZoom)
  ON_COMMAND(57603, OnSave)
  ON_UPDATE_COMMAND_UI(57603, OnUpdateSave)
END_MESSAGE_MAP()

class App : public CCmdTarget {
 protected:
  void OnNew() { calls.push_back("app new"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(App, CCmdTarget)
  ON_COMMAND(57600, OnNew)
END_MESSAGE_MAP()

}  // namespace

TEST_F(MessageMaps, CommandsRouteFromTheActiveViewToTheFrameAndTheApplication) {
  App app;
  SetCommandApp(&app);
  Frame frame;
  View view;
  CreateShown(frame, {10, 10, 310, 210});
  CreateShown(view, {0, 0, 300, 200}, &frame, 1);
  frame.SetActiveView(&view);
  HWND f = frame.GetSafeHwnd();

  SendMessage(f, WM_COMMAND, 33069, 0);  // the view has it first
  SendMessage(f, WM_COMMAND, 57603, 0);  // only the frame has it
  SendMessage(f, WM_COMMAND, 57600, 0);  // only the application has it
  // A child window does not pass commands on to the application.
  SendMessage(view.GetSafeHwnd(), WM_COMMAND, 57600, 0);
  // Without an active view the frame's own handler runs.
  frame.SetActiveView(nullptr);
  SendMessage(f, WM_COMMAND, 33069, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"view zoom", "frame save", "app new", "frame zoom"}));
}

TEST_F(MessageMaps, UpdateCommandStateAndDisabledCommands) {
  App app;
  SetCommandApp(&app);
  Frame frame;
  View view;
  CreateShown(frame, {10, 10, 310, 210});
  CreateShown(view, {0, 0, 300, 200}, &frame, 1);
  frame.SetActiveView(&view);

  struct Case {
    UINT id;
    bool viewEnables;
    bool handled, enabled;
    int32_t check;
    std::string text;
  } cases[] = {
      {33069, true, true, true, 0, ""},         // the view's update handler enables
      {33069, false, true, false, 0, ""},       // ... or disables
      {57603, true, true, true, 2, "from view"},  // the view goes on routing, the frame checks
      {57600, true, false, true, 0, ""},        // no update handler, but the application handles it
      {44444, true, false, false, 0, ""},       // nobody handles it: disabled
  };
  for (const Case& c : cases) {
    view.zoomEnabled = c.viewEnables;
    CCmdUI ui;
    ui.m_nID = c.id;
    EXPECT_EQ(ui.DoUpdate(&frame, 1) != 0, c.handled) << c.id;
    EXPECT_EQ(ui.m_enabled, c.enabled) << c.id;
    EXPECT_EQ(ui.m_check, c.check) << c.id;
    EXPECT_EQ(ui.m_text, c.text) << c.id;
  }

  // A menu or accelerator command whose state is disabled does not run; a
  // control's notification is not checked.
  view.zoomEnabled = false;
  calls.clear();
  SendMessage(frame.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(33069, 1), 0);
  EXPECT_TRUE(calls.empty());
  view.zoomEnabled = true;
  SendMessage(frame.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(33069, 0), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"view zoom"}));
}

namespace {
// A bar that updates its one button on the idle pass.
class Bar : public CWnd {
 public:
  CCmdTarget* target = nullptr;
  int passes = 0;
  bool lastEnabled = false;

 protected:
  LRESULT OnIdleUpdate(WPARAM, LPARAM) {
    ++passes;
    CCmdUI ui;
    ui.m_nID = 57600;
    ui.DoUpdate(target, 1);
    lastEnabled = ui.m_enabled;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Bar, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()
}  // namespace

TEST_F(MessageMaps, IdlePassUpdatesBarsAfterMessagesWereHandled) {
  App app;
  Frame frame;
  Bar bar;
  CreateShown(frame, {10, 10, 310, 210});
  CreateShown(bar, {0, 0, 300, 20}, &frame, 2);
  bar.target = &frame;
  frame.PostMessage(WM_NULL);
  RunUntilIdle();
  int before = bar.passes;
  EXPECT_GE(before, 1);
  EXPECT_FALSE(bar.lastEnabled);  // no application yet: nobody handles 57600
  SetCommandApp(&app);
  frame.PostMessage(WM_USER, 0, 0);
  RunUntilIdle();
  EXPECT_EQ(bar.passes, before + 1);  // one pass once the queue emptied
  EXPECT_TRUE(bar.lastEnabled);
}
