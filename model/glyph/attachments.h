// Records that hang off a glyph beside its outline: its TrueType data
// (GLYPH_TTDATA), its bitmaps by size (GLYPH_BITMAPS of GLYPH_BITMAP) and its
// components (SEACDATA), with their deep copies, master operations and
// stream forms.
//
// Readers parse into a temporary record and replace the target only when
// the whole form was sound: on bad input they answer false and the target
// is exactly as it was.
#pragma once

#include <cstdint>
#include <new>

#include "model/base/arena.h"
#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/glyph/tt_point.h"

class BYTESTREAM;
class READ_CURSOR;
class IMAGE;


// A glyph's TrueType data. Owns its four arrays (allocated with new[], or
// by a reader with NewArray).
class GLYPH_TTDATA {
 public:
  uint16_t advanceWidth;
  int16_t advanceHeight;
  uint16_t leftSideBearing;
  int16_t topSideBearing;
  uint8_t yPels;
  SHORTRECT boundingBox;
  int16_t contourCount;
  uint16_t* endPoints;  // contourCount entries
  int16_t pointCount;
  TTpoint* points;      // pointCount entries
  int32_t instructionCount;  // 0 to 65535, as a TrueType glyph holds
  uint8_t* instructions;
  uint8_t hdmxCount;
  uint8_t* hdmx;
  // GLYPH::TrueTypeOutlineChecksum of the outline these points were read
  // with; 0 unknown. The points and instructions describe the glyph only
  // while its outline still gives this value.
  uint32_t outlineChecksum;

  // boundingBox empty, then Init.
  GLYPH_TTDATA();
  ~GLYPH_TTDATA();
  GLYPH_TTDATA(const GLYPH_TTDATA&) = delete;
  GLYPH_TTDATA& operator=(const GLYPH_TTDATA&) = delete;

  // Every field but boundingBox to its initial value (yPels 1, the rest 0 or
  // none), without freeing.
  void Init();
  // Frees the four arrays; the counts are left.
  void FreeArrays();
  // A deep copy: the metrics, yPels and boundingBox, and each array with its
  // count when the source has the array and a count above 0.
  void Assign(const GLYPH_TTDATA& source);

  // Groups 41 (metrics and box), 42 (contours and points as deltas), 43
  // (instructions), 44 (hdmx), 45 (the outline checksum), then 40. An array that is missing is written
  // with the count 0.
  void Write(BYTESTREAM& stream) const;
  // Reads the groups up to an end byte (40 or any unknown byte). False for a
  // stream that ends first, a count that is negative, beyond its field or
  // beyond the bytes left, or contour end points that are not rising point
  // indexes below the point count; the record is then unchanged and the
  // cursor holds the reason. The stream forms read over a cursor of their
  // own.
  bool Read(READ_CURSOR& cursor);
  bool Read(BYTESTREAM& stream);

  // A new point array: flags 255 and (0x7FFF, 0x7FFF) in every entry.
  static TTpoint* NewPoints(int32_t n);
  // n elements, not initialised, from the reader's arena while one serves
  // (model/base/arena.h), else from new[]; FreeArrays frees either.
  template <class T>
  static T* NewArray(int32_t n) {
    if (void* block = arena::AllocateInScope(size_t(n) * sizeof(T))) return static_cast<T*>(block);
    return new T[size_t(n)];
  }
  // While a font is read, the record comes from the reader's arena.
  static void* operator new(size_t bytes) {
    if (void* block = arena::Allocate(bytes)) return block;
    throw std::bad_alloc();
  }
  static void operator delete(void* block, size_t bytes) { arena::Free(block, bytes); }

 private:
  void Swap(GLYPH_TTDATA& other);
};

// One bitmap of the glyph at one size; ppem is the key. Owns its image.
struct GLYPH_BITMAP {
  int16_t ppem;
  int16_t left;
  int16_t top;
  IMAGE* image;
  int16_t advance;
  // A further value kept for the producer (the bitmap editor sets 0).
  int16_t extra;

  // Placement values 0, then Init.
  GLYPH_BITMAP() : left(0), top(0), advance(0), extra(0) { Init(); }
  // ppem -1 and no image; the rest is left.
  void Init() {
    ppem = -1;
    image = nullptr;
  }
  // Deletes the image, then Init.
  void Free();
};

// The glyph's bitmaps by size. Its records own their images: copy the list
// with Assign, never byte by byte.
class GLYPH_BITMAPS : public EXARRAY<GLYPH_BITMAP> {
 public:
  GLYPH_BITMAPS();
  ~GLYPH_BITMAPS();

  // Frees every record; count 0 and storage released.
  void Clear();
  // Index of the first record of that size, -1 when none.
  int32_t Find(int32_t ppem) const;
  // Clear, then (for a source) a copy of every source record with a deep
  // copy of its image.
  void Assign(const GLYPH_BITMAPS* source);

  // int count; per bitmap int ppem, left, top, advance, extra, then its
  // packed image.
  void Write(BYTESTREAM& stream) const;
  // The whole list or nothing: false for a truncated stream, a bad count or
  // a bad image, and then the list is unchanged.
  bool Read(READ_CURSOR& cursor);
  bool Read(BYTESTREAM& stream);

 private:
  void Swap(GLYPH_BITMAPS& other);
};

// One component of a glyph: a reference to another glyph of the font,
// placed with an offset and a scale per master. Owns nothing; only the
// first master-count entries are meaningful.
struct SEACDATA {
  static constexpr int32_t kMasters = 16;

  SHORTPOINT shift[kMasters];               // all (0, 0)
  __POINT<double, double> scale[kMasters];  // all (1.0, 1.0)
  int32_t glyphIndex;                       // -1 for none

  SEACDATA();

  // Entry i (below count) becomes old entry map[i], for shift and scale.
  // Indexes outside 0 to 15 leave the record unchanged.
  void ReorderMasters(const int32_t* map, int32_t count);
  // Entries n to 2n - 1 become copies of entries 0 to n - 1 (2n at most 16).
  void AddAxis(int32_t n);
  // For i from 0 up, in place, from the pair (a, b) = (pairs[2i],
  // pairs[2i + 1]): scale = scale[a] + (scale[b] - scale[a]) * t and shift =
  // shift[a] + round(t * (shift[b] - shift[a])).
  void RemoveAxis(int32_t count, const int32_t* pairs, double t);

  // int glyphIndex; per master int shift x, int shift y and the 16 bytes of
  // the two scale doubles (IEEE 754, little-endian).
  void Write(int32_t masters, BYTESTREAM& stream) const;
  // Fills glyphIndex and the first `masters` entries. False for a master
  // count outside 1 to 16 or a truncated stream; the record is then
  // unchanged, and the cursor names the container's item.
  bool Read(int32_t masters, READ_CURSOR& cursor);
  bool Read(int32_t masters, BYTESTREAM& stream);
  class GLYPH* MakeGlyph(const EXARRAY<class GLYPH*>* glyphs) const;  // glyph_components.cpp
};
