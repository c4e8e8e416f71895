// The Type 1 Export Terminal and the encoding question (see
// type1_export_dialogs.h).
#include "ui/type1_export_dialogs.h"

#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

// Indexed by list position; Type1CharsetCode answers 0 for any index outside 0 to 19.
constexpr int32_t kCharsetCodes[kType1CharsetCount] = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                                       162, 163, 177, 178, 186, 200, 204, 222, 238, 255};

// Adds a line feed after every CR so the edit control shows line breaks: "a\rb\r" becomes
// "a\r\nb\r\n". The reserve is only a size guess.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    out += c;
    if (c == '\r') out += '\n';
  }
  return out;
}

// Drops every line feed, including any the user typed, so "a\r\nb" goes back to "a\rb".
std::string WithoutLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n') out += c;
  return out;
}

}  // namespace

int32_t Type1CharsetCode(int32_t index) {
  return index >= 0 && index < kType1CharsetCount ? kCharsetCodes[index] : 0;
}

// ---- The terminal's sections ----

void TERMINAL_SECTIONS::Start(const std::string& open, const std::string& privateText) {
  // The working and received copies start equal, so Discard can later restore the received text.
  texts[0] = received[0] = open;
  texts[1] = received[1] = privateText;
  section = 0;
}

const std::string& TERMINAL_SECTIONS::Switch(int32_t newSection, const std::string& edit) {
  texts[section] = edit;
  // Any section other than 1 is taken as 0.
  section = newSection == 1 ? 1 : 0;
  return texts[section];
}

const std::string& TERMINAL_SECTIONS::Discard() {
  texts[section] = received[section];
  return texts[section];
}

void TERMINAL_SECTIONS::Accept(const std::string& edit) { texts[section] = edit; }

// ---- Type 1 Export Terminal ----

BEGIN_MESSAGE_MAP(CT1ETerminal, CDialog)
  ON_CBN_SELCHANGE(IDC_TERMINAL_SECTION, OnSectionChange)
  ON_CBN_SELENDOK(IDC_TERMINAL_SECTION, OnSectionChange)
  ON_BN_CLICKED(IDC_TERMINAL_DISCARD, OnDiscard)
END_MESSAGE_MAP()

CT1ETerminal::CT1ETerminal(CWnd* parent) : CDialog(IDD_T1_TERMINAL, parent) {}

// The shown section and its text are seeded before the base initialisation. m_ready is set so that
// selection notices from then on are handled.
BOOL CT1ETerminal::OnInitDialog() {
  m_section = m_sections.section;
  m_edit = m_sections.texts[m_section];
  m_ready = true;
  return CDialog::OnInitDialog();
}

void CT1ETerminal::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, IDC_TERMINAL_SECTION, m_section);
  DDX_Text(dx, IDC_TERMINAL_TEXT, m_edit);
}

void CT1ETerminal::OnSectionChange() {
  if (!m_ready) return;
  if (!UpdateData(TRUE)) return;
  // One choice can raise both SELCHANGE and SELENDOK; the second finds the section already
  // switched and stops here.
  if (m_section == m_sections.section) return;
  m_edit = m_sections.Switch(m_section, m_edit);
  UpdateData(FALSE);
}

void CT1ETerminal::OnDiscard() {
  if (!UpdateData(TRUE)) return;
  // The list may show another section than the text when its change was
  // not yet heard: the shown text's section is the one restored.
  m_section = m_sections.section;
  m_edit = m_sections.Discard();
  UpdateData(FALSE);
}

void CT1ETerminal::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_section != m_sections.section) m_sections.Switch(m_section, m_edit);
  m_sections.Accept(m_edit);
  EndDialog(IDOK);
}

int32_t RunType1Terminal(CWnd* parent, std::string* openText, std::string* privateText) {
  CT1ETerminal dialog(parent);
  dialog.m_sections.Start(WithLineFeeds(*openText), WithLineFeeds(*privateText));
  // On Cancel the caller's texts are left untouched and the answer is -1.
  if (dialog.DoModal() != IDOK) return -1;
  *openText = WithoutLineFeeds(dialog.m_sections.texts[0]);
  *privateText = WithoutLineFeeds(dialog.m_sections.texts[1]);
  return 0;
}

// ---- Encoding export ----

BEGIN_MESSAGE_MAP(CEncodingExport, CDialog)
  ON_CBN_DROPDOWN(IDC_ENCODING_LIST, OnListTouched)
  ON_CBN_SELCHANGE(IDC_ENCODING_LIST, OnListTouched)
END_MESSAGE_MAP()

CEncodingExport::CEncodingExport(CWnd* parent) : CDialog(IDD_ENCODING_EXPORT, parent) {}

void CEncodingExport::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IDC_ENCODING_BITSTREAM, m_choice);
  DDX_CBIndex(dx, IDC_ENCODING_LIST, m_charsetIndex);
}

void CEncodingExport::OnListTouched() {
  if (!UpdateData(TRUE)) return;
  // Opening or changing the list selects the third radio button, so picking from the list always
  // means choice 2.
  m_choice = 2;
  UpdateData(FALSE);
}

bool RunEncodingExport(CWnd* parent, uint16_t* msCharset) {
  CEncodingExport dialog(parent);
  dialog.m_choice = 0;
  if (dialog.DoModal() != IDOK) return false;
  // Choice 3, or any other value, leaves *msCharset as the caller set it.
  switch (dialog.m_choice) {
    case 0: *msCharset = 200; break;
    case 1: *msCharset = 2; break;
    case 2: *msCharset = uint16_t(Type1CharsetCode(dialog.m_charsetIndex)); break;
    default: break;
  }
  return true;
}
