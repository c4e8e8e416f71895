// Dialogs from templates: creating, laying out and showing the
// representative 20-control dialog (tests/platform/host/data, template
// 64100) until it has painted, and an UpdateData round trip over its
// controls (load, then save and check). Runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

#include "platform/host/ddx.h"
#include "platform/host/dialog.h"
#include "platform/host/host_app.h"

extern const DialogItemData kSampleDialogs[];
extern const int32_t kSampleDialogsCount;

namespace {

constexpr UINT kProperties = 64100;

void Start() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartHost();
  AddDialogTemplates(kSampleDialogs, kSampleDialogsCount);
}

// The dialog with a member for each of its fields.
class PropertiesDialog : public CDialog {
 public:
  PropertiesDialog() : CDialog(kProperties) {}
  std::string name = "Aacute", unicode = "00C1", note = "Second", layer = "Mask";
  int32_t category = 2, width = 600, left = 20, right = 18, weight = 40, mark = 1, lock = 0, align = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1001, name);
    DDV_MaxChars(dx, name, 63);
    DDX_Text(dx, 1002, unicode);
    DDX_CBIndex(dx, 1003, category);
    DDX_Text(dx, 1004, width);
    DDV_MinMaxInt(dx, width, -32768, 32767);
    DDX_Text(dx, 1006, left);
    DDX_Text(dx, 1007, right);
    DDX_Slider(dx, 1008, weight);
    DDX_Check(dx, 1009, mark);
    DDX_Check(dx, 1010, lock);
    DDX_Radio(dx, 1011, align);
    DDX_CBString(dx, 1014, note);
    DDX_LBString(dx, 1015, layer);
  }
};

void BM_CreateLayOutAndShowDialog(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    PropertiesDialog dialog;
    if (!dialog.Create(kProperties)) state.SkipWithError("no dialog");
    PumpWaitingMessages();  // paints
    state.PauseTiming();
    dialog.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateLayOutAndShowDialog)->Unit(benchmark::kMillisecond);

void BM_UpdateDataRoundTrip(benchmark::State& state) {
  Start();
  PropertiesDialog dialog;
  if (!dialog.Create(kProperties)) state.SkipWithError("no dialog");
  int32_t step = 0;
  for (auto _ : state) {
    dialog.width = 600 + (++step % 1000);  // a different text each time, so the field changes
    dialog.UpdateData(FALSE);
    if (!dialog.UpdateData(TRUE)) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
}
BENCHMARK(BM_UpdateDataRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
