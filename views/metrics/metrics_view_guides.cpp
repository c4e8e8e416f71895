// The metrics text view's font-wide lines and band gestures: dragging the
// font's level guides, the current master's vertical metrics and the
// measurement line (a press in the strip makes a new guide), moving the
// metrics table between top and bottom, and its names menu. These edits
// take no undo point; the main window hears QVFONT_CHANGED.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/menu.h"
#include "platform/host/resources.h"
#include "render/canvas.h"
#include "render/run_metrics.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "views/metrics/metrics_view.h"

namespace {

// The main window's reply is returned, or 0 when there is no main window.
LRESULT SendToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND main = GetMainWindow();
  return main != nullptr ? ::SendMessage(main, message, wparam, lparam) : 0;
}

// These are the change flags sent with QVFONT_CHANGED, picked by LineChangeFlags.
constexpr WPARAM kChangedGuides = 8, kChangedMeasurement = 0x10, kChangedVerticalMetrics = 0x80;

}  // namespace

int32_t* WPREVIEW::LineValue(int32_t code) {
  // The measurement value is font-wide. The other lines are read from the current master's hinting
  // set, with the master clamped to 0..15. Unknown codes give null, which callers take as nothing
  // to change.
  if (font == nullptr) return nullptr;
  PS_HINTING& h = font->hinting_sets.masters[std::clamp(currentMaster, 0, 15)];
  switch (code) {
    case LINE_MEASUREMENT: return &font->measurement;
    case LINE_ASCENDER: return &h.ascender;
    case LINE_DESCENDER: return &h.descender;
    case LINE_X_HEIGHT: return &h.x_height;
    case LINE_CAPS_HEIGHT: return &h.cap_height;
    default: return nullptr;
  }
}

SHINT* WPREVIEW::GuideRecord(int32_t index) {
  if (font == nullptr || font->guides == nullptr) return nullptr;
  EXARRAY<SHINT>* guides = font->guides->horizontalGuides.get();
  if (guides == nullptr || index < 0 || index >= guides->count) return nullptr;
  // Each guide holds multiplicity records, one per master, so guide i starts at i*multiplicity.
  // The 64-bit product keeps the offset from overflowing.
  return guides->data + int64_t(index) * guides->multiplicity;
}

bool WPREVIEW::SnapToOutline(const GLYPH& glyph, int32_t& value, POINT) const {
  // The nearest point's y within the tolerance; control points count when
  // the view shows them.
  if (!GlobalOptions().ContourSnapAllPoints) return false;
  const bool controls = (view.layers & 2) != 0;
  // With a tolerance of 0, only points on the same screen row as the value snap.
  const int32_t tolerance = (view.layers & 1) && (view.layers2 & 0x10) ? GlobalOptions().EditHitDistance : 0;
  const int32_t masters = glyph.masterCount, m = std::clamp(currentMaster, 0, masters - 1);
  const int32_t target = scaleMap->ToScreenY(value);
  int32_t best = 10000, found = value;
  for (int32_t i = 0; i < glyph.nodeCount; i++) {
    const NODE* node = glyph.GetNode(i);
    if (node == nullptr) continue;
    const int32_t n = node->PointCount();
    // Without control points, only each node's last point is tested.
    for (int32_t j = controls ? 0 : n - 1; j < n; j++) {
      const int32_t y = node->Point(masters, j, m).y;
      const int32_t d = std::abs(scaleMap->ToScreenY(y) - target);
      if (d < best && d <= tolerance) {
        best = d;
        found = y;
      }
    }
  }
  // The call also returns false when the snapped value equals the one passed in.
  if (found == value) return false;
  value = found;
  return true;
}

void WPREVIEW::DrawGuideLine(int32_t y) {
  if (!IsCreated()) return;
  CANVAS canvas;
  canvas.Attach(GetSafeHwnd());
  const RECT c = ClientRect();
  // NOTXORPEN makes a second draw of the same line restore the pixels. MoveLineDrag relies on this
  // to erase the old position.
  canvas.SetROP2(R2_NOTXORPEN);
  if (VIEW_RESOURCES* res = ViewResources()) canvas.SelectPen(res->Pen(11));
  canvas.MoveTo(c.left - 1, y);
  canvas.LineTo(c.right + 1, y);
  canvas.Detach();
}

void WPREVIEW::DrawMetricsLine(int32_t code, int32_t y) {
  if (!IsCreated()) return;
  CANVAS canvas;
  canvas.Attach(GetSafeHwnd());
  const RECT c = ClientRect();
  if (code == LINE_MEASUREMENT)
    canvas.SetColors(0x808000, 0);
  else
    canvas.SetColors(COLORREF(GlobalOptions().ColorVMetrics) & 0xFFFFFF, 0xFFFFFF);
  // PATINVERT likewise makes a repeated draw undo the first.
  canvas.PatHLine(c.left, c.right, y, PATINVERT);
  canvas.Detach();
}

bool WPREVIEW::StartLineDrag(POINT point) {
  // The point is packed as in mouse messages, with signed 16-bit x in the low word and y in the
  // high word, for the hit tests.
  const LPARAM p = LPARAM(uint32_t(uint16_t(int16_t(point.x))) | (uint32_t(uint16_t(int16_t(point.y))) << 16));
  const int32_t guide = HitGuide(p);
  // Existing guides are tested before metrics lines, and the strip is tested last.
  if (guide >= 0) {
    dragTarget = guide;
    newGuide = 0;
    StartDrag(DRAG_GUIDE);
    InvalidateTextArea();
    return true;
  }
  const int32_t line = HitMetricsLine(p);
  if (line >= 0) {
    dragTarget = line;
    StartDrag(DRAG_METRICS_LINE);
    return true;
  }
  if (!stripShown || point.y < stripY || point.y > stripY + stripHeight || font == nullptr) return false;
  // A new level guide from the strip, at the same place in every master.
  newGuide = 1;
  InvalidateStrip();
  if (!(view.layers & VF_GUIDELINES)) {
    view.layers |= VF_GUIDELINES;
    InvalidateTextArea();
  }
  // Pending paints are flushed before the XOR drawing, so they cannot overdraw it.
  if (IsCreated()) UpdateWindow();
  const int32_t masters = run_metrics::FontMasterCount(*font);
  if (font->guides == nullptr) font->guides = new GLYPH_GUIDES(masters);
  const int32_t b = CaretLineBaseline();
  const int32_t y = std::max(int32_t(point.y), topMargin + 2);
  // The point becomes font units relative to the caret line's baseline. For example, y 200,
  // baseline 300 and scaleY -0.5 give 200.
  const int32_t v = RoundToInt((y - b) / scaleMap->scaleY);
  EXARRAY<SHINT>* guides = font->guides->horizontalGuides.get();
  SHINT record[16];
  // Slots past the guide's multiplicity keep the (0, 21) default. The used slots get the same
  // value in every master.
  for (int32_t m = 0; m < 16; m++) record[m] = SHINT(0, 21);
  for (int32_t m = 0; m < std::min(guides->multiplicity, 16); m++) record[m] = SHINT(v, 0);
  // The new guide's index is the count before the append. The extras list gets a null entry so it
  // stays parallel to the guides list.
  dragTarget = guides->count;
  guides->Append(record, 1);
  GUIDE_EXTRA* none = nullptr;
  font->guides->horizontalExtras.Append(&none, 1);
  DrawGuideLine(b + RoundToInt(v * scaleMap->scaleY));
  StartDrag(DRAG_GUIDE);
  return true;
}

void WPREVIEW::MoveLineDrag(POINT point) {
  const int32_t y = std::max(int32_t(point.y), topMargin + 2);
  // While pressX is above -100, the press has not yet moved past 2 pixels. The first real move
  // sets -200, so later moves skip this check and RestoreLineDrag knows something changed.
  if (pressX > -100) {
    if (std::abs(y - pressY) <= 2) return;
  }
  const bool first = pressX > -100;
  pressX = -200;
  const int32_t b = CaretLineBaseline();
  int32_t v = RoundToInt((y - b) / scaleMap->scaleY);
  if (caret >= 0 && caret < layoutCount) {
    if (const GLYPH* g = font->GetGlyph(layout[caret].glyphIndex)) {
      // The scale map is moved to the caret glyph's origin so snapping compares screen rows where
      // the glyph is drawn. It is restored right after.
      const SCALEMAP saved = *scaleMap;
      scaleMap->originX = layout[caret].originX;
      scaleMap->originY = layout[caret].baseline;
      SnapToOutline(*g, v, POINT{point.x, y});
      *scaleMap = saved;
    }
  }
  const int32_t m = std::clamp(currentMaster, 0, 15);
  if (dragKind == DRAG_GUIDE) {
    SHINT* record = GuideRecord(dragTarget);
    if (record == nullptr) return;
    const int32_t masters = std::max(font->guides->horizontalGuides->multiplicity, 1);
    SHINT& shown = record[std::min(m, masters - 1)];
    // The first real move saves the old value for RestoreLineDrag.
    if (first) lastY = shown.position;
    if (v == shown.position) return;
    // The old line is drawn again to erase it, then the new one is drawn.
    DrawGuideLine(b + RoundToInt(shown.position * scaleMap->scaleY));
    // A guide made by this drag moves in every master. An existing one moves only in the current
    // master, capped at its multiplicity.
    if (newGuide)
      for (int32_t k = 0; k < masters; k++) record[k].position = int16_t(v);
    else
      shown.position = int16_t(v);
    DrawGuideLine(b + RoundToInt(shown.position * scaleMap->scaleY));
  } else {
    int32_t* value = LineValue(dragTarget);
    if (value == nullptr) return;
    if (first) lastY = *value;
    if (v == *value) return;
    DrawMetricsLine(dragTarget, b + RoundToInt(*value * scaleMap->scaleY));
    *value = v;
    DrawMetricsLine(dragTarget, b + RoundToInt(v * scaleMap->scaleY));
  }
}

WPARAM WPREVIEW::LineChangeFlags() const {
  if (dragKind == DRAG_GUIDE) return kChangedGuides;
  return dragTarget == LINE_MEASUREMENT ? kChangedMeasurement : kChangedVerticalMetrics;
}

void WPREVIEW::EndLineDrag() {
  if (newGuide) {
    newGuide = 0;
    InvalidateStrip();
  }
  // The main window is told which font changed and what kind of change it was.
  const LRESULT index = SendToMain(QVFONT_GETCURRENTINDEX, 0, 0);
  SendToMain(QVFONT_CHANGED, WPARAM(index), LPARAM(LineChangeFlags()));
  dragKind = 0;
  InvalidateTextArea();
}

void WPREVIEW::RestoreLineDrag() {
  // A press that never moved has changed nothing.
  if (pressX > -100) return;
  const int32_t m = std::clamp(currentMaster, 0, 15);
  if (dragKind == DRAG_GUIDE) {
    SHINT* record = GuideRecord(dragTarget);
    if (record == nullptr) return;
    const int32_t masters = std::max(font->guides->horizontalGuides->multiplicity, 1);
    if (newGuide)
      for (int32_t k = 0; k < masters; k++) record[k].position = int16_t(lastY);
    else
      record[std::min(m, masters - 1)].position = int16_t(lastY);
  } else if (int32_t* value = LineValue(dragTarget)) {
    *value = lastY;
  }
  const LRESULT index = SendToMain(QVFONT_GETCURRENTINDEX, 0, 0);
  SendToMain(QVFONT_CHANGED, WPARAM(index), LPARAM(LineChangeFlags()));
  InvalidateTextArea();
}

// ---- The table band's gestures ---------------------------------------------------------

void WPREVIEW::PaintDragFrame(CANVAS& canvas) {
  if (!tableDrag) return;
  const RECT c = ClientRect();
  // The frame marks where the table would go, inset by 2 pixels.
  const RECT r = tableDragOnTop ? RECT{c.left + 2, c.top, c.right - 2, c.top + kTableHeight}
                                : RECT{c.left + 2, c.bottom - kTableHeight, c.right - 2, c.bottom};
  canvas.FrameSize(r);
}

void WPREVIEW::XorDragFrame() {
  if (!IsCreated()) return;
  CANVAS canvas;
  canvas.Attach(GetSafeHwnd());
  PaintDragFrame(canvas);
  canvas.Detach();
}

void WPREVIEW::MoveTable(int32_t onTop) {
  tableOnTop = onTop ? 1 : 0;
  GlobalOptions().PreviewPanelTop = tableOnTop;
  ComputeBands();
  ResetOrigin(0, 1);
  Relayout();
  if (IsCreated()) {
    if (GetParent() != nullptr) GetParent()->SendMessage(QVFRAME_NOTIFY, 2021, 0);
    Invalidate(FALSE);
  }
}

void WPREVIEW::TableDragMove(POINT point) {
  if (pressX > -100) {
    if (std::abs(point.x - pressX) <= 2 && std::abs(point.y - pressY) <= 2) return;
  }
  const bool first = pressX > -100;
  pressX = -200;
  const RECT c = ClientRect();
  // A point in the upper half of the client area means the top.
  const int32_t wanted = point.y < (c.top + c.bottom) / 2 ? 1 : 0;
  if (wanted == tableDragOnTop) {
    // On the first move nothing is drawn yet, so the frame is drawn even when the side is
    // unchanged.
    if (first) XorDragFrame();
    return;
  }
  if (!first) XorDragFrame();
  tableDragOnTop = wanted;
  XorDragFrame();
}

void WPREVIEW::TableDragEnd() {
  // A press without movement just flips the table. A drag that ends on the current side only
  // erases the frame, with tableDrag set for a moment because PaintDragFrame draws nothing
  // otherwise.
  const bool moved = pressX < -100;
  tableDrag = 0;
  EndDrag();
  if (!moved) {
    MoveTable(!tableOnTop);
    return;
  }
  if (tableDragOnTop == tableOnTop) {
    tableDrag = 1;
    XorDragFrame();
    tableDrag = 0;
    return;
  }
  MoveTable(tableDragOnTop);
}

void WPREVIEW::NamesMenu(POINT point) {
  CMenu menu;
  if (!menu.LoadMenu(683) || menu.GetSubMenu(0) == nullptr) return;
  CMenu* names = menu.GetSubMenu(0);
  names->CheckMenuItem(namesShowUnicode ? 33748 : 33747, MF_BYCOMMAND | MF_CHECKED);
  POINT screen = point;
  if (IsCreated()) ClientToScreen(&screen);
  // TPM_RETURNCMD returns the chosen item instead of posting it. Dismissing the menu returns 0,
  // which keeps the current value.
  const UINT chosen = names->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, this);
  const int32_t value = chosen == 33747 ? 0 : chosen == 33748 ? 1 : namesShowUnicode;
  if (value == namesShowUnicode) return;
  namesShowUnicode = value;
  if (IsCreated()) {
    const RECT c = ClientRect();
    // Only the table's first 17-pixel row is repainted.
    RECT row{c.left + 2, tableY, c.right - 2, tableY + 17};
    InvalidateRect(&row, FALSE);
  }
}
