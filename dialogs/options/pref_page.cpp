/*
 * Implements the two bases of every Options page. CPref_Core sends Enter and Escape to the parent
 * dialog as OK and Cancel, and turns Ctrl+Tab into page-switch commands posted to the parent.
 * CPref_Table runs a page from the binding rows of its page id. The constructor attaches the
 * colour buttons and the option tree, OptionsToControls fills one member per row from the record,
 * DoDataExchange moves those members to and from the controls, and ControlsToOptions writes them
 * back. Tree items and check-list entries are found by their text id in maps that AddTreeItem and
 * AddListEntry fill, so a page must add them before the first exchange.
 */
#include "dialogs/options/pref_page.h"

#include "dialogs/fontinfo/font_info_page.h"
#include "platform/core/keyboard.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/virtual_keys.h"
#include "ui/font_preview_combo.h"

namespace {
// Command ids posted to the parent to move to the next or the previous page.
constexpr UINT kNextPage = 1949;
constexpr UINT kPreviousPage = 1950;
}  // namespace

CPref_Core::CPref_Core(UINT templateId, CWnd* parent) : CPanelDlg(templateId, parent), m_templateId(templateId) {}

BOOL CPref_Core::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Members are filled from the record before UpdateData(FALSE) copies them into the controls, so
  // the first display shows the record.
  OptionsToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CPref_Core::OnOK() {
  // Sent rather than posted, so the dialog handles OK before this returns.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDOK, 0);
}

void CPref_Core::OnCancel() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

BOOL CPref_Core::PreTranslateMessage(MSG* message) {
  // Ctrl+Tab and Ctrl+Shift+Tab inside a page move to the next and the
  // previous page.
  if (message->message == WM_KEYDOWN && message->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) {
    // Posted rather than sent, so the switch happens after this key message has finished.
    if (CWnd* parent = GetParent())
      parent->PostMessage(WM_COMMAND, (GetKeyState(VK_SHIFT) & 0x8000) ? kPreviousPage : kNextPage, 0);
    // Returning TRUE swallows the Tab, so focus does not also move inside the page.
    return TRUE;
  }
  return CPanelDlg::PreTranslateMessage(message);
}

CPref_Table::CPref_Table(int32_t pageId, UINT templateId, CWnd* parent)
    : CPref_Core(templateId, parent), pageId_(pageId) {
  // The tree control is attached only when at least one row is a tree item.
  bool tree = false;
  for (const OPTION_BINDING* row : PageBindings(pageId_)) {
    if (row->kind == BindControl::Color) {
      // Each button has its own allocation owned by colors_, so the object given to UseControl
      // stays in place for the page's life.
      auto button = std::make_unique<CQVColorButton>();
      UseControl(row->control, *button);
      colors_[row->control] = std::move(button);
    }
    tree = tree || row->kind == BindControl::TreeItem;
  }
  if (tree) UseControl(kOptionTree, tree_);
}

CPref_Table::~CPref_Table() = default;

BOOL CPref_Table::OnInitDialog() {
  // The string is held in a local so its c_str() stays valid for every button in the loop.
  const std::string other(GetStringText(kStringOtherColor));
  for (auto& [id, button] : colors_) button->EnableOtherButton(other.c_str());
  // Check style is set only when the check list exists and at least one row is a list item.
  if (auto* list = Control<CListBox>(kCheckList))
    for (const OPTION_BINDING* row : PageBindings(pageId_))
      if (row->kind == BindControl::ListItem) {
        list->SetCheckStyle(true);
        break;
      }
  // The base runs last, so its first exchange sees the colour buttons, the check style and any
  // items the page added.
  return CPref_Core::OnInitDialog();
}

HTREEITEM CPref_Table::AddTreeItem(HTREEITEM parent, int32_t textId) {
  HTREEITEM item = tree_.InsertOption(parent, TVI_LAST, std::string(GetStringText(uint32_t(textId))).c_str(),
                                      CCustomTreeCtrl::kCheckBox);
  // Keyed by text id; adding the same id again replaces the entry, so TreeItemOf returns the
  // latest item.
  treeItems_[textId] = item;
  return item;
}

void CPref_Table::AddListEntry(int32_t textId) {
  auto* list = Control<CListBox>(kCheckList);
  // Without a check list nothing is recorded, and ListEntryOf then gives -1 for that id.
  if (list == nullptr) return;
  listEntries_[textId] = list->AddString(std::string(GetStringText(uint32_t(textId))).c_str());
}

HTREEITEM CPref_Table::TreeItemOf(int32_t textId) const {
  auto it = treeItems_.find(textId);
  return it != treeItems_.end() ? it->second : nullptr;
}

int32_t CPref_Table::ListEntryOf(int32_t textId) const {
  auto it = listEntries_.find(textId);
  return it != listEntries_.end() ? it->second : -1;
}

void CPref_Table::Enable(int32_t control, bool on) {
  if (CWnd* w = GetDlgItem(control)) ::EnableWindow(w->GetSafeHwnd(), on);
}

void CPref_Table::OptionsToControls() {
  // Despite the name this fills only the members; the controls follow at the next
  // UpdateData(FALSE).
  if (m_options == nullptr) return;
  for (const OPTION_BINDING* row : PageBindings(pageId_)) {
    std::string text;
    // A key that reads as text goes into texts_ (escaped rows through OptionToText); any other key
    // is converted into values_.
    if (ReadTextOption(*m_options, row->key, &text))
      texts_[row->control] = row->kind == BindControl::Escaped ? OptionToText(*row, *m_options) : text;
    else
      values_[row->control] = OptionToControl(*row, *m_options);
  }
  AfterOptionsToMembers();
}

void CPref_Table::ControlsToOptions() {
  if (m_options == nullptr) return;
  // Order: the page's pre-write hook, zeroing of word options, one write per row, then the
  // post-write hook.
  BeforeMembersToOptions();
  const std::vector<const OPTION_BINDING*> rows = PageBindings(pageId_);
  // A word the page builds from its rows starts from nothing.
  for (const OPTION_BINDING* row : rows)
    if (row->conversion == BindConversion::WordBit || row->conversion == BindConversion::WordAnyBit)
      WriteIntOption(*m_options, row->key, 0);
  for (const OPTION_BINDING* row : rows) {
    // Special rows are left to the page's hooks.
    if (row->conversion == BindConversion::Special) continue;
    // Text and escaped rows write from texts_; every other kind writes from values_.
    if (row->kind == BindControl::Text || row->kind == BindControl::Escaped)
      TextToOption(*row, *m_options, texts_[row->control]);
    else
      ControlToOption(*row, *m_options, values_[row->control]);
  }
  AfterMembersToOptions();
}

void CPref_Table::DoDataExchange(CDataExchange* dx) {
  CPref_Core::DoDataExchange(dx);
  for (const OPTION_BINDING* row : PageBindings(pageId_)) {
    // Rows whose control is not in this template are skipped.
    if (GetDlgItem(row->control) == nullptr) continue;
    switch (row->kind) {
      case BindControl::Check: DDX_Check(dx, row->control, values_[row->control]); break;
      case BindControl::Number:
        // Validation keeps the number within the row's lo and hi, and reports failures under the
        // row's name id.
        DDX_FieldInt(dx, row->control, values_[row->control], row->lo, row->hi, row->nameId);
        break;
      case BindControl::DropList: DDX_CBIndex(dx, row->control, values_[row->control]); break;
      case BindControl::Text:
      case BindControl::Escaped: DDX_Text(dx, row->control, texts_[row->control]); break;
      case BindControl::FontList: DDX_FontPreviewCombo(dx, row->control, texts_[row->control]); break;
      case BindControl::Radio: DDX_Radio(dx, row->control, values_[row->control]); break;
      case BindControl::Color: {
        CQVColorButton& button = *colors_[row->control];
        // Only the low 24 bits are kept either way, so a value of 0x01FF0000 becomes 0xFF0000.
        if (dx->m_bSaveAndValidate) values_[row->control] = int32_t(button.GetColor() & 0xFFFFFF);
        else button.SetColor(COLORREF(values_[row->control]) & 0xFFFFFF);
        break;
      }
      case BindControl::FontChoice:
      case BindControl::Scroll:
      case BindControl::TreeItem:
      case BindControl::ListItem: break;  // the page's own, or below
    }
  }
  // Tree items and list entries are not controls of their own.
  auto* list = Control<CListBox>(kCheckList);
  // A second pass runs because these rows are found through the item maps, not through GetDlgItem.
  for (const OPTION_BINDING* row : PageBindings(pageId_)) {
    if (row->kind == BindControl::TreeItem) {
      HTREEITEM item = TreeItemOf(row->control);
      // Rows whose item was never added are skipped.
      if (item == nullptr) continue;
      if (dx->m_bSaveAndValidate) values_[row->control] = tree_.GetCheck(item) ? 1 : 0;
      else tree_.SetCheck(item, values_[row->control] != 0);
    } else if (row->kind == BindControl::ListItem && list != nullptr) {
      const int32_t entry = ListEntryOf(row->control);
      if (entry < 0) continue;
      if (dx->m_bSaveAndValidate) values_[row->control] = list->GetCheck(entry) ? 1 : 0;
      else list->SetCheck(entry, values_[row->control] != 0);
    }
  }
  // Enabling is redone only after members go into the controls, because it reads the members.
  if (!dx->m_bSaveAndValidate) UpdateEnabling();
}
