// The Scale, Rotate and Slant drags of the edit tool. The press picks the
// centre and copies the outline; every move rebuilds the outline from the
// copy and applies the whole transform from the centre to the pointer, so
// dragging back restores it exactly; the first real move takes the one
// undo point of the drag.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/glyph/viewport.h"
#include "outline/edit/pointer_snapping.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "render/canvas.h"
#include "render/layer_common.h"
#include "tools/edit/edit_tool.h"
#include "tools/edit/edit_transform_params.h"
#include "tools/edit/metric_common.h"

using edit_subtools::ClientOf;
using edit_subtools::Main;

namespace {

// QVFRAME_NOTIFY codes of the transformation panel.
constexpr WPARAM kNotifyTransformPage = 2024;
// Sent with a pointer to two doubles: the x and y scale factors, or an angle followed by 0.
constexpr WPARAM kNotifyTransformValues = 2023;

// The high bit of GetKeyState means the key is down; the mouse message flags carry no Alt bit, so
// it is read here.
bool AltDown() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

// The InView transforms take the centre doubled; each coordinate is doubled inside int16.
SHORTPOINT Twice(SHORTPOINT p) { return SHORTPOINT(int16_t(2 * p.x), int16_t(2 * p.y)); }

// The outline's box on the screen in the view, or an empty rectangle.
SHORTRECT ScreenBounds(GLYPH* g, VIEWPORT* view, const GLYPH_LIST* glyphs) {
  // Empty without nodes, so the union in TransformMove then covers only the other box.
  SHORTRECT r;
  r.SetEmpty();
  if (g->nodeCount == 0) return r;
  g->GetBounds(view, r, glyphs, 0.0, 0);
  return r;
}

}  // namespace

// The base direction (sine 0, cosine 1) makes RotationOf measure from the x axis; only a Rotate
// press with Alt replaces it.
void EDITTOOL::TransformPress(UINT, int32_t x, int32_t y, bool alt) {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  edit_tool::NotifyLayer(0);
  base_direction[0] = 0.0;
  base_direction[1] = 1.0;
  const SHORTPOINT p = view->ScaleMap().ToDesignShort(SHORTPOINT(int16_t(x), int16_t(y)));
  current_point = p;
  if (edit_mode == EDITMODE_ROTATE && alt) {
    // About the reference point: the drag turns relative to the direction
    // of the press, so it starts at angle 0.
    g->GetRPoint(start_point);
    // A press on the reference point itself keeps the base direction (0, 1), since the unit vector
    // of a zero offset has no direction.
    if (start_point != current_point) {
      const __POINT<double, double> v =
          __POINT<double, double>(double(current_point.x) - start_point.x, double(current_point.y) - start_point.y)
              .UnitVectorD();
      base_direction[0] = v.y;
      base_direction[1] = v.x;
    }
  } else {
    start_point = p;
  }
  // Taken after the centre is chosen and before any move: every Apply call restores the outline
  // from this copy.
  outline_copy->Copy(g);
  // Snapping moves start_point onto metric lines and then onto the outline's points and guides
  // within the hit distance.
  SnapToMetrics(start_point, POINT{x, y});
  FONT* font = view->m_font;
  g->SnapPoint(&view->m_view, HitDistance(), int32_t(view->m_view.layers2), start_point,
               font != nullptr ? font->guides : nullptr, font != nullptr ? font->global_mask : nullptr, nullptr);
  press_point = SHORTPOINT(int16_t(x), int16_t(y));
  // Set before the feedback is drawn, because DrawTransformFeedback draws nothing while inactive.
  active = 1;
  view->SetCapture();
  CANVAS canvas;
  canvas.Attach(view->GetSafeHwnd());
  // With the centre mark; the release draws it again in XOR to erase it.
  DrawTransformFeedback(canvas, 1);
  canvas.Detach();
}

void EDITTOOL::TransformMove(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  if (!active || g == nullptr) return;
  // Until the undo point is taken, moves within 2 pixels of the press on both axes are ignored, so
  // a click changes nothing: press (100, 100), move to (102, 99) returns, move to (103, 100) goes
  // on.
  if (!undo_saved && std::abs(x - press_point.x) <= 2 && std::abs(y - press_point.y) <= 2) return;
  const bool shift = (flags & MK_SHIFT) != 0;
  // Ctrl is ignored when it only switched the tool into Edit mode.
  const bool ctrl = (flags & MK_CONTROL) != 0 && !ctrl_switched;
  const bool alt = AltDown();
  POINT screen{x, y};
  ClampToWorkArea(screen);
  const SHORTPOINT q = view->ScaleMap().ToDesignShort(SHORTPOINT(int16_t(screen.x), int16_t(screen.y)));
  CANVAS canvas;
  canvas.Attach(view->GetSafeHwnd());
  // Erases the old ray before current_point changes; the draw after the transform shows the new
  // one.
  DrawTransformFeedback(canvas, 0);
  current_point = q;
  VIEWPORT& v = view->m_view;
  // Only on the first real move: undo point, snap points, reference copy, and the panel page
  // (Scale 2, Rotate 1, Slant 3).
  if (!undo_saved) {
    Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
    if (snap_points == nullptr) snap_points = std::make_unique<EXARRAY<SHORTPOINT>>();
    g->CollectPoints(v, snap_points.get());
    g->MakeReferenceCopy(v.masterIndex, v.weights);
    undo_saved = 1;
    const WPARAM page = edit_mode == EDITMODE_SCALE ? 2 : edit_mode == EDITMODE_ROTATE ? 1 : 3;
    Main(QVFRAME_NOTIFY, kNotifyTransformPage, LPARAM(page));
  }
  const GLYPH_LIST* glyphs = view->m_font != nullptr ? view->m_font->glyphs : nullptr;
  // The box before the transform, so the repaint covers both where the outline was and where it is
  // now.
  const SHORTRECT before = ScreenBounds(g, &v, glyphs);
  POINT constrained;
  if (edit_mode == EDITMODE_SCALE) {
    if (shift) {
      const double dx = double(current_point.x) - start_point.x;
      const double dy = double(current_point.y) - start_point.y;
      const double scale = v.scaleMap != nullptr ? std::fabs(v.scaleMap->scaleX) : 1.0;
      // A squared offset, scaled by the view's x scale, of at most 9 snaps back to the centre:
      // offset (2, 2) at scale 1 gives 8, so factor 1.
      if ((dx * dx + dy * dy) * scale <= 9) {
        current_point = start_point;
      } else if (alt) {
        const SHORTPOINT d = edit_transform::ProportionalOffset(
            SHORTPOINT(int16_t(current_point.x - start_point.x), int16_t(current_point.y - start_point.y)));
        current_point = SHORTPOINT(int16_t(start_point.x + d.x), int16_t(start_point.y + d.y));
      } else {
        // Without Alt the pointer is held to the kShortQuarterPi angle steps around the centre.
        ConstrainAngle(&constrained, POINT{start_point.x, start_point.y}, POINT{current_point.x, current_point.y},
                       tool_snap::kShortQuarterPi);
        current_point = SHORTPOINT(int16_t(constrained.x), int16_t(constrained.y));
      }
      // Applied after the Shift rule, so Ctrl rounds the already constrained offset to whole
      // factors.
      if (ctrl) {
        const SHORTPOINT d = edit_transform::WholeFactorOffset(
            SHORTPOINT(int16_t(current_point.x - start_point.x), int16_t(current_point.y - start_point.y)));
        current_point = SHORTPOINT(int16_t(start_point.x + d.x), int16_t(start_point.y + d.y));
      }
    }
    ApplyScale();
  } else {
    if (shift) {
      ConstrainAngle(&constrained, POINT{start_point.x, start_point.y}, POINT{current_point.x, current_point.y},
                     tool_snap::kShortQuarterPi);
      current_point = SHORTPOINT(int16_t(constrained.x), int16_t(constrained.y));
    }
    if (edit_mode == EDITMODE_ROTATE) ApplyRotate();
    else ApplySlant();
  }
  DrawTransformFeedback(canvas, 0);
  canvas.Detach();
  SHORTRECT area = ScreenBounds(g, &v, glyphs);
  area.Union(before);
  // The union grown by 20 pixels and clipped to the client area; nothing is invalidated when it is
  // empty or clipped away.
  if (!area.IsEmpty()) {
    const RECT client = ClientOf(view);
    RECT r{std::max<int32_t>(area.left - 20, client.left), std::max<int32_t>(area.top - 20, client.top),
           std::min<int32_t>(area.right + 20, client.right), std::min<int32_t>(area.bottom + 20, client.bottom)};
    if (r.left < r.right && r.top < r.bottom) view->InvalidateRect(&r, 1);
  }
}

// Erases the centre and ray in XOR, drops the reference copy and, only when a move took the undo
// point, reports the glyph changed.
void EDITTOOL::TransformRelease(UINT, int32_t, int32_t) {
  GLYPH* g = Glyph();
  if (!active) return;
  CANVAS canvas;
  canvas.Attach(view->GetSafeHwnd());
  DrawTransformFeedback(canvas, 1);
  canvas.Detach();
  ReleaseCapture();
  active = 0;
  bool dropped = false;
  // g is checked here, not at the top, so the capture and feedback are ended even without a glyph.
  if (g != nullptr && g->referenceCopy != nullptr) {
    g->FreeReferenceCopy();
    dropped = true;
  }
  if (undo_saved) {
    const bool links = g != nullptr && g->hints != nullptr;
    // A full repaint only when a reference copy was dropped or the glyph has hints.
    if (dropped || links) view->Invalidate(1);
    edit_tool::GlyphChanged(view);
  } else if (dropped) {
    view->Invalidate(1);
  }
}

namespace {

// The outline of the press again, before the whole transform is applied.
void RestoreOutline(GLYPH* g, const CONTOUR* copy) {
  // Copies back only when the master counts match; otherwise the transform works on the outline as
  // it is.
  if (copy != nullptr && copy->masterCount == g->masterCount) g->CONTOUR::Copy(copy);
}

// The last argument of the InView transforms: 1 when the glyph has no selection, 0 otherwise.
int32_t NoneSelected(const GLYPH* g) { return g->HasSelection() ? 0 : 1; }

}  // namespace

void EDITTOOL::ApplyScale() {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  RestoreOutline(g, outline_copy.get());
  double k[2];
  // Offset (250, -125) gives factors 2.0 and 0.5.
  edit_transform::ScaleFactors(current_point.x - start_point.x, current_point.y - start_point.y, &k[0], &k[1]);
  g->ScaleInView(&view->m_view, k[0], k[1], Twice(start_point), NoneSelected(g));
  Main(QVFRAME_NOTIFY, kNotifyTransformValues, reinterpret_cast<LPARAM>(k));
}

void EDITTOOL::ApplyRotate() {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  RestoreOutline(g, outline_copy.get());
  double sine = 0, cosine = 1;
  edit_transform::RotationOf(current_point.x - start_point.x, current_point.y - start_point.y, base_direction[0],
                             base_direction[1], &sine, &cosine);
  g->RotateInView(&view->m_view, sine, cosine, Twice(start_point), NoneSelected(g));
  // The panel shows the meter's angle from the centre to the pointer, not the turn from the base
  // direction.
  const METER_INFO meter(g, start_point, current_point);
  double values[2] = {meter.angle, 0.0};
  Main(QVFRAME_NOTIFY, kNotifyTransformValues, reinterpret_cast<LPARAM>(values));
}

void EDITTOOL::ApplySlant() {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  RestoreOutline(g, outline_copy.get());
  double a = 0, b = 0;
  // Without a font upm is 0 and ShearOf falls back to 333.33.
  const int32_t upm = view->m_font != nullptr ? view->m_font->info.upm : 0;
  edit_transform::ShearOf(current_point.x - start_point.x, current_point.y - start_point.y, upm, &a, &b);
  g->SlantInView(&view->m_view, a, b, Twice(start_point), NoneSelected(g));
  double values[2] = {edit_transform::SlantAngleDegrees(a), 0.0};
  Main(QVFRAME_NOTIFY, kNotifyTransformValues, reinterpret_cast<LPARAM>(values));
}

// Only the Rotate ray is drawn here, in NOTXORPEN so a second draw erases it; its length is the
// client's longer side so it reaches the window's edge.
void EDITTOOL::DrawTransformFeedback(CANVAS& canvas, BOOL withCentre) {
  if (!active || view->m_glyph == nullptr || canvas.dc == nullptr) return;
  if (edit_mode != EDITMODE_SCALE && edit_mode != EDITMODE_ROTATE && edit_mode != EDITMODE_SLANT) return;
  const VIEWPORT& v = view->m_view;
  const int32_t cx = v.ToScreenX(start_point.x);
  const int32_t cy = v.ToScreenY(start_point.y);
  if (edit_mode == EDITMODE_ROTATE) {
    const RECT client = ClientOf(view);
    const double length = std::max(client.right - client.left, client.bottom - client.top);
    const __POINT<double, double> u =
        __POINT<double, double>(double(current_point.x) - start_point.x, double(current_point.y) - start_point.y)
            .UnitVectorD();
    layers::SAVED_DC saved(canvas);
    canvas.SelectPen(layers::Pen(2));
    canvas.SetROP2(R2_NOTXORPEN);
    canvas.MoveTo(cx, cy);
    // Subtracting because screen y runs opposite to design y.
    canvas.LineTo(cx + int32_t(std::lround(u.x * length)), cy - int32_t(std::lround(u.y * length)));
  }
  // The centre mark only on press and release, so the moves' paired draws leave it standing.
  if (withCentre) canvas.DrawMark(cx, cy, 3);
}
