// Walking the contours of a CONTOUR in order, for the contour operations.
#pragma once

#include <cstdint>

#include "model/outline/contour.h"

namespace contour_walk {

// One contour: nodes first .. last; move is node first (an nMOVE node in
// every well-formed outline; whatever node 0 is otherwise).
struct Span {
  int32_t first;
  int32_t last;
  NODE* move;
  NODE* end;
};

// Calls visit(Span) for every contour, front to back. The visitor must not
// change the block.
template <class Visit>
void ForEachContour(const CONTOUR& c, Visit visit) {
  if (c.data == nullptr || c.nodeCount <= 0) return;
  NODE* node = reinterpret_cast<NODE*>(c.data);
  Span span{0, 0, node, node};
  for (int32_t i = 1; i < c.nodeCount; i++) {
    NODE* next = node->Next(c.masterCount);
    if (next->IsType(nMOVE)) {
      span.last = i - 1;
      span.end = node;
      visit(span);
      span.first = i;
      span.move = next;
    }
    node = next;
  }
  span.last = c.nodeCount - 1;
  span.end = node;
  visit(span);
}

// Calls visit(i, NODE*) for every node.
template <class Visit>
void ForEachNode(const CONTOUR& c, Visit visit) {
  if (c.data == nullptr) return;
  NODE* node = reinterpret_cast<NODE*>(c.data);
  for (int32_t i = 0; i < c.nodeCount; i++) {
    NODE* next = node->Next(c.masterCount);
    visit(i, node);
    node = next;
  }
}

}  // namespace contour_walk
