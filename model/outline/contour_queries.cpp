// Contours, navigation, selection, marks and node kinds of an outline.
#include <algorithm>

#include "model/outline/contour.h"
#include "model/outline/contour_walk.h"

using contour_walk::ForEachContour;
using contour_walk::ForEachNode;
using contour_walk::Span;

namespace {

// Point 0 of the contour's last node equals point 0 of its move node in
// every master.
bool ClosedExplicitly(const Span& s, int32_t masterCount) {
  // Compares all masters, so a contour closed in only one master counts as not closed.
  return s.end->SamePosition(masterCount, s.move) != 0;
}

}  // namespace

// i < 0 gives the number of move nodes in the outline. i > 0 counts move nodes up to node i and
// subtracts one, which is the index of i's contour when node 0 is a move node. Example: move nodes
// at 0 and 5 and i 7 give 2 - 1 = 1. i == 0 gives 0.
int32_t CONTOUR::CountContours(int32_t i) const {
  if (i == 0) return 0;
  int32_t last = nodeCount - 1;
  if (i > 0) last = std::min(i, last);
  int32_t moves = 0;
  ForEachNode(*this, [&](int32_t k, const NODE* node) {
    if (k <= last && node->IsType(nMOVE)) moves++;
  });
  return i < 0 ? moves : moves - 1;
}

// Scans back to the nearest move node. Node 0 is the start for i <= 0, for i out of range, and
// when no move node precedes i.
int32_t CONTOUR::GetContourStart(int32_t i) const {
  if (data == nullptr || i >= nodeCount || i <= 0) return 0;
  for (int32_t k = i; k > 0; k--)
    if (GetNode(k)->IsType(nMOVE)) return k;
  return 0;
}

// Scans forward from the node after i, so an i at a move node finds its own contour's end. A
// negative i counts from node 0; an empty outline gives -1.
int32_t CONTOUR::GetContourEnd(int32_t i) const {
  if (data == nullptr || nodeCount <= 0) return nodeCount - 1;
  if (i >= nodeCount - 1) return nodeCount - 1;
  if (i < 0) i = 0;
  const NODE* node = GetNode(i);
  for (int32_t k = i + 1; k < nodeCount; k++) {
    node = node->Next(masterCount);
    if (node->IsType(nMOVE)) return k - 1;
  }
  return nodeCount - 1;
}

// Each contour has one last node, so equal ends mean the same contour.
int32_t CONTOUR::InDifferentContours(int32_t a, int32_t b) const {
  return GetContourEnd(a) != GetContourEnd(b) ? 1 : 0;
}

int32_t CONTOUR::ContourHasSelection(int32_t i) const {
  if (data == nullptr || nodeCount <= 0) return 0;
  const int32_t start = GetContourStart(i);
  const int32_t end = GetContourEnd(i);
  const NODE* node = GetNode(start);
  for (int32_t k = start; k <= end; k++, node = node->Next(masterCount))
    if (node->header & nSELECTED) return 1;
  return 0;
}

// node, if given, must be node i. It stands in for the move node when it is one, and for the last
// node when i is the contour's last. The result 0x10000 | header is nonzero even for a zero
// header, so the caller gets closedness and the last node's flags at once. master < 0 compares all
// masters.
int32_t CONTOUR::IsClosedContour(int32_t master, int32_t i, const NODE* node) const {
  if (data == nullptr || i < 0 || i >= nodeCount) return 0;
  const int32_t start = GetContourStart(i);
  const int32_t end = GetContourEnd(i);
  // A one-node contour is never closed.
  if (end <= start) return 0;
  const NODE* move = node != nullptr && node->IsType(nMOVE) ? node : GetNode(start);
  const NODE* last = nullptr;
  if (node != nullptr && (i == nodeCount - 1 || node->Next(masterCount)->IsType(nMOVE)))
    last = node;
  else
    last = GetNode(end);
  if (move->PointCount() == 0 || last->PointCount() == 0) return 0;
  if (master < 0) {
    if (!last->SamePosition(masterCount, move)) return 0;
  } else {
    if (master >= masterCount) return 0;
    if (!(last->Point(masterCount, 0, master) == move->Point(masterCount, 0, master))) return 0;
  }
  return 0x10000 | last->header;
}

// Each non-move node is a segment, plus one closing segment for each contour whose last point does
// not already return to its start. Example: a move node plus two lines gives 2 + 1 = 3, and a move
// node plus three lines ending on the start also gives 3.
int32_t CONTOUR::CountSegments() const {
  int32_t segments = 0;
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    if (!node->IsType(nMOVE)) segments++;
  });
  ForEachContour(*this, [&](const Span& s) {
    if (!ClosedExplicitly(s, masterCount)) segments++;
  });
  return segments;
}

void CONTOUR::SelectAll() {
  ForEachNode(*this, [](int32_t, NODE* node) { node->header |= nSELECTED; });
}

void CONTOUR::DeselectAll() {
  ForEachNode(*this, [](int32_t, NODE* node) { node->header &= uint16_t(~nSELECTED); });
}

void CONTOUR::InvertSelection() {
  ForEachNode(*this, [](int32_t, NODE* node) { node->header ^= nSELECTED; });
}

// Visits every node, even after a match.
int32_t CONTOUR::HasSelection() const {
  int32_t found = 0;
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    if (node->header & nSELECTED) found = 1;
  });
  return found;
}

int32_t CONTOUR::HasUnselected() const {
  int32_t found = 0;
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    if (!(node->header & nSELECTED)) found = 1;
  });
  return found;
}

// lastSelected gets the index of the last selected node and is left unchanged when none is
// selected.
int32_t CONTOUR::CountSelected(int32_t* lastSelected) const {
  int32_t count = 0;
  ForEachNode(*this, [&](int32_t i, const NODE* node) {
    if (node->header & nSELECTED) {
      count++;
      if (lastSelected != nullptr) *lastSelected = i;
    }
  });
  return count;
}

// A contour is marked when its move node bears nOPEN.
int32_t CONTOUR::HasMarkedContour() const {
  int32_t found = 0;
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    if (node->IsType(nMOVE) && (node->header & nOPEN)) found = 1;
  });
  return found;
}

// Copies the nodes of each marked contour, in order, into a new outline with the same master
// count; this outline is unchanged.
std::unique_ptr<CONTOUR> CONTOUR::ExtractMarkedContours() const {
  auto marked = std::make_unique<CONTOUR>(masterCount);
  ForEachContour(*this, [&](const Span& s) {
    if (!(s.move->IsType(nMOVE) && (s.move->header & nOPEN))) return;
    const NODE* node = s.move;
    for (int32_t k = s.first; k <= s.last; k++, node = node->Next(masterCount))
      marked->AddNode(node);
  });
  return marked;
}

// Clears the mark only on contours whose last point differs from the start; marks on explicitly
// closed contours stay.
void CONTOUR::ClearOpenContourMarks() {
  ForEachContour(*this, [&](const Span& s) {
    if (s.move->IsType(nMOVE) && !ClosedExplicitly(s, masterCount))
      s.move->header &= uint16_t(~nOPEN);
  });
}

// Looks for off-curve (nOFF) nodes; cubic curve nodes are found by HasCurveNodes.
int32_t CONTOUR::HasSplineNodes() const {
  int32_t found = 0;
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    if (node->IsType(nOFF)) found = 1;
  });
  return found;
}

int32_t CONTOUR::HasCurveNodes() const {
  int32_t found = 0;
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    if (node->IsType(nCURVE)) found = 1;
  });
  return found;
}
