// Reads arbitrary bytes as a clipboard glyph collection. The first byte
// picks the reader: the new block from this program (same source), from
// another one, the older block, or the header alone. A refused block must
// leave the collection as it was; an accepted one must resolve, write out
// again and read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/font/font.h"
#include "model/font/glyph_collection.h"
#include "model/glyph/glyph.h"

namespace {

constexpr int32_t kToken = 0x5a17c0de;

GLYPH* Named(int32_t masters, const char* name, int32_t size) {
  GLYPH* g = new GLYPH(masters);
  g->SetName(name, 0);
  NODE_BUFFER b;
  const uint16_t types[4] = {nMOVE, nLINE, nLINE, nLINE};
  const int32_t xs[4] = {0, size, size, 0};
  const int32_t ys[4] = {0, 0, size, size};
  for (int32_t i = 0; i < 4; i++) {
    b.node.header = types[i];
    for (int32_t m = 0; m < masters; m++) b.points[m] = SHORTPOINT(xs[i], ys[i]);
    g->AddNode(b.Node());
  }
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const int32_t mode = data[0] % 4;
  const std::vector<uint8_t> block(data + 1, data + size);
  const uint8_t* bytes = block.empty() ? nullptr : block.data();
  const int32_t length = int32_t(block.size());

  if (mode == 3) {
    GLYPH_COLLECTION_HEADER h;
    if (GLYPH_COLLECTION::ReadHeader(bytes, length, h) == GLYPH_COLLECTION_OK &&
        (h.records < 0 || h.records > length))
      std::abort();
    return 0;
  }

  FONT font(0);
  font.info.upm = 1000;
  const int32_t masters = 1 + (data[0] / 4) % 2;  // the destination's: 1 or 2
  for (const char* name : {"A", "acute", "V"}) {
    GLYPH* g = Named(masters, name, 50);
    font.glyphs->Append(&g, 1);
  }

  GLYPH_COLLECTION c;
  GLYPH* kept = Named(1, "kept", 10);
  c.AddGlyph(kept, 7);
  delete kept;
  const int32_t rc = mode == 2 ? c.ReadPlain(bytes, length, nullptr)
                               : c.Read(bytes, length, mode == 0 ? kToken : kToken + 1, &font);
  if (rc != GLYPH_COLLECTION_OK) {
    if (c.glyphs.count != 1 || c.sourceCells.data[0] != 7 ||
        std::strcmp(c.glyphs.data[0]->name, "kept") != 0)
      std::abort();
    // A block that was there says why it failed, at a byte within it.
    if (rc != GLYPH_COLLECTION_NO_BLOCK &&
        (c.readError.reason == 0 || c.readError.offset < 0 || c.readError.offset > int64_t(length)))
      std::abort();
    return 0;
  }
  if (c.glyphs.count != c.sourceCells.count) std::abort();
  if (mode != 2)
    for (int32_t i = 0; i < c.glyphs.count; i++)
      if (c.Resolve(i, &font) != c.glyphs.data[i]) std::abort();

  // What this program writes, it reads.
  int32_t n = 0;
  std::unique_ptr<uint8_t[]> again = c.Write(&n, kToken, &font);
  if (again == nullptr) std::abort();
  GLYPH_COLLECTION copy;
  if (copy.Read(again.get(), n, kToken, &font) != GLYPH_COLLECTION_OK) std::abort();
  return 0;
}
