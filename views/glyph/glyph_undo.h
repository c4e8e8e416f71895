// Undo and Redo of single glyphs through their font's undo buffer, shared
// by the glyph window (the glyph it shows) and the font window (the glyphs
// of the selected cells), and the command ids both answer.
#pragma once
#include <cstdint>

#include "model/containers/exarray.h"
#include "platform/core/window.h"

class FONT;
class GLYPH;

// Undo and Redo: each has two ids that behave alike (the menu and the keys
// use the first).
inline constexpr UINT ID_EDIT_UNDO = 32853;
inline constexpr UINT ID_EDIT_UNDO_ALT = 57643;
inline constexpr UINT ID_EDIT_REDO = 32854;
inline constexpr UINT ID_EDIT_REDO_ALT = 57644;

inline bool IsUndoCommand(UINT id) { return id == ID_EDIT_UNDO || id == ID_EDIT_UNDO_ALT; }
inline bool IsRedoCommand(UINT id) { return id == ID_EDIT_REDO || id == ID_EDIT_REDO_ALT; }

// One step of a glyph taken from the font's undo buffer.
struct GLYPH_UNDO_STEP {
  GLYPH* snapshot = nullptr;  // the state to restore, owned by the caller; null: nothing
  int32_t kind = 0;           // the undo kind the step was recorded with
  uint16_t changes = 0;       // change bits of the font context the step wrote back
  EXARRAY<int32_t> others;    // glyphs of the same gesture, restored already
};

// Takes the glyph's step back (redo false) or forward from the buffer into
// *step. The glyph is the font's glyph at the index (may be null). A step
// that cannot be read leaves the snapshot null and the buffer as it was.
void TakeGlyphUndoStep(FONT* font, int32_t index, bool redo, GLYPH_UNDO_STEP* step);

// The glyph takes the snapshot's contents. A step of a margin drag moves
// the composites that place the glyph the other way, so that they keep
// their look; their indexes are appended to *compensated.
void RestoreGlyphFromStep(FONT* font, GLYPH* glyph, const GLYPH* snapshot, int32_t kind,
                          EXARRAY<int32_t>* compensated);

// One undo step over several glyphs: each glyph's state is saved through
// the main frame (QVGLYPH_SAVEUNDO) and joins the step's group, so that
// undoing the step in any of them undoes it in all.
class GLYPH_UNDO_GROUP {
 public:
  explicit GLYPH_UNDO_GROUP(FONT& font) : font_(font) {}
  void Save(int32_t glyph);
  // The glyph and every composite whose components refer to it (they
  // move back when the glyph moves).
  void SaveWithReferrers(int32_t glyph);

 private:
  FONT& font_;
  int32_t group_ = 0;
};
