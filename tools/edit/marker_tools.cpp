// The marker tools: notes, anchors and the reference point.
#include "tools/edit/marker_tools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "outline/edit/pointer_snapping.h"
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

constexpr uint32_t kMarkerCursor = 20075;
constexpr uint32_t kZeroCursor = 20076;

// Shift from the mouse message's key flags.
bool ShiftHeld(UINT flags) { return (flags & MK_SHIFT) != 0; }


// Null for no glyph or an index outside the notes; the pointer comes from notes.Edit().
NOTE* NoteOf(const CEditWnd* canvas, int32_t index) {
  GLYPH* g = canvas->m_glyph;
  if (g == nullptr || index < 0 || index >= g->notes.Get().count) return nullptr;
  return &g->notes.Edit().data[index];
}

// Also null when the glyph has no anchors block.
OTANCHOR* AnchorOf(const CEditWnd* canvas, int32_t index) {
  GLYPH* g = canvas->m_glyph;
  if (g == nullptr || g->anchors == nullptr || index < 0 || index >= g->anchors->anchors.count) return nullptr;
  return &g->anchors->anchors.data[index];
}

// Narrows each coordinate to int16.
SHORTPOINT ToShort(const __POINT<int32_t, int32_t>& p) { return SHORTPOINT(int16_t(p.x), int16_t(p.y)); }

}  // namespace

// Pixels to design units, then snapping; with constrainFrom the angle from that point is held to
// kShortHalfPi steps, using ConstrainAngle's return and no out parameter.
SHORTPOINT edit_subtools::SnapMarkerPoint(TOOL& tool, CEditWnd* canvas, int32_t x, int32_t y,
                                          const SHORTPOINT* constrainFrom) {
  SHORTPOINT p = tool_support::ToDesign(canvas, x, y);
  tool_support::SnapDesignPoint(tool, p, POINT{x, y});
  if (constrainFrom != nullptr) {
    POINT r = tool.ConstrainAngle(nullptr, POINT{constrainFrom->x, constrainFrom->y}, POINT{p.x, p.y},
                                  tool_snap::kShortHalfPi);
    p = SHORTPOINT(int16_t(r.x), int16_t(r.y));
  }
  return p;
}

// ---- NOTETOOL ----

NOTETOOL::NOTETOOL(CEditWnd* view, TOOL* previous, int32_t noteIndex) : TOOL(view, previous) {
  // The note's position for the current master (modulo NOTE::kMasters) starts the drag; a missing
  // note starts at (0, 0).
  edit_tool::ShowProperties(0, reinterpret_cast<LPARAM>(view));
  master = edit_tool::Master(view);
  moved = 0;
  note = noteIndex;
  const NOTE* n = NoteOf(view, note);
  position = start_position = n != nullptr ? ToShort(n->positions[master % NOTE::kMasters]) : SHORTPOINT(0, 0);
  // Read by the rasterizer while the note is dragged; reset to -1 on release and on delete.
  view->m_rasterizer.editedNote = note;
  StartDrag(*this, kMarkerCursor, [this] { InvalidateSquare(); }, [this] { DrawMark(nullptr); });
}

void NOTETOOL::InvalidateSquare() {
  // A 21-pixel square centred on the mark.
  const SHORTPOINT s = view->m_view.ToScreen(position);
  RECT r{s.x - 10, s.y - 10, s.x + 11, s.y + 11};
  view->InvalidateRect(&r, 1);
}

void NOTETOOL::DrawMark(CANVAS* given) {
  tool_support::FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  SAVED_DC saved(*canvas);
  const SHORTPOINT s = view->m_view.ToScreen(position);
  // XNOR, so drawing the same position twice erases the mark.
  canvas->DrawBitmap(Bitmap(12), s.x - 4, s.y - 5, 9, 9, 11, 10, ROP_XNOR_SOURCE);
}

void NOTETOOL::Draw(CANVAS& canvas) {
  if (active) DrawMark(&canvas);
}

void NOTETOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (!active) return;
  // Shift constrains the angle from the note's starting position, not from the last position.
  const SHORTPOINT p = SnapMarkerPoint(*this, view, x, y, ShiftHeld(flags) ? &start_position : nullptr);
  if (p == position) return;
  // The first move must leave a 3-pixel square around the start on screen; only then is the one
  // undo point of the drag taken.
  if (!moved) {
    const SHORTPOINT a = view->m_view.ToScreen(p);
    const SHORTPOINT b = view->m_view.ToScreen(start_position);
    if (std::abs(a.x - b.x) <= 3 && std::abs(a.y - b.y) <= 3) return;
    edit_tool::SaveUndo(view, UNDO_KIND_PLAIN);
    moved = 1;
  }
  // Erase at the old position, move, draw at the new one.
  DrawMark(nullptr);
  position = p;
  DrawMark(nullptr);
}

// Only a real move writes the new position back to the note.
void NOTETOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  ReleaseCapture();
  active = 0;
  DrawMark(nullptr);
  view->m_rasterizer.editedNote = -1;
  if (moved) {
    if (NOTE* n = NoteOf(view, note)) n->positions[master % NOTE::kMasters] = {position.x, position.y};
    InvalidateSquare();
  } else {
    // A plain click opens the note's text in the note window.
    InvalidateSquare();
    view->m_currentNote = NoteOf(view, note);
  }
  edit_tool::GlyphChanged(view);
  const int32_t opened = moved ? -1 : note;
  // The view and the opened index are kept in locals so the call after Finish reads no member of
  // the tool.
  CEditWnd* canvas = view;
  Finish();
  // Checks again that the note exists before selecting it.
  if (opened >= 0 && NoteOf(canvas, opened) != nullptr) canvas->SelectCanvasNote(opened);
}

// The right button during the drag deletes the note.
void NOTETOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawMark(nullptr);
  // Deleting the note is an edit of its own: before any move no undo point
  // was taken yet.
  if (!moved) edit_tool::SaveUndo(view, UNDO_KIND_PLAIN);
  GLYPH* g = view->m_glyph;
  if (NoteOf(view, note) != nullptr) {
    EXARRAY<NOTE>& notes = g->notes.Edit();
    // Cleared before Delete, so the note window holds no pointer to the removed entry.
    if (view->m_currentNote == &notes.data[note]) view->m_currentNote = nullptr;
    notes.data[note].FreeText();
    notes.Delete(note, 1);
  }
  view->m_rasterizer.editedNote = -1;
  view->Invalidate(1);
  ReleaseCapture();
  edit_tool::GlyphChanged(view);
  Finish();
}

uint32_t NOTETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  return tool_support::SendPointMeter(view, view->m_glyph, position, x, y);
}

int32_t NOTETOOL::GetPromptId() { return kPromptMarker; }

// ---- ANCHORTOOL ----

ANCHORTOOL::ANCHORTOOL(CEditWnd* view, TOOL* previous, int32_t anchorIndex) : TOOL(view, previous) {
  edit_tool::ShowProperties(0, reinterpret_cast<LPARAM>(view));
  // As for notes: the start comes from the current master's position modulo OTANCHOR::kMasters, or
  // (0, 0).
  master = edit_tool::Master(view);
  anchor = anchorIndex;
  const OTANCHOR* a = AnchorOf(view, anchor);
  position = start_position =
      a != nullptr ? ToShort(a->positions[master % OTANCHOR::kMasters]) : SHORTPOINT(0, 0);
  view->m_rasterizer.editedAnchor = anchor;
  StartDrag(
      *this, kMarkerCursor,
      [this] {
        const RECT label = LabelArea();
        this->view->InvalidateRect(&label, 1);
      },
      [this] { DrawFeedback(nullptr); });
}

// The label's box for invalidation: the name and a space are measured, the height of "0" reaches
// above the point, with 5 pixels of margin; without a DC the sizes stay 0.
RECT ANCHORTOOL::LabelArea() {
  const SHORTPOINT s = view->m_view.ToScreen(position);
  const OTANCHOR* a = AnchorOf(view, anchor);
  // Room for the name, the space and the terminator; snprintf cuts a longer name.
  char text[OTANCHOR::kNameChars + 2] = {};
  if (a != nullptr) std::snprintf(text, sizeof text, "%s ", a->name);
  SIZE size{0, 0};
  CANVAS canvas;
  canvas.Attach(view->GetSafeHwnd());
  int32_t fontHeight = 0;
  if (canvas.dc != nullptr) {
    SAVED_DC saved(canvas);
    canvas.SelectFont(Font(1));
    GetTextExtentPoint32A(canvas.dc, text, int32_t(std::strlen(text)), &size);
    SIZE one{0, 0};
    GetTextExtentPoint32A(canvas.dc, "0", 1, &one);
    fontHeight = one.cy;
  }
  canvas.Detach();
  return RECT{s.x - 5, s.y - fontHeight - 2, s.x + size.cx + 5, s.y + size.cy + 5};
}

void ANCHORTOOL::DrawFeedback(CANVAS* given) {
  tool_support::FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  SAVED_DC saved(*canvas);
  const SHORTPOINT s = view->m_view.ToScreen(position);
  canvas->SelectFont(Font(1));
  canvas->SetColors(RGB(128, 0, 0), RGB(255, 255, 255));
  // The mark in XNOR and the coordinate text in SRCINVERT, so a second identical draw erases both.
  canvas->DrawBitmap(Bitmap(10), s.x - 5, s.y - 5, 11, 11, 22, 0, ROP_XNOR_SOURCE);
  SIZE one{0, 0};
  GetTextExtentPoint32A(canvas->dc, "0", 1, &one);
  char text[32];
  std::snprintf(text, sizeof text, "%d, %d", position.x, position.y);
  const RECT box{s.x + 5, s.y - one.cy - 2, s.x + 55, s.y - 2};
  canvas->DrawText(box, text, DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP, 1, SRCINVERT);
  if (GlobalOptions().EditShowCross) canvas->FocusRectPair(ClientOf(view), MAKELONG(uint16_t(s.x), uint16_t(s.y)));
}

void ANCHORTOOL::Draw(CANVAS& canvas) {
  if (active) DrawFeedback(&canvas);
}

// Unlike notes, no dead zone and no undo point here.
void ANCHORTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (!active) return;
  const SHORTPOINT p = SnapMarkerPoint(*this, view, x, y, ShiftHeld(flags) ? &start_position : nullptr);
  if (p == position) return;
  DrawFeedback(nullptr);
  position = p;
  DrawFeedback(nullptr);
}

// The master's position is written, and x and y take master 0's position.
void ANCHORTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  ReleaseCapture();
  active = 0;
  DrawFeedback(nullptr);
  view->m_rasterizer.editedAnchor = -1;
  if (OTANCHOR* a = AnchorOf(view, anchor)) {
    a->positions[master % OTANCHOR::kMasters] = {position.x, position.y};
    a->x.value = int16_t(a->positions[0].x);
    a->y.value = int16_t(a->positions[0].y);
  }
  const RECT label = LabelArea();
  view->InvalidateRect(&label, 1);
  edit_tool::GlyphChanged(view);
  // When the previous tool answers 0 to result 103, Finish is not called.
  if (previous != nullptr && previous->OnToolResult(103, nullptr) == 0) return;
  Finish();
}

// The right button during the drag deletes the anchor and notifies the frame of the change.
void ANCHORTOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawFeedback(nullptr);
  if (AnchorOf(view, anchor) != nullptr) {
    EXARRAY<OTANCHOR>& anchors = view->m_glyph->anchors->anchors;
    anchors.data[anchor].Free();
    anchors.Delete(anchor, 1);
  }
  view->m_rasterizer.editedAnchor = -1;
  view->Invalidate(1);
  ReleaseCapture();
  edit_tool::GlyphChanged(view);
  Main(QVFRAME_NOTIFY, kNotifyAnchorsChanged, reinterpret_cast<LPARAM>(tool_support::FrameOf(view)));
  if (previous != nullptr && previous->OnToolResult(103, nullptr) == 0) return;
  Finish();
}

uint32_t ANCHORTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  return tool_support::SendPointMeter(view, view->m_glyph, position, x, y);
}

int32_t ANCHORTOOL::GetPromptId() { return kPromptMarker; }

// ---- ZEROTOOL ----

ZEROTOOL::ZEROTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
  SHORTPOINT r;
  // The reference point at the start, restored by the right button.
  start_point = view->m_glyph != nullptr ? view->m_glyph->GetRPoint(r) : SHORTPOINT(0, 0);
  undo_saved = 0;
  edit_tool::ShowProperties(0, reinterpret_cast<LPARAM>(view));
  cursor = LoadCursor(kZeroCursor);
  RefreshCursor();
  // Inactive, only the crosshair is drawn: the painted marker stays and the
  // first erase takes it away.
  DrawMarker(nullptr);
  // Set after the first draw, so that draw showed the crosshair alone.
  active = 1;
  view->SetCapture();
}

// The bitmap only while active; the crosshair whenever the EditShowCross option is on.
void ZEROTOOL::DrawMarker(CANVAS* given) {
  if (view->m_glyph == nullptr) return;
  tool_support::FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  SAVED_DC saved(*canvas);
  SHORTPOINT r;
  const SHORTPOINT s = view->m_view.ToScreen(view->m_glyph->GetRPoint(r));
  if (active) canvas->DrawBitmapAligned(Bitmap(6), s.x, s.y, 44, 0, 11, 11, ROP_XNOR_SOURCE, 0x22);
  if (GlobalOptions().EditShowCross) {
    canvas->SetColors(RGB(0, 0, 0), RGB(128, 128, 128));
    canvas->FocusRectPair(ClientOf(view), MAKELONG(uint16_t(s.x), uint16_t(s.y)));
  }
}

// Writes the reference point straight into the glyph on each move; the undo point is taken once,
// at the first change.
void ZEROTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active || view->m_glyph == nullptr) return;
  const SHORTPOINT p = SnapMarkerPoint(*this, view, x, y, nullptr);
  SHORTPOINT r;
  if (p == view->m_glyph->GetRPoint(r)) return;
  DrawMarker(nullptr);
  if (!undo_saved) {
    edit_tool::SaveUndo(view, UNDO_KIND_PLAIN);
    undo_saved = 1;
  }
  view->m_glyph->rpoint = p;
  DrawMarker(nullptr);
}

void ZEROTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  ReleaseCapture();
  // Cleared before the draw, so this draw XORs only the crosshair.
  active = 0;
  DrawMarker(nullptr);
  edit_tool::GlyphChanged(view);
  Finish();
}

// A double click during the drag does nothing.
void ZEROTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) {}

// Restores the reference point and repaints the whole view; no glyph change is reported.
void ZEROTOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  if (view->m_glyph != nullptr) view->m_glyph->rpoint = start_point;
  active = 0;
  view->Invalidate(1);
  ReleaseCapture();
  Finish();
}

// Falls back to the base meter while inactive or without a glyph.
uint32_t ZEROTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active || view->m_glyph == nullptr) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  SHORTPOINT r;
  const SHORTPOINT p = view->m_glyph->GetRPoint(r);
  return tool_support::SendPointMeter(view, view->m_glyph, p, x, y);
}

int32_t ZEROTOOL::GetPromptId() { return kPromptZero; }
