// The graph editor window (see graph_wnd.h).
#include "dialogs/graph_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/host/message_box.h"
#include "platform/host/virtual_keys.h"
#include "render/canvas.h"

namespace {

// Rounds to the nearest integer, with exact halves going down toward minus infinity: 2.5 becomes
// ceil(2.0) = 2, 2.6 becomes ceil(2.1) = 3, and -2.5 becomes ceil(-3.0) = -3.
int32_t RoundHalfDown(double v) { return int32_t(std::ceil(v - 0.5)); }

// A zero-size box at the point's pixel position. Widen grows it, and RepaintTouched pads it into a
// real area.
LONGRECT PixelBox(const SCALEMAP& map, const GRAPH_POINT& p) {
  const auto s = map.ToScreen(p.x, p.y);
  return LONGRECT(s.x, s.y, s.x, s.y);
}

// Grows r to the bounding box of r and by. Only the min/max of each edge is taken.
void Widen(LONGRECT& r, const LONGRECT& by) {
  r.left = std::min(r.left, by.left);
  r.right = std::max(r.right, by.right);
  r.top = std::min(r.top, by.top);
  r.bottom = std::max(r.bottom, by.bottom);
}

}  // namespace

// GRAPH_CURVE ------------------------------------------------------------------------------------

int32_t GRAPH_CURVE::HitTest(const SCALEMAP& m, POINT mouse, double* t) const {
  // Points are tested before segments, so a click within 3 px of a point always picks the point,
  // even if it also lies on a segment. The tolerance is a square (each axis within 3 px), not a
  // circle.
  const int32_t n = int32_t(points.size());
  for (int32_t i = 0; i < n; i++) {
    const auto s = m.ToScreen(points[size_t(i)].x, points[size_t(i)].y);
    if (std::abs(int64_t(s.x) - mouse.x) <= 3 && std::abs(int64_t(s.y) - mouse.y) <= 3) {
      if (t != nullptr) *t = 0;
      return i;
    }
  }
  // A segment hit answers the index of the segment's end point, so segment (i - 1, i) answers i.
  for (int32_t i = 1; i < n; i++) {
    const auto a = m.ToScreen(points[size_t(i - 1)].x, points[size_t(i - 1)].y);
    const auto b = m.ToScreen(points[size_t(i)].x, points[size_t(i)].y);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    // Skips a segment whose ends fall on the same pixel, which also avoids dividing by zero below.
    if (length2 <= 0) continue;
    // u is the projection of the mouse onto the segment: dot(mouse - a, b - a) / |b - a|^2.
    // Example: a = (0,0), b = (10,0), mouse = (4,2) gives u = 0.4 and foot (4,0), so px = 0, py =
    // -2 and the hit answers t = 0.4.
    const double u = ((double(mouse.x) - a.x) * dx + (double(mouse.y) - a.y) * dy) / length2;
    // The open interval leaves the ends to the point pass. The negated form also rejects a NaN u.
    if (!(u > 0 && u < 1)) continue;
    const double px = a.x + u * dx - mouse.x, py = a.y + u * dy - mouse.y;
    if (std::fabs(px) > 3 || std::fabs(py) > 3) continue;
    if (t != nullptr) *t = u;
    return i;
  }
  return -1;
}

void GRAPH_CURVE::InsertPoint(int32_t i, double t) {
  // i must name the end of an existing segment. Index 0 or out-of-range indexes add nothing.
  if (i <= 0 || i >= int32_t(points.size())) return;
  const GRAPH_POINT a = points[size_t(i - 1)], b = points[size_t(i)];
  GRAPH_POINT p;
  // Interpolates between the segment's ends at t in graph units, then rounds with RoundHalfDown.
  p.x = RoundHalfDown(a.x + t * (double(b.x) - a.x));
  p.y = RoundHalfDown(a.y + t * (double(b.y) - a.y));
  // x stays strictly increasing: a segment one unit wide takes no point.
  p.x = std::clamp(p.x, a.x + 1, b.x - 1);
  if (p.x <= a.x || p.x >= b.x) return;
  // Inserting before i puts the new point between a and b and shifts the old point i to i + 1.
  // That is why the caller's SelectPoint(hit) names the new point.
  points.insert(points.begin() + i, p);
}

void GRAPH_CURVE::MovePoint(int32_t i, int32_t x, int32_t y, const SCALEMAP& m) {
  const int32_t n = int32_t(points.size());
  // An out-of-range index changes nothing, not even the touched area.
  if (i < 0 || i >= n) return;
  GRAPH_POINT& p = points[size_t(i)];
  const GRAPH_POINT old = p;
  // Only the y bounds enabled in flags apply.
  auto limitY = [&](int32_t v) {
    if (flags & kMinY) v = std::max(v, yMin);
    if (flags & kMaxY) v = std::min(v, yMax);
    return v;
  };
  const bool first = i == 0, last = i == n - 1;
  if (first || last) {
    const bool slideX = (flags & kEndsSlideX) != 0;
    // kEndsSlideX wins when both slide flags are set, because slideY is then false.
    const bool slideY = !slideX && (flags & kEndsSlideY) != 0;
    int32_t nx = p.x, ny = p.y;
    // Under kEndsSlideY the end keeps its x. Otherwise x follows the request within the end's
    // limits.
    if (!slideY) {
      nx = x;
      if (first) {
        if (flags & kMinX) nx = std::max(nx, xMin);
        // The first point stays at least one unit left of its neighbour, keeping x strictly
        // increasing.
        if (n > 1) nx = std::min(nx, points[1].x - 1);
      }
      // A lone point is both first and last. It gets only the first point's kMinX, not kMaxX.
      if (last && !(first && n == 1)) {
        if (flags & kMaxX) nx = std::min(nx, xMax);
        // The last point stays at least one unit right of its neighbour.
        if (n > 1) nx = std::max(nx, points[size_t(n - 2)].x + 1);
      }
    }
    if (!slideX) ny = limitY(y);
    p.x = nx;
    p.y = ny;
  } else {
    p.y = limitY(y);
    // Interior points ignore kMinX/kMaxX and sit strictly between their neighbours. Example:
    // neighbours at x 10 and 20 with a request of 25 give 19.
    p.x = std::clamp(x, points[size_t(i - 1)].x + 1, points[size_t(i + 1)].x - 1);
  }
  // The touched area covers the old position, both neighbours and the new position, so both the
  // old and new segments get redrawn.
  touched = PixelBox(m, old);
  if (i > 0) Widen(touched, PixelBox(m, points[size_t(i - 1)]));
  if (i < n - 1) Widen(touched, PixelBox(m, points[size_t(i + 1)]));
  Widen(touched, PixelBox(m, p));
}

int32_t GRAPH_CURVE::DragTo(int32_t segment, double t, int32_t dragged, int32_t x, int32_t y, const SCALEMAP& m) {
  const int32_t n = int32_t(points.size());
  // Grabs too near an end are treated as a plain drag of the dragged point.
  if (segment > 0 && segment < n && t > 0.01 && t < 0.99) {
    const GRAPH_POINT start = points[size_t(segment - 1)], end = points[size_t(segment)];
    // Moves the start and keeps the end fixed, so that end + (1 - t)(start - end) lands on the
    // pointer. Example: end.x = 100, t = 0.25, x = 40 give 100 + (-60 / 0.75) = 20. MovePoint's
    // rules can still clamp this.
    if (t < 0.5) {
      const int32_t nx = end.x + RoundHalfDown((double(x) - end.x) / (1 - t));
      const int32_t ny = end.y + RoundHalfDown((double(y) - end.y) / (1 - t));
      MovePoint(segment - 1, nx, ny, m);
      return segment - 1;
    }
    // Moves the end and keeps the start fixed. Example: start.x = 0, t = 0.75, x = 60 give 80, and
    // 0 + 0.75 × 80 = 60.
    const int32_t nx = start.x + RoundHalfDown((double(x) - start.x) / t);
    const int32_t ny = start.y + RoundHalfDown((double(y) - start.y) / t);
    MovePoint(segment, nx, ny, m);
    return segment;
  }
  MovePoint(dragged, x, y, m);
  return dragged;
}

// CGraphWnd --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGraphWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

CGraphWnd::CGraphWnd() { grayPen_ = CreatePen(PS_SOLID, 0, RGB(128, 128, 128)); }

CGraphWnd::~CGraphWnd() {
  RemoveAllCurves();
  if (grayPen_ != nullptr) DeleteObject(grayPen_);
}

BOOL CGraphWnd::CreateOver(CWnd* parent, const RECT& rect) {
  return Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, kControlId);
}

void CGraphWnd::Notify(WPARAM code, LPARAM value) {
  CWnd* parent = GetParent();
  // SendMessage is synchronous: the parent has handled the notice before this returns. Without a
  // parent, nothing is sent.
  if (parent != nullptr) ::SendMessage(parent->GetSafeHwnd(), QVFRAME_NOTIFY, code, value);
}

// A null curve is ignored. Curves can be added before the window exists; the repaint waits for
// creation.
void CGraphWnd::AddCurve(std::unique_ptr<GRAPH_CURVE> curve) {
  if (curve == nullptr) return;
  curves_.push_back(std::move(curve));
  if (IsCreated()) Invalidate(TRUE);
}

void CGraphWnd::RemoveAllCurves() {
  curves_.clear();
  selCurve_ = selPoint_ = -1;
  drag_ = false;
  // Drag state is reset too, so later mouse moves act on no stale index.
  dragCurve_ = dragSegment_ = dragPoint_ = -1;
}

void CGraphWnd::Layout() {
  RECT client{0, 0, 0, 0};
  if (IsCreated()) GetClientRect(&client);
  // The plot area is inset 18 px at top and right. Left and bottom insets are 22 px with labels,
  // 18 px without.
  const LONGRECT plot(client.left + LeftMargin(), client.top + 18, client.right - 18, client.bottom - BottomMargin());
  // The first fit only yields the scale that the tick steps need.
  map.Fit(plot, LONGRECT(xMin, yMin, xMax, yMax), 0, 0, 1, 0, 1.0);
  // The step is the base times n = round(10 px / (base × scale)), keeping ticks about 10 px apart.
  // Example: base 5 at 0.5 px per unit gives 2.5 px, so n = 4 and the step is 20. A base ≤ 0 keeps
  // the current positive step or uses 10. A zero, infinite or NaN n falls back to base.
  auto step = [](int32_t base, double scale, int32_t current) {
    if (base <= 0) return current > 0 ? current : 10;
    const double k = std::fabs(scale);
    const double n = std::ceil(10.0 / (double(base) * k) - 0.5);
    if (!(n > 0) || n > 1e9) return base;
    return int32_t(std::min<double>(double(base) * n, 1e9));
  };
  tickXStep = step(baseXStep, map.scaleX, tickXStep);
  tickYStep = step(baseYStep, map.scaleY, tickYStep);
  const int32_t left = map.ToDesignX(plot.left), right = map.ToDesignX(plot.right);
  const int32_t bottom = map.ToDesignY(plot.bottom), top = map.ToDesignY(plot.top);
  // The first tick uses truncating division and the last rounds up. Example: design x 0..95 with
  // step 20 gives ticks 0 through 5, that is 0 to 100.
  firstXTick = std::min(left, right) / tickXStep;
  lastXTick = int32_t((int64_t(std::max(left, right)) + tickXStep - 1) / tickXStep);
  firstYTick = std::min(bottom, top) / tickYStep;
  lastYTick = int32_t((int64_t(std::max(bottom, top)) + tickYStep - 1) / tickYStep);
  // The second fit starts the range at the first tick, so the axes drawn in Paint fall on a tick
  // line.
  map.Fit(plot,
          LONGRECT(int32_t(int64_t(firstXTick) * tickXStep), int32_t(int64_t(firstYTick) * tickYStep), xMax, yMax),
          0, 0, 1, 0, 1.0);
  if (IsCreated()) Invalidate(TRUE);
}

void CGraphWnd::OnSize(UINT, int, int) { Layout(); }

// Notifies even when the selection is unchanged. It repaints only when asked and after creation.
void CGraphWnd::SelectPoint(int32_t point, int32_t curve, int32_t repaint) {
  selPoint_ = point;
  selCurve_ = curve;
  if (repaint && IsCreated()) Invalidate(TRUE);
  Notify(kSelectionChanged, point);
}

void CGraphWnd::ClearSelection(int32_t repaint) {
  // With nothing selected there is neither a repaint nor a notice.
  if (selPoint_ < 0) return;
  selPoint_ = selCurve_ = -1;
  if (repaint && IsCreated()) Invalidate(TRUE);
  Notify(kSelectionChanged, -1);
}

void CGraphWnd::RepaintTouched(const GRAPH_CURVE& curve, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!IsCreated()) return;
  const RECT r{curve.touched.left - left, curve.touched.top - top, curve.touched.right + right,
               curve.touched.bottom + bottom};
  InvalidateRect(&r, TRUE);
}

bool CGraphWnd::NudgeSelected(UINT key, bool shift, bool ctrl) {
  int32_t dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = 1; break;
    // Up raises y: graph y grows upward on screen.
    case VK_UP: dy = 1; break;
    case VK_DOWN: dy = -1; break;
    default: return false;
  }
  GRAPH_CURVE* curve = Curve(selCurve_);
  // An arrow is still reported as handled without a valid selection, so the key is swallowed.
  if (curve == nullptr || selPoint_ < 0 || selPoint_ >= int32_t(curve->points.size())) return true;
  // Ctrl takes precedence over Shift.
  const int32_t by = ctrl ? 100 : shift ? 10 : 1;
  const GRAPH_POINT p = curve->points[size_t(selPoint_)];
  curve->MovePoint(selPoint_, int32_t(int64_t(p.x) + dx * by), int32_t(int64_t(p.y) + dy * by), map);
  // The larger right and top margins take in the end-value box, which is drawn up and to the right
  // of an end point.
  RepaintTouched(*curve, 8, 18, 40, 8);
  Notify(kPointMoved, selPoint_);
  return true;
}

BOOL CGraphWnd::PreTranslateMessage(MSG* message) {
  // The arrows move the selected point before the dialog sees them.
  if (message->message == WM_KEYDOWN) {
    // The high bit of GetKeyState means the key is down now.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0, shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (NudgeSelected(UINT(message->wParam), shift, ctrl)) return TRUE;
  }
  return CWnd::PreTranslateMessage(message);
}

void CGraphWnd::OnKeyDown(UINT key, UINT, UINT) {
  // Arrows that reach the window directly nudge the same way.
  NudgeSelected(key, (GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

void CGraphWnd::OnLButtonDown(UINT keys, POINT point) {
  // A press during a drag is ignored.
  if (drag_) return;
  SetFocus();
  int32_t hitCurve = -1, hit = -1;
  double t = 0;
  // Curves are tested in order, and the first one hit wins.
  for (int32_t c = 0; c < CurveCount() && hit < 0; c++) {
    hit = curves_[size_t(c)]->HitTest(map, point, &t);
    if (hit >= 0) hitCurve = c;
  }
  if (hit < 0) {
    ClearSelection(1);
    return;
  }
  GRAPH_CURVE& curve = *curves_[size_t(hitCurve)];
  if ((keys & MK_CONTROL) != 0 || (keys & MK_RBUTTON) != 0) {
    // t > 0.05 needs a segment hit (point hits answer t = 0), so Ctrl-clicking a point inserts
    // nothing.
    if (t > 0.05 && hit > 0) {
      if (maxPoints >= 0 && int32_t(curve.points.size()) >= maxPoints) {
        MessageBeep(MB_OK);
        ClearSelection(1);
        return;
      }
      const size_t before = curve.points.size();
      curve.InsertPoint(hit, t);
      // InsertPoint refuses segments with no integer x strictly inside. Then there is nothing to
      // select.
      if (curve.points.size() == before) return;
      SelectPoint(hit, hitCurve, 1);
      Notify(kEditEnded, 0);
    }
    return;
  }
  drag_ = true;
  dragCurve_ = hitCurve;
  dragSegment_ = t > 0 ? hit : -1;
  dragT_ = t;
  // A segment grab drags the nearer end, the same choice DragTo makes. Example: t = 0.3 on segment
  // 4 drags point 3.
  dragPoint_ = t == 0 ? hit : (t < 0.5 ? hit - 1 : hit);
  // Capture keeps mouse messages coming while the pointer leaves the window.
  SetCapture();
  SelectPoint(dragPoint_, hitCurve, 1);
}

void CGraphWnd::OnMouseMove(UINT, POINT point) {
  GRAPH_CURVE* curve = drag_ ? Curve(dragCurve_) : nullptr;
  if (curve == nullptr) return;
  const auto g = map.ToDesign(point.x, point.y);
  // Notifies the index DragTo actually moved, which for a segment grab may differ from the grabbed
  // segment.
  const int32_t moved = curve->DragTo(dragSegment_, dragT_, dragPoint_, g.x, g.y, map);
  RepaintTouched(*curve, 8, 18, 40, 8);
  Notify(kPointMoved, moved);
}

void CGraphWnd::OnLButtonUp(UINT, POINT) {
  if (!drag_) return;
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  drag_ = false;
  Notify(kEditEnded, 0);
}

void CGraphWnd::OnRButtonDown(UINT, POINT) {
  GRAPH_CURVE* curve = drag_ ? Curve(dragCurve_) : nullptr;
  if (curve == nullptr) return;
  const int32_t n = int32_t(curve->points.size());
  // Only interior points can be removed. The first and last points, or a one-point curve, stay.
  if (dragPoint_ <= 0 || dragPoint_ >= n - 1) return;
  const int32_t removed = dragPoint_;
  curve->points.erase(curve->points.begin() + removed);
  drag_ = false;
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  // The selection is cleared without its own repaint, because the whole window is invalidated
  // next.
  ClearSelection(0);
  if (IsCreated()) Invalidate(TRUE);
  Notify(kPointRemoved, removed);
  Notify(kEditEnded, 0);
}

// Returning 1 leaves all painting to OnPaint's buffered canvas, avoiding a flash of background.
LRESULT CGraphWnd::OnEraseBackground(WPARAM, LPARAM) { return 1; }

void CGraphWnd::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    canvas.BeginBuffer();
    RECT client;
    GetClientRect(&client);
    Paint(canvas, client);
    canvas.EndBuffer();
  }
  EndPaint(GetSafeHwnd(), &ps);
}

void CGraphWnd::Paint(CANVAS& canvas, const RECT& client) {
  canvas.FillWhite(client);
  canvas.Frame3DDownFlat(client);
  // Clips drawing to inside the 2-px frame.
  const HRGN clip = CreateRectRgn(client.left + 2, client.top + 2, client.right - 2, client.bottom - 2);
  SelectClipRgn(canvas.dc, clip);
  const int32_t axisX = map.ToScreenX(int32_t(int64_t(firstXTick) * tickXStep));
  const int32_t axisY = map.ToScreenY(int32_t(int64_t(firstYTick) * tickYStep));
  const int32_t top = client.top + 18, right = client.right - 18;
  if (displayFlags & kShowGrid) {
    canvas.SelectPen(grayPen_);
    canvas.MoveTo(axisX, top);
    canvas.LineTo(axisX, axisY);
    canvas.LineTo(right, axisY);
    // At most 10000 ticks are drawn, and the loop stops once ticks pass the right edge.
    for (int32_t i = firstXTick; i <= lastXTick && i - firstXTick < 10000; i++) {
      const int32_t x = map.ToScreenX(int32_t(int64_t(i) * tickXStep));
      if (x > right) break;
      canvas.MoveTo(x, axisY);
      canvas.LineTo(x, axisY + 3);
      // The first tick sits on the axis itself, so it gets no dotted grid line.
      if (i > firstXTick) canvas.DotVLineOnDC(x, top, axisY, RGB(192, 192, 192), RGB(255, 255, 255), 256);
      if (displayFlags & kShowLabels)
        canvas.DrawSmallNumber(x, axisY + 4, int32_t(int64_t(i) * tickXStep / std::max<int16_t>(1, xLabelDivisor)),
                               2, SRCAND);
    }
    for (int32_t i = firstYTick; i <= lastYTick && i - firstYTick < 10000; i++) {
      const int32_t y = map.ToScreenY(int32_t(int64_t(i) * tickYStep));
      // Screen y shrinks upward, so the loop stops once ticks rise above the top margin.
      if (y < top) break;
      canvas.MoveTo(axisX - 3, y);
      canvas.LineTo(axisX, y);
      if (i > firstYTick) canvas.DotHLineOnDC(y, axisX, right, RGB(192, 192, 192), RGB(255, 255, 255), 256);
      if (displayFlags & kShowLabels)
        canvas.DrawSmallNumber(axisX - 4, y - 3, int32_t(int64_t(i) * tickYStep / std::max<int16_t>(1, yLabelDivisor)),
                               1, SRCAND);
    }
  }
  canvas.SelectPen(HPEN(GetStockObject(BLACK_PEN)));
  for (const auto& curve : curves_) {
    const int32_t n = int32_t(curve->points.size());
    for (int32_t i = 0; i < n; i++) {
      const auto s = map.ToScreen(curve->points[size_t(i)].x, curve->points[size_t(i)].y);
      if (i == 0)
        canvas.MoveTo(s.x, s.y);
      else
        canvas.LineTo(s.x, s.y);
    }
    for (int32_t i = 0; i < n; i++) {
      const auto s = map.ToScreen(curve->points[size_t(i)].x, curve->points[size_t(i)].y);
      const bool end = i == 0 || i == n - 1;
      if (displayFlags & kShowPoints) {
        // End points get a 5×5 square and interior points a 3×3 square.
        const int32_t h = end ? 2 : 1;
        canvas.FillBlack(RECT{s.x - h, s.y - h, s.x + h + 1, s.y + h + 1});
      }
      // The end-value box shows only the point's x.
      if ((displayFlags & kShowEndValues) && end) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(curve->points[size_t(i)].x));
        SIZE size{0, 0};
        GetTextExtentPoint32A(canvas.dc, text, int32_t(std::strlen(text)), &size);
        const RECT box{s.x + 3, s.y - size.cy - 3, s.x + size.cx + 10, s.y - 1};
        canvas.FillColor(box, GetSysColor(COLOR_BTNFACE));
        canvas.DrawText(box, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, SRCCOPY);
      }
    }
  }
  // The selection box is drawn last, on top of the curves.
  if (GRAPH_CURVE* c = Curve(selCurve_); c != nullptr && selPoint_ >= 0 && selPoint_ < int32_t(c->points.size())) {
    const auto s = map.ToScreen(c->points[size_t(selPoint_)].x, c->points[size_t(selPoint_)].y);
    canvas.DrawPointBox(s.x, s.y, 5);
  }
  // The clip region is deselected before it is deleted.
  SelectClipRgn(canvas.dc, nullptr);
  DeleteObject(clip);
}
