// NODE: one record of a packed outline.
//
// A node is a 16-bit header followed by (header & 0xf) x master count
// SHORTPOINTs, point-major: point j of master m is the (j x master count +
// m)-th point after the header. Nodes follow each other in a CONTOUR's block
// without gaps, so a node is only ever used through a pointer into a block or
// into a NODE_BUFFER; the struct itself holds just the header, and the points
// are reached through Points().
//
// Point 0 is the on-curve point (for nOFF the off-curve point itself); a
// curve keeps its first control point (next to the previous on-curve point)
// in point 1 and its second (next to point 0) in point 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/geometry/point.h"

class WEIGHTVECTOR;

// Node types: the low byte of the header; its low nibble is the point count.
inline constexpr uint16_t nMOVE = 0x11;   // starts a contour
inline constexpr uint16_t nLINE = 0x01;   // straight segment to point 0
inline constexpr uint16_t nCURVE = 0x23;  // cubic segment to point 0
inline constexpr uint16_t nOFF = 0x41;    // one off-curve point of a quadratic run

// Alignment of the connection at a node (header bits 12-14).
inline constexpr uint16_t nSHARP = 0x0000;
inline constexpr uint16_t nSMOOTH = 0x1000;
inline constexpr uint16_t nFIXED = 0x3000;  // smooth, tangent held horizontal or vertical

// Further header bits.
inline constexpr uint16_t nPOINTCOUNT = 0x000f;  // point count (1 or 3)
inline constexpr uint16_t nTYPE = 0x00ff;        // node type
inline constexpr uint16_t nFLAG1 = 0x0100;       // kept, copied and stored, not interpreted
inline constexpr uint16_t nFLAG2 = 0x0200;       // kept, copied and stored, not interpreted
inline constexpr uint16_t nSELECTED = 0x0400;
inline constexpr uint16_t nFLAG3 = 0x0800;       // kept and copied in memory, not stored
inline constexpr uint16_t nALIGNMENT = 0x7000;
inline constexpr uint16_t nOPEN = 0x8000;        // on a move node: the contour is open

// The most points a node has: 3 points of 16 masters.
inline constexpr int32_t NODE_MAX_POINTS = 48;
// The most bytes a node takes: 2 + 4 x 48.
inline constexpr int32_t NODE_MAX_BYTES = 2 + 4 * NODE_MAX_POINTS;

struct NODE {
  uint16_t header;

  int32_t PointCount() const { return header & nPOINTCOUNT; }
  int32_t Type() const { return header & nTYPE; }
  int32_t IsType(uint16_t type) const { return (header & nTYPE) == type; }
  // Bytes of this node in an outline of the given master count.
  int32_t Size(int32_t masterCount) const {
    return 2 + 4 * (header & nPOINTCOUNT) * masterCount;
  }

  SHORTPOINT* Points() {
    return reinterpret_cast<SHORTPOINT*>(reinterpret_cast<unsigned char*>(this) + 2);
  }
  const SHORTPOINT* Points() const {
    return reinterpret_cast<const SHORTPOINT*>(reinterpret_cast<const unsigned char*>(this) + 2);
  }
  // Point j of master m.
  SHORTPOINT& Point(int32_t masterCount, int32_t j, int32_t m) {
    return Points()[j * masterCount + m];
  }
  const SHORTPOINT& Point(int32_t masterCount, int32_t j, int32_t m) const {
    return Points()[j * masterCount + m];
  }
  // The node that follows this one in a block.
  NODE* Next(int32_t masterCount) {
    return reinterpret_cast<NODE*>(reinterpret_cast<unsigned char*>(this) + Size(masterCount));
  }
  const NODE* Next(int32_t masterCount) const {
    return reinterpret_cast<const NODE*>(reinterpret_cast<const unsigned char*>(this) +
                                         Size(masterCount));
  }

  // Every point's value in master m is copied into every other master.
  void CopyMasterToAll(int32_t masterCount, int32_t m);
  // Every point of master m becomes SHORTPOINT::Scaled by the factor.
  void ScaleMaster(int32_t masterCount, int32_t m, double factor);
  // Every point of master m: x becomes round(x * fx), y round(y * fy), in 16 bits.
  void ScaleMasterXY(int32_t masterCount, int32_t m, double fx, double fy);
  // Every point of master m moves by the offset, wrapping at 16 bits.
  void OffsetMaster(int32_t masterCount, int32_t m, SHORTPOINT offset);

  // Building and reading single nodes (node_points.cpp).

  // Only on the node of a NODE_BUFFER: all 48 point slots become (0, 0), the
  // header is stored and, when data is given, (header & 0xf) x m points are
  // copied from it.
  void Set(int32_t m, uint16_t newHeader, const SHORTPOINT* data);
  // 1 when the other node exists and point 0 of every master i < m is the
  // same in both; else 0. A node without points has no position: 0.
  int32_t SamePosition(int32_t m, const NODE* other) const;
  // The node's points for master k (0..m-1), or blended by the weights for
  // k = -1. The first m entries of out are cleared first; out must have room
  // for at least m entries and the node's point count (48 always suffices).
  void GetPoints(SHORTPOINT* out, int32_t m, int32_t k, const WEIGHTVECTOR* weights) const;
  // Point j of every master i < m becomes the value.
  void SetPointAllMasters(int32_t m, SHORTPOINT value, int32_t j);
  // This node becomes the source (of m masters) widened to 2m masters, the
  // second half repeating the first. This node needs room for 2m masters.
  void DoubleMasters(int32_t m, const NODE* source);
};

static_assert(sizeof(NODE) == 2 && alignof(NODE) == 2);
static_assert(sizeof(SHORTPOINT) == 4 && alignof(SHORTPOINT) == 2);

// Room for the largest node, for building a node before it goes into an
// outline. Points beyond the node's own stay zero after NODE::Set.
struct NODE_BUFFER {
  NODE node{0};
  SHORTPOINT points[NODE_MAX_POINTS];

  NODE* operator->() { return &node; }
  const NODE* operator->() const { return &node; }
  NODE* Node() { return &node; }
  const NODE* Node() const { return &node; }
};

static_assert(offsetof(NODE_BUFFER, points) == 2 && sizeof(NODE_BUFFER) == NODE_MAX_BYTES);
