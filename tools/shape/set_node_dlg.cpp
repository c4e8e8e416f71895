// The Set Node dialog: three ways to type one node's place, kept in step.
#include "tools/shape/set_node_dlg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/host/controls.h"
#include "platform/host/cursors.h"
#include "platform/host/system_metrics.h"

namespace {

int32_t Rnd(double v) { return int32_t(std::ceil(v - 0.5)); }
// The clamp is done in double before the conversion. A sum past the int32 range cannot wrap, and a
// base of 9000 plus an offset of 5000 comes out as 10000.
int32_t Limit(double v) { return int32_t(std::clamp<double>(v, -kSetNodeLimit, kSetNodeLimit)); }

// Leading blanks, then the number; what follows it is ignored.
const char* SkipBlanks(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

// std::from_chars accepts neither blanks nor a leading plus, so both are skipped first. It stops
// at the first character that is not a digit, so "12px" reads 12. An empty text, a lone sign or a
// value past int32 fails.
bool ParseInt(const std::string& text, int32_t* value) {
  const char* p = SkipBlanks(text);
  if (*p == '+') p++;
  const char* end = text.c_str() + text.size();
  return std::from_chars(p, end, *value).ec == std::errc();
}

// A single-precision number; a decimal comma reads as a point.
bool ParseFloat(std::string text, float* value) {
  // The text is taken by value, so the replace works on a copy. std::from_chars for float also
  // accepts "inf" and "nan", and the callers reject those with std::isfinite.
  std::replace(text.begin(), text.end(), ',', '.');
  const char* p = SkipBlanks(text);
  if (*p == '+') p++;
  const char* end = text.c_str() + text.size();
  return std::from_chars(p, end, *value).ec == std::errc();
}

}  // namespace

// Base (0, 0) and node (100, 100) give angle 45 and distance 141.42. std::atan2 keeps the angle
// within -180..180, and a node on the base gives 0 and 0.
void SET_NODE_VALUES::Update() {
  const double dx = double(nodeX) - baseX, dy = double(nodeY) - baseY;
  angle = std::atan2(dy, dx) * 180.0 / M_PI;
  distance = std::sqrt(dx * dx + dy * dy);
}

bool SET_NODE_VALUES::OffsetX(const std::string& text) {
  int32_t v = 0;
  // Typing the offset already shown answers false, so no field is rewritten. The sum is formed in
  // double so that Limit bounds it, not int32 wrap-around.
  if (!ParseInt(text, &v) || v == nodeX - baseX) return false;
  nodeX = Limit(double(baseX) + v);
  return true;
}

bool SET_NODE_VALUES::OffsetY(const std::string& text) {
  int32_t v = 0;
  if (!ParseInt(text, &v) || v == nodeY - baseY) return false;
  nodeY = Limit(double(baseY) + v);
  return true;
}

bool SET_NODE_VALUES::Angle(const std::string& text) {
  float v = 0;
  // The angle is compared rounded: with 45.00 showing, typing 45.3 changes nothing but 45.6 does.
  // The node swings at the present distance, so with distance 0 it stays on the base.
  if (!ParseFloat(text, &v) || !std::isfinite(v) || Rnd(v) == Rnd(angle)) return false;
  angle = v;
  // Single precision throughout, the turn by pi / 180 as a float.
  const float r = v * 0.017453293005625408f;
  // Distance 100 and angle 90 give a cosine of about -4e-8, so after rounding the node lands at
  // base + (0, 100).
  nodeX = Limit(Rnd(baseX + double(std::cos(r)) * distance));
  nodeY = Limit(Rnd(baseY + double(std::sin(r)) * distance));
  return true;
}

bool SET_NODE_VALUES::Distance(const std::string& text) {
  float v = 0;
  // A negative distance puts the node on the far side of the base. The next Update turns it back
  // into a positive distance with the angle 180 degrees round.
  if (!ParseFloat(text, &v) || !std::isfinite(v) || Rnd(v) == Rnd(distance)) return false;
  distance = v;
  const double r = angle * M_PI / 180.0;
  nodeX = Limit(Rnd(baseX + std::cos(r) * distance));
  nodeY = Limit(Rnd(baseY + std::sin(r) * distance));
  return true;
}

bool SET_NODE_VALUES::X(const std::string& text) {
  int32_t v = 0;
  // X and Y replace the coordinate outright, still bounded by Limit.
  if (!ParseInt(text, &v) || v == nodeX) return false;
  nodeX = Limit(v);
  return true;
}

bool SET_NODE_VALUES::Y(const std::string& text) {
  int32_t v = 0;
  if (!ParseInt(text, &v) || v == nodeY) return false;
  nodeY = Limit(v);
  return true;
}

// Cursor (900, 700), window 300 x 200 and screen 1024 x 768 give x = min(908, 716) = 716 and y =
// min(708, 560) = 560. A window larger than the screen opens at 0.
POINT SetDialogPlace(POINT cursor, SIZE window, SIZE screen) {
  POINT at{cursor.x + 8, cursor.y + 8};
  at.x = std::max(0, std::min(at.x, screen.cx - window.cx - 8));
  at.y = std::max(0, std::min(at.y, screen.cy - window.cy - 8));
  return at;
}

CSetDlg::CSetDlg(CWnd* parent) : CDialog(IDD_SET_NODE, parent) {}

BOOL CSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!caption.empty()) SetWindowText(caption.c_str());
  const struct {
    int32_t id, low, high;
  } spins[] = {{IDC_SET_SPIN_OFFSET_X, -kSetNodeLimit, kSetNodeLimit}, {IDC_SET_SPIN_OFFSET_Y, -kSetNodeLimit, kSetNodeLimit},
               {IDC_SET_SPIN_ANGLE, -360, 360},                         {IDC_SET_SPIN_DISTANCE, -kSetNodeLimit, kSetNodeLimit},
               {IDC_SET_SPIN_X, -kSetNodeLimit, kSetNodeLimit},        {IDC_SET_SPIN_Y, -kSetNodeLimit, kSetNodeLimit}};
  // The angle spin runs -360..360; the other five spins cover the node limit either way.
  for (const auto& s : spins)
    if (auto* spin = Control<CSpinButtonCtrl>(s.id)) spin->SetRange32(s.low, s.high);
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  RECT r{};
  GetWindowRect(&r);
  // The full-screen metrics give the client area of a maximised window, so the taskbar is left out
  // of the fit.
  const POINT at = SetDialogPlace(cursor, SIZE{r.right - r.left, r.bottom - r.top},
                                  SIZE{GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)});
  MoveWindow(at.x, at.y, r.right - r.left, r.bottom - r.top);
  // The caller's node is clamped before the first UpdateFields, so the fields start within the
  // range the handlers keep.
  values.nodeX = std::clamp(values.nodeX, -kSetNodeLimit, kSetNodeLimit);
  values.nodeY = std::clamp(values.nodeY, -kSetNodeLimit, kSetNodeLimit);
  UpdateFields();
  // A nonzero answer lets the dialog manager give the focus to the first control.
  return 1;
}

void CSetDlg::UpdateFields() {
  // Update recomputes angle and distance from the rounded node, which replaces a typed angle or
  // distance. Distance 100 at 30 degrees lands on (87, 50) and reads back as 100.34 at 29.89.
  values.Update();
  // Before the window exists, only the numbers are refreshed.
  if (GetSafeHwnd() == nullptr) return;
  // Writing the fields raises their change notices: they are not input.
  writing_ = true;
  const int32_t offX = values.nodeX - values.baseX, offY = values.nodeY - values.baseY;
  const struct {
    int32_t spin, pos;
  } spins[] = {{IDC_SET_SPIN_OFFSET_X, offX},          {IDC_SET_SPIN_OFFSET_Y, offY},
               {IDC_SET_SPIN_ANGLE, int16_t(Rnd(values.angle))}, {IDC_SET_SPIN_DISTANCE, int16_t(Rnd(values.distance))},
               {IDC_SET_SPIN_X, values.nodeX},        {IDC_SET_SPIN_Y, values.nodeY}};
  for (const auto& s : spins)
    if (auto* spin = Control<CSpinButtonCtrl>(s.spin)) spin->SetPos32(s.pos);
  char angle[64], distance[64];
  std::snprintf(angle, sizeof angle, "%.2f", values.angle);
  std::snprintf(distance, sizeof distance, "%.2f", values.distance);
  const struct {
    int32_t id;
    std::string text;
  } texts[] = {{IDC_SET_OFFSET_X, std::to_string(offX)}, {IDC_SET_OFFSET_Y, std::to_string(offY)},
               {IDC_SET_ANGLE, angle},                   {IDC_SET_DISTANCE, distance},
               {IDC_SET_X, std::to_string(values.nodeX)}, {IDC_SET_Y, std::to_string(values.nodeY)}};
  for (const auto& t : texts)
    if (CWnd* edit = GetDlgItem(t.id)) edit->SetWindowText(t.text.c_str());
  writing_ = false;
}

// Edits raise EN_CHANGE on every keystroke. When the handler accepts the text, all six fields are
// rewritten with values recomputed from the node, the one being typed in included.
void CSetDlg::Changed(int32_t id, bool (SET_NODE_VALUES::*handler)(const std::string&)) {
  if (writing_) return;
  CWnd* edit = GetDlgItem(id);
  if (edit == nullptr) return;
  if ((values.*handler)(edit->GetWindowText())) UpdateFields();
}

void CSetDlg::OnChangeOffsetX() { Changed(IDC_SET_OFFSET_X, &SET_NODE_VALUES::OffsetX); }
void CSetDlg::OnChangeOffsetY() { Changed(IDC_SET_OFFSET_Y, &SET_NODE_VALUES::OffsetY); }
void CSetDlg::OnChangeAngle() { Changed(IDC_SET_ANGLE, &SET_NODE_VALUES::Angle); }
void CSetDlg::OnChangeDistance() { Changed(IDC_SET_DISTANCE, &SET_NODE_VALUES::Distance); }
void CSetDlg::OnChangeX() { Changed(IDC_SET_X, &SET_NODE_VALUES::X); }
void CSetDlg::OnChangeY() { Changed(IDC_SET_Y, &SET_NODE_VALUES::Y); }

// Each edit's EN_CHANGE goes to the handler for that same field.
BEGIN_MESSAGE_MAP(CSetDlg, CDialog)
  ON_EN_CHANGE(IDC_SET_OFFSET_X, OnChangeOffsetX)
  ON_EN_CHANGE(IDC_SET_OFFSET_Y, OnChangeOffsetY)
  ON_EN_CHANGE(IDC_SET_ANGLE, OnChangeAngle)
  ON_EN_CHANGE(IDC_SET_DISTANCE, OnChangeDistance)
  ON_EN_CHANGE(IDC_SET_X, OnChangeX)
  ON_EN_CHANGE(IDC_SET_Y, OnChangeY)
END_MESSAGE_MAP()
