// The export warnings and the signing password dialog, driven without a
// person: each dialog's result bits and members, the settings kept for the
// run, the custom tables' skip marks, and a password that reaches neither
// the options nor the profile.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/options/options.h"
#include "platform/host/modal_script.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "ui/export_dialogs.h"
#include "ui/generate_host.h"
#include "ui/msg_dialogs.h"

using namespace host_test;

namespace {

// Resets the export dialog settings to a default-constructed value around every test. The open
// contours dialog writes its last choice there and the next run starts from it, so without the
// reset one test's choice would change another test's expected answers.
class ExportDialogs : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ExportDialogSettings() = EXPORT_DIALOG_SETTINGS{};
  }
  void TearDown() override {
    ExportDialogSettings() = EXPORT_DIALOG_SETTINGS{};
    HostTest::TearDown();
  }
};

// The rows share the stored settings and run in order, so each row's expected choice and highlight
// are what the next dialog starts from. The first OK with nothing touched returns 1|2|4, that is
// 7, and stores choice 1 and highlight 1. Ticking all and unticking highlight then returns 1 and
// stores 0 and 0. The Cancel row returns 0x1000 and leaves that 0 and 0 in place.
TEST_F(ExportDialogs, OpenContoursAnswersAndRemembersTheChoice) {
  struct Case {
    int32_t button;
    std::vector<std::pair<int32_t, std::string>> values;
    int32_t answer;
    int32_t choiceAfter, highlightAfter;
  };
  // In order: each run starts from what the one before left.
  const Case cases[] = {
      {IDOK, {}, 1 | 2 | 4, 1, 1},                              // the first showing: closed only, marked
      {IDOK, {{IDC_OPEN_ALL, "1"}, {IDC_OPEN_HIGHLIGHT, "0"}}, 1, 0, 0},
      {IDOK, {}, 1, 0, 0},                                      // the last choice is offered again
      {IDCANCEL, {{IDC_OPEN_CLOSED_ONLY, "1"}}, 0x1000, 0, 0},  // Cancel keeps nothing
      {IDOK, {{IDC_OPEN_CLOSED_ONLY, "1"}}, 1 | 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Scripts the next showing of the template: the listed controls take the given text, then the
    // given button closes the dialog.
    AnswerDialog(IDD_OPEN_CONTOURS, c.button, c.values);
    EXPECT_EQ(RunOpenContoursWarning(nullptr), c.answer);
    EXPECT_EQ(ExportDialogSettings().openChoice, c.choiceAfter);
    EXPECT_EQ(ExportDialogSettings().openHighlight, c.highlightAfter);
  }
}

// Covers all four pairs of the two check boxes. The trace value drop*2+silence names the pair, so
// drop 1 with silence 0 shows as 2. OK must copy each box into its member.
TEST_F(ExportDialogs, UpmWarningSwitches) {
  for (int32_t drop : {0, 1})
    for (int32_t silence : {0, 1}) {
      SCOPED_TRACE(drop * 2 + silence);
      CUPMWarning dialog;
      AnswerDialog(IDD_UPM_WARNING, IDOK, {{IDC_UPM_DROP_KEEP, std::to_string(drop)}, {IDC_UPM_SILENCE, std::to_string(silence)}});
      EXPECT_EQ(dialog.DoModal(), IDOK);
      EXPECT_EQ(dialog.m_dropKeep, drop);
      EXPECT_EQ(dialog.m_silence, silence);
    }
}

// Packs four characters with the first in the lowest byte, so "abcd" becomes 0x64636261. Each
// character goes through uint8_t, so one above 127 does not sign-extend into the higher bytes. The
// string needs at least four characters.
uint32_t Tag(const char* t) { return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 | uint32_t(uint8_t(t[3])) << 24; }

// Builds a font with one custom table per tag, in the given order, each of size 12 with extra 0,
// which Skips reads as not skipped.
std::unique_ptr<FONT> FontWithTables(std::initializer_list<const char*> tags) {
  auto font = std::make_unique<FONT>(0);
  for (const char* tag : tags) {
    auto* table = new TT_CUSTOM_TABLE;
    table->tag = Tag(tag);
    table->size = 12;
    table->extra = 0;
    font->truetypetables.Append(&table, 1);
  }
  return font;
}

// Lists each table's extra in table order. This is the mark the tables dialog sets to 1 for a
// table left out and to 0 for one written.
std::vector<int32_t> Skips(const FONT& font) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < font.truetypetables.count; i++) out.push_back(font.truetypetables.data[i]->extra);
  return out;
}

// A dialog whose rows the test unticks once they are filled.
class UNTICKING_TABLES : public CTTCustomTablesDlg {
 public:
  using CTTCustomTablesDlg::CTTCustomTablesDlg;
  // Tags whose rows are unticked once the list is filled.
  std::vector<std::string> untick;
  // Column 0 of each row, in list order.
  std::vector<std::string> rows;
  // Column 2 of each row, the text shown beside the tag.
  std::vector<std::string> comments;

 protected:
  // The base init must run first so that the list has its rows. The unticking then happens before
  // the scripted button is pressed, so OK reads the changed checks. The base result is passed on
  // unchanged.
  BOOL OnInitDialog() override {
    const BOOL r = CTTCustomTablesDlg::OnInitDialog();
    for (int32_t row = 0; row < m_list.GetItemCount(); row++) {
      rows.push_back(m_list.GetItemText(row, 0));
      comments.push_back(m_list.GetItemText(row, 2));
      for (const std::string& t : untick)
        if (t == rows.back()) m_list.SetCheck(row, 0);
    }
    return r;
  }
};

TEST_F(ExportDialogs, CustomTablesSetTheSkipMarks) {
  // Only some tags get a row: GSUB with DSIG gives none, while TSIV gives one.
  EXPECT_FALSE(CTTCustomTablesDlg::HasListedTables(*FontWithTables({"GSUB", "DSIG"})));
  EXPECT_TRUE(CTTCustomTablesDlg::HasListedTables(*FontWithTables({"GSUB", "TSIV"})));

  struct Case {
    const char* what;
    int32_t button;
    std::vector<std::string> untick;
    int32_t noneExported;
    std::vector<int32_t> skips;  // GPOS, TSIV, abcd, fdsc
  };
  // Each row starts from a fresh font. OK with nothing unticked clears every mark, and unticking
  // TSIV marks only TSIV. The none box marks every listed row. Cancel clears all four marks, even
  // though abcd was unticked and the none box was set.
  const Case cases[] = {
      {"all kept", IDOK, {}, 0, {0, 0, 0, 0}},
      {"an unticked safe table is left out", IDOK, {"TSIV"}, 0, {0, 1, 0, 0}},
      {"none exported", IDOK, {}, 1, {0, 1, 1, 1}},
      {"escape writes every table", IDCANCEL, {"abcd"}, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = FontWithTables({"GPOS", "TSIV", "abcd", "fdsc"});
    // Every table starts marked and GPOS unmarked, so a 0 expected in a listed row shows that the
    // dialog rewrote the mark. GPOS has no row, so its 0 comes from here.
    for (int32_t i = 0; i < font->truetypetables.count; i++) font->truetypetables.data[i]->extra = 1;
    font->truetypetables.data[0]->extra = 0;
    UNTICKING_TABLES dialog(font.get());
    dialog.untick = c.untick;
    AnswerDialog(IDD_CUSTOM_TABLES, c.button, {{IDC_TABLES_NONE, std::to_string(c.noneExported)}});
    dialog.DoModal();
    // GPOS is not offered, and the rows keep the font's table order.
    EXPECT_EQ(dialog.rows, (std::vector<std::string>{"TSIV", "abcd", "fdsc"}));
    EXPECT_EQ(dialog.comments[0], "'safe' table");
    EXPECT_EQ(dialog.comments[1], "");
    EXPECT_EQ(Skips(*font), c.skips);
  }
}

TEST_F(ExportDialogs, PasswordIsHandedOnButNeverStored) {
  OptionsGuard options;
  std::strcpy(GlobalOptions().DSIG_KeyPath, "/keys/signing.pvk");
  const std::string before = GlobalOptions().DSIG_Password;
  const std::string typed(300, 'p');
  AnswerDialog(IDD_PASSWORD, IDOK, {{IDC_PASSWORD_TEXT, typed}});
  std::string password;
  ASSERT_TRUE(AskSigningPassword(nullptr, &password));
  // 300 characters typed come back as 254, so the text is cut to that length before it is handed
  // on.
  EXPECT_EQ(password, std::string(254, 'p'));
  EXPECT_EQ(std::string(GlobalOptions().DSIG_Password), before);
  const auto& requests = GetModalRequests();
  ASSERT_FALSE(requests.empty());
  bool shownKey = false;
  // The last request records the controls as shown, and one of them must be the key field holding
  // the path set in the options.
  for (const auto& [id, value] : requests.back().shown) shownKey = shownKey || (id == IDC_PASSWORD_KEY && value == "/keys/signing.pvk");
  EXPECT_TRUE(shownKey);

  AnswerDialog(IDD_PASSWORD, IDCANCEL, {{IDC_PASSWORD_TEXT, "secret"}});
  // Cancel must return false and leave the caller's string as it was.
  password = "unchanged";
  EXPECT_FALSE(AskSigningPassword(nullptr, &password));
  EXPECT_EQ(password, "unchanged");
  EXPECT_EQ(std::string(GlobalOptions().DSIG_Password), before);
}

// The generation host's questions whose check box silences them for the
// run: the first is shown, the next ones answer at once.
TEST_F(ExportDialogs, HostSilencesQuestionsForTheRun) {
  UI_GENERATE_HOST host(nullptr, nullptr);
  // Starting both at -1 shows that the call writes each out-parameter.
  int32_t drop = -1, silence = -1;
  AnswerDialog(IDD_UPM_WARNING, IDOK, {{IDC_UPM_DROP_KEEP, "1"}, {IDC_UPM_SILENCE, "1"}});
  host.AskUpm(&drop, &silence);
  EXPECT_EQ(drop, 1);
  EXPECT_EQ(silence, 1);
  const size_t shown = GetModalRequests().size();
  // Once silenced, no new dialog appears, and the answer is 0, not the 1 chosen in the dialog.
  host.AskUpm(&drop, &silence);
  EXPECT_EQ(drop, 0);
  EXPECT_EQ(GetModalRequests().size(), shown);

  // "Names" with "Do not show this warning anymore.": Names this time,
  // Unicode without asking afterwards.
  int32_t doNotShow = -1;
  AnswerDialog(IDD_MSG_ONE_OPTION, IDCANCEL, {{IDC_MSG_OPTION1, "1"}});
  // Cancel stands for Names and returns 0. The ticked option comes back as 1, and after that the
  // question answers 1 with no dialog.
  EXPECT_EQ(host.AskUnicodeMode(&doNotShow), 0);
  EXPECT_EQ(doNotShow, 1);
  const size_t asked = GetModalRequests().size();
  EXPECT_EQ(host.AskUnicodeMode(&doNotShow), 1);
  EXPECT_EQ(GetModalRequests().size(), asked);
}

// The generation questions of the layout and of OpenType output, each
// with its template and answer; the units-per-em question's check box
// silences it for the run, and its Font Info answer is 1.
TEST_F(ExportDialogs, HostLayoutQuestions) {
  UI_GENERATE_HOST host(nullptr, nullptr);
  struct Case {
    const char* what;
    UINT templateId;
    int32_t button;
    int32_t (*ask)(UI_GENERATE_HOST&);
    int32_t answer;
  };
  const Case cases[] = {
      {"rebuild kern, Yes", IDD_MSG_TALL_TEXT, IDOK, [](UI_GENERATE_HOST& h) { return h.AskRebuildKernFeature(); }, 1},
      {"rebuild kern, No", IDD_MSG_TALL_TEXT, IDCANCEL,
       [](UI_GENERATE_HOST& h) { return h.AskRebuildKernFeature(); }, 0},
      {"keep order, Yes", IDD_MSG_PLAIN, IDOK, [](UI_GENERATE_HOST& h) { return h.AskKeepOrderForKernTable(); }, 1},
      {"keep order, No", IDD_MSG_PLAIN, IDCANCEL,
       [](UI_GENERATE_HOST& h) { return h.AskKeepOrderForKernTable(); }, 0},
      {"Unicode", IDD_MSG_PLAIN, IDOK, [](UI_GENERATE_HOST& h) { return h.AskOpenTypeUnicodeMode(); }, 1},
      {"Names", IDD_MSG_PLAIN, IDCANCEL, [](UI_GENERATE_HOST& h) { return h.AskOpenTypeUnicodeMode(); }, 0},
      {"upm, Font Info", IDD_MSG_ONE_OPTION, IDOK, [](UI_GENERATE_HOST& h) { return h.AskOpenTypeUpm(); }, 1},
      {"upm, Ignore", IDD_MSG_ONE_OPTION, IDCANCEL, [](UI_GENERATE_HOST& h) { return h.AskOpenTypeUpm(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerDialog(c.templateId, c.button, {});
    const size_t before = GetModalRequests().size();
    EXPECT_EQ(c.ask(host), c.answer);
    // Each question shows exactly one dialog, built from the row's template. OK gives 1 and Cancel
    // gives 0.
    ASSERT_EQ(GetModalRequests().size(), before + 1);
    EXPECT_EQ(GetModalRequests().back().templateId, c.templateId);
  }
  // "Do not show this warning anymore.": Ignore without asking afterwards.
  AnswerDialog(IDD_MSG_ONE_OPTION, IDCANCEL, {{IDC_MSG_OPTION1, "1"}});
  // With the option ticked and Cancel pressed, the answer is 0, and every later call returns 0
  // without a dialog.
  EXPECT_EQ(host.AskOpenTypeUpm(), 0);
  const size_t asked = GetModalRequests().size();
  EXPECT_EQ(host.AskOpenTypeUpm(), 0);
  EXPECT_EQ(GetModalRequests().size(), asked);
}

}  // namespace

