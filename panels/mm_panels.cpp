// The design vector and masters panels (see mm_panels.h).
#include "panels/mm_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/weights.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/menu.h"
#include "platform/host/virtual_keys.h"
#include "ui/expression.h"
#include "ui/scroll_code.h"

namespace {

// Truncates toward zero, then clamps to the int32 range: -3.7 gives -3 and 1e12 gives 2147483647.
int32_t Truncated(double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// A synchronous send, so the receiver may read pointers to the caller's locals; without a main
// window the result is 0.
LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND main = GetMainWindow();
  return main != nullptr ? ::SendMessage(main, message, wparam, lparam) : 0;
}

// Queued, so it runs after the current handling; nothing is posted without a main window.
void PostToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  if (const HWND main = GetMainWindow()) ::PostMessage(main, message, wparam, lparam);
}

// Sets visibility and enabled state together; an id with no control is ignored.
void ShowItem(CDialog& dialog, int32_t id, bool show, bool enable) {
  if (CWnd* w = dialog.GetDlgItem(id)) {
    w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    ::EnableWindow(w->GetSafeHwnd(), enable);
  }
}

// Visibility only; the enabled state is left as it was.
void ShowItem(CDialog& dialog, int32_t id, bool show) {
  if (CWnd* w = dialog.GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Enabled state only; visibility is left as it was.
void EnableItem(CDialog& dialog, int32_t id, bool on) {
  if (CWnd* w = dialog.GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on);
}

// The panel's height becomes that of the rows it shows (its layout's,
// which leaves hidden rows out), its width unchanged; the frame around it
// follows without being moved or activated.
void FitPanel(CDialog& dialog) {
  // Before the window exists there is no layout to fit.
  if (!dialog.IsCreated()) return;
  const int32_t height = dialog.GetLayoutSize().cy;
  RECT r{};
  dialog.GetWindowRect(&r);
  const int32_t width = r.right - r.left, before = r.bottom - r.top;
  // When the height is unchanged the frame is not touched either.
  if (height == before) return;
  ::SetWindowPos(dialog.GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame grows or shrinks by the same delta. For example, a panel going from 100 to 140 takes
  // a 180-high frame to 220; the result never drops below 0.
  const HWND frame = ::GetParent(dialog.GetSafeHwnd());
  if (frame == nullptr) return;
  RECT f{};
  ::GetWindowRect(frame, &f);
  ::SetWindowPos(frame, nullptr, 0, 0, f.right - f.left, std::max<int32_t>(0, f.bottom - f.top + height - before),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An integer field's value: a plain integer or an expression's; false
// (nothing said) when the text gives neither.
bool ReadInteger(const std::string& typed, int32_t* value) {
  // text is replaced by the evaluated result when the input is an expression; otherwise it is the
  // input itself.
  std::string text = typed;
  // When the expression fails to evaluate, *value is left untouched.
  if (IsExpression(typed) && !TryEvaluateExpression(typed, &text)) return false;
  int32_t read = 0;
  // *value is written only after a successful scan, so unreadable text keeps the caller's previous
  // value.
  if (!ScanInteger(text, "%d", &read)) return false;
  *value = read;
  return true;
}

}  // namespace

// ---- The design vector panel ----

BEGIN_MESSAGE_MAP(CDesignVector, CDialog)
  ON_WM_HSCROLL()
  ON_MESSAGE(WM_CTLCOLOREDIT, CDesignVector::OnCtlColorEdit)
END_MESSAGE_MAP()

CDesignVector::CDesignVector(CWnd* parent) : CDialog(kTemplate, parent) {
  // Auto Align starts from the global option that SetAutoAlign writes back.
  autoAlign_ = GlobalOptions().AutoAlignVector;
  // The yellow brush paints out-of-range fields in OnCtlColorEdit and is deleted by the
  // destructor.
  yellow_ = CreateSolidBrush(RGB(255, 255, 0));
  UseControl(kAlign, align_);
  UseControl(kInterpolation, interpolation_);
  UseControl(kInstances, instances_);
}

CDesignVector::~CDesignVector() {
  if (yellow_ != nullptr) DeleteObject(yellow_);
}

BOOL CDesignVector::OnInitDialog() {
  CDialog::OnInitDialog();
  align_.SetImage(kAlignBitmap);
  align_.SetTooltipId(kAlignTip);
  interpolation_.SetImage(kInterpolationBitmap);
  interpolation_.SetTooltipId(kInterpolationTip);
  instances_.SetTooltipId(kInstancesTip);
  // The box reflects the value read in the constructor.
  if (auto* box = Control<CButton>(kAutoAlign)) box->SetCheck(autoAlign_ ? 1 : 0);
  return TRUE;
}

void CDesignVector::SetFont(FONT* font) {
  font_ = font;
  // Each call builds a new menu; the old one is freed when the unique_ptr is replaced, and the
  // button is pointed at the new one.
  menu_ = std::make_unique<CMenu>();
  instances_.m_hMenu = menu_.get();
  // The design space is bound first, so the rows and buttons exist before the instances button is
  // enabled.
  SetDesignSpace(font != nullptr ? font->design_space : nullptr);
  const bool any = font != nullptr && font->design_space != nullptr && font->instances.count > 0;
  EnableItem(*this, kInstances, any);
  // Without instances the menu stays empty and the button disabled.
  if (!any) return;
  MM_DESIGN_SPACE* space = font->design_space;
  for (int32_t k = 0; k < font->instances.count; k++) {
    const PRIMARY_INSTANCE& instance = font->instances.data[k];
    // strnlen bounds the name by its fixed buffer, so a name without a terminator is still cut at
    // the buffer's end.
    std::string name(instance.name, strnlen(instance.name, sizeof instance.name));
    // An unnamed instance gets a name made from the weights of its design coordinates.
    if (name.empty()) {
      WEIGHTVECTOR weights(space->master_count);
      space->DesignToWeights(instance.coordinates, weights);
      char made[256];
      space->MakeInstanceName(made, sizeof made, nullptr, weights, " ");
      name = made;
    }
    // Menu ids are k + 1, so that ChooseInstance can reject item 0, which means nothing was
    // chosen.
    menu_->AppendMenu(MF_STRING, UINT(k + 1), name.c_str());
  }
}

void CDesignVector::SetDesignSpace(const MM_DESIGN_SPACE* space) {
  // At most four axis rows are shown, and none without a design space.
  const int32_t n = space != nullptr ? std::clamp(space->axis_count, 0, 4) : 0;
  // Rows are relaid only when their count changes. rows_ starts at -1, so the first call always
  // lays them out.
  if (n != rows_) {
    // Rows below n are shown; rows that were shown before but are now beyond n are hidden; on the
    // first call every row beyond n is hidden. For example, rows_ 3 and n 2 hide row 2 only.
    for (int32_t k = 0; k < 4; k++) {
      if (k < n) ShowRow(k);
      else if (k < rows_)
        for (int32_t id : {kLabels[k], kSliders[k], kFields[k]}) ShowItem(*this, id, false, false);
      else if (rows_ < 0)
        for (int32_t id : {kLabels[k], kSliders[k], kFields[k]}) ShowItem(*this, id, false, false);
    }
    rows_ = n;
    // The buttons, the Auto Align box and the separator show only when there is at least one axis.
    for (int32_t id : {int32_t(kAlign), int32_t(kAutoAlign), int32_t(kSeparator), int32_t(kInterpolation),
                       int32_t(kInstances)})
      ShowItem(*this, id, n > 0);
    FitHeight();
  }
  // Without a space the copy is dropped, but the fields keep their values.
  if (space == nullptr) {
    space_.reset();
    return;
  }
  if (!space_) space_ = std::make_unique<MM_DESIGN_SPACE>();
  // The panel keeps its own copy; the copy is skipped when the panel's own copy is passed back in.
  if (space_.get() != space) space_->Copy(*space);
  const bool extrapolate = GlobalOptions().MMExtrapolation != 0;
  for (int32_t k = 0; k < n; k++) {
    if (CWnd* label = GetDlgItem(kLabels[k])) label->SetWindowText(space_->axes[k] != nullptr ? space_->axes[k]->name : "");
    // map_size is clamped to 1..10, so the last index used is within 0..9. The first and last map
    // points' x values are the axis ends, which may come in reverse order.
    const int32_t size = std::clamp(space_->map_size[k], 1, 10);
    axisMin_[k] = Truncated(space_->design_map[k][0].x);
    axisMax_[k] = Truncated(space_->design_map[k][size - 1].x);
    int64_t low = std::min(axisMin_[k], axisMax_[k]), high = std::max(axisMin_[k], axisMax_[k]);
    if (extrapolate) {
      // With extrapolation the range grows by half its width at each end, computed in int64:
      // 100..900 becomes -300..1300.
      const int64_t half = (high - low) / 2;
      low = std::max<int64_t>(INT32_MIN, low - half);
      high = std::min<int64_t>(INT32_MAX, high + half);
    }
    // The slider position is pulled into the new range and the field follows it, so a typed value
    // outside the range is reset here.
    sliderPos_[k] = int32_t(std::clamp<int64_t>(sliderPos_[k], low, high));
    fieldValue_[k] = sliderPos_[k];
    if (auto* bar = Control<CScrollBar>(kSliders[k])) {
      bar->SetScrollRange(int32_t(low), int32_t(high));
      bar->SetScrollPos(sliderPos_[k]);
    }
    // filling_ makes the EN_CHANGE caused by this text go unhandled by FieldTyped.
    filling_ = true;
    if (CWnd* field = GetDlgItem(kFields[k])) field->SetWindowText(std::to_string(fieldValue_[k]).c_str());
    filling_ = false;
  }
  // The outside flags are recomputed for the new axis ends.
  Colour();
}

void CDesignVector::ShowRow(int32_t k) {
  for (int32_t id : {kLabels[k], kSliders[k], kFields[k]}) ShowItem(*this, id, true, true);
}

void CDesignVector::FitHeight() { FitPanel(*this); }

bool CDesignVector::IsOutside(int32_t row) const {
  // Rows that are not shown, including every row while rows_ is -1, are never outside.
  return row >= 0 && row < std::max(rows_, 0) && outside_[row];
}

void CDesignVector::Colour() {
  for (int32_t k = 0; k < 4; k++) {
    const bool was = outside_[k];
    // The test uses the axis ends without the extrapolated margin: with an axis of 200..800, a
    // field of 900 turns yellow even when the slider reaches 1300.
    outside_[k] = k < rows_ && (fieldValue_[k] < std::min(axisMin_[k], axisMax_[k]) ||
                                fieldValue_[k] > std::max(axisMin_[k], axisMax_[k]));
    // A field is repainted only when its flag changes.
    if (was != outside_[k])
      if (auto* edit = Control<CEdit>(kFields[k])) edit->ApplyParentColors();
  }
}

LRESULT CDesignVector::OnCtlColorEdit(WPARAM, LPARAM edit) {
  // The yellow brush goes to the edit of an outside row; any other edit gets 0.
  for (int32_t k = 0; k < std::max(rows_, 0); k++)
    if (outside_[k] && GetDlgItem(kFields[k]) != nullptr && GetDlgItem(kFields[k])->GetSafeHwnd() == HWND(edit))
      return LRESULT(yellow_);
  return 0;
}

void CDesignVector::SetWeightVector(const WEIGHTVECTOR* weights) {
  // The weights are only shown; nothing is sent to the main frame.
  if (weights == nullptr || !space_) return;
  double design[4] = {0, 0, 0, 0};
  space_->WeightsToDesign(*weights, design);
  SetValues(design);
}

void CDesignVector::GetValues(double out[4]) {
  std::fill(out, out + 4, 0.0);
  // Reading the controls first makes text typed but not yet handled, expressions included, count.
  // Axes that are not shown read as 0.
  ReadControls();
  for (int32_t k = 0; k < std::max(rows_, 0); k++) out[k] = fieldValue_[k];
  Colour();
}

void CDesignVector::SetValues(const double* values) {
  filling_ = true;
  // values must hold at least rows_ entries.
  for (int32_t k = 0; k < std::max(rows_, 0); k++) {
    // The slider takes the value even when it lies outside the axis ends.
    fieldValue_[k] = sliderPos_[k] = Truncated(values[k]);
    if (CWnd* field = GetDlgItem(kFields[k])) field->SetWindowText(std::to_string(fieldValue_[k]).c_str());
    if (auto* bar = Control<CScrollBar>(kSliders[k])) bar->SetScrollPos(sliderPos_[k]);
  }
  filling_ = false;
  Colour();
}

void CDesignVector::SendWeightVector() {
  if (!space_) return;
  double design[4] = {0, 0, 0, 0};
  // Axes that are not shown go out as 0.
  for (int32_t k = 0; k < std::max(rows_, 0); k++) design[k] = fieldValue_[k];
  // The master count is clamped to 1..16 for the weight vector.
  WEIGHTVECTOR weights(std::clamp(space_->master_count, 1, 16));
  space_->DesignToWeights(design, weights);
  // The pointer to the local weights stays valid only because the send is synchronous.
  ToMain(QVWINDOW_SETDESIGNVECTOR, 0, reinterpret_cast<LPARAM>(&weights));
}

void CDesignVector::ReadControls() {
  for (int32_t k = 0; k < std::max(rows_, 0); k++)
    if (CWnd* field = GetDlgItem(kFields[k])) ReadInteger(field->GetWindowText(), &fieldValue_[k]);
  if (auto* box = Control<CButton>(kAutoAlign)) autoAlign_ = box->GetCheck() == 1 ? 1 : 0;
}

void CDesignVector::FieldTyped(int32_t row) {
  // Changes made by the panel itself, and rows not shown, are ignored.
  if (filling_ || row < 0 || row >= rows_) return;
  CWnd* field = GetDlgItem(kFields[row]);
  if (field == nullptr) return;
  const std::string text = field->GetWindowText().substr(0, 254);
  int value = 0;
  // Only a plain integer is accepted here, not an expression. Leading digits count, so "12abc"
  // reads as 12, while partial text such as "-" changes nothing.
  if (std::sscanf(text.c_str(), " %d", &value) != 1) return;
  fieldValue_[row] = value;
  Colour();
  // The field value and colour are kept, but when the slider already stands there nothing is sent.
  if (value == sliderPos_[row]) return;
  sliderPos_[row] = value;
  // The weights are sent before the slider is moved to the value.
  SendWeightVector();
  if (auto* bar = Control<CScrollBar>(kSliders[row])) bar->SetScrollPos(value);
}

void CDesignVector::ScrollRow(int32_t row, UINT code) {
  if (row < 0 || row >= rows_) return;
  // The other rows' typed text is read first, so it goes out with this row's send.
  ReadControls();
  auto* bar = Control<CScrollBar>(kSliders[row]);
  if (bar == nullptr) return;
  int32_t low = 0, high = 0;
  bar->GetScrollRange(&low, &high);
  const int32_t before = bar->GetScrollPos();
  // A code that yields no position leaves the slider where it was.
  const int32_t position = ScrollCodeValue(*bar, code, low, high).value_or(before);
  // No move means no update and no send.
  if (position == before) return;
  fieldValue_[row] = sliderPos_[row] = position;
  bar->SetScrollPos(position);
  // Guards the field's own EN_CHANGE so FieldTyped does not send a second time.
  filling_ = true;
  if (CWnd* field = GetDlgItem(kFields[row])) field->SetWindowText(std::to_string(position).c_str());
  filling_ = false;
  Colour();
  SendWeightVector();
}

void CDesignVector::OnHScroll(UINT code, UINT, CWnd* bar) {
  // The row is found by matching the scroll bar's window handle.
  for (int32_t k = 0; k < std::max(rows_, 0); k++)
    if (bar != nullptr && GetDlgItem(kSliders[k]) != nullptr && GetDlgItem(kSliders[k])->GetSafeHwnd() == bar->GetSafeHwnd())
      ScrollRow(k, code);
}

void CDesignVector::Align() {
  // The main frame reports the masters panel's active master; a negative value means there is
  // none.
  const int32_t master = int32_t(ToMain(QVFRAME_QUERY, kQueryPanelActiveMaster, 0));
  if (master < 0 || !space_) return;
  WEIGHTVECTOR weights(std::clamp(space_->master_count, 1, 16));
  // The index is capped at 15, the last of 16 possible masters.
  weights.SetSingleMaster(std::min(master, 15));
  // The panel shows the single-master position before the main frame is told.
  SetWeightVector(&weights);
  ToMain(QVWINDOW_SETDESIGNVECTOR, 0, reinterpret_cast<LPARAM>(&weights));
}

void CDesignVector::SetAutoAlign(int32_t on) {
  // Any nonzero value counts as on; the global option keeps the choice.
  autoAlign_ = on ? 1 : 0;
  if (auto* box = Control<CButton>(kAutoAlign)) box->SetCheck(autoAlign_);
  GlobalOptions().AutoAlignVector = autoAlign_;
}

void CDesignVector::ChooseInstance(int32_t item) {
  // Menu items are one-based, so item 0 gives k = -1 and is rejected.
  const int32_t k = item - 1;
  if (font_ == nullptr || font_->design_space == nullptr || k < 0 || k >= font_->instances.count) return;
  // The conversion uses the font's design space, not the panel's copy.
  WEIGHTVECTOR weights(std::clamp(font_->design_space->master_count, 1, 16));
  font_->design_space->DesignToWeights(font_->instances.data[k].coordinates, weights);
  SetWeightVector(&weights);
  ToMain(QVWINDOW_SETDESIGNVECTOR, 0, reinterpret_cast<LPARAM>(&weights));
}

void CDesignVector::EditInterpolation() {
  // Nothing happens without a copy or a callback, or when the callback returns false.
  if (!space_ || !runInterpolation || !runInterpolation(*space_)) return;
  // The curves belong to the font the panel shows, whichever font is
  // current meanwhile.
  if (font_ != nullptr && font_->design_space != nullptr) font_->design_space->Copy(*space_);
  // The fields are re-sent, so the current position is mapped through the new curves.
  ReadControls();
  SendWeightVector();
}

BOOL CDesignVector::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int32_t id = int32_t(LOWORD(wparam));
  const UINT code = HIWORD(wparam);
  // EN_CHANGE on any axis field, even a row not shown, is claimed here; FieldTyped then ignores
  // rows beyond rows_.
  if (code == EN_CHANGE) {
    for (int32_t k = 0; k < 4; k++)
      if (id == kFields[k]) {
        FieldTyped(k);
        return 1;
      }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAlign: Align(); return 1;
      case kAutoAlign:
        // The new state is read from the box itself; a missing box counts as off.
        SetAutoAlign(Control<CButton>(kAutoAlign) != nullptr && Control<CButton>(kAutoAlign)->GetCheck() == 1);
        return 1;
      // The button's menu result is the chosen item, or 0 when nothing was chosen.
      case kInstances: ChooseInstance(int32_t(instances_.m_nMenuResult)); return 1;
      case kInterpolation: EditInterpolation(); return 1;
      default: break;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

BOOL CDesignVector::PreTranslateMessage(MSG* msg) {
  // Enter is swallowed even when there is no active child, so the dialog's default handling never
  // sees it.
  if (msg->message == WM_KEYDOWN && msg->wParam == WPARAM(VK_RETURN)) {
    // Enter gives the focus back to the active window's canvas.
    const HWND child = reinterpret_cast<HWND>(ToMain(QVFRAME_QUERY, kQueryPanelActiveChild, 0));
    CWnd* window = child != nullptr ? CWnd::FromHandle(child) : nullptr;
    if (window != nullptr && window->GetSafeHwnd() != nullptr)
      ::SendMessage(window->GetSafeHwnd(), QVFRAME_NOTIFY, kNotifyPanelFocusBack, 0);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// ---- The masters panel ----

BEGIN_MESSAGE_MAP(CLayersList, CDialog)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

CLayersList::CLayersList(CWnd* parent) : CDialog(kTemplate, parent) {
  // The masters panel starts from the global option that SetSynchronize writes back.
  synchronize_ = GlobalOptions().SyncronizeMasters;
  UseControl(kHideAll, hide_);
  UseControl(kShowAll, show_);
  for (int32_t r = 0; r < 8; r++) UseControl(kNames[r], names_[r]);
}

CLayersList::~CLayersList() = default;

BOOL CLayersList::OnInitDialog() {
  CDialog::OnInitDialog();
  hide_.SetImage(kHideBitmap);
  show_.SetImage(kShowBitmap);
  if (auto* box = Control<CButton>(kSynchronize)) box->SetCheck(synchronize_ ? 1 : 0);
  return TRUE;
}

void CLayersList::SetDesignSpace(const MM_DESIGN_SPACE* space, int32_t disable) {
  // Without a space the panel empties: no rows, no buttons, and both enabled flags cleared, so a
  // later EnableCheckBoxes or EnableMasterButtons call with 1 takes effect.
  if (space == nullptr) {
    count_ = 0;
    space_.reset();
    FitHeight();
    for (int32_t id : {int32_t(kHideAll), int32_t(kShowAll), int32_t(kSeparator), int32_t(kScroll)})
      ShowItem(*this, id, false);
    for (int32_t r = 0; r < 8; r++) {
      EnableItem(*this, kBoxes[r], false);
      EnableItem(*this, kNames[r], false);
      ShowItem(*this, kBoxes[r], false);
      ShowItem(*this, kNames[r], false);
    }
    boxesEnabled_ = namesEnabled_ = 0;
    return;
  }
  // At least one row is shown, even for a master count of 0, and at most 16 masters are used.
  const int32_t m = std::clamp(space->master_count, 1, 16);
  // The list goes back to the top on every bind.
  first_ = 0;
  for (int32_t id : {int32_t(kHideAll), int32_t(kShowAll), int32_t(kSeparator)}) ShowItem(*this, id, true);
  // The scroll bar appears only past eight masters. With 12 masters its range is 0..4, and
  // position 4 shows masters 4..11.
  ShowItem(*this, kScroll, m > 8);
  if (auto* bar = Control<CScrollBar>(kScroll)) {
    if (m > 8) bar->SetScrollRange(0, m - 8);
    bar->SetScrollPos(0);
  }
  const int32_t shown = std::min(m, 8);
  for (int32_t r = 0; r < 8; r++) {
    ShowItem(*this, kBoxes[r], r < shown);
    ShowItem(*this, kNames[r], r < shown);
    // The names come from the passed space, starting with the first master.
    if (r < shown)
      if (CWnd* name = GetDlgItem(kNames[r])) name->SetWindowText(space->masters[r].name);
  }
  // With disable set, every row's box and name are disabled, and the flags record that.
  if (disable) {
    for (int32_t r = 0; r < 8; r++) {
      EnableItem(*this, kBoxes[r], false);
      EnableItem(*this, kNames[r], false);
    }
    boxesEnabled_ = namesEnabled_ = 0;
  }
  count_ = m;
  FitHeight();
  if (!space_) space_ = std::make_unique<MM_DESIGN_SPACE>();
  if (space_.get() != space) space_->Copy(*space);
}

void CLayersList::FitHeight() {
  resizing_ = true;
  FitPanel(*this);
  resizing_ = false;
}

void CLayersList::SetActiveMaster(int32_t master) {
  // Calls that come back while this panel is sending QVWINDOW_SETMASTER are ignored.
  if (applying_) return;
  // The master is kept even before a design space is bound.
  activeMaster_ = master;
  if (!space_) return;
  const int32_t before = activeRow_;
  // The row may fall outside 0..7 when the master is scrolled off: master 10 with first_ 4 gives
  // row 6, and master 2 with first_ 4 gives row -2.
  activeRow_ = master - first_;
  // Auto Align is applied even when the row is unchanged.
  ApplyActiveMaster();
  if (activeRow_ == before) return;
  if (before >= 0 && before < 8) names_[before].SetState(0);
  if (activeRow_ >= 0 && activeRow_ < 8) names_[activeRow_].SetState(1);
}

void CLayersList::SetVisibleMask(uint16_t mask) {
  mask_ = mask;
  if (!space_) return;
  for (int32_t r = 0; r < 8; r++) {
    const int32_t master = first_ + r;
    // Bit n of the mask belongs to master n; rows past master 15 are unchecked.
    if (auto* box = Control<CButton>(kBoxes[r])) box->SetCheck(master < 16 && (mask_ >> master) & 1 ? 1 : 0);
    // The names are refreshed too, since scrolling shifts which master each row shows.
    if (master < count_)
      if (CWnd* name = GetDlgItem(kNames[r])) name->SetWindowText(space_->masters[master].name);
  }
}

void CLayersList::EnableCheckBoxes(int32_t on) {
  // Only a change of state touches the controls.
  if ((on != 0) == (boxesEnabled_ != 0)) return;
  for (int32_t id : kBoxes) EnableItem(*this, id, on != 0);
  boxesEnabled_ = on != 0;
}

void CLayersList::EnableMasterButtons(int32_t on) {
  if ((on != 0) == (namesEnabled_ != 0)) return;
  for (int32_t id : kNames) EnableItem(*this, id, on != 0);
  namesEnabled_ = on != 0;
}

void CLayersList::ApplyActiveMaster() {
  // Nothing happens unless a space is bound, a master is active, and the main frame reports Auto
  // Align as on.
  if (!space_ || activeMaster_ < 0 || ToMain(QVFRAME_QUERY, kQueryPanelAutoAlign, 0) == 0) return;
  WEIGHTVECTOR weights(std::clamp(space_->master_count, 1, 16));
  weights.SetSingleMaster(std::min(activeMaster_, 15));
  // The same single-master weights are sent twice, with wparam 2 and then 1.
  ToMain(QVWINDOW_SETDESIGNVECTOR, 2, reinterpret_cast<LPARAM>(&weights));
  ToMain(QVWINDOW_SETDESIGNVECTOR, 1, reinterpret_cast<LPARAM>(&weights));
}

int32_t CLayersList::NameState(int32_t row) const { return row >= 0 && row < 8 ? names_[row].GetState() : 0; }

std::string CLayersList::NameText(int32_t row) const {
  // GetDlgItem is not const, hence the const_cast.
  const CWnd* name = row >= 0 && row < 8 ? const_cast<CLayersList*>(this)->GetDlgItem(kNames[row]) : nullptr;
  return name != nullptr ? name->GetWindowText() : std::string();
}

bool CLayersList::BoxChecked(int32_t row) const {
  auto* box = row >= 0 && row < 8 ? const_cast<CLayersList*>(this)->Control<CButton>(kBoxes[row]) : nullptr;
  return box != nullptr && box->GetCheck() == 1;
}

void CLayersList::SendMask() {
  // The global option records whether every master is hidden.
  GlobalOptions().HideAllLayers = mask_ == 0 ? 1 : 0;
  ToMain(QVWINDOW_SETMASTERMASK, mask_, 1);
  // Posted, so the focus moves back to the canvas after the mask has been handled.
  PostToMain(QVFRAME_NOTIFY, kNotifyPanelFocusBack, 0);
}

void CLayersList::BoxesChanged() {
  // Only the shown rows' bits change; masters scrolled off keep their bits. For example, with
  // first_ 4, unchecking row 2 clears bit 6.
  for (int32_t r = 0; r < std::min(count_, 8); r++) {
    const int32_t master = first_ + r;
    if (master >= 16) break;
    if (BoxChecked(r)) mask_ = uint16_t(mask_ | (1u << master));
    else mask_ = uint16_t(mask_ & ~(1u << master));
  }
  SendMask();
}

void CLayersList::CheckRow(int32_t row, bool on) {
  if (row < 0 || row >= 8) return;
  if (auto* box = Control<CButton>(kBoxes[row])) box->SetCheck(on ? 1 : 0);
  BoxesChanged();
}

void CLayersList::ShowAll() {
  for (int32_t id : kBoxes)
    if (auto* box = Control<CButton>(id)) box->SetCheck(1);
  // All 16 bits are set, including those beyond the master count.
  mask_ = 0xFFFF;
  SendMask();
}

void CLayersList::HideAll() {
  for (int32_t id : kBoxes)
    if (auto* box = Control<CButton>(id)) box->SetCheck(0);
  mask_ = 0;
  SendMask();
}

void CLayersList::PressName(int32_t row) {
  // Clicks arriving during a resize, and clicks on the already active row, are ignored.
  if (resizing_ || row < 0 || row >= 8 || row == activeRow_) return;
  if (activeRow_ >= 0 && activeRow_ < 8) names_[activeRow_].SetState(0);
  names_[row].SetState(1);
  activeRow_ = row;
  // The master is the row's index plus the scroll offset.
  activeMaster_ = first_ + row;
  ApplyActiveMaster();
  // applying_ stops the main frame's call back into SetActiveMaster while the new master is sent.
  applying_ = true;
  ToMain(QVWINDOW_SETMASTER, 0, activeMaster_);
  PostToMain(QVFRAME_NOTIFY, kNotifyPanelFocusBack, 0);
  applying_ = false;
}

void CLayersList::SetSynchronize(int32_t on) {
  synchronize_ = on ? 1 : 0;
  if (auto* box = Control<CButton>(kSynchronize)) box->SetCheck(synchronize_);
  GlobalOptions().SyncronizeMasters = synchronize_;
  applying_ = true;
  // The current master is sent again, so the main frame acts under the new setting.
  ToMain(QVWINDOW_SETMASTER, 0, activeMaster_);
  applying_ = false;
}

void CLayersList::ScrollMasters(UINT code) {
  auto* bar = Control<CScrollBar>(kScroll);
  // With eight masters or fewer the list does not scroll.
  if (bar == nullptr || count_ <= 8) return;
  int32_t low = 0, high = 0;
  bar->GetScrollRange(&low, &high);
  const int32_t before = bar->GetScrollPos();
  // The position is clamped to the bar's range.
  const int32_t position = std::clamp(ScrollCodeValue(*bar, code, low, high, 4).value_or(before), low, high);
  if (position == before) return;
  bar->SetScrollPos(position);
  first_ = position;
  // The active row and the boxes and names are recomputed for the new offset.
  SetActiveMaster(activeMaster_);
  SetVisibleMask(mask_);
}

void CLayersList::OnVScroll(UINT code, UINT, CWnd* bar) {
  // Only the panel's own scroll bar is handled.
  if (bar != nullptr && GetDlgItem(kScroll) != nullptr && bar->GetSafeHwnd() == GetDlgItem(kScroll)->GetSafeHwnd())
    ScrollMasters(code);
}

BOOL CLayersList::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int32_t id = int32_t(LOWORD(wparam));
  if (HIWORD(wparam) == BN_CLICKED) {
    // The comma expression runs the action and then returns 1.
    if (id == kHideAll) return HideAll(), 1;
    if (id == kShowAll) return ShowAll(), 1;
    if (id == kSynchronize) {
      SetSynchronize(Control<CButton>(kSynchronize) != nullptr && Control<CButton>(kSynchronize)->GetCheck() == 1);
      return 1;
    }
    for (int32_t r = 0; r < 8; r++) {
      if (id == kBoxes[r]) return BoxesChanged(), 1;
      if (id == kNames[r]) return PressName(r), 1;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}
