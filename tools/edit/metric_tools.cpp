// The metric line tools: baseline, advance-height and bottom-sidebearing
// lines, the sidebearing lines, the ligature carets.
#include "tools/edit/metric_tools.h"

#include <algorithm>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/host/cursors.h"
#include "render/layer_common.h"
#include "tools/base/tool_support.h"
#include "tools/edit/metric_common.h"

using namespace edit_subtools;
using layers::Bitmap;
using layers::Font;
using layers::Pen;
using layers::SAVED_DC;

namespace {

// Metric lines as the canvas painters name them when they leave one out.
constexpr uint16_t kHideLeft = 1;
constexpr uint16_t kHideRight = 2;
constexpr uint16_t kHideBaseline = 4;
constexpr uint16_t kHideHeight = 16;
constexpr uint16_t kHideBottom = 32;

// Guards each per-master read and write below, so a null glyph or a master outside [0,
// masterCount) leaves the glyph's arrays untouched while the tool still finishes its drag.
bool MasterValid(const CEditWnd* canvas, int32_t master) {
  return canvas->m_glyph != nullptr && master >= 0 && master < canvas->m_glyph->masterCount;
}


// Invalidates full client width, rows screenY - half through screenY + half inclusive, with the
// background erased; the bottom edge is exclusive, hence the + 1. With half 4 and screenY 100 that
// is rows 96 to 104.
void InvalidateRows(CEditWnd* canvas, int32_t screenY, int32_t half) {
  RECT client = ClientOf(canvas);
  RECT band{client.left, screenY - half, client.right, screenY + half + 1};
  canvas->InvalidateRect(&band, 1);
}

// Invalidates columns x0 through x1 inclusive over the whole client height, with the background
// erased; the right edge is exclusive, hence x1 + 1.
void InvalidateColumns(CEditWnd* canvas, int32_t x0, int32_t x1) {
  RECT client = ClientOf(canvas);
  RECT band{x0, client.top, x1 + 1, client.bottom};
  canvas->InvalidateRect(&band, 1);
}

// The read-out of a dragged line at `value` (x of a vertical line, y of a
// horizontal one) moved by `delta`: the caller's x and y get the value and
// 0, the frame the value and the offset. Answers which of them is valid
// (1 x, 2 y).
uint32_t SendLineMeter(const CEditWnd* view, bool vertical, int32_t value, int32_t delta, int32_t* x, int32_t* y) {
  if (x != nullptr) *x = vertical ? value : 0;
  if (y != nullptr) *y = vertical ? 0 : value;
  METER_INFO info(view->m_glyph);
  if (vertical) {
    info.x = value;
    info.dx = delta;
    info.mask = METER_X | METER_DX;
  } else {
    info.y = value;
    info.dy = delta;
    info.mask = METER_Y | METER_DY;
  }
  tool_support::SendMeter(view, info);
  return vertical ? 1 : 2;
}

// The glyphs a shift moved through their components hear of it.
void TellChanged(const EXARRAY<int32_t>& changed, CEditWnd* canvas) {
  // The changed indexes are the ones ShiftAll collected; each gets its own QVGLYPH_CHANGED, with
  // this view as the lParam.
  for (int32_t i = 0; i < changed.count; i++)
    Main(QVGLYPH_CHANGED, WPARAM(changed.data[i]), reinterpret_cast<LPARAM>(canvas));
}

}  // namespace

// ---- BASELINETOOL ----

BASELINETOOL::BASELINETOOL(CEditWnd* view, TOOL* previous, int32_t kindBits) : TOOL(view, previous) {
  edit_tool::NotifyLayer(1);
  edit_tool::ShowProperties(0, reinterpret_cast<LPARAM>(view));
  // Reduces the hit bits to one kind: 8 wins over 0x10, and any other value, 0 included, means the
  // baseline. For example, kindBits 0x18 gives 8.
  kind = (kindBits & 8) ? 8 : (kindBits & 0x10) ? 0x10 : 4;
  master = edit_tool::Master(view);
  value = 0;
  uint16_t hide = kHideBaseline;
  if (MasterValid(view, master)) {
    // The baseline always starts at design y 0, while the other two lines start at this master's
    // stored value.
    if (kind == 8) value = view->m_glyph->advance[master].y;
    else if (kind == 0x10) value = view->m_glyph->vsb[master];
  }
  if (kind == 8) hide = kHideHeight;
  else if (kind == 0x10) hide = kHideBottom;
  // The painters leave this line out for the drag, so the XOR line is the only one visible; every
  // exit path sets hideFlags back to 0.
  view->m_rasterizer.hideFlags = hide;
  // Kept so that a right press can put the line back where it started.
  start_value = value;
  StartDrag(*this, 229, [this] { InvalidateBand(value); }, [this] { DrawLine(nullptr); });
}

void BASELINETOOL::InvalidateBand(int32_t y) { InvalidateRows(view, view->m_view.ToScreenY(y), 4); }

// FEEDBACK_CANVAS uses the given canvas or one on the window, and a null result draws nothing. The
// NOTXOR pen makes a second draw at the same y erase the first. The line overhangs the client by
// one pixel on each side.
void BASELINETOOL::DrawLine(CANVAS* given) {
  tool_support::FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  SAVED_DC saved(*canvas);
  const RECT client = ClientOf(view);
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(Pen(5));
  const int32_t y = view->m_view.ToScreenY(value);
  canvas->MoveTo(client.left - 1, y);
  canvas->LineTo(client.right + 1, y);
}

void BASELINETOOL::Draw(CANVAS& canvas) {
  if (active) DrawLine(&canvas);
}

void BASELINETOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active) return;
  // The screen y becomes a design y and is snapped by SnapY, which gets the screen point too; an
  // unchanged result needs no redraw.
  int32_t v = view->ScaleMap().ToDesignY(y);
  const POINT screen{x, y};
  SnapY(v, 0, &screen);
  if (v == value) return;
  // The line is erased at the old value before value changes, because drawing after the change
  // would leave the old XOR line on screen.
  DrawLine(nullptr);
  value = v;
  DrawLine(nullptr);
}

void BASELINETOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  DrawLine(nullptr);
  active = 0;
  view->m_rasterizer.hideFlags = 0;
  GLYPH* g = view->m_glyph;
  // Undo is recorded before any field of the glyph changes, so one undo step returns the glyph to
  // how it was at the press.
  edit_tool::SaveUndo(view, UNDO_KIND_PLAIN);
  if (MasterValid(view, master)) {
    if (kind == 8) {
      g->advance[master].y = int16_t(value);
      InvalidateBand(value);
      // The band at design y 0, the baseline, is repainted as well as the band at the new line.
      InvalidateBand(0);
    } else if (kind == 0x10) {
      g->vsb[master] = int16_t(value);
      InvalidateBand(value);
      // With the PaintJapanese option the whole view repaints; otherwise only the band at the
      // baseline does.
      if (GlobalOptions().PaintJapanese) view->Invalidate(1);
      else InvalidateBand(0);
    } else {
      g->FreeHintedCache();
      EXARRAY<int32_t> changed;
      // Dropping the baseline at y 30 shifts everything in the glyph down by 30, which makes the
      // new baseline design y 0. ShiftAll also gets the font's glyphs and fills changed with the
      // other glyphs it moved.
      g->ShiftAll(master, SHORTPOINT(0, int16_t(-value)), 0, view->m_font != nullptr ? view->m_font->glyphs : nullptr,
                  &changed);
      TellChanged(changed, view);
      // The advance height moves with the shift: 500 becomes 470 for a drop at 30. An advance
      // height of 0 stays 0.
      if (g->advance[master].y != 0) g->advance[master].y = int16_t(g->advance[master].y - value);
      view->Invalidate(1);
    }
  }
  ReleaseCapture();
  edit_tool::GlyphChanged(view);
  Finish();
}

// This aborts the drag. The XOR line is erased and the band at the restored start value is
// repainted with hideFlags cleared, so the painters draw the line at its old place. No undo is
// recorded and the glyph is not touched.
void BASELINETOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawLine(nullptr);
  value = start_value;
  view->m_rasterizer.hideFlags = 0;
  InvalidateBand(value);
  ReleaseCapture();
  Finish();
}

uint32_t BASELINETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  // Value serves as both the value and the offset; for the baseline, which starts at 0, the two
  // are the same.
  return SendLineMeter(view, false, value, value, x, y);
}

int32_t BASELINETOOL::GetPromptId() { return kPromptBaseline; }

// ---- MARGINTOOL ----

MARGINTOOL::MARGINTOOL(CEditWnd* view, TOOL* previous, int32_t kindBits) : TOOL(view, previous) {
  edit_tool::NotifyLayer(1);
  edit_tool::ShowProperties(0, reinterpret_cast<LPARAM>(view));
  // Bit 2 selects the right sidebearing line; anything else selects the left one.
  kind = (kindBits & 2) ? 2 : 1;
  master = edit_tool::Master(view);
  value = 0;
  // The left line starts at design x 0 and the right line at this master's advance width.
  if (kind == 2 && MasterValid(view, master)) value = view->m_glyph->advance[master].x;
  view->m_rasterizer.hideFlags = kind == 2 ? kHideRight : kHideLeft;
  start_value = value;
  // These sentinels survive when there is no valid master, no font, or when GetExtentAtHeight
  // finds no outline at the font's measurement height; DrawLine then skips the distance arrow.
  left_extreme = 1000000;
  right_extreme = -1000000;
  if (MasterValid(view, master) && view->m_font != nullptr)
    view->m_glyph->GetExtentAtHeight(master, view->m_font->measurement, &left_extreme, &right_extreme,
                                     view->m_font->glyphs);
  StartDrag(*this, 238, [this] { InvalidateColumn(); }, [this] { DrawLine(nullptr); });
}

void MARGINTOOL::InvalidateColumn() {
  const int32_t x = view->m_view.ToScreenX(value);
  // Covers the three pixel columns around the line.
  InvalidateColumns(view, x - 1, x + 1);
}

void MARGINTOOL::DrawLine(CANVAS* given) {
  tool_support::FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  SAVED_DC saved(*canvas);
  const RECT client = ClientOf(view);
  const VIEWPORT& v = view->m_view;
  const int32_t x = v.ToScreenX(value);
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(Pen(5));
  canvas->MoveTo(x, client.top - 1);
  canvas->LineTo(x, client.bottom + 1);
  // Without a font there is no measurement height, so only the line is drawn.
  if (view->m_font == nullptr) return;
  canvas->SelectPen(Pen(2));
  canvas->SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
  const int32_t ym = v.ToScreenY(view->m_font->measurement);
  if (kind == 1 && left_extreme != 1000000) {
    const int32_t xe = v.ToScreenX(left_extreme);
    canvas->MoveTo(xe, ym - 5);
    canvas->LineTo(xe, ym + 5);
    canvas->MoveTo(xe, ym);
    canvas->ArrowTo(LPOINT(x, ym), 8);
    // The number is the sidebearing a drop here would give. With the outline's leftmost point at
    // 60 and the line at 20 it shows 40; on the right, a line at 600 and an extreme at 540 show
    // 60.
    canvas->DrawSmallNumber(x + 4, ym - 8, left_extreme - value, 0, ROP_XNOR_SOURCE);
  } else if (kind == 2 && right_extreme != -1000000) {
    const int32_t xe = v.ToScreenX(right_extreme);
    canvas->MoveTo(xe, ym - 5);
    canvas->LineTo(xe, ym + 5);
    canvas->MoveTo(xe, ym);
    canvas->ArrowTo(LPOINT(x, ym), 8);
    canvas->DrawSmallNumber(x - 4, ym - 8, value - right_extreme, 1, ROP_XNOR_SOURCE);
  }
}

void MARGINTOOL::Draw(CANVAS& canvas) {
  if (active) DrawLine(&canvas);
}

void MARGINTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active) return;
  // Same scheme as the baseline tool, on x and with SnapX.
  int32_t v = view->ScaleMap().ToDesignX(x);
  const POINT screen{x, y};
  SnapX(v, 0, &screen);
  if (v == value) return;
  DrawLine(nullptr);
  value = v;
  DrawLine(nullptr);
}

void MARGINTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawLine(nullptr);
  view->m_rasterizer.hideFlags = 0;
  GLYPH* g = view->m_glyph;
  // The hinted cache is freed for both kinds, before either changes the glyph.
  g->FreeHintedCache();
  if (kind == 2) {
    edit_tool::SaveUndo(view, UNDO_KIND_PLAIN);
    if (MasterValid(view, master)) g->advance[master].x = int16_t(value);
    // With layer bit 0x8000 set the whole view repaints; otherwise only the line's column does.
    if (view->m_view.layers & 0x8000) view->Invalidate(1);
    else InvalidateColumn();
  } else {
    // The margin kind lets undo move the composites that place this glyph
    // back with it, so one undo restores every glyph the move changed.
    edit_tool::SaveUndo(view, UNDO_KIND_MARGIN);
    if (MasterValid(view, master)) {
      EXARRAY<int32_t> changed;
      // Dropping the left line at x 20 shifts the outline left by 20, which puts the new left line
      // at design x 0.
      g->ShiftAll(master, SHORTPOINT(int16_t(-value), 0), 0,
                  view->m_font != nullptr ? view->m_font->glyphs : nullptr, &changed);
      TellChanged(changed, view);
      // The advance width shrinks by the same amount, for example 500 becomes 480, so the right
      // sidebearing line stays where it was on the outline.
      g->advance[master].x = int16_t(g->advance[master].x - value);
    }
    view->Invalidate(1);
  }
  ReleaseCapture();
  edit_tool::GlyphChanged(view);
  Finish();
}

void MARGINTOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawLine(nullptr);
  value = start_value;
  view->m_rasterizer.hideFlags = 0;
  InvalidateColumn();
  ReleaseCapture();
  Finish();
}

uint32_t MARGINTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  const int32_t width = MasterValid(view, master) ? view->m_glyph->advance[master].x : 0;
  // For the right line the offset is the change in advance width. For the left line it is the
  // advance width the drop would leave: width 500 and a line at 20 give 480.
  return SendLineMeter(view, true, value, kind == 2 ? value - width : width - value, x, y);
}

int32_t MARGINTOOL::GetPromptId() { return kind == 2 ? kPromptRightMargin : kPromptLeftMargin; }

// ---- CARETTOOL ----

namespace {

// Returns a pointer into the glyph's caret array, or null when there is no glyph, no anchors, or
// the index is out of range.
ANCHOR_COORD* CaretOf(const CEditWnd* canvas, int32_t caret) {
  const GLYPH* g = canvas->m_glyph;
  if (g == nullptr || g->anchors == nullptr || caret < 0 || caret >= g->anchors->carets.count) return nullptr;
  return &g->anchors->carets.data[caret];
}

}  // namespace

CARETTOOL::CARETTOOL(CEditWnd* view, TOOL* previous, int32_t caretIndex) : TOOL(view, previous) {
  edit_tool::ShowProperties(0, reinterpret_cast<LPARAM>(view));
  master = edit_tool::Master(view);
  caret = caretIndex;
  const ANCHOR_COORD* c = CaretOf(view, caret);
  // A caret that does not exist starts the drag at 0.
  value = start_value = c != nullptr ? c->value : 0;
  // The painters leave this caret out until editedCaret goes back to -1 on release or abort.
  view->m_rasterizer.editedCaret = caret;
  StartDrag(*this, 238, [this] { InvalidateAreas(); }, [this] { DrawLine(nullptr); });
}

void CARETTOOL::InvalidateAreas() {
  const int32_t x = view->m_view.ToScreenX(value);
  InvalidateColumns(view, x - 1, x + 1);
  const RECT client = ClientOf(view);
  // The 80 by 30 pixel box at the top of the client covers the two labels drawn beside the line.
  RECT label{x - 41, client.top, x + 39, client.top + 30};
  view->InvalidateRect(&label, 1);
}

void CARETTOOL::DrawLine(CANVAS* given) {
  tool_support::FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  SAVED_DC saved(*canvas);
  const RECT client = ClientOf(view);
  const int32_t x = view->m_view.ToScreenX(value);
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(Pen(4));
  canvas->SetColors(RGB(255, 255, 255), RGB(128, 128, 128));
  canvas->MoveTo(x, client.top);
  canvas->LineTo(x, client.bottom);
  // The value is drawn just left of the line, and the 1-based caret number just right of it.
  canvas->DrawSmallNumber(x - 2, client.top + 1, value, 1, ROP_XNOR_SOURCE);
  canvas->DrawSmallNumber(x + 2, client.top + 1, caret + 1, 0, ROP_XNOR_SOURCE);
}

void CARETTOOL::Draw(CANVAS& canvas) {
  if (active) DrawLine(&canvas);
}

void CARETTOOL::OnMouseMove(UINT, int32_t x, int32_t) {
  if (!active) return;
  // Unlike the line tools, the caret follows the raw design x with no snapping.
  const int32_t v = view->ScaleMap().ToDesignX(x);
  if (v == value) return;
  DrawLine(nullptr);
  value = v;
  DrawLine(nullptr);
}

void CARETTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawLine(nullptr);
  view->m_rasterizer.editedCaret = -1;
  // The write and its undo step happen only when the caret still exists and its value differs, so
  // a click without a move adds no undo step; GlyphChanged is still sent.
  if (ANCHOR_COORD* c = CaretOf(view, caret); c != nullptr && c->value != value) {
    // A caret move is an edit like any other: undo can take it back.
    edit_tool::SaveUndo(view, UNDO_KIND_PLAIN);
    c->value = int16_t(value);
  }
  InvalidateAreas();
  ReleaseCapture();
  edit_tool::GlyphChanged(view);
  Finish();
}

void CARETTOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawLine(nullptr);
  value = start_value;
  view->m_rasterizer.editedCaret = -1;
  InvalidateAreas();
  ReleaseCapture();
  Finish();
}

uint32_t CARETTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  const ANCHOR_COORD* c = CaretOf(view, caret);
  // The offset is measured from the stored caret value, which changes only on release, so it is
  // the distance dragged so far.
  return SendLineMeter(view, true, value, value - (c != nullptr ? c->value : 0), x, y);
}

int32_t CARETTOOL::GetPromptId() { return kPromptCaret; }
