// The undo buffer of a font: a bounded history of glyph snapshots shared by
// all glyphs of the font. Before a glyph changes, its editor saves the
// glyph's state here (SaveState); undo and redo build a new glyph from a
// stored snapshot, which the caller copies into the font's glyph.
//
// Per glyph the records form a chain, oldest first. The newest record of a
// glyph carries the glyph's place in it (`undone`): -1 at the top (every
// record holds an earlier state; the present state is not stored), n after
// undo or redo (the glyph shows the state of its record at depth n, counting
// from the newest record, depth 0). Only the newest record of a glyph holds
// anything but -1. At most 256 records are kept for the whole font; the
// oldest goes first, whatever its glyph.
//
// Records follow their glyphs through every change of the glyph order
// (RemapGlyphs, SwapGlyphs, RemapOrDropGlyphs, DeleteGlyphRange).
//
// A gesture that changes several glyphs (a font guide whose move carries
// the nodes of every glyph along) keeps one step: each glyph's record of
// the state before the gesture carries the gesture's group, and undoing or
// redoing that step of one of them undoes or redoes it in the others whose
// history stands at the same step.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"

class FONT;
class GLYPH;

// Undo kinds, given with each save.
inline constexpr int32_t UNDO_KIND_PLAIN = 0;
inline constexpr int32_t UNDO_KIND_METRICS = 10001;       // metrics windows; a chain of their own
inline constexpr int32_t UNDO_KIND_MARGIN = 10002;        // the glyph window's margin tool
inline constexpr int32_t UNDO_KIND_SELECTION = 10003;     // selection only: not a modification
inline constexpr int32_t UNDO_KIND_TRUETYPE_FIX = 15555;  // the TrueType hinting tool's correction

// One stored step.
struct UNDO_RECORD {
  int32_t glyph;      // glyph index; -1 in a record that holds nothing
  int16_t kind;       // the undo kind of the save, or -1
  uint8_t* snapshot;  // owned (new[]): the undo snapshot of the glyph and its font context
  int32_t length;     // bytes of the snapshot
  int16_t undone;     // on a glyph's newest record: its place in the chain (see above)
  int32_t group;      // the gesture the record belongs with; 0 for none
};

class UNDO_BUFFER {
 public:
  static constexpr int32_t kCapacity = 256;

  int32_t count;                   // records in use, at positions 0 to count - 1
  UNDO_RECORD records[kCapacity];  // oldest first

  UNDO_BUFFER();
  ~UNDO_BUFFER();
  UNDO_BUFFER(const UNDO_BUFFER&) = delete;
  UNDO_BUFFER& operator=(const UNDO_BUFFER&) = delete;

  // Records the glyph (may be null) before a change. An index below 0 does
  // nothing. While the glyph is below the top of its chain nothing is
  // stored (the record it shows already holds the state before the change)
  // and the redo states above it are dropped. Every kind but
  // UNDO_KIND_SELECTION marks the glyph modified.
  void SaveState(FONT* font, GLYPH* glyph, int32_t glyphIndex, int32_t kind);
  // A new gesture group for SaveState and JoinGroup; never 0.
  int32_t NewGroup();
  // The glyph's record of its state before the change being made (its
  // newest record, after SaveState) joins the group.
  void JoinGroup(int32_t glyphIndex, int32_t group);
  // The glyph one step back, or null when there is nothing to restore. At
  // the top of the chain the present glyph (may be null) is stored first,
  // so that it can be redone. The font context of the restored step is
  // written back into the font; *changes (may be null) receives its change
  // bits. A snapshot that cannot be read gives null and leaves the buffer
  // and the font as they were. The caller owns the result.
  // When the step belongs to a group, the other glyphs of the group whose
  // next undo is that step are restored too, straight into the font's
  // glyphs, and their indexes are appended to *others (may be null).
  GLYPH* Undo(FONT* font, const GLYPH* glyph, int32_t glyphIndex, uint16_t* changes,
              EXARRAY<int32_t>* others = nullptr);
  // The glyph one step forward, or null; as Undo.
  GLYPH* Redo(FONT* font, int32_t glyphIndex, uint16_t* changes, EXARRAY<int32_t>* others = nullptr);
  // Whether Undo or Redo of the glyph would restore something; -2 asks for
  // the metrics window (FindMetricsUndo, FindMetricsRedo).
  bool CanUndo(int32_t glyphIndex) const;
  bool CanRedo(int32_t glyphIndex) const;
  // The record a metrics-window undo would restore, or -1; the metrics
  // window undoes the glyph of that record.
  int32_t FindMetricsUndo() const;
  // The newest record of the glyph a metrics-window redo applies to, or -1.
  int32_t FindMetricsRedo() const;

  // Removes every record of the glyph at position first or above (0 or
  // less: all of them).
  void Forget(int32_t glyphIndex, int32_t first);
  // Removes every metrics record of the glyph at position last or below
  // (all of them for a negative position); true when any was removed.
  bool DropMetrics(int32_t glyphIndex, int32_t last);
  // Frees every snapshot; count 0.
  void Clear();

  // Glyph-order upkeep. A table gives the new index by old index and holds
  // tableCount entries. Removals keep the order of the other records.
  // Every record takes its glyph's entry; records of glyphs past the
  // table keep their index.
  void RemapGlyphs(const int32_t* table, int32_t tableCount);
  // The records of a become records of b, and the reverse.
  void SwapGlyphs(int32_t a, int32_t b);
  // As RemapGlyphs, but records whose entry is negative, or whose glyph
  // lies past the table, are removed.
  void RemapOrDropGlyphs(const int32_t* table, int32_t tableCount);
  // Removes the records of glyphs first to last; records of later glyphs
  // move down by the range's length.
  void DeleteGlyphRange(int32_t first, int32_t last);

  // Position of the newest record of the glyph, or -1.
  int32_t FindLast(int32_t glyphIndex) const;
  // Position of the glyph's record at that depth (counting only metrics
  // records when asked), or -1.
  int32_t FindNth(int32_t glyphIndex, int32_t depth, bool metricsOnly) const;

 private:
  // Stores the glyph's snapshot as the newest record (nothing for a null
  // glyph or when the snapshot cannot be taken); a full buffer first drops
  // its oldest record, which goes to *evicted when asked for (else freed).
  // Answers whether a record was stored.
  bool Push(const FONT* font, const GLYPH* glyph, int32_t glyphIndex, int32_t kind,
            UNDO_RECORD* evicted);
  // Takes back the newest record, and puts an evicted one back in front.
  void Unpush(const UNDO_RECORD* evicted);
  // Frees and removes the records the predicate picks, closing the gaps.
  template <typename PICK>
  int32_t RemoveRecords(PICK pick);
  // One glyph's step back or forward, without its group.
  GLYPH* UndoOne(FONT* font, const GLYPH* glyph, int32_t glyphIndex, uint16_t* changes);
  GLYPH* RedoOne(FONT* font, int32_t glyphIndex, uint16_t* changes);
  // The group of the step Undo (Redo) of the glyph would take; 0 for none.
  int32_t NextUndoGroup(int32_t glyphIndex) const;
  int32_t NextRedoGroup(int32_t glyphIndex) const;
  // The other glyphs of the group whose next step back (forward) is in it.
  void GroupMembers(int32_t group, int32_t leader, bool undo, EXARRAY<int32_t>& members) const;
  // Each member a step back (forward), restored into the font.
  void FollowGroup(FONT* font, const EXARRAY<int32_t>& members, bool undo, EXARRAY<int32_t>* others);

  int32_t lastGroup_ = 0;
};
