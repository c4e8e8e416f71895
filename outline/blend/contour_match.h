// Contour matching: pairing the contours of two outlines so that each
// contour of the second stands at the position of its partner in the first,
// and the per-contour measures the pairing uses (direction, containment,
// centre).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/geometry/point.h"
#include "model/outline/contour.h"

// A list of single contours, each a CONTOUR beginning with its move node
// and holding the master count of the outline it came from.
using CONTOUR_LIST = std::vector<std::unique_ptr<CONTOUR>>;

// Splits both outlines into single contours, list2 reordered so that each
// contour stands at the position of its partner in list1 (pairs found by
// centre, direction and nesting in the given masters). 1 when both outlines
// have the same number of contours (at least one); 0 for a missing or empty
// outline, an empty box in the master, or different contour counts, the
// lists then holding what was split in outline order. Neither outline
// changes.
int32_t MatchContours(CONTOUR_LIST& list1, CONTOUR_LIST& list2, const CONTOUR* outline1,
                      const CONTOUR* outline2, int32_t master1, int32_t master2);

// The signed area of the contour's control polygon in the master is
// negative (y up: clockwise). A zero area counts as counter-clockwise.
bool ContourIsClockwise(const CONTOUR& contour, int32_t master);

// Whether the polygon of every node's point 0 (each scaled by scale, rounded
// per axis, when given) holds the pixel at point under the even-odd rule:
// the pixel's centre is tested exactly, and a centre on an edge belongs to
// the shape on its right or below (larger x, larger y). One node: whether
// the point is that node's point.
bool ContourContainsPoint(const CONTOUR& contour, SHORTPOINT point, int32_t master,
                          const __POINT<double, double>* scale);

// The mean of point 0 of every node (rounded), then scaled per axis when a
// scale is given.
__POINT<int32_t, int32_t> ContourCentre(const CONTOUR& contour, int32_t master,
                                        const __POINT<double, double>* scale);
