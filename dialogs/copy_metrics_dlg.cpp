/*
 * Lists the candidate glyphs, each row ticked and carrying its glyph index as item data. Selecting
 * a row shows that glyph in the sample, where CCopyMetricsSampleWnd inverts the baseline and the
 * lines at 0 and at the advance. Ticking, Check All and Uncheck All all pass through
 * EnableButtons, which keeps the two buttons in step with the checked count. OK gathers the ticked
 * indexes into result, then reads the option.
 */
#include "dialogs/copy_metrics_dlg.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "render/canvas.h"

// The three 1-pixel lines are inverted rather than painted, so they show against any background.
// The advance is taken for the sample's own design vector.
void CCopyMetricsSampleWnd::DrawOverlay(CANVAS& canvas, const LONGRECT& client) {
  if (font == nullptr || glyph == nullptr) return;
  if (canvas.pixels) {
    canvas.StorePixels();
    canvas.FreePixels();
  }
  SHORTPOINT advance;
  glyph->GetAdvance(advance, -1, &designVector);
  const int32_t y = viewport.ToScreenY(0);
  const int32_t x0 = viewport.ToScreenX(0);
  const int32_t x1 = viewport.ToScreenX(advance.x);
  canvas.InvertRect(RECT{client.left, y, client.right, y + 1});
  canvas.InvertRect(RECT{x0, client.top, x0 + 1, client.bottom});
  canvas.InvertRect(RECT{x1, client.top, x1 + 1, client.bottom});
}

BEGIN_MESSAGE_MAP(CCopyMetricsDlg, CDialog)
  ON_CLBN_CHKCHANGE(CCopyMetricsDlg::kList, CCopyMetricsDlg::OnCheckChange)
  ON_BN_CLICKED(CCopyMetricsDlg::kCheckAll, CCopyMetricsDlg::OnCheckAllClicked)
  ON_BN_DOUBLECLICKED(CCopyMetricsDlg::kCheckAll, CCopyMetricsDlg::OnCheckAllClicked)
  ON_BN_CLICKED(CCopyMetricsDlg::kUncheckAll, CCopyMetricsDlg::OnUncheckAllClicked)
  ON_BN_DOUBLECLICKED(CCopyMetricsDlg::kUncheckAll, CCopyMetricsDlg::OnUncheckAllClicked)
  ON_LBN_SELCHANGE(CCopyMetricsDlg::kList, CCopyMetricsDlg::OnSelectionChange)
END_MESSAGE_MAP()

CCopyMetricsDlg::CCopyMetricsDlg(CWnd* parent) : CDialog(kTemplate, parent) {
  UseControl(kCheckAll, checkAll_);
  UseControl(kUncheckAll, uncheckAll_);
}

// The base exchange is not called. With no option text the box is hidden and skipped here, so
// option keeps the value it was given.
void CCopyMetricsDlg::DoDataExchange(CDataExchange* dx) {
  if (!optionText.empty()) DDX_Check(dx, kOption, option);
}

BOOL CCopyMetricsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT none{0, 0, 0, 0};
  if (sample_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kSampleId))
    PlaceWindowOver(kSamplePlace, sample_, 80, 80);
  sample_.SetFont(font);
  if (CWnd* label = GetDlgItem(kPrompt)) label->SetWindowText(prompt.c_str());
  if (CWnd* box = GetDlgItem(kOption)) {
    if (!optionText.empty()) {
      box->SetWindowText(optionText.c_str());
    } else {
      // No option: the box goes and the list takes its room.
      box->ShowWindow(SW_HIDE);
      ::EnableWindow(box->GetSafeHwnd(), false);
    }
  }
  auto* list = Control<CListBox>(kList);
  if (list != nullptr) list->SetCheckStyle(true);
  // Candidates the font has no glyph for are skipped, so there may be fewer rows than candidates.
  // Each name is shown after a space, and a glyph without a name gives a row of just " ". Every
  // row starts ticked.
  if (list != nullptr && font != nullptr && candidates != nullptr) {
    for (int32_t i = 0; i < candidates->count; i++) {
      const int32_t index = candidates->data[i];
      const GLYPH* g = font->GetGlyph(index);
      if (g == nullptr) continue;
      const int32_t row = list->AddString((std::string(" ") + (g->name != nullptr ? g->name : "")).c_str());
      list->SetItemData(row, uintptr_t(index));
      list->SetCheck(row, 1);
    }
    // Selecting the first row lets OnSelectionChange show a glyph straight away.
    if (list->GetCount() > 0) list->SetCurSel(0);
  }
  EnableButtons();
  UpdateData(FALSE);
  OnSelectionChange();
  return TRUE;
}

int32_t CCopyMetricsDlg::CheckedCount() const {
  const auto* list = Control<CListBox>(kList);
  int32_t n = 0;
  // Counts 0 when the dialog has no list.
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) n += list->GetCheck(i) != 0 ? 1 : 0;
  return n;
}

// Check All is enabled only while some row is unticked, and Uncheck All only while some row is
// ticked. For example, with 3 rows all ticked only Uncheck All is enabled; an empty list disables
// both.
void CCopyMetricsDlg::EnableButtons() {
  const auto* list = Control<CListBox>(kList);
  const int32_t count = list != nullptr ? list->GetCount() : 0;
  const int32_t checked = CheckedCount();
  ::EnableWindow(checkAll_.GetSafeHwnd(), checked < count);
  ::EnableWindow(uncheckAll_.GetSafeHwnd(), checked > 0);
}

void CCopyMetricsDlg::CheckAll(bool on) {
  auto* list = Control<CListBox>(kList);
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) list->SetCheck(i, on ? 1 : 0);
  EnableButtons();
}

void CCopyMetricsDlg::OnCheckChange() { EnableButtons(); }
void CCopyMetricsDlg::OnCheckAllClicked() { CheckAll(true); }
void CCopyMetricsDlg::OnUncheckAllClicked() { CheckAll(false); }

// With no selection or no font, the sample gets a null glyph and paints empty.
void CCopyMetricsDlg::OnSelectionChange() {
  const auto* list = Control<CListBox>(kList);
  const int32_t row = list != nullptr ? list->GetCurSel() : -1;
  GLYPH* g = row >= 0 && font != nullptr ? font->GetGlyph(int32_t(list->GetItemData(row))) : nullptr;
  sample_.SetGlyph(g);
  sample_.Paint();
}

// result is filled with the ticked glyph indexes in list row order.
void CCopyMetricsDlg::OnOK() {
  const auto* list = Control<CListBox>(kList);
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) {
    if (list->GetCheck(i) == 0) continue;
    const int32_t index = int32_t(list->GetItemData(i));
    result.Append(&index, 1);
  }
  // The option is read after the ticks. If the exchange fails, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
