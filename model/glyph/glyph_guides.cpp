// The glyph's guide object.
//
// Until the guide object is built no glyph can hold one: `guides` is always
// none, so there is nothing to free, copy, count or move.
#include "model/glyph/glyph.h"

void GLYPH::FreeGuides() { guides = nullptr; }

void GLYPH::CopyGuides(const GLYPH* /*source*/) {}

void GLYPH::GuidesFromMaster(const GLYPH* /*source*/, int32_t /*master*/,
                             const WEIGHTVECTOR* /*weights*/) {}

int32_t GLYPH::GuideCount(int32_t /*direction*/) const { return 0; }

void GLYPH::ShiftGuidesForGlyph(int32_t /*master*/, SHORTPOINT /*d*/) {}
