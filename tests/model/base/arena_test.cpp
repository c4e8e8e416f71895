#include "model/base/arena.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/thread_count.h"

#if defined(__SANITIZE_ADDRESS__)
#define ARENA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARENA_TEST_ASAN 1
#endif
#endif

namespace {

constexpr size_t kMb = size_t(1) << 20;

bool AllZero(const void* block, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < bytes; i++)
    if (p[i] != 0) return false;
  return true;
}

TEST(Arena, SmallBlocksInAScopeComeFromTheMappingAndOthersFromTheHeap) {
  void* before = arena::Allocate(24);
  EXPECT_FALSE(arena::Owns(before));
  {
    ARENA_SCOPE scope(4 * kMb);
    ASSERT_TRUE(scope.IsMapped());
    std::vector<void*> blocks;
    for (size_t bytes : {1, 24, 600, 4096}) {
      void* block = arena::AllocateZeroed(bytes);
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(arena::Owns(block)) << bytes;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << bytes;
      EXPECT_TRUE(AllZero(block, bytes)) << bytes;
      std::memset(block, 0xAB, bytes);  // blocks do not overlap: see below
      blocks.push_back(block);
    }
    for (size_t i = 1; i < blocks.size(); i++)
      EXPECT_EQ(*static_cast<uint8_t*>(blocks[i - 1]), 0xAB);
    void* large = arena::Allocate(arena::kMaxBlockBytes + 1);
    EXPECT_FALSE(arena::Owns(large));
    arena::Free(large, arena::kMaxBlockBytes + 1);
    // Another thread without a scope of its own takes from the heap.
    void* other = nullptr;
    std::thread([&] { other = arena::Allocate(24); }).join();
    EXPECT_FALSE(arena::Owns(other));
    arena::Free(other, 24);
    for (void* block : blocks) arena::Free(block, 0);
  }
  void* after = arena::Allocate(24);
  EXPECT_FALSE(arena::Owns(after));
  arena::Free(after, 24);
  arena::Free(before, 24);
}

// A heap scope inside an arena scope: its blocks come from the heap and
// AllocateInScope answers none; when it ends the mapping serves again.
TEST(Arena, AHeapScopeLendsTheHeapUntilItEnds) {
  EXPECT_EQ(arena::AllocateInScope(24), nullptr);
  ARENA_SCOPE scope(4 * kMb);
  ASSERT_TRUE(scope.IsMapped());
  void* first = arena::AllocateInScope(24);
  EXPECT_TRUE(arena::Owns(first));
  EXPECT_EQ(arena::AllocateInScope(arena::kMaxBlockBytes + 1), nullptr);
  void* borrowed;
  {
    HEAP_SCOPE heap;
    borrowed = arena::Allocate(24);
    EXPECT_FALSE(arena::Owns(borrowed));
    EXPECT_EQ(arena::AllocateInScope(24), nullptr);
    // An arena block resized on the heap's turn moves there with its bytes.
    std::memset(first, 0x5A, 24);
    first = arena::Resize(first, 24, 48);
    EXPECT_FALSE(arena::Owns(first));
    EXPECT_EQ(*static_cast<uint8_t*>(first), 0x5A);
  }
  void* again = arena::Allocate(24);
  EXPECT_TRUE(arena::Owns(again));
  for (void* block : {first, borrowed, again}) arena::Free(block, 0);
}

TEST(Arena, TheMappingLivesUntilTheScopeAndTheLastBlockAreGone) {
  const int32_t live = arena::LiveMappings();
  void* kept;
  {
    ARENA_SCOPE scope(kMb);
    EXPECT_EQ(arena::LiveMappings(), live + 1);
    kept = arena::Allocate(100);
    void* dropped = arena::Allocate(100);
    arena::Free(dropped, 100);
  }
  // The scope has ended but a block is alive: it stays readable.
  EXPECT_EQ(arena::LiveMappings(), live + 1);
  std::memset(kept, 7, 100);
  // Freed from another thread, as a record may be.
  std::thread([&] { arena::Free(kept, 100); }).join();
  EXPECT_EQ(arena::LiveMappings(), live);
  { ARENA_SCOPE unused(kMb); }
  EXPECT_EQ(arena::LiveMappings(), live);
}

TEST(Arena, ResizingKeepsTheContentsInAndAfterTheScope) {
  const int32_t live = arena::LiveMappings();
  void* last;
  void* first;
  {
    ARENA_SCOPE scope(kMb);
    first = arena::Allocate(16);
    std::memset(first, 1, 16);
    last = arena::Allocate(32);
    std::memset(last, 2, 32);
    // The block taken last grows where it is.
    EXPECT_EQ(arena::Resize(last, 32, 64), last);
    std::memset(static_cast<uint8_t*>(last) + 32, 3, 32);
    // Any other moves, keeping its bytes.
    void* moved = arena::Resize(first, 16, 48);
    ASSERT_NE(moved, first);
    EXPECT_TRUE(arena::Owns(moved));
    EXPECT_EQ(std::memcmp(moved, std::vector<uint8_t>(16, 1).data(), 16), 0);
    first = moved;
    std::memset(first, 1, 48);
    // Shrinking keeps the block, and the room it gave up is not handed out
    // again as zeroed room.
    EXPECT_EQ(arena::Resize(first, 48, 8), first);
    const auto* zeroed = static_cast<const uint8_t*>(arena::AllocateZeroed(40));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 40; i++) ASSERT_EQ(zeroed[i], 0) << i;
    arena::Free(const_cast<uint8_t*>(zeroed), 40);
  }
  // After the scope a block grows into the heap, its bytes kept.
  void* grown = arena::Resize(last, 64, 8000);
  ASSERT_NE(grown, nullptr);
  EXPECT_FALSE(arena::Owns(grown));
  const auto* bytes = static_cast<const uint8_t*>(grown);
  for (int i = 0; i < 64; i++) ASSERT_EQ(bytes[i], i < 32 ? 2 : 3) << i;
  arena::Free(grown, 8000);
  EXPECT_EQ(arena::LiveMappings(), live + 1);  // `first` is still alive
  arena::Free(first, 8);
  EXPECT_EQ(arena::LiveMappings(), live);
}

TEST(Arena, ScopesNestAndAFullMappingFallsBackToTheHeap) {
  ARENA_SCOPE outer(kMb);
  void* a = arena::Allocate(16);
  void* b;
  void* c;
  {
    ARENA_SCOPE inner(2 * kMb);
    b = arena::Allocate(16);
    // a and b lie in different mappings of 2 MB each.
    EXPECT_NE(reinterpret_cast<uintptr_t>(a) >> 21, reinterpret_cast<uintptr_t>(b) >> 21);
    std::vector<void*> fill;
    while (inner.Used() + arena::kMaxBlockBytes <= 2 * kMb) fill.push_back(arena::Allocate(arena::kMaxBlockBytes));
    for (void* block : fill) EXPECT_TRUE(arena::Owns(block));
    while (inner.Used() < 2 * kMb) fill.push_back(arena::Allocate(16));
    void* overflow = arena::Allocate(16);
    EXPECT_NE(overflow, nullptr);
    EXPECT_FALSE(arena::Owns(overflow));
    arena::Free(overflow, 16);
    for (void* block : fill) arena::Free(block, 0);
  }
  c = arena::Allocate(16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) >> 21, reinterpret_cast<uintptr_t>(c) >> 21);
  for (void* block : {a, b, c}) arena::Free(block, 16);
}

// Mappings are few (one per font being read); past the most it tracks, a
// scope makes none and the heap serves.
TEST(Arena, PastTheLastSlotTheHeapServes) {
  std::vector<std::unique_ptr<ARENA_SCOPE>> scopes;
  while (scopes.size() < 200) {
    scopes.push_back(std::make_unique<ARENA_SCOPE>(kMb));
    if (!scopes.back()->IsMapped()) break;
  }
  ASSERT_FALSE(scopes.back()->IsMapped());
  EXPECT_GE(scopes.size(), 2u);
  void* block = arena::Allocate(16);
  EXPECT_FALSE(arena::Owns(block));
  arena::Free(block, 16);
  while (!scopes.empty()) scopes.pop_back();  // inner scopes end first
  EXPECT_EQ(arena::LiveMappings(), 0);
}

// The scope's end gives the room it never handed out back to the system,
// even inside a huge page that was touched.
TEST(Arena, TheUntouchedTailIsGivenBack) {
  void* block;
  {
    ARENA_SCOPE scope(8 * kMb);
    block = arena::Allocate(100);
    std::memset(block, 1, 100);
  }
  auto* base = static_cast<uint8_t*>(block);  // the first block starts the mapping
  ASSERT_EQ(reinterpret_cast<uintptr_t>(base) % (2 * kMb), 0u);
  std::vector<unsigned char> resident(8 * kMb / 4096);
  ASSERT_EQ(::mincore(base, 8 * kMb, resident.data()), 0);
  EXPECT_TRUE(resident[0] & 1);
  // The huge page holding the block stays whole; nothing past it is kept.
  size_t kept = 0;
  for (size_t i = 2 * kMb / 4096; i < resident.size(); i++) kept += resident[i] & 1;
  EXPECT_EQ(kept, 0u);
  arena::Free(block, 100);
}

using test_threads::ThreadCount;

// Resident 4 KB pages of [at, at + bytes).
size_t ResidentPages(const uint8_t* at, size_t bytes) {
  std::vector<unsigned char> resident(bytes / 4096);
  if (::mincore(const_cast<uint8_t*>(at), bytes, resident.data()) != 0) return SIZE_MAX;
  size_t n = 0;
  for (unsigned char r : resident) n += r & 1;
  return n;
}

// Filling ahead: once blocks are taken from the second 2 MB page, the
// helper makes the third resident and goes no further; the scope's end
// joins it and gives back what the blocks never reached, filled or not.
TEST(Arena, FillingAheadStaysOnePageAheadAndEndsWithTheScope) {
  const int32_t threads = ThreadCount();
  uint8_t* base;
  std::vector<void*> blocks;
  {
    ARENA_SCOPE scope(16 * kMb, true);
    ASSERT_TRUE(scope.IsMapped());
    EXPECT_EQ(test_threads::ThreadCountSettlingAt(threads + 1), threads + 1);
    base = static_cast<uint8_t*>(arena::Allocate(16));
    blocks.push_back(base);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(base) % (2 * kMb), 0u);
    while (scope.Used() <= 2 * kMb) blocks.push_back(arena::Allocate(arena::kMaxBlockBytes));
    // The helper works on its own time: wait for it, but not forever.
    for (int32_t i = 0; i < 10000 && ResidentPages(base + 4 * kMb, 2 * kMb) < 512; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ResidentPages(base + 4 * kMb, 2 * kMb), 512u);
    EXPECT_EQ(ResidentPages(base + 6 * kMb, 10 * kMb), 0u);
    // Filled room is handed out zeroed like any other.
    void* zeroed = arena::AllocateZeroed(arena::kMaxBlockBytes);
    EXPECT_TRUE(AllZero(zeroed, arena::kMaxBlockBytes));
    blocks.push_back(zeroed);
  }
  EXPECT_EQ(test_threads::ThreadCountSettlingAt(threads), threads);
  EXPECT_EQ(ResidentPages(base + 4 * kMb, 12 * kMb), 0u);
  for (void* block : blocks) arena::Free(block, 0);
}

// With the owner's estimate of its use, the helper fills no page past the
// one holding it, though blocks still come from there.
TEST(Arena, FillingAheadStopsAtTheExpectedUse) {
  uint8_t* base;
  std::vector<void*> blocks;
  {
    ARENA_SCOPE scope(16 * kMb, true);
    ASSERT_TRUE(scope.IsMapped());
    scope.ExpectUse(5 * kMb);
    base = static_cast<uint8_t*>(arena::Allocate(16));
    blocks.push_back(base);
    while (scope.Used() <= 2 * kMb) blocks.push_back(arena::Allocate(arena::kMaxBlockBytes));
    for (int32_t i = 0; i < 10000 && ResidentPages(base + 4 * kMb, 2 * kMb) < 512; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ResidentPages(base + 4 * kMb, 2 * kMb), 512u);
    // Into the page holding the expected end: the next one is not filled.
    while (scope.Used() <= 4 * kMb) blocks.push_back(arena::Allocate(arena::kMaxBlockBytes));
    for (int32_t i = 0; i < 200 && ResidentPages(base + 6 * kMb, 2 * kMb) == 0; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ResidentPages(base + 6 * kMb, 2 * kMb), 0u);
    // A block past the estimate is served all the same, zeroed.
    while (scope.Used() <= 6 * kMb) blocks.push_back(arena::AllocateZeroed(arena::kMaxBlockBytes));
    EXPECT_TRUE(arena::Owns(blocks.back()));
    EXPECT_TRUE(AllZero(blocks.back(), arena::kMaxBlockBytes));
  }
  for (void* block : blocks) arena::Free(block, 0);
}

// A scope may end before the helper has had any work, or while it works,
// as a failed read's does; either way the helper is gone with it.
TEST(Arena, AScopeFillingAheadEndsAtAnyPoint) {
  const int32_t threads = ThreadCount();
  const int32_t live = arena::LiveMappings();
  for (size_t taken : {size_t(0), 2 * kMb + 1, 5 * kMb}) {
    {
      ARENA_SCOPE scope(8 * kMb, true);
      std::vector<void*> blocks;
      while (scope.Used() < taken) blocks.push_back(arena::Allocate(arena::kMaxBlockBytes));
      for (void* block : blocks) arena::Free(block, 0);
    }
    EXPECT_EQ(test_threads::ThreadCountSettlingAt(threads), threads) << taken;
    EXPECT_EQ(arena::LiveMappings(), live) << taken;
  }
}

#ifdef ARENA_TEST_ASAN
TEST(ArenaDeathTest, UseAfterFreeAndDoubleFreeAreCaught) {
  ARENA_SCOPE scope(kMb);
  auto* block = static_cast<volatile uint8_t*>(arena::Allocate(32));
  block[31] = 1;
  EXPECT_DEATH(block[32] = 1, "");  // past its end
  arena::Free(const_cast<uint8_t*>(block), 32);
  EXPECT_DEATH(block[0] = 1, "");
  EXPECT_DEATH(arena::Free(const_cast<uint8_t*>(block), 32), "freed twice");
}
#endif

}  // namespace
