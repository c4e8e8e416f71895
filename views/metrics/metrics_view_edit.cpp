// The metrics text view's caret, selection, text edits, typing, keys,
// wheel and the metrics and kerning steps.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/controls.h"
#include "platform/host/virtual_keys.h"
#include "render/canvas.h"
#include "views/metrics/metrics_view.h"

namespace {

// GetKeyState sets the high-order bit while the key is down. It reports the key state as of the
// message being handled, not the live keyboard.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The message is sent synchronously, so the main window has handled it before this returns. If
// there is no main window, the message is dropped.
void SendToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND main = GetMainWindow();
  if (main != nullptr) ::SendMessage(main, message, wparam, lparam);
}

// The pair's place in the glyph's lists removed.
void RemovePair(GLYPH& glyph, int32_t pair) {
  // Out-of-range indexes do nothing, including the -1 that FindKerningPair gives for a missing
  // pair, so callers can pass its result straight in.
  if (pair < 0 || pair >= glyph.kernPairs.count) return;
  glyph.kernPairs.Delete(pair, 1, false);
  // The values list may be absent or shorter than the pairs list. It loses an entry only where it
  // has one at the same index, which keeps the two lists aligned.
  if (glyph.kernValues != nullptr && pair < glyph.kernValues->count) glyph.kernValues->Delete(pair, 1, false);
}

// The text notation of a glyph: its character where that reads back as
// the glyph, else "/name " (the blank ends the name).
std::u16string Notation(const FONT& font, int32_t glyph) {
  // A line-break item is written as the two characters backslash and n.
  if (glyph == kRunLineBreak) return u"\\n";
  const int32_t code = font.GlyphCode(glyph);
  // The bare character is used only when it is above the space, fits in one UTF-16 unit, is not
  // one of the three excluded characters, and maps back to this same glyph. For example, if glyph
  // 5 has code 0x41 but GlyphForCode(0x41) returns glyph 3, glyph 5 is written in the "/name "
  // form.
  if (code > 0x20 && code < 0xFFFF && code != '/' && code != '\\' && code != '@' &&
      font.GlyphForCode(code) == glyph)
    return std::u16string(1, char16_t(code));
  const GLYPH* g = font.GetGlyph(glyph);
  std::u16string out = u"/";
  if (g != nullptr && g->name != nullptr)
    for (const char* p = g->name; *p != 0; p++) out.push_back(char16_t(static_cast<unsigned char>(*p)));
  out.push_back(u' ');
  return out;
}

}  // namespace

// Rewrites text in place. positions[i] is the offset where item i starts, and positions[count] is
// read as the end, so the table needs count+1 entries. Nothing is written when it returns false:
// for null pointers, a capacity of zero or less, a position out of range, or a result longer than
// capacity. A result of exactly capacity units gets its terminator at text[capacity], so the
// buffer must hold capacity plus one units.
bool ApplyMetricsTextEdit(const FONT& font, char16_t* text, int32_t capacity, const int32_t* positions, int32_t count,
                          const METRICS_TEXT_EDIT& edit) {
  if (text == nullptr || positions == nullptr || capacity <= 0) return false;
  std::u16string t(text);
  // Item indexes are clamped to 0..count and offsets to the text length, so out-of-range values
  // land at the text's start or end.
  auto at = [&](int32_t i) { return size_t(std::clamp(positions[std::clamp(i, 0, count)], 0, int32_t(t.size()))); };
  size_t from, to;
  // A non-empty selection takes precedence over the position. Its end is capped at count, so a
  // selection running past the items ends at positions[count].
  if (edit.selectionStart >= 0 && edit.selectionEnd > edit.selectionStart) {
    from = at(edit.selectionStart);
    to = at(std::min(edit.selectionEnd, count));
  } else if (edit.glyph == -1 || (!edit.insert && edit.glyph >= 0)) {
    if (edit.position < 0 || edit.position >= count) return false;
    from = at(edit.position);
    to = at(edit.position + 1);
  } else {
    // An insertion may sit at count, after the last item. The replaced span is empty there.
    if (edit.position < 0 || edit.position > count) return false;
    from = to = at(edit.position);
  }
  const std::u16string put = edit.glyph == -1 ? std::u16string() : Notation(font, edit.glyph);
  // If the positions table is not ascending, the span would otherwise have a negative length.
  if (to < from) std::swap(from, to);
  t.replace(from, to - from, put);
  // The length is checked before anything is copied, so a result that is too long leaves the
  // caller's text as it was.
  if (int64_t(t.size()) > capacity) return false;
  std::copy(t.begin(), t.end(), text);
  text[t.size()] = 0;
  return true;
}

// ---- Caret and selection ---------------------------------------------------------

void WPREVIEW::SetCaret(int32_t index, int32_t flags) {
  // -1 clears the caret and skips all checks. Any other index that fails its mode's check returns
  // before any state or screen changes.
  if (index != -1) {
    const auto glyphAt = [&](int32_t i) { return i >= 0 && i < layoutCount && layout[i].glyphIndex >= 0; };
    if (mode == KERNING_MODE) {
      // In kerning mode the caret names the pair of items index and index+1, so both must hold
      // real glyphs. Items with negative glyph indexes are refused.
      if (index < 0 || index >= layoutCount - 1 || !glyphAt(index) || !glyphAt(index + 1)) return;
    } else if (mode == TEXT_MODE) {
      if (index < 0 || layoutCount == 0) return;
      // For example, with 5 items, index 9 becomes item 4 with the caret after it.
      if (index >= layoutCount) {
        index = layoutCount - 1;
        caretAfter = 1;
      }
    } else if (index < 0 || !glyphAt(index)) {
      return;
    }
  }
  // The overlays are exclusive-or: drawn once more they go, and come back
  // at the new caret.
  std::unique_ptr<CANVAS> surface;
  if (IsCreated() && font != nullptr) {
    // Pending paints are flushed first, so the first XOR pass erases the overlays actually on
    // screen rather than ones a later paint would redraw.
    UpdateWindow();
    surface = std::make_unique<CANVAS>();
    surface->Attach(GetSafeHwnd());
    PaintMetricsOverlay(*surface, 3);
    PaintKerningOverlay(*surface, 0x10);
  }
  caret = index;
  if (caret < 0) caretAfter = 0;
  // Without a caret the previous line is kept. Either way it is capped at the last line of the
  // layout.
  int32_t line = caret >= 0 ? layout[caret].line : caretLine;
  line = std::min(line, layoutCount > 0 ? layout[layoutCount - 1].line : 0);
  // A caret after a final line break stands on the empty line below it, one past the break's own
  // line.
  if (caret >= 0 && caretAfter && layout[caret].glyphIndex == kRunLineBreak && caret == layoutCount - 1) line++;
  CollectRelatedGlyphs();
  const bool lineChanged = line != caretLine;
  if (lineChanged) {
    caretLine = line;
    if (stripShown) InvalidateStrip();
    if (measurementLine || (view.layers & 0x1000) || ((view.layers & 0x40000) && font != nullptr && font->guides))
      InvalidateTextArea();
  }
  if (mode == KERNING_MODE && showReferences) InvalidateTextArea();
  // MoveCaret passes 4 for its quiet moves. Bit 1 also silences the frame notifications further
  // down.
  if (mode == TEXT_MODE && !(flags & 5)) {
    if (caret >= 0) {
      textCaretVisible = 0;
      ShowTextCaret();
    } else if (textCaretVisible) {
      textCaretVisible = 0;
      InvalidateTextArea();
    }
  }
  if (surface) {
    PaintMetricsOverlay(*surface, 3);
    PaintKerningOverlay(*surface, 0x10);
    surface->Detach();
  }
  const bool quiet = (flags & 1) != 0;
  // The 0x10 bit and the separate notification with 32 are added only for non-quiet calls. In text
  // mode, a quiet call notifies nothing.
  WPARAM bits = mode == METRICS_MODE ? 3 : mode == KERNING_MODE ? 7 : 0;
  if (!quiet) bits |= 0x10;
  if (bits != 0) NotifyFrame(bits, 0);
  if (!quiet) NotifyFrame(32, 0);
  // Relayout is needed only when EnsureVisible reports that the view moved.
  if (caret >= 0 && EnsureVisible(caret)) Relayout();
  if (tableShown) {
    // This is the number of columns that fit, at least one. For example, a client width of 430
    // with 40-pixel columns gives 10.
    const int32_t visible = std::max((ClientRect().right - 30) / kTableColumnWidth, 1);
    // In kerning mode the pair's right glyph must also be visible, so the column that has to fit
    // is caret+1.
    const int32_t current = mode == KERNING_MODE && caret >= 0 ? caret + 1 : caret;
    // For example, with the first column 0, 10 visible columns and current 12, the first column
    // becomes 3, which makes column 12 the last one shown.
    if (caret < 0)
      firstTableColumn = 0;
    else if (caret < firstTableColumn)
      firstTableColumn = caret;
    else if (current >= firstTableColumn + visible)
      firstTableColumn = std::max(current - visible + 1, 0);
    if (IsCreated()) {
      RECT table{0, tableY, ClientRect().right, tableY + tableHeight};
      InvalidateRect(&table, FALSE);
    }
  }
  // The main window hears of a selection change on every call that gets past the checks, even if
  // the caret stayed where it was.
  SendToMain(QVGLYPHS_SELCHANGED, 1, 0);
}

LRESULT WPREVIEW::NotifyFrame(WPARAM bits, LPARAM record) {
  // The frame's reply is returned. The result is 0 when the window is not created or has no
  // parent.
  CWnd* frame = IsCreated() ? GetParent() : nullptr;
  return frame != nullptr ? frame->SendMessage(QVMETRICS_UPDATE, bits, record) : 0;
}

void WPREVIEW::MoveCaret(int32_t index, int32_t after, int32_t ignoreShift, int32_t quiet) {
  // The anchor is the caret boundary before the move: the item index, plus one when the caret is
  // after the item. For example, caret 4 with the after flag gives boundary 5.
  const int32_t anchor = caret + (caretAfter ? 1 : 0);
  caretAfter = after;
  SetCaret(index, quiet ? 4 : 0);
  // SetCaret must run first, because ExtendSelection reads the new caret as the moving end.
  // Passing -1 ignores Shift, so the selection collapses.
  ExtendSelection(anchor, ignoreShift ? -1 : (KeyDown(VK_SHIFT) ? MK_SHIFT : 0));
}

// The selection is a half-open range of caret boundaries [selectionStart, selectionEnd). Here a is
// the boundary before the move, and e is the one after it.
void WPREVIEW::ExtendSelection(int32_t a, int32_t mouseFlags) {
  const bool shift = mouseFlags >= 0 && (mouseFlags & MK_SHIFT);
  const int32_t e = caret + (caretAfter ? 1 : 0);
  const int32_t oldStart = selectionStart, oldEnd = selectionEnd;
  // Without Shift, or with no caret, any selection is dropped.
  if (!shift || caret < 0) {
    selectionStart = selectionEnd = -1;
  } else if (selectionStart >= 0 && selectionEnd >= selectionStart) {
    // The anchor was at the start, so the start moves. If the new boundary crosses the end, the
    // old end becomes the start. For example, with selection 2..5 and anchor 2, moving to 7 gives
    // 5..7. Landing exactly on the end leaves an empty 5..5.
    if (a == selectionStart) {
      if (e < selectionStart)
        selectionStart = e;
      else if (e >= selectionEnd) {
        selectionStart = selectionEnd;
        selectionEnd = e;
      } else
        selectionStart = e;
    } else {
      // The end moves, in mirror image. For example, with selection 2..5 and anchor 5, moving to 1
      // gives 1..2.
      if (e > selectionEnd)
        selectionEnd = e;
      else if (e <= selectionStart) {
        selectionEnd = selectionStart;
        selectionStart = e;
      } else
        selectionEnd = e;
    }
  } else if (e != a) {
    selectionStart = std::min(a, e);
    selectionEnd = std::max(a, e);
  }
  if ((oldStart != selectionStart || oldEnd != selectionEnd) && IsCreated()) InvalidateTextArea();
}

// ---- Text edits ---------------------------------------------------------------------

void WPREVIEW::ReplaceGlyph(int32_t g, int32_t insert, int32_t caretFlags) {
  // g means: -2 deletes before the caret (Backspace), -1 deletes at the caret, and a glyph inserts
  // it when insert is set or replaces otherwise. An empty text-mode run accepts an insert even
  // without a caret.
  const bool emptyInsert = mode == TEXT_MODE && layoutCount == 0 && g >= 0 && insert;
  if (caret < 0 && !emptyInsert) return;
  // A replacement in kerning mode changes the pair's right glyph.
  int32_t p = mode == KERNING_MODE ? caret + 1 : caret;
  int32_t newCaret = caret;
  const bool hasSelection = selectionStart >= 0 && selectionEnd > selectionStart;
  if (g == -2) {
    // Backspace removes the item before the caret boundary. That is the caret's own item when the
    // caret is after it, otherwise the one before. At the very start with no selection there is
    // nothing to remove.
    p = caretAfter ? caret : caret - 1;
    if (p < 0 && !hasSelection) return;
  } else if (g == -1) {
    p = caret;
    // Delete after the last item has nothing to remove.
    if (!hasSelection && caretAfter && caret == layoutCount - 1) return;
  } else if (g >= 0 && insert) {
    if (emptyInsert) {
      p = 0;
      caretAfter = 1;
      newCaret = 0;
    } else {
      p = caretAfter ? caret + 1 : caret;
      newCaret = caret + 1;
    }
  } else if (g < 0) {
    return;
  }
  // The record lives on the stack. This works because the frame handles it inside a synchronous
  // send. The view then rebuilds its sequence and layout.
  METRICS_TEXT_EDIT record{g < 0 ? -1 : g, p, selectionStart, selectionEnd, g >= 0 && insert ? 1 : 0};
  NotifyFrame(64, LPARAM(&record));
  // The selection start and caret are saved first, because the selection is cleared and the layout
  // changes below.
  const int32_t s = hasSelection ? selectionStart : -1, c = caret;
  const int32_t after = caretAfter;
  RebuildSequence();
  Relayout();
  CollectRelatedGlyphs();
  UpdateScrollBars(1, 0);
  selectionStart = selectionEnd = -1;
  const int32_t n = layoutCount;
  if (g >= 0 && insert) {
    // The caret lands on the inserted item. For example, caret 3 with the after flag inserts at 4
    // and moves the caret to 4. Typing over a selection starting at 2 puts the caret on 3.
    SetCaret(s >= 0 ? s + 1 : newCaret, caretFlags);
  } else if (g >= 0) {
    // A replacement keeps the caret, clamped to the new item count.
    caret = std::min(caret, n - 1);
    SetCaret(caret, caretFlags);
  } else {
    const int32_t base = s >= 0 ? s : c;
    // When the old caret was after an item and the new items c and c+1 share a line, the caret is
    // restated in the before form: Backspace keeps base, and Delete uses base+1.
    if (after && c < n - 1 && c + 1 < n && layout[c].line == layout[c + 1].line) {
      caretAfter = 0;
      SetCaret(g == -2 ? base : base + 1, caretFlags);
    } else {
      // The after flag stays: deleting the last glyph of a line leaves the
      // caret after the glyph before it, that is before the next item.
      int32_t target = s >= 0 ? s : (g == -2 ? c - 1 : c);
      // Past the end, the caret goes after the last item. Before the start, it goes to the first
      // item, or to -1 when the run is now empty.
      if (target >= n) {
        target = n - 1;
        caretAfter = 1;
      }
      if (target < 0) {
        target = n > 0 ? 0 : -1;
        caretAfter = 0;
      }
      SetCaret(target, caretFlags);
    }
  }
  NotifyFrame(0x17, 0);
  if (IsCreated()) Invalidate(FALSE);
  SendToMain(QVGLYPHS_SELCHANGED, 1, 0);
}

void WPREVIEW::TypeGlyphChar(int32_t code, int32_t insert) {
  if (font == nullptr || caret < 0) return;
  // A code with no glyph types nothing.
  const int32_t g = font->GlyphForCode(code);
  if (g >= 0) ReplaceGlyph(g, insert, 0);
}

void WPREVIEW::TypeGlyphName(const char* letters, int32_t insert) {
  if (font == nullptr || letters == nullptr || letters[0] == 0) return;
  const size_t n = std::strlen(letters);
  // A single letter is taken as a character code, not a name.
  if (n == 1) {
    TypeGlyphChar(static_cast<unsigned char>(letters[0]), insert);
    return;
  }
  int32_t exact = -1, prefix = -1;
  // The loop stops at the first exact name match. Otherwise prefix ends as the last glyph whose
  // name begins with the letters. For example, "ab" with "abc" at glyph 2 and "abd" at glyph 7
  // picks 7.
  for (int32_t i = 0; i < font->GlyphCount() && exact < 0; i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (g == nullptr || g->name == nullptr || std::strncmp(g->name, letters, n) != 0) continue;
    if (g->name[n] == 0) exact = i;
    prefix = i;
  }
  const int32_t found = exact >= 0 ? exact : prefix;
  if (found < 0) {
    // No name begins so: the last character alone.
    typeAhead_[0] = letters[n - 1];
    typeAhead_[1] = 0;
    TypeGlyphChar(static_cast<unsigned char>(typeAhead_[0]), insert);
    return;
  }
  ReplaceGlyph(found, insert, 0);
}

void WPREVIEW::OnChar(UINT code, UINT, UINT) {
  if (font == nullptr) return;
  // Text mode accepts the space. Other modes take only codes above it.
  if (caret >= 0 && code >= (mode == TEXT_MODE ? 0x20u : 0x21u)) {
    // Text mode inserts unless Alt is held. With Alt, or in other modes, each key replaces the
    // glyph at the caret.
    const bool insert = mode == TEXT_MODE && !KeyDown(VK_MENU);
    const DWORD now = GetTickCount();
    size_t length = std::strlen(typeAhead_);
    // A character the 8-bit buffer cannot hold starts a new run.
    const bool byte = code < 256;
    // The run restarts on every insert, after more than 1000 ms without typing, for a character
    // above 255, or when the buffer is full. The unsigned tick difference stays correct across the
    // counter's wraparound. For example, in metrics mode, "a" then "b" within a second looks up
    // "ab".
    if (insert || now - lastTyped_ > 1000 || !byte || length >= sizeof typeAhead_ - 1) length = 0;
    lastTyped_ = now;
    if (!byte) {
      typeAhead_[0] = 0;
      TypeGlyphChar(int32_t(code), insert);
      return;
    }
    typeAhead_[length] = char(code);
    typeAhead_[length + 1] = 0;
    // The whole run so far is looked up again, so each key refines the glyph chosen at the caret.
    TypeGlyphName(typeAhead_, insert);
    return;
  }
  // With no caret, ReplaceGlyph accepts this only when the run is empty.
  if (caret < 0 && mode == TEXT_MODE && code > 31) {
    const int32_t g = font->GlyphForCode(int32_t(code));
    if (g >= 0) ReplaceGlyph(g, 1, 0);
  }
}

void WPREVIEW::NextGlyphAtCaret() {
  if (font == nullptr || caret < 0) return;
  // In kerning mode the pair's right glyph is the one changed. It is replaced by the font's next
  // glyph.
  const int32_t at = mode == KERNING_MODE ? caret + 1 : caret;
  if (at >= layoutCount) return;
  ReplaceGlyph(font->NextGlyph(layout[at].glyphIndex), 0, 0);
}

void WPREVIEW::PrevGlyphAtCaret() {
  if (font == nullptr || caret < 0) return;
  // This mirrors NextGlyphAtCaret, using the font's previous glyph.
  const int32_t at = mode == KERNING_MODE ? caret + 1 : caret;
  if (at >= layoutCount) return;
  ReplaceGlyph(font->PreviousGlyph(layout[at].glyphIndex), 0, 0);
}

void WPREVIEW::InsertRightGlyphCopy() {
  // Another copy of the pair's right glyph goes in through ReplaceGlyph's insert path.
  if (mode != KERNING_MODE || caret < 0 || caret + 1 >= layoutCount) return;
  ReplaceGlyph(layout[caret + 1].glyphIndex, 1, 0);
}

// ---- Metrics and kerning steps ---------------------------------------------------

void WPREVIEW::ClearPairMarker(int32_t index) {
  // Those marker values are reset to 0 because StepMetrics adds the step to these fields right
  // after this call. Otherwise the step would be added to the marker.
  if (index < 0 || index >= sequenceCount) return;
  if (sequence[index].kernX == kRunNoKerning) sequence[index].kernX = 0;
  if (sequence[index].reserved1 == kSlotOwnPairUnset) sequence[index].reserved1 = 0;
}

// tag -1 skips the undo point, which OnKeyDown uses for key repeats. In metrics mode the outline
// or advance of the caret glyph moves. In kerning mode the pair's value moves.
void WPREVIEW::StepMetrics(int16_t dx, int16_t dy, int32_t ctrl, int32_t, int32_t tag, int32_t bothSides) {
  if (font == nullptr || caret < 0 || caret >= layoutCount) return;
  const int32_t g0 = layout[caret].glyphIndex;
  GLYPH* glyph = font->GetGlyph(g0);
  if (glyph == nullptr) return;
  const bool alt = KeyDown(VK_MENU);
  // The master index is held to the valid range.
  const int32_t m = std::clamp(currentMaster, 0, WEIGHTVECTOR::kMaxMasters - 1);
  if (mode == METRICS_MODE) {
    if (dx == 0 && dy == 0) return;
    if (tag >= 0) {
      SendToMain(QVGLYPH_SAVEUNDO, WPARAM(g0), LPARAM(tag));
      SaveReferrers(g0, tag);
    }
    // The shift and advance change work on the swapped arrangement. The second swap restores it.
    const bool swapped = glyph->maskEditing != 0;
    if (swapped) glyph->SwapWithMask(0);
    glyph->FreeHintedCache();
    EXARRAY<int32_t> changed;
    if (bothSides) {
      // The outline moves half the step, so both side bearings change equally. For a step of one
      // unit, the outline moves only when the advance is odd. For example, advance 501 with +1
      // moves the outline by 1 and gives 502, while advance 500 gives 501 with no move. A step of
      // 4 moves the outline by 2.
      const int32_t moveX = std::abs(dx) == 1 ? ((glyph->advance[m].x & 1) ? dx : 0) : dx / 2;
      if (moveX != 0 || dy != 0) glyph->ShiftAll(m, SHORTPOINT(moveX, 0), 0, font->glyphs, &changed);
      glyph->advance[m].x = int16_t(glyph->advance[m].x + dx);
    } else {
      // A plain step shifts the outline only. Alt changes only the advance. Ctrl does both.
      if (!alt) glyph->ShiftAll(m, SHORTPOINT(dx, dy), 0, font->glyphs, &changed);
      if (ctrl || alt) glyph->advance[m].x = int16_t(glyph->advance[m].x + dx);
    }
    if (swapped) glyph->SwapWithMask(0);
    font->SetModified(1);
    // The caller updates the caret glyph itself, so only the other glyphs ShiftAll reports are
    // sent here.
    for (int32_t i = 0; i < changed.count; i++)
      if (changed.data[i] != g0) SendToMain(QVGLYPH_UPDATE, WPARAM(changed.data[i]), LPARAM(font));
    return;
  }
  if (mode != KERNING_MODE || dx == 0 || caret + 1 >= layoutCount) return;
  const int32_t l0 = g0, r0 = layout[caret + 1].glyphIndex;
  if (font->GetGlyph(r0) == nullptr) return;
  // The new pair value is the laid-out value plus the step.
  const int32_t v = layout[caret].kernX + dx;
  int32_t l = l0, r = r0;
  // Class keys are used only when classes are loaded, dependences are not locked and the slot
  // carries the class-left flag.
  if (!glyphClassTable.empty() && lockDependences == 0 && (sequence[caret].flags & SLOT_CLASS_LEFT)) {
    l = ClassKey(l0, 0);
    r = ClassKey(r0, 1);
  }
  // A glyph-level exception under a class pair is either kept as the target, by option, or removed
  // under its own undo point.
  if (l != l0 || r != r0) {
    GLYPH* left0 = font->GetGlyph(l0);
    const int32_t exception = left0->FindKerningPair(r0);
    if (exception >= 0) {
      if (GlobalOptions().PreviewKeepExceptions) {
        l = l0;
        r = r0;
      } else {
        SendToMain(QVGLYPH_SAVEUNDO, WPARAM(l0), 10001);
        RemovePair(*font->GetGlyph(l0), exception);
        SendToMain(QVGLYPH_UPDATE, WPARAM(l0), LPARAM(font));
      }
    }
  }
  GLYPH* left = font->GetGlyph(l);
  if (left == nullptr) return;
  if (tag >= 0) SendToMain(QVGLYPH_SAVEUNDO, WPARAM(l), LPARAM(tag));
  // A zero value with one master and no classes removes the pair and marks the slot as having no
  // kerning.
  if (v == 0 && left->masterCount == 1 && font->classes.count == 0) {
    layout[caret].kernX = 0;
    sequence[caret].kernX = sequence[caret].reserved1 = kRunNoKerning;
    RemovePair(*left, left->FindKerningPair(r));
  } else {
    // The seed is looked up before the markers are cleared.
    const int16_t* seed = FindClassPair(caret);
    ClearPairMarker(caret);
    // The layout and sequence copies are stepped as well, so the view shows the new value without
    // a rebuild.
    layout[caret].kernX += dx;
    sequence[caret].kernX += dx;
    sequence[caret].reserved1 += dx;
    left->SetKerningPair(r, v, m, 0, seed);
  }
  font->SetModified(1);
  font->kerning_modified = 1;
  NotifyFrame(4, 0);
}

// The composites placing the glyph keep their look when it moves (their
// components move back): their states join the glyph's undo step.
void WPREVIEW::SaveReferrers(int32_t glyph, int32_t tag) {
  if (font == nullptr || font->undo == nullptr) return;
  int32_t group = 0;
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    if (g == nullptr || i == glyph || !g->HasComponentOf(glyph)) continue;
    // The undo group is created only when a first referrer is found, and the moved glyph joins it
    // before any referrer does.
    if (group == 0) {
      group = font->undo->NewGroup();
      font->undo->JoinGroup(glyph, group);
    }
    font->undo->SaveState(nullptr, g, i, tag);
    font->undo->JoinGroup(i, group);
  }
}

// ---- Keys and wheel ------------------------------------------------------------------

void WPREVIEW::CaretLeftText() {
  // From after an item the caret moves before the same item, which is one boundary to the left.
  if (caretAfter) {
    MoveCaret(caret, 0, 0, 0);
  } else if (caret > 0) {
    // At a wrapped line start, the caret goes after the previous glyph, so the line's end is a
    // stop of its own. After a line break item it goes before it.
    const bool toLineEnd = IsLineStart(caret) && layout[caret - 1].glyphIndex >= 0;
    MoveCaret(caret - 1, toLineEnd ? 1 : 0, 0, 0);
  }
}

void WPREVIEW::CaretRightText() {
  if (caret < 0) return;
  if (!caretAfter) {
    // At a wrapped line end, or at the last item, the caret first takes the after form. A line
    // break item is stepped over directly.
    if (caret < layoutCount - 1 && (!IsLineEnd(caret, 1) || layout[caret].glyphIndex == kRunLineBreak))
      MoveCaret(caret + 1, 0, 0, 0);
    else
      MoveCaret(caret, 1, 0, 0);
  } else if (caret < layoutCount - 1) {
    MoveCaret(caret + 1, 0, 0, 0);
  }
}

int32_t WPREVIEW::EndTarget(bool ctrl) const {
  // Without Ctrl and off the last line, this is the last item of the caret's line. Otherwise it is
  // the run's last item, or -1 when the run is empty.
  if (layoutCount == 0) return -1;
  if (!ctrl && caret >= 0 && layout[caret].line != layout[layoutCount - 1].line) {
    int32_t i = caret;
    while (i + 1 < layoutCount && layout[i + 1].line == layout[caret].line) i++;
    return i;
  }
  return layoutCount - 1;
}

void WPREVIEW::OnKeyDown(UINT key, UINT, UINT) {
  if (font == nullptr) return;
  const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  // Shift uses the option's step, Ctrl in kerning mode uses 100, and any other case uses 1.
  const int32_t step = shift ? GlobalOptions().Shift10 : (ctrl && mode == KERNING_MODE ? 100 : 1);
  const bool alternative = GlobalOptions().PreviewAlternativeArrows != 0;
  // The first key-down of a held run gets the tag. Repeats get -1, so one undo point covers the
  // whole run until OnKeyUp resets it.
  auto runTag = [&](int32_t first) {
    const int32_t tag = keyStepRunning ? -1 : first;
    keyStepRunning = 1;
    return tag;
  };
  auto stepAndUpdate = [&](int16_t dx, int16_t dy, int32_t tag, int32_t both) {
    if (caret < 0) return;
    const int32_t g = layout[caret].glyphIndex;
    StepMetrics(dx, dy, ctrl, shift, tag, both);
    SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(font));
  };
  const bool text = mode == TEXT_MODE;
  switch (key) {
    case VK_BACK:
      if (text) ReplaceGlyph(-2, 0, 0);
      break;
    case VK_RETURN:
      if (text) {
        // Enter needs a caret past the run's start: no caret, and caret 0 before the first item,
        // are refused.
        if (caret <= 0 && !(caret == 0 && caretAfter)) break;
        METRICS_TEXT_EDIT record{-2, caret + (caretAfter ? 1 : 0), selectionStart, selectionEnd, 1};
        NotifyFrame(64, LPARAM(&record));
        const int32_t s = selectionStart >= 0 && selectionEnd > selectionStart ? selectionStart : -1;
        const int32_t c = caret;
        RebuildSequence();
        Relayout();
        CollectRelatedGlyphs();
        UpdateScrollBars(1, 1);
        caretAfter = 0;
        selectionStart = selectionEnd = -1;
        // The caret goes to the item after the old position. If that is a final line break, the
        // caret goes after it.
        const int32_t target = (s >= 0 ? s : c) + 1;
        caretAfter = target == layoutCount - 1 && layout[target].glyphIndex == kRunLineBreak ? 1 : 0;
        SetCaret(target, 0);
        NotifyFrame(0x17, 0);
        if (IsCreated()) Invalidate(FALSE);
      } else if (caret >= 0) {
        NotifyFrame(0, 0);
        if (CWnd* frame = IsCreated() ? GetParent() : nullptr)
          frame->SendMessage(QVGLYPH_EDIT, WPARAM(layout[caret].glyphIndex), 0);
      }
      break;
    case VK_ESCAPE:
      MoveCaret(-1, 0, 0, 0);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      const int32_t d = key == VK_PRIOR ? -1 : 1;
      if (text) {
        int32_t after = 0;
        // Page keys move two lines in text mode. A negative count means earlier lines.
        const int32_t i = PositionOnOtherLine(2 * d, &after);
        if (i >= 0) MoveCaret(i, after, 0, 0);
      } else if (mode == KERNING_MODE) {
        // With no caret, PageUp searches from the end and PageDown from the first pair.
        for (int32_t k = (caret < 0 ? (d < 0 ? layoutCount - 1 : -1) : caret) + d; k >= 0 && k < layoutCount - 1; k += d)
          if (layout[k].glyphIndex >= 0 && layout[k + 1].glyphIndex >= 0) {
            SetCaret(k, 0);
            break;
          }
      } else {
        for (int32_t k = (caret < 0 ? (d < 0 ? layoutCount : -1) : caret) + d; k >= 0 && k < layoutCount; k += d)
          if (layout[k].glyphIndex >= 0) {
            SetCaret(k, 0);
            break;
          }
      }
      break;
    }
    case VK_HOME: {
      int32_t target = 0;
      // Home goes to the start of the caret's line. With Ctrl, or on the first line, it goes to
      // item 0. Already before the line's first item, it does nothing.
      if (!ctrl && caret >= 0 && layout[caret].line != layout[0].line) {
        target = caret;
        while (target > 0 && layout[target - 1].line == layout[caret].line) target--;
        if (target == caret && !caretAfter) break;
      }
      if (layoutCount > 0) MoveCaret(target, 0, 0, 0);
      break;
    }
    case VK_END: {
      int32_t target = EndTarget(ctrl);
      if (target < 0) break;
      if (text) {
        // The caret goes after the last item, or before it when that item is a line break.
        MoveCaret(target, layout[target].glyphIndex == kRunLineBreak ? 0 : 1, 0, 0);
      } else if (mode == METRICS_MODE) {
        while (target > 0 && layout[target].glyphIndex < 0) target--;
        MoveCaret(target, 0, 0, 0);
      } else if (mode == KERNING_MODE) {
        // This finds the last pair of two glyphs that starts before target.
        for (int32_t k = target - 1; k >= 0; k--)
          if (layout[k].glyphIndex >= 0 && layout[k + 1].glyphIndex >= 0) {
            MoveCaret(k, 0, 0, 0);
            break;
          }
      } else {
        MoveCaret(target, 0, 0, 0);
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = key == VK_LEFT;
      if (text) {
        // For right-to-left runs the arrows are swapped.
        if (left != (rightToLeft != 0))
          CaretLeftText();
        else
          CaretRightText();
      } else if (caret >= 0) {
        // Outside text mode, left and right arrows step the metrics or kerning, with undo tag 0
        // for metrics and 10001 for kerning.
        stepAndUpdate(int16_t(left ? -step : step), 0, runTag(mode == METRICS_MODE ? 0 : 10001), 0);
      }
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      const int32_t d = key == VK_UP ? 1 : -1;
      // Bit 0 carries the direction and 0x8000 carries Ctrl.
      if (mode == KERNING_MODE) {
        if (CWnd* frame = IsCreated() ? GetParent() : nullptr)
          frame->SendMessage(QVFRAME_NOTIFY, 2031, (d > 0 ? 1 : 0) | (ctrl ? 0x8000 : 0));
      } else if (!ctrl && !alternative) {
        int32_t after = 0;
        // Up gives -1, moving to an earlier line, the same sign PageUp uses.
        const int32_t i = PositionOnOtherLine(-d, &after);
        if (i >= 0) MoveCaret(i, after, 0, 0);
      } else if (text) {
        if (caret >= 0) SendToMain(QVGLYPH_UPDATE, WPARAM(layout[caret].glyphIndex), LPARAM(font));
      } else if (caret >= 0) {
        // The alternative arrows widen the glyph on both sides, with Up growing it. Otherwise the
        // outline moves vertically.
        if (alternative)
          stepAndUpdate(int16_t(d * step), 0, runTag(0), 1);
        else
          stepAndUpdate(0, int16_t(d * step), runTag(0), 0);
      }
      break;
    }
    default:
      break;
  }
}

void WPREVIEW::OnKeyUp(UINT, UINT, UINT) {
  // Any key release ends the run, so the next key-down takes a fresh undo point. A kerning run
  // also notifies the frame once.
  if (keyStepRunning && mode == KERNING_MODE) NotifyFrame(8, 0);
  keyStepRunning = 0;
}

BOOL WPREVIEW::OnMouseWheel(UINT flags, int16_t delta, POINT) {
  // Ctrl with the wheel sends the parent one of two commands, picked by the wheel direction.
  if (flags & MK_CONTROL) {
    if (CWnd* frame = IsCreated() ? GetParent() : nullptr)
      frame->SendMessage(WM_COMMAND, delta > 0 ? 32863 : 32864, 0);
    return TRUE;
  }
  // Alt with the wheel in kerning mode steps the pair value. Wheel forward lowers it.
  if (KeyDown(VK_MENU) && caret >= 0 && mode == KERNING_MODE) {
    const int32_t l = layout[caret].glyphIndex;
    if (font == nullptr || font->GetGlyph(l) == nullptr) return TRUE;
    const int32_t step = (flags & MK_SHIFT) ? GlobalOptions().Shift10 : 1;
    // One undo point per notch: the step takes it.
    StepMetrics(int16_t(delta > 0 ? -step : step), 0, 0, (flags & MK_SHIFT) != 0, 10001, 0);
    SendToMain(QVGLYPH_UPDATE, WPARAM(l), LPARAM(font));
    return TRUE;
  }
  // Otherwise the wheel scrolls by a page: Shift scrolls horizontally, and forward goes up or
  // left.
  ScrollPage((flags & MK_SHIFT) != 0, delta > 0 ? -1 : 1);
  return TRUE;
}

void WPREVIEW::ScrollPage(bool horizontal, int32_t direction) {
  const WPARAM code = direction < 0 ? SB_PAGEUP : SB_PAGEDOWN;
  if (horizontal)
    OnHScrollMessage(code, 0);
  else
    OnVScrollMessage(code, 0);
}
