// A node's points for one master or for a blend of the masters.
#include <algorithm>

#include "model/geometry/weights.h"
#include "model/outline/node.h"

void NODE::GetPoints(SHORTPOINT* out, int32_t m, int32_t k, const WEIGHTVECTOR* weights) const {
  for (int32_t i = 0; i < m; i++) out[i] = SHORTPOINT();
  const SHORTPOINT* points = Points();
  if (k == -1) {
    if (weights == nullptr) return;
    for (int32_t j = 0; j < PointCount(); j++) {
      const SHORTPOINT* masters = points + j * m;
      if (weights->count > m) {
        // Weights for more masters than the node has: the missing masters
        // count as (0, 0) rather than reading past the node.
        SHORTPOINT padded[16];
        std::copy(masters, masters + m, padded);
        out[j] = weights->BlendPoint(padded);
      } else {
        out[j] = weights->BlendPoint(masters);
      }
    }
  } else if (k >= 0 && k < m) {
    for (int32_t j = 0; j < PointCount(); j++) out[j] = points[j * m + k];
  }
}
