// Whole-outline reworks of a CONTOUR for the editing commands and the
// outline effects: reversing every contour with a map from old to new node
// indexes, the alignment bits of nodes from one master's geometry, whether
// two outlines can be blended, and clean-ups of closing nodes and
// degenerate curves.
//
// These are the bodies of the CONTOUR operations of the same names.
#pragma once

#include <cstdint>

#include "model/outline/contour.h"

namespace contour_ops {

// Reverses every contour and the order of the contours. Entry i of map
// (nodeCount entries, or null) receives the new index of old node i; the
// entries of nodes that have no new node keep what the caller put there.
// Each contour keeps its open mark; a contour that ended on an off-curve
// point starts again at its old start with a new move node.
void ReverseNodes(CONTOUR& contour, int32_t* map);

// Recomputes the alignment bits (nSMOOTH, nFIXED) of every node from the
// geometry of the master; nothing for a master the outline lacks.
void DetectAlignment(CONTOUR& contour, int32_t master);

// Recomputes the alignment of node i from the master; 1 when its bits
// changed. A node or master the outline lacks gives 0 and no change.
int32_t UpdateAlignmentAt(CONTOUR& contour, int32_t master, int32_t i);

// 1 when the two outlines can be blended. flags bit 0 clear: the same
// number of contours; set: the same node kinds at the same indexes (a line
// may pair with a curve, never an off-curve point); bits 0 and 1: also
// segments and tangents that agree in shape in every common master.
int32_t IsCompatible(const CONTOUR& contour, const CONTOUR* other, uint32_t flags);

// Deletes the line nodes that lie on their contour's start in every master,
// and the curve nodes there that are straight in every master; 1 when any.
int32_t RemoveClosingNodes(CONTOUR& contour);

// Leaves out the last node of each contour when it is a line back to the
// contour's start in master 0.
void RemoveClosingLines(CONTOUR& contour);

// Node i, a curve whose handles lie on its ends in every master, becomes a
// line keeping its selected bit; 1 when it did.
int32_t CurveToLine(CONTOUR& contour, int32_t i);

// Every such degenerate curve becomes a plain line node (header 0x0001).
void ConvertFlatCurves(CONTOUR& contour);

}  // namespace contour_ops
