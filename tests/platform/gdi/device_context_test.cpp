// Device contexts: saved states, viewport origin, clipping by rectangle and
// region, regions, bitmaps and their bits, object handles.
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/gdi_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(DeviceContext, SaveAndRestoreNest) {
  TestCanvas c(4, 4);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SetTextColor(c.dc, RGB(1, 1, 1));
  EXPECT_EQ(SaveDC(c.dc), 1);
  SetTextColor(c.dc, RGB(2, 2, 2));
  SetROP2(c.dc, R2_XORPEN);
  HGDIOBJ oldPen = SelectObject(c.dc, red);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SetTextColor(c.dc, RGB(3, 3, 3));
  SetViewportOrgEx(c.dc, 5, 5, nullptr);
  EXPECT_EQ(SaveDC(c.dc), 3);
  SetTextColor(c.dc, RGB(4, 4, 4));
  EXPECT_TRUE(RestoreDC(c.dc, -1));  // back to level 3's state
  EXPECT_EQ(GetTextColor(c.dc), RGB(3, 3, 3));
  EXPECT_TRUE(RestoreDC(c.dc, 2));  // level 2, dropping nothing else above it
  EXPECT_EQ(GetTextColor(c.dc), RGB(2, 2, 2));
  EXPECT_EQ(GetROP2(c.dc), R2_XORPEN);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), static_cast<HGDIOBJ>(red));
  POINT org;
  GetViewportOrgEx(c.dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_FALSE(RestoreDC(c.dc, 2));  // already popped
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetTextColor(c.dc), RGB(1, 1, 1));
  EXPECT_EQ(GetROP2(c.dc), R2_COPYPEN);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), oldPen);
  EXPECT_FALSE(RestoreDC(c.dc, -1));
  EXPECT_FALSE(RestoreDC(c.dc, 0));
  DeleteObject(red);
}

TEST(DeviceContext, RestoreBringsBackTheClip) {
  TestCanvas c(4, 1);
  SaveDC(c.dc);
  IntersectClipRect(c.dc, 1, 0, 2, 1);
  RECT all{0, 0, 4, 1};
  RestoreDC(c.dc, -1);
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Dump(), Picture({"####"}));
}

TEST(DeviceContext, ViewportOriginMovesDrawingAndClipBox) {
  TestCanvas c(6, 4);
  SetViewportOrgEx(c.dc, 2, 1, nullptr);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 3, 0);
  SetPixel(c.dc, -2, 2, RGB(0, 0, 0));
  EXPECT_EQ(c.Dump(), Picture({"......", "..###.", "......", "#....."}));
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(0, 0, 0));
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, -2);
  EXPECT_EQ(box.top, -1);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 3);
  // Clip rectangles are logical; regions are device pixels.
  IntersectClipRect(c.dc, 0, 0, 1, 1);
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 1);
  EXPECT_EQ(GetPixel(c.dc, 1, 0), CLR_INVALID);
}

TEST(DeviceContext, ClipByRectangleAndRegion) {
  TestCanvas c(6, 4);
  RECT all{0, 0, 6, 4};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  IntersectClipRect(c.dc, 1, 1, 5, 3);
  ExcludeClipRect(c.dc, 2, 1, 4, 2);
  FillRect(c.dc, &all, black);
  EXPECT_EQ(c.Dump(), Picture({"......", ".#..#.", ".####.", "......"}));
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  RECT in{2, 1, 4, 2}, out{0, 0, 1, 4};
  EXPECT_FALSE(RectVisible(c.dc, &in));
  EXPECT_FALSE(RectVisible(c.dc, &out));
  RECT part{0, 0, 2, 2};
  EXPECT_TRUE(RectVisible(c.dc, &part));

  // A polygon region as the clip; selecting copies it.
  c.Fill(kWhite);
  POINT tri[] = {{0, 0}, {6, 0}, {0, 4}};
  HRGN rgn = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_EQ(SelectClipRgn(c.dc, rgn), COMPLEXREGION);
  DeleteObject(rgn);
  MoveToEx(c.dc, 0, 2, nullptr);
  LineTo(c.dc, 6, 2);
  EXPECT_EQ(c.Dump(), Picture({"......", "......", "##....", "......"}));  // the edge crosses row 2 at x = 2.25
  SelectClipRgn(c.dc, nullptr);
  FillRect(c.dc, &all, black);
  EXPECT_EQ(c.Dump(), Picture({"######", "######", "######", "######"}));
}

TEST(Regions, CombineModes) {
  HRGN a = CreateRectRgn(0, 0, 4, 2);
  HRGN b = CreateRectRgn(2, 1, 6, 3);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int32_t mode;
    int32_t type;
    std::vector<std::string> rows;  // which of 6 x 3 pixels are inside
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {"......", "..##..", "......"}},
      {RGN_OR, COMPLEXREGION, {"####..", "######", "..####"}},
      {RGN_XOR, COMPLEXREGION, {"####..", "##..##", "..####"}},
      {RGN_DIFF, COMPLEXREGION, {"####..", "##....", "......"}},
      {RGN_COPY, SIMPLEREGION, {"####..", "####..", "......"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.type) << c.mode;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(PtInRegion(r, x, y) != 0, c.rows[y][x] == '#') << c.mode << " " << x << "," << y;
  }
  EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
  RECT box;
  EXPECT_EQ(OffsetRgn(a, 10, 20), SIMPLEREGION);
  GetRgnBox(a, &box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 22);
  HRGN a2 = CreateRectRgn(10, 20, 14, 22);
  EXPECT_TRUE(EqualRgn(a, a2));
  for (HRGN h : {a, b, r, a2}) DeleteObject(h);
}

TEST(Regions, PolygonFillModes) {
  // Two overlapping squares in one polygon list: ALTERNATE leaves the overlap out.
  POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  int32_t counts[] = {4, 4};
  HRGN alt = CreatePolyPolygonRgn(pts, counts, 2, ALTERNATE);
  HRGN wind = CreatePolyPolygonRgn(pts, counts, 2, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 3, 3));
  EXPECT_TRUE(PtInRegion(wind, 3, 3));
  EXPECT_TRUE(PtInRegion(alt, 1, 1));
  EXPECT_TRUE(PtInRegion(alt, 5, 5));
  EXPECT_FALSE(PtInRegion(alt, 6, 6));
  DeleteObject(alt);
  DeleteObject(wind);
}

TEST(Regions, FillFrameAndInvert) {
  TestCanvas c(6, 5);
  HRGN r = CreateRectRgn(0, 0, 5, 4);
  HRGN hole = CreateRectRgn(2, 1, 3, 2);
  CombineRgn(r, r, hole, RGN_DIFF);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FrameRgn(c.dc, r, black, 1, 1);
  EXPECT_EQ(c.Dump(), Picture({"#####.", "##.##.", "#.#.#.", "#####.", "......"}));
  c.Fill(kWhite);
  SetViewportOrgEx(c.dc, 1, 1, nullptr);  // regions painted are logical
  FillRgn(c.dc, r, black);
  EXPECT_EQ(c.Dump(), Picture({"......", ".#####", ".##.##", ".#####", ".#####"}));
  InvertRgn(c.dc, r);
  EXPECT_EQ(c.Dump(), Picture({"......", "......", "......", "......", "......"}));
  DeleteObject(r);
  DeleteObject(hole);
}

TEST(Bitmaps, MonochromeRowsArePaddedToTwoBytes) {
  // 10 pixels a row: two bytes, the leftmost pixel in bit 0x80.
  uint8_t rows[4] = {0x80, 0x40, 0x00, 0xC0};
  HBITMAP bm = CreateBitmap(10, 2, 1, 1, rows);
  BITMAP info;
  ASSERT_EQ(GetObject(bm, sizeof(info), &info), static_cast<int32_t>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidthBytes, 2);
  EXPECT_EQ(info.bmBitsPixel, 1);
  uint8_t back[4] = {};
  EXPECT_EQ(GetBitmapBits(bm, 4, back), 4);
  EXPECT_EQ(back[0], 0x80);
  EXPECT_EQ(back[1], 0x40);
  EXPECT_EQ(back[3], 0xC0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 8, 1), kWhite);
  // A compatible bitmap of a DC with a 1-bit bitmap is 1-bit.
  HBITMAP compat = CreateCompatibleBitmap(dc, 3, 3);
  GetObject(compat, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_FALSE(DeleteObject(bm));  // selected
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_FALSE(DeleteObject(bm));  // stale handle
  DeleteObject(compat);
  DeleteDC(dc);
}

TEST(Bitmaps, DibBitsRoundTripAndHeadersAreChecked) {
  TestCanvas c(3, 2);
  SetPixel(c.dc, 0, 0, RGB(1, 2, 3));
  SetPixel(c.dc, 2, 1, RGB(4, 5, 6));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, nullptr, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi.bmiHeader.biBitCount, 32);
  EXPECT_EQ(bi.bmiHeader.biSizeImage, 24u);
  bi.bmiHeader.biHeight = -2;  // ask for top-down rows
  uint32_t px[6] = {};
  ASSERT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, px, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(px[5] & 0xFFFFFF, 0x040506u);
  // Bottom-up: the first row given is the bottom one.
  bi.bmiHeader.biHeight = 2;
  uint32_t up[6] = {0x0A0B0C, 0, 0, 0, 0, 0};
  ASSERT_EQ(SetDIBits(c.dc, c.bitmap, 0, 2, up, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.At(0, 1), RGB(0x0A, 0x0B, 0x0C));
  // SetDIBitsToDevice, top-down, clipped to the DC.
  bi.bmiHeader.biHeight = -2;
  uint32_t two[6] = {0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666};
  ASSERT_EQ(SetDIBitsToDevice(c.dc, 1, 0, 3, 2, 0, 0, 0, 2, two, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.At(1, 0), RGB(0x11, 0x11, 0x11));
  EXPECT_EQ(c.At(2, 1), RGB(0x55, 0x55, 0x55));
  // Bad headers change nothing.
  BITMAPINFO bad = bi;
  bad.bmiHeader.biSize = 12;
  EXPECT_EQ(SetDIBits(c.dc, c.bitmap, 0, 2, up, &bad, DIB_RGB_COLORS), 0);
  bad = bi;
  bad.bmiHeader.biBitCount = 24;
  EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 3, 2, 0, 0, 0, 2, two, &bad, DIB_RGB_COLORS), 0);
  bad = bi;
  bad.bmiHeader.biWidth = 1 << 30;
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(c.dc, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(c.At(1, 0), RGB(0x11, 0x11, 0x11));
}

// A block of pixels takes the place of a bitmap's memory, as SetDIBits
// would copy it, and the bitmap's own block comes back; anything that is
// not a 32-bit top-down block of the bitmap's size is refused untouched.
TEST(Bitmaps, ExchangedBitsShowTheBlockAndGiveBackTheOldOne) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(3, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  SetPixel(dc, 2, 1, RGB(7, 8, 9));
  BITMAPINFO bi = TopDownDib32(3, 2);
  auto block = [](uint32_t first) {
    std::unique_ptr<uint8_t[]> b(new uint8_t[24]);
    for (uint32_t i = 0; i < 6; ++i) std::memcpy(b.get() + 4 * i, &(first += 0x010101), 4);
    return b;
  };
  struct Refusal {
    const char* what;
    LONG width, height;
    WORD bits;
    size_t size;
  };
  for (Refusal r : {Refusal{"narrower", 2, -2, 32, 24}, Refusal{"bottom-up", 3, 2, 32, 24},
                    Refusal{"1-bit", 3, -2, 1, 24}, Refusal{"short", 3, -2, 32, 23}}) {
    BITMAPINFO other = bi;
    other.bmiHeader.biWidth = r.width;
    other.bmiHeader.biHeight = r.height;
    other.bmiHeader.biBitCount = r.bits;
    std::unique_ptr<uint8_t[]> b = block(0x100000);
    uint8_t* given = b.get();
    size_t size = r.size;
    EXPECT_FALSE(ExchangeBitmapBits(bm, &other, b, size)) << r.what;
    EXPECT_EQ(b.get(), given) << r.what;
    EXPECT_EQ(size, r.size) << r.what;
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(7, 8, 9)) << r.what;
  }
  std::unique_ptr<uint8_t[]> b = block(0x100000);
  size_t size = 24;
  ASSERT_TRUE(ExchangeBitmapBits(bm, &bi, b, size));
  ASSERT_NE(b, nullptr);
  EXPECT_GE(size, 24u);
  uint32_t back;
  std::memcpy(&back, b.get() + 20, 4);
  EXPECT_EQ(back & 0xFFFFFF, 0x070809u);  // the bitmap's former pixels
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x11, 0x01, 0x01));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0x16, 0x06, 0x06));
  // Drawing goes to the new memory.
  PatBlt(dc, 0, 0, 1, 1, BLACKNESS);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // Stock bitmaps and DIB sections keep their memory.
  std::unique_ptr<uint8_t[]> one = block(0);
  size_t oneSize = 24;
  EXPECT_FALSE(ExchangeBitmapBits(static_cast<HBITMAP>(old), &bi, one, oneSize));
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  EXPECT_FALSE(ExchangeBitmapBits(section, &bi, one, oneSize));
  EXPECT_NE(one, nullptr);
  DeleteObject(section);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(Objects, HandlesAndStockObjects) {
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
  HBRUSH b = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(b, sizeof(lb), &lb), static_cast<int32_t>(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, static_cast<uintptr_t>(HS_CROSS));
  // A brush deleted while selected keeps painting until it is replaced.
  TestCanvas c(1, 1);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.dc, red);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);
  PatBlt(c.dc, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(c.dc, red), nullptr);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
  EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetObjectType(GetSysColorBrush(COLOR_BTNFACE)), OBJ_BRUSH);
}

// Handles looked up a moment before stay exact: one deleted (here or on
// another thread) while a DC still holds its object answers nothing, and a
// new object answers as itself even at an address looked up before.
TEST(Objects, LookupsFollowDeletionsOnEveryThread) {
  TestCanvas c(1, 1);
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  SelectObject(c.dc, dashed);
  EXPECT_EQ(GetObjectType(dashed), OBJ_PEN);
  std::thread([&] { EXPECT_TRUE(DeleteObject(dashed)); }).join();
  EXPECT_EQ(GetObjectType(dashed), 0u);
  LOGPEN lp{};
  EXPECT_EQ(GetObject(dashed, sizeof lp, &lp), 0);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), dashed);  // still selected, still drawing
  SelectObject(c.dc, GetStockObject(BLACK_PEN));

  for (int32_t i = 0; i < 8; ++i) {
    HPEN before = CreatePen(PS_DOT, 1, RGB(i, 0, 0));
    ASSERT_EQ(GetObject(before, sizeof lp, &lp), int32_t(sizeof(LOGPEN)));
    EXPECT_TRUE(DeleteObject(before));
    HPEN after = CreatePen(PS_DASHDOT, 1, RGB(0, i, 0));
    ASSERT_EQ(GetObject(after, sizeof lp, &lp), int32_t(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnStyle & PS_STYLE_MASK, DWORD(PS_DASHDOT));
    EXPECT_EQ(lp.lopnColor, RGB(0, i, 0));
    if (after != before) {
      EXPECT_EQ(GetObjectType(before), 0u);
    }
    DeleteObject(after);
  }
}

// Objects deleted at a thread's end by a destructor that runs after the
// thread's recent lookups are gone (as a window held in a static is at the
// process's end) are found and deleted through the table, with no use of
// the lookups left behind (the sanitizer build sees any).
struct DeletesAtThreadEnd {
  std::vector<HGDIOBJ> objects;
  std::vector<BOOL>* deleted = nullptr;
  ~DeletesAtThreadEnd() {
    for (HGDIOBJ o : objects) deleted->push_back(DeleteObject(o));
  }
};

TEST(Objects, DeletionsAfterTheThreadsLookupsEnd) {
  std::vector<BOOL> deleted;
  std::vector<HGDIOBJ> kept;
  std::thread([&] {
    // Made before this thread's first lookup, so destroyed after its lookups.
    static thread_local DeletesAtThreadEnd late;
    late.deleted = &deleted;
    for (int32_t i = 0; i < 6; ++i) {
      late.objects.push_back(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
      kept.push_back(late.objects.back());
    }
    // Lookups of objects that then go: the lookups hold the last word of them.
    for (int32_t i = 0; i < 8; ++i) {
      HBRUSH passing = CreateSolidBrush(RGB(0, i, 0));
      EXPECT_EQ(GetObjectType(passing), OBJ_BRUSH);
      EXPECT_TRUE(DeleteObject(passing));
    }
  }).join();
  EXPECT_EQ(deleted, std::vector<BOOL>(6, TRUE));
  for (HGDIOBJ o : kept) EXPECT_EQ(GetObjectType(o), 0u);
}

// The drawing calls that borrow their DC from the recent lookups refuse it
// once deleted, on this thread or another, straight after drawing with it,
// and refuse a handle of another kind.
TEST(Objects, BorrowedDCsAreRefusedOnceDeleted) {
  TestCanvas src(4, 4);
  for (bool elsewhere : {false, true}) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    const RECT r{0, 0, 2, 2};
    const POINT line[2] = {{0, 1}, {3, 1}};
    auto draws = [&] {
      return std::vector<BOOL>{MoveToEx(dc, 0, 0, nullptr), LineTo(dc, 3, 3), RectVisible(dc, &r),
                               PatBlt(dc, 0, 0, 2, 2, BLACKNESS), BitBlt(dc, 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY),
                               BitBlt(src.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY),
                               PolylineTo(dc, line, 2),
                               SelectObject(dc, GetStockObject(BLACK_PEN)) != nullptr ? TRUE : FALSE};
    };
    EXPECT_EQ(draws(), std::vector<BOOL>(8, TRUE)) << elsewhere;
    SelectObject(dc, old);
    if (elsewhere)
      std::thread([&] { EXPECT_TRUE(DeleteDC(dc)); }).join();
    else
      EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(draws(), std::vector<BOOL>(8, FALSE)) << elsewhere;
    DeleteObject(bm);
  }
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(pen), 1, 1));
  EXPECT_FALSE(BitBlt(src.dc, 0, 0, 1, 1, reinterpret_cast<HDC>(pen), 0, 0, SRCCOPY));
  DeleteObject(pen);
}

}  // namespace

namespace {

TEST(DeviceContext, HugeShapesAreClippedCheaply) {
  // Shapes far larger than the bitmap cost only what is visible.
  TestCanvas c(8, 8);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(c.dc, -4000000, -4000000, 4000000, 4000000);
  RoundRect(c.dc, -4000000, -4000000, 4000000, 4000000, 100000, 100000);
  Pie(c.dc, -4000000, -4000000, 4000000, 4000000, 0, -5, 5, 0);
  MoveToEx(c.dc, -2000000000, -1000000000, nullptr);
  LineTo(c.dc, 2000000000, 1000000000);
  Rectangle(c.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(c.At(3, 3), RGB(0, 0, 0));
  HPEN wide = CreatePen(PS_SOLID, 7, RGB(0, 0, 255));
  SelectObject(c.dc, wide);
  POINT pts[] = {{-2000000000, 4}, {2000000000, 4}, {3, 2000000000}};
  Polygon(c.dc, pts, 3);
  EXPECT_EQ(c.At(3, 4), RGB(0, 0, 255));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

}  // namespace
