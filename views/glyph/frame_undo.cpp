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
#include "views/glyph/glyph_undo.h"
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

// A margin drag moved the outline: as the glyph takes the stored state s,
// the composites that place it move the other way and keep their look,
// on undo and on redo alike.
void KeepCompositesInPlace(FONT* font, GLYPH* g, const GLYPH* s, EXARRAY<int32_t>* compensated) {
  if (!g->Present(1) || !s->Present(1)) return;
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
  g->ShiftReferringComponents(-1, offsets, font->glyphs, compensated);
}

}  // namespace

void TakeGlyphUndoStep(FONT* font, int32_t index, bool redo, GLYPH_UNDO_STEP* step) {
  if (font == nullptr || font->undo == nullptr) return;
  if (redo) {
    // The step redone is the one recorded before the state shown now.
    const UNDO_BUFFER& buffer = *font->undo;
    const int32_t newest = buffer.FindLast(index);
    const int32_t shown = newest >= 0 ? buffer.FindNth(index, buffer.records[newest].undone, false) : -1;
    step->kind = shown >= 0 ? buffer.records[shown].kind : 0;
    step->snapshot = font->undo->Redo(font, index, &step->changes, &step->others);
  } else {
    step->snapshot = font->undo->Undo(font, font->GetGlyph(index), index, &step->changes, &step->others);
    step->kind = step->snapshot != nullptr ? step->snapshot->undoSlot : 0;
  }
}

void RestoreGlyphFromStep(FONT* font, GLYPH* g, const GLYPH* s, int32_t kind, EXARRAY<int32_t>* compensated) {
  if (kind == UNDO_KIND_MARGIN) KeepCompositesInPlace(font, g, s, compensated);
  g->Assign(s);
}

void CEditFrame::Undo() { StepUndo(false); }

void CEditFrame::Redo() { StepUndo(true); }

void CEditFrame::StepUndo(bool redo) {
  if (m_canvas == nullptr || GetCapture() != nullptr) return;
  FONT* font = m_canvas->m_font;
  if (font == nullptr) return;
  if (!(redo ? CanRedo() : CanUndo())) {
    MessageBeep(MB_OK);
    return;
  }
  // The buffer keeps the index; the glyph is the one at the index it
  // restores, taken only now.
  const int32_t index = m_canvas->m_glyphIndex;
  GLYPH* g = font->GetGlyph(index);
  // Glyphs changed by the same gesture come back with it (step.others).
  GLYPH_UNDO_STEP step;
  TakeGlyphUndoStep(font, index, redo, &step);
  GLYPH* s = step.snapshot;
  if (s == nullptr && g != nullptr) {
    // The step could not be read: the glyph stays as it is.
    MessageBeep(MB_OK);
    return;
  }
  const int32_t kind = step.kind;
  const uint16_t changes = step.changes;
  const EXARRAY<int32_t>& others = step.others;
  if (m_canvas->m_tool != nullptr) m_canvas->m_tool->OnGlyphChanging(index);
  EXARRAY<int32_t> compensated;
  if (g != nullptr && s != nullptr) {
    RestoreGlyphFromStep(font, g, s, kind, &compensated);
    g->handleNode = redo && s->handleNode >= g->nodeCount ? -1 : s->handleNode;
    g->handlePart = s->handlePart;
    SyncCurrentElement(g, !redo);
    delete s;
  } else if (index >= 0 && index < font->GlyphCount()) {
    // The slot was empty: the restored glyph fills it.
    font->glyphs->data[index] = s;
    ShowGlyph(index, false);
  } else {
    delete s;
  }
  if (TOOL* tool = m_canvas->m_tool) {
    if (!redo && kind == UNDO_KIND_TRUETYPE_FIX) tool->Finish();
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

void GLYPH_UNDO_GROUP::Save(int32_t glyph) {
  if (HWND main = GetMainWindow()) SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(glyph), 0);
  if (font_.undo == nullptr) return;
  if (group_ == 0) group_ = font_.undo->NewGroup();
  font_.undo->JoinGroup(glyph, group_);
}

void GLYPH_UNDO_GROUP::SaveWithReferrers(int32_t glyph) {
  Save(glyph);
  for (int32_t i = 0; i < font_.GlyphCount(); i++) {
    const GLYPH* g = font_.GetGlyph(i);
    if (i == glyph || g == nullptr || g->components == nullptr) continue;
    for (int32_t c = 0; c < g->components->count; c++)
      if (g->components->data[c].glyphIndex == glyph) {
        Save(i);
        break;
      }
  }
}
