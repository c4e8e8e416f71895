// The list view in report mode: columns, rows of texts with item data,
// selection, check boxes, sorting by a callback, texts asked of the parent
// (LPSTR_TEXTCALLBACK, LVN_GETDISPINFO) and label editing. Every change of
// a row's state, the user's or the program's, is told to the parent as
// WM_NOTIFY LVN_ITEMCHANGED with the old and the new state: rows that lose
// a state first, then rows that gain one. The program's changes are told
// at once; a user's action is told when it is complete (from the queue).
// Rows may show a picture of an image list. Dragging a row with a mouse
// button sends LVN_BEGINDRAG (LVN_BEGINRDRAG for the right button); while
// the list holds the capture, the pointer's moves and the button's release
// come to the list as WM_MOUSEMOVE and WM_LBUTTONUP / WM_RBUTTONUP (client
// coordinates), so the program can move the row where it is dropped.
// A click on a column's heading sends LVN_COLUMNCLICK (iItem -1, iSubItem
// the column) so the program can sort the rows by it. A double click on a
// row sends NM_DBLCLK (NMITEMACTIVATE: the row and its column), after the
// selection it made has been told.
// An owner-data list (LVS_OWNERDATA, the template's OWNERDATA flag) holds
// no rows: the program sets the row count (SetItemCount) and keeps the rows
// itself; the list asks for the text of a cell (LVN_GETDISPINFO, iItem the
// row, lParam 0) only while the cell is shown, so any number of rows fills
// at once. Rows have selection and focus states only; the program sorts,
// inserts and deletes by changing its rows and setting the count again
// (which clears the states), and has changed rows shown anew with
// RedrawItems. Row texts, item data, pictures, check boxes, custom drawing,
// label editing and SortItems are not offered.
// Custom drawing (custom_draw.h, NMLVCUSTOMDRAW): the view's stage, each
// row's when asked (CDRF_NOTIFYITEMDRAW), each cell's when the row asks
// (CDRF_NOTIFYSUBITEMDRAW), and the post-paint stages on request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/controls.h"

class CImageList;
class OwnerDataModel;
class QRect;
class QTreeView;
struct NMLVCUSTOMDRAW;

constexpr int32_t LVN_ITEMCHANGED = -101;
constexpr int32_t LVN_GETDISPINFO = -150;
constexpr int32_t LVN_BEGINLABELEDIT = -105;
constexpr int32_t LVN_ENDLABELEDIT = -106;
constexpr int32_t LVN_BEGINDRAG = -109;
constexpr int32_t LVN_BEGINRDRAG = -111;
constexpr int32_t LVN_COLUMNCLICK = -108;
constexpr int32_t NM_DBLCLK = -3;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;  // check boxes: 0x1000 off, 0x2000 on
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;

// The style of an owner-data list: the template item flag OWNERDATA (the
// one item flag only list views take).
constexpr uint32_t LVS_OWNERDATA = 0x10000;

constexpr int32_t LVSIL_NORMAL = 0;
constexpr int32_t LVSIL_SMALL = 1;
constexpr int32_t LVSIL_STATE = 2;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEM = 0x000E;

constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_ICON = 1;
constexpr UINT LVIR_LABEL = 2;

// The views of a list: large pictures, the details table (every column
// under its heading) or the list of names with small pictures.
constexpr uint32_t LV_VIEW_ICON = 0;
constexpr uint32_t LV_VIEW_DETAILS = 1;
constexpr uint32_t LV_VIEW_LIST = 3;

constexpr uint32_t LVS_EX_GRIDLINES = 0x00000001;
constexpr uint32_t LVS_EX_CHECKBOXES = 0x00000004;
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x00000020;

// The text a row gets when the parent supplies it on demand.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(intptr_t{-1});

struct NMLISTVIEW {
  NMHDR hdr;
  int32_t iItem = -1;
  int32_t iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{0, 0};
  uintptr_t lParam = 0;
};
// NM_DBLCLK carries the row double-clicked, its column, the centre of that
// cell in the list's client area and the row's item data.
using NMITEMACTIVATE = NMLISTVIEW;

struct LVITEM {
  UINT mask = 0;
  int32_t iItem = 0;
  int32_t iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr;  // LVN_GETDISPINFO: the parent writes here (cchTextMax bytes)
  int32_t cchTextMax = 0;
  int32_t iImage = -1;  // LVIF_IMAGE: the row's picture in the small image list
  uintptr_t lParam = 0;
};

struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};

// Sorting callback: a negative answer puts the row of data1 first.
using PFNLVCOMPARE = int32_t (*)(uintptr_t data1, uintptr_t data2, uintptr_t sortData);

class CListCtrl : public CHostControl {
 public:
  // A report of state changes still queued for the face is dropped: the
  // face may outlive the control by a turn of the queue.
  ~CListCtrl() override;
  int32_t InsertColumn(int32_t column, const char* heading, int32_t width = 80);
  int32_t GetColumnCount() const;
  BOOL SetColumnWidth(int32_t column, int32_t width);
  int32_t GetColumnWidth(int32_t column) const;
  // Answers the new row's index; `text` may be LPSTR_TEXTCALLBACK.
  int32_t InsertItem(int32_t index, const char* text);
  int32_t InsertItem(int32_t index, const char* text, int32_t image);
  // A row from the fields `item.mask` names (text, image, item data,
  // state); -1 when it cannot be made.
  int32_t InsertItem(const LVITEM* item);
  // Appends `count` rows at once, every column's text asked of the parent
  // (LPSTR_TEXTCALLBACK) and row i's item data data[i]: one change of the
  // list for all of them, so tens of thousands of rows fill at once.
  void AppendCallbackItems(const uintptr_t* data, int32_t count);
  // An owner-data list's row count: every row's state is cleared and the
  // shown rows are asked for again. Other lists ignore it.
  void SetItemCount(int32_t count);
  // Shows rows first..last anew (an owner-data list asks for their texts).
  BOOL RedrawItems(int32_t first, int32_t last);
  // Whether the list is an owner-data list.
  bool IsOwnerData() const { return ownerRows_ != nullptr; }
  // Reads (GetItem) or changes (SetItem) the fields item->mask names of
  // row iItem (the text of column iSubItem).
  BOOL GetItem(LVITEM* item) const;
  BOOL SetItem(const LVITEM* item);
  // The image list of the row pictures (LVSIL_SMALL; LVSIL_NORMAL for the
  // icon view) or the check boxes' (LVSIL_STATE); the caller keeps it.
  // Answers the previous one.
  CImageList* SetImageList(CImageList* images, int32_t kind);
  CImageList* GetImageList(int32_t kind) const;
  // The row at a point in client coordinates (-1: none), with LVHT_ flags.
  int32_t HitTest(POINT point, UINT* flags = nullptr) const;
  BOOL GetItemRect(int32_t index, RECT* rect, UINT code) const;
  int32_t GetTopIndex() const;
  int32_t GetCountPerPage() const;
  BOOL EnsureVisible(int32_t index, BOOL partialOK);
  BOOL DeleteItem(int32_t index);
  BOOL DeleteAllItems();
  int32_t GetItemCount() const;
  BOOL SetItemText(int32_t index, int32_t column, const char* text);
  // The shown text (asked of the parent for a callback text).
  std::string GetItemText(int32_t index, int32_t column) const;
  BOOL SetItemData(int32_t index, uintptr_t data);
  uintptr_t GetItemData(int32_t index) const;
  BOOL SetItemState(int32_t index, UINT state, UINT mask);  // index -1: every row
  UINT GetItemState(int32_t index, UINT mask) const;
  int32_t GetNextItem(int32_t start, UINT flags) const;
  BOOL GetCheck(int32_t index) const;
  BOOL SetCheck(int32_t index, BOOL check = 1);
  void SetExtendedStyle(uint32_t style);
  uint32_t GetExtendedStyle() const { return extended_; }
  // Outside the details view only the first column shows, without
  // headings; the icon view shows the pictures of the LVSIL_NORMAL list.
  BOOL SetView(uint32_t view);
  uint32_t GetView() const { return view_; }
  BOOL SortItems(PFNLVCOMPARE compare, uintptr_t sortData);
  // Starts editing the first column's text of the row (LVN_BEGINLABELEDIT
  // may refuse); the edit ends with EndLabelEdit or when the user leaves it.
  BOOL EditLabel(int32_t index);
  // Ends the label edit as the user would: with the text, or cancelled.
  // LVN_ENDLABELEDIT tells the parent (pszText null when cancelled); a
  // nonzero answer keeps the new text.
  void EndLabelEdit(const char* text);
  // A click on the heading of `column`, as the user would make it: the
  // parent hears LVN_COLUMNCLICK.
  void ClickColumn(int32_t column);
  // A double click on `row` (in `column`, at `at` in client coordinates),
  // as the user would make it: the parent hears NM_DBLCLK.
  void DoubleClickRow(int32_t row, int32_t column = 0, POINT at = POINT{0, 0});

  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  QWidget* MakeFaceOwnerData(const DialogItemData& item);
  void WatchDoubleClicks(QTreeView* view);
  friend class ListViewFace;
  friend class ListDragWatch;
  // Compares each row's state with what the parent last heard and tells it.
  void ReportStateChanges();
  void ShowImage(int32_t index);
  // The columns, headings and picture size of the view in force.
  void ApplyView();
  CImageList* ShownImages() const;
  // A row drag the user started with `button` (1 left, 2 right).
  void BeginDrag(int32_t index, POINT at, int32_t button);
  UINT StateOf(int32_t index) const;
  // A custom-draw notice of a row's stage over `area` (rc from 0, 0).
  NMLVCUSTOMDRAW CustomDrawOf(int32_t row, DWORD stage, const QRect& area) const;
  LRESULT Send(NMHDR* header);

  std::vector<UINT> heard_;  // per row, the state the parent knows
  OwnerDataModel* ownerRows_ = nullptr;  // an owner-data list's rows (the face owns it)
  CImageList* smallImages_ = nullptr;
  CImageList* stateImages_ = nullptr;
  CImageList* normalImages_ = nullptr;
  uint32_t view_ = LV_VIEW_DETAILS;
  uint32_t extended_ = 0;
  int32_t editing_ = -1;
  bool reporting_ = false;
  bool reportPending_ = false;
};
