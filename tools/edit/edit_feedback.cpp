// The edit tool's overlay: the mark of the kind of outline drag, the
// crosshair through the dragged point and the handle a Drawing drag pulls.
// The crosshair inverts, so drawing it twice at one point erases it.
#include "model/glyph/node_move_state.h"
#include "model/options/options.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tools/edit/edit_internal.h"

using namespace edit_tool;

namespace {

// The handle-end mark: the node-mark sheet's cell at column 21, its mask
// ANDed, then its image painted.
void DrawHandleEnd(CANVAS& canvas, POINT at) {
  VIEW_RESOURCES* res = ViewResources();
  if (res == nullptr) return;
  const int32_t row = GlobalOptions().EditBitmapStyle != 0 ? 21 : 0;
  canvas.DrawBitmap(res->Bitmap(0), at.x - 3, at.y - 3, 7, 7, 21, row + 7, SRCAND);
  canvas.DrawBitmap(res->Bitmap(0), at.x - 3, at.y - 3, 7, 7, 21, row, SRCPAINT);
}

void DrawHandle(CANVAS& canvas, POINT end, POINT node) {
  VIEW_RESOURCES* res = ViewResources();
  canvas.OpenBitmapDC();
  canvas.SaveDC();
  if (res != nullptr) canvas.SelectPen(res->Pen(1));
  canvas.MoveTo(end.x, end.y);
  canvas.LineTo(node.x, node.y);
  canvas.RestoreDC();
  DrawHandleEnd(canvas, end);
  canvas.CloseBitmapDC();
}

}  // namespace

void EDITTOOL::Draw(CANVAS& canvas) {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  if (active) {
    if (!(edit_mode == EDITMODE_DRAW && draw_node >= 0)) {
      if (undo_saved && g->constraints != nullptr) {
        if (g->constraints->grabKind >= 0)
          DrawDragMark(canvas);
        else
          DrawCrosshair(canvas);
      }
      DrawTransformFeedback(canvas, 1);
      return;
    }
    DrawHandle(canvas, ToCanvas(view, current_point), ToCanvas(view, start_point));
    return;
  }
  if (edit_mode == EDITMODE_DRAW && !(draw_point == SHORTPOINT()) && g->HasCurrentNode() &&
      g->handleNode >= 0 && g->handleNode < g->nodeCount) {
    const SHORTPOINT p = NodePoint(g, g->handleNode, Master(view));
    DrawHandle(canvas, ToCanvas(view, p + draw_point), ToCanvas(view, p));
  }
}

void EDITTOOL::DrawDragMark(CANVAS& canvas) {
  GLYPH* g = Glyph();
  VIEW_RESOURCES* res = ViewResources();
  if (g == nullptr || res == nullptr || edit_mode > EDITMODE_WAND || g->constraints == nullptr) return;
  const int32_t mark = g->constraints->grabKind;
  if (mark < 0) return;
  const POINT at = ToCanvas(view, current_point);
  canvas.DrawBitmapCell(res->Bitmap(1), at.x, at.y, 3, 3, uint32_t(mark), SRCCOPY, 0x22);
}

void EDITTOOL::DrawCrosshair(CANVAS& canvas) {
  if (GlobalOptions().EditShowCross == 0 || edit_mode > EDITMODE_WAND) return;
  if (view->GetSafeHwnd() == nullptr) return;
  RECT client;
  view->GetClientRect(&client);
  const POINT at = ToCanvas(view, current_point);
  canvas.SaveDC();
  canvas.SetColors(RGB(0, 0, 0), RGB(192, 192, 192));
  canvas.FocusRectPair(client, (uint32_t(uint16_t(at.y)) << 16) | uint16_t(at.x));
  canvas.RestoreDC();
}
