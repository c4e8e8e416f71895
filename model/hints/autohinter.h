// Type 1 style autohinting of one master of a glyph: nearly horizontal and
// nearly vertical pieces of the outline become edges, edges of opposite
// direction that face each other become stems, and flat pieces in an
// alignment zone or at the glyph's top or bottom become ghost hints.
#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry/rect.h"
#include "model/geometry/weights.h"
#include "model/glyph/hints.h"
#include "model/hints/zone.h"

class GLYPH;
class HINTING_PARAMS;

// The eight autohinting values, in thousandths of the em (ratios as they
// are), and whether existing hints go first.
struct AUTOHINT_SETTINGS {
  int32_t minHLen, minVLen, minHWidth, minVWidth, maxHWidth, maxVWidth;
  double hRatio, vRatio;
  int32_t removeHints;

  // From the parameter block; removeHints from the option
  // AutohintingRemoveHints.
  static AUTOHINT_SETTINGS From(const HINTING_PARAMS& params);
};

// Nearly straight outline merged along one position: bin n of the mask
// (bit 7 - n % 8 of byte n / 8) is covered along the other axis, scaled
// into 0..255 over the glyph's box.
struct HINT_EDGE {
  uint8_t mask[32];
  int32_t position;
  int32_t length;  // signed: the outline's direction along the edge
  int32_t node;    // the node that ended the last piece taken in
};

struct GHOST_CANDIDATE {
  int32_t node;
  int32_t zone;
};

class AUTOHINTER {
 public:
  static constexpr int32_t kMaxZones = 30;

  AUTOHINTER(GLYPH* glyph, int32_t master, const ZONE* zones, int32_t zoneCount,
             int32_t unitsPerEm, const AUTOHINT_SETTINGS& settings);
  void Run();

 private:
  GLYPH* glyph_;
  AUTOHINT_SETTINGS settings_;
  std::vector<HINT_EDGE> hEdges_, vEdges_;
  std::vector<GHOST_CANDIDATE> ghosts_;
  int32_t upm_;
  int32_t tolerance_;
  SHORTRECT box_;
  SCALEMAP map_;
  int32_t masters_;
  int32_t master_;
  std::vector<SHINT> hRows_, vRows_;  // 16 slots per row
  ZONE zones_[kMaxZones];
  int32_t zoneCount_ = 0;

  int32_t Threshold(double value) const;
  SHORTPOINT Point(int32_t node, int32_t j) const;
  void WalkNodes();
  bool IsExtremum(int32_t before, int32_t after, SHORTPOINT junction) const;
  int32_t NextCurveAfter(int32_t n, int32_t contourStart) const;
  void AddSegment(SHORTPOINT a, SHORTPOINT b, int32_t node, int32_t mode, bool extremum);
  void AddEdge(std::vector<HINT_EDGE>& edges, int32_t position, int32_t from, int32_t to,
               int32_t node, bool vertical);
  void Pair(std::vector<HINT_EDGE>& edges, bool vertical);
  int32_t ClassifyPair(const HINT_EDGE& a, const HINT_EDGE& b, bool vertical) const;
  void AddStem(const HINT_EDGE& a, const HINT_EDGE& b, bool vertical);
  void AddRow(SHINT* row, bool vertical);
  void AddGhosts();
};
