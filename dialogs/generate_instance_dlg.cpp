// The Generate Instance dialog (see generate_instance_dlg.h).
#include "dialogs/generate_instance_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/font_preview.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kStringSample = 20005;
constexpr uint32_t kStringCustom = 56373;
constexpr uint32_t kStringInstance = 56777;
constexpr uint32_t kStringMaster = 56778;
constexpr int32_t kPreviewId = 2001;

}  // namespace

// Entries with ids are handled here; OnFieldChanged is reached through the rows' own field-change
// macro, and edit colours come from the rows through WM_CTLCOLOREDIT.
BEGIN_MESSAGE_MAP(CGenerateInstanceDlg, CDialog)
  ON_CBN_SELCHANGE(CGenerateInstanceDlg::kKnown, CGenerateInstanceDlg::OnKnownChosen)
  ON_WM_HSCROLL()
  ON_ROW_FIELDS_CHANGE(OnFieldChanged)
  ON_MESSAGE(WM_CTLCOLOREDIT, CGenerateInstanceDlg::OnCtlColorEdit)
END_MESSAGE_MAP()

CGenerateInstanceDlg::CGenerateInstanceDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

// The bold font made in OnInitDialog stays selected into the heading while the dialog lives, so it
// is deleted only here.
CGenerateInstanceDlg::~CGenerateInstanceDlg() {
  if (bold_ != nullptr) DeleteObject(bold_);
}

void CGenerateInstanceDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kUseName, useStyleName); }

BOOL CGenerateInstanceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LOGFONTW bold;
  bold.lfWeight = 700;
  bold_ = CreateFontIndirectW(&bold);
  if (auto* heading = Control<CHostControl>(kHeading)) heading->SetFaceFont(bold_);
  preview_ = std::make_unique<CFontPreview>();
  RECT none{0, 0, 0, 0};
  if (preview_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId))
    PlaceWindowOver(kPreview, *preview_, 200, 60);
  preview_->Attach(font_, FALSE);
  preview_->SetText(GetResString(kStringSample).c_str());

  // Without a design space the start stays all zeros. The main window is asked first, for the
  // frontmost window's position. When there is no main window or it does not answer 1, start is
  // zeroed again before the font's weight vector is turned into design coordinates, so nothing the
  // refused query wrote is kept.
  double start[4] = {0, 0, 0, 0};
  if (font_ != nullptr && font_->design_space != nullptr) {
    const HWND main = GetMainWindow();
    if (main == nullptr || ::SendMessage(main, QVFRAME_QUERY, kQueryDesignPosition, LPARAM(start)) != 1) {
      std::fill(start, start + 4, 0.0);
      font_->design_space->WeightsToDesign(font_->info.weight_vector, start);
    }
  }
  // BuildRows must come first: ShowPosition writes into the rows it builds and matches against the
  // positions it fills.
  BuildRows();
  ShowPosition(start);
  UpdateData(FALSE);
  return TRUE;
}

// Fills the list as entry 0 "custom", then one entry per master, then one per stored instance.
// positions_ and names_ hold entry n at index n - 1. With 2 masters and 3 instances the list has 6
// entries and positions_ has 5.
void CGenerateInstanceDlg::BuildRows() {
  positions_.clear();
  names_.clear();
  auto* list = Control<CComboBox>(kKnown);
  if (list != nullptr) list->ResetContent();
  if (font_ == nullptr || font_->design_space == nullptr) {
    rows_.Build(*this, nullptr, false);
    if (list != nullptr) ::EnableWindow(list->GetSafeHwnd(), false);
    return;
  }
  MM_DESIGN_SPACE& space = *font_->design_space;
  if (list != nullptr) list->AddString(GetResString(kStringCustom).c_str());
  // The count is kept between 1 and kMaxMasters, so a count of 0 still yields one master entry.
  const int32_t masters = std::clamp(space.master_count, 1, WEIGHTVECTOR::kMaxMasters);
  for (int32_t m = 0; m < masters; m++) {
    WEIGHTVECTOR alone(masters);
    // A master's own position: weight 1 for it and 0 for every other master, turned into design
    // coordinates.
    for (int32_t j = 0; j < masters; j++) alone.x[j] = alone.y[j] = j == m ? 1.0 : 0.0;
    std::array<double, 4> p{0, 0, 0, 0};
    space.WeightsToDesign(alone, p.data());
    positions_.push_back(p);
    names_.emplace_back();
    if (list != nullptr) list->AddString((GetResString(kStringMaster) + space.masters[m].name).c_str());
  }
  for (int32_t i = 0; i < font_->instances.count; i++) {
    const PRIMARY_INSTANCE& instance = font_->instances.data[i];
    std::array<double, 4> p{};
    std::copy(instance.coordinates, instance.coordinates + 4, p.begin());
    positions_.push_back(p);
    // strnlen keeps the copy inside the fixed name field even when it holds no terminating zero.
    std::string name(instance.name, strnlen(instance.name, sizeof instance.name));
    names_.push_back(name);
    // names_ keeps the stored, empty name, while the list shows a made-up one. OnOK takes names_,
    // so choosing an unnamed instance gives an empty instanceName.
    if (name.empty()) {
      WEIGHTVECTOR at(masters);
      space.DesignToWeights(instance.coordinates, at);
      char made[256];
      space.MakeInstanceName(made, sizeof made, nullptr, at, " ");
      name = GetResString(kStringInstance) + made;
    }
    if (list != nullptr) list->AddString(name.c_str());
  }
  if (list != nullptr) list->SetCurSel(0);
  rows_.Build(*this, font_, true);
  // Each row starts at its bar's low end. filling_ is raised around the text change so
  // OnFieldChanged does not treat it as the user's edit.
  for (int32_t k = 0; k < rows_.rows; k++) {
    int32_t low = 0, high = 0;
    if (auto* bar = Control<CScrollBar>(CDesignRows::kBars[k])) {
      bar->GetScrollRange(&low, &high);
      bar->SetScrollPos(low);
    }
    rows_.values[k] = low;
    filling_ = true;
    if (CWnd* field = GetDlgItem(CDesignRows::kFields[k])) field->SetWindowText(std::to_string(low).c_str());
    filling_ = false;
  }
}

void CGenerateInstanceDlg::ShowPosition(const double position[4]) {
  filling_ = true;
  rows_.Show(*this, position, false);
  filling_ = false;
  // The values are set after Show, which runs with filling_ raised and so leaves them as they
  // were. Then the preview is recomputed and the list follows the match.
  for (int32_t k = 0; k < rows_.rows; k++) rows_.values[k] = position[k];
  rows_.Recompute(*this, preview_.get(), -1);
  if (auto* list = Control<CComboBox>(kKnown); list != nullptr && font_ != nullptr) list->SetCurSel(MatchKnownInstance());
}

// Doubles are compared exactly, only over the rows in use. The first match wins, so a master and
// an instance at the same spot select the master. A match at index 1 answers entry 2.
int32_t CGenerateInstanceDlg::MatchKnownInstance() const {
  for (size_t i = 0; i < positions_.size(); i++) {
    bool same = true;
    for (int32_t k = 0; k < rows_.rows && same; k++) same = positions_[i][size_t(k)] == rows_.values[k];
    if (same) return int32_t(i) + 1;
  }
  return 0;
}

// Order matters: the rows are read before Recompute, and the list is matched last so it shows the
// known entry the typed or scrolled values reach, or "custom".
void CGenerateInstanceDlg::PositionChanged(int32_t row) {
  rows_.Read(*this, true);
  rows_.Recompute(*this, preview_.get(), row);
  if (auto* list = Control<CComboBox>(kKnown)) list->SetCurSel(MatchKnownInstance());
}

void CGenerateInstanceDlg::OnFieldChanged(UINT id) {
  const int32_t row = rows_.RowOfField(int32_t(id));
  // Ids that are not row fields give -1. Text the dialog writes itself is ignored through
  // filling_.
  if (row < 0 || filling_) return;
  PositionChanged(row);
}

void CGenerateInstanceDlg::OnHScroll(UINT code, UINT, CWnd* bar) {
  const int32_t row = rows_.MoveBar(*this, bar, code, filling_);
  if (row < 0) return;
  PositionChanged(row);
}

void CGenerateInstanceDlg::OnKnownChosen() {
  const auto* list = Control<CComboBox>(kKnown);
  const int32_t entry = list != nullptr ? list->GetCurSel() : -1;
  // Entry 0, "custom", and out-of-range entries change nothing.
  if (entry <= 0 || size_t(entry) > positions_.size()) return;
  ShowPosition(positions_[size_t(entry - 1)].data());
}

LRESULT CGenerateInstanceDlg::OnCtlColorEdit(WPARAM, LPARAM edit) {
  return LRESULT(rows_.FieldBrush(HWND(edit)));
}

// The design vector comes from the preview, not the rows. The name is made from the vector for
// entry 0 and empty for a master entry. For an instance entry it is the stored name. With 2
// masters and 3 instances, masters is 5 - 3 = 2: entry 2 gives no name, and entry 4 gives
// names_[3].
void CGenerateInstanceDlg::OnOK() {
  instanceName.clear();
  if (preview_ != nullptr) preview_->GetDesignVector(designVector);
  const auto* list = Control<CComboBox>(kKnown);
  const int32_t entry = list != nullptr ? list->GetCurSel() : -1;
  if (font_ != nullptr && font_->design_space != nullptr) {
    const int32_t masters = int32_t(positions_.size()) - font_->instances.count;
    if (entry <= 0) {
      char made[256];
      font_->design_space->MakeInstanceName(made, sizeof made, nullptr, designVector, " ");
      instanceName = made;
    } else if (entry > masters && size_t(entry - 1) < names_.size()) {
      instanceName = names_[size_t(entry - 1)];
    }
  }
  // A failed exchange keeps the dialog open, with instanceName already set.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// The name is passed only when the check box is on and the name is not empty, cut to 255
// characters. The made font is owned by the returned pointer.
std::unique_ptr<FONT> CGenerateInstanceDlg::MakeInstance(const FONT& font, const CGenerateInstanceDlg& dialog) {
  const bool named = dialog.useStyleName != 0 && !dialog.instanceName.empty();
  const std::string name = dialog.instanceName.substr(0, 255);
  FONT* made = nullptr;
  if (!font.GenerateInstance(&made, dialog.designVector, 1, named ? name.c_str() : nullptr)) return nullptr;
  return std::unique_ptr<FONT>(made);
}
