// The Assign Mask and Assign Master dialogs (see assign_font_dlg.h).
#include "dialogs/assign_font_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "dialogs/dialog_items.h"
#include "ui/open_fonts.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/font_preview.h"
#include "ui/res_string.h"

namespace {

// Resource string ids: the preview's sample text, the single entry the master box shows when the
// font lacks several masters, and the printf pattern that receives the selected font's list text.
constexpr uint32_t kStringSample = 20005;
constexpr uint32_t kStringSingleMaster = 59281;
constexpr uint32_t kStringSelectedFont = 59510;
constexpr int32_t kPreviewId = 2001;

// A missing control reads as unchecked (0), so the static choices below get 0 instead of failing
// when a template lacks the box.
int32_t Check(CDialog& dialog, int32_t id) {
  const auto* box = dialog.Control<CButton>(id);
  return box != nullptr ? box->GetCheck() : 0;
}

// A missing control is skipped without effect.
void SetCheck(CDialog& dialog, int32_t id, int32_t on) {
  if (auto* box = dialog.Control<CButton>(id)) box->SetCheck(on);
}

}  // namespace

// Static, so each choice outlives the dialog object and the next dialog of the same kind opens
// with the last OK'd state; ReadOwnFields writes them only on OK. noInterpolateCompatible starts
// checked, the others unchecked.
int32_t CAssignMaskDlg::assignAllMasters = 0;
int32_t CAssignMaskDlg::createNewGlyphs = 0;
int32_t CAssignMaskDlg::selectedOnly = 0;
int32_t CAssignMasterDlg::noInsertPoints = 0;
int32_t CAssignMasterDlg::noInterpolateCompatible = 1;

// The shared part ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAssignFontDlg, CDialog)
  ON_LBN_SELCHANGE(CAssignFontDlg::kFonts, CAssignFontDlg::OnFontSelected)
  ON_LBN_DBLCLK(CAssignFontDlg::kFonts, CAssignFontDlg::OnOK)
  ON_WM_HSCROLL()
  ON_ROW_FIELDS_CHANGE(OnFieldChanged)
  ON_MESSAGE(WM_CTLCOLOREDIT, CAssignFontDlg::OnCtlColorEdit)
END_MESSAGE_MAP()

CAssignFontDlg::CAssignFontDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// Defined here rather than in the header so the unique_ptr<CFontPreview> member is destroyed where
// CFontPreview is a complete type.
CAssignFontDlg::~CAssignFontDlg() = default;

BOOL CAssignFontDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Each entry's item data is an open-font index, which Choose reads back.
  auto* list = Control<CListBox>(kFonts);
  ListOpenFonts(list, nullptr);
  preview_ = std::make_unique<CFontPreview>();
  RECT none{0, 0, 0, 0};
  // The preview is created with an empty rectangle and only moved over the kPreview placeholder
  // when creation succeeds.
  if (preview_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId))
    PlaceWindowOver(kPreview, *preview_, 200, 60);
  preview_->SetText(GetResString(kStringSample).c_str());
  // Choose(0) runs first so the rows exist when OnFontSelected starts by reading them;
  // OnFontSelected then chooses entry 0 again and writes the caption. With no open fonts, the rows
  // are built for no font and start disabled.
  if (list != nullptr && list->GetCount() > 0) {
    list->SetCurSel(0);
    Choose(0);
    OnFontSelected();
  } else {
    rows_.Build(*this, nullptr, false);
  }
  return TRUE;
}

void CAssignFontDlg::Choose(int32_t entry) {
  const auto* list = Control<CListBox>(kFonts);
  // An out-of-range entry or a missing list leaves the previous choice in place.
  if (list == nullptr || entry < 0 || entry >= list->GetCount()) return;
  chosenFont = int32_t(list->GetItemData(entry));
  // OpenFontAt may give null; every later step checks f, so rows are still built and the preview
  // still attached.
  FONT* f = OpenFontAt(chosenFont);
  chosen_ = f;
  if (preview_ != nullptr) preview_->Attach(f, TRUE);
  // The subclass hook runs before the rows are built, so controls it enables are in their new
  // state when RowsEnabled is asked.
  FontChosen();
  rows_.Build(*this, f, RowsEnabled());
  if (f != nullptr) rows_.EnableRows(*this, RowsEnabled());
  // Four zeros are the fallback position; a font with a design space starts at its own weight
  // vector converted to design coordinates.
  double start[4] = {0, 0, 0, 0};
  if (f != nullptr && f->design_space != nullptr) f->design_space->WeightsToDesign(f->info.weight_vector, start);
  // While filling_ is set, OnFieldChanged ignores the edit notifications that showing values
  // raises, and MoveBar is told so.
  filling_ = true;
  rows_.Show(*this, start, true);
  filling_ = false;
  if (preview_ != nullptr && f != nullptr) {
    preview_->SetAxisPositions(start);
    if (preview_->IsCreated()) preview_->Invalidate(TRUE);
  }
  rows_.Recompute(*this, nullptr, -1);
}

void CAssignFontDlg::OnFontSelected() {
  // The rows are read back before Choose rebuilds them for the newly selected font.
  rows_.Read(*this, true);
  const auto* list = Control<CListBox>(kFonts);
  const int32_t entry = list != nullptr ? list->GetCurSel() : -1;
  if (entry < 0) return;
  Choose(entry);
  std::string text;
  list->GetText(entry, &text);
  const std::string pattern = GetResString(kStringSelectedFont);
  char line[512];
  // snprintf cuts the caption to 511 characters.
  std::snprintf(line, sizeof line, pattern.c_str(), text.c_str());
  if (CWnd* w = GetDlgItem(kSelected)) w->SetWindowText(line);
}

void CAssignFontDlg::OnHScroll(UINT code, UINT, CWnd* bar) {
  // A negative row means the bar belongs to no row, so other scroll bars change nothing.
  const int32_t row = rows_.MoveBar(*this, bar, code, filling_);
  if (row < 0) return;
  rows_.Read(*this, true);
  rows_.Recompute(*this, preview_.get(), row);
}

void CAssignFontDlg::OnFieldChanged(UINT id) {
  const int32_t row = rows_.RowOfField(int32_t(id));
  // Ids outside the rows give a negative row.
  if (row < 0 || filling_) return;
  rows_.Read(*this, true);
  rows_.Recompute(*this, preview_.get(), row);
}

// The brush for that edit field is returned as the message result.
LRESULT CAssignFontDlg::OnCtlColorEdit(WPARAM, LPARAM edit) { return LRESULT(rows_.FieldBrush(HWND(edit))); }

void CAssignFontDlg::OnOK() {
  // Read(false) returning false keeps the dialog open. Without a preview, designVector keeps its
  // prior value.
  if (!rows_.Read(*this, false)) return;
  rows_.Recompute(*this, preview_.get(), -1);
  if (!ReadOwnFields()) return;
  if (preview_ != nullptr) preview_->GetDesignVector(designVector);
  EndDialog(IDOK);
}

// Assign Mask -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAssignMaskDlg, CAssignFontDlg)
  ON_BN_CLICKED(CAssignMaskDlg::kAllMasters, CAssignMaskDlg::OnAllMastersClicked)
  ON_BN_CLICKED(CAssignMaskDlg::kCreateNew, CAssignMaskDlg::OnCreateNewClicked)
END_MESSAGE_MAP()

BOOL CAssignMaskDlg::OnInitDialog() {
  // Set before the base OnInitDialog, because Choose calls FontChosen and RowsEnabled, which read
  // kAllMasters.
  SetCheck(*this, kAllMasters, assignAllMasters);
  SetCheck(*this, kCreateNew, createNewGlyphs);
  SetCheck(*this, kSelectedOnly, selectedOnly);
  const BOOL r = CAssignFontDlg::OnInitDialog();
  // Runs after the base so kCreateNew already holds its restored state.
  EnableSelectedOnly();
  return r;
}

bool CAssignMaskDlg::AllMastersAvailable() const {
  if (chosen_ == nullptr || chosen_->design_space == nullptr) return false;
  const int32_t axes = chosen_->design_space->axis_count;
  const int32_t own = font_ != nullptr && font_->design_space != nullptr ? font_->design_space->axis_count : 0;
  // Example: a chosen font with 2 axes is available only if font_ also has 2; a chosen font with 0
  // axes always is; a chosen font with no design space never is.
  return axes == 0 || (axes >= 1 && axes == own);
}

bool CAssignMaskDlg::RowsEnabled() const {
  const auto* box = Control<CButton>(kAllMasters);
  // Rows start disabled only when all masters is both available and checked.
  return !(AllMastersAvailable() && box != nullptr && box->GetCheck() != 0);
}

void CAssignMaskDlg::FontChosen() { EnableDialogItem(*this, kAllMasters, AllMastersAvailable()); }

void CAssignMaskDlg::EnableSelectedOnly() {
  // Enabled only when Create New is unchecked and fromFontWindow is non-zero.
  EnableDialogItem(*this, kSelectedOnly, Check(*this, kCreateNew) == 0 && fromFontWindow != 0);
}

void CAssignMaskDlg::OnAllMastersClicked() {
  Rows().Read(*this, true);
  Rows().EnableRows(*this, Check(*this, kAllMasters) == 0);
}

void CAssignMaskDlg::OnCreateNewClicked() {
  Rows().Read(*this, true);
  EnableSelectedOnly();
}

bool CAssignMaskDlg::ReadOwnFields() {
  assignAllMasters = Check(*this, kAllMasters);
  createNewGlyphs = Check(*this, kCreateNew);
  selectedOnly = Check(*this, kSelectedOnly);
  // These boxes never hold the dialog open.
  return true;
}

// Assign Master -----------------------------------------------------------------------------------

BOOL CAssignMasterDlg::OnInitDialog() {
  SetCheck(*this, kNoInsert, noInsertPoints);
  SetCheck(*this, kNoInterpolate, noInterpolateCompatible);
  auto* masters = Control<CComboBox>(kMaster);
  if (masters != nullptr) {
    const MM_DESIGN_SPACE* space = font_ != nullptr ? font_->design_space : nullptr;
    // A null font_ or one master gives the single disabled entry; otherwise at most the first 16
    // master names are listed.
    if (space != nullptr && space->master_count > 1) {
      for (int32_t m = 0; m < space->master_count && m < 16; m++) masters->AddString(space->masters[m].name);
      ::EnableWindow(masters->GetSafeHwnd(), true);
    } else {
      masters->AddString(GetResString(kStringSingleMaster).c_str());
      ::EnableWindow(masters->GetSafeHwnd(), false);
    }
    // The first entry is selected in both cases.
    masters->SetCurSel(0);
  }
  master = 0;
  return CAssignFontDlg::OnInitDialog();
}

bool CAssignMasterDlg::ReadOwnFields() {
  const auto* masters = Control<CComboBox>(kMaster);
  // No selection (-1) becomes master 0.
  master = masters != nullptr ? std::max(0, masters->GetCurSel()) : 0;
  noInsertPoints = Check(*this, kNoInsert);
  noInterpolateCompatible = Check(*this, kNoInterpolate);
  return true;
}
