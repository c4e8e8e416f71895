// The single-action dialog and the application of one prototype.
#include "actions/dialogs/one_action_dlg.h"

#include <algorithm>

#include "actions/core/action_base.h"
#include "actions/run/program_run.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/res_string.h"

namespace {

// These are string ids passed to GetResString: one is the first entry of the master list, the
// other the first of four consecutive group titles (group g uses kTextGroupFirst + g).
constexpr uint32_t kTextAllMasters = 59588;
constexpr uint32_t kTextGroupFirst = 4009;
constexpr int32_t kGroupCount = 4;
// This is the wparam of QVFRAME_NOTIFY that OnPageNotify treats as a commit; any other value
// refreshes the page from the prototype.
constexpr WPARAM kPageCommitted = 1;
// Group rows carry this item data. It has all bits set, so no prototype index stored by FillTree
// can equal it, and a row carrying it is never taken as a prototype.
constexpr uintptr_t kGroupData = uintptr_t(intptr_t{-1});

// A missing font or design space counts as one master, which hides the master list and skips its
// data exchange.
int32_t MasterCount(const FONT* font) {
  return font != nullptr && font->design_space != nullptr ? font->design_space->master_count : 1;
}

void Show(CWnd* window, bool show) {
  if (window != nullptr) window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// A function-local static, so the value is shared by every COneAction and outlives each dialog.
int32_t& LastAppliedAction() {
  static int32_t index = -1;
  return index;
}

// The tree: a double click on an action's row is OK.
class COneAction::CActionTree : public CTreeCtrl {
 public:
  explicit CActionTree(COneAction& owner) : owner_(owner) {}
  bool OnRowsPress(POINT point, bool doubleClick) override {
    if (!doubleClick) return false;
    HTREEITEM item = HitTest(point);
    // Double clicks on empty space or on a group row are not handled here. Selecting the row first
    // makes it the current prototype through OnSelectionChanged before OnOK applies it.
    if (item == nullptr || GetItemData(item) == kGroupData) return false;
    SelectItem(item);
    owner_.OnOK();
    return true;
  }

 private:
  COneAction& owner_;
};

BEGIN_MESSAGE_MAP(COneAction, CDialog)
  ON_NOTIFY(TVN_SELCHANGED, COneAction::kTree, OnSelectionChanged)
  ON_MESSAGE(QVFRAME_NOTIFY, COneAction::OnPageNotify)
END_MESSAGE_MAP()

COneAction::COneAction(CWnd* parent) : CDialog(kTemplate, parent), tree_(std::make_unique<CActionTree>(*this)) {
  UseControl(kTree, *tree_);
  // Every prototype takes this dialog as its owner; the destructor clears the owner again for
  // those still pointing here.
  for (int32_t i = 0; i < ActionPrototypeCount(); i++)
    if (ACTION_BASE* action = ActionPrototype(i)) action->owner = this;
  // Without a main window, font stays null and ApplyToGlyphs then applies nothing.
  const HWND main = GetMainWindow();
  if (main != nullptr) {
    font = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GETCURRENT, 0, 0));
    fontIndex = int32_t(::SendMessage(main, QVFONT_GETCURRENTINDEX, 0, 0));
  }
}

COneAction::~COneAction() {
  // The chosen page is hidden before the prototypes lose their owner.
  HideChosenPage();
  // The prototypes outlive the dialog: none keeps it as its owner.
  for (int32_t i = 0; i < ActionPrototypeCount(); i++)
    if (ACTION_BASE* action = ActionPrototype(i); action != nullptr && action->owner == this) action->owner = nullptr;
  if (bold_ != nullptr) DeleteObject(bold_);
}

std::string COneAction::DescriptionOf(int32_t index) const {
  std::string text;
  if (ACTION_BASE* action = ActionPrototype(index)) action->Describe(text);
  return text;
}

HTREEITEM COneAction::ItemOf(int32_t index) const {
  // Out-of-range indices, and every index before FillTree (items_ empty), give null, so callers
  // can relabel without checking.
  return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)] : nullptr;
}

void COneAction::FillTree() {
  tree_->DeleteAllItems();
  // items_ is sized to the prototype count so an item is found by prototype index; null prototypes
  // keep a null item.
  items_.assign(size_t(ActionPrototypeCount()), nullptr);
  HTREEITEM groups[kGroupCount];
  for (int32_t g = 0; g < kGroupCount; g++) {
    groups[g] = tree_->InsertItem(GetResString(kTextGroupFirst + uint32_t(g)).c_str());
    tree_->SetItemData(groups[g], kGroupData);
  }
  for (int32_t i = 0; i < ActionPrototypeCount(); i++) {
    const ACTION_BASE* action = ActionPrototype(i);
    if (action == nullptr) continue;
    // A group outside 0..3 is clamped into it: group 6 lands under the last title, -1 under the
    // first.
    const int32_t group = std::clamp(action->group, 0, kGroupCount - 1);
    items_[size_t(i)] = tree_->InsertItem(DescriptionOf(i).c_str(), groups[group]);
    // The prototype index is the item data that OnSelectionChanged reads back.
    tree_->SetItemData(items_[size_t(i)], uintptr_t(i));
  }
  for (HTREEITEM group : groups) tree_->Expand(group, TVE_EXPAND);
}

// The chosen prototype's long text and page; OK only with a prototype.
void COneAction::ShowChosen() {
  ACTION_BASE* action = ActionPrototype(CurrentActionIndex());
  current_ = action != nullptr ? action->description : std::string();
  if (action != nullptr) action->ShowPage();
  if (CWnd* ok = GetDlgItem(IDOK)) ::EnableWindow(ok->GetSafeHwnd(), action != nullptr);
}

void COneAction::HideChosenPage() {
  // Only a prototype whose page exists is told to hide.
  if (ACTION_BASE* action = ActionPrototype(CurrentActionIndex()); action != nullptr && action->page != nullptr)
    action->HidePage();
}

BOOL COneAction::OnInitDialog() {
  CDialog::OnInitDialog();
  LOGFONTW bold;
  bold.lfWeight = 700;
  bold_ = CreateFontIndirectW(&bold);
  for (int32_t id : {kSelectLabel, kCurrentLabel, kMasterLabel})
    if (auto* label = Control<CHostControl>(id)) label->SetFaceFont(bold_);
  FillTree();
  // The tree must be filled before the remembered prototype can be selected; with no item, nothing
  // is selected.
  if (HTREEITEM item = ItemOf(CurrentActionIndex())) tree_->SelectItem(item);
  const int32_t masters = MasterCount(font);
  auto* list = Control<CComboBox>(kMasterList);
  // The list holds the all-masters entry and then at most 16 master names, so a list index equals
  // masterChoice: index 2 is master 1.
  if (list != nullptr && masters > 1) {
    list->ResetContent();
    list->AddString(GetResString(kTextAllMasters).c_str());
    for (int32_t m = 0; m < masters && m < 16; m++) list->AddString(font->design_space->masters[m].name);
  }
  for (int32_t id : {kMasterList, kMasterLabel}) {
    Show(GetDlgItem(id), masters > 1);
    if (CWnd* control = GetDlgItem(id)) ::EnableWindow(control->GetSafeHwnd(), masters > 1);
  }
  // Every opening starts at all masters, whatever the last application chose.
  masterChoice = 0;
  ShowChosen();
  UpdateData(FALSE);
  return TRUE;
}

void COneAction::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kCurrentText, current_);
  // DDX_Check works on an int, so the bool goes through one.
  int32_t entire = entireFont ? 1 : 0;
  DDX_Check(dx, kEntireFont, entire);
  entireFont = entire != 0;
  // With one master the combo is hidden and never exchanged, so masterChoice stays 0 (all
  // masters).
  if (MasterCount(font) > 1) DDX_CBIndex(dx, kMasterList, masterChoice);
}

void COneAction::OnSelectionChanged(NMHDR* header, LRESULT* result) {
  (void)header;
  *result = 0;
  // The controls are saved into the members before the page changes.
  UpdateData(TRUE);
  HTREEITEM item = tree_->GetSelectedItem();
  const uintptr_t data = item != nullptr ? tree_->GetItemData(item) : kGroupData;
  // No selection or a group row gives -1, meaning no prototype.
  const int32_t chosen = data == kGroupData ? -1 : int32_t(data);
  // Reselecting the current prototype leaves its page as it is.
  if (chosen == CurrentActionIndex()) return;
  // The old prototype is relabelled and hidden only if its page was built.
  if (ActionPrototype(CurrentActionIndex()) != nullptr && ActionPrototype(CurrentActionIndex())->page != nullptr)
    LeaveAction(CurrentActionIndex());
  CurrentActionIndex() = chosen;
  ShowChosen();
  UpdateData(FALSE);
}

void COneAction::LeaveAction(int32_t index) {
  ACTION_BASE* action = ActionPrototype(index);
  if (action == nullptr) return;
  // The description reads the page while it is still there.
  if (HTREEITEM item = ItemOf(index)) tree_->SetItemText(item, DescriptionOf(index).c_str());
  action->HidePage();
}

void COneAction::CommitPage(bool relabel) {
  // UpdateData needs the dialog's controls, so it runs only once the dialog exists.
  if (IsCreated()) UpdateData(TRUE);
  const int32_t index = CurrentActionIndex();
  ACTION_BASE* action = ActionPrototype(index);
  if (action == nullptr || action->page == nullptr) return;
  // Controls are read into the page first, then the page into the prototype's parameters; the
  // reverse order would store stale values.
  action->page->ReadControls();
  action->PageToParams();
  if (relabel)
    if (HTREEITEM item = ItemOf(index)) tree_->SetItemText(item, DescriptionOf(index).c_str());
}

LRESULT COneAction::OnPageNotify(WPARAM wparam, LPARAM) {
  if (wparam == kPageCommitted) {
    CommitPage(true);
  } else if (ACTION_BASE* action = ActionPrototype(CurrentActionIndex());
             action != nullptr && action->page != nullptr) {
    // Any other notification pushes the prototype's parameters onto the page and its controls.
    action->ParamsToPage();
    action->page->WriteControls();
  }
  return 0;
}

void COneAction::OnOK() {
  // With no prototype, OK does nothing and the dialog stays open.
  if (ActionPrototype(CurrentActionIndex()) == nullptr) return;
  HideChosenPage();
  // No relabel, since the dialog is about to close.
  CommitPage(false);
  ApplyToGlyphs(this, CurrentActionIndex());
  // The prototype is recorded even if the user declined the run, and the dialog closes either way.
  LastAppliedAction() = CurrentActionIndex();
  EndDialog(IDOK);
}

void COneAction::OnCancel() {
  LastAppliedAction() = -1;
  HideChosenPage();
  CDialog::OnCancel();
}

LRESULT COneAction::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Closing or destroying the window by other paths also hides the page.
  if (message == WM_CLOSE || message == WM_DESTROY) HideChosenPage();
  return CDialog::WindowProc(message, wparam, lparam);
}

bool COneAction::ApplyToGlyphs(CWnd* parent, int32_t index) {
  ACTION_BASE* action = ActionPrototype(index);
  // A missing prototype or font counts as success, not as a declined run.
  if (action == nullptr || font == nullptr) return true;
  PROGRAM_RUN run;
  run.font = font;
  run.parent = parent;
  // Entry 0 is every master, entry m + 1 master m.
  run.master = std::max(0, masterChoice) - 1;
  run.leaveMaskEditing = entireFont || leaveMaskEditing;
  // A cell range counts only when both ends are set and in order: 3..5 counts, while 5..3 falls
  // back to the current glyph.
  const bool cells = firstCell >= 0 && lastCell >= firstCell;
  // The entire font wins over a cell range, which wins over the current glyph; with none of them,
  // the glyph list stays empty.
  if (entireFont) {
    for (int32_t g = 0; g < font->GlyphCount(); g++) run.glyphs.push_back(g);
  } else if (cells) {
    run.glyphs = GlyphsOfCells(*font, firstCell, lastCell, selection);
  } else if (currentGlyph >= 0 && currentGlyph < font->GlyphCount()) {
    run.glyphs.push_back(currentGlyph);
  }
  // Only a declined run returns false; any other result of RunActions counts as applied.
  return RunActions({action}, run) != kRunDeclined;
}
