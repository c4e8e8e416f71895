// The eraser: every node and visible control point inside a screen
// rectangle goes, one at a time, the same index examined again after a
// removal so that neighbours inside the rectangle go too.
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"

namespace {
constexpr uint32_t kShowControls = 0x2;
}  // namespace

void GLYPH::DeletePointsInRect(VIEWPORT* view, const SHORTRECT& rect) {
  if (view == nullptr) return;
  view->ResetBounds();
  GLYPH_HINTS* held = hints.get();
  if (held != nullptr) held->BeginLinksAsHints(this);
  const bool showControls = (view->layers & kShowControls) != 0;
  SHORTPOINT p[NODE_MAX_POINTS];
  int32_t i = 0;
  while (i < nodeCount) {
    const int32_t before = nodeCount;
    const NODE* node = GetNode(i);
    view->GetNodePoints(node, p, masterCount, 0.0);
    bool taken = false;
    if (node->IsType(nCURVE)) {
      // A control point counts only where the view shows it: everywhere, or
      // on the handle node (the handle leaving it lives in the next node).
      const bool first = showControls || i == handleNode + 1 || (i == handleNode && handlePart == 3);
      const bool second = showControls || i == handleNode;
      if (first && rect.Contains(p[1])) {
        DeleteNode(view, i, 1);
        taken = true;
      } else if (second && rect.Contains(p[2])) {
        DeleteNode(view, i, 2);
        taken = true;
      }
    }
    if (!taken && rect.Contains(p[0])) DeleteNode(view, i, 0);
    if (nodeCount >= before) i++;
  }
  // The hint holder cannot have gone meanwhile: only node operations ran.
  if (held != nullptr) held->EndLinksAsHints(this);
}
