// The thumbnail record: bounded by bytes, least recently shown dropped first.
#include "views/font/thumbnail_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ThumbnailCache, DropsTheLeastRecentlyShownOverTheLimit) {
  std::vector<int32_t> dropped;
  THUMBNAIL_CACHE cache([&](int32_t g) { dropped.push_back(g); }, 300);
  cache.Shown(1, 100);
  cache.Shown(2, 100);
  cache.Shown(3, 100);
  EXPECT_TRUE(dropped.empty());
  cache.Shown(1, 100);  // shown again: now the most recent
  cache.Shown(4, 100);
  EXPECT_EQ(dropped, (std::vector<int32_t>{2}));
  cache.Shown(5, 250);  // makes room for itself
  EXPECT_EQ(dropped, (std::vector<int32_t>{2, 3, 1, 4}));
  EXPECT_EQ(cache.Bytes(), 250);
  EXPECT_EQ(cache.Count(), 1);
  cache.Shown(6, 500);  // alone over the limit: kept, the rest goes
  EXPECT_EQ(dropped.back(), 5);
  EXPECT_TRUE(cache.Holds(6));
  EXPECT_EQ(cache.Bytes(), 500);
}

TEST(ThumbnailCache, AGlyphRedrawnAtAnotherSizeCountsOnce) {
  std::vector<int32_t> dropped;
  THUMBNAIL_CACHE cache([&](int32_t g) { dropped.push_back(g); }, 1000);
  cache.Shown(7, 100);
  cache.Shown(7, 400);
  EXPECT_EQ(cache.Bytes(), 400);
  EXPECT_EQ(cache.Count(), 1);
  cache.Forget(7);
  cache.Forget(8);
  EXPECT_EQ(cache.Bytes(), 0);
  EXPECT_TRUE(dropped.empty());
}

// Scrolling a large font through the window keeps the record under 64 MiB.
TEST(ThumbnailCache, AWholeLargeFontStaysWithinTheDefaultLimit) {
  int64_t freed = 0;
  const int64_t perThumbnail = 128 * 128 * 4 + 64;
  THUMBNAIL_CACHE cache([&](int32_t) { freed += perThumbnail; });
  for (int32_t g = 0; g < 65535; ++g) cache.Shown(g, perThumbnail);
  EXPECT_LE(cache.Bytes(), THUMBNAIL_CACHE::kDefaultLimit);
  EXPECT_GT(cache.Bytes(), THUMBNAIL_CACHE::kDefaultLimit - perThumbnail);
  EXPECT_EQ(freed + cache.Bytes(), 65535 * perThumbnail);
  EXPECT_TRUE(cache.Holds(65534));
  EXPECT_FALSE(cache.Holds(0));
}

}  // namespace
