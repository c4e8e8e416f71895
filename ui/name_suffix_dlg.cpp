// The glyph name suffix choice.
#include "ui/name_suffix_dlg.h"

#include "platform/core/string_table.h"
#include "platform/host/controls.h"

namespace {

// The list's item texts: one string per suffix, in the suffixes' order.
constexpr UINT kStringFirstSuffixItem = 56706;
constexpr UINT kStringClose = 56773;

}  // namespace

// Row i of the list shows string kStringFirstSuffixItem + i, so this table and those strings must
// keep the same order and length.
const char* const kGlyphNameSuffixes[] = {
    ".smcp", ".onum", ".tnum", ".tnum_onum", ".salt", ".swsh", ".hist", ".locl", ".pcap", ".case",
    ".titl", ".sups", ".subs", ".sinf", ".numr", ".dnom", ".afrc", ".ordn", ".init", ".medi",
    ".fina", ".isol", ".rtla", ".jalt", ".size", ".ss01", ".ss02", ".ss03", ".ss04", ".ss05",
    ".ss06", ".ss07", ".ss08", ".ss09", ".ss10", ".ss11", ".ss12", ".ss13", ".ss14", ".ss15",
    ".ss16", ".ss17", ".ss18", ".ss19", ".ss20", ".zero"};
// The count is taken from the array's size at compile time.
const int32_t kGlyphNameSuffixCount = int32_t(sizeof kGlyphNameSuffixes / sizeof kGlyphNameSuffixes[0]);

bool& ReplaceNameSuffix() {
  static bool replace = false;
  return replace;
}

bool& SuffixDialogOnAdd() {
  static bool open = false;
  return open;
}

// Example: name "a.sc", suffix ".smcp". With replace, base becomes "a" and the result "a.smcp";
// without it, the dot in "a.sc" turns the suffix into "_smcp", giving "a.sc_smcp". A name without
// a dot gets the suffix unchanged either way.
std::string SuffixedGlyphName(const std::string& name, const std::string& suffix, bool replace) {
  constexpr size_t kMax = 255;
  std::string base = name.substr(0, kMax);
  std::string tail = suffix.substr(0, kMax);
  const size_t dot = base.rfind('.');
  if (replace) {
    if (dot != std::string::npos) base.erase(dot);
  } else if (dot != std::string::npos && !tail.empty() && tail[0] == '.') {
    tail[0] = '_';
  }
  // Both parts may be 255 characters, so the joined text can reach 510 and is cut again.
  return (base + tail).substr(0, kMax);
}

CNameSuffixDlg::CNameSuffixDlg(CWnd* parent) : CDialog(IDD_NAME_SUFFIX, parent) {}

BOOL CNameSuffixDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* list = Control<CComboBox>(IDC_SUFFIX_LIST)) {
    for (int32_t i = 0; i < kGlyphNameSuffixCount; ++i)
      list->AddString(std::string(GetStringText(kStringFirstSuffixItem + UINT(i))).c_str());
    // m_position picks the starting row; a value outside the table leaves the list without a
    // selection.
    list->SetCurSel(m_position);
  }
  // A suffix the caller set beforehand wins over the table entry at m_position.
  if (m_suffix.empty() && m_position >= 0 && m_position < kGlyphNameSuffixCount)
    m_suffix = kGlyphNameSuffixes[m_position];
  if (CWnd* edit = GetDlgItem(IDC_SUFFIX_EDIT)) edit->SetWindowText(m_suffix.c_str());
  if (auto* b = Control<CButton>(IDC_SUFFIX_REPLACE)) b->SetCheck(ReplaceNameSuffix() ? 1 : 0);
  if (auto* b = Control<CButton>(IDC_SUFFIX_ON_ADD)) b->SetCheck(SuffixDialogOnAdd() ? 1 : 0);
  return 1;
}

void CNameSuffixDlg::OnSelect() {
  auto* list = Control<CComboBox>(IDC_SUFFIX_LIST);
  if (list == nullptr) return;
  m_position = list->GetCurSel();
  // Choosing a row overwrites whatever was typed in the edit; a selection of -1 leaves the edit
  // alone.
  if (m_position >= 0 && m_position < kGlyphNameSuffixCount)
    if (CWnd* edit = GetDlgItem(IDC_SUFFIX_EDIT)) edit->SetWindowText(kGlyphNameSuffixes[m_position]);
}

void CNameSuffixDlg::OnOpenOnAdd() {
  // The setting takes effect at once, so it stays even if the dialog is then cancelled.
  if (auto* b = Control<CButton>(IDC_SUFFIX_ON_ADD)) SuffixDialogOnAdd() = b->GetCheck() != 0;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowText(std::string(GetStringText(kStringClose)).c_str());
}

void CNameSuffixDlg::OnOK() {
  // Only OK reads the edit and the replace box; Cancel leaves m_suffix and ReplaceNameSuffix as
  // they were.
  if (CWnd* edit = GetDlgItem(IDC_SUFFIX_EDIT)) m_suffix = edit->GetWindowText();
  if (auto* b = Control<CButton>(IDC_SUFFIX_REPLACE)) ReplaceNameSuffix() = b->GetCheck() != 0;
  if (auto* b = Control<CButton>(IDC_SUFFIX_ON_ADD)) SuffixDialogOnAdd() = b->GetCheck() != 0;
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CNameSuffixDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_SUFFIX_LIST, OnSelect)
  ON_BN_CLICKED(IDC_SUFFIX_ON_ADD, OnOpenOnAdd)
END_MESSAGE_MAP()
