// The export warnings and the signing password dialog.
#include "ui/export_dialogs.h"

#include <cstring>

#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/host/ddx.h"
#include "platform/host/system_metrics.h"

namespace {

constexpr uint32_t kTextTable = 64129;
constexpr uint32_t kTextSize = 64130;
constexpr uint32_t kTextComment = 64131;
constexpr uint32_t kTextSafe = 64132;

// The longest password handed on.
constexpr size_t kPasswordMax = 254;

// Unpacks the tag with its lowest byte as the first character, so 0x44434241 gives "ABCD".
std::string TagText(uint32_t tag) {
  return std::string{char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24)};
}

// These tags are never shown; HasListedTables and OnInitDialog skip them in the same way.
bool NeverListed(const std::string& tag) {
  for (const char* t : {"GDEF", "GPOS", "GSUB", "DSIG", "EULA"})
    if (tag == t) return true;
  return false;
}

// Tables this program knows may be kept after edits (compared ignoring case).
bool SafeTable(const std::string& tag) {
  static const char* const kSafe[] = {"TSIV", "TSIS", "TSIP", "TSID", "TSI0", "TSI1", "TSI2", "TSI3",
                                      "TSI4", "TSI5", "TSIB", "TSIJ", "QVVF", "fdsc", "feat"};
  // strncasecmp compares at most four characters and ignores case, so "tsi0" also matches.
  for (const char* s : kSafe)
    if (::strncasecmp(tag.c_str(), s, 4) == 0) return true;
  return false;
}

}  // namespace

// One settings object for the whole process, made on first use. RunOpenContoursWarning takes its
// start values from it and writes them back only on OK.
EXPORT_DIALOG_SETTINGS& ExportDialogSettings() {
  static EXPORT_DIALOG_SETTINGS settings;
  return settings;
}

// ---- Open contours ----

COpenContoursWarning::COpenContoursWarning(CWnd* parent) : CDialog(IDD_OPEN_CONTOURS, parent) {}

void COpenContoursWarning::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IDC_OPEN_ALL, m_choice);
  DDX_Check(dx, IDC_OPEN_HIGHLIGHT, m_highlight);
}

int32_t RunOpenContoursWarning(CWnd* parent) {
  EXPORT_DIALOG_SETTINGS& settings = ExportDialogSettings();
  COpenContoursWarning dialog(parent);
  dialog.m_choice = settings.openChoice;
  dialog.m_highlight = settings.openHighlight;
  // Any close other than OK answers 0x1000 and leaves the stored choices unchanged.
  if (dialog.DoModal() != IDOK) return 0x1000;
  settings.openChoice = dialog.m_choice;
  settings.openHighlight = dialog.m_highlight;
  // Bit 1 means OK, bit 2 means the second radio (choice 1), and bit 4 means the highlight box.
  // For example, choice 1 with highlight gives 1|2|4 = 7.
  return 1 | (dialog.m_choice == 1 ? 2 : 0) | (dialog.m_highlight ? 4 : 0);
}

// ---- Custom tables ----

CTTCustomTablesDlg::CTTCustomTablesDlg(FONT* font, CWnd* parent) : CDialog(IDD_CUSTOM_TABLES, parent), m_font(font) {
  UseControl(IDC_TABLES_LIST, m_list);
}

// True when at least one non-null table has a tag outside the never-listed set, that is, when the
// list would show a row.
bool CTTCustomTablesDlg::HasListedTables(const FONT& font) {
  for (int32_t i = 0; i < font.truetypetables.count; i++)
    if (const TT_CUSTOM_TABLE* t = font.truetypetables.data[i]; t != nullptr && !NeverListed(TagText(t->tag)))
      return true;
  return false;
}

void CTTCustomTablesDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, IDC_TABLES_NONE, m_noneExported); }

BOOL CTTCustomTablesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT area{};
  ::GetClientRect(m_list.GetSafeHwnd(), &area);
  // The comment column takes what is left after the fixed 70- and 60-pixel columns and the
  // vertical scroll bar, but never less than 40. For example, a 400-pixel list with a 17-pixel bar
  // gives 253.
  const int32_t rest = (area.right - area.left) - 70 - 60 - GetSystemMetrics(SM_CXVSCROLL);
  m_list.InsertColumn(0, std::string(GetStringText(kTextTable)).c_str(), 70);
  m_list.InsertColumn(1, std::string(GetStringText(kTextSize)).c_str(), 60);
  m_list.InsertColumn(2, std::string(GetStringText(kTextComment)).c_str(), rest > 40 ? rest : 40);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  if (m_font == nullptr) return 1;
  for (int32_t i = 0; i < m_font->truetypetables.count; i++) {
    const TT_CUSTOM_TABLE* table = m_font->truetypetables.data[i];
    if (table == nullptr) continue;
    const std::string tag = TagText(table->tag);
    if (NeverListed(tag)) continue;
    const int32_t row = m_list.InsertItem(m_list.GetItemCount(), tag.c_str());
    m_list.SetItemText(row, 1, std::to_string(table->size).c_str());
    if (SafeTable(tag)) m_list.SetItemText(row, 2, std::string(GetStringText(kTextSafe)).c_str());
    // Null and never-listed tables are skipped, so row numbers differ from array indexes; the
    // stored index lets OnOK map each row back to its table.
    m_list.SetItemData(row, uintptr_t(i));
    // Every row starts checked; in OnOK an unchecked row gives its table extra = 1.
    m_list.SetCheck(row, 1);
  }
  return 1;
}

void CTTCustomTablesDlg::OnOK() {
  if (!UpdateData(1)) return;
  if (m_font != nullptr)
    for (int32_t row = 0; row < m_list.GetItemCount(); row++) {
      const auto index = int32_t(m_list.GetItemData(row));
      // Rows whose stored index no longer names a table are skipped.
      if (index < 0 || index >= m_font->truetypetables.count || m_font->truetypetables.data[index] == nullptr) continue;
      // The "none" box overrides the check marks: when it is set, every listed table gets 1;
      // otherwise a table gets 1 only when its row is unchecked. Tables that were never listed
      // keep their extra value.
      m_font->truetypetables.data[index]->extra = m_noneExported || !m_list.GetCheck(row) ? 1 : 0;
    }
  EndDialog(IDOK);
}

void CTTCustomTablesDlg::OnCancel() {
  // Cancel sets extra to 0 on every table, listed or not, so no mark from an earlier showing
  // remains.
  if (m_font != nullptr)
    for (int32_t i = 0; i < m_font->truetypetables.count; i++)
      if (m_font->truetypetables.data[i] != nullptr) m_font->truetypetables.data[i]->extra = 0;
  EndDialog(IDCANCEL);
}

// ---- Units per em ----

CUPMWarning::CUPMWarning(CWnd* parent) : CDialog(IDD_UPM_WARNING, parent) {}

void CUPMWarning::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_UPM_DROP_KEEP, m_dropKeep);
  DDX_Check(dx, IDC_UPM_SILENCE, m_silence);
}

// ---- Password ----

CPasswordDlg::CPasswordDlg(CWnd* parent) : CDialog(IDD_PASSWORD, parent) {}

void CPasswordDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_PASSWORD_TEXT, m_password);
  // The key path is shown through a copy, so reading the dialog back never changes m_keyPath.
  std::string shown = m_keyPath;
  DDX_Text(dx, IDC_PASSWORD_KEY, shown);
}

void CPasswordDlg::OnOK() {
  if (!UpdateData(1)) return;
  // Text longer than 254 characters is cut to that length rather than refused.
  if (m_password.size() > kPasswordMax) m_password.resize(kPasswordMax);
  EndDialog(IDOK);
}

bool AskSigningPassword(CWnd* parent, std::string* password) {
  CPasswordDlg dialog(parent);
  dialog.m_keyPath = PathToScreenText(GlobalOptions().DSIG_KeyPath);
  const bool ok = dialog.DoModal() == IDOK;
  if (ok && password != nullptr) *password = dialog.m_password;
  // The typed text is not kept past the question.
  std::fill(dialog.m_password.begin(), dialog.m_password.end(), '\0');
  return ok;
}
