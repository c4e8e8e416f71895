// The audit problem prompt: where it opens, what it shows and what each
// button answers, in its full and message-only forms.
#include "dialogs/audit_prompt_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/glyph/fa_list.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"

namespace {

// A problem whose CanBeFixed answers 0, so the prompt has to turn off Fix for it while leaving Fix
// All and Note usable.
class Unfixable : public FA_BASE {
 public:
  int32_t CanBeFixed() const override { return 0; }
};

// Looks at the dialog once it is open.
class SteppedPrompt : public CVudoVudezDlg {
 public:
  using CVudoVudezDlg::CVudoVudezDlg;
  // Run from OnInitDialog once the base has filled the controls, so a test can read the live
  // dialog before the scripted answer closes it; if left empty, the dialog runs with nothing
  // checked.
  std::function<void(SteppedPrompt&)> steps;
  // Shown once the dialog shows (it is not on the screen yet).
  bool Shown(int32_t id) { return GetDlgItem(id) != nullptr && (GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
  // Like Shown, Enabled and Text answer false or "?" when the id has no control, so a missing
  // control fails the expectation instead of dereferencing null.
  bool Enabled(int32_t id) { return GetDlgItem(id) != nullptr && IsWindowEnabled(GetDlgItem(id)->GetSafeHwnd()); }
  std::string Text(int32_t id) { return GetDlgItem(id) != nullptr ? GetDlgItem(id)->GetWindowText() : "?"; }

 protected:
  // The base runs first so the steps see the controls as the dialog set them up, and its return
  // value is passed on unchanged.
  BOOL OnInitDialog() override {
    BOOL r = CVudoVudezDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class AuditPrompt : public host_test::HostTest {
 protected:
  // Drops any answer queued by AnswerDialog that no dialog used, so it cannot answer a dialog in
  // the next test.
  void TearDown() override {
    ClearModalRequests();
    HostTest::TearDown();
  }
};

TEST(AuditPromptPlace, StaysOnTheScreen) {
  const SIZE dialog{200, 100}, screen{1000, 800};
  // With a 200 by 100 dialog on a 1000 by 800 screen: an anchor at x 801 would end at 1001, so x
  // becomes 801 - 224 = 577; an anchor at y 701 would end at 801, so y becomes 800 - 100 - 1 =
  // 699; at 800,700 the dialog ends exactly on the edges and is left where it is.
  struct Case {
    const char* what;
    POINT anchor, expected;
  } cases[] = {
      {"room everywhere", {300, 300}, {300, 300}},
      {"exactly fits", {800, 700}, {800, 700}},
      {"past the right edge: the other side of the point", {801, 300}, {801 - 224, 300}},
      {"past the bottom: 1 px above it", {300, 701}, {300, 800 - 100 - 1}},
      {"the bottom right corner", {990, 790}, {990 - 224, 699}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Place is static, so the placement rule is checked with no window created.
    const POINT at = CVudoVudezDlg::Place(c.anchor, dialog, screen);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

TEST_F(AuditPrompt, ShowsTheProblemAndAnswersEachButton) {
  FA_BASE problem;
  problem.title = 45000;
  problem.text = 45001;
  // The anchor checked below is worked out from this mark, 100,200.
  problem.mark = __POINT<int32_t, int32_t>(100, 200);
  // Each of the four buttons gets a fresh prompt, and DoModal must return exactly the id the
  // script answers with.
  for (int32_t button : {int32_t(CVudoVudezDlg::kFix), int32_t(CVudoVudezDlg::kFixAll),
                         int32_t(CVudoVudezDlg::kNote), int32_t(CVudoVudezDlg::kCancel)}) {
    SCOPED_TRACE(button);
    SteppedPrompt prompt(nullptr, &problem, nullptr, nullptr);
    EXPECT_EQ(prompt.anchor.x, 112);  // 12 px right of and below the mark
    EXPECT_EQ(prompt.anchor.y, 212);
    bool looked = false;
    prompt.steps = [&](SteppedPrompt& d) {
      looked = true;
      EXPECT_EQ(d.Text(CVudoVudezDlg::kTitle), "Flat curve");
      EXPECT_EQ(d.Text(CVudoVudezDlg::kText),
                "This curve is flat and can be replaced by a vector without any loss of quality.");
      // For a problem that can be fixed, every control id from 1 through 4 must be enabled.
      for (int32_t id : {1, 2, 3, 4}) EXPECT_TRUE(d.Enabled(id)) << id;
    };
    // The answer is queued before DoModal, which is where the dialog opened from kTemplate picks
    // it up.
    host_test::AnswerDialog(CVudoVudezDlg::kTemplate, button);
    EXPECT_EQ(prompt.DoModal(), button);
    // Shows that OnInitDialog really ran the steps; otherwise the checks inside them would never
    // run and the test would still pass.
    EXPECT_TRUE(looked);
  }
}

TEST_F(AuditPrompt, AnUnfixableProblemDisablesFixOnly) {
  Unfixable problem;
  problem.title = 45000;
  problem.text = 45001;
  SteppedPrompt prompt(nullptr, &problem, nullptr, nullptr);
  prompt.steps = [](SteppedPrompt& d) {
    EXPECT_FALSE(d.Enabled(CVudoVudezDlg::kFix));
    EXPECT_TRUE(d.Enabled(CVudoVudezDlg::kFixAll));
    EXPECT_TRUE(d.Enabled(CVudoVudezDlg::kNote));
  };
  host_test::AnswerDialog(CVudoVudezDlg::kTemplate, CVudoVudezDlg::kFixAll);
  EXPECT_EQ(prompt.DoModal(), CVudoVudezDlg::kFixAll);
}

TEST_F(AuditPrompt, TheMessageFormShowsOnlyCancel) {
  // The message form takes its own template, no problem and a point; the anchor is that point
  // moved 12 px each way, 40,50 giving 52,62.
  SteppedPrompt prompt(CVudoVudezDlg::kMessageTemplate, nullptr, POINT{40, 50}, 45001);
  EXPECT_EQ(prompt.anchor.x, 52);
  EXPECT_EQ(prompt.anchor.y, 62);
  prompt.steps = [](SteppedPrompt& d) {
    EXPECT_FALSE(d.Shown(CVudoVudezDlg::kTitle));
    EXPECT_TRUE(d.Shown(CVudoVudezDlg::kText));
    EXPECT_EQ(d.Text(CVudoVudezDlg::kText),
              "This curve is flat and can be replaced by a vector without any loss of quality.");
    EXPECT_FALSE(d.Shown(CVudoVudezDlg::kFix));
    EXPECT_FALSE(d.Shown(CVudoVudezDlg::kFixAll));
    EXPECT_TRUE(d.Shown(CVudoVudezDlg::kCancel));
  };
  // Cancel is the only button shown in this form, so it is the answer given.
  host_test::AnswerDialog(CVudoVudezDlg::kMessageTemplate, IDCANCEL);
  EXPECT_EQ(prompt.DoModal(), IDCANCEL);
}

}  // namespace
