// Dragging glyphs, classes and rows between the program's own windows: a
// private protocol of synchronous window messages (QVDRAG_* in
// platform/core/messages.h), not the desktop's drag and drop.
//
// The source captures the mouse and asks each window under the pointer with
// QVDRAG_QUERY whether it takes the dragged kind; a window that answers
// QVDRAG_ACCEPT gets QVDRAG_ENTER, QVDRAG_OVER and QVDRAG_TICK while the
// pointer stays, then QVDRAG_LEAVE, and at the end QVDRAG_END and (on a
// drop) QVDRAG_DROP. A target asks the source about the dragged items with
// QVDRAG_INFO. The source travels as its window handle; LEAVE and OVER carry
// a pointer to a point, which is why they are only ever sent to live windows
// of this process (the host's window lookup knows no other), and why a
// target takes a source only through DragSourceWindow.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/messages.h"
#include "platform/host/cursors.h"
#include "platform/host/wnd.h"

// What a drag carries (the wparam of QVDRAG_QUERY and QVDRAG_DROP).
constexpr int32_t DRAGKIND_NONE = 0;
constexpr int32_t DRAGKIND_CELLS = 2;        // the selected cells of a chart or glyph strip
constexpr int32_t DRAGKIND_CLASSGLYPHS = 3;  // the glyphs listed for one class
constexpr int32_t DRAGKIND_GLYPH = 4;        // the one glyph a small control shows
constexpr int32_t DRAGKIND_CLASS = 5;        // one class row

// The questions of QVDRAG_INFO (wparam); lparam is the question's argument.
constexpr WPARAM DRAGINFO_GRABOFFSET = 1;
constexpr WPARAM DRAGINFO_FIRST = 2;
constexpr WPARAM DRAGINFO_BLOCKEND = 3;
constexpr WPARAM DRAGINFO_LAST = 4;
constexpr WPARAM DRAGINFO_ISSELECTED = 5;
constexpr WPARAM DRAGINFO_COUNT = 6;

// The source's timer while a drag lasts, and its interval.
constexpr UINT_PTR kDragTimerId = 111;
constexpr UINT kDragTimerInterval = 150;

// The drag cursors and the hand of hand scrolling (cursor resources).
constexpr uint32_t IDC_DRAG_ACCEPT = 20001;
constexpr uint32_t IDC_DRAG_REFUSE = 20002;
constexpr uint32_t IDC_DRAG_COPY = 20021;
constexpr uint32_t IDC_HAND_SCROLL = 725;

// The source named by the lparam of QVDRAG_QUERY, QVDRAG_ENTER or
// QVDRAG_END, while it is a live window of this program; null otherwise.
CWnd* DragSourceWindow(LPARAM lparam);
// The handle a source sends as that lparam.
inline LPARAM DragSourceParam(HWND source) { return reinterpret_cast<LPARAM>(source); }
// Asks the source a QVDRAG_INFO question; 0 when the source is gone.
LRESULT AskDragSource(LPARAM source, WPARAM question, LPARAM argument);

// The steps every drag source takes (CDragWnd here, CRearrangeListCtrl in
// rearrange_list.h): the window of this program under a screen point (null
// for none or another program's); whether a window takes a drag of this
// kind from the source; LEAVE or OVER sent with the point in the target's
// client coordinates, only to a live window of this program; and, at the
// end, LEAVE then END to the target, answering END's reply.
HWND DragWindowAt(POINT screen);
bool DragTargetTakes(HWND target, int32_t kind, HWND source);
LRESULT SendDragPoint(HWND window, UINT message, POINT screen);
LRESULT LeaveAndEndDrag(HWND source, HWND target, POINT screen);

// The state of a drag source and the protocol's three steps, the same for
// every source window (CDragWnd, CDragBasicEditCtrl, CRearrangeListCtrl,
// the classes panel's CCollectListCtrl).
// The window's own choices come in as callbacks: `cursor` sets the cursor
// for an accepting or refusing target and lets the window react to it.
struct DragSourceState {
  int32_t dragging = 0;
  HWND target = nullptr;
  int32_t target_accepts = 0;
  int32_t kind = 0;
  UINT_PTR timer = 0;
  HCURSOR cursor_accept = LoadCursor(IDC_DRAG_ACCEPT);
  HCURSOR cursor_refuse = LoadCursor(IDC_DRAG_REFUSE);

  // The cursor over an accepting or a refusing target.
  void SetCursorFor(bool accepted) const { SetCursor(accepted ? cursor_accept : cursor_refuse); }

  // Starts a drag of `kind` (nothing for DRAGKIND_NONE): the window is the
  // first target; then the cursor, the capture, `feedback` and the timer.
  void Begin(CWnd& window, int32_t drag_kind, const std::function<void(bool)>& cursor,
             const std::function<void()>& feedback);
  // Follows the pointer (client point) to the target under it. With
  // `focus_target` a newly entered target gets the focus, the window
  // taking the capture back. The cursor changes when acceptance does, or
  // every time `always_update_cursor` says so.
  void Move(CWnd& window, POINT point, bool focus_target, const std::function<bool()>& always_update_cursor,
            const std::function<void(bool)>& cursor);
  // Ends the drag: the timer goes, `hide_feedback` at the point (the
  // pointer's when cancelled), the capture too with `release_capture`; an
  // accepting target gets LEAVE and END and, unless cancelled, DROP with
  // `drop_param`. The target's answer to DROP (to END when cancelled); 0
  // when nothing accepted or no drag lasts.
  LRESULT End(CWnd& window, POINT point, bool cancelled, bool release_capture,
              const std::function<void(POINT)>& hide_feedback, const std::function<int32_t()>& drop_param);
  // The timer's tick, passed to an accepting target.
  void Tick();
};

// The start feedback of a source: two nested one-pixel pure green frames
// along the rectangle, drawn straight onto the window.
void DrawDragStartFrame(HWND window, const RECT& rect);

// A window that can be the source of a drag. Derived windows choose what
// they drag (GetDragKind), what the drop names (GetDropParam) and their
// feedback; their mouse handling calls BeginDrag, DragMove and EndDrag.
class CDragWnd : public CWnd {
 public:
  CDragWnd();

  virtual bool AlwaysUpdateCursor();
  virtual void SetDragCursor(bool accepted);
  virtual void OnDragCursorChanged(bool accepted);
  virtual void GetFeedbackRect(RECT* rect);
  virtual void ShowDragFeedback(POINT point);
  virtual void HideDragFeedback(POINT point);
  virtual int32_t GetDragKind(POINT point);
  virtual int32_t GetDropParam();
  virtual void BeginDrag(POINT point);
  virtual LRESULT EndDrag(POINT point, bool cancelled);
  virtual void DragMove(POINT point);
  virtual void CancelDrag();
  virtual void DragTick();

  bool IsDragging() const { return drag.dragging != 0; }
  HWND GetDropTarget() const { return drag.target; }
  bool TargetAccepts() const { return drag.target_accepts != 0; }

 protected:
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  DragSourceState drag;
  POINT drag_origin{0, 0};
};
