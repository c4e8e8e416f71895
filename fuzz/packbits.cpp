// Decodes arbitrary bytes as a packed image, both raw (PACKEDIMAGE::Unpack
// with sides taken from the first bytes) and in its stream form
// (ReadPackedImage). Decoding must stay within the input and the image; a
// refused form must leave the target as it was; an accepted image must pack
// and unpack back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/image/image.h"
#include "model/image/packed_image.h"
#include "model/image/packed_image_stream.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

void CheckRoundTrip(const IMAGE& image) {
  PACKEDIMAGE packed(image);
  IMAGE back;
  if (packed.Unpack(back) != PACKEDIMAGE::kUnpackExact) std::abort();
  if (back.size != image.size || std::memcmp(back.data, image.data, size_t(image.size)) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  // Exact-size heap copies, so that any read past the end is caught.
  std::vector<uint8_t> raw(data + 2, data + size);
  int32_t width = data[0] * 2;
  int32_t height = data[1] % 64;
  PACKEDIMAGE packed;
  packed.SetData(width, height, raw.data(), int32_t(raw.size()));
  IMAGE image;
  int32_t result = packed.Unpack(image);
  if (result == PACKEDIMAGE::kUnpackExact) CheckRoundTrip(image);

  std::vector<uint8_t> input(data, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));
  IMAGE target;
  target.Create(9, 3);
  target.Fill(0);
  uint8_t* before = target.data;
  READ_CURSOR cursor(stream, kReadPartRecord, 2007, 1000);
  if (ReadPackedImage(target, cursor)) {
    if (cursor.Failed()) std::abort();
    if (target.data != before) CheckRoundTrip(target);
  } else if (target.data != before || target.width != 9 || target.height != 3 || target.data[0] != 0) {
    std::abort();
  } else {
    // A refusal names its reason and a byte of the input.
    const READ_ERROR& e = cursor.Error();
    if (e.reason == 0 || e.offset < 1000 || e.offset > 1000 + int64_t(size)) std::abort();
  }
  return 0;
}
