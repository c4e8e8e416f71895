// The drawing objects of one cell-window paint: made once, in the right
// colours, scratch bitmaps never smaller than asked for.
#include "render/cell_paint_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/resources.h"

namespace {

// Reads the brush back through GetObject and expects the whole LOGBRUSH to be filled, so a handle
// that is not a brush fails here.
COLORREF BrushColour(HBRUSH brush) {
  LOGBRUSH lb;
  EXPECT_EQ(GetObject(brush, sizeof lb, &lb), int32_t(sizeof lb));
  return lb.lbColor;
}

COLORREF PenColour(HPEN pen) {
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int32_t(sizeof lp));
  return lp.lopnColor;
}

BITMAP BitmapOf(HBITMAP bitmap) {
  BITMAP bm;
  EXPECT_NE(GetObject(bitmap, sizeof bm, &bm), 0);
  return bm;
}

// Each selected/current pair must map to one fixed colour, and asking again for the same pair must
// return the very same handle, not a new one.
TEST(CellPaintData, BrushesAndPensByStateAreMadeOnce) {
  CPaintData data;
  struct Case {
    bool selected, current;
    COLORREF cell, caption;
  };
  const Case cases[] = {
      {false, false, 0xDCD7D7, 0xFFFFFF},
      {false, true, 0x000000, 0x000000},
      {true, false, 0x808000, 0x808000},
      {true, true, 0x800000, 0x800000},
  };
  for (const Case& c : cases) {
    // Prints selected and current, so a failure names its case.
    SCOPED_TRACE(testing::Message() << c.selected << c.current);
    HBRUSH cell = data.GetCellBrush(c.selected, c.current);
    EXPECT_EQ(BrushColour(cell), c.cell);
    EXPECT_EQ(data.GetCellBrush(c.selected, c.current), cell);
    EXPECT_EQ(BrushColour(data.GetCaptionBrush(c.selected, c.current)), c.caption);
  }
  EXPECT_EQ(BrushColour(data.GetMarkBrush(false, true)), 0x80FFFFu);
  EXPECT_EQ(BrushColour(data.GetMarkBrush(true, true)), 0x008080u);
  // The mark brushes for the false second argument follow the system colours, not fixed values.
  EXPECT_EQ(BrushColour(data.GetMarkBrush(false, false)), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(BrushColour(data.GetMarkBrush(true, false)), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PenColour(data.GetGridPen(false)), 0xA0F7F7u);
  EXPECT_EQ(PenColour(data.GetGridPen(true)), 0x008080u);
  EXPECT_EQ(PenColour(data.GetFramePen(false)), 0x505050u);
  EXPECT_EQ(PenColour(data.GetFramePen(true)), 0x000000u);
  EXPECT_EQ(data.GetFramePen(true), data.GetFramePen(true));
  EXPECT_NE(data.GetGridPen(true), data.GetGridPen(false));
}

// Only the first LOGFONT given to GetFont and to GetCaptionFont counts; later descriptions get the
// handle already made. The two fonts are kept apart, so the caption font comes from its own first
// request.
TEST(CellPaintData, FontsComeFromTheFirstDescription) {
  CPaintData data;
  LOGFONT small{}, large{};
  small.lfHeight = -10;
  large.lfHeight = -30;
  // sizeof of the UTF-16 literal counts its terminator too: 12 units of 2 bytes, 24 bytes copied.
  std::memcpy(small.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
  std::memcpy(large.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
  HFONT first = data.GetFont(small);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(data.GetFont(large), first);
  HFONT caption = data.GetCaptionFont(large);
  EXPECT_NE(caption, first);
  EXPECT_EQ(data.GetCaptionFont(small), caption);
}

// A later, larger request must not be handed the smaller bitmap of the first
// request: the painter would write the larger size's bytes into it.
TEST(CellPaintData, ScratchBitmapsCoverEveryRequest) {
  CPaintData data;
  HBITMAP mono = data.GetMonoBitmap(32, 32);
  // The byte size follows each request, not the bitmap: 32 pixels wide is 4 bytes a row, times 32
  // rows, 128.
  EXPECT_EQ(data.MonoByteSize(), 4 * 32);
  EXPECT_EQ(data.GetMonoBitmap(20, 20), mono);  // smaller: the same bitmap
  EXPECT_EQ(data.MonoByteSize(), 4 * 20);
  HBITMAP larger = data.GetMonoBitmap(48, 40);
  // 48 pixels wide is 6 bytes a row, times 40 rows, 240.
  EXPECT_EQ(data.MonoByteSize(), 6 * 40);
  BITMAP bm = BitmapOf(larger);
  EXPECT_GE(bm.bmWidth, 48);
  EXPECT_GE(bm.bmHeight, 40);
  EXPECT_EQ(bm.bmBitsPixel, 1);

  HBITMAP dib = data.GetDIBSection(24, 24);
  ASSERT_NE(data.Pixels(), nullptr);
  EXPECT_EQ(data.GetDIBSection(24, 24), dib);
  // Pixels is read after the repeat call, so it points into the section that covers 64 by 30.
  data.GetDIBSection(64, 30);
  bm = BitmapOf(data.GetDIBSection(64, 30));
  EXPECT_GE(bm.bmWidth, 64);
  EXPECT_GE(bm.bmHeight, 30);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Index 64 * 30 - 1 = 1919, the last pixel of a 64 by 30 request.
  data.Pixels()[64 * 30 - 1] = 0x123456;  // the last pixel of the request is inside
  // The icon bitmap keeps its own 24 by 24 size whatever the scratch sizes are.
  bm = BitmapOf(data.GetIconBitmap());
  EXPECT_EQ(bm.bmWidth, 24);
  EXPECT_EQ(bm.bmHeight, 24);
}

TEST(CellPaintData, MarksBitmapComesFromTheProgramsResources) {
  // Without a loader there is no marks bitmap; with one, it is loaded once and the handle is
  // reused.
  CPaintData without;
  EXPECT_EQ(without.GetMarksBitmap(), nullptr);
  CPaintData data(&LoadBitmap);
  HBITMAP marks = data.GetMarksBitmap();
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(data.GetMarksBitmap(), marks);
  BITMAP bm = BitmapOf(marks);
  EXPECT_EQ(bm.bmWidth, 53);
  EXPECT_EQ(bm.bmHeight, 10);
}

}  // namespace
