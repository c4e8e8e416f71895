// The tool base's pointer conversions: the work-area clamp, the Shift angle
// steps and the snapping of one coordinate or of y to the font's metrics,
// on the canvas's view, glyph and font (outline/edit/pointer_snapping.h).
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "outline/edit/pointer_snapping.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/tool.h"

namespace {

tool_snap::SNAP_SOURCE SourceOf(const CEditWnd* canvas) {
  return {&canvas->m_view, canvas->m_glyph, canvas->m_font};
}

}  // namespace

void TOOL::SnapToMetrics(SHORTPOINT& design, POINT screen) {
  if (view == nullptr) return;
  tool_snap::SnapToMetrics(SourceOf(view), design, SHORTPOINT(screen.x, screen.y));
}

void TOOL::ClampToWorkArea(POINT& screen) {
  if (view == nullptr) return;
  __POINT<int32_t, int32_t> p(screen.x, screen.y);
  tool_snap::ClampToWorkArea(view->m_view, p);
  screen.x = p.x;
  screen.y = p.y;
}

POINT TOOL::ConstrainAngle(POINT* result, POINT start, POINT end, double angleStep) {
  POINT out = end;
  if (view != nullptr) {
    SHORTPOINT r;
    tool_snap::ConstrainAngle(view->m_view, r, SHORTPOINT(start.x, start.y), SHORTPOINT(end.x, end.y),
                              angleStep);
    out = POINT{r.x, r.y};
  }
  if (result != nullptr) *result = out;
  return out;
}

BOOL TOOL::SnapY(int32_t& y, BOOL exactOnly, const POINT* screen) {
  if (view == nullptr) return 0;
  const SHORTPOINT s = screen != nullptr ? SHORTPOINT(screen->x, screen->y) : SHORTPOINT();
  return tool_snap::SnapY(SourceOf(view), y, exactOnly, screen != nullptr ? &s : nullptr) ? 1 : 0;
}

BOOL TOOL::SnapX(int32_t& x, BOOL exactOnly, const POINT* screen) {
  if (view == nullptr) return 0;
  const SHORTPOINT s = screen != nullptr ? SHORTPOINT(screen->x, screen->y) : SHORTPOINT();
  return tool_snap::SnapX(SourceOf(view), x, exactOnly, screen != nullptr ? &s : nullptr) ? 1 : 0;
}
