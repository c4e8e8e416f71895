/*
 * Edits a multiple-master font's default design position on a Font Info page and hosts a modeless
 * window that lists the font's primary instances. The page keeps one integer per shown axis in
 * m_values, mirrored in a scroll bar and an edit field. ApplyPosition pushes a whole position into
 * all of them, while the scroll and edit handlers update m_values and then call PositionChanged.
 * Both paths copy the position into the instances window's m_position and into the sample preview,
 * so the Add button and the sample follow the page. The filling_ flags mark control updates made
 * by code, so the change notifications these raise are ignored.
 */
#include "dialogs/fontinfo/font_info_vector.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dialogs/fontinfo/font_info_dlg.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/list_view.h"
#include "ui/font_preview.h"
#include "ui/msg_dialogs.h"

namespace {

constexpr uint32_t kStringSample = 64736;
constexpr uint32_t kStringRenameTip = 64737;
constexpr uint32_t kStringAddTip = 64738;
constexpr uint32_t kStringDeleteTip = 64739;
constexpr uint32_t kStringDeleteAllTip = 64740;
constexpr uint32_t kStringPreviewTip = 64741;
constexpr uint32_t kStringCloseTip = 64742;
constexpr uint32_t kStringDeleteAllText = 64743;
constexpr uint32_t kStringDeleteAllQuestion = 64744;
constexpr uint32_t kStringYes = 61344;
constexpr uint32_t kStringNo = 61345;
constexpr WPARAM kQueryAxisPosition = 9;
constexpr int32_t kPreviewId = 1329;

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// Enables or disables a child control by id; a control missing from the template is skipped rather
// than dereferenced.
void EnableItem(CWnd* window, int32_t id, bool on) {
  if (CWnd* w = window->GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on ? TRUE : FALSE);
}

// The design range of an axis, its ends cut to whole numbers.
void AxisRange(const MM_DESIGN_SPACE& space, int32_t axis, int32_t& low, int32_t& high) {
  // map_size is clamped to 1..10, so an empty or oversized map still reads an index from 0 to 9.
  // Example: map points at 100.7, 400 and 900.2 give low 100 and high 900, and a map running from
  // 900.2 down to 100.7 is swapped to the same range.
  const int32_t n = std::clamp(space.map_size[axis], 1, 10);
  low = int32_t(std::trunc(space.design_map[axis][0].x));
  high = int32_t(std::trunc(space.design_map[axis][n - 1].x));
  if (high < low) std::swap(low, high);
}

}  // namespace

// ---- the instances window ----

BEGIN_MESSAGE_MAP(CInstancesDlg, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, CInstancesDlg::kList, OnItemChanged)
  ON_NOTIFY(LVN_ENDLABELEDIT, CInstancesDlg::kList, OnEndLabelEdit)
  ON_BN_CLICKED(CInstancesDlg::kRename, OnRename)
  ON_BN_CLICKED(CInstancesDlg::kAdd, OnAdd)
  ON_BN_CLICKED(CInstancesDlg::kDelete, OnDelete)
  ON_BN_CLICKED(CInstancesDlg::kDeleteAll, OnDeleteAll)
  ON_BN_CLICKED(CInstancesDlg::kPreview, OnPreview)
END_MESSAGE_MAP()

CInstancesDlg::CInstancesDlg(CTTO_Vector* owner) : CDialog(kTemplate, owner), owner_(owner) {
  // The picture list is handed over here, and pictures_.Show is called in OnInitDialog once the
  // base dialog has created the controls.
  pictures_.Use(*this, {{1568, 768}, {1564, 480}, {1565, 474}, {1566, 475}, {1567, 494}, {2, 493}});}

BOOL CInstancesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  pictures_.Show();
  // Each command button takes its tooltip from the string table; a button absent from the template
  // is skipped.
  const std::pair<int32_t, uint32_t> tips[] = {{kRename, kStringRenameTip}, {kAdd, kStringAddTip},
                                               {kDelete, kStringDeleteTip}, {kDeleteAll, kStringDeleteAllTip},
                                               {kPreview, kStringPreviewTip}, {IDCANCEL, kStringCloseTip}};
  for (const auto& [id, tip] : tips)
    if (auto* b = Control<CHostControl>(id)) b->SetTooltip(Text(tip).c_str());
  Refill();
  return TRUE;
}

// Close only hides the window. The page creates it once, OnShowInstances shows it again, and the
// page's destructor destroys it.
void CInstancesDlg::OnCancel() { ShowWindow(SW_HIDE); }

// A missing font or an out-of-range row gives an empty string. The stored name may fill its buffer
// with no terminator, so strnlen caps its length at the buffer size. An unnamed instance has its
// coordinates converted to master weights, and the design space builds a label in a 64-byte
// buffer.
std::string CInstancesDlg::RowText(int32_t index) const {
  if (m_font == nullptr || index < 0 || index >= m_font->instances.count) return std::string();
  const PRIMARY_INSTANCE& instance = m_font->instances.data[index];
  if (instance.name[0] != 0) return std::string(instance.name, strnlen(instance.name, sizeof instance.name));
  WEIGHTVECTOR weights(m_font->design_space->master_count);
  m_font->design_space->DesignToWeights(instance.coordinates, weights);
  char name[64] = "";
  m_font->design_space->MakeInstanceName(name, sizeof name, "", weights, " ");
  return name;
}

// Resets m_selected and suppresses the item-changed notifications that deleting and inserting
// raise, then selects the first row, or none when the font has no instances.
void CInstancesDlg::Refill() {
  auto* list = Control<CListCtrl>(kList);
  if (list == nullptr) return;
  m_selected = -1;
  filling_ = true;
  list->DeleteAllItems();
  for (int32_t i = 0; m_font != nullptr && i < m_font->instances.count; i++) list->InsertItem(i, RowText(i).c_str());
  filling_ = false;
  Select(list->GetItemCount() > 0 ? 0 : -1);
}

// Index -1 addresses every item, so all rows are deselected before the chosen row is selected and
// focused; a row of -1 leaves nothing selected. filling_ keeps these changes from reaching
// OnItemChanged.
void CInstancesDlg::Select(int32_t row) {
  auto* list = Control<CListCtrl>(kList);
  m_selected = row;
  if (list != nullptr) {
    filling_ = true;
    list->SetItemState(-1, 0, LVIS_SELECTED);
    if (row >= 0) list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    filling_ = false;
  }
  UpdateButtons();
}

// Add is enabled only when no instance matches the current position on every one of the first
// axis_count coordinates, so the same point cannot be added twice. With no instances, Add is
// enabled whenever a font is loaded.
void CInstancesDlg::UpdateButtons() {
  const bool font = m_font != nullptr;
  const int32_t n = font ? m_font->instances.count : 0;
  bool known = false;
  for (int32_t i = 0; i < n && !known; i++) {
    bool same = true;
    for (int32_t a = 0; a < m_font->design_space->axis_count; a++)
      same = same && m_font->instances.data[i].coordinates[a] == m_position[a];
    known = same;
  }
  EnableItem(this, kAdd, font && !known);
  EnableItem(this, kDelete, font && n > 0 && m_selected >= 0);
  EnableItem(this, kPreview, font && n > 0 && m_selected >= 0);
  EnableItem(this, kDeleteAll, font && n > 0);
  EnableItem(this, kRename, font && m_selected >= 0);
}

void CInstancesDlg::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (filling_) return;
  auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  // Only a row gaining selection counts; a row losing it leaves m_selected as it was.
  if ((change->uNewState & LVIS_SELECTED) == 0 || change->iItem < 0) return;
  m_selected = change->iItem;
  UpdateButtons();
}

void CInstancesDlg::OnRename() {
  auto* list = Control<CListCtrl>(kList);
  if (list == nullptr || m_selected < 0) return;
  // The list needs focus before EditLabel opens its in-place editor; the result arrives in
  // OnEndLabelEdit.
  list->SetFocus();
  list->EditLabel(m_selected);
}

void CInstancesDlg::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
  const int32_t row = info->item.iItem;
  *result = 0;
  if (m_font == nullptr || row < 0 || row >= m_font->instances.count) return;
  PRIMARY_INSTANCE& instance = m_font->instances.data[row];
  // A non-null pszText means the edit was confirmed, and returning 1 lets the list keep the typed
  // label.
  if (info->item.pszText != nullptr) {
    // At most 31 characters of the typed name.
    std::memset(instance.name, 0, sizeof instance.name);
    std::strncpy(instance.name, info->item.pszText, sizeof instance.name - 1);
    *result = 1;
    return;
  }
  // Cancelled: the generated name is shown and kept as the name.
  std::memset(instance.name, 0, sizeof instance.name);
  const std::string made = RowText(row);
  std::strncpy(instance.name, made.c_str(), sizeof instance.name - 1);
  if (auto* list = Control<CListCtrl>(kList)) list->SetItemText(row, 0, made.c_str());
}

void CInstancesDlg::OnAdd() {
  // Enablement is recomputed first, so Add does nothing when the current position already has an
  // instance.
  UpdateButtons();
  CWnd* add = GetDlgItem(kAdd);
  if (m_font == nullptr || add == nullptr || !::IsWindowEnabled(add->GetSafeHwnd())) return;
  PRIMARY_INSTANCE instance{};
  // All four coordinates are copied. The new instance has an empty name, so its row shows the
  // generated name.
  std::copy(m_position, m_position + 4, instance.coordinates);
  m_font->instances.Append(&instance, 1);
  // Append adds at the end, so the new row index is count - 1.
  const int32_t row = m_font->instances.count - 1;
  if (auto* list = Control<CListCtrl>(kList)) {
    filling_ = true;
    list->InsertItem(row, RowText(row).c_str());
    filling_ = false;
  }
  Select(row);
}

void CInstancesDlg::OnDelete() {
  auto* list = Control<CListCtrl>(kList);
  if (m_font == nullptr || list == nullptr || m_selected < 0 || m_selected >= m_font->instances.count) return;
  m_font->instances.Delete(m_selected, 1);
  filling_ = true;
  list->DeleteItem(m_selected);
  filling_ = false;
  const int32_t n = list->GetItemCount();
  // The selection stays on the same index or moves to the new last row. Example: with three rows,
  // deleting row 2 selects row 1, and deleting the only row selects none.
  Select(n == 0 ? -1 : std::min(m_selected, n - 1));
}

void CInstancesDlg::OnDeleteAll() {
  if (m_font == nullptr || m_font->instances.count == 0) return;
  CMsgDlg ask(this, IDD_MSG_PLAIN);
  ask.m_text = Text(kStringDeleteAllText);
  ask.m_question = Text(kStringDeleteAllQuestion);
  ask.m_okText = Text(kStringYes);
  ask.m_cancelText = Text(kStringNo);
  if (ask.DoModal() != IDOK) return;
  // The instances are cleared only after the user confirms; Refill then empties the list.
  m_font->instances.Delete(0, m_font->instances.count);
  Refill();
}

void CInstancesDlg::OnPreview() {
  if (m_font == nullptr || m_selected < 0 || owner_ == nullptr) return;
  // The message reaches OnSetState, which moves the page to the instance's exact coordinates.
  // Those are copied back into m_position, which disables Add for that point.
  owner_->SendMessage(QVFRAME_SETSTATE, CTTO_Vector::kShowInstance, LPARAM(m_selected));
}

// ---- the page ----

BEGIN_MESSAGE_MAP(CTTO_Vector, CTTO_Core)
  ON_WM_HSCROLL()
  ON_EN_CHANGE(1328, OnValueEdited)
  ON_EN_CHANGE(1331, OnValueEdited)
  ON_EN_CHANGE(1333, OnValueEdited)
  ON_EN_CHANGE(1335, OnValueEdited)
  ON_BN_CLICKED(CTTO_Vector::kFromAxisPanel, OnFromAxisPanel)
  ON_BN_CLICKED(CTTO_Vector::kInstances, OnShowInstances)
  ON_MESSAGE(QVFRAME_SETSTATE, OnSetState)
END_MESSAGE_MAP()

CTTO_Vector::CTTO_Vector(CWnd* parent) : CTTO_Core(kTemplate, parent) {}

CTTO_Vector::~CTTO_Vector() {
  if (instances_ != nullptr && instances_->IsCreated()) instances_->DestroyWindow();
}

BOOL CTTO_Vector::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  // The preview is created with an empty rectangle and then placed over the kSample control, so
  // the template decides where it appears.
  sample_ = std::make_unique<CFontPreview>();
  RECT none{0, 0, 0, 0};
  if (sample_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId + 1000))
    PlaceWindowOver(kSample, *sample_, 200, 60);
  sample_->SetText(Text(kStringSample).c_str());
  // The instances window is created hidden before FontToControls, so FontToControls can hand it
  // the font and fill its list.
  instances_ = std::make_unique<CInstancesDlg>(this);
  instances_->Create(CInstancesDlg::kTemplate, this);
  instances_->ShowWindow(SW_HIDE);
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Vector::DoDataExchange(CDataExchange* dx) {
  // While values are loaded into the fields, filling_ makes OnValueEdited ignore the resulting
  // EN_CHANGE messages. Only the m_rows shown axes are exchanged.
  filling_ = !dx->m_bSaveAndValidate;
  for (int32_t k = 0; k < m_rows; k++) DDX_Text(dx, kAxisValues[k], m_values[k]);
  filling_ = false;
}

// One row of controls is shown and enabled per design axis, up to four; the rest are hidden and
// disabled. Each shown bar takes its range from AxisRange, with the thumb and value at the low
// end. m_rows then bounds every later per-axis loop.
void CTTO_Vector::LayOutRows() {
  const int32_t axes = m_font != nullptr ? m_font->design_space->axis_count : 0;
  for (int32_t k = 0; k < 4; k++) {
    const bool shown = k < axes;
    for (int32_t id : {kAxisNames[k], kAxisBars[k], kAxisValues[k]})
      if (CWnd* w = GetDlgItem(id)) {
        w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        ::EnableWindow(w->GetSafeHwnd(), shown ? TRUE : FALSE);
      }
    if (!shown) continue;
    GetDlgItem(kAxisNames[k])->SetWindowText(m_font->design_space->axes[k]->name);
    int32_t low = 0, high = 0;
    AxisRange(*m_font->design_space, k, low, high);
    if (auto* bar = Control<CScrollBar>(kAxisBars[k])) {
      bar->SetScrollRange(low, high);
      bar->SetScrollPos(low);
    }
    m_values[k] = low;
  }
  m_rows = axes;
}

// Rows are laid out first so the scroll ranges exist before ApplyPosition sets the thumbs. With no
// font, the position is all zeros.
void CTTO_Vector::FontToControls() {
  if (sample_ != nullptr) sample_->Attach(m_font, TRUE);
  LayOutRows();
  if (instances_ != nullptr) {
    instances_->m_font = m_font;
    if (instances_->IsCreated()) instances_->Refill();
  }
  double position[4] = {0, 0, 0, 0};
  if (m_font != nullptr) m_font->design_space->WeightsToDesign(m_font->info.weight_vector, position);
  ApplyPosition(position);
}

// The integer values become a design position, with unused axes at 0, and the design space
// converts that position into the font's stored weight vector.
void CTTO_Vector::ControlsToFont() {
  if (m_font == nullptr) return;
  double position[4] = {0, 0, 0, 0};
  for (int32_t k = 0; k < m_rows; k++) position[k] = m_values[k];
  m_font->design_space->DesignToWeights(position, m_font->info.weight_vector);
}

// Accepts only a font with the same axis count. The position passes through each font's own design
// space, so the two fonts may have different numbers of masters. The instance list is replaced
// rather than merged, and every path returns 1.
int32_t CTTO_Vector::CopyFromFont(FONT* other, int32_t refresh) {
  if (m_font == nullptr || other == nullptr || m_font->design_space->axis_count != other->design_space->axis_count)
    return 1;
  double position[4] = {0, 0, 0, 0};
  other->design_space->WeightsToDesign(other->info.weight_vector, position);
  m_font->design_space->DesignToWeights(position, m_font->info.weight_vector);
  m_font->instances.Delete(0, m_font->instances.count);
  if (other->instances.count > 0) m_font->instances.Append(other->instances.data, other->instances.count);
  if (refresh) {
    FontToControls();
    UpdateData(FALSE);
  }
  return 1;
}

void CTTO_Vector::OnPageHidden() {
  // The instances window is hidden together with the page.
  if (instances_ != nullptr && instances_->IsCreated()) instances_->ShowWindow(SW_HIDE);
}

// Values are truncated toward zero: 412.9 shows as 412 and -3.7 as -3. The instances window and
// the sample receive the untruncated position.
void CTTO_Vector::ApplyPosition(const double position[4]) {
  filling_ = true;
  for (int32_t k = 0; k < m_rows; k++) {
    m_values[k] = int32_t(std::trunc(position[k]));
    if (auto* bar = Control<CScrollBar>(kAxisBars[k])) bar->SetScrollPos(m_values[k]);
    if (CWnd* field = GetDlgItem(kAxisValues[k])) field->SetWindowText(std::to_string(m_values[k]).c_str());
  }
  filling_ = false;
  if (instances_ != nullptr) {
    std::copy(position, position + 4, instances_->m_position);
    if (instances_->IsCreated()) instances_->UpdateButtons();
  }
  if (sample_ != nullptr && m_font != nullptr) {
    sample_->SetAxisPositions(position);
    if (sample_->IsCreated()) sample_->Invalidate(TRUE);
  }
}

// Builds the position from the integer values, with unused axes at 0. Unlike ApplyPosition, it
// leaves the bars and fields alone, because its callers have already set them.
void CTTO_Vector::PositionChanged() {
  double position[4] = {0, 0, 0, 0};
  for (int32_t k = 0; k < m_rows; k++) position[k] = m_values[k];
  if (instances_ != nullptr) {
    std::copy(position, position + 4, instances_->m_position);
    if (instances_->IsCreated()) instances_->UpdateButtons();
  }
  if (sample_ != nullptr && m_font != nullptr) {
    sample_->SetAxisPositions(position);
    if (sample_->IsCreated()) sample_->Invalidate(TRUE);
  }
}

void CTTO_Vector::OnHScroll(UINT code, UINT pos, CWnd* bar) {
  int32_t k = -1;
  // The sending bar is identified by its window handle; bars of hidden rows and any other bars are
  // ignored.
  for (int32_t i = 0; i < m_rows; i++)
    if (bar != nullptr && GetDlgItem(kAxisBars[i]) != nullptr && GetDlgItem(kAxisBars[i])->GetSafeHwnd() == bar->GetSafeHwnd())
      k = i;
  if (k < 0) return;
  auto* scroll = Control<CScrollBar>(kAxisBars[k]);
  int32_t low = 0, high = 0;
  scroll->GetScrollRange(&low, &high);
  int32_t value = m_values[k];
  // Arrows step by 1 and page clicks by 5. Example: at 898 in a 100..900 range, page-right gives
  // 903, which is clamped to 900. If the value does not change, the method returns before the
  // sample is redrawn.
  switch (code) {
    case SB_LINELEFT: value -= 1; break;
    case SB_LINERIGHT: value += 1; break;
    case SB_PAGELEFT: value -= 5; break;
    case SB_PAGERIGHT: value += 5; break;
    case SB_LEFT: value = low; break;
    case SB_RIGHT: value = high; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: value = scroll->GetTrackPos(); (void)pos; break;
    default: return;
  }
  value = std::clamp(value, low, high);
  if (value == m_values[k]) return;
  m_values[k] = value;
  scroll->SetScrollPos(value);
  PositionChanged();
  // The field is written under filling_ so OnValueEdited does not parse it again.
  filling_ = true;
  GetDlgItem(kAxisValues[k])->SetWindowText(std::to_string(value).c_str());
  filling_ = false;
}

// One handler serves all four fields, so every shown field is read again. Text that is not wholly
// a decimal integer leaves that axis unchanged. Parsed values are not clamped to the axis range.
void CTTO_Vector::OnValueEdited() {
  if (filling_) return;
  for (int32_t k = 0; k < m_rows; k++) {
    const std::string text = GetDlgItem(kAxisValues[k])->GetWindowText();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) continue;
    if (value != m_values[k]) {
      m_values[k] = value;
      if (auto* bar = Control<CScrollBar>(kAxisBars[k])) bar->SetScrollPos(value);
    }
  }
  PositionChanged();
}

void CTTO_Vector::OnFromAxisPanel() {
  HWND main = GetMainWindow();
  double position[4] = {0, 0, 0, 0};
  // The main window fills the four doubles in answer to this query; a zero reply leaves the page
  // unchanged.
  if (main == nullptr || !::SendMessage(main, QVFRAME_QUERY, kQueryAxisPosition, LPARAM(position))) return;
  ApplyPosition(position);
}

void CTTO_Vector::OnShowInstances() {
  if (instances_ != nullptr && instances_->IsCreated()) {
    instances_->UpdateButtons();
    instances_->ShowWindow(SW_SHOW);
  }
}

// Out-of-range indexes are ignored. The coordinates reach the font only when ControlsToFont runs.
void CTTO_Vector::ShowInstance(int32_t index) {
  if (m_font == nullptr || index < 0 || index >= m_font->instances.count) return;
  ApplyPosition(m_font->instances.data[index].coordinates);
}

LRESULT CTTO_Vector::OnSetState(WPARAM wparam, LPARAM lparam) {
  // Other sub-codes are ignored, and the reply is always 0.
  if (wparam == kShowInstance) ShowInstance(int32_t(lparam));
  return 0;
}
