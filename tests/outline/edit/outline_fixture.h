// Small outline builders shared by the editing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "model/glyph/glyph.h"

namespace edit_test {

// Appends a node; points listed as point 0, 1, 2; master k adds (1000 k, 0).
inline void Add(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> points) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (const SHORTPOINT& p : points) {
    for (int32_t k = 0; k < c.masterCount; k++)
      b->Point(c.masterCount, j, k) = SHORTPOINT(p.x + 1000 * k, p.y);
    j++;
  }
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

inline __POINT<int32_t, int32_t> L(const SHORTPOINT& p) { return {p.x, p.y}; }

// Point j of node i in master k.
inline SHORTPOINT Pt(const CONTOUR& c, int32_t i, int32_t j = 0, int32_t k = 0) {
  return c.GetNode(i)->Point(c.masterCount, j, k);
}

// The node types in order, as letters: M line L curve C off-curve O.
inline std::string Types(const CONTOUR& c) {
  std::string s;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    switch (c.GetNode(i)->Type()) {
      case nMOVE: s += 'M'; break;
      case nLINE: s += 'L'; break;
      case nCURVE: s += 'C'; break;
      case nOFF: s += 'O'; break;
      default: s += '?';
    }
  }
  return s;
}

}  // namespace edit_test
