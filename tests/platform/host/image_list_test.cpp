#include <gtest/gtest.h>

#include "platform/host/image_list.h"
#include "platform/host/owner_draw.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);

// A 32-bit bitmap of `width` by 2 pixels, each column's colour from the
// table (0x00RRGGBB as Qt writes it).
HBITMAP Strip(const std::vector<uint32_t>& columns) {
  int32_t width = int32_t(columns.size());
  std::vector<uint32_t> bits;
  for (int y = 0; y < 2; ++y)
    for (uint32_t c : columns) bits.push_back(c);
  return CreateBitmap(width, 2, 1, 32, bits.data());
}

class ImageLists : public HostTest {};

TEST_F(ImageLists, BitmapsAreCutIntoImagesAndRemovedOneByOne) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32 | ILC_MASK, 0, 1));
  // Three images 2 wide (the seventh column is left over), then one more.
  HBITMAP three = Strip({0xFF0000, 0xFF00FF, 0x00FF00, 0x00FF00, 0x0000FF, 0xFF00FF, 0x123456});
  EXPECT_EQ(list.Add(three, kKey), 0);
  HBITMAP one = Strip({0x808080, 0x808080});
  EXPECT_EQ(list.Add(one, kKey), 3);
  HBITMAP narrow = Strip({0x808080});
  EXPECT_EQ(list.Add(narrow, kKey), -1);
  EXPECT_EQ(list.GetImageCount(), 4);
  // The key colour is transparent; the rest is opaque.
  EXPECT_EQ(list.GetImage(0).pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(list.GetImage(0).pixel(1, 1)), 0);
  EXPECT_TRUE(list.Remove(1));
  EXPECT_EQ(list.GetImage(1).pixel(0, 0), 0xFF0000FFu);  // the third image moved up
  EXPECT_FALSE(list.Remove(7));
  EXPECT_TRUE(list.Remove(-1));
  EXPECT_EQ(list.GetImageCount(), 0);
  for (HBITMAP b : {three, one, narrow}) DeleteObject(b);
}

TEST_F(ImageLists, DrawingLeavesTheKeyColourOrFillsItAndBlends) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1));
  HBITMAP bitmap = Strip({0xC8C8C8, 0xFF00FF});  // grey 200, then the key colour
  ASSERT_EQ(list.Add(bitmap, kKey), 0);
  DeleteObject(bitmap);
  struct Case {
    const char* what;
    UINT style;
    COLORREF background;
    COLORREF blend;
    COLORREF image;  // the first column
    COLORREF key;    // the second column
  } cases[] = {
      {"transparent", ILD_TRANSPARENT, RGB(0, 0, 90), CLR_DEFAULT, RGB(200, 200, 200), RGB(10, 20, 30)},
      {"normal without a background", ILD_NORMAL, CLR_NONE, CLR_DEFAULT, RGB(200, 200, 200), RGB(10, 20, 30)},
      {"normal over the background", ILD_NORMAL, RGB(0, 0, 90), CLR_DEFAULT, RGB(200, 200, 200), RGB(0, 0, 90)},
      {"a quarter of light grey", ILD_TRANSPARENT | ILD_BLEND25, CLR_NONE, RGB(192, 192, 192),
       RGB(198, 198, 198), RGB(10, 20, 30)},
      {"half of black", ILD_TRANSPARENT | ILD_BLEND50, CLR_NONE, RGB(0, 0, 0), RGB(100, 100, 100), RGB(10, 20, 30)},
  };
  for (const Case& c : cases) {
    list.SetBkColor(c.background);
    ItemSurface surface(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT all{0, 0, 4, 4};
    FillRect(surface.dc(), &all, brush);
    DeleteObject(brush);
    EXPECT_TRUE(list.Draw(surface.dc(), 0, POINT{1, 1}, c.style, c.blend));
    EXPECT_EQ(GetPixel(surface.dc(), 1, 1), c.image) << c.what;
    EXPECT_EQ(GetPixel(surface.dc(), 2, 2), c.key) << c.what;
    EXPECT_EQ(GetPixel(surface.dc(), 0, 0), RGB(10, 20, 30)) << c.what;  // outside the image
  }
  ItemSurface surface(4, 4);
  EXPECT_FALSE(list.Draw(surface.dc(), 1, POINT{0, 0}, ILD_NORMAL));
}

TEST_F(ImageLists, MadeFromABitmapResource) {
  CImageList list;
  // The note marks: three pictures 10 wide (and 20 high: image over mask).
  ASSERT_TRUE(list.Create(400, 10, 1, RGB(0, 0, 0)));
  int32_t cx = 0, cy = 0;
  ASSERT_TRUE(list.GetImageSize(&cx, &cy));
  EXPECT_EQ(cx, 10);
  EXPECT_EQ(cy, 20);
  EXPECT_EQ(list.GetImageCount(), 3);
  EXPECT_EQ(list.GetImage(0).pixel(1, 1), 0xFF404040u);
  EXPECT_EQ(qAlpha(list.GetImage(1).pixel(0, 0)), 0);  // black: the key colour
  CImageList none;
  EXPECT_FALSE(none.Create(99999, 5, 1, RGB(0, 0, 0)));
}

}  // namespace
