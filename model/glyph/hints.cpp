/*
 * Keeps a glyph's stem hints, its node links and its replacement table, and turns them to and from
 * a byte stream. Each hint is a row of SHINTs, one per master, and there are two directions. The
 * master operations build new rows from old ones: one master or a weighted blend, doubled rows for
 * an added axis, interpolated pairs for a removed axis, a reordering, or one master copied over
 * the rest. AppendFrom merges another object's data behind this one's, moving its link nodes and
 * group ends by the node offset and its table indexes by this object's counts. Read and ReadLinks
 * check every count and record through a READ_CURSOR and change the object only after a complete
 * read. Write and WriteLinks emit the matching layout: a count, then a position and a width per
 * master, then each table record as one kind byte and an int index.
 */
#include "model/glyph/hints.h"

#include <algorithm>
#include <cassert>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/guides.h"
#include "model/glyph/viewport.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

using HintArray = EXARRAY<SHINT>;
using LinkArray = EXARRAY<HLINK>;

// Node indexes and group ends are moved with 32-bit wrap-around: they come
// from files and must not overflow.
int32_t AddWrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t SubWrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// Widened to 64 bits so that the lowest int32_t has a magnitude: -2147483648 gives 2147483648,
// where a 32-bit negation would overflow.
int64_t Magnitude(int32_t v) { return v < 0 ? -int64_t(v) : int64_t(v); }

// A missing link array counts as empty, in keeping with null and empty meaning the same.
int32_t CountOf(const LinkArray* links) { return links ? links->count : 0; }

// A null source stays null, so a copy keeps "no links" as a null pointer rather than an empty
// array.
std::unique_ptr<LinkArray> CopyLinks(const LinkArray* links) {
  if (links == nullptr) return nullptr;
  auto copy = std::make_unique<LinkArray>();
  copy->Assign(links);
  return copy;
}

// A group end moved with the outline it belongs to: the magnitude grows by
// the offset, the sign stays (0 counts as negative).
int32_t ShiftGroupEnd(int32_t value, int32_t offset) {
  // Example: an end of 5 moved by 10 becomes 15, one of -5 becomes -15, and one of 0 becomes -10.
  return value >= 1 ? AddWrapped(value, offset) : SubWrapped(value, offset);
}

void ShiftLinks(LinkArray* links, int32_t from, int32_t offset) {
  if (links == nullptr) return;
  // Only links from index from on are moved, so links held before an append keep their node
  // indexes.
  for (int32_t i = from; i < links->count; i++) {
    HLINK& link = links->data[i];
    link.first = AddWrapped(link.first, offset);
    // A negative second node is a ghost marker (-1 or -2), not a node index, and must stay as it
    // is.
    if (link.second >= 0) link.second = AddWrapped(link.second, offset);
  }
}

// Appends the links of from behind those of to (created when missing) and
// moves the appended ones by the node offset.
void AppendLinks(std::unique_ptr<LinkArray>& to, const LinkArray* from, int32_t offset) {
  if (from == nullptr || from->count == 0) return;
  if (!to) to = std::make_unique<LinkArray>();
  // Taken before the append so that only the newly added links are shifted.
  int32_t start = to->count;
  to->Append(from->data, from->count);
  ShiftLinks(to.get(), start, offset);
}

// One hint array of masters values read from the stream into `hints`
// (emptied first); false when its count is negative or more than the stream
// can still hold (every value takes at least one byte).
bool ReadHints(READ_CURSOR& c, int32_t masters, HintArray& hints) {
  BYTESTREAM& stream = c.stream;
  // The second argument is the smallest byte size of one hint: a position and a width for each
  // master, each at least one byte.
  int32_t n = c.ReadCount(kReasonHintCount, 2 * masters);
  // Checked before the array is touched, so a bad count returns false with the old hints still in
  // place.
  if (stream.IsOverrun()) return false;
  if (hints.count != 0 || hints.data != nullptr) hints.RemoveAll();
  hints.ReserveExact(n);
  hints.count = n;
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    // Each hint is a row of masters SHINTs; the offset is formed in 64 bits so that i times
    // masters cannot overflow.
    SHINT* hint = hints.data + int64_t(i) * masters;
    for (int32_t m = 0; m < masters; m++) {
      int32_t position = stream.ReadInt();
      int32_t width = stream.ReadInt();
      hint[m] = SHINT(position, width);
    }
    // Each hint is checked against the position marked before it, with its index for the cursor's
    // report, and reading stops at the first failure.
    if (!c.Check(kReasonHint, at, i)) return false;
  }
  return true;
}

// The replacement table into `table` (empty); false when its count is
// negative or more than the stream can still hold, or the stream ran out.
bool ReadReplaceTable(READ_CURSOR& c, EXARRAY<REPLACERECORD>& table) {
  BYTESTREAM& stream = c.stream;
  // Each record holds a kind byte and an int, so 2 is its smallest size in bytes.
  const int32_t n = c.ReadCount(kReasonReplaceCount, 2);
  if (stream.IsOverrun()) return false;
  table.Grow(n);
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    REPLACERECORD& r = table.data[i];
    // One byte, matching Write, which stores only the low byte of the kind.
    r.kind = stream.ReadByte();
    r.index = stream.ReadInt();
    if (!c.Check(kReasonReplaceEntry, at, i)) return false;
  }
  // The count is set only after every record has been read and checked.
  table.count = n;
  return true;
}

void WriteHints(BYTESTREAM& stream, const HintArray& hints) {
  stream.WriteInt(hints.count);
  // The row length here is the array's multiplicity, while ReadHints reads masters values per
  // hint; the two layouts agree when these are equal.
  for (int64_t i = 0; i < int64_t(hints.count) * hints.multiplicity; i++) {
    stream.WriteInt(hints.data[i].position);
    stream.WriteInt(hints.data[i].width);
  }
}

// One direction's links as read: ok false on bad input; links null for a
// count of 0.
struct ReadLinkResult {
  bool ok = false;
  std::unique_ptr<LinkArray> links;
};

ReadLinkResult ReadLinkArray(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  ReadLinkResult result;
  int32_t n = c.ReadCount(kReasonLinkCount, 2);
  if (stream.IsOverrun()) return result;
  // A count of 0 leaves links null, so an empty direction reads back as no array at all.
  if (n > 0) {
    result.links = std::make_unique<LinkArray>();
    result.links->Grow(n);
    for (int32_t i = 0; i < n; i++) {
      const int32_t at = c.Mark();
      HLINK& link = result.links->data[i];
      link.first = stream.ReadInt();
      link.second = stream.ReadInt();
      if (!c.Check(kReasonLink, at, i)) return result;
    }
    // The count is set only once every link has passed its check.
    result.links->count = n;
    result.links->Compact(true);
  }
  result.ok = true;
  return result;
}

void WriteLinkArray(BYTESTREAM& stream, const LinkArray* links) {
  // A null array is written as a count of 0, which ReadLinkArray turns back into null.
  int32_t n = CountOf(links);
  stream.WriteInt(n);
  for (int32_t i = 0; i < n; i++) {
    stream.WriteInt(links->data[i].first);
    stream.WriteInt(links->data[i].second);
  }
}

}  // namespace

// SHINT and HLINK

int32_t SHINT::SameEdges(const SHINT& a, const SHINT& b) {
  if (a.position == b.position && a.width == b.width) return 1;
  // Example: b = (100, 20) runs from 100 to 120; a = (120, -20) names the same two edges from the
  // far side, so the answer is 1.
  return a.position == b.position + b.width && a.width == -b.width ? 1 : 0;
}

int32_t SHINT::GuideOffsetAt(const SHINT& guide, int32_t c) { return ::GuideOffsetAt(guide, c); }

void HLINK::Swap() {
  // A ghost's second node is -1 or -2; swapping would put that marker into first, where a node
  // index is expected.
  if (second >= 0) std::swap(first, second);
}

// Construction, copies and master operations

GLYPH_HINTS::GLYPH_HINTS(int32_t masters) { Init(masters); }

GLYPH_HINTS::GLYPH_HINTS(const GLYPH_HINTS& other, int32_t master, const WEIGHTVECTOR* weights) {
  Init(1);
  horizontalLinks = CopyLinks(other.horizontalLinks.get());
  verticalLinks = CopyLinks(other.verticalLinks.get());

  const bool blend = master < 0;
  // The table is kept only when other has no hints, since the copy has no hints either and the
  // table's indexes count hints before links.
  if (blend && weights == nullptr) {
    // Nothing to take a hint's value from: the copy keeps the links only.
    if (other.horizontalHints->count + other.verticalHints->count == 0)
      replaceTable.Assign(&other.replaceTable);
    return;
  }
  const HintArray* from[2] = {other.horizontalHints.get(), other.verticalHints.get()};
  HintArray* to[2] = {horizontalHints.get(), verticalHints.get()};
  for (int d = 0; d < 2; d++) {
    // A master past this direction's row skips the direction, leaving its hint array empty; debug
    // builds stop at the assert.
    if (!blend && master >= from[d]->multiplicity) {
      assert(false && "master index outside the master count");
      continue;
    }
    // A blend reads no further than the hint's own masters.
    WEIGHTVECTOR w;
    if (blend) {
      w = *weights;
      w.count = std::min(w.count, from[d]->multiplicity);
    }
    to[d]->Reserve(from[d]->count);
    for (int32_t i = 0; i < from[d]->count; i++) {
      // Rows are multiplicity SHINTs long, and the offset is formed in 64 bits.
      const SHINT* hint = from[d]->data + int64_t(i) * from[d]->multiplicity;
      SHINT value;
      if (!blend) {
        value = hint[master];
      } else if (d == 0) {  // horizontal hints hold y values
        // The stride of one SHINT steps the blend from one master's position (or width) to the
        // next master's in the same row.
        value = SHINT(w.BlendY(&hint->position, sizeof(SHINT)),
                      w.BlendY(&hint->width, sizeof(SHINT)));
      } else {
        value = SHINT(w.BlendX(&hint->position, sizeof(SHINT)),
                      w.BlendX(&hint->width, sizeof(SHINT)));
      }
      to[d]->Append(&value, 1);
    }
  }
  replaceTable.Assign(&other.replaceTable);
}

GLYPH_HINTS::~GLYPH_HINTS() = default;

void GLYPH_HINTS::Init(int32_t masterCount) {
  masters = masterCount;
  horizontalHints = std::make_unique<HintArray>(masterCount);
  verticalHints = std::make_unique<HintArray>(masterCount);
  horizontalLinks.reset();
  verticalLinks.reset();
  editedHorizontalHint = editedVerticalHint = -1;
  editedHorizontalLink = editedVerticalLink = -1;
  savedHorizontalCount = savedVerticalCount = -1;
  nestingDepth = 0;
}

void GLYPH_HINTS::Assign(const GLYPH_HINTS* other) {
  if (other == this) return;
  if (other == nullptr) {
    masters = 1;
    horizontalHints->RemoveAll();
    verticalHints->RemoveAll();
    horizontalLinks.reset();
    verticalLinks.reset();
    return;
  }
  masters = other->masters;
  horizontalHints->Assign(other->horizontalHints.get());
  verticalHints->Assign(other->verticalHints.get());
  horizontalLinks = CopyLinks(other->horizontalLinks.get());
  verticalLinks = CopyLinks(other->verticalLinks.get());
  replaceTable.Assign(&other->replaceTable);
}

std::unique_ptr<GLYPH_HINTS> GLYPH_HINTS::AddAxis() const {
  auto result = std::make_unique<GLYPH_HINTS>(masters * 2);
  result->horizontalLinks = CopyLinks(horizontalLinks.get());
  result->verticalLinks = CopyLinks(verticalLinks.get());
  const HintArray* from[2] = {horizontalHints.get(), verticalHints.get()};
  HintArray* to[2] = {result->horizontalHints.get(), result->verticalHints.get()};
  // One doubled row holds 2m values, so the buffer is twice the largest master count.
  SHINT doubled[2 * WEIGHTVECTOR::kMaxMasters];
  for (int d = 0; d < 2; d++) {
    const int32_t m = from[d]->multiplicity;
    // A direction whose rows don't match the master count, or are too long for the buffer, is left
    // empty in the result.
    if (m != masters || m > WEIGHTVECTOR::kMaxMasters) continue;
    for (int32_t i = 0; i < from[d]->count; i++) {
      const SHINT* hint = from[d]->data + int64_t(i) * m;
      // Example: with m = 2 a row [a, b] becomes [a, b, a, b], the new half repeating the old
      // masters in order.
      std::copy(hint, hint + m, doubled);
      std::copy(hint, hint + m, doubled + m);
      // One element of the result's arrays is a whole row of 2m SHINTs.
      to[d]->Append(doubled, 1);
    }
  }
  result->replaceTable.Assign(&replaceTable);
  return result;
}

std::unique_ptr<GLYPH_HINTS> GLYPH_HINTS::RemoveAxis(int32_t n, const int32_t* pairs,
                                                      double t) const {
  auto result = std::make_unique<GLYPH_HINTS>(n);
  result->horizontalLinks = CopyLinks(horizontalLinks.get());
  result->verticalLinks = CopyLinks(verticalLinks.get());
  const HintArray* from[2] = {horizontalHints.get(), verticalHints.get()};
  HintArray* to[2] = {result->horizontalHints.get(), result->verticalHints.get()};
  for (int d = 0; d < 2; d++) {
    const int32_t m = from[d]->multiplicity;
    // The value buffer holds kMaxMasters entries and every pair index must fall inside the old
    // row; otherwise the direction is skipped and stays empty.
    bool pairsInside = n <= WEIGHTVECTOR::kMaxMasters;
    for (int32_t s = 0; s < 2 * n && pairsInside; s++)
      pairsInside = pairs[s] >= 0 && pairs[s] < m;
    if (!pairsInside) {
      assert(false && "master pair outside the master count");
      continue;
    }
    SHINT value[WEIGHTVECTOR::kMaxMasters];
    for (int32_t i = 0; i < from[d]->count; i++) {
      const SHINT* hint = from[d]->data + int64_t(i) * m;
      for (int32_t s = 0; s < n; s++) {
        const SHINT& a = hint[pairs[2 * s]];
        const SHINT& b = hint[pairs[2 * s + 1]];
        // Example: positions 100 and 140 at t = 0.25 give 100 + RoundToInt(10.0) = 110; widths are
        // interpolated the same way.
        value[s] = SHINT(a.position + RoundToInt((b.position - a.position) * t),
                         a.width + RoundToInt((b.width - a.width) * t));
      }
      to[d]->Append(value, 1);
    }
  }
  result->replaceTable.Assign(&replaceTable);
  return result;
}

void GLYPH_HINTS::ReorderMasters(const int32_t* map) {
  for (HintArray* hints : {horizontalHints.get(), verticalHints.get()}) {
    // Only masters present both in the count and in the row are reordered; the row stride stays
    // the multiplicity.
    const int32_t m = std::min(masters, hints->multiplicity);
    if (m > WEIGHTVECTOR::kMaxMasters) continue;
    bool mapInside = true;
    // Every map entry must name a master inside m; with any entry outside, the direction is left
    // as it was.
    for (int32_t i = 0; i < m && mapInside; i++) mapInside = map[i] >= 0 && map[i] < m;
    if (!mapInside) {
      assert(false && "master map outside the master count");
      continue;
    }
    SHINT old[WEIGHTVECTOR::kMaxMasters];
    for (int32_t i = 0; i < hints->count; i++) {
      SHINT* hint = hints->data + int64_t(i) * hints->multiplicity;
      // The row is copied first because map may read a master already overwritten; for example,
      // map {1, 0} swaps two masters.
      std::copy(hint, hint + m, old);
      for (int32_t k = 0; k < m; k++) hint[k] = old[map[k]];
    }
  }
}

void GLYPH_HINTS::CopyMasterToAll(int32_t master) {
  for (HintArray* hints : {horizontalHints.get(), verticalHints.get()}) {
    const int32_t m = hints->multiplicity;
    if (master < 0 || master >= m) continue;
    for (int32_t i = 0; i < hints->count; i++) {
      SHINT* hint = hints->data + int64_t(i) * m;
      // The value is copied into a temporary before the fill, since fill would otherwise read
      // hint[master] by reference while overwriting it.
      std::fill(hint, hint + m, SHINT(hint[master]));
    }
  }
}

void GLYPH_HINTS::AppendFrom(const GLYPH_HINTS* other, int32_t nodeOffset) {
  if (other == nullptr || other == this) return;
  int32_t h2, v2;
  other->CountHints(h2, v2);
  // Nothing to merge when other has neither hints nor links.
  if (h2 == 0 && v2 == 0) return;
  int32_t h1, v1;
  CountHints(h1, v1);
  // With nothing of its own, this object becomes a copy of other, whose link nodes and group ends
  // are then moved to where other's outline now starts.
  if (h1 == 0 && v1 == 0) {
    Assign(other);
    ShiftLinks(horizontalLinks.get(), 0, nodeOffset);
    ShiftLinks(verticalLinks.get(), 0, nodeOffset);
    for (int32_t i = 0; i < replaceTable.count; i++) {
      REPLACERECORD& r = replaceTable.data[i];
      if (r.kind == REPLACERECORD::kGroupEnd) r.index = ShiftGroupEnd(r.index, nodeOffset);
    }
    return;
  }
  // Hints are appended element by element as raw values.
  if (other->horizontalHints->itemBytes != horizontalHints->itemBytes ||
      other->verticalHints->itemBytes != verticalHints->itemBytes) {
    assert(false && "appending hints of another master count");
    return;
  }

  if (replaceTable.count == 0) {
    // One group holding everything in force so far.
    for (int32_t i = 0; i < h1; i++) {
      REPLACERECORD r(REPLACERECORD::kHorizontal, i);
      replaceTable.Append(&r, 1);
    }
    for (int32_t i = 0; i < v1; i++) {
      REPLACERECORD r(REPLACERECORD::kVertical, i);
      replaceTable.Append(&r, 1);
    }
  }
  // Closes this object's last group at nodeOffset, the first node of other's outline, so other's
  // records apply from there on.
  REPLACERECORD end(REPLACERECORD::kGroupEnd, nodeOffset);
  replaceTable.Append(&end, 1);

  horizontalHints->Append(other->horizontalHints->data, other->horizontalHints->count);
  // Appended links get their nodes moved by nodeOffset, since other's nodes now follow this
  // object's.
  AppendLinks(horizontalLinks, other->horizontalLinks.get(), nodeOffset);
  verticalHints->Append(other->verticalHints->data, other->verticalHints->count);
  AppendLinks(verticalLinks, other->verticalLinks.get(), nodeOffset);

  if (other->replaceTable.count == 0) {
    // The other's hints form an open last group.
    for (int32_t i = 0; i < h2; i++) {
      // Other's indexes follow this object's h1 and v1 elements; with h1 = 3, other's horizontal
      // index 0 becomes 3.
      REPLACERECORD r(REPLACERECORD::kHorizontal, AddWrapped(h1, i));
      replaceTable.Append(&r, 1);
    }
    for (int32_t i = 0; i < v2; i++) {
      REPLACERECORD r(REPLACERECORD::kVertical, AddWrapped(v1, i));
      replaceTable.Append(&r, 1);
    }
    return;
  }
  int32_t start = replaceTable.count;
  replaceTable.Append(other->replaceTable.data, other->replaceTable.count);
  // Only the appended records are moved: indexes by this object's counts, and group ends by the
  // node offset with their sign kept.
  for (int32_t i = start; i < replaceTable.count; i++) {
    REPLACERECORD& r = replaceTable.data[i];
    if (r.kind == REPLACERECORD::kHorizontal)
      r.index = AddWrapped(r.index, h1);
    else if (r.kind == REPLACERECORD::kVertical)
      r.index = AddWrapped(r.index, v1);
    else if (r.kind == REPLACERECORD::kGroupEnd)
      r.index = ShiftGroupEnd(r.index, nodeOffset);
  }
}

// Editing single elements

int32_t GLYPH_HINTS::ReverseHint(int32_t index, int32_t direction) {
  HintArray* hints = Hints(direction);
  // An unknown direction or a negative index also answers 1, without any change.
  if (hints == nullptr || index < 0) return 1;
  // At grows the array when index lies past its end.
  SHINT* hint = hints->At(index);
  for (int32_t m = 0; m < hints->multiplicity; m++)
    hint[m] = SHINT(hint[m].position + hint[m].width, -hint[m].width);
  return 1;
}

int32_t GLYPH_HINTS::ReverseLink(int32_t index, int32_t direction, int32_t doIt) {
  LinkArray* links = Links(direction);
  if (links == nullptr || index < 0) return 0;
  HLINK* link = links->At(index);
  // A ghost link has no second node to exchange, so it answers 0 even with doIt set.
  if (link->second < 0) return 0;
  // With doIt 0 this only tests whether the link can be reversed.
  if (doIt) link->Swap();
  return 1;
}

void GLYPH_HINTS::ShiftHints(HintArray* hints, int32_t delta, int32_t first, int32_t last,
                             int32_t master) {
  // A zero delta or a master outside the row leaves every hint unchanged.
  if (delta == 0 || master < 0 || master >= hints->multiplicity) return;
  if (first < 0) first = 0;
  if (last < 0) last = hints->count - 1;
  for (int32_t i = first; i <= last; i++) {
    SHINT& value = hints->At(i)[master];
    // The sum is narrowed back to 16 bits, the size of every SHINT value.
    value.position = int16_t(value.position + delta);
  }
}

void GLYPH_HINTS::ShiftHorizontalHints(int32_t delta, int32_t first, int32_t last,
                                       int32_t master) {
  ShiftHints(horizontalHints.get(), delta, first, last, master);
}

void GLYPH_HINTS::ShiftVerticalHints(int32_t delta, int32_t first, int32_t last,
                                     int32_t master) {
  ShiftHints(verticalHints.get(), delta, first, last, master);
}

// Searches

int32_t GLYPH_HINTS::FindHint(int32_t direction, const SHINT* perMaster) const {
  const HintArray* hints = Hints(direction);
  if (hints == nullptr) return -1;
  // Only masters in both the count and the row are compared, while rows are stepped by the
  // multiplicity.
  const int32_t m = std::min(masters, hints->multiplicity);
  for (int32_t i = 0; i < hints->count; i++) {
    const SHINT* hint = hints->data + int64_t(i) * hints->multiplicity;
    int32_t k = 0;
    while (k < m && SHINT::SameEdges(hint[k], perMaster[k])) k++;
    if (k == m) return i;
  }
  return -1;
}

int32_t GLYPH_HINTS::FindLink(const EXARRAY<HLINK>* links, const HLINK& link) {
  if (links == nullptr) return -1;
  for (int32_t i = 0; i < links->count; i++) {
    const HLINK& l = links->data[i];
    if ((l.first == link.first && l.second == link.second) ||
        (l.first == link.second && l.second == link.first))
      return i;
  }
  return -1;
}

void GLYPH_HINTS::CountHints(int32_t& horizontal, int32_t& vertical) const {
  // Links count alongside hints, in keeping with table indexes that number links after hints.
  horizontal = horizontalHints->count + CountOf(horizontalLinks.get());
  vertical = verticalHints->count + CountOf(verticalLinks.get());
}

// Replacement table

void GLYPH_HINTS::ClearReplaceTable() { replaceTable.RemoveAll(); }

int32_t GLYPH_HINTS::FindReplaceRecord(int32_t kind, int32_t index, int32_t first) const {
  // A negative first starts at record 0.
  for (int32_t i = std::max(first, 0); i < replaceTable.count; i++) {
    const REPLACERECORD& r = replaceTable.data[i];
    if (r.kind == int16_t(kind) && r.index == index) return i;
    // The group's end record is tested before the loop stops, so a search for kind 255 and a node
    // can find the end of the group it started in.
    if (r.kind == REPLACERECORD::kGroupEnd) break;
  }
  return -1;
}

int32_t GLYPH_HINTS::FindReplacePoint(int32_t node) const {
  for (int32_t i = 0; i < replaceTable.count; i++) {
    const REPLACERECORD& r = replaceTable.data[i];
    if (r.kind != REPLACERECORD::kGroupEnd) continue;
    // Both signs of a group end match, with the negation done in 64 bits: -12 matches node 12, and
    // 0 matches only node 0.
    if (r.index == node || (r.index < 0 && -int64_t(r.index) == node)) return i;
  }
  return -1;
}

int32_t GLYPH_HINTS::FindReplaceGroup(int32_t node) const {
  int64_t previousEnd = 0;
  int32_t previousRecord = -1;
  for (int32_t i = 0; i < replaceTable.count; i++) {
    const REPLACERECORD& r = replaceTable.data[i];
    if (r.kind != REPLACERECORD::kGroupEnd) continue;
    int64_t end = Magnitude(r.index);
    // Each group covers nodes from the previous end's magnitude up to its own. Example: records [h
    // 0, end 10, v 0, end 20] give 0 for node 5, 2 for node 15, and 4 (the record count, the open
    // last group) for node 25.
    if (previousEnd <= node && node < end) break;
    previousRecord = i;
    previousEnd = end;
  }
  return previousRecord + 1;
}

// Streams

void GLYPH_HINTS::Write(BYTESTREAM& stream) const {
  WriteHints(stream, *horizontalHints);
  WriteHints(stream, *verticalHints);
  stream.WriteInt(replaceTable.count);
  for (int32_t i = 0; i < replaceTable.count; i++) {
    // Only the low byte of kind is stored, matching the one-byte read.
    stream.WriteByte(replaceTable.data[i].kind & 0xff);
    stream.WriteInt(replaceTable.data[i].index);
  }
}

bool GLYPH_HINTS::Read(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return Read(cursor);
}

bool GLYPH_HINTS::Read(READ_CURSOR& c) {
  // The master count sets the length of every row, so a count outside 1..kMaxMasters fails before
  // any count is read.
  if (masters < 1 || masters > WEIGHTVECTOR::kMaxMasters) return c.Fail(kReasonMasterCount, c.Mark());
  // An object without hints or table yet (as a reader makes it) is read
  // into directly and emptied again on a failure; any other is read aside,
  // then swapped in, so that a failed read leaves the hints as they were.
  auto unused = [&](const auto& array) { return array.count == 0 && array.data == nullptr; };
  if (unused(*horizontalHints) && unused(*verticalHints) && unused(replaceTable) &&
      horizontalHints->multiplicity == masters && verticalHints->multiplicity == masters) {
    if (ReadHints(c, masters, *horizontalHints) && ReadHints(c, masters, *verticalHints) &&
        ReadReplaceTable(c, replaceTable))
      return true;
    horizontalHints->RemoveAll();
    verticalHints->RemoveAll();
    replaceTable.RemoveAll();
    return false;
  }
  // The arrays' own records are kept rather than allocated anew.
  HintArray horizontal(masters), vertical(masters);
  // A failure here returns with the object untouched; the temporaries are dropped.
  if (!ReadHints(c, masters, horizontal)) return false;
  if (!ReadHints(c, masters, vertical)) return false;
  EXARRAY<REPLACERECORD> table;
  if (!ReadReplaceTable(c, table)) return false;

  // Everything read: only now does the object change.
  replaceTable.Assign(&table);
  // Swapping hands the read rows to the object, and the old rows leave with the temporaries.
  horizontalHints->Swap(horizontal);
  verticalHints->Swap(vertical);
  return true;
}

void GLYPH_HINTS::WriteLinks(BYTESTREAM& stream) const {
  WriteLinkArray(stream, horizontalLinks.get());
  WriteLinkArray(stream, verticalLinks.get());
}

bool GLYPH_HINTS::ReadLinks(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadLinks(cursor);
}

bool GLYPH_HINTS::ReadLinks(READ_CURSOR& c) {
  // Both directions are read before either is stored, so a failure in the second leaves the links
  // as they were.
  ReadLinkResult horizontal = ReadLinkArray(c);
  if (!horizontal.ok) return false;
  ReadLinkResult vertical = ReadLinkArray(c);
  if (!vertical.ok) return false;
  // A direction read with a count of 0 replaces the old array with null.
  horizontalLinks = std::move(horizontal.links);
  verticalLinks = std::move(vertical.links);
  return true;
}

// Direction codes as in the header: 1 horizontal, 2 vertical.
EXARRAY<SHINT>* GLYPH_HINTS::Hints(int32_t direction) const {
  if (direction == 1) return horizontalHints.get();
  if (direction == 2) return verticalHints.get();
  return nullptr;
}

EXARRAY<HLINK>* GLYPH_HINTS::Links(int32_t direction) const {
  if (direction == 1) return horizontalLinks.get();
  if (direction == 2) return verticalLinks.get();
  return nullptr;
}

SHINT GLYPH_HINTS::HintForView(const VIEWPORT& view, const SHINT* perMaster) const {
  // Masters past the glyph's read as zero, so that a blend never reaches
  // past the caller's values.
  SHINT values[16];
  std::fill(values, values + 16, SHINT(0, 0));
  // Held to 1..16 so that the copy reads at least master 0 and never writes past values.
  const int32_t n = std::clamp(masters, 1, 16);
  std::copy(perMaster, perMaster + n, values);
  SHINT shown = values[0];
  if (view.masterIndex >= n) return shown;
  // GetShownHint leaves shown as master 0's value when the view has no weights.
  GetShownHint(&view, &shown, values);
  return shown;
}
