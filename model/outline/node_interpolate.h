// Nodes that follow moved nodes: after some nodes of one master were
// moved, the untouched ones are placed by the TrueType rule for untouched
// points (the hinting interpreter's), between the touched ones before and
// after them on their contour.
#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry/rect.h"
#include "model/hinting/tth_point.h"

class CONTOUR;

// Modes of InterpolateNodes and CollectHintPoints: a node counts as touched
// in x unless its header has bit 0x100 and in y unless it has 0x200; with
// the selection every selected node counts as touched, and a mode of 0 or
// more names one node that counts as touched.
inline constexpr int32_t INTERPOLATE_FLAGS_ONLY = -2;
inline constexpr int32_t INTERPOLATE_SELECTION = -1;

// The points of master's nodes in the interpreter's order (a curve's
// control points before its end), each with its touched directions as
// state and its kind as mode (17 a contour's first point, 1 on the curve,
// 2 off it). The list is emptied first.
void CollectHintPoints(int32_t master, const CONTOUR& contour, std::vector<TTH_POINT>& points,
                       int32_t mode);

// The untouched points of after's master take their places from the
// touched ones, with before as the outline before the move (the same
// nodes). changed receives the box of what moved with its neighbours on
// the contour. 1 when a point moved; 0 when none did, when before or after
// is missing (changed untouched), or when the two outlines differ in their
// nodes or masters.
int32_t InterpolateNodes(int32_t master, const CONTOUR* before, CONTOUR* after, SHORTRECT& changed,
                         int32_t mode);
