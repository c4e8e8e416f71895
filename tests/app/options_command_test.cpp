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
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"

namespace {

using app_test::AppTest;

class OptionsCommand : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    CPreferencesDlg::CurrentPageIndex() = 0;
  }
  void TearDown() override {
    CPreferencesDlg::CurrentPageIndex() = 0;
    AppTest::TearDown();
  }
  // The headings of the Options dialogs shown since the last call.
  std::vector<std::string> Shown() {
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
  host_test::AnswerDialog(CPreferencesDlg::kTemplate, IDCANCEL);
  Frame().SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"User interface"});
  host_test::AnswerDialog(CPreferencesDlg::kTemplate, IDOK);
  Frame().SendMessage(QVFRAME_NOTIFY, kNotifyOptions, 60444);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Digital signature"});
  // OK wrote the record to the profile.
  EXPECT_EQ(app->Profile().GetOptionInt("DSIG_Digest", -5), GlobalOptions().DSIG_Digest);
}

}  // namespace
