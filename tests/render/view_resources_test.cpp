// The shared view resources and the view flags word.
#include <gtest/gtest.h>

#include <cstring>

#include "render/view_flags.h"
#include "render/view_resources.h"
#include "tests/render/render_fixture.h"

namespace {

class ViewResources : public RenderTest {};

// The expected shape of one bitmap sheet: its index, its width and height in pixels, and its bits
// per pixel.
struct SheetSize {
  int32_t index;
  int32_t width, height, bits;
};

TEST_F(ViewResources, CountsAndSheetSizes) {
  // These counts set the bounds of the handle loops below.
  EXPECT_EQ(resources->penCount, 35);
  EXPECT_EQ(resources->brushCount, 13);
  EXPECT_EQ(resources->bitmapCount, 17);
  EXPECT_EQ(resources->fontCount, 7);
  // Sheets 4, 13, 14 and 15 are one bit deep and the rest 32; sheet 16 has the same size as sheet
  // 0.
  const SheetSize sizes[] = {
      {0, 119, 56, 32}, {1, 27, 6, 32},  {2, 200, 23, 32}, {3, 66, 8, 32},   {4, 44, 5, 1},   {5, 27, 14, 32},
      {6, 55, 11, 32},  {7, 16, 26, 32}, {8, 42, 7, 32},   {9, 48, 14, 32},  {10, 55, 22, 32}, {11, 9, 36, 32}, {12, 30, 20, 32},
      {13, 13, 13, 1},  {14, 33, 11, 1}, {15, 21, 12, 1},  {16, 119, 56, 32},
  };
  for (const SheetSize& s : sizes) {
    HBITMAP b = resources->Bitmap(s.index);
    ASSERT_NE(b, nullptr) << s.index;
    BITMAP info;
    // GetObject returns 0 when it fails, so the BITMAP is read only after that check.
    ASSERT_NE(GetObject(b, sizeof info, &info), 0) << s.index;
    EXPECT_EQ(info.bmWidth, s.width) << s.index;
    EXPECT_EQ(info.bmHeight, s.height) << s.index;
    EXPECT_EQ(info.bmBitsPixel, s.bits) << s.index;
  }
  for (int i = 0; i < 35; i++) EXPECT_NE(resources->Pen(i), nullptr) << i;
  for (int i = 0; i < 13; i++) EXPECT_NE(resources->Brush(i), nullptr) << i;
  for (int i = 0; i < 7; i++) EXPECT_NE(resources->Font(i), nullptr) << i;
  // The index one past the last pen answers null.
  EXPECT_EQ(resources->Pen(35), nullptr);
}

TEST_F(ViewResources, SmallNodesOptionPicksTheSmallSheetTwice) {
  // With a second argument of 1, sheets 0 and 16 give the same resource number; with 0 they give
  // the distinct numbers 129 and 612.
  EXPECT_EQ(VIEW_RESOURCES::SheetResource(0, 1), VIEW_RESOURCES::SheetResource(16, 1));
  EXPECT_EQ(VIEW_RESOURCES::SheetResource(0, 0), 129u);
  EXPECT_EQ(VIEW_RESOURCES::SheetResource(16, 0), 612u);
}

TEST_F(ViewResources, TrueColourGreyAndTextHeights) {
  EXPECT_TRUE(resources->trueColor);
  EXPECT_EQ(resources->viewGrey, 0x3F3F3Fu);
  LOGBRUSH lb;
  ASSERT_NE(GetObject(resources->Brush(8), sizeof lb, &lb), 0);
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  // The high byte of the COLORREF is masked off, so only the RGB part is compared.
  EXPECT_EQ(lb.lbColor & 0xFFFFFF, 0x3F3F3Fu);
  EXPECT_GE(resources->smallTextHeight, 8);
  EXPECT_GE(resources->smallestTextHeight, 8);
  // A tiny face size still gives a height of at least 8.
  GlobalOptions().FontSmallSize = 10;
  GlobalOptions().FontSmallestSize = 10;
  resources->CreateFonts();
  EXPECT_EQ(resources->smallTextHeight, 8);
  EXPECT_EQ(resources->smallestTextHeight, 8);
}

TEST_F(ViewResources, PensFollowTheColourOptions) {
  struct Case {
    int32_t pen;
    // A pointer to member, so one loop sets all six colour options and another reads back the
    // matching pens.
    int32_t OPTIONS::*option;
  } cases[] = {{34, &OPTIONS::ColorOutline}, {27, &OPTIONS::ColorClosepath}, {29, &OPTIONS::ColorEcho},
               {12, &OPTIONS::ColorSeacPen}, {19, &OPTIONS::ColorMaskPen},   {32, &OPTIONS::ColorNeighbors}};
  for (const Case& k : cases) GlobalOptions().*k.option = 0x123456;
  resources->UpdateColors();
  for (const Case& k : cases) {
    LOGPEN lp;
    ASSERT_NE(GetObject(resources->Pen(k.pen), sizeof lp, &lp), 0) << k.pen;
    EXPECT_EQ(lp.lopnColor & 0xFFFFFF, 0x123456u) << k.pen;
  }
}

// The old pen was deleted while a DC still held it; now the new pen takes
// the slot first and the DC keeps drawing with the object it selected.
TEST_F(ViewResources, UpdatingColoursLeavesALiveDCDrawing) {
  // Pen 34 is selected into the DC before the colour change, so the DC still holds the handle that
  // UpdateColors replaces.
  TestCanvas t(10, 10);
  HPEN old = resources->Pen(34);
  SelectObject(t.dc, old);
  GlobalOptions().ColorOutline = RGB(255, 0, 0);
  resources->UpdateColors();
  resources->OnSysColorChange();
  EXPECT_NE(resources->Pen(34), old);
  EXPECT_EQ(GetObjectType(resources->Pen(34)), OBJ_PEN);
  MoveToEx(t.dc, 1, 1, nullptr);
  LineTo(t.dc, 8, 1);
  // (4, 1) lies on the line from (1, 1) to (8, 1), drawn before the new pen was selected.
  EXPECT_EQ(t.At(4, 1), RGB(0, 0, 0));  // still the old black pen
  SelectObject(t.dc, resources->Pen(34));
  LineTo(t.dc, 8, 8);
  // (8, 4) lies on the line from (8, 1) to (8, 8), drawn with the new red pen.
  EXPECT_EQ(t.At(8, 4), RGB(255, 0, 0));
}

TEST_F(ViewResources, FreeEmptiesEverything) {
  HPEN pen = resources->Pen(0);
  resources->Free();
  EXPECT_EQ(resources->pens.count, 0);
  EXPECT_EQ(resources->bitmaps.count, 0);
  EXPECT_EQ(resources->Pen(0), nullptr);
  // GetObjectType answers 0 for a handle that is no longer a GDI object, so Free deleted the pen.
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(ViewFlags, BitValuesAndTheStoredWord) {
  EXPECT_EQ(kMarksOnlyViewFlags, 0x80000401u);
  // VF_NOTHING and VF_NO_OUTLINE together are exactly the bits outside the stored mask.
  EXPECT_EQ(uint32_t(VF_NOTHING) | uint32_t(VF_NO_OUTLINE), ~kStoredViewFlagsMask);
  // Toggling a flag that is set clears it and leaves the other bits.
  EXPECT_EQ(ToggleViewFlag(VF_NODES | VF_HINTS, VF_HINTS), uint32_t(VF_NODES));
  EXPECT_EQ(uint32_t(VF_CLOSEPATH), 0x20000000u);
  EXPECT_EQ(uint32_t(VF_ANCHORS), 0x800000u);
}

}  // namespace
