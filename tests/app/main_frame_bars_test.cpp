// The main frame's bars across restarts (where each bar and pane was, kept
// in the profile's "Settings") and the toolbar customise command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/app_profile.h"
#include "files/font_list.h"
#include "platform/host/customize_pages.h"
#include "platform/host/docking.h"
#include "platform/host/toolbar_customize.h"
#include "tests/app/app_test_support.h"
#include "ui/qv_toolbar.h"

namespace {

using app_test::AppTest;
using host_test::RunUntilIdle;

constexpr UINT kPaneId = 33296;
constexpr UINT kBarId = 35009;

// The main frame with a docking pane and a toolbar of its own, made as the
// frame is created (before the stored places are put back).
class BarsFrame : public FMAIN {
 public:
  using FMAIN::FMAIN;
  CDockablePane pane;
  CToolBar bar;

 protected:
  int32_t OnCreate(CREATESTRUCT* create) {
    if (FMAIN::OnCreate(create) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (!pane.Create("Preview", this, kPaneId, CBRS_ALIGN_BOTTOM, 200)) return -1;
    if (!bar.Create(this, kBarId)) return -1;
    bar.SetWindowText("Standard");
    const UINT ids[] = {ID_FILE_OPEN, ID_FILE_SAVE};
    bar.SetButtons(ids, 2);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BarsFrame, FMAIN)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class MainFrameBars : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    RegisterAppMessages();
    profileFolder = root + "config/Quorvin/";
  }
  // A frame made as the program makes it, on the profile's stored state.
  struct Made {
    AppProfile profile;
    FONT_LIST fonts;
    BarsFrame frame;
    explicit Made(const std::string& folder) : profile(folder), frame(profile, fonts) { profile.Load(); }
  };
  std::string profileFolder;
};

TEST_F(MainFrameBars, PanesAndToolbarsComeBackWhereTheyWereAfterARestart) {
  POINT floatedAt;
  {
    Made m(profileFolder);
    ASSERT_TRUE(m.frame.Create());
    m.frame.ShowWindow(SW_SHOW);
    RunUntilIdle();
    ASSERT_TRUE(m.frame.pane.DockToFrame(CBRS_ALIGN_RIGHT));
    m.frame.pane.ShowPane(false, false, false);
    ASSERT_TRUE(m.frame.bar.FloatBar(POINT{420, 260}));
    ASSERT_TRUE(m.frame.bar.EnableTextLabels());
    RECT r;
    m.frame.bar.GetMiniFrame()->GetWindowRect(&r);
    floatedAt = POINT{r.left, r.top};
    m.frame.SendMessage(WM_CLOSE);
    ASSERT_TRUE(m.frame.Closed());
  }
  Made m(profileFolder);
  ASSERT_TRUE(m.frame.Create());
  EXPECT_EQ(m.frame.pane.GetDockSide(), CBRS_ALIGN_RIGHT);
  EXPECT_FALSE(m.frame.pane.IsPaneVisible());
  ASSERT_TRUE(m.frame.bar.IsFloating());
  EXPECT_TRUE(m.frame.bar.IsBarVisible());
  EXPECT_TRUE(m.frame.bar.AreTextLabels());
  RECT r;
  m.frame.bar.GetMiniFrame()->GetWindowRect(&r);
  EXPECT_EQ(r.left, floatedAt.x);
  EXPECT_EQ(r.top, floatedAt.y);
  m.frame.SendMessage(WM_CLOSE);
}

TEST_F(MainFrameBars, ADamagedStoredStateLeavesTheBarsAsMadeAndStartUpGoesOn) {
  const std::string junk[] = {std::string(), std::string("\x01\x00\x00\x00", 4), std::string(23, '\xFF'),
                              std::string(200, '\x02')};
  for (const std::string& bytes : junk) {
    {
      AppProfile profile(profileFolder);
      profile.Load();
      for (const char* name : {"Pane-33296", "Toolbar-35009", "UserToolbar-59432", "Toolbar-59432"})
        profile.Store().WriteBinary("Settings", name, bytes);
      ASSERT_TRUE(profile.Flush());
    }
    Made m(profileFolder);
    ASSERT_TRUE(m.frame.Create()) << bytes.size();
    EXPECT_EQ(m.frame.pane.GetDockSide(), CBRS_ALIGN_BOTTOM) << bytes.size();
    EXPECT_TRUE(m.frame.pane.IsPaneVisible()) << bytes.size();
    EXPECT_FALSE(m.frame.bar.IsFloating()) << bytes.size();
    EXPECT_EQ(m.frame.bar.GetDockSide(), CBRS_ALIGN_TOP) << bytes.size();
    EXPECT_TRUE(m.frame.bar.IsBarVisible()) << bytes.size();
    EXPECT_EQ(GetFrameToolBars(m.frame).size(), 1u) << bytes.size();
    m.frame.SendMessage(WM_CLOSE);
  }
}

class StartedFrame : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
  }
  void Restart() {
    Frame().SendMessage(WM_CLOSE);
    ASSERT_TRUE(Frame().Closed());
    app->ExitInstance();
    app.reset();
    ASSERT_TRUE(Start());
  }
};

TEST_F(StartedFrame, TheToolsMenuOpensTheCustomizeDialogOnce) {
  // The Tools menu holds the command.
  CMenu* menu = Frame().GetMenu();
  ASSERT_NE(menu, nullptr);
  CMenu* tools = nullptr;
  for (int32_t k = 0; k < menu->GetMenuItemCount(); ++k)
    if (const CMenu::Item* item = menu->FindItem(UINT(k), MF_BYPOSITION); item && item->text == "&Tools")
      tools = menu->GetSubMenu(k);
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(tools->FindItem(ID_TOOLS_CUSTOMIZE, MF_BYCOMMAND), nullptr);

  EXPECT_EQ(Frame().GetCustomizeDialog(), nullptr);
  Frame().SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOLS_CUSTOMIZE, 0), 0);
  RunUntilIdle();
  CToolBarCustomizeDialog* dialog = Frame().GetCustomizeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTemplateId(), IDD_TOOLBAR_CUSTOMIZE);
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_TRUE(IsToolBarCustomizing());
  // The text labels are offered.
  EXPECT_TRUE(IsWindowVisible(dialog->GetDlgItem(IDC_CUSTOMIZE_TEXT_LABELS)->GetSafeHwnd()));
  // Asked again, the open dialog stays the one.
  Frame().SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOLS_CUSTOMIZE, 0), 0);
  EXPECT_EQ(Frame().GetCustomizeDialog(), dialog);

  // Closed, it is gone and the bars take presses again; asked once more, a
  // new one opens.
  dialog->Control<CButton>(IDCANCEL)->Click();
  RunUntilIdle();
  EXPECT_EQ(Frame().GetCustomizeDialog(), nullptr);
  EXPECT_FALSE(IsToolBarCustomizing());
  Frame().SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOLS_CUSTOMIZE, 0), 0);
  EXPECT_NE(Frame().GetCustomizeDialog(), nullptr);
  EXPECT_TRUE(IsToolBarCustomizing());
}

TEST_F(StartedFrame, APersonsToolbarMadeInTheCustomizeDialogComesBackFloatingAfterARestart) {
  Frame().SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOLS_CUSTOMIZE, 0), 0);
  CToolBarCustomizeDialog* dialog = Frame().GetCustomizeDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->Control<CEdit>(IDC_CUSTOMIZE_NAME)->SetWindowText("Mine");
  dialog->Control<CButton>(IDC_CUSTOMIZE_NEW)->Click();
  RunUntilIdle();
  std::vector<CToolBar*> bars = GetFrameToolBars(Frame());
  ASSERT_EQ(bars.size(), 1u);
  // The program's own toolbar class, with the first of the ten ids.
  EXPECT_NE(dynamic_cast<CQVToolBar*>(bars[0]), nullptr);
  EXPECT_EQ(bars[0]->GetDlgCtrlID(), 59432);
  ASSERT_TRUE(bars[0]->FloatBar(POINT{500, 300}));
  RECT r;
  bars[0]->GetMiniFrame()->GetWindowRect(&r);
  Restart();
  bars = GetFrameToolBars(Frame());
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->GetWindowText(), "Mine");
  ASSERT_TRUE(bars[0]->IsFloating());
  RECT again;
  bars[0]->GetMiniFrame()->GetWindowRect(&again);
  EXPECT_EQ(again.left, r.left);
  EXPECT_EQ(again.top, r.top);
}

// Whether the profile file holds a floating state for the toolbar of that id.
bool StoredFloating(const std::string& folder, UINT id) {
  AppProfile disk(folder);
  disk.Load();
  std::string bytes;
  TOOLBAR_STATE state;
  return disk.Store().ReadBinary("Settings", "Toolbar-" + std::to_string(id), bytes) &&
         ParseToolBarState(bytes, &state) && state.floating;
}

TEST_F(StartedFrame, TheIdlePassKeepsTheBarsWhenThatIsDue) {
  const std::string folder = root + "config/Quorvin/";
  // The test gives the frame's timer its ticks.
  Frame().KillTimer(37);
  CToolBar* mine = CreateUserToolBar(Frame(), "Mine");
  ASSERT_NE(mine, nullptr);
  const UINT id = UINT(mine->GetDlgCtrlID());
  ASSERT_TRUE(mine->FloatBar(POINT{500, 300}));
  // Customising goes on: nothing is written yet.
  Frame().SendMessage(QVTOOLBAR_CUSTOMIZE, 1, 0);
  RunIdleUpdate();
  EXPECT_FALSE(StoredFloating(folder, id));
  // Customising ended: the next idle pass writes the bars to the file.
  Frame().SendMessage(QVTOOLBAR_CUSTOMIZE, 0, 0);
  RunIdleUpdate();
  EXPECT_TRUE(StoredFloating(folder, id));

  // Every 600th tick of the frame's timer makes it due again.
  ASSERT_TRUE(mine->DockTo(CBRS_ALIGN_TOP));
  for (int32_t k = 0; k < 599 && (FrameTickCount + 1) % 600 != 0; ++k) Frame().SendMessage(WM_TIMER, 37, 0);
  RunIdleUpdate();
  EXPECT_TRUE(StoredFloating(folder, id)) << "not due before the 600th tick";
  Frame().SendMessage(WM_TIMER, 37, 0);
  RunIdleUpdate();
  EXPECT_FALSE(StoredFloating(folder, id));
}

}  // namespace
