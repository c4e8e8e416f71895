/*
 * Draws and drives a tree view whose rows are check boxes, radio buttons, expandable groups and
 * entry lines, all painted by the control itself through custom draw. Each item's data packs its
 * kind in the high 16 bits and its state bits (checked, disabled, expanded) in the low 16. DrawRow
 * records each row's expander, check and text rectangles in layouts_, and OnRowsPress hit-tests a
 * press against them, so a row must have been painted before a press on its box can act. Checking
 * an item enables its children's branches; a radio also clears its sibling radios and disables
 * their branches. A double-clicked entry line opens a label editor whose text becomes a new item
 * inserted after it.
 */
#include "ui/option_tree.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/host/custom_draw.h"

namespace {

// Kind occupies bits 16 to 31 of the item data and state bits 0 to 15: kind 0x0003 with state
// 0x0001 is stored as 0x00030001.
constexpr uint32_t kKindShift = 16;

// Half-open: a point on the right or bottom edge lies outside, as with Windows rectangles.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The expander's arrow: down when open, right when closed.
void DrawArrow(HDC dc, const RECT& box, bool open, COLORREF color) {
  HPEN pen = CreatePen(0, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  const int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Four strokes, each one pixel shorter at both ends, make a solid triangle: when open,
  // horizontal strokes of 7, 5, 3 and 1 pixels stepping down; when closed, vertical strokes
  // stepping right.
  for (int32_t i = 0; i < 4; i++) {
    if (open) {
      MoveToEx(dc, cx - 3 + i, cy - 2 + i, nullptr);
      LineTo(dc, cx + 4 - i, cy - 2 + i);
    } else {
      MoveToEx(dc, cx - 2 + i, cy - 3 + i, nullptr);
      LineTo(dc, cx - 2 + i, cy + 4 - i);
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A check box or radio button square with its mark, greyed when inactive.
void DrawSquare(HDC dc, RECT box, bool radio, bool checked, bool inactive) {
  // The inset is a fifth of the height, at least 2: a 16-pixel row gives an inset of 3, so a 10 by
  // 10 box.
  const int32_t inset = std::max<int32_t>(2, (box.bottom - box.top) / 5);
  box = RECT{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
  const COLORREF frame = inactive ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
  HPEN pen = CreatePen(0, 1, frame);
  HBRUSH fill = CreateSolidBrush(inactive ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, fill);
  if (radio)
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
  else
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
  // The mark brush is swapped back for fill before it is deleted, because a GDI object still
  // selected into a dc must not be deleted.
  if (checked) {
    HBRUSH mark = CreateSolidBrush(frame);
    SelectObject(dc, mark);
    const int32_t m = std::max<int32_t>(2, (box.right - box.left) / 4);
    if (radio) {
      Ellipse(dc, box.left + m, box.top + m, box.right - m, box.bottom - m);
    } else {
      // A tick of three strokes.
      const int32_t w = box.right - box.left, h = box.bottom - box.top;
      // Each pass draws the tick's two strokes; the second pass, one pixel lower, thickens them to
      // two pixels.
      for (int32_t t = 0; t < 2; t++) {
        MoveToEx(dc, box.left + w / 4, box.top + h / 2 + t - 1, nullptr);
        LineTo(dc, box.left + w / 2 - 1, box.bottom - h / 4 + t - 1);
        LineTo(dc, box.right - w / 5, box.top + h / 4 + t - 1);
      }
    }
    SelectObject(dc, fill);
    DeleteObject(mark);
  }
  // Puts the dc's own pen and brush back before deleting the ones made here.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(fill);
}

}  // namespace

// The background fills the whole control and every row, and is the text's background unless the
// row is highlighted.
CCustomTreeCtrl::CCustomTreeCtrl() : m_background(GetSysColor(COLOR_WINDOW)) {}
CCustomTreeCtrl::~CCustomTreeCtrl() = default;

HTREEITEM CCustomTreeCtrl::InsertOption(HTREEITEM parent, HTREEITEM after, const char* text, uint16_t kind) {
  HTREEITEM item = InsertItem(text, parent, after);
  // A new option's state bits are all 0: unchecked, enabled, not expanded.
  if (item != nullptr) SetItemData(item, uintptr_t(uint32_t(kind) << kKindShift));
  return item;
}

uint16_t CCustomTreeCtrl::KindOf(HTREEITEM item) const { return uint16_t(uint32_t(GetItemData(item)) >> kKindShift); }
uint16_t CCustomTreeCtrl::StateOf(HTREEITEM item) const { return uint16_t(GetItemData(item) & 0xFFFF); }

void CCustomTreeCtrl::SetState(HTREEITEM item, uint16_t state) {
  // The state's 16-bit type keeps it from spilling into the kind bits.
  SetItemData(item, uintptr_t(uint32_t(KindOf(item)) << kKindShift | state));
}

void CCustomTreeCtrl::SetCheck(HTREEITEM item, bool checked) {
  // Items that are neither check box nor radio are ignored; unlike Toggle, this neither looks at
  // the disabled bit nor touches children or siblings.
  if (!(KindOf(item) & (kCheckBox | kRadio))) return;
  const uint16_t state = StateOf(item);
  SetState(item, checked ? uint16_t(state | kChecked) : uint16_t(state & ~kChecked));
  InvalidateItem(item);
}

bool CCustomTreeCtrl::GetCheck(HTREEITEM item) const {
  return (KindOf(item) & (kCheckBox | kRadio)) && (StateOf(item) & kChecked);
}

bool CCustomTreeCtrl::IsDisabled(HTREEITEM item) const { return (StateOf(item) & kDisabled) != 0; }

// Values live in values_, keyed by item handle, apart from the item data that holds kind and
// state; the result is always true.
bool CCustomTreeCtrl::SetItemValue(HTREEITEM item, void* value) {
  values_[item] = value;
  return true;
}

void* CCustomTreeCtrl::GetItemValue(HTREEITEM item) const {
  auto it = values_.find(item);
  return it == values_.end() ? nullptr : it->second;
}

const CCustomTreeCtrl::LAYOUT* CCustomTreeCtrl::LayoutOf(HTREEITEM item) const {
  auto it = layouts_.find(item);
  return it == layouts_.end() ? nullptr : &it->second;
}

// Repaints the item and every visible descendant: a collapsed child is repainted, but its own
// hidden children are not visited.
void CCustomTreeCtrl::RepaintBranch(HTREEITEM item) {
  InvalidateItem(item);
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    if (ItemHasChildren(child) && (GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED))
      RepaintBranch(child);
    else
      InvalidateItem(child);
  }
}

// Sets or clears the disabled bit on the item and, recursively, on every descendant, expanded or
// not; each level also repaints its branch, so visible rows are invalidated more than once.
void CCustomTreeCtrl::EnableBranch(HTREEITEM item, bool enable) {
  const uint16_t state = StateOf(item);
  SetState(item, enable ? uint16_t(state & ~kDisabled) : uint16_t(state | kDisabled));
  RepaintBranch(item);
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
    EnableBranch(child, enable);
}

void CCustomTreeCtrl::Toggle(HTREEITEM item) {
  // A null, disabled or non-check item ignores the press.
  if (item == nullptr || IsDisabled(item) || !(KindOf(item) & (kCheckBox | kRadio))) return;
  const uint16_t state = uint16_t(StateOf(item) ^ kChecked);
  SetState(item, state);
  InvalidateItem(item);
  // Unchecking stops here: the children keep whatever enabled state they had.
  if (!(state & kChecked)) return;
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
    EnableBranch(child, true);
  HTREEITEM parent = GetParentItem(item);
  // Only a radio with a parent clears its siblings; radios at the root are not exclusive.
  if (!(KindOf(item) & kRadio) || parent == nullptr) return;
  for (HTREEITEM other = GetChildItem(parent); other != nullptr; other = GetNextSiblingItem(other)) {
    // Siblings that are not radios, such as check boxes, are left untouched.
    if (other == item || !(KindOf(other) & kRadio)) continue;
    // Sibling radios are cleared directly rather than through Toggle, so a disabled sibling is
    // cleared too, and their child branches are disabled.
    SetState(other, uint16_t(StateOf(other) & ~kChecked));
    RepaintBranch(other);
    for (HTREEITEM child = GetChildItem(other); child != nullptr; child = GetNextSiblingItem(child))
      EnableBranch(child, false);
  }
}

bool CCustomTreeCtrl::OnRowsPress(POINT point, bool doubleClick) {
  HTREEITEM item = HitTest(point);
  // Returning true treats a press below the last row like a handled one.
  if (item == nullptr) return true;  // below the last row: nothing happens
  if (doubleClick && (KindOf(item) & kEntryLine)) {
    // escapePressed_ is reset before EditLabel, since TVN_ENDLABELEDIT reads it to decide whether
    // to reopen the line.
    editItem_ = item;
    escapePressed_ = false;
    EditLabel(item);
    return true;
  }
  RECT row;
  const LAYOUT* layout = LayoutOf(item);
  if (layout != nullptr && GetItemRect(item, &row)) {
    const POINT inRow{point.x - row.left, point.y - row.top};
    // The check box is tested before the expander; only a check box or radio has a non-empty check
    // rectangle.
    if ((KindOf(item) & (kCheckBox | kRadio)) && Inside(layout->check, inRow)) {
      Toggle(item);
      return true;
    }
    if (ItemHasChildren(item) && Inside(layout->expander, inRow)) {
      // open is true when the item is now collapsed, so the press expands it, and the kExpanded
      // bit is kept in step here without relying on a notification.
      const bool open = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) == 0;
      Expand(item, open ? TVE_EXPAND : TVE_COLLAPSE);
      SetState(item, open ? uint16_t(StateOf(item) | kExpanded) : uint16_t(StateOf(item) & ~kExpanded));
      return true;
    }
  }
  return false;
}

void CCustomTreeCtrl::CancelEntry() {
  escapePressed_ = true;
  // The flag is set before the edit ends, so the TVN_ENDLABELEDIT this triggers does not reopen
  // the line.
  if (GetEditedItem() != nullptr) EndEditLabelNow(nullptr);
}

bool CCustomTreeCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  if (message != WM_NOTIFY) return false;
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  switch (int32_t(header->code)) {
    case NM_CUSTOMDRAW:
      *result = CustomDraw(header);
      return true;
    case TVN_BEGINLABELEDIT: {
      auto* info = reinterpret_cast<NMTVDISPINFO*>(lparam);
      // Only an entry line's label opens for typing.
      *result = (KindOf(info->item.hItem) & kEntryLine) ? 0 : 1;
      if (*result == 0) SetFocus();
      return true;
    }
    case TVN_ENDLABELEDIT: {
      auto* info = reinterpret_cast<NMTVDISPINFO*>(lparam);
      *result = 0;  // the entry line keeps its own text
      HTREEITEM line = info->item.hItem;
      if (info->item.pszText == nullptr || !(KindOf(line) & kEntryLine)) return true;
      std::string typed(info->item.pszText);
      // Typed text longer than kEntryLength is cut to that length; empty text inserts nothing.
      if (typed.size() > kEntryLength) typed.resize(kEntryLength);
      // The new item has kind 0, a plain row, inserted right after the entry line under the same
      // parent, or at the root.
      if (!typed.empty()) InsertOption(GetParentItem(line) ? GetParentItem(line) : TVI_ROOT, line, typed.c_str(), 0);
      // Reopens the entry line for the next text unless Escape ended the edit, so entries can be
      // typed one after another.
      if (!escapePressed_) EditLabel(line);
      return true;
    }
    case TVN_ITEMEXPANDED: {
      auto* change = reinterpret_cast<NMTREEVIEW*>(lparam);
      // Keeps kExpanded in step when the tree is opened or closed by mouse or keyboard.
      const uint16_t state = StateOf(change->itemNew.hItem);
      SetState(change->itemNew.hItem,
               change->action == TVE_EXPAND ? uint16_t(state | kExpanded) : uint16_t(state & ~kExpanded));
      return false;  // the dialog hears it too
    }
    default:
      return false;
  }
}

LRESULT CCustomTreeCtrl::CustomDraw(NMHDR* header) {
  auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
  // At the start of each paint the whole control is filled with m_background, and a notice is then
  // asked for every item.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    HBRUSH brush = CreateSolidBrush(m_background);
    FillRect(draw->nmcd.hdc, &draw->nmcd.rc, brush);
    DeleteObject(brush);
    return CDRF_NOTIFYITEMDRAW;
  }
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    DrawRow(draw->nmcd.hdc, reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec), draw->nmcd.rc, draw->iLevel,
            (draw->nmcd.uItemState & CDIS_FOCUS) != 0);
    // DrawRow has painted the whole row, so the tree draws nothing of its own.
    return CDRF_SKIPDEFAULT;
  }
  return CDRF_DODEFAULT;
}

void CCustomTreeCtrl::DrawRow(HDC dc, HTREEITEM item, const RECT& row, int32_t level, bool focused) {
  // operator[] creates the layout on a row's first paint; OnRowsPress finds none for a row never
  // painted.
  LAYOUT& layout = layouts_[item];
  // The highlight shows only on the focused row, and only when its kind asks for selection.
  const bool highlight = focused && (KindOf(item) & kShowSelection);
  const COLORREF text = highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : (IsDisabled(item) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT));
  const COLORREF back = highlight ? GetSysColor(COLOR_HIGHLIGHT) : m_background;
  // The whole row gets the background even when highlighted; only the text rectangle gets the
  // highlight colour.
  HBRUSH rowBrush = CreateSolidBrush(m_background);
  FillRect(dc, &row, rowBrush);
  DeleteObject(rowBrush);
  const int32_t side = row.bottom - row.top;
  // The custom-draw level counts from 0 at the root: with an indent of 19 and level 2, the
  // expander starts 38 pixels in.
  int32_t x = row.left + GetIndent() * level;
  // The expander is a square of the row's height; its rectangle is stored even without children,
  // but OnRowsPress checks for children first.
  layout.expander = RECT{x, row.top, x + side, row.bottom};
  if (ItemHasChildren(item))
    DrawArrow(dc, layout.expander, (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0,
              GetSysColor(COLOR_WINDOWTEXT));
  x += side + 4;
  // Reset to empty for rows without a box, and Inside never matches an empty rectangle.
  layout.check = RECT{0, 0, 0, 0};
  if (KindOf(item) & (kCheckBox | kRadio)) {
    layout.check = RECT{x, row.top, x + side, row.bottom};
    DrawSquare(dc, layout.check, (KindOf(item) & kRadio) != 0, (StateOf(item) & kChecked) != 0, IsDisabled(item));
    x += side + 4;
  }
  const std::string label = GetItemText(item);
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, label.c_str(), int32_t(label.size()), &extent);
  // The text rectangle is only as wide as the label, cut at the row's right edge, so the highlight
  // covers the label and no more.
  layout.text = RECT{x, row.top, std::min<int32_t>(x + extent.cx, row.right), row.bottom};
  HBRUSH textBrush = CreateSolidBrush(back);
  FillRect(dc, &layout.text, textBrush);
  DeleteObject(textBrush);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  RECT area = layout.text;
  // DT_END_ELLIPSIS shortens a label that the cut rectangle cannot hold.
  DrawText(dc, label.c_str(), int32_t(label.size()), &area, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}
