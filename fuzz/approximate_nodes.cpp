// ApproximateNodes on outlines from bytes: whatever the points (coincident,
// far apart, across contours), the fit replaces only nodes of the first
// node's contour, leaves the outline sound and every other contour as it
// was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/outline_bytes.h"
#include "outline/fitting/approximation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FUZZ_BYTES in{bytes, size};
  const int32_t first = in.Byte() % 64, last = in.Byte() % 80;
  const double error = 1 + in.Byte() * 2;
  const int32_t dirs = in.Byte();
  CONTOUR c(2);
  FuzzOutline(in, c, 200);
  if (c.nodeCount == 0) return 0;
  const int32_t start = c.GetContourStart(first), end = c.GetContourEnd(first);
  // The nodes before the first node's contour, as bytes, must not change.
  const NODE* keep = c.GetNode(start);
  const std::vector<uint8_t> before(static_cast<const uint8_t*>(c.data), reinterpret_cast<const uint8_t*>(keep));
  const int32_t after = c.nodeCount - 1 - end;
  const SHORTPOINT offsets[2] = {SHORTPOINT(0, 0), SHORTPOINT(3, -5)};
  const SHORTPOINT sd(int16_t(dirs & 0x0f) - 8, int16_t(dirs >> 4) - 8);
  ApproximateNodes(&c, 0, offsets, first, last, (dirs & 1) ? &sd : nullptr, (dirs & 2) ? &sd : nullptr, error);
  FuzzCheck(c.error == 0);
  FuzzCheck(before.empty() || std::memcmp(c.data, before.data(), before.size()) == 0);
  // The contours after stay: the same count of nodes past the first node's contour.
  const int32_t newEnd = c.GetContourEnd(first < c.nodeCount ? first : c.nodeCount - 1);
  if (first < c.nodeCount) FuzzCheck(c.nodeCount - 1 - newEnd == after);
  for (int32_t i = 0; i < c.nodeCount; i++) FuzzCheck(c.GetNode(i) != nullptr);
  return 0;
}
