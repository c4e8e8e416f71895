// The font window's commands on the selected glyphs and on the selection,
// on a real window: marks, Unicode removal, the default glyph, deletion
// with its question and its renumbering, the selection commands, opening
// the current glyph and the commands' enabled states.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/keyboard.h"
#include "tests/views/font/frame_fixture.h"
#include "ui/mark_dlg.h"
#include "ui/msg_dialogs.h"
#include "ui/name_suffix_dlg.h"
#include "ui/symbols_in_font_dlg.h"

namespace font_frame_test {
namespace {

// Runs the frame's update handler for the command through CCmdUI::DoUpdate; the EXPECT fails when
// no handler answers the id, so a command nobody handles cannot pass as simply disabled.
bool Enabled(FCHART* frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  EXPECT_TRUE(ui.DoUpdate(frame, 0));
  return ui.m_enabled;
}

// Glyph names in index order, so a whole ordering is checked in one comparison.
std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); i++) out.push_back(font.GetGlyph(i)->name);
  return out;
}

// n boxes named g0 to g(n-1) with no Unicode values; MakeFont leaves the font in glyph-index mode,
// so cell i shows glyph i, which the selection ranges below rely on.
std::unique_ptr<FONT> Many(int32_t n) {
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < n; ++i) glyphs.push_back(Box(("g" + std::to_string(i)).c_str(), {}));
  return MakeFont("Many", glyphs);
}

// Checks how marking notifies the main frame. With 31 glyphs selected, one QVGLYPH_MARKCHANGED is
// sent per glyph, carrying its index. With 32 there is a single notice whose wparam is -1.
TEST_F(FontFrameTest, MarkingRepaintsEachCellBelow32ChangedGlyphsAndTheChartFrom32) {
  struct Case {
    int32_t selected;
    std::vector<WPARAM> notices;
  } cases[] = {{31, {}}, {32, {WPARAM(-1)}}};
  // The 31-glyph case expects the indices 0 to 30 in order; they are filled in here because the
  // initializer leaves that list empty.
  for (int32_t i = 0; i < 31; ++i) cases[0].notices.push_back(WPARAM(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    FCHART* frame = Open(AddFont(Many(40)));
    FONT* font = frame->GetFont();
    // Cells 0 to selected-1, which are glyphs 0 to selected-1 in index mode.
    frame->GetChart()->SelectRange(0, c.selected - 1);
    EXPECT_FALSE(Enabled(frame, ID_FONT_MARK_NONE));  // no selected glyph has a mark
    EXPECT_TRUE(Enabled(frame, ID_FONT_MARK_RED));
    main.sent.clear();
    frame->SendMessage(WM_COMMAND, ID_FONT_MARK_BLUE, 0);
    std::vector<WPARAM> notices;
    for (const Sent& s : main.Of(QVGLYPH_MARKCHANGED)) notices.push_back(s.wparam);
    EXPECT_EQ(notices, c.notices);
    // The last selected glyph gets the blue value 170 and the first glyph left out keeps 0. For
    // example, with 31 selected, glyph 30 is 170 and glyph 31 is 0.
    EXPECT_EQ(font->GetGlyph(c.selected - 1)->mark, 170);
    EXPECT_EQ(font->GetGlyph(c.selected)->mark, 0);
    EXPECT_TRUE(Enabled(frame, ID_FONT_MARK_NONE));
    // The same mark again changes nothing and tells nobody.
    main.sent.clear();
    frame->SendMessage(WM_COMMAND, ID_FONT_MARK_BLUE, 0);
    EXPECT_TRUE(main.Of(QVGLYPH_MARKCHANGED).empty());
    // Mark None clears the mark on every selected glyph; glyph 0 stands for all of them.
    frame->SendMessage(WM_COMMAND, ID_FONT_MARK_NONE, 0);
    EXPECT_EQ(font->GetGlyph(0)->mark, 0);
    frame->DestroyWindow();
  }
}

// The cases run in turn on the same two selected glyphs, so each starts from the mark the case
// before left. Cancel in the third case therefore still reads 255, set by the second.
TEST_F(FontFrameTest, ACustomMarkComesFromTheMarkDialog) {
  FCHART* frame = Open(AddFont(Many(3)));
  FONT* font = frame->GetFont();
  frame->GetChart()->SelectRange(0, 1);
  struct Case {
    std::vector<std::pair<int32_t, std::string>> values;
    int32_t result;
    uint16_t mark;
  } cases[] = {
      {{{IDC_MARK_ON, "1"}, {IDC_MARK_VALUE, "42"}}, IDOK, 42},
      {{{IDC_MARK_ON, "1"}, {IDC_MARK_VALUE, "900"}}, IDOK, 255},  // cut to 255
      {{{IDC_MARK_ON, "1"}, {IDC_MARK_VALUE, "7"}}, IDCANCEL, 255},
      {{{IDC_MARK_ON, "0"}}, IDOK, 0},
  };
  for (const Case& c : cases) {
    // The answer and the control values are queued before the command opens IDD_MARK modally.
    host_test::AnswerDialog(IDD_MARK, c.result, c.values);
    frame->SendMessage(WM_COMMAND, ID_FONT_MARK_CUSTOM, 0);
    // Glyph 1 is the second selected glyph; glyph 2 lies outside the range 0..1 and must stay
    // unmarked in every case.
    EXPECT_EQ(font->GetGlyph(1)->mark, c.mark);
    EXPECT_EQ(font->GetGlyph(2)->mark, 0);
  }
  frame->DestroyWindow();
}

// In index mode the selected glyph loses all its values. In code-page mode only the value of the
// selected cell goes, so A keeps U+0041 after its U+0061 cell is cleared.
TEST_F(FontFrameTest, RemovingUnicodeInTheCodePageModeTakesOnlyTheCellsValue) {
  FCHART* frame = Open(AddFont(MakeFont("Two", {Box("A", {0x41, 0x61}), Box("B", {0x42})})));
  FONT* font = frame->GetFont();
  // Glyph-index mode: every value of the selected glyph goes.
  frame->GetChart()->SelectRange(1, 1);
  EXPECT_TRUE(Enabled(frame, ID_FONT_REMOVE_UNICODE));
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_FONT_REMOVE_UNICODE, 0);
  EXPECT_EQ(font->GetGlyph(1)->unicode, 0);
  ASSERT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  // The change notice for a Unicode removal carries lparam 2, against 6 for sorting and deleting.
  EXPECT_EQ(main.Of(QVFONT_CHANGED)[0].lparam, 2);
  // Now disabled, because the only selected glyph has no value left.
  EXPECT_FALSE(Enabled(frame, ID_FONT_REMOVE_UNICODE));
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_PAGES, 0);
  host_test::RunUntilIdle();
  ASSERT_EQ(font->mode, kModePages);
  CFontChart* chart = frame->GetChart();
  // The U+0061 cell is checked to show glyph 0 before the selection depends on it.
  const int32_t cell = font->CodeToCell(0x61);
  ASSERT_GE(cell, 0);
  ASSERT_EQ(font->CellToGlyph(cell), 0);
  chart->ClearSelection();
  chart->SetSelected(cell, true);
  frame->SendMessage(WM_COMMAND, ID_FONT_REMOVE_UNICODE, 0);
  EXPECT_EQ(font->GetGlyph(0)->FindUnicode(0x61), -1);
  EXPECT_GE(font->GetGlyph(0)->FindUnicode(0x41), 0);
  frame->DestroyWindow();
}

TEST_F(FontFrameTest, TheCurrentGlyphBecomesTheDefaultGlyph) {
  FCHART* frame = Open(AddFont(LatinFont()));
  FONT* font = frame->GetFont();
  CFontChart* chart = frame->GetChart();
  chart->SelectOnly(1);
  EXPECT_TRUE(Enabled(frame, ID_FONT_SELECT_DEFAULT));
  // default_character is set to the current glyph's name, here "B", and the font is marked
  // modified.
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECT_DEFAULT, 0);
  ASSERT_NE(font->default_character, nullptr);
  EXPECT_STREQ(font->default_character, "B");
  EXPECT_EQ(font->modified, 1);
  EXPECT_FALSE(Enabled(frame, ID_FONT_SELECT_DEFAULT));  // already the default
  frame->DestroyWindow();
}

// Deletion asks first, and Cancel removes nothing. With OK, glyph 3 goes and glyphs 4 to 9 move
// down one index. One QVGLYPH_REMAP, one QVFONT_CHANGED (lparam 6) and one QVFRAME_NOTIFY are
// sent. The chart shrinks to 9 cells and keeps one cell selected.
TEST_F(FontFrameTest, DeletingAsksForTheGlyphsThatGoAndRenumbersTheRest) {
  FCHART* frame = Open(AddFont(Many(10)));
  FONT* font = frame->GetFont();
  CFontChart* chart = frame->GetChart();
  chart->SelectOnly(3);
  EXPECT_TRUE(Enabled(frame, ID_FONT_DELETE));
  // No: nothing goes.
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);
  frame->SendMessage(WM_COMMAND, ID_FONT_DELETE, 0);
  EXPECT_EQ(font->GlyphCount(), 10);
  // Yes: glyph 3 goes, 4 to 9 become 3 to 8; the windows get the table.
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_FONT_DELETE, 0);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g2", "g4", "g5", "g6", "g7", "g8", "g9"}));
  ASSERT_EQ(main.Of(QVGLYPH_REMAP).size(), 1u);
  ASSERT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  EXPECT_EQ(main.Of(QVFONT_CHANGED)[0].lparam, 6);
  EXPECT_EQ(chart->cell_count, 9);
  EXPECT_EQ(chart->GetSelectedCount(), 1);
  EXPECT_EQ(main.Of(QVFRAME_NOTIFY).size(), 1u);
  frame->DestroyWindow();
}

// A code-page cell showing one of A's two values: deleting it removes only U+0061, and both glyphs
// remain.
TEST_F(FontFrameTest, DeletingOneOfTwoCellsOfAGlyphAsksNothingAndTakesOnlyThatValue) {
  FCHART* frame = Open(AddFont(MakeFont("Two", {Box("A", {0x41, 0x61}), Box("B", {0x42})})));
  FONT* font = frame->GetFont();
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_PAGES, 0);
  host_test::RunUntilIdle();
  CFontChart* chart = frame->GetChart();
  chart->SelectOnly(font->CodeToCell(0x61));
  // No question: a modal loop without an answer fails the test.
  frame->SendMessage(WM_COMMAND, ID_FONT_DELETE, 0);
  ASSERT_EQ(font->GlyphCount(), 2);
  EXPECT_EQ(font->GetGlyph(0)->FindUnicode(0x61), -1);
  EXPECT_GE(font->GetGlyph(0)->FindUnicode(0x41), 0);
  frame->DestroyWindow();
}

// Inverting a selection of 1 of 6 cells leaves 5. Select Modified stays disabled until glyph 4 is
// flagged modified. Without Shift it replaces the selection; with Shift held it adds to it, giving
// glyph 0 plus glyph 4, or 2.
TEST_F(FontFrameTest, SelectionCommands) {
  FCHART* frame = Open(AddFont(Many(6)));
  FONT* font = frame->GetFont();
  CFontChart* chart = frame->GetChart();
  chart->SelectOnly(1);
  frame->SendMessage(WM_COMMAND, ID_FONT_INVERT_SELECTION, 0);
  EXPECT_EQ(chart->GetSelectedCount(), 5);
  EXPECT_FALSE(chart->IsSelected(1));
  frame->SendMessage(WM_COMMAND, ID_FONT_DESELECT, 0);
  EXPECT_FALSE(chart->HasSelection());
  EXPECT_FALSE(Enabled(frame, ID_FONT_DESELECT));
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECT_ALL, 0);
  EXPECT_EQ(chart->GetSelectedCount(), 6);
  // Modified glyphs: alone, or with Shift added to the selection.
  EXPECT_FALSE(Enabled(frame, ID_FONT_SELECT_MODIFIED));
  font->GetGlyph(4)->SetModified(1);
  EXPECT_TRUE(Enabled(frame, ID_FONT_SELECT_MODIFIED));
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECT_MODIFIED, 0);
  EXPECT_EQ(chart->GetSelectedCount(), 1);
  EXPECT_TRUE(chart->IsSelected(4));
  chart->SelectOnly(0);
  // Shift is held only while the command runs and is released before the checks, so later code
  // sees the key up.
  SetKeyState(VK_SHIFT, true);
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECT_MODIFIED, 0);
  SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(chart->GetSelectedCount(), 2);
  frame->DestroyWindow();
}

// In names mode, B's cell shows a glyph and cell 'Z' is an empty slot of the encoding. Cancel
// creates nothing. With KeepReplacedGlyphs on, the count grows by 2: a glyph for Z and a new empty
// B, while the old B stays under another name.
TEST_F(FontFrameTest, CreatingGlyphsOverGlyphsAsksAndMayKeepThem) {
  FCHART* frame = Open(AddFont(LatinFont()));
  FONT* font = frame->GetFont();
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
  host_test::RunUntilIdle();
  CFontChart* chart = frame->GetChart();
  const int32_t cellB = font->GlyphToCell(1);
  chart->ClearSelection();
  chart->SetSelected(cellB, true);
  chart->SetSelected('Z', true);  // an empty slot of the encoding
  const int32_t before = font->GlyphCount();
  // Cancel: nothing is made.
  host_test::AnswerDialog(IDD_SYMBOLS_IN_FONT, IDCANCEL);
  frame->SendMessage(WM_COMMAND, ID_FONT_CREATE_GLYPHS, 0);
  EXPECT_EQ(font->GlyphCount(), before);
  // Replace, keeping: B stays under another name, both cells get new glyphs.
  KeepReplacedGlyphs() = true;
  host_test::AnswerDialog(IDD_SYMBOLS_IN_FONT, IDOK);
  frame->SendMessage(WM_COMMAND, ID_FONT_CREATE_GLYPHS, 0);
  KeepReplacedGlyphs() = false;
  EXPECT_EQ(font->GlyphCount(), before + 2);
  EXPECT_GE(font->CellToGlyph('Z'), 0);
  EXPECT_EQ(font->GetCellGlyph(cellB)->nodeCount, 0);  // a new, empty B
  frame->DestroyWindow();
}

// Font Edit sends QVGLYPH_EDIT with the current glyph (2) and lparam 0; Open Glyph sends
// QVGLYPH_EDITNEW for the same glyph.
TEST_F(FontFrameTest, FontEditOpensTheCurrentGlyph) {
  FCHART* frame = Open(AddFont(LatinFont()));
  frame->GetChart()->SelectOnly(2);
  EXPECT_TRUE(Enabled(frame, ID_FONT_EDIT));
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_FONT_EDIT, 0);
  ASSERT_EQ(main.Of(QVGLYPH_EDIT).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_EDIT)[0].wparam, 2u);
  EXPECT_EQ(main.Of(QVGLYPH_EDIT)[0].lparam, 0);
  // A new glyph window on it.
  EXPECT_TRUE(Enabled(frame, ID_FONT_OPEN_GLYPH));
  frame->SendMessage(WM_COMMAND, ID_FONT_OPEN_GLYPH, 0);
  ASSERT_EQ(main.Of(QVGLYPH_EDITNEW).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_EDITNEW)[0].wparam, 2u);
  frame->DestroyWindow();
}

}  // namespace
}  // namespace font_frame_test

namespace font_frame_test {
namespace {

// The font window's commands of many glyphs in the states that decide them:
// nothing selected, an empty named cell selected, a glyph selected (one and
// two masters), the glyph-index mode, and a locked font (a glyph selected
// while a long operation holds the window): every command disabled.
TEST_F(FontFrameTest, CommandStatesFollowTheSelectionTheCellsAndTheMode) {
  // kStates counts the states and sizes each case's row, so the six flags of a row follow this
  // enum's order.
  enum State { kNothing, kEmptyCell, kGlyph, kTwoMasters, kIndexMode, kLocked, kStates };
  struct Case {
    UINT id;
    bool enabled[kStates];
  } cases[] = {
      {ID_FONT_MARK_RED, {false, true, true, true, true, false}},
      {ID_FONT_MARK_NONE, {false, false, false, false, false, false}},
      {ID_FONT_REMOVE_UNICODE, {false, false, true, true, true, false}},
      {ID_FONT_DELETE, {false, false, true, true, true, false}},
      {ID_FONT_CREATE_IF_EMPTY, {false, true, false, false, false, false}},
      {ID_FONT_COPY, {false, false, true, true, true, false}},
      {ID_FONT_CUT, {false, false, true, true, true, false}},
      {ID_FONT_DESELECT, {false, true, true, true, true, false}},
      {ID_FONT_SELECT_ALL, {true, true, true, true, true, false}},
      {ID_FONT_SORT_BY_NAME, {true, true, true, true, true, false}},
      {ID_FONT_SORT_BY_CELLS, {true, true, true, true, false, false}},
      {ID_FONT_SAVE_ENCODING, {false, false, false, false, true, false}},
      {ID_FONT_MARK_CUSTOM, {false, true, true, true, true, false}},
      {32908 /* ActionHMirror */, {false, false, true, true, true, false}},
      {ID_FONT_REENCODE, {true, true, true, true, false, false}},
      {ID_FONT_RENAME, {false, false, false, false, true, false}},  // the current cell (0) shows a glyph in index mode only
      {32816 /* ActionAutohinting: another part of the program */, {false, false, false, false, false, false}},
  };
  // The second font gets a Weight axis before it opens, so the two-master state has its own
  // window. Both windows then switch to names mode, so the chart has filled cells and empty
  // encoding slots alike.
  auto two = LatinFont("Two");
  ASSERT_TRUE(two->DefineAxis("Weight"));
  FCHART* one = Open(AddFont(LatinFont("One")));
  FCHART* twoFrame = Open(AddFont(std::move(two)));
  for (FCHART* f : {one, twoFrame}) {
    f->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
    host_test::RunUntilIdle();
  }
  FONT* font = one->GetFont();
  // B's cell is looked up through GlyphToCell rather than assumed to be code 0x42.
  const int32_t glyphCell = font->GlyphToCell(1);  // B
  const int32_t emptyCell = 'Z';                     // the standard encoding's Z, no glyph
  ASSERT_GE(glyphCell, 0);
  ASSERT_LT(font->CellToGlyph(emptyCell), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    for (int32_t state = 0; state < kStates; ++state) {
      // Only the two-master state uses the second window; every other state reuses the first.
      FCHART* frame = state == kTwoMasters ? twoFrame : one;
      CFontChart* chart = frame->GetChart();
      // Index mode is entered for this state alone and left again at its end, so the next state
      // sees names mode once more.
      if (state == kIndexMode) {
        frame->SendMessage(WM_COMMAND, ID_FONT_MODE_INDEX, 0);
        host_test::RunUntilIdle();
      }
      chart->ClearSelection();
      if (state == kEmptyCell) chart->SetSelected(emptyCell, true);
      if (state == kGlyph || state == kTwoMasters || state == kIndexMode || state == kLocked)
        chart->SetSelected(frame->GetFont()->GlyphToCell(1), true);
      // QVFRAME_LOCKUI with wparam 1 locks the window and 0 unlocks it below; while locked, every
      // listed command must report disabled.
      if (state == kLocked) frame->SendMessage(QVFRAME_LOCKUI, 1, 0);
      EXPECT_EQ(Enabled(frame, c.id), c.enabled[state]) << "state " << state;
      if (state == kLocked) {
        // Run anyway (an accelerator), it changes nothing.
        const uint16_t mark = frame->GetFont()->GetGlyph(1)->mark;
        // Only the red mark is actually sent while locked. Comparing the mark before and after
        // shows that the handler itself refuses, not just the update.
        if (c.id == ID_FONT_MARK_RED) frame->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(mark, frame->GetFont()->GetGlyph(1)->mark);
        frame->SendMessage(QVFRAME_LOCKUI, 0, 0);
      }
      if (state == kIndexMode) {
        frame->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
        host_test::RunUntilIdle();
      }
    }
  }
}

}  // namespace
}  // namespace font_frame_test

namespace font_frame_test {
namespace {

// Without replace, a name that already has a suffix joins the new one with '_' in place of its
// dot. With replace, the old suffix is dropped first. A suffix without a leading dot is appended
// as given.
TEST(SuffixedGlyphName, JoinsOrReplacesTheSuffix) {
  struct Case {
    const char* name;
    const char* suffix;
    bool replace;
    const char* result;
  } cases[] = {
      {"a", ".smcp", false, "a.smcp"},
      {"a.alt", ".smcp", false, "a.alt_smcp"},
      {"a.alt", ".smcp", true, "a.smcp"},
      {"a", ".smcp", true, "a.smcp"},
      {"a.alt", "x", false, "a.altx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + c.suffix);
    EXPECT_EQ(SuffixedGlyphName(c.name, c.suffix, c.replace), c.result);
  }
  // Cut at 255 characters.
  EXPECT_EQ(SuffixedGlyphName(std::string(300, 'n'), ".smcp", false).size(), 255u);
}

// Renames the two selected glyphs and leaves b alone. Glyph "a" loses U+0061 when it becomes
// a.smcp. One QVFONT_CHANGED with lparam 0 is sent, and both renamed glyphs stay selected.
TEST_F(FontFrameTest, AddSuffixRenamesTheSelectedGlyphsAndSelectsThem) {
  FCHART* frame = Open(AddFont(MakeFont("S", {Box("a", {0x61}), Box("a.alt", {}), Box("b", {0x62})})));
  FONT* font = frame->GetFont();
  frame->GetChart()->SelectRange(0, 1);
  // ReplaceNameSuffix is global; false joins suffixes, which gives a.alt_smcp below.
  ReplaceNameSuffix() = false;
  host_test::AnswerDialog(IDD_NAME_SUFFIX, IDOK, {{IDC_SUFFIX_EDIT, ".smcp"}});
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_FONT_NAME_SUFFIX, 0);
  EXPECT_STREQ(font->GetGlyph(0)->name, "a.smcp");
  EXPECT_EQ(font->GetGlyph(0)->unicode, 0);  // a variant keeps no value of its own
  EXPECT_STREQ(font->GetGlyph(1)->name, "a.alt_smcp");
  EXPECT_STREQ(font->GetGlyph(2)->name, "b");
  ASSERT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  EXPECT_EQ(main.Of(QVFONT_CHANGED)[0].lparam, 0);
  EXPECT_EQ(frame->GetChart()->GetSelectedCount(), 2);
  // Cancel renames nothing.
  host_test::AnswerDialog(IDD_NAME_SUFFIX, IDCANCEL);
  frame->SendMessage(WM_COMMAND, ID_FONT_NAME_SUFFIX, 0);
  EXPECT_STREQ(font->GetGlyph(0)->name, "a.smcp");
  frame->DestroyWindow();
}

// Each list choice fills the suffix box with its suffix. Because the glyph keeps its new name
// between rounds, each suffix joins the previous ones: b.ss03, then b.ss03_zero, then
// b.ss03_zero_smcp.
TEST_F(FontFrameTest, TheSuffixListNamesEachSuffixAndAChoiceFillsTheBox) {
  FCHART* frame = Open(AddFont(MakeFont("S", {Box("b", {0x62})})));
  FONT* font = frame->GetFont();
  frame->GetChart()->SelectOnly(0);
  ReplaceNameSuffix() = false;
  struct Case {
    const char* item;
    const char* name;
  };
  const Case cases[] = {{"Stylistic Set 3", "b.ss03"}, {"Slashed Zero", "b.ss03_zero"}, {"Small Capitals", "b.ss03_zero_smcp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    host_test::AnswerDialog(IDD_NAME_SUFFIX, IDOK, {{IDC_SUFFIX_LIST, c.item}});
    frame->SendMessage(WM_COMMAND, ID_FONT_NAME_SUFFIX, 0);
    EXPECT_STREQ(font->GetGlyph(0)->name, c.name);
  }
  frame->DestroyWindow();
}

}  // namespace
}  // namespace font_frame_test
