/*
 * Implements NOTE: its per-master positions, the text it owns and its stream form. The axis and
 * master operations go to master_positions. Read stages the text and positions in locals and
 * stores them only after the cursor's check passes, so a failed read leaves the note as it was.
 */
#include "model/glyph/notes.h"

#include <cstring>
#include <utility>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/master_positions.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/base/strings.h"

NOTE::NOTE() : text(nullptr) {
  for (auto& p : positions) p = {0, 0};
}

void NOTE::FreeText() { StrFree(&text); }

void NOTE::Copy(const NOTE& other) {
  // Copying onto itself would change nothing, so it returns early.
  if (&other == this) return;
  std::memcpy(positions, other.positions, sizeof positions);
  StrAssign(&text, other.text);
}

void NOTE::GetPosition(__POINT<int32_t, int32_t>& out, int32_t master,
                       const WEIGHTVECTOR* weights) const {
  // Master 20, or -1 without weights, falls back to position 0.
  if (master >= 0 && master < kMasters)
    out = positions[master];
  else if (master == -1 && weights != nullptr)
    out = weights->BlendLongPoint(positions);
  else
    out = positions[0];
}

void NOTE::CopyMasterToAll(int32_t m) {
  if (m < 0 || m >= kMasters) return;
  __POINT<int32_t, int32_t> p = positions[m];
  for (auto& q : positions) q = p;
}

void NOTE::AddAxis(int32_t n) { master_positions::AddAxis(positions, n); }

void NOTE::RemoveAxis(int32_t n, const int32_t* pairs, double t) {
  master_positions::RemoveAxis(positions, n, pairs, t);
}

void NOTE::ReorderMasters(const int32_t* map, int32_t n) {
  master_positions::Reorder(positions, map, n);
}

void NOTE::Write(BYTESTREAM& stream, int32_t masters) const {
  // Clamped to 0 to 16 so the loop never reads past positions: 20 writes 16 pairs, -3 writes only
  // the text.
  if (masters < 0) masters = 0;
  if (masters > kMasters) masters = kMasters;
  stream.WriteString(text);
  for (int32_t m = 0; m < masters; m++) {
    stream.WriteInt(positions[m].x);
    stream.WriteInt(positions[m].y);
  }
}

bool NOTE::Read(BYTESTREAM& stream, int32_t masters) {
  READ_CURSOR cursor(stream);
  return Read(cursor, masters);
}

bool NOTE::Read(READ_CURSOR& c, int32_t masters) {
  BYTESTREAM& stream = c.stream;
  // The mark is taken before anything is read, so a failure is reported against the record's
  // start.
  const int32_t at = c.Mark();
  if (masters < 1 || masters > kMasters) return c.Fail(kReasonMasterCount, at);
  // Room for kMaxText bytes and a terminator.
  char buffer[kMaxText + 1];
  stream.ReadString(buffer, kMaxText);
  __POINT<int32_t, int32_t> read[kMasters];
  for (int32_t m = 0; m < masters; m++) {
    read[m].x = stream.ReadInt();
    read[m].y = stream.ReadInt();
  }
  if (!c.Check(kReasonNote, at)) return false;
  StrAssign(&text, buffer);
  // Only the first masters positions are replaced; the rest keep their values.
  for (int32_t m = 0; m < masters; m++) positions[m] = read[m];
  return true;
}
