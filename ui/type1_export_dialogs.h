// The two dialogs of Type 1 generation: the Type 1 Export Terminal, where
// the open dictionaries and the private dictionary are edited just before
// they are written, and the encoding question for a font with an unusual
// encoding vector. Only an interactive generation shows them (through the
// generation host).
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"

constexpr UINT IDD_T1_TERMINAL = 27280;
constexpr UINT IDD_ENCODING_EXPORT = 27273;

constexpr int32_t IDC_TERMINAL_TEXT = 1640;
constexpr int32_t IDC_TERMINAL_DISCARD = 1641;
constexpr int32_t IDC_TERMINAL_SECTION = 1644;
constexpr int32_t IDC_ENCODING_BITSTREAM = 1633;
constexpr int32_t IDC_ENCODING_SYMBOL = 1634;
constexpr int32_t IDC_ENCODING_OTHER = 1702;
constexpr int32_t IDC_ENCODING_KEEP = 1475;
constexpr int32_t IDC_ENCODING_LIST = 1701;

// The Windows character sets the encoding question offers, in list order.
constexpr int32_t kType1CharsetCount = 20;
int32_t Type1CharsetCode(int32_t index);

// The terminal's two texts and what it does with them, apart from the
// window: section 0 the open dictionaries, 1 the private dictionary.
struct TERMINAL_SECTIONS {
  std::string texts[2];
  std::string received[2];
  int32_t section = 0;

  void Start(const std::string& open, const std::string& privateText);
  // Shows another section: the edit text shown so far is kept as the old
  // section's text; answers the new section's text.
  const std::string& Switch(int32_t newSection, const std::string& edit);
  // The shown section's received text again (the other keeps its edits).
  const std::string& Discard();
  // The edit text is kept as the shown section's text.
  void Accept(const std::string& edit);
};

class CT1ETerminal : public CDialog {
 public:
  explicit CT1ETerminal(CWnd* parent = nullptr);
  TERMINAL_SECTIONS m_sections;
  int32_t m_section = 0;
  std::string m_edit;
  bool m_ready = false;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnSectionChange();
  void OnDiscard();
  DECLARE_MESSAGE_MAP()
};

class CEncodingExport : public CDialog {
 public:
  explicit CEncodingExport(CWnd* parent = nullptr);
  int32_t m_choice = 0;        // 0 Bitstream, 1 Symbol, 2 other, 3 no change
  int32_t m_charsetIndex = 0;  // the list's item

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnListTouched();
  DECLARE_MESSAGE_MAP()
};

// Runs the terminal on the writer's texts (lines ending in CR; shown with
// CR LF): 0 with the edited texts put back (line feeds removed), -1 when
// the export is cancelled.
int32_t RunType1Terminal(CWnd* parent, std::string* openText, std::string* privateText);

// Runs the encoding question: true with *msCharset set by the choice (200,
// 2, the list's code, or unchanged), false on Cancel.
bool RunEncodingExport(CWnd* parent, uint16_t* msCharset);
