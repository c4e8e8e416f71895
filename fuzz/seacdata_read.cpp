// Reads arbitrary bytes as component records for a master count taken from
// the first byte. A refused record must stay as it was; an accepted one must
// write out and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/glyph/attachments.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  int32_t masters = data[0] % 18;  // 16 and 17 included: one valid, one not
  std::vector<uint8_t> input(data + 1, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));
  while (stream.GetRemaining() > 0) {
    SEACDATA record;
    record.shift[0] = SHORTPOINT(3, 4);
    SEACDATA before = record;
    // A refusal names its reason and changes nothing.
    READ_CURSOR cursor(stream);
    if (!record.Read(masters, cursor)) {
      if (!cursor.Failed() || record.glyphIndex != before.glyphIndex ||
          std::memcmp(record.shift, before.shift, sizeof record.shift) != 0 ||
          std::memcmp(record.scale, before.scale, sizeof record.scale) != 0)
        std::abort();
      return 0;
    }
    BYTESTREAM out;
    out.growable = 1;
    record.Write(masters, out);
    BYTESTREAM back;
    back.OpenRead(out.GetStart(), out.GetLength());
    SEACDATA copy;
    if (!copy.Read(masters, back) || copy.glyphIndex != record.glyphIndex ||
        std::memcmp(copy.shift, record.shift, sizeof record.shift) != 0 ||
        std::memcmp(copy.scale, record.scale, sizeof record.scale) != 0)
      std::abort();
  }
  return 0;
}
