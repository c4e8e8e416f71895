/*
 * Keeps the anchor data of a glyph and stores it in three streams. Each anchor has a name, an x
 * and a y coordinate that each own an array of deltas, one position per master, a colour and an
 * extra value; beside the anchors the glyph holds carets, contour point indices and a class. Write
 * and Read carry the class, names, coordinate values, carets and points; WritePositions and
 * ReadPositions carry the per-master positions; WriteColours and ReadColours carry colour and
 * extra. Each reader parses into a separate object or buffer and changes this object only once
 * every item has been checked. Copies duplicate the delta arrays, and ClearLists frees them.
 */
#include "model/glyph/anchors.h"

#include <cstring>
#include <utility>
#include <vector>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/master_positions.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

// Fewest stream bytes of one anchor in Write (a string length and four ints),
// one caret (two ints), one point (one int), one position pair (two ints)
// and one colour entry (two ints).
constexpr int32_t kMinAnchorBytes = 5;
constexpr int32_t kMinCaretBytes = 2;
constexpr int32_t kMinPointBytes = 1;
constexpr int32_t kMinPositionBytes = 2;
constexpr int32_t kMinColourBytes = 2;

}  // namespace

// ---------------------------------------------------------------------------
// ANCHOR_COORD

void ANCHOR_COORD::Init() {
  // Init only resets the fields and does not free deltas, so code that may own an array calls Free
  // first.
  value = 0;
  contourPoint = -1;
  deltas = nullptr;
  deltaCount = 0;
}

void ANCHOR_COORD::Free() {
  delete[] deltas;
  deltas = nullptr;
}

void ANCHOR_COORD::Copy(const ANCHOR_COORD& other) {
  // A self-copy must return here, since Free below would delete the very array about to be copied.
  if (&other == this) return;
  Free();
  Init();
  // Deltas are deep-copied only when the source has an array and a positive count; otherwise the
  // copy has no array and count 0.
  if (other.deltas && other.deltaCount > 0) {
    deltas = new int16_t[other.deltaCount];
    std::memcpy(deltas, other.deltas, size_t(other.deltaCount) * sizeof(int16_t));
    deltaCount = other.deltaCount;
  }
  value = other.value;
  contourPoint = other.contourPoint;
}

void ANCHOR_COORD::Write(BYTESTREAM& stream) const {
  // Only value and contour point are stored; deltas are not written, and Read leaves a coordinate
  // without any.
  stream.WriteInt(value);
  stream.WriteInt(contourPoint);
}

bool ANCHOR_COORD::Read(READ_CURSOR& c, uint32_t reason, int32_t item) {
  const int32_t at = c.Mark();
  const int32_t v = c.stream.ReadInt();
  const int32_t point = c.stream.ReadInt();
  // Both ints are read before the check, so a truncated stream fails here and the coordinate stays
  // unchanged.
  if (!c.Check(reason, at, item)) return false;
  Free();
  Init();
  // Values are narrowed to 16 bits: a stored 70000 reads back as 4464.
  value = int16_t(v);
  contourPoint = int16_t(point);
  return true;
}

// ---------------------------------------------------------------------------
// OTANCHOR

OTANCHOR::OTANCHOR() : colour(1), extra(0) {
  // A new anchor has colour 1, extra 0, and all positions and name bytes zero.
  for (auto& p : positions) p = {0, 0};
  std::memset(name, 0, sizeof name);
}

void OTANCHOR::Free() {
  x.Free();
  y.Free();
}

void OTANCHOR::Copy(const OTANCHOR& other) {
  if (&other == this) return;
  x.Copy(other.x);
  y.Copy(other.y);
  std::memcpy(positions, other.positions, sizeof positions);
  std::memcpy(name, other.name, sizeof name);
  // The last name byte is forced to 0, so the name ends there even when the source's did not.
  name[kNameChars] = 0;
  colour = other.colour;
  extra = other.extra;
}

void OTANCHOR::SetFromMaster(int32_t master, const WEIGHTVECTOR* weights) {
  if (master >= 0 && master < kMasters) {
    // A valid master index takes that master's stored point, narrowed to 16 bits.
    x.value = int16_t(positions[master].x);
    y.value = int16_t(positions[master].y);
  } else if (master == -1 && weights != nullptr) {
    // Master -1 blends all stored positions with the weights; any other master, or -1 without
    // weights, keeps the current values.
    __POINT<int32_t, int32_t> p = weights->BlendLongPoint(positions);
    x.value = int16_t(p.x);
    y.value = int16_t(p.y);
  }
  // Every master position then becomes the chosen point, so the anchor no longer varies across
  // masters.
  SetAllMasters();
}

void OTANCHOR::SetAllMasters() {
  for (auto& p : positions) p = {x.value, y.value};
}

void OTANCHOR::AddAxis(int32_t n) { master_positions::AddAxis(positions, n); }

void OTANCHOR::RemoveAxis(int32_t n, const int32_t* pairs, double t) {
  master_positions::RemoveAxis(positions, n, pairs, t);
}

void OTANCHOR::ReorderMasters(const int32_t* map, int32_t n) {
  master_positions::Reorder(positions, map, n);
}

// ---------------------------------------------------------------------------
// GLYPH_ANCHORS

GLYPH_ANCHORS::GLYPH_ANCHORS() { ResetClass(); }

GLYPH_ANCHORS::GLYPH_ANCHORS(const GLYPH_ANCHORS& other) {
  ResetClass();
  Assign(&other);
}

GLYPH_ANCHORS::GLYPH_ANCHORS(const GLYPH_ANCHORS& other, int32_t master,
                             const WEIGHTVECTOR* weights) {
  ResetClass();
  Assign(&other);
  // Gives a one-master copy: each anchor's values and every one of its positions take the chosen
  // master or the blend.
  for (int32_t i = 0; i < anchors.count; i++) anchors.data[i].SetFromMaster(master, weights);
}

GLYPH_ANCHORS::~GLYPH_ANCHORS() { ClearLists(); }

void GLYPH_ANCHORS::ClearLists() {
  // Deltas are freed before the counts drop, since the lists only reset counts; points hold plain
  // indices and need no freeing.
  for (int32_t i = 0; i < anchors.count; i++) anchors.data[i].Free();
  for (int32_t i = 0; i < carets.count; i++) carets.data[i].Free();
  anchors.count = 0;
  carets.count = 0;
  points.count = 0;
}

void GLYPH_ANCHORS::Assign(const GLYPH_ANCHORS* other) {
  if (other == this) return;
  ClearLists();
  ResetClass();
  // A null source leaves this object empty with its class reset.
  if (other == nullptr) return;
  glyphClass = other->glyphClass;
  points.Assign(&other->points);
  // Each copy is appended once its deltas are its own, so that a failure
  // part way leaves no two records sharing an array.
  anchors.Reserve(other->anchors.count);
  for (int32_t i = 0; i < other->anchors.count; i++) {
    OTANCHOR a;
    a.Copy(other->anchors.data[i]);
    anchors.Append(&a, 1);
  }
  carets.Reserve(other->carets.count);
  for (int32_t i = 0; i < other->carets.count; i++) {
    ANCHOR_COORD c;
    c.Copy(other->carets.data[i]);
    carets.Append(&c, 1);
  }
}

int32_t GLYPH_ANCHORS::FindAnchor(const char* name, int32_t strip) const {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < anchors.count; i++) {
    char buffer[OTANCHOR::kNameChars + 1];
    // The name is copied into a terminated buffer so that stripping can cut it and a full-length
    // name still ends.
    std::memcpy(buffer, anchors.data[i].name, sizeof buffer);
    buffer[OTANCHOR::kNameChars] = 0;
    if (strip) {
      size_t n = std::strlen(buffer);
      if (n == 0) continue;
      size_t end = n;
      while (end > 0 && buffer[end - 1] >= '0' && buffer[end - 1] <= '9') end--;
      if (end > 0) buffer[end] = 0;  // all digits: the name stays whole
    }
    // At most kNameChars characters are compared, and the first matching anchor wins.
    if (std::strncmp(buffer, name, OTANCHOR::kNameChars) == 0) return i;
  }
  return -1;
}

void GLYPH_ANCHORS::SetComponentCount(int32_t n, int32_t width) {
  int32_t c = carets.count;
  // n components take n - 1 carets, so n equal to c + 1 needs no change; the 64-bit forms keep c +
  // 1 from overflowing.
  if (int64_t(n) == int64_t(c) + 1) return;
  if (int64_t(n) < int64_t(c) + 1) {
    // Fewer components drop the trailing carets and free their deltas; n of 1 or less keeps none.
    int32_t keep = n > 1 ? n - 1 : 0;
    for (int32_t i = keep; i < c; i++) carets.data[i].Free();
    carets.count = keep;
    return;
  }
  int32_t v = c > 0 ? carets.data[c - 1].value : 0;
  // New carets are spaced evenly from the last caret (or 0) toward width: with one caret at 300, n
  // = 3 and width 600, step is 150 and a caret at 450 is added; with no carets, n = 3 and width
  // 600 give 200 and 400.
  int64_t step = (int64_t(width) - v) / (int64_t(n) - c);
  int64_t added = int64_t(n) - c - 1;
  carets.Reserve(int32_t(c + added));
  for (int64_t k = 1; k <= added; k++) {
    ANCHOR_COORD caret;
    caret.value = int16_t(v + k * step);
    carets.Append(&caret, 1);
  }
}

void GLYPH_ANCHORS::ReorderMasters(const int32_t* map, int32_t n) {
  for (int32_t i = 0; i < anchors.count; i++) anchors.data[i].ReorderMasters(map, n);
}

void GLYPH_ANCHORS::Write(BYTESTREAM& stream) const {
  // The class goes out as unsigned 16 bits, so -1 is stored as 65535 and the int16_t cast in Read
  // turns it back into -1.
  stream.WriteInt(uint16_t(glyphClass));
  stream.WriteInt(anchors.count);
  for (int32_t i = 0; i < anchors.count; i++) {
    const OTANCHOR& a = anchors.data[i];
    char name[OTANCHOR::kNameChars + 1];
    std::memcpy(name, a.name, sizeof name);
    name[OTANCHOR::kNameChars] = 0;
    // Names are cut to kNameChars characters and end at the first zero byte.
    stream.WriteString(name);
    a.x.Write(stream);
    a.y.Write(stream);
  }
  stream.WriteInt(carets.count);
  for (int32_t i = 0; i < carets.count; i++) carets.data[i].Write(stream);
  stream.WriteInt(points.count);
  for (int32_t i = 0; i < points.count; i++) stream.WriteInt(points.data[i]);
}

bool GLYPH_ANCHORS::Read(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return Read(cursor);
}

bool GLYPH_ANCHORS::Read(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  // Everything is read into r; only full success swaps it in, and r's destructor then frees the
  // old contents, or the partial ones on failure.
  GLYPH_ANCHORS r;
  // The class is read unchecked; the overrun test after the count catches a stream that ended
  // here.
  r.glyphClass = int16_t(stream.ReadInt());
  int32_t n = c.ReadCount(kReasonAnchorCount, kMinAnchorBytes);
  if (stream.IsOverrun()) return false;
  r.anchors.Reserve(n);
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    OTANCHOR a;
    stream.ReadString(a.name, OTANCHOR::kNameChars);
    if (!c.Check(kReasonAnchor, at, i) || !a.x.Read(c, kReasonAnchor, i) || !a.y.Read(c, kReasonAnchor, i))
      return false;
    // Only master 0's position comes from the read values; the other positions keep the
    // constructor's zeros until ReadPositions fills them.
    a.positions[0] = {a.x.value, a.y.value};
    r.anchors.Append(&a, 1);
  }
  n = c.ReadCount(kReasonCaretCount, kMinCaretBytes);
  if (stream.IsOverrun()) return false;
  r.carets.Reserve(n);
  for (int32_t i = 0; i < n; i++) {
    ANCHOR_COORD caret;
    if (!caret.Read(c, kReasonCaret, i)) return false;
    r.carets.Append(&caret, 1);
  }
  n = c.ReadCount(kReasonAnchorPointCount, kMinPointBytes);
  if (stream.IsOverrun()) return false;
  r.points.Reserve(n);
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    uint16_t p = uint16_t(stream.ReadInt());
    if (!c.Check(kReasonAnchorPoint, at, i)) return false;
    r.points.Append(&p, 1);
  }
  Swap(r);
  return true;
}

void GLYPH_ANCHORS::WritePositions(BYTESTREAM& stream, int32_t masters) const {
  // masters is clamped to 0..kMasters, so the count written matches the pairs that follow.
  if (masters < 0) masters = 0;
  if (masters > OTANCHOR::kMasters) masters = OTANCHOR::kMasters;
  stream.WriteInt(anchors.count);
  stream.WriteInt(masters);
  for (int32_t i = 0; i < anchors.count; i++)
    for (int32_t m = 0; m < masters; m++) {
      stream.WriteInt(anchors.data[i].positions[m].x);
      stream.WriteInt(anchors.data[i].positions[m].y);
    }
}

bool GLYPH_ANCHORS::ReadPositions(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadPositions(cursor);
}

bool GLYPH_ANCHORS::ReadPositions(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  const int32_t countAt = c.Mark();
  int32_t n = stream.ReadInt();
  const int32_t mastersAt = c.Mark();
  int32_t masters = stream.ReadInt();
  if (!c.Check(kReasonRecordEnd, countAt)) return false;
  // A master count outside 1..kMasters fails at its own mark, before any position is read.
  if (masters < 1 || masters > OTANCHOR::kMasters) return c.Fail(kReasonMasterCount, mastersAt);
  // Each anchor needs at least two ints per master, so n is checked against masters times that
  // many bytes before the buffer is sized.
  if (!c.CheckCount(kReasonPositionCount, countAt, n, int64_t(masters) * kMinPositionBytes)) return false;
  // Positions go into a buffer first, so a truncated stream leaves the anchors unchanged.
  std::vector<__POINT<int32_t, int32_t>> read(size_t(n) * size_t(masters));
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    for (int32_t m = 0; m < masters; m++) {
      auto& p = read[size_t(i) * size_t(masters) + size_t(m)];
      p.x = stream.ReadInt();
      p.y = stream.ReadInt();
    }
    if (!c.Check(kReasonPositions, at, i)) return false;
  }
  // Positions of anchors past the end add anchors that are all zeros (no
  // name, colour 0, contour points 0), as growing the list gives them.
  if (n > anchors.count) {
    OTANCHOR zero;
    zero.x.contourPoint = zero.y.contourPoint = 0;
    zero.colour = 0;
    zero.extra = 0;
    anchors.Reserve(n);
    while (anchors.count < n) anchors.Append(&zero, 1);
  }
  // Master slots from masters on keep their positions, and anchors from n on are untouched.
  for (int32_t i = 0; i < n; i++)
    for (int32_t m = 0; m < masters; m++)
      anchors.data[i].positions[m] = read[size_t(i) * size_t(masters) + size_t(m)];
  return true;
}

void GLYPH_ANCHORS::WriteColours(BYTESTREAM& stream) const {
  stream.WriteInt(anchors.count);
  for (int32_t i = 0; i < anchors.count; i++) {
    // Colour goes out as unsigned 16 bits and comes back narrowed to int16_t.
    stream.WriteInt(uint16_t(anchors.data[i].colour));
    stream.WriteInt(anchors.data[i].extra);
  }
}

bool GLYPH_ANCHORS::ReadColours(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadColours(cursor);
}

bool GLYPH_ANCHORS::ReadColours(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  int32_t n = c.ReadCount(kReasonColourCount, kMinColourBytes);
  if (stream.IsOverrun()) return false;
  std::vector<std::pair<int16_t, int32_t>> colours(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    colours[size_t(i)].first = int16_t(stream.ReadInt());
    colours[size_t(i)].second = stream.ReadInt();
    if (!c.Check(kReasonColour, at, i)) return false;
  }
  // Entries beyond the anchor count are read and dropped; anchors from n on keep their colours.
  for (int32_t i = 0; i < n && i < anchors.count; i++) {
    anchors.data[i].colour = colours[size_t(i)].first;
    anchors.data[i].extra = colours[size_t(i)].second;
  }
  return true;
}

void GLYPH_ANCHORS::Swap(GLYPH_ANCHORS& other) {
  // Swaps every member, which lets Read commit its result in one step.
  std::swap(glyphClass, other.glyphClass);
  anchors.Swap(other.anchors);
  carets.Swap(other.carets);
  points.Swap(other.points);
}
