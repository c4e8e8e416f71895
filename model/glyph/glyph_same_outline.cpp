// Whether two glyphs have the same outline up to a translation of each
// master: the test that decides whether a pasted composite still looks like
// the decomposed outline it was copied with.
#include <cstdint>

#include "model/glyph/glyph.h"
#include "model/outline/node.h"

int32_t GLYPH::SameOutline(const GLYPH* other) const {
  if (other == nullptr || nodeCount <= 0 || other->nodeCount != nodeCount ||
      other->masterCount != masterCount)
    return 0;
  const int32_t m = masterCount;
  const NODE* a = GetNode(0);
  const NODE* b = other->GetNode(0);
  if (a == nullptr || b == nullptr) return 0;
  const NODE* firstA = a;
  const NODE* firstB = b;
  for (int32_t i = 0; i < nodeCount; i++, a = a->Next(m), b = b->Next(m)) {
    if (a->Type() != b->Type()) return 0;
    for (int32_t j = 0; j < a->PointCount(); j++) {
      for (int32_t k = 0; k < m; k++) {
        const SHORTPOINT& pa = a->Point(m, j, k);
        const SHORTPOINT& pb = b->Point(m, j, k);
        const SHORTPOINT& oa = firstA->Point(m, 0, k);
        const SHORTPOINT& ob = firstB->Point(m, 0, k);
        // Offsets from each outline's first point, compared in 64 bits.
        const int64_t dx = (int64_t(pa.x) - oa.x) - (int64_t(pb.x) - ob.x);
        const int64_t dy = (int64_t(pa.y) - oa.y) - (int64_t(pb.y) - ob.y);
        if (dx * dx + dy * dy > 1) return 0;
      }
    }
  }
  return 1;
}

namespace {

// FNV-1a over 32-bit values, byte by byte in a fixed order (the checksum
// is stored in files, so it may not depend on the host's byte order).
void Mix(uint32_t& hash, uint32_t value) {
  for (int32_t shift = 0; shift < 32; shift += 8) {
    hash ^= (value >> shift) & 0xFFu;
    hash *= 16777619u;
  }
}

}  // namespace

uint32_t GLYPH::TrueTypeOutlineChecksum() const {
  uint32_t hash = 2166136261u;
  const CONTOUR* outline = RealOutline();
  const int32_t m = outline->masterCount;
  Mix(hash, uint32_t(outline->nodeCount));
  const NODE* node = outline->nodeCount > 0 ? outline->GetNode(0) : nullptr;
  for (int32_t i = 0; node != nullptr && i < outline->nodeCount; i++, node = node->Next(m)) {
    Mix(hash, uint32_t(node->Type()) | (uint32_t(node->header & nOPEN)));
    for (int32_t j = 0; j < node->PointCount(); j++) {
      const SHORTPOINT& p = node->Point(m, j, 0);
      Mix(hash, uint32_t(uint16_t(p.x)) | (uint32_t(uint16_t(p.y)) << 16));
    }
  }
  const int32_t parts = components != nullptr ? components->count : 0;
  Mix(hash, uint32_t(parts));
  for (int32_t k = 0; k < parts; k++) {
    const SEACDATA& c = components->data[k];
    Mix(hash, uint32_t(c.glyphIndex));
    Mix(hash, uint32_t(uint16_t(c.shift[0].x)) | (uint32_t(uint16_t(c.shift[0].y)) << 16));
    Mix(hash, uint32_t(int32_t(c.scale[0].x * 16384.0)));
    Mix(hash, uint32_t(int32_t(c.scale[0].y * 16384.0)));
  }
  return hash != 0 ? hash : 1;
}
