// The Type 1 Export Terminal and the encoding question, driven without a
// person: sections keep their edits, Discard restores only the shown one,
// line ends go back as the writer's; the encoding answer's codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"
#include "ui/type1_export_dialogs.h"

using namespace host_test;

namespace {

class Type1Dialogs : public HostTest {};

TEST_F(Type1Dialogs, SectionsKeepTheirEdits) {
  TERMINAL_SECTIONS s;
  s.Start("open", "private");
  EXPECT_EQ(s.Switch(1, "open edited"), "private");
  EXPECT_EQ(s.Switch(0, "private edited"), "open edited");
  // Discard restores the shown section only.
  EXPECT_EQ(s.Discard(), "open");
  EXPECT_EQ(s.texts[1], "private edited");
  s.Accept("open again");
  EXPECT_EQ(s.texts[0], "open again");
  EXPECT_EQ(s.received[0], "open");
}

TEST_F(Type1Dialogs, TerminalGivesBackTheWritersLineEnds) {
  std::string open = "/FontName /A def\r/PaintType 0 def\r";
  std::string priv = "/password 5839 def\r";
  // The dialog shows CR LF; the edit comes back with the line feeds gone.
  AnswerDialog(IDD_T1_TERMINAL, IDOK, {{IDC_TERMINAL_TEXT, "/FontName /B def\r\n/PaintType 0 def\r\n"}});
  EXPECT_EQ(RunType1Terminal(nullptr, &open, &priv), 0);
  EXPECT_EQ(open, "/FontName /B def\r/PaintType 0 def\r");
  EXPECT_EQ(priv, "/password 5839 def\r");
  AnswerDialog(IDD_T1_TERMINAL, IDCANCEL, {{IDC_TERMINAL_TEXT, "x"}});
  EXPECT_EQ(RunType1Terminal(nullptr, &open, &priv), -1);
  EXPECT_EQ(open, "/FontName /B def\r/PaintType 0 def\r");
}

TEST_F(Type1Dialogs, EncodingAnswers) {
  struct Case {
    int32_t button;
    std::vector<std::pair<int32_t, std::string>> values;
    bool ok;
    uint16_t charset;
  };
  const Case cases[] = {
      {IDOK, {}, true, 200},  // Bitstream is offered first
      {IDOK, {{IDC_ENCODING_SYMBOL, "1"}}, true, 2},
      // Choosing in the list selects "Set other character set:" by itself.
      {IDOK, {{IDC_ENCODING_LIST, "Cyrillic CP1251"}}, true, 204},
      {IDOK, {{IDC_ENCODING_OTHER, "1"}}, true, 0},  // the list untouched: its first item
      {IDOK, {{IDC_ENCODING_KEEP, "1"}}, true, 77},
      {IDCANCEL, {{IDC_ENCODING_SYMBOL, "1"}}, false, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    uint16_t charset = 77;
    AnswerDialog(IDD_ENCODING_EXPORT, c.button, c.values);
    EXPECT_EQ(RunEncodingExport(nullptr, &charset), c.ok);
    EXPECT_EQ(charset, c.charset);
  }
  EXPECT_EQ(Type1CharsetCode(19), 255);
  EXPECT_EQ(Type1CharsetCode(20), 0);
}

}  // namespace
