// The polygon sub-tool of the paint tool.
#include "tools/shape/paint_polygon.h"

#include "model/glyph/glyph.h"
#include "outline/stroke/brush_stroke.h"
#include "platform/core/messages.h"
#include "platform/host/cursors.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/layer_common.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

namespace {
constexpr uint32_t kPolygonCursorId = 146;
constexpr double kStep15 = 0.2617993877991;
constexpr UINT kKeyBackspace = 8;
}  // namespace

POLYGONSUBTOOL::POLYGONSUBTOOL(CEditWnd* view) : CONTOURCORESUBTOOL(view), path(std::make_unique<CONTOUR>(1)) {
  pending->header = nLINE;
}

void POLYGONSUBTOOL::LoadCursor() { cursor = ::LoadCursor(kPolygonCursorId); }

SHORTPOINT POLYGONSUBTOOL::LastPoint() const {
  return path->nodeCount > 0 ? path->GetNode(path->nodeCount - 1)->Point(1, 0, 0) : pointer;
}

void POLYGONSUBTOOL::UpdatePending(SHORTPOINT p) {
  pointer = p;
  pending.points[0] = p;
  if (path->nodeCount == 0) {
    pending->header = nMOVE | nOPEN;
    return;
  }
  if (pending->header == (nMOVE | nOPEN)) pending->header = nLINE;
  if (pending->header == nCURVE) {
    const SHORTPOINT c = LastPoint();
    pending.points[1] = SHORTPOINT(int16_t((2 * c.x + p.x) / 3), int16_t((2 * c.y + p.y) / 3));
    pending.points[2] = SHORTPOINT(int16_t((2 * p.x + c.x) / 3), int16_t((2 * p.y + c.y) / 3));
  }
}

void POLYGONSUBTOOL::Redraw() {
  if (view != nullptr && view->IsCreated()) view->Invalidate(0);
}

void POLYGONSUBTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->m_glyphIndex < 0) return;
  const SHORTPOINT p = SnapPoint(flags, x, y);
  if (!active) {
    active = 1;
    view->SetCapture();
    SaveUndo();
    path->Clear();
    pending->header = nMOVE | nOPEN;
  }
  UpdatePending(path->nodeCount > 0 && pending.points[0] != p && (flags & MK_SHIFT) == 0 ? p : pending.points[0]);
  if (path->nodeCount == 0) UpdatePending(p);
  path->AddNode(pending.Node());
  pending->header = nLINE;
  UpdatePending(pointer);
  Redraw();
}

void POLYGONSUBTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  ApplyCursor();
  if (!active) return;
  SHORTPOINT p = SnapPoint(flags, x, y);
  if ((flags & MK_SHIFT) != 0 && path->nodeCount > 0) {
    const SHORTPOINT r = LastPoint();
    const POINT q = ConstrainAngle(POINT{r.x, r.y}, POINT{p.x, p.y}, kStep15);
    p = SHORTPOINT(int16_t(q.x), int16_t(q.y));
  }
  // Within 3 pixels of the first node the path closes on it exactly.
  if (path->nodeCount > 1) {
    const SCALEMAP& map = view->ScaleMap();
    const SHORTPOINT first = path->GetNode(0)->Point(1, 0, 0);
    const SHORTPOINT a = map.ToScreenShort(first), b = map.ToScreenShort(p);
    if (std::abs(a.x - b.x) <= 3 && std::abs(a.y - b.y) <= 3) p = first;
  }
  if (p == pointer) return;
  UpdatePending(p);
  Redraw();
}

BOOL POLYGONSUBTOOL::OnTabKey() {
  if (active && path->nodeCount > 0) {
    pending->header = pending->header == nCURVE ? nLINE : nCURVE;
    UpdatePending(pointer);
    Redraw();
  }
  return 1;
}

void POLYGONSUBTOOL::OnKeyDown(UINT key, UINT, UINT) {
  if (!active || key != kKeyBackspace || path->nodeCount == 0) return;
  path->RemoveLastNode();
  if (path->nodeCount == 0) {
    // Nothing left: the path is abandoned and the glyph never changed.
    DropUndo();
    SUBTOOL::EndGesture();
  } else {
    UpdatePending(pointer);
  }
  Redraw();
}

void POLYGONSUBTOOL::EndGesture() {
  SUBTOOL::EndGesture();
  path->Clear();
  pending->header = nLINE;
}

void POLYGONSUBTOOL::OnRButtonDown(UINT flags, int32_t, int32_t) {
  if (!active) return;
  SUBTOOL::EndGesture();
  if (path->nodeCount > 1) Build(flags);
  path->Clear();
  Redraw();
  SendChanged();
}

void POLYGONSUBTOOL::Build(UINT) {
  const int32_t mc = MasterCount();
  if (settings.trace_polygon) {
    // Both sides of the path at half the brush width, joined into one
    // contour.
    CONTOUR outline(mc);
    const double half = settings.brush_width / 2;
    for (int32_t side = 0; side < 2; side++) {
      if (side == 1) path->ReverseNodes(nullptr);
      BRUSH_STROKE stroke(path.get(), 0);
      stroke.width = stroke.height = half;
      stroke.style = settings.join;
      stroke.Build(0);
      CONTOUR* r = stroke.result.get();
      if (r == nullptr || r->nodeCount == 0) continue;
      NODE* first = r->GetNode(0);
      first->header = side == 0 ? uint16_t(first->header & ~nOPEN) : nLINE;
      CONTOUR piece(mc);
      piece.CopyFromMaster(r, 0);
      outline.AppendNodes(&piece, 0, piece.nodeCount);
    }
    MergeContour(outline);
  } else {
    CONTOUR outline(mc);
    outline.CopyFromMaster(path.get(), 0);
    if (colour != kPaintEmpty && outline.nodeCount > 0) outline.GetNode(0)->header &= uint16_t(~nOPEN);
    MergeContour(outline);
  }
  if (view != nullptr && view->m_glyph != nullptr) view->m_glyph->CheckConnection(&view->m_view);
}

void POLYGONSUBTOOL::Draw(CANVAS& canvas) {
  if (!active || path->nodeCount == 0) return;
  const SCALEMAP& map = view->ScaleMap();
  canvas.SaveDC();
  canvas.SelectPen(layers::Pen(7));
  auto screen = [&](SHORTPOINT p) { return map.ToScreen(p.x, p.y); };
  canvas.MoveToPoint(screen(path->GetNode(0)->Point(1, 0, 0)));
  auto segment = [&](const NODE* n) {
    if (n->IsType(nCURVE))
      canvas.CurveTo(screen(n->Point(1, 1, 0)), screen(n->Point(1, 2, 0)), screen(n->Point(1, 0, 0)));
    else
      canvas.LineToPoint(screen(n->Point(1, 0, 0)));
  };
  for (int32_t i = 1; i < path->nodeCount; i++) segment(path->GetNode(i));
  segment(pending.Node());
  canvas.RestoreDC();
}
