// The automatic kerning, spacing and reset dialogs, and Add Kerning Pairs,
// driven headless: the tightness table, the scope lists, the keep choice,
// the pair-list files, the focus rules and the strip's drag limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "views/metrics/add_pairs_dlg.h"
#include "views/metrics/auto_dialogs.h"

namespace {

using host_test::AnswerDialog;

// Scans every recorded modal request of the template and returns the first value recorded as shown
// for the control; "?" comes back when no such request lists it.
std::string Shown(uint32_t templateId, int32_t id) {
  for (const ModalRequest& r : GetModalRequests())
    if (r.templateId == templateId)
      for (const auto& [control, value] : r.shown)
        if (control == id) return value;
  return "?";
}

// Reads the combo box's item texts in order; when the control is absent the loop condition stops
// at once and the list is empty.
std::vector<std::string> Items(const CDialog& d, int32_t id) {
  std::vector<std::string> out;
  const auto* c = d.Control<CComboBox>(id);
  for (int32_t i = 0; c != nullptr && i < c->GetCount(); i++) {
    std::string t;
    c->GetLBText(i, &t);
    out.push_back(t);
  }
  return out;
}

class MetricsDialogs : public host_test::HostTest {
 protected:
  // The kerning dialog's settings outlive each dialog (a typed custom distance is kept for the
  // next one), so each test starts from the defaults. The request log is cleared so Shown and
  // message searches see only this test's requests.
  void SetUp() override {
    HostTest::SetUp();
    DAKG::Settings() = DAKG::SETTINGS();
    ClearModalRequests();
  }
  void TearDown() override {
    ClearModalRequests();
    HostTest::TearDown();
  }
  // An empty temporary folder, so no pair-list files are found unless a test writes them there.
  test_files::TempFolder folder;
  OptionsGuard options;
};

// Worked rows: base 100 at tightness 2 gives distance 10 and target 6; base 0 is treated as 500,
// so tightness 2 gives 50 and 33. Custom tightness takes the custom value whatever the base.
TEST(Tightness, DistancesAndTargets) {
  struct Case {
    int32_t base, tightness, custom;
    int32_t distance, target;
  };
  const Case cases[] = {
      {0, 2, 0, 50, 33},      // base 0 counts as 500
      {100, 0, 0, 4, 2},     {100, 1, 0, 5, 4},     {100, 2, 0, 10, 6},
      {100, 3, 0, 14, 12},   {100, 4, 0, 20, 20},   {1000, 2, 0, 100, 66},
      {100, kTightnessCustom, 40, 40, -1},   {0, kTightnessCustom, 40, 40, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.tightness));
    EXPECT_EQ(AutoKernDistance(c.base, c.tightness, c.custom), c.distance);
    // A negative target marks the custom rows, whose target is not checked.
    if (c.target >= 0) EXPECT_EQ(AutoMetricsTarget(c.base, c.tightness), c.target);
  }
  // The inflate factor is a fixed table indexed by tightness 0 to 4.
  const double inflate[] = {0.1, 0.3, 0.55, 0.73, 1.0};
  for (int32_t i = 0; i < 5; i++) EXPECT_EQ(AutoMetricsInflate(i), inflate[i]);
}

// Focus rules: a click into an edit switches the choice beside it.
class FocusingDAKG : public DAKG {
 public:
  using DAKG::DAKG;
  // Edit ids that receive a focus notification, in order, once the dialog is initialised.
  std::vector<int32_t> focus;
  bool respectEnabled = false;
  std::vector<std::string> scopeItems;

 protected:
  BOOL OnInitDialog() override {
    BOOL r = DAKG::OnInitDialog();
    scopeItems = Items(*this, kScope);
    // Packs the EN_SETFOCUS code into the high word and the control id into the low word, with the
    // edit's handle as lParam, the same form a real edit sends to its parent.
    for (int32_t id : focus)
      ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((EN_SETFOCUS << 16) | id), LPARAM(GetDlgItem(id)->GetSafeHwnd()));
    // Read after the focus notifications, so it shows the state those switches left behind.
    respectEnabled = IsWindowEnabled(GetDlgItem(kRespectClasses)->GetSafeHwnd());
    return r;
  }
};

// With no current pair (choice 0) and no list files, the only scope offered is the string, so the
// choice becomes 2. The default base 100 at Medium gives distance 10.
TEST_F(MetricsDialogs, KerningWithoutCurrentPairOrListsOffersTheStringOnly) {
  FocusingDAKG dialog;
  dialog.listFolders = {folder.Path()};
  dialog.params.choice = 0;
  AnswerDialog(DAKG::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.scopeItems, std::vector<std::string>{"All pairs in the current string"});
  EXPECT_EQ(Shown(DAKG::kTemplate, DAKG::kScope), "All pairs in the current string");
  EXPECT_EQ(dialog.params.choice, 2);
  EXPECT_EQ(dialog.params.distance, 10);  // base 100, Medium
  EXPECT_EQ(dialog.params.keep_tolerance, 0.0);
  EXPECT_EQ(dialog.params.max_pairs, 1024);
  EXPECT_EQ(dialog.params.smallest, 10);
}

// Base 0 is treated as 500, so Medium gives 50. A percent typed while the keep choice is still
// Never leaves the tolerance at 0. Choosing the string scope turns choice 1 into 2.
TEST_F(MetricsDialogs, KerningValues) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> values;
    int32_t distance;
    double tolerance;
    int32_t choice;
  };
  const Case cases[] = {
      {"base 0, Medium", {}, 50, 0.0, 1},
      {"custom whatever the base", {{DAKG::kTightness, "Custom"}, {DAKG::kCustom, "40"}}, 40, 0.0, 1},
      {"Never keeps none", {{DAKG::kKeepPercent, "15"}}, 50, 0.0, 1},
      {"15 percent", {{DAKG::kKeep, "If new value will differ not more than"}, {DAKG::kKeepPercent, "15"}}, 50, 0.15, 1},
      {"the string", {{DAKG::kScope, "All pairs in the current string"}}, 50, 0.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, because a value typed in one case would otherwise carry over into the
    // next.
    DAKG::Settings() = DAKG::SETTINGS();
    DAKG dialog;
    dialog.base = 0;
    dialog.listFolders = {folder.Path()};
    dialog.params.choice = 1;
    AnswerDialog(DAKG::kTemplate, IDOK, c.values);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.params.distance, c.distance);
    EXPECT_DOUBLE_EQ(dialog.params.keep_tolerance, c.tolerance);
    EXPECT_EQ(dialog.params.choice, c.choice);
  }
}

// The answers are used in order: OK with "forty" is refused with a message and the dialog stays
// open, then the second answer supplies 41 with Custom.
TEST_F(MetricsDialogs, KerningRefusesATextForAnInteger) {
  DAKG dialog;
  dialog.listFolders = {folder.Path()};
  dialog.params.choice = 1;
  AnswerDialog(DAKG::kTemplate, IDOK, {{DAKG::kCustom, "forty"}});
  AnswerDialog(DAKG::kTemplate, IDOK, {{DAKG::kCustom, "41"}, {DAKG::kTightness, "Custom"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  bool told = false;
  // The refusal arrives as a separate request, so every recorded request's text is searched.
  for (const ModalRequest& r : GetModalRequests()) told = told || r.text.find("Enter an integer.") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(dialog.params.distance, 41);
  // The typed value stays for the next dialog.
  EXPECT_EQ(DAKG::Settings().custom, 41);
}

// Only .txt files under each folder's kerning subfolder count, and each is titled by its first
// line with CR and LF removed. The two files titled Capitals yield a single entry, the one in
// folder b, and the results are ordered by title.
TEST_F(MetricsDialogs, PairListsOfTheFoldersAndTheListChoice) {
  const std::string a = folder.Path() + "a/", b = folder.Path() + "b/";
  std::filesystem::create_directories(a + "kerning");
  std::filesystem::create_directories(b + "kerning");
  test_files::WriteFile(a + "kerning/caps.txt", "Capitals\nA V\n");
  test_files::WriteFile(a + "kerning/lower.txt", "Lowercase\r\nT o\n");
  test_files::WriteFile(b + "kerning/more caps.txt", "Capitals\nL T\n");
  test_files::WriteFile(b + "kerning/notes.md", "Not a list\n");
  const std::vector<PAIR_LIST_FILE> files = FindPairListFiles({a, b});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].title, "Capitals");
  EXPECT_EQ(files[0].path, b + "kerning/more caps.txt");
  EXPECT_EQ(files[1].title, "Lowercase");

  DAKG dialog;
  dialog.listFolders = {a, b};
  dialog.params.choice = 1;
  AnswerDialog(DAKG::kTemplate, IDOK,
               {{DAKG::kScope, "All pairs in the following list"}, {DAKG::kList, "Lowercase"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The list first shows its first title; the scripted answer then picks Lowercase, which is index
  // 1.
  EXPECT_EQ(Shown(DAKG::kTemplate, DAKG::kList), "Capitals");
  // Choice 3 is the list scope.
  EXPECT_EQ(dialog.params.choice, 3);
  EXPECT_EQ(dialog.params.list_index, 1);
  EXPECT_EQ(dialog.paths[1], a + "kerning/lower.txt");
}

// Focus into the keep percent switches the keep choice and takes the default 10 percent. Focus
// into the custom edit selects Custom with its stored 40. The respect control stays disabled
// because the scope is not the list.
TEST_F(MetricsDialogs, KerningFocusSwitchesTheChoices) {
  FocusingDAKG dialog;
  dialog.listFolders = {folder.Path()};
  dialog.params.choice = 1;
  dialog.focus = {DAKG::kKeepPercent, DAKG::kCustom};
  AnswerDialog(DAKG::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.keepChoice, 1);
  EXPECT_DOUBLE_EQ(dialog.params.keep_tolerance, 0.10);
  EXPECT_EQ(dialog.params.distance, 40);  // Custom's 40
  EXPECT_FALSE(dialog.respectEnabled);    // only for the list
}

// Custom takes left and right from the options (21 and 34) unless one is typed; "10*3" is
// evaluated as 30. The keep choice uses the option's 12 percent, giving 0.12. Base 0 at Medium
// yields target 33 on both sides and inflate 0.55. An incoming choice of 0 becomes the string (2)
// or, when chosen, the whole font (3).
TEST_F(MetricsDialogs, MetricsValues) {
  options->AutoMetricsLeft = 21;
  options->AutoMetricsRight = 34;
  options->AutoMetricsClose = 12;
  struct Case {
    const char* name;
    int16_t incoming;
    std::vector<std::pair<int32_t, std::string>> values;
    int32_t left, right;
    double tolerance, inflate;
    int32_t choice;
  };
  const Case cases[] = {
      {"base 0, Medium", 1, {}, 33, 33, 0.0, 0.55, 1},
      {"custom from the options", 1, {{DAMG::kTightness, "Custom"}}, 21, 34, 0.0, 0.55, 1},
      {"custom typed as expressions", 1, {{DAMG::kTightness, "Custom"}, {DAMG::kCustomLeft, "10*3"}}, 30, 34, 0.0,
       0.55, 1},
      {"keep within the option's percent", 1, {{DAMG::kKeep, "If new metrics will differ not more than"}}, 33, 33,
       0.12, 0.55, 1},
      {"very greatly", 1, {{DAMG::kInflate, "Very greatly"}}, 33, 33, 0.0, 1.0, 1},
      {"no current glyph: the string first", 0, {}, 33, 33, 0.0, 0.55, 2},
      {"no current glyph: the font", 0, {{DAMG::kScope, "Whole font"}}, 33, 33, 0.0, 0.55, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DAMG dialog;
    dialog.base = 0;
    dialog.params.choice = c.incoming;
    AnswerDialog(DAMG::kTemplate, IDOK, c.values);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.params.left, c.left);
    EXPECT_EQ(dialog.params.right, c.right);
    EXPECT_DOUBLE_EQ(dialog.params.keep_tolerance, c.tolerance);
    EXPECT_DOUBLE_EQ(dialog.params.inflate, c.inflate);
    EXPECT_EQ(dialog.params.choice, c.choice);
  }
  // The options are read, never written.
  EXPECT_EQ(options->AutoMetricsLeft, 21);
}

// On Cancel the params keep the values the caller set.
TEST_F(MetricsDialogs, MetricsCancelLeavesTheRecord) {
  DAMG dialog;
  dialog.params.left = 77;
  dialog.params.choice = 1;
  AnswerDialog(DAMG::kTemplate, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.params.left, 77);
}

// The first choice's enabled state is read before any focus message; a focus of 0 sends none.
class FocusingDRESET : public DRESET {
 public:
  using DRESET::DRESET;
  int32_t focus = 0;
  bool firstEnabled = true;

 protected:
  BOOL OnInitDialog() override {
    BOOL r = DRESET::OnInitDialog();
    firstEnabled = IsWindowEnabled(GetDlgItem(kFirstChoice)->GetSafeHwnd());
    if (focus != 0)
      ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((EN_SETFOCUS << 16) | focus),
                  LPARAM(GetDlgItem(focus)->GetSafeHwnd()));
    return r;
  }
};

// An incoming choice of 1 disables the first choice. Focus into the pair limit selects choice 3,
// and focus into the threshold selects choice 4. The limit and threshold keep their defaults of
// 10920 and 10.
TEST_F(MetricsDialogs, ResetChoices) {
  struct Case {
    const char* name;
    int32_t incoming;
    int32_t focus;
    bool firstEnabled;
    int32_t choice;
  };
  const Case cases[] = {
      {"with a current pair", 0, 0, true, 0},
      {"without: the first disabled, the second chosen", 1, 0, false, 1},
      {"a click into the limit", 1, DRESET::kPairLimit, false, 3},
      {"a click into the threshold", 1, DRESET::kThreshold, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FocusingDRESET dialog;
    dialog.reset_choice = c.incoming;
    dialog.focus = c.focus;
    AnswerDialog(DRESET::kTemplate, IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.firstEnabled, c.firstEnabled);
    EXPECT_EQ(dialog.reset_choice, c.choice);
    EXPECT_EQ(dialog.pair_limit, 10920u);
    EXPECT_EQ(dialog.threshold, 10u);
  }
  DRESET dialog;
  dialog.reset_choice = 1;
  // The threshold takes an expression, so "4*5" stores 20.
  AnswerDialog(DRESET::kTemplate, IDOK, {{DRESET::kThreshold, "4*5"}, {DRESET::kAllMasters, "1"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.threshold, 20u);
  EXPECT_EQ(dialog.all_masters, 1);
}

// Left to right, offset plus dx is held between minus range and 0: -90 minus 30 gives -120, kept
// at -100. Right to left it is held between 0 and range. A range of zero or less always yields 0.
TEST(DragStripOffset, StaysBetweenTheEnds) {
  struct Case {
    int32_t offset, dx, range, result;
    bool rightToLeft = false;
  };
  const Case cases[] = {
      {0, 30, 100, 0},      // the left end not right of its start
      {0, -30, 100, -30},   {-90, -30, 100, -100},  // the right end not left of the window's edge
      {-50, 20, 100, -30},  {0, -30, 0, 0},         // a strip narrower than the window
      {0, -30, -40, 0},
      // right to left the strip starts at the right and drags rightwards
      {0, -30, 100, 0, true},  {0, 30, 100, 30, true},    {90, 30, 100, 100, true},
      {50, -20, 100, 30, true}, {0, 30, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.dx) + " " + std::to_string(c.range) + (c.rightToLeft ? " rtl" : ""));
    EXPECT_EQ(DragStripOffset(c.offset, c.dx, c.range, c.rightToLeft), c.result);
  }
}

// The glyphs take indices 0 to 3 (A, V, T, o). Lines with or without the KPX prefix are read. "A Q
// 5" is dropped because there is no glyph Q, so A V maps to pair 0 and 1.
TEST_F(MetricsDialogs, AddPairsParsesTheTypedText) {
  FONT font(0);
  for (const char* n : {"A", "V", "T", "o"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(n, 0);
    g->advance[0] = SHORTPOINT(500, 0);
    font.glyphs->Append(&g, 1);
  }
  CAddPairs dialog;
  dialog.font = &font;
  AnswerDialog(CAddPairs::kTemplate, IDOK, {{CAddPairs::kText, "KPX A V -80\r\nT o -60\r\nA Q 5"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(dialog.pairs.size(), 2u);
  EXPECT_EQ(dialog.pairs[0].left, 0);
  EXPECT_EQ(dialog.pairs[0].right, 1);
  EXPECT_EQ(dialog.pairs[0].value, -80);
  EXPECT_EQ(dialog.pairs[1].value, -60);
  // The dialog changed nothing in the font.
  EXPECT_EQ(font.GetGlyph(0)->kernPairs.count, 0);
}

}  // namespace
