// The font window's clipboard commands on real windows: the blocks Copy
// writes, where Paste puts glyphs, Append, the update messages by count,
// master counts, Cut, components copied with their base glyph, and blocks
// that do not read.
#include <memory>
#include <string>
#include <vector>

#include "platform/host/clipboard.h"
#include "platform/host/message_box.h"
#include "tests/views/font/frame_fixture.h"
#include "ui/msg_dialogs.h"
#include "ui/symbols_in_font_dlg.h"

namespace font_frame_test {
namespace {

// Runs the frame's update handler for the command, expects it to be handled, and returns whether
// it enabled the command.
bool Enabled(FCHART* frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  EXPECT_TRUE(ui.DoUpdate(frame, 0));
  return ui.m_enabled;
}

// Glyph i is a box named prefix + i whose right edge is 100 + i, so RightEdge tells the copies
// apart.
std::unique_ptr<FONT> Many(int32_t n, const char* prefix = "g") {
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < n; ++i) glyphs.push_back(Box((prefix + std::to_string(i)).c_str(), {}, 10, 0, 100 + i, 300));
  return MakeFont("Many", glyphs);
}

// The right edge of the glyph's box (its first LINE node).
int32_t RightEdge(const GLYPH* g) { return g->GetNode(1)->Points()[0].x; }

// Emptying the clipboard in TearDown keeps one test's blocks from reaching the next test.
void ClearClipboard(HWND owner) {
  OpenClipboard(owner);
  EmptyClipboard();
  CloseClipboard();
}

class ClipboardTest : public FontFrameTest {
 protected:
  void TearDown() override {
    ClearClipboard(main.GetSafeHwnd());
    FontFrameTest::TearDown();
  }
  // Copies cells first..last of a new window on the font; the window stays.
  FCHART* CopyFrom(std::unique_ptr<FONT> font, int32_t first, int32_t last) {
    FCHART* frame = Open(AddFont(std::move(font)));
    frame->GetChart()->SelectRange(first, last);
    // Copy is enabled only with a selection, and here at least one cell is selected.
    EXPECT_TRUE(Enabled(frame, ID_FONT_COPY));
    frame->SendMessage(WM_COMMAND, ID_FONT_COPY, 0);
    return frame;
  }
  // An empty font in names mode (the standard encoding's cells).
  FCHART* OpenNamesTarget() { return OpenInNamesMode(); }
};

TEST_F(ClipboardTest, CopyPutsTheCollectionAndTheNamesAsText) {
  GLYPH* unnamed = Box(nullptr, {});
  FCHART* frame = CopyFrom(MakeFont("Src", {Box("A", {0x41}), Box("B", {0x42}), unnamed}), 0, 2);
  std::string text;
  OpenClipboard(main.GetSafeHwnd());
  EXPECT_TRUE(GetClipboardText(text));
  CloseClipboard();
  // Each named glyph adds a slash and its name; the unnamed third glyph adds nothing.
  EXPECT_EQ(text, "/A/B");
  EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat("QV4 Glyph Collection")));
  EXPECT_TRUE(Enabled(frame, ID_FONT_PASTE));
  EXPECT_TRUE(Enabled(frame, ID_FONT_APPEND));
  // Only unnamed glyphs: the collection without text.
  frame->GetChart()->ClearSelection();
  frame->GetChart()->SetSelected(2, true);
  frame->SendMessage(WM_COMMAND, ID_FONT_COPY, 0);
  // With no named glyph there is no text format, but the collection is still written.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat("QV4 Glyph Collection")));
  // Nothing selected: nothing to copy.
  frame->GetChart()->ClearSelection();
  EXPECT_FALSE(Enabled(frame, ID_FONT_COPY));
  frame->DestroyWindow();
}

// The first case fills both selected cells and then the cell after the last selected one, 10; the
// second fills only the first of five selected cells, because one glyph was copied.
TEST_F(ClipboardTest, PasteFillsTheSelectedCellsThenTheCellsAfterTheLast) {
  struct Case {
    std::vector<int32_t> selected;
    int32_t copied;
    std::vector<int32_t> filled;
  } cases[] = {
      {{5, 9}, 3, {5, 9, 10}},
      {{5, 6, 7, 8, 9}, 1, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copied);
    CopyFrom(Many(3), 0, c.copied - 1);
    FCHART* target = OpenNamesTarget();
    FONT* font = target->GetFont();
    CFontChart* chart = target->GetChart();
    chart->ClearSelection();
    for (int32_t cell : c.selected) chart->SetSelected(cell, true);
    // The log is cleared so that only the paste's messages are counted.
    main.sent.clear();
    target->SendMessage(WM_COMMAND, ID_FONT_PASTE, 0);
    std::vector<int32_t> filled;
    for (int32_t cell = 0; cell < 20; ++cell)
      if (font->CellToGlyph(cell) >= 0) filled.push_back(cell);
    EXPECT_EQ(filled, c.filled);
    // The k-th filled cell holds the k-th copied glyph, with right edges 100, 101, 102 in order.
    for (size_t k = 0; k < filled.size(); ++k)
      EXPECT_EQ(RightEdge(font->GetCellGlyph(filled[k])), 100 + int32_t(k)) << k;
    EXPECT_EQ(font->modified, 1);
    // One frame notification is sent per paste, whatever the number of glyphs.
    EXPECT_EQ(main.Of(QVFRAME_NOTIFY).size(), 1u);
    // The pasted glyphs' cells are selected.
    EXPECT_EQ(chart->GetSelectedCount(), int32_t(c.filled.size()));
  }
}

TEST_F(ClipboardTest, PasteWithoutSelectionOrInGlyphIndexModeAppends) {
  CopyFrom(Many(2, "x"), 0, 1);
  FCHART* target = Open(AddFont(Many(3)));
  FONT* font = target->GetFont();
  // A selection in glyph-index mode still appends, so the copies land at indices 3 and 4 after
  // g0..g2.
  target->GetChart()->SelectOnly(0);  // glyph-index mode: appended all the same
  main.sent.clear();
  target->SendMessage(WM_COMMAND, ID_FONT_PASTE, 0);
  ASSERT_EQ(font->GlyphCount(), 5);
  EXPECT_STREQ(font->GetGlyph(3)->name, "x0");
  EXPECT_STREQ(font->GetGlyph(4)->name, "x1");
  EXPECT_STREQ(font->GetGlyph(0)->name, "g0");
  ASSERT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  EXPECT_EQ(main.Of(QVFONT_CHANGED)[0].lparam, 6);
  EXPECT_TRUE(target->GetChart()->IsSelected(3) && target->GetChart()->IsSelected(4));
  // Append of the same glyphs again: names made unique.
  target->SendMessage(WM_COMMAND, ID_FONT_APPEND, 0);
  ASSERT_EQ(font->GlyphCount(), 7);
  // A second append of x0 and x1 must give new names, since those names are already taken.
  EXPECT_STRNE(font->GetGlyph(5)->name, "x0");
}

TEST_F(ClipboardTest, From32PastedGlyphsOneWholeFontUpdate) {
  struct Case {
    int32_t glyphs;
    size_t perGlyph;
    size_t whole;
  } cases[] = {{31, 31, 0}, {32, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphs);
    CopyFrom(Many(c.glyphs), 0, c.glyphs - 1);
    FCHART* target = OpenNamesTarget();
    target->GetChart()->SelectOnly(300);
    main.sent.clear();
    target->SendMessage(WM_COMMAND, ID_FONT_PASTE, 0);
    size_t perGlyph = 0, whole = 0;
    // An update whose wparam is -1 is counted as whole-font, any other as per-glyph.
    for (const Sent& s : main.Of(QVGLYPH_UPDATE)) (int32_t(s.wparam) == -1 ? whole : perGlyph)++;
    EXPECT_EQ(perGlyph, c.perGlyph);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(target->GetFont()->GlyphCount(), c.glyphs);
  }
}

TEST_F(ClipboardTest, PastingOverGlyphsAsksAndKeepsOrReplacesThem) {
  CopyFrom(Many(1, "new"), 0, 0);
  FCHART* target = Open(AddFont(MakeFont("T", {Box("A", {0x41}), Box("B", {0x42})})));
  FONT* font = target->GetFont();
  target->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
  host_test::RunUntilIdle();
  // The cell comes from the font's own mapping of glyph 0 in names mode.
  const int32_t cellA = font->GlyphToCell(0);
  ASSERT_GE(cellA, 0);
  target->GetChart()->SelectOnly(cellA);
  // Cancel: nothing changes.
  host_test::AnswerDialog(IDD_SYMBOLS_IN_FONT, IDCANCEL);
  target->SendMessage(WM_COMMAND, ID_FONT_PASTE, 0);
  EXPECT_EQ(font->GlyphCount(), 2);
  // A Box keeps its default right edge, 450, so A is still in place.
  EXPECT_EQ(RightEdge(font->GetCellGlyph(cellA)), 450);
  // Replace, not keeping: the cell's glyph is the pasted one, A is gone.
  KeepReplacedGlyphs() = false;
  host_test::AnswerDialog(IDD_SYMBOLS_IN_FONT, IDOK);
  target->SendMessage(WM_COMMAND, ID_FONT_PASTE, 0);
  // The pasted glyph, new0, has right edge 100, and the count stays 2 because A was replaced
  // rather than kept.
  EXPECT_EQ(RightEdge(font->GetCellGlyph(cellA)), 100);
  EXPECT_EQ(font->GlyphCount(), 2);
  target->DestroyWindow();
}

TEST_F(ClipboardTest, AOneMasterCollectionGetsTheTargetsMastersAndTheReverseIsRefused) {
  CopyFrom(Many(1), 0, 0);
  auto two = Many(2, "t");
  ASSERT_TRUE(two->DefineAxis("Weight"));
  FCHART* target = Open(AddFont(std::move(two)));
  FONT* font = target->GetFont();
  target->SendMessage(WM_COMMAND, ID_FONT_APPEND, 0);
  ASSERT_EQ(font->GlyphCount(), 3);
  EXPECT_EQ(font->GetGlyph(2)->masterCount, 2);
  // Copy from the two-master font, paste into a one-master one: refused.
  target->GetChart()->SelectOnly(0);
  target->SendMessage(WM_COMMAND, ID_FONT_COPY, 0);
  FCHART* one = Open(AddFont(Many(1, "o")));
  // The refusal shows a message; answering it lets the append return with the one-master font
  // unchanged.
  host_test::AnswerNextModal(IDOK);
  one->SendMessage(WM_COMMAND, ID_FONT_APPEND, 0);
  EXPECT_EQ(one->GetFont()->GlyphCount(), 1);
}

TEST_F(ClipboardTest, CutCopiesThenDeletesWithoutAsking) {
  // CopyFrom copies g0 first, but Cut of cell 1 replaces the clipboard contents with g1.
  FCHART* frame = CopyFrom(Many(4), 0, 0);
  frame->GetChart()->SelectOnly(1);
  frame->SendMessage(WM_COMMAND, ID_FONT_CUT, 0);
  ASSERT_EQ(frame->GetFont()->GlyphCount(), 3);
  // Deleting g1 shifts g2 down to index 1.
  EXPECT_STREQ(frame->GetFont()->GetGlyph(1)->name, "g2");
  FCHART* target = Open(AddFont(Many(1, "t")));
  target->SendMessage(WM_COMMAND, ID_FONT_APPEND, 0);
  ASSERT_EQ(target->GetFont()->GlyphCount(), 2);
  // Right edge 101 is g1's, so the clipboard holds the cut glyph, not the earlier copy of g0.
  EXPECT_EQ(RightEdge(target->GetFont()->GetGlyph(1)), 101);
}

TEST_F(ClipboardTest, AComponentCopiedWithItsBaseNamesTheBasesNewIndex) {
  // C places A; both copied into a font that has other glyphs first.
  CopyFrom(LatinFont(), 0, 2);
  FCHART* target = Open(AddFont(Many(3, "t")));
  FONT* font = target->GetFont();
  target->SendMessage(WM_COMMAND, ID_FONT_APPEND, 0);
  int32_t a = -1, c = -1;
  font->FindGlyph("A", &a, 0);
  font->FindGlyph("C", &c, 0);
  // Both glyphs are appended after t0..t2, so their indices are at least 3.
  ASSERT_GE(a, 3);
  ASSERT_GE(c, 3);
  const GLYPH* composite = font->GetGlyph(c);
  ASSERT_NE(composite->components, nullptr);
  ASSERT_EQ(composite->components->count, 1);
  // The component is renumbered to A's index in the target, not its index in the source.
  EXPECT_EQ(composite->components->data[0].glyphIndex, a);
}

TEST_F(ClipboardTest, ABlockThatDoesNotReadChangesNothing) {
  FCHART* target = Open(AddFont(Many(2)));
  // The same unreadable bytes are written under both glyph formats, so neither format can be read.
  const uint8_t junk[] = {3, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 200, 1};
  OpenClipboard(main.GetSafeHwnd());
  EmptyClipboard();
  SetClipboardData(RegisterClipboardFormat("QV4 Glyph Collection"), junk, sizeof junk);
  SetClipboardData(RegisterClipboardFormat("QV Glyph"), junk, sizeof junk);
  CloseClipboard();
  main.sent.clear();
  target->SendMessage(WM_COMMAND, ID_FONT_APPEND, 0);
  target->GetChart()->SelectOnly(0);
  target->SendMessage(WM_COMMAND, ID_FONT_PASTE, 0);
  // Neither Append nor Paste adds a glyph, marks the font modified, or announces a font change.
  EXPECT_EQ(target->GetFont()->GlyphCount(), 2);
  EXPECT_EQ(target->GetFont()->modified, 0);
  EXPECT_TRUE(main.Of(QVFONT_CHANGED).empty());
}

}  // namespace
}  // namespace font_frame_test
