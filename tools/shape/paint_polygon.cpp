// The polygon sub-tool of the paint tool.
#include "tools/shape/paint_polygon.h"

#include <cmath>
#include <cstdlib>

#include "model/glyph/glyph.h"
#include "outline/fitting/approximation.h"
#include "outline/stroke/brush_stroke.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/host/cursors.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/layer_common.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {

constexpr uint32_t kPolygonCursorId = 146;
constexpr uint32_t kContourCursorId = 20026;
// The Shift angle step, 15 degrees in radians.
constexpr double kStep15 = 0.2617993877991;
constexpr double kHandleFactor = 0.55197;  // quarter-ellipse handles
constexpr double kOneCurve = 1e18;         // any fit is accepted: one curve
// Above this many samples, every other sample is dropped before the fit.
constexpr int32_t kMaxSamples = 200;
// The header of the path's first node: a move that leaves the contour open.
constexpr uint16_t kPathMove = nMOVE | nOPEN;
constexpr UINT kKeyBackspace = 8;

using DPOINT = __POINT<double, double>;

// Halves round down. For example, 2.5 gives ceil(2.0) = 2, 2.51 gives 3, and -2.5 gives -3.
int32_t Round(double v) { return int32_t(std::ceil(v - 0.5)); }
SHORTPOINT Short(double x, double y) { return SHORTPOINT(int16_t(Round(x)), int16_t(Round(y))); }
// A zero vector yields (0, 0), which callers test for as "no direction".
DPOINT Unit(double x, double y) {
  const double d = std::sqrt(x * x + y * y);
  return d > 0 ? DPOINT(x / d, y / d) : DPOINT(0, 0);
}

// Keeps the one curve a fit reports.
class CURVE_CATCHER : public CONTOUR_ITERATOR {
 public:
  CURVE curve;
  bool got = false;
  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>*, uint16_t) override {}
  void Spline(const SHORTSPLINE*, int32_t) override {}
  void Curve(const CURVE* c) override {
    curve = *c;
    got = true;
  }
  void Segment(const VECTOR*) override {}
  void LineTo(const __POINT<int32_t, int32_t>*) override {}
  void ClosePath() override {}
  void End() override {}
};

}  // namespace

// The path has a single master and is drawn in master 0 only. Build later adds each master's
// offset. The pending segment starts out as a line.
POLYGONSUBTOOL::POLYGONSUBTOOL(CEditWnd* view) : CONTOURCORESUBTOOL(view), path(std::make_unique<CONTOUR>(1)) {
  path->Reserve(5000);
  pending->header = nLINE;
}

void POLYGONSUBTOOL::LoadCursor() {
  cursor = ::LoadCursor(kPolygonCursorId);
  contour_cursor = ::LoadCursor(kContourCursorId);
}

// The contour cursor is only shown when tracing is off and either no path is in progress or the
// current path began on a segment. These are the only cases where a hit starts or ends a splice.
void POLYGONSUBTOOL::ApplyCursor() {
  bool onContour = false;
  if (!settings.trace_polygon && view != nullptr && view->HasGlyph() && (!active || start_segment >= 0)) {
    POINT p{0, 0};
    GetCursorPos(&p);
    view->ScreenToClient(&p);
    double t = 1.0;
    onContour = HitSegment(p.x, p.y, &t) >= 0;
  }
  SetCursor(onContour ? contour_cursor : cursor);
}

// This is the end point of the path's last node. When the path is empty, it falls back to the
// pointer.
SHORTPOINT POLYGONSUBTOOL::LastPoint() const {
  const NODE* last = LastNode();
  return last != nullptr ? last->Point(1, 0, 0) : pointer;
}

// The pending segment runs from the last node to p. With no node yet, it is a move. While sampling
// after a curve, its first handle sits on the curve's end. Otherwise a curve with a real handle is
// continued smoothly by mirroring c2 about the end: end (10,10) with c2 (6,8) gives (14,12). Every
// other case is a line.
void POLYGONSUBTOOL::UpdatePending(SHORTPOINT p) {
  pending.points[0] = p;
  const NODE* last = LastNode();
  if (last == nullptr) {
    pending->header = kPathMove;
    return;
  }
  if (last->IsType(nCURVE)) {
    const SHORTPOINT end = last->Point(1, 0, 0), c2 = last->Point(1, 2, 0);
    if (sampling) {
      pending->header = nCURVE;
      pending.points[1] = end;
      pending.points[2] = p;
      return;
    }
    if (c2 != end) {
      // A smooth continuation of the last curve.
      pending->header = nCURVE;
      pending.points[1] = SHORTPOINT(int16_t(2 * end.x - c2.x), int16_t(2 * end.y - c2.y));
      pending.points[2] = p;
      return;
    }
  }
  pending->header = nLINE;
}

// This does nothing while the button is held or while tracing. Both handles start on the target,
// which gives a straight curve. Only mode 1 goes on to align the first handle with the incoming
// direction.
void POLYGONSUBTOOL::MakePendingCurve(int32_t mode) {
  if (pressed || settings.trace_polygon) return;
  pending->header = nCURVE;
  const SHORTPOINT target = pending.points[0];
  const NODE* last = LastNode();
  pending.points[1] = target;
  pending.points[2] = target;
  if (last == nullptr || mode != 1) return;
  const SHORTPOINT end = last->Point(1, 0, 0);
  // The direction to continue: the last curve's handle, else the last
  // segment; its square at least 16 units.
  DPOINT d(0, 0);
  if (last->IsType(nCURVE) && last->Point(1, 2, 0) != end) {
    const SHORTPOINT c2 = last->Point(1, 2, 0);
    d = DPOINT(end.x - c2.x, end.y - c2.y);
    // A handle this short is simply mirrored about the end.
    if (d.x * d.x + d.y * d.y <= 15) {
      pending.points[1] = SHORTPOINT(int16_t(2 * end.x - c2.x), int16_t(2 * end.y - c2.y));
      return;
    }
  } else if (path->nodeCount >= 2) {
    const SHORTPOINT before = path->GetNode(path->nodeCount - 2)->Point(1, 0, 0);
    d = DPOINT(end.x - before.x, end.y - before.y);
    // When the last segment is this short, both handles stay on the target.
    if (d.x * d.x + d.y * d.y <= 15) return;
  } else {
    return;
  }
  const DPOINT u = Unit(d.x, d.y);
  // The target is projected onto the incoming direction and clamped at zero. For example, end
  // (0,0), u (1,0) and target (30,40) give along 30 and a handle at (30,0). A target behind the
  // end gives along 0, which puts the handle on the end.
  const double along = std::max(0.0, (target.x - end.x) * u.x + (target.y - end.y) * u.y);
  pending.points[1] = Short(end.x + u.x * along, end.y + u.y * along);
}

// Only a curve is turned into a line; a move node is left as it is.
void POLYGONSUBTOOL::MakePendingLine() {
  if (pressed) return;
  if (pending->IsType(nCURVE)) pending->header = nLINE;
}

void POLYGONSUBTOOL::FitSampledCurve() {
  // For example, 201 samples keep indices 0, 2, ... 200, which already includes the last, giving
  // 101. 202 samples keep the same 101 plus index 201, giving 102.
  if (samples.size() > size_t(kMaxSamples)) {
    std::vector<SHORTPOINT> halved;
    for (size_t i = 0; i < samples.size(); i += 2) halved.push_back(samples[i]);
    if (halved.back() != samples.back()) halved.push_back(samples.back());
    samples.swap(halved);
  }
  if (samples.size() < 2) return;
  const NODE* last = LastNode();
  DPOINT start(0, 0);
  // The start tangent comes from the last curve's handle or from the last segment, so the fitted
  // curve leaves the path without a kink. When neither gives a direction, the first two samples
  // supply it below.
  if (last != nullptr) {
    const SHORTPOINT end = last->Point(1, 0, 0);
    if (last->IsType(nCURVE) && last->Point(1, 2, 0) != end) {
      start = Unit(end.x - last->Point(1, 2, 0).x, end.y - last->Point(1, 2, 0).y);
    } else if (path->nodeCount >= 2) {
      const SHORTPOINT before = path->GetNode(path->nodeCount - 2)->Point(1, 0, 0);
      start = Unit(end.x - before.x, end.y - before.y);
    }
  }
  std::vector<FIT_DPOINT> points;
  for (const SHORTPOINT& s : samples) points.emplace_back(s.x, s.y);
  const size_t n = points.size();
  if (start.x == 0 && start.y == 0) start = Unit(points[1].x - points[0].x, points[1].y - points[0].y);
  // The end tangent points backward from the last sample toward the one before it.
  const DPOINT end = Unit(points[n - 2].x - points[n - 1].x, points[n - 2].y - points[n - 1].y);
  CURVE_CATCHER catcher;
  FitPointRange(points.data(), 0, int32_t(n) - 1, start, end, kOneCurve, &catcher);
  if (!catcher.got) return;
  pending->header = nCURVE;
  // The curve's p1 and p2 become the handles and p3 the end. This matches the node layout that
  // Draw uses: point 0 is the end, and points 1 and 2 are the handles.
  pending.points[0] = SHORTPOINT(int16_t(catcher.curve.p3.x), int16_t(catcher.curve.p3.y));
  pending.points[1] = SHORTPOINT(int16_t(catcher.curve.p1.x), int16_t(catcher.curve.p1.y));
  pending.points[2] = SHORTPOINT(int16_t(catcher.curve.p2.x), int16_t(catcher.curve.p2.y));
}

// c is the start of the pending segment, hx and hy give its first handle's direction, and dx and
// dy give the chord to p. k is kHandleFactor times the chord length. Alt additionally rewrites the
// first handle.
void POLYGONSUBTOOL::ShapeHandles(SHORTPOINT p, bool alt) {
  const SHORTPOINT c = LastPoint();
  const SHORTPOINT first = pending.points[1];
  const int32_t hx = first.x - c.x, hy = first.y - c.y;
  const double dx = p.x - c.x, dy = p.y - c.y;
  const double k = kHandleFactor * std::sqrt(dx * dx + dy * dy);
  if (std::abs(hy) < 3 && std::abs(hx) > 10) {
    // Leaving horizontally: a quarter ellipse.
    pending.points[2] = SHORTPOINT(p.x, int16_t(p.y - Round(dy * kHandleFactor)));
    if (alt) pending.points[1] = SHORTPOINT(int16_t(c.x + Round(dx * kHandleFactor)), c.y);
  } else if (std::abs(hx) < 3 && std::abs(hy) > 10) {
    pending.points[2] = SHORTPOINT(int16_t(p.x - Round(dx * kHandleFactor)), p.y);
    if (alt) pending.points[1] = SHORTPOINT(c.x, int16_t(c.y + Round(dy * kHandleFactor)));
  } else if (hx * hx + hy * hy > 16 && dx * dx + dy * dy > 16) {
    const DPOINT u = Unit(hx, hy), v = Unit(dx, dy);
    const double s = u.x * v.y - u.y * v.x;
    pending.points[2] = SHORTPOINT(int16_t(p.x + Round(k * s * u.y)), int16_t(p.y + Round(-k * s * u.x)));
    if (alt) {
      const double dot = u.x * v.x + u.y * v.y;
      pending.points[1] = SHORTPOINT(int16_t(c.x + Round(k * dot * u.x)), int16_t(c.y + Round(k * dot * u.y)));
    }
  } else {
    // When the handle or the chord is too short, the handles fall on the chord's thirds. For
    // example, c (0,0) and p (9,3) put the second handle at (6,2). Without Alt the first handle is
    // left as it is.
    pending.points[2] = SHORTPOINT(int16_t((2 * p.x + c.x) / 3), int16_t((2 * p.y + c.y) / 3));
    if (!alt) return;
    const NODE* last = LastNode();
    // With Alt, the first handle follows the incoming direction of the last curve. Otherwise it
    // goes to the first third, (3,1) in the example.
    if (path->nodeCount > 1 && last->IsType(nCURVE)) {
      const SHORTPOINT c2 = last->Point(1, 2, 0);
      const DPOINT w = Unit(c.x - c2.x, c.y - c2.y), v = Unit(dx, dy);
      const double dot = w.x * v.x + w.y * v.y;
      pending.points[1] = SHORTPOINT(int16_t(c.x + Round(k * dot * w.x)), int16_t(c.y + Round(k * dot * w.y)));
    } else {
      pending.points[1] = SHORTPOINT(int16_t((2 * c.x + p.x) / 3), int16_t((2 * c.y + p.y) / 3));
    }
  }
}

void POLYGONSUBTOOL::Redraw() {
  if (view != nullptr && view->IsCreated()) view->Invalidate(0);
}

// SaveUndo runs before the glyph can change. With the path empty, UpdatePending makes the pending
// segment a move at the pointer.
void POLYGONSUBTOOL::StartPath() {
  active = 1;
  view->SetCapture();
  ApplyCursor();
  SaveUndo();
  path->Clear();
  sampling = 0;
  range_start = start_segment = end_segment = -1;
  UpdatePending(pointer);
}

// Presses are ignored while the button is already held.
void POLYGONSUBTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  if (pressed || view == nullptr || !view->HasGlyph() || view->m_glyphIndex < 0) return;
  // A smoothing range stays marked while nodes are added: they are what
  // it smooths.
  dragged = 0;
  const SHORTPOINT p = SnapPoint(flags, x, y);
  samples.clear();
  view->m_view.ResetBounds();
  if (!active) {
    pointer = p;
    // Ctrl skips the hit test, so the path never splices into a contour.
    const int32_t hit = (flags & MK_CONTROL) != 0 ? -1 : HitSegment(x, y, &start_t);
    StartPath();
    // On a contour, the move node is added and the function returns before pressed is set. The
    // press therefore only places the start, and the matching button-up returns early.
    if (hit >= 0) {
      // Started on a contour: the path will replace a piece of it.
      start_segment = hit;
      path->AddNode(pending.Node());
      UpdatePending(pointer);
      Redraw();
      return;
    }
  } else if (pending.points[0] != p && !PendingIsMove()) {
    // The press point ends the pending segment, as a move there would.
    pending.points[0] = p;
    if (pending->IsType(nCURVE) && !sampling) ShapeHandles(p, KeyHeld(VK_MENU));
  }
  pressed = 1;
  // A move node is placed exactly at the press point.
  if (PendingIsMove()) pending.points[0] = p;
  path->AddNode(pending.Node());
  pointer = pending.points[0];
  Redraw();
}

// On release the press ends and sampling stops. The pending segment is rebuilt from the new last
// node, so a dragged curve is continued smoothly.
void POLYGONSUBTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active || !pressed) return;
  view->m_view.ResetBounds();
  pressed = 0;
  sampling = 0;
  UpdatePending(pointer);
  dragged = 0;
  Redraw();
}

void POLYGONSUBTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  ApplyCursor();
  if (!active) return;
  view->m_view.ResetBounds();
  SHORTPOINT p = SnapPoint(flags, x, y);
  const NODE* last = LastNode();
  // Shift constrains p to 15-degree steps around a reference point. Between presses the reference
  // is the last node. While dragging a curve's handle it is the node itself, and while dragging a
  // line's end it is the node before.
  if (!PendingIsMove() && (flags & MK_SHIFT) != 0 && last != nullptr) {
    SHORTPOINT r = last->Point(1, 0, 0);
    if (pressed) {
      if (pending->IsType(nCURVE)) r = pending.points[0];
      else if (path->nodeCount >= 2) r = path->GetNode(path->nodeCount - 2)->Point(1, 0, 0);
    }
    const POINT q = ConstrainAngle(POINT{r.x, r.y}, POINT{p.x, p.y}, kStep15);
    p = SHORTPOINT(int16_t(q.x), int16_t(q.y));
  }
  if (p == pointer) return;
  const SCALEMAP& map = view->ScaleMap();
  // Two points are near when they lie within 3 pixels on screen on both axes.
  auto near = [&](SHORTPOINT a, SHORTPOINT b) {
    const SHORTPOINT sa = map.ToScreenShort(a), sb = map.ToScreenShort(b);
    return std::abs(sa.x - sb.x) <= 3 && std::abs(sa.y - sb.y) <= 3;
  };
  // Near the first node the path closes on it exactly.
  if (path->nodeCount > 1 && near(p, path->GetNode(0)->Point(1, 0, 0))) p = path->GetNode(0)->Point(1, 0, 0);
  // Before a drag starts, jitter within 3 pixels of the new node is ignored, so a plain click does
  // not move it.
  if (pressed && !dragged && last != nullptr && near(p, last->Point(1, 0, 0))) return;
  pointer = p;
  if (pressed && last != nullptr) {
    NODE* newest = path->GetNode(path->nodeCount - 1);
    // For example, a node at c (50,50) dragged to (60,50) gets an incoming handle at (40,50). A
    // pointer within 3 pixels of the node puts the handle on the node itself.
    if (pending->IsType(nCURVE)) {
      // Dragging out of the node pulls its incoming handle the other way.
      const SHORTPOINT c = newest->Point(1, 0, 0);
      const SHORTPOINT q = near(p, c) ? c : p;
      const SHORTPOINT handle(int16_t(2 * c.x - q.x), int16_t(2 * c.y - q.y));
      newest->Point(1, 2, 0) = handle;
      pending.points[2] = handle;
    } else {
      // For a line, the drag moves the node itself.
      newest->Point(1, 0, 0) = p;
      pending.points[0] = p;
    }
    dragged = 1;
  } else if (!pressed) {
    pending.points[0] = p;
    if (pending->IsType(nCURVE)) {
      if (sampling) {
        samples.push_back(p);
        FitSampledCurve();
      } else {
        ShapeHandles(p, KeyHeld(VK_MENU));
      }
    }
  }
  Redraw();
}

// Tab switches the pending segment between a line and a curve, and the key counts as handled
// either way.
BOOL POLYGONSUBTOOL::OnTabKey() {
  if (active && !pressed && !PendingIsMove()) {
    if (pending->IsType(nCURVE)) MakePendingLine();
    else MakePendingCurve(1);
  }
  return 1;
}

// Keys only act between presses, and only while a segment rather than a move is pending.
void POLYGONSUBTOOL::OnKeyDown(UINT key, UINT, UINT) {
  if (!active || pressed || PendingIsMove()) return;
  if (key == kKeyBackspace) {
    if (path->nodeCount == 0) return;
    // The range marker is dropped when it points at the node being removed.
    if (range_start == path->nodeCount - 1) range_start = -1;
    path->RemoveLastNode();
    if (path->nodeCount == 0) {
      // Nothing left: the path is abandoned and the glyph never changed.
      DropUndo();
      SUBTOOL::EndGesture();
    } else {
      UpdatePending(pointer);
    }
    Redraw();
    return;
  }
  if (key < 54 || key > 57) return;
  view->m_view.ResetBounds();
  dragged = 0;
  switch (key) {
    case 54:
      // The first press marks the last node as the range start. The second press fits the range
      // into one curve.
      if (range_start < 0) {
        range_start = path->nodeCount - 1;
      } else {
        // The range becomes one curve, leaving its start as it did.
        const int32_t last = path->nodeCount - 1;
        if (last > range_start) {
          const SHORTPOINT zero(0, 0);
          SHORTPOINT startDir(0, 0);
          const NODE* from = path->GetNode(range_start);
          // The incoming direction at the range start is taken from the start node's second handle
          // when it is a curve, or otherwise from the previous node's end. A range starting at
          // node 0 has no incoming direction, so it is passed as null and the fit is unconstrained
          // there.
          if (range_start > 0) {
            const SHORTPOINT a = from->IsType(nCURVE) ? from->Point(1, 2, 0)
                                                      : path->GetNode(range_start - 1)->Point(1, 0, 0);
            const SHORTPOINT b = from->Point(1, 0, 0);
            startDir = SHORTPOINT(int16_t(b.x - a.x), int16_t(b.y - a.y));
          }
          // The fit runs in master 0 of the single-master path with a zero offset. kOneCurve
          // accepts any fit.
          ApproximateNodes(path.get(), 0, &zero, range_start, last, startDir == zero ? nullptr : &startDir, nullptr,
                           kOneCurve);
        }
        range_start = -1;
        pending->header = nLINE;
      }
      break;
    case 55:
      if (settings.trace_polygon) break;
      pending->header = nCURVE;
      // Sampling begins with two samples, the last point and the pointer. Later moves append to
      // them.
      samples.assign({LastPoint(), pointer});
      sampling = 1;
      FitSampledCurve();
      break;
    case 56: MakePendingLine(); break;
    case 57: MakePendingCurve(1); break;
  }
  Redraw();
}

// All gesture state is reset, and the next path starts with a line pending.
void POLYGONSUBTOOL::EndGesture() {
  SUBTOOL::EndGesture();
  path->Clear();
  pressed = dragged = sampling = 0;
  range_start = start_segment = end_segment = -1;
  pending->header = nLINE;
}

// A right click ends the path. It is only built when the path has more than one node, since a lone
// move node makes nothing. Either way the path is then cleared.
void POLYGONSUBTOOL::OnRButtonDown(UINT flags, int32_t, int32_t) {
  if (!active) return;
  SUBTOOL::EndGesture();
  ApplyCursor();
  pressed = dragged = 0;
  if (path->nodeCount > 1) Finish(flags);
  path->Clear();
  sampling = 0;
  start_segment = end_segment = -1;
  Redraw();
  SendChanged();
}

void POLYGONSUBTOOL::Finish(UINT flags) {
  const int32_t mc = MasterCount();
  if (settings.trace_polygon) {
    // Both sides of the path at half the brush width, joined into one
    // contour.
    CONTOUR outline(mc);
    const double half = settings.brush_width / 2;
    for (int32_t side = 0; side < 2; side++) {
      // The second side strokes the path run backward. This reverses the path in place; the caller
      // clears the path afterward.
      if (side == 1) path->ReverseNodes(nullptr);
      BRUSH_STROKE stroke(path.get(), 0);
      stroke.width = stroke.height = half;
      stroke.style = settings.join;
      stroke.Build(0);
      CONTOUR* r = stroke.result.get();
      if (r == nullptr || r->nodeCount == 0) continue;
      NODE* first = r->GetNode(0);
      // The first side's first node loses nOPEN. The second side's first node becomes a line,
      // joining it to the end of the first side so that both sides form one contour.
      first->header = side == 0 ? uint16_t(first->header & ~nOPEN) : nLINE;
      CONTOUR piece(mc);
      // piece is built with the glyph's master count from master 0 of the stroke result.
      piece.CopyFromMaster(r, 0);
      outline.AppendNodes(&piece, 0, piece.nodeCount);
    }
    MergeContour(outline);
    return;
  }
  if (start_segment >= 0) {
    // HitSegment takes screen coordinates, so the path's last design point is converted before the
    // end is hit-tested.
    const SHORTPOINT last = view->ScaleMap().ToScreenShort(LastPoint());
    end_segment = HitSegment(last.x, last.y, &end_t);
    SplitEnds(start_segment, start_t, end_segment, end_t);
  }
  Build(flags);
}

void POLYGONSUBTOOL::Build(UINT) {
  GLYPH* g = view->m_glyph;
  const int32_t mc = g->masterCount;
  CONTOUR outline(mc);
  // A path that did not start on a contour becomes a contour of its own. It is closed unless the
  // colour is kPaintEmpty.
  if (start_segment < 0) {
    outline.CopyFromMaster(path.get(), 0);
    if (colour != kPaintEmpty && outline.nodeCount > 0) outline.GetNode(0)->header &= uint16_t(~nOPEN);
    MergeContour(outline);
    g->CheckConnection(&view->m_view);
    return;
  }
  // This reverses the path when needed so that it runs from the lower segment index to the higher,
  // as in the pencil.
  if (end_segment >= 0 && end_segment < start_segment) {
    std::swap(start_segment, end_segment);
    path->ReverseNodes(nullptr);
  }
  const std::vector<SHORTPOINT> offsets = MasterOffsets(start_segment);
  outline.CopyFromMaster(path.get(), 0);
  outline.DeleteNodes(0, 1);  // the move node lies on the start node
  if (outline.nodeCount == 0) return;
  for (int32_t i = 0; i < outline.nodeCount; i++) {
    NODE* n = outline.GetNode(i);
    // Every point of every node receives each master's offset, so the piece lines up with the
    // contour in each master.
    for (int32_t j = 0; j < n->PointCount(); j++)
      for (int32_t m = 0; m < mc; m++) {
        SHORTPOINT& q = n->Point(mc, j, m);
        q = SHORTPOINT(int16_t(q.x + offsets[size_t(m)].x), int16_t(q.y + offsets[size_t(m)].y));
      }
  }
  g->DeselectAll();
  outline.SelectAll();
  // The start node is selected as well, so the selection covers the join.
  g->GetNode(start_segment)->header |= nSELECTED;
  Splice(outline, start_segment, end_segment);
  g->CheckConnection(&view->m_view);
  if (view->IsCreated()) view->Invalidate(1);
}

void POLYGONSUBTOOL::Draw(CANVAS& canvas) {
  // Nothing is drawn until the path has a node. The pending segment is only drawn between presses,
  // and a 7-by-7 cross marks the range start.
  if (!active || path->nodeCount == 0) return;
  const SCALEMAP& map = view->ScaleMap();
  auto screen = [&](SHORTPOINT p) { return map.ToScreen(p.x, p.y); };
  auto segment = [&](const NODE* n) {
    if (n->IsType(nCURVE))
      canvas.CurveTo(screen(n->Point(1, 1, 0)), screen(n->Point(1, 2, 0)), screen(n->Point(1, 0, 0)));
    else
      canvas.LineToPoint(screen(n->Point(1, 0, 0)));
  };
  canvas.SaveDC();
  canvas.SelectPen(layers::Pen((view->m_view.layers & 0x100) != 0 ? 7 : 34));
  canvas.MoveToPoint(screen(path->GetNode(0)->Point(1, 0, 0)));
  for (int32_t i = 1; i < path->nodeCount; i++) segment(path->GetNode(i));
  if (!pressed && !PendingIsMove()) {
    canvas.SelectPen(layers::Pen(1));
    segment(pending.Node());
  }
  if (range_start >= 0 && range_start < path->nodeCount) {
    const LPOINT r = screen(path->GetNode(range_start)->Point(1, 0, 0));
    canvas.DrawCross(RECT{r.x - 3, r.y - 3, r.x + 4, r.y + 4});
  }
  canvas.RestoreDC();
}
