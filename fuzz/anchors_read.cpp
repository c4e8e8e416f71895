// Reads arbitrary bytes as the three anchor records in turn: anchors,
// positions, colours. A refused record must leave the object as it was;
// accepted ones must write out and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/glyph/anchors.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

std::vector<uint8_t> Forms(const GLYPH_ANCHORS& g) {
  BYTESTREAM s;
  s.growable = 1;
  g.Write(s);
  g.WritePositions(s, 16);
  g.WriteColours(s);
  if (s.IsOverrun()) std::abort();
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> input(data, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));

  GLYPH_ANCHORS g;
  OTANCHOR a;
  std::strcpy(a.name, "top");
  a.positions[3] = {7, 8};
  g.anchors.Append(&a, 1);
  g.anchors.data[0].x.deltas = new int16_t[2]{1, 2};
  g.anchors.data[0].x.deltaCount = 2;
  g.SetComponentCount(3, 500);

  for (int record = 0; record < 3; record++) {
    std::vector<uint8_t> before = Forms(g);
    int32_t anchors = g.anchors.count;
    // A refusal names its reason and changes nothing.
    READ_CURSOR cursor(stream);
    bool ok = record == 0 ? g.Read(cursor) : record == 1 ? g.ReadPositions(cursor) : g.ReadColours(cursor);
    if (!ok) {
      if (!cursor.Failed() || Forms(g) != before) std::abort();
      return 0;
    }
    // Positions may add anchors past the last; colours never add any.
    if (record > 0 && (g.anchors.count < anchors || (record == 2 && g.anchors.count != anchors))) std::abort();
  }

  std::vector<uint8_t> once = Forms(g);
  BYTESTREAM again;
  again.OpenRead(once.data(), int32_t(once.size()));
  GLYPH_ANCHORS copy;
  if (!copy.Read(again) || !copy.ReadPositions(again) || !copy.ReadColours(again) ||
      Forms(copy) != once)
    std::abort();
  return 0;
}
