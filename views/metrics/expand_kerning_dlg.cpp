/*
 * Keeps the Expand Kerning choices in one program-wide record, made once from the stored option
 * flags and count, and binds the dialog's boxes and limit edit to it, so box clicks change the
 * record even before OK. The tree lists two single sources, then one checkable entry for each
 * codepage and encoding; codes_ ties each item to a source code: 0 the cmap, 1 the Font Window's
 * codepage, 2 + i codepage i, kEncodingBase + i encoding i. On OK the checked items become the
 * sources, or the selected item when none is checked.
 */
#include "views/metrics/expand_kerning_dlg.h"

#include <algorithm>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "model/options/options.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/tree_view.h"

EXPAND_KERNING_OPTIONS EXPAND_KERNING_OPTIONS::FromOptions(int32_t storedFlags, int32_t count) {
  EXPAND_KERNING_OPTIONS o;
  // Bits: 0x10 limit on, 0x2 restrict, 0x20 keep, 0x4 the cmap source, 0x8 the window source; 0x4
  // wins when both are set. Example: 0x14 gives limit on and sources {0}.
  o.limit_on = (storedFlags & 0x10) != 0;
  o.restrict_ = (storedFlags & 0x2) != 0;
  o.keep = (storedFlags & 0x20) != 0;
  // A negative count gives a limit of 0.
  o.limit = uint32_t(std::max(count, 0));
  if (storedFlags & 0x4)
    o.sources.push_back(0);
  else if (storedFlags & 0x8)
    o.sources.push_back(1);
  return o;
}

EXPAND_KERNING_OPTIONS& ExpandKerningOptions() {
  // Read from the options once, on the first call; later changes to the options are not read
  // again.
  static EXPAND_KERNING_OPTIONS options =
      EXPAND_KERNING_OPTIONS::FromOptions(GlobalOptions().ExpandKernFlags, GlobalOptions().ExpandKernCount);
  return options;
}

BEGIN_MESSAGE_MAP(CMsgExpandKerning, CDialog)
  ON_BN_CLICKED(CMsgExpandKerning::kRestrict, CMsgExpandKerning::OnBoxClicked)
  ON_BN_CLICKED(CMsgExpandKerning::kLimitOn, CMsgExpandKerning::OnBoxClicked)
  ON_NOTIFY(TVN_SELCHANGED, CMsgExpandKerning::kTree, CMsgExpandKerning::OnTreeSelection)
END_MESSAGE_MAP()

CMsgExpandKerning::CMsgExpandKerning(CWnd* parent) : CDialog(kTemplate, parent) { UseControl(kTree, tree_); }

void CMsgExpandKerning::DoDataExchange(CDataExchange* dx) {
  EXPAND_KERNING_OPTIONS& o = ExpandKerningOptions();
  DDX_Check(dx, kRestrict, o.restrict_);
  DDX_Check(dx, kKeep, o.keep);
  DDX_Check(dx, kLimitOn, o.limit_on);
  DDX_Text(dx, kLimit, o.limit);
}

HTREEITEM CMsgExpandKerning::ItemOf(int32_t code) const {
  // Linear search; nullptr when no tree item has the code.
  for (const auto& [item, c] : codes_)
    if (c == code) return item;
  return nullptr;
}

BOOL CMsgExpandKerning::OnInitDialog() {
  CDialog::OnInitDialog();
  const EXPAND_KERNING_OPTIONS& o = ExpandKerningOptions();
  const auto has = [&o](int32_t code) { return std::find(o.sources.begin(), o.sources.end(), code) != o.sources.end(); };
  codes_.clear();
  const uint16_t pick = CCustomTreeCtrl::kShowSelection;
  HTREEITEM cmap = tree_.InsertOption(TVI_ROOT, TVI_LAST, "[Contents of the cmap (1,0) table]", pick);
  HTREEITEM window = tree_.InsertOption(TVI_ROOT, TVI_LAST, "[Current codepage in the Font Window]", pick);
  codes_.push_back({cmap, 0});
  codes_.push_back({window, 1});
  HTREEITEM pages = tree_.InsertOption(TVI_ROOT, TVI_LAST, "Codepages", 0);
  for (int32_t i = 0; i < GetCodePageCount(); i++) {
    const char* name = GetCodePageName(i);
    HTREEITEM item = tree_.InsertOption(pages, TVI_LAST, name != nullptr ? name : "", CCustomTreeCtrl::kCheckBox);
    codes_.push_back({item, 2 + i});
    if (has(2 + i)) tree_.SetCheck(item, true);
  }
  HTREEITEM encodings = tree_.InsertOption(TVI_ROOT, TVI_LAST, "Encodings", 0);
  const ENCODING_LIST& list = EncodingList();
  for (int32_t i = 0; i < list.items.count; i++) {
    HTREEITEM item = tree_.InsertOption(encodings, TVI_LAST, list.items.data[i].name, CCustomTreeCtrl::kCheckBox);
    codes_.push_back({item, kEncodingBase + i});
    if (has(kEncodingBase + i)) tree_.SetCheck(item, true);
  }
  // When both apply, the window entry is selected last and stays selected.
  if ((o.flags & 0x4) || has(0)) tree_.SelectItem(cmap);
  if ((o.flags & 0x8) || has(1)) tree_.SelectItem(window);
  // Runs after the tree is filled, putting the record into the boxes and the limit edit.
  UpdateData(FALSE);
  UpdateEnabling();
  return TRUE;
}

void CMsgExpandKerning::UpdateEnabling() {
  const EXPAND_KERNING_OPTIONS& o = ExpandKerningOptions();
  // The limit edit works only with the limit on, the tree only with restrict on.
  if (CWnd* limit = GetDlgItem(kLimit)) EnableWindow(limit->GetSafeHwnd(), o.limit_on != 0);
  EnableWindow(tree_.GetSafeHwnd(), o.restrict_ != 0);
}

void CMsgExpandKerning::OnBoxClicked() {
  // The limit's text is not checked here: only the boxes are read.
  if (const auto* box = Control<CButton>(kRestrict)) ExpandKerningOptions().restrict_ = box->GetCheck() == BST_CHECKED;
  if (const auto* box = Control<CButton>(kLimitOn)) ExpandKerningOptions().limit_on = box->GetCheck() == BST_CHECKED;
  UpdateEnabling();
}

void CMsgExpandKerning::OnTreeSelection(NMHDR*, LRESULT* result) {
  *result = 0;
  UpdateEnabling();
}

void CMsgExpandKerning::Collect(int32_t code) {
  EXPAND_KERNING_OPTIONS& o = ExpandKerningOptions();
  chosen.push_back(code);
  o.sources.push_back(code);
  // Codes 0 and 1 also set their flag bits, the same bits FromOptions reads.
  if (code == 0) o.flags |= 0x4;
  if (code == 1) o.flags |= 0x8;
}

void CMsgExpandKerning::OnOK() {
  EXPAND_KERNING_OPTIONS& o = ExpandKerningOptions();
  // The result is kept: the sources are collected even when the limit cannot be read.
  const bool read = UpdateData(TRUE) != 0;
  // Rebuilt from the boxes; bits 0x4 and 0x8 come back only through Collect.
  o.flags = (o.keep ? 0x20 : 0) | (o.limit_on ? 0x10 : 0) | (o.restrict_ ? 0x2 : 0);
  o.sources.clear();
  chosen.clear();
  // Walks two levels, the roots and their children, so only codepage and encoding entries are read
  // as checked.
  for (HTREEITEM root = tree_.GetRootItem(); root != nullptr; root = tree_.GetNextSiblingItem(root))
    for (HTREEITEM child = tree_.GetChildItem(root); child != nullptr; child = tree_.GetNextSiblingItem(child))
      if (tree_.GetCheck(child))
        for (const auto& [item, code] : codes_)
          if (item == child) Collect(code);
  // Example: nothing checked and the cmap entry selected give sources {0} and bit 0x4.
  if (chosen.empty())
    if (HTREEITEM selected = tree_.GetSelectedItem())
      for (const auto& [item, code] : codes_)
        if (item == selected) Collect(code);
  // A limit that is no number was reported by the exchange: the dialog
  // stays open.
  if (!read) return;
  CDialog::EndDialog(IDOK);
}
