#include "model/containers/block_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

int32_t ThrownBy(auto f) {
  try {
    f();
  } catch (int e) {
    return e;
  }
  return 0;
}

bool AllZero(const void* p, size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != 0) return false;
  return true;
}

TEST(BlockPool, RequestSizesAgainstOneBlock) {
  struct Case {
    int32_t first, second, blocks, thrown;
  } cases[] = {
      {4092, 0, 1, 0},      // fills one block exactly
      {4093, 0, 0, 10002},  // larger than a block
      {4000, 100, 2, 0},    // the second request opens a block
      {4000, 92, 1, 0},     // 4000 is aligned already: 92 more still fit
      {-1, 0, 0, 10002},
  };
  for (const Case& c : cases) {
    BLOCK_POOL pool;
    int32_t thrown = ThrownBy([&] {
      pool.Alloc(c.first);
      if (c.second) pool.Alloc(c.second);
    });
    EXPECT_EQ(thrown, c.thrown) << c.first << "+" << c.second;
    EXPECT_EQ(pool.blockCount, c.blocks) << c.first << "+" << c.second;
  }
}

TEST(BlockPool, MemoryIsZeroedAlignedAndDisjoint) {
  BLOCK_POOL pool;
  char* previous = nullptr;
  int32_t previousSize = 0, previousBlocks = 0;
  for (int i = 0; i < 500; i++) {
    int32_t n = 1 + (i * 37) % 300;
    char* p = static_cast<char*>(pool.Alloc(n));
    ASSERT_TRUE(AllZero(p, n));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    if (pool.blockCount == previousBlocks) {
      ASSERT_GE(p - previous, previousSize);  // in the same block, after the last request
    }
    std::memset(p, 0xab, n);  // later requests must still read as zero
    previous = p;
    previousSize = n;
    previousBlocks = pool.blockCount;
  }
  EXPECT_GT(pool.blockCount, 1);
  pool.FreeAll();
  EXPECT_EQ(pool.blockCount, 0);
  EXPECT_EQ(pool.currentBlock, nullptr);
  EXPECT_EQ(pool.usedBytes, 4096);
}

TEST(BlockPool, FreeAllOnAnEmptyPoolAndReuse) {
  BLOCK_POOL pool;
  pool.FreeAll();
  EXPECT_EQ(pool.blockCount, 0);
  EXPECT_NE(pool.Alloc(8), nullptr);
  EXPECT_EQ(pool.blockCount, 1);
  pool.FreeAll();
  pool.Alloc(8);
  EXPECT_EQ(pool.blockCount, 1);
}  // the destructor releases the last block

// Blocks are not zeroed whole: memory given back and handed out again (the
// allocator's own reuse) must still come zeroed from Alloc, and the unzeroed
// requests take their places in the blocks like the others.
TEST(BlockPool, ZeroedAndUnzeroedRequestsAfterReuse) {
  BLOCK_POOL pool;
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 200; i++) {
      const int32_t n = 16 + (i * 53) % 1000;
      char* p = static_cast<char*>(i % 2 ? pool.AllocUnzeroed(n) : pool.Alloc(n));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
      if (i % 2 == 0) {
        ASSERT_TRUE(AllZero(p, n)) << round << " " << i;
      }
      std::memset(p, 0xcd, n);
    }
    EXPECT_GT(pool.blockCount, 10);
    pool.FreeAll();
    EXPECT_EQ(pool.blockCount, 0);
  }
  EXPECT_EQ([&] {
    try {
      pool.AllocUnzeroed(4093);
    } catch (int e) {
      return e;
    }
    return 0;
  }(), 10002);
}

TEST(BlockPool, OtherBlockSizes) {
  BLOCK_POOL pool(64);
  EXPECT_EQ(pool.usableBytes, 60);
  EXPECT_EQ(ThrownBy([&] { pool.Alloc(61); }), 10002);
  pool.Alloc(60);
  pool.Alloc(1);
  EXPECT_EQ(pool.blockCount, 2);
  BLOCK_POOL tiny(2);
  EXPECT_EQ(ThrownBy([&] { tiny.Alloc(0); }), 10002);
}

TEST(BlockPool, BlockThatCannotBeMadeThrows10001) {
  BLOCK_POOL pool;
  EXPECT_EQ(ThrownBy([&] { pool.NewBlock(-5); }), 10001);
  EXPECT_EQ(ThrownBy([&] { pool.NewBlock(3); }), 10001);
  EXPECT_EQ(pool.blockCount, 0);
  void* block = pool.NewBlock(4096);
  EXPECT_EQ(pool.blockCount, 1);
  pool.FreeBlock(block);
  pool.FreeBlock(nullptr);
  EXPECT_EQ(pool.blockCount, 0);
  // A pool whose block size cannot make a block, for both kinds of request.
  pool.blockSize = 0;
  EXPECT_EQ(ThrownBy([&] { pool.Alloc(0); }), 10001);
  EXPECT_EQ(ThrownBy([&] { pool.AllocUnzeroed(0); }), 10001);
  EXPECT_EQ(pool.blockCount, 0);
}

TEST(BlockPool, ResetWithoutBlockStillOpensOne) {
  BLOCK_POOL pool;
  pool.Reset(0);  // a used count of 0 with no block must not hand out null
  void* p = pool.Alloc(16);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(pool.blockCount, 1);
}

}  // namespace
