// Reads arbitrary bytes as a glyph snapshot into a glyph that already holds
// parts. A refused snapshot must leave the glyph as it was; an accepted one
// must write out and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/base/bytestream.h"

namespace {

std::vector<uint8_t> Form(const GLYPH& g) {
  BYTESTREAM s;
  s.growable = 1;
  if (!g.WriteSnapshot(s)) std::abort();
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

void Preset(GLYPH& g) {
  NODE_BUFFER b;
  b.node.header = nMOVE;
  b.points[0] = SHORTPOINT(1, 2);
  b.points[1] = SHORTPOINT(3, 4);
  g.AddNode(b.Node());
  g.SetName("preset", 1);
  g.advance[1] = SHORTPOINT(500, 0);
  g.hints = std::make_unique<GLYPH_HINTS>(2);
  g.ttProgram.reset(new uint8_t[1]{7});
  g.ttProgramLength = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> input(data, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));
  GLYPH g(2);
  Preset(g);
  const std::vector<uint8_t> before = Form(g);
  if (!g.ReadSnapshot(stream)) {
    if (Form(g) != before) std::abort();
    return 0;
  }
  const std::vector<uint8_t> once = Form(g);
  BYTESTREAM again;
  again.OpenRead(once.data(), int32_t(once.size()));
  GLYPH h(1);
  if (!h.ReadSnapshot(again) || again.GetRemaining() != 0 || Form(h) != once) std::abort();
  return 0;
}
