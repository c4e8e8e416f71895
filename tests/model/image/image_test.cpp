/*
 * Exercises IMAGE, a one-bit bitmap whose rows are padded to whole 16-bit words, where a pixel of
 * 1 is paper and 0 is ink and each byte's first pixel is its top bit (so 0xE0 below is x 0 to 2
 * paper, x 3 to 7 ink). The tests check creation and its limits, deep copy and move, attached
 * buffers, span fills and ink bounds. ImageBitBlt is compared with ReferenceBlt, a pixel-by-pixel
 * model of its clipping, over random sizes, offsets and raster operations.
 */
#include "model/image/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace image_rop;

std::vector<uint8_t> Buffer(const IMAGE& image) {
  return std::vector<uint8_t>(image.data, image.data + image.size);
}

TEST(ImageTest, RowsArePaddedToWholeWords) {
  // Widths round up to a multiple of 16 pixels: 17 pixels need two words, 4 bytes, and a width of
  // 1 still takes one whole word.
  struct Case {
    int32_t width, rowBytes;
  } cases[] = {{1, 2}, {16, 2}, {17, 4}, {32, 4}, {33, 6}};
  for (const Case& c : cases) {
    IMAGE image;
    image.Create(c.width, 3);
    EXPECT_EQ(image.rowBytes, c.rowBytes) << c.width;
    EXPECT_EQ(image.size, 3 * c.rowBytes) << c.width;
  }
}

TEST(ImageTest, NewImageAlternatesInkAndPaperAndOutsideIsPaper) {
  IMAGE image;
  image.Create(10, 2);
  EXPECT_EQ(image.owns, 1);
  // A fresh image holds an alternating pattern: pixel x is x % 2, so the even columns are ink.
  for (int32_t x = 0; x < 10; x++) EXPECT_EQ(image.GetPixel(x, 1), x % 2) << x;
  EXPECT_EQ(image.GetPixel(-1, 0), 1);
  EXPECT_EQ(image.GetPixel(10, 0), 1);
  EXPECT_EQ(image.GetPixel(0, 2), 1);
  image.SetPixel(10, 0, 0);  // outside: ignored
  image.SetPixel(1, 0, 0);
  image.SetPixel(0, 0, 1);
  EXPECT_EQ(image.GetPixel(1, 0), 0);
  EXPECT_EQ(image.GetPixel(0, 0), 1);
}

TEST(ImageTest, CreateRefusesSidesBeyondTheLimit) {
  for (auto [w, h] : {std::pair{IMAGE::kMaxSide + 1, 1}, std::pair{1, IMAGE::kMaxSide + 1},
                      std::pair{-1, 5}, std::pair{5, -1}}) {
    // The image is created first so that the test shows a refused Create also drops the earlier
    // buffer: data goes back to null and width and size to 0.
    IMAGE image;
    image.Create(4, 4);
    try {
      image.Create(w, h);
      FAIL() << w << " x " << h;
    } catch (int code) {
      EXPECT_EQ(code, 2005);
    }
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.size, 0);
  }
}

TEST(ImageTest, SetSizeNeverDescribesABufferBeyond32Bits) {
  IMAGE image;
  // INT32_MAX x INT32_MAX needs far more than 32 bits of bytes, so SetSize leaves the image empty
  // instead, as it does for a negative side.
  image.SetSize(INT32_MAX, INT32_MAX);
  EXPECT_EQ(image.size, 0);
  EXPECT_EQ(image.width, 0);
  image.SetSize(-5, 3);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.size, 0);
}

TEST(ImageTest, CopiesAreDeepAndMoveLeavesTheSourceEmpty) {
  IMAGE a;
  a.Create(20, 3);
  a.SetPixel(3, 2, 1);
  IMAGE b(a);
  EXPECT_NE(b.data, a.data);
  EXPECT_EQ(Buffer(b), Buffer(a));
  a.SetPixel(3, 2, 0);
  EXPECT_EQ(b.GetPixel(3, 2), 1);

  IMAGE c;
  c.Create(2, 2);
  c.Assign(b);
  EXPECT_EQ(Buffer(c), Buffer(b));

  uint8_t* block = b.data;
  IMAGE d;
  // MoveTo hands the same block over with ownership, so d frees it and b is left empty.
  b.MoveTo(d);
  EXPECT_EQ(d.data, block);
  EXPECT_EQ(d.owns, 1);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.width, 0);
}

TEST(ImageTest, AttachedBufferIsNotFreed) {
  uint8_t buffer[4] = {1, 2, 3, 4};
  {
    IMAGE image;
    // The last argument 0 does not hand the buffer over: after the image is destroyed, buffer
    // still holds the result of Invert, where 1 became 0xFE.
    image.Attach(16, 2, buffer, 0);
    EXPECT_EQ(image.size, 4);
    image.Invert();
  }
  EXPECT_EQ(buffer[0], 0xFE);  // still ours, and the image worked on it
}

TEST(ImageTest, FillSpanClampsAndKeepsNeighbouringBits) {
  IMAGE image;
  image.Create(20, 2);
  // FillSpan's ends are inclusive: -5 to 25 is clamped to 0 to 19, and the padding beyond x 19
  // keeps the 1 that Fill wrote.
  image.Fill(1);
  image.FillSpan(-5, 0, 25, 0);
  for (int32_t x = 0; x < 20; x++) EXPECT_EQ(image.GetPixel(x, 0), 0);
  EXPECT_EQ(image.data[3] & 0x0F, 0x0F) << "padding untouched";
  for (int32_t x = 0; x < 20; x++) EXPECT_EQ(image.GetPixel(x, 1), 1);

  image.Fill(1);
  image.FillSpan(5, 1, 3, 0);  // x1 > x2
  image.FillSpan(0, 2, 5, 0);  // row outside
  image.FillSpan(0, -1, 5, 0);
  for (uint8_t b : Buffer(image)) EXPECT_EQ(b, 0xFF);

  image.FillSpan(3, 1, 10, 0);
  for (int32_t x = 0; x < 20; x++) EXPECT_EQ(image.GetPixel(x, 1), (x >= 3 && x <= 10) ? 0 : 1);
}

TEST(ImageTest, InkBoundsIgnorePaddingAndAnswerSentinelsWithoutInk) {
  IMAGE image;
  image.Create(12, 5);
  image.Fill(1);
  int32_t x1, y1, x2, y2;
  image.GetInkBounds(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({32767, 32767, -32767, -32767}));

  // Ink in the padding bits of every row (x = 12 to 15) does not count.
  for (int32_t y = 0; y < 5; y++) image.data[y * image.rowBytes + 1] = 0xF0;
  // Width 12 gives 2-byte rows; 0xF0 in the second byte keeps x 8 to 11 as paper and puts ink in
  // padding x 12 to 15, which must not move the bounds.
  image.GetInkBounds(x1, y1, x2, y2);
  EXPECT_EQ(x1, 32767);

  image.SetPixel(2, 1, 0);
  image.SetPixel(11, 3, 0);
  image.SetPixel(7, 3, 0);
  image.GetInkBounds(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({2, 1, 11, 3}));
}

// The bit-by-bit meaning of ImageBitBlt, from the clipping rules.
void ReferenceBlt(IMAGE& d, int32_t dx, int32_t dy, int32_t w, int32_t h, const IMAGE& s,
                  int32_t sx, int32_t sy, uint32_t op) {
  // A negative source start moves the destination start right by the same amount and shortens the
  // width: sx -3, dx 0, w 8 becomes sx 0, dx 3, w 5.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  // Once the starts are clipped, width and height shrink to what fits in both images; a result of
  // zero or less draws nothing.
  w = std::min({w, s.width - sx, d.width - dx});
  h = std::min({h, s.height - sy, d.height - dy});
  for (int32_t r = 0; r < h; r++)
    for (int32_t c = 0; c < w; c++) {
      int32_t sb = s.GetPixel(sx + c, sy + r), db = d.GetPixel(dx + c, dy + r);
      int32_t v = op == SRCCOPY ? sb : op == SRCINVERT ? (sb ^ db) : op == SRCAND ? (sb & db) : (sb | db);
      d.SetPixel(dx + c, dy + r, v);
    }
}

TEST(ImageTest, BitBltAgreesWithThePixelRuleInEveryAlignment) {
  std::mt19937 rng(7);
  const uint32_t ops[] = {SRCCOPY, SRCINVERT, SRCAND, SRCPAINT};
  for (int trial = 0; trial < 400; trial++) {
    IMAGE s, d;
    s.Create(1 + rng() % 40, 1 + rng() % 6);
    d.Create(1 + rng() % 40, 1 + rng() % 6);
    for (int32_t i = 0; i < s.size; i++) s.data[i] = uint8_t(rng());
    for (int32_t i = 0; i < d.size; i++) d.data[i] = uint8_t(rng());
    // Aligned starts are common in the program; take them often.
    auto coord = [&](int32_t range) {
      int32_t v = int32_t(rng() % uint32_t(range + 12)) - 6;
      // Division truncates toward zero, so v / 8 * 8 turns -6 into 0 and 13 into 8, giving a
      // byte-aligned start.
      return rng() % 3 == 0 ? v / 8 * 8 : v;
    };
    int32_t dx = coord(d.width), dy = coord(d.height), sx = coord(s.width), sy = coord(s.height);
    int32_t w = int32_t(rng() % 48) - 2, h = int32_t(rng() % 8) - 1;
    uint32_t op = ops[rng() % 4];
    IMAGE expected(d);
    ReferenceBlt(expected, dx, dy, w, h, s, sx, sy, op);
    ImageBitBlt(&d, dx, dy, w, h, &s, sx, sy, op);
    for (int32_t y = 0; y < d.height; y++)
      for (int32_t x = 0; x < d.width; x++)
        ASSERT_EQ(d.GetPixel(x, y), expected.GetPixel(x, y))
            << "trial " << trial << " at " << x << "," << y;
  }
}

TEST(ImageTest, BitBltKeepsPaddingExceptForWholeRows) {
  IMAGE s, d;
  s.Create(12, 2);
  d.Create(12, 2);
  s.Fill(0);
  d.Fill(1);
  // Copies 11 of the 12 columns. d.data[1] holds x 8 to 15, so 0x1F means x 8 to 10 were copied as
  // ink and x 11 to 15 kept their paper.
  ImageBitBlt(&d, 0, 0, 11, 2, &s, 0, 0, SRCCOPY);
  EXPECT_EQ(d.data[0], 0x00);
  EXPECT_EQ(d.data[1], 0x1F) << "x 11 and the padding keep their bits";
  ImageBitBlt(&d, 0, 0, 12, 2, &s, 0, 0, SRCCOPY);
  for (uint8_t b : Buffer(d)) EXPECT_EQ(b, 0x00) << "whole rows copy the padding too";
}

TEST(ImageTest, BitBltClipsNegativeSourceAndIgnoresUnknownCodes) {
  IMAGE s, d;
  s.Create(16, 1);
  d.Create(16, 1);
  s.Fill(0);
  d.Fill(1);
  ImageBitBlt(&d, 0, 0, 8, 1, &s, 0, 0, 0x12345678);
  EXPECT_EQ(d.data[0], 0xFF);
  ImageBitBlt(&d, 0, 0, 8, 1, &s, -3, 0, SRCCOPY);
  // Starts 3 pixels right, 3 pixels shorter: x 3 to 7.
  EXPECT_EQ(d.data[0], 0xE0);
  EXPECT_EQ(d.data[1], 0xFF);
  IMAGE empty;
  // An empty source, a null destination and extreme coordinates whose clipping sums could overflow
  // all leave d as it was.
  ImageBitBlt(&d, 0, 0, 8, 1, &empty, 0, 0, SRCCOPY);
  ImageBitBlt(nullptr, 0, 0, 8, 1, &s, 0, 0, SRCCOPY);
  ImageBitBlt(&d, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, &s, INT32_MAX, INT32_MIN, SRCCOPY);
  EXPECT_EQ(d.data[0], 0xE0);
}

}  // namespace
