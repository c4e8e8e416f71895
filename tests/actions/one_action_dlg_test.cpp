// The single-action dialog headless: OK applies the chosen prototype with
// the parameters typed on its page as one undo step, Cancel changes
// nothing and forgets the last action, a committed page relabels its tree
// item, the targets of each kind of window, and repeating on a glyph
// window's current master.
#include "actions/dialogs/one_action_dlg.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/pages/action_pages.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/actions/typed_action.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/support/recording_window.h"
#include "tests/support_host/host_harness.h"

namespace {

using action_test::Box;
using glyph_test::AddSquare;

// Control ids of the x and y edit fields on the shift page, into which the tests type the offsets.
constexpr int32_t kShiftX = 1434;
constexpr int32_t kShiftY = 1435;

// Takes an undo snapshot of one glyph without a font; the unique_ptr frees the returned block, and
// the bytes let a test compare glyphs exactly.
std::vector<uint8_t> Bytes(const GLYPH* g) {
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block(WriteUndoSnapshot(nullptr, g, &length));
  return std::vector<uint8_t>(block.get(), block.get() + length);
}

// The dialog, with `steps` run once it is set up (they end it).
class SteppedOneAction : public COneAction {
 public:
  using COneAction::COneAction;
  std::function<void(SteppedOneAction&)> steps;
  void PressOK() { OnOK(); }
  void PressCancel() { OnCancel(); }
  // The page belongs to the prototype at the current action index, so it is meaningful only while
  // an action item is selected.
  CWnd* Page() const { return dynamic_cast<CWnd*>(ActionPrototype(CurrentActionIndex())->page.get()); }
  CTreeCtrl* Tree() const { return Control<CTreeCtrl>(kTree); }

 protected:
  // The steps run after the base set-up has built the tree and pages. Because they end the dialog
  // with OK or Cancel, DoModal returns without any real input.
  BOOL OnInitDialog() override {
    const BOOL r = COneAction::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class OneAction : public host_test::HostTest {
 protected:
  // Each test starts from fresh prototypes, with no action current and no last action. The
  // recording main window answers the current-font queries with this font and index 0.
  void SetUp() override {
    HostTest::SetUp();
    InstallActionPages();
    CreateActionPrototypes();
    CurrentActionIndex() = -1;
    LastAppliedAction() = -1;
    SetMainWindow(main.GetHandle());
    main.SetResult(QVFONT_GETCURRENT, reinterpret_cast<LRESULT>(font.get()));
    main.SetResult(QVFONT_GETCURRENTINDEX, 0);
    // The main frame's part: a glyph saved for undo goes into its font's
    // buffer.
    main.OnMessage([this](const RecordingWindow::Message& m) {
      if (m.message == QVGLYPH_SAVEUNDO)
        font->undo->SaveState(font.get(), font->GetGlyph(int32_t(m.wparam)), int32_t(m.wparam), UNDO_KIND_PLAIN);
    });
    // Glyphs 0..3: squares at x 100; glyph 4 has two masters.
    for (int32_t i = 0; i < 5; i++) {
      GLYPH* g = new GLYPH(i < 4 ? 1 : 2);
      AddSquare(*g, 100, 0, 300);
      font->glyphs->Append(&g, 1);
    }
  }
  // Clears the main window, prototypes, page factory and modal script, so no global state carries
  // over into the next test.
  void TearDown() override {
    SetMainWindow(nullptr);
    DestroyActionPrototypes();
    SetActionPageFactory(nullptr);
    ClearModalAnswers();
    ClearModalRequests();
    HostTest::TearDown();
  }
  std::vector<std::vector<uint8_t>> Snapshot() const {
    std::vector<std::vector<uint8_t>> out;
    for (int32_t g = 0; g < font->GlyphCount(); g++) out.push_back(Bytes(font->GetGlyph(g)));
    return out;
  }
  int32_t Left(int32_t g, int32_t m = 0) const { return Box(*font->GetGlyph(g), m).left; }
  // Runs the dialog on glyph `glyph` of a glyph window: shift chosen in the
  // tree, (dx, dy) typed on its page, then OK or Cancel.
  intptr_t RunShift(int32_t glyph, const char* dx, const char* dy, bool ok) {
    // An ASSERT inside the steps lambda returns only from the lambda, not from RunShift.
    SteppedOneAction dialog(nullptr);
    dialog.currentGlyph = glyph;
    dialog.steps = [&](SteppedOneAction& d) {
      d.Tree()->SelectItem(d.ItemOf(kActionShift));
      ASSERT_EQ(CurrentActionIndex(), kActionShift);
      ASSERT_NE(d.Page(), nullptr);
      d.Page()->GetDlgItem(kShiftX)->SetWindowText(dx);
      d.Page()->GetDlgItem(kShiftY)->SetWindowText(dy);
      if (ok) d.PressOK();
      else d.PressCancel();
    };
    return dialog.DoModal();
  }

  RecordingWindow main;
  std::unique_ptr<FONT> font = std::make_unique<FONT>(0);
};

TEST_F(OneAction, OkAppliesTheTypedShiftToTheCurrentGlyphAsOneUndoStep) {
  const auto before = Snapshot();
  // Shifting by 25 and -7 takes glyph 1's left edge from 100 to 125 and its lowest y from 0 to -7.
  // The other four glyphs must match their snapshots.
  EXPECT_EQ(RunShift(1, "25", "-7", true), IDOK);
  EXPECT_EQ(Left(1), 125);
  const SHORTRECT box = Box(*font->GetGlyph(1), 0);
  EXPECT_EQ(std::min(box.top, box.bottom), -7);
  for (int32_t g : {0, 2, 3, 4}) EXPECT_EQ(Bytes(font->GetGlyph(g)), before[size_t(g)]) << g;
  // The prototype keeps what was typed; the page is gone.
  EXPECT_EQ(ActionPrototype(kActionShift)->FormatParams(), "25 -7 0");
  EXPECT_EQ(ActionPrototype(kActionShift)->page, nullptr);
  EXPECT_EQ(LastAppliedAction(), kActionShift);
  // Drops the font queries and UI locks, leaving only the begin, save, item and end sequence of a
  // single batch.
  std::vector<UINT> sequence;
  for (const auto& m : main.Messages())
    if (m.message != QVFONT_GETCURRENT && m.message != QVFONT_GETCURRENTINDEX && m.message != QVFRAME_LOCKUI)
      sequence.push_back(m.message);
  EXPECT_EQ(sequence, (std::vector<UINT>{QVGLYPH_BATCHBEGIN, QVGLYPH_SAVEUNDO, QVGLYPH_BATCHITEM,
                                         QVGLYPH_BATCHEND}));
  for (const ModalRequest& r : GetModalRequests()) EXPECT_NE(r.templateId, 555u);  // no question
  // One undo gives the font back byte for byte.
  GLYPH* restored = font->undo->Undo(font.get(), font->GetGlyph(1), 1, nullptr, nullptr);
  ASSERT_NE(restored, nullptr);
  delete font->glyphs->data[1];
  font->glyphs->data[1] = restored;
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(font->undo->CanUndo(1));
}

TEST_F(OneAction, CancelChangesNothingAndForgetsTheLastAction) {
  // A last action set beforehand shows that Cancel resets it to -1 as well as leaving glyphs, the
  // modified flag, the undo buffer and messages untouched.
  LastAppliedAction() = kActionShift;
  const auto before = Snapshot();
  EXPECT_EQ(RunShift(1, "40", "0", false), IDCANCEL);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(font->modified, 0);
  EXPECT_FALSE(font->undo->CanUndo(1));
  EXPECT_TRUE(main.MessagesOf(QVGLYPH_BATCHBEGIN).empty());
  EXPECT_EQ(LastAppliedAction(), -1);
  EXPECT_EQ(ActionPrototype(kActionShift)->page, nullptr);
}

TEST_F(OneAction, ACommittedPageRelabelsItsTreeItem) {
  SteppedOneAction dialog(nullptr);
  dialog.steps = [&](SteppedOneAction& d) {
    d.Tree()->SelectItem(d.ItemOf(kActionShift));
    ASSERT_NE(d.Page(), nullptr);
    d.Page()->GetDlgItem(kShiftX)->SetWindowText("33");
    // QVFRAME_NOTIFY with 1 commits the page's text into the prototype, and the tree item then
    // takes the prototype's new description, which contains 33.
    d.SendMessage(QVFRAME_NOTIFY, 1, 0);
    std::string expected;
    ActionPrototype(kActionShift)->Describe(expected);
    EXPECT_NE(expected.find("33"), std::string::npos) << expected;
    EXPECT_EQ(d.Tree()->GetItemText(d.ItemOf(kActionShift)), expected);
    // Choosing a group item leaves the action: OK is refused.
    d.Tree()->SelectItem(d.Tree()->GetRootItem());
    EXPECT_EQ(CurrentActionIndex(), -1);
    EXPECT_EQ(ActionPrototype(kActionShift)->page, nullptr);
    // OK is refused while no action is selected, so the dialog stays open until the Cancel that
    // follows it.
    d.PressOK();
    d.PressCancel();
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The committed 33 survives the Cancel as the prefix of the prototype's parameter text.
  EXPECT_EQ(ActionPrototype(kActionShift)->FormatParams().rfind("33 ", 0), 0u);
}

TEST_F(OneAction, TargetsOfEachKindOfWindow) {
  // The four cells are reversed, so cell i holds glyph 3 - i; glyph 4 is in no cell.
  font->mode = 1;  // cells hold glyph indexes: cell i is glyph 3 - i
  const int32_t cells[] = {3, 2, 1, 0};
  font->cells->count = 0;
  font->cells->Append(cells, 4);
  font->cells_valid = 1;
  // One 32-bit word whose bits 1 and 2 select cells 1 and 2, which hold glyphs 2 and 1.
  const std::vector<uint32_t> cells1and2 = {(1u << 1) | (1u << 2)};
  const std::vector<uint32_t> none = {0};
  struct Case {
    const char* what;
    int32_t first, last, glyph;
    const std::vector<uint32_t>* selection;
    bool entire;
    std::vector<int32_t> moved;
  } cases[] = {
      {"glyph window", -1, -1, 2, nullptr, false, {2}},
      {"font window, selected cells", 0, 3, -1, &cells1and2, false, {1, 2}},
      {"font window, current cell only", 3, 3, -1, &none, false, {0}},
      {"entire font ignores the selection", 0, 3, -1, &cells1and2, true, {0, 1, 2, 3, 4}},
      {"no glyph", -1, -1, -1, nullptr, false, {}},
  };
  // Every case shifts by 10 using the prototype's parameters, since ApplyToGlyphs runs the
  // prototype of the given index.
  ActionPrototype(kActionShift)->ParseParams("10 0 0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> lefts;
    // Left edges are read again for each case because earlier cases have already moved some
    // glyphs.
    for (int32_t g = 0; g < font->GlyphCount(); g++) lefts.push_back(Left(g));
    COneAction repeat(nullptr);
    repeat.firstCell = c.first;
    repeat.lastCell = c.last;
    repeat.currentGlyph = c.glyph;
    repeat.selection = c.selection;
    repeat.entireFont = c.entire;
    // Even with no glyph to act on, ApplyToGlyphs reports true.
    EXPECT_TRUE(repeat.ApplyToGlyphs(nullptr, kActionShift));
    for (int32_t g = 0; g < font->GlyphCount(); g++) {
      const bool moved = std::find(c.moved.begin(), c.moved.end(), g) != c.moved.end();
      EXPECT_EQ(Left(g), lefts[size_t(g)] + (moved ? 10 : 0)) << g;
    }
  }
}

TEST_F(OneAction, RepeatAppliesTheLastParametersOnTheCallersMasterOnly) {
  ASSERT_EQ(RunShift(1, "15", "0", true), IDOK);
  ASSERT_EQ(LastAppliedAction(), kActionShift);
  // A glyph window on glyph 4, master 1, asks for the repeat: no dialog.
  const int32_t left0 = Left(4, 0);
  const int32_t left1 = Left(4, 1);
  COneAction repeat(nullptr);
  repeat.currentGlyph = 4;
  // Choice 2 limits the repeat to master 1 of glyph 4, which moves by the 15 typed earlier while
  // master 0 stays.
  repeat.masterChoice = 2;
  ClearModalRequests();
  EXPECT_TRUE(repeat.ApplyToGlyphs(nullptr, LastAppliedAction()));
  EXPECT_EQ(Left(4, 0), left0);
  EXPECT_EQ(Left(4, 1), left1 + 15);
  // No modal request was recorded, so the repeat applied the parameters without opening a dialog.
  EXPECT_TRUE(GetModalRequests().empty());
  // A negative index applies nothing.
  EXPECT_TRUE(repeat.ApplyToGlyphs(nullptr, -1));
  EXPECT_EQ(Left(4, 1), left1 + 15);
}

TEST_F(OneAction, TheMasterRowStartsAtAllMastersAndItsChoiceIsApplied) {
  // Adding an axis gives two masters, so the master list holds an all-masters entry plus one entry
  // per master.
  font->design_space->AddAxis("Weight");
  ASSERT_EQ(font->design_space->master_count, 2);
  const int32_t left0 = Left(4, 0);
  const int32_t left1 = Left(4, 1);
  SteppedOneAction dialog(nullptr);
  dialog.currentGlyph = 4;
  dialog.masterChoice = 1;  // what a glyph window on master 0 sets
  dialog.steps = [&](SteppedOneAction& d) {
    auto* masters = d.Control<CComboBox>(COneAction::kMasterList);
    ASSERT_NE(masters, nullptr);
    EXPECT_EQ(masters->GetCount(), 3);
    // The list opens on all masters even though masterChoice is 1. Choosing entry 2 then limits
    // the shift of 20 to master 1.
    EXPECT_EQ(masters->GetCurSel(), 0);
    masters->SetCurSel(2);
    d.Tree()->SelectItem(d.ItemOf(kActionShift));
    d.Page()->GetDlgItem(kShiftX)->SetWindowText("20");
    d.Page()->GetDlgItem(kShiftY)->SetWindowText("0");
    d.PressOK();
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(Left(4, 0), left0);
  EXPECT_EQ(Left(4, 1), left1 + 20);
}

}  // namespace
