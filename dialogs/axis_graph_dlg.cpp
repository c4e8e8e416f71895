// The Axis Graph dialog (see axis_graph_dlg.h).
#include "dialogs/axis_graph_dlg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

// Copies at most four axes and at most ten points per axis. Each count is clamped to 0..10, so a
// negative or oversized map_size from the font never indexes past the fixed arrays. Axes beyond
// axis_count keep size 0 and zero points, and that is what Same and UpdateButtons compare against.
AXIS_MAPS MapsOf(const MM_DESIGN_SPACE& space) {
  AXIS_MAPS maps;
  for (int32_t a = 0; a < 4 && a < space.axis_count; a++) {
    maps.size[a] = std::clamp(space.map_size[a], 0, 10);
    for (int32_t i = 0; i < maps.size[a]; i++) maps.points[a][i] = space.design_map[a][i];
  }
  return maps;
}

// A map point as the graph shows it: design value truncated, position in
// thousandths truncated.
GRAPH_POINT Shown(const __POINT<double, double>& p) {
  // The value is truncated toward zero and clamped to the int32 range before the cast, because
  // converting an out-of-range double to int is undefined. Example: position 0.4567 becomes 456.7
  // and then 456; design value -12.9 becomes -12.
  auto clamp32 = [](double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); };
  return GRAPH_POINT(clamp32(p.x), clamp32(p.y * 1000.0));
}

// The design-range step of the graph for a map's width.
int32_t StepFor(int32_t width) {
  // Example: a width of 150 gives 10, 350 gives 50, 1200 gives 100 and 5000 gives 200.
  if (width < 200) return 10;
  if (width < 500) return 50;
  if (width < 2000) return 100;
  return 200;
}

}  // namespace

// Compares exact doubles, and only the first size[axis] points, so slots past the count never
// matter. The caller must pass an axis in 0..3.
bool AXIS_MAPS::Same(int32_t axis, const AXIS_MAPS& other) const {
  if (size[axis] != other.size[axis]) return false;
  for (int32_t i = 0; i < size[axis]; i++)
    if (points[axis][i].x != other.points[axis][i].x || points[axis][i].y != other.points[axis][i].y) return false;
  return true;
}

// Both position fields share one focus-loss handler. The graph window reports moves, selection and
// finished edits through QVFRAME_NOTIFY.
BEGIN_MESSAGE_MAP(CAxisGraphDlg, CDialog)
  ON_CBN_SELCHANGE(CAxisGraphDlg::kAxisList, CAxisGraphDlg::OnAxisChange)
  ON_BN_CLICKED(CAxisGraphDlg::kApply, CAxisGraphDlg::OnApply)
  ON_BN_CLICKED(CAxisGraphDlg::kReset, CAxisGraphDlg::OnReset)
  ON_BN_CLICKED(CAxisGraphDlg::kDeletePoint, CAxisGraphDlg::OnDeletePoint)
  ON_EN_KILLFOCUS(CAxisGraphDlg::kRangeStart, CAxisGraphDlg::OnRangeStartLeft)
  ON_EN_KILLFOCUS(CAxisGraphDlg::kRangeEnd, CAxisGraphDlg::OnRangeEndLeft)
  ON_EN_KILLFOCUS(CAxisGraphDlg::kPositionX, CAxisGraphDlg::OnPositionLeft)
  ON_EN_KILLFOCUS(CAxisGraphDlg::kPositionY, CAxisGraphDlg::OnPositionLeft)
  ON_MESSAGE(QVFRAME_NOTIFY, CAxisGraphDlg::OnGraphNotify)
END_MESSAGE_MAP()

CAxisGraphDlg::CAxisGraphDlg(CWnd* parent) : CDialog(kTemplate, parent) { UseControl(kDeletePoint, delete_); }

// The bold font is made in OnInitDialog and owned by the dialog. It stays null if the dialog was
// never initialized.
CAxisGraphDlg::~CAxisGraphDlg() {
  if (bold_ != nullptr) DeleteObject(bold_);
}

void CAxisGraphDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kRangeStart, rangeStart);
  DDX_Text(dx, kRangeEnd, rangeEnd);
  // The position fields are hidden while no point is selected. They therefore take part in
  // exchange, including the validation in UpdateData(TRUE), only when a point is selected.
  if (pointSelected_) {
    DDX_Text(dx, kPositionX, positionX);
    DDX_Text(dx, kPositionY, positionY);
  }
}

BOOL CAxisGraphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LOGFONTW bold;
  bold.lfWeight = 700;
  bold_ = CreateFontIndirectW(&bold);
  if (auto* heading = Control<CHostControl>(kHeading)) heading->SetFaceFont(bold_);
  delete_.SetImage(kDeleteBitmap);
  // These defaults hold until LoadAxis sets the x range from an axis's first and last design
  // values. Positions stay on 0..1000, that is, in thousandths.
  graph_.xMin = 0, graph_.xMax = 1000, graph_.yMin = 0, graph_.yMax = 1000;
  graph_.baseXStep = 100, graph_.baseYStep = 100;
  graph_.displayFlags = 0x1F;
  graph_.yLabelDivisor = 100;
  graph_.xLabelDivisor = 1;
  graph_.maxPoints = 10;
  RECT none{0, 0, 0, 0};
  // The graph is created with an empty rectangle and then placed over the kGraphPlace control. If
  // creation fails, nothing is placed.
  if (graph_.CreateOver(this, none)) PlaceWindowOver(kGraphPlace, graph_, 200, 160);
  modified = 0;
  ShowPositionControls(false, false);
  if (font_ != nullptr && font_->design_space != nullptr) {
    // The working maps start as a copy of the font's, so UpdateButtons finds no difference and
    // Apply and Reset start disabled.
    working_ = MapsOf(*font_->design_space);
    auto* list = Control<CComboBox>(kAxisList);
    // Each axis gets one row, and a null axis gets an empty name, so that row numbers stay equal
    // to axis numbers.
    for (int32_t a = 0; list != nullptr && a < font_->design_space->axis_count && a < 4; a++)
      list->AddString(font_->design_space->axes[a] != nullptr ? font_->design_space->axes[a]->name : "");
    if (font_->design_space->axis_count > 0) {
      // axis_ is still -1 while LoadAxis runs its UpdateButtons, so Reset stays disabled. The
      // UpdateButtons call below then sees axis 0.
      LoadAxis(0);
      axis_ = 0;
      if (list != nullptr) list->SetCurSel(0);
    }
  }
  UpdateButtons();
  UpdateData(FALSE);
  return TRUE;
}

// The delete button is enabled only for an inner point, because OnDeletePoint also refuses the
// first and last points of a map.
void CAxisGraphDlg::ShowPositionControls(bool show, bool inner) {
  for (int32_t id : {kPositionLabel, kPositionX, kYLabel, kPositionY, kDeletePoint})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (CWnd* w = GetDlgItem(kDeletePoint)) ::EnableWindow(w->GetSafeHwnd(), show && inner);
}

// The comparison is recomputed from the font on every call. After Apply or OK writes the working
// maps into the font, both flags drop to false. Any differing axis enables Apply; only the shown
// axis decides Reset.
void CAxisGraphDlg::UpdateButtons() {
  bool differs = false, axisDiffers = false;
  if (font_ != nullptr && font_->design_space != nullptr) {
    const AXIS_MAPS fontMaps = MapsOf(*font_->design_space);
    for (int32_t a = 0; a < 4; a++) differs = differs || !working_.Same(a, fontMaps);
    axisDiffers = axis_ >= 0 && axis_ < 4 && !working_.Same(axis_, fontMaps);
  }
  modified = differs ? 1 : 0;
  if (CWnd* w = GetDlgItem(kApply)) ::EnableWindow(w->GetSafeHwnd(), differs);
  if (CWnd* w = GetDlgItem(kReset)) ::EnableWindow(w->GetSafeHwnd(), axisDiffers);
}

void CAxisGraphDlg::LoadAxis(int32_t a) {
  // Selection and curves are cleared before the checks, so an invalid axis or a map of fewer than
  // two points leaves an empty graph.
  graph_.ClearSelection(1);
  graph_.RemoveAllCurves();
  if (a < 0 || a >= 4 || working_.size[a] < 2) return;
  const int32_t n = working_.size[a];
  auto curve = std::make_unique<GRAPH_CURVE>();
  curve->flags = 0x100F;
  for (int32_t i = 0; i < n; i++) curve->points.push_back(Shown(working_.points[a][i]));
  const int32_t first = curve->points.front().x, last = curve->points.back().x;
  curve->yMin = 0;
  curve->yMax = 1000;
  graph_.baseYStep = 100;
  // The width is computed in int64 and clamped to 0..2^30 so that it cannot overflow. Example:
  // ends 50 and 875 give width 825 and step 100, so xMin is 50/100*100 = 0 and xMax is
  // (875+99)/100*100 = 900.
  const int32_t step = StepFor(int32_t(std::clamp<int64_t>(int64_t(last) - first, 0, 1 << 30)));
  graph_.baseXStep = step;
  graph_.xMin = first / step * step;
  graph_.xMax = int32_t((int64_t(last) + step - 1) / step * step);
  graph_.yMin = 0;
  graph_.yMax = 1000;
  curve->xMin = 0;
  curve->xMax = 10000;
  graph_.Layout();
  // The range fields are unsigned, so a negative graph bound is shown as 0.
  rangeStart = uint32_t(std::max(0, graph_.xMin));
  rangeEnd = uint32_t(std::max(0, graph_.xMax));
  // firstXTick and tickXStep are only meaningful after the Layout call above, which is why the
  // curve's xMin is set here and not earlier.
  curve->xMin = int32_t(int64_t(graph_.firstXTick) * graph_.tickXStep);
  graph_.AddCurve(std::move(curve));
  // LoadAxis is public, so it pushes data to the controls only once the window exists.
  if (IsCreated()) UpdateData(FALSE);
  UpdateButtons();
}

void CAxisGraphDlg::StoreAxis() {
  GRAPH_CURVE* curve = graph_.Curve(0);
  if (font_ == nullptr || font_->design_space == nullptr || curve == nullptr || axis_ < 0 || axis_ >= 4) return;
  const AXIS_MAPS fontMaps = MapsOf(*font_->design_space);
  AXIS_MAPS next = working_;
  // Points beyond ten are dropped. The unused slots are zeroed below, because WriteMapsToFont
  // copies all ten slots into the font.
  const int32_t n = std::min<int32_t>(10, int32_t(curve->points.size()));
  auto findIn = [&](const AXIS_MAPS& maps, const GRAPH_POINT& p, __POINT<double, double>* out) {
    for (int32_t i = 0; i < maps.size[axis_]; i++) {
      const GRAPH_POINT s = Shown(maps.points[axis_][i]);
      if (s.x == p.x && s.y == p.y) {
        *out = maps.points[axis_][i];
        return true;
      }
    }
    return false;
  };
  for (int32_t i = 0; i < n; i++) {
    const GRAPH_POINT p = curve->points[size_t(i)];
    __POINT<double, double> value(double(p.x), double(p.y) / 1000.0);
    // A point is first matched against the working map, so an unmoved point keeps its current
    // doubles. It is then matched against the font's map, so a point dragged back onto the font's
    // shown value regains the font's exact doubles and UpdateButtons sees no difference. Example:
    // a working point (250.7, 0.3339) shows as (250, 333) and is kept as is, while a point moved
    // to (300, 400) becomes (300.0, 0.4).
    if (!findIn(working_, p, &value)) findIn(fontMaps, p, &value);
    next.points[axis_][i] = value;
  }
  for (int32_t i = n; i < 10; i++) next.points[axis_][i] = __POINT<double, double>(0.0, 0.0);
  next.size[axis_] = n;
  working_ = next;
  UpdateButtons();
}

// Writes the counts and all ten slots for each axis the font has. It sends no notification;
// OnApply and Run do that.
void CAxisGraphDlg::WriteMapsToFont() {
  if (font_ == nullptr || font_->design_space == nullptr) return;
  MM_DESIGN_SPACE& space = *font_->design_space;
  for (int32_t a = 0; a < 4 && a < space.axis_count; a++) {
    space.map_size[a] = working_.size[a];
    for (int32_t i = 0; i < 10; i++) space.design_map[a][i] = working_.points[a][i];
  }
}

void CAxisGraphDlg::OnAxisChange() {
  const auto* list = Control<CComboBox>(kAxisList);
  const int32_t next = list != nullptr ? list->GetCurSel() : -1;
  // The shown axis's curve is saved into the working maps before the next axis replaces it. At the
  // start axis_ is -1 and there is nothing to save. A list with no selection gives -1, which loads
  // an empty graph.
  if (axis_ >= 0) StoreAxis();
  LoadAxis(next);
  axis_ = next;
  UpdateButtons();
}

void CAxisGraphDlg::OnApply() {
  if (font_ == nullptr) return;
  // StoreAxis runs UpdateButtons, so modified then reflects the latest curve edits. The following
  // UpdateButtons sees the written font and clears it.
  StoreAxis();
  const bool changed = modified != 0;
  WriteMapsToFont();
  if (changed) {
    if (HWND main = GetMainWindow()) ::SendMessage(main, QVFONT_CHANGED, WPARAM(-1), 0);
    // applied tells Run that a later Cancel, which restores the old maps, must announce the change
    // again.
    applied = 1;
  }
  UpdateButtons();
}

void CAxisGraphDlg::OnReset() {
  if (font_ == nullptr || font_->design_space == nullptr) return;
  const auto* list = Control<CComboBox>(kAxisList);
  const int32_t a = list != nullptr ? list->GetCurSel() : -1;
  // Reset acts on the list's selection. It copies the font's map for that axis into the working
  // maps, and LoadAxis then disables Reset again.
  if (a < 0 || a >= 4) return;
  const AXIS_MAPS fontMaps = MapsOf(*font_->design_space);
  working_.size[a] = fontMaps.size[a];
  for (int32_t i = 0; i < 10; i++) working_.points[a][i] = fontMaps.points[a][i];
  LoadAxis(a);
}

void CAxisGraphDlg::OnOK() {
  if (font_ != nullptr) {
    StoreAxis();
    // If validation fails, the dialog stays open with the curve already stored in the working
    // maps.
    if (!UpdateData(TRUE)) return;
    // modified, as StoreAxis left it, is the value Run reads after DoModal to decide whether to
    // announce a change.
    const int32_t changed = modified;
    WriteMapsToFont();
    modified = changed;
  }
  EndDialog(IDOK);
}

void CAxisGraphDlg::OnDeletePoint() {
  GRAPH_CURVE* curve = graph_.Curve(graph_.SelectedCurve());
  const int32_t p = graph_.SelectedPoint();
  // Only inner points can be deleted, so each map keeps its first and last points.
  if (curve == nullptr || p <= 0 || p >= int32_t(curve->points.size()) - 1) return;
  // The dialog then sends itself kEditEnded. Because SendMessage is synchronous, OnGraphNotify's
  // StoreAxis copies the shortened curve into the working maps before this handler returns.
  curve->points.erase(curve->points.begin() + p);
  graph_.Invalidate(TRUE);
  graph_.ClearSelection(0);
  ::SendMessage(GetSafeHwnd(), QVFRAME_NOTIFY, CGraphWnd::kEditEnded, 0);
}

bool CAxisGraphDlg::ReadRangeFields() {
  CDataExchange dx(this, TRUE);
  // A failed conversion is caught and reported as false, so the focus handlers leave the graph as
  // it is.
  try {
    DDX_Text(&dx, kRangeStart, rangeStart);
    DDX_Text(&dx, kRangeEnd, rangeEnd);
  } catch (const DataExchangeFailure&) {
    return false;
  }
  return true;
}

void CAxisGraphDlg::OnRangeStartLeft() {
  if (!ReadRangeFields()) return;
  // The range can only widen. A start below the graph's xMin extends it; a higher start is
  // ignored. Example: with xMin 100, typing 50 moves xMin to 50.
  if (int64_t(rangeStart) < graph_.xMin) {
    graph_.xMin = int32_t(rangeStart);
    if (GRAPH_CURVE* c = graph_.Curve(0)) c->xMin = int32_t(rangeStart);
    graph_.Layout();
  }
}

void CAxisGraphDlg::OnRangeEndLeft() {
  if (!ReadRangeFields()) return;
  // The end only widens, and only when it fits in int32, so the cast cannot wrap.
  if (int64_t(rangeEnd) > graph_.xMax && rangeEnd <= 2147483647u) {
    graph_.xMax = int32_t(rangeEnd);
    if (GRAPH_CURVE* c = graph_.Curve(0)) c->xMax = int32_t(rangeEnd);
    graph_.Layout();
  }
}

void CAxisGraphDlg::OnPositionLeft() {
  if (!pointSelected_) return;
  CDataExchange dx(this, TRUE);
  try {
    DDX_Text(&dx, kPositionX, positionX);
    DDX_Text(&dx, kPositionY, positionY);
  } catch (const DataExchangeFailure&) {
    return;
  }
  GRAPH_CURVE* curve = graph_.Curve(graph_.SelectedCurve());
  const int32_t p = graph_.SelectedPoint();
  if (curve == nullptr || p < 0 || p >= int32_t(curve->points.size())) return;
  const GRAPH_POINT was = curve->points[size_t(p)];
  curve->MovePoint(p, positionX, positionY, graph_.map);
  graph_.RepaintTouched(*curve, 6, 6, 7, 7);
  // The store runs only when the point's coordinates actually changed, so tabbing through the
  // fields without editing stores nothing.
  if (curve->points[size_t(p)].x != was.x || curve->points[size_t(p)].y != was.y) StoreAxis();
}

LRESULT CAxisGraphDlg::OnGraphNotify(WPARAM code, LPARAM value) {
  GRAPH_CURVE* curve = graph_.Curve(graph_.SelectedCurve());
  const int32_t p = graph_.SelectedPoint();
  // has is true only when the graph's selected curve and point index are valid, so the cases below
  // can index points safely.
  const bool has = curve != nullptr && p >= 0 && p < int32_t(curve->points.size());
  switch (code) {
    case CGraphWnd::kPointMoved:
      if (has) {
        positionX = curve->points[size_t(p)].x;
        positionY = curve->points[size_t(p)].y;
        for (auto [id, v] : {std::pair<int32_t, int32_t>{kPositionX, positionX}, {kPositionY, positionY}})
          if (CWnd* w = GetDlgItem(id)) w->SetWindowText(std::to_string(v).c_str());
      }
      break;
    case CGraphWnd::kSelectionChanged: {
      // A negative value means nothing is selected. pointSelected_ also gates the position fields
      // in DoDataExchange and OnPositionLeft.
      pointSelected_ = int32_t(value) >= 0 && has ? 1 : 0;
      const bool inner = has && p > 0 && p < int32_t(curve->points.size()) - 1;
      ShowPositionControls(pointSelected_ != 0, inner);
      if (pointSelected_) {
        positionX = curve->points[size_t(p)].x;
        positionY = curve->points[size_t(p)].y;
        for (auto [id, v] : {std::pair<int32_t, int32_t>{kPositionX, positionX}, {kPositionY, positionY}})
          if (CWnd* w = GetDlgItem(id)) w->SetWindowText(std::to_string(v).c_str());
      }
      if (graph_.IsCreated()) graph_.SetFocus();
      break;
    }
    // A finished edit in the graph is copied into the working maps, which also refreshes Apply and
    // Reset.
    case CGraphWnd::kEditEnded:
      StoreAxis();
      break;
    default:
      break;
  }
  return 0;
}

int32_t CAxisGraphDlg::Run(CAxisGraphDlg& dialog, FONT* font) {
  AXIS_MAPS before;
  // The snapshot is taken before the dialog runs, so that Cancel can undo changes Apply has
  // already written.
  if (font != nullptr && font->design_space != nullptr) before = MapsOf(*font->design_space);
  dialog.SetFont(font);
  const int32_t result = int32_t(dialog.DoModal());
  const HWND main = GetMainWindow();
  if (result == IDOK) {
    if (dialog.modified && main != nullptr) ::SendMessage(main, QVFONT_CHANGED, WPARAM(-1), 0);
  } else if (font != nullptr && font->design_space != nullptr) {
    MM_DESIGN_SPACE& space = *font->design_space;
    for (int32_t a = 0; a < 4 && a < space.axis_count; a++) {
      space.map_size[a] = before.size[a];
      for (int32_t i = 0; i < 10; i++) space.design_map[a][i] = before.points[a][i];
    }
    if (dialog.applied && main != nullptr) ::SendMessage(main, QVFONT_CHANGED, WPARAM(-1), 0);
  }
  if (main != nullptr) ::SendMessage(main, QVFRAME_NOTIFY, 2006, 0);
  return result;
}
