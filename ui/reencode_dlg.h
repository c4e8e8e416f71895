// The two "Reencode Font" dialogs of the font window's "Reencode Glyphs"
// command. CReencodeDlg (template 331) chooses a code page: the glyphs'
// Unicode values change so that each keeps its code. CReencodeNames
// (template 27274) chooses an encoding: the glyphs' names change so that
// each keeps its slot. Both only choose; the command does the work. Their
// settings live for the whole run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"

constexpr UINT IDD_REENCODE_CODEPAGE = 331;
constexpr UINT IDD_REENCODE_NAMES = 27274;
constexpr int32_t IDC_REENCODE_CURRENT = 1588;
constexpr int32_t IDC_REENCODE_LIST = 1589;
constexpr int32_t IDC_REENCODE_MOVE = 1590;
constexpr int32_t IDC_REENCODE_COPY = 1591;
constexpr int32_t IDC_REENCODE_GENERATE = 1635;
constexpr int32_t IDC_REENCODE_EXCHANGE = 1636;
constexpr int32_t IDC_REENCODE_REGENERATE = 2065;

// 0 move the glyphs to the new code page, 1 copy them (keep the old values).
int32_t& ReencodeCopyGlyphs();
// Names given again from the Unicode values after a code-page change.
bool& ReencodeRegenerateNames();
// 0 conflicting glyphs get generated names, 1 they exchange names.
int32_t& ReencodeExchangeNames();
// Unicode values given again from the names after an encoding change.
bool& ReencodeRegenerateUnicode();

// A code page's name as lists show it: a tab at position p above 0 becomes
// 6 - p % 6 spaces, a tab at position 0 is dropped.
std::string CodePageListText(const char* name);

class CReencodeDlg : public CDialog {
 public:
  explicit CReencodeDlg(CWnd* parent = nullptr);

  // The list position of the code page shown now (set by the opener) and
  // the one chosen (the first item to start with).
  int32_t m_current = 0;
  int32_t m_selected = 0;
  // The code-page list's index of each listed position (every loaded page).
  std::vector<int32_t> m_pages;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CReencodeNames : public CDialog {
 public:
  explicit CReencodeNames(CWnd* parent = nullptr);

  // List positions: 0 the font's own encoding ("Imported"), n the encoding
  // list's entry n - 1.
  int32_t m_current = 0;
  int32_t m_selected = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
