/*
 * Edits the two nodes a hinting link joins. LinkAt finds the link by direction and index. Load
 * fills the fields and keeps them, through Capture, in settled. Apply compares a new Capture with
 * settled and clamps the numbers to the glyph's nodes. It writes only a pair that differs in
 * either order, with an undo step, a cleared hinted cache, a redraw and a change notice.
 */
#include "panels/link_page.h"

#include <algorithm>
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
constexpr uint32_t kStringHorizontalLink = 59258;
constexpr uint32_t kStringVerticalLink = 59257;
constexpr uint32_t kStringNode1 = 65284;
constexpr uint32_t kStringNode2 = 65285;

// Direction 1 reads the horizontal links and any other value the vertical ones.
HLINK* LinkAt(GLYPH* g, int32_t direction, int32_t index) {
  if (g == nullptr || !g->hints) return nullptr;
  EXARRAY<HLINK>* links = direction == 1 ? g->hints->horizontalLinks.get() : g->hints->verticalLinks.get();
  if (links == nullptr || index < 0 || index >= links->count) return nullptr;
  return &links->data[index];
}

}  // namespace

BEGIN_MESSAGE_MAP(CPropLink, CParentProperty)
  ON_BN_CLICKED(kLinkGhost, OnGhost)
END_MESSAGE_MAP()

CPropLink::FIELDS CPropLink::Capture() const {
  return FIELDS{FieldText(kLinkNode1), FieldText(kLinkNode2), IsChecked(kLinkGhost)};
}

void CPropLink::Load(CEditFrame* f, int32_t i, int32_t d) {
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  if (!IsCreated() || g == nullptr) return;
  const HLINK* link = LinkAt(g, d, i);
  if (link == nullptr) return;
  index = i;
  direction = d;
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kLinkLabel),
                  std::string(GetStringText(d == 1 ? kStringHorizontalLink : kStringVerticalLink)).c_str());
  WriteIntField(kLinkNode1, link->first);
  WriteIntField(kLinkNode2, std::max(link->second, 0));
  // A negative second node shows as 0 and means a ghost only for a horizontal link; a vertical one
  // shows the box unchecked.
  const bool ghost = d == 1 && link->second < 0;
  SetChecked(kLinkGhost, ghost);
  ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kLinkGhost), d == 1 ? 1 : 0);
  ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kLinkNode2), ghost ? 0 : 1);
  settled = Capture();
}

void CPropLink::Apply(CEditFrame* f, int32_t d) {
  if (f == nullptr || !IsCreated()) return;
  CEditWnd* canvas = f->GetCanvas();
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  HWND main = GetMainWindow();
  if (g == nullptr || main == nullptr || (canvas->m_view.layers3 & kLockHintsBit) != 0) return;
  // Only the link the page was filled from, while it still exists, and
  // only in a glyph with nodes to join.
  if (d != direction || g->currentIndex != index || g->nodeCount <= 0) return;
  HLINK* link = LinkAt(g, d, index);
  if (link == nullptr) return;
  const FIELDS typed = Capture();
  if (typed == settled) return;
  const bool ghost = d == 1 && typed.ghost;
  int32_t node1 = 0, node2 = -1;
  if (!ReadIntField(kLinkNode1, kStringNode1, INT32_MIN, INT32_MAX, &node1)) return;
  // A ghost keeps node2 at -1 and never reads its disabled field.
  if (!ghost && !ReadIntField(kLinkNode2, kStringNode2, INT32_MIN, INT32_MAX, &node2)) return;
  settled = typed;
  // Numbers out of range are limited to the glyph's nodes.
  const int32_t last = g->nodeCount - 1;
  // With 10 nodes, -3 and 42 become 0 and 9; nodeCount above 0 keeps last at least 0, so each
  // clamp has a valid range.
  const HLINK wanted(std::clamp(node1, 0, last), ghost ? -1 : std::clamp(node2, 0, last));
  // The pair in either order is the same link: (4, 7) typed as 7 and 4 writes nothing and saves no
  // undo step.
  if (*link == wanted || *link == HLINK(wanted.second, wanted.first)) return;
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  // Looked up again after the undo message, and nothing is written if it is gone.
  link = LinkAt(g, d, index);
  if (link == nullptr) return;
  *link = wanted;
  g->FreeHintedCache();
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

void CPropLink::OnGhost() {
  ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kLinkNode2), IsChecked(kLinkGhost) ? 0 : 1);
}
