// File > Font Info in the editor: enabled with a font, opened on the current
// font by the menu and on any font by the frame's notification, which keeps
// the font it was asked for; Action Set shows disabled.
#include <gtest/gtest.h>

#include <string>

#include "app/main_frame.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/host/menu.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"

namespace {

using app_test::AppTest;
using app_test::WriteFont;

class FontInfoCommand : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
    WriteFont(fonts + "b.vfb", "Beta");
  }
  bool Enabled(UINT id) {
    CMenu* menu = Frame().GetMenu();
    for (int32_t k = 0; k < menu->GetMenuItemCount(); ++k) {
      CMenu* sub = menu->GetSubMenu(k);
      if (sub == nullptr || sub->FindItem(id, MF_BYCOMMAND) == nullptr) continue;
      UpdateMenuItems(*sub, &Frame(), true);
      return (sub->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
    ADD_FAILURE() << "no menu item " << id;
    return false;
  }
  // The captions of the Font Info dialogs shown since the last call.
  std::vector<std::string> Shown() {
    std::vector<std::string> captions;
    for (const ModalRequest& r : GetModalRequests())
      if (r.templateId == 450) captions.push_back(r.caption);
    ClearModalRequests();
    return captions;
  }
};

TEST_F(FontInfoCommand, MenuItemsAndTheFontTheDialogOpensOn) {
  EXPECT_FALSE(Enabled(ID_FILE_FONT_INFO));
  EXPECT_TRUE(Enabled(ID_TOOLS_OPTIONS));
  EXPECT_FALSE(Enabled(ID_TOOLS_ACTION_SET));
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  ASSERT_EQ(Frame().OpenFontFile((fonts + "b.vfb").c_str(), kOpenRemember), 1);
  EXPECT_TRUE(Enabled(ID_FILE_FONT_INFO));
  EXPECT_TRUE(Enabled(ID_TOOLS_OPTIONS));
  EXPECT_FALSE(Enabled(ID_TOOLS_ACTION_SET));
  ClearModalRequests();
  host_test::AnswerDialog(450, IDOK);
  Frame().SendMessage(WM_COMMAND, ID_FILE_FONT_INFO, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Font Info - Beta"});
  // OK without an edit leaves both fonts unmarked.
  EXPECT_EQ(Fonts().GetFont(0)->modified, 0);
  EXPECT_EQ(Fonts().GetFont(1)->modified, 0);
  // The notification names the first font while the second is current.
  host_test::AnswerDialog(450, IDCANCEL);
  Frame().SendMessage(QVFRAME_NOTIFY, kNotifyFontInfo, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Font Info - Alpha"});
  EXPECT_EQ(Fonts().GetFont(0)->pending_upm, -1);
}

}  // namespace
