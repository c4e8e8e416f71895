// Converting a glyph between cubic curves and quadratic points, with its
// node references kept.
#include <memory>
#include <new>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/iterators/curve_kind_iterators.h"
#include "model/iterators/master_targets.h"

namespace {

using IPoint = __POINT<int32_t, int32_t>;

IPoint Long(const SHORTPOINT& p) { return {p.x, p.y}; }

// The cubic that curve node `node` ends, from the previous node's point.
CURVE CubicOf(const NODE* previous, const NODE* node, int32_t mc, int32_t m) {
  return CURVE(Long(previous->Point(mc, 0, m)), Long(node->Point(mc, 1, m)),
               Long(node->Point(mc, 2, m)), Long(node->Point(mc, 0, m)));
}

}  // namespace

int32_t GLYPH::ConvertToCurves() {
  const int32_t mc = masterCount;
  CONTOUR made(mc);
  std::unique_ptr<int32_t[]> map;
  int32_t mapEntries = 0;
  // The fitting throws when its buffer cannot be had; the glyph is only
  // touched once every master converted.
  try {
    if (mc == 1) {
      SIMPLE_ITERATOR builder(&made);
      TO_CURVES_ITERATOR converter(&builder, this);
      if (!Iterate(&converter, 0, 0, 0)) return 0;
      map = std::move(converter.nodeMap);
      mapEntries = converter.mapCount;
    } else {
      // Every master is fitted on its own; the results must match node for
      // node.
      MASTER_TARGETS targets(mc);
      for (int32_t m = 0; m < mc; m++) {
        TO_CURVES_ITERATOR converter(targets.Targets()[m], m == 0 ? this : nullptr);
        if (!Iterate(&converter, m, 0, 0)) return 0;
        if (m == 0) {
          map = std::move(converter.nodeMap);
          mapEntries = converter.mapCount;
        }
      }
      made.CopyFromMaster(&targets.Outline(0), 0);
      if (!targets.MergeInto(made)) return 0;
    }
  } catch (int) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (made.error != CONTOUR_NO_ERROR) return 0;

  TakeOver(&made);
  if (map != nullptr) RemapNodeReferences(map.get(), mapEntries);
  FreeHintedCache();
  CheckConnection(nullptr);
  return 1;
}

void GLYPH::ConvertToSplines() {
  const int32_t mc = masterCount;
  CONTOUR made(mc);
  if (hints) hints->BeginLinksAsHints(this);
  if (mc == 1) {
    SIMPLE_ITERATOR builder(&made);
    TO_SPLINES_ITERATOR converter(&builder, this);
    Iterate(&converter, 0, 0, 0);
    TakeOver(&made);
    if (converter.nodeMap != nullptr) RemapNodeReferences(converter.nodeMap.get(), converter.mapCount);
  } else {
    // The masters share every decision, so they keep matching points.
    TO_BSPLINE_MM writer(&made);
    const NODE* previous = nullptr;
    for (int32_t i = 0; i < nodeCount; i++) {
      const NODE* node = GetNode(i);
      switch (node->Type()) {
        case nLINE:
        case nMOVE:
        case nOFF:
          made.AddNode(node);
          break;
        case nCURVE:
          if (previous != nullptr) {
            CURVE cubics[16];
            for (int32_t m = 0; m < mc; m++) cubics[m] = CubicOf(previous, node, mc, m);
            writer.AddCurves(cubics, mc);
          }
          break;
        default:
          break;
      }
      previous = node;
    }
    if (made.error == CONTOUR_NO_ERROR) TakeOver(&made);
  }
  if (hints) hints->EndLinksAsHints(this);
  FreeHintedCache();
}

int32_t GLYPH::ConvertCurveToSplines(VIEWPORT* view, int32_t index) {
  if (index < 1 || index >= nodeCount || !GetNode(index)->IsType(nCURVE)) return 0;
  const int32_t mc = masterCount;
  if (view != nullptr) {
    view->ExtendBoundsByNode(GetNode(index - 1), mc, 0.0);
    view->ExtendBoundsByNode(GetNode(index), mc, 0.0);
  }
  const NODE* previous = GetNode(index - 1);
  const NODE* node = GetNode(index);
  CONTOUR made(mc);
  if (mc == 1) {
    const CURVE cubic = CubicOf(previous, node, mc, 0);
    CURVE_TO_BSPLINE writer(&made);
    writer.Start(cubic);
    writer.AddCurve(cubic);
  } else {
    // Each master converts its own cubic, all with the same decisions.
    CURVE cubics[16];
    IPoint starts[16];
    for (int32_t m = 0; m < mc; m++) {
      cubics[m] = CubicOf(previous, node, mc, m);
      starts[m] = cubics[m].p0;
    }
    TO_BSPLINE_MM writer(&made);
    writer.AddPoints(starts, 1, mc);
    writer.AddCurves(cubics, mc);
  }
  if (made.error != CONTOUR_NO_ERROR || made.nodeCount < 2) return 0;
  const int32_t n = made.nodeCount;
  // Room first, so that a failed allocation leaves the outline as it was.
  Grow(made.used);
  if (error != CONTOUR_NO_ERROR) return 0;
  OnNodesDeleted(view, index, 1);
  CONTOUR::DeleteNode(index);
  OnNodesInserted(view, index, n - 1);
  CONTOUR::InsertNodes(&made, index, 1, n - 1);
  if (view != nullptr) view->ExtendBoundsByNodes(this, index - 1, index + n - 2);
  FreeCaches();
  return 1;
}
