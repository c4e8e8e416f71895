// Tools > Options in the editor: the menu item and F10's command open the
// Options dialog on the page shown last, the frame's notification on the
// page it names; OK writes the options to the profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "dialogs/options/options_dlg.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "dialogs/options/pref_page.h"
#include "tests/app/app_test_support.h"

namespace {

using app_test::AppTest;
using app_test::WriteFont;

class OptionsCommand : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    // The page index persists between dialogs, so it is reset to 0 here; the menu command then
    // opens the first page, "User interface".
    CPreferencesDlg::CurrentPageIndex() = 0;
  }
  void TearDown() override {
    // The reset is repeated afterwards because a test can leave another page selected, which would
    // change the page the next test's dialog opens on.
    CPreferencesDlg::CurrentPageIndex() = 0;
    AppTest::TearDown();
  }
  // The headings of the Options dialogs shown since the last call.
  std::vector<std::string> Shown() {
    // Only modal requests for the Options template are kept, and only their heading value;
    // clearing the requests afterwards means each call reports just the dialogs opened since the
    // previous call.
    std::vector<std::string> headings;
    for (const ModalRequest& r : GetModalRequests())
      if (r.templateId == CPreferencesDlg::kTemplate)
        for (const auto& [id, value] : r.shown)
          if (id == CPreferencesDlg::kHeading) headings.push_back(value);
    ClearModalRequests();
    return headings;
  }
};

TEST_F(OptionsCommand, MenuAndNotificationOpenTheDialog) {
  ClearModalRequests();
  // The first dialog is scripted to answer Cancel, so nothing is written to the profile before the
  // OK case below.
  host_test::AnswerDialog(CPreferencesDlg::kTemplate, IDCANCEL);
  Frame().SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"User interface"});
  host_test::AnswerDialog(CPreferencesDlg::kTemplate, IDOK);
  // The last argument names the page to open; the heading read back shows the dialog opened on
  // that page rather than on the remembered one.
  Frame().SendMessage(QVFRAME_NOTIFY, kNotifyOptions, 60444);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Digital signature"});
  // OK wrote the record to the profile.
  EXPECT_EQ(app->Profile().GetOptionInt("DSIG_Digest", -5), GlobalOptions().DSIG_Digest);
}

TEST_F(OptionsCommand, ApplyGivesTheActiveGlyphWindowItsGridAndViewBitsAtOnce) {
  WriteFont(fonts + "a.vfb", "Alpha");
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  Frame().SendMessage(QVGLYPH_EDIT, 0, 0);
  host_test::RunUntilIdle();
  CMDIChildWnd* child = Frame().MDIGetActive();
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0), QVKIND_GLYPHWINDOW);
  CEditWnd* canvas = static_cast<FGEDIT*>(child)->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  // The view bits outside the mask are saved so the last check can show that Apply changes only
  // the masked bits.
  const uint32_t others = canvas->m_view.layers & ~uint32_t(0x30000040);
  // The XOR flips every masked bit in the option, so the view must differ from its current masked
  // value after Apply; wanted holds the new masked value.
  GlobalOptions().PaintStyleEx = int32_t(uint32_t(GlobalOptions().PaintStyleEx) ^ 0x30000040u);
  const uint32_t wanted = uint32_t(GlobalOptions().PaintStyleEx) & 0x30000040u;
  CPreferencesDlg dialog(&Frame());
  dialog.m_options = &GlobalOptions();
  // Handing the dialog this glyph frame is what lets Apply update that window's canvas directly.
  dialog.m_glyphFrame = child;
  ASSERT_TRUE(dialog.Create(CPreferencesDlg::kTemplate, &Frame()));
  ASSERT_TRUE(dialog.SelectPage(60426));
  // Apply should copy these answers, 37 and 41, into the canvas extent's x and y.
  dialog.CurrentPage()->Control<CHostControl>(1001)->SetAnswerValue("37");
  dialog.CurrentPage()->Control<CHostControl>(1002)->SetAnswerValue("41");
  dialog.Control<CButton>(CPreferencesDlg::kApply)->Click();
  EXPECT_EQ(canvas->m_view.extent.x, 37);
  EXPECT_EQ(canvas->m_view.extent.y, 41);
  EXPECT_EQ(canvas->m_view.layers & 0x30000040u, wanted);
  EXPECT_EQ(canvas->m_view.layers & ~uint32_t(0x30000040), others) << "the other view bits stay";
  // Cancel ends the modal state after Apply; the window is destroyed separately because it was
  // created modeless.
  FinishOptionsDialog(dialog, IDCANCEL, Frame().GetSafeHwnd());
  dialog.DestroyWindow();
}

// The pages themselves: the glyph window page's closepath arrow shows in the
// active glyph window, and the glyph cell page's size in the font window, at
// Apply, before any OK.
TEST_F(OptionsCommand, ApplyFromThePagesChangesTheOpenWindowsAtOnce) {
  WriteFont(fonts + "a.vfb", "Alpha");
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  FCHART* fontWindow = nullptr;
  for (CMDIChildWnd* c : Frame().GetChildren())
    if (::SendMessage(c->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == 1973) fontWindow = static_cast<FCHART*>(c);
  ASSERT_NE(fontWindow, nullptr);
  Frame().SendMessage(QVGLYPH_EDIT, 0, 0);
  host_test::RunUntilIdle();
  CMDIChildWnd* child = Frame().MDIGetActive();
  ASSERT_EQ(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0), QVKIND_GLYPHWINDOW);
  CEditWnd* canvas = static_cast<FGEDIT*>(child)->GetCanvas();
  const uint32_t arrowBefore = canvas->m_view.layers & 0x40u;
  const int32_t cellBefore = fontWindow->GetChart()->cell_width;
  // Starting from 2, a value of 5 after choosing "96 x 96" shows that the page, not the initial
  // value, wrote it.
  GlobalOptions().ChartSampleSize = 2;
  CPreferencesDlg dialog(&Frame());
  dialog.m_options = &GlobalOptions();
  dialog.m_glyphFrame = child;
  ASSERT_TRUE(dialog.Create(CPreferencesDlg::kTemplate, &Frame()));
  ASSERT_TRUE(dialog.SelectPage(60425));
  auto* page = static_cast<CPref_Table*>(dialog.CurrentPage());
  // The toggle flips one option, so the check compares bit 0x40 with arrowBefore rather than with
  // a fixed value.
  page->OptionTree().Toggle(page->TreeItemOf(64950));  // the closepath arrow
  ASSERT_TRUE(dialog.SelectPage(60423));
  ASSERT_TRUE(dialog.CurrentPage()->Control<CHostControl>(1496)->SetAnswerValue("96 x 96"));
  dialog.Control<CButton>(CPreferencesDlg::kApply)->Click();
  // Running until idle lets the font window handle queued updates before its cell width is read.
  host_test::RunUntilIdle();
  EXPECT_NE(canvas->m_view.layers & 0x40u, arrowBefore);
  EXPECT_EQ(GlobalOptions().ChartSampleSize, 5);
  EXPECT_GT(fontWindow->GetChart()->cell_width, cellBefore) << "the cells grow at Apply";
  // Cancel puts the record back and the windows follow it.
  FinishOptionsDialog(dialog, IDCANCEL, Frame().GetSafeHwnd());
  dialog.DestroyWindow();
  // Cancel restores the record, and this idle pass lets the font window shrink its cells back to
  // the saved width.
  host_test::RunUntilIdle();
  EXPECT_EQ(fontWindow->GetChart()->cell_width, cellBefore);
}

}  // namespace
