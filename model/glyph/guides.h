// Guides: straight lines the designer places to align nodes. A horizontal
// guide sits at a y, a vertical one at an x; each may be slanted, named and
// coloured. A glyph holds its own GLYPH_GUIDES and a font holds one more,
// its global guides.
//
// A guide is one SHINT per master: position is the guide's y (horizontal)
// or x (vertical) where the other coordinate is 0, width is its slant in
// 1/10000 font unit per font unit along the other axis.
//
// Invariant: each extras array has one entry per guide of its direction, at
// the same index; the entry is null for a guide without name and colour.
// Every operation that adds or removes guides keeps it.
//
// The stream readers check every count against the bytes left and the
// guides that exist, and change the object only when the whole record was
// sound: on bad input they answer false and change nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/glyph/hints.h"

class BYTESTREAM;
class READ_CURSOR;
class VIEWPORT;
class WEIGHTVECTOR;

// The optional name and colour of one guide.
struct GUIDE_EXTRA {
  static constexpr int32_t kNameChars = 31;
  char name[kNameChars + 1];  // empty when unnamed
  int32_t colour;             // RGB, red in the low byte; -1 the default colour

  GUIDE_EXTRA();
};

// The guide's position at coordinate c along the other axis (x for a
// horizontal guide, y for a vertical one): position + round(slant * (c /
// 10000)), halves down; the position itself for an unslanted guide.
int32_t GuideOffsetAt(const SHINT& guide, int32_t c);

// A guide slanted by dragging one end around a pivot: the line through the
// pivot and the handle, each a (coordinate along the guide, value) pair,
// gives the guide's position at coordinate 0 and, unless `sameRow` (pivot
// and handle values on one screen row: level), its slant as the value at
// 10000 minus the position, limited to -10000 ... 10000. False, the guide
// unchanged, when pivot and handle share their coordinate: the line then
// has no value at 0 (guide_slant.cpp).
bool SlantGuideThrough(SHINT& guide, __POINT<int32_t, int32_t> pivot,
                       __POINT<int32_t, int32_t> handle, bool sameRow);

class GLYPH_GUIDES {
 public:
  int32_t masters;  // 1 to 16
  // The guide a tool is dragging, which the painter leaves out; -1 for none.
  int32_t editedHorizontalGuide;
  int32_t editedVerticalGuide;
  // One SHINT per master in each element; always present.
  std::unique_ptr<EXARRAY<SHINT>> horizontalGuides;
  std::unique_ptr<EXARRAY<SHINT>> verticalGuides;
  // Owned records (new), one entry per guide.
  EXARRAY<GUIDE_EXTRA*> horizontalExtras;
  EXARRAY<GUIDE_EXTRA*> verticalExtras;

  explicit GLYPH_GUIDES(int32_t masters);
  // A one-master copy: master `master`'s guides, or with -1 the blend by
  // weights (horizontal guides by the y weights, vertical by the x weights).
  // With -1 and no weights the copy holds no guides.
  GLYPH_GUIDES(const GLYPH_GUIDES& other, int32_t master, const WEIGHTVECTOR* weights);
  GLYPH_GUIDES(const GLYPH_GUIDES&) = delete;
  GLYPH_GUIDES& operator=(const GLYPH_GUIDES&) = delete;
  ~GLYPH_GUIDES();

  // For a freshly built object: masters (kept within 1 to 16), empty guide
  // arrays, nothing edited.
  void Init(int32_t masters);
  // Becomes a copy of other, extras copied into new records. With none: no
  // guides and no extras; the master count stays.
  void Assign(const GLYPH_GUIDES* other);
  // 1 when masters, guides and extras entries are equal (extras compared as
  // pointers: only the same record, or both null, is equal); else 0.
  int32_t Equals(const GLYPH_GUIDES& other) const;
  // Deletes every extra record and empties both extras arrays; the guides
  // stay (the invariant holds again once entries are appended).
  void FreeExtras();

  // For an object that gains an axis: twice the masters, each guide's
  // values repeated into the new half.
  std::unique_ptr<GLYPH_GUIDES> AddAxis() const;
  // For one that loses an axis: n masters, new master s from the old pair
  // (pairs[2s], pairs[2s + 1]) at factor t: v[a] + round((v[b] - v[a]) * t)
  // for position and slant. Null when n or a pair index is outside the
  // masters.
  std::unique_ptr<GLYPH_GUIDES> RemoveAxis(int32_t n, const int32_t* pairs, double t) const;
  // New master i takes old master map[i] (masters entries); a map index
  // outside the masters changes nothing.
  void ReorderMasters(const int32_t* map);

  // Removes guide i and its extra record; an index outside the guides does
  // nothing.
  void DeleteHorizontal(int32_t i);
  void DeleteVertical(int32_t i);

  // The guide (one SHINT per master) as the view shows it: its master's
  // SHINT, or for the blend position and slant blended by the x weights
  // (for horizontal guides too). Untouched for -1 without weights.
  void GetShownGuide(const VIEWPORT& view, SHINT& out, const SHINT* perMaster) const;
  // The same as a value: master 0's guide for a master outside the masters
  // or a blend without weights.
  SHINT GuideForView(const VIEWPORT& view, const SHINT* perMaster) const;
  // The first guide of the direction (1 horizontal, other values vertical)
  // whose shown line passes within tolerance pixels of the screen point, or
  // -1; -1 too when the view does not show guides. Its position at the
  // point goes to *position.
  int32_t HitGuide(const VIEWPORT& view, int32_t tolerance, const SHORTPOINT& point,
                   int32_t direction, int32_t* position) const;

  // int H, H guides of masters (position, slant) pairs; then V likewise.
  void Write(BYTESTREAM& stream) const;
  // Replaces the guides (for this object's master count) and leaves every
  // guide without extra record. False, changing nothing, for a truncated
  // record or a count beyond the bytes left (the reason in the cursor).
  bool Read(READ_CURSOR& cursor);
  bool Read(BYTESTREAM& stream);
  // Per direction: for each guide with a record, int index + 1, int colour,
  // string name; then int 0.
  void WriteExtras(BYTESTREAM& stream) const;
  // Names and colours the guides listed. False, changing nothing, for an
  // index past the guides of its direction or a truncated record. Names are
  // cut to 31 characters.
  bool ReadExtras(READ_CURSOR& cursor);
  bool ReadExtras(BYTESTREAM& stream);

  // The guides and extras of a direction (1 horizontal, else vertical).
  EXARRAY<SHINT>* Guides(int32_t direction) const {
    return direction == 1 ? horizontalGuides.get() : verticalGuides.get();
  }
  EXARRAY<GUIDE_EXTRA*>& Extras(int32_t direction) {
    return direction == 1 ? horizontalExtras : verticalExtras;
  }
  const EXARRAY<GUIDE_EXTRA*>& Extras(int32_t direction) const {
    return direction == 1 ? horizontalExtras : verticalExtras;
  }

 private:
  void Delete(int32_t direction, int32_t i);
};
