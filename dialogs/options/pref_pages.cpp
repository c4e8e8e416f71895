/*
 * Implements the Options pages that need more than the binding table, each by overriding
 * CPref_Table's hooks. A page can adjust members after the record is read, or before and after
 * they are written back. UpdateEnabling turns check-box members into control enabling, and click
 * handlers copy the clicked control's state into its member before enabling again. Some pages
 * notify the main window through QVFRAME_NOTIFY after options are applied or when a value changes.
 * The signature page keeps its password outside the table and overwrites it in memory once it is
 * used and when the page is destroyed.
 */
#include "dialogs/options/pref_pages.h"

#include <charconv>
#include <cstring>

#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "ui/qv_buttons.h"
#include "platform/gdi/font_logfont.h"

namespace {
// Notification codes passed as wParam of QVFRAME_NOTIFY.
constexpr WPARAM kNotifyPanelFonts = 2043;
constexpr WPARAM kNotifyMultipleMaster = 2029;
constexpr uint32_t kStringCertificateFilter = 64794;
constexpr uint32_t kStringKeyFilter = 64795;
constexpr uint32_t kStringChooseFont = 64796;
// The display fonts: their field, their button (the row of the size).
constexpr int32_t kDisplayFonts[4][2] = {{2317, 2318}, {2319, 2320}, {2323, 2324}, {2321, 2322}};

// Overwrites a secret before its memory goes.
void Wipe(std::string& secret) {
  // Writing through a volatile pointer keeps the zeroing stores from being dropped as dead writes.
  volatile char* p = secret.data();
  for (size_t i = 0; i < secret.size(); i++) p[i] = 0;
  // The string is cleared only after its bytes are zeroed.
  secret.clear();
}
}  // namespace

// ---- General ----

void CPref_UI::OnOptionsApplied() {
  // Sent rather than posted, so the main frame rebuilds its fonts before this returns.
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_NOTIFY, kNotifyPanelFonts, 0);
}

// ---- Open and save ----

void CPref_Save::AfterOptionsToMembers() { Value(1800) = m_options->AutoSave != 0 && m_options->AutoSaveTick > 0; }

// AutoSave is 1 only when the box is on and the minutes row is positive; with the box on and
// minutes at 0, 0 is stored.
void CPref_Save::BeforeMembersToOptions() { m_options->AutoSave = Value(1800) && Value(1801) > 0 ? 1 : 0; }

// ---- Multiple master ----

void CPref_MM::ControlsToOptions() {
  if (m_options == nullptr) return;
  // The value before the write is kept, so the main frame is told only when the base write changed
  // it.
  const int32_t before = m_options->MMExtrapolation;
  CPref_Table::ControlsToOptions();
  if (m_options->MMExtrapolation != before)
    if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_NOTIFY, kNotifyMultipleMaster, 0);
}

// ---- Tracking ----

BEGIN_MESSAGE_MAP(CPref_Glyph_Tracking, CPref_Table)
  ON_BN_CLICKED(1571, OnGuides)
END_MESSAGE_MAP()

void CPref_Glyph_Tracking::UpdateEnabling() { Enable(1572, Value(1571) != 0); }

void CPref_Glyph_Tracking::OnGuides() {
  // The click comes before any UpdateData, so the member is copied from the box here.
  if (auto* box = Control<CButton>(1571)) Value(1571) = box->GetCheck() ? 1 : 0;
  UpdateEnabling();
}

// ---- Digital signature ----

BEGIN_MESSAGE_MAP(CPref_DSIG, CPref_Table)
  ON_BN_CLICKED(2141, OnChange)
  ON_BN_CLICKED(2144, OnChange)
  ON_BN_CLICKED(1476, OnChange)
  ON_BN_CLICKED(2242, OnHide)
  ON_BN_CLICKED(2143, OnBrowseCertificate)
  ON_BN_CLICKED(2044, OnBrowseKey)
END_MESSAGE_MAP()

int32_t& CPref_DSIG::HidePassword() {
  // A function-local static: one value for the whole run, shared by every instance, starting at 1.
  static int32_t hide = 1;
  return hide;
}

// The password is zeroed even when the page is destroyed without a commit.
CPref_DSIG::~CPref_DSIG() { Wipe(password_); }

BOOL CPref_DSIG::OnInitDialog() {
  // Read before the base's first exchange, which copies hide_ into the check box.
  hide_ = HidePassword();
  CPref_Table::OnInitDialog();
  // Set after the controls exist; a password char of 0 shows the text in plain.
  if (auto* field = Control<CEdit>(1474)) field->SetPasswordChar(hide_ ? '*' : 0);
  return TRUE;
}

void CPref_DSIG::DoDataExchange(CDataExchange* dx) {
  // Radio index 0 (the group starting at 2144) is "ask every time" and 1 is "hold the typed
  // password", matching storeChoice_.
  DDX_Radio(dx, 2144, storeChoice_);
  DDX_Text(dx, 1474, password_);
  DDX_Check(dx, 2242, hide_);
  CPref_Table::DoDataExchange(dx);
}

void CPref_DSIG::AfterOptionsToMembers() {
  // The field never shows a held password.
  Wipe(password_);
  // The choice comes from the record: a held password (first byte non-zero) means 1.
  storeChoice_ = m_options->DSIG_Password[0] != 0 ? 1 : 0;
}

void CPref_DSIG::BeforeMembersToOptions() {
  char* held = m_options->DSIG_Password;
  // Three cases: ask clears the held password, hold with typed text replaces it, and hold with an
  // empty field keeps the one held.
  if (storeChoice_ == 0) {
    std::memset(held, 0, sizeof m_options->DSIG_Password);
  } else if (!password_.empty()) {
    std::memset(held, 0, sizeof m_options->DSIG_Password);
    // Typed text longer than kPasswordMost is cut, so 300 typed characters store 254.
    std::memcpy(held, password_.data(), std::min(password_.size(), kPasswordMost));
  }
  // The typed copy is wiped once used, and the field is emptied so the edit control keeps no copy.
  Wipe(password_);
  // This can run while the page has no window, so the field is touched only when one exists.
  if (GetSafeHwnd() != nullptr)
    if (CWnd* field = GetDlgItem(1474)) field->SetWindowText("");
}

void CPref_DSIG::UpdateEnabling() {
  const bool sign = Value(2141) != 0;
  for (int32_t id : {2142, 2143, 1473, 2044, 2146, 2144, 1476, 2145}) Enable(id, sign);
  // The password field and the hide box need both signing and the hold choice.
  Enable(1474, sign && storeChoice_ == 1);
  Enable(2242, sign && storeChoice_ == 1);
}

void CPref_DSIG::OnChange() {
  if (auto* box = Control<CButton>(2141)) Value(2141) = box->GetCheck() ? 1 : 0;
  // A checked 2144 (ask) means 0 and any other state means 1, matching the radio order.
  if (auto* ask = Control<CButton>(2144)) storeChoice_ = ask->GetCheck() ? 0 : 1;
  UpdateEnabling();
}

void CPref_DSIG::OnHide() {
  if (auto* box = Control<CButton>(2242)) hide_ = box->GetCheck() ? 1 : 0;
  // Stored in the shared static, so later openings of the page start the same way.
  HidePassword() = hide_;
  if (auto* field = Control<CEdit>(1474)) field->SetPasswordChar(hide_ ? '*' : 0);
}

void CPref_DSIG::Browse(int32_t field, uint32_t filter, const char* extension) {
  CWnd* edit = GetDlgItem(field);
  if (edit == nullptr) return;
  // The field's current text becomes the dialog's initial file name.
  const std::string current = edit->GetWindowText();
  CFileDialog dialog(TRUE, extension, current.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                     std::string(GetStringText(filter)).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  // Both the member and the field are set, so a later exchange in either direction keeps the path.
  TextValue(field) = dialog.GetPathName();
  edit->SetWindowText(dialog.GetPathName().c_str());
}

// The strings give the file dialog's default extensions.
void CPref_DSIG::OnBrowseCertificate() { Browse(2142, kStringCertificateFilter, "spc"); }
void CPref_DSIG::OnBrowseKey() { Browse(1473, kStringKeyFilter, "pvk"); }

// ---- User interface fonts ----

BEGIN_MESSAGE_MAP(CPref_Fonts, CPref_Table)
  ON_CBN_SELCHANGE(2249, OnEditorsChosen)
  ON_CBN_SELCHANGE(2250, OnOutputChosen)
  ON_BN_CLICKED(2318, OnChooseRuler)
  ON_BN_CLICKED(2320, OnChoosePanel)
  ON_BN_CLICKED(2324, OnChooseSmall)
  ON_BN_CLICKED(2322, OnChooseTable)
END_MESSAGE_MAP()

CPref_Fonts::CPref_Fonts(CWnd* parent) : CPref_Table(kPageId, 27477, parent) {
  UseControl(2249, editors_);
  UseControl(2250, output_);
  // Each display font's button id also keys its size member.
  for (int32_t i = 0; i < 4; i++) UseControl(kDisplayFonts[i][1], choose_[i]);
}

std::string CPref_Fonts::FontText(const std::string& name, int32_t tenths) {
  char number[32];
  // One fixed decimal: 75 tenths gives "7.5" and 120 gives "12.0"; if to_chars fails the text is
  // "0.0".
  auto [end, ec] = std::to_chars(number, number + sizeof number, double(tenths) / 10.0, std::chars_format::fixed, 1);
  return name + ", " + (ec == std::errc() ? std::string(number, end) : std::string("0.0"));
}

BOOL CPref_Fonts::OnInitDialog() {
  // The preview height is set before Fill lists the families.
  editors_.SetFontHeight(14, false);
  output_.SetFontHeight(14, false);
  editors_.Fill();
  output_.Fill();
  for (CQVButton& button : choose_) button.SetTooltipId(kStringChooseFont);
  return CPref_Table::OnInitDialog();
}

void CPref_Fonts::DoDataExchange(CDataExchange* dx) {
  // This override adds only the formatted "name, size" text shown on load; on save it returns and
  // reads nothing back from those fields.
  CPref_Table::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) return;
  for (const auto& row : kDisplayFonts) {
    std::string text = FontText(TextValue(row[0]), Value(row[1]));
    DDX_Text(dx, row[0], text);
  }
}

void CPref_Fonts::AfterOptionsToMembers() {
  // A name read from the record counts as confirmed, even when that family is not installed here.
  confirmed_[0] = TextValue(2249);
  confirmed_[1] = TextValue(2250);
}

void CPref_Fonts::BeforeMembersToOptions() {
  // The confirmed names are written, not the combos' current text.
  WriteTextOption(*m_options, "MacroFontName", confirmed_[0]);
  WriteTextOption(*m_options, "OutputFontName", confirmed_[1]);
  for (const OPTION_BINDING* row : PageBindings(kPageId)) {
    if (row->kind != BindControl::FontChoice) continue;
    // A key that takes text gets the row's text member; any other key gets its number.
    if (!WriteTextOption(*m_options, row->key, TextValue(row->control)))
      WriteIntOption(*m_options, row->key, Value(row->control));
  }
}

void CPref_Fonts::OnEditorsChosen() {
  // Pulls the combo's new selection into its member before it is confirmed.
  UpdateData(TRUE);
  confirmed_[0] = TextValue(2249);
}

void CPref_Fonts::OnOutputChosen() {
  UpdateData(TRUE);
  confirmed_[1] = TextValue(2250);
}

void CPref_Fonts::Choose(int32_t field) {
  int32_t sizeControl = 0;
  // A field not in kDisplayFonts leaves sizeControl at 0.
  for (const auto& row : kDisplayFonts)
    if (row[0] == field) sizeControl = row[1];
  UpdateData(TRUE);
  LOGFONTA initial;
  std::strncpy(initial.lfFaceName, TextValue(field).c_str(), sizeof initial.lfFaceName - 1);
  // Rounded pixel height at 96 dpi: 100 tenths gives -(9600+360)/720 = -13, and 75 gives -10.
  initial.lfHeight = -(Value(sizeControl) * 96 + 360) / 720;  // tenths of a point at 96 pixels an inch
  initial.lfCharSet = ANSI_CHARSET;
  CFontDialog dialog(&initial, CF_EFFECTS | CF_SCREENFONTS, this);
  if (dialog.DoModal() != IDOK) return;
  // Names are cut to 79 characters; GetSize returns tenths of a point, the unit of the member.
  TextValue(field) = dialog.GetFaceName().substr(0, 79);
  Value(sizeControl) = dialog.GetSize();
  // Set directly, since no exchange runs after the dialog.
  if (CWnd* w = GetDlgItem(field)) w->SetWindowText(FontText(TextValue(field), Value(sizeControl)).c_str());
}

void CPref_Fonts::OnChooseRuler() { Choose(2317); }
void CPref_Fonts::OnChoosePanel() { Choose(2319); }
void CPref_Fonts::OnChooseSmall() { Choose(2323); }
void CPref_Fonts::OnChooseTable() { Choose(2321); }

void CPref_Fonts::OnOptionsApplied() {
  // Notifies the main frame in the same way as the general page.
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_NOTIFY, kNotifyPanelFonts, 0);
}
