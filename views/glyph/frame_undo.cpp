// Undo and redo of the glyph a glyph window shows, through its font's undo
// buffer.
#include "model/containers/exarray.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/message_box.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"
#include "views/glyph/tool.h"

namespace {


// After a glyph took a snapshot's contents: the current element follows
// the current node, or is cleared, and the property panel hears of it.
void SyncCurrentElement(GLYPH* g, bool fromNode) {
  if (!g->HasCurrentNode()) return;
  if (fromNode && g->handleNode >= 0) g->currentIndex = g->handleNode;
  if (g->Present(1) && g->nodeCount >= g->currentIndex) {
    if (g->currentIndex == g->nodeCount) g->currentIndex--;
    const int32_t kind = g->currentKind == 18 ? 17 : g->currentKind;
    SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, WPARAM(kind), LPARAM(g->currentIndex));
  } else {
    g->currentIndex = -1;
    g->currentKind = 0;
    SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 0, 0);
  }
}

}  // namespace

void CEditFrame::Undo() {
  if (m_canvas == nullptr || GetCapture() != nullptr) return;
  FONT* font = m_canvas->m_font;
  if (font == nullptr) return;
  if (!CanUndo()) {
    MessageBeep(MB_OK);
    return;
  }
  // The buffer keeps the index; the glyph is the one at the index it
  // restores, taken only now.
  const int32_t index = m_canvas->m_glyphIndex;
  GLYPH* g = font->GetGlyph(index);
  uint16_t changes = 0;
  // Glyphs changed by the same gesture come back with it.
  EXARRAY<int32_t> others;
  GLYPH* s = font->undo->Undo(font, g, index, &changes, &others);
  const int32_t kind = s != nullptr ? s->undoSlot : 0;
  if (m_canvas->m_tool != nullptr) m_canvas->m_tool->OnGlyphChanging(index);
  EXARRAY<int32_t> compensated;
  if (g != nullptr && s != nullptr) {
    if (kind == UNDO_KIND_MARGIN && g->Present(1) && s->Present(1)) {
      // The margin drag moved the outline; the composites that place the
      // glyph keep their look.
      SHORTPOINT offsets[16];
      for (int32_t i = 0; i < 16; i++) offsets[i] = SHORTPOINT(0, 0);
      for (int32_t i = 0; i < g->masterCount && i < 16; i++) {
        SHORTRECT sb, gb;
        sb.SetEmpty();
        gb.SetEmpty();
        s->CONTOUR::GetBounds(&sb, i);
        g->CONTOUR::GetBounds(&gb, i);
        offsets[i].x = int16_t(int32_t(sb.left) - gb.left);
      }
      g->ShiftReferringComponents(-1, offsets, font->glyphs, &compensated);
    }
    g->Assign(s);
    g->handleNode = s->handleNode;
    g->handlePart = s->handlePart;
    SyncCurrentElement(g, true);
    delete s;
  } else {
    delete g;
    if (index >= 0 && index < font->GlyphCount()) font->glyphs->data[index] = s;
    ShowGlyph(index, false);
  }
  if (TOOL* tool = m_canvas->m_tool) {
    if (kind == UNDO_KIND_TRUETYPE_FIX) tool->Finish();
    else tool->OnGlyphChanged();
  }
  m_canvas->Invalidate(1);
  ToMain(QVGLYPH_CHANGED, WPARAM(index), reinterpret_cast<LPARAM>(m_canvas));
  ToMain(QVFRAME_NOTIFY, kNotifyGlyphFrameChanged, reinterpret_cast<LPARAM>(this));
  for (int32_t i = 0; i < compensated.count; i++)
    ToMain(QVGLYPH_UPDATE, WPARAM(compensated.data[i]), reinterpret_cast<LPARAM>(font));
  for (int32_t i = 0; i < others.count; i++)
    ToMain(QVGLYPH_UPDATE, WPARAM(others.data[i]), reinterpret_cast<LPARAM>(font));
  if (changes != 0) {
    const LRESULT current = ToMain(QVFONT_GETCURRENTINDEX, 0, 0);
    ToMain(QVFONT_CHANGED, WPARAM(current), (changes & 0x8000) != 0 ? 0 : LPARAM(changes));
  }
}

void CEditFrame::Redo() {
  if (m_canvas == nullptr || GetCapture() != nullptr) return;
  FONT* font = m_canvas->m_font;
  if (font == nullptr) return;
  if (!CanRedo()) {
    MessageBeep(MB_OK);
    return;
  }
  const int32_t index = m_canvas->m_glyphIndex;
  GLYPH* g = font->GetGlyph(index);
  uint16_t changes = 0;
  EXARRAY<int32_t> others;
  GLYPH* s = font->undo->Redo(font, index, &changes, &others);
  if (m_canvas->m_tool != nullptr) m_canvas->m_tool->OnGlyphChanging(index);
  if (g != nullptr && s != nullptr) {
    g->Assign(s);
    g->handleNode = s->handleNode >= g->nodeCount ? -1 : s->handleNode;
    g->handlePart = s->handlePart;
    SyncCurrentElement(g, false);
    delete s;
  } else {
    delete g;
    if (index >= 0 && index < font->GlyphCount()) font->glyphs->data[index] = s;
    ShowGlyph(index, false);
  }
  if (m_canvas->m_tool != nullptr) m_canvas->m_tool->OnGlyphChanged();
  m_canvas->Invalidate(1);
  ToMain(QVGLYPH_CHANGED, WPARAM(index), reinterpret_cast<LPARAM>(m_canvas));
  ToMain(QVFRAME_NOTIFY, kNotifyGlyphFrameChanged, reinterpret_cast<LPARAM>(this));
  for (int32_t i = 0; i < others.count; i++)
    ToMain(QVGLYPH_UPDATE, WPARAM(others.data[i]), reinterpret_cast<LPARAM>(font));
  if (changes != 0) {
    const LRESULT current = ToMain(QVFONT_GETCURRENTINDEX, 0, 0);
    ToMain(QVFONT_CHANGED, WPARAM(current), (changes & 0x8000) != 0 ? 0 : LPARAM(changes));
  }
}
