// A glyph's OpenType layout data: its glyph class, named anchors (one
// position per master), ligature carets and a list of 16-bit point values,
// with their copies, master operations, anchor search and stream forms.
//
// The records are plain items of EXARRAYs and have no destructors: whoever
// drops an ANCHOR_COORD or OTANCHOR frees its delta arrays first
// (GLYPH_ANCHORS does so for its lists).
//
// Readers check every count against the bytes left and the anchors that
// exist, parse into temporaries and change the object only when the whole
// record was sound; on bad input they answer false and change nothing.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"

class BYTESTREAM;
class READ_CURSOR;
class WEIGHTVECTOR;

// One coordinate of an anchor, or one ligature caret. Owns its device
// deltas (new[]); the deltas take no part in any stream form.
struct ANCHOR_COORD {
  int16_t value;
  int16_t contourPoint;  // -1 for none
  int16_t* deltas;
  uint16_t deltaCount;

  ANCHOR_COORD() { Init(); }
  // value 0, contour point -1, no deltas (nothing freed).
  void Init();
  // Deletes the deltas.
  void Free();
  // Free, Init, then a copy of other with its own delta array.
  void Copy(const ANCHOR_COORD& other);
  // int value; int contour point.
  void Write(BYTESTREAM& stream) const;
  // Free, Init, then value and contour point (stored in 16 bits). False,
  // changing nothing, when they run past the end of the stream: the cursor
  // names reason and item then.
  bool Read(READ_CURSOR& cursor, uint32_t reason, int32_t item);
};

// A named anchor with a position per master.
struct OTANCHOR {
  static constexpr int32_t kMasters = 16;
  static constexpr int32_t kNameChars = 63;

  ANCHOR_COORD x;  // the single position (one-master work, OpenType)
  ANCHOR_COORD y;
  __POINT<int32_t, int32_t> positions[kMasters];
  char name[kNameChars + 1];
  int16_t colour;  // mark colour code; 1 by default
  int32_t extra;   // kept and stored with the colour

  OTANCHOR();
  // Frees the deltas of both coordinates.
  void Free();
  // A deep copy of other (deltas duplicated).
  void Copy(const OTANCHOR& other);

  // x and y values from master m (0 to 15), or from the blend of all
  // positions for -1 with weights (unchanged for -1 without); then
  // SetAllMasters. The values are cut to 16 bits.
  void SetFromMaster(int32_t master, const WEIGHTVECTOR* weights);
  // Every position becomes (x value, y value).
  void SetAllMasters();
  // Positions n to 2n - 1 become positions 0 to n - 1 (2n at most 16).
  void AddAxis(int32_t n);
  // New position s (below n) from its pair (a, b) = (pairs[2s], pairs[2s+1]):
  // p[a] + round((p[b] - p[a]) * t) per coordinate; positions n to 15 become
  // (0, 0).
  void RemoveAxis(int32_t n, const int32_t* pairs, double t);
  // New position i := old position map[i], for i below n.
  void ReorderMasters(const int32_t* map, int32_t n);
};

class GLYPH_ANCHORS {
 public:
  int16_t glyphClass;  // 1 base, 2 ligature, 3 mark, 4 component; 0 unset
  EXARRAY<OTANCHOR> anchors;
  EXARRAY<ANCHOR_COORD> carets;  // left to right
  EXARRAY<uint16_t> points;

  GLYPH_ANCHORS();
  GLYPH_ANCHORS(const GLYPH_ANCHORS& other);
  // A copy in which every anchor's single position and all its masters come
  // from one master, or from the blend (-1 with weights).
  GLYPH_ANCHORS(const GLYPH_ANCHORS& other, int32_t master, const WEIGHTVECTOR* weights);
  GLYPH_ANCHORS& operator=(const GLYPH_ANCHORS&) = delete;
  ~GLYPH_ANCHORS();

  void ResetClass() { glyphClass = 0; }
  // Frees the deltas of every anchor and caret and sets the three counts to
  // 0; the storage stays.
  void ClearLists();
  // ClearLists, ResetClass; then, for another object, its class and deep
  // copies of its points, anchors and carets.
  void Assign(const GLYPH_ANCHORS* other);

  // The index of the first anchor whose name equals name (over at most 63
  // characters), or -1. With strip set, empty names are passed over and
  // trailing digits are cut off each anchor's name unless it is all digits,
  // so that "top" finds "top1".
  int32_t FindAnchor(const char* name, int32_t strip) const;
  // Makes n - 1 carets for n components: fewer drop the rightmost; more are
  // spread evenly from the last caret (or 0) towards the advance width.
  void SetComponentCount(int32_t n, int32_t width);
  void ReorderMasters(const int32_t* map, int32_t n);

  // Class, anchors with their names and single positions, carets, points.
  void Write(BYTESTREAM& stream) const;
  // Replaces everything by the record; each anchor's master 0 takes its
  // single position. False for a truncated record or a count beyond the
  // bytes left. Every reader names its refusal's reason in the cursor; the
  // stream forms read over a cursor of their own.
  bool Read(READ_CURSOR& cursor);
  bool Read(BYTESTREAM& stream);
  // Anchor count A, master count M, then A x M positions.
  void WritePositions(BYTESTREAM& stream, int32_t masters) const;
  // False, changing nothing, for more anchors than exist, M outside 1 to 16
  // or a truncated record; A below the anchor count fills the first A.
  bool ReadPositions(READ_CURSOR& cursor);
  bool ReadPositions(BYTESTREAM& stream);
  // Count, then per anchor its colour (unsigned 16 bits) and extra value.
  void WriteColours(BYTESTREAM& stream) const;
  // Entries past the last anchor are dropped. False for a truncated record
  // or a bad count.
  bool ReadColours(READ_CURSOR& cursor);
  bool ReadColours(BYTESTREAM& stream);

 private:
  void Swap(GLYPH_ANCHORS& other);
};
