// The 256 ternary raster operations and the 16 mix modes against their truth
// tables, over every combination of pattern, source and destination bits,
// on 32-bit and 1-bit bitmaps.
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/gdi_test_util.h"

#include <gtest/gtest.h>

namespace {

// These two colours are the only ones used in the truth-table tests, so the same expectations hold
// on a 1-bit canvas, where At reports each bit as one of them.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Column i of an 8-pixel row holds the combination i = P * 4 + S * 2 + D.
bool Bit(int i, int which) { return (i >> which) & 1; }

// A pattern brush whose column i is white where P of combination i is 1.
HBRUSH CombinationBrush(bool mono) {
  HBITMAP bm;
  if (mono) {
    uint8_t rows[16] = {};
    // 1-bit rows are padded to two bytes, so row y starts at byte y * 2. At reads the leftmost
    // pixel from the high bit, so 0x0F sets columns 4 to 7, the columns where Bit(x, 2) is 1.
    for (int y = 0; y < 8; ++y) rows[y * 2] = 0x0F;  // P = 1 for columns 4..7
    bm = CreateBitmap(8, 8, 1, 1, rows);
  } else {
    uint32_t px[64];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) px[y * 8 + x] = Bit(x, 2) ? 0xFFFFFF : 0;
    bm = CreateBitmap(8, 8, 1, 32, px);
  }
  HBRUSH b = CreatePatternBrush(bm);
  DeleteObject(bm);
  return b;
}

// Writes row 0 so that column x is white exactly where bit `which` of x is set. The source is
// painted with S (which = 1) and the destination with D (which = 0).
void PaintCombinations(TestCanvas& c, int which) {
  for (int x = 0; x < 8; ++x) SetPixel(c.dc, x, 0, Bit(x, which) ? kWhite : kBlack);
}

class TernaryRops : public ::testing::TestWithParam<bool> {};

// For each code, result bit i is bit i of the code, with i = P * 4 + S * 2 + D. Example: the
// S-only table sets i = 2, 3, 6 and 7, giving 0xCC. The P-only table sets i = 4 to 7, giving 0xF0.
TEST_P(TernaryRops, EveryOperationFollowsItsTruthTable) {
  bool mono = GetParam();
  TestCanvas src(8, 1, kBlack, mono);
  PaintCombinations(src, 1);
  HBRUSH brush = CombinationBrush(mono);
  TestCanvas dst(8, 1, kBlack, mono);
  SelectObject(dst.dc, brush);
  for (int code = 0; code < 256; ++code) {
    // The destination is repainted with D every round because the previous operation overwrote it.
    PaintCombinations(dst, 0);
    // The eight table bits go in bits 16 to 23 of the raster-operation code, and the low word
    // stays zero.
    DWORD rop = static_cast<DWORD>(code) << 16;
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, rop));
    for (int i = 0; i < 8; ++i) {
      COLORREF want = ((code >> i) & 1) ? kWhite : kBlack;
      ASSERT_EQ(dst.At(i, 0), want) << "rop " << code << " combination " << i << (mono ? " 1-bit" : " 32-bit");
    }
  }
  // The stock brush is selected first so the pattern brush is no longer in the DC when it is
  // deleted.
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

// false runs the suite on a 32-bit canvas, true on a 1-bit canvas.
INSTANTIATE_TEST_SUITE_P(Depths, TernaryRops, ::testing::Values(false, true));

TEST(TernaryRops, WorkOnEveryBitOfAColour) {
  // The operations act bit by bit, so colours combine channel by channel.
  struct Case {
    DWORD rop;
    COLORREF want;
  } cases[] = {
      {SRCCOPY, RGB(0x12, 0x34, 0x56)},         {SRCPAINT, RGB(0x12 | 0xF0, 0x34 | 0x0F, 0x56 | 0x33)},
      {SRCAND, RGB(0x12 & 0xF0, 0x34 & 0x0F, 0x56 & 0x33)}, {SRCINVERT, RGB(0x12 ^ 0xF0, 0x34 ^ 0x0F, 0x56 ^ 0x33)},
      {DSTINVERT, RGB(0x0F, 0xF0, 0xCC)},       {PATINVERT, RGB(0xF0 ^ 0x80, 0x0F ^ 0x40, 0x33 ^ 0x20)},
      {MERGECOPY, RGB(0x12 & 0x80, 0x34 & 0x40, 0x56 & 0x20)}, {0x00990066, RGB(0xFF ^ 0x12 ^ 0xF0, 0xFF ^ 0x34 ^ 0x0F, 0xFF ^ 0x56 ^ 0x33)},
  };
  // Source 0x12,0x34,0x56, destination 0xF0,0x0F,0x33, brush 0x80,0x40,0x20. Example: DSTINVERT
  // gives the bitwise NOT of the destination, 0x0F,0xF0,0xCC.
  TestCanvas src(1, 1, RGB(0x12, 0x34, 0x56));
  TestCanvas dst(1, 1);
  HBRUSH brush = CreateSolidBrush(RGB(0x80, 0x40, 0x20));
  SelectObject(dst.dc, brush);
  for (const Case& c : cases) {
    // Every case restarts from the same destination. Fill paints with its own brush, so the
    // selected brush stays in place.
    dst.Fill(RGB(0xF0, 0x0F, 0x33));
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop);
    EXPECT_EQ(dst.At(0, 0), c.want) << std::hex << c.rop;
  }
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

class MixModes : public ::testing::TestWithParam<bool> {};

// The parameter picks a 32-bit canvas (false) or a 1-bit canvas (true).
TEST_P(MixModes, EveryModeFollowsItsTruthTable) {
  // Mode m's table is m - 1: bit (P * 2 + D). Lines and fills use it alike.
  bool mono = GetParam();
  TestCanvas c(4, 2, kBlack, mono);
  HPEN pens[2] = {CreatePen(PS_SOLID, 1, kBlack), CreatePen(PS_SOLID, 1, kWhite)};
  HBRUSH brushes[2] = {CreateSolidBrush(kBlack), CreateSolidBrush(kWhite)};
  // Each mode is tried with both pen values and both destination values.
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    for (int p = 0; p < 2; ++p) {
      for (int d = 0; d < 2; ++d) {
        c.Fill(d ? kWhite : kBlack);
        SetROP2(c.dc, mode);
        // Row 0: a line; row 1: a fill (Rectangle with the null pen).
        SelectObject(c.dc, pens[p]);
        MoveToEx(c.dc, 0, 0, nullptr);
        // The end point is excluded, so the line covers exactly columns 0 to 3.
        LineTo(c.dc, 4, 0);
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SelectObject(c.dc, brushes[p]);
        // With the null pen the fill loses one pixel on the right and at the bottom. That leaves
        // columns 0 to 3 and rows 1 to 2, and row 2 lies outside the 2-row canvas.
        Rectangle(c.dc, 0, 1, 5, 3);
        // The mode goes back to copy before the next round's Fill.
        SetROP2(c.dc, R2_COPYPEN);
        // Example: R2_XORPEN is 7, whose table 6 = 0110 has bits 1 and 2 set. The result is white
        // for P0 D1 and for P1 D0.
        COLORREF want = (((mode - 1) >> (p * 2 + d)) & 1) ? kWhite : kBlack;
        for (int x = 0; x < 4; ++x) {
          ASSERT_EQ(c.At(x, 0), want) << "line, mode " << mode << " P " << p << " D " << d;
          ASSERT_EQ(c.At(x, 1), want) << "fill, mode " << mode << " P " << p << " D " << d;
        }
      }
    }
  }
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  for (int i = 0; i < 2; ++i) {
    DeleteObject(pens[i]);
    DeleteObject(brushes[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, MixModes, ::testing::Values(false, true));

TEST(Blits, MonochromeSourceTakesTextAndBackgroundColours) {
  // 0xA0 sets the bits for pixels 0 and 2. The second byte is only row padding.
  uint8_t rows[2] = {0xA0, 0x00};  // 1 0 1 0
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, rows);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  TestCanvas c(4, 1);
  SetTextColor(c.dc, RGB(200, 0, 0));
  SetBkColor(c.dc, RGB(0, 0, 200));
  // 1 bits take the background colour and 0 bits take the text colour, which gives the alternating
  // expectations below.
  BitBlt(c.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(c.At(1, 0), RGB(200, 0, 0));
  EXPECT_EQ(c.At(2, 0), RGB(0, 0, 200));
  EXPECT_EQ(c.At(3, 0), RGB(200, 0, 0));
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

TEST(Blits, ColourToMonochromeSetsTheSourceBackgroundColour) {
  TestCanvas src(3, 1, RGB(10, 20, 30));
  SetPixel(src.dc, 1, 0, RGB(255, 255, 255));
  SetPixel(src.dc, 2, 0, RGB(10, 20, 31));
  SetBkColor(src.dc, RGB(10, 20, 30));
  // Pixels exactly equal to the source's background colour become 1 (white) and all others become
  // 0. The pixel differing by one in blue at x = 2 shows the match must be exact.
  TestCanvas dst(3, 1, RGB(0, 0, 0), true);
  BitBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), kWhite);  // the background colour
  EXPECT_EQ(dst.At(1, 0), kBlack);  // white is not the background colour
  EXPECT_EQ(dst.At(2, 0), kBlack);
}

TEST(Blits, StretchDoublesAndMirrors) {
  TestCanvas src(2, 1);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
  TestCanvas dst(4, 2);
  // Each source pixel covers two destination columns.
  StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  // The negative width runs from x = 3 leftwards, so the row is mirrored.
  StretchBlt(dst.dc, 3, 1, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  const COLORREF r = RGB(255, 0, 0), b = RGB(0, 0, 255);
  COLORREF want[2][4] = {{r, r, b, b}, {b, b, r, r}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), want[y][x]) << x << "," << y;
}

TEST(Blits, OverlappingCopyWithinOneBitmap) {
  TestCanvas c(5, 1);
  for (int x = 0; x < 5; ++x) SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
  // The source and destination overlap shifted right by one. Each pixel must receive its left
  // neighbour's original value, not a value already overwritten by this copy.
  BitBlt(c.dc, 1, 0, 4, 1, c.dc, 0, 0, SRCCOPY);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(c.At(x, 0), RGB((x - 1) * 10, 0, 0));
}

TEST(Blits, WholeRowCopies) {
  TestCanvas src(3, 3), dst(3, 3, RGB(9, 9, 9));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(src.dc, x, y, RGB(x, y, 1));
  BitBlt(dst.dc, 0, 1, 3, 2, src.dc, 0, 0, SRCCOPY);
  // Rows 1 and 2 are written from rows 0 and 1. Row 1 must be read before it is overwritten.
  BitBlt(src.dc, 0, 1, 3, 2, src.dc, 0, 0, SRCCOPY);  // overlapping, downwards
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(dst.At(x, 0), RGB(9, 9, 9));
    EXPECT_EQ(dst.At(x, 1), RGB(x, 0, 1));
    EXPECT_EQ(dst.At(x, 2), RGB(x, 1, 1));
    EXPECT_EQ(src.At(x, 1), RGB(x, 0, 1));
    EXPECT_EQ(src.At(x, 2), RGB(x, 1, 1));
  }
}

TEST(Blits, SourceOutsideItsBitmapLeavesTheDestination) {
  TestCanvas src(2, 2, kBlack);
  TestCanvas dst(4, 1);
  // Column 0 maps to source x = -1 and column 3 to source x = 2, both outside the 2-pixel source,
  // so only columns 1 and 2 change.
  BitBlt(dst.dc, 0, 0, 4, 1, src.dc, -1, 0, SRCCOPY);
  EXPECT_EQ(dst.Dump(), Picture({".##."}));
}

TEST(Blits, PatBltRefusesOperationsThatReadASource) {
  TestCanvas c(2, 2);
  // SRCCOPY reads a source, which PatBlt does not have, so the call is refused and nothing is
  // drawn.
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 2, BLACKNESS));
  EXPECT_EQ(c.Dump(), Picture({"##", "##"}));
}

TEST(Blits, AlphaBlendPremultiplied) {
  TestCanvas dst(2, 1, RGB(100, 100, 100));
  TestCanvas src(2, 1, kBlack);
  // The pixel layout is alpha in the top byte, then red, green and blue.
  src.bits[0] = 0x80400000;  // alpha 128, red 64 premultiplied
  src.bits[1] = 0x00000000;  // fully transparent
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, bf));
  // 64 + 100 * 127 / 255 = 64 + 50; green and blue 50.
  EXPECT_EQ(dst.At(0, 0), RGB(114, 50, 50));
  // With alpha 0 the destination keeps its colour.
  EXPECT_EQ(dst.At(1, 0), RGB(100, 100, 100));
  // A constant alpha of 0 makes the whole blend leave the destination as it is.
  bf.SourceConstantAlpha = 0;
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, bf));
  EXPECT_EQ(dst.At(0, 0), RGB(114, 50, 50));
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 3, 1, bf));  // source outside its bitmap
}

TEST(Blits, InvertAndFocusRectUndoThemselves) {
  TestCanvas c(6, 5);
  c.Fill(RGB(12, 34, 56));
  std::string before = c.Bytes();
  RECT r{1, 1, 6, 5};
  // The focus rectangle inverts alternate pixels of its border. The Dump call below maps the
  // original colour to '.' and its inverse to '#'.
  DrawFocusRect(c.dc, &r);
  EXPECT_EQ(c.Dump(RGB(12, 34, 56), RGB(255 - 12, 255 - 34, 255 - 56)), Picture({
                                                                              "......",
                                                                              ".#.#.#",
                                                                              "......",
                                                                              ".#...#",
                                                                              "..#.#.",
                                                                          }));
  DrawFocusRect(c.dc, &r);
  // The second call inverts the same pixels again, which restores every byte.
  EXPECT_EQ(c.Bytes(), before);
  InvertRect(c.dc, &r);
  EXPECT_EQ(c.At(1, 1), RGB(255 - 12, 255 - 34, 255 - 56));
  InvertRect(c.dc, &r);
  EXPECT_EQ(c.Bytes(), before);
}

}  // namespace

// A blit gives the same pixels whatever its width: one call over the whole
// row against the same call clipped to strips four pixels wide. Stretched
// and mirrored from a 1-bit source half off its bitmap, with a hatched
// pattern, on 32-bit and 1-bit destinations.
TEST(Blits, WideBlitsMatchTheirNarrowStrips) {
  struct Case {
    int width;
    bool mono;
  };
  // Four 32-bit widths and two 1-bit widths are tested.
  for (Case c : {Case{5, false}, Case{64, false}, Case{65, false}, Case{301, false}, Case{7, true}, Case{130, true}}) {
    // Example: for width 65 the source is 35 pixels wide.
    const int sw = c.width / 2 + 3;
    TestCanvas src(sw, 3, kBlack, true);
    for (int x = 0; x < sw; ++x)
      for (int y = 0; y < 3; ++y)
        if ((x * 7 + y * 3) % 5 < 2) SetPixel(src.dc, x, y, kWhite);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 30, 90));
    // strip 0: the background only.
    auto paint = [&](TestCanvas& dst, int strip) {
      for (int x = 0; x < c.width; ++x)
        for (int y = 0; y < 6; ++y) SetPixel(dst.dc, x, y, (x + y) % 3 ? RGB(10 * y, x, 77) : kWhite);
      SelectObject(dst.dc, hatch);
      // The source is 1-bit, so the text and background colours decide what its bits become.
      SetTextColor(dst.dc, RGB(1, 2, 3));
      SetBkColor(dst.dc, RGB(250, 240, 230));
      // A strip of 0 skips the loop and leaves only the background painted.
      for (int left = 0; strip > 0 && left < c.width; left += strip) {
        // The clip is saved and restored around each strip because IntersectClipRect narrows the
        // current clip. Without the restore, each strip's clip would intersect all the earlier
        // ones.
        SaveDC(dst.dc);
        IntersectClipRect(dst.dc, left, 0, left + strip, 6);
        // Source from x = -2, mirrored, doubled in width and height.
        StretchBlt(dst.dc, c.width - 1, 0, -c.width, 6, src.dc, -2, 0, sw, 3, 0xB8074A);
        RestoreDC(dst.dc, -1);
      }
      SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    };
    // Three canvases are painted: one blit over the whole width, the same blit in 4-pixel strips,
    // and the background alone.
    TestCanvas whole(c.width, 6, kWhite, c.mono), strips(c.width, 6, kWhite, c.mono), none(c.width, 6, kWhite, c.mono);
    paint(whole, c.width);
    paint(strips, 4);
    paint(none, 0);
    EXPECT_EQ(whole.Bytes(), strips.Bytes()) << c.width << (c.mono ? " 1-bit" : " 32-bit");
    // This check makes sure the blit changed something, so the equality above cannot pass with
    // nothing drawn.
    EXPECT_NE(whole.Bytes(), none.Bytes()) << c.width;
    DeleteObject(hatch);
  }
}
