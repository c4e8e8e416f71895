// Small builders and checks shared by the contour tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/outline/contour.h"

namespace contour_test {

// A node of the given type whose point j of master m is
// (x + 100 * j + m, y + 100 * j - m).
inline NODE_BUFFER MakeNode(int32_t masters, uint16_t header, int32_t x, int32_t y) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int32_t j = 0; j < (header & 0xf); j++)
    for (int32_t m = 0; m < masters; m++)
      b.points[j * masters + m] = SHORTPOINT(x + 100 * j + m, y + 100 * j - m);
  return b;
}

// The same point (x, y) in every master and every point slot.
inline NODE_BUFFER Flat(int32_t masters, uint16_t header, int32_t x, int32_t y) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int32_t k = 0; k < (header & 0xf) * masters; k++) b.points[k] = SHORTPOINT(x, y);
  return b;
}

// Point 0, master 0, x of every node, walked sequentially by size.
inline std::vector<int32_t> Ids(const CONTOUR& c) {
  std::vector<int32_t> ids;
  const NODE* node = reinterpret_cast<const NODE*>(c.data);
  for (int32_t i = 0; i < c.nodeCount; i++) {
    ids.push_back(node->PointCount() > 0 ? node->Points()[0].x : -1);
    node = node->Next(c.masterCount);
  }
  return ids;
}

// The invariants of the packed block, its index and its last-node cache.
inline void ExpectConsistent(const CONTOUR& c) {
  ASSERT_LE(c.used, c.capacity);
  std::vector<const NODE*> walked;
  const uint8_t* p = c.data;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    walked.push_back(reinterpret_cast<const NODE*>(p));
    p += reinterpret_cast<const NODE*>(p)->Size(c.masterCount);
  }
  ASSERT_EQ(uint32_t(p - c.data), c.used) << "walking the nodes must end at used";
  if (c.indexValid) {
    ASSERT_NE(c.nodeIndex, nullptr);
    ASSERT_EQ(c.nodeIndex->count, c.nodeCount);
    for (int32_t i = 0; i < c.nodeCount; i++)
      EXPECT_EQ(c.data + 2 * c.nodeIndex->data[i], reinterpret_cast<const uint8_t*>(walked[i]))
          << "index entry " << i;
  }
  if (c.lastNode != nullptr) {
    ASSERT_GT(c.nodeCount, 0);
    EXPECT_EQ(c.lastNode, walked.back()) << "cached last node";
  }
  for (int32_t i = 0; i < c.nodeCount; i++) EXPECT_EQ(c.GetNode(i), walked[i]) << "GetNode " << i;
}

// A contour of the given master count whose nodes carry the given ids as
// point 0's x; node kinds alternate move, curve, line, line, curve, ... so
// that neighbouring nodes differ in size.
inline void Fill(CONTOUR& c, std::initializer_list<int32_t> ids) {
  int32_t k = 0;
  for (int32_t id : ids) {
    const uint16_t type = k == 0 ? nMOVE : (k % 3 == 1 ? nCURVE : nLINE);
    NODE_BUFFER b = MakeNode(c.masterCount, type, id, 7);
    EXPECT_NE(c.AddNode(b.Node()), nullptr);
    k++;
  }
}

}  // namespace contour_test
