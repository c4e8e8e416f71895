/*
 * Drives a dialog that lists the font's classes whose text starts with '.' and whose key glyph
 * exists. For each class it keeps a METRICS_CLASS_STATE in records, indexed by class number, and
 * the list row's item data holds that number. The state says whether to copy the key glyph's left
 * sidebearing, right sidebearing or width to the other members, with an adjustment in units or
 * percent. CMetricsPreview draws the key glyph and its members with those settings. ApplyMetrics
 * writes them into the glyphs as one undo group. StoreMetricsFlags and LoadMetricsFlags keep the
 * settings in the font's class_metrics_flags block. updateLock is raised around every programmatic
 * list or control change, so notification handlers ignore the changes the code makes itself.
 */
#include "views/metrics/metrics_assistance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/class_file.h"
#include "files/metrics_data.h"
#include "files/read_error_text.h"
#include "model/base/bytestream.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/class_equivalence.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/cursors.h"
#include "platform/host/ddx.h"
#include "platform/host/message_box.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "ui/class_glyphs_dlg.h"
#include "ui/expr_ddx.h"
#include "ui/expression.h"
#include "ui/last_folders.h"
#include "ui/res_string.h"
#include "views/metrics/class_file_prompt.h"

namespace {

constexpr UINT kTextAllMasters = 56374;
constexpr UINT kTextColumns[] = {56468, 56469, 56470};
constexpr UINT kTextLeft = 56770, kTextRight = 56771, kTextWidth = 56772;
constexpr UINT kTextUnits = 56160;  // "%d units"
constexpr UINT kTextClose = 56773;
constexpr UINT kTextOpenFilter = 56106;
constexpr UINT kTextSaveFilter = 56104;
constexpr UINT kTextClamped = 64859;  // "%s widths were beyond ... and were cut"
constexpr UINT kApplyImage = 479;
constexpr UINT kNewImage = 483;
constexpr const char* kFolderKey = "MetricsAssistance";
constexpr uint32_t kOutlineLayer = 0x100;
constexpr COLORREF kKeyColor = RGB(255, 0, 0);
// Class names are read into a buffer of this size plus one for the terminator.
constexpr int32_t kNameMax = 511;

// A font without a design space counts as one master.
int32_t Masters(const FONT& font) { return font.design_space != nullptr ? font.design_space->master_count : 1; }

// The buffer is zero-filled and the result is cut at its first NUL. A null text reads as empty,
// and a name longer than capacity-1 comes back shortened.
std::string ClassNameOf(const char* text, int32_t capacity = kNameMax + 1) {
  std::vector<char> name(size_t(capacity), 0);
  FONT::GetClassName(name.data(), capacity, text != nullptr ? text : "");
  return name.data();
}

std::string KeyNameOf(const char* text) {
  char key[256] = {};
  // The result is empty when there is no text or when no key glyph name can be taken from it.
  if (text == nullptr || FONT::GetClassKeyGlyph(key, sizeof key, text) == 0) return {};
  return key;
}

void TellFrame(UINT message, WPARAM wparam, LPARAM lparam) {
  // The message is sent, not posted, so the frame has handled it before this returns. Without a
  // main window nothing happens.
  if (HWND main = GetMainWindow()) ::SendMessage(main, message, wparam, lparam);
}

void ShowError(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONSTOP); }

// Only the path's characters are lower-cased, so `ending` must be given in lower case. For
// example, "FONT.MEQ" matches ".meq".
bool EndsWithCaseless(const std::string& path, const char* ending) {
  const size_t n = std::strlen(ending);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ending[i]) return false;
  return true;
}

// Halves go toward minus infinity. For example, 2.5 gives ceil(2.0)=2, 2.6 gives 3, and -2.5 gives
// ceil(-3.0)=-3.
int32_t RoundHalfDown(double v) { return int32_t(std::ceil(v - 0.5)); }

// The sidebearings of a glyph in a master, from its box or, with the
// measurement line, its crossings (the right one only beyond `reach`).
struct SIDES {
  int32_t left, rightEdge;
};
// rightEdge is an x position, not a sidebearing. Callers take advance minus rightEdge as the right
// sidebearing. With measuring on, the crossing replaces the left side whenever one is found. The
// right crossing is used only past `reach`, so a crossing in the left part of the glyph does not
// count as its right edge.
SIDES MeasureSides(const FONT& font, const GLYPH& g, int32_t m, bool measure, int32_t reach) {
  SHORTRECT box;
  g.GetBoundingBox(m, box, font.glyphs, 0.0, 0x0001);
  SIDES s{box.left, box.right};
  if (measure) {
    int32_t l = 0, r = 0;
    if (g.GetExtentAtHeight(m, font.measurement, &l, &r, font.glyphs)) {
      s.left = l;
      if (r > reach) s.rightEdge = r;
    }
  }
  return s;
}

struct SortContext {
  const FONT* font;
  const std::vector<METRICS_CLASS_STATE>* records;
  int32_t column;
};

// Each row's item data is its class index, and an index outside records compares equal. Column 0
// puts ticked rows first. Rows with the same key glyph go by class name, compared on at most 63
// characters. Otherwise rows go by key glyph name, shorter names first, so "B" comes before "AE",
// and a missing key glyph goes last.
int32_t CompareRows(uintptr_t a, uintptr_t b, uintptr_t data) {
  const auto* c = reinterpret_cast<const SortContext*>(data);
  const int32_t ai = int32_t(a), bi = int32_t(b);
  if (ai < 0 || bi < 0 || size_t(ai) >= c->records->size() || size_t(bi) >= c->records->size()) return 0;
  const METRICS_CLASS_STATE& x = (*c->records)[size_t(ai)];
  const METRICS_CLASS_STATE& y = (*c->records)[size_t(bi)];
  switch (c->column) {
    case 0: {
      if ((x.ticked != 0) != (y.ticked != 0)) return x.ticked != 0 ? -1 : 1;
      if (x.keyGlyph == y.keyGlyph) {
        const std::string nx = ClassNameOf(c->font->classes.data[ai], 64);
        const std::string ny = ClassNameOf(c->font->classes.data[bi], 64);
        return nx < ny ? -1 : nx > ny ? 1 : 0;
      }
      const GLYPH* gx = c->font->GetGlyph(x.keyGlyph);
      const GLYPH* gy = c->font->GetGlyph(y.keyGlyph);
      if ((gx == nullptr) != (gy == nullptr)) return gx == nullptr ? 1 : -1;
      if (gx == nullptr) return 0;
      const std::string kx = gx->name != nullptr ? gx->name : "", ky = gy->name != nullptr ? gy->name : "";
      if (kx.size() != ky.size()) return kx.size() < ky.size() ? -1 : 1;
      return kx < ky ? -1 : kx > ky ? 1 : 0;
    }
    case 1: {
      // The count of copy boxes that are on is compared, and rows copying more come first.
      const int32_t fx = x.copyLeft + x.copyRight + x.copyWidth, fy = y.copyLeft + y.copyRight + y.copyWidth;
      return fx > fy ? -1 : fx < fy ? 1 : 0;
    }
    case 2:
      // Unit rows (percent 0) come before percent rows. Within each kind, the larger adjustment
      // comes first.
      if (x.percent != y.percent) return x.percent < y.percent ? -1 : 1;
      return x.adjustment > y.adjustment ? -1 : x.adjustment < y.adjustment ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

std::string MetricsCopyText(const METRICS_CLASS_STATE& r) {
  std::string text;
  if (r.copyLeft) text += GetResString(kTextLeft);
  if (r.copyRight) text += GetResString(kTextRight);
  if (r.copyWidth) text += GetResString(kTextWidth);
  // When the joined text ends in a space, its last two characters are dropped. A text shorter than
  // two characters becomes empty.
  if (!text.empty() && text.back() == ' ') text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  return text;
}

std::string MetricsAdjustText(const METRICS_CLASS_STATE& r) {
  if (r.percent) return std::to_string(r.adjustment) + "%";
  // In unit mode only the first "%d" of the resource text is replaced by the number. If there is
  // none, the text stays as it is.
  std::string text = GetResString(kTextUnits);
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(r.adjustment));
  return text;
}

int32_t AdjustMetric(int32_t value, const METRICS_CLASS_STATE& r) {
  // Percent works in integer arithmetic that truncates toward zero. For example, 55 with 10% gives
  // 55 + 550/100 = 60, and -55 gives -60. In unit mode the adjustment is added. The 64-bit result
  // is clamped to the int32 range.
  const int64_t v = r.percent ? int64_t(value) + int64_t(value) * r.adjustment / 100 : int64_t(value) + r.adjustment;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// ---- CMetricsPreview ----

BEGIN_MESSAGE_MAP(CMetricsPreview, CDragStrip)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CMetricsPreview::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    canvas.BeginBuffer();
    RECT client;
    GetClientRect(&client);
    // Drawing stays one pixel inside the client area, which leaves room for the frame drawn last.
    const RECT clip{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    FONT* font = owner_ != nullptr ? owner_->font : nullptr;
    const int32_t cls = font != nullptr ? owner_->RowClass(owner_->currentRow) : -1;
    EXARRAY<int32_t> members;
    // GetClassMembers returns the key glyph's place in members, or a negative value when there is
    // none. That value decides between the gray empty strip and the drawing.
    const int32_t keyAt = cls >= 0 ? font->GetClassMembers(&members, font->classes.data[cls]) : -1;
    GLYPH* key = keyAt >= 0 ? font->GetGlyph(members.data[keyAt]) : nullptr;
    bool line = false;
    int32_t lineY = 0;
    if (key == nullptr) {
      canvas.FillLightGray(clip);
      extent = 0;
    } else {
      canvas.FillWhite(clip);
      const METRICS_CLASS_STATE& r = owner_->records[size_t(cls)];
      // A master of -1 ("all masters") and any value out of range both preview a clamped master,
      // so "all masters" shows master 0.
      const int32_t m = std::clamp(owner_->master, 0, Masters(*font) - 1);
      const bool measure = owner_->measure != 0;
      WEIGHTVECTOR weights;
      SCALEMAP map;
      VIEWPORT view(m, &weights, kOutlineLayer, &map, 0, 0);
      const double slant = std::tan(font->info.slant_angle * M_PI / 180.0);
      const LONGRECT area(clip.left, clip.top + 10, clip.right, clip.bottom);
      // A font whose units per em is 0 is fitted as if it had 1000.
      const int32_t em = font->info.upm != 0 ? font->info.upm : 1000;
      // Fitting the key glyph fills map's scale and origin. The members are then drawn at the same
      // scale, moving only originX.
      key->FitToRect(&view, map, 100.0, area, font->glyphs, 0, em);
      auto px = [&](int32_t units) { return RoundHalfDown(units * map.scaleX); };
      auto draw = [&](GLYPH* g, int32_t x, bool isKey) {
        map.originX = x;
        GLYPH_RASTERIZER ref(g);
        PaintGlyphAntialiased(ref, view, canvas, isKey ? kKeyColor : 0, font->glyphs, slant, 100);
      };
      const int32_t start = scroll + 6;
      int32_t x = start;
      const int32_t W0 = key->advance[m].x;
      // The preview takes the right crossing only past half the advance. ApplyMetrics uses a
      // third, so with measuring on the two can pick different right edges.
      const SIDES keySides = MeasureSides(*font, *key, m, measure, W0 / 2);
      const int32_t L = AdjustMetric(keySides.left, r);
      const int32_t R = AdjustMetric(W0 - keySides.rightEdge, r);
      const int32_t W = AdjustMetric(W0, r);
      draw(key, x, true);
      x += px(W0);
      for (int32_t i = 0; i < members.count; i++) {
        if (i == keyAt) continue;
        GLYPH* g = font->GetGlyph(members.data[i]);
        if (g == nullptr) continue;
        const int32_t old = g->advance[m].x;
        const SIDES s = MeasureSides(*font, *g, m, measure, W / 2);
        int32_t width = old;
        const int32_t shift = r.copyLeft ? L - s.left : 0;
        width += shift;
        if (r.copyRight) width = R + width - (old - s.rightEdge);
        if (r.copyWidth) width = W;
        // The pen moves right by the shift before drawing, then by px(width)-px(shift). Each glyph
        // therefore takes exactly px(width) pixels, with no extra rounding from the shift.
        x += px(shift);
        draw(g, x, false);
        x += px(width) - px(shift);
      }
      // This is how far the drawn run reaches past the visible width, negative when it all fits.
      // It is 0 when nothing is drawn.
      extent = (x - start) - (clip.right - clip.left);
      if (measure) {
        line = true;
        // Font y grows upward, so the measurement height is taken away from the baseline origin to
        // get the screen row.
        lineY = RoundHalfDown(map.originY - font->measurement * map.scaleY);
      }
    }
    // The buffered pixels are stored and freed before the inverting line and the frame are drawn
    // over them.
    if (canvas.pixels) {
      canvas.StorePixels();
      canvas.FreePixels();
    }
    if (line) {
      canvas.SetColors(RGB(0, 128, 128), RGB(0, 0, 0));
      // The line is drawn by inverting, one pixel past the clip on each side.
      canvas.PatHLine(clip.left - 1, clip.right + 1, lineY, PATINVERT);
    }
    canvas.Frame3DDownFlat(client);
    canvas.EndBuffer();
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// ---- CMetricsAssistance ----

BEGIN_MESSAGE_MAP(CMetricsAssistance, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, CMetricsAssistance::kList, CMetricsAssistance::OnItemChanged)
  ON_BN_CLICKED(CMetricsAssistance::kLeft, CMetricsAssistance::OnLeft)
  ON_BN_CLICKED(CMetricsAssistance::kRight, CMetricsAssistance::OnRight)
  ON_BN_CLICKED(CMetricsAssistance::kWidth, CMetricsAssistance::OnWidth)
  ON_EN_CHANGE(CMetricsAssistance::kAdjust, CMetricsAssistance::OnAdjustChange)
  ON_CBN_SELCHANGE(CMetricsAssistance::kUnit, CMetricsAssistance::OnAdjustChange)
  ON_BN_CLICKED(CMetricsAssistance::kMeasure, CMetricsAssistance::OnMeasure)
  ON_CBN_SELCHANGE(CMetricsAssistance::kMaster, CMetricsAssistance::OnMasterChange)
  ON_BN_CLICKED(CMetricsAssistance::kApplyText, CMetricsAssistance::OnApplyText)
  ON_BN_CLICKED(CMetricsAssistance::kNewClass, CMetricsAssistance::OnNewClass)
  ON_BN_CLICKED(CMetricsAssistance::kApplyAndSave, CMetricsAssistance::OnApplyAndSave)
  ON_COMMAND(CMetricsAssistance::kCmdOpen, CMetricsAssistance::OnOpen)
  ON_COMMAND(CMetricsAssistance::kCmdSave, CMetricsAssistance::OnSave)
  ON_COMMAND_RANGE(CMetricsAssistance::kCmdSelectAll, CMetricsAssistance::kCmdDeselect, CMetricsAssistance::OnSelectAll)
  ON_UPDATE_COMMAND_UI(CMetricsAssistance::kCmdOpen, CMetricsAssistance::OnUpdateOpen)
  ON_UPDATE_COMMAND_UI(CMetricsAssistance::kCmdSave, CMetricsAssistance::OnUpdateSave)
  ON_UPDATE_COMMAND_UI_RANGE(CMetricsAssistance::kCmdSelectAll, CMetricsAssistance::kCmdDeselect,
                             CMetricsAssistance::OnUpdateSelect)
  ON_MESSAGE(QVFRAME_NOTIFY, CMetricsAssistance::OnListNotify)
END_MESSAGE_MAP()

CMetricsAssistance::CMetricsAssistance(CWnd* parent) : CDialog(kTemplate, parent), preview_(this) {
  // These bind the members to their dialog controls by id before the window exists.
  UseControl(kList, list_);
  UseControl(kApplyText, apply_);
  UseControl(kNewClass, new_);
}

void CMetricsAssistance::SetItemText(int32_t id, const char* text) {
  // Nothing happens before the window is created or when the control is absent.
  if (CWnd* item = GetSafeHwnd() != nullptr ? GetDlgItem(id) : nullptr) item->SetWindowText(text);
}

void CMetricsAssistance::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kLeft, left);
  DDX_Check(dx, kRight, right);
  DDX_Check(dx, kWidth, width);
  DDX_ExprInt(dx, kAdjust, adjustment);
  DDX_CBIndex(dx, kUnit, unit);
  DDX_Check(dx, kMeasure, measure);
  DDX_Text(dx, kLabel, label);
  DDX_Text(dx, kClassText, classText);
}

// Reads the controls straight into the members without DDX validation. An adjustment field that is
// an expression is evaluated first. Text that does not read as an integer, or an expression that
// fails, keeps the previous adjustment. A unit combo with no selection reads as 0.
void CMetricsAssistance::ReadControls() {
  if (GetSafeHwnd() == nullptr) return;
  auto check = [&](int32_t id) {
    const auto* b = Control<CButton>(id);
    return b != nullptr && b->GetCheck() == BST_CHECKED ? 1 : 0;
  };
  left = check(kLeft);
  right = check(kRight);
  width = check(kWidth);
  measure = check(kMeasure);
  if (const auto* u = Control<CComboBox>(kUnit)) unit = std::max(u->GetCurSel(), 0);
  if (CWnd* field = GetDlgItem(kAdjust)) {
    const std::string text = field->GetWindowText();
    std::string readable = text;
    if (IsExpression(text) && !TryEvaluateExpression(text, &readable)) readable.clear();
    int32_t value = 0;
    if (ScanInteger(readable, "%d", &value)) adjustment = value;
  }
  if (CWnd* field = GetDlgItem(kClassText)) classText = field->GetWindowText();
}

BOOL CMetricsAssistance::OnInitDialog() {
  CDialog::OnInitDialog();
  if (toolBar_.CreateIn(0, RECT{1, 1, 1, 1}, this, 123)) {
    toolBar_.LoadById(kToolBar);
    toolBar_.SetOwner(this);
  }
  const bool masters = font != nullptr && Masters(*font) > 1;
  if (CWnd* l = GetDlgItem(kMasterLabel)) l->ShowWindow(masters ? SW_SHOW : SW_HIDE);
  if (auto* list = Control<CComboBox>(kMaster)) {
    list->ShowWindow(masters ? SW_SHOW : SW_HIDE);
    // Combo entry 0 is "all masters" and entry i+1 is master i. That is why master+1 is selected
    // here and OnMasterChange subtracts 1.
    if (masters) {
      list->AddString(GetResString(kTextAllMasters).c_str());
      for (int32_t i = 0; i < font->design_space->master_count; i++)
        list->AddString(font->design_space->masters[i].name);
      list->SetCurSel(std::clamp(master + 1, 0, font->design_space->master_count));
    }
  }
  // With a single master, "all masters" (-1) is turned into master 0.
  if (!masters) master = 0;
  if (auto* spin = Control<CSpinButtonCtrl>(kSpin)) spin->SetRange(-1000, 1000);
  RECT r;
  list_.GetClientRect(&r);
  // The width is at least 120. For example, 300 pixels gives columns of 120, 120 and 60, the last
  // taking the rest.
  const int32_t w = std::max<int32_t>(r.right - r.left, 120);
  list_.InsertColumn(0, GetResString(kTextColumns[0]).c_str(), w * 2 / 5);
  list_.InsertColumn(1, GetResString(kTextColumns[1]).c_str(), w * 2 / 5);
  list_.InsertColumn(2, GetResString(kTextColumns[2]).c_str(), w - 2 * (w * 2 / 5));
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  RECT none{0, 0, 0, 0};
  if (preview_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, CMetricsPreview::kId))
    PlaceWindowOver(kStripFrame, preview_, 200, 60);
  apply_.SetImage(kApplyImage);
  new_.SetImage(kNewImage);
  // FillList runs after the preview exists, so its final repaint reaches the strip.
  FillList();
  return TRUE;
}

std::string CMetricsAssistance::Label(int32_t cls) const {
  const char* text = font->classes.data[cls];
  return ClassNameOf(text) + ", " + KeyNameOf(text);
}

int32_t CMetricsAssistance::RowClass(int32_t row) const {
  // The row's item data is trusted only when it is a valid class index that also has a record.
  // Otherwise the result is -1, which every caller treats as no class.
  if (font == nullptr || row < 0 || row >= list_.GetItemCount()) return -1;
  const int32_t cls = int32_t(list_.GetItemData(row));
  return cls >= 0 && cls < font->classes.count && size_t(cls) < records.size() ? cls : -1;
}

int32_t CMetricsAssistance::TickedRows() const {
  int32_t n = 0;
  for (int32_t i = 0; i < list_.GetItemCount(); i++)
    if (list_.GetItemState(i, LVIS_STATEIMAGEMASK) != 0x1000) n++;
  return n;
}

// Rebuilds the list from the font's classes and resets every record. The lock keeps the insertion
// notifications away from OnItemChanged. The preselected class becomes current, or else the first
// row. LoadMetricsFlags then lays the stored settings over the fresh records and sorts the rows.
void CMetricsAssistance::FillList() {
  if (font == nullptr) {
    updateLock = 0;
    return;
  }
  updateLock = 1;
  currentRow = -1;
  list_.DeleteAllItems();
  records.assign(size_t(std::max(font->classes.count, 0)), METRICS_CLASS_STATE());
  for (int32_t cls = 0; cls < font->classes.count; cls++) {
    const char* text = font->classes.data[cls];
    if (text == nullptr || text[0] != '.') continue;
    const std::string keyName = KeyNameOf(text);
    int32_t key = -1;
    if (keyName.empty() || !font->FindGlyph(keyName.c_str(), &key) || key < 0) continue;
    records[size_t(cls)].keyGlyph = key;
    const int32_t row = list_.InsertItem(list_.GetItemCount(), Label(cls).c_str());
    list_.SetItemData(row, uintptr_t(cls));
    list_.SetItemText(row, 1, MetricsCopyText(records[size_t(cls)]).c_str());
    list_.SetItemText(row, 2, MetricsAdjustText(records[size_t(cls)]).c_str());
    list_.SetCheck(row, FALSE);
    if (cls == preselected) currentRow = row;
  }
  if (list_.GetItemCount() > 0 && currentRow < 0) currentRow = 0;
  if (currentRow >= 0) {
    list_.SetItemState(currentRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    classText = font->classes.data[RowClass(currentRow)];
    ShowClass(currentRow);
  }
  updateLock = 0;
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
  LoadMetricsFlags();
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

// ReadControls runs first so that control-only state, such as measure and the class text, is taken
// from the dialog. The copy and adjustment fields are then overwritten from the record. The
// caller's lock value is restored, so nested calls keep an outer lock.
void CMetricsAssistance::ShowClass(int32_t row) {
  const int32_t cls = RowClass(row);
  if (cls < 0) return;
  const int32_t lock = updateLock;
  updateLock = 1;
  ReadControls();
  const METRICS_CLASS_STATE& r = records[size_t(cls)];
  label = list_.GetItemText(row, 0);
  left = r.copyLeft;
  right = r.copyRight;
  width = r.copyWidth;
  adjustment = r.adjustment;
  unit = r.percent ? 1 : 0;
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
  updateLock = lock;
}

// Copies the dialog's copy boxes into the current row's record and refreshes that row's copy
// column.
void CMetricsAssistance::StoreCopyFlags() {
  const int32_t cls = RowClass(currentRow);
  if (cls < 0) return;
  METRICS_CLASS_STATE& r = records[size_t(cls)];
  r.copyLeft = left;
  r.copyRight = right;
  r.copyWidth = width;
  list_.SetItemText(currentRow, 1, MetricsCopyText(r).c_str());
}

void CMetricsAssistance::StoreAdjustment() {
  const int32_t cls = RowClass(currentRow);
  if (cls < 0) return;
  METRICS_CLASS_STATE& r = records[size_t(cls)];
  r.percent = unit == 1 ? 1 : 0;
  r.adjustment = adjustment;
  list_.SetItemText(currentRow, 2, MetricsAdjustText(r).c_str());
}

// Ticks the current row only when at least one copy box is on. The lock stops OnItemChanged from
// treating this as a user tick.
void CMetricsAssistance::CheckSelected() {
  const int32_t cls = RowClass(currentRow);
  if (cls < 0 || !(left || right || width)) return;
  const int32_t lock = updateLock;
  updateLock = 1;
  list_.SetCheck(currentRow, TRUE);
  updateLock = lock;
  records[size_t(cls)].ticked = 1;
}

// Writes the settings as a count, then one entry per kept row: class name, adjustment, flags and
// enabled. A row is kept when it is ticked or has a copy box on or a nonzero adjustment. The first
// pass counts with the same test, so the count matches the entries written. With no kept rows, or
// when the stream overruns, the font's block is left freed.
void CMetricsAssistance::StoreMetricsFlags() {
  if (font == nullptr) return;
  auto kept = [&](int32_t row, int32_t cls) {
    const METRICS_CLASS_STATE& r = records[size_t(cls)];
    return list_.GetItemState(row, LVIS_STATEIMAGEMASK) != 0x1000 || r.copyLeft || r.copyRight || r.copyWidth ||
           r.adjustment != 0;
  };
  int32_t count = 0;
  for (int32_t row = 0; row < list_.GetItemCount(); row++) {
    const int32_t cls = RowClass(row);
    if (cls >= 0 && kept(row, cls)) count++;
  }
  font->class_metrics_flags.Free();
  if (count == 0) return;
  BYTESTREAM s;
  s.OpenWrite(2048);
  s.growable = 1;
  s.WriteInt(count);
  for (int32_t row = 0; row < list_.GetItemCount(); row++) {
    const int32_t cls = RowClass(row);
    if (cls < 0) continue;
    METRICS_CLASS_STATE& r = records[size_t(cls)];
    // enabled is refreshed for every listed row, including rows that are then skipped.
    r.enabled = list_.GetItemState(row, LVIS_STATEIMAGEMASK) != 0x1000 ? 1 : 0;
    // percent+1 gives 1 for units and 2 for percent. The three copy boxes are added as separate
    // bits above that.
    const int32_t flags = (r.percent + 1) | (r.copyLeft ? 0x400 : 0) | (r.copyRight ? 0x800 : 0) |
                          (r.copyWidth ? 0x1000 : 0);
    if (!kept(row, cls)) continue;
    s.WriteString(ClassNameOf(font->classes.data[cls]).c_str());
    s.WriteInt(r.adjustment);
    s.WriteInt(flags);
    s.WriteInt(r.enabled);
  }
  if (!s.IsOverrun()) font->class_metrics_flags.Assign(s.GetStart(), s.GetLength());
}

// Stored entries are indexed by class number and matched to rows by scanning the list. The row's
// tick follows the stored active flag. A stored class with no row keeps ticked=1. The list is
// always sorted by the first column at the end, even when nothing was stored.
void CMetricsAssistance::LoadMetricsFlags() {
  if (font == nullptr) return;
  if (font->class_metrics_flags.size() > 0) {
    EXARRAY<CLASS_METRICS_FLAGS> stored;
    font->GetClassMetricsFlags(&stored);
    for (int32_t cls = 0; cls < stored.count && size_t(cls) < records.size(); cls++) {
      const CLASS_METRICS_FLAGS& f = stored.data[cls];
      if (!f.valid) continue;
      METRICS_CLASS_STATE& r = records[size_t(cls)];
      r.adjustment = f.value;
      r.copyLeft = f.lsb;
      r.copyRight = f.rsb;
      r.copyWidth = f.width;
      r.percent = f.percent != 0 ? 1 : 0;
      r.enabled = f.active;
      r.ticked = 1;
      for (int32_t row = 0; row < list_.GetItemCount(); row++) {
        if (RowClass(row) != cls) continue;
        list_.SetCheck(row, r.enabled != 0);
        r.ticked = r.enabled != 0 ? 1 : 0;
        list_.SetItemText(row, 1, MetricsCopyText(r).c_str());
        list_.SetItemText(row, 2, MetricsAdjustText(r).c_str());
        if (row == currentRow) ShowClass(row);
      }
    }
  }
  SortList(0);
}

// Works on ticked rows only. For each master in range, it takes the key glyph's adjusted left
// sidebearing, right sidebearing and width, then copies them to the other members. It returns how
// many writes were clamped to 16 bits and reports that number to the user.
int32_t CMetricsAssistance::ApplyMetrics() {
  if (font == nullptr) return 0;
  int32_t clamped = 0;
  const int32_t masters = Masters(*font);
  std::vector<bool> saved(size_t(font->GlyphCount()), false);
  // All glyph saves join this one group, so the whole apply undoes as one step.
  const int32_t group = font->undo != nullptr ? font->undo->NewGroup() : 0;
  bool first = true;
  // Each glyph's state is saved at most once, before its first change. Only the first save also
  // passes the font.
  auto before = [&](int32_t g) {
    if (saved[size_t(g)]) return;
    saved[size_t(g)] = true;
    if (font->undo == nullptr) return;
    font->undo->SaveState(first ? font : nullptr, font->GetGlyph(g), g, UNDO_KIND_PLAIN);
    font->undo->JoinGroup(g, group);
    first = false;
  };
  auto clamp16 = [&](int64_t v) {
    if (v < -32768 || v > 32767) {
      clamped++;
      return int16_t(v < 0 ? -32768 : 32767);
    }
    return int16_t(v);
  };
  for (int32_t row = 0; row < list_.GetItemCount(); row++) {
    if (list_.GetItemState(row, LVIS_STATEIMAGEMASK) == 0x1000) continue;
    const int32_t cls = RowClass(row);
    if (cls < 0) continue;
    const METRICS_CLASS_STATE& r = records[size_t(cls)];
    EXARRAY<int32_t> members;
    const int32_t keyAt = font->GetClassMembers(&members, font->classes.data[cls]);
    GLYPH* key = keyAt >= 0 ? font->GetGlyph(members.data[keyAt]) : nullptr;
    if (key == nullptr) continue;
    // A master of -1 covers every master. Any other value is limited to the last master.
    const int32_t first_m = master < 0 ? 0 : std::min(master, masters - 1);
    const int32_t last_m = master < 0 ? masters - 1 : first_m;
    for (int32_t m = first_m; m <= last_m; m++) {
      const int32_t W0 = key->advance[m].x;
      const SIDES ks = MeasureSides(*font, *key, m, measure != 0, W0 / 3);
      const int32_t L = AdjustMetric(ks.left, r), R = AdjustMetric(W0 - ks.rightEdge, r), W = AdjustMetric(W0, r);
      for (int32_t i = 0; i < members.count; i++) {
        if (i == keyAt) continue;
        const int32_t gi = members.data[i];
        GLYPH* g = font->GetGlyph(gi);
        if (g == nullptr || g == key) continue;
        const SIDES s = MeasureSides(*font, *g, m, measure != 0, W / 3);
        const int32_t old = g->advance[m].x;
        const int32_t MR = old - s.rightEdge;
        // Shifting moves the outline and the advance together, so MR, taken before the shift,
        // still holds for the right-side step. For example, old 500, left 40, L=50 gives advance
        // 510 while the right sidebearing stays 40.
        if (r.copyLeft && L != s.left) {
          before(gi);
          g->SetModified(1);
          g->ShiftAll(m, SHORTPOINT(clamp16(int64_t(L) - s.left), 0), 0, font->glyphs, nullptr);
          g->advance[m].x = clamp16(int64_t(g->advance[m].x) + L - s.left);
        }
        if (r.copyRight && MR != R) {
          before(gi);
          g->SetModified(1);
          g->advance[m].x = clamp16(int64_t(R) + g->advance[m].x - MR);
        }
        // Width is tested last, so it wins over the two sidebearing steps.
        if (r.copyWidth && g->advance[m].x != W) {
          before(gi);
          g->SetModified(1);
          g->advance[m].x = clamp16(W);
        }
        // The frame is told about every member, whether or not it changed.
        TellFrame(QVGLYPH_UPDATE, WPARAM(gi), reinterpret_cast<LPARAM>(font));
      }
    }
  }
  if (clamped > 0) AfxMessageBox(FormatString(kTextClamped, {std::to_string(clamped)}).c_str(), MB_OK | MB_ICONEXCLAMATION);
  return clamped;
}

// Rows move during the sort, so the current row is found again from the selection. The lock keeps
// SortItems' notifications out of OnItemChanged.
void CMetricsAssistance::SortList(int32_t column) {
  if (font == nullptr) return;
  const int32_t lock = updateLock;
  updateLock = 1;
  SortContext context{font, &records, column};
  list_.SortItems(CompareRows, reinterpret_cast<uintptr_t>(&context));
  currentRow = list_.GetNextItem(-1, LVNI_SELECTED);
  if (currentRow >= 0) list_.EnsureVisible(currentRow, FALSE);
  updateLock = lock;
}

// The new row is selected before the old one is cleared, both under the lock. currentRow is
// updated last.
void CMetricsAssistance::MakeCurrent(int32_t row) {
  const int32_t lock = updateLock;
  updateLock = 1;
  list_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (currentRow >= 0 && currentRow != row) list_.SetItemState(currentRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
  updateLock = lock;
  currentRow = row;
}

// Changes the code makes itself arrive under the lock and are ignored. For other changes, the
// row's tick is recorded from its state image, where only 0x2000 counts as ticked. A newly
// selected row becomes current, and ticking a row that is not current also makes it current.
void CMetricsAssistance::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (updateLock != 0 || font == nullptr) return;
  const auto& change = *reinterpret_cast<NMLISTVIEW*>(header);
  const int32_t row = change.iItem;
  const int32_t before = currentRow;
  if (row >= 0 && row < list_.GetItemCount()) {
    const int32_t cls = RowClass(row);
    const int32_t ticked = list_.GetItemState(row, LVIS_STATEIMAGEMASK) == 0x2000 ? 1 : 0;
    if (cls >= 0) records[size_t(cls)].ticked = ticked;
    if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0) {
      if (change.uNewState & LVIS_SELECTED) currentRow = row;
    } else if (ticked && row != currentRow) {
      MakeCurrent(row);
    }
  }
  // A new current row restarts the preview at its left end and puts that class's text in the edit
  // field.
  if (currentRow != before) {
    preview_.scroll = 0;
    const int32_t cls = RowClass(currentRow);
    classText = cls >= 0 ? font->classes.data[cls] : "";
    SetItemText(kClassText, classText.c_str());
  }
  ShowClass(currentRow);
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

// After a row is dragged to a new place, the current row is taken again from the selection.
LRESULT CMetricsAssistance::OnListNotify(WPARAM code, LPARAM argument) {
  if (code == kNotifyRowMoved) currentRow = list_.GetNextItem(-1, LVNI_SELECTED);
  (void)argument;
  return 0;
}

void CMetricsAssistance::ClickCopyBox(int32_t id) {
  if (font == nullptr || RowClass(currentRow) < 0) return;
  ReadControls();
  // All three boxes may not be on together. Clicking width clears right, and clicking left or
  // right clears width. For example, with left and right on, ticking width leaves left and width.
  if (left && right && width) {
    if (id == kWidth) right = 0;
    else width = 0;
  }
  CheckSelected();
  StoreCopyFlags();
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

void CMetricsAssistance::OnLeft() { ClickCopyBox(kLeft); }
void CMetricsAssistance::OnRight() { ClickCopyBox(kRight); }
void CMetricsAssistance::OnWidth() { ClickCopyBox(kWidth); }

void CMetricsAssistance::OnAdjustChange() {
  // UpdateData(FALSE) in ShowClass sets the field and combo, which fires these notifications. The
  // lock check keeps that from writing half-shown values into the record.
  if (updateLock != 0 || font == nullptr || RowClass(currentRow) < 0) return;
  ReadControls();
  StoreAdjustment();
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

// Measuring has no per-class record, so it affects only the preview and a later apply.
void CMetricsAssistance::OnMeasure() {
  ReadControls();
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

void CMetricsAssistance::OnMasterChange() {
  const auto* list = Control<CComboBox>(kMaster);
  // Combo entry 0 becomes -1, which means all masters, and entry i+1 becomes master i.
  master = (list != nullptr ? std::max(list->GetCurSel(), 0) : 0) - 1;
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

void CMetricsAssistance::NewClass() {
  if (font == nullptr) return;
  // A placeholder class with no key glyph is appended to the font. Its row shows the bare label
  // until Apply Text sets a key glyph.
  classText = ".new: ";
  SetItemText(kClassText, classText.c_str());
  char* copy = StrDup(classText.c_str());
  font->classes.Append(&copy, 1);
  font->UpdateGlyphClasses();
  const int32_t cls = font->classes.count - 1;
  records.resize(size_t(font->classes.count));
  records[size_t(cls)] = METRICS_CLASS_STATE();
  left = right = 0;
  adjustment = 0;
  const int32_t lock = updateLock;
  updateLock = 1;
  const int32_t row = list_.InsertItem(list_.GetItemCount(), ".new");
  list_.SetItemData(row, uintptr_t(cls));
  list_.SetCheck(row, FALSE);
  const int32_t old = currentRow;
  currentRow = row;
  // The row's record takes the current dialog values, with left, right and adjustment cleared
  // above.
  StoreAdjustment();
  StoreCopyFlags();
  list_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (old >= 0 && old != row) list_.SetItemState(old, 0, LVIS_SELECTED | LVIS_FOCUSED);
  list_.EnsureVisible(row, FALSE);
  updateLock = lock;
}

// Trims the edit text and makes sure it starts with '.', so "  foo " becomes ".foo". Text
// beginning ".:" is refused. Text without a key glyph replaces the class text but leaves the row
// label and record alone. When the named key glyph is missing, the record's key is set to -1 and
// the class text is not changed.
void CMetricsAssistance::ApplyClassText() {
  const int32_t cls = RowClass(currentRow);
  if (cls < 0) return;
  ReadControls();
  if (classText.empty()) return;
  std::string text = classText;
  const size_t b = text.find_first_not_of(" \t\r\n");
  const size_t e = text.find_last_not_of(" \t\r\n");
  text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
  if (text.empty() || text[0] != '.') text.insert(0, ".");
  if (text.rfind(".:", 0) == 0) return;
  const std::string keyName = KeyNameOf(text.c_str());
  if (keyName.empty()) {
    StrAssign(&font->classes.data[cls], text.c_str());
    font->UpdateGlyphClasses();
    if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
    return;
  }
  records[size_t(cls)].keyGlyph = -1;
  int32_t key = -1;
  if (!font->FindGlyph(keyName.c_str(), &key) || key < 0) return;
  records[size_t(cls)].keyGlyph = key;
  StrAssign(&font->classes.data[cls], text.c_str());
  font->UpdateGlyphClasses();
  list_.SetItemText(currentRow, 0, Label(cls).c_str());
  classText = text;
  label = list_.GetItemText(currentRow, 0);
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

bool CMetricsAssistance::ImportClassData(const std::string& path) {
  if (font == nullptr) return false;
  // A ".meq" file is read as metric equations, and each added class gets a ticked record. Only
  // classes with a key glyph get a row, and those rows are added to the existing list, not
  // rebuilt.
  if (EndsWithCaseless(path, ".meq")) {
    READ_ERROR error;
    std::string bytes;
    if (ReadMetricsFile(path.c_str(), bytes, &error) != 0) {
      ShowError(ReadErrorText(path.c_str(), error));
      return false;
    }
    const auto added = ReadMetricEquText(*font, bytes);
    font->UpdateGlyphClasses();
    records.resize(size_t(font->classes.count));
    for (const METRIC_EQU_CLASS& c : added) {
      METRICS_CLASS_STATE& r = records[size_t(c.class_index)];
      r = METRICS_CLASS_STATE();
      r.copyLeft = c.copy_lsb;
      r.copyRight = c.copy_rsb;
      r.copyWidth = c.copy_width;
      r.percent = uint16_t(c.percent);
      r.adjustment = c.adjustment;
      r.keyGlyph = c.key_glyph;
      r.ticked = 1;
      if (c.key_glyph < 0) continue;
      const int32_t row = list_.InsertItem(list_.GetItemCount(), c.label.c_str());
      list_.SetItemData(row, uintptr_t(c.class_index));
      list_.SetItemText(row, 1, MetricsCopyText(r).c_str());
      list_.SetItemText(row, 2, MetricsAdjustText(r).c_str());
      list_.SetCheck(row, TRUE);
    }
    if (!added.empty()) font->SetModified(1);
    return true;
  }
  // Any other file goes through the class file reader, which asks about missing glyphs through the
  // callback. On success the list is rebuilt, and Cancel is relabelled because the font has
  // already changed.
  SetClassGlyphsCreated(false);
  std::string message;
  if (OpenClassFile(*font, path.c_str(), [this](const std::vector<std::string>& names) {
        return ConfirmMissingClassGlyphs(names, this);
      }, &message) != 0) {
    ShowError(message);
    return false;
  }
  FillList();
  SetItemText(IDCANCEL, GetResString(kTextClose).c_str());
  font->SetModified(1);
  font->kerning_modified = 1;
  TellFrame(QVFONT_CHANGED, WPARAM(-1), GetClassGlyphsCreated() ? 2 : 32);
  return true;
}

bool CMetricsAssistance::ExportClassData(const std::string& path) {
  if (font == nullptr) return false;
  // The settings go into the file through a copy, so that a later Cancel
  // leaves the font's own block as it was.
  OWNED_ARRAY<uint8_t> kept;
  kept.Assign(font->class_metrics_flags.data(), font->class_metrics_flags.size());
  StoreMetricsFlags();
  std::string message;
  const int32_t saved = SaveClassFile(*font, path.c_str(), &message);
  // The font's own block is put back whether or not the save succeeded.
  font->class_metrics_flags.Assign(kept.data(), kept.size());
  if (saved != 0) {
    ShowError(message);
    return false;
  }
  return true;
}

// OK saves the settings but leaves the glyphs alone. Apply-and-save changes the glyphs first.
// Cancel stores nothing.
void CMetricsAssistance::OnOK() {
  StoreMetricsFlags();
  CDialog::OnOK();
}

void CMetricsAssistance::OnApplyAndSave() {
  ApplyMetrics();
  StoreMetricsFlags();
  CDialog::OnOK();
}

void CMetricsAssistance::OnApplyText() { ApplyClassText(); }
void CMetricsAssistance::OnNewClass() { NewClass(); }

void CMetricsAssistance::OnOpen() {
  if (font == nullptr) return;
  const std::string path = AskClassFilePath(this, true, "qvc", kTextOpenFilter, kFolderKey);
  if (!path.empty()) ImportClassData(path);
}

void CMetricsAssistance::OnSave() {
  if (font == nullptr) return;
  const std::string path = AskClassFilePath(this, false, "qvm", kTextSaveFilter, kFolderKey);
  if (!path.empty()) ExportClassData(path);
}

// The range covers both commands: only kCmdSelectAll ticks, and the others untick. The lock keeps
// each SetCheck from making its row current.
void CMetricsAssistance::OnSelectAll(UINT id) {
  if (font == nullptr) return;
  const bool tick = id == kCmdSelectAll;
  const int32_t lock = updateLock;
  updateLock = 1;
  for (int32_t row = 0; row < list_.GetItemCount(); row++) {
    list_.SetCheck(row, tick);
    const int32_t cls = RowClass(row);
    if (cls >= 0) records[size_t(cls)].ticked = tick ? 1 : 0;
  }
  updateLock = lock;
}

void CMetricsAssistance::OnUpdateOpen(CCmdUI* ui) { ui->Enable(font != nullptr); }
void CMetricsAssistance::OnUpdateSave(CCmdUI* ui) { ui->Enable(font != nullptr && list_.GetItemCount() > 0); }

void CMetricsAssistance::OnUpdateSelect(CCmdUI* ui) {
  const int32_t rows = list_.GetItemCount(), ticked = TickedRows();
  // Select all is enabled while some row is unticked, and deselect while any row is ticked.
  ui->Enable(font != nullptr && rows > 0 && (ui->m_nID == kCmdSelectAll ? ticked < rows : ticked > 0));
}
