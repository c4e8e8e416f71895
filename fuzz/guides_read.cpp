// Reads arbitrary bytes as a guides record followed by its extras record,
// for a master count taken from the first byte. A refused record must leave
// the guides as they were; accepted ones must write out and read back to the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/glyph/guides.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

std::vector<uint8_t> Forms(const GLYPH_GUIDES& g) {
  BYTESTREAM s;
  s.growable = 1;
  g.Write(s);
  g.WriteExtras(s);
  if (s.IsOverrun()) std::abort();
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  int32_t masters = 1 + data[0] % 16;
  std::vector<uint8_t> input(data + 1, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));

  GLYPH_GUIDES g(masters);
  std::vector<SHINT> guide(size_t(masters), SHINT(100, 0));
  g.horizontalGuides->Append(guide.data(), 1);
  GUIDE_EXTRA* named = new GUIDE_EXTRA;
  named->name[0] = 'g';
  g.horizontalExtras.Append(&named, 1);

  std::vector<uint8_t> before = Forms(g);
  // A refusal names its reason and changes nothing.
  READ_CURSOR cursor(stream);
  if (!g.Read(cursor)) {
    if (!cursor.Failed() || Forms(g) != before) std::abort();
    return 0;
  }
  if (g.horizontalExtras.count != g.horizontalGuides->count ||
      g.verticalExtras.count != g.verticalGuides->count)
    std::abort();
  before = Forms(g);
  if (!g.ReadExtras(cursor)) {
    if (!cursor.Failed() || Forms(g) != before) std::abort();
    return 0;
  }
  if (g.horizontalExtras.count != g.horizontalGuides->count ||
      g.verticalExtras.count != g.verticalGuides->count)
    std::abort();

  std::vector<uint8_t> once = Forms(g);
  BYTESTREAM again;
  again.OpenRead(once.data(), int32_t(once.size()));
  GLYPH_GUIDES copy(masters);
  if (!copy.Read(again) || !copy.ReadExtras(again) || Forms(copy) != once) std::abort();
  return 0;
}
