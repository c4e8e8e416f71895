// NOTE: a short text pinned to a position in every master. The glyph's
// notes array holds them by value; whoever drops a note frees its text
// first (FreeText).
#pragma once

#include <cstdint>

#include "model/geometry/point.h"

class BYTESTREAM;
class READ_CURSOR;
class WEIGHTVECTOR;

struct NOTE {
  static constexpr int32_t kMasters = 16;
  // The longest text the stream form carries.
  static constexpr int32_t kMaxText = 1023;

  __POINT<int32_t, int32_t> positions[kMasters];
  char* text;  // owned (StrDup), or null

  NOTE();
  void FreeText();
  // All positions, and a duplicate of other's text (none when it has none).
  void Copy(const NOTE& other);
  // Master m's position (0 to 15); for -1 with weights the blend; otherwise
  // master 0's.
  void GetPosition(__POINT<int32_t, int32_t>& out, int32_t master,
                   const WEIGHTVECTOR* weights) const;
  // Every position becomes position m; nothing for m outside 0 to 15.
  void CopyMasterToAll(int32_t m);
  // Positions n to 2n - 1 become positions 0 to n - 1 (2n at most 16).
  void AddAxis(int32_t n);
  // New position s (below n) from its pair (a, b): p[a] + round((p[b] -
  // p[a]) * t); positions n to 15 become (0, 0).
  void RemoveAxis(int32_t n, const int32_t* pairs, double t);
  // New position i := old position map[i], for i below n.
  void ReorderMasters(const int32_t* map, int32_t n);

  // string text (length 0 for none); per master int x, int y.
  void Write(BYTESTREAM& stream, int32_t masters) const;
  // The text (at most 1023 bytes kept, trailing control characters dropped,
  // none when nothing is left), then masters positions. False for a master
  // count outside 1 to 16 or a truncated record; the note is then unchanged
  // and the cursor holds the reason.
  bool Read(READ_CURSOR& cursor, int32_t masters);
  bool Read(BYTESTREAM& stream, int32_t masters);
};
