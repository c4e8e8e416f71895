// The Glyph Classes dialog.
#include "dialogs/glyph_class_dlg.h"

#include <cstring>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"

namespace {

constexpr UINT kStringAddClass = 56016;
constexpr UINT kStringDeleteClass = 56295;
constexpr UINT kStringResetClasses = 56296;
constexpr size_t kMaxClassName = 127;
constexpr WPARAM kStateShowClass = 22;  // QVFRAME_SETSTATE: select the class in the classes panel

// ':' counts as a separator so the first member, written straight after the colon, matches.
bool IsSeparator(char c) {
  return c == '\'' || c == ',' || c == ' ' || c == ';' || c == ':' || c == '\t' || c == '\n' || c == '\r';
}

// The text before the first colon, or the whole definition when there is none, cut to 127
// characters.
std::string ClassName(const std::string& definition) {
  const size_t colon = definition.find(':');
  return definition.substr(0, std::min(colon == std::string::npos ? definition.size() : colon, kMaxClassName));
}

}  // namespace

// Only text after the colon is searched, so at - 1 is never before the colon. A hit must have
// separators on both sides, so "A" is not found in "AB". For "caps: A B" and "B": the colon is at
// 4, "B" is found at 8, [7] is a blank and the end is the string's end, so it answers 8.
size_t FindClassMember(const std::string& definition, const std::string& name) {
  const size_t colon = definition.find(':');
  if (colon == std::string::npos || name.empty()) return std::string::npos;
  for (size_t at = definition.find(name, colon + 1); at != std::string::npos; at = definition.find(name, at + 1)) {
    const size_t end = at + name.size();
    if (IsSeparator(definition[at - 1]) && (end == definition.size() || IsSeparator(definition[end]))) return at;
  }
  return std::string::npos;
}

CGlyphClassDlg::CGlyphClassDlg(CWnd* parent) : CDialog(IDD_GLYPH_CLASSES, parent) {
  UseControl(IDC_CLASSES_ADD, add_);
  UseControl(IDC_CLASSES_REMOVE, remove_);
  UseControl(IDC_CLASSES_RESET, reset_);
}

BOOL CGlyphClassDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  add_.SetTooltipId(kStringAddClass);
  remove_.SetTooltipId(kStringDeleteClass);
  reset_.SetTooltipId(kStringResetClasses);
  const GLYPH* g = font != nullptr ? font->GetGlyph(glyph) : nullptr;
  // The glyph name is cut to 127 characters; a glyph without a name leaves it empty.
  name_ = g != nullptr && g->name != nullptr ? std::string(g->name).substr(0, kMaxClassName) : "";
  auto* available = Control<CListBox>(IDC_CLASSES_AVAILABLE);
  auto* current = Control<CListBox>(IDC_CLASSES_CURRENT);
  for (int32_t i = 0; font != nullptr && available != nullptr && current != nullptr && i < font->classes.count; ++i) {
    const std::string definition = font->classes.data[i] != nullptr ? font->classes.data[i] : "";
    CListBox* list = FindClassMember(definition, name_) != std::string::npos ? current : available;
    // Each item's data is the class's index in font->classes, and it travels with the item between
    // lists. A null definition reads as empty, has no colon, and lands in the available list.
    list->SetItemData(list->AddString(ClassName(definition).c_str()), uintptr_t(i));
  }
  EnableButtons();
  return 1;
}

void CGlyphClassDlg::Move(int32_t from, int32_t to) {
  auto* source = Control<CListBox>(from);
  auto* target = Control<CListBox>(to);
  if (source == nullptr || target == nullptr) return;
  const int32_t row = source->GetCurSel();
  if (row < 0) return;
  std::string text;
  source->GetText(row, &text);
  const uintptr_t data = source->GetItemData(row);
  source->DeleteString(row);
  target->SetItemData(target->AddString(text.c_str()), data);
  changed_ = true;
  EnableButtons();
}

void CGlyphClassDlg::OnAdd() { Move(IDC_CLASSES_AVAILABLE, IDC_CLASSES_CURRENT); }
void CGlyphClassDlg::OnRemove() { Move(IDC_CLASSES_CURRENT, IDC_CLASSES_AVAILABLE); }

// Selects row 0 and removes it until the list is empty. changed_ is set even when nothing was
// there.
void CGlyphClassDlg::OnReset() {
  auto* current = Control<CListBox>(IDC_CLASSES_CURRENT);
  while (current != nullptr && current->GetCount() > 0) {
    current->SetCurSel(0);
    OnRemove();
  }
  changed_ = true;
  EnableButtons();
}

void CGlyphClassDlg::OnSelectionChange() { EnableButtons(); }

void CGlyphClassDlg::ShowClassOf(int32_t listId) {
  auto* list = Control<CListBox>(listId);
  const int32_t row = list != nullptr ? list->GetCurSel() : -1;
  // The selected class's index goes to the main window.
  if (row >= 0) ::SendMessage(GetMainWindow(), QVFRAME_SETSTATE, kStateShowClass, LPARAM(list->GetItemData(row)));
}

void CGlyphClassDlg::EnableButtons() {
  auto* available = Control<CListBox>(IDC_CLASSES_AVAILABLE);
  auto* current = Control<CListBox>(IDC_CLASSES_CURRENT);
  ::EnableWindow(add_.GetSafeHwnd(), available != nullptr && available->GetCurSel() >= 0);
  ::EnableWindow(remove_.GetSafeHwnd(), current != nullptr && current->GetCurSel() >= 0);
  ::EnableWindow(reset_.GetSafeHwnd(), current != nullptr && current->GetCount() > 0);
}

// Nothing is written unless something moved and the glyph has a name. Current classes without the
// name get " name" appended. Available classes that hold it lose it.
void CGlyphClassDlg::OnOK() {
  if (changed_ && font != nullptr && !name_.empty()) {
    auto* available = Control<CListBox>(IDC_CLASSES_AVAILABLE);
    auto* current = Control<CListBox>(IDC_CLASSES_CURRENT);
    for (int32_t row = 0; current != nullptr && row < current->GetCount(); ++row) {
      const int32_t k = int32_t(current->GetItemData(row));
      if (k < 0 || k >= font->classes.count || font->classes.data[k] == nullptr) continue;
      const std::string definition = font->classes.data[k];
      if (FindClassMember(definition, name_) == std::string::npos)
        StrAssign(&font->classes.data[k], (definition + " " + name_).c_str());
    }
    for (int32_t row = 0; available != nullptr && row < available->GetCount(); ++row) {
      const int32_t k = int32_t(available->GetItemData(row));
      if (k < 0 || k >= font->classes.count || font->classes.data[k] == nullptr) continue;
      std::string definition = font->classes.data[k];
      // The name's characters go; the separators around it stay.
      const size_t at = FindClassMember(definition, name_);
      if (at == std::string::npos) continue;
      // With "caps: A B" and name "A", the result is "caps:  B", with two blanks.
      definition.erase(at, name_.size());
      StrAssign(&font->classes.data[k], definition.c_str());
    }
    // The font is marked modified even when no definition actually changed.
    font->SetModified(1);
  }
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CGlyphClassDlg, CDialog)
  ON_BN_CLICKED(IDC_CLASSES_ADD, OnAdd)
  ON_BN_CLICKED(IDC_CLASSES_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_CLASSES_RESET, OnReset)
  ON_LBN_SELCHANGE(IDC_CLASSES_AVAILABLE, OnSelectionChange)
  ON_LBN_SELCHANGE(IDC_CLASSES_CURRENT, OnSelectionChange)
  ON_LBN_DBLCLK(IDC_CLASSES_AVAILABLE, OnAvailableDoubleClick)
  ON_LBN_DBLCLK(IDC_CLASSES_CURRENT, OnCurrentDoubleClick)
END_MESSAGE_MAP()
