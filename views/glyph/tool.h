// TOOL: the base of every tool of the glyph window. The canvas (CEditWnd)
// owns one current tool and hands it every mouse button, move, wheel turn,
// key, timer tick, command, command-state query and paint request. A tool
// may stack another over itself; the stacked tool keeps `previous` and puts
// it back with Finish. The canvas owns the whole chain through `previous`.
//
// The virtual operations keep their order: later tools add theirs after the
// last one. Operations whose base does nothing or answers a constant are
// overridden by the tools that need them.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "platform/host/cursors.h"
#include "platform/host/host_types.h"

class CANVAS;
class CEditWnd;

// The record a tool sends with QVFRAME_REQUEST code 2: where the glyph frame
// shows a context menu. -1 in subMenu and menuId takes the frame's default;
// a null menu loads the menu by its id.
struct CONTEXT_MENU_REQUEST {
  int32_t x;
  int32_t y;
  int32_t subMenu;
  int32_t menuId;
  void* menu;
};

// QVFRAME_REQUEST codes the tools and the canvas send to the glyph frame.
constexpr int32_t kFrameRequestZoomTool = 1;
constexpr int32_t kFrameRequestContextMenu = 2;
constexpr int32_t kFrameRequestMaster = 3;

// The base prompt: "Move objects using left mouse button or press right
// button to open popup menu".
constexpr int32_t kPromptMoveObjects = 22017;

// Timers of the canvas a tool starts or sees.
constexpr UINT_PTR kTimerCtrlWatch = 13;
constexpr UINT_PTR kTimerAutoScroll = 98;

class TOOL {
 public:
  int32_t autoscroll = 1;         // drag tools auto-scroll while set
  uint16_t pending_strips = 0;    // edge strips to repaint when scrolling ends
  int32_t active = 0;             // tracking the mouse
  CEditWnd* view;                 // the canvas that owns the tool
  TOOL* previous;                 // the tool this one was stacked on
  int32_t quick_kind = -1;        // 27 hand tool, 31 zoom tool
  HCURSOR cursor = nullptr;
  int32_t scroll_timer = 0;       // timer 98 of the canvas runs for this tool
  int32_t tool_id = 0;            // the tool's number as the frames see it
  int32_t undo_saved = 0;
  int32_t undo_kind = 0;
  int32_t key_undo_saved = 0;
  int32_t is_edit_tool = 0;
  int32_t suspended = 0;          // covered by a temporary edit tool: not drawn
  int32_t finished = 0;
  int32_t context_kind = 0;
  int32_t element_kind = 0;
  int32_t element_index = -1;

  // Stores both, gives the canvas the keyboard focus. Does not make the tool
  // current: the creator assigns it to the canvas's m_tool.
  TOOL(CEditWnd* view, TOOL* previous);
  TOOL(const TOOL&) = delete;
  TOOL& operator=(const TOOL&) = delete;

  // Stops auto-scrolling.
  virtual ~TOOL();
  // The component of the shown glyph under the screen point, or -1.
  virtual int32_t ComponentFromPoint(POINT point);
  virtual BOOL CanSwitchToEditTool();
  // Every timer tick of the canvas first; nonzero consumes it.
  virtual BOOL OnTimer(UINT_PTR id);
  // Text for the frame's status pane 22035; the base leaves it empty.
  virtual void GetStatusText(char* buffer, int32_t size);
  // QVSTATUS_SETTEXT with GetPromptId to the main window.
  virtual void UpdatePrompt();
  virtual void LoadToolCursor();
  virtual void OnLButtonDown(UINT flags, int32_t x, int32_t y);
  virtual void OnLButtonUp(UINT flags, int32_t x, int32_t y);
  virtual void OnLButtonDblClk(UINT flags, int32_t x, int32_t y);
  virtual void OnMouseMove(UINT flags, int32_t x, int32_t y);
  virtual void AfterMouseMove(UINT flags, int32_t x, int32_t y);
  virtual void OnRButtonDown(UINT flags, int32_t x, int32_t y);
  virtual void OnRButtonUp(UINT flags, int32_t x, int32_t y);
  // Accept.
  virtual void OnRButtonDblClk(UINT flags, int32_t x, int32_t y);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT keyFlags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT keyFlags);
  // 0: the canvas opens the context menu instead of calling OnRButtonDown.
  virtual BOOL WantsRButton(UINT flags, int32_t x, int32_t y);
  // Accept.
  virtual void OnGlyphChanging(int32_t newGlyphIndex);
  virtual void OnGlyphChanged();
  // Answers `active`: a tracking tool swallows the wheel.
  virtual BOOL OnMouseWheel(UINT keyFlags, int32_t delta, int32_t x, int32_t y);
  // Repaints the edge strips (bits 1 left, 2 right, 4 top, 8 bottom) that
  // show labels in this view.
  virtual void InvalidateRulers(uint32_t strips);
  virtual void OnMasterChanged();
  virtual void OnBlendChanged();
  virtual void Refresh();
  virtual void Nudge(int32_t dx, int32_t dy, int32_t flags);
  virtual void ShowContextMenuAtCursor();
  // QVTOOLDLG_VISIBLE to the glyph frame, then the previous tool.
  virtual void OnActivateView(int32_t state);
  virtual void OnSuspend();
  virtual BOOL HasOwnPaint();
  virtual BOOL GetPaintBounds(LONGRECT* bounds);
  virtual void Draw(CANVAS& canvas);
  virtual void ApplyCursor();
  // Shows `cursor` when the pointer is over the canvas, then UpdatePrompt.
  virtual void RefreshCursor();
  // A stacked tool hands down its result; 0 means the sender was deleted.
  virtual int32_t OnToolResult(int32_t code, void* data);
  // 40001 Accept, 40002 Cancel, else DoCommand.
  virtual void OnToolCommand(UINT id, int32_t code);
  // Puts `previous` back as the current tool and deletes this tool. Nothing
  // may touch the tool after it returns.
  virtual void Finish();
  virtual void DoCommand(UINT id, int32_t code);
  virtual void Accept();
  virtual void Cancel();
  // Ids 40100 to 41000: disabled, unchecked.
  virtual void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check);
  // Ids 40000 to 40099: the previous tool's answer; disabled and unchecked
  // without one.
  virtual void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check);
  // Every other command, before the frame's routing; nonzero consumes it.
  virtual BOOL OnCommand(UINT id, int32_t code, LPARAM lparam);
  // Nonzero: enable and check hold the answer.
  virtual BOOL OnUpdateCommand(UINT id, int32_t* enable, int32_t* check);
  // QVFRAME_REQUEST code 2 with the point and the frame's default menu.
  virtual void ShowContextMenu(int32_t x, int32_t y);
  virtual void OnExitMenuLoop();
  virtual BOOL OnTabKey();
  virtual void SnapToMetrics(SHORTPOINT& design, POINT screen);
  // The pointer in font units and the mask of what the frame shows (0 when
  // the pointer is not over the canvas). Text buffers hold 128 characters.
  virtual uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY);
  virtual int32_t GetPromptId();
  virtual void ClampToWorkArea(POINT& screen);
  virtual BOOL AutoScroll(int32_t x, int32_t y, BOOL takeCursor, BOOL repaintNow);
  // Timer 98 of the canvas, 100 ms, unless it runs already.
  virtual void StartAutoScroll();
  virtual void StopAutoScroll();
  virtual POINT ConstrainAngle(POINT* result, POINT start, POINT end, double angleStep);
  virtual BOOL SnapY(int32_t& y, BOOL exactOnly, const POINT* screen);
  virtual BOOL SnapX(int32_t& x, BOOL exactOnly, const POINT* screen);

 protected:
  bool HandMarqueeToComponents(const SHORTRECT& rect);
};
