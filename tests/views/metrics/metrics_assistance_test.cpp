// The metrics assistance, headless over fonts of boxes: the column texts
// and the adjustment arithmetic, the rows and their stored settings, the
// copy boxes, applying classes to one or every master as one undo step
// (widths cut to 16 bits with a warning), the settings block, and the
// strip.
#include "views/metrics/metrics_assistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"

namespace {

using measure_test::AddBoxGlyph;

// Builds the path of a reference image in the test data folder from its bare name; the strip test
// compares its rendered preview against this file.
std::string Golden(const char* name) { return std::string(QUORVIN_TEST_DATA) + "/" + name + ".png"; }

// H (key, sidebearings 55 and 45, width 600) with members N and M; O
// (key) with Q; a class .gone stored but no longer in the font.
std::unique_ptr<FONT> MakeSpacingFont(int32_t masters = 1) {
  // Each box gives one master's outline when the font has two masters. In the two-master test, N's
  // second box is the one moved from 90, while M's single box is used in both masters.
  auto font = measure_test::MakeFont(masters);
  AddBoxGlyph(*font, "H", {{55, 0, 555, 700}, {60, 0, 640, 700}}, 600);
  AddBoxGlyph(*font, "N", {{80, 0, 530, 700}, {90, 0, 610, 700}}, 610);
  AddBoxGlyph(*font, "M", {{30, 0, 700, 700}}, 760);
  AddBoxGlyph(*font, "O", {{40, -10, 560, 710}}, 600);
  AddBoxGlyph(*font, "Q", {{40, -150, 560, 710}}, 600);
  // The primed glyph is the class key. Only the two dot-named classes become rows: the list test
  // counts two rows although three classes are added.
  for (const char* text : {".H: H' N M", ".O: O' Q", "_k: H"}) {
    // The class list holds char pointers, so each text is duplicated onto the heap rather than
    // pointing at a literal. ApplyClassText later replaces entry 0 through the panel.
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  // Rebuilds what the font derives from the class texts, so the classes appended above are known
  // to the glyphs before a panel opens.
  font->UpdateGlyphClasses();
  return font;
}

// A settings block: entries of (name, adjustment, flags, enabled).
struct ENTRY {
  const char* name;
  int32_t adjustment, flags, enabled;
};
// Writes a count, then for each entry its name and three ints, in the order the panel's block is
// parsed; class_metrics_flags receives a copy of the bytes.
void StoreBlock(FONT& font, std::vector<ENTRY> entries) {
  BYTESTREAM s;
  s.OpenWrite(256);
  // The stream starts at 256 bytes; growing lets a long list of entries fit instead of overrunning
  // that size.
  s.growable = 1;
  s.WriteInt(int32_t(entries.size()));
  for (const ENTRY& e : entries) {
    s.WriteString(e.name);
    s.WriteInt(e.adjustment);
    s.WriteInt(e.flags);
    s.WriteInt(e.enabled);
  }
  font.class_metrics_flags.Assign(s.GetStart(), s.GetLength());
}
// Reads the layout StoreBlock writes. An empty block returns no entries and leaves names
// untouched. Names go to the separate vector because the read buffer dies with each iteration.
std::vector<ENTRY> ReadBlock(const FONT& font, std::vector<std::string>* names) {
  std::vector<ENTRY> out;
  if (font.class_metrics_flags.size() == 0) return out;
  BYTESTREAM s;
  s.OpenRead(font.class_metrics_flags.data(), font.class_metrics_flags.size());
  const int32_t n = s.ReadInt();
  for (int32_t i = 0; i < n; i++) {
    char name[512];
    s.ReadString(name, 511);
    names->push_back(name);
    // name stays null: it could only point into the local buffer, which is gone after this
    // iteration.
    ENTRY e{nullptr, 0, 0, 0};
    e.adjustment = s.ReadInt();
    e.flags = s.ReadInt();
    e.enabled = s.ReadInt();
    out.push_back(e);
  }
  return out;
}

// The copy text joins the ticked parts in left, right, width order with ", ", and is empty when
// none are ticked.
TEST(MetricsTexts, CopyAndAdjustColumnsAndArithmetic) {
  struct Case {
    int32_t l, r, w;
    const char* copy;
  } copies[] = {{0, 0, 0, ""}, {0, 1, 0, "right"}, {1, 0, 1, "left, width"}, {1, 1, 0, "left, right"},
                {1, 1, 1, "left, right, width"}};
  for (const Case& c : copies) {
    SCOPED_TRACE(c.copy);
    METRICS_CLASS_STATE r;
    r.copyLeft = c.l;
    r.copyRight = c.r;
    r.copyWidth = c.w;
    EXPECT_EQ(MetricsCopyText(r), c.copy);
  }
  // In percent mode the change is value times adjustment over 100, truncated toward zero before it
  // is added. 55 at 10% gains 5 and becomes 60, -55 becomes -60, and 59 at -10% loses 5 and
  // becomes 54. In unit mode the adjustment is simply added, so 55 - 20 = 35.
  struct Adjust {
    int32_t value, adjustment, percent, result;
    const char* text;
  } adjusts[] = {{55, 10, 1, 60, "10%"},  {55, -20, 0, 35, "-20 units"}, {-55, 10, 1, -60, "10%"},
                 {59, -10, 1, 54, "-10%"}, {0, 0, 0, 0, "0 units"}};
  for (const Adjust& a : adjusts) {
    SCOPED_TRACE(a.text);
    METRICS_CLASS_STATE r;
    r.adjustment = a.adjustment;
    r.percent = uint16_t(a.percent);
    EXPECT_EQ(AdjustMetric(a.value, r), a.result);
    EXPECT_EQ(MetricsAdjustText(r), a.text);
  }
}

class MetricsAssistance : public host_test::HostTest {
 protected:
  // Each test gets a fresh spacing font, because applying metrics changes its glyphs.
  void SetUp() override {
    HostTest::SetUp();
    ClearModalRequests();
    font = MakeSpacingFont();
  }
  void TearDown() override {
    if (panel) panel->DestroyWindow();
    panel.reset();
    ClearModalRequests();
    HostTest::TearDown();
  }
  // A master choice of -1 makes the panel act on every master. RunUntilIdle lets the list fill
  // before the test reads it.
  CMetricsAssistance& Open(int32_t masterChoice = 0) {
    panel = std::make_unique<CMetricsAssistance>();
    panel->font = font.get();
    panel->master = masterChoice;
    EXPECT_TRUE(panel->Create(CMetricsAssistance::kTemplate));
    host_test::RunUntilIdle();
    return *panel;
  }
  // Rows are sorted, so a class index is not a row number; the row is found through its item data,
  // and -1 means the class is not listed.
  int32_t RowOf(CMetricsAssistance& p, int32_t cls) {
    for (int32_t i = 0; i < p.List().GetItemCount(); i++)
      if (int32_t(p.List().GetItemData(i)) == cls) return i;
    return -1;
  }
  // Flips the box first and then calls ClickCopyBox, so the panel reacts to the new state as it
  // would to a click.
  void Box(CMetricsAssistance& p, int32_t id) {
    auto* b = p.Control<CButton>(id);
    b->SetCheck(b->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    p.ClickCopyBox(id);
  }
  int32_t Checked(CMetricsAssistance& p, int32_t id) { return p.Control<CButton>(id)->GetCheck() == BST_CHECKED; }
  std::unique_ptr<FONT> font;
  // Declared after font, so a panel still alive at destruction, which holds a raw pointer to the
  // font, is destroyed first.
  std::unique_ptr<CMetricsAssistance> panel;
};

TEST_F(MetricsAssistance, MetricsClassesListedUntickedUntilTheirSettingsSay) {
  // .gone is not a class of the font, so its entry is ignored. .O's 0x802 shows as "right" and
  // "10%"; enabled 1 ticks it.
  StoreBlock(*font, {{".gone", 5, 0x401, 1}, {".O", 10, 0x802, 1}});
  CMetricsAssistance& p = Open();
  ASSERT_EQ(p.List().GetItemCount(), 2);
  // .O is ticked and sorted first; .gone is skipped.
  EXPECT_EQ(p.List().GetItemText(0, 0), ".O, O");
  EXPECT_TRUE(p.List().GetCheck(0));
  EXPECT_EQ(p.List().GetItemText(0, 1), "right");
  EXPECT_EQ(p.List().GetItemText(0, 2), "10%");
  EXPECT_EQ(p.List().GetItemText(1, 0), ".H, H");
  EXPECT_FALSE(p.List().GetCheck(1));
  EXPECT_EQ(p.List().GetItemText(1, 2), "0 units");
}

TEST_F(MetricsAssistance, TheThirdCopyBoxClearsAnotherAndAnyBoxTicksTheRow) {
  struct Case {
    int32_t order[3];
    int32_t l, r, w;
  } cases[] = {{{CMetricsAssistance::kLeft, CMetricsAssistance::kRight, CMetricsAssistance::kWidth}, 1, 0, 1},
               {{CMetricsAssistance::kWidth, CMetricsAssistance::kLeft, CMetricsAssistance::kRight}, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order[0]);
    font = MakeSpacingFont();
    CMetricsAssistance& p = Open();
    // Opening makes some row current; the boxes act on that row's record.
    const int32_t row = p.currentRow;
    ASSERT_GE(row, 0);
    EXPECT_FALSE(p.List().GetCheck(row));
    Box(p, c.order[0]);
    EXPECT_TRUE(p.List().GetCheck(row));
    Box(p, c.order[1]);
    Box(p, c.order[2]);
    EXPECT_EQ(Checked(p, CMetricsAssistance::kLeft), c.l);
    EXPECT_EQ(Checked(p, CMetricsAssistance::kRight), c.r);
    EXPECT_EQ(Checked(p, CMetricsAssistance::kWidth), c.w);
    // records is indexed by class, not by row, hence RowClass.
    const METRICS_CLASS_STATE& r = p.records[size_t(p.RowClass(row))];
    EXPECT_EQ(r.copyLeft, c.l);
    EXPECT_EQ(r.copyRight, c.r);
    EXPECT_EQ(r.copyWidth, c.w);
    p.DestroyWindow();
    panel.reset();
  }
}

TEST_F(MetricsAssistance, CopyLeftMovesEveryMastersOutlinesAsOneUndoStep) {
  font = MakeSpacingFont(2);
  CMetricsAssistance& p = Open(-1);
  EXPECT_EQ(p.master, -1);
  // Class 0 is .H, the key class, so records[0] below is .H's setting.
  const int32_t row = RowOf(p, 0);
  p.List().SetCheck(row, TRUE);
  p.records[0].copyLeft = 1;
  p.records[0].adjustment = 10;
  p.records[0].percent = 1;  // 55 + 5 in master 0, 60 + 6 in master 1
  int32_t n = -1, m = -1;
  font->FindGlyph("N", &n);
  font->FindGlyph("M", &m);
  EXPECT_EQ(p.ApplyMetrics(), 0);
  SHORTRECT box;
  // Copying the left sidebearing moves the outline and changes the width by the same amount,
  // keeping the right sidebearing. N goes from 80 to 60, so it is 20 narrower; in master 1 from 90
  // to 66, 24 narrower. M goes from 30 to 60 and widens to 790, and in master 1 to 66 and 796.
  struct Case {
    int32_t glyph, master, left, width;
  } cases[] = {{n, 0, 60, 610 - 20}, {n, 1, 66, 610 - 24}, {m, 0, 60, 790}, {m, 1, 66, 796}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.glyph) + " " + std::to_string(c.master));
    font->GetGlyph(c.glyph)->GetBoundingBox(c.master, box, font->glyphs, 0.0, 0);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(font->GetGlyph(c.glyph)->advance[c.master].x, c.width);
  }
  // One step: undoing N restores M with it.
  EXARRAY<int32_t> others;
  // others collects the further glyphs restored by the same step. M is already put back in the
  // font, while N is returned for the caller to assign.
  std::unique_ptr<GLYPH> before(font->undo->Undo(font.get(), font->GetGlyph(n), n, nullptr, &others));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->advance[0].x, 610);
  ASSERT_EQ(others.count, 1);
  EXPECT_EQ(others.data[0], m);
  EXPECT_EQ(font->GetGlyph(m)->advance[0].x, 760);
}

TEST_F(MetricsAssistance, CopyRightAndWidthAndTheUntickedRowsAndTheClamp) {
  CMetricsAssistance& p = Open();
  int32_t n = -1, q = -1;
  font->FindGlyph("N", &n);
  font->FindGlyph("Q", &q);
  // .H copies the right sidebearing (45) less 20 units; .O is not ticked.
  p.List().SetCheck(RowOf(p, 0), TRUE);
  p.records[0].copyRight = 1;
  p.records[0].adjustment = -20;
  p.records[1].copyWidth = 1;
  p.records[1].adjustment = 100;
  EXPECT_EQ(p.ApplyMetrics(), 0);
  EXPECT_EQ(font->GetGlyph(n)->advance[0].x, 530 + 25);
  // .O's width setting is ignored while its row is unticked, so Q keeps 600.
  EXPECT_EQ(font->GetGlyph(q)->advance[0].x, 600);
  // A width past 16 bits: cut to 32767 and told.
  p.List().SetCheck(RowOf(p, 1), TRUE);
  p.records[1].percent = 1;
  // 10000% of Q's 600 adds 60000, far past 32767. ApplyMetrics then returns 1 instead of 0.
  p.records[1].adjustment = 10000;
  host_test::AnswerNextModal(IDOK);
  EXPECT_EQ(p.ApplyMetrics(), 1);
  EXPECT_EQ(font->GetGlyph(q)->advance[0].x, 32767);
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_NE(GetModalRequests()[0].text.find("32767"), std::string::npos);
}

TEST_F(MetricsAssistance, StoredBlockHoldsTickedOrSetRowsInListOrder) {
  struct Case {
    bool tickH, setO;
    std::vector<std::string> names;
  } cases[] = {{true, false, {".H"}},           // ticked without settings: stored, enabled
               {false, true, {".O"}},           // settings without a tick: stored, not enabled
               {false, false, {}},              // neither: no block at all
               {true, true, {".H", ".O"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tickH) + std::to_string(c.setO));
    font = MakeSpacingFont();
    // .O starts with stored settings (adjustment 7) but not enabled, so its row opens unticked.
    StoreBlock(*font, {{".O", 7, 0x401, 0}});
    CMetricsAssistance& p = Open();
    if (c.tickH) p.List().SetCheck(RowOf(p, 0), TRUE);
    // Clearing both fields leaves .O with no settings, so only a tick could still get it stored.
    if (!c.setO) {
      p.records[1].copyLeft = 0;
      p.records[1].adjustment = 0;
    }
    p.SendMessage(WM_COMMAND, IDOK, 0);
    std::vector<std::string> names;
    const std::vector<ENTRY> stored = ReadBlock(*font, &names);
    std::vector<std::string> sorted = names;
    // The block follows list order, which is not alphabetical, so names are sorted before
    // comparing.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, c.names);
    for (size_t i = 0; i < names.size(); i++) {
      // Only .H is ever ticked here, so it alone is stored as enabled.
      EXPECT_EQ(stored[i].enabled, names[i] == ".H" ? 1 : 0) << names[i];
      if (names[i] == ".O") EXPECT_EQ(stored[i].adjustment, 7);
    }
    // With no row to store, the block is left empty rather than holding a zero count.
    EXPECT_EQ(font->class_metrics_flags.size() == 0, c.names.empty());
    p.DestroyWindow();
    panel.reset();
  }
}

TEST_F(MetricsAssistance, CancelStoresNothingAndExportLeavesTheBlock) {
  StoreBlock(*font, {{".O", 7, 0x401, 1}});
  // A copy of the block's bytes before any edits, to show Cancel writes nothing back.
  const std::vector<uint8_t> block(font->class_metrics_flags.data(),
                                   font->class_metrics_flags.data() + font->class_metrics_flags.size());
  CMetricsAssistance& p = Open();
  p.List().SetCheck(RowOf(p, 0), TRUE);
  p.records[0].copyWidth = 1;
  test_files::TempFolder folder;
  ASSERT_TRUE(p.ExportClassData(folder.Path() + "m.qvc"));
  p.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(std::vector<uint8_t>(font->class_metrics_flags.data(),
                                 font->class_metrics_flags.data() + font->class_metrics_flags.size()),
            block);
  // The file has the tick and the setting of .H.
  auto other = MakeSpacingFont();
  const std::string text = test_files::ReadFile(folder.Path() + "m.qvc");
  // ReadClassFile returns 0 on success. GetClassMetricsFlags then gives class 0, .H, first.
  ASSERT_EQ(other->ReadClassFile(int32_t(text.size()), text.c_str()), 0);
  EXARRAY<CLASS_METRICS_FLAGS> read;
  other->GetClassMetricsFlags(&read);
  EXPECT_EQ(read.data[0].active, 1);
  EXPECT_EQ(read.data[0].width, 1);
  // A bad file: told, nothing changed.
  test_files::WriteFile(folder.Path() + "bad.qvc", "%%QUORVIN CLASSES\r\n%%CLASS .x\r\n%%WHAT\r\n");
  // The class count before the import, to show a failed import adds no class.
  const int32_t classes = font->classes.count;
  p.DestroyWindow();
  panel.reset();
  CMetricsAssistance& q = Open();
  host_test::AnswerNextModal(IDOK);
  EXPECT_FALSE(q.ImportClassData(folder.Path() + "bad.qvc"));
  EXPECT_EQ(font->classes.count, classes);
  ASSERT_FALSE(GetModalRequests().empty());
  EXPECT_NE(GetModalRequests().back().text.find("line 3"), std::string::npos) << GetModalRequests().back().text;
}

TEST_F(MetricsAssistance, NewClassIsCurrentAndAppliedTextGetsTheDot) {
  CMetricsAssistance& p = Open();
  p.NewClass();
  const int32_t cls = font->classes.count - 1;
  // A new class gets an empty member list and becomes the current row.
  EXPECT_STREQ(font->classes.data[cls], ".new: ");
  EXPECT_EQ(p.RowClass(p.currentRow), cls);
  p.currentRow = RowOf(p, 0);
  // Leading and trailing spaces are dropped and a dot is added; the row label then shows the new
  // name with its key N.
  p.GetDlgItem(CMetricsAssistance::kClassText)->SetWindowText("  H2: N' H ");
  p.ApplyClassText();
  EXPECT_STREQ(font->classes.data[0], ".H2: N' H");
  EXPECT_EQ(p.List().GetItemText(RowOf(p, 0), 0), ".H2, N");
}

TEST_F(MetricsAssistance, StripShowsTheKeyThenTheMembersAsSpaced) {
  // .H copies its left sidebearing, so the strip shows the members spaced to match H.
  StoreBlock(*font, {{".H", 0, 0x401, 1}});  // copy left
  CMetricsAssistance& p = Open();
  p.currentRow = RowOf(p, 0);
  CMetricsPreview& strip = p.Preview();
  strip.MoveWindow(0, 0, 240, 90);
  // Invalidating and running until idle lets the strip paint before its window is compared with
  // the reference image.
  strip.Invalidate(TRUE);
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(strip.GetSafeHwnd(), Golden("metrics_strip")));
}

}  // namespace
