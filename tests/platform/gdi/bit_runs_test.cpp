// Runs of one-bit pixels set a byte at a time agree with setting them one
// by one, at every start and end around the byte edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"

namespace {

TEST(SetBits1, MatchesPixelByPixel) {
  for (uint32_t v : {0u, 1u}) {
    for (int32_t x0 = 0; x0 <= 26; x0++) {
      for (int32_t x1 = x0; x1 <= 26; x1++) {
        SCOPED_TRACE(std::to_string(v) + " " + std::to_string(x0) + ".." + std::to_string(x1));
        std::vector<uint8_t> fast = {0xA5, 0x3C, 0x5A, 0xC3}, slow = fast;
        gdi::Surface a, b;
        a.width = b.width = 26;
        a.height = b.height = 1;
        a.bpp = b.bpp = 1;
        a.stride = b.stride = 4;
        a.base = fast.data();
        b.base = slow.data();
        gdi::SetBits1(a, 0, x0, x1, v);
        for (int32_t x = x0; x < x1; x++) b.Set(x, 0, v);
        ASSERT_EQ(fast, slow);
      }
    }
  }
}

}  // namespace
