// The master dialogs (see master_dialogs.h).
#include "dialogs/master_dialogs.h"

#include <algorithm>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/host/controls.h"
#include "ui/font_preview.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kStringSample = 20005;
constexpr uint32_t kStringSingleMaster = 59281;
constexpr int32_t kPreviewId = 2001;

}  // namespace

// A static, so the checkbox's last state carries over to the next dialog in the run.
int32_t CMaskMasterDlg::noInsertPoints = 0;

BEGIN_MESSAGE_MAP(CMaskMasterDlg, CDialog)
  ON_CBN_SELCHANGE(CMaskMasterDlg::kMaster, CMaskMasterDlg::OnMasterChange)
END_MESSAGE_MAP()

CMaskMasterDlg::CMaskMasterDlg(int32_t templateId, CWnd* parent)
    : CDialog(templateId < 0 ? kMaskToMaster : UINT(templateId), parent) {}

CMaskMasterDlg::~CMaskMasterDlg() = default;

BOOL CMaskMasterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Only the Mask to Master template has the checkbox.
  if (GetTemplateId() == kMaskToMaster)
    if (auto* box = Control<CButton>(kNoInsert)) box->SetCheck(noInsertPoints);
  auto* list = Control<CComboBox>(kMaster);
  const MM_DESIGN_SPACE* space = font_ != nullptr ? font_->design_space : nullptr;
  if (list != nullptr) {
    if (space != nullptr && space->master_count > 1) {
      // At most 16 masters are listed. A single-master font shows a resource string in a disabled
      // list.
      for (int32_t m = 0; m < space->master_count && m < 16; m++) list->AddString(space->masters[m].name);
      ::EnableWindow(list->GetSafeHwnd(), true);
    } else {
      list->AddString(GetResString(kStringSingleMaster).c_str());
      ::EnableWindow(list->GetSafeHwnd(), false);
    }
    list->SetCurSel(0);
  }
  // Matches the list's selection of entry 0.
  master = 0;
  preview_ = std::make_unique<CFontPreview>();
  preview_->flatFrame = 1;
  RECT none{0, 0, 0, 0};
  // The preview is created at zero size and then placed over the template's kPreview control.
  if (preview_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId))
    PlaceWindowOver(kPreview, *preview_, 200, 60);
  preview_->SetText(GetResString(kStringSample).c_str());
  preview_->Attach(font_, TRUE);
  if (font_ != nullptr) {
    // A weight vector sized to the clamped master count, with all weight on master 0, previews the
    // first master alone.
    WEIGHTVECTOR alone(space != nullptr ? std::clamp(space->master_count, 1, 16) : 1);
    alone.SetSingleMaster(0);
    preview_->SetDesignVector(alone);
    if (preview_->IsCreated()) preview_->Invalidate(TRUE);
  }
  return TRUE;
}

void CMaskMasterDlg::OnMasterChange() {
  const auto* list = Control<CComboBox>(kMaster);
  if (font_ == nullptr || list == nullptr) return;
  master = list->GetCurSel();
  if (master < 0 || preview_ == nullptr) return;
  const int32_t masters = font_->design_space != nullptr ? std::clamp(font_->design_space->master_count, 1, 16) : 1;
  WEIGHTVECTOR alone(masters);
  // The index is clamped to the last master the vector holds.
  alone.SetSingleMaster(std::min(master, masters - 1));
  preview_->SetDesignVector(alone);
  if (preview_->IsCreated()) preview_->Invalidate(TRUE);
}

void CMaskMasterDlg::OnOK() {
  const auto* list = Control<CComboBox>(kMaster);
  // No selection (-1) counts as master 0.
  master = list != nullptr ? std::max(0, list->GetCurSel()) : 0;
  if (GetTemplateId() == kMaskToMaster)
    if (const auto* box = Control<CButton>(kNoInsert)) noInsertPoints = box->GetCheck();
  EndDialog(IDOK);
}

double MASTER_ROW_LAYOUT::Scale(int32_t rowHeight, int32_t nameLine, int32_t upm, int32_t fitAscender,
                                int32_t fitDescender) {
  const double band = double(upm) * (double(fitAscender) - double(fitDescender));
  if (band == 0) return 0;
  return double(int64_t(rowHeight) - nameLine) * 1000.0 / band;
}

CRearrangeMastersDlg::CRearrangeMastersDlg(CWnd* parent) : CDialog(kTemplate, parent) { UseControl(kList, list_); }

BOOL CRearrangeMastersDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  list_.font = font_;
  list_.InsertColumn(0, "", 300);
  const MM_DESIGN_SPACE* space = font_ != nullptr ? font_->design_space : nullptr;
  const int32_t masters = space != nullptr ? std::clamp(space->master_count, 0, 16) : 0;
  for (int32_t m = 0; m < masters; m++) {
    const int32_t row = list_.InsertItem(m, space->masters[m].name);
    // Each row keeps its original master index as item data, so the index survives dragging.
    list_.SetItemData(row, uintptr_t(m));
  }
  return TRUE;
}

bool CRearrangeMastersDlg::Reordered() const {
  // Only the first count_ entries are compared, so before OK this answers false.
  for (int32_t i = 0; i < count_; i++)
    if (order[i] != i) return true;
  return false;
}

void CRearrangeMastersDlg::OnOK() {
  count_ = std::min(16, list_.GetItemCount());
  // Reads the rows in their new order, so order[i] is the old index of row i.
  for (int32_t i = 0; i < count_; i++) order[i] = int32_t(list_.GetItemData(i));
  EndDialog(IDOK);
}
