// Dialogs of the sample templates (data/sample_dialogs.txt) shared by the
// dialog, control and data-exchange tests.
#pragma once
#include <string>
#include <vector>

#include "platform/host/ddx.h"
#include "platform/host/dialog.h"
#include "tests/support_host/host_harness.h"

extern const DialogItemData kSampleDialogs[];
extern const int32_t kSampleDialogsCount;

namespace host_test {

constexpr UINT kPropertiesDialog = 64100;
constexpr UINT kExchangeDialog = 64101;
constexpr UINT kPagesDialog = 64102;
constexpr UINT kNotesDialog = 64106;

// Host tests with the sample templates.
class DialogTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    AddDialogTemplates(kSampleDialogs, kSampleDialogsCount);
  }
};

// Dialog 64101 with one member of every exchanged kind.
class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(kExchangeDialog) {}
  int32_t number = 5;
  uint32_t count = 7;
  double real = 0.5;
  std::string text = "start";
  float single = 1.5f;
  int32_t check = 0;
  int32_t radio = 0;
  int32_t listIndex = 0;
  std::string comboText = "Red";
  std::string listText = "North";
  int32_t slider = 0;
  // Range checks, off unless set.
  bool checkNumberRange = false;
  bool checkRealRange = false;

  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 101, number);
    if (checkNumberRange) DDV_MinMaxInt(dx, number, 1, 10);
    DDX_Text(dx, 102, count);
    DDX_Text(dx, 103, real);
    if (checkRealRange) DDV_MinMaxDouble(dx, real, 0.0, 1.0);
    DDX_Text(dx, 104, text);
    DDX_Text(dx, 114, single);
    DDX_Check(dx, 105, check);
    DDX_Radio(dx, 106, radio);
    DDX_CBIndex(dx, 110, listIndex);
    DDX_CBString(dx, 111, comboText);
    DDX_LBString(dx, 112, listText);
    DDX_Slider(dx, 113, slider);
  }
};

// The value a control shows, as the harness reads it.
inline std::string Shown(CDialog& dialog, int32_t id) {
  auto* control = dialog.Control<CHostControl>(id);
  return control ? control->GetAnswerValue() : "<no control>";
}

}  // namespace host_test
