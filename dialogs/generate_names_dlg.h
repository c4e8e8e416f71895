// CGenerateDlg: the one dialog of "Generate Names" (template 27283) and
// "Generate Unicode" (template 27465). It lists the name tables of the
// "mapping" folders of the shared user and computer folders, a table being
// a ".nam" file whose first line is "%%QUORVIN NAMETABLE", one character and
// a description; it collects the run's choices and changes nothing itself.
// Every qualifying file is listed: the list has no fixed size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"

constexpr UINT IDD_GENERATE_NAMES = 27283;
constexpr UINT IDD_GENERATE_UNICODE = 27465;
constexpr int32_t IDC_GENERATE_TEXT = 1482;
constexpr int32_t IDC_GENERATE_TABLES = 1722;
constexpr int32_t IDC_GENERATE_DEFAULT = 1728;
constexpr int32_t IDC_GENERATE_KEEP = 2063;
constexpr int32_t IDC_GENERATE_PUA = 2064;
constexpr int32_t IDC_GENERATE_SELECTED = 2258;

// The run's settings: keep existing names or values, give private-use
// values to glyphs left without one, only the selected glyphs.
struct GENERATE_NAMES_SETTINGS {
  bool keepExisting = true;
  bool privateUse = false;
  bool onlySelected = false;
};
GENERATE_NAMES_SETTINGS& GenerateNamesSettings();

class CGenerateDlg : public CDialog {
 public:
  CGenerateDlg(CWnd* parent, UINT templateId);

  // A name table file's description; false when the file cannot be read or
  // its first line (at most 510 characters read) is no table header with a
  // description.
  static bool ReadTableDescription(const std::string& path, std::string* description);
  // Lists the qualifying files of <folder>mapping/ (folder ends in '/'), in
  // the order the folder gives them; the one named defaultName is chosen.
  void ScanMappingFolder(const std::string& folder, const std::string& defaultName);

  std::string m_caption;
  std::string m_text;
  std::string m_keepLabel;   // empty: the template's label stays
  bool m_selectionAvailable = false;
  int32_t m_chosen = 0;
  bool m_useAsDefault = false;
  // The file of each list item; item 0 is the standard table.
  std::vector<std::string> m_files;
  std::vector<std::string> m_descriptions;

  std::string ChosenFile() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDefaultClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadControls();
};
