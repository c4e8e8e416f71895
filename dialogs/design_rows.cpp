// The design position rows (see design_rows.h).
#include "dialogs/design_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/options/options.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/font_preview.h"

namespace {

// Truncates toward zero, then clamps to the int32 range. For example, -2.7 gives -2, and 3e10
// gives 2147483647.
int32_t Truncated(double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// Shows or hides a control and enables or disables it in one step; ids the dialog lacks are
// ignored.
void ShowItem(CDialog& dialog, int32_t id, bool show, bool enable) {
  if (CWnd* w = dialog.GetDlgItem(id)) {
    w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    ::EnableWindow(w->GetSafeHwnd(), enable);
  }
}

}  // namespace

// The yellow brush is owned for the object's whole life and deleted once in the destructor.
// Copying is deleted, so two objects never delete the same brush.
CDesignRows::CDesignRows() { yellow_ = CreateSolidBrush(RGB(255, 255, 0)); }

CDesignRows::~CDesignRows() {
  if (yellow_ != nullptr) DeleteObject(yellow_);
}

// At most 4 rows, none without a design space. Rows that were already shown keep their enabled
// state; only rows shown anew take enableNew. Each call refreshes the cached field and bar handles
// and clears every outside flag.
void CDesignRows::Build(CDialog& dialog, const FONT* font, bool enableNew) {
  const MM_DESIGN_SPACE* space = font != nullptr ? font->design_space : nullptr;
  const int32_t n = space != nullptr ? std::clamp(space->axis_count, 0, 4) : 0;
  const bool extrapolate = GlobalOptions().MMExtrapolation != 0;
  for (int32_t k = 0; k < 4; k++) {
    const bool shown = k < n;
    if (shown && k >= rows) {
      for (int32_t id : {kLabels[k], kBars[k], kFields[k]}) ShowItem(dialog, id, true, enableNew);
    } else if (!shown) {
      for (int32_t id : {kLabels[k], kBars[k], kFields[k]}) ShowItem(dialog, id, false, false);
    }
    fieldWindows_[k] = dialog.GetDlgItem(kFields[k]) != nullptr ? dialog.GetDlgItem(kFields[k])->GetSafeHwnd() : nullptr;
    barWindows_[k] = dialog.GetDlgItem(kBars[k]) != nullptr ? dialog.GetDlgItem(kBars[k])->GetSafeHwnd() : nullptr;
    outside[k] = false;
  }
  // rows is updated only after the loop, because the loop compares against the previous count to
  // find rows shown anew.
  rows = n;
  for (int32_t k = 0; k < n; k++) {
    if (CWnd* label = dialog.GetDlgItem(kLabels[k]))
      label->SetWindowText(space->axes[k] != nullptr ? space->axes[k]->name : "");
    // The axis runs from the first to the last x of its design map, with the map size clamped to
    // 1..10.
    const int32_t size = std::clamp(space->map_size[k], 1, 10);
    start[k] = Truncated(space->design_map[k][0].x);
    end[k] = Truncated(space->design_map[k][size - 1].x);
    int32_t low = start[k], high = end[k];
    if (extrapolate) {
      // Computed in 64 bits so wide axes cannot overflow. For example, start 100 and end 900 give
      // half 400, so the bar runs from -300 to 1300.
      const int32_t half = int32_t((int64_t(end[k]) - start[k]) / 2);
      low = int32_t(std::clamp<int64_t>(int64_t(start[k]) - half, INT32_MIN, INT32_MAX));
      high = int32_t(std::clamp<int64_t>(int64_t(end[k]) + half, INT32_MIN, INT32_MAX));
    }
    // min and max keep the scroll range valid when an axis runs downward, with start above end.
    if (auto* bar = dialog.Control<CScrollBar>(kBars[k])) bar->SetScrollRange(std::min(low, high), std::max(low, high));
  }
  // The band: from 3 px above the first bar to 3 px below the last, behind
  // the middle half of the bars.
  bandShown = n > 0 && extrapolate;
  CWnd* band = dialog.GetDlgItem(kBand);
  if (band != nullptr) {
    band->ShowWindow(bandShown ? SW_SHOW : SW_HIDE);
    CWnd* first = dialog.GetDlgItem(kBars[0]);
    CWnd* last = n > 0 ? dialog.GetDlgItem(kBars[n - 1]) : nullptr;
    if (bandShown && first != nullptr && last != nullptr) {
      RECT a, b;
      first->GetWindowRect(&a);
      last->GetWindowRect(&b);
      // The band is inset by a quarter of the first bar's width on each side. For a 200 px bar it
      // spans from 50 px to 150 px across.
      POINT topLeft{a.left + (a.right - a.left) / 4, a.top - 3};
      POINT bottomRight{a.right - (a.right - a.left) / 4, b.bottom + 3};
      dialog.ScreenToClient(&topLeft);
      dialog.ScreenToClient(&bottomRight);
      band->MoveWindow(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    }
  }
}

// Only the rows in use are searched, and a null handle never matches.
int32_t CDesignRows::RowOfBar(HWND bar) const {
  for (int32_t k = 0; k < rows; k++)
    if (bar != nullptr && barWindows_[k] == bar) return k;
  return -1;
}

int32_t CDesignRows::RowOfField(int32_t id) const {
  for (int32_t k = 0; k < rows; k++)
    if (kFields[k] == id) return k;
  return -1;
}

// An unknown row gives 0. When ScrollCodeValue gives no value, the bar's current position is
// answered, so nothing moves.
int32_t CDesignRows::Scrolled(CDialog& dialog, int32_t row, UINT code) const {
  auto* bar = row >= 0 && row < rows ? dialog.Control<CScrollBar>(kBars[row]) : nullptr;
  if (bar == nullptr) return 0;
  int32_t low = 0, high = 0;
  bar->GetScrollRange(&low, &high);
  return ScrollCodeValue(*bar, code, low, high).value_or(bar->GetScrollPos());
}

int32_t CDesignRows::MoveBar(CDialog& dialog, CWnd* bar, UINT code, bool& filling) const {
  const int32_t row = RowOfBar(bar != nullptr ? bar->GetSafeHwnd() : nullptr);
  if (row < 0) return -1;
  auto* scroll = dialog.Control<CScrollBar>(kBars[row]);
  const int32_t value = Scrolled(dialog, row, code);
  // An unchanged value answers -1, so callers redraw only after a real move.
  if (scroll == nullptr || value == scroll->GetScrollPos()) return -1;
  scroll->SetScrollPos(value);
  // Writing the field raises its change notification, and filling marks that notification as not
  // typed.
  filling = true;
  if (CWnd* field = dialog.GetDlgItem(kFields[row])) field->SetWindowText(std::to_string(value).c_str());
  filling = false;
  return row;
}

// The bar is rounded, while the field and values are either truncated or kept whole. For example,
// 12.6 with truncate gives value 12, text "12" and bar 13; without truncate it gives value 12.6,
// text "13" and bar 13.
void CDesignRows::Show(CDialog& dialog, const double position[4], bool truncate) {
  for (int32_t k = 0; k < rows; k++) {
    values[k] = truncate ? double(Truncated(position[k])) : position[k];
    if (auto* bar = dialog.Control<CScrollBar>(kBars[k])) bar->SetScrollPos(Truncated(std::round(position[k])));
    char text[64];
    if (truncate)
      std::snprintf(text, sizeof text, "%d", int(Truncated(position[k])));
    else
      std::snprintf(text, sizeof text, "%.0f", position[k]);
    if (CWnd* field = dialog.GetDlgItem(kFields[k])) field->SetWindowText(text);
  }
}

// Rows stored before a failing field keep their new values.
bool CDesignRows::Read(CDialog& dialog, bool lenient) {
  CDataExchange dx(&dialog, TRUE);
  for (int32_t k = 0; k < rows; k++) {
    CWnd* field = dialog.GetDlgItem(kFields[k]);
    if (field == nullptr) continue;
    if (lenient) {
      int value = 0;
      // The leading integer is taken: "42abc" gives 42, and "abc" or an empty field gives 0.
      if (std::sscanf(field->GetWindowText().c_str(), " %d", &value) != 1) value = 0;
      values[k] = value;
      continue;
    }
    int32_t value = 0;
    try {
      DDX_Text(&dx, kFields[k], value);
    } catch (const DataExchangeFailure&) {
      return false;
    }
    values[k] = value;
  }
  return true;
}

void CDesignRows::Recompute(CDialog& dialog, CFontPreview* preview, int32_t row) {
  for (int32_t k = 0; k < rows; k++) {
    const bool was = outside[k];
    // min and max make the test work whichever way the axis runs. The field's colours are
    // re-applied only when its in-or-out state flips, and FieldBrush then supplies yellow.
    outside[k] = values[k] < std::min(start[k], end[k]) || values[k] > std::max(start[k], end[k]);
    if (was != outside[k])
      if (auto* edit = dialog.Control<CEdit>(kFields[k])) edit->ApplyParentColors();
  }
  if (preview != nullptr) {
    // Axes past rows reach the preview as 0.
    double position[4] = {0, 0, 0, 0};
    for (int32_t k = 0; k < rows; k++) position[k] = values[k];
    preview->SetAxisPositions(position);
    if (preview->IsCreated()) preview->Invalidate(TRUE);
  }
  // A row of -1 skips the bar, for changes that did not come from one row.
  if (row >= 0 && row < rows)
    if (auto* bar = dialog.Control<CScrollBar>(kBars[row])) bar->SetScrollPos(Truncated(values[row]));
}

// Yellow only for a cached field of a row in use whose value lies outside its range; null means
// the default background.
HBRUSH CDesignRows::FieldBrush(HWND field) const {
  for (int32_t k = 0; k < rows; k++)
    if (field != nullptr && field == fieldWindows_[k] && outside[k]) return yellow_;
  return nullptr;
}

// Only the rows in use are touched; hidden rows keep their state.
void CDesignRows::EnableRows(CDialog& dialog, bool on) {
  for (int32_t k = 0; k < rows; k++)
    for (int32_t id : {kLabels[k], kBars[k], kFields[k]})
      if (CWnd* w = dialog.GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on);
}
