// The metrics import and warning dialogs driven without a person: the
// import flags of each choice, the allowed difference, and the buttons'
// results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"
#include "views/metrics/metrics_import_dlg.h"

using namespace host_test;

namespace {

// The host harness lets each DoModal call below return a scripted answer instead of waiting for a
// person.
class MetricsImportDialogs : public HostTest {};

// The lists' entries, by index, as the answers name them.
const char* const kMetrics[] = {"Do nothing", "Replace all metrics in current font",
                                "Replace only metrics that are close to current",
                                "Replace only metrics that are thicker than in current font",
                                "Replace only metrics that are wider than in source font"};
// Kerning list entries in index order; the kerning choice index maps to 0, 16, 32 or 64 in the
// import flags.
const char* const kKerning[] = {"Do nothing", "Completely replace kerning data in current font",
                                "Add imported kerning data to the current font",
                                "Add new kerning pairs but autokern them"};
// The third entry is a single blank, so choosing it selects a list item that sets no kerning bit.
const char* const kMmKerning[] = {"Do nothing", "Completely replace kerning data in current font", " "};
const char* const kOther[] = {"Do nothing", "Replace this data in current font"};

}  // namespace

TEST_F(MetricsImportDialogs, ImportFlagsOfTheChoices) {
  struct Case {
    const char* what;
    int32_t metrics, kerning, other;
    std::string difference;
    int32_t flags;
    uint32_t allowed;
  };
  // Expected flags are the sums of the choice tables; for example, wider (4) + autokern (64) +
  // other data (256) gives 324. The allowed difference is the typed text read as a number.
  const Case cases[] = {
      {"wider, autokern, other data", 4, 3, 1, "10", 4 + 64 + 256, 10},
      {"nothing", 0, 0, 0, "25", 0, 25},
      {"all metrics and replaced kerning", 1, 1, 0, "10", 1 + 16, 10},
      {"close metrics and added kerning", 2, 2, 0, "5", 8 + 32, 5},
      {"thicker", 3, 0, 0, "10", 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer picks each list entry by its text and types the difference, then presses the
    // given button.
    AnswerDialog(IDD_IMPORT_METRICS, IDOK,
                 {{IDC_METRICS_CHOICE, kMetrics[c.metrics]}, {IDC_KERNING_CHOICE, kKerning[c.kerning]},
                  {IDC_OTHER_CHOICE, kOther[c.other]}, {IDC_ALLOWED_DIFFERENCE, c.difference}});
    DAFM dialog;
    dialog.results = "Import of metrics file x.afm was successful.";
    // ASSERT stops this case if the dialog did not close with OK, so the flag checks never run on
    // a cancelled dialog.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.importFlags, c.flags);
    EXPECT_EQ(dialog.allowedDifference, c.allowed);
  }
  // Even with "Replace all" picked, Cancel leaves importFlags at 0, so the flags are only filled
  // in when OK is pressed.
  AnswerDialog(IDD_IMPORT_METRICS, IDCANCEL, {{IDC_METRICS_CHOICE, kMetrics[1]}});
  DAFM cancelled;
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.importFlags, 0);
}

// Going into the allowed difference switches the metrics list to "close"
// and puts every stored value back into the controls.
TEST_F(MetricsImportDialogs, DifferenceFocusChoosesCloseMetrics) {
  // The answer's kerning entry 2 overrides the preset kerningChoice of 1, giving only the
  // add-kerning bit (32).
  AnswerDialog(IDD_IMPORT_METRICS, IDOK, {{IDC_KERNING_CHOICE, kKerning[2]}});
  DAFM dialog;
  dialog.kerningChoice = 1;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.importFlags, 32);
  DAFM focused;
  // The dialog is created modeless so that the focus handler can be called directly and the
  // controls read back afterwards.
  focused.Create(IDD_IMPORT_METRICS, nullptr);
  focused.kerningChoice = 1;
  focused.OnDifferenceFocus();
  // UpdateData(1) copies the controls back into the members; the metrics list now shows "close"
  // (2) and the preset kerning choice is unchanged.
  ASSERT_TRUE(focused.UpdateData(1));
  EXPECT_EQ(focused.metricsChoice, 2);
  EXPECT_EQ(focused.kerningChoice, 1);
  focused.DestroyWindow();
}

TEST_F(MetricsImportDialogs, ChoiceFlagTables) {
  const uint32_t metrics[] = {0, 1, 8, 2, 4};
  for (int32_t i = 0; i < 5; i++) EXPECT_EQ(MetricsChoiceFlag(i), metrics[i]);
  const uint32_t kerning[] = {0, 16, 32, 64};
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(KerningChoiceFlag(i), kerning[i]);
  EXPECT_EQ(OtherChoiceFlag(1), 256u);
  // Indexes outside each table, above or below it, give no bit rather than failing.
  EXPECT_EQ(MetricsChoiceFlag(5), 0u);
  EXPECT_EQ(KerningChoiceFlag(-1), 0u);
}

TEST_F(MetricsImportDialogs, MultipleMasterChoices) {
  struct Case {
    int32_t metrics, kerning, other;
    // importFlags of the multiple master dialog is a 16-bit field, unlike the 32-bit one of DAFM.
    int16_t flags;
    uint32_t reader;
  };
  // ReaderFlags uses a separate bit set from importFlags; metrics alone gives 2 there but 1 in
  // importFlags.
  const Case cases[] = {
      {1, 1, 1, 1 + 16 + 256, 2 + 1 + 8},
      {0, 2, 0, 0, 0},  // the empty third kerning entry gives no bit
      {1, 0, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    AnswerDialog(IDD_IMPORT_MM_METRICS, IDOK,
                 {{IDC_METRICS_CHOICE, kMetrics[c.metrics]}, {IDC_KERNING_CHOICE, kMmKerning[c.kerning]},
                  {IDC_OTHER_CHOICE, kOther[c.other]}});
    DMMM dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.importFlags, c.flags);
    EXPECT_EQ(dialog.ReaderFlags(), c.reader);
  }
}

TEST_F(MetricsImportDialogs, WarningButtons) {
  // Every button, including the quick-save-continue one, comes back unchanged as the DoModal
  // result.
  for (int32_t button : {int32_t(IDOK), int32_t(IDCANCEL), IDC_QUICK_SAVE_CONTINUE}) {
    SCOPED_TRACE(button);
    AnswerDialog(IDD_METRICS_WARNING, button);
    DWARNING dialog;
    EXPECT_EQ(dialog.DoModal(), button);
  }
  // The answer "1" for the check box shows up as check == 1 after OK.
  AnswerDialog(IDD_METRICS_WARN_SAVE, IDOK, {{IDC_WARN_SAVE_CHECK, "1"}});
  DWARNSAVE save;
  save.info = "Saved 12:00";
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.check, 1);
}
