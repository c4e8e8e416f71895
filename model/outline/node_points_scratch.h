// NODE_POINTS_SCRATCH: the points of up to four nodes for every master,
// kept by walks over a contour (the previous and the current node).
#pragma once

#include "model/geometry/point.h"

struct NODE_POINTS_SCRATCH {
  // Slot s, master m: points[s][m]. All (0, 0) after construction.
  SHORTPOINT points[4][16];
};
