// Cells dropped on a font window, as the drag protocol's messages: moves
// within a font, copies from another font (empty source cells bring
// nothing, masters and units per em fitted, components following their
// base glyphs) and the refusals.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/keyboard.h"
#include "tests/views/font/frame_fixture.h"
#include "views/font/drag_wnd.h"

namespace font_frame_test {
namespace {

std::unique_ptr<FONT> Many(int32_t n, const char* prefix) {
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < n; ++i) glyphs.push_back(Box((prefix + std::to_string(i)).c_str(), {}, 10, 0, 100 + i, 300));
  return MakeFont("Many", glyphs);
}

std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); i++) out.push_back(font.GetGlyph(i)->name);
  return out;
}

// Drops the source chart's selected cells on the target chart at a cell.
LRESULT Drop(FCHART* source, FCHART* target, int32_t at) {
  HWND from = source->GetChart()->GetSafeHwnd();
  HWND to = target->GetChart()->GetSafeHwnd();
  if (::SendMessage(to, QVDRAG_QUERY, DRAGKIND_CELLS, reinterpret_cast<LPARAM>(from)) != QVDRAG_ACCEPT) return -1;
  ::SendMessage(to, QVDRAG_END, 0, reinterpret_cast<LPARAM>(from));
  target->GetChart()->drop_first = at;
  return ::SendMessage(to, QVDRAG_DROP, DRAGKIND_CELLS, 0);
}

TEST_F(FontFrameTest, CopiedCellsSkipEmptySourceCellsAndFollowTheirComponents) {
  // The source in names mode: A, B, C (placing A), and the empty slot D;
  // the target an empty font in names mode, the drop past its cells.
  auto empty = std::make_unique<FONT>(1);
  empty->info.upm = 1000;
  empty->mode = 4;
  empty->MapIndexCells();
  FCHART* target = Open(AddFont(std::move(empty)));
  target->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
  host_test::RunUntilIdle();
  FCHART* source = Open(AddFont(LatinFont("Source")));
  source->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
  host_test::RunUntilIdle();
  CFontChart* chart = source->GetChart();
  chart->ClearSelection();
  for (int32_t c : {'A', 'B', 'C', 'D'}) chart->SetSelected(c, true);
  ASSERT_LT(source->GetFont()->CellToGlyph('D'), 0);
  main.sent.clear();
  EXPECT_EQ(Drop(source, target, 300), 0);
  FONT* font = target->GetFont();
  // Past the cells a glyph keeps its name unless the encoding has it; the
  // empty cell D brings nothing.
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"A.001", "B.001", "C.001"}));
  const GLYPH* composite = font->GetGlyph(2);
  ASSERT_NE(composite->components, nullptr);
  EXPECT_EQ(composite->components->data[0].glyphIndex, 0);
  EXPECT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  EXPECT_EQ(font->modified, 1);
}

TEST_F(FontFrameTest, ACompositeCopiedWithoutItsBaseBecomesItsOutline) {
  FCHART* target = Open(AddFont(Many(1, "t")));
  FCHART* source = Open(AddFont(LatinFont("Source")));
  source->GetChart()->SelectOnly(2);  // C alone
  // Glyph-index mode: the block ends on the last cell at most, replacing.
  EXPECT_EQ(Drop(source, target, 1), 0);
  ASSERT_EQ(target->GetFont()->GlyphCount(), 1);
  const GLYPH* copied = target->GetFont()->GetGlyph(0);
  EXPECT_TRUE(copied->components == nullptr || copied->components->count == 0);
  EXPECT_GT(copied->nodeCount, 4);  // its own box and A's
}

TEST_F(FontFrameTest, MastersDecideWhetherCellsOfAnotherFontAreTaken) {
  auto two = Many(1, "w");
  ASSERT_TRUE(two->DefineAxis("Weight"));
  FCHART* twoMasters = Open(AddFont(std::move(two)));
  FCHART* oneMaster = Open(AddFont(Many(2, "o")));
  // Two masters into one: refused when dragged over.
  twoMasters->GetChart()->SelectOnly(0);
  EXPECT_EQ(Drop(twoMasters, oneMaster, 0), -1);
  EXPECT_EQ(oneMaster->GetFont()->GlyphCount(), 2);
  // One master into two: taken, with two masters.
  oneMaster->GetChart()->SelectOnly(1);
  EXPECT_EQ(Drop(oneMaster, twoMasters, 0), 0);
  ASSERT_EQ(twoMasters->GetFont()->GlyphCount(), 1);
  EXPECT_EQ(twoMasters->GetFont()->GetGlyph(0)->masterCount, 2);
  EXPECT_EQ(twoMasters->GetFont()->GetGlyph(0)->GetNode(1)->Points()[0].x, 101);
}

TEST_F(FontFrameTest, MovingCellsWithinTheFont) {
  FCHART* frame = Open(AddFont(Many(6, "g")));
  FONT* font = frame->GetFont();
  CFontChart* chart = frame->GetChart();
  // Onto its own first cell: nothing changes.
  chart->SelectRange(1, 2);
  main.sent.clear();
  EXPECT_EQ(Drop(frame, frame, 1), 0);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4", "g5"}));
  EXPECT_TRUE(main.Of(QVFONT_CHANGED).empty());
  // Two cells moved in glyph-index mode to cell 4: past the end they are
  // placed so that they end on the last cell.
  EXPECT_EQ(Drop(frame, frame, 5), 0);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g3", "g4", "g5", "g1", "g2"}));
  EXPECT_TRUE(chart->IsSelected(4) && chart->IsSelected(5));
  EXPECT_EQ(chart->GetSelectedCount(), 2);
}

}  // namespace
}  // namespace font_frame_test
