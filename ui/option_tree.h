// The option tree: a tree whose items may carry a check box or a radio
// button, may be disabled, and may be an entry line on which the user types
// values that become new items. It draws every row itself (expander,
// square, text). Checking an item enables what lies below it; choosing a
// radio button clears its sibling radio buttons and disables what lies below
// them. Each item's data word holds its kind (high 16 bits) and its state
// (low 16 bits); the owner keeps one pointer per item in the values map.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/host/tree_view.h"

class CCustomTreeCtrl : public CTreeCtrl {
 public:
  // Kinds (the high word of the item's data).
  enum Kind : uint16_t {
    kEntryLine = 0x1,      // its label can be edited to add new items
    kCheckBox = 0x2,
    kRadio = 0x4,
    kShowSelection = 0x8,  // the selection shows while the item has the focus
  };
  // States (the low word).
  enum State : uint16_t { kExpanded = 0x1, kChecked = 0x2, kDisabled = 0x4 };
  // The longest value typed on an entry line.
  static constexpr size_t kEntryLength = 6;

  CCustomTreeCtrl();
  ~CCustomTreeCtrl() override;

  // An item with the text and the kind, its state 0.
  HTREEITEM InsertOption(HTREEITEM parent, HTREEITEM after, const char* text, uint16_t kind);
  // Sets or clears the mark of a check box or radio button item and repaints
  // its row; siblings and the items below stay as they are.
  void SetCheck(HTREEITEM item, bool checked);
  // True for an existing check box or radio button item that is checked.
  bool GetCheck(HTREEITEM item) const;
  bool IsDisabled(HTREEITEM item) const;
  uint16_t KindOf(HTREEITEM item) const;
  uint16_t StateOf(HTREEITEM item) const;
  // The owner's value of an item (null when it has none).
  bool SetItemValue(HTREEITEM item, void* value);
  void* GetItemValue(HTREEITEM item) const;

  // What a click on an item's square does: flips it (not when disabled or
  // neither a check box nor a radio button); a checked item enables all
  // below it, a checked radio button also clears and disables its sibling
  // radio buttons' branches (top-level radio buttons exclude nothing).
  void Toggle(HTREEITEM item);
  // Enables or disables the item and everything below it.
  void EnableBranch(HTREEITEM item, bool enable);

  // Where an item was last drawn, in row coordinates: its expander, its
  // square and its text (empty before its first drawing).
  struct LAYOUT {
    RECT expander{0, 0, 0, 0};
    RECT check{0, 0, 0, 0};
    RECT text{0, 0, 0, 0};
  };
  const LAYOUT* LayoutOf(HTREEITEM item) const;
  COLORREF m_background;

  // The mouse: a press on the rows' area (see CTreeCtrl).
  bool OnRowsPress(POINT point, bool doubleClick) override;
  // Whether the entry line's editor closed through Escape.
  bool EscapePressed() const { return escapePressed_; }
  // Escape typed in the open editor: it closes without adding.
  void CancelEntry();

 protected:
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  LRESULT CustomDraw(NMHDR* header);
  void DrawRow(HDC dc, HTREEITEM item, const RECT& row, int32_t level, bool focused);
  void SetState(HTREEITEM item, uint16_t state);
  void RepaintBranch(HTREEITEM item);

  HTREEITEM editItem_ = nullptr;
  std::map<HTREEITEM, LAYOUT> layouts_;
  bool escapePressed_ = false;
  std::map<HTREEITEM, void*> values_;
};
