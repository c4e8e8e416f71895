/*
 * Keeps a tree of the open fonts and the windows that show them, and carries out the Fonts panel's
 * commands on that tree. Top-level items are groups keyed by family or preferred family name,
 * according to a file-wide grouping mode. Each font item stores its index in the font list, and
 * each window item under it stores the window handle; Level tells the three depths apart. Items
 * are added, moved and relabelled as the main window reports changes, while full rebuilds restore
 * each font's expansion by index. Most commands go back to the main window as messages, and
 * CFontsFrame hosts the panel in a sizing control bar below its title strip.
 */
#include "panels/fonts_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/font_list.h"
#include "files/generate.h"
#include "files/project_file.h"
#include "model/font/font.h"
#include "model/font/style_words.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/mdi.h"
#include "platform/host/menu.h"
#include "ui/last_folders.h"
#include "ui/res_string.h"
#include "views/metrics/metrics_frame.h"
#include "views/metrics/metrics_view.h"

namespace {

constexpr uint32_t kStringFilter = 59326;        // "Quorvin Project (*.qvw)|*.qvw||"
constexpr uint32_t kStringByFamily = 56136;      // "Total Fonts: %d, Grouped by Family Name"
constexpr uint32_t kStringByOtFamily = 56137;    // "... by OT Family Name"
constexpr WPARAM kQueryActiveChild = 12;
constexpr WPARAM kNotifyFontInfo = 2002;
constexpr WPARAM kNotifyFocusView = 2006;
// Group items carry all-ones data, which reads back as index −1 and so fails every font-index
// range check.
constexpr uintptr_t kGroupData = uintptr_t(-1);

// Shared by every panel instance: 0 groups by family name, 1 by preferred family name.
int32_t groupingMode = 0;

bool Empty(const char* text) { return text == nullptr || text[0] == 0; }

// The font's own name: full name, else font name, else family name.
const char* FontName(const FONT& font) {
  if (!Empty(font.info.full_name)) return font.info.full_name;
  if (!Empty(font.info.font_name)) return font.info.font_name;
  if (!Empty(font.info.family_name)) return font.info.family_name;
  return nullptr;
}

// The last element of a path.
std::string FileNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? std::string(slash + 1) : std::string(path);
}

}  // namespace

int32_t FontsGroupingMode() { return groupingMode; }
// Any mode other than 1 is stored as 0.
void SetFontsGroupingMode(int32_t mode) { groupingMode = mode == 1 ? 1 : 0; }

std::string FontGroupKey(const FONT& font, int32_t mode) {
  const FONT_INFO& info = font.info;
  const char* key = nullptr;
  // In mode 1 the preferred family name wins when set, then the family name, then the font name.
  // When all are empty the key is "---", so nameless fonts share one group.
  if (mode == 1 && !Empty(info.pref_family_name)) key = info.pref_family_name;
  else if (!Empty(info.family_name)) key = info.family_name;
  else if (!Empty(info.font_name)) key = info.font_name;
  return key != nullptr ? std::string(key) : std::string("---");
}

std::string FontItemLabel(const FONT& font) {
  const char* name = FontName(font);
  std::string label = name != nullptr ? name : "---";
  // For example, name "Foo Bold" with file "/fonts/foo.ttf" gives "Foo Bold [foo.ttf]"; only '/'
  // is treated as a separator.
  if (!Empty(font.file_name)) label += " [" + FileNameOf(font.file_name) + "]";
  return label;
}

bool FontsWindowLabel(LRESULT kind, const char* glyphName, const std::string& metricsText, std::string* label) {
  // A glyph window with no glyph gets "[empty]"; a glyph without a name arrives as "" and gives an
  // empty label.
  if (kind == QVKIND_GLYPHWINDOW) {
    *label = glyphName != nullptr ? glyphName : "[empty]";
    return true;
  }
  // Text longer than 20 characters is cut to 17 plus "...", so the part inside the brackets never
  // exceeds 20; a 25-character text keeps its first 17.
  if (kind == QVKIND_METRICSWINDOW) {
    *label = "[" + (metricsText.size() > 20 ? metricsText.substr(0, 17) + "..." : metricsText) + "]";
    return true;
  }
  // Windows of any other kind get no tree item.
  return false;
}

std::string EscapedMetricsText(const char16_t* text) {
  std::string out;
  if (text == nullptr) return out;
  for (; *text != 0; ++text) {
    const char16_t unit = *text;
    if ((unit >= 0x20 && unit <= 0x7E) || (unit >= 0xA0 && unit <= 0xFF)) {
      out += char(unit);
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(unit));
    out += escape;
  }
  return out;
}

int32_t CompareFontsForPanel(const FONT* a, const FONT* b) {
  if (a == nullptr || b == nullptr) return 0;
  // Fonts are ordered by width code, then weight code, then name. A font without a name sorts
  // first, and a null pointer on either side compares equal.
  const int32_t width = WidthNameToCode(a->info.width) - WidthNameToCode(b->info.width);
  if (width != 0) return width;
  const int32_t weight = WeightNameToCode(a->info.weight) - WeightNameToCode(b->info.weight);
  if (weight != 0) return weight;
  const char* na = FontName(*a);
  const char* nb = FontName(*b);
  if (na == nullptr) return -1;
  if (nb == nullptr) return 1;
  return std::strcmp(na, nb);
}

// ---- The tree ----

bool CEnterTreeCtrl::OnRowsPress(POINT point, bool doubleClick) {
  // Returning true consumes the double click so the tree does not toggle expansion; single clicks
  // keep their default handling.
  if (!doubleClick) return false;
  // A double click activates, and leaves the item as expanded as it was.
  if (HTREEITEM item = HitTest(point)) SelectItem(item);
  // Activation goes through WM_COMMAND, so a double click takes the same path as the toolbar
  // command, including the enabled check in OnCommand.
  if (CWnd* parent = GetParent())
    ::SendMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(ID_FONTS_ACTIVATE, 0), 0);
  return true;
}

// ---- The panel ----

BEGIN_MESSAGE_MAP(CFontsDlg, CPanelDlg)
  ON_UPDATE_COMMAND_UI(ID_FONTS_ACTIVATE, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_DELETE, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_FONTINFO, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_OPEN, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_SAVE, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_MACRO, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_APPEND, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_GROUP_BY, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_GROUP_FAMILY, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_FONTS_GROUP_OT_FAMILY, OnUpdateCommand)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

CFontsDlg::CFontsDlg(CWnd* parent) : CPanelDlg(kFontsPanelTemplate, parent) { UseControl(kFontsTree, tree_); }

CFontsDlg::~CFontsDlg() = default;

BOOL CFontsDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The toolbar is loaded from its resource and owned by the panel, so its button states come from
  // this dialog's update handlers.
  if (m_toolBar.CreateIn(0x50000941, RECT{4, 2, 14, 14}, this, 0xE800)) {
    m_toolBar.LoadById(kFontsToolbar);
    m_toolBar.SetOwner(this);
    m_toolBar.AdjustLayout();
    // Above the tree, at its own size; the dialog's layout keeps it there.
    PlaceWindowOver(kFontsToolbarPlace, m_toolBar, m_toolBar.GetLength(), m_toolBar.GetThickness());
    m_toolBar.UpdateButtons(this, true);
  }
  UpdateStatusText();
  return 1;
}

// Returns 0 when there is no main window, which OnClose and OpenProjectFile read as a refused
// close.
LRESULT CFontsDlg::ToMain(UINT message, WPARAM wparam, LPARAM lparam) const {
  const HWND main = GetMainWindow();
  return main != nullptr ? ::SendMessage(main, message, wparam, lparam) : 0;
}

FONT* CFontsDlg::FontAt(int32_t index) const {
  if (fonts_ == nullptr || index < 0 || index >= fonts_->Count()) return nullptr;
  return fonts_->GetFont(index);
}

int32_t CFontsDlg::FontCount() const { return fonts_ != nullptr ? fonts_->Count() : 0; }

// Counts the item and its ancestors: 1 for a group, 2 for a font, 3 for a window, 0 for null.
int32_t CFontsDlg::Level(HTREEITEM item) const {
  int32_t level = 0;
  for (; item != nullptr; item = tree_.GetParentItem(item)) ++level;
  return level;
}

HTREEITEM CFontsDlg::FindGroupItem(const std::string& key) const {
  for (HTREEITEM g = tree_.GetRootItem(); g != nullptr; g = tree_.GetNextSiblingItem(g))
    if (tree_.GetItemText(g) == key) return g;
  return nullptr;
}

// A linear search over every font item. Stored indices must match the list's current numbering,
// which is why closes rebuild the tree.
HTREEITEM CFontsDlg::FindFontItem(int32_t index) const {
  for (HTREEITEM g = tree_.GetRootItem(); g != nullptr; g = tree_.GetNextSiblingItem(g))
    for (HTREEITEM f = tree_.GetChildItem(g); f != nullptr; f = tree_.GetNextSiblingItem(f))
      if (tree_.GetItemData(f) == uintptr_t(intptr_t(index))) return f;
  return nullptr;
}

HTREEITEM CFontsDlg::FindWindowItem(HWND window, int32_t fontIndex) const {
  if (window == nullptr) return nullptr;
  for (HTREEITEM g = tree_.GetRootItem(); g != nullptr; g = tree_.GetNextSiblingItem(g))
    for (HTREEITEM f = tree_.GetChildItem(g); f != nullptr; f = tree_.GetNextSiblingItem(f)) {
      // A negative fontIndex searches the window items under every font.
      if (fontIndex >= 0 && tree_.GetItemData(f) != uintptr_t(intptr_t(fontIndex))) continue;
      for (HTREEITEM w = tree_.GetChildItem(f); w != nullptr; w = tree_.GetNextSiblingItem(w))
        if (tree_.GetItemData(w) == reinterpret_cast<uintptr_t>(window)) return w;
    }
  return nullptr;
}

HWND CFontsDlg::GetSelectedWindow() const {
  HTREEITEM item = tree_.GetSelectedItem();
  return item != nullptr && Level(item) == 3 ? reinterpret_cast<HWND>(tree_.GetItemData(item)) : nullptr;
}

int32_t CFontsDlg::GetSelectedFont() const {
  HTREEITEM item = tree_.GetSelectedItem();
  if (item == nullptr) return -1;
  const int32_t level = Level(item);
  // A selected window item resolves to its font; a group or no selection gives −1.
  if (level == 3) item = tree_.GetParentItem(item);
  else if (level != 2) return -1;
  return int32_t(intptr_t(tree_.GetItemData(item)));
}

bool CFontsDlg::WindowLabel(HWND window, std::string* label) const {
  if (window == nullptr || !IsWindow(window)) return false;
  const LRESULT kind = ::SendMessage(window, QVWINDOW_GETKIND, 0, 0);
  if (kind == QVKIND_GLYPHWINDOW) {
    // The window reports its font index and glyph index; if either is unknown the glyph stays null
    // and the label becomes "[empty]".
    const FONT* font = FontAt(int32_t(::SendMessage(window, QVWINDOW_GETFONT, 0, 0)));
    const LRESULT index = ::SendMessage(window, QVWINDOW_GETGLYPH, 0, 0);
    const GLYPH* glyph = font != nullptr && index >= 0 ? font->GetGlyph(int32_t(index)) : nullptr;
    return FontsWindowLabel(kind, glyph != nullptr ? (glyph->name != nullptr ? glyph->name : "") : nullptr, "", label);
  }
  if (kind == QVKIND_METRICSWINDOW) {
    const auto* frame = dynamic_cast<const FPREVIEW*>(CWnd::FromHandle(window));
    const std::string text = frame != nullptr && frame->view != nullptr ? EscapedMetricsText(frame->view->mainText) : "";
    return FontsWindowLabel(kind, nullptr, text, label);
  }
  return false;
}

void CFontsDlg::AddWindowItemsOfFont(HTREEITEM fontItem, int32_t index) {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(GetMainWindow()));
  if (frame == nullptr) return;
  // The children from the active one on, in window order.
  for (CMDIChildWnd* child : std::vector<CMDIChildWnd*>(frame->GetChildren())) {
    // The loop walks a copy of the child list and skips windows of other fonts and windows that
    // produce no label.
    const HWND h = child != nullptr ? child->GetSafeHwnd() : nullptr;
    std::string label;
    if (h == nullptr || ::SendMessage(h, QVWINDOW_GETFONT, 0, 0) != index || !WindowLabel(h, &label)) continue;
    HTREEITEM item = tree_.InsertItem(label.c_str(), fontItem);
    tree_.SetItemData(item, reinterpret_cast<uintptr_t>(h));
  }
}

// Tree items cannot be reordered, so the group's fonts and their window items are copied out,
// sorted, deleted and reinserted with their data and expansion. Reinsertion creates new handles,
// so any item handle under the group taken before the call is stale afterwards.
void CFontsDlg::SortGroup(HTREEITEM group, bool byLabel) {
  struct Entry {
    int32_t index;
    std::string label;
    bool expanded;
    std::vector<std::pair<std::string, uintptr_t>> windows;
  };
  std::vector<Entry> entries;
  for (HTREEITEM f = tree_.GetChildItem(group); f != nullptr; f = tree_.GetNextSiblingItem(f)) {
    Entry e{int32_t(intptr_t(tree_.GetItemData(f))), tree_.GetItemText(f),
            (tree_.GetItemState(f, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, {}};
    for (HTREEITEM w = tree_.GetChildItem(f); w != nullptr; w = tree_.GetNextSiblingItem(w))
      e.windows.emplace_back(tree_.GetItemText(w), tree_.GetItemData(w));
    entries.push_back(std::move(e));
  }
  // stable_sort keeps the current order of fonts whose labels, or whose width, weight and name,
  // are equal.
  if (byLabel)
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.label < b.label; });
  else
    std::stable_sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
      return CompareFontsForPanel(FontAt(a.index), FontAt(b.index)) < 0;
    });
  while (HTREEITEM f = tree_.GetChildItem(group)) tree_.DeleteItem(f);
  for (const Entry& e : entries) {
    HTREEITEM f = tree_.InsertItem(e.label.c_str(), group);
    tree_.SetItemData(f, uintptr_t(intptr_t(e.index)));
    for (const auto& [label, data] : e.windows) tree_.SetItemData(tree_.InsertItem(label.c_str(), f), data);
    if (e.expanded) tree_.Expand(f, TVE_EXPAND);
  }
}

void CFontsDlg::AddFontItem(int32_t index) {
  const FONT* font = FontAt(index);
  // An index with no font, or one already in the tree, is ignored.
  if (font == nullptr || FindFontItem(index) != nullptr) return;
  const std::string key = FontGroupKey(*font, groupingMode);
  HTREEITEM group = FindGroupItem(key);
  if (group == nullptr) {
    group = tree_.InsertItem(key.c_str());
    tree_.SetItemData(group, kGroupData);
  }
  HTREEITEM item = tree_.InsertItem(FontItemLabel(*font).c_str(), group);
  tree_.SetItemData(item, uintptr_t(intptr_t(index)));
  // After the style sort the font item is looked up again, because sorting replaced its handle.
  SortGroup(group, false);
  tree_.Expand(group, TVE_EXPAND);
  if (HTREEITEM placed = FindFontItem(index)) AddWindowItemsOfFont(placed, index);
  UpdateStatusText();
}

void CFontsDlg::RebuildTree() {
  const int32_t count = FontCount();
  // Expansion is remembered by font index before clearing, since every item handle is lost.
  std::vector<bool> expanded(size_t(std::max(count, 0)), false);
  for (HTREEITEM g = tree_.GetRootItem(); g != nullptr; g = tree_.GetNextSiblingItem(g))
    for (HTREEITEM f = tree_.GetChildItem(g); f != nullptr; f = tree_.GetNextSiblingItem(f)) {
      const intptr_t index = intptr_t(tree_.GetItemData(f));
      if (index >= 0 && index < count && (tree_.GetItemState(f, TVIS_EXPANDED) & TVIS_EXPANDED))
        expanded[size_t(index)] = true;
    }
  tree_.DeleteAllItems();
  for (int32_t i = 0; i < count; ++i) AddFontItem(i);
  for (HTREEITEM g = tree_.GetRootItem(); g != nullptr; g = tree_.GetNextSiblingItem(g)) {
    // Each group is re-sorted by label, replacing the style order each AddFontItem call left.
    SortGroup(g, true);
    for (HTREEITEM f = tree_.GetChildItem(g); f != nullptr; f = tree_.GetNextSiblingItem(f)) {
      const intptr_t index = intptr_t(tree_.GetItemData(f));
      // Fonts that were expanded before the rebuild expand again; all others, new ones included,
      // are collapsed.
      tree_.Expand(f, index >= 0 && index < count && expanded[size_t(index)] ? TVE_EXPAND : TVE_COLLAPSE);
    }
  }
  UpdateStatusText();
}

void CFontsDlg::OnFontOpened(int32_t index) {
  if (index < 0) return;
  RebuildTree();
  if (FontCount() > 0 && fonts_ != nullptr) SelectFont(fonts_->current);
}

void CFontsDlg::OnFontClosed(int32_t index) {
  // While OnClose is closing a group, closing_ blocks a rebuild per close; OnClose rebuilds once
  // at the end.
  if (index < 0 || closing_ != 0) return;
  RebuildTree();
  if (FontCount() > 0 && fonts_ != nullptr) SelectFont(fonts_->current);
}

void CFontsDlg::AddWindowItem(CWnd* window, int32_t fontIndex) {
  HTREEITEM fontItem = FindFontItem(fontIndex);
  std::string label;
  // Nothing is added for a window whose font has no item yet or whose kind yields no label.
  if (window == nullptr || FontAt(fontIndex) == nullptr || fontItem == nullptr ||
      !WindowLabel(window->GetSafeHwnd(), &label))
    return;
  HTREEITEM item = tree_.InsertItem(label.c_str(), fontItem);
  tree_.SetItemData(item, reinterpret_cast<uintptr_t>(window->GetSafeHwnd()));
}

void CFontsDlg::RemoveWindowItem(CWnd* window, int32_t fontIndex) {
  if (window == nullptr) return;
  if (HTREEITEM item = FindWindowItem(window->GetSafeHwnd(), fontIndex)) tree_.DeleteItem(item);
}

void CFontsDlg::MoveWindowItem(CWnd* window, int32_t oldIndex, int32_t newIndex) {
  if (window == nullptr) return;
  // A window not listed under oldIndex is left as it is instead of being added under newIndex.
  HTREEITEM item = FindWindowItem(window->GetSafeHwnd(), oldIndex);
  if (item == nullptr) return;
  tree_.DeleteItem(item);
  AddWindowItem(window, newIndex);
}

void CFontsDlg::UpdateWindowItem(CWnd* window) {
  const HWND h = window != nullptr ? window->GetSafeHwnd() : nullptr;
  HTREEITEM item = FindWindowItem(h, -1);
  if (item == nullptr) return;
  HTREEITEM parent = tree_.GetParentItem(item);
  if (parent == nullptr) {
    tree_.DeleteItem(item);
    return;
  }
  const intptr_t index = intptr_t(tree_.GetItemData(parent));
  // When the font above is gone, both the window item and its font item are removed.
  if (index < 0 || FontAt(int32_t(index)) == nullptr) {
    tree_.DeleteItem(item);
    tree_.DeleteItem(parent);
    return;
  }
  std::string label;
  // If the window still shows the same font, its item is relabelled in place; otherwise the item
  // moves under the font the window now reports.
  if (::SendMessage(h, QVWINDOW_GETFONT, 0, 0) == index && WindowLabel(h, &label)) {
    tree_.SetItemText(item, label.c_str());
    return;
  }
  tree_.DeleteItem(item);
  AddWindowItem(window, int32_t(::SendMessage(h, QVWINDOW_GETFONT, 0, 0)));
}

void CFontsDlg::SelectWindow(CWnd* window) {
  const HWND h = window != nullptr ? window->GetSafeHwnd() : nullptr;
  if (HTREEITEM item = FindWindowItem(h, -1)) {
    tree_.SelectItem(item);
    return;
  }
  // A window without its own item selects the item of its font instead.
  if (h != nullptr && IsWindow(h)) SelectFont(int32_t(::SendMessage(h, QVWINDOW_GETFONT, 0, 0)));
}

void CFontsDlg::SelectFont(int32_t index) {
  if (HTREEITEM item = FindFontItem(index)) tree_.SelectItem(item);
}

void CFontsDlg::UpdateStatusText() {
  status_ = std::string(GetStringText(groupingMode == 1 ? kStringByOtFamily : kStringByFamily));
  // The first "%d" in the resource text becomes the font count, so three fonts read "Total Fonts:
  // 3, ...".
  if (const size_t at = status_.find("%d"); at != std::string::npos)
    status_.replace(at, 2, std::to_string(FontCount()));
  if (CWnd* line = GetDlgItem(kFontsStatus)) line->SetWindowText(status_.c_str());
}

// ---- Commands ----

bool CFontsDlg::IsCommandEnabled(UINT id) const {
  switch (id) {
    case ID_FONTS_ACTIVATE:
    case ID_FONTS_FONTINFO:
      return GetSelectedFont() >= 0;
    case ID_FONTS_DELETE:
      // Close works on any selection: a window, a font or a whole group.
      return tree_.GetSelectedItem() != nullptr;
    case ID_FONTS_OPEN:
    case ID_FONTS_GROUP_BY:
      return true;
    case ID_FONTS_SAVE:
      return FontCount() > 0;
    // Neither the macros of the panel (scripting) nor the merge of one
    // font's glyphs into another exist yet.
    case ID_FONTS_MACRO:
    case ID_FONTS_APPEND:
    default:
      return false;
  }
}

void CFontsDlg::OnUpdateCommand(CCmdUI* ui) {
  if (ui->m_nID == ID_FONTS_GROUP_FAMILY || ui->m_nID == ID_FONTS_GROUP_OT_FAMILY) {
    // The grouping menu's choices, the current one marked.
    ui->Enable(TRUE);
    // The OT choice is marked in mode 1 and the family choice in mode 0; both stay enabled.
    ui->SetRadio((ui->m_nID == ID_FONTS_GROUP_OT_FAMILY) == (groupingMode == 1));
    return;
  }
  ui->Enable(IsCommandEnabled(ui->m_nID));
}

LRESULT CFontsDlg::OnIdleUpdate(WPARAM, LPARAM) {
  // On idle, the toolbar buttons are refreshed through OnUpdateCommand.
  if (m_toolBar.IsCreated()) m_toolBar.UpdateButtons(this, true);
  return 0;
}

void CFontsDlg::OnActivate() {
  if (HWND window = GetSelectedWindow(); window != nullptr && IsWindow(window)) {
    // A minimized window is restored, a maximized one stays maximized, and any other is shown
    // normally.
    if (IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    else if (IsZoomed(window)) ::ShowWindow(window, SW_SHOWMAXIMIZED);
    else ::ShowWindow(window, SW_RESTORE);
    // The window becomes the active MDI child, and its frame is then told to focus its view.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(GetMainWindow()));
    if (auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(window)); frame != nullptr && child != nullptr)
      frame->MDIActivate(child);
    ::SendMessage(window, QVFRAME_NOTIFY, kNotifyFocusView, 0);
    return;
  }
  const int32_t font = GetSelectedFont();
  // With no window selected, the selected font is made current in the main window.
  if (font >= 0) ToMain(QVWINDOW_SETFONT, WPARAM(font), 0);
}

void CFontsDlg::OnClose() {
  HTREEITEM item = tree_.GetSelectedItem();
  if (item == nullptr) return;
  const int32_t level = Level(item);
  if (level == 3) {
    // The item is removed before the window is destroyed; a handle that is no longer a window just
    // loses its item.
    const HWND window = reinterpret_cast<HWND>(tree_.GetItemData(item));
    tree_.DeleteItem(item);
    if (IsWindow(window)) ::DestroyWindow(window);
    return;
  }
  if (level == 2) {
    // The font item's data is its list index, which the main window closes.
    ToMain(QVFONT_CLOSE, WPARAM(tree_.GetItemData(item)), 1);
    return;
  }
  // A group: its fonts by identity, since every close renumbers the list.
  closing_ = 1;
  std::vector<const FONT*> group;
  // Fonts are collected as pointers before any close starts.
  for (HTREEITEM f = tree_.GetChildItem(item); f != nullptr; f = tree_.GetNextSiblingItem(f))
    if (const FONT* font = FontAt(int32_t(intptr_t(tree_.GetItemData(f))))) group.push_back(font);
  for (const FONT* font : group) {
    // Each font's index is looked up again just before its close, and fonts no longer in the list
    // are skipped.
    const int32_t index = fonts_ != nullptr ? fonts_->FindFont(font) : -1;
    if (index < 0) continue;
    // A refused close (Cancel to the save question) ends the run.
    if (ToMain(QVFONT_CLOSE, WPARAM(index), 1) == 0) break;
  }
  RebuildTree();
  SelectWindow(reinterpret_cast<CWnd*>(ToMain(QVFRAME_QUERY, kQueryActiveChild, 0)));
  closing_ = 0;
}

void CFontsDlg::OnFontInfo() {
  const int32_t font = GetSelectedFont();
  if (font >= 0) ToMain(QVFRAME_NOTIFY, kNotifyFontInfo, font);
}

bool CFontsDlg::OpenProjectFile(const std::string& path) {
  // Every open font is closed first; a close that is refused, or that
  // leaves the list as long as it was, stops the opening.
  while (FontCount() > 0) {
    const int32_t before = FontCount();
    // The first font is closed each time. Stopping when the count does not drop keeps a close that
    // reports success without removing a font from looping forever.
    if (ToMain(QVFONT_CLOSE, 0, 1) == 0 || FontCount() >= before) {
      RebuildTree();
      if (FontCount() > 0) SelectFont(0);
      return false;
    }
  }
  // The main window runs the project file as a macro given its path; the tree is then rebuilt and
  // the first font selected.
  ToMain(QVMACRO_RUNFILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
  RebuildTree();
  if (FontCount() > 0) SelectFont(0);
  return true;
}

void CFontsDlg::OnOpenProject() {
  const std::string filter = GetResString(kStringFilter);
  CFileDialog dialog(TRUE, "qvw", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY,
                     filter.c_str(), this);
  const std::string folder = GetLastFolder("Features");
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  // The path is cut to 2047 characters before it is remembered and opened.
  const std::string path = dialog.GetPathName().substr(0, 2047);
  SetLastFolder(path, "Features");
  OpenProjectFile(path);
}

void CFontsDlg::OnSaveProject() {
  if (fonts_ == nullptr) return;
  const std::string filter = GetResString(kStringFilter);
  CFileDialog dialog(FALSE, "qvw", nullptr, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING | OFN_HIDEREADONLY,
                     filter.c_str(), this);
  const std::string folder = GetLastFolder("Projects");
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  SetLastFolder(dialog.GetPathName(), "Projects");
  SaveProject(*fonts_, dialog.GetPathName().c_str(), GetGenerateHost(), true);
}

void CFontsDlg::OnGroupBy() {
  CMenu menu;
  if (!menu.LoadMenu(kFontsGroupMenu)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  RECT button{0, 0, 0, 0};
  m_toolBar.GetButtonRectById(ID_FONTS_GROUP_BY, &button);
  POINT at{button.left, button.bottom};
  ::ClientToScreen(m_toolBar.GetSafeHwnd(), &at);
  // TPM_RETURNCMD returns the chosen ID instead of posting it. Dismissing the menu returns 0,
  // which keeps the current mode and skips the rebuild.
  const UINT chosen = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, this);
  const int32_t mode = chosen == ID_FONTS_GROUP_FAMILY ? 0 : chosen == ID_FONTS_GROUP_OT_FAMILY ? 1 : groupingMode;
  if (mode == groupingMode) return;
  groupingMode = mode;
  RebuildTree();
}

BOOL CFontsDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  // A disabled command whose ID lies between ID_FONTS_ACTIVATE and ID_FONTS_GROUP_BY is passed to
  // the base class instead of its handler.
  const UINT id = LOWORD(wparam);
  if (id >= ID_FONTS_ACTIVATE && id <= ID_FONTS_GROUP_BY && !IsCommandEnabled(id))
    return CPanelDlg::OnCommand(wparam, lparam);
  switch (id) {
    case ID_FONTS_ACTIVATE: OnActivate(); return 1;
    case ID_FONTS_DELETE: OnClose(); return 1;
    case ID_FONTS_FONTINFO: OnFontInfo(); return 1;
    case ID_FONTS_OPEN: OnOpenProject(); return 1;
    case ID_FONTS_SAVE: OnSaveProject(); return 1;
    case ID_FONTS_GROUP_BY: OnGroupBy(); return 1;
    default: return CPanelDlg::OnCommand(wparam, lparam);
  }
}

void CFontsDlg::OnOK() {
  // Enter activates only when the tree has focus and a font is selected; otherwise it does nothing
  // and the panel stays open.
  if (::GetFocus() == tree_.GetSafeHwnd() && IsCommandEnabled(ID_FONTS_ACTIVATE)) OnActivate();
}

// Writes one line per item, indented two spaces per level below the groups.
std::string CFontsDlg::DumpTree() const {
  std::string out;
  for (HTREEITEM g = tree_.GetRootItem(); g != nullptr; g = tree_.GetNextSiblingItem(g)) {
    out += tree_.GetItemText(g) + "\n";
    for (HTREEITEM f = tree_.GetChildItem(g); f != nullptr; f = tree_.GetNextSiblingItem(f)) {
      out += "  " + tree_.GetItemText(f) + "\n";
      for (HTREEITEM w = tree_.GetChildItem(f); w != nullptr; w = tree_.GetNextSiblingItem(w))
        out += "    " + tree_.GetItemText(w) + "\n";
    }
  }
  return out;
}

// ---- The pane ----

BEGIN_MESSAGE_MAP(CFontsFrame, CQVSizingControlBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CFontsFrame::CFontsFrame() = default;

CFontsFrame::~CFontsFrame() {
  if (panel_ && panel_->IsCreated()) panel_->DestroyWindow();
}

int32_t CFontsFrame::OnCreate(CREATESTRUCT*) {
  panel_ = std::make_unique<CFontsDlg>(this);
  // A failed Create drops the panel and returns −1, which fails creation of the pane.
  if (!panel_->Create(kFontsPanelTemplate, this)) {
    panel_.reset();
    return -1;
  }
  return 0;
}

void CFontsFrame::OnSize(UINT, int32_t cx, int32_t cy) {
  // Below the pane's title strip.
  constexpr int32_t kCaption = 18;
  // The height is floored at zero when the pane is shorter than its title strip.
  if (panel_ && panel_->IsCreated()) panel_->MoveWindow(0, kCaption, cx, std::max(0, cy - kCaption));
}

LRESULT CFontsFrame::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == QVFRAME_LOCKUI) {
    // A nonzero wParam disables the whole panel and zero enables it again; the message is not
    // passed on.
    if (panel_ && panel_->IsCreated()) EnableWindow(panel_->GetSafeHwnd(), wparam == 0);
    return 0;
  }
  return CQVSizingControlBar::WindowProc(message, wparam, lparam);
}

void CFontsFrame::OnFloatingClose() {
  CQVSizingControlBar::OnFloatingClose();
  // After the base class closes the floating pane, the main window is told so it can record the
  // pane's state.
  if (const HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_SETSTATE, kFontsPaneCloseCode, 0);
}
