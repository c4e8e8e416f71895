// CDragBasicEditCtrl: an edit field that can be the source of a drag of the
// program's own protocol (drag_wnd.h), the same steps CDragWnd takes. It
// offers nothing by itself (GetDragKind answers 0); a subclass chooses what
// it drags and routes its mouse moves to DragMove, the release to EndDrag,
// timer 111 to OnDragTimer and a lost capture or Escape to CancelDrag.
#pragma once
#include <cstdint>

#include "platform/host/controls.h"
#include "views/font/drag_wnd.h"

class CDragBasicEditCtrl : public CEdit {
 public:
  CDragBasicEditCtrl();

  // Set: the field offers nothing to drag.
  int32_t no_drag = 0;

  virtual bool AlwaysUpdateFeedback();
  virtual void SetDragCursor(bool accepted);
  virtual void OnAcceptChanged(bool accepted);
  virtual void GetFeedbackRect(RECT* rect);
  // Two nested one-pixel pure green frames along the feedback rectangle.
  virtual void ShowStartFeedback(POINT point);
  // Only the two-pixel border is painted again.
  virtual void HideStartFeedback(POINT point);
  virtual int32_t GetDragKind(POINT point);
  virtual int32_t GetDropValue();
  virtual void BeginDrag(POINT point);
  // The target's answer to the drop (to QVDRAG_END when cancelled); 0 when
  // nothing accepted.
  virtual LRESULT EndDrag(POINT point, bool cancelled);
  virtual void DragMove(POINT point);
  virtual void CancelDrag();
  virtual void OnDragTimer();

  bool IsDragging() const { return drag.dragging != 0; }
  HWND GetDropTarget() const { return drag.target; }
  bool TargetAccepts() const { return drag.target_accepts != 0; }
  POINT StartPoint() const { return start_point; }

 protected:
  DragSourceState drag;
  POINT start_point{0, 0};
};
