// Replacing a run of outline nodes by one curve node fitted to them, for the
// Simplify Path tool and the paint tools.
#pragma once

#include <cstdint>

class CONTOUR;

// Replaces the nodes after `first` up to `last` by one curve node that ends
// on node last's point and is fitted, in every master, to the path the run
// traced from node first (lines, quadratic points as straight pieces,
// curves). With keepStart the curve leaves node first in the direction the
// outline arrived there; with keepEnd it arrives at its end in the
// direction in which the outline goes on, so that the merged node
// continues smoothly into its neighbours where they did.
//
// The run never leaves node first's contour: `last` is limited to that
// contour's last node. When first is not a node, first >= last, or the
// contour's error state is set, nothing changes. The answer is always 1.
int32_t MergeNodesToCurve(CONTOUR& contour, int32_t first, int32_t last, int32_t keepStart,
                          int32_t keepEnd);
