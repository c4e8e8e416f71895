/*
 * Guides are kept in two arrays, one per direction, each element holding one SHINT per master.
 * Beside each array runs an extras array of owned name-and-colour records, appended, copied and
 * deleted in step with the guides. Builders derive new objects from an existing one: a one-master
 * copy or blend, an object that gains or loses an axis, or masters in a new order. A guide is
 * shown for a view by taking its master's value or a weighted blend, and the same shown value is
 * used for hit testing. The stream readers fill local arrays first and replace the object's
 * contents only after the whole input has passed the cursor's checks.
 */
#include "model/glyph/guides.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

// This is the ceiling on masters; it also sizes the per-guide stack buffers below.
constexpr int32_t kMaxMasters = 16;

// Layer bit of a view that shows guides.
constexpr uint32_t kShowGuides = 0x40000;

// Makes a deep copy of a record; a null entry stays null.
GUIDE_EXTRA* CopyExtra(const GUIDE_EXTRA* e) { return e ? new GUIDE_EXTRA(*e) : nullptr; }

void DeleteExtras(EXARRAY<GUIDE_EXTRA*>& extras) {
  for (int32_t i = 0; i < extras.count; i++) delete extras.data[i];
  extras.RemoveAll();
}

// If Append throws, the record is deleted before the exception is rethrown, so it is not leaked.
void AppendExtra(EXARRAY<GUIDE_EXTRA*>& extras, GUIDE_EXTRA* e) {
  try {
    extras.Append(&e, 1);
  } catch (...) {
    delete e;
    throw;
  }
}

// v[a] + round((v[b] - v[a]) * t), stored in 16 bits.
int16_t Interpolate(int16_t a, int16_t b, double t) {
  // The difference is taken in 32 bits so that it cannot overflow 16 bits before scaling; only the
  // result is truncated. For example, a = 100, b = 200, t = 0.25 gives 125.
  return int16_t(a + RoundToInt(double(int32_t(b) - a) * t));
}

}  // namespace

// A zeroed name and colour -1 mean an unnamed guide in the default colour.
GUIDE_EXTRA::GUIDE_EXTRA() : colour(-1) { std::memset(name, 0, sizeof name); }

// For example, position 100 with width 500 at c = 2000 gives 100 + round(500 * 0.2) = 200.
int32_t GuideOffsetAt(const SHINT& guide, int32_t c) {
  if (guide.width == 0) return guide.position;
  return guide.position + RoundToInt(guide.width * (c / 10000.0));
}

GLYPH_GUIDES::GLYPH_GUIDES(int32_t count) { Init(count); }

GLYPH_GUIDES::GLYPH_GUIDES(const GLYPH_GUIDES& other, int32_t master,
                           const WEIGHTVECTOR* weights) {
  // The copy always has one master. A master index outside the source, or a blend without weights,
  // leaves it with no guides.
  Init(1);
  bool blend = master < 0;
  if (blend && weights == nullptr) return;
  if (!blend && master >= other.masters) return;
  for (int32_t direction : {1, 2}) {
    const EXARRAY<SHINT>* from = other.Guides(direction);
    EXARRAY<SHINT>* to = Guides(direction);
    const EXARRAY<GUIDE_EXTRA*>& fromExtras = other.Extras(direction);
    to->Reserve(from->count);
    for (int32_t i = 0; i < from->count; i++) {
      // Element i starts at i * multiplicity, and its per-master SHINTs follow it in order.
      const SHINT* g = from->data + int64_t(i) * from->multiplicity;
      SHINT s;
      if (!blend) {
        s = g[master];
      } else if (direction == 1) {
        s = SHINT(weights->BlendY(&g->position, sizeof(SHINT)),
                  weights->BlendY(&g->width, sizeof(SHINT)));
      } else {
        s = SHINT(weights->BlendX(&g->position, sizeof(SHINT)),
                  weights->BlendX(&g->width, sizeof(SHINT)));
      }
      to->Append(&s, 1);
      // An extras entry is appended for every guide, null when the source has none at that index,
      // so the copy keeps one entry per guide.
      AppendExtra(Extras(direction), i < fromExtras.count ? CopyExtra(fromExtras.data[i]) : nullptr);
    }
  }
}

GLYPH_GUIDES::~GLYPH_GUIDES() {
  DeleteExtras(horizontalExtras);
  DeleteExtras(verticalExtras);
}

void GLYPH_GUIDES::Init(int32_t count) {
  // The count is kept within 1 ... 16, and both guide arrays are built with that master count.
  masters = std::clamp(count, 1, kMaxMasters);
  horizontalGuides = std::make_unique<EXARRAY<SHINT>>(masters);
  verticalGuides = std::make_unique<EXARRAY<SHINT>>(masters);
  editedHorizontalGuide = -1;
  editedVerticalGuide = -1;
}

void GLYPH_GUIDES::Assign(const GLYPH_GUIDES* other) {
  // Without this guard, FreeExtras would delete the very records about to be copied.
  if (other == this) return;
  if (other == nullptr) {
    horizontalGuides->RemoveAll();
    verticalGuides->RemoveAll();
    FreeExtras();
    return;
  }
  masters = other->masters;
  horizontalGuides->Assign(other->horizontalGuides.get());
  verticalGuides->Assign(other->verticalGuides.get());
  // The old records are freed before the copies are appended, so each extras array ends with
  // exactly the source's entries.
  FreeExtras();
  for (int32_t direction : {1, 2}) {
    const EXARRAY<GUIDE_EXTRA*>& from = other->Extras(direction);
    for (int32_t i = 0; i < from.count; i++) AppendExtra(Extras(direction), CopyExtra(from.data[i]));
  }
}

int32_t GLYPH_GUIDES::Equals(const GLYPH_GUIDES& other) const {
  if (masters != other.masters) return 0;
  for (int32_t direction : {1, 2}) {
    const EXARRAY<SHINT>* a = Guides(direction);
    const EXARRAY<SHINT>* b = other.Guides(direction);
    // Equal counts and multiplicity make the byte comparison below cover the same span in both
    // arrays.
    if (a->count != b->count || a->multiplicity != b->multiplicity) return 0;
    if (a->count > 0 && std::memcmp(a->data, b->data, size_t(a->count) * size_t(a->itemBytes)) != 0)
      return 0;
    const EXARRAY<GUIDE_EXTRA*>& x = Extras(direction);
    const EXARRAY<GUIDE_EXTRA*>& y = other.Extras(direction);
    if (x.count != y.count) return 0;
    for (int32_t i = 0; i < x.count; i++)
      if (x.data[i] != y.data[i]) return 0;
  }
  return 1;
}

void GLYPH_GUIDES::FreeExtras() {
  DeleteExtras(horizontalExtras);
  DeleteExtras(verticalExtras);
}

std::unique_ptr<GLYPH_GUIDES> GLYPH_GUIDES::AddAxis() const {
  // The master count is doubled, then clamped to 16 by Init. Each new master m takes old master m
  // % n; for example, 3 masters become 6 and new master 4 repeats old master 1.
  auto result = std::make_unique<GLYPH_GUIDES>(masters * 2);
  int32_t n = masters;
  std::vector<SHINT> element(size_t(result->masters));
  for (int32_t direction : {1, 2}) {
    const EXARRAY<SHINT>* from = Guides(direction);
    const EXARRAY<GUIDE_EXTRA*>& fromExtras = Extras(direction);
    for (int32_t i = 0; i < from->count; i++) {
      const SHINT* g = from->data + int64_t(i) * from->multiplicity;
      for (int32_t m = 0; m < result->masters; m++) element[size_t(m)] = g[m % n];
      result->Guides(direction)->Append(element.data(), 1);
      AppendExtra(result->Extras(direction),
                  i < fromExtras.count ? CopyExtra(fromExtras.data[i]) : nullptr);
    }
  }
  return result;
}

std::unique_ptr<GLYPH_GUIDES> GLYPH_GUIDES::RemoveAxis(int32_t n, const int32_t* pairs,
                                                      double t) const {
  if (pairs == nullptr || n < 1 || n > kMaxMasters) return nullptr;
  // All 2n pair entries are checked before anything is built.
  for (int32_t i = 0; i < 2 * n; i++)
    if (pairs[i] < 0 || pairs[i] >= masters) return nullptr;
  auto result = std::make_unique<GLYPH_GUIDES>(n);
  std::vector<SHINT> element(static_cast<size_t>(n));
  for (int32_t direction : {1, 2}) {
    const EXARRAY<SHINT>* from = Guides(direction);
    const EXARRAY<GUIDE_EXTRA*>& fromExtras = Extras(direction);
    for (int32_t i = 0; i < from->count; i++) {
      const SHINT* g = from->data + int64_t(i) * from->multiplicity;
      for (int32_t s = 0; s < n; s++) {
        const SHINT& a = g[pairs[2 * s]];
        const SHINT& b = g[pairs[2 * s + 1]];
        element[size_t(s)] = SHINT(Interpolate(a.position, b.position, t),
                                   Interpolate(a.width, b.width, t));
      }
      result->Guides(direction)->Append(element.data(), 1);
      AppendExtra(result->Extras(direction),
                  i < fromExtras.count ? CopyExtra(fromExtras.data[i]) : nullptr);
    }
  }
  return result;
}

void GLYPH_GUIDES::ReorderMasters(const int32_t* map) {
  if (map == nullptr) return;
  // The whole map is validated before any guide moves, so a bad map never leaves guides half
  // reordered.
  for (int32_t i = 0; i < masters; i++)
    if (map[i] < 0 || map[i] >= masters) return;
  SHINT old[kMaxMasters];
  for (int32_t direction : {1, 2}) {
    EXARRAY<SHINT>* guides = Guides(direction);
    for (int32_t i = 0; i < guides->count; i++) {
      SHINT* g = guides->data + int64_t(i) * guides->multiplicity;
      // The old values are copied out because the element is overwritten in place. For example,
      // map {2, 0, 1} makes new master 0 old master 2.
      std::copy(g, g + masters, old);
      for (int32_t m = 0; m < masters; m++) g[m] = old[map[m]];
    }
  }
}

void GLYPH_GUIDES::Delete(int32_t direction, int32_t i) {
  EXARRAY<SHINT>* guides = Guides(direction);
  if (i < 0 || i >= guides->count) return;
  guides->Delete(i, 1);
  EXARRAY<GUIDE_EXTRA*>& extras = Extras(direction);
  // The extra record is removed only when one exists at that index, which keeps the remaining
  // extras aligned with the guides.
  if (i < extras.count) {
    delete extras.data[i];
    extras.Delete(i, 1);
  }
}

void GLYPH_GUIDES::DeleteHorizontal(int32_t i) { Delete(1, i); }

void GLYPH_GUIDES::DeleteVertical(int32_t i) { Delete(2, i); }

void GLYPH_GUIDES::GetShownGuide(const VIEWPORT& view, SHINT& out, const SHINT* perMaster) const {
  // A master outside the masters, or a blend without weights, leaves out as the caller set it.
  if (view.masterIndex >= 0) {
    if (view.masterIndex < masters) out = perMaster[view.masterIndex];
  } else if (view.weights != nullptr) {
    out = SHINT(view.weights->BlendX(&perMaster->position, sizeof(SHINT)),
                view.weights->BlendX(&perMaster->width, sizeof(SHINT)));
  }
}

SHINT GLYPH_GUIDES::GuideForView(const VIEWPORT& view, const SHINT* perMaster) const {
  SHINT values[kMaxMasters];
  // The values are padded with zero SHINTs up to kMaxMasters, so a blend reads defined entries
  // past the masters.
  std::fill(values, values + kMaxMasters, SHINT(0, 0));
  const int32_t n = std::clamp(masters, 1, kMaxMasters);
  std::copy(perMaster, perMaster + n, values);
  SHINT shown = values[0];
  GetShownGuide(view, shown, values);
  return shown;
}

int32_t GLYPH_GUIDES::HitGuide(const VIEWPORT& view, int32_t tolerance, const SHORTPOINT& point,
                               int32_t direction, int32_t* position) const {
  if (!(view.layers & kShowGuides)) return -1;
  // The screen point is mapped to design units only when the view has a scale map; otherwise it is
  // used as it is.
  SHORTPOINT design = view.scaleMap ? view.scaleMap->ToDesignShort(point) : point;
  int32_t hitDirection = direction == 1 ? 1 : 2;
  const EXARRAY<SHINT>* guides = Guides(hitDirection);
  for (int32_t i = 0; i < guides->count; i++) {
    const SHINT* g = guides->data + int64_t(i) * guides->multiplicity;
    SHINT shown = g[0];
    GetShownGuide(view, shown, g);
    // The shown guide is evaluated at the point's x (horizontal guide) or y (vertical guide). That
    // value, with the screen point, goes to HintLineHit for the tolerance test.
    int32_t at = GuideOffsetAt(shown, hitDirection == 1 ? design.x : design.y);
    if (view.HintLineHit(at, point, hitDirection, tolerance)) {
      if (position) *position = at;
      return i;
    }
  }
  return -1;
}

void GLYPH_GUIDES::Write(BYTESTREAM& stream) const {
  for (int32_t direction : {1, 2}) {
    const EXARRAY<SHINT>* guides = Guides(direction);
    stream.WriteInt(guides->count);
    // At most masters pairs are written per guide. A longer element writes only its first masters
    // values, which is what Read expects for this object.
    int32_t n = std::min(guides->multiplicity, masters);
    for (int32_t i = 0; i < guides->count; i++) {
      const SHINT* g = guides->data + int64_t(i) * guides->multiplicity;
      for (int32_t m = 0; m < n; m++) {
        stream.WriteInt(g[m].position);
        stream.WriteInt(g[m].width);
      }
    }
  }
}

bool GLYPH_GUIDES::Read(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return Read(cursor);
}

bool GLYPH_GUIDES::Read(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  // The guides are staged here, so the object is changed only after both directions read soundly.
  EXARRAY<SHINT> read[2] = {EXARRAY<SHINT>(masters), EXARRAY<SHINT>(masters)};
  SHINT buffer[kMaxMasters];
  for (int32_t d = 0; d < 2; d++) {
    // ReadCount receives masters * 2, the number of ints each guide takes, alongside the reason
    // code.
    int32_t n = c.ReadCount(kReasonGuideCount, masters * 2);
    if (stream.IsOverrun()) return false;
    read[d].Reserve(n);
    for (int32_t i = 0; i < n; i++) {
      const int32_t at = c.Mark();
      std::fill(buffer, buffer + kMaxMasters, SHINT(0, 21));
      for (int32_t m = 0; m < masters; m++) {
        int32_t p = stream.ReadInt();
        int32_t w = stream.ReadInt();
        buffer[m] = SHINT(p, w);
      }
      // Each guide's ints are checked against the stream before the guide is kept.
      if (!c.Check(kReasonGuide, at, i)) return false;
      read[d].Append(buffer, 1);
    }
  }
  // Sound: take the guides over, every guide without extra record.
  horizontalGuides->Assign(&read[0]);
  verticalGuides->Assign(&read[1]);
  FreeExtras();
  for (int32_t direction : {1, 2}) {
    EXARRAY<GUIDE_EXTRA*>& extras = Extras(direction);
    int32_t n = Guides(direction)->count;
    extras.Reserve(n);
    // A null entry per guide restores the one-entry-per-guide rule after FreeExtras.
    GUIDE_EXTRA* none = nullptr;
    for (int32_t i = 0; i < n; i++) extras.Append(&none, 1);
  }
  return true;
}

void GLYPH_GUIDES::WriteExtras(BYTESTREAM& stream) const {
  for (int32_t direction : {1, 2}) {
    const EXARRAY<GUIDE_EXTRA*>& extras = Extras(direction);
    for (int32_t i = 0; i < extras.count; i++) {
      const GUIDE_EXTRA* e = extras.data[i];
      if (e == nullptr) continue;
      // The name is copied into a local buffer with a forced terminator, so WriteString never
      // reads past kNameChars characters.
      char name[GUIDE_EXTRA::kNameChars + 1];
      std::memcpy(name, e->name, sizeof name);
      name[GUIDE_EXTRA::kNameChars] = 0;
      // Indexes are written 1-based, so that 0 can end the list; null entries are skipped.
      stream.WriteInt(i + 1);
      stream.WriteInt(e->colour);
      stream.WriteString(name);
    }
    stream.WriteInt(0);
  }
}

bool GLYPH_GUIDES::ReadExtras(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadExtras(cursor);
}

bool GLYPH_GUIDES::ReadExtras(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  struct Entry {
    int32_t direction;
    int32_t index;
    GUIDE_EXTRA extra;
  };
  // Entries are collected for both directions before any record is stored, so a failure midway
  // changes nothing.
  std::vector<Entry> entries;
  for (int32_t direction : {1, 2}) {
    int32_t guides = Guides(direction)->count;
    for (;;) {
      const int32_t at = c.Mark();
      int32_t k = stream.ReadInt();
      if (!c.Check(kReasonRecordEnd, at)) return false;
      // Zero or a negative value ends the direction's list.
      if (k <= 0) break;
      // Only guides that exist can be named: an index from the stream never
      // grows the extras past the guides.
      if (k > guides) return c.Fail(kReasonGuideNameIndex, at, k - 1);
      Entry e{direction, k - 1, GUIDE_EXTRA()};
      e.extra.colour = stream.ReadInt();
      stream.ReadString(e.extra.name, GUIDE_EXTRA::kNameChars);
      if (!c.Check(kReasonGuideName, at, k - 1)) return false;
      entries.push_back(e);
    }
  }
  // Records are applied only after all input is read. If At throws, the new record is deleted
  // before rethrowing.
  for (const Entry& e : entries) {
    EXARRAY<GUIDE_EXTRA*>& extras = Extras(e.direction);
    GUIDE_EXTRA* record = new GUIDE_EXTRA(e.extra);
    GUIDE_EXTRA** slot;
    try {
      slot = extras.At(e.index);  // within the guides: grows a short array with nulls
    } catch (...) {
      delete record;
      throw;
    }
    // Any record already at the slot is deleted and replaced, so a repeated index keeps its last
    // entry.
    delete *slot;
    *slot = record;
  }
  return true;
}
