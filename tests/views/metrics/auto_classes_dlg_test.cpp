// The Automatic Classes Generation dialog: OK needs a kind of classes, the
// kerning options follow the kerning box and keep their values, the band
// follows the hinting values, and the choices outlive the dialog.
#include "views/metrics/auto_classes_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"

namespace {

// Each test starts and ends with the dialog's shared settings back at their defaults, and works on
// a font with one box glyph named "B".
class AutoClassesDialog : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Settings() outlives any one dialog (the second test reads it from a new instance), so it is
    // reset here so that choices accepted in an earlier test cannot leak in.
    CAutoKerningClassesDlg::Settings() = CAutoKerningClassesDlg::SETTINGS();
    font = measure_test::MakeFont(1);
    measure_test::AddBoxGlyph(*font, "B", {{50, 0, 450, 700}}, 500);
  }
  void TearDown() override {
    CAutoKerningClassesDlg::Settings() = CAutoKerningClassesDlg::SETTINGS();
    // Scripted modal answers and recorded requests are cleared too, so an unused answer cannot
    // reach a later test.
    ClearModalRequests();
    HostTest::TearDown();
  }
  std::unique_ptr<FONT> font;
};

bool Enabled(CDialog& d, int32_t id) { return ::IsWindowEnabled(d.GetDlgItem(id)->GetSafeHwnd()); }

// Simulates a user's click by giving the box the opposite of its current check as its answer
// value: "0" when checked, "1" otherwise.
void Click(CDialog& d, int32_t id) {
  auto* box = d.Control<CButton>(id);
  box->SetAnswerValue(box->GetCheck() == BST_CHECKED ? "0" : "1");
}

TEST_F(AutoClassesDialog, OkNeedsAKindAndKerningOptionsFollowTheKerningBox) {
  CAutoKerningClassesDlg d;
  d.font = font.get();
  ASSERT_TRUE(d.Create(CAutoKerningClassesDlg::kTemplate));
  // With default settings OK starts enabled and the sample is glyph 0.
  EXPECT_TRUE(Enabled(d, IDOK));
  EXPECT_EQ(d.Sample().glyph, font->GetGlyph(0));
  Click(d, CAutoKerningClassesDlg::kKerning);
  for (int32_t id : {CAutoKerningClassesDlg::kCompress, CAutoKerningClassesDlg::kSeparateScripts,
                     CAutoKerningClassesDlg::kBothSides, CAutoKerningClassesDlg::kSameWidth})
    EXPECT_FALSE(Enabled(d, id)) << id;
  // Disabled, the options keep their values.
  EXPECT_EQ(d.Control<CButton>(CAutoKerningClassesDlg::kSeparateScripts)->GetCheck(), BST_CHECKED);
  EXPECT_TRUE(Enabled(d, IDOK));
  // Kerning was just unticked, so unticking metrics leaves no kind of classes chosen and OK turns
  // off; ticking kerning again turns OK and its options back on.
  Click(d, CAutoKerningClassesDlg::kMetrics);
  EXPECT_FALSE(Enabled(d, IDOK));
  Click(d, CAutoKerningClassesDlg::kKerning);
  EXPECT_TRUE(Enabled(d, IDOK));
  EXPECT_TRUE(Enabled(d, CAutoKerningClassesDlg::kBothSides));
  // A name no glyph has: no sample glyph.
  d.GetDlgItem(CAutoKerningClassesDlg::kSampleName)->SetWindowText("nothing");
  // The dialog looks the sample name up again on the edit's EN_CHANGE notification, sent here with
  // the edit's handle as a real control would.
  d.SendMessage(WM_COMMAND, MAKEWPARAM(CAutoKerningClassesDlg::kSampleName, EN_CHANGE),
                LPARAM(d.GetDlgItem(CAutoKerningClassesDlg::kSampleName)->GetSafeHwnd()));
  EXPECT_EQ(d.Sample().glyph, nullptr);
  d.DestroyWindow();
}

TEST_F(AutoClassesDialog, BandFollowsTheChoicesAndChoicesOutliveTheDialog) {
  PS_HINTING h;
  font->hinting_sets.Interpolate(h, font->info.weight_vector);
  struct Case {
    int32_t top, bottom, bandTop, bandBottom;
  } cases[] = {{0, 0, h.cap_height, 0}, {1, 1, h.ascender, h.descender}, {2, 0, h.x_height, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    int32_t t = -1, b = -1;
    CAutoKerningClassesDlg::Band(*font, c.top, c.bottom, &t, &b);
    EXPECT_EQ(t, c.bandTop);
    EXPECT_EQ(b, c.bandBottom);
  }
  {
    CAutoKerningClassesDlg d;
    d.font = font.get();
    host_test::AnswerDialog(CAutoKerningClassesDlg::kTemplate, IDOK,
                            {{CAutoKerningClassesDlg::kTop, "x Height"}, {CAutoKerningClassesDlg::kCompress, "1"}});
    ASSERT_EQ(d.DoModal(), IDOK);
  }
  // The accepted "x Height" is stored as top index 2, the same index the band cases use.
  EXPECT_EQ(CAutoKerningClassesDlg::Settings().top, 2);
  EXPECT_EQ(CAutoKerningClassesDlg::Settings().compress, 1);
  CAutoKerningClassesDlg again;
  EXPECT_EQ(again.values.top, 2);
  EXPECT_EQ(again.values.compress, 1);
  // Cancel keeps the last accepted choices.
  again.font = font.get();
  // Cancelled with a different top, the stored top stays 2.
  host_test::AnswerDialog(CAutoKerningClassesDlg::kTemplate, IDCANCEL, {{CAutoKerningClassesDlg::kTop, "Ascender"}});
  again.DoModal();
  EXPECT_EQ(CAutoKerningClassesDlg::Settings().top, 2);
}

}  // namespace
