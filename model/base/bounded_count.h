// The one rule for every count a reader takes from outside data: `count`
// items of at least `least_bytes` bytes each must fit in the bytes still
// unread, and the count must not pass the reader's own limit. Computed in
// 64 bits, so no product or sum can wrap. Readers never write this test by
// hand: byte streams, payload readers and table readers all call it.
#pragma once
#include <cstdint>

// True when count is at least 0, at most limit, and count * least_bytes is
// at most bytes_left. A least size of 0 or below is taken as 1: every item
// of a count read from a file costs at least one byte there.
inline bool CountFits(int64_t count, int64_t least_bytes, int64_t bytes_left,
                      int64_t limit = INT32_MAX) {
  if (count < 0 || count > limit || bytes_left < 0) return false;
  if (least_bytes < 1) least_bytes = 1;
  // count <= INT32_MAX-sized limits and least_bytes of any int32 size keep
  // the product inside 64 bits; beyond that compare by division.
  if (count != 0 && least_bytes > bytes_left / count) return false;
  return true;
}
