// The metrics import and warning dialogs (see metrics_import_dlg.h).
#include "views/metrics/metrics_import_dlg.h"

#include "platform/host/controls.h"
#include "platform/host/ddx.h"

// Maps a metrics list index to its apply bit; index 0 and any index outside 0 to 4 give 0, so a
// list with no selection (-1) adds nothing. Index 2 gives 8.
uint32_t MetricsChoiceFlag(int32_t choice) {
  static const uint32_t kFlags[] = {0, 1, 8, 2, 4};
  return choice >= 0 && choice < 5 ? kFlags[choice] : 0;
}

// Kerning entries 1 to 3 give 16, 32 and 64, bits above the metrics bits, so both can be ORed into
// one flags word.
uint32_t KerningChoiceFlag(int32_t choice) {
  static const uint32_t kFlags[] = {0, 16, 32, 64};
  return choice >= 0 && choice < 4 ? kFlags[choice] : 0;
}

uint32_t OtherChoiceFlag(int32_t choice) { return choice == 1 ? 256 : 0; }

BEGIN_MESSAGE_MAP(DAFM, CDialog)
  ON_EN_SETFOCUS(IDC_ALLOWED_DIFFERENCE, OnDifferenceFocus)
END_MESSAGE_MAP()

DAFM::DAFM(CWnd* parent) : CDialog(IDD_IMPORT_METRICS, parent) {}

void DAFM::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_ALLOWED_DIFFERENCE, allowedDifference);
  DDX_CBIndex(dx, IDC_KERNING_CHOICE, kerningChoice);
  DDX_CBIndex(dx, IDC_METRICS_CHOICE, metricsChoice);
  DDX_CBIndex(dx, IDC_OTHER_CHOICE, otherChoice);
  DDX_Text(dx, IDC_METRICS_RESULTS, results);
}

void DAFM::OnDifferenceFocus() {
  metricsChoice = 2;
  // Every stored value goes back into the controls: choices made since the
  // last read are replaced, as the dialog always did.
  UpdateData(0);
}

void DAFM::OnOK() {
  // UpdateData(1) reads the controls into the fields; if it fails, the dialog stays open and
  // importFlags is untouched.
  if (!UpdateData(1)) return;
  // The bits are ORed into what importFlags already holds, so the caller must preset it. Metrics
  // 2, kerning 1 and other 1 add 8 | 16 | 256 = 280.
  importFlags |= int32_t(MetricsChoiceFlag(metricsChoice) | KerningChoiceFlag(kerningChoice) |
                         OtherChoiceFlag(otherChoice));
  EndDialog(IDOK);
}

DMMM::DMMM(CWnd* parent) : CDialog(IDD_IMPORT_MM_METRICS, parent) {}

void DMMM::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, IDC_KERNING_CHOICE, kerningChoice);
  DDX_CBIndex(dx, IDC_METRICS_CHOICE, metricsChoice);
  DDX_CBIndex(dx, IDC_OTHER_CHOICE, otherChoice);
}

// Only the first real entry of the metrics and kerning lists counts, because any other index
// becomes 0 before the lookup. The flags can therefore hold only 1, 16 and 256, the bits
// ReaderFlags reads.
void DMMM::OnOK() {
  if (!UpdateData(1)) return;
  // The third kerning entry is empty and adds nothing.
  importFlags = int16_t(importFlags | int16_t(MetricsChoiceFlag(metricsChoice == 1 ? 1 : 0) |
                                             KerningChoiceFlag(kerningChoice == 1 ? 1 : 0) |
                                             OtherChoiceFlag(otherChoice)));
  EndDialog(IDOK);
}

// 1 | 16 | 256 = 273 gives 2 | 1 | 8 = 11.
uint32_t DMMM::ReaderFlags() const {
  uint32_t flags = 0;
  if (importFlags & 1) flags |= 2;
  if (importFlags & 16) flags |= 1;
  if (importFlags & 256) flags |= 8;
  return flags;
}

DWARNING::DWARNING(CWnd* parent) : CDialog(IDD_METRICS_WARNING, parent) {}

BOOL DWARNING::OnCommand(WPARAM wparam, LPARAM lparam) {
  // Ends with the control's ID so the caller can tell this button from IDOK and IDCANCEL; every
  // other command takes the default path.
  if (LOWORD(wparam) == IDC_QUICK_SAVE_CONTINUE) {
    EndDialog(IDC_QUICK_SAVE_CONTINUE);
    return 1;
  }
  return CDialog::OnCommand(wparam, lparam);
}

DWARNSAVE::DWARNSAVE(CWnd* parent) : CDialog(IDD_METRICS_WARN_SAVE, parent) {}

void DWARNSAVE::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_WARN_SAVE_INFO, info);
  DDX_Check(dx, IDC_WARN_SAVE_CHECK, check);
}
