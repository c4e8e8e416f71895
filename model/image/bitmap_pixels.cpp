/*
 * Reads a 32-bit bitmap into a one-bit image, where each pixel's brightness decides ink or paper.
 * The stated sides, depth and stride are checked against the bytes given before any image is made.
 * The result is built in a local image and moved into the caller's image only when every check has
 * passed.
 */
#include "model/image/bitmap_pixels.h"

#include "model/base/bounded_count.h"
#include "model/image/image.h"

int32_t PaperOfPixel(uint8_t blue, uint8_t green, uint8_t red) {
  // The weights sum to 1000, so a grey of g gives luminance g: 128 is paper and 127 is ink, while
  // pure red gives 76 and is ink.
  const uint32_t luminance = (uint32_t{red} * 299 + uint32_t{green} * 587 + uint32_t{blue} * 114) / 1000;
  return luminance >= 128 ? 1 : 0;
}

bool ReadBitmapPixels(const BITMAP_PIXELS& bitmap, IMAGE& image, READ_ERROR* error) {
  READ_ERROR own;
  READ_ERROR& fault = error != nullptr ? *error : own;
  const int64_t w = bitmap.width, h = bitmap.height;
  if (w < 1 || h < 1 || w > IMAGE::kMaxSide || h > IMAGE::kMaxSide) {
    fault.Set(kReadErrorBadData, kReadPartFile, -1, 0, -1, kReasonBitmapSides);
    return false;
  }
  if (bitmap.bitsPerPixel != 32) {
    fault.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0, -1, kReasonBitmapDepth);
    return false;
  }
  if (int64_t{bitmap.stride} < w * 4) {
    fault.Set(kReadErrorBadData, kReadPartFile, -1, 0, -1, kReasonBitmapStride);
    return false;
  }
  const int64_t length = bitmap.bytes != nullptr ? int64_t(bitmap.length) : 0;
  // Every row but the last takes its whole stride; the last only its pixels.
  if (!CountFits(h - 1, bitmap.stride, length - w * 4, IMAGE::kMaxSide)) {
    fault.Set(kReadErrorCut, kReadPartFile, -1, length, -1, kReasonBitmapRows);
    return false;
  }
  IMAGE taken;
  try {
    taken.Create(int32_t(w), int32_t(h));
  } catch (int) {
    fault.Set(kReadErrorBadData, kReadPartFile, -1, 0, -1, kReasonBitmapSides);
    return false;
  }
  for (int32_t y = 0; y < h; ++y) {
    // With bottomUp, image row 0 comes from the last stored row.
    const size_t stored = size_t(bitmap.bottomUp ? h - 1 - y : y);
    const uint8_t* row = bitmap.bytes + stored * size_t(bitmap.stride);
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = row + size_t(x) * 4;
      taken.SetPixel(x, y, PaperOfPixel(p[0], p[1], p[2]));
    }
  }
  taken.MoveTo(image);
  return true;
}
