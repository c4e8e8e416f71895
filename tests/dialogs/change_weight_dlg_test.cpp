// Change Weight and Clean Up Paths: the previews follow the settings, the
// font's glyph never changes, and the settings outlive the dialog.
#include "dialogs/change_weight_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"

namespace {

// Wraps any dialog so the test's steps run inside the modal loop. They run after the base
// OnInitDialog has built the controls and the first preview, and before the scripted answer closes
// the dialog.
template <class DLG>
class Stepped : public DLG {
 public:
  using DLG::DLG;
  std::function<void(Stepped&)> steps;
  using DLG::Control;

 protected:
  // The base runs first so the controls and the preview exist when the steps run. Its result is
  // returned unchanged.
  BOOL OnInitDialog() override {
    BOOL r = DLG::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class WeightDialogs : public host_test::HostTest {
 protected:
  // The settings are static and outlive every dialog. Resetting them, and dropping scripted
  // answers that were never used, keeps one test's typed amount or ticks out of the next test.
  void TearDown() override {
    ClearModalRequests();
    CChangeWeightDlg::settings = CHANGE_WEIGHT_SETTINGS();
    CCleanUpDlg::settings = CLEAN_UP_SETTINGS();
    HostTest::TearDown();
  }
};

SHORTRECT Bounds(const GLYPH* g) {
  SHORTRECT r;
  g->GetBoundingBox(0, r, nullptr, 0.0, 0);
  return r;
}

TEST_F(WeightDialogs, ChangeWeightPreviewsEachAmountAndKeepsTheOldOutlineInTheMask) {
  auto font = measure_test::MakeFont(1);
  measure_test::AddBoxGlyph(*font, "I", {{100, 0, 300, 700}});
  CChangeWeightDlg::settings.keepHeight = CChangeWeightDlg::settings.keepWidth = 0;
  Stepped<CChangeWeightDlg> dialog;
  dialog.steps = [](Stepped<CChangeWeightDlg>& d) {
    ASSERT_NE(d.PreviewGlyph(), nullptr);
    // The box's left edge is 100, so each preview's left edge is 100 minus the outward offset.
    // Here it is 80; after the typed "15*4" it is 70.
    EXPECT_EQ(Bounds(d.PreviewGlyph()).left, 80);
    ASSERT_NE(d.PreviewGlyph()->mask, nullptr);
    // An expression: 15 * 4 makes 60, offset by 30.
    d.template Control<CEdit>(CChangeWeightDlg::kAmount)->SetWindowText("15*4");
    ASSERT_NE(d.PreviewGlyph(), nullptr);
    EXPECT_EQ(Bounds(d.PreviewGlyph()).left, 70);
    d.template Control<CEdit>(CChangeWeightDlg::kAmount)->SetWindowText("0");
    // An amount of 0 leaves the dialog with no preview glyph at all.
    EXPECT_EQ(d.PreviewGlyph(), nullptr);
    d.template Control<CEdit>(CChangeWeightDlg::kAmount)->SetWindowText("20");
  };
  dialog.SetFont(font.get());
  dialog.SetGlyph(0);
  // The scripted IDOK closes the dialog only after the steps in OnInitDialog have run.
  host_test::AnswerDialog(CChangeWeightDlg::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(CChangeWeightDlg::settings.amount, 20);
  // The boxes kept what they were opened with.
  EXPECT_EQ(CChangeWeightDlg::settings.correctDirection, 1);
  EXPECT_EQ(CChangeWeightDlg::settings.smartScaling, 1);
  EXPECT_EQ(CChangeWeightDlg::settings.keepWidth, 0);
  // The font's own glyph still starts at 100 and has no mask. The previews and their masks were
  // made on other glyphs.
  EXPECT_EQ(Bounds(font->GetGlyph(0)).left, 100);
  EXPECT_EQ(font->GetGlyph(0)->mask, nullptr);
}

TEST_F(WeightDialogs, CleanUpDisablesThePrecisionWithoutSimplifying) {
  auto font = measure_test::MakeFont(1);
  measure_test::AddBoxGlyph(*font, "o", {{10, 0, 590, 700}});
  Stepped<CCleanUpDlg> dialog;
  dialog.steps = [](Stepped<CCleanUpDlg>& d) {
    EXPECT_NE(d.PreviewGlyph(), nullptr);
    auto enabled = [&](int32_t id) { return ::IsWindowEnabled(d.GetDlgItem(id)->GetSafeHwnd()) != 0; };
    EXPECT_TRUE(enabled(CCleanUpDlg::kPrecision));
    d.template Control<CButton>(CCleanUpDlg::kSimplify)->Click();
    for (int32_t id : {CCleanUpDlg::kPrecision, CCleanUpDlg::kLess, CCleanUpDlg::kMore}) EXPECT_FALSE(enabled(id)) << id;
  };
  dialog.SetFont(font.get());
  dialog.SetGlyph(0);
  host_test::AnswerDialog(CCleanUpDlg::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(CCleanUpDlg::settings.simplify, 0);
  EXPECT_EQ(CCleanUpDlg::settings.precision, 4);
}

TEST_F(WeightDialogs, EmptyGlyphShowsNoPreview) {
  auto font = measure_test::MakeFont(1);
  measure_test::AddBoxGlyph(*font, "space", {});
  Stepped<CChangeWeightDlg> dialog;
  bool empty = false;
  dialog.steps = [&](Stepped<CChangeWeightDlg>& d) { empty = d.PreviewGlyph() == nullptr; };
  dialog.SetFont(font.get());
  dialog.SetGlyph(0);
  host_test::AnswerDialog(CChangeWeightDlg::kTemplate, IDCANCEL);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(empty);
}

}  // namespace
