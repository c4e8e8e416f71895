// "Expand Kerning", headless: the start-up state from the options word,
// what the dialog shows from it and what "Expand" collects.
#include "views/metrics/expand_kerning_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "tests/support_host/host_harness.h"

namespace {

TEST(ExpandKerningOptions, FromTheStoredWord) {
  struct Case {
    int32_t stored;
    int32_t restrict_, keep, limitOn;
    std::vector<int32_t> sources;
  } cases[] = {
      {0x35, 0, 1, 1, {0}},       // the default: cmap, keep, limit
      {0x0A, 1, 0, 0, {1}},       // restricted to the window's code page
      {0x0C, 0, 0, 0, {0}},       // both sources: the cmap wins
      {0x00, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const EXPAND_KERNING_OPTIONS o = EXPAND_KERNING_OPTIONS::FromOptions(c.stored, 10920);
    EXPECT_EQ(o.restrict_, c.restrict_);
    EXPECT_EQ(o.keep, c.keep);
    EXPECT_EQ(o.limit_on, c.limitOn);
    EXPECT_EQ(o.limit, 10920u);
    EXPECT_EQ(o.sources, c.sources);
    EXPECT_EQ(o.flags, 0);
  }
}

class ExpandKerning : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    kept = ExpandKerningOptions();
    ExpandKerningOptions() = EXPAND_KERNING_OPTIONS::FromOptions(0x35, 10920);
  }
  void TearDown() override {
    if (dialog) dialog->DestroyWindow();
    dialog.reset();
    ExpandKerningOptions() = kept;
    HostTest::TearDown();
  }
  CMsgExpandKerning& Open() {
    dialog = std::make_unique<CMsgExpandKerning>();
    EXPECT_TRUE(dialog->Create(CMsgExpandKerning::kTemplate));
    host_test::RunUntilIdle();
    return *dialog;
  }
  bool Enabled(int32_t id) { return ::IsWindowEnabled(dialog->GetDlgItem(id)->GetSafeHwnd()); }
  bool Checked(int32_t id) { return dialog->Control<CButton>(id)->GetCheck() == BST_CHECKED; }
  EXPAND_KERNING_OPTIONS kept;
  std::unique_ptr<CMsgExpandKerning> dialog;
};

TEST_F(ExpandKerning, DefaultOptionsShowTheCmapChosenAndTheTreeDisabled) {
  CMsgExpandKerning& d = Open();
  EXPECT_EQ(d.Tree().GetSelectedItem(), d.ItemOf(0));
  EXPECT_TRUE(Checked(CMsgExpandKerning::kKeep));
  EXPECT_TRUE(Checked(CMsgExpandKerning::kLimitOn));
  EXPECT_FALSE(Checked(CMsgExpandKerning::kRestrict));
  EXPECT_EQ(d.GetDlgItem(CMsgExpandKerning::kLimit)->GetWindowText(), "10920");
  EXPECT_TRUE(Enabled(CMsgExpandKerning::kLimit));
  EXPECT_FALSE(Enabled(CMsgExpandKerning::kTree));
  // Ticking the restriction enables the tree.
  d.Control<CButton>(CMsgExpandKerning::kRestrict)->Click();
  host_test::RunUntilIdle();
  EXPECT_TRUE(Enabled(CMsgExpandKerning::kTree));
}

// The selected root item is the choice when nothing is ticked: the
// window's code page gives [1] and 0x8.
TEST_F(ExpandKerning, ExpandCollectsTheSelectedSourceWhenNothingIsTicked) {
  CMsgExpandKerning& d = Open();
  d.Control<CButton>(CMsgExpandKerning::kRestrict)->Click();
  host_test::RunUntilIdle();
  d.Tree().SelectItem(d.ItemOf(1));
  d.SendMessage(WM_COMMAND, IDOK, 0);
  host_test::RunUntilIdle();
  const EXPAND_KERNING_OPTIONS& o = ExpandKerningOptions();
  EXPECT_EQ(d.chosen, std::vector<int32_t>{1});
  EXPECT_EQ(o.sources, std::vector<int32_t>{1});
  EXPECT_EQ(o.flags, 0x8 | 0x2 | 0x10 | 0x20);
}

// A limit that is no number keeps the dialog open; the options word is
// rewritten all the same.
TEST_F(ExpandKerning, LimitThatIsNoNumberKeepsTheDialogOpen) {
  CMsgExpandKerning& d = Open();
  d.Control<CButton>(CMsgExpandKerning::kKeep)->Click();
  d.GetDlgItem(CMsgExpandKerning::kLimit)->SetWindowText("many");
  host_test::AnswerNextModal(IDOK);
  d.SendMessage(WM_COMMAND, IDOK, 0);
  host_test::RunUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(d.GetSafeHwnd()));
  EXPECT_EQ(ExpandKerningOptions().flags, 0x10 | 0x4);
}

}  // namespace
