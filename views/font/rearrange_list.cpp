/*
 * A list control whose rows the user reorders by dragging; it also reports the first file dropped
 * on it and answers the program's drag messages. LVN_BEGINDRAG starts a row drag in BeginRowDrag,
 * which sets reordering and takes the mouse capture. Mouse moves then go to RowDragMove, and
 * button release goes to RowDragEnd, which calls MoveRow. MoveRow inserts a copy of dragged_row at
 * the drop position, deletes the original and tells the parent the new index. With offered_kind 0
 * the control draws its own drag image; otherwise the shared drag helper runs the drag as well.
 */
#include "views/font/rearrange_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cursors.h"
#include "platform/host/drag_image.h"
#include "platform/host/dragdrop.h"
#include "platform/host/message_box.h"
#include "platform/host/virtual_keys.h"

namespace {

constexpr int32_t kTextLimit = 254;     // characters of a column copied with a moved row
constexpr UINT kStateUnchecked = 0x1000;
constexpr UINT kStateChecked = 0x2000;

std::string CutText(std::string text) {
  // Column text copied with a moved row is cut to kTextLimit characters, the same size as
  // MoveRow's text buffer without the terminator.
  if (text.size() > size_t(kTextLimit)) text.resize(kTextLimit);
  return text;
}

}  // namespace

std::string FirstDroppedPath(HDROP drop) {
  // A file index of 0xFFFFFFFF asks for the file count. No files, or an empty first name, gives an
  // empty string, and only the first file is used.
  if (DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) == 0) return {};
  const UINT length = DragQueryFile(drop, 0, nullptr, 0);
  if (length == 0) return {};
  // One extra character leaves room for the terminator. The string is then cut back to the
  // characters actually copied.
  std::string path(size_t(length) + 1, '\0');
  const UINT got = DragQueryFile(drop, 0, path.data(), length + 1);
  path.resize(std::min<size_t>(got, length));
  return path;
}

CRearrangeListCtrl::CRearrangeListCtrl() = default;

CRearrangeListCtrl::~CRearrangeListCtrl() {
  // A drag image still held when the control is destroyed is ended here.
  if (drag_image) EndDragImage();
}

// Returning false lets PreTranslateMessage pass the Delete key on to the list.
bool CRearrangeListCtrl::OnDeleteKey() { return false; }

QWidget* CRearrangeListCtrl::MakeFace(const DialogItemData& item) {
  QWidget* face = CListCtrl::MakeFace(item);
  // File drops are registered once the window exists, so WM_DROPFILES reaches WindowProc.
  DragAcceptFiles(GetSafeHwnd(), TRUE);
  return face;
}

void CRearrangeListCtrl::NotifyParent(WPARAM code, LPARAM argument) {
  // The notification is sent synchronously, so any pointer passed in the argument is valid only
  // during the call.
  if (CWnd* parent = GetParent()) ::SendMessage(parent->GetSafeHwnd(), QVFRAME_NOTIFY, code, argument);
}

// ---- the protocol drag ----

bool CRearrangeListCtrl::AlwaysUpdateCursor() { return false; }
void CRearrangeListCtrl::SetDragCursor(bool accepted) { drag.SetCursorFor(accepted); }
void CRearrangeListCtrl::OnDragCursorChanged(bool) {}
void CRearrangeListCtrl::GetFeedbackRect(RECT* rect) { GetClientRect(rect); }
void CRearrangeListCtrl::ShowDragFeedback(POINT) {}
void CRearrangeListCtrl::HideDragFeedback(POINT) {}
int32_t CRearrangeListCtrl::GetDragKind(POINT) { return offered_kind; }
// The drop carries the dragged row's item data.
int32_t CRearrangeListCtrl::GetDropParam() { return int32_t(GetItemData(dragged_row)); }

void CRearrangeListCtrl::BeginDrag(POINT point) {
  // A drag already in progress is left alone.
  if (drag.dragging) return;
  drag.Begin(
      *this, GetDragKind(point),
      [this](bool accepted) {
        SetDragCursor(accepted);
        OnDragCursorChanged(accepted);
      },
      [this, point] {
        drag_origin = point;
        ShowDragFeedback(point);
      });
}

// A newly entered target does not take the focus, and the capture stays
// with the row drag, which releases it itself.
void CRearrangeListCtrl::DragMove(POINT point) {
  drag.Move(*this, point, false, [this] { return AlwaysUpdateCursor(); },
            [this](bool accepted) {
              SetDragCursor(accepted);
              OnDragCursorChanged(accepted);
            });
}

LRESULT CRearrangeListCtrl::EndDrag(POINT point, bool cancelled) {
  return drag.End(*this, point, cancelled, false, [this](POINT at) { HideDragFeedback(at); },
                  [this] { return GetDropParam(); });
}

void CRearrangeListCtrl::CancelDrag() { EndDrag(POINT{0, 0}, true); }

void CRearrangeListCtrl::DragTick() { drag.Tick(); }

// ---- reordering rows ----

void CRearrangeListCtrl::BeginRowDrag(int32_t row, POINT point) {
  // A row outside the list starts nothing.
  if (row < 0 || row >= GetItemCount()) return;
  dragged_row = row;
  if (offered_kind == 0) {
    // The row's picture: its bounds as a light box the pointer carries.
    RECT r{0, 0, 0, 0};
    GetItemRect(row, &r, LVIR_BOUNDS);
    const int32_t w = std::max<int32_t>(r.right - r.left, 1), h = std::max<int32_t>(r.bottom - r.top, 1);
    // A light box with darker top and bottom edges, at least 1×1 pixels, stands in for the row.
    std::vector<uint32_t> bits(size_t(w) * size_t(h), 0xFFE8E8E8u);
    for (int32_t x = 0; x < w; x++) bits[size_t(x)] = bits[size_t(h - 1) * size_t(w) + size_t(x)] = 0xFF808080u;
    HBITMAP picture = CreateBitmap(w, h, 1, 32, bits.data());
    drag_image = std::make_unique<CImageList>();
    drag_image->Create(w, h, ILC_COLOR32, 1, 0);
    drag_image->Add(picture, CLR_NONE);
    DeleteObject(picture);
    // Any previous drag image is ended before this one starts, with the image's hotspot 8 pixels
    // in from its top-left corner.
    EndDragImage();
    BeginDragImage(*drag_image, 0, 8, 8);
    POINT screen = point;
    ClientToScreen(&screen);
    DragImageEnter(nullptr, screen.x, screen.y);
  }
  reordering = 1;
  drop_row = -1;
  drop_window = GetSafeHwnd();
  if (offered_kind != 0) BeginDrag(point);
  NotifyParent(kNotifyRowDragBegan, 0);
  // The capture routes mouse moves and the button release here even outside the list.
  SetCapture();
}

void CRearrangeListCtrl::RowDragMove(POINT point) {
  if (!reordering) return;
  if (drag.dragging) DragMove(point);
  POINT screen = point;
  ClientToScreen(&screen);
  pointer_pos = screen;
  if (offered_kind == 0) {
    DragImageMove(screen.x, screen.y);
    DragImageShowNolock(FALSE);
  }
  drop_window = WindowFromPoint(screen);
  if (drop_window != nullptr) {
    ::ScreenToClient(drop_window, &pointer_pos);
    const int32_t hit = HitTest(pointer_pos);
    const int32_t top = GetTopIndex(), page = GetCountPerPage();
    // Auto-scroll: hovering the top visible row shows the row above it. Hovering the last visible
    // row shows the next one when more rows follow; with top 10 and 8 rows per page, hovering row
    // 17 brings row 18 into view.
    if (hit == top && top != 0) {
      EnsureVisible(top - 1, FALSE);
      UpdateWindow();
    } else if (hit >= 0 && top + page == hit + 1 && GetItemCount() != top + page) {
      EnsureVisible(hit + 1, FALSE);
      UpdateWindow();
    }
    // The drag image is hidden while the list scrolls and redraws, then shown again.
    if (offered_kind == 0) DragImageShowNolock(TRUE);
  }
}

void CRearrangeListCtrl::RowDragEnd(POINT point) {
  if (!reordering) return;
  if (drag.dragging) EndDrag(point, false);
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  KillTimer(1);
  KillTimer(3);
  reordering = 0;
  if (offered_kind == 0) {
    DragImageLeave(nullptr);
    EndDragImage();
    drag_image.reset();
  }
  POINT screen = point;
  ClientToScreen(&screen);
  drop_window = WindowFromPoint(screen);
  // Only a release over this list moves its row: another list under the
  // pointer has rows of its own, and its hit test says nothing of ours.
  if (drop_window == GetSafeHwnd()) MoveRow();
}

void CRearrangeListCtrl::MoveRow() {
  // The drop row is the one 10 pixels below the last pointer position. When no row is there, the
  // row goes to the end of the list.
  drop_row = HitTest(POINT{pointer_pos.x, pointer_pos.y + 10});
  char text[kTextLimit + 1] = {};
  LVITEM item;
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = dragged_row;
  item.pszText = text;
  item.cchTextMax = int32_t(sizeof text);
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // The row's text, image, item data and state are read before any change, and a failed read
  // leaves the list as it was.
  if (!GetItem(&item)) return;
  const UINT checkState = GetItemState(dragged_row, LVIS_STATEIMAGEMASK);
  if (drop_row < 0) drop_row = GetItemCount();
  item.iItem = drop_row;
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  const int32_t at = InsertItem(&item);
  if (at < 0) return;
  // The check image is kept as unchecked only when it was unchecked; any other state becomes
  // checked.
  SetItemState(at, checkState == kStateUnchecked ? kStateUnchecked : kStateChecked, LVIS_STATEIMAGEMASK);
  // Inserting at or above the original pushes the original down one row.
  if (at <= dragged_row) dragged_row++;
  for (int32_t column = 1; column < GetColumnCount(); column++)
    SetItemText(at, column, CutText(GetItemText(dragged_row, column)).c_str());
  // Index of the moved row once the original is deleted. Row 2 dropped at 5 ends at 4; row 5
  // dropped at 2 stays at 2.
  const int32_t moved = dragged_row < drop_row ? drop_row - 1 : drop_row;
  DeleteItem(dragged_row);
  NotifyParent(kNotifyRowMoved, moved);
}

// ---- messages ----

bool CRearrangeListCtrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    // Left-button and right-button drags both start a row drag.
    if (header->code == UINT(LVN_BEGINDRAG) || header->code == UINT(LVN_BEGINRDRAG)) {
      auto* drag = reinterpret_cast<NMLISTVIEW*>(header);
      BeginRowDrag(drag->iItem, drag->ptAction);
      *result = 0;
      return true;
    }
  }
  return CListCtrl::OnChildNotify(message, wparam, lparam, result);
}

LRESULT CRearrangeListCtrl::OnDragMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case QVDRAG_QUERY: {
      const int32_t kind = int32_t(wparam);
      // Cell and class-glyph drags are accepted from any window. The control's own offered kind is
      // accepted only from this list.
      if (kind == DRAGKIND_CELLS || kind == DRAGKIND_CLASSGLYPHS) return QVDRAG_ACCEPT;
      if (kind != 0 && kind == offered_kind && reinterpret_cast<HWND>(lparam) == GetSafeHwnd()) return QVDRAG_ACCEPT;
      return 0;
    }
    case QVDRAG_OVER: {
      const POINT* at = reinterpret_cast<const POINT*>(lparam);
      UINT flags = 0;
      const int32_t row = at != nullptr ? HitTest(*at, &flags) : -1;
      // Hovering over a row's label selects and focuses that row.
      if (row >= 0 && (flags & LVHT_ONITEMLABEL) != 0)
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      return 0;
    }
    case QVDRAG_END:
      drop_source = reinterpret_cast<HWND>(lparam);
      return 0;
    case QVDRAG_DROP:
      // A drop of cells is answered with a beep and clears the stored source, so the beep happens
      // once per end message.
      if (int32_t(wparam) == DRAGKIND_CELLS && drop_source != nullptr) {
        MessageBeep(MB_OK);
        drop_source = nullptr;
      }
      return 0;
    default: return 0;  // QVDRAG_ENTER, QVDRAG_LEAVE
  }
}

LRESULT CRearrangeListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case QVDRAG_QUERY:
    case QVDRAG_ENTER:
    case QVDRAG_LEAVE:
    case QVDRAG_OVER:
    case QVDRAG_END:
    case QVDRAG_DROP: return OnDragMessage(message, wparam, lparam);
    case WM_TIMER:
      // Only the drag timer is handled here; other timers go to the base list.
      if (wparam == kDragTimerId) {
        if (drag.dragging) DragTick();
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (reordering) {
        RowDragMove(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (reordering) {
        RowDragEnd(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      }
      break;
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      const std::string path = FirstDroppedPath(drop);
      // The path's text lives only until this handler returns.
      if (!path.empty()) NotifyParent(kNotifyFilesDropped, reinterpret_cast<LPARAM>(path.c_str()));
      // The drop handle is always released, even when no path was found.
      DragFinish(drop);
      return 0;
    }
    default: break;
  }
  return CListCtrl::WindowProc(message, wparam, lparam);
}

BOOL CRearrangeListCtrl::PreTranslateMessage(MSG* message) {
  // Delete is consumed only when OnDeleteKey returns true.
  if (message->message == WM_KEYDOWN && message->wParam == WPARAM(VK_DELETE) && OnDeleteKey()) return TRUE;
  return CListCtrl::PreTranslateMessage(message);
}
