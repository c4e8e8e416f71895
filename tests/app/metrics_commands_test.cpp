// The Metrics menu through the running program: its rows and their states,
// Save Metrics by the chosen name and Open Metrics into the current font.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main_frame.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "tests/support/temp_files.h"
#include "views/metrics/metrics_import_dlg.h"

namespace {

using app_test::AppTest;
using app_test::WriteFont;

class MetricsMenu : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
  }
  CMenu* Metrics() {
    CMenu* menu = Frame().GetMenu();
    for (int32_t k = 0; k < menu->GetMenuItemCount(); ++k)
      if (const CMenu::Item* item = menu->FindItem(UINT(k), MF_BYPOSITION); item && item->text == "&Metrics")
        return menu->GetSubMenu(k);
    return nullptr;
  }
  bool Enabled(CMenu& m, UINT id) {
    UpdateMenuItems(m, &Frame(), true);
    return (m.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
  void Answer(const char* kind, int32_t result, const std::string& path) {
    ModalAnswer answer;
    answer.kind = kind;
    answer.result = result;
    answer.values = {{ANSWER_FILE_NAME, path}};
    PushModalAnswer(answer);
  }
};

}  // namespace

TEST_F(MetricsMenu, RowsAndStates) {
  CMenu* metrics = Metrics();
  ASSERT_NE(metrics, nullptr);
  EXPECT_FALSE(Enabled(*metrics, ID_METRICS_OPEN));
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_OPEN));
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_SAVE));
  for (UINT id : {ID_METRICS_AUTO, ID_METRICS_SET_METRICS, ID_METRICS_SET_WIDTH, ID_METRICS_KERNING_DIALOG,
                  ID_METRICS_KERNING_ASSISTANCE, ID_METRICS_METRICS_ASSISTANCE, ID_METRICS_UPDATE_KERN_FEATURE,
                  ID_METRICS_GENERATE_CLASSES})
    EXPECT_FALSE(Enabled(*metrics, id)) << id;
}

TEST_F(MetricsMenu, SaveThenOpenMetrics) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  FONT* font = Fonts().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->GlyphCount(), 0);
  const int32_t width = font->GetGlyph(0)->advance[0].x;
  Answer("file-save", IDOK, fonts + "saved.afm");
  Frame().SaveMetrics(0);
  EXPECT_TRUE(std::filesystem::exists(fonts + "saved.afm"));
  EXPECT_TRUE(std::filesystem::exists(fonts + "saved.inf"));
  font->GetGlyph(0)->advance[0].x = int16_t(width + 7);
  Answer("file-open", IDOK, fonts + "saved.afm");
  host_test::AnswerDialog(IDD_IMPORT_METRICS, IDOK,
                          {{IDC_METRICS_CHOICE, "Replace all metrics in current font"}});
  Frame().ImportMetrics(0);
  EXPECT_EQ(font->GetGlyph(0)->advance[0].x, width);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
}
