/*
 * Implements the shared behaviour of the Font Info pages: a names check that shows either a report
 * dialog with a Fix button or a no-problems notice, master-list handling for per-master pages, and
 * passing Enter and Escape up to the owning dialog. It also holds helpers for range-checked
 * whole-number fields and for model text members. Subclasses supply CheckValues, FixValues,
 * FontToControls and ControlsToFont; ValidatePage and ChooseMaster call them in a fixed order
 * around UpdateData. CPictureButtons fills two vectors together, so index i of one always matches
 * index i of the other.
 */
#include "dialogs/fontinfo/font_info_page.h"

#include <string>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "ui/expression.h"

namespace {

constexpr UINT kReportTemplate = 27444;
constexpr UINT kNoProblemsTemplate = 27452;
constexpr int32_t kReportText = 2236;
constexpr int32_t kWarningIcon = 2001;
constexpr uint32_t kStringFieldRange = 64551;
constexpr uint32_t kStringRangeEnds = 64552;
constexpr uint32_t kStringSingleMaster = 64658;

// One modal dialog serves both the problems report and the no-problems notice; only the report
// template has the text control.
class CNamesReportDlg : public CDialog {
 public:
  CNamesReportDlg(CWnd* parent, UINT templateId) : CDialog(templateId, parent) {}
  std::string m_text;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The warning icon is set only when the template has that control.
    if (CWnd* icon = GetDlgItem(kWarningIcon))
      icon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(kWarningIcon)), 0);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    // The no-problems template has no text control, so the exchange runs for the report template
    // alone.
    if (GetTemplateId() == kReportTemplate) DDX_Text(dx, kReportText, m_text);
  }
};

}  // namespace

CTTO_Core::CTTO_Core(UINT templateId, CWnd* parent) : CPanelDlg(templateId, parent), m_templateId(templateId) {}

// The base page reports nothing: empty text and 0, so ValidatePage shows the no-problems notice.
int32_t CTTO_Core::CheckValues(std::string& text) {
  text.clear();
  return 0;
}

// Returning 0 tells the dialog to copy through the page's members instead.
int32_t CTTO_Core::CopyFromFont(FONT*, int32_t) { return 0; }

void CTTO_Core::ValidatePage() {
  if (m_font == nullptr) return;
  // Pulls the shown values into the members so CheckValues sees the current edits.
  UpdateData(TRUE);
  std::string text;
  if (CheckValues(text)) {
    CNamesReportDlg report(this, kReportTemplate);
    report.m_text = text;
    // FixValues runs only when the report is closed with OK, and the fixed members are then pushed
    // back to the controls; any other close leaves them as they were.
    if (report.DoModal() == IDOK) {
      FixValues();
      UpdateData(FALSE);
    }
  } else {
    CNamesReportDlg none(this, kNoProblemsTemplate);
    none.DoModal();
  }
}

BOOL CTTO_Core::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Core::FillMasterList(int32_t comboId) {
  auto* masters = Control<CComboBox>(comboId);
  if (masters == nullptr || m_font == nullptr) return;
  // A font with one master (or none) gets a single disabled placeholder row; otherwise at most the
  // first 16 master names are listed.
  const int32_t n = m_font->design_space->master_count;
  if (n <= 1) {
    masters->AddString(std::string(GetStringText(kStringSingleMaster)).c_str());
    ::EnableWindow(masters->GetSafeHwnd(), FALSE);
  } else {
    for (int32_t j = 0; j < n && j < 16; j++) masters->AddString(m_font->design_space->masters[j].name);
  }
  masters->SetCurSel(0);
}

void CTTO_Core::ChooseMaster(int32_t comboId, int32_t& master) {
  auto* masters = Control<CComboBox>(comboId);
  const int32_t chosen = masters != nullptr ? masters->GetCurSel() : -1;
  // Nothing happens when no item is chosen or when the current master is chosen again.
  if (chosen < 0 || chosen == master) return;
  // When a field is refused, the combo goes back to the current master so the list and the shown
  // values stay in step.
  if (!ReadShownValues()) {
    masters->SetCurSel(master);
    return;
  }
  // The order matters: the shown values are stored for the old master before master changes, and
  // only then are the new master's values loaded and shown.
  ControlsToFont();
  master = chosen;
  FontToControls();
  UpdateData(FALSE);
}

void CTTO_Core::OnOK() {
  // Enter is sent on as a click of the parent's OK button, so the whole dialog commits, not just
  // the page.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void CTTO_Core::OnCancel() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void DDX_FieldInt(CDataExchange* dx, int32_t id, int32_t& value, int32_t lo, int32_t hi, uint32_t nameId) {
  DDX_FieldIntNamed(dx, id, value, lo, hi, std::string(GetStringText(nameId)));
}

void DDX_FieldIntNamed(CDataExchange* dx, int32_t id, int32_t& value, int32_t lo, int32_t hi,
                       const std::string& name) {
  CWnd* field = dx->m_pDlgWnd != nullptr ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
  if (field == nullptr) return;
  // A combo box's text goes through its own exchange.
  const bool combo = dynamic_cast<CComboBox*>(field) != nullptr;
  // When showing, the number goes out as decimal text, through the combo exchange if the field is
  // a combo box.
  if (!dx->m_bSaveAndValidate) {
    std::string shown = std::to_string(value);
    if (combo) DDX_CBString(dx, id, shown);
    else field->SetWindowText(shown.c_str());
    return;
  }
  std::string text;
  if (combo) DDX_CBString(dx, id, text);
  else text = field->GetWindowText();
  // Text that IsExpression accepts is replaced by its result when evaluation succeeds; if
  // evaluation fails, the raw text goes on to ScanInteger.
  if (IsExpression(text)) {
    std::string evaluated;
    if (TryEvaluateExpression(text, &evaluated)) text = evaluated;
  }
  int32_t read = 0;
  // Example: with lo 0 and hi 9999, the text 12000 reads but is out of range, so the field gets
  // focus, the message gives both ends, and Fail ends the exchange.
  if (!ScanInteger(text, "%d", &read) || read < lo || read > hi) {
    dx->PrepareEditCtrl(id);
    ShowExchangeMessage(kStringFieldRange, name,
                        FormatString(kStringRangeEnds, {std::to_string(lo), std::to_string(hi)}));
    dx->Fail();
  }
  value = read;
}

void StoreFieldText(char** member, const std::string& text) {
  size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) n--;
  StrAssign(member, n > 0 ? text.substr(0, n).c_str() : nullptr);
}

// A null member shows as empty text.
std::string FieldTextOf(const char* member) { return member != nullptr ? member : ""; }

// This must run before the dialog window exists so UseControl can attach each button to its
// template control.
void CPictureButtons::Use(CDialog& dialog, std::initializer_list<ITEM> items) {
  for (const ITEM& item : items) {
    items_.push_back(item);
    buttons_.push_back(std::make_unique<CQVButton>());
    dialog.UseControl(item.id, *buttons_.back());
  }
}

void CPictureButtons::Show() {
  // Only buttons that have already been created get their bitmap.
  for (size_t i = 0; i < items_.size(); i++)
    if (buttons_[i]->IsCreated()) buttons_[i]->SetImage(items_[i].bitmap);
}
