// "Kerning Information", headless: rows of glyphs past 16 bits, values
// clamped to what a pair holds, deleting and adding pairs, the OK clean-up
// and the names the glyph combos offer.
#include "views/metrics/kerning_info_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"
#include "tests/views/metrics/metrics_view_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using metrics_fixture::BytesWithKernFlag;
using metrics_fixture::SameBytes;

// The newest step of the metrics undo chain undone (or redone), as the
// metrics window's Undo does it; false when there is none.
bool MetricsStep(FONT& font, bool undo) {
  const int32_t record = undo ? font.undo->FindMetricsUndo() : font.undo->FindMetricsRedo();
  if (record < 0) return false;
  const int32_t g = font.undo->records[record].glyph;
  std::unique_ptr<GLYPH> back(undo ? font.undo->Undo(&font, font.GetGlyph(g), g, nullptr)
                                   : font.undo->Redo(&font, g, nullptr));
  if (back == nullptr) return false;
  font.GetGlyph(g)->Assign(back.get());
  return true;
}

// A pair from glyph l to glyph r with one value per master.
void Kern(FONT& font, int32_t l, int32_t r, std::vector<int16_t> values) {
  GLYPH* g = font.GetGlyph(l);
  if (g->kernValues == nullptr) g->kernValues = std::make_unique<EXARRAY<int16_t>>(int32_t(values.size()));
  g->kernPairs.Append(&r, 1);
  g->kernValues->Append(values.data(), 1);
}

int32_t Value(const FONT& font, int32_t l, int32_t pair, int32_t master = 0) {
  const GLYPH* g = font.GetGlyph(l);
  return g->kernValues->data[pair * g->kernValues->multiplicity + master];
}

class KerningInfo : public host_test::HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    ClearModalRequests();
    ClearModalAnswers();
    CKerningDialog::CurrentOnly() = 0;
  }
  void TearDown() override {
    if (dialog) dialog->DestroyWindow();
    dialog.reset();
    ClearModalRequests();
    ClearModalAnswers();
    CKerningDialog::CurrentOnly() = 1;
    HostTest::TearDown();
  }
  // A, V, T, o (indexes 0..3); masters as asked.
  void MakeFont(int32_t masters = 1) {
    font = measure_test::MakeFont(masters);
    for (const char* name : {"A", "V", "T", "o"}) AddBoxGlyph(*font, name, {{10, 0, 490, 700}});
  }
  CKerningDialog& Open(int32_t current = -1, int32_t master = 0) {
    dialog = std::make_unique<CKerningDialog>();
    dialog->font = font.get();
    dialog->current = current;
    dialog->master = master;
    EXPECT_TRUE(dialog->Create(CKerningDialog::kTemplate));
    host_test::RunUntilIdle();
    return *dialog;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    CListCtrl& list = dialog->List();
    for (int32_t i = 0; i < list.GetItemCount(); i++)
      out.push_back(list.GetItemText(i, 0) + " " + list.GetItemText(i, 1) + " " + list.GetItemText(i, 2));
    return out;
  }
  void Select(int32_t row) {
    dialog->List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    host_test::RunUntilIdle();
  }
  void TypeValue(const char* text) {
    dialog->GetDlgItem(CKerningDialog::kValue)->SetWindowText(text);
    host_test::RunUntilIdle();
  }
  std::unique_ptr<FONT> font;
  std::unique_ptr<CKerningDialog> dialog;
};

// A left glyph past index 32,767 (and 65,535) still names its own row.
TEST_F(KerningInfo, RowsOfGlyphsPastSixteenBits) {
  MakeFont();
  GLYPH* none = nullptr;
  while (font->GlyphCount() < 70000) font->glyphs->Append(&none, 1);
  AddBoxGlyph(*font, "W", {{10, 0, 490, 700}});
  const int32_t w = font->GlyphCount() - 1;
  Kern(*font, w, 3, {-40});
  Kern(*font, 0, 1, {-80});
  CKerningDialog& d = Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A V -80", "W o -40"}));
  const CKerningDialog::ROW row = d.RowOf(1);
  EXPECT_EQ(row.left, w);
  EXPECT_EQ(row.pair, 0);
  Select(1);
  TypeValue("-55");
  EXPECT_EQ(Value(*font, w, 0), -55);
  EXPECT_EQ(Value(*font, 0, 0), -80);
}

TEST(KerningInfoValue, ParsedAndClamped) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
    bool clamped;
  } cases[] = {
      {"-120", true, -120, false}, {" 35 ", true, 35, false},     {"40000", true, 32767, true},
      {"-40000", true, -32768, true}, {"99999999999999999999", true, 32767, true},
      {"", false, 0, false},       {"-", false, 0, false},        {"12a", false, 0, false},
      {"abc", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t v = 0;
    bool clamped = false;
    EXPECT_EQ(CKerningDialog::ParseValue(c.text, &v, &clamped), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(clamped, c.clamped);
  }
}

// 40,000 does not wrap: the pair keeps 32,767, the field shows it and a
// message says so; a text that is no number changes nothing.
TEST_F(KerningInfo, ValueOutsideSixteenBitsIsClampedWithAMessage) {
  MakeFont();
  Kern(*font, 0, 1, {-80});
  CKerningDialog& d = Open();
  Select(0);
  host_test::AnswerNextModal(IDOK);
  TypeValue("40000");
  EXPECT_EQ(Value(*font, 0, 0), 32767);
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_NE(GetModalRequests()[0].text.find("32767"), std::string::npos);
  EXPECT_EQ(d.GetDlgItem(CKerningDialog::kValue)->GetWindowText(), "32767");
  EXPECT_EQ(d.List().GetItemText(0, 2), "32767");
  TypeValue("x");
  EXPECT_EQ(Value(*font, 0, 0), 32767);
}

// Deleting a glyph's first pair keeps the other rows on their own pairs;
// deleting a glyph's only pair leaves it without kerning.
TEST_F(KerningInfo, DeletingPairsKeepsRowsOnTheirPairs) {
  MakeFont();
  Kern(*font, 0, 1, {-80});
  Kern(*font, 0, 2, {-60});
  Kern(*font, 0, 3, {-20});
  Kern(*font, 2, 3, {-90});
  CKerningDialog& d = Open();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"A T -60", "A V -80", "A o -20", "T o -90"}));
  Select(1);  // A V
  d.OnDeletePair();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A T -60", "A o -20", "T o -90"}));
  ASSERT_EQ(font->GetGlyph(0)->kernPairs.count, 2);
  // The row after the deleted one is selected; its value edits its pair.
  TypeValue("-25");
  EXPECT_EQ(Value(*font, 0, 1), -25);
  EXPECT_EQ(Value(*font, 0, 0), -60);
  Select(2);  // T o, T's only pair
  d.OnDeletePair();
  EXPECT_EQ(font->GetGlyph(2)->kernPairs.count, 0);
  EXPECT_EQ(font->GetGlyph(2)->kernValues, nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A T -60", "A o -25"}));
}

// A new pair in a two-master font holds the value in the edited master
// and 0 in the other.
TEST_F(KerningInfo, AddedPairHoldsTheValueInTheEditedMaster) {
  MakeFont(2);
  CKerningDialog::CurrentOnly() = 1;
  CKerningDialog& d = Open(1, 1);
  EXPECT_TRUE(Rows().empty());
  TypeValue("-70");
  d.GetDlgItem(CKerningDialog::kRightCombo)->SetWindowText("A");
  host_test::RunUntilIdle();
  d.OnAddPair();
  const GLYPH* v = font->GetGlyph(1);
  ASSERT_EQ(v->kernPairs.count, 1);
  EXPECT_EQ(v->kernPairs.data[0], 0);
  EXPECT_EQ(Value(*font, 1, 0, 0), 0);
  EXPECT_EQ(Value(*font, 1, 0, 1), -70);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"V A -70"}));
}

// OK drops pairs that are 0 in every master and, after one question for
// the glyph, the duplicates.
TEST_F(KerningInfo, OkRemovesZeroPairsAndAsksOnceAboutDuplicates) {
  struct Case {
    int32_t answer;
    int32_t pairsLeft;
  } cases[] = {{IDOK, 1}, {IDCANCEL, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    MakeFont();
    Kern(*font, 0, 1, {-80});
    Kern(*font, 0, 2, {0});
    Kern(*font, 0, 1, {-10});
    Kern(*font, 0, 1, {-15});
    Kern(*font, 3, 2, {0});
    ClearModalRequests();
    Open();
    host_test::AnswerNextModal(c.answer);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    host_test::RunUntilIdle();
    EXPECT_EQ(GetModalRequests().size(), 1u);
    EXPECT_EQ(font->GetGlyph(0)->kernPairs.count, c.pairsLeft);
    EXPECT_EQ(Value(*font, 0, 0), -80);
    EXPECT_EQ(font->GetGlyph(3)->kernPairs.count, 0);
    EXPECT_EQ(font->GetGlyph(3)->kernValues, nullptr);
    dialog->DestroyWindow();
    dialog.reset();
  }
}

// Each edit is one step of the metrics undo chain: Undo gives the font
// back byte for byte, Redo the edited one. Typing a value is one step
// however many keys it takes; OK's clean-up of two glyphs is one.
TEST_F(KerningInfo, EachEditIsOneUndoStep) {
  struct Case {
    const char* edit;
    std::function<void(KerningInfo&)> run;
  } cases[] = {
      {"typed value",
       [](KerningInfo& t) {
         t.Select(0);
         t.TypeValue("-5");
         t.TypeValue("-55");
       }},
      {"added pair",
       [](KerningInfo& t) {
         t.Select(0);
         t.dialog->GetDlgItem(CKerningDialog::kRightCombo)->SetWindowText("T");
         host_test::RunUntilIdle();
         t.dialog->value = -30;
         t.dialog->OnAddPair();
       }},
      {"deleted pair",
       [](KerningInfo& t) {
         t.Select(1);
         t.dialog->OnDeletePair();
       }},
      {"OK clean-up",
       [](KerningInfo& t) {
         t.dialog->SendMessage(WM_COMMAND, IDOK, 0);
         host_test::RunUntilIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    MakeFont();
    Kern(*font, 0, 1, {-80});
    Kern(*font, 0, 3, {-10});
    Kern(*font, 2, 3, {0});  // 0: removed by OK, with the next
    Kern(*font, 3, 0, {0});
    const std::string before = BytesWithKernFlag(*font, 0);
    Open();
    c.run(*this);
    EXPECT_EQ(font->kerning_modified, 1);
    const std::string edited = BytesWithKernFlag(*font, 0);
    ASSERT_NE(edited, before);
    EXPECT_TRUE(MetricsStep(*font, true));
    EXPECT_TRUE(SameBytes(BytesWithKernFlag(*font, 0), before));
    EXPECT_FALSE(MetricsStep(*font, true));
    EXPECT_TRUE(MetricsStep(*font, false));
    EXPECT_TRUE(SameBytes(BytesWithKernFlag(*font, 0), edited));
    if (dialog) dialog->DestroyWindow();
    dialog.reset();
  }
}

// Sorting by the value column orders equal values by left, then right.
TEST_F(KerningInfo, SortByValueThenNames) {
  MakeFont();
  Kern(*font, 2, 3, {-50});
  Kern(*font, 0, 3, {-50});
  Kern(*font, 0, 1, {-90});
  Kern(*font, 1, 0, {10});
  CKerningDialog& d = Open();
  d.List().ClickColumn(2);
  host_test::RunUntilIdle();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A V -90", "A o -50", "T o -50", "V A 10"}));
}

TEST(KerningInfoNames, ComboListsOrdinaryNames) {
  struct Case {
    const char* name;
    bool listed;
  } cases[] = {{"A", true},       {"uni0041", false}, {"uni00410", true}, {".null", false},
               {".notdef", false}, {"nullx", false},  {"_part", false},   {"", false}};
  for (const Case& c : cases) EXPECT_EQ(CKerningDialog::Listable(c.name), c.listed) << c.name;
}

// Without a current glyph the check box is off and greyed and every pair
// is listed; with one, only its pairs.
TEST_F(KerningInfo, CurrentGlyphOnly) {
  MakeFont();
  Kern(*font, 0, 1, {-80});
  Kern(*font, 2, 3, {-90});
  CKerningDialog::CurrentOnly() = 1;
  Open(2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"T o -90"}));
  dialog->DestroyWindow();
  Open(-1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A V -80", "T o -90"}));
  EXPECT_EQ(CKerningDialog::CurrentOnly(), 0);
  EXPECT_FALSE(::IsWindowEnabled(dialog->GetDlgItem(CKerningDialog::kCurrentOnly)->GetSafeHwnd()));
}

// Opened on every pair, the first row's glyphs stand in both glyph boxes
// and its value in the value field, as when the row is clicked.
TEST_F(KerningInfo, TheFirstRowIsShownInTheFieldsOnOpening) {
  MakeFont();
  Kern(*font, 2, 3, {-90});
  Kern(*font, 0, 1, {-80});
  CKerningDialog& d = Open(-1);
  ASSERT_EQ(Rows().front(), "A V -80");
  auto text = [&](int32_t id) { return d.GetDlgItem(id)->GetWindowText(); };
  EXPECT_EQ(text(CKerningDialog::kLeftCombo), "A");
  EXPECT_EQ(text(CKerningDialog::kRightCombo), "V");
  EXPECT_EQ(text(CKerningDialog::kValue), "-80");
}

}  // namespace
