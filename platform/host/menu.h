// Menus at run time: a menu built from a menu resource (or empty), its
// items changed while the program runs (the macro menu appends and deletes
// items), pop-up menus shown at a point with the chosen command returned or
// sent, and the idle update that sets every item's enable, check, radio and
// text state from the command route through CCmdUI.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/cmd_ui.h"
#include "platform/host/resources.h"

class CWnd;

constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MF_BYPOSITION = 0x0400;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_INITMENU = 0x0116;

class CMenu {
 public:
  struct Item {
    std::string text;  // Windows-1252; '&' marks the access key, '\t' precedes the shortcut
    UINT id = 0;
    UINT flags = 0;    // MF_GRAYED, MF_CHECKED, MFT_RADIOCHECK, MF_SEPARATOR, MF_POPUP
    std::unique_ptr<CMenu> popup;
  };

  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Replaces the items with the menu resource's; false when there is none.
  BOOL LoadMenu(UINT resourceId);
  // Fills from a resource's items.
  void LoadItems(const std::vector<MenuResourceItem>& items);
  void DestroyMenu() { items_.clear(); }

  int32_t GetMenuItemCount() const { return static_cast<int32_t>(items_.size()); }
  // The command at a position: 0 for a separator, 0xFFFFFFFF for a pop-up
  // or a position outside the menu.
  UINT GetMenuItemID(int32_t position) const;
  CMenu* GetSubMenu(int32_t position) const;
  // Takes the pop-up at the position out of this menu.
  std::unique_ptr<CMenu> DetachSubMenu(int32_t position);
  // MF_BYCOMMAND searches pop-ups too; MF_BYPOSITION counts this menu's items.
  const Item* FindItem(UINT item, UINT flags) const;
  Item* FindItem(UINT item, UINT flags);
  // The item's flags, or 0xFFFFFFFF when it does not exist.
  UINT GetMenuState(UINT item, UINT flags) const;
  std::string GetMenuString(UINT item, UINT flags) const;

  BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
  // Appends a pop-up that takes over `popup`'s items.
  BOOL AppendPopup(const char* text, std::unique_ptr<CMenu> popup);
  BOOL InsertMenu(UINT position, UINT flags, UINT id, const char* text);  // by position
  BOOL DeleteMenu(UINT item, UINT flags);
  // Answers the previous state (MF_GRAYED or MF_CHECKED bit), or 0xFFFFFFFF.
  UINT EnableMenuItem(UINT item, UINT flags);
  UINT CheckMenuItem(UINT item, UINT flags);
  BOOL SetMenuItemText(UINT item, UINT flags, const char* text);

  // Shows the menu at a screen point for `owner`: sends WM_INITMENUPOPUP
  // and updates the items through the owner's command route, lets the user
  // choose (headless: the next modal answer of kind "popupmenu" or of no
  // kind, or nothing), then sends WM_EXITMENULOOP. With TPM_RETURNCMD the
  // chosen command is answered (0: none); otherwise it is sent to the owner
  // as WM_COMMAND and the answer is whether something was chosen. With
  // TPM_NONOTIFY none of these messages reach the owner and the items keep
  // the states they hold.
  UINT TrackPopupMenu(UINT flags, int32_t x, int32_t y, CWnd* owner);

  const std::vector<Item>& Items() const { return items_; }

 private:
  std::vector<Item> items_;
};

// Sets every item of the menu (pop-ups included, one level at a time when
// `deep`) from the target's update handlers. Items without a handler are
// disabled when disableIfNoHandler (commands of the system range below
// 0xF000 that nobody handles are greyed, as on the desktop the program
// comes from).
void UpdateMenuItems(CMenu& menu, CCmdTarget* target, bool disableIfNoHandler, bool deep = true);

// CCmdUI for one menu item.
class CMenuCmdUI : public CCmdUI {
 public:
  CMenuCmdUI(CMenu* menu, UINT position) : menu_(menu) { m_nIndex = position; }
  void Enable(BOOL on = 1) override;
  void SetCheck(int32_t check = 1) override;
  void SetRadio(BOOL on = 1) override;
  void SetText(const char* text) override;

 private:
  CMenu* menu_;
};

// The program's context-menu manager: pop-up menus registered by name from
// a menu resource and a sub-menu position, shown at a point on demand.
class CContextMenuManager {
 public:
  BOOL AddMenu(const char* name, UINT resourceId, int32_t subMenu = 0);
  CMenu* GetMenuByName(const char* name);
  // Shows the named menu; answers the chosen command (with returnCommand) or
  // whether something was chosen.
  UINT ShowPopupMenu(const char* name, int32_t x, int32_t y, CWnd* owner, bool returnCommand = false);
  // The menus' names in the order they were added.
  std::vector<std::string> GetMenuNames() const;
  // The named menu as its resource holds it again (changes made at run
  // time go); false for an unknown name.
  BOOL ResetMenu(const char* name);

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<CMenu> menu;
    UINT resourceId = 0;
    int32_t subMenu = 0;
  };
  std::vector<Entry> menus_;
};
