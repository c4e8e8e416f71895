// Building, comparing and reading single nodes outside the packed block.
#include <algorithm>
#include <cstring>

#include "model/outline/node.h"

void NODE::Set(int32_t m, uint16_t newHeader, const SHORTPOINT* data) {
  SHORTPOINT* points = Points();
  for (int32_t k = 0; k < NODE_MAX_POINTS; k++) points[k] = SHORTPOINT();
  header = newHeader;
  if (data != nullptr) {
    // The copy is capped at the 48 slots; a curve header with 16 masters needs exactly 3 x 16 =
    // 48.
    const int32_t n = std::min((newHeader & nPOINTCOUNT) * m, NODE_MAX_POINTS);
    std::memcpy(static_cast<void*>(points), data, size_t(n) * sizeof(SHORTPOINT));
  }
}

int32_t NODE::SamePosition(int32_t m, const NODE* other) const {
  if (other == nullptr || PointCount() == 0 || other->PointCount() == 0) return 0;
  const SHORTPOINT* a = Points();
  const SHORTPOINT* b = other->Points();
  // Point-major storage puts point 0 of every master first, so the first m entries are exactly the
  // positions compared.
  for (int32_t i = 0; i < m; i++)
    if (!(a[i] == b[i])) return 0;
  return 1;
}

void NODE::SetPointAllMasters(int32_t m, SHORTPOINT value, int32_t j) {
  SHORTPOINT* points = Points() + j * m;
  for (int32_t i = 0; i < m; i++) points[i] = value;
}

void NODE::DoubleMasters(int32_t m, const NODE* source) {
  // A missing source leaves this node as it was.
  if (source == nullptr) return;
  header = source->header;
  const SHORTPOINT* from = source->Points();
  SHORTPOINT* to = Points();
  for (int32_t j = source->PointCount() - 1; j >= 0; j--) {
    // Backwards, so that a node widened in place reads each point before
    // it is overwritten.
    for (int32_t i = m - 1; i >= 0; i--) {
      const SHORTPOINT value = from[j * m + i];
      // With m = 2, point 1 of master 0 comes from index 2 and goes to indices 4 and 6.
      to[j * 2 * m + i] = value;
      to[j * 2 * m + m + i] = value;
    }
  }
}
