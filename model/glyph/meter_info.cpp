/*
 * Fills a METER_INFO from a drag's start and end points: the end point, the 16-bit offset, its
 * length and its angle in degrees, plus the glyph's reference point.
 */
#include "model/glyph/meter_info.h"

#include <cmath>

#include "model/glyph/glyph.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The reference point comes from GetRPoint, or stays (0, 0) when there is no glyph.
void FillReference(METER_INFO& info, const GLYPH* glyph) {
  SHORTPOINT r(0, 0);
  if (glyph != nullptr) glyph->GetRPoint(r);
  info.ref_x = r.x;
  info.ref_y = r.y;
}

}  // namespace

METER_INFO::METER_INFO(const GLYPH* glyph, SHORTPOINT start, SHORTPOINT end) {
  Set(glyph, start, end);
}

METER_INFO::METER_INFO(const GLYPH* glyph) { FillReference(*this, glyph); }

void METER_INFO::Set(const GLYPH* glyph, SHORTPOINT start, SHORTPOINT end) {
  FillReference(*this, glyph);
  x = end.x;
  y = end.y;
  // The offset is a 16-bit difference, as the points are.
  const SHORTPOINT d = end - start;
  dx = d.x;
  dy = d.y;
  distance = std::sqrt(double(dx) * dx + double(dy) * dy);
  // A zero dx is handled by hand: dy 5 gives 90, dy -3 gives -90, no offset gives 0.
  if (dx != 0)
    angle = std::atan2(double(dy), double(dx)) * 180.0 / kPi;
  else
    angle = dy >= 1 ? 90.0 : (dy == 0 ? 0.0 : -90.0);
  // 63 is 0x3F: bits METER_X to METER_ANGLE set, METER_SHOW_START clear.
  mask = 63;
}
