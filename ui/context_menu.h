// Context menus with the user's macros: a menu resource's sub-menu (or a
// menu the caller holds) shown at a point, with a "Macro" sub-menu of the
// system macros the scripting host offers for the window's kind.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/menu.h"

// The scripting host's system macro list, installed by the host once its
// runtime has loaded. Without one, menus show no macros.
class SYSTEM_MACRO_LIST {
 public:
  virtual ~SYSTEM_MACRO_LIST() = default;
  // The number of macros of a kind; also restarts the search of FindNext.
  virtual int32_t Count(int32_t kind) = 0;
  // The index of the next entry of the kind (from the start when asked),
  // -1 when none.
  virtual int32_t FindNext(int32_t kind, bool restart) = 0;
  // The entry's position among the entries of its kind, from 0 (-1 when
  // it is not of the kind).
  virtual int32_t FindInRange(int32_t kind, int32_t entry) = 0;
  // The entry's title (Windows-1252).
  virtual std::string Title(int32_t entry) = 0;
};

// Null: no runtime. Answers the list before.
SYSTEM_MACRO_LIST* SetSystemMacroList(SYSTEM_MACRO_LIST* list);

// The first command of the macro items: a macro gets 11000 + kind + its
// position among the macros of its kind.
constexpr UINT ID_MACRO_FIRST = 11000;

// Shows sub-menu `subMenu` of the menu resource `menuId` at a screen point
// for `owner`, which receives the chosen command. Each menu is loaded once
// and kept, so that what a showing appends is found again by the next one.
// Kind -1: no macros. Nothing happens without such a menu or sub-menu.
void ShowContextMenu(UINT menuId, int32_t subMenu, int32_t x, int32_t y, int32_t kind, CWnd* owner);
// The same for a menu the caller holds: what an earlier showing appended
// (a trailing "Macro" sub-menu, then a trailing separator) is removed
// first, then the macros of the kind are appended.
void TrackContextMenu(CMenu* menu, int32_t x, int32_t y, int32_t kind, CWnd* owner);
void TrackMenuObject(CMenu& menu, int32_t x, int32_t y, int32_t kind, CWnd* owner);
