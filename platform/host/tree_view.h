// The tree view: items with texts and item data under parents, expanding
// and collapsing, check boxes, selection and label editing. The parent
// hears through WM_NOTIFY: TVN_SELCHANGING (a nonzero answer keeps the
// old selection) and TVN_SELCHANGED with the old and the new item,
// TVN_ITEMEXPANDING (a nonzero answer refuses) and TVN_ITEMEXPANDED,
// TVN_BEGINLABELEDIT and TVN_ENDLABELEDIT (a nonzero answer keeps the text).
// Custom drawing (custom_draw.h): NM_CUSTOMDRAW before the tree paints
// (CDDS_PREPAINT) and, when that asks for CDRF_NOTIFYITEMDRAW, before each
// row (CDDS_ITEMPREPAINT, NMTVCUSTOMDRAW over the whole row with its level),
// where the handler may draw the row itself or change its colours; a
// CDRF_NOTIFYPOSTPAINT answer brings CDDS_POSTPAINT after the tree or
// CDDS_ITEMPOSTPAINT after the row, over what was painted.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/controls.h"

struct HTREEITEM__;
using HTREEITEM = HTREEITEM__*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(intptr_t{-0x10000});
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(intptr_t{-0x0FFFF});
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(intptr_t{-0x0FFFE});

constexpr int32_t TVN_SELCHANGING = -401;
constexpr int32_t TVN_SELCHANGED = -402;
constexpr int32_t TVN_ITEMEXPANDING = -405;
constexpr int32_t TVN_ITEMEXPANDED = -406;
constexpr int32_t TVN_BEGINLABELEDIT = -410;
constexpr int32_t TVN_ENDLABELEDIT = -411;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVC_UNKNOWN = 0x0000;  // the program's change
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

struct TVITEM {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr;
  int32_t cchTextMax = 0;
  uintptr_t lParam = 0;
};
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;  // TVC_ for selection, TVE_ for expanding
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag{0, 0};
};
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};

class CTreeCtrl : public CHostControl {
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;

  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  uint32_t GetCount() const;
  std::string GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  BOOL SetItemData(HTREEITEM item, uintptr_t data);
  uintptr_t GetItemData(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  BOOL Expand(HTREEITEM item, UINT code);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  HTREEITEM GetSelectedItem() const;
  BOOL SelectItem(HTREEITEM item);
  // Check boxes (made with SetCheckBoxes before items are added).
  void SetCheckBoxes(bool checks) { checks_ = checks; }
  BOOL GetCheck(HTREEITEM item) const;
  BOOL SetCheck(HTREEITEM item, BOOL check = 1);
  BOOL EditLabel(HTREEITEM item);
  void EndEditLabelNow(const char* text);  // null: cancelled
  // The item whose label is being edited, or null.
  HTREEITEM GetEditedItem() const { return editing_; }
  // Rows in the coordinates of the rows' area (the tree's client area
  // without its frame): the item under a point (null for none), an item's
  // whole row (false when the item is unknown or not shown), the indent of
  // one level.
  HTREEITEM HitTest(POINT point) const;
  BOOL GetItemRect(HTREEITEM item, RECT* rect) const;
  int32_t GetIndent() const;
  // Repaints the item's row.
  void InvalidateItem(HTREEITEM item);

  // A mouse button pressed (or double-clicked) on the rows' area, before
  // the tree handles it; true takes the press. The left button only.
  virtual bool OnRowsPress(POINT point, bool doubleClick) {
    (void)point, (void)doubleClick;
    return false;
  }

  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  struct Items;
  LRESULT Send(NMHDR* header);
  // Asks the parent about a change the user starts; false refuses it.
  bool AskSelect(HTREEITEM to, UINT action);
  bool AskExpand(HTREEITEM item, UINT code);
  std::unique_ptr<Items> items_;
  bool checks_ = false;
  HTREEITEM editing_ = nullptr;
  int32_t quiet_ = 0;
};
