/*
 * Implements region shapes as y bands of half-open x intervals, and the operations on them.
 * Combine sweeps both band lists from top to bottom, cutting at every band edge. For each slab it
 * merges the two interval lists with CombineIntervals. AppendBand collects the slabs, dropping
 * empty ones and extending the previous band when a slab touches it with the same intervals.
 * Offset, Eroded and RegionBuilder all produce their bands through AppendBand.
 */
#include "platform/gdi/region_data.h"

#include <algorithm>

namespace gdi {
namespace {

// 2^27 = 134,217,728; Offset clamps every moved coordinate into plus or minus this value.
constexpr int64_t kCoordLimit = int64_t{1} << 27;

int32_t ClampCoord(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// Any other mode keeps `a` unchanged.
bool Apply(int32_t mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Combines two interval lists.
void CombineIntervals(const std::vector<int32_t>* a, const std::vector<int32_t>* b, int32_t mode,
                      std::vector<int32_t>& out) {
  out.clear();
  // A null list stands for no intervals.
  static const std::vector<int32_t> kNone;
  const std::vector<int32_t>& xa = a ? *a : kNone;
  const std::vector<int32_t>& xb = b ? *b : kNone;
  size_t i = 0, j = 0;
  bool inA = false, inB = false, in = false;
  // Each coordinate flips membership of the list it comes from; one present in both lists flips
  // both before the combined state is tested. An x is emitted only when the combined state
  // changes. Example: a = {0,10}, b = {5,15}, RGN_AND gives nothing at 0, emits 5 and 10, and
  // nothing at 15, so out = {5,10}.
  while (i < xa.size() || j < xb.size()) {
    int32_t x;
    if (j >= xb.size() || (i < xa.size() && xa[i] <= xb[j])) {
      x = xa[i];
    } else {
      x = xb[j];
    }
    while (i < xa.size() && xa[i] == x) {
      inA = !inA;
      ++i;
    }
    while (j < xb.size() && xb[j] == x) {
      inB = !inB;
      ++j;
    }
    bool now = Apply(mode, inA, inB);
    if (now != in) {
      out.push_back(x);
      in = now;
    }
  }
}

}  // namespace

RegionData RegionData::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RegionData r;
  // Swapped corners are normalized; zero width or height gives an empty region.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left < right && top < bottom) r.bands_.push_back(Band{top, bottom, {left, right}});
  return r;
}

int32_t RegionData::Type() const {
  if (bands_.empty()) return NULLREGION;
  // A single band with a single interval is one rectangle.
  if (bands_.size() == 1 && bands_[0].xs.size() == 2) return SIMPLEREGION;
  return COMPLEXREGION;
}

RECT RegionData::Bounds() const {
  RECT r;
  if (bands_.empty()) return r;
  // Top and bottom come from the first and last bands because bands are sorted by y; left and
  // right need every band.
  r.top = bands_.front().top;
  r.bottom = bands_.back().bottom;
  r.left = bands_.front().xs.front();
  r.right = bands_.front().xs.back();
  for (const Band& b : bands_) {
    r.left = std::min(r.left, b.xs.front());
    r.right = std::max(r.right, b.xs.back());
  }
  return r;
}

const Band* RegionData::BandAt(int32_t y) const {
  // Finds the first band whose bottom is below y. Bands are sorted and disjoint, so y lies in it
  // unless y falls in the gap before its top. With bands [0,4) and [6,9), both y = 4 and y = 5
  // find [6,9) and return null.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int32_t v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || y < it->top) return nullptr;
  return &*it;
}

bool RegionData::Contains(int32_t x, int32_t y) const {
  const Band* b = BandAt(y);
  if (!b) return false;
  // The count of boundaries at or left of x is odd exactly inside an interval. For xs {2,5,8,9}, x
  // = 2 counts 1 (inside) and x = 5 counts 2 (outside, since right edges are exclusive).
  auto it = std::upper_bound(b->xs.begin(), b->xs.end(), x);
  return ((it - b->xs.begin()) & 1) != 0;
}

bool RegionData::IntersectsRect(const RECT& r) const {
  if (r.left >= r.right || r.top >= r.bottom) return false;
  for (const Band& b : bands_) {
    if (b.bottom <= r.top) continue;
    if (b.top >= r.bottom) break;
    for (size_t i = 0; i < b.xs.size(); i += 2) {
      // The tests are strict because both sides are half-open: an interval ending at r.left only
      // touches the rectangle.
      if (b.xs[i] < r.right && b.xs[i + 1] > r.left) return true;
    }
  }
  return false;
}

// Coordinates are added in 64 bits and then clamped, so large offsets saturate instead of
// wrapping.
void RegionData::Offset(int32_t dx, int32_t dy) {
  for (Band& b : bands_) {
    b.top = ClampCoord(int64_t{b.top} + dy);
    b.bottom = ClampCoord(int64_t{b.bottom} + dy);
    for (int32_t& x : b.xs) x = ClampCoord(int64_t{x} + dx);
  }
  // Clamping can squash bands or intervals to nothing; rebuild without them.
  std::vector<Band> old;
  old.swap(bands_);
  for (Band& b : old) {
    if (b.top >= b.bottom) continue;
    std::vector<int32_t> xs;
    for (size_t i = 0; i < b.xs.size(); i += 2) {
      if (b.xs[i] < b.xs[i + 1]) {
        xs.push_back(b.xs[i]);
        xs.push_back(b.xs[i + 1]);
      }
    }
    // AppendBand also joins bands that clamping made adjacent and equal.
    AppendBand(b.top, b.bottom, xs);
  }
}

void RegionData::AppendBand(int32_t top, int32_t bottom, const std::vector<int32_t>& xs) {
  if (xs.empty() || top >= bottom) return;
  // Merging keeps one band per run of equal adjacent rows; operator==, which compares band by
  // band, depends on this.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().xs == xs) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back(Band{top, bottom, xs});
}

RegionData RegionData::Combine(const RegionData& a, const RegionData& b, int32_t mode) {
  RegionData out;
  // RGN_COPY returns `a` and never reads `b`.
  if (mode == RGN_COPY) return a;
  size_t i = 0, j = 0;
  std::vector<int32_t> xs;
  // y runs through every band edge of both regions.
  int64_t y = INT64_MIN;
  while (i < a.bands_.size() || j < b.bands_.size()) {
    // Skip bands that end at or before y.
    while (i < a.bands_.size() && a.bands_[i].bottom <= y) ++i;
    while (j < b.bands_.size() && b.bands_[j].bottom <= y) ++j;
    if (i >= a.bands_.size() && j >= b.bands_.size()) break;
    const Band* ba = i < a.bands_.size() ? &a.bands_[i] : nullptr;
    const Band* bb = j < b.bands_.size() ? &b.bands_[j] : nullptr;
    // Start of this step: y, or the next band top when y is in a gap.
    int64_t start = INT64_MAX;
    // Example with a = [0,10) and b = [5,20): the steps give [0,5) from a alone, [5,10) from both,
    // and [10,20) from b alone.
    if (ba) start = std::min<int64_t>(start, std::max<int64_t>(y, ba->top));
    if (bb) start = std::min<int64_t>(start, std::max<int64_t>(y, bb->top));
    bool inA = ba && ba->top <= start;
    bool inB = bb && bb->top <= start;
    int64_t end = INT64_MAX;
    // A band not yet started ends the slab at its top, so the next step begins exactly there.
    if (ba) end = std::min<int64_t>(end, inA ? ba->bottom : ba->top);
    if (bb) end = std::min<int64_t>(end, inB ? bb->bottom : bb->top);
    CombineIntervals(inA ? &ba->xs : nullptr, inB ? &bb->xs : nullptr, mode, xs);
    // Empty combinations are dropped by AppendBand. The casts stay in range because start and end
    // are always band edges.
    out.AppendBand(static_cast<int32_t>(start), static_cast<int32_t>(end), xs);
    y = end;
  }
  return out;
}

// The vertical part costs two Combines per row of h, which is why FrameRgn caps the height at
// 4096.
RegionData RegionData::Eroded(int32_t w, int32_t h) const {
  // Horizontal erosion is exact per band: each interval loses w at each end.
  RegionData horiz;
  std::vector<int32_t> xs;
  for (const Band& b : bands_) {
    xs.clear();
    for (size_t i = 0; i < b.xs.size(); i += 2) {
      // Done in 64 bits so w near the int32 limits cannot overflow. Intervals no wider than 2w
      // vanish: {0,10} with w = 3 gives {3,7}, and with w = 5 it is gone.
      int64_t x0 = int64_t{b.xs[i]} + w, x1 = int64_t{b.xs[i + 1]} - w;
      if (x0 < x1) {
        xs.push_back(static_cast<int32_t>(x0));
        xs.push_back(static_cast<int32_t>(x1));
      }
    }
    horiz.AppendBand(b.top, b.bottom, xs);
  }
  // Vertically a pixel stays when the h rows above and below are inside too.
  RegionData out = horiz;
  for (int32_t d = 1; d <= h; ++d) {
    // Shifts the original region, not `horiz`. A pixel survives step d only if the original holds
    // the same column d rows above and d rows below it.
    RegionData up = *this, down = *this;
    up.Offset(0, -d);
    down.Offset(0, d);
    out = Combine(Combine(out, up, RGN_AND), down, RGN_AND);
  }
  return out;
}

bool RegionData::operator==(const RegionData& other) const {
  if (bands_.size() != other.bands_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i) {
    const Band& a = bands_[i];
    const Band& b = other.bands_[i];
    if (a.top != b.top || a.bottom != b.bottom || a.xs != b.xs) return false;
  }
  return true;
}

void RegionBuilder::FlushRow() {
  // A buffered row becomes a band one row high. AppendBand joins it to the previous band when that
  // band ended just above and has the same intervals.
  if (haveRow_) region_.AppendBand(row_, row_ + 1, xs_);
  xs_.clear();
  haveRow_ = false;
}

void RegionBuilder::AddSpan(int32_t y, int32_t x0, int32_t x1) {
  if (x0 >= x1) return;
  // A new y closes the previous row. Rows must come in increasing order, since AppendBand only
  // appends.
  if (!haveRow_ || y != row_) {
    FlushRow();
    row_ = y;
    haveRow_ = true;
  }
  // Spans of a row must arrive sorted by x0; for example, (0,5) then (5,8) gives {0,8}.
  if (!xs_.empty() && xs_.back() >= x0) {
    xs_.back() = std::max(xs_.back(), x1);  // touching or overlapping spans merge
  } else {
    xs_.push_back(x0);
    xs_.push_back(x1);
  }
}

RegionData RegionBuilder::Finish() {
  FlushRow();
  RegionData r;
  // The swap leaves the builder with an empty region, and FlushRow has already reset the row, so
  // the builder can be reused.
  std::swap(r, region_);
  return r;
}

}  // namespace gdi
