/*
 * Keeps the font's bounded undo history as a fixed array of records, oldest first, each owning a
 * snapshot made by WriteUndoSnapshot and read back by ReadUndoSnapshot. SaveState adds to or trims
 * a glyph's chain. UndoOne and RedoOne move the `undone` marker on the glyph's newest record and
 * rebuild a glyph from the target record. Undo and Redo wrap them so that the other glyphs of a
 * group follow. Every removal goes through RemoveRecords, which closes gaps so records stay at
 * positions 0 to count - 1.
 */
#include "model/font/undo_buffer.h"

#include <cstring>

#include "model/font/font.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"

namespace {

// Unused slots and freed records hold this value, so a slot whose snapshot was handed elsewhere is
// never freed twice.
constexpr UNDO_RECORD kEmptyRecord = {-1, -1, nullptr, 0, -1, 0};

void FreeRecord(UNDO_RECORD* record) {
  delete[] record->snapshot;
  *record = kEmptyRecord;
}

}  // namespace

UNDO_BUFFER::UNDO_BUFFER() : count(0) {
  for (UNDO_RECORD& record : records) record = kEmptyRecord;
}

UNDO_BUFFER::~UNDO_BUFFER() { Clear(); }

void UNDO_BUFFER::Clear() {
  for (int32_t i = 0; i < count; i++) FreeRecord(&records[i]);
  count = 0;
}

// Removes records in one pass while keeping their order: kept is the next free slot, each survivor
// moves down to it, and its old slot is reset so that exactly one slot owns the snapshot. With
// count 4 and positions 1 and 2 picked, record 3 moves to 1, count becomes 2, and the answer is 2.
template <typename PICK>
int32_t UNDO_BUFFER::RemoveRecords(PICK pick) {
  int32_t kept = 0;
  int32_t removed = 0;
  for (int32_t i = 0; i < count; i++) {
    if (pick(i, records[i])) {
      FreeRecord(&records[i]);
      removed++;
    } else {
      if (kept != i) {
        records[kept] = records[i];
        records[i] = kEmptyRecord;
      }
      kept++;
    }
  }
  count = kept;
  return removed;
}

bool UNDO_BUFFER::Push(const FONT* font, const GLYPH* glyph, int32_t glyphIndex, int32_t kind,
                       UNDO_RECORD* evicted) {
  if (glyph == nullptr) return false;
  int32_t length = 0;
  uint8_t* snapshot = WriteUndoSnapshot(font, glyph, &length);
  if (snapshot == nullptr) return false;
  // When the buffer is full, the oldest record leaves. UndoOne takes it through evicted so that
  // Unpush can restore it if reading the snapshot fails.
  if (count == kCapacity) {
    if (evicted != nullptr)
      *evicted = records[0];
    else
      FreeRecord(&records[0]);
    std::memmove(&records[0], &records[1], sizeof(UNDO_RECORD) * (kCapacity - 1));
    count = kCapacity - 1;
  }
  // A new record starts at the top of its chain (undone -1) and in no group.
  records[count] = {glyphIndex, int16_t(kind), snapshot, length, -1, 0};
  count++;
  return true;
}

// Reverses the Push just made: frees the newest record, then shifts everything up one and puts the
// evicted record back at position 0, so count returns to its earlier value.
void UNDO_BUFFER::Unpush(const UNDO_RECORD* evicted) {
  if (count == 0) return;
  count--;
  FreeRecord(&records[count]);
  if (evicted != nullptr && evicted->snapshot != nullptr) {
    std::memmove(&records[1], &records[0], sizeof(UNDO_RECORD) * size_t(count));
    records[0] = *evicted;
    count++;
  }
}

int32_t UNDO_BUFFER::FindLast(int32_t glyphIndex) const {
  for (int32_t i = count - 1; i >= 0; i--)
    if (records[i].glyph == glyphIndex) return i;
  return -1;
}

// Depth 0 is the glyph's newest record; with metricsOnly, only metrics records are counted toward
// the depth.
int32_t UNDO_BUFFER::FindNth(int32_t glyphIndex, int32_t depth, bool metricsOnly) const {
  if (depth < 0) return -1;
  int32_t seen = 0;
  for (int32_t i = count - 1; i >= 0; i--) {
    const UNDO_RECORD& record = records[i];
    if (record.glyph != glyphIndex) continue;
    if (metricsOnly && record.kind != UNDO_KIND_METRICS) continue;
    if (seen == depth) return i;
    seen++;
  }
  return -1;
}

// Example: records at positions 3, 5 and 8 with undone 1 mean the glyph shows record 5. A plain
// save removes record 8 and sets record 5 to undone -1, so the next undo stores the present state
// and restores record 5.
void UNDO_BUFFER::SaveState(FONT* font, GLYPH* glyph, int32_t glyphIndex, int32_t kind) {
  if (glyphIndex < 0) return;
  const int32_t newest = FindLast(glyphIndex);
  const int32_t undone = newest >= 0 ? records[newest].undone : -1;
  if (undone < 0) {
    Push(font, glyph, glyphIndex, kind, nullptr);
  } else {
    // The glyph shows the state of its record at depth `undone`, which is
    // the state before this change: keep it and drop the redo states.
    const bool metrics = kind == UNDO_KIND_METRICS;
    const int32_t shown = FindNth(glyphIndex, undone, metrics);
    RemoveRecords([&](int32_t i, const UNDO_RECORD& r) {
      return r.glyph == glyphIndex && (shown < 0 || i > shown);
    });
    const int32_t top = FindLast(glyphIndex);
    if (top >= 0) records[top].undone = -1;
    // A change of any other kind also removes every metrics record of the glyph.
    if (!metrics) {
      RemoveRecords([&](int32_t, const UNDO_RECORD& r) {
        return r.glyph == glyphIndex && r.kind == UNDO_KIND_METRICS;
      });
    }
  }
  // The glyph is marked modified even when nothing was stored.
  if (glyph != nullptr && kind != UNDO_KIND_SELECTION) glyph->SetModified(1);
}

int32_t UNDO_BUFFER::NewGroup() {
  // Wraps from INT32_MAX to 1, so a group is never 0, which means none, and never negative.
  lastGroup_ = lastGroup_ == INT32_MAX ? 1 : lastGroup_ + 1;
  return lastGroup_;
}

void UNDO_BUFFER::JoinGroup(int32_t glyphIndex, int32_t group) {
  const int32_t newest = FindLast(glyphIndex);
  // Only a record at the top of its chain joins. After SaveState this is the record holding the
  // state before the change.
  if (newest >= 0 && records[newest].undone < 0) records[newest].group = group;
}

int32_t UNDO_BUFFER::NextUndoGroup(int32_t glyphIndex) const {
  const int32_t newest = FindLast(glyphIndex);
  if (newest < 0) return 0;
  const int32_t undone = records[newest].undone;
  // At the top, the record at depth 0 is the one UndoOne restores once it has pushed the present
  // state, which moves that record to depth 1.
  const int32_t target = FindNth(glyphIndex, undone < 0 ? 0 : undone + 1, false);
  return target >= 0 ? records[target].group : 0;
}

int32_t UNDO_BUFFER::NextRedoGroup(int32_t glyphIndex) const {
  const int32_t newest = FindLast(glyphIndex);
  if (newest < 0 || records[newest].undone <= 0) return 0;
  // The group sits on the record holding the state before the gesture, which is the record shown;
  // redoing from it passes over that gesture.
  const int32_t shown = FindNth(glyphIndex, records[newest].undone, false);
  return shown >= 0 ? records[shown].group : 0;
}

void UNDO_BUFFER::GroupMembers(int32_t group, int32_t leader, bool undo, EXARRAY<int32_t>& members) const {
  for (int32_t i = 0; i < count; i++) {
    const int32_t g = records[i].glyph;
    if (records[i].group != group || g == leader || g < 0) continue;
    bool seen = false;
    // Each glyph is collected once. It is collected only when its own next step belongs to this
    // group, so a glyph whose history has moved on is left alone.
    for (int32_t k = 0; k < members.count && !seen; k++) seen = members.data[k] == g;
    if (!seen && (undo ? NextUndoGroup(g) : NextRedoGroup(g)) == group) members.Append(&g, 1);
  }
}

void UNDO_BUFFER::FollowGroup(FONT* font, const EXARRAY<int32_t>& members, bool undo, EXARRAY<int32_t>* others) {
  for (int32_t k = 0; k < members.count; k++) {
    const int32_t j = members.data[k];
    GLYPH* present = font->GetGlyph(j);
    // Change bits are not collected for members.
    GLYPH* restored = undo ? UndoOne(font, present, j, nullptr) : RedoOne(font, j, nullptr);
    if (restored == nullptr) continue;
    if (present != nullptr) {
      present->Assign(restored);
      delete restored;
    } else if (j < font->GlyphCount()) {
      font->glyphs->data[j] = restored;
    } else {
      delete restored;
      continue;
    }
    if (others != nullptr) others->Append(&j, 1);
  }
}

GLYPH* UNDO_BUFFER::Undo(FONT* font, const GLYPH* glyph, int32_t glyphIndex, uint16_t* changes,
                         EXARRAY<int32_t>* others) {
  const int32_t group = NextUndoGroup(glyphIndex);
  EXARRAY<int32_t> members;
  if (group != 0 && font != nullptr) {
    GroupMembers(group, glyphIndex, true, members);
    // Every member keeps its present state before any state is restored,
    // so that the font context they keep is the one after the gesture.
    for (int32_t k = 0; k < members.count; k++) {
      const int32_t j = members.data[k];
      const int32_t newest = FindLast(j);
      // A member below its top already has its present state stored. Pushing with undone 0 does
      // what UndoOne would do, only earlier, so the member's next undo target stays the same
      // record.
      if (records[newest].undone >= 0) continue;
      if (Push(font, font->GetGlyph(j), j, records[newest].kind, nullptr)) records[FindLast(j)].undone = 0;
    }
  }
  GLYPH* restored = UndoOne(font, glyph, glyphIndex, changes);
  if (restored != nullptr && members.count > 0) FollowGroup(font, members, true, others);
  return restored;
}

GLYPH* UNDO_BUFFER::Redo(FONT* font, int32_t glyphIndex, uint16_t* changes, EXARRAY<int32_t>* others) {
  const int32_t group = NextRedoGroup(glyphIndex);
  EXARRAY<int32_t> members;
  if (group != 0 && font != nullptr) GroupMembers(group, glyphIndex, false, members);
  GLYPH* restored = RedoOne(font, glyphIndex, changes);
  if (restored != nullptr && members.count > 0) FollowGroup(font, members, false, others);
  return restored;
}

// Example: with the glyph's newest record at 7 and undone -1, the present state is pushed to 8,
// the record at depth 1 (position 7) is restored, and record 8 gets undone 1; the next undo
// targets depth 2.
GLYPH* UNDO_BUFFER::UndoOne(FONT* font, const GLYPH* glyph, int32_t glyphIndex, uint16_t* changes) {
  if (changes != nullptr) *changes = 0;
  if (count == 0) return nullptr;
  const int32_t newest = FindLast(glyphIndex);
  int32_t undone = newest >= 0 ? records[newest].undone : -1;
  bool pushed = false;
  UNDO_RECORD evicted = kEmptyRecord;
  if (undone < 0) {
    // At the top: keep the present state so that it can be redone.
    pushed = Push(font, glyph, glyphIndex, newest >= 0 ? records[newest].kind : -1, &evicted);
    undone = 0;
  }
  const int32_t target = FindNth(glyphIndex, undone + 1, false);
  if (target < 0) {
    FreeRecord(&evicted);
    return nullptr;
  }
  GLYPH* restored =
      ReadUndoSnapshot(font, records[target].snapshot, records[target].length, changes);
  if (restored == nullptr) {
    // Nothing was restored: the chain stays where it was.
    if (pushed) Unpush(&evicted);
    return nullptr;
  }
  // The snapshot was read, so the oldest record is gone for good.
  FreeRecord(&evicted);
  restored->undoSlot = records[target].kind;
  // Searched again because Push may have shifted positions; the newest record is now the one
  // pushed.
  records[FindLast(glyphIndex)].undone = int16_t(undone + 1);
  return restored;
}

GLYPH* UNDO_BUFFER::RedoOne(FONT* font, int32_t glyphIndex, uint16_t* changes) {
  if (changes != nullptr) *changes = 0;
  if (count == 0) return nullptr;
  const int32_t newest = FindLast(glyphIndex);
  if (newest < 0 || records[newest].undone <= 0) return nullptr;
  const int32_t undone = records[newest].undone;
  // Example: undone 1 restores depth 0, the present state stored by the first undo, and leaves
  // undone at 0, not -1, so that record stays as the state before the next change.
  const int32_t target = FindNth(glyphIndex, undone - 1, false);
  if (target < 0) return nullptr;
  GLYPH* restored =
      ReadUndoSnapshot(font, records[target].snapshot, records[target].length, changes);
  if (restored == nullptr) return nullptr;
  records[newest].undone = int16_t(undone - 1);
  return restored;
}

bool UNDO_BUFFER::CanUndo(int32_t glyphIndex) const {
  if (count == 0) return false;
  if (glyphIndex == -2) return FindMetricsUndo() >= 0;
  const int32_t newest = FindLast(glyphIndex);
  if (newest < 0) return false;
  // At the top (-1) this asks for depth 0, the state UndoOne restores after pushing the present
  // one.
  return FindNth(glyphIndex, records[newest].undone + 1, false) >= 0;
}

bool UNDO_BUFFER::CanRedo(int32_t glyphIndex) const {
  if (count == 0) return false;
  if (glyphIndex == -2) return FindMetricsRedo() >= 0;
  const int32_t newest = FindLast(glyphIndex);
  return newest >= 0 && records[newest].undone > 0;
}

namespace {

// The glyphs a walk over the records has already met.
class GLYPH_SET {
 public:
  bool Contains(int32_t glyph) const {
    for (int32_t i = 0; i < size; i++)
      if (items[i] == glyph) return true;
    return false;
  }
  // Every record adds at most one glyph, so kCapacity entries are never exceeded.
  void Add(int32_t glyph) {
    if (size < UNDO_BUFFER::kCapacity) items[size++] = glyph;
  }

 private:
  int32_t items[UNDO_BUFFER::kCapacity];
  int32_t size = 0;
};

}  // namespace

// Takes glyphs from newest to oldest by their newest metrics record. The first glyph with a target
// decides the result: -1 when that glyph has a record of another kind newer than the target.
int32_t UNDO_BUFFER::FindMetricsUndo() const {
  // Whether a record of the glyph newer than position `from` has a kind
  // other than metrics.
  auto otherKindAbove = [&](int32_t glyph, int32_t from) {
    for (int32_t k = from + 1; k < count; k++)
      if (records[k].glyph == glyph && records[k].kind != UNDO_KIND_METRICS) return true;
    return false;
  };
  GLYPH_SET considered;
  for (int32_t i = count - 1; i >= 0; i--) {
    const UNDO_RECORD& record = records[i];
    if (record.kind != UNDO_KIND_METRICS || considered.Contains(record.glyph)) continue;
    considered.Add(record.glyph);
    const int32_t undone = record.undone;
    if (undone < 0) return otherKindAbove(record.glyph, i) ? -1 : i;
    const int32_t target = FindNth(record.glyph, undone + 1, true);
    // Below the top with no older metrics record, the next glyph is tried.
    if (target < 0) continue;
    return otherKindAbove(record.glyph, target) ? -1 : target;
  }
  return -1;
}

int32_t UNDO_BUFFER::FindMetricsRedo() const {
  GLYPH_SET considered;
  for (int32_t i = count - 1; i >= 0; i--) {
    const UNDO_RECORD& record = records[i];
    if (record.kind != UNDO_KIND_METRICS || considered.Contains(record.glyph)) continue;
    considered.Add(record.glyph);
    // The glyph of the newest metrics record with undone above 0 is the one a metrics redo applies
    // to.
    if (record.undone > 0) return i;
  }
  return -1;
}

void UNDO_BUFFER::Forget(int32_t glyphIndex, int32_t first) {
  RemoveRecords([&](int32_t i, const UNDO_RECORD& r) {
    return r.glyph == glyphIndex && (first <= 0 || i >= first);
  });
}

bool UNDO_BUFFER::DropMetrics(int32_t glyphIndex, int32_t last) {
  return RemoveRecords([&](int32_t i, const UNDO_RECORD& r) {
           return r.glyph == glyphIndex && r.kind == UNDO_KIND_METRICS && (last < 0 || i <= last);
         }) > 0;
}

void UNDO_BUFFER::RemapGlyphs(const int32_t* table, int32_t tableCount) {
  if (table == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    const int32_t glyph = records[i].glyph;
    // Negative glyph indexes are left as they are; a table entry is copied even when it is
    // negative.
    if (glyph >= 0 && glyph < tableCount) records[i].glyph = table[glyph];
  }
}

void UNDO_BUFFER::SwapGlyphs(int32_t a, int32_t b) {
  for (int32_t i = 0; i < count; i++) {
    if (records[i].glyph == a)
      records[i].glyph = b;
    else if (records[i].glyph == b)
      records[i].glyph = a;
  }
}

void UNDO_BUFFER::RemapOrDropGlyphs(const int32_t* table, int32_t tableCount) {
  if (table == nullptr) return;
  // Removal runs first, so every record left in the loop below has a non-negative entry inside the
  // table.
  RemoveRecords([&](int32_t, const UNDO_RECORD& r) {
    return r.glyph >= 0 && (r.glyph >= tableCount || table[r.glyph] < 0);
  });
  for (int32_t i = 0; i < count; i++)
    if (records[i].glyph >= 0) records[i].glyph = table[records[i].glyph];
}

void UNDO_BUFFER::DeleteGlyphRange(int32_t first, int32_t last) {
  if (first > last) return;
  RemoveRecords([&](int32_t, const UNDO_RECORD& r) { return r.glyph >= first && r.glyph <= last; });
  // Example: deleting 3 to 5 removes the records of those glyphs and turns glyph 9 into 6. The
  // length is computed in 64 bits because last - first + 1 may not fit in 32.
  const int64_t length = int64_t(last) - first + 1;
  for (int32_t i = 0; i < count; i++)
    if (records[i].glyph > last) records[i].glyph = int32_t(records[i].glyph - length);
}
