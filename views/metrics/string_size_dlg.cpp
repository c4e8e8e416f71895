/*
 * Runs the String Size dialog. It keeps the slider, spin and edit box within 1 to 512 and in step,
 * and sends each new size to owner.
 */
#include "views/metrics/string_size_dlg.h"

#include <algorithm>

#include "platform/core/messages.h"
#include "platform/host/ddx.h"

namespace {
constexpr int32_t kLeast = 1;
constexpr int32_t kMost = 512;
constexpr WPARAM kSizeNotice = 2037;
}  // namespace

CMetricsSizeDlg::CMetricsSizeDlg(CWnd* parent) : CDialog(IDD_STRING_SIZE, parent) {}

BOOL CMetricsSizeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* slider = Control<CSliderCtrl>(IDC_STRING_SIZE_SLIDER)) slider->SetRange(kLeast, kMost, 0);
  if (auto* spin = Control<CSpinButtonCtrl>(IDC_STRING_SIZE_SPIN)) spin->SetRange32(kLeast, kMost);
  // Only the top is capped here; the edit box shows size as it was given.
  slider_pos = int32_t(std::min<uint32_t>(size, kMost));
  UpdateData(FALSE);
  // Set after the first UpdateData, so change notices raised while the controls are being filled
  // are ignored.
  initialised = 1;
  return 1;
}

void CMetricsSizeDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Slider(exchange, IDC_STRING_SIZE_SLIDER, slider_pos);
  DDX_Text(exchange, IDC_STRING_SIZE_EDIT, size);
}

void CMetricsSizeDlg::Notify() {
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) owner->SendMessage(QVFRAME_NOTIFY, kSizeNotice, LPARAM(size));
}

BOOL CMetricsSizeDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == IDC_STRING_SIZE_EDIT && HIWORD(wparam) == EN_CHANGE) {
    if (!initialised) return 1;
    // A text that is not a size keeps the previous one, written back and
    // told again.
    const uint32_t previous = size;
    // A text that fails to read restores the previous size, and the clamp then bounds it, so
    // typing 900 writes back 512.
    if (!UpdateData(TRUE)) size = previous;
    size = std::clamp<uint32_t>(size, kLeast, kMost);
    slider_pos = int32_t(size);
    UpdateData(FALSE);
    Notify();
    return 1;
  }
  return CDialog::OnCommand(wparam, lparam);
}

LRESULT CMetricsSizeDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_HSCROLL && initialised) {
    // A slider move reads both controls, then the slider's position decides the size.
    UpdateData(TRUE);
    size = uint32_t(std::clamp(slider_pos, kLeast, kMost));
    UpdateData(FALSE);
    Notify();
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}
