// Reads arbitrary bytes as a glyph's TrueType data. A refused stream must
// leave the record as it was; an accepted one must write out and read back
// to the same record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/glyph/attachments.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

std::vector<uint8_t> Form(const GLYPH_TTDATA& t) {
  BYTESTREAM s;
  s.growable = 1;
  t.Write(s);
  if (s.IsOverrun()) std::abort();
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

void Preset(GLYPH_TTDATA& t) {
  t.advanceWidth = 500;
  t.pointCount = 1;
  t.points = GLYPH_TTDATA::NewPoints(1);
  t.instructionCount = 2;
  t.instructions = new uint8_t[2]{1, 2};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> input(data, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));
  GLYPH_TTDATA t;
  Preset(t);
  std::vector<uint8_t> before = Form(t);
  // A refusal names its reason and changes nothing.
  READ_CURSOR cursor(stream);
  if (!t.Read(cursor)) {
    if (!cursor.Failed() || Form(t) != before) std::abort();
    return 0;
  }
  std::vector<uint8_t> once = Form(t);
  BYTESTREAM again;
  again.OpenRead(once.data(), int32_t(once.size()));
  GLYPH_TTDATA u;
  if (!u.Read(again) || again.GetRemaining() != 0 || Form(u) != once) std::abort();
  return 0;
}
