// Master operations on a fixed row of 16 positions, one per master, as kept
// by anchors and notes: adding an axis repeats the old masters into the new
// half, removing one interpolates each new master between two old ones, and
// reordering takes new master i from old master map[i]. Bad arguments change
// nothing.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/geometry/point.h"
#include "model/geometry/rounding.h"

namespace master_positions {

constexpr int32_t kMasters = 16;
using Row = __POINT<int32_t, int32_t>[kMasters];

// a + round((b - a) * t), halves down, wrapping at 32 bits.
inline int32_t Interpolate(int32_t a, int32_t b, double t) {
  int64_t v = int64_t(a) + RoundToInt(double(int64_t(b) - a) * t);
  return int32_t(uint32_t(uint64_t(v)));
}

inline void AddAxis(Row& positions, int32_t n) {
  if (n < 0 || 2 * n > kMasters) return;
  for (int32_t i = 0; i < n; i++) positions[n + i] = positions[i];
}

inline void RemoveAxis(Row& positions, int32_t n, const int32_t* pairs, double t) {
  if (pairs == nullptr || n < 0 || n > kMasters) return;
  for (int32_t i = 0; i < 2 * n; i++)
    if (pairs[i] < 0 || pairs[i] >= kMasters) return;
  __POINT<int32_t, int32_t> old[kMasters];
  std::memcpy(old, positions, sizeof old);
  for (int32_t s = 0; s < kMasters; s++) {
    if (s < n) {
      const auto& a = old[pairs[2 * s]];
      const auto& b = old[pairs[2 * s + 1]];
      positions[s] = {Interpolate(a.x, b.x, t), Interpolate(a.y, b.y, t)};
    } else {
      positions[s] = {0, 0};
    }
  }
}

inline void Reorder(Row& positions, const int32_t* map, int32_t n) {
  if (map == nullptr || n < 0 || n > kMasters) return;
  for (int32_t i = 0; i < n; i++)
    if (map[i] < 0 || map[i] >= kMasters) return;
  __POINT<int32_t, int32_t> old[kMasters];
  std::memcpy(old, positions, sizeof old);
  for (int32_t i = 0; i < n; i++) positions[i] = old[map[i]];
}

}  // namespace master_positions
