// Builds small outlines for the iterator tests: every point of master m is
// the given point moved by MasterOffset(m), so that each master's segments
// are the first master's, shifted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/outline/contour.h"

namespace iterator_test {

using IP = __POINT<int32_t, int32_t>;

inline IP MasterOffset(int32_t m) { return {1000 * m, -300 * m}; }

inline void Add(CONTOUR& c, uint16_t header, std::initializer_list<IP> pts) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (const IP& p : pts) {
    for (int32_t m = 0; m < c.masterCount; m++) {
      const IP q = p + MasterOffset(m);
      b->Point(c.masterCount, j, m) = SHORTPOINT(q.x, q.y);
    }
    j++;
  }
  ASSERT_EQ(j, header & 0xf);
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

inline void M(CONTOUR& c, int32_t x, int32_t y, uint16_t mark = 0) {
  Add(c, uint16_t(nMOVE | mark), {IP(x, y)});
}
inline void L(CONTOUR& c, int32_t x, int32_t y) { Add(c, nLINE, {IP(x, y)}); }
inline void O(CONTOUR& c, int32_t x, int32_t y) { Add(c, nOFF, {IP(x, y)}); }
// A curve to (x, y) with the control points (x1, y1) and (x2, y2).
inline void C(CONTOUR& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y) {
  Add(c, nCURVE, {IP(x, y), IP(x1, y1), IP(x2, y2)});
}

inline std::string Pt(const IP& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Every node as "header:x,y[;x,y;x,y]" of one master (points in node order).
inline std::vector<std::string> Nodes(const CONTOUR& c, int32_t master = 0) {
  std::vector<std::string> out;
  const NODE* node = reinterpret_cast<const NODE*>(c.data);
  for (int32_t i = 0; i < c.nodeCount; i++, node = node->Next(c.masterCount)) {
    char head[16];
    std::snprintf(head, sizeof head, "%04x:", node->header);
    std::string s = head;
    for (int32_t j = 0; j < node->PointCount(); j++) {
      const SHORTPOINT& p = node->Point(c.masterCount, j, master);
      s += (j ? ";" : "") + Pt(IP(p.x, p.y));
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace iterator_test
