// Paste Special on real windows: which glyph each target receives, the
// current cell as a target, kerning, targets by name, the messages for each
// batch size (begin and end always paired), and the refusals.
#include <memory>
#include <string>
#include <vector>

#include "model/font/undo_buffer.h"
#include "platform/host/clipboard.h"
#include "tests/views/font/frame_fixture.h"
#include "ui/paste_layers_dlg.h"
#include "views/glyph/glyph_undo.h"

namespace font_frame_test {
namespace {

// Builds n box glyphs named prefix0, prefix1 and so on, where glyph i is given width + i.
// RightEdge reads that value back, so Many(8, "t", 100) gives edges 100 to 107 and shows which
// glyph landed where.
std::unique_ptr<FONT> Many(int32_t n, const char* prefix, int32_t width) {
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < n; ++i)
    glyphs.push_back(Box((prefix + std::to_string(i)).c_str(), {}, 10, 0, width + i, 300));
  return MakeFont("Many", glyphs);
}

// Reads x of the first point of node 1. Returns -1 when the glyph has fewer than two nodes, so a
// glyph without that outline compares unequal instead of being read out of range.
int32_t RightEdge(const GLYPH* g) { return g->nodeCount > 1 ? g->GetNode(1)->Points()[0].x : -1; }

class PasteSpecialTest : public FontFrameTest {
 protected:
  // Undo is kept so the undo step checked later exists. The layer mask is reset so that no test
  // inherits another's value.
  void SetUp() override {
    FontFrameTest::SetUp();
    main.keepsUndo = true;
    PasteSpecialLayers() = 0;
  }
  // Empties the clipboard so a copy made in one test can never be pasted in the next.
  void TearDown() override {
    OpenClipboard(main.GetSafeHwnd());
    EmptyClipboard();
    CloseClipboard();
    PasteSpecialLayers() = 0;
    FontFrameTest::TearDown();
  }
  // Opens the font in its own frame, selects first to last inclusive and copies them. Returns the
  // source frame.
  FCHART* CopyFrom(std::unique_ptr<FONT> font, int32_t first, int32_t last) {
    FCHART* frame = Open(AddFont(std::move(font)));
    frame->GetChart()->SelectRange(first, last);
    frame->SendMessage(WM_COMMAND, ID_FONT_COPY, 0);
    return frame;
  }
  // Runs Paste Special with the layer set answered by OK.
  void Run(FCHART* frame, uint32_t layers) {
    // The dialog answer is queued before the command because the dialog runs inside SendMessage.
    PasteSpecialLayers() = layers;
    host_test::AnswerDialog(IDD_PASTE_SPECIAL, IDOK);
    frame->SendMessage(WM_COMMAND, ID_FONT_PASTE_SPECIAL, 0);
  }
  // Keeps only the five batch and undo messages from main.sent, with their wparam, so their order
  // and item indexes can be compared.
  std::vector<std::pair<UINT, int32_t>> BatchLog() const {
    std::vector<std::pair<UINT, int32_t>> out;
    for (const Sent& s : main.sent)
      if (s.message == QVGLYPH_SAVEUNDO || s.message == QVGLYPH_BATCHBEGIN || s.message == QVGLYPH_BATCHEND ||
          s.message == QVGLYPH_BATCHITEM || s.message == QVGLYPH_UPDATE)
        out.push_back({s.message, int32_t(s.wparam)});
    return out;
  }
};

// Sources have edges 500 and 501. Targets are the selected cells 1 to 4 plus the current cell 6,
// in index order. Cells 1 and 2 take 500 and 501, and the surplus cells 3, 4 and 6 repeat the
// last, 501. Cells 0, 5 and 7 keep 100, 105 and 107.
TEST_F(PasteSpecialTest, SurplusTargetsTakeTheLastGlyphAndTheCurrentCellIsATarget) {
  // The target first: the test main frame keeps undo points in font 0.
  FCHART* target = Open(AddFont(Many(8, "t", 100)));
  FONT* font = target->GetFont();
  CopyFrom(Many(2, "s", 500), 0, 1);
  CFontChart* chart = target->GetChart();
  chart->SelectRange(1, 4);
  chart->current_cell = 6;  // not selected, a target all the same
  EXPECT_TRUE(target->CanPasteSpecial());
  Run(target, 0x1);
  const std::vector<int32_t> edges = {RightEdge(font->GetGlyph(0)), RightEdge(font->GetGlyph(1)),
                                      RightEdge(font->GetGlyph(2)), RightEdge(font->GetGlyph(3)),
                                      RightEdge(font->GetGlyph(4)), RightEdge(font->GetGlyph(5)),
                                      RightEdge(font->GetGlyph(6)), RightEdge(font->GetGlyph(7))};
  EXPECT_EQ(edges, (std::vector<int32_t>{100, 500, 501, 501, 501, 105, 501, 107}));
  // One undo step per target restores it.
  chart->ClearSelection();
  chart->SetSelected(6, true);
  target->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  EXPECT_EQ(RightEdge(font->GetGlyph(6)), 106);
}

TEST_F(PasteSpecialTest, EachBatchSizeIsBracketedByBeginAndEnd) {
  // Expected log: begin, then SAVEUNDO for each item while n <= 128 and BATCHITEM for each item
  // while n < 32, a single UPDATE with -1 once n >= 32, then end. For n = 40 that is 40 SAVEUNDO
  // and one UPDATE; for n = 200 only UPDATE sits between begin and end.
  for (int32_t n : {4, 31, 32, 40, 200}) {
    SCOPED_TRACE(n);
    fonts.clear();
    main.fonts.clear();
    CopyFrom(Many(1, "s", 500), 0, 0);
    FCHART* target = Open(AddFont(Many(n, "t", 100)));
    target->GetChart()->SelectRange(0, n - 1);
    target->GetChart()->current_cell = 0;
    // Cleared after the copy so that only the paste's messages are compared.
    main.sent.clear();
    Run(target, 0x8);
    std::vector<std::pair<UINT, int32_t>> expected = {{QVGLYPH_BATCHBEGIN, 0}};
    for (int32_t i = 0; i < n; ++i) {
      if (n <= 128) expected.push_back({QVGLYPH_SAVEUNDO, i});
      if (n < 32) expected.push_back({QVGLYPH_BATCHITEM, i});
    }
    if (n >= 32) expected.push_back({QVGLYPH_UPDATE, -1});
    expected.push_back({QVGLYPH_BATCHEND, 0});
    EXPECT_EQ(BatchLog(), expected);
    EXPECT_EQ(target->GetFont()->GetGlyph(n - 1)->advance[0].x, 550);
    target->DestroyWindow();
  }
}

// Target glyph 0 kerns against glyph 1 by -40. The source glyph has no pairs, so pasting right
// kerning leaves a count of 0.
TEST_F(PasteSpecialTest, RightKerningFromAGlyphWithoutKerningLeavesNone) {
  CopyFrom(Many(1, "s", 500), 0, 0);
  auto kerned = Many(3, "t", 100);
  GLYPH* g = kerned->GetGlyph(0);
  const int32_t right = 1;
  g->kernPairs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16_t>>();
  const int16_t value = -40;
  g->kernValues->Append(&value, 1);
  FCHART* target = Open(AddFont(std::move(kerned)));
  target->GetChart()->SelectOnly(0);
  Run(target, kPasteRightKerning);
  EXPECT_EQ(target->GetFont()->GetGlyph(0)->kernPairs.count, 0);
}

// t1 matches target glyph 1, so its edge becomes 600 while glyph 2 stays at 102. Q is missing and
// is appended as glyph 3 with its name, U+0051 and edge 650. The nameless source adds nothing.
TEST_F(PasteSpecialTest, ByNameAMissingGlyphIsMadeWithTheSourcesNameAndValues) {
  GLYPH* unnamed = Box(nullptr, {}, 10, 0, 700, 300);
  CopyFrom(MakeFont("Src", {Box("t1", {}, 10, 0, 600, 300), Box("Q", {0x51}, 10, 0, 650, 300), unnamed}), 0, 2);
  FCHART* target = Open(AddFont(Many(3, "t", 100)));
  FONT* font = target->GetFont();
  target->GetChart()->SelectOnly(2);
  Run(target, 0x1 | kPasteByName);
  ASSERT_EQ(font->GlyphCount(), 4);  // Q made; the unnamed glyph skipped
  EXPECT_EQ(RightEdge(font->GetGlyph(1)), 600);  // t1 found by name
  EXPECT_EQ(RightEdge(font->GetGlyph(2)), 102);  // the selected cell is not a target
  EXPECT_STREQ(font->GetGlyph(3)->name, "Q");
  EXPECT_EQ(font->GetGlyph(3)->unicode, 0x51);
  EXPECT_EQ(RightEdge(font->GetGlyph(3)), 650);
}

TEST_F(PasteSpecialTest, CancelNothingCheckedOrOtherMastersChangeNothing) {
  CopyFrom(Many(1, "s", 500), 0, 0);
  FCHART* target = Open(AddFont(Many(2, "t", 100)));
  FONT* font = target->GetFont();
  target->GetChart()->SelectOnly(0);
  host_test::AnswerDialog(IDD_PASTE_SPECIAL, IDCANCEL);
  target->SendMessage(WM_COMMAND, ID_FONT_PASTE_SPECIAL, 0);
  // With no layers checked, Run changes nothing, just as Cancel does, and the font is not marked
  // modified.
  Run(target, 0);
  EXPECT_EQ(RightEdge(font->GetGlyph(0)), 100);
  EXPECT_EQ(font->modified, 0);
  // A two-master font refuses one-master glyphs here.
  auto two = Many(1, "w", 100);
  // Defining an axis gives the font two masters, so the one-master clipboard glyph is refused. The
  // queued IDOK answers the modal that follows.
  ASSERT_TRUE(two->DefineAxis("Weight"));
  FCHART* other = Open(AddFont(std::move(two)));
  other->GetChart()->SelectOnly(0);
  host_test::AnswerNextModal(IDOK);
  other->SendMessage(WM_COMMAND, ID_FONT_PASTE_SPECIAL, 0);
  EXPECT_EQ(RightEdge(other->GetFont()->GetGlyph(0)), 100);
}

}  // namespace
}  // namespace font_frame_test
