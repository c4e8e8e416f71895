// The glyph's guide object: releasing, copying, one-master copies, counts
// and the move that follows a whole-glyph shift.
#include "model/glyph/glyph.h"

#include <memory>

#include "model/geometry/rounding.h"
#include "model/glyph/guides.h"

namespace {

// A guide's position moved by `along` on its own axis and by `across` on the
// other axis: a slanted guide keeps its line, so its position at the other
// coordinate 0 also gives back round(slant * across / 10000). Stored in 16
// bits, computed in 32.
int16_t ShiftedPosition(const SHINT& guide, int32_t along, int32_t across) {
  int32_t position = int32_t(guide.position) + along;
  if (guide.width != 0 && across != 0) position -= RoundToInt(guide.width * (across / 10000.0));
  return int16_t(position);
}

}  // namespace

void GLYPH::FreeGuides() {
  guides.reset();
}

void GLYPH::CopyGuides(const GLYPH* source) {
  if (source == nullptr || source == this) return;
  if (source->guides == nullptr) {
    FreeGuides();
    return;
  }
  if (guides == nullptr) guides = std::make_unique<GLYPH_GUIDES>(masterCount);
  guides->Assign(source->guides.get());
}

void GLYPH::GuidesFromMaster(const GLYPH* source, int32_t master, const WEIGHTVECTOR* weights) {
  FreeGuides();
  if (source == nullptr || source->guides == nullptr) return;
  guides = std::make_unique<GLYPH_GUIDES>(*source->guides, master, weights);
}

int32_t GLYPH::GuideCount(int32_t direction) const {
  if (guides == nullptr) return 0;
  const EXARRAY<SHINT>* list =
      direction == 1 ? guides->horizontalGuides.get() : guides->verticalGuides.get();
  return list != nullptr ? list->count : 0;
}

void GLYPH::ShiftGuidesForGlyph(int32_t master, SHORTPOINT d) {
  if (guides == nullptr || master < 0 || master >= guides->masters) return;
  if (d.x == 0 && d.y == 0) return;
  // Horizontal guides follow d.y and compensate their slant for d.x;
  // vertical guides the other way round.
  if (EXARRAY<SHINT>* h = guides->horizontalGuides.get()) {
    for (int32_t i = 0; i < h->count; i++) {
      SHINT& g = h->data[int64_t(i) * h->multiplicity + master];
      g.position = ShiftedPosition(g, d.y, d.x);
    }
  }
  if (EXARRAY<SHINT>* v = guides->verticalGuides.get()) {
    for (int32_t i = 0; i < v->count; i++) {
      SHINT& g = v->data[int64_t(i) * v->multiplicity + master];
      g.position = ShiftedPosition(g, d.x, d.y);
    }
  }
}
