#include "model/image/bitmap_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/image/image.h"

namespace {

// Rows of `stride` bytes, each pixel (x, y) the colour of colour(x, y) as
// 0x00RRGGBB, stored blue, green, red, unused.
template <class F>
std::vector<uint8_t> Rows(int32_t width, int32_t height, int32_t stride, F colour) {
  std::vector<uint8_t> bytes(size_t(stride) * size_t(height), 0xEE);  // padding that is not a pixel
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      uint8_t* p = bytes.data() + size_t(y) * size_t(stride) + size_t(x) * 4;
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
      p[3] = 0;
    }
  return bytes;
}

BITMAP_PIXELS Over(const std::vector<uint8_t>& bytes, int32_t width, int32_t height, int32_t stride) {
  BITMAP_PIXELS b;
  b.width = width;
  b.height = height;
  b.stride = stride;
  b.bytes = bytes.data();
  b.length = bytes.size();
  return b;
}

TEST(BitmapPixels, DarkerThanMiddleGreyIsInkInEitherRowOrder) {
  // Grey 127 is ink, grey 128 paper; pure green is paper, pure red and blue
  // ink (green weighs most).
  const uint32_t row0[3] = {0x007F7F7Fu, 0x00808080u, 0x0000FF00u};
  const uint32_t row1[3] = {0x00FF0000u, 0x000000FFu, 0x00FFFFFFu};
  const int32_t paper0[3] = {0, 1, 1}, paper1[3] = {0, 0, 1};
  for (bool bottomUp : {false, true}) {
    SCOPED_TRACE(bottomUp);
    // The stored rows in the order the flag says; the stride leaves padding.
    const std::vector<uint8_t> bytes = Rows(3, 2, 16, [&](int32_t x, int32_t y) {
      return (y == 0) != bottomUp ? row0[x] : row1[x];
    });
    BITMAP_PIXELS b = Over(bytes, 3, 2, 16);
    b.bottomUp = bottomUp;
    IMAGE image;
    READ_ERROR error;
    ASSERT_TRUE(ReadBitmapPixels(b, image, &error));
    EXPECT_FALSE(error.IsSet());
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    for (int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(image.GetPixel(x, 0), paper0[x]) << x;
      EXPECT_EQ(image.GetPixel(x, 1), paper1[x]) << x;
    }
  }
}

TEST(BitmapPixels, TheLastRowNeedsOnlyItsPixels) {
  // Rows of 16 bytes for 2 pixels: the last row's padding may be missing.
  std::vector<uint8_t> bytes = Rows(2, 3, 16, [](int32_t, int32_t) { return 0u; });
  bytes.resize(16 * 2 + 8);
  IMAGE image;
  EXPECT_TRUE(ReadBitmapPixels(Over(bytes, 2, 3, 16), image, nullptr));
  EXPECT_EQ(image.height, 3);
}

TEST(BitmapPixels, ARefusedBitmapLeavesTheImageAndSaysWhereAndWhy) {
  const std::vector<uint8_t> bytes = Rows(4, 4, 16, [](int32_t, int32_t) { return 0u; });
  struct Case {
    const char* name;
    int32_t width, height, bits, stride;
    size_t length;  // of bytes given
    int32_t code;
    uint32_t reason;
    int64_t offset;
  } cases[] = {
      {"no width", 0, 4, 32, 16, 64, kReadErrorBadData, kReasonBitmapSides, 0},
      {"negative height", 4, -4, 32, 16, 64, kReadErrorBadData, kReasonBitmapSides, 0},
      {"too wide", IMAGE::kMaxSide + 1, 1, 32, (IMAGE::kMaxSide + 1) * 4, 64, kReadErrorBadData, kReasonBitmapSides, 0},
      {"too high", 1, IMAGE::kMaxSide + 1, 32, 4, 64, kReadErrorBadData, kReasonBitmapSides, 0},
      {"24 bits", 4, 4, 24, 16, 64, kReadErrorNotThisFormat, kReasonBitmapDepth, 0},
      {"row shorter than its pixels", 4, 4, 32, 15, 64, kReadErrorBadData, kReasonBitmapStride, 0},
      {"a byte short", 4, 4, 32, 16, 63, kReadErrorCut, kReasonBitmapRows, 63},
      {"one row short", 4, 4, 32, 16, 48, kReadErrorCut, kReasonBitmapRows, 48},
      {"no bytes", 4, 4, 32, 16, 0, kReadErrorCut, kReasonBitmapRows, 0},
      // A stride so large that its rows' sum would wrap 32 bits.
      {"huge stride", 4, 4, 32, INT32_MAX, 64, kReadErrorCut, kReasonBitmapRows, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IMAGE image;
    image.Create(5, 7);
    const std::vector<uint8_t> before(image.data, image.data + image.size);
    BITMAP_PIXELS b = Over(bytes, c.width, c.height, c.stride);
    b.bitsPerPixel = c.bits;
    b.length = c.length;
    READ_ERROR error;
    EXPECT_FALSE(ReadBitmapPixels(b, image, &error));
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.offset, c.offset);
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 7);
    EXPECT_EQ(std::vector<uint8_t>(image.data, image.data + image.size), before);
  }
}

}  // namespace
