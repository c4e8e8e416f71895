// A bitmap handed over by another program (the clipboard's image), read
// into the program's one-bit IMAGE: pixels darker than middle grey are ink.
// The bitmap is outside data: its sides, depth and row length are checked
// against the image's limits and the bytes that arrived before anything is
// allocated, and a refusal leaves the image untouched with the reason and
// byte in a READ_ERROR.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/base/read_error.h"

class IMAGE;

// The reasons a bitmap is refused (string-table texts READ_ERROR::reason
// holds).
constexpr uint32_t kReasonBitmapSides = 65220;
constexpr uint32_t kReasonBitmapDepth = 65221;
constexpr uint32_t kReasonBitmapStride = 65222;
constexpr uint32_t kReasonBitmapRows = 65223;

// The pixels as they arrived: `height` rows of `stride` bytes, the top row
// first (the bottom row first when `bottomUp`); in a row, `width` pixels of
// four bytes each (blue, green, red and one unused), whatever the host's
// byte order.
struct BITMAP_PIXELS {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 32;
  int32_t stride = 0;
  bool bottomUp = false;
  const uint8_t* bytes = nullptr;
  size_t length = 0;
};

// Ink (0) or paper (1) for a pixel's blue, green and red.
int32_t PaperOfPixel(uint8_t blue, uint8_t green, uint8_t red);

// True and `image` replaced by the bitmap; false, `image` untouched and
// `error` (when given) set, for a side outside 1 to IMAGE::kMaxSide, a depth
// other than 32 bits, a row shorter than its pixels, or rows running past
// the bytes that arrived.
bool ReadBitmapPixels(const BITMAP_PIXELS& bitmap, IMAGE& image, READ_ERROR* error);
