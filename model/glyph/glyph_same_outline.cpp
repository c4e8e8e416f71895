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
