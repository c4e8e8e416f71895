#include "model/fitting/merge_nodes.h"
#include "model/geometry/segment.h"

#include "model/fitting/curve_fitter.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"

using DPoint = __POINT<double, double>;
using IPoint = __POINT<int32_t, int32_t>;

namespace {

IPoint ToLong(const SHORTPOINT& p) { return IPoint(p.x, p.y); }

using geom::ToDouble;

// A tangent source: the direction from point `fromPoint` of node `from` to
// point `toPoint` of node `to`, per master; no direction when from is -1.
struct TangentSource {
  int32_t from = -1;
  int32_t fromPoint = 0;
  int32_t to = -1;
  int32_t toPoint = 0;

  // The difference in 16 bits, as the outline stores points.
  IPoint In(const CONTOUR& contour, int32_t m) const {
    if (from < 0) return IPoint();
    const int32_t mc = contour.masterCount;
    SHORTPOINT a = contour.GetNode(from)->Point(mc, fromPoint, m);
    SHORTPOINT b = contour.GetNode(to)->Point(mc, toPoint, m);
    return ToLong(b - a);
  }
};

TangentSource StartSource(const CONTOUR& contour, int32_t first) {
  TangentSource source;
  const NODE* f = contour.GetNode(first);
  const int32_t type = f->Type();
  if (type == nLINE || type == nMOVE || type == nOFF) {
    const int32_t previous = type == nMOVE ? contour.GetContourEnd(first) : first - 1;
    if (previous < 0) return source;
    source = {previous, 0, first, 0};
  } else if (type == nCURVE) {
    source = {first, 2, first, 0};
  }
  return source;
}

TangentSource EndSource(const CONTOUR& contour, int32_t last) {
  int32_t following = last + 1;
  if (following >= contour.nodeCount || contour.GetNode(following)->IsType(nMOVE))
    following = contour.GetContourStart(last);
  const int32_t toPoint = contour.GetNode(following)->IsType(nCURVE) ? 1 : 0;
  return {last, 0, following, toPoint};
}

}  // namespace

int32_t MergeNodesToCurve(CONTOUR& contour, int32_t first, int32_t last, int32_t keepStart,
                          int32_t keepEnd) {
  CURVE_FITTER fitter;
  if (first < 0 || first >= contour.nodeCount || first >= last || contour.error != 0) return 1;
  // A run that crossed into the next contour would delete its move node and
  // join the two: stay within the first node's contour.
  const int32_t contourEnd = contour.GetContourEnd(first);
  if (last > contourEnd) last = contourEnd;
  if (first >= last) return 1;

  const TangentSource startSource = keepStart ? StartSource(contour, first) : TangentSource();
  const TangentSource endSource = keepEnd ? EndSource(contour, last) : TangentSource();

  const int32_t mc = contour.masterCount;
  NODE_BUFFER merged;
  merged->Set(mc, nCURVE, nullptr);
  const NODE* lastNode = contour.GetNode(last);
  for (int32_t m = 0; m < mc; m++) merged->Point(mc, 0, m) = lastNode->Point(mc, 0, m);

  for (int32_t m = 0; m < mc; m++) {
    const NODE* node = contour.GetNode(first);
    SHORTPOINT previous = node->Point(mc, 0, m);
    fitter.Begin(ToDouble(previous));
    for (int32_t i = first + 1; i <= last; i++) {
      node = node->Next(mc);
      const int32_t type = node->Type();
      if (type == nMOVE) break;
      const SHORTPOINT p0 = node->Point(mc, 0, m);
      if (type == nLINE || type == nOFF) {
        fitter.LineTo(ToDouble(p0));
      } else if (type == nCURVE) {
        fitter.AddCurve(CURVE(ToLong(previous), ToLong(node->Point(mc, 1, m)),
                              ToLong(node->Point(mc, 2, m)), ToLong(p0)));
      }
      previous = p0;
    }
    CURVE fitted = fitter.GetCurve(startSource.In(contour, m), endSource.In(contour, m));
    merged->Point(mc, 1, m) = SHORTPOINT(fitted.p1.x, fitted.p1.y);
    merged->Point(mc, 2, m) = SHORTPOINT(fitted.p2.x, fitted.p2.y);
  }

  CONTOUR one(mc);
  one.AddNode(merged.Node());
  if (one.error != 0) return 1;
  // Inserted before the run is deleted, so that a contour that cannot take
  // the new node keeps its old ones.
  contour.InsertNodes(&one, last + 1, 0, 1);
  if (contour.error != 0) return 1;
  contour.DeleteNodes(first + 1, last - first);
  return 1;
}
