#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QEvent>

#include "platform/core/profile.h"
#include "platform/host/host_window.h"
#include "platform/host/docking.h"
#include "platform/host/mdi.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/status_bar.h"
#include "platform/host/toolbar.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::HostTest;
using host_test::RunUntilIdle;

// Commands of the test, each handled at one level of the route.
constexpr UINT ID_APP = 40001;     // the application
constexpr UINT ID_FRAME = 40002;   // the main frame
constexpr UINT ID_CHILD = 40003;   // the font child only
constexpr UINT ID_NOBODY = 40004;  // nobody
constexpr UINT ID_MODE = 40005;    // radio state from the frame
constexpr UINT ID_INDICATOR = 40006;

struct Log {
  std::vector<std::string> entries;
};

class TestApp : public CCmdTarget {
 public:
  Log* log = nullptr;
  void OnApp() { log->entries.push_back("app"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CCmdTarget)
  ON_COMMAND(ID_APP, OnApp)
END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
 public:
  Log* log = nullptr;
  int mode = 0;
  void OnFrame() { log->entries.push_back("frame"); }
  void OnUpdateMode(CCmdUI* ui) { ui->SetRadio(mode == 1); }
  void OnMode() { mode = 1; }
  void OnUpdateIndicator(CCmdUI* ui) { ui->SetText(mode ? "MODE" : "-"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
  ON_COMMAND(ID_FRAME, OnFrame)
  ON_COMMAND(ID_MODE, OnMode)
  ON_UPDATE_COMMAND_UI(ID_MODE, OnUpdateMode)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR, OnUpdateIndicator)
END_MESSAGE_MAP()

class FontChild : public CMDIChildWnd {
 public:
  Log* log = nullptr;
  bool refuseClose = false;
  std::vector<std::pair<HWND, HWND>> activations;
  void OnChild() { log->entries.push_back("child:" + GetWindowText()); }
  void OnUpdateChild(CCmdUI* ui) {
    ui->Enable(1);
    ui->SetCheck(1);
    ui->SetText("Child &command");
  }
  void OnClose() {
    if (!refuseClose) CMDIChildWnd::OnClose();
  }
  LRESULT OnMdiActivate(WPARAM from, LPARAM to) {
    activations.emplace_back(HWND(from), HWND(to));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FontChild, CMDIChildWnd)
  ON_COMMAND(ID_CHILD, OnChild)
  ON_UPDATE_COMMAND_UI(ID_CHILD, OnUpdateChild)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_MDIACTIVATE, OnMdiActivate)
END_MESSAGE_MAP()

class GlyphChild : public CMDIChildWnd {};

// A main frame with a menu bar, two toolbars, a docked pane, a status bar
// and two children.
struct Shell {
  Log log;
  TestApp app;
  MainFrame frame;
  CToolBar standard, tools;
  CDockablePane pane;
  CStatusBar status;
  FontChild font;
  GlyphChild glyph;

  Shell() {
    app.log = &log;
    frame.log = &log;
    font.log = &log;
    SetCommandApp(&app);
    EXPECT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, "Quorvin", RECT{10, 10, 650, 490}));
    // The run-time menu: one pop-up with the test's commands.
    auto popup = std::make_unique<CMenu>();
    popup->AppendMenu(MF_STRING, ID_APP, "&App");
    popup->AppendMenu(MF_STRING, ID_FRAME, "&Frame");
    popup->AppendMenu(MF_SEPARATOR);
    popup->AppendMenu(MF_STRING, ID_CHILD, "&Child");
    popup->AppendMenu(MF_STRING, ID_NOBODY, "&Nobody");
    popup->AppendMenu(MF_STRING, ID_MODE, "&Mode");
    frame.GetMenu()->AppendPopup("&Test", std::move(popup));
    const UINT ids1[] = {ID_APP, ID_FRAME, 0, ID_CHILD, ID_NOBODY};
    EXPECT_TRUE(standard.Create(&frame, 0xE800));
    standard.SetButtons(ids1, 5);
    const UINT ids2[] = {ID_MODE, ID_CHILD};
    EXPECT_TRUE(tools.Create(&frame, 0xE803));
    tools.SetButtons(ids2, 2);
    frame.EnableDocking(CBRS_ALIGN_ANY);
    EXPECT_TRUE(pane.Create("Glyphs", &frame, 100, CBRS_ALIGN_LEFT, 140));
    EXPECT_TRUE(status.Create(&frame));
    const UINT indicators[] = {0, ID_INDICATOR};
    status.SetIndicators(indicators, 2);
    frame.ShowWindow(SW_SHOW);
    EXPECT_TRUE(font.Create("Font A", &frame));
    EXPECT_TRUE(glyph.Create("Glyph A", &frame));
    RunUntilIdle();
  }
  ~Shell() { SetCommandApp(nullptr); }
  CMenu* TestMenu() { return frame.GetMenu()->GetSubMenu(frame.GetMenu()->GetMenuItemCount() - 1); }
};

class FrameTest : public HostTest {};

TEST_F(FrameTest, CommandsFromMenusAndToolbarsReachTheActiveChildTheFrameAndTheApplication) {
  Shell s;
  s.font.MDIActivate();
  RunUntilIdle();
  struct Case {
    UINT id;
    const char* expected;
  };
  const Case cases[] = {{ID_CHILD, "child:Font A"}, {ID_FRAME, "frame"}, {ID_APP, "app"}};
  for (const Case& c : cases) {
    // From a toolbar button...
    s.log.entries.clear();
    s.standard.PressButton(s.standard.CommandToIndex(c.id));
    // ...and from the menu bar's pop-up, chosen by the person.
    PushModalAnswer(ModalAnswer{int32_t(c.id), {}});
    s.TestMenu()->TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &s.frame);
    EXPECT_EQ(s.log.entries, (std::vector<std::string>{c.expected, c.expected})) << c.id;
  }
  // The glyph child does not handle the font command: the button greys out
  // and nothing runs.
  s.glyph.MDIActivate();
  RunUntilIdle();
  s.log.entries.clear();
  s.standard.PressButton(s.standard.CommandToIndex(ID_CHILD));
  PushModalAnswer(ModalAnswer{int32_t(ID_CHILD), {}});
  EXPECT_EQ(s.TestMenu()->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &s.frame), 0u);
  EXPECT_TRUE(s.log.entries.empty());
}

TEST_F(FrameTest, UpdateStateReachesMenuItemsToolbarButtonsAndIndicators) {
  Shell s;
  s.font.MDIActivate();
  RunIdleUpdate();
  CMenu* menu = s.TestMenu();
  int child = s.standard.CommandToIndex(ID_CHILD), nobody = s.standard.CommandToIndex(ID_NOBODY);
  EXPECT_EQ(s.standard.GetButtonStyle(child) & (TBBS_DISABLED | TBBS_CHECKED), TBBS_CHECKED);
  EXPECT_EQ(s.tools.GetButtonStyle(1) & (TBBS_DISABLED | TBBS_CHECKED), TBBS_CHECKED);
  EXPECT_TRUE(s.standard.GetButtonStyle(nobody) & TBBS_DISABLED);
  EXPECT_EQ(menu->GetMenuState(ID_CHILD, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_CHECKED);
  EXPECT_EQ(menu->GetMenuString(ID_CHILD, MF_BYCOMMAND), "Child &command");
  EXPECT_TRUE(menu->GetMenuState(ID_NOBODY, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(menu->GetMenuState(ID_MODE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(s.status.GetPaneText(1), "-");

  s.frame.SendMessage(WM_COMMAND, ID_MODE);
  s.glyph.MDIActivate();
  RunIdleUpdate();
  EXPECT_EQ(menu->GetMenuState(ID_MODE, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
  EXPECT_TRUE(s.tools.GetButtonStyle(0) & TBBS_CHECKED);
  EXPECT_EQ(s.status.GetPaneText(1), "MODE");
  EXPECT_TRUE(s.standard.GetButtonStyle(child) & TBBS_DISABLED);
  EXPECT_TRUE(menu->GetMenuState(ID_CHILD, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(FrameTest, MdiChildrenKeepTheirActivationOrderAndInheritMaximising) {
  Shell s;
  EXPECT_EQ(s.frame.MDIGetActive(), &s.glyph);
  EXPECT_EQ(s.frame.GetWindowList(), (std::vector<std::string>{"Glyph A", "Font A"}));
  s.font.activations.clear();
  s.font.MDIActivate();
  ASSERT_EQ(s.font.activations.size(), 1u);
  EXPECT_EQ(s.font.activations[0], std::make_pair(s.glyph.GetSafeHwnd(), s.font.GetSafeHwnd()));
  s.frame.MDINext();
  EXPECT_EQ(s.frame.MDIGetActive(), &s.glyph);
  EXPECT_EQ(s.font.activations.back(), std::make_pair(s.font.GetSafeHwnd(), s.glyph.GetSafeHwnd()));

  s.glyph.MDIMaximize();
  GlyphChild third;
  ASSERT_TRUE(third.Create("Metrics", &s.frame));
  BOOL maximized = 0;
  EXPECT_EQ(s.frame.MDIGetActive(&maximized), &third);
  EXPECT_TRUE(maximized);
  RECT client, child;
  s.frame.GetMDIClient()->GetClientRect(&client);
  third.GetClientRect(&child);
  EXPECT_EQ(child.right, client.right);
  EXPECT_EQ(child.bottom, client.bottom);

  // A child may refuse to close; a child that closes hands activation on.
  s.font.MDIActivate();
  s.font.refuseClose = true;
  s.font.SendMessage(WM_CLOSE);
  EXPECT_TRUE(s.font.IsCreated());
  s.font.refuseClose = false;
  s.font.SendMessage(WM_CLOSE);
  EXPECT_FALSE(s.font.IsCreated());
  EXPECT_EQ(s.frame.MDIGetActive(), &third);
  EXPECT_EQ(s.frame.GetWindowList(), (std::vector<std::string>{"Metrics", "Glyph A"}));
  third.DestroyWindow();
  EXPECT_EQ(s.frame.MDIGetActive(), &s.glyph);
}

TEST_F(FrameTest, AFrameDeletedWithItsChildrenOpenTakesThemDownFirst) {
  // A child that outlives nothing: it goes with its window.
  struct SelfDeletingChild : CMDIChildWnd {
    bool* gone = nullptr;
    void PostNcDestroy() override {
      *gone = true;
      delete this;
    }
  };
  bool gone = false;
  auto frame = std::make_unique<MainFrame>();
  ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
  auto* child = new SelfDeletingChild;
  child->gone = &gone;
  ASSERT_TRUE(child->Create("Glyph", frame.get()));
  // The frame's window is not destroyed first: its children tell the frame
  // on their way out, and the frame's lists are still there to hear it.
  frame.reset();
  EXPECT_TRUE(gone);
}

TEST_F(FrameTest, MdiTabsFollowTheChildrenAndActivateOnClick) {
  Shell s;
  s.frame.EnableMDITabs(true);
  RunUntilIdle();
  ASSERT_EQ(s.frame.GetTabCount(), 2);
  EXPECT_EQ(s.frame.GetTabChild(0), &s.font);  // the order they were opened in
  // The strip sits right above the MDI client, inside the docked pane.
  RECT strip, client;
  s.frame.GetTabBar()->GetWindowRect(&strip);
  s.frame.GetMDIClient()->GetWindowRect(&client);
  EXPECT_EQ(strip.bottom, client.top);
  EXPECT_EQ(strip.left, client.left);
  RECT tab = s.frame.GetTabRect(0);
  host_test::Click(s.frame.GetTabBar()->GetSafeHwnd(), POINT{tab.left + 3, tab.top + 3});
  RunUntilIdle();
  EXPECT_EQ(s.frame.MDIGetActive(), &s.font);
  s.font.DestroyWindow();
  EXPECT_EQ(s.frame.GetTabCount(), 1);
  EXPECT_EQ(s.frame.GetTabChild(0), &s.glyph);
  s.frame.EnableMDITabs(false);
  s.frame.GetMDIClient()->GetWindowRect(&client);
  EXPECT_EQ(client.top, strip.top);
}

TEST_F(FrameTest, MenusChangeAtRunTimeAndContextMenusReturnTheirCommand) {
  Shell s;
  CMenu* menu = s.TestMenu();
  int32_t before = menu->GetMenuItemCount();
  // The macro menu: items added and removed while the program runs.
  EXPECT_TRUE(menu->AppendMenu(MF_STRING, 41000, "Macro one"));
  EXPECT_TRUE(menu->AppendMenu(MF_STRING, 41001, "Macro two"));
  EXPECT_EQ(menu->GetMenuItemID(before + 1), 41001u);
  EXPECT_TRUE(menu->DeleteMenu(41000, MF_BYCOMMAND));
  EXPECT_FALSE(menu->DeleteMenu(41000, MF_BYCOMMAND));
  EXPECT_EQ(menu->GetMenuItemCount(), before + 1);
  EXPECT_EQ(menu->GetMenuItemID(2), 0u);  // the separator
  EXPECT_EQ(menu->GetMenuItemID(99), 0xFFFFFFFFu);

  // A chosen item that is greyed never comes back.
  PushModalAnswer(ModalAnswer{int32_t(ID_NOBODY), {}});
  EXPECT_EQ(menu->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &s.frame), 0u);
  PushModalAnswer(ModalAnswer{int32_t(ID_FRAME), {}});
  EXPECT_EQ(menu->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &s.frame), ID_FRAME);
  EXPECT_TRUE(s.log.entries.empty());  // returned, not sent

  CContextMenuManager manager;
  EXPECT_TRUE(manager.AddMenu("Frame", 128, 0));
  EXPECT_FALSE(manager.AddMenu("Missing", 128, 99));
  EXPECT_NE(manager.GetMenuByName("Frame"), nullptr);
  EXPECT_EQ(manager.ShowPopupMenu("Missing", 0, 0, &s.frame), 0u);
}

TEST_F(FrameTest, PopupMenuWithoutNotificationsLeavesTheOwnerAlone) {
  // The owner logs what it hears; it handles none of the items' commands.
  host_test::LoggedWindow owner;
  host_test::CreateShown(owner, RECT{0, 0, 200, 100});
  CMenu menu;
  menu.AppendMenu(MF_STRING, ID_NOBODY, "&Nobody");
  menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FRAME, "&Frame");
  struct Case {
    UINT flags;
    int32_t answer;
    UINT result;
    std::vector<UINT> heard;
  };
  const Case cases[] = {
      // Unhandled items stay enabled and come back; the owner hears nothing.
      {TPM_NONOTIFY | TPM_RETURNCMD, int32_t(ID_NOBODY), ID_NOBODY, {}},
      {TPM_NONOTIFY, int32_t(ID_NOBODY), 1, {}},
      // A greyed item stays greyed.
      {TPM_NONOTIFY | TPM_RETURNCMD, int32_t(ID_FRAME), 0, {}},
      // Without the flag the update greys the unhandled item.
      {TPM_RETURNCMD, int32_t(ID_NOBODY), 0, {WM_INITMENUPOPUP, WM_EXITMENULOOP}},
  };
  for (const Case& c : cases) {
    menu.EnableMenuItem(ID_NOBODY, MF_BYCOMMAND | MF_ENABLED);
    owner.ClearLog();
    host_test::AnswerNextModal(c.answer);
    EXPECT_EQ(menu.TrackPopupMenu(c.flags, 0, 0, &owner), c.result) << c.flags;
    std::vector<UINT> heard;
    for (UINT m : owner.Messages())
      if (m == WM_INITMENUPOPUP || m == WM_EXITMENULOOP || m == WM_COMMAND || m == WM_MENUSELECT) heard.push_back(m);
    EXPECT_EQ(heard, c.heard) << c.flags;
  }
  // The menu takes the answer meant for a menu, not one meant for a dialog.
  menu.EnableMenuItem(ID_NOBODY, MF_BYCOMMAND | MF_ENABLED);
  PushModalAnswer(ModalAnswer{IDOK, {}, "dialog", 0});
  PushModalAnswer(ModalAnswer{int32_t(ID_NOBODY), {}, "popupmenu", 0});
  EXPECT_EQ(menu.TrackPopupMenu(TPM_NONOTIFY | TPM_RETURNCMD, 0, 0, &owner), ID_NOBODY);
  EXPECT_EQ(PendingModalAnswerCount(), 1);
  ClearModalAnswers();
}

TEST_F(FrameTest, StatusBarShowsMenuPromptsAndIdleText) {
  Shell s;
  s.frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(63100, 0));
  EXPECT_EQ(s.status.GetPaneText(0), "The settings file was damaged. It has been set aside as");
  s.frame.SendMessage(WM_EXITMENULOOP, 0);
  EXPECT_EQ(s.status.GetPaneText(0), "Ready");
}

TEST_F(FrameTest, ToolbarButtonsAreReplacedAndTheOriginalSetComesBack) {
  Shell s;
  CToolBar::Button combo;
  combo.id = ID_FRAME;
  combo.kind = CToolBar::Kind::Combo;
  combo.width = 120;
  combo.text = "Regular";
  EXPECT_EQ(s.standard.ReplaceButton(ID_FRAME, combo), 1);
  RECT before = s.standard.GetItemRect(1), after = s.standard.GetItemRect(3);
  EXPECT_EQ(before.right - before.left, 120);
  EXPECT_EQ(s.standard.HitTest(POINT{after.left + 1, after.top + 1}), 3);
  EXPECT_TRUE(s.standard.RemoveButton(0));
  EXPECT_EQ(GetCustomizableCommands(s.frame), (std::vector<UINT>{ID_APP, ID_FRAME, ID_CHILD, ID_NOBODY, ID_MODE}));
  s.standard.RestoreOriginalState();
  EXPECT_EQ(s.standard.GetCount(), 5);
  EXPECT_EQ(s.standard.GetButton(1)->kind, CToolBar::Kind::Button);

  // A drop-down button shows its menu; the chosen command goes to the frame.
  CToolBar::Button drop;
  drop.id = 40100;
  drop.kind = CToolBar::Kind::DropDown;
  drop.menu = std::make_shared<CMenu>();
  drop.menu->AppendMenu(MF_STRING, ID_FRAME, "Frame");
  s.standard.InsertButton(drop, 0);
  PushModalAnswer(ModalAnswer{int32_t(ID_FRAME), {}});
  s.standard.PressButton(0);
  EXPECT_EQ(s.log.entries, std::vector<std::string>{"frame"});
}

TEST_F(FrameTest, ToolbarComboListsItsItemsAndSendsItsCommandOnAChoice) {
  Shell s;
  CToolBar::Button combo;
  combo.id = ID_FRAME;
  combo.kind = CToolBar::Kind::Combo;
  combo.width = 120;
  combo.comboItems = {"Regular", "Bold", "Italic"};
  ASSERT_EQ(s.standard.ReplaceButton(ID_FRAME, combo), 1);
  int32_t index = s.standard.CommandToIndex(ID_FRAME);
  struct Case {
    int32_t answer;  // the list's item k is k + 1; 0 chooses nothing
    int32_t selection;
    const char* text;
    size_t commands;
  };
  // The frame handles none of the list's numbers, yet every item can be
  // chosen: the list does not go through its command route.
  const Case cases[] = {{2, 1, "Bold", 1}, {3, 2, "Italic", 1}, {0, 2, "Italic", 0}, {9, 2, "Italic", 0}};
  for (const Case& c : cases) {
    s.log.entries.clear();
    host_test::AnswerNextModal(c.answer);
    s.standard.PressButton(index);
    EXPECT_EQ(s.standard.GetComboSelection(index), c.selection) << c.answer;
    EXPECT_EQ(s.standard.GetButton(index)->text, c.text) << c.answer;
    EXPECT_EQ(s.log.entries, std::vector<std::string>(c.commands, "frame")) << c.answer;
  }
  // A click on the combo's face opens the list too; the current item is checked.
  ClearModalRequests();
  RECT face = s.standard.GetItemRect(index);
  host_test::AnswerNextModal(1);
  host_test::Click(s.standard.GetSafeHwnd(), POINT{face.left + 5, face.top + 5});
  RunUntilIdle();
  EXPECT_EQ(s.standard.GetButton(index)->text, "Regular");
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(GetModalRequests()[0].kind, "popupmenu");

  // Refilled with fewer items, a selection past the end is dropped; items
  // outside the list cannot be selected.
  EXPECT_TRUE(s.standard.SetComboSelection(index, 2));
  EXPECT_TRUE(s.standard.SetComboItems(index, {"Light"}));
  EXPECT_EQ(s.standard.GetComboSelection(index), -1);
  EXPECT_FALSE(s.standard.SetComboSelection(index, 1));
  EXPECT_FALSE(s.standard.SetComboSelection(0, 0));  // not a combo

  // A disabled combo does not open.
  s.standard.SetButtonStyle(index, s.standard.GetButtonStyle(index) | TBBS_DISABLED);
  EXPECT_EQ(s.standard.DropDownCombo(index), -1);
  EXPECT_EQ(GetModalRequests().size(), 1u);
}

class DockingTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    char pattern[] = "/tmp/qv-dock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    HostTest::TearDown();
  }
  std::string folder_;
};

TEST_F(DockingTest, PanesDockFloatHideAndComeBackAfterARestart) {
  RECT floated;
  {
    Shell s;
    CDockablePane& pane = s.pane;
    RECT r;
    pane.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 140);
    EXPECT_TRUE(pane.DockToFrame(CBRS_ALIGN_RIGHT));
    RECT frameClient;
    s.frame.GetClientRect(&frameClient);
    RECT inFrame;
    pane.GetClientRect(&inFrame);
    POINT origin{0, 0};
    MapWindowPoints(pane.GetSafeHwnd(), s.frame.GetSafeHwnd(), &origin, 1);
    EXPECT_EQ(origin.x + inFrame.right, frameClient.right);

    EXPECT_TRUE(pane.FloatPane(POINT{300, 200}));
    EXPECT_TRUE(pane.IsFloating());
    EXPECT_FALSE(pane.IsDocked());
    pane.GetMiniFrame()->GetWindowRect(&floated);
    EXPECT_EQ(floated.left, 300);
    // A hide asked with delay waits for the idle pass.
    pane.ShowPane(false, true, false);
    EXPECT_TRUE(pane.IsPaneVisible());
    RunIdleUpdate();
    EXPECT_FALSE(pane.IsPaneVisible());
    Profile profile(folder_);
    s.frame.SaveDockingState(profile);
    ASSERT_TRUE(profile.Save());
  }
  Shell s;
  Profile profile(folder_);
  ASSERT_EQ(profile.Load(), Profile::LoadStatus::Loaded);
  EXPECT_FALSE(s.pane.IsFloating());
  s.frame.LoadDockingState(profile);
  EXPECT_TRUE(s.pane.IsFloating());
  EXPECT_FALSE(s.pane.IsPaneVisible());
  EXPECT_EQ(s.pane.GetFloatingRect().left, floated.left);
  EXPECT_EQ(s.pane.GetFloatingRect().top, floated.top);

  // Shown and docked again, and saved: the next start docks it there.
  s.pane.ShowPane(true, false, false);
  EXPECT_TRUE(s.pane.DockToFrame(CBRS_ALIGN_BOTTOM));
  s.frame.SaveDockingState(profile);
  Shell later;
  later.frame.LoadDockingState(profile);
  EXPECT_FALSE(later.pane.IsFloating());
  EXPECT_TRUE(later.pane.IsDocked());
  EXPECT_EQ(later.pane.GetDockSide(), CBRS_ALIGN_BOTTOM);
}

TEST_F(DockingTest, ForgottenLayoutLeavesThePanesAsMade) {
  Profile profile(folder_);
  {
    Shell s;
    ASSERT_TRUE(s.pane.FloatPane(POINT{300, 200}));
    s.frame.SaveDockingState(profile);
    s.frame.ForgetDockingState(profile);
  }
  Shell s;
  s.frame.LoadDockingState(profile);
  EXPECT_FALSE(s.pane.IsFloating());
  EXPECT_TRUE(s.pane.IsPaneVisible());
}

TEST_F(DockingTest, FloatingPaneIsOwnedByItsFrameAndLeavesTheListWhenRemoved) {
  auto s = std::make_unique<Shell>();
  ASSERT_TRUE(s->pane.FloatPane(POINT{200, 150}));
  CMiniFrameWnd* mini = s->pane.GetMiniFrame();
  EXPECT_EQ(GetWindow(mini->GetSafeHwnd(), GW_OWNER), s->frame.GetSafeHwnd());
  EXPECT_EQ(s->frame.GetPane(100), &s->pane);
  // Closing the mini frame hides the pane; it stays in the list.
  mini->SendMessage(WM_CLOSE);
  EXPECT_TRUE(mini->IsCreated());
  EXPECT_FALSE(s->pane.IsPaneVisible());
  s->frame.RemovePaneFromDockManager(&s->pane);
  EXPECT_TRUE(s->frame.GetPaneList().empty());
  EXPECT_EQ(s->frame.GetPane(100), nullptr);
  // The frame takes its owned mini frame with it.
  s->frame.DestroyWindow();
  EXPECT_FALSE(mini->IsCreated());
}

// The screen point of a point in a window's client area, and back.
POINT ToScreen(HWND window, POINT client) {
  MapWindowPoints(window, nullptr, &client, 1);
  return client;
}
POINT FromScreen(HWND window, POINT screen) {
  MapWindowPoints(nullptr, window, &screen, 1);
  return screen;
}

// Two clicks in time, each taken in before the next.
void DoubleClick(HWND window, POINT at) {
  const DWORD t = host_test::InputClock() + 10000;
  for (DWORD when : {t, t + 100}) {
    host_test::MouseDown(window, at, host_test::Button::Left, 0, when);
    RunUntilIdle();
    if (!IsWindow(window)) return;
    host_test::MouseUp(window, at);
    RunUntilIdle();
  }
}

// A toolbar dragged by its free area off the frame floats in a mini frame
// of its own where it was dropped, keeping the place it was taken by; the
// frame lays out without it. A double click on the caption docks it back
// on its side; dragged by the caption onto an edge it docks there, and
// dropped away from the edges it stays floating where it was dropped.
TEST_F(DockingTest, ToolbarsFloatOffTheFrameAndDockBack) {
  Shell s;
  CToolBar& bar = s.standard;
  const HWND w = bar.GetSafeHwnd();
  RECT client;
  bar.GetClientRect(&client);
  const POINT grab{client.right - 3, client.bottom / 2};
  RECT frameRect;
  s.frame.GetWindowRect(&frameRect);
  const POINT drop{frameRect.right + 60, frameRect.top + 100};
  host_test::MouseDown(w, grab);
  RunUntilIdle();
  host_test::MouseUp(w, FromScreen(w, drop));
  RunUntilIdle();
  ASSERT_TRUE(bar.IsFloating());
  EXPECT_FALSE(bar.IsDocked());
  EXPECT_FALSE(bar.IsVertical());
  CMiniFrameWnd* mini = bar.GetMiniFrame();
  EXPECT_EQ(GetWindow(mini->GetSafeHwnd(), GW_OWNER), s.frame.GetSafeHwnd());
  RECT floated;
  mini->GetWindowRect(&floated);
  const int32_t caption = bar.GetFloatingCaptionHeight();
  EXPECT_EQ(floated.left, drop.x - grab.x);
  EXPECT_EQ(floated.top, drop.y - grab.y - caption);
  EXPECT_EQ(floated.bottom - floated.top, bar.GetThickness() + caption);
  EXPECT_EQ(floated.right - floated.left, bar.GetLength());
  // The other bar now lies in the first row under the menu bar.
  RECT menuBar, tools;
  s.frame.GetDockRow(s.frame.GetMenuBar(), &menuBar);
  s.frame.GetDockRow(&s.tools, &tools);
  EXPECT_EQ(tools.top, menuBar.bottom);
  // The floating bar's buttons still send their commands to the frame.
  s.log.entries.clear();
  bar.PressButton(1);
  EXPECT_EQ(s.log.entries, std::vector<std::string>{"frame"});

  // A double click on the caption docks it back at the top.
  DoubleClick(mini->GetSafeHwnd(), POINT{5, 4});
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_TRUE(bar.IsDocked());
  EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_TOP);
  EXPECT_EQ(::GetParent(w), s.frame.GetSafeHwnd());

  // Floated again, then dragged by its caption: dropped in the middle of
  // the frame it stays afloat there; dropped by the left edge it docks.
  ASSERT_TRUE(bar.FloatBar(POINT{frameRect.right + 20, frameRect.top + 20}));
  RunUntilIdle();
  mini = bar.GetMiniFrame();
  RECT frameClient;
  s.frame.GetClientRect(&frameClient);
  const POINT middle = ToScreen(s.frame.GetSafeHwnd(), POINT{frameClient.right / 2, frameClient.bottom / 2});
  host_test::MouseDown(mini->GetSafeHwnd(), POINT{6, 5});
  RunUntilIdle();
  EXPECT_TRUE(bar.IsDragging());
  host_test::MouseMove(w, FromScreen(w, middle), MK_LBUTTON);
  RunUntilIdle();
  host_test::MouseUp(w, FromScreen(w, middle));
  RunUntilIdle();
  ASSERT_TRUE(bar.IsFloating());
  bar.GetMiniFrame()->GetWindowRect(&floated);
  EXPECT_EQ(floated.left, middle.x - 6);
  EXPECT_EQ(floated.top, middle.y - 5);
  const POINT byLeft = ToScreen(s.frame.GetSafeHwnd(), POINT{frameClient.left + 3, frameClient.bottom / 2});
  host_test::MouseDown(bar.GetMiniFrame()->GetSafeHwnd(), POINT{6, 5});
  RunUntilIdle();
  host_test::MouseUp(w, FromScreen(w, byLeft));
  RunUntilIdle();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_LEFT);
  EXPECT_TRUE(bar.IsVertical());

  // A bar whose pane style does not let it float stays docked.
  s.tools.SetPaneStyle(0);
  RECT toolsClient;
  s.tools.GetClientRect(&toolsClient);
  const POINT toolsFree{toolsClient.right - 3, toolsClient.bottom / 2};
  host_test::MouseDown(s.tools.GetSafeHwnd(), toolsFree);
  RunUntilIdle();
  host_test::MouseUp(s.tools.GetSafeHwnd(), FromScreen(s.tools.GetSafeHwnd(), drop));
  RunUntilIdle();
  EXPECT_FALSE(s.tools.IsFloating());
  EXPECT_FALSE(s.tools.FloatBar(drop));
}

TEST_F(DockingTest, FloatingToolbarsComeBackAfterARestart) {
  POINT place;
  {
    Shell s;
    ASSERT_TRUE(s.standard.FloatBar(POINT{700, 120}));
    RECT r;
    s.standard.GetMiniFrame()->GetWindowRect(&r);
    place = POINT{r.left, r.top};
    ASSERT_TRUE(s.tools.DockTo(CBRS_ALIGN_RIGHT));
    s.tools.ShowBar(false);
    ASSERT_TRUE(s.standard.EnableTextLabels());
    Profile profile(folder_);
    s.frame.SaveDockingState(profile);
    ASSERT_TRUE(profile.Save());
  }
  Shell s;
  Profile profile(folder_);
  ASSERT_EQ(profile.Load(), Profile::LoadStatus::Loaded);
  s.frame.LoadDockingState(profile);
  ASSERT_TRUE(s.standard.IsFloating());
  EXPECT_TRUE(s.standard.IsBarVisible());
  EXPECT_TRUE(s.standard.AreTextLabels());
  EXPECT_FALSE(s.tools.AreTextLabels());
  EXPECT_TRUE(s.standard.GetMiniFrame()->GetStyle() & WS_VISIBLE);
  RECT r;
  s.standard.GetMiniFrame()->GetWindowRect(&r);
  EXPECT_EQ(r.left, place.x);
  EXPECT_EQ(r.top, place.y);
  EXPECT_FALSE(s.tools.IsFloating());
  EXPECT_EQ(s.tools.GetDockSide(), CBRS_ALIGN_RIGHT);
  EXPECT_FALSE(s.tools.IsBarVisible());
  // Closing the mini frame hides the bar with it; it stays afloat.
  s.standard.GetMiniFrame()->SendMessage(WM_CLOSE);
  EXPECT_TRUE(s.standard.IsFloating());
  EXPECT_FALSE(s.standard.IsBarVisible());
  EXPECT_FALSE(s.standard.GetMiniFrame()->GetStyle() & WS_VISIBLE);
}

TEST_F(DockingTest, DamagedToolbarStateLeavesTheBarAsItIs) {
  auto state = [](std::vector<uint32_t> fields) {
    std::string bytes;
    for (uint32_t v : fields)
      for (int k = 0; k < 4; ++k) bytes += char((v >> (8 * k)) & 0xFF);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"floating", state({1, CBRS_ALIGN_TOP, 1, 1, 400, 300}), true},
      {"docked left, hidden", state({1, CBRS_ALIGN_LEFT, 0, 0, 0, 0}), true},
      {"labelled", state({2, CBRS_ALIGN_TOP, 0, 1, 0, 0, 1}), true},
      {"short", state({1, CBRS_ALIGN_TOP, 1, 1, 400}), false},
      {"long", state({1, CBRS_ALIGN_TOP, 1, 1, 400, 300, 0}), false},
      {"short for its version", state({2, CBRS_ALIGN_TOP, 1, 1, 400, 300}), false},
      {"version", state({3, CBRS_ALIGN_TOP, 1, 1, 400, 300, 0}), false},
      {"side", state({1, CBRS_ALIGN_ANY, 0, 1, 0, 0}), false},
      {"floating flag", state({1, CBRS_ALIGN_TOP, 2, 1, 400, 300}), false},
      {"visible flag", state({1, CBRS_ALIGN_TOP, 0, 7, 0, 0}), false},
      {"labels flag", state({2, CBRS_ALIGN_TOP, 0, 1, 0, 0, 2}), false},
      {"far place", state({1, CBRS_ALIGN_TOP, 1, 1, 40000, 300}), false},
      {"far negative place", state({1, CBRS_ALIGN_TOP, 1, 1, 400, uint32_t(-40000)}), false},
  };
  for (const Case& c : cases) {
    Shell s;
    EXPECT_EQ(s.standard.LoadBarState(c.bytes), c.loads) << c.what;
    // Only a state of the version that has them turns the labels on.
    EXPECT_EQ(s.standard.AreTextLabels(), std::string(c.what) == "labelled") << c.what;
    if (!c.loads) {
      EXPECT_FALSE(s.standard.IsFloating()) << c.what;
      EXPECT_EQ(s.standard.GetDockSide(), CBRS_ALIGN_TOP) << c.what;
      EXPECT_TRUE(s.standard.IsBarVisible()) << c.what;
    }
  }
  // A bar that may not float refuses a floating state.
  Shell s;
  s.standard.SetPaneStyle(0);
  EXPECT_FALSE(s.standard.LoadBarState(state({1, CBRS_ALIGN_TOP, 1, 1, 400, 300})));
  EXPECT_FALSE(s.standard.IsFloating());
}

TEST_F(FrameTest, ActivationGivesTheFocusBackToTheActiveChild) {
  Shell s;
  s.font.MDIActivate();
  s.pane.SetFocus();
  QWidget* widget = s.frame.GetHostWindow()->widget.data();
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(widget, &activate);
  EXPECT_EQ(GetFocus(), s.font.GetSafeHwnd());
}

TEST_F(DockingTest, DamagedStateLeavesThePaneAsItIs) {
  Shell s;
  std::string good = s.pane.SaveState();
  auto with = [&](size_t field, int32_t value) {
    std::string bytes = good;
    for (int k = 0; k < 4; ++k) bytes[field * 4 + size_t(k)] = char((uint32_t(value) >> (8 * k)) & 0xFF);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"short", good.substr(0, 20)},
      {"long", good + "x"},
      {"version", with(0, 2)},
      {"side", with(1, 0x3000)},
      {"floating flag", with(2, 7)},
      {"thickness", with(4, -5)},
      {"empty float rectangle", with(7, good[20])},
      {"far coordinate", with(5, 1 << 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(s.pane.LoadState(c.bytes));
    EXPECT_EQ(s.pane.SaveState(), good);
    EXPECT_TRUE(s.pane.IsDocked());
  }
  // A side the frame does not allow is refused.
  s.frame.EnableDocking(CBRS_ALIGN_LEFT);
  EXPECT_FALSE(s.pane.DockToFrame(CBRS_ALIGN_TOP));
  EXPECT_EQ(s.pane.GetDockSide(), CBRS_ALIGN_LEFT);
}

TEST_F(DockingTest, WindowPlacementComesBackOnAWorkArea) {
  Profile profile(folder_);
  {
    Shell s;
    s.frame.MoveWindow(40, 30, 500, 400);
    s.frame.SaveWindowPlacement(profile, "Settings", "MainFrame");
  }
  Shell s;
  ASSERT_TRUE(s.frame.RestoreWindowPlacement(profile, "Settings", "MainFrame"));
  RECT r;
  s.frame.GetWindowRect(&r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right - r.left, 500);
  // A place on a monitor that is gone comes back on the nearest work area.
  std::string far;
  profile.ReadBinary("Settings", "MainFrame", far);
  far[8] = far[9] = 0;
  far[10] = 0x10;  // x = 0x100000... out of range: refused
  profile.WriteBinary("Settings", "Bad", far);
  EXPECT_FALSE(s.frame.RestoreWindowPlacement(profile, "Settings", "Bad"));
  std::string off = far;
  off[8] = char(0x10), off[9] = char(0x27), off[10] = 0, off[11] = 0;  // x = 10000
  profile.WriteBinary("Settings", "Off", off);
  ASSERT_TRUE(s.frame.RestoreWindowPlacement(profile, "Settings", "Off"));
  s.frame.GetWindowRect(&r);
  RECT area = GetMonitorWorkArea(POINT{r.left, r.top});
  EXPECT_LE(r.right, area.right);
  EXPECT_GE(r.left, area.left);
}

}  // namespace
