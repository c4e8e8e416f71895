// The related glyphs of the shown one: the group list and the neighbour
// copies from the shared tables.
#include "model/data/glyph_data_tables.h"
#include "model/glyph/attachments.h"
#include "tests/views/glyph/canvas_fixture.h"

namespace canvas_test {
namespace {

class RelatedTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    font = SmallFont();  // 0 "base", 1 "ab", 2 "abc"
    // 3 "pair": two components and no outline of its own, listed nowhere.
    auto* pair = new GLYPH(2);
    pair->SetName("pair", 0);
    pair->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA c;
    c.glyphIndex = 1;
    pair->components->Append(&c, 1);
    c.glyphIndex = 0;
    pair->components->Append(&c, 1);
    font->AddGlyph(pair, 0);
    DATA_LINES lines;
    lines.lines = {"%%QUORVIN GROUPS", "zz ab abc base", "other"};
    groups.Parse(lines, nullptr);
    neighbors.Add("abc", "zz", "base");  // row 0: everyone not listed
    neighbors.Add("base", "ab", "abc");
    SetGlyphTables(&groups, &neighbors);
  }
  void TearDown() override {
    Show(nullptr, -1);
    SetGlyphTables(nullptr, nullptr);
    CanvasTest::TearDown();
  }
  std::vector<int32_t> Group() const {
    return std::vector<int32_t>(canvas->m_groupGlyphs.data, canvas->m_groupGlyphs.data + canvas->m_groupGlyphs.count);
  }
  std::unique_ptr<FONT> font;
  GLYPH_GROUPS groups;
  NEIGHBORS_TABLE neighbors;
};

TEST_F(RelatedTest, TheGroupListHoldsTheOtherMembersFoundInTheFont) {
  Show(font.get(), 1);
  canvas->BuildGroupList();
  EXPECT_EQ(canvas->m_groupIndex, 0);
  EXPECT_EQ(canvas->m_groupPosition, 1);
  EXPECT_EQ(Group(), (std::vector<int32_t>{2, 0}));  // "zz" is not in the font
  EXPECT_EQ(canvas->m_groupOffsets.count, 2);
  EXPECT_TRUE(canvas->IsRelatedGlyph(2));
  EXPECT_FALSE(canvas->IsRelatedGlyph(1));
  // The two-component composite takes its first component's group.
  Show(font.get(), 3);
  canvas->BuildGroupList();
  EXPECT_EQ(Group(), (std::vector<int32_t>{2, 0}));
  // A member's component is related too.
  Show(font.get(), 2);
  canvas->BuildGroupList();
  EXPECT_EQ(Group(), (std::vector<int32_t>{1, 0}));
  EXPECT_FALSE(canvas->IsRelatedGlyph(3));
  font->GetGlyph(0)->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.glyphIndex = 3;
  font->GetGlyph(0)->components->Append(&c, 1);
  EXPECT_TRUE(canvas->IsRelatedGlyph(3));
}

TEST_F(RelatedTest, NeighboursComeFromTheGlyphsRowOrTheFirstRow) {
  struct Case {
    int32_t shown;
    int32_t left, right;
  };
  // "ab" is listed; "base" is not (row 0); "pair" stands for "ab".
  for (Case c : {Case{1, 0, 2}, Case{0, 2, 0}, Case{3, 0, 2}}) {
    SCOPED_TRACE(c.shown);
    Show(font.get(), c.shown);
    canvas->LoadNeighbors();
    EXPECT_EQ(canvas->m_leftNeighborIndex, c.left);
    EXPECT_EQ(canvas->m_rightNeighborIndex, c.right);
    ASSERT_NE(canvas->m_leftNeighbor, nullptr);
    // The copies are the glyphs' own outlines, never the font's records.
    EXPECT_NE(canvas->m_leftNeighbor.get(), font->GetGlyph(c.left));
    EXPECT_EQ(canvas->m_leftNeighbor->nodeCount, font->GetGlyph(c.left)->nodeCount);
  }
  // With GroupMask 1 a glyph whose mask is in front loads none.
  Show(font.get(), 1);
  GlobalOptions().GroupMask = 1;
  canvas->m_glyph->maskEditing = 1;
  canvas->LoadNeighbors();
  EXPECT_EQ(canvas->m_leftNeighbor, nullptr);
  EXPECT_EQ(canvas->m_rightNeighborIndex, -1);
  canvas->m_glyph->maskEditing = 0;
}

TEST_F(RelatedTest, PaintingTheGroupAndNeighboursLeavesTheViewAsItWas) {
  GlobalOptions().GroupShiftX = 100;
  Show(font.get(), 1);
  canvas->BuildGroupList();
  canvas->LoadNeighbors();
  canvas->m_view.layers = VF_GLYPH_GROUPS | VF_NEIGHBORS | VF_PREVIEW;
  canvas->ScaleMap().scaleX = 0.1;
  canvas->ScaleMap().scaleY = -0.1;
  canvas->ScaleMap().originX = 100;
  canvas->ScaleMap().originY = 150;
  canvas->Invalidate(1);
  canvas->UpdateWindow();
  EXPECT_EQ(canvas->ScaleMap().originX, 100);
  EXPECT_EQ(canvas->m_view.masterIndex, 0);
  EXPECT_EQ(canvas->m_view.layers, VF_GLYPH_GROUPS | VF_NEIGHBORS | VF_PREVIEW);
  // Two members, one slot each side: -1 and +1 cells of 1000 units.
  ASSERT_EQ(canvas->m_groupOffsets.count, 2);
  EXPECT_EQ(canvas->m_groupOffsets.data[0].x, -100);
  EXPECT_EQ(canvas->m_groupOffsets.data[1].x, 100);
  // The neighbours sit one advance away (600 units: the design vector
  // takes master 0), the left one by its own, the right one by the glyph's.
  EXPECT_EQ(canvas->m_leftNeighborShift, -60);
  EXPECT_EQ(canvas->m_rightNeighborShift, 60);
}

}  // namespace
}  // namespace canvas_test
