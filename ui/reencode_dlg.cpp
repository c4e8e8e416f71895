// The code-page and encoding choices of "Reencode Glyphs".
#include "ui/reencode_dlg.h"

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "platform/host/controls.h"
#include "platform/core/string_table.h"

namespace {

// The string-table text shown as list position 0 of the names dialog, standing for the font's own
// encoding.
constexpr UINT kStringImported = 59573;

// Items are added in order, so list position n is items[n]; the label shows the current item's
// text, or nothing when current lies outside 0..items.size()-1.
void ShowChoices(CDialog& dialog, const std::vector<std::string>& items, int32_t current, int32_t selected) {
  if (auto* list = dialog.Control<CListBox>(IDC_REENCODE_LIST)) {
    for (const std::string& item : items) list->AddString(item.c_str());
    list->SetCurSel(selected);
  }
  const bool known = current >= 0 && current < int32_t(items.size());
  if (CWnd* label = dialog.GetDlgItem(IDC_REENCODE_CURRENT)) label->SetWindowText(known ? items[size_t(current)].c_str() : "");
}

// Answers the list's selection, or -1 when the dialog has no list control.
int32_t ChosenItem(CDialog& dialog) {
  auto* list = dialog.Control<CListBox>(IDC_REENCODE_LIST);
  return list != nullptr ? list->GetCurSel() : -1;
}

void SetCheck(CDialog& dialog, int32_t id, bool on) {
  if (auto* b = dialog.Control<CButton>(id)) b->SetCheck(on ? 1 : 0);
}

bool Checked(CDialog& dialog, int32_t id) {
  auto* b = dialog.Control<CButton>(id);
  return b != nullptr && b->GetCheck() != 0;
}

}  // namespace

// Each setting is a function-local static: it is made on the first call and shared by every dialog
// opened during the run.
int32_t& ReencodeCopyGlyphs() {
  static int32_t copy = 0;
  return copy;
}

bool& ReencodeRegenerateNames() {
  static bool on = true;
  return on;
}

int32_t& ReencodeExchangeNames() {
  static int32_t exchange = 0;
  return exchange;
}

bool& ReencodeRegenerateUnicode() {
  static bool on = true;
  return on;
}

std::string CodePageListText(const char* name) {
  std::string out;
  // Example: "ab\tc" reaches the tab with 2 characters out, appends 6 - 2 = 4 blanks and gives "ab
  // c", so text after a tab starts on a multiple of 6; a null name gives the empty text.
  for (const char* c = name; c != nullptr && *c != 0; ++c) {
    if (*c != '\t') {
      out += *c;
      continue;
    }
    const size_t p = out.size();
    if (p > 0) out.append(6 - p % 6, ' ');
  }
  return out;
}

CReencodeDlg::CReencodeDlg(CWnd* parent) : CDialog(IDD_REENCODE_CODEPAGE, parent) {}

BOOL CReencodeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Cleared so that running the same dialog object again rebuilds the mapping instead of appending
  // to it.
  m_pages.clear();
  std::vector<std::string> items;
  for (int32_t i = 0; i < GetCodePageCount(); ++i) {
    const CODEPAGE* page = GetCodePage(i);
    // A missing page gets no list position, so after one the list positions and code-page indexes
    // part; m_pages maps each position back.
    if (page == nullptr) continue;
    m_pages.push_back(i);
    items.push_back(CodePageListText(page->name));
  }
  ShowChoices(*this, items, m_current, m_selected);
  SetCheck(*this, IDC_REENCODE_MOVE, ReencodeCopyGlyphs() == 0);
  SetCheck(*this, IDC_REENCODE_COPY, ReencodeCopyGlyphs() != 0);
  SetCheck(*this, IDC_REENCODE_REGENERATE, ReencodeRegenerateNames());
  return 1;
}

void CReencodeDlg::OnOK() {
  // A list position, not a code-page index: the opener looks it up in m_pages.
  m_selected = ChosenItem(*this);
  ReencodeCopyGlyphs() = Checked(*this, IDC_REENCODE_COPY) ? 1 : 0;
  ReencodeRegenerateNames() = Checked(*this, IDC_REENCODE_REGENERATE);
  CDialog::OnOK();
}

CReencodeNames::CReencodeNames(CWnd* parent) : CDialog(IDD_REENCODE_NAMES, parent) {}

BOOL CReencodeNames::OnInitDialog() {
  CDialog::OnInitDialog();
  std::vector<std::string> items{std::string(GetStringText(kStringImported))};
  const ENCODING_LIST& list = EncodingList();
  for (int32_t i = 0; i < list.items.count; ++i) items.emplace_back(list.items.data[i].name);
  ShowChoices(*this, items, m_current, m_selected);
  SetCheck(*this, IDC_REENCODE_GENERATE, ReencodeExchangeNames() == 0);
  SetCheck(*this, IDC_REENCODE_EXCHANGE, ReencodeExchangeNames() != 0);
  SetCheck(*this, IDC_REENCODE_REGENERATE, ReencodeRegenerateUnicode());
  return 1;
}

void CReencodeNames::OnOK() {
  m_selected = ChosenItem(*this);
  // The settings change only here, on OK; a cancelled dialog leaves them as they were.
  ReencodeExchangeNames() = Checked(*this, IDC_REENCODE_EXCHANGE) ? 1 : 0;
  ReencodeRegenerateUnicode() = Checked(*this, IDC_REENCODE_REGENERATE);
  CDialog::OnOK();
}
