// The points list that tools hit-test against: point 0 of every node as a
// view shows it.
#include "model/outline/contour.h"
#include "model/outline/contour_walk.h"

void CONTOUR::CollectPoints(int32_t master, const WEIGHTVECTOR* weights,
                            EXARRAY<SHORTPOINT>* points) const {
  points->Reserve(nodeCount);
  points->count = 0;
  contour_walk::ForEachNode(*this, [&](int32_t, const NODE* node) {
    SHORTPOINT out[NODE_MAX_POINTS];
    node->GetPoints(out, masterCount, master, weights);
    points->Append(out, 1);
  });
  points->Compact(true);
}
