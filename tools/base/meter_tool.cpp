// The meter tool: the measurement, its figure and its menu's commands.
#include "tools/base/meter_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {

constexpr int32_t kPromptMeter = 22004;
constexpr int32_t kMeterMenu = 322;
constexpr uint32_t kAnchorLayer = 0x800000;
// 15 degrees in radians (π/12). Shift uses this step when the start is off the outline.
constexpr double kStep15 = 0.2617993877991;
constexpr double kPi = 3.14159265358979323846;

int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

LRESULT ToMain(UINT message, WPARAM w, LPARAM l) { return SendMessage(GetMainWindow(), message, w, l); }

}  // namespace

METERTOOL::METERTOOL(CEditWnd* view, TOOL* previous, const POINT* startPoint) : TOOL(view, previous) {
  // The frame is notified with 2010 only when the meter panel option is on.
  if (GlobalOptions().ShowMeterPanel && view != nullptr) {
    if (HWND frame = FrameOf(view)) SendMessage(frame, QVFRAME_NOTIFY, 2010, 0);
  }
  if (startPoint != nullptr) {
    // A given start point acts as an immediate press. `one_shot` is set after it, so the matching
    // release finishes the tool.
    OnLButtonDown(0, startPoint->x, startPoint->y);
    one_shot = 1;
  }
}

int32_t METERTOOL::GetPromptId() { return kPromptMeter; }

// The point under the pointer: on the outline when it is hit (t and node
// set, the tangent taken there), else snapped as the view snaps.
SHORTPOINT METERTOOL::PointAt(int32_t x, int32_t y, double* t, int32_t* node) {
  GLYPH* g = view->m_glyph;
  int32_t kind = 0;
  double param = 1.0;
  // The hit test runs on the canvas position with mask 0x3. It fills in `kind` and the segment
  // parameter, and returns the node index or a negative value on a miss.
  const int32_t hit = g->HitContour(&view->m_view, int16_t(GlobalOptions().EditHitDistance), SHORTPOINT(x, y), 0x3,
                                    &kind, &param, -1);
  *node = hit;
  *t = hit >= 0 ? param : -1.0;
  SHORTPOINT p;
  if (hit < 0) {
    p = ToDesign(view, x, y);
    // Off the outline, the point is converted to design units and snapped with option 0x10.
    SnapDesignPoint(*this, p, POINT{x, y}, 0x10);
    return p;
  }
  double normal[2] = {0, 0};
  // On a hit, the segment point and its normal come back together. The tangent is that normal
  // turned a quarter turn, (-ny, nx). It is stored only on a hit, so a miss leaves the previous
  // tangent.
  g->GetSegmentPoint(p, &view->m_view, hit, 0, param, normal);
  tangent[0] = -normal[1];
  tangent[1] = normal[0];
  return p;
}

void METERTOOL::SendInfo() {
  info.Set(view->m_glyph, start, end);
  SendMeter(view, info);
}

void METERTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || active) return;
  double t = -1;
  int32_t node = -1;
  const SHORTPOINT p = PointAt(x, y, &t, &node);
  // Tangent locking needs a hit whose parameter is not exactly 1.0.
  along_tangent = node >= 0 && t != 1.0 ? 1 : 0;
  if (view->GetSafeHwnd() != nullptr) view->SetCapture();
  StartAutoScroll();
  active = 1;
  // `drawn` is cleared so the first move does not try to erase a figure that was never drawn.
  start = end = p;
  drawn = 0;
  SendInfo();
}

void METERTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (!active || view == nullptr || !view->HasGlyph()) return;
  POINT screen{x, y};
  ClampToWorkArea(screen);
  SHORTPOINT p = ToDesign(view, screen.x, screen.y);
  SnapDesignPoint(*this, p, screen, 0x10);
  int32_t kind = 0;
  double param = 1.0;
  // This hit test only feeds `hit_param` for ApplyCursor; the end point itself comes from the
  // snapped position above.
  const int32_t hit = view->m_glyph->HitContour(&view->m_view, int16_t(GlobalOptions().EditHitDistance),
                                                SHORTPOINT(screen.x, screen.y), 0x3, &kind, &param, -1);
  hit_param = hit >= 0 ? param : -1.0;
  ApplyCursor();
  if ((flags & MK_SHIFT) != 0) {
    if (along_tangent) {
      // The end is projected onto the tangent line through start. With tangent (1,0), start
      // (100,100) and pointer (130,120), s is 30 and the end becomes (130,100).
      const double s = (p.x - start.x) * tangent[0] + (p.y - start.y) * tangent[1];
      p = SHORTPOINT(int16_t(RoundHalfUp(start.x + s * tangent[0])), int16_t(RoundHalfUp(start.y + s * tangent[1])));
    } else {
      // Off a segment, Shift limits the direction to 15-degree steps.
      const POINT r = ConstrainAngle(nullptr, POINT{start.x, start.y}, POINT{p.x, p.y}, kStep15);
      p = SHORTPOINT(int16_t(r.x), int16_t(r.y));
    }
  }
  if (p == end) return;
  if (drawn) DrawFigure(nullptr);
  end = p;
  DrawFigure(nullptr);
  const SHORTPOINT e = view->m_view.ToScreen(end);
  // Auto-scroll follows the constrained end's screen position, not the raw pointer.
  if (autoscroll) AutoScroll(e.x, e.y, 0, 1);
  // The window is painted now so the figure and the read-outs keep pace during the drag.
  if (view->GetSafeHwnd() != nullptr) view->UpdateWindow();
  SendInfo();
}

void METERTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  // A left release during a right-button measurement is ignored; OnRButtonUp ends that one.
  if (!active || right_button) return;
  active = 0;
  StopAutoScroll();
  ReleaseCapture();
  hit_param = -1;
  // Only the figure is erased. `start` and `end` keep the last measurement.
  if (drawn) DrawFigure(nullptr);
  if (one_shot) Finish();
}

void METERTOOL::OnRButtonDown(UINT flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || active) return;
  // The flag is set before sharing the left-press path, so the release goes to OnRButtonUp and
  // OnLButtonUp ignores it.
  right_button = 1;
  OnLButtonDown(flags, x, y);
}

void METERTOOL::OnRButtonUp(UINT, int32_t x, int32_t y) {
  if (!active || !right_button) return;
  right_button = 0;
  StopAutoScroll();
  ReleaseCapture();
  hit_param = -1;
  CONTEXT_MENU_REQUEST request{x, y, -1, -1, nullptr};
  // A zero-length measurement ends at once and sends menu id -1. Otherwise the tool stays active,
  // so the figure remains visible under menu 322 until OnExitMenuLoop erases it.
  if (start == end) {
    active = 0;
  } else {
    request.subMenu = 0;
    request.menuId = kMeterMenu;
  }
  if (HWND frame = FrameOf(view)) SendMessage(frame, QVFRAME_REQUEST, kFrameRequestContextMenu, LPARAM(&request));
}

// The right button is taken unless Ctrl is held.
BOOL METERTOOL::WantsRButton(UINT flags, int32_t, int32_t) { return (flags & MK_CONTROL) == 0 ? 1 : 0; }

// Painting is left to the tool below, so the meter does not change what the canvas paints.
BOOL METERTOOL::HasOwnPaint() { return previous != nullptr ? previous->HasOwnPaint() : 0; }

BOOL METERTOOL::GetPaintBounds(LONGRECT* bounds) { return previous != nullptr ? previous->GetPaintBounds(bounds) : 0; }

void METERTOOL::Draw(CANVAS& canvas) {
  if (active && drawn) DrawFigure(&canvas);
}

void METERTOOL::OnExitMenuLoop() {
  if (!active) return;
  active = 0;
  if (drawn) DrawFigure(nullptr);
}

uint32_t METERTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  if (x != nullptr) *x = end.x;
  if (y != nullptr) *y = end.y;
  return 3;
}

// The arrow with its ticks and the distance, drawn reversibly.
void METERTOOL::DrawFigure(CANVAS* given) {
  // `drawn` is set before the early returns, so it is set even when nothing could be drawn.
  drawn = 1;
  if (view == nullptr || !view->HasGlyph()) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  const SHORTPOINT s = view->m_view.ToScreen(start);
  const SHORTPOINT e = view->m_view.ToScreen(end);
  const RECT clip = DrawingArea(view);
  canvas->SaveDC();
  IntersectClipRect(canvas->dc, clip.left, clip.top, clip.right, clip.bottom);
  VIEW_RESOURCES* resources = ViewResources();
  if (resources != nullptr) canvas->SelectPen(resources->Pen(13));
  // Plain XOR makes the next identical call erase the figure.
  canvas->SetROP2(R2_XORPEN);
  canvas->MoveTo(s.x, s.y);
  canvas->ArrowTo(LPOINT{e.x, e.y}, 10);
  const double ex = double(e.x) - s.x, ey = double(e.y) - s.y;
  const double length = std::sqrt(ex * ex + ey * ey);
  // This is the unit normal in screen pixels. A zero-length line gives (0,0), so the ticks
  // collapse to points.
  const double nx = length > 0 ? -ey / length : 0, ny = length > 0 ? ex / length : 0;
  // Each end gets a tick 10 pixels long across the line.
  for (const SHORTPOINT p : {s, e}) {
    canvas->MoveTo(RoundHalfUp(p.x + 5 * nx), RoundHalfUp(p.y + 5 * ny));
    canvas->LineTo(RoundHalfUp(p.x - 5 * nx), RoundHalfUp(p.y - 5 * ny));
  }
  // The label beyond the end, mirrored about it where it would leave the
  // client area.
  const int32_t l = RoundHalfUp(length);
  // A zero-length line has no direction, so the fixed (20,-30), which points up and to the right
  // on screen, is normalized and used instead.
  double ux = 20, uy = -30;
  if (l != 0) {
    ux = ex / length;
    uy = ey / length;
  } else {
    const double d = std::sqrt(ux * ux + uy * uy);
    ux /= d;
    uy /= d;
  }
  int32_t offset = 20;
  // Going down and to the right, the label moves further out. With ux = uy ≈ 0.707 the offset
  // grows from 20 to 30.
  if (ux > 0 && uy > 0) offset += RoundHalfUp(20 * ux * uy);
  // The label centre is placed `offset` pixels past the end along the arrow.
  int32_t px = RoundHalfUp(s.x + (l + offset) * ux), py = RoundHalfUp(s.y + (l + offset) * uy);
  char text[32];
  const double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
  // The text shows the design-unit distance, not the pixel length: (0,0) to (30,40) prints "50.0".
  std::snprintf(text, sizeof text, "%.1f", std::sqrt(dx * dx + dy * dy));
  if (resources != nullptr) canvas->SelectFont(resources->Font(1));
  SIZE extent{0, 0};
  GetTextExtentPoint32(canvas->dc, text, int32_t(std::strlen(text)), &extent);
  const int32_t w = extent.cx;
  RECT client;
  view->GetClientRect(&client);
  // If the label would cross the client edge on the side the arrow points to, it is mirrored about
  // the end: px becomes 2·e.x − px.
  if ((end.x >= start.x && px + w / 2 + 6 > client.right) || (start.x >= end.x && px - w / 2 - 1 < client.left))
    px -= 2 * (px - e.x);
  if ((end.y >= start.y && py - 7 < client.top) || (start.y >= end.y && py + 5 > client.bottom)) py -= 2 * (py - e.y);
  canvas->SetTextColor(RGB(0, 0, 0));
  canvas->SetBkColor(RGB(0xF0, 0xF0, 0xF0));
  const RECT box{px - w / 2 - 2, py - 7, px + w / 2 + 6, py + 5};
  canvas->DrawText(box, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1, 0x990066);
  canvas->RestoreDC();
}

void METERTOOL::OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) {
  *check = 0;
  // Commands are enabled by whether the measurement has any horizontal or vertical extent.
  const bool x = start.x != end.x, y = start.y != end.y;
  switch (id) {
    // These commands need no extent.
    case 40500: case 40518: case 40519: case 40520: case 40529: *enable = 1; return;
    case 40521: case 40522: case 40523: *enable = y ? 1 : 0; return;
    case 40524: case 40525: case 40530: *enable = x ? 1 : 0; return;
    case 40526: case 40527: case 40528: *enable = x && y ? 1 : 0; return;
  }
  TOOL::OnUpdateToolCommand(id, enable, check);
}

void METERTOOL::SlantedGuide(double angle, SHORTPOINT through, int32_t* direction, int32_t* position, int32_t* slant) {
  // Angles within 45 degrees of 0 or 180 give a horizontal guide; the rest give a vertical one.
  const bool horizontal = std::fabs(angle) <= 45 || std::fabs(angle) >= 135;
  // Slant is the tangent times 10000, and position is the intercept at 0. At 45 degrees through
  // (100,200), the slant is 10000 and the position is 200 − 100 = 100. At 90 degrees the guide is
  // vertical with slant 0 and position through.x.
  const double t = horizontal ? angle * kPi / 180 : kPi / 2 - angle * kPi / 180;
  const double k = std::tan(t) * 10000;
  *direction = horizontal ? 1 : 2;
  *slant = RoundHalfUp(k);
  const int32_t q = RoundHalfUp((horizontal ? through.x : through.y) * k / 10000);
  *position = (horizontal ? through.y : through.x) - q;
}

void METERTOOL::DoCommand(UINT id, int32_t) {
  GLYPH* g = view != nullptr ? view->m_glyph : nullptr;
  if (g == nullptr || !view->HasGlyph()) return;
  // The view's master index is clamped into the glyph's masters.
  const int32_t m = std::clamp(view->m_view.masterIndex, 0, g->masterCount - 1);
  const int32_t dx = end.x - start.x, dy = end.y - start.y;
  const WPARAM index = WPARAM(view->m_glyphIndex);
  // The guides to add: (direction, position, slant).
  struct NEW_GUIDE {
    int32_t direction, position, slant;
  } guides[2];
  int32_t count = 0;
  // Each axis guide gets slant 0.
  auto guide = [&](int32_t direction, int32_t position) { guides[count++] = {direction, position, 0}; };
  switch (id) {
    case 40518: {  // Set Left Sidebearing: the end lands on x = 0
      // The margin kind: undo moves the composites placing this glyph back
      // with it, one step for every glyph the shift changed.
      ToMain(QVGLYPH_SAVEUNDO, index, UNDO_KIND_MARGIN);
      EXARRAY<int32_t> changed;
      // Everything is shifted by -end.x, so the end lands on x = 0. `changed` collects the other
      // glyphs the shift touched.
      g->ShiftAll(m, SHORTPOINT(int16_t(-end.x), 0), 0, view->m_font != nullptr ? view->m_font->glyphs : nullptr, &changed);
      // The advance shrinks by the same amount, so the right side keeps its distance: with end.x
      // 40 and advance 600 it becomes 560.
      g->advance[m].x = int16_t(g->advance[m].x - end.x);
      view->Invalidate(1);
      // Each changed glyph is announced, then this one.
      for (int32_t k = 0; k < changed.count; k++) ToMain(QVGLYPH_CHANGED, WPARAM(changed.data[k]), LPARAM(view));
      ToMain(QVGLYPH_CHANGED, index, LPARAM(view));
      return;
    }
    case 40519:
      ToMain(QVGLYPH_SAVEUNDO, index, 0);
      // The advance width becomes the end's x.
      g->advance[m].x = end.x;
      view->Invalidate(1);
      ToMain(QVGLYPH_CHANGED, index, LPARAM(view));
      return;
    case 40520: {
      ToMain(QVGLYPH_SAVEUNDO, index, 0);
      // The anchor list is created on first use.
      if (g->anchors == nullptr) g->anchors = std::make_unique<GLYPH_ANCHORS>();
      // The anchor layer is turned on in both the view and the global paint style, so the new
      // anchor is visible.
      if ((view->m_view.layers & kAnchorLayer) == 0) {
        view->m_view.layers |= kAnchorLayer;
        GlobalOptions().PaintStyleEx = int32_t(uint32_t(GlobalOptions().PaintStyleEx) | kAnchorLayer);
        ToMain(QVFRAME_NOTIFY, 2013, 0);
      }
      OTANCHOR anchor;
      // The anchor takes the end's position in every master slot.
      for (int32_t k = 0; k < OTANCHOR::kMasters; k++) anchor.positions[k] = {end.x, end.y};
      anchor.x.value = end.x;
      anchor.y.value = end.y;
      // The name uses the count before appending, so the third anchor is named "anchor2".
      std::snprintf(anchor.name, sizeof anchor.name, "anchor%d", g->anchors->anchors.count);
      g->anchors->anchors.Append(&anchor, 1);
      view->Invalidate(1);
      ToMain(QVGLYPH_CHANGED, index, LPARAM(view));
      ToMain(QVFRAME_NOTIFY, 2015, LPARAM(FrameOf(view)));
      ToMain(QVPROPERTIES_SHOW, 0, LPARAM(view));
      // Name editing opens on the new anchor, which is last.
      view->EditAnchorName(g->anchors->anchors.count - 1);
      return;
    }
    // The positions are the end, the midpoint (integer division) or the start mirrored about the
    // end. With start.y 100 and end.y 250 these give 250, 175 and 400.
    case 40521: guide(1, end.y); break;
    case 40522: guide(1, start.y + dy / 2); break;
    case 40523: guide(1, start.y + 2 * dy); break;
    case 40524: guide(2, end.x); break;
    case 40530: guide(2, start.x + dx / 2); break;
    case 40525: guide(2, start.x + 2 * dx); break;
    case 40526: guide(1, end.y); guide(2, end.x); break;
    case 40527: guide(1, start.y + dy / 2); guide(2, start.x + dx / 2); break;
    case 40528: guide(1, start.y + 2 * dy); guide(2, start.x + 2 * dx); break;
    case 40529: {
      NEW_GUIDE& n = guides[count++];
      // The angle comes from the record last sent by SendInfo.
      SlantedGuide(info.angle, end, &n.direction, &n.position, &n.slant);
      (n.direction == 1 ? GlobalOptions().HGuideSlant : GlobalOptions().VGuideSlant) = n.slant;
      break;
    }
    default:
      return;
  }
  // One undo step covers every guide added below.
  ToMain(QVGLYPH_SAVEUNDO, index, 0);
  if (g->guides == nullptr) g->guides = std::make_unique<GLYPH_GUIDES>(g->masterCount);
  for (int32_t k = 0; k < count; k++) {
    SHINT values[16];
    // Every master gets the same position and slant, for at most 16 masters.
    for (int32_t j = 0; j < g->guides->masters && j < 16; j++) values[j] = SHINT(guides[k].position, guides[k].slant);
    g->guides->Guides(guides[k].direction)->Append(values, 1);
    // An extras entry is appended alongside each guide, in the same direction's list.
    GUIDE_EXTRA* extra = new GUIDE_EXTRA;
    (guides[k].direction == 1 ? g->guides->horizontalExtras : g->guides->verticalExtras).Append(&extra, 1);
  }
  view->Invalidate(1);
  ToMain(QVGLYPH_CHANGED, index, LPARAM(view));
}
