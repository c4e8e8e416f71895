/*
 * Adds a sub-menu of the scripting host's system macros to context menus before showing them. Each
 * showing first strips what an earlier showing appended, then walks the installed macro list for
 * the window's kind and appends a separator and the popup. Menus loaded from resources are cached
 * in a function-level map for the rest of the run, so the stripping finds the earlier additions.
 * The macro list is a single file-level pointer that SetSystemMacroList swaps.
 */
#include "ui/context_menu.h"

#include <map>
#include <memory>

#include "ui/res_string.h"

namespace {

constexpr uint32_t kMacroText = 56568;

SYSTEM_MACRO_LIST* macroList = nullptr;

// The registered menus by resource id, loaded on first use and kept.
std::map<UINT, std::unique_ptr<CMenu>>& LoadedMenus() {
  static std::map<UINT, std::unique_ptr<CMenu>> menus;
  return menus;
}

void RemoveAppendedMacros(CMenu& menu, const std::string& macroText) {
  int32_t count = menu.GetMenuItemCount();
  if (count > 0) {
    // Only a trailing popup whose text equals the macro title counts as an earlier addition. After
    // that, any trailing separator is removed, whether or not a popup was.
    const CMenu::Item& last = menu.Items()[static_cast<size_t>(count - 1)];
    if ((last.flags & MF_POPUP) && last.text == macroText) menu.DeleteMenu(UINT(count - 1), MF_BYPOSITION);
  }
  count = menu.GetMenuItemCount();
  if (count > 0 && (menu.Items()[static_cast<size_t>(count - 1)].flags & MF_SEPARATOR))
    menu.DeleteMenu(UINT(count - 1), MF_BYPOSITION);
}

void AppendMacros(CMenu& menu, int32_t kind, const std::string& macroText) {
  if (kind < 0 || !macroList) return;
  int32_t n = macroList->Count(kind);
  if (n <= 0) return;
  auto macros = std::make_unique<CMenu>();
  bool restart = true;  // Count restarted the search
  for (int32_t k = 0; k < n; ++k) {
    int32_t entry = macroList->FindNext(kind, restart);
    restart = false;
    if (entry < 0) break;
    int32_t position = macroList->FindInRange(kind, entry);
    if (position < 0) continue;
    // For example, kind 3 at position 2 gives command 11005.
    UINT id = ID_MACRO_FIRST + UINT(kind) + UINT(position);
    macros->AppendMenu(MF_STRING, id, macroList->Title(entry).c_str());
  }
  // Entries not of the kind are skipped, so the popup can end up empty; then nothing is appended,
  // not even the separator.
  if (macros->GetMenuItemCount() == 0) return;
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendPopup(macroText.c_str(), std::move(macros));
}

}  // namespace

SYSTEM_MACRO_LIST* SetSystemMacroList(SYSTEM_MACRO_LIST* list) {
  SYSTEM_MACRO_LIST* before = macroList;
  macroList = list;
  return before;
}

void TrackContextMenu(CMenu* menu, int32_t x, int32_t y, int32_t kind, CWnd* owner) {
  if (!menu) return;
  std::string macroText = GetResString(kMacroText);
  RemoveAppendedMacros(*menu, macroText);
  AppendMacros(*menu, kind, macroText);
  menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, owner);
}

void TrackMenuObject(CMenu& menu, int32_t x, int32_t y, int32_t kind, CWnd* owner) {
  TrackContextMenu(&menu, x, y, kind, owner);
}

void ShowContextMenu(UINT menuId, int32_t subMenu, int32_t x, int32_t y, int32_t kind, CWnd* owner) {
  auto& menus = LoadedMenus();
  auto found = menus.find(menuId);
  if (found == menus.end()) {
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(menuId)) return;
    found = menus.emplace(menuId, std::move(menu)).first;
  }
  TrackContextMenu(found->second->GetSubMenu(subMenu), x, y, kind, owner);
}
