#include "tools/guides/node_tracking.h"

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "views/glyph/edit_wnd.h"

namespace guide_tools {

void TrackNodesInFont(CEditWnd* view, const SHINT& before, const SHINT& after, int32_t direction,
                      int32_t distance) {
  FONT* font = view != nullptr ? view->m_font : nullptr;
  if (font == nullptr || before == after) return;
  DoWaitCursor(1);
  VIEWPORT* v = &view->m_view;
  // The shown glyph's record, taken before the guide moved, and the record
  // of every other glyph changed here make one undo step.
  const int32_t group = font->undo != nullptr ? font->undo->NewGroup() : 0;
  if (group != 0) font->undo->JoinGroup(view->m_glyphIndex, group);
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    if (g == nullptr || g->nodeCount <= 1) continue;
    if (!g->MoveNodesWithEdge(v, before, after, direction, distance, 0)) continue;
    if (i != view->m_glyphIndex && group != 0) {
      // No font context: the shown glyph's record restores the guide.
      font->undo->SaveState(nullptr, g, i, UNDO_KIND_PLAIN);
      font->undo->JoinGroup(i, group);
    }
    g->MoveNodesWithEdge(v, before, after, direction, distance, 1);
    if (i == view->m_glyphIndex)
      view->Invalidate(1);
    else
      SendMessage(GetMainWindow(), QVGLYPH_UPDATE, WPARAM(i), reinterpret_cast<LPARAM>(font));
  }
  DoWaitCursor(-1);
}

}  // namespace guide_tools
