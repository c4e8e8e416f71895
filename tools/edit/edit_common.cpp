// The small helpers the edit tool's files share.
#include "tools/edit/edit_internal.h"

#include <algorithm>

#include "model/geometry/weights.h"

namespace edit_tool {

LRESULT Frame(CEditWnd* view, UINT message, WPARAM w, LPARAM l) {
  CWnd* parent = view != nullptr ? view->GetParent() : nullptr;
  return parent != nullptr ? SendMessage(parent->GetSafeHwnd(), message, w, l) : 0;
}

SHORTPOINT ToDesign(const CEditWnd* view, int32_t x, int32_t y) {
  const auto d = view->ScaleMap().ToDesign(x, y);
  // Design coordinates are clamped to ±10000. For example, 12345 becomes 10000 and -20000 becomes
  // -10000.
  return SHORTPOINT(std::clamp(d.x, -10000, 10000), std::clamp(d.y, -10000, 10000));
}

POINT ToCanvas(const CEditWnd* view, SHORTPOINT p) {
  const auto s = view->ScaleMap().ToScreen(p.x, p.y);
  return POINT{s.x, s.y};
}

SHORTPOINT NodePoint(const GLYPH* glyph, int32_t i, int32_t m, int32_t point) {
  const NODE* node = i >= 0 && i < glyph->nodeCount ? glyph->GetNode(i) : nullptr;
  // An out-of-range node or point index gives a default SHORTPOINT instead of reading past the
  // node.
  if (node == nullptr || point >= node->PointCount()) return SHORTPOINT();
  return node->Point(glyph->masterCount, point, m);
}

int32_t PrevInContour(const GLYPH* g, int32_t i) {
  if (i < 0 || i >= g->nodeCount) return -1;
  // A move node opens its contour, so its predecessor wraps round to the contour's end. Any other
  // node's predecessor is i - 1, and an out-of-range index gives -1.
  return g->GetNode(i)->IsType(nMOVE) ? g->GetContourEnd(i) : i - 1;
}

bool IsPartSelected(const GLYPH* g, int32_t node, int32_t sub, double t) {
  // A t other than 1.0 is a hit inside a segment, tested with sub-kind 1. At t = 1.0, the hit's
  // own sub-kind decides whether 1 or 0 is tested.
  if (t != 1.0) return g->IsSegmentSelected(node, 1, t) != 0;
  return g->IsSegmentSelected(node, sub == 1 ? 1 : 0, 1.0) != 0;
}

void RepaintAll(CEditWnd* view) {
  if (view->GetSafeHwnd() != nullptr) view->Invalidate(1);
}

}  // namespace edit_tool
