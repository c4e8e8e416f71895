// The Generate Names and Generate Unicode dialog.
#include "dialogs/generate_names_dlg.h"

#include <dirent.h>

#include <cstring>
#include <fstream>

#include "dialogs/check_boxes.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"

namespace {

constexpr UINT kStringStandardTable = 56372;
constexpr UINT kStringClose = 56773;
constexpr UINT kStringCancel = 56780;
// kHeaderLength leaves out the terminating zero.
constexpr const char kHeader[] = "%%QUORVIN NAMETABLE";
constexpr size_t kHeaderLength = sizeof kHeader - 1;
constexpr size_t kFirstLineMax = 510;

}  // namespace

// One settings object, made on first call, is shared by every opening of the dialog during the
// run, so choices carry over.
GENERATE_NAMES_SETTINGS& GenerateNamesSettings() {
  static GENERATE_NAMES_SETTINGS settings;
  return settings;
}

CGenerateDlg::CGenerateDlg(CWnd* parent, UINT templateId) : CDialog(templateId, parent) {}

// getline with a count of 511 stores at most 510 characters. A longer line stops there, and strlen
// trims the buffer to what was read. A trailing '\r' from CRLF files is dropped. The line must run
// past the header. For "%%QUORVIN NAMETABLE: Latin" the ':' after the 19-character header is
// skipped, then the blank, giving "Latin".
bool CGenerateDlg::ReadTableDescription(const std::string& path, std::string* description) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line(kFirstLineMax, '\0');
  in.getline(line.data(), std::streamsize(kFirstLineMax + 1));
  line.resize(std::strlen(line.c_str()));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() <= kHeaderLength || line.compare(0, kHeaderLength, kHeader) != 0) return false;
  // The character after the header is skipped, leading blanks dropped.
  size_t at = kHeaderLength + 1;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  *description = line.substr(at);
  return true;
}

void CGenerateDlg::ScanMappingFolder(const std::string& folder, const std::string& defaultName) {
  const std::string mapping = folder + "mapping/";
  DIR* dir = ::opendir(mapping.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // At least one character must come before ".nam"; the suffix test is case-sensitive.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".nam") != 0) continue;
    std::string description;
    if (!ReadTableDescription(mapping + name, &description) || description.empty()) continue;
    // The index is taken before the push, so it is the new item's. If both folders hold the
    // default name, the one scanned later wins.
    if (name == defaultName) m_chosen = int32_t(m_files.size());
    m_files.push_back(name);
    m_descriptions.push_back(description);
  }
  ::closedir(dir);
}

std::string CGenerateDlg::ChosenFile() const {
  return m_chosen >= 0 && m_chosen < int32_t(m_files.size()) ? m_files[size_t(m_chosen)] : "STANDARD.NAM";
}

// Item 0 is the standard table and stays chosen unless a scanned file has the options' default
// name. Only-selected shows checked only when a selection exists.
BOOL CGenerateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::string defaultName = GlobalOptions().NamesFileName;
  SetWindowText(m_caption.c_str());
  if (CWnd* text = GetDlgItem(IDC_GENERATE_TEXT)) text->SetWindowText(m_text.c_str());
  if (!m_keepLabel.empty())
    if (CWnd* keep = GetDlgItem(IDC_GENERATE_KEEP)) keep->SetWindowText(m_keepLabel.c_str());
  if (CWnd* selected = GetDlgItem(IDC_GENERATE_SELECTED)) ::EnableWindow(selected->GetSafeHwnd(), m_selectionAvailable);
  m_files = {"STANDARD.NAM"};
  m_descriptions = {std::string(GetStringText(kStringStandardTable))};
  m_chosen = 0;
  ScanMappingFolder(GlobalOptions().SharedPathUser, defaultName);
  ScanMappingFolder(GlobalOptions().SharedPathPC, defaultName);
  if (auto* list = Control<CComboBox>(IDC_GENERATE_TABLES)) {
    for (const std::string& d : m_descriptions) list->AddString(d.c_str());
    list->SetCurSel(m_chosen);
  }
  const GENERATE_NAMES_SETTINGS& s = GenerateNamesSettings();
  SetChecked(*this, IDC_GENERATE_KEEP, s.keepExisting);
  SetChecked(*this, IDC_GENERATE_PUA, s.privateUse);
  SetChecked(*this, IDC_GENERATE_SELECTED, s.onlySelected && m_selectionAvailable);
  SetChecked(*this, IDC_GENERATE_DEFAULT, m_useAsDefault);
  return 1;
}

// The private-use box is read only in the Unicode template. The only-selected setting is kept when
// no selection exists, so an earlier choice survives. A list with no selection falls back to item
// 0.
void CGenerateDlg::ReadControls() {
  if (auto* list = Control<CComboBox>(IDC_GENERATE_TABLES)) m_chosen = list->GetCurSel();
  if (m_chosen < 0) m_chosen = 0;
  m_useAsDefault = Checked(*this, IDC_GENERATE_DEFAULT);
  GENERATE_NAMES_SETTINGS& s = GenerateNamesSettings();
  s.keepExisting = Checked(*this, IDC_GENERATE_KEEP);
  if (GetTemplateId() == IDD_GENERATE_UNICODE) s.privateUse = Checked(*this, IDC_GENERATE_PUA);
  if (m_selectionAvailable) s.onlySelected = Checked(*this, IDC_GENERATE_SELECTED);
}

// With "use as default" checked, Cancel reads "Close".
void CGenerateDlg::OnDefaultClicked() {
  ReadControls();
  if (CWnd* cancel = GetDlgItem(IDCANCEL))
    cancel->SetWindowText(std::string(GetStringText(m_useAsDefault ? kStringClose : kStringCancel)).c_str());
}

void CGenerateDlg::OnOK() {
  ReadControls();
  CDialog::OnOK();
}

// Cancel also stores the choices, so settings persist even when the run is cancelled.
void CGenerateDlg::OnCancel() {
  ReadControls();
  CDialog::OnCancel();
}

BEGIN_MESSAGE_MAP(CGenerateDlg, CDialog)
  ON_BN_CLICKED(IDC_GENERATE_DEFAULT, OnDefaultClicked)
END_MESSAGE_MAP()
