// Bounds, small-contour removal, per-master operations and comparisons of
// an outline.
#include <algorithm>
#include <cstring>

#include "model/geometry/rect.h"
#include "model/outline/contour.h"
#include "model/outline/contour_walk.h"

using contour_walk::ForEachNode;

namespace {

// The nodes from..to (to = -1: the last node) when both exist.
bool NodeRange(const CONTOUR& c, int32_t from, int32_t to, int32_t* last) {
  // Fails when from lies outside the outline, or the resolved last is before from or past the end,
  // so a negative to other than -1 always fails.
  if (from < 0 || from >= c.nodeCount) return false;
  *last = to == -1 ? c.nodeCount - 1 : to;
  return *last >= from && *last < c.nodeCount;
}

// A master of the outline, or -1 for every master.
bool MasterOrAll(const CONTOUR& c, int32_t master) {
  // Values below -1 are rejected, like those past the last master.
  return master >= -1 && master < c.masterCount;
}

// Calls apply(node, m) for each node from..to and each chosen master.
template <class Apply>
void ForMasters(CONTOUR& c, int32_t master, int32_t from, int32_t to, Apply apply) {
  int32_t last;
  if (!MasterOrAll(c, master) || !NodeRange(c, from, to, &last)) return;
  NODE* node = c.GetNode(from);
  for (int32_t i = from; i <= last; i++, node = node->Next(c.masterCount)) {
    if (master >= 0) {
      apply(node, master);
    } else {
      for (int32_t m = 0; m < c.masterCount; m++) apply(node, m);
    }
  }
}

}  // namespace

// Union of every point of every node, handles included, over the chosen master or all masters; an
// invalid master leaves the bounds empty.
void CONTOUR::GetBounds(SHORTRECT* bounds, int32_t master) const {
  bounds->SetEmpty();
  if (!MasterOrAll(*this, master)) return;
  const int32_t firstMaster = master < 0 ? 0 : master;
  const int32_t endMaster = master < 0 ? masterCount : master + 1;
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    for (int32_t j = 0; j < node->PointCount(); j++)
      for (int32_t m = firstMaster; m < endMaster; m++) bounds->Extend(node->Point(masterCount, j, m));
  });
}

// Deletes each contour whose box is both narrower and shorter than size, and returns 1 if any was
// deleted, else 0. Example with size 10: a box 4 wide and 20 tall fails the height test and stays.
int32_t CONTOUR::RemoveSmallContours(int32_t master, int32_t size) {
  if (!MasterOrAll(*this, master)) return 0;
  const int32_t firstMaster = master < 0 ? 0 : master;
  const int32_t endMaster = master < 0 ? masterCount : master + 1;
  int32_t removed = 0;
  int32_t start = 0;
  while (start < nodeCount) {
    const int32_t end = GetContourEnd(start);
    // The move node's point 0 and every point of the other nodes.
    SHORTRECT box;
    box.SetEmpty();
    const NODE* node = GetNode(start);
    for (int32_t k = start; k <= end; k++, node = node->Next(masterCount)) {
      // Only point 0 of the move node counts, so any further points it may hold stay out of the
      // box.
      const int32_t points = k == start ? std::min(node->PointCount(), 1) : node->PointCount();
      for (int32_t j = 0; j < points; j++)
        for (int32_t m = firstMaster; m < endMaster; m++) box.Extend(node->Point(masterCount, j, m));
    }
    const int16_t width = int16_t(box.right - box.left);
    const int16_t height = int16_t(box.bottom - box.top);
    const int32_t before = nodeCount;
    if (width < size && height < size) DeleteNodes(start, end - start + 1);
    // Success is judged by the node count, so a delete that removes nothing advances start and the
    // loop cannot spin on the same contour.
    if (nodeCount < before)
      removed = 1;  // the next contour now starts here
    else
      start = end + 1;
  }
  return removed;
}

// from and to follow NodeRange (to -1 is the last node) and master follows MasterOrAll (-1 is
// every master); invalid values change nothing. The next two methods share this rule.
void CONTOUR::ScaleNodes(int32_t master, double factor, int32_t from, int32_t to) {
  ForMasters(*this, master, from, to,
             [&](NODE* node, int32_t m) { node->ScaleMaster(masterCount, m, factor); });
}

void CONTOUR::ScaleNodesXY(int32_t master, double fx, double fy, int32_t from, int32_t to) {
  ForMasters(*this, master, from, to,
             [&](NODE* node, int32_t m) { node->ScaleMasterXY(masterCount, m, fx, fy); });
}

void CONTOUR::OffsetNodes(int32_t master, SHORTPOINT offset, int32_t from, int32_t to) {
  ForMasters(*this, master, from, to,
             [&](NODE* node, int32_t m) { node->OffsetMaster(masterCount, m, offset); });
}

// Building into itself would clear the source before reading it, so that case builds into a
// one-master temporary, takes its nodes over and carries its error code.
void CONTOUR::ConstructFromMaster(const CONTOUR& source, int32_t master, const WEIGHTVECTOR* weights) {
  if (&source == this) {
    CONTOUR made(1);
    made.ConstructFromMaster(source, master, weights);
    TakeOver(&made);
    growStep = 1 * 32 + 8;
    error = made.error;
    return;
  }
  Clear();
  masterCount = 1;
  growStep = 1 * 32 + 8;
  error = 0;
  const NODE* node = source.GetNode(0);
  // Each node becomes a one-master node with the same header, whose points come from GetPoints for
  // the given master and weights; a failed AddNode stops the copy and leaves the nodes added so
  // far.
  for (int32_t i = 0; i < source.nodeCount; i++, node = node->Next(source.masterCount)) {
    // Points for the master or the blend, then a one-master node of them.
    SHORTPOINT points[NODE_MAX_POINTS];
    node->GetPoints(points, std::min(source.masterCount, NODE_MAX_POINTS), master, weights);
    NODE_BUFFER buffer;
    buffer->Set(1, node->header, points);
    if (AddNode(buffer.Node()) == nullptr) return;
  }
}

// Out-of-range masters are ignored.
void CONTOUR::CopyMasterToAll(int32_t master) {
  if (master < 0 || master >= masterCount) return;
  ForEachNode(*this, [&](int32_t, NODE* node) { node->CopyMasterToAll(masterCount, master); });
}

// New master k takes old master order[k]; for example, order {1,0} swaps two masters. All entries
// are checked before any point moves, so a bad entry leaves the outline untouched. masterCount is
// capped at 16 by the fixed buffer old. A point's masters sit side by side, so point j starts j *
// masterCount entries in.
void CONTOUR::PermuteMasters(const int32_t* order) {
  if (order == nullptr || masterCount > 16) return;
  for (int32_t k = 0; k < masterCount; k++)
    if (order[k] < 0 || order[k] >= masterCount) return;
  ForEachNode(*this, [&](int32_t, NODE* node) {
    for (int32_t j = 0; j < node->PointCount(); j++) {
      SHORTPOINT* point = node->Points() + j * masterCount;
      SHORTPOINT old[16];
      std::copy(point, point + masterCount, old);
      for (int32_t k = 0; k < masterCount; k++) point[k] = old[order[k]];
    }
  });
}

// Compares only the counts and the sequence of node types, never coordinates; returns 1 on a
// match.
int32_t CONTOUR::SameStructure(const CONTOUR& other) const {
  if (nodeCount != other.nodeCount || masterCount != other.masterCount) return 0;
  const NODE* a = GetNode(0);
  const NODE* b = other.GetNode(0);
  for (int32_t i = 0; i < nodeCount; i++, a = a->Next(masterCount), b = b->Next(masterCount))
    if (a->Type() != b->Type()) return 0;
  return 1;
}

// With a or b negative, every master is compared byte for byte and the master counts must match.
// Otherwise master a of this outline is compared point by point with master b of other.
int32_t CONTOUR::EqualPoints(const CONTOUR* other, int32_t a, int32_t b) const {
  if (other == nullptr || nodeCount != other->nodeCount) return 0;
  const bool all = a < 0 || b < 0;
  if (all && masterCount != other->masterCount) return 0;
  if (!all && (a >= masterCount || b >= other->masterCount)) return 0;
  const NODE* p = GetNode(0);
  const NODE* q = other->GetNode(0);
  for (int32_t i = 0; i < nodeCount; i++) {
    // Types are checked first; a mismatch ends the comparison before any points are read.
    if (p->Type() != q->Type()) return 0;
    if (all) {
      const size_t bytes = size_t(p->Size(masterCount)) - 2;
      if (std::memcmp(p->Points(), q->Points(), bytes) != 0) return 0;
    } else {
      for (int32_t j = 0; j < p->PointCount(); j++)
        if (!(p->Point(masterCount, j, a) == q->Point(other->masterCount, j, b))) return 0;
    }
    p = p->Next(masterCount);
    q = q->Next(other->masterCount);
  }
  return 1;
}
