// CNameSuffixDlg ("Glyph Name Suffix", template 756): the suffix the font
// window's "Add Suffix to Name" appends to the names of the selected
// glyphs, chosen from the OpenType feature suffixes or typed. Two settings
// live for the whole run: replace an existing suffix, and open the dialog by
// itself after glyphs were pasted or appended.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"

constexpr UINT IDD_NAME_SUFFIX = 756;
constexpr int32_t IDC_SUFFIX_LIST = 2268;
constexpr int32_t IDC_SUFFIX_EDIT = 2269;
constexpr int32_t IDC_SUFFIX_REPLACE = 1706;
constexpr int32_t IDC_SUFFIX_ON_ADD = 2316;

// The feature suffixes the list offers, in order; the list shows their
// names (strings 56706 on, one per suffix).
extern const char* const kGlyphNameSuffixes[];
extern const int32_t kGlyphNameSuffixCount;

bool& ReplaceNameSuffix();
bool& SuffixDialogOnAdd();

// The name with the suffix added: with replace, the name loses its part
// from its last "." first; without it, a suffix beginning with "." joins a
// name that already has a "." with "_". Names and suffixes are cut at 255
// characters, as is the result.
std::string SuffixedGlyphName(const std::string& name, const std::string& suffix, bool replace);

class CNameSuffixDlg : public CDialog {
 public:
  explicit CNameSuffixDlg(CWnd* parent = nullptr);

  int32_t m_position = 0;
  std::string m_suffix;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSelect();
  // "Open this dialog box when glyphs are added": the setting, and OK reads
  // "Close".
  void OnOpenOnAdd();
  DECLARE_MESSAGE_MAP()
};
