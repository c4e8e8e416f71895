// The one floating note window of the program, shared by every glyph
// window, in which a canvas note (a text pinned to a point of a glyph) is
// edited. The window remembers which note it edits by place (font, glyph
// index, note index), never by a pointer into the glyph's notes, so that
// the notes may change, or the font close, while it is open; the text is
// applied when the window closes, when it is opened on another note and
// when its canvas goes to another glyph.
#pragma once
#include <cstdint>
#include <string>

#include "model/geometry/point.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi_types.h"

class CEditWnd;
class CNoteDlg;
class FONT;

struct NOTE_TARGET {
  FONT* font = nullptr;  // looked up among the open fonts before use
  int32_t glyph = -1;
  int32_t note = -1;     // -1: a new note
  SHORTPOINT at;         // a new note's place, the same in every master
};

// The text applied to the note the target names, as one undo step of its
// glyph (QVGLYPH_SAVEUNDO, then QVGLYPH_CHANGED to the main window): an
// empty text deletes that note and no other, a changed text replaces it,
// a non-empty text for a new note adds one. False, nothing changed, when
// the text changes nothing or the font, glyph or note is gone.
bool ApplyNoteText(const NOTE_TARGET& target, const std::string& text);

// Opens the window at the screen point on the target, applying first the
// text of a note it shows. Made on first use, owned by the main window.
void OpenNoteWindow(const NOTE_TARGET& target, POINT screen);
// The target of the window while it is shown, else null.
const NOTE_TARGET* ShownNoteTarget();
// Hides the window and applies its text (nothing when it is hidden).
void ApplyNoteWindow();
// The text in the window's field.
std::string NoteWindowText();
void SetNoteWindowText(const std::string& text);
// Destroys the window (the main window's end; tests).
void DestroyNoteWindow();

// The glyph note (one text per glyph) from the canvas. Its icon's square
// in client pixels: 10 by 10, the right edge 2 pixels inside the client's,
// the top 2 pixels below the line the canvas draws along its top.
RECT GlyphNoteIcon(const CEditWnd& canvas);
// Whether the client point lies on the icon of a glyph that has a note.
bool OnGlyphNoteIcon(const CEditWnd& canvas, POINT client);
// The glyph's note in the note dialog, at the client's top-right corner
// 10 pixels down (at the pointer when that is more than 30 pixels away on
// either axis). quick: shown only; otherwise a changed text is stored as
// one undo step of the glyph.
void EditGlyphNote(CEditWnd& canvas, int32_t quick);
