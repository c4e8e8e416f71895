/*
 * Keeps each menu as a vector of items, each holding a command id, state flags, text and, for a
 * pop-up, an owned sub-menu, so a menu is a tree. Items are found by position on one level or by
 * command id through the whole tree, depth-first. TrackPopupMenu first lets the owner update the
 * items, then either takes a scripted answer or shows the menu with Qt. It then filters the
 * choice, records the request and tells the owner what was chosen. CMenuCmdUI writes
 * command-update results back into the items by position, and CContextMenuManager keeps named
 * pop-ups taken out of menu resources.
 */
#include "platform/host/menu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QString>

#include "platform/core/text.h"
#include "platform/host/host_app.h"
#include "platform/host/modal_script.h"
#include "platform/host/wnd.h"

// Returns 0 when no resource has the id, and the current items are then left untouched.
BOOL CMenu::LoadMenu(UINT resourceId) {
  const MenuResourceItem* resource = FindMenuResource(resourceId);
  if (!resource) return 0;
  LoadItems(resource->items);
  return 1;
}

// Replaces every item; each pop-up's sub-menu is built recursively and owned by its item.
void CMenu::LoadItems(const std::vector<MenuResourceItem>& items) {
  items_.clear();
  for (const MenuResourceItem& r : items) {
    Item item;
    item.text = r.text;
    item.id = r.id;
    item.flags = r.flags;
    if (r.flags & MF_POPUP) {
      item.popup = std::make_unique<CMenu>();
      item.popup->LoadItems(r.items);
    }
    items_.push_back(std::move(item));
  }
}

// Positions out of range and pop-up entries give 0xFFFFFFFF, while separators give 0, which
// UpdateMenuItems skips.
UINT CMenu::GetMenuItemID(int32_t position) const {
  if (position < 0 || position >= GetMenuItemCount()) return 0xFFFFFFFF;
  const Item& item = items_[size_t(position)];
  if (item.popup) return 0xFFFFFFFF;
  return item.flags & MF_SEPARATOR ? 0 : item.id;
}

CMenu* CMenu::GetSubMenu(int32_t position) const {
  if (position < 0 || position >= GetMenuItemCount()) return nullptr;
  return items_[size_t(position)].popup.get();
}

const CMenu::Item* CMenu::FindItem(UINT item, UINT flags) const {
  return const_cast<CMenu*>(this)->FindItem(item, flags);
}

// By position only this level is searched, and `item` is an index. By command the search is
// depth-first, so when an id appears twice the first in order wins, even inside a sub-menu.
// Separators never match.
CMenu::Item* CMenu::FindItem(UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) return item < items_.size() ? &items_[item] : nullptr;
  for (Item& i : items_) {
    if (!i.popup && !(i.flags & MF_SEPARATOR) && i.id == item) return &i;
    if (i.popup)
      if (Item* found = i.popup->FindItem(item, flags)) return found;
  }
  return nullptr;
}

// Ownership of the sub-menu moves to the caller and its entry is erased, so every later position
// shifts down by one. For example, detaching position 1 of three items leaves the old item 2 at
// position 1.
std::unique_ptr<CMenu> CMenu::DetachSubMenu(int32_t position) {
  if (position < 0 || position >= GetMenuItemCount() || !items_[size_t(position)].popup) return nullptr;
  std::unique_ptr<CMenu> sub = std::move(items_[size_t(position)].popup);
  items_.erase(items_.begin() + position);
  return sub;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  const Item* i = FindItem(item, flags);
  return i ? i->flags : 0xFFFFFFFF;
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
  const Item* i = FindItem(item, flags);
  return i ? i->text : std::string();
}

// Goes through InsertMenu at the end, so it also refuses MF_POPUP.
BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  return InsertMenu(UINT(items_.size()), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::AppendPopup(const char* text, std::unique_ptr<CMenu> popup) {
  if (!popup) return 0;
  Item item;
  item.text = text ? text : "";
  item.flags = MF_POPUP;
  item.popup = std::move(popup);
  items_.push_back(std::move(item));
  return 1;
}

// Only the state bits are stored, so MF_BYPOSITION and similar bits are dropped. A position past
// the end appends: position 9 on three items inserts at 3.
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT id, const char* text) {
  if (flags & MF_POPUP) return 0;  // pop-ups come through AppendPopup
  Item item;
  item.id = flags & MF_SEPARATOR ? 0 : id;
  item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK | MF_SEPARATOR);
  item.text = text && !(flags & MF_SEPARATOR) ? text : "";
  if (position > items_.size()) position = UINT(items_.size());
  items_.insert(items_.begin() + position, std::move(item));
  return 1;
}

// By command, only the first match in depth-first order is erased, whether on this level or in a
// sub-menu.
BOOL CMenu::DeleteMenu(UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) {
    if (item >= items_.size()) return 0;
    items_.erase(items_.begin() + item);
    return 1;
  }
  for (size_t k = 0; k < items_.size(); ++k) {
    Item& i = items_[k];
    if (!i.popup && !(i.flags & MF_SEPARATOR) && i.id == item) {
      items_.erase(items_.begin() + long(k));
      return 1;
    }
    if (i.popup && i.popup->DeleteMenu(item, flags)) return 1;
  }
  return 0;
}

// The same `flags` pick the item (MF_BYPOSITION or by command) and give the new state. Only the
// grayed and disabled bits change, and the previous two bits are returned, or 0xFFFFFFFF when no
// item matches.
UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
  Item* i = FindItem(item, flags);
  if (!i) return 0xFFFFFFFF;
  UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Only MF_CHECKED changes; the radio mark is left as it was.
UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
  Item* i = FindItem(item, flags);
  if (!i) return 0xFFFFFFFF;
  UINT old = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL CMenu::SetMenuItemText(UINT item, UINT flags, const char* text) {
  Item* i = FindItem(item, flags);
  if (!i) return 0;
  i->text = text ? text : "";
  return 1;
}

namespace {

// Builds Qt's picture of the menu for a person to choose from.
void FillQMenu(QMenu& q, const CMenu& menu, HWND owner) {
  // Separators and pop-ups are handled before any action is made, so only command items carry an
  // id.
  for (const CMenu::Item& item : menu.Items()) {
    if (item.flags & MF_SEPARATOR) {
      q.addSeparator();
      continue;
    }
    // Text after a tab is the shortcut, which the menu shows in its own column.
    QString text = QString::fromStdString(Cp1252ToUtf8(item.text));
    if (item.popup) {
      QMenu* sub = q.addMenu(text);
      FillQMenu(*sub, *item.popup, owner);
      continue;
    }
    QAction* a = q.addAction(text);
    // The command id rides on the action's data so TrackPopupMenu can read it from the action exec
    // returns.
    a->setData(item.id);
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    a->setCheckable(item.flags & MF_CHECKED);
    a->setChecked(item.flags & MF_CHECKED);
    UINT id = item.id;
    // The owner is tested at hover time, since the window may be gone while the menu is open.
    QObject::connect(a, &QAction::hovered, [owner, id] {
      if (IsWindow(owner)) SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(id, 0), 0);
    });
  }
}

// Any position-based id that is not in this menu, or that is greyed or disabled, counts as not
// enabled.
bool IsEnabledCommand(const CMenu& menu, UINT id) {
  const CMenu::Item* item = menu.FindItem(id, MF_BYCOMMAND);
  return item && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

UINT CMenu::TrackPopupMenu(UINT flags, int32_t x, int32_t y, CWnd* owner) {
  HWND ownerHandle = owner ? owner->GetSafeHwnd() : nullptr;
  // With TPM_NONOTIFY the owner hears nothing of the menu: no
  // WM_INITMENUPOPUP, no update of the items through its route (they show
  // as they are), no WM_MENUSELECT, WM_EXITMENULOOP or WM_COMMAND.
  bool notify = !(flags & TPM_NONOTIFY);
  if (ownerHandle && notify) {
    SendMessage(ownerHandle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(this), 0);
    // The owner may destroy itself while handling WM_INITMENUPOPUP, hence the test. Items without
    // a handler are greyed unless their id is 0xF000 or above.
    if (IsWindow(ownerHandle)) UpdateMenuItems(*this, owner, true);
  }
  ModalRequest request;
  request.kind = "popupmenu";
  ModalAnswer answer;
  UINT chosen = 0;
  // A queued scripted answer replaces the menu entirely. Otherwise Qt shows it unless the host is
  // headless, in which case nothing is chosen.
  if (TakeModalAnswerFor(request.kind, 0, &answer)) {
    request.answered = true;
    chosen = static_cast<UINT>(answer.result);
  } else {
    StartHost();
    if (!IsHeadless()) {
      QMenu q;
      FillQMenu(q, *this, notify ? ownerHandle : nullptr);
      QAction* picked = q.exec(QPoint(x, y));
      if (picked && picked->data().isValid()) chosen = picked->data().toUInt();
    }
  }
  // Only an enabled item of this menu can be chosen.
  if (chosen && !IsEnabledCommand(*this, chosen)) chosen = 0;
  // Each request is recorded, answered or not, with the choice after filtering.
  request.result = static_cast<int32_t>(chosen);
  RecordModalRequest(request);
  if (ownerHandle && notify && IsWindow(ownerHandle)) SendMessage(ownerHandle, WM_EXITMENULOOP, 1, 0);
  // With TPM_RETURNCMD the id is returned and no WM_COMMAND is sent. Otherwise the command goes to
  // the owner and the result is only 1 or 0.
  if (flags & TPM_RETURNCMD) return chosen;
  if (chosen && notify && ownerHandle && IsWindow(ownerHandle)) SendMessage(ownerHandle, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? 1 : 0;
}

// Sub-menus are walked only when `deep` is set. Items are addressed by position, so the CMenuCmdUI
// writes land on the right item even when ids repeat.
void UpdateMenuItems(CMenu& menu, CCmdTarget* target, bool disableIfNoHandler, bool deep) {
  if (!target) return;
  for (int32_t k = 0; k < menu.GetMenuItemCount(); ++k) {
    if (CMenu* sub = menu.GetSubMenu(k)) {
      if (deep) UpdateMenuItems(*sub, target, disableIfNoHandler, deep);
      continue;
    }
    UINT id = menu.GetMenuItemID(k);
    if (id == 0) continue;
    CMenuCmdUI ui(&menu, UINT(k));
    ui.m_nID = id;
    // Ids of 0xF000 and above are never greyed for lacking a handler.
    ui.m_nIndexMax = UINT(menu.GetMenuItemCount());
    ui.DoUpdate(target, disableIfNoHandler && id < 0xF000);
  }
}

// Writes back by position into menu_, mapping off to MF_GRAYED.
void CMenuCmdUI::Enable(BOOL on) {
  CCmdUI::Enable(on);
  menu_->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}

// Any nonzero check sets MF_CHECKED and clears a radio mark.
void CMenuCmdUI::SetCheck(int32_t check) {
  CCmdUI::SetCheck(check);
  CMenu::Item* i = menu_->FindItem(m_nIndex, MF_BYPOSITION);
  if (i) i->flags = (i->flags & ~(MF_CHECKED | MFT_RADIOCHECK)) | (check ? MF_CHECKED : 0);
}

void CMenuCmdUI::SetRadio(BOOL on) {
  CCmdUI::SetRadio(on);
  CMenu::Item* i = menu_->FindItem(m_nIndex, MF_BYPOSITION);
  if (i) i->flags = (i->flags & ~(MF_CHECKED | MFT_RADIOCHECK)) | (on ? MF_CHECKED | MFT_RADIOCHECK : 0);
}

void CMenuCmdUI::SetText(const char* text) {
  CCmdUI::SetText(text);
  menu_->SetMenuItemText(m_nIndex, MF_BYPOSITION, text);
}

// Loads the whole resource and keeps only the pop-up at `subMenu`. The same name replaces the
// earlier menu and stores the resource and position, so ResetMenu can rebuild it.
BOOL CContextMenuManager::AddMenu(const char* name, UINT resourceId, int32_t subMenu) {
  CMenu whole;
  if (!name || !whole.LoadMenu(resourceId)) return 0;
  std::unique_ptr<CMenu> menu = whole.DetachSubMenu(subMenu);
  if (!menu) return 0;
  for (Entry& e : menus_)
    if (e.name == name) {
      e.menu = std::move(menu);
      e.resourceId = resourceId;
      e.subMenu = subMenu;
      return 1;
    }
  menus_.push_back(Entry{name, std::move(menu), resourceId, subMenu});
  return 1;
}

std::vector<std::string> CContextMenuManager::GetMenuNames() const {
  std::vector<std::string> names;
  for (const Entry& e : menus_) names.push_back(e.name);
  return names;
}

// Rebuilds the named menu from its resource, dropping changes made through the pointer from
// GetMenuByName.
BOOL CContextMenuManager::ResetMenu(const char* name) {
  for (const Entry& e : menus_)
    if (name && e.name == name) return AddMenu(name, e.resourceId, e.subMenu);
  return 0;
}

CMenu* CContextMenuManager::GetMenuByName(const char* name) {
  for (Entry& e : menus_)
    if (name && e.name == name) return e.menu.get();
  return nullptr;
}

// Returns 0 for an unknown name; otherwise it returns as TrackPopupMenu does with TPM_RETURNCMD
// when `returnCommand` is set.
UINT CContextMenuManager::ShowPopupMenu(const char* name, int32_t x, int32_t y, CWnd* owner, bool returnCommand) {
  CMenu* menu = GetMenuByName(name);
  if (!menu) return 0;
  return menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | (returnCommand ? TPM_RETURNCMD : 0), x, y, owner);
}
