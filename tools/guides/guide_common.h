// Small helpers the guide, hint and link tools share beyond those of
// tools/base/tool_support.h (the meter record, the feedback canvas).
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/glyph/hints.h"

class CEditWnd;

namespace guide_tools {

// Paints what the view has invalidated now.
void RepaintNow(CEditWnd* view);
// The screen band [from, to] across the whole client width (horizontal) or
// height (vertical) invalidated with its background erased.
void InvalidateBand(CEditWnd* view, int32_t orientation, int32_t from, int32_t to);

// The per-master values of guide or hint `index` (one row of the array's
// multiplicity), or null when the array has no such element.
SHINT* ElementRow(EXARRAY<SHINT>* array, int32_t index);
// The master a holder of `masters` masters is read at: master 0 stands in
// for one out of range.
inline int32_t HolderMaster(int32_t master, int32_t masters) {
  return master >= 0 && master < masters ? master : 0;
}

}  // namespace guide_tools
