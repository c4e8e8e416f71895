// Generate Instance, driven headless: the rows and their ranges with and
// without extrapolation, out-of-range values, the known positions and the
// matching of the list, the name OK answers, and the instance the command
// makes from the dialog's answers.
#include "dialogs/generate_instance_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "ui/font_preview.h"

namespace {

// Runs steps inside the modal loop, right after initialisation, so a test can read and drive the
// controls before the scripted answer closes the dialog.
class SteppedDlg : public CGenerateInstanceDlg {
 public:
  using CGenerateInstanceDlg::CGenerateInstanceDlg;
  std::function<void(SteppedDlg&)> steps;

  bool Shown(int32_t id) { return (GetWindowStyle(GetDlgItem(id)->GetSafeHwnd()) & WS_VISIBLE) != 0; }
  bool Enabled(int32_t id) { return IsWindowEnabled(GetDlgItem(id)->GetSafeHwnd()); }
  // The low and high ends of the row's scroll bar.
  std::pair<int32_t, int32_t> Range(int32_t row) {
    int32_t low = 0, high = 0;
    Control<CScrollBar>(CDesignRows::kBars[row])->GetScrollRange(&low, &high);
    return {low, high};
  }
  int32_t BarPos(int32_t row) { return Control<CScrollBar>(CDesignRows::kBars[row])->GetScrollPos(); }
  std::string Field(int32_t row) { return GetDlgItem(CDesignRows::kFields[row])->GetWindowText(); }
  void Type(int32_t row, const char* text) { GetDlgItem(CDesignRows::kFields[row])->SetWindowText(text); }
  // Sends WM_HSCROLL with the bar's handle, as the bar itself would.
  void Scroll(int32_t row, UINT code) {
    ::SendMessage(GetSafeHwnd(), WM_HSCROLL, WPARAM(code),
                  LPARAM(GetDlgItem(CDesignRows::kBars[row])->GetSafeHwnd()));
  }
  int32_t Entry() { return Control<CComboBox>(kKnown)->GetCurSel(); }
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    auto* list = Control<CComboBox>(kKnown);
    for (int32_t i = 0; i < list->GetCount(); i++) {
      std::string t;
      list->GetLBText(i, &t);
      out.push_back(t);
    }
    return out;
  }
  // SetCurSel alone sends no CBN_SELCHANGE, so the notification is sent by hand to make the dialog
  // react to the choice.
  void Choose(int32_t entry) {
    Control<CComboBox>(kKnown)->SetCurSel(entry);
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((CBN_SELCHANGE << 16) | kKnown),
                  LPARAM(GetDlgItem(kKnown)->GetSafeHwnd()));
  }

 protected:
  // The base sets up the controls first, so steps sees a filled dialog; the base's result is
  // passed on.
  BOOL OnInitDialog() override {
    BOOL r = CGenerateInstanceDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class GenerateInstance : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Extrapolation off unless a test turns it on; OptionsGuard restores the options afterwards.
    options->MMExtrapolation = 0;
    font = measure_test::MakeFont(2);
    StrAssign(&font->info.family_name, "Sans MM");
    MM_DESIGN_SPACE& space = *font->design_space;
    // Design 200 maps to blend 0 and 900 to blend 1, a span of 700.
    space.design_map[0][0] = {200.0, 0.0};
    space.design_map[0][1] = {900.0, 1.0};
    measure_test::AddBoxGlyph(*font, "A", {{10, 0, 590, 700}, {50, 0, 701, 801}}, 600, 0x41);
    // Advance 600 in master 0 and 800 in master 1, so the midpoint instance has 700.
    font->GetGlyph(0)->advance[1] = SHORTPOINT(800, 0);
  }
  void TearDown() override {
    ClearModalRequests();
    HostTest::TearDown();
  }
  // Gives the dialog the font, scripts the answer and values for its template, then runs it
  // modally.
  int32_t Run(SteppedDlg& dialog, int32_t answer = IDOK, std::vector<std::pair<int32_t, std::string>> values = {}) {
    dialog.SetFont(font.get());
    host_test::AnswerDialog(CGenerateInstanceDlg::kTemplate, answer, values);
    return int32_t(dialog.DoModal());
  }
  void AddInstance(double weight, const char* name) {
    PRIMARY_INSTANCE instance{};
    instance.coordinates[0] = weight;
    // Copies at most one byte fewer than the field; the zeroed instance keeps the terminator.
    std::strncpy(instance.name, name, sizeof instance.name - 1);
    font->instances.Append(&instance, 1);
  }
  OptionsGuard options;
  std::unique_ptr<FONT> font;
};

TEST_F(GenerateInstance, RowsAndRanges) {
  struct Case {
    int32_t extrapolation;
    int32_t low, high;
    bool band;
  };
  // With extrapolation the span of 700 grows by 350 at each end: 200 - 350 = -150 and 900 + 350 =
  // 1250.
  const Case cases[] = {{0, 200, 900, false}, {1, -150, 1250, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extrapolation);
    options->MMExtrapolation = c.extrapolation;
    SteppedDlg dialog;
    std::pair<int32_t, int32_t> range;
    bool band = false, row1 = true, row0 = false, row0Enabled = false;
    dialog.steps = [&](SteppedDlg& d) {
      range = d.Range(0);
      band = d.Shown(CDesignRows::kBand);
      row0 = d.Shown(CDesignRows::kBars[0]);
      row0Enabled = d.Enabled(CDesignRows::kFields[0]);
      // Any shown bar of row 1 or label 3 would mean a second row.
      row1 = d.Shown(CDesignRows::kBars[1]) || d.Shown(CDesignRows::kLabels[3]);
    };
    // Cancel is enough, since steps has already read everything.
    ASSERT_EQ(Run(dialog, IDCANCEL), IDCANCEL);
    EXPECT_EQ(range.first, c.low);
    EXPECT_EQ(range.second, c.high);
    EXPECT_EQ(band, c.band);
    EXPECT_TRUE(row0);
    EXPECT_TRUE(row0Enabled);
    EXPECT_FALSE(row1);  // one axis: one row
  }
}

TEST_F(GenerateInstance, OutOfRangeValueIsColouredAndExtrapolated) {
  options->MMExtrapolation = 1;
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    // 1000 lies past 900, so it is flagged, coloured with a brush of its own, and the bar follows
    // to 1000.
    d.Type(0, "1000");
    EXPECT_TRUE(d.Rows().outside[0]);
    EXPECT_NE(d.Rows().FieldBrush(d.GetDlgItem(CDesignRows::kFields[0])->GetSafeHwnd()), nullptr);
    EXPECT_EQ(d.BarPos(0), 1000);
    WEIGHTVECTOR w;
    d.Preview()->GetDesignVector(w);
    // The blend is (1000 - 200) / 700 = 800 / 700, past 1, so master 0 gets a negative weight.
    EXPECT_NEAR(w.x[1], 800.0 / 700.0, 1e-9);
    EXPECT_NEAR(w.x[0], 1 - 800.0 / 700.0, 1e-9);
    // Text that is no number counts as 0, and 0 is out of range too.
    d.Type(0, "x");
    EXPECT_EQ(d.Rows().values[0], 0);
    // 500 is in range, which clears the flag and the brush.
    d.Type(0, "500");
    EXPECT_FALSE(d.Rows().outside[0]);
    EXPECT_EQ(d.Rows().FieldBrush(d.GetDlgItem(CDesignRows::kFields[0])->GetSafeHwnd()), nullptr);
  };
  ASSERT_EQ(Run(dialog), IDOK);
  // The answer kept is the last typed, 500: (500 - 200) / 700 = 300 / 700, named "500 wt".
  EXPECT_NEAR(dialog.designVector.x[1], 300.0 / 700.0, 1e-9);
  EXPECT_EQ(dialog.instanceName, "500 wt");
}

TEST_F(GenerateInstance, KnownPositionsAndMatching) {
  AddInstance(400, "");
  AddInstance(650, "Semibold");
  SteppedDlg dialog;
  std::vector<std::string> entries;
  // The list holds Custom, one entry per master, then one per instance; an unnamed instance is
  // listed by its position.
  dialog.steps = [&](SteppedDlg& d) {
    entries = d.Entries();
    // The font's weight vector is its first master: entry 1 matches.
    EXPECT_EQ(d.Entry(), 1);
    EXPECT_EQ(d.Field(0), "200");
    // Entry 2 is the second master, at 900.
    d.Choose(2);
    EXPECT_EQ(d.Field(0), "900");
    EXPECT_EQ(d.BarPos(0), 900);
    // One step left gives 899, which no known position matches, so the list falls back to Custom.
    d.Scroll(0, SB_LINELEFT);
    EXPECT_EQ(d.Field(0), "899");
    EXPECT_EQ(d.Entry(), 0);
    // Typing 650 matches the Semibold instance, entry 4.
    d.Type(0, "650");
    EXPECT_EQ(d.Entry(), 4);
    // Entry 3 is the unnamed instance at 400.
    d.Choose(3);
  };
  ASSERT_EQ(Run(dialog), IDOK);
  EXPECT_EQ(entries, (std::vector<std::string>{"Custom position selected", "Master: Wt0 ", "Master: Wt1 ",
                                               "Instance: 400 wt", "Semibold"}));
  // An unnamed instance gives no name of its own.
  EXPECT_EQ(dialog.instanceName, "");
  // Choosing the named instance passes its name on.
  SteppedDlg named;
  named.steps = [](SteppedDlg& d) { d.Choose(4); };
  ASSERT_EQ(Run(named), IDOK);
  EXPECT_EQ(named.instanceName, "Semibold");
  SteppedDlg master;
  // A master entry gives no name.
  master.steps = [](SteppedDlg& d) { d.Choose(2); };
  ASSERT_EQ(Run(master), IDOK);
  EXPECT_EQ(master.instanceName, "");
}

// The start position comes from the frontmost window when the main window
// gives one.
class AnsweringMain : public CWnd {
 protected:
  // Answers the design-position query by writing 375 for the one axis and returning 1.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_QUERY && wparam == CGenerateInstanceDlg::kQueryDesignPosition) {
      double* p = reinterpret_cast<double*>(lparam);
      p[0] = 375;
      return 1;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

TEST_F(GenerateInstance, StartPositionFromTheMainWindow) {
  AnsweringMain main;
  host_test::CreateShown(main, RECT{0, 0, 100, 100});
  SetMainWindow(main.GetSafeHwnd());
  SteppedDlg dialog;
  std::string field;
  dialog.steps = [&](SteppedDlg& d) { field = d.Field(0); };
  const int32_t result = Run(dialog);
  // The main window is reset before it is destroyed.
  SetMainWindow(nullptr);
  main.DestroyWindow();
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(field, "375");
  EXPECT_EQ(dialog.instanceName, "375 wt");
}

TEST_F(GenerateInstance, TheCommandsInstance) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, std::string>> values;
    const char* fullName;
    const char* style;
  };
  const Case cases[] = {
      {"named from its position", {{CDesignRows::kFields[0], "550"}}, "Sans 550 wt", "550 wt"},
      {"check box off: the source's names", {{CDesignRows::kFields[0], "550"}, {CGenerateInstanceDlg::kUseName, "0"}},
       nullptr, nullptr},
  };
  // The source has no full name, and the check-box-off case expects none in the instance.
  StrAssign(&font->info.full_name, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SteppedDlg dialog;
    ASSERT_EQ(Run(dialog, IDOK, c.values), IDOK);
    // MakeInstance builds a new one-master font from the source and the dialog's answers.
    std::unique_ptr<FONT> instance = CGenerateInstanceDlg::MakeInstance(*font, dialog);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->info.full_name, c.fullName);
    EXPECT_STREQ(instance->info.style_name, c.style);
    EXPECT_EQ(instance->design_space->master_count, 1);
    EXPECT_FALSE(instance->modified);
    ASSERT_EQ(instance->GlyphCount(), 1);
    // 550 is (550 - 200) / 700 = 0.5 of the way, and 600 + 0.5 × 200 = 700.
    EXPECT_EQ(instance->GetGlyph(0)->advance[0].x, 700);  // halfway from 600 to 800
    // The source keeps its masters.
    EXPECT_EQ(font->design_space->master_count, 2);
    EXPECT_EQ(font->GetGlyph(0)->masterCount, 2);
  }
}

}  // namespace
