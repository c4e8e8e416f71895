// A bitmap another program put on the clipboard: its declared sides, depth
// and row length (the first 13 bytes) over the pixels that follow. It is
// refused with the image untouched and a reason, or read into an image of
// exactly its sides.
#include <cstdint>
#include <cstdlib>

#include "model/image/bitmap_pixels.h"
#include "model/image/image.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int32_t Int32At(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 13 || size > (1u << 22)) return 0;
  BITMAP_PIXELS bitmap;
  bitmap.width = Int32At(data);
  bitmap.height = Int32At(data + 4);
  bitmap.stride = Int32At(data + 8);
  bitmap.bitsPerPixel = data[12] & 0x7F;
  bitmap.bottomUp = (data[12] & 0x80) != 0;
  bitmap.bytes = data + 13;
  bitmap.length = size - 13;
  IMAGE image;
  image.Create(3, 2);
  image.Fill(0);
  READ_ERROR error;
  if (!ReadBitmapPixels(bitmap, image, &error)) {
    Check(error.IsSet() && error.offset >= 0 && error.offset <= int64_t(bitmap.length));
    Check(image.width == 3 && image.height == 2 && image.GetPixel(0, 0) == 0 && image.GetPixel(2, 1) == 0);
    return 0;
  }
  Check(!error.IsSet());
  Check(image.width == bitmap.width && image.height == bitmap.height && image.IsPresent());
  return 0;
}
