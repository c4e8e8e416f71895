/*
 * Shared guide-tool helpers: a forced repaint and a band invalidation that do nothing without a
 * live window, and a lookup of one guide's or hint's per-master row.
 */
#include "tools/guides/guide_common.h"

#include "views/glyph/edit_wnd.h"

namespace guide_tools {

void RepaintNow(CEditWnd* view) {
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->UpdateWindow();
}

void InvalidateBand(CEditWnd* view, int32_t orientation, int32_t from, int32_t to) {
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return;
  RECT c;
  view->GetClientRect(&c);
  RECT r = orientation == 1 ? RECT{c.left, from, c.right, to} : RECT{from, c.top, to, c.bottom};
  view->InvalidateRect(&r, 1);
}

SHINT* ElementRow(EXARRAY<SHINT>* array, int32_t index) {
  if (array == nullptr || index < 0 || index >= array->count) return nullptr;
  // Rows lie multiplicity elements apart: index 3 with multiplicity 2 starts at element 6.
  return array->data + int64_t(index) * array->multiplicity;
}

}  // namespace guide_tools
