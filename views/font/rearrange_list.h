// CRearrangeListCtrl: a report list whose rows the user reorders by dragging
// them with either mouse button. It also takes files dropped from the
// desktop, takes glyph drags of the program's own protocol (drag_wnd.h) only
// to select the row under the pointer, and can offer its own rows to other
// windows as a protocol drag of a kind its owner chooses (`offered_kind`).
// The parent hears of it through QVFRAME_NOTIFY: 2057 a row drag began,
// 2015 a row moved (lparam its new index), 2001 files were dropped (lparam
// the first path, valid during the call).
//
// It is the class list of the classes panel (which offers DRAGKIND_CLASS
// and overrides OnDeleteKey) and the member list of the metrics assistance.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/dragdrop.h"
#include "platform/host/image_list.h"
#include "platform/host/list_view.h"
#include "views/font/drag_wnd.h"

// The QVFRAME_NOTIFY sub-codes the list sends its parent.
constexpr WPARAM kNotifyRowDragBegan = 2057;
constexpr WPARAM kNotifyRowMoved = 2015;
constexpr WPARAM kNotifyFilesDropped = 2001;

// The whole path of the first file of a desktop drop (empty for none),
// however long it is.
std::string FirstDroppedPath(HDROP drop);

class CRearrangeListCtrl : public CListCtrl {
 public:
  CRearrangeListCtrl();
  ~CRearrangeListCtrl() override;

  // The drag kind offered to the protocol (0: rows only reorder).
  int32_t offered_kind = 0;

  // Asked when the Delete key is pressed; true consumes it.
  virtual bool OnDeleteKey();

  // The protocol-drag operations of a drag source (drag_wnd.h's CDragWnd
  // has the same ones): the list shows no frame of its own while a drag
  // is over it, offers `offered_kind` and drops its dragged row's data.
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

  bool IsReordering() const { return reordering != 0; }
  bool IsDragging() const { return drag.dragging != 0; }
  int32_t DraggedRow() const { return dragged_row; }

  // The steps the list's mouse handling takes, in client coordinates; the
  // window at the pointer is looked up on the screen. Tests drive them.
  void BeginRowDrag(int32_t row, POINT point);
  void RowDragMove(POINT point);
  void RowDragEnd(POINT point);

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  // Moves the dragged row to the row under a point 10 pixels below the
  // last pointer position; tells the parent the new index.
  void MoveRow();
  LRESULT OnDragMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void NotifyParent(WPARAM code, LPARAM argument);

  std::unique_ptr<CImageList> drag_image;
  int32_t reordering = 0;
  int32_t dragged_row = -1;
  int32_t drop_row = -1;
  HWND drop_window = nullptr;
  POINT pointer_pos{0, 0};
  HWND drop_source = nullptr;

  // The protocol-drag state.
  DragSourceState drag;
  POINT drag_origin{0, 0};
};
