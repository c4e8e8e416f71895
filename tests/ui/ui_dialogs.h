// The ui tests' dialog templates (data/ui_dialogs.txt).
#pragma once
#include "platform/host/dialog_template.h"
#include "tests/support_host/host_harness.h"

extern const DialogItemData kUiDialogs[];
extern const int32_t kUiDialogsCount;

namespace ui_test {

constexpr UINT kNumbersDialog = 64210;
constexpr UINT kPageDialog = 64211;

// Host tests with the ui test templates.
class UiDialogTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    AddDialogTemplates(kUiDialogs, kUiDialogsCount);
  }
};

}  // namespace ui_test
