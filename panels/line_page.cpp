/*
 * Shows and edits one font-wide line picked in the glyph window: the measurement line, or a
 * vertical metric of the page's master. Load fills the field through LineValue and records its
 * text in settled. Apply writes back only for that same line, only when the text has changed, and
 * only once per Load. It saves a glyph undo step before the font is changed and the change is
 * reported.
 */
#include "panels/line_page.h"

#include <algorithm>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

constexpr uint32_t kStringLinePosition = 65282;
// The label of each line index (0 measurement, 2 to 5 the vertical metrics).
constexpr uint32_t kLineLabels[6] = {56765, 0, 56766, 56767, 56768, 56769};
// QVFONT_CHANGED's lparam after the measurement line moved.
constexpr LPARAM kChangedMeasurement = 16;

}  // namespace

int32_t* LineValue(FONT* font, int32_t index, int32_t master) {
  if (font == nullptr) return nullptr;
  // The master is clamped before the switch, even for the measurement line, which ignores it: -1
  // reads master 0 and 20 reads master 15.
  PS_HINTING& metrics = font->hinting_sets.masters[std::clamp(master, 0, 15)];
  switch (index) {
    case 0: return &font->measurement;
    case 2: return &metrics.ascender;
    case 3: return &metrics.descender;
    case 4: return &metrics.x_height;
    case 5: return &metrics.cap_height;
    default: return nullptr;
  }
}

BEGIN_MESSAGE_MAP(CLineProp, CParentProperty)
  ON_CONTROL(EN_KILLFOCUS, kLinePosition, OnEditKillFocus)
END_MESSAGE_MAP()

BOOL CLineProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kLineSpin))) spin->SetRange32(-10000, 10000);
  return 1;
}

void CLineProp::Load(CEditFrame* f, int32_t i, int32_t) {
  applied = 0;
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  if (!IsCreated() || canvas == nullptr || canvas->m_glyph == nullptr) return;
  // Only indices 0 and 2 to 5 get here, so kLineLabels[i] stays within its six entries; any other
  // index leaves index and the field as they were.
  if (const int32_t* value = LineValue(canvas->m_font, i, PageMaster(canvas, canvas->m_glyph))) {
    index = i;
    WriteIntField(kLinePosition, *value);
    ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kLineLabel), std::string(GetStringText(kLineLabels[i])).c_str());
  }
  // Taken after the write, so Apply on an untouched field stops at its settled test.
  settled = FieldText(kLinePosition);
}

void CLineProp::Apply(CEditFrame* f, int32_t) {
  if (f == nullptr || !IsCreated() || applied != 0) return;
  CEditWnd* canvas = f->GetCanvas();
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  HWND main = GetMainWindow();
  if (g == nullptr || main == nullptr) return;
  // Only the line the page was filled from.
  if (g->currentIndex != index) return;
  int32_t* value = LineValue(canvas->m_font, index, PageMaster(canvas, g));
  if (value == nullptr) return;
  const std::string typed = FieldText(kLinePosition);
  if (typed == settled) return;
  int32_t position = 0;
  if (!ReadIntField(kLinePosition, kStringLinePosition, -32768, 32767, &position)) return;
  // Marked applied and settled as soon as the number parses, before the comparison, so retyping
  // the stored value is not tried again.
  applied = 1;
  settled = typed;
  if (*value == position) return;
  // The glyph's undo step keeps the font's lines with it.
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  *value = position;
  const LRESULT font = ::SendMessage(main, QVFONT_GETCURRENTINDEX, 0, 0);
  ::SendMessage(main, QVFONT_CHANGED, WPARAM(font), index == 0 ? kChangedMeasurement : 0);
}

void CLineProp::OnEditKillFocus() {
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
}
