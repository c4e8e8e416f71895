/*
 * Tests for the Customize pages and dialog, and for the options they set. The menu page puts the
 * frame menu and chosen context menus back to their resources and offers menu animation and
 * shadows only when asked to. The options page controls toolbar button tips. The toolbar dialog
 * opens both pages, driven here by modal answers queued beforehand. A Frame builds the frame,
 * toolbar and accelerator that the tips and resets act on. Set and Press work page controls as the
 * user and run events until idle. The options live outside any page, so the fixture restores their
 * defaults after each test.
 */
#include "platform/host/customize_pages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/host/frame.h"
#include "platform/host/keyboard_customize.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "platform/host/toolbar.h"
#include "platform/host/toolbar_customize.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::AnswerDialog;
using host_test::HostTest;
using host_test::RunUntilIdle;

constexpr UINT ID_ALPHA = 40001;
constexpr UINT ID_BETA = 40002;

// The choices go back to what they were after each test.
class CustomizePagesTest : public HostTest {
 protected:
  // Restores default options before the harness tears down, so one test's choices cannot reach the
  // next.
  void TearDown() override {
    SetCustomizeOptions(CUSTOMIZE_OPTIONS());
    HostTest::TearDown();
  }
};

// A frame with the program's menu 128, a toolbar of Alpha and Beta, and
// Ctrl+A for Alpha; it counts the menu resets it hears of.
class ResetFrame : public CFrameWnd {
 public:
  int32_t resets = 0;
  // Counts how many times the menu page reports a reset of the frame menu.
  void OnMenuReset() override { ++resets; }
};

// The constructor builds the frame, adds two toolbar buttons and a Ctrl+A accelerator for Alpha,
// then shows the frame. The destructor destroys the window before the accelerator table it uses.
struct Frame {
  ResetFrame frame;
  CToolBar bar;
  HACCEL keys = nullptr;
  Frame() {
    EXPECT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
    EXPECT_TRUE(bar.Create(&frame, 0xE800));
    CToolBar::Button alpha, beta;
    alpha.id = ID_ALPHA;
    alpha.text = "Alpha";
    beta.id = ID_BETA;
    beta.text = "Beta";
    bar.InsertButton(alpha);
    bar.InsertButton(beta);
    // Only Alpha has a key, which is why its tip reads "Alpha (Ctrl+A)" and Beta's has no key.
    const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'A', uint16_t(ID_ALPHA)}};
    keys = CreateAcceleratorTable(table, 1);
    frame.SetAccelerators(keys);
    frame.ShowWindow(SW_SHOW);
    RunUntilIdle();
  }
  ~Frame() {
    frame.DestroyWindow();
    DestroyAcceleratorTable(keys);
  }
};

// A failed ASSERT here returns only from this helper, and the test goes on.
void Set(CDialog& dialog, int32_t id, const char* value) {
  ASSERT_TRUE(dialog.Control<CHostControl>(id)->SetAnswerValue(value)) << id << " " << value;
  RunUntilIdle();
}
void Press(CDialog& dialog, int32_t id) {
  dialog.Control<CButton>(id)->Click();
  RunUntilIdle();
}
// Looks at the WS_VISIBLE style bit only.
bool Shown(CDialog& dialog, int32_t id) { return (dialog.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }

// The frame's menu and a context menu changed at run time go back to what
// their resources hold.
TEST_F(CustomizePagesTest, MenuPagePutsTheFrameMenuAndAContextMenuBack) {
  Frame f;
  // The item count before the extra Macro popup is appended.
  const int32_t items = f.frame.GetMenu()->GetMenuItemCount();
  f.frame.GetMenu()->AppendPopup("&Macro", std::make_unique<CMenu>());
  CContextMenuManager menus;
  ASSERT_TRUE(menus.AddMenu("Zoom", 650, 0));
  ASSERT_TRUE(menus.AddMenu("Rulers", 421, 0));
  const int32_t zoomItems = menus.GetMenuByName("Zoom")->GetMenuItemCount();
  menus.GetMenuByName("Zoom")->AppendMenu(MF_STRING, 41000, "Added");
  menus.GetMenuByName("Rulers")->AppendMenu(MF_STRING, 41001, "Added");
  const int32_t rulerItems = menus.GetMenuByName("Rulers")->GetMenuItemCount();
  EXPECT_EQ(menus.GetMenuNames(), (std::vector<std::string>{"Zoom", "Rulers"}));

  // The page gets the frame and the context menus but no flags, so the menu options stay hidden.
  CMenuCustomizePage page(&f.frame, &menus, 0);
  ASSERT_TRUE(page.Create(IDD_MENU_CUSTOMIZE, &f.frame));
  // The reset puts back the resource item count, puts the frame's menu on the menu bar and tells
  // the frame once.
  Press(page, IDC_MENU_FRAME_RESET);
  EXPECT_EQ(f.frame.GetMenu()->GetMenuItemCount(), items);
  EXPECT_EQ(f.frame.GetMenuBar()->GetMenu(), f.frame.GetMenu());
  EXPECT_EQ(f.frame.resets, 1);
  // Only the context menu chosen in the list is reset; Rulers keeps its added item.
  Set(page, IDC_MENU_CONTEXT_MENUS, "Zoom");
  Press(page, IDC_MENU_CONTEXT_RESET);
  EXPECT_EQ(menus.GetMenuByName("Zoom")->GetMenuItemCount(), zoomItems);
  EXPECT_EQ(menus.GetMenuByName("Rulers")->GetMenuItemCount(), rulerItems);  // not chosen
  EXPECT_FALSE(menus.ResetMenu("Nothing"));
  // Without the flags the menu options do not show.
  EXPECT_FALSE(Shown(page, IDC_MENU_ANIMATION));
  EXPECT_FALSE(Shown(page, IDC_MENU_SHADOWS));
  page.DestroyWindow();
}

TEST_F(CustomizePagesTest, MenuAnimationsAndShadowsWhereOffered) {
  Frame f;
  // No context-menu manager is given, so the context reset stays disabled.
  CMenuCustomizePage page(&f.frame, nullptr, AFX_CUSTOMIZE_MENU_ANIMATIONS | AFX_CUSTOMIZE_MENU_SHADOWS);
  ASSERT_TRUE(page.Create(IDD_MENU_CUSTOMIZE, &f.frame));
  EXPECT_TRUE(Shown(page, IDC_MENU_ANIMATION));
  EXPECT_TRUE(Shown(page, IDC_MENU_SHADOWS));
  // No context menus: nothing to put back.
  EXPECT_FALSE(IsWindowEnabled(page.GetDlgItem(IDC_MENU_CONTEXT_RESET)->GetSafeHwnd()));
  struct Case {
    const char* choice;
    uint32_t animation;
    bool animate, fade;
  } cases[] = {
      {"Fade", MENU_ANIMATION_FADE, true, true},  // Qt fades menus it animates
      {"Unfold", MENU_ANIMATION_UNFOLD, true, false},
      {"Slide", MENU_ANIMATION_SLIDE, true, false},
      {"(None)", MENU_ANIMATION_NONE, false, false},
  };
  // Each choice is stored in the options and mapped to Qt's menu effects. Only Fade turns on
  // fading, and "(None)" turns animation off.
  for (const Case& c : cases) {
    Set(page, IDC_MENU_ANIMATION, c.choice);
    EXPECT_EQ(GetCustomizeOptions().menuAnimation, c.animation) << c.choice;
    EXPECT_EQ(QApplication::isEffectEnabled(Qt::UI_AnimateMenu), c.animate) << c.choice;
    EXPECT_EQ(QApplication::isEffectEnabled(Qt::UI_FadeMenu), c.fade) << c.choice;
  }
  // "0" unticks the shadows box, and the option follows at once.
  Set(page, IDC_MENU_SHADOWS, "0");
  EXPECT_FALSE(GetCustomizeOptions().menuShadows);
  page.DestroyWindow();
}

// Button tips: the command's tooltip with its key, without the key, or
// none, as the Options page sets them; a changed key shows at once.
TEST_F(CustomizePagesTest, OptionsPageSetsTheToolbarTips) {
  Frame f;
  // Tips show the command's text plus its key. Button 1 has no key, and index 2 has no button, so
  // its tip is empty.
  EXPECT_EQ(f.bar.GetButtonTip(0), "Alpha (Ctrl+A)");
  EXPECT_EQ(f.bar.GetButtonTip(1), "Beta");  // no key
  EXPECT_EQ(f.bar.GetButtonTip(2), "");      // no button
  COptionsCustomizePage page(&f.frame);
  ASSERT_TRUE(page.Create(IDD_OPTIONS_CUSTOMIZE, &f.frame));
  Set(page, IDC_OPTIONS_TIP_KEYS, "0");
  EXPECT_EQ(f.bar.GetButtonTip(0), "Alpha");
  Set(page, IDC_OPTIONS_TIP_KEYS, "1");
  // The tip follows the new accelerator table at once, without any page being reopened.
  SetFrameAccelerators(f.frame, {{FVIRTKEY | FSHIFT, uint16_t(0x71), uint16_t(ID_ALPHA)}});
  EXPECT_EQ(f.bar.GetButtonTip(0), "Alpha (Shift+F2)");
  // With tips off, every tip is empty, and the keys box is disabled.
  Set(page, IDC_OPTIONS_TIPS, "0");
  EXPECT_EQ(f.bar.GetButtonTip(0), "");
  EXPECT_FALSE(IsWindowEnabled(page.GetDlgItem(IDC_OPTIONS_TIP_KEYS)->GetSafeHwnd()));
  page.DestroyWindow();
}

TEST_F(CustomizePagesTest, TheCustomizeDialogOpensBothPages) {
  Frame f;
  f.frame.GetMenu()->AppendPopup("&Macro", std::make_unique<CMenu>());
  const int32_t items = f.frame.GetMenu()->GetMenuItemCount();
  // Answers are used in order as each modal dialog opens. The menu page resets the frame, which
  // removes Macro, then cancels. The options page sets tips off, then cancels. Finally the toolbar
  // dialog cancels.
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_MENU);
  AnswerDialog(IDD_MENU_CUSTOMIZE, IDC_MENU_FRAME_RESET);
  AnswerDialog(IDD_MENU_CUSTOMIZE, IDCANCEL);
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_OPTIONS);
  AnswerDialog(IDD_OPTIONS_CUSTOMIZE, IDCANCEL, {{IDC_OPTIONS_TIPS, "0"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDCANCEL);
  CToolBarCustomizeDialog dialog(&f.frame, AFX_CUSTOMIZE_MENU_SHADOWS);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(f.frame.GetMenu()->GetMenuItemCount(), items - 1);
  // Tips stay off even though the options page was cancelled.
  EXPECT_FALSE(GetCustomizeOptions().showTips);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
}

TEST_F(CustomizePagesTest, ChoicesComeBackFromTheProfileWholeOrNotAtAll) {
  test_files::TempFolder folder;
  Profile profile(folder.Path());
  CUSTOMIZE_OPTIONS chosen;
  chosen.showTips = true;
  chosen.showTipKeys = false;
  chosen.menuAnimation = MENU_ANIMATION_SLIDE;
  chosen.menuShadows = false;
  SetCustomizeOptions(chosen);
  SaveCustomizeOptions(profile);
  std::string good;
  // Keeps the saved bytes, so each damaged case can start from them.
  ASSERT_TRUE(profile.ReadBinary("Settings", "CustomizeOptions", good));
  SetCustomizeOptions(CUSTOMIZE_OPTIONS());
  // Loading restores the saved choices and turns Qt's menu animation back on for Slide.
  ASSERT_TRUE(LoadCustomizeOptions(profile));
  EXPECT_FALSE(GetCustomizeOptions().showTipKeys);
  EXPECT_EQ(GetCustomizeOptions().menuAnimation, MENU_ANIMATION_SLIDE);
  EXPECT_FALSE(GetCustomizeOptions().menuShadows);
  EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));

  // Copies the saved bytes and overwrites the four bytes of the given field with v, low byte
  // first. For example, with(1, 2) writes 02 00 00 00 at offsets 4 to 7.
  auto with = [&good](size_t field, uint32_t v) {
    std::string bytes = good;
    for (int k = 0; k < 4; ++k) bytes[field * 4 + size_t(k)] = char((v >> (8 * k)) & 0xFF);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"version", with(0, 2)},   {"tips", with(1, 2)},        {"keys", with(2, 5)},
      {"animation", with(3, 4)}, {"shadows", with(4, 0x100)}, {"short", good.substr(0, 16)},
      {"long", good + "x"},      {"empty", std::string()},
  };
  // Each damaged record must be refused as a whole. The defaults, with tip keys on and no
  // animation, stay in place.
  for (const Case& c : damaged) {
    SetCustomizeOptions(CUSTOMIZE_OPTIONS());
    profile.WriteBinary("Settings", "CustomizeOptions", c.bytes);
    EXPECT_FALSE(LoadCustomizeOptions(profile)) << c.what;
    EXPECT_TRUE(GetCustomizeOptions().showTipKeys) << c.what;
    EXPECT_EQ(GetCustomizeOptions().menuAnimation, MENU_ANIMATION_NONE) << c.what;
  }
}

}  // namespace
