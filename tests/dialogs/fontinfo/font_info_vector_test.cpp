// The default design vector page of a multiple-master font: its axis rows,
// scroll steps and the vector it writes; the Primary Instances window's
// add, delete, rename, delete-all and preview; Cancel restoring the list.
#include <cstring>

#include "dialogs/fontinfo/font_info_vector.h"
#include "model/font/mm_design_space.h"
#include "platform/host/list_view.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerNextModal;

constexpr int32_t kVectorRow = 34;

class VectorPage : public FontInfo {
 protected:
  // A font of one axis, "Weight", whose design values run from 100 to 900.
  FONT& MasterFont() {
    auto font = measure_test::MakeFont(2, 1000);
    measure_test::AddBoxGlyph(*font, "A", {{10, 0, 200, 700}, {10, 0, 300, 700}}, 600, 'A');
    font->design_space->design_map[0][0] = {100.0, 0.0};
    font->design_space->design_map[0][1] = {900.0, 1.0};
    font->SetModified(0);
    owned.push_back(std::move(font));
    frame.fonts.push_back(owned.back().get());
    return *owned.back();
  }
  static void Scroll(CTTO_Vector& page, UINT code) {
    CWnd* bar = page.GetDlgItem(CTTO_Vector::kAxisBars[0]);
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0), LPARAM(bar->GetSafeHwnd()));
  }
  static bool Enabled(CDialog& window, int32_t id) { return ::IsWindowEnabled(window.GetDlgItem(id)->GetSafeHwnd()); }
  static bool Visible(CDialog& window, int32_t id) {
    return (GetWindowStyle(window.GetDlgItem(id)->GetSafeHwnd()) & WS_VISIBLE) != 0;
  }
};

TEST_F(VectorPage, AxisRowsScrollAndTheDefaultVector) {
  FONT& font = MasterFont();
  Open(0);
  auto& page = Show<CTTO_Vector>(kVectorRow);
  ASSERT_EQ(page.m_rows, 1);
  EXPECT_EQ(Get(page, CTTO_Vector::kAxisNames[0]), "Weight");
  EXPECT_TRUE(Visible(page, CTTO_Vector::kAxisBars[0]));
  EXPECT_FALSE(Visible(page, CTTO_Vector::kAxisBars[1]));
  int32_t low = 0, high = 0;
  page.Control<CScrollBar>(CTTO_Vector::kAxisBars[0])->GetScrollRange(&low, &high);
  EXPECT_EQ(low, 100);
  EXPECT_EQ(high, 900);
  EXPECT_EQ(Get(page, CTTO_Vector::kAxisValues[0]), "100");  // the font's vector: master 0
  // A page step from 103 towards the start stops at 100.
  Set(page, CTTO_Vector::kAxisValues[0], "103");
  Scroll(page, SB_PAGELEFT);
  EXPECT_EQ(Get(page, CTTO_Vector::kAxisValues[0]), "100");
  Scroll(page, SB_LINERIGHT);
  EXPECT_EQ(Get(page, CTTO_Vector::kAxisValues[0]), "101");
  Scroll(page, SB_RIGHT);
  EXPECT_EQ(Get(page, CTTO_Vector::kAxisValues[0]), "900");
  Set(page, CTTO_Vector::kAxisValues[0], "300");
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_DOUBLE_EQ(font.info.weight_vector.x[0], 0.75);
  EXPECT_DOUBLE_EQ(font.info.weight_vector.x[1], 0.25);
}

TEST_F(VectorPage, PrimaryInstancesEditedAndRestoredByCancel) {
  FONT& font = MasterFont();
  const std::string before = NativeBytes(font);
  Open(0);
  auto& page = Show<CTTO_Vector>(kVectorRow);
  CInstancesDlg& instances = page.Instances();
  page.Control<CButton>(CTTO_Vector::kInstances)->Click();
  EXPECT_TRUE(::IsWindowVisible(instances.GetSafeHwnd()));
  auto click = [&instances](int32_t id) { instances.Control<CButton>(id)->Click(); };
  // Three instances at 500, 200 and 800; the position of one is not added
  // twice.
  for (const char* at : {"500", "200", "800"}) {
    Set(page, CTTO_Vector::kAxisValues[0], at);
    EXPECT_TRUE(Enabled(instances, CInstancesDlg::kAdd)) << at;
    click(CInstancesDlg::kAdd);
    EXPECT_FALSE(Enabled(instances, CInstancesDlg::kAdd)) << at;
  }
  ASSERT_EQ(font.instances.count, 3);
  auto* list = instances.Control<CListCtrl>(CInstancesDlg::kList);
  EXPECT_EQ(list->GetItemText(1, 0), instances.RowText(1));
  EXPECT_NE(instances.RowText(1).find("200"), std::string::npos) << instances.RowText(1);
  // Preview shows an instance's position on the page.
  ASSERT_TRUE(list->SetAnswerValue(list->GetItemText(1, 0)));
  host_test::RunUntilIdle();
  ASSERT_EQ(instances.m_selected, 1);
  click(CInstancesDlg::kPreview);
  EXPECT_EQ(Get(page, CTTO_Vector::kAxisValues[0]), "200");
  // Renaming keeps 31 characters.
  list->EditLabel(0);
  list->EndLabelEdit("A forty character long instance name....");
  EXPECT_STREQ(font.instances.data[0].name, "A forty character long instance");
  // Deleting the last row of three selects the new last row.
  ASSERT_TRUE(list->SetAnswerValue(list->GetItemText(2, 0)));  // a click on the row
  host_test::RunUntilIdle();
  ASSERT_EQ(instances.m_selected, 2);
  click(CInstancesDlg::kDelete);
  EXPECT_EQ(font.instances.count, 2);
  EXPECT_EQ(instances.m_selected, 1);
  // Delete all asks first.
  AnswerNextModal(IDCANCEL);
  click(CInstancesDlg::kDeleteAll);
  EXPECT_EQ(font.instances.count, 2);
  AnswerNextModal(IDOK);
  click(CInstancesDlg::kDeleteAll);
  EXPECT_EQ(font.instances.count, 0);
  EXPECT_EQ(instances.m_selected, -1);
  EXPECT_FALSE(Enabled(instances, CInstancesDlg::kDelete));
  EXPECT_FALSE(Enabled(instances, CInstancesDlg::kPreview));
  // Leaving the page hides the window; Cancel restores the font.
  ASSERT_TRUE(dialog->SelectRow(0));
  EXPECT_FALSE(::IsWindowVisible(instances.GetSafeHwnd()));
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  EXPECT_EQ(NativeBytes(font), before);
  EXPECT_EQ(font.modified, 0);
}

}  // namespace
