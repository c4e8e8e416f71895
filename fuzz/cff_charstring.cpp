// The Type 2 charstring interpreter on bytes from outside: the first byte
// picks 1, 2, 4 or 8 masters, an INDEX of subroutines follows (global and
// local at once), and the rest is the glyph's charstring.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/opentype/cff_reader.h"
#include "model/base/read_cursor.h"
#include "model/glyph/glyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  CFF_READER reader;
  reader.masterCount = 1 << (bytes[0] & 3);
  BYTESTREAM s;
  s.OpenRead(bytes + 1, int32_t(size - 1));
  READ_CURSOR cursor(s);
  reader.privates.resize(1);
  if (reader.globalSubrs.Read(cursor) > 0) {
    reader.globalBias = CFF_READER::GetSubrBias(reader.globalSubrs.count);
    reader.privates[0].subrs = reader.globalSubrs;
    reader.privates[0].hasSubrs = true;
    reader.privates[0].subrBias = reader.globalBias;
  }
  const int32_t at = cursor.Failed() ? 0 : s.GetLength();
  auto glyph = std::make_unique<GLYPH>(reader.masterCount);
  reader.RunGlyph(glyph.get(), bytes + 1 + at, int32_t(size - 1) - at);
  return 0;
}
