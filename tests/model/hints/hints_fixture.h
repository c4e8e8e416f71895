// Outlines and hints for the hinting tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace hints_test {

using XY = std::pair<int32_t, int32_t>;

// Appends a contour of straight lines through the points (same in every
// master, master m moved up by `spread` * m).
inline void AddPolygon(GLYPH& g, std::initializer_list<XY> points, uint16_t moveFlags = 0,
                       int32_t spread = 0) {
  const int32_t n = g.masterCount;
  bool first = true;
  for (const XY& p : points) {
    NODE_BUFFER b;
    b->Set(n, uint16_t(first ? (nMOVE | moveFlags) : nLINE), nullptr);
    for (int32_t m = 0; m < n; m++) b->Point(n, 0, m) = SHORTPOINT(p.first, p.second + spread * m);
    g.AddNode(b.Node());
    first = false;
  }
}

// Appends a hint of the direction with the same value in every master, or
// the values given per master.
inline void AddHint(GLYPH& g, int32_t direction, std::vector<SHINT> perMaster) {
  if (g.hints == nullptr) g.hints = std::make_unique<GLYPH_HINTS>(g.masterCount);
  SHINT row[16];
  for (int32_t m = 0; m < g.masterCount; m++)
    row[m] = perMaster[size_t(m) < perMaster.size() ? size_t(m) : 0];
  g.hints->Hints(direction)->Append(row, 1);
}

inline std::vector<std::string> Hints(const GLYPH& g, int32_t direction, int32_t master = 0) {
  std::vector<std::string> out;
  if (g.hints == nullptr) return out;
  const EXARRAY<SHINT>* h = g.hints->Hints(direction);
  for (int32_t i = 0; i < h->count; i++) {
    const SHINT& s = h->data[int64_t(i) * h->multiplicity + master];
    out.push_back(std::to_string(s.position) + "," + std::to_string(s.width));
  }
  return out;
}

inline std::vector<std::pair<int32_t, int32_t>> Table(const GLYPH& g) {
  std::vector<std::pair<int32_t, int32_t>> out;
  if (g.hints == nullptr) return out;
  for (int32_t i = 0; i < g.hints->replaceTable.count; i++)
    out.push_back({g.hints->replaceTable.data[i].kind, g.hints->replaceTable.data[i].index});
  return out;
}

}  // namespace hints_test
