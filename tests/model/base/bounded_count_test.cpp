#include "model/base/bounded_count.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  int64_t count, least, left, limit;
  bool fits;
};

TEST(BoundedCount, EdgesOfTheRule) {
  const Case cases[] = {
      {0, 4, 0, 100, true},                // nothing to read fits anywhere
      {25, 4, 100, 100, true},             // the largest count that fits
      {26, 4, 100, 100, false},            // one more
      {101, 1, 1000, 100, false},          // over the reader's limit
      {100, 1, 1000, 100, true},           // at the limit
      {-1, 4, 100, 100, false},            // negative counts are the caller's case
      {0x40000001, 4, 0x7fffffff, INT32_MAX, false},  // count * 4 passes 32 bits
      {0x1fffffff, 4, 0x7fffffff, INT32_MAX, true},   // just below it
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, false},
      {3, 0, 3, 100, true},                // a least size of 0 counts as 1
      {4, 0, 3, 100, false},
      {1, 4, -1, 100, false},              // a stream already past its end
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountFits(c.count, c.least, c.left, c.limit), c.fits)
        << c.count << " x " << c.least << " in " << c.left << " under " << c.limit;
}

}  // namespace
