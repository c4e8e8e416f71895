// Reads arbitrary bytes as a glyph's bitmap list. A refused stream must
// leave the list as it was; an accepted one must write out and read back to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/glyph/attachments.h"
#include "model/image/image.h"
#include "model/base/bytestream.h"

namespace {

std::vector<uint8_t> Form(const GLYPH_BITMAPS& list) {
  BYTESTREAM s;
  s.growable = 1;
  list.Write(s);
  if (s.IsOverrun()) std::abort();
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> input(data, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));
  GLYPH_BITMAPS list;
  GLYPH_BITMAP b;
  b.ppem = 10;
  b.image = new IMAGE;
  b.image->Create(10, 10);
  list.Append(&b, 1);
  std::vector<uint8_t> before = Form(list);
  if (!list.Read(stream)) {
    if (Form(list) != before) std::abort();
    return 0;
  }
  std::vector<uint8_t> once = Form(list);
  BYTESTREAM again;
  again.OpenRead(once.data(), int32_t(once.size()));
  GLYPH_BITMAPS other;
  if (!other.Read(again) || Form(other) != once) std::abort();
  return 0;
}
