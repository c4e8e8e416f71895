/*
 * Backs the metrics page, which edits the sidebearings and advance of the glyph window's master,
 * and the selection page, which reports the selected nodes. The metrics page caches the outline
 * box's edges and the three field values at Load. Its EN_CHANGE handlers keep the fields
 * consistent while typing, each stopping when its own parsed value is unchanged. Apply turns a
 * changed left sidebearing into a horizontal shift of the outline and writes the advance into the
 * master's advance. The selection page only reads the glyph, apart from Deselect.
 */
#include "panels/metrics_page.h"

#include <string>

#include "model/containers/exarray.h"
#include "model/font/font.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"
#include "views/glyph/glyph_undo.h"

namespace {

constexpr uint32_t kLockOutlineBit = 0x10;
constexpr uint32_t kOutlineParts = 0x0001 | 0x0020;  // nodes or components
constexpr int32_t kSpinRange = 10000;
// The fields' names in a refusal.
constexpr uint32_t kStringLsb = 65280;
constexpr uint32_t kStringAdvance = 65281;
constexpr uint32_t kStringNoNodes = 59315;
constexpr uint32_t kStringOneNode = 59316;
constexpr uint32_t kStringNodes = 59317;
constexpr uint32_t kStringContours = 56161;
constexpr WPARAM kQueryActiveChild = 12;

std::string Corner(int32_t x, int32_t y) { return " (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

void SetText(CWnd* page, int32_t id, const std::string& text) {
  if (HWND field = ::GetDlgItem(page->GetSafeHwnd(), id)) ::SetWindowText(field, text.c_str());
}

// The string's "%i" or "%d" replaced by the number.
std::string WithNumber(uint32_t id, int32_t n) {
  std::string text(GetStringText(id));
  // Only the first mark is replaced, "%i" before "%d": "%i nodes" with 3 gives "3 nodes".
  for (const char* mark : {"%i", "%d"}) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) return text.replace(at, 2, std::to_string(n));
  }
  return text;
}

}  // namespace

// ---- CPropMetrics -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropMetrics, CParentProperty)
  ON_CONTROL(EN_KILLFOCUS, kMetricsLsb, OnEditKillFocus)
  ON_CONTROL(EN_KILLFOCUS, kMetricsRsb, OnEditKillFocus)
  ON_CONTROL(EN_KILLFOCUS, kMetricsAdvance, OnEditKillFocus)
  ON_CONTROL(EN_CHANGE, kMetricsLsb, OnLsbChange)
  ON_CONTROL(EN_CHANGE, kMetricsRsb, OnRsbChange)
  ON_CONTROL(EN_CHANGE, kMetricsAdvance, OnAdvanceChange)
END_MESSAGE_MAP()

BOOL CPropMetrics::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // The spins stop at plus or minus 10000, while the fields accept any 16-bit value typed.
  for (int32_t id : {kMetricsLsbSpin, kMetricsRsbSpin, kMetricsAdvanceSpin})
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange32(-kSpinRange, kSpinRange);
  return 1;
}

void CPropMetrics::Load(CEditFrame* f, int32_t, int32_t) {
  SHORTRECT box;
  const int32_t m = PageMasterBox(f, &box);
  if (!IsCreated() || m < 0) return;
  const GLYPH* g = f->GetCanvas()->m_glyph;
  // An empty glyph or an empty box counts as no outline: both sidebearings then show 0 and only
  // the advance stays editable.
  outline = g->Present(kOutlineParts) != 0 && !box.IsEmpty();
  advance = g->advance[m].x;
  left_edge = outline ? box.left : 0;
  right_edge = outline ? box.right : 0;
  lsb = left_edge;
  // With advance 600 and a box from 50 to 550, both sidebearings are 50.
  rsb = outline ? advance - right_edge : 0;
  // Written with the values already held, so the typing handlers stop.
  WriteIntField(kMetricsLsb, lsb);
  WriteIntField(kMetricsRsb, rsb);
  WriteIntField(kMetricsAdvance, advance);
  for (int32_t id : {kMetricsLsb, kMetricsRsb, kMetricsLsbSpin, kMetricsRsbSpin})
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), id), outline ? 1 : 0);
  // The right sidebearing is not kept: typing it changes the advance field, which is.
  settled[0] = FieldText(kMetricsLsb);
  settled[1] = FieldText(kMetricsAdvance);
}

void CPropMetrics::OnLsbChange() { OnSidebearingChange(kMetricsLsb, &lsb); }
void CPropMetrics::OnRsbChange() { OnSidebearingChange(kMetricsRsb, &rsb); }

// Either sidebearing typed: the advance follows.
void CPropMetrics::OnSidebearingChange(int32_t id, int32_t* held) {
  int32_t v = 0;
  if (!ParseIntField(id, INT16_MIN, INT16_MAX, &v) || v == *held) return;
  *held = v;
  // The box's width plus both sidebearings: box 50 to 550, lsb 50 and rsb typed as 80 give 630;
  // writing it triggers OnAdvanceChange, which parses 630 and stops.
  advance = right_edge + lsb + rsb - left_edge;
  WriteIntField(kMetricsAdvance, advance);
}

void CPropMetrics::OnAdvanceChange() {
  int32_t v = 0;
  if (!ParseIntField(kMetricsAdvance, INT16_MIN, INT16_MAX, &v) || v == advance) return;
  advance = v;
  if (!::IsWindowEnabled(::GetDlgItem(GetSafeHwnd(), kMetricsLsb))) return;
  // The inverse: advance typed as 630 gives rsb 630 + 50 - 550 - 50 = 80, and the rsb handler then
  // stops. With the sidebearings disabled, no rsb is derived.
  rsb = advance + left_edge - right_edge - lsb;
  WriteIntField(kMetricsRsb, rsb);
}

void CPropMetrics::Apply(CEditFrame* f, int32_t) {
  if (f == nullptr || !IsCreated()) return;
  CEditWnd* canvas = f->GetCanvas();
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  FONT* font = canvas != nullptr ? canvas->m_font : nullptr;
  HWND main = GetMainWindow();
  if (g == nullptr || font == nullptr || main == nullptr) return;
  if ((canvas->m_view.layers3 & kLockOutlineBit) != 0) return;
  const std::string typed[2] = {FieldText(kMetricsLsb), FieldText(kMetricsAdvance)};
  if (typed[0] == settled[0] && typed[1] == settled[1]) return;
  // The outline must stay within 16-bit coordinates after the shift.
  int32_t newLsb = left_edge, newAdvance = 0;
  // The top bound keeps the right edge within range: a box 500 wide allows at most 32267. Without
  // an outline newLsb stays left_edge, so dx is 0.
  if (outline && !ReadIntField(kMetricsLsb, kStringLsb, INT16_MIN, INT16_MAX - (right_edge - left_edge), &newLsb))
    return;
  if (!ReadIntField(kMetricsAdvance, kStringAdvance, INT16_MIN, INT16_MAX, &newAdvance)) return;
  // Settled before the no-change test, so the same text is not read again.
  settled[0] = typed[0];
  settled[1] = typed[1];
  const int32_t m = PageMaster(canvas, g);
  const int32_t dx = outline ? newLsb - left_edge : 0;
  if (dx == 0 && newAdvance == g->advance[m].x) return;
  const int32_t index = canvas->m_glyphIndex;
  GLYPH_UNDO_GROUP undo(*font);
  if (dx != 0)
    undo.SaveWithReferrers(index);
  else
    undo.Save(index);
  g->FreeHintedCache();
  if (dx != 0) {
    EXARRAY<int32_t> changed;
    g->ShiftAll(m, SHORTPOINT(int16_t(dx), 0), 0, font->glyphs, &changed);
    // Each glyph ShiftAll put in changed is reported, except the edited one, which is reported
    // once at the end.
    for (int32_t i = 0; i < changed.count; i++)
      if (changed.data[i] != index)
        ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(changed.data[i]), reinterpret_cast<LPARAM>(canvas));
  }
  g->advance[m].x = int16_t(newAdvance);
  // The edges follow the shift, so a later Apply measures from the new place: left 50 and lsb 80
  // give dx 30 and edges 80 to 580.
  left_edge += dx;
  right_edge += dx;
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(index), reinterpret_cast<LPARAM>(canvas));
}

void CPropMetrics::OnEditKillFocus() {
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
}

// ---- CPropSelection -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropSelection, CParentProperty)
  ON_BN_CLICKED(kSelectionDeselect, OnDeselect)
END_MESSAGE_MAP()

void CPropSelection::Load(CEditFrame* f, int32_t, int32_t) {
  if (!IsCreated()) return;
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  const GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  std::string count, contours, low, high;
  if (g != nullptr) {
    const int32_t n = g->CountSelected(nullptr);
    count = n == 0 ? std::string(GetStringText(kStringNoNodes))
                   : n == 1 ? std::string(GetStringText(kStringOneNode)) : WithNumber(kStringNodes, n);
    // The box of the selected nodes on the master shown, and the contours
    // holding any of them (every move node starts one).
    const int32_t m = PageMaster(canvas, g);
    SHORTRECT box;
    box.SetEmpty();
    int32_t selectedContours = 0;
    bool counted = false;
    // counted clears at each move node, so a contour counts once, at its first selected node:
    // move, selected, selected, move, selected gives 2.
    for (int32_t i = 0; i < g->nodeCount; i++) {
      const NODE* node = g->GetNode(i);
      if (node->IsType(nMOVE)) counted = false;
      if ((node->header & nSELECTED) == 0) continue;
      box.Extend(node->Point(g->masterCount, 0, m));
      if (!counted) ++selectedContours;
      counted = true;
    }
    // With no selected node the corner texts stay empty, which clears those fields.
    if (!box.IsEmpty()) {
      low = Corner(box.left, box.top);
      high = Corner(box.right, box.bottom);
    }
    contours = WithNumber(kStringContours, selectedContours);
  }
  // Without a glyph the count field keeps its text, while the other three are cleared.
  if (g != nullptr) SetText(this, kSelectionCount, count);
  SetText(this, kSelectionContours, contours);
  SetText(this, kSelectionLow, low);
  SetText(this, kSelectionHigh, high);
}

void CPropSelection::OnDeselect() {
  HWND main = GetMainWindow();
  if (main == nullptr || !IsCreated()) return;
  // Only an active child that reports itself a glyph window is deselected, and not while its
  // outline is locked.
  auto* child = reinterpret_cast<CWnd*>(::SendMessage(main, QVFRAME_QUERY, kQueryActiveChild, 0));
  if (child == nullptr || child->SendMessage(QVWINDOW_GETKIND, 0, 0) != QVKIND_GLYPHWINDOW) return;
  auto* frame = dynamic_cast<CEditFrame*>(child);
  CEditWnd* canvas = frame != nullptr ? frame->GetCanvas() : nullptr;
  if (canvas == nullptr || canvas->m_glyph == nullptr || (canvas->m_view.layers3 & kLockOutlineBit) != 0) return;
  canvas->m_glyph->DeselectAll();
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
  ::SendMessage(main, QVPROPERTIES_SHOW, kShowGlyph, reinterpret_cast<LPARAM>(canvas));
}
