// Free Transform: the handles, their drags and the arrow keys.
#include "tools/shape/transform_tool.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/cursors.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kTransformCursorId = 237;
constexpr int32_t kTransformToolId = 13;
constexpr WPARAM kNotifyTransformPage = 2024;
constexpr WPARAM kNotifyTransformValues = 2023;
constexpr double kFifteenDegrees = 0.2617993877991;
constexpr double kDegrees = 180.0 / M_PI;

// Nearest whole number with halves going downwards: 2.5 gives 2 and -2.5 gives -3.
int32_t Rnd(double v) { return int32_t(std::ceil(v - 0.5)); }
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
// Narrows to 16 bits without clamping.
SHORTPOINT Short(TRANSFORMTOOL::IPOINT p) { return SHORTPOINT(int16_t(p.x), int16_t(p.y)); }
// Centres are handed to the glyph's transforms at twice their coordinates.
SHORTPOINT Twice(TRANSFORMTOOL::IPOINT p) { return SHORTPOINT(int16_t(2 * p.x), int16_t(2 * p.y)); }
// A zero vector stays (0, 0) instead of being divided by zero.
TRANSFORMTOOL::DPOINT Unit(double x, double y) {
  const double l = std::sqrt(x * x + y * y);
  return l == 0 ? TRANSFORMTOOL::DPOINT{0, 0} : TRANSFORMTOOL::DPOINT{x / l, y / l};
}
void Notify(WPARAM code, LPARAM value) { SendMessage(GetMainWindow(), QVFRAME_NOTIFY, code, value); }
}  // namespace

// drag_kind -1 means no drag. Rebuild takes the first outline copy and builds the handles.
TRANSFORMTOOL::TRANSFORMTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
  Notify(2038, 0);
  SendMessage(FrameOf(view), QVPROPERTIES_SHOW, 0, LPARAM(view));
  drag_kind = -1;
  active = 1;
  undo_saved = 0;
  tool_id = kTransformToolId;
  LoadToolCursor();
  Rebuild();
}

TRANSFORMTOOL::~TRANSFORMTOOL() {
  SendMessage(FrameOf(view), QVTOOLDLG_HIDE, 0, 0);
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  // Removes the XOR frame before the tool goes away.
  HideHandles();
}

void TRANSFORMTOOL::LoadToolCursor() { cursor = LoadCursor(kTransformCursorId); }
int32_t TRANSFORMTOOL::GetPromptId() { return 22016; }
void TRANSFORMTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }
void TRANSFORMTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}

void TRANSFORMTOOL::HideHandles() {
  // The frame is drawn in XOR, so drawing it again erases it. With active cleared, Draw stops
  // drawing it.
  if (active) DrawHandles(nullptr);
  active = 0;
}

// ---- Handles ----

void TRANSFORMTOOL::Rebuild() {
  // The centre is reset only when the view shows another glyph index. The outline copy is retaken
  // on every call, and the undo point is dropped only when the glyph object itself differs.
  if (view == nullptr || !view->HasGlyph()) return;
  master = view->m_view.masterIndex;
  BuildHandles(view->m_glyphIndex != glyph_index);
  glyph_index = view->m_glyphIndex;
  HandlesToScreen();
  start_state = std::make_unique<CONTOUR>(view->m_glyph->masterCount);
  start_state->Copy(view->m_glyph);
  if (view->m_glyph != glyph) {
    undo_saved = 0;
    glyph = view->m_glyph;
  }
  RefreshCursor();
  view->Invalidate(1);
}

// Handles 0 to 3 are the box's corners, 4 the middle of the y1 edge, 5 the middle of the x1 edge,
// and 6 the centre used by slant and turn. For a box of 100..300 by 0..700, handle 4 is (200,
// 700), 5 is (300, 350) and 6 is (200, 350).
void TRANSFORMTOOL::BuildHandles(bool resetCentre) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* g = view->m_glyph;
  whole_glyph = 0;
  // In design units of the master: the selected nodes with their own
  // points, else the glyph's own outline (components do not count).
  const int32_t m = master >= 0 && master < g->masterCount ? master : 0;
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (int32_t i = 0; i < g->nodeCount; i++) {
    const NODE* n = g->GetNode(i);
    if (!(n->header & nSELECTED)) continue;
    for (int32_t j = 0; j < n->PointCount(); j++) {
      const SHORTPOINT q = n->Point(g->masterCount, j, m);
      x0 = std::min<int32_t>(x0, q.x);
      x1 = std::max<int32_t>(x1, q.x);
      y0 = std::min<int32_t>(y0, q.y);
      y1 = std::max<int32_t>(y1, q.y);
    }
  }
  // x0 > x1 only when no selected node had a point, so the whole outline is framed instead. An
  // empty outline frames the single point (0, 0).
  if (x0 > x1) {
    SHORTRECT box;
    g->CONTOUR::GetBounds(&box, m);
    whole_glyph = 1;
    if (box.IsEmpty()) {
      x0 = y0 = x1 = y1 = 0;
    } else {
      x0 = std::min(box.left, box.right);
      x1 = std::max(box.left, box.right);
      y0 = std::min(box.top, box.bottom);
      y1 = std::max(box.top, box.bottom);
    }
  }
  if (resetCentre) {
    // With Alt held, the new centre is the point GetRPoint gives instead of the box's middle.
    if (Held(VK_MENU)) {
      SHORTPOINT rp;
      g->GetRPoint(rp);
      handles[6] = IPOINT(rp.x, rp.y);
    } else {
      handles[6] = IPOINT((x0 + x1) / 2, (y0 + y1) / 2);
    }
  }
  handles[0] = IPOINT(x0, y1);
  handles[1] = IPOINT(x1, y1);
  handles[2] = IPOINT(x1, y0);
  handles[3] = IPOINT(x0, y0);
  handles[4] = IPOINT((x0 + x1) / 2, y1);
  handles[5] = IPOINT(x1, (y0 + y1) / 2);
}

// HitTest and the drawing work on these screen copies, not on the design-unit handles.
void TRANSFORMTOOL::HandlesToScreen() {
  if (view == nullptr) return;
  for (int32_t i = 0; i < 7; i++)
    screen_handles[i] = IPOINT(view->ScaleMap().ToScreenX(handles[i].x), view->ScaleMap().ToScreenY(handles[i].y));
}

// Handles are tried in order, each within 3 pixels on both axes, and the first hit wins. Without
// Ctrl, 4 slants and 5 turns. With Ctrl, 5 gives kind 8, the other slant, and 4 gives a turn by
// handle 4. A point inside the frame is 7, a move; anywhere else is -1.
int32_t TRANSFORMTOOL::HitTest(int32_t x, int32_t y, bool ctrl) {
  // Reset on every test, so only a Ctrl hit on handle 4 leaves it at 4.
  rotation_handle = 5;
  for (int32_t i = 0; i < 7; i++) {
    if (std::abs(x - screen_handles[i].x) > 3 || std::abs(y - screen_handles[i].y) > 3) continue;
    if (ctrl && i == 5) return 8;
    if (ctrl && i == 4) {
      rotation_handle = 4;
      return 5;
    }
    return i;
  }
  const int32_t l = std::min(screen_handles[0].x, screen_handles[2].x), r = std::max(screen_handles[0].x, screen_handles[2].x);
  const int32_t t = std::min(screen_handles[0].y, screen_handles[2].y), b = std::max(screen_handles[0].y, screen_handles[2].y);
  return x >= l && x <= r && y >= t && y <= b ? 7 : -1;
}

// The frame (idle, moving), the scale frame, the slanted or turned
// quadrilateral, or the centre alone, by the drag's kind; in XOR, so that
// drawing it twice removes it.
void TRANSFORMTOOL::DrawHandles(CANVAS* given) {
  if (view == nullptr || !view->HasGlyph()) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  VIEW_RESOURCES* r = ViewResources();
  if (canvas == nullptr) return;
  const IPOINT* s = screen_handles;
  canvas->SaveDC();
  canvas->SetROP2(R2_NOTXORPEN);
  // The idle and moving frames take pen 1; every other drag takes pen 7.
  if (r != nullptr) canvas->SelectPen(r->Pen(drag_kind == -1 || drag_kind == 7 ? 1 : 7));
  // A centre drag draws no frame.
  if (drag_kind != 6) {
    canvas->MoveTo(s[0].x, s[0].y);
    for (int32_t i : {1, 2, 3, 0}) canvas->LineTo(s[i].x, s[i].y);
  }
  switch (drag_kind) {
    case -1:
    case 7:
      for (int32_t i = 0; i < 4; i++) canvas->DrawMark(s[i].x, s[i].y, 2);
      canvas->DrawMark(s[4].x, s[4].y, 1);
      canvas->DrawMark(s[5].x, s[5].y, 0);
      canvas->DrawMark(s[6].x, s[6].y, 3);
      break;
    case 0:
    case 1:
    case 2:
    case 3:
      for (int32_t i = 0; i < 4; i++) canvas->DrawMark(s[i].x, s[i].y, 2);
      break;
    case 5:
      canvas->MoveTo(s[6].x, s[6].y);
      canvas->ArrowTo(LPOINT{s[rotation_handle].x, s[rotation_handle].y}, 8);
      canvas->DrawMark(s[5].x, s[5].y, 0);
      canvas->DrawMark(s[6].x, s[6].y, 3);
      break;
    default:
      canvas->DrawMark(s[6].x, s[6].y, 3);
      break;
  }
  canvas->RestoreDC();
}

void TRANSFORMTOOL::Draw(CANVAS& canvas) {
  if (!active) return;
  // Screen positions are refreshed only when idle, because during a drag the drag code keeps them.
  if (drag_kind == -1) HandlesToScreen();
  DrawHandles(&canvas);
}

// ---- Drags ----

void TRANSFORMTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  // A press during a drag is ignored.
  if (drag_kind != -1 || view == nullptr || !view->HasGlyph()) return;
  const int32_t kind = HitTest(x, y, (flags & MK_CONTROL) != 0);
  if (kind < 0) return;
  GLYPH* g = view->m_glyph;
  // The points and outline as they are before the drag are kept: the points for SnapPoint, the
  // copy so that each move can restart from it.
  start_points.count = 0;
  g->CollectPoints(view->m_view, &start_points);
  start_state = std::make_unique<CONTOUR>(g->masterCount);
  start_state->Copy(g);
  // The idle frame is erased here, and the drag's own frame is drawn once drag_kind is set.
  if (active) DrawHandles(nullptr);
  active = 1;
  drag_kind = kind;
  scale = DPOINT(1.0, 1.0);
  factors = DPOINT(0.0, 1.0);
  const bool alt = Held(VK_MENU);
  int32_t fixed = 6;
  // A corner scales about the opposite corner, 0 against 2 and 1 against 3; with Alt it scales
  // about the centre.
  if (kind <= 3 && !alt) fixed = (kind + 2) % 4;
  if (kind == 4) start_direction = Unit(handles[4].x - handles[6].x, handles[4].y - handles[6].y);
  if (kind == 5)
    start_direction = Unit(handles[rotation_handle].x - handles[6].x, handles[rotation_handle].y - handles[6].y);
  if (kind == 8) start_direction = Unit(handles[5].x - handles[6].x, handles[5].y - handles[6].y);
  if (kind == 7) {
    const SHORTPOINT d = ToDesign(view, x, y);
    grab_offset = IPOINT(d.x - handles[0].x, d.y - handles[0].y);
  }
  const int32_t mode = kind <= 3 ? 2 : kind == 4 ? 3 : kind == 5 ? 1 : 0;
  Notify(kNotifyTransformPage, mode);
  DrawHandles(nullptr);
  view->SetCapture();
  // start_handles keeps the handles as they were at the press, and each move reworks the handles
  // from it.
  std::copy(std::begin(handles), std::end(handles), std::begin(start_handles));
  fixed_point = handles[fixed];
  if (kind <= 3) {
    // The grabbed handle as the screen has it; an axis shorter than 4
    // pixels on screen does not scale.
    const SHORTPOINT grabbed = ToDesign(view, screen_handles[kind].x, screen_handles[kind].y);
    // reference runs from the fixed point to the grabbed corner. At 0.1 pixels per unit, a 30-unit
    // axis is 3 pixels and is zeroed, so that axis keeps a scale of 1.
    reference = IPOINT(grabbed.x - fixed_point.x, grabbed.y - fixed_point.y);
    if (std::abs(Rnd(reference.x * view->ScaleMap().scaleX)) < 4) reference.x = 0;
    if (std::abs(Rnd(reference.y * view->ScaleMap().scaleY)) < 4) reference.y = 0;
  }
}

void TRANSFORMTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (drag_kind == -1 || view == nullptr || !view->HasGlyph()) return;
  GLYPH* g = view->m_glyph;
  // The pointer is snapped to the metrics and then to points before any constraint applies.
  SHORTPOINT sp = ToDesign(view, x, y);
  SnapToMetrics(sp, POINT{x, y});
  g->SnapPoint(&view->m_view, GlobalOptions().EditHitDistance, int32_t(view->m_view.layers2), sp, view->m_font->guides,
               view->m_font->global_mask, &start_points);
  IPOINT p(sp.x, sp.y);
  const bool alt = Held(VK_MENU), prop = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
  auto constrain = [&](IPOINT from) {
    POINT r{};
    // The line from the given point to the pointer is held to 15-degree steps.
    ConstrainAngle(&r, POINT{from.x, from.y}, POINT{p.x, p.y}, kFifteenDegrees);
    p = IPOINT(r.x, r.y);
  };
  switch (drag_kind) {
    case 4:
      if (prop) constrain(handles[6]);
      break;
    case 5:
      if (prop) {
        const double l = std::hypot(double(p.x - handles[6].x), double(p.y - handles[6].y));
        if (l > 0) {
          const DPOINT v = Unit(p.x - handles[6].x, p.y - handles[6].y);
          const DPOINT& u = start_direction;
          // turn is the signed angle from the start direction to the pointer. It is rounded to a
          // multiple of 15 degrees and the point rebuilt at the pointer's distance: 20 degrees
          // gives Rnd(1.33) = 1, so 15.
          const double turn = std::atan2(v.y * u.x - v.x * u.y, v.y * u.y + v.x * u.x);
          const double a = Rnd(turn / kFifteenDegrees) * kFifteenDegrees;
          p = IPOINT(Rnd(handles[6].x + (u.x * std::cos(a) - u.y * std::sin(a)) * l),
                     Rnd(handles[6].y + (u.x * std::sin(a) + u.y * std::cos(a)) * l));
        }
      }
      break;
    case 6:
      if (prop) constrain(fixed_point);
      break;
    case 7:
      // A move is held to 15-degree steps from the point where the grab started.
      if (prop) constrain(start_handles[0] + grab_offset);
      break;
    default: break;
  }
  // A pointer that has not moved does no work.
  if ((drag_kind <= 3 || drag_kind == 6) && p == handles[drag_kind]) return;
  if (drag_kind == 7 && p - grab_offset == handles[0]) return;
  // With Alt, scaling and moving work about the centre instead of the fixed point.
  const IPOINT r = alt ? handles[6] : fixed_point;
  if (drag_kind == 7) {
    const IPOINT d = (p - grab_offset) - handles[0];
    // With Alt the loop stops before handle 6, so the centre stays put while the frame moves.
    for (int32_t i = 0; i < (alt ? 6 : 7); i++) handles[i] = handles[i] + d;
    HandlesToScreen();
    Apply(r);
    return;
  }
  // A centre drag only moves the centre, erased and redrawn in XOR; the outline is untouched.
  if (drag_kind == 6) {
    DrawHandles(nullptr);
    handles[6] = p;
    HandlesToScreen();
    DrawHandles(nullptr);
    return;
  }
  const DPOINT v = Unit(p.x - handles[6].x, p.y - handles[6].y);
  const DPOINT& u = start_direction;
  // factors hold the sine and cosine of the turn from the start direction to the pointer, as the
  // cross and dot products of the two unit vectors.
  factors = DPOINT(v.y * u.x - v.x * u.y, v.y * u.y + v.x * u.x);
  // A reference of 200 with the pointer 300 from the fixed point gives 1.5. A zeroed axis stays at
  // 1.
  scale = DPOINT(reference.x != 0 ? double(p.x - r.x) / reference.x : 1.0,
                 reference.y != 0 ? double(p.y - r.y) / reference.y : 1.0);
  if (prop) {
    // Shift gives both axes the larger magnitude, each keeping its own sign: (1.5, -0.8) becomes
    // (1.5, -1.5). With Ctrl as well, both are rounded to whole numbers and 0 becomes 1.
    if (std::fabs(scale.x) < std::fabs(scale.y)) scale.x = std::copysign(std::fabs(scale.y), scale.x);
    else scale.y = std::copysign(std::fabs(scale.x), scale.y);
    if (ctrl) {
      scale = DPOINT(Rnd(scale.x), Rnd(scale.y));
      if (scale.x == 0) scale.x = 1.0;
      if (scale.y == 0) scale.y = 1.0;
    }
  } else if (ctrl) {
    // Ctrl alone keeps only the axis that changed more: (1.2, 1.05) becomes (1.2, 1).
    if (std::fabs(scale.x - 1) <= std::fabs(scale.y - 1)) scale.x = 1.0;
    else scale.y = 1.0;
  }
  // The handles restart from their state at the press, so each move transforms from the start and
  // not from the last move.
  std::copy(std::begin(start_handles), std::end(start_handles), std::begin(handles));
  const DPOINT centre(r.x, r.y), middle(handles[6].x, handles[6].y);
  if (drag_kind <= 3) {
    for (int32_t i = 0; i < (alt ? 6 : 7); i++) handles[i].ScaleAround(scale, centre);
  } else if (drag_kind == 4 || drag_kind == 8) {
    // The slant is the pointer's shift along the edge over a third of the em: upm 1000 and a shift
    // of 100 give 0.3. Without a upm, 333.33 is used. This replaces the factors set above.
    const double a = view->m_font != nullptr && view->m_font->info.upm > 0 ? view->m_font->info.upm / 3.0 : 333.33;
    factors = drag_kind == 4 ? DPOINT((p.x - start_handles[4].x) / a, 0) : DPOINT(0, (p.y - start_handles[5].y) / a);
    for (int32_t i = 0; i < 6; i++) handles[i].SlantAround(factors, middle);
  } else if (drag_kind == 5) {
    // The turn uses factors as its sine and cosine.
    for (int32_t i = 0; i < 6; i++) handles[i].RotateAround(factors, middle);
  }
  HandlesToScreen();
  Apply(r);
}

// One undo point per glyph: later drags and arrow moves share it until Rebuild sees another glyph.
void TRANSFORMTOOL::SaveUndoOnce() {
  if (undo_saved || view == nullptr) return;
  SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
  view->m_glyph->FreeCaches();
  undo_saved = 1;
}

void TRANSFORMTOOL::Apply(IPOINT r) {
  GLYPH* g = view->m_glyph;
  SaveUndoOnce();
  // The glyph is reset to the press-time copy before each transform, so moves do not compound. A
  // copy with a different master count is not applied.
  if (start_state != nullptr && start_state->masterCount == g->masterCount) g->CONTOUR::Copy(start_state.get());
  double values[2] = {0, 0};
  switch (drag_kind) {
    case 0:
    case 1:
    case 2:
    case 3:
      g->ScaleInView(&view->m_view, scale.x, scale.y, Twice(r), whole_glyph);
      values[0] = scale.x;
      values[1] = scale.y;
      break;
    case 4:
    case 8:
      g->SlantInView(&view->m_view, factors.x, factors.y, Twice(handles[6]), whole_glyph);
      // A slant is reported in degrees only up to 45 either way, a factor of magnitude at most 1;
      // beyond that it reports 0.
      values[0] = std::fabs(factors.x) <= 1 ? std::atan(factors.x) * kDegrees : 0.0;
      break;
    case 5:
      g->RotateInView(&view->m_view, factors.x, factors.y, Twice(handles[6]), whole_glyph);
      // factors (0.5, 0.866) give 30 degrees.
      values[0] = std::atan2(factors.x, factors.y) * kDegrees;
      break;
    case 7: {
      // The move is handle 0's shift since the press.
      const IPOINT d = handles[0] - start_handles[0];
      g->MoveInView(&view->m_view, Short(d), whole_glyph);
      values[0] = d.x;
      values[1] = d.y;
      break;
    }
    default: break;
  }
  Notify(kNotifyTransformValues, LPARAM(values));
  if (g->audit != nullptr) g->audit->Free();
  view->Invalidate(1);
}

void TRANSFORMTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (view == nullptr) return;
  // Capture is released even when no drag was on.
  ReleaseCapture();
  if (drag_kind == -1 || !view->HasGlyph()) return;
  // The drag frame is erased and the handles rebuilt from the changed outline with the centre
  // kept; the idle frame returns on the repaint.
  DrawHandles(nullptr);
  BuildHandles(false);
  drag_kind = -1;
  HandlesToScreen();
  view->Invalidate(1);
  view->UpdateWindow();
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

// ---- Keys and life ----

void TRANSFORMTOOL::OnKeyDown(UINT key, UINT, UINT) {
  if (drag_kind != -1 || view == nullptr || !view->HasGlyph()) return;
  // Ctrl steps 100 units, Shift the Shift10 option, and otherwise 1.
  const int32_t step = Held(VK_CONTROL) ? 100 : Held(VK_SHIFT) ? GlobalOptions().Shift10 : 1;
  const int32_t h = Held(VK_LEFT) ? -step : Held(VK_RIGHT) ? step : 0;
  const int32_t v = Held(VK_DOWN) ? -step : Held(VK_UP) ? step : 0;
  ApplyCursor();
  int32_t dx = 0, dy = 0;
  // A second arrow held with the pressed one makes moves diagonal, but only from the next press.
  // With Right held, the first Up moves up alone and sets diagonal; repeats of Up then move up and
  // right.
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      dx = key == VK_LEFT ? -step : step;
      dy = diagonal ? v : 0;
      if (v != 0) diagonal = 1;
      break;
    case VK_UP:
    case VK_DOWN:
      dy = key == VK_DOWN ? -step : step;
      dx = diagonal ? h : 0;
      if (h != 0) diagonal = 1;
      break;
    default: return;
  }
  if (dx == 0 && dy == 0) return;
  GLYPH* g = view->m_glyph;
  // Arrow moves share the same undo point as the drags.
  if (!undo_saved) {
    SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
    g->FreeHintedCache();
    undo_saved = 1;
  }
  g->MoveInView(&view->m_view, SHORTPOINT(int16_t(dx), int16_t(dy)), whole_glyph);
  // The centre moves with the outline, and BuildHandles(false) keeps it there.
  handles[6] = handles[6] + IPOINT(dx, dy);
  BuildHandles(false);
  HandlesToScreen();
  view->Invalidate(1);
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

void TRANSFORMTOOL::OnKeyUp(UINT, UINT, UINT) {
  ApplyCursor();
  // diagonal ends only when no arrow key is held.
  if (!Held(VK_LEFT) && !Held(VK_RIGHT) && !Held(VK_UP) && !Held(VK_DOWN)) diagonal = 0;
}

void TRANSFORMTOOL::OnGlyphChanging(int32_t) {}
// Any drag is dropped, and the handles and outline copy are rebuilt for the glyph as it now is.
void TRANSFORMTOOL::OnGlyphChanged() {
  drag_kind = -1;
  Rebuild();
}

void TRANSFORMTOOL::OnMasterChanged() {
  if (view == nullptr) return;
  master = view->m_view.masterIndex;
  // A new master re-centres the handles on that master's outline.
  BuildHandles(true);
  HandlesToScreen();
  view->Invalidate(1);
}

void TRANSFORMTOOL::Refresh() {
  // Takes the same path as a glyph change.
  OnGlyphChanging(view != nullptr ? view->m_glyphIndex : -1);
  OnGlyphChanged();
  if (view != nullptr) view->Invalidate(1);
}

void TRANSFORMTOOL::Accept() {
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  SendMessage(FrameOf(view), QVTOOLDLG_HIDE, 0, 0);
  Finish();
}

void TRANSFORMTOOL::Cancel() {
  // Everything done with the tool to this glyph goes back; the tool stays
  // through the glyph's change (OnGlyphChanging does nothing) and ends.
  if (undo_saved) SendMessage(GetMainWindow(), QVGLYPH_UNDO, 0, 0);
  Accept();
}

uint32_t TRANSFORMTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char*, char*) {
  if (view == nullptr || !view->HasGlyph()) return 0;
  POINT p{0, 0};
  GetCursorPos(&p);
  view->ScreenToClient(&p);
  const SHORTPOINT at = ToDesign(view, p.x, p.y);
  if (x != nullptr) *x = at.x;
  if (y != nullptr) *y = at.y;
  METER_INFO info(view->m_glyph);
  info.x = at.x;
  info.y = at.y;
  info.mask = METER_X | METER_Y;
  // The drag's own values: scale in percent, slant, turn or move.
  switch (drag_kind) {
    case 0:
    case 1:
    case 2:
    case 3:
      // A scale of 1.5 shows as 150.
      info.dx = Rnd(scale.x * 100);
      info.dy = Rnd(scale.y * 100);
      info.mask = 15;
      break;
    case 4:
    case 8:
      info.dx = Rnd(factors.x * 100);
      info.dy = Rnd(factors.y * 100);
      // The slant's angle in degrees, from whichever factor the drag's kind uses.
      info.angle = std::atan(drag_kind == 4 ? factors.x : factors.y) * kDegrees;
      info.mask = 47;
      break;
    case 5:
      info.angle = std::atan2(factors.x, factors.y) * kDegrees;
      info.mask = 35;
      break;
    case 7:
      info.dx = handles[0].x - start_handles[0].x;
      info.dy = handles[0].y - start_handles[0].y;
      info.mask = 15;
      break;
    default: break;
  }
  SendMeter(view, info);
  return 3;
}
