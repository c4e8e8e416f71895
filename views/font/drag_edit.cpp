/*
 * Carries out the edit field's drag by passing each step to the shared DragSourceState, with
 * callbacks into the field's virtual hooks for cursor, feedback, drag kind and drop value, so a
 * subclass changes behaviour by overriding those hooks. The green start frame is drawn on the
 * client rectangle and repainted away at the end.
 */
#include "views/font/drag_edit.h"

#include "platform/gdi/gdi.h"

CDragBasicEditCtrl::CDragBasicEditCtrl() = default;

bool CDragBasicEditCtrl::AlwaysUpdateFeedback() { return false; }

void CDragBasicEditCtrl::SetDragCursor(bool accepted) { drag.SetCursorFor(accepted); }

void CDragBasicEditCtrl::OnAcceptChanged(bool) {}

void CDragBasicEditCtrl::GetFeedbackRect(RECT* rect) { GetClientRect(rect); }

void CDragBasicEditCtrl::ShowStartFeedback(POINT point) {
  start_point = point;
  UpdateWindow();
  RECT r;
  GetFeedbackRect(&r);
  DrawDragStartFrame(GetSafeHwnd(), r);
}

void CDragBasicEditCtrl::HideStartFeedback(POINT) {
  UpdateWindow();
  RECT r;
  GetFeedbackRect(&r);
  InvalidateRect(&r, 1);
  RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  // If the inner rectangle is empty, because the field is 4 pixels or less across or high, the
  // whole rectangle stays invalid.
  if (inside.right > inside.left && inside.bottom > inside.top) ValidateRect(&inside);
}

int32_t CDragBasicEditCtrl::GetDragKind(POINT) { return DRAGKIND_NONE; }

int32_t CDragBasicEditCtrl::GetDropValue() { return 0; }

void CDragBasicEditCtrl::BeginDrag(POINT point) {
  if (drag.dragging) return;
  // With no_drag set the kind is DRAGKIND_NONE, and Begin stops at once: no capture, timer or
  // feedback.
  drag.Begin(
      *this, no_drag ? DRAGKIND_NONE : GetDragKind(point),
      [this](bool accepted) {
        SetDragCursor(accepted);
        OnAcceptChanged(accepted);
      },
      [this, point] { ShowStartFeedback(point); });
}

void CDragBasicEditCtrl::DragMove(POINT point) {
  drag.Move(*this, point, true, [this] { return AlwaysUpdateFeedback(); },
            [this](bool accepted) {
              SetDragCursor(accepted);
              OnAcceptChanged(accepted);
            });
}

LRESULT CDragBasicEditCtrl::EndDrag(POINT point, bool cancelled) {
  return drag.End(*this, point, cancelled, true, [this](POINT at) { HideStartFeedback(at); },
                  [this] { return GetDropValue(); });
}

void CDragBasicEditCtrl::CancelDrag() { EndDrag(POINT{0, 0}, true); }

void CDragBasicEditCtrl::OnDragTimer() { drag.Tick(); }
