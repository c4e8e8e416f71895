/*
 * Implements the two converting iterators and the writers that turn fitted quadratic points into
 * nodes. TO_CURVES_ITERATOR passes on-curve operations straight to its target, but feeds each run
 * of quadratic segments into a BSPLINE_TO_CURVE converter. The converter's cubics land in the
 * one-master runContour through runBuilder, and that contour is then walked into the target.
 * TO_SPLINES_ITERATOR passes lines and quadratics on, and has a TO_SPLINES_HELPER re-emit each
 * cubic as quadratic segments. Both fill nodeMap as nodes are reported and add two closing entries
 * on End.
 */
#include "model/iterators/curve_kind_iterators.h"

#include <new>

namespace {

using IPoint = __POINT<int32_t, int32_t>;

// Halving rounds toward zero.
IPoint Half(const IPoint& p) { return {p.x / 2, p.y / 2}; }
// The product is formed in 64 bits and then truncated to 32 bits, so it cannot overflow in int32_t
// arithmetic.
IPoint Twice(const IPoint& p) { return {int32_t(int64_t(p.x) * 2), int32_t(int64_t(p.y) * 2)}; }

// A map of (source node count + 2) entries, all -1; null without a source.
std::unique_ptr<int32_t[]> NewMap(const CONTOUR* source, int32_t& capacity) {
  capacity = 0;
  if (source == nullptr) return nullptr;
  // The two extra entries are the closing pair that End appends after the last reported node.
  const int32_t n = (source->nodeCount > 0 ? source->nodeCount : 0) + 2;
  std::unique_ptr<int32_t[]> map(new int32_t[size_t(n)]);
  for (int32_t i = 0; i < n; i++) map[i] = -1;
  capacity = n;
  return map;
}

// A node of the header with the points of one master or all.
void AppendNode(CONTOUR* target, uint16_t header, const IPoint* points, int32_t masters) {
  if (target == nullptr) return;
  const int32_t mc = target->masterCount;
  NODE_BUFFER b;
  b->Set(mc, header, nullptr);
  for (int32_t m = 0; m < mc; m++) {
    // With masters == 1 the single point is copied into every master; otherwise master m takes
    // points[m].
    const IPoint& p = points[masters == 1 ? 0 : m];
    b->Point(mc, 0, m) = SHORTPOINT(p.x, p.y);
  }
  target->AddNode(b.Node());
}

}  // namespace

// TO_CURVES_ITERATOR

TO_CURVES_ITERATOR::TO_CURVES_ITERATOR(CONTOUR_ITERATOR* next, const CONTOUR* source)
    : target(next), runContour(1) {
  nodeMap = NewMap(source, mapCapacity_);
  // The fitted cubics reach runBuilder and so runContour, never the target directly; FlushRun
  // forwards them.
  converter.target = &runBuilder;
}

void TO_CURVES_ITERATOR::SetEntry(int32_t i, int32_t value) {
  // Writes outside the map's capacity are ignored, so a walk that reports more nodes than the
  // source had cannot overrun the array.
  if (nodeMap != nullptr && i >= 0 && i < mapCapacity_) nodeMap[i] = value;
}

void TO_CURVES_ITERATOR::MapEntry() {
  if (nodeMap == nullptr) return;
  // Each on-curve node maps to the output index one past the previous entry. For example, if entry
  // 2 holds 5, entry 3 gets 6.
  const int32_t value =
      mapCount == 0 ? 0 : (mapCount - 1 < mapCapacity_ ? nodeMap[mapCount - 1] : -1) + 1;
  SetEntry(mapCount, value);
  mapCount++;
}

void TO_CURVES_ITERATOR::Begin() {
  if (target != nullptr) target->Begin();
}

void TO_CURVES_ITERATOR::MoveTo(const IPoint* point, uint16_t mark) {
  if (target != nullptr) target->MoveTo(point, uint16_t(mark & 0xffff));
  contourStart = *point;
  MapEntry();
}

void TO_CURVES_ITERATOR::LineTo(const IPoint* point) {
  if (target != nullptr) target->LineTo(point);
  MapEntry();
}

void TO_CURVES_ITERATOR::Segment(const VECTOR* vector) { LineTo(&vector->p1); }

void TO_CURVES_ITERATOR::Curve(const CURVE* curve) {
  if (target != nullptr) target->Curve(curve);
  MapEntry();
}

void TO_CURVES_ITERATOR::StartRun() {
  runContour.Clear();
  runBuilder.SetTarget(&runContour);
  runStart = mapCount;
  runOpen = 1;
}

// The first segment of a run opens it from the halved start point p0; every segment adds its
// halved control point as an off-curve point.
void TO_CURVES_ITERATOR::Spline(const SHORTSPLINE* s, int32_t endsAtNode) {
  if (!runOpen) {
    StartRun();
    converter.Start(Half(s->p0), 0);
  }
  converter.AddPoint(Half(s->p1), 0);
  // This is the map entry for the off-curve source node; FlushRun fills it in later.
  mapCount++;
  if (endsAtNode != 0) {
    // A segment that ends on a real node adds that node's entry and closes the run there. A
    // segment ending at an implied midpoint keeps the run open.
    mapCount++;
    FlushRun(Half(s->p2));
  }
}

void TO_CURVES_ITERATOR::FlushRun(const IPoint& end) {
  converter.AddPoint(end, 1);
  if (nodeMap != nullptr) {
    // base is the output index just after the node before the run. runContour holds its move node
    // plus one node per fitted piece, so the run's last output index is base - 2 + nodeCount. For
    // example, with the previous node at 3 and two pieces, nodeCount is 3, base is 4 and the entry
    // is 5.
    const int32_t base = runStart == 0 ? 0 : nodeMap[runStart - 1] + 1;
    // Off-curve source points have no output node of their own and map to -1.
    for (int32_t i = runStart; i <= mapCount - 2; i++) SetEntry(i, -1);
    SetEntry(mapCount - 1, base - 2 + runContour.nodeCount);
  }
  // Walking from node 1 means the move node only supplies the starting point. No Begin, ClosePath
  // or End reaches the target.
  runContour.Iterate(target, 0, 1, 0);
  runOpen = 0;
}

void TO_CURVES_ITERATOR::ClosePath() {
  // A run still open at ClosePath ran back to the contour's start, so it is closed there without
  // adding a map entry.
  if (runOpen) FlushRun(contourStart);
  if (target != nullptr) target->ClosePath();
}

void TO_CURVES_ITERATOR::End() {
  if (target != nullptr) target->End();
  if (nodeMap == nullptr) return;
  // The closing pair continues from the last entry: last + 1 and last + 2, or 0 and 1 when nothing
  // was mapped.
  const int32_t last = mapCount == 0 ? -1 : nodeMap[mapCount - 1];
  SetEntry(mapCount, mapCount == 0 ? 0 : last + 1);
  SetEntry(mapCount + 1, mapCount == 0 ? 1 : last + 2);
  mapCount += 2;
}

// TO_SPLINES_ITERATOR

TO_SPLINES_ITERATOR::TO_SPLINES_ITERATOR(CONTOUR_ITERATOR* next, const CONTOUR* source)
    : target(next) {
  nodeMap = NewMap(source, mapCapacity_);
}

void TO_SPLINES_ITERATOR::Append(int32_t value) {
  if (nodeMap == nullptr) return;
  // Past capacity the value is dropped, but mapCount still counts the entry.
  if (mapCount < mapCapacity_) nodeMap[mapCount] = value;
  mapCount++;
}

void TO_SPLINES_ITERATOR::CountOutput() {
  Append(outCount);
  outCount++;
}

void TO_SPLINES_ITERATOR::Begin() {
  if (target != nullptr) target->Begin();
  outCount = 0;
  lastType = nMOVE;
}

void TO_SPLINES_ITERATOR::MoveTo(const IPoint* point, uint16_t newMark) {
  if (target != nullptr) target->MoveTo(point, newMark);
  mark = newMark;
  contourStart = *point;
  lastPoint = *point;
  lastType = nMOVE;
  startIndex = outCount;
  CountOutput();
}

void TO_SPLINES_ITERATOR::LineTo(const IPoint* point) {
  if (target != nullptr) target->LineTo(point);
  lastPoint = *point;
  lastType = nLINE;
  CountOutput();
}

void TO_SPLINES_ITERATOR::Segment(const VECTOR* vector) { LineTo(&vector->p1); }

void TO_SPLINES_ITERATOR::Spline(const SHORTSPLINE* s, int32_t endsAtNode) {
  if (target != nullptr) target->Spline(s, endsAtNode);
  lastPoint = Half(s->p2);
  // nOFF marks a segment that ended at an implied midpoint rather than at a node.
  lastType = endsAtNode != 0 ? nLINE : nOFF;
  // One output node for the off-curve point, and one more for the node
  // the segment ends at: the source's nodes, one for one.
  CountOutput();
  if (endsAtNode != 0) CountOutput();
}

void TO_SPLINES_ITERATOR::Curve(const CURVE* c) {
  TO_SPLINES_HELPER helper(target);
  helper.BeginCurve(*c);
  helper.AddCurve(*c);
  lastPoint = c->p3;
  lastType = nLINE;
  // The source curve node maps to outCount - 1 + helper.count, and outCount then moves past
  // everything the helper counted. For example, with outCount 5 and count 3 the entry is 7 and
  // outCount becomes 8.
  Append(outCount - 1 + helper.count);
  outCount += helper.count;
}

void TO_SPLINES_ITERATOR::ClosePath() {
  if (target != nullptr) target->ClosePath();
  if (nodeMap == nullptr) return;
  if (lastType == nLINE && lastPoint == contourStart && (mark & nOPEN) == 0) {
    // A builder drops such a closing node: the last source node now maps
    // to the contour's start.
    outCount--;
    if (mapCount > 0 && mapCount - 1 < mapCapacity_) nodeMap[mapCount - 1] = startIndex;
  }
}

void TO_SPLINES_ITERATOR::End() {
  if (target != nullptr) target->End();
  if (nodeMap == nullptr) return;
  if (mapCount == 0) {
    Append(0);
    Append(1);
    return;
  }
  // The two closing entries take the next two output indices after the counted nodes.
  Append(outCount++);
  Append(outCount++);
}

// TO_SPLINES_HELPER

void TO_SPLINES_HELPER::BeginCurve(const CURVE& curve) {
  // skipFirst stays set while Start runs, so the curve's first point, which the target already
  // has, is recorded as previousPoint but not passed on.
  skipFirst = 1;
  runOpen = 0;
  Start(curve);
  skipFirst = 0;
  count = 1;
}

// Off-curve points open a run and are held undoubled in spline.p1 until the next point decides how
// the segment ends.
void TO_SPLINES_HELPER::AddPoint(const IPoint& point, int32_t onCurve) {
  if (!runOpen) {
    if (!onCurve) {
      spline.p0 = Twice(previousPoint);
      spline.p1 = point;
      runOpen = 1;
      return;
    }
    if (!skipFirst && !(point == previousPoint)) {
      if (target != nullptr) target->LineTo(&point);
      count++;
    }
    skipFirst = 0;
    previousPoint = point;
    return;
  }
  if (!onCurve) {
    // Adding two undoubled control points gives their midpoint in doubled coordinates. For
    // example, off points (10,0) and (20,4) give p2 = (30,4), which is the midpoint (15,2).
    spline.p2 = spline.p1 + point;
    spline.p1 = Twice(spline.p1);
    if (target != nullptr) target->Spline(&spline, 0);
    count++;
    // The next segment starts at that implied midpoint, with the newer off point as its control.
    spline.p0 = spline.p2;
    spline.p1 = point;
    return;
  }
  // An on-curve point ends the run with endsAtNode 1 and becomes the point the next segment starts
  // from.
  spline.p2 = Twice(point);
  spline.p1 = Twice(spline.p1);
  if (target != nullptr) target->Spline(&spline, 1);
  count++;
  runOpen = 0;
  previousPoint = point;
}

// CURVE_TO_BSPLINE and TO_BSPLINE_MM

void CURVE_TO_BSPLINE::AddPoint(const IPoint& point, int32_t onCurve) {
  // One point is written for every master.
  AppendNode(target, onCurve ? nLINE : nOFF, &point, 1);
}

void TO_BSPLINE_MM::AddPoints(const IPoint* points, int32_t onCurve, int32_t masterCount) {
  // A point set whose master count differs from the target's is ignored, and no node is appended.
  if (target == nullptr || masterCount != target->masterCount) return;
  AppendNode(target, onCurve ? nLINE : nOFF, points, masterCount);
}
