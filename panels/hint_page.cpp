/*
 * Fills the hint page from one hint's value on the master PageMaster picks, and writes the edited
 * fields back to that value. Load records the hint, its direction and the field texts in settled.
 * Apply compares the typed texts with settled and checks their ranges; only then does it save an
 * undo step, change the hint, free the glyph's hinted cache and tell the main window. Leaving
 * either edit field asks the main window to sync the properties.
 */
#include "panels/hint_page.h"

#include <string>

#include "model/containers/exarray.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

constexpr uint32_t kLockHintsBit = 0x1;
// The fields' names in a refusal.
constexpr uint32_t kStringHintPosition = 65166;
constexpr uint32_t kStringHintWidth = 65167;

// The hint's value on the master edited, or null when the glyph has no
// such hint.
SHINT* HintAt(GLYPH* g, int32_t direction, int32_t index, int32_t master) {
  if (g == nullptr || !g->hints) return nullptr;
  EXARRAY<SHINT>* hints = direction == 1 ? g->hints->horizontalHints.get() : g->hints->verticalHints.get();
  // Element i holds one value per master.
  if (hints == nullptr || index < 0 || index >= hints->count || master < 0 || master >= hints->multiplicity)
    return nullptr;
  // With a multiplicity of 2, index 3 on master 1 is element 3 * 2 + 1 = 7; the product is taken
  // in 64 bits.
  return &hints->data[int64_t(index) * hints->multiplicity + master];
}

}  // namespace

BEGIN_MESSAGE_MAP(CHintProp, CParentProperty)
  ON_CONTROL(EN_KILLFOCUS, kHintPosition, OnEditKillFocus)
  ON_CONTROL(EN_KILLFOCUS, kHintWidth, OnEditKillFocus)
END_MESSAGE_MAP()

BOOL CHintProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  for (int32_t id : {1160, 1161})
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange32(-10000, 10000);
  return 1;
}

void CHintProp::Load(CEditFrame* f, int32_t i, int32_t d) {
  index = i;
  direction = d;
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  if (!IsCreated() || g == nullptr) return;
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kHintLabel), std::string(GetStringText(d == 1 ? 59247 : 59248)).c_str());
  if (const SHINT* hint = HintAt(g, d, i, PageMaster(canvas, g))) {
    WriteIntField(kHintPosition, hint->position);
    WriteIntField(kHintWidth, hint->width);
  }
  // Taken from the fields after filling, so a glyph without this hint leaves the old texts shown
  // but settled, and Apply writes nothing until they are retyped.
  settled[0] = FieldText(kHintPosition);
  settled[1] = FieldText(kHintWidth);
}

void CHintProp::Apply(CEditFrame* f, int32_t d) {
  if (f == nullptr || !IsCreated()) return;
  CEditWnd* canvas = f->GetCanvas();
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  if (g == nullptr || (canvas->m_view.layers3 & kLockHintsBit) != 0) return;
  // Only the hint the page was filled from, while it still exists.
  if (g->currentIndex != index || d != direction) return;
  SHINT* hint = HintAt(g, d, index, PageMaster(canvas, g));
  if (hint == nullptr) return;
  const std::string typed[2] = {FieldText(kHintPosition), FieldText(kHintWidth)};
  if (typed[0] == settled[0] && typed[1] == settled[1]) return;
  int32_t position = 0, width = 0;
  // A refused value returns before settled changes, so the same texts are checked again on the
  // next Apply.
  if (!ReadIntField(kHintPosition, kStringHintPosition, -32768, 32767, &position)) return;
  if (!ReadIntField(kHintWidth, kStringHintWidth, -32768, 32767, &width)) return;
  const SHINT value(position, width);
  settled[0] = typed[0];
  settled[1] = typed[1];
  // A typed change that leaves the value as it was settles the texts without an undo step.
  if (*hint == value) return;
  HWND main = GetMainWindow();
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  // Looked up again after the undo message instead of reusing the earlier pointer, whatever the
  // message's handler did to the glyph.
  hint = HintAt(g, d, index, PageMaster(canvas, g));
  if (hint == nullptr) return;
  *hint = value;
  g->FreeHintedCache();
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

void CHintProp::OnEditKillFocus() {
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
}
