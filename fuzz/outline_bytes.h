// Outlines made from fuzz bytes for the outline algorithms' targets: each
// node is a kind byte (low two bits: move, line, curve, off-curve; 0x80 the
// open mark on a move node) followed by its points, two little-endian
// int16 coordinates each, the same in every master but shifted by 7 units
// per master. A node cut short ends the outline. Also the targets' shared
// check, which names the failing line, and a segment counter that walks a
// built outline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/iterators/contour_iterator.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"

inline void FuzzCheck(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check at line %d failed\n", line);
  std::abort();
}

class FUZZ_SEGMENT_COUNTER : public CONTOUR_ITERATOR {
 public:
  int32_t segments = 0;
  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>*, uint16_t) override {}
  void Spline(const SHORTSPLINE*, int32_t) override { segments++; }
  void Curve(const CURVE*) override { segments++; }
  void Segment(const VECTOR*) override { segments++; }
  void LineTo(const __POINT<int32_t, int32_t>*) override { segments++; }
  void ClosePath() override {}
  void End() override {}
};

struct FUZZ_BYTES {
  const uint8_t* p;
  size_t left;
  bool Take(size_t n, const uint8_t*& out) {
    if (left < n) return false;
    out = p;
    p += n;
    left -= n;
    return true;
  }
  int32_t Byte(int32_t fallback = 0) {
    const uint8_t* b;
    return Take(1, b) ? b[0] : fallback;
  }
};

inline void FuzzOutline(FUZZ_BYTES& in, CONTOUR& c, int32_t maxNodes) {
  static constexpr uint16_t kTypes[4] = {nMOVE, nLINE, nCURVE, nOFF};
  const int32_t mc = c.masterCount;
  for (int32_t k = 0; k < maxNodes && in.left > 0; k++) {
    const int32_t kind = in.Byte();
    uint16_t header = kTypes[kind & 3];
    if (k == 0) header = nMOVE;
    if (header == nMOVE && (kind & 0x80)) header |= nOPEN;
    const uint8_t* raw;
    const int32_t points = header & nPOINTCOUNT;
    if (!in.Take(size_t(points) * 4, raw)) return;
    NODE_BUFFER b;
    b->Set(mc, header, nullptr);
    for (int32_t j = 0; j < points; j++) {
      const int16_t x = int16_t(raw[4 * j] | (raw[4 * j + 1] << 8));
      const int16_t y = int16_t(raw[4 * j + 2] | (raw[4 * j + 3] << 8));
      for (int32_t m = 0; m < mc; m++) b->Point(mc, j, m) = SHORTPOINT(x + 7 * m, y);
    }
    if (c.AddNode(b.Node()) == nullptr) return;
  }
}
