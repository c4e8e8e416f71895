// CSymbolsInFontDlg: the warning shown before glyphs are put into cells that
// already show glyphs (a paste, a drop, new glyphs): the message, the names
// of the glyphs that would be replaced, and the choice to keep them under
// new names. "Replace" answers IDOK.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"

constexpr UINT IDD_SYMBOLS_IN_FONT = 523;
constexpr int32_t IDC_SYMBOLS_TEXT = 1482;
constexpr int32_t IDC_SYMBOLS_LIST = 1050;
constexpr int32_t IDC_SYMBOLS_KEEP = 1759;

// The program-wide "&Keep replaced symbols under new names" setting, kept
// between uses of the dialog.
bool& KeepReplacedGlyphs();

class CSymbolsInFontDlg : public CDialog {
 public:
  explicit CSymbolsInFontDlg(CWnd* parent = nullptr);

  std::string m_text;
  std::vector<std::string> m_names;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
