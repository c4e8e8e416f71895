// Fragments of an outline for searching and replacing shapes: the first
// selected run as an outline of its own, an outline written as a text in
// which translated copies of a shape give the same substring, and a piece
// put in the place of the selected run.
#pragma once

#include <cstdint>
#include <memory>

#include "model/outline/contour.h"

// The first run of at least two consecutive selected nodes, as an open
// contour whose first node is a move node at the run's first point; null
// when there is none.
std::unique_ptr<CONTOUR> ExtractSelectedRun(const CONTOUR* outline);

// Per node a letter (m move, l line, c curve, o off-curve; another type
// repeats the letter before it), then per point (a curve: control points,
// then its end) and master "dx,dy!", the move from the previous point of
// that master quantised to the grid. Null for a missing outline or a grid
// of 0 or less. The text is sized exactly for what it holds.
std::unique_ptr<char[]> OutlineSignature(const CONTOUR* outline, int32_t grid);

// The node letters in text[0 .. position - 1]; -1 for a position outside
// the text.
int32_t SignatureNodeCount(const char* text, int32_t position);
// The first position with exactly n node letters before it; -1 when there
// is none or n < 0.
int32_t SignaturePosition(const char* text, int32_t n);

// The selected run of the outline (one contour; a run through the start
// of a glyph's contour is taken whole) is replaced by the piece's nodes
// after its first, moved so that the piece starts on the run's first node,
// and selected. False, changing nothing, for a missing outline or piece, a
// piece of one node or another master count, no selection, or a selection
// in several contours. The owner's node references follow.
bool InsertOutlineAtSelection(CONTOUR* outline, const CONTOUR* piece);
