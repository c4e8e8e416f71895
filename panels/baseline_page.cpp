/*
 * Shows and edits, for the master of the glyph window, the position of the glyph's current
 * baseline, top line or bottom line, measured from a reference chosen in a combo box: none, the
 * master box's bottom or top field, the top line or the bottom line. Load takes the box and the
 * two lines, picks the reference for base_from and shows the line less the reference. Apply adds
 * the reference back to the typed value and either shifts the whole master by it or stores it as
 * the line. base_from is static, so every instance of the page shares the chosen reference, and
 * settled holds the last shown text so that only new typing is written.
 */
#include "panels/baseline_page.h"

#include <string>

#include "model/font/font.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

constexpr uint32_t kLockMetricsBit = 0x20;
constexpr uint32_t kStringBaselinePosition = 65286;
constexpr int32_t kKindBaseline = 8;
constexpr int32_t kKindTopLine = 9;
constexpr int32_t kKindBottomLine = 20;

}  // namespace

int32_t CPropBase::base_from = 0;

BEGIN_MESSAGE_MAP(CPropBase, CParentProperty)
  ON_CONTROL(EN_KILLFOCUS, kBaselinePosition, OnEditKillFocus)
  ON_CBN_SELCHANGE(kBaselineFrom, OnFromChange)
END_MESSAGE_MAP()

BOOL CPropBase::OnInitDialog() {
  CParentProperty::OnInitDialog();
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kBaselineSpin))) spin->SetRange32(-10000, 10000);
  return 1;
}

// A choice outside 1 to 4 measures from 0.
int32_t CPropBase::ReferenceFor(int32_t from) const {
  switch (from) {
    case 1: return char_top;
    case 2: return char_bottom;
    case 3: return top_line;
    case 4: return bottom_line;
    default: return 0;
  }
}

// The baseline itself and any other kind sit at 0, the origin the other values are measured from.
int32_t CPropBase::LinePosition(int32_t kind) const {
  return kind == kKindTopLine ? top_line : kind == kKindBottomLine ? bottom_line : 0;
}

void CPropBase::ShowPosition(int32_t position) {
  WriteIntField(kBaselinePosition, position);
  ::SendMessage(::GetDlgItem(GetSafeHwnd(), kBaselineFrom), CB_SETCURSEL, WPARAM(base_from), 0);
  settled = FieldText(kBaselinePosition);
}

void CPropBase::Load(CEditFrame* f, int32_t, int32_t) {
  SHORTRECT box;
  const int32_t m = PageMasterBox(f, &box);
  if (!IsCreated() || m < 0) return;
  const GLYPH* g = f->GetCanvas()->m_glyph;
  // An empty box puts both references at 0.
  char_top = box.IsEmpty() ? 0 : box.bottom;
  char_bottom = box.IsEmpty() ? 0 : box.top;
  top_line = g->advance[m].y;
  bottom_line = g->vsb[m];
  reference = ReferenceFor(base_from);
  // With the top line at 700 and the bottom line at -200 chosen as the reference, the field shows
  // 900.
  ShowPosition(LinePosition(g->currentKind) - reference);
}

void CPropBase::Apply(CEditFrame* f, int32_t) {
  if (f == nullptr || !IsCreated()) return;
  CEditWnd* canvas = f->GetCanvas();
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  HWND main = GetMainWindow();
  if (g == nullptr || main == nullptr || (canvas->m_view.layers3 & kLockMetricsBit) != 0) return;
  const std::string typed = FieldText(kBaselinePosition);
  if (typed == settled) return;
  int32_t position = 0;
  if (!ReadIntField(kBaselinePosition, kStringBaselinePosition, -32768, 32767, &position)) return;
  settled = typed;
  const int32_t m = PageMaster(canvas, g);
  // b is the line's wanted place in glyph units; one outside int16 is dropped after settled was
  // already updated.
  const int32_t b = reference + position;
  if (b < -32768 || b > 32767) return;
  const int32_t kind = g->currentKind;
  // A new baseline at b is made by shifting the whole master by -b, so it lands on 0 again; the
  // kept values move with it and the field shows the baseline against the reference. Typing 10
  // with no reference moves a top line at 700 to 690.
  if (kind == kKindBaseline) {
    if (b == 0) return;
    ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
    // The hinted cache is freed before the outline moves.
    g->FreeHintedCache();
    g->ShiftAll(m, SHORTPOINT(0, int16_t(-b)), 0, nullptr, nullptr);
    char_top -= b;
    char_bottom -= b;
    top_line -= b;
    bottom_line -= b;
    reference = ReferenceFor(base_from);
    ShowPosition(-reference);
  } else if (kind == kKindTopLine || kind == kKindBottomLine) {
    // A reference to the stored field, so the assignment below changes the glyph itself.
    int16_t& line = kind == kKindTopLine ? g->advance[m].y : g->vsb[m];
    if (b == line) return;
    ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
    line = int16_t(b);
    (kind == kKindTopLine ? top_line : bottom_line) = b;
  } else {
    return;
  }
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

void CPropBase::OnEditKillFocus() {
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
}

void CPropBase::OnFromChange() {
  const int32_t old = base_from;
  const int32_t chosen = int32_t(::SendMessage(::GetDlgItem(GetSafeHwnd(), kBaselineFrom), CB_GETCURSEL, 0, 0));
  // A typed position goes in against the old reference first.
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
  // Any index outside 0 to 4, or the same choice again, leaves the reference as it is.
  if (chosen < 0 || chosen > 4 || chosen == old) return;
  int32_t position = 0;
  if (!ParseIntField(kBaselinePosition, -65536, 65536, &position)) return;
  base_from = chosen;
  // The shown value is turned back into an absolute place and shown against the new reference: 900
  // over a bottom line at -200 is 700, which against a top line at 700 shows 0.
  position += reference;
  reference = ReferenceFor(base_from);
  ShowPosition(position - reference);
}
