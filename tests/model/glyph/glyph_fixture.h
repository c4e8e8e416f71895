// Builders shared by the glyph tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace glyph_test {

// A node whose every point in master m is (x + 10 * m, y + 10 * m).
inline NODE_BUFFER Node(int32_t masters, uint16_t header, int32_t x, int32_t y) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int32_t j = 0; j < (header & 0xf); j++)
    for (int32_t m = 0; m < masters; m++)
      b.points[j * masters + m] = SHORTPOINT(x + 10 * m, y + 10 * m);
  return b;
}

// A closed square contour from (x, y) with side s (master m shifted by 10 m).
inline void AddSquare(CONTOUR& c, int32_t x, int32_t y, int32_t s) {
  const int32_t m = c.masterCount;
  c.AddNode(Node(m, nMOVE, x, y).Node());
  c.AddNode(Node(m, nLINE, x + s, y).Node());
  c.AddNode(Node(m, nLINE, x + s, y + s).Node());
  c.AddNode(Node(m, nLINE, x, y + s).Node());
}

// Point 0 of node i in master k.
inline SHORTPOINT P(const CONTOUR& c, int32_t i, int32_t k) {
  return c.GetNode(i)->Point(c.masterCount, 0, k);
}

// Appends a one-point node with its point in each master.
inline void AddPoint(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> perMaster) {
  NODE_BUFFER b;
  ASSERT_EQ(int32_t(perMaster.size()), c.masterCount);
  b->Set(c.masterCount, header, std::data(perMaster));
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// Appends a one-point node with the same point in every master.
inline void AddSame(CONTOUR& c, uint16_t header, int32_t x, int32_t y) {
  NODE_BUFFER b;
  std::vector<SHORTPOINT> pts(size_t(c.masterCount), SHORTPOINT(x, y));
  b->Set(c.masterCount, header, pts.data());
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

inline std::string Str(const SHINT& h) {
  return "(" + std::to_string(h.position) + "," + std::to_string(h.width) + ")";
}
inline std::string Str(const HLINK& l) {
  return "(" + std::to_string(l.first) + "," + std::to_string(l.second) + ")";
}

// Each hint pair of one direction as "(position,width)(position,width)"
// (the two masters' hints).
inline std::vector<std::string> Hints(const GLYPH_HINTS& h, int32_t direction) {
  std::vector<std::string> out;
  const EXARRAY<SHINT>* a = h.Hints(direction);
  for (int32_t i = 0; i < a->count; i++) out.push_back(Str(a->data[2 * i]) + Str(a->data[2 * i + 1]));
  return out;
}

// Each link of one direction as "(first,second)"; none without a list.
inline std::vector<std::string> Links(const GLYPH_HINTS& h, int32_t direction) {
  std::vector<std::string> out;
  const EXARRAY<HLINK>* a = h.Links(direction);
  for (int32_t i = 0; a != nullptr && i < a->count; i++) out.push_back(Str(a->data[i]));
  return out;
}

}  // namespace glyph_test
