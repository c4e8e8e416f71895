/*
 * Per-master edits of one node's points. Each loop visits the node's PointCount points and reaches
 * master m's copy at the point-major index j x masterCount + m. masterCount must therefore be the
 * outline's own count for the index to land on the right master.
 */
#include "model/outline/node.h"

#include <cmath>

#include "model/geometry/rounding.h"

namespace {

// round(v * factor) stored in 16 bits; the 32-bit value wraps, a value
// beyond the 32-bit range saturates first.
int16_t ScaleCoordinate(int16_t v, double factor) {
  return int16_t(RoundToInt(v * factor));
}

}  // namespace

void NODE::CopyMasterToAll(int32_t masterCount, int32_t m) {
  SHORTPOINT* points = Points();
  for (int32_t j = 0; j < PointCount(); j++) {
    // With 2 masters and m = 1, point j's slots 2j and 2j + 1 both end up holding the old value of
    // slot 2j + 1.
    const SHORTPOINT value = points[j * masterCount + m];
    for (int32_t i = 0; i < masterCount; i++) points[j * masterCount + i] = value;
  }
}

void NODE::ScaleMaster(int32_t masterCount, int32_t m, double factor) {
  for (int32_t j = 0; j < PointCount(); j++) {
    SHORTPOINT& p = Point(masterCount, j, m);
    p = p.Scaled(factor);
  }
}

void NODE::ScaleMasterXY(int32_t masterCount, int32_t m, double fx, double fy) {
  for (int32_t j = 0; j < PointCount(); j++) {
    SHORTPOINT& p = Point(masterCount, j, m);
    p.x = ScaleCoordinate(p.x, fx);
    p.y = ScaleCoordinate(p.y, fy);
  }
}

void NODE::OffsetMaster(int32_t masterCount, int32_t m, SHORTPOINT offset) {
  for (int32_t j = 0; j < PointCount(); j++) {
    SHORTPOINT& p = Point(masterCount, j, m);
    p = p + offset;
  }
}
