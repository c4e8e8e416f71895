/*
 * Two choosing dialogs. CFontSelectDlg lists the open fonts that Accept lets through, besides
 * excluded. DDX carries the row, three check boxes and a radio pair, and OK turns the chosen row
 * into its item data. CSuitcaseMetricsDlg builds a tree with one node per run of same-family
 * entries; every node stores an index into entries, and OK returns the selected node's index.
 */
#include "ui/font_select_dlg.h"

#include "model/font/font.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/tree_view.h"
#include "ui/open_fonts.h"

BEGIN_MESSAGE_MAP(CFontSelectDlg, CDialog)
  ON_LBN_DBLCLK(CFontSelectDlg::kList, CFontSelectDlg::OnListDoubleClick)
END_MESSAGE_MAP()

CFontSelectDlg::CFontSelectDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CFontSelectDlg::~CFontSelectDlg() {
  if (bold_ != nullptr) DeleteObject(bold_);
}

bool CFontSelectDlg::Accept(const FONT&) const { return true; }

// A function-local static keeps the radio choice for the life of the process, so the next dialog
// opens with the last choice.
int32_t& CFontSelectDlg::RunSetting() {
  static int32_t setting = 0;
  return setting;
}

BOOL CFontSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = Control<CListBox>(kList);
  if (list != nullptr) {
    list->ResetContent();
    ListOpenFonts(list, excluded, [this](const FONT& font) { return Accept(font); });
  }
  // Row 0 is preselected only when fonts are open and the list received a row; otherwise -1 leaves
  // none selected.
  selection = OpenFontCount() > 0 && list != nullptr && list->GetCount() > 0 ? 0 : -1;
  // The dialog's own font, bold (a font naming no face keeps the dialog's).
  LOGFONTW bold;
  bold.lfWeight = 700;
  bold_ = CreateFontIndirectW(&bold);
  for (int32_t id : kBoldLabels)
    if (auto* label = Control<CHostControl>(id)) label->SetFaceFont(bold_);
  UpdateData(FALSE);
  return TRUE;
}

void CFontSelectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_LBIndex(dx, kList, selection);
  DDX_Check(dx, kSwitch1, switch1);
  DDX_Check(dx, kSwitch2, switch2);
  DDX_Check(dx, kSwitch3, switch3);
  DDX_Radio(dx, kRunFirst, RunSetting());
}

void CFontSelectDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  auto* list = Control<CListBox>(kList);
  // A missing list or a selection out of range gives -1.
  chosenFont = list != nullptr && selection >= 0 && selection < list->GetCount() ? int32_t(list->GetItemData(selection))
                                                                                 : -1;
  EndDialog(IDOK);
}

// A double click acts as OK on the current selection.
void CFontSelectDlg::OnListDoubleClick() { OnOK(); }

bool CFontClassSelectDlg::Accept(const FONT& font) const { return font.classes.count > 0; }

BOOL CSuitcaseMetricsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* tree = Control<CTreeCtrl>(kTree);
  if (tree == nullptr) return TRUE;
  HTREEITEM family = nullptr;
  HTREEITEM first = nullptr;
  for (size_t i = 0; i < entries.size(); ++i) {
    const SUITCASE_ENTRY& entry = entries[i];
    // A family node starts at the first entry and whenever the family number changes from the
    // previous entry, so the entries must arrive grouped. The null test at i == 0 keeps entries[i
    // - 1] from being read.
    if (family == nullptr || entry.family != entries[i - 1].family) {
      family = tree->InsertItem(entry.familyName.c_str());
      // The family node holds the index of its first entry, so choosing the family picks that
      // entry.
      tree->SetItemData(family, uintptr_t(i));
    }
    HTREEITEM item = tree->InsertItem(entry.fontName.c_str(), family);
    tree->SetItemData(item, uintptr_t(i));
    // The first entry's own node, not its family, is preselected.
    if (i == 0) first = item;
    tree->Expand(family, TVE_EXPAND);
  }
  if (first != nullptr) tree->SelectItem(first);
  return TRUE;
}

void CSuitcaseMetricsDlg::OnOK() {
  auto* tree = Control<CTreeCtrl>(kTree);
  HTREEITEM item = tree != nullptr ? tree->GetSelectedItem() : nullptr;
  // No tree or no selection gives -1.
  chosenEntry = item != nullptr ? int32_t(tree->GetItemData(item)) : -1;
  EndDialog(IDOK);
}
