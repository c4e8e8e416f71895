#pragma once
// The shape of a region: rows of equal content ("bands"), each band a sorted
// list of disjoint half-open x intervals. Used for region objects, for the
// clip of a device context and for the erosion that frames a region.

#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <vector>

namespace gdi {

struct Band {
  int32_t top = 0;
  int32_t bottom = 0;          // exclusive
  std::vector<int32_t> xs;     // x0, x1, x0, x1, ... with x0 < x1, increasing
};

class RegionData {
 public:
  RegionData() = default;
  static RegionData FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  static RegionData FromRect(const RECT& r) { return FromRect(r.left, r.top, r.right, r.bottom); }

  bool Empty() const { return bands_.empty(); }
  // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
  int32_t Type() const;
  // The bounding box; all zero for an empty region.
  RECT Bounds() const;
  bool Contains(int32_t x, int32_t y) const;
  bool IntersectsRect(const RECT& r) const;
  // The band that holds row y, or null.
  const Band* BandAt(int32_t y) const;
  const std::vector<Band>& Bands() const { return bands_; }

  void Offset(int32_t dx, int32_t dy);
  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b).
  static RegionData Combine(const RegionData& a, const RegionData& b, int32_t mode);
  // The region shrunk by w columns on the left and right and h rows at the
  // top and bottom of every part (what FrameRgn leaves unpainted).
  RegionData Eroded(int32_t w, int32_t h) const;

  bool operator==(const RegionData& other) const;

 private:
  friend class RegionBuilder;
  void AppendBand(int32_t top, int32_t bottom, const std::vector<int32_t>& xs);
  std::vector<Band> bands_;
};

// Builds a region from spans given row by row (rows increasing, spans of
// a row increasing and disjoint).
class RegionBuilder {
 public:
  void AddSpan(int32_t y, int32_t x0, int32_t x1);
  RegionData Finish();

 private:
  void FlushRow();
  RegionData region_;
  int32_t row_ = 0;
  bool haveRow_ = false;
  std::vector<int32_t> xs_;
};

}  // namespace gdi
