// The Move Node tool: a base point, then nodes placed by typed offsets,
// angles and distances from it, or absolute positions.
#include "tools/shape/set_tool.h"

#include <algorithm>

#include "model/font/font.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/cursors.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "tools/shape/set_node_dlg.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kSetCursorId = 20073;
constexpr int32_t kSetToolId = 22;
constexpr int32_t kUndoWholeTool = 123;

// A view whose window is gone is not invalidated.
void Repaint(CEditWnd* view) {
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->Invalidate(1);
}
}  // namespace

SETTOOL::SETTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
  SendMessage(GetMainWindow(), QVFRAME_NOTIFY, 2038, 0);
  tool_id = kSetToolId;
  active = 1;
  LoadToolCursor();
  RefreshCursor();
  if (view != nullptr) {
    // The layer flags are saved before the tool may add bit 0x1, and the result is kept as well.
    // The destructor uses both to tell whether anything else changed the layers meanwhile.
    saved_view_flags = view->m_view.layers;
    if (GlobalOptions().PaintAutoView) {
      view->m_view.layers |= 0x1u;
      Repaint(view);
    }
    tool_view_flags = view->m_view.layers;
    // The master recorded here is the one whose points the dialog moves.
    master = view->m_view.masterIndex;
  }
  undo_saved = 0;
  // This kind goes with the single undo save made in OnLButtonDown.
  undo_kind = kUndoWholeTool;
}

SETTOOL::~SETTOOL() {
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  // The saved flags come back only if the layers are still as the tool left them; a change made
  // while the tool was on is kept.
  if (view != nullptr && GlobalOptions().PaintAutoView && view->m_view.layers == tool_view_flags) {
    view->m_view.layers = saved_view_flags;
    Repaint(view);
  }
}

void SETTOOL::LoadToolCursor() { cursor = LoadCursor(kSetCursorId); }
// The prompt follows the state: one text before the base point is set, another after.
int32_t SETTOOL::GetPromptId() { return base_set ? 22029 : 22028; }
void SETTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }

void SETTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}

// An undo of the tool's step reaches it here: its moves are gone.
void SETTOOL::OnGlyphChanged() { undo_saved = 0; }

void SETTOOL::DrawMark(CANVAS& canvas, SHORTPOINT at, int32_t kind) {
  if (view == nullptr) return;
  VIEW_RESOURCES* r = ViewResources();
  if (r == nullptr) return;
  const SHORTPOINT s = view->m_view.ToScreen(at);
  // The -5 offsets centre the 11-pixel mark on the point, and 11 * kind picks that kind's cell in
  // the bitmap strip. Because the mark inverts, drawing it again on the same spot removes it.
  canvas.DrawBitmap(r->Bitmap(6), s.x - 5, s.y - 5, 11, 11, 11 * kind, 0, ROP_XNOR_SOURCE);
}

void SETTOOL::DrawMarkNow(SHORTPOINT at, int32_t kind) {
  // Draws at once on a feedback canvas instead of waiting for a repaint.
  FEEDBACK_CANVAS feedback(nullptr, view);
  if (CANVAS* canvas = feedback.get()) DrawMark(*canvas, at, kind);
}

void SETTOOL::Draw(CANVAS& canvas) {
  if (base_set) DrawMark(canvas, base_point, 1);
  if (node_picked) DrawMark(canvas, node_point, 2);
}

void SETTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* g = view->m_glyph;
  // The first click only sets the base, snapped as other edits snap, and marks it.
  if (!base_set) {
    SHORTPOINT p = ToDesign(view, x, y);
    g->SnapPoint(&view->m_view, GlobalOptions().EditHitDistance, int32_t(view->m_view.layers2), p,
                 view->m_font->guides, view->m_font->global_mask, nullptr);
    base_point = p;
    base_set = 1;
    DrawMarkNow(base_point, 1);
    UpdatePrompt();
    return;
  }
  int32_t kind = 0;
  double t = 0.0;
  const int32_t node = g->HitContour(&view->m_view, int16_t(GlobalOptions().EditHitDistance), SHORTPOINT(x, y),
                                     0x1, &kind, &t, -1);
  // Only a node's own point: its handles and the segments pick nothing.
  if (node < 0 || kind != 0 || t != 1.0) return;
  // A master index outside the glyph's range falls back to master 0.
  const int32_t m = master >= 0 && master < g->masterCount ? master : 0;
  const SHORTPOINT point = g->GetNode(node)->Point(g->masterCount, 0, m);
  // The previous node's mark is drawn over again, which removes it, before the new mark appears.
  if (node_picked) DrawMarkNow(node_point, 2);
  node_picked = 1;
  node_point = point;
  DrawMarkNow(node_point, 2);
  CSetDlg dialog(view);
  dialog.values.baseX = base_point.x;
  dialog.values.baseY = base_point.y;
  dialog.values.nodeX = point.x;
  dialog.values.nodeY = point.y;
  // The dialog is modal and the view's glyph may change while it is open, hence the checks on the
  // glyph and node index afterwards.
  const intptr_t answer = dialog.DoModal();
  if (view->GetSafeHwnd() != nullptr) view->SetFocus();
  if (answer != IDOK || !view->HasGlyph() || view->m_glyph != g || node >= g->nodeCount) return;
  // Typed positions are held to the work area, never wrapped into 16 bits.
  const SHORTPOINT moved(int16_t(std::clamp(dialog.values.nodeX, -kSetNodeLimit, kSetNodeLimit)),
                         int16_t(std::clamp(dialog.values.nodeY, -kSetNodeLimit, kSetNodeLimit)));
  // An OK without a change saves no undo and sends no notice.
  if (moved == point) return;
  // Only the first move saves the undo point; later moves share it, so one undo takes them all
  // back.
  if (!undo_saved) {
    SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), LPARAM(undo_kind));
    undo_saved = 1;
  }
  g->GetNode(node)->Point(g->masterCount, 0, m) = moved;
  if (g->audit != nullptr) g->audit->Free();
  Repaint(view);
  view->UpdateWindow();
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

void SETTOOL::Finish() {
  // QVTOOL_CHANGED is posted before the base class finishes.
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  TOOL::Finish();
}

void SETTOOL::Accept() {
  active = 0;
  Repaint(view);
  Finish();
}

void SETTOOL::Cancel() {
  // With moves saved, Cancel only undoes them and the tool stays. That undo reaches
  // OnGlyphChanged, which clears undo_saved, so a second Cancel ends the tool.
  if (undo_saved) {
    SendMessage(GetMainWindow(), QVGLYPH_UNDO, 0, 0);
    return;
  }
  Accept();
}

uint32_t SETTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char*, char*) {
  if (view == nullptr) return 0;
  // The properties are shown first. When the cursor is not over the view, the meter is not sent
  // and 0 is answered.
  SendMessage(FrameOf(view), QVPROPERTIES_SHOW, 0, LPARAM(view));
  POINT p{0, 0};
  if (!GetCursorPos(&p) || WindowFromPoint(p) != view->GetSafeHwnd()) return 0;
  view->ScreenToClient(&p);
  const SHORTPOINT at = ToDesign(view, p.x, p.y);
  if (x != nullptr) *x = at.x;
  if (y != nullptr) *y = at.y;
  METER_INFO info(view->m_glyph);
  // Once a base is set, the meter measures from the base to the cursor; before that it shows only
  // the cursor's position.
  if (base_set) {
    info.Set(view->m_glyph, base_point, at);
  } else {
    info.x = at.x;
    info.y = at.y;
    info.mask = METER_X | METER_Y;
  }
  SendMeter(view, info);
  return 3;
}
