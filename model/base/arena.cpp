#include "model/base/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVIN_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVIN_ARENA_ASAN 1
#endif
#endif

#ifdef QUORVIN_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr int32_t kSlots = 64;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

void Poison(const void* at, size_t bytes) {
#ifdef QUORVIN_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

void Unpoison(const void* at, size_t bytes) {
#ifdef QUORVIN_ARENA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

}  // namespace

// One mapping. Blocks are taken only on the thread whose scope made it;
// they may be released on any thread. It holds one count per live block and
// one for its scope, and unmaps itself when the last goes.
class ARENA_MAPPING {
 public:
  static ARENA_MAPPING* Create(size_t capacity);

  // A block of bytes from the free room, or null when it has too little.
  void* Take(size_t bytes) {
    const size_t size = RoundUp(std::max<size_t>(bytes, 1), kAlign);
    if (size_t(limit - next) < size) return nullptr;
    uint8_t* block = next;
    next += size;
    last = block;
    holds.fetch_add(1, std::memory_order_relaxed);
    Unpoison(block, std::max<size_t>(bytes, 1));
    return block;
  }

  // Grows the block taken last in place, when the room allows. It never
  // shrinks it: the room given up would hold old bytes, and the room past
  // `next` must stay zero for AllocateZeroed.
  bool ResizeLast(void* block, size_t oldBytes, size_t newBytes) {
    if (block != last || newBytes < oldBytes) return false;
    const size_t size = RoundUp(std::max<size_t>(newBytes, 1), kAlign);
    if (size_t(limit - last) < size) return false;
    next = last + size;
    Poison(last, std::max(oldBytes, newBytes));
    Unpoison(last, std::max<size_t>(newBytes, 1));
    return true;
  }

  void Release(void* block, size_t bytes) {
#ifdef QUORVIN_ARENA_ASAN
    if (__asan_address_is_poisoned(block)) {
      std::fprintf(stderr, "arena: block %p freed twice or never allocated\n", block);
      std::abort();
    }
#endif
    Poison(block, std::max<size_t>(bytes, 1));
    Drop();
  }

  // The scope ends: no more blocks are taken, the untouched room goes back
  // to the system, and the scope's count is dropped.
  void EndScope() {
    uint8_t* const tail = base + RoundUp(size_t(next - base), kPage);
    if (tail < base + capacity) ::madvise(tail, size_t(base + capacity - tail), MADV_DONTNEED);
    limit = next;
    last = nullptr;
    Drop();
  }

  size_t Used() const { return size_t(next - base); }
  bool Contains(const void* p) const {
    return reinterpret_cast<uintptr_t>(p) >= reinterpret_cast<uintptr_t>(base) &&
           reinterpret_cast<uintptr_t>(p) < reinterpret_cast<uintptr_t>(base + capacity);
  }

 private:
  ARENA_MAPPING(uint8_t* base, size_t capacity)
      : base(base), capacity(capacity), next(base), limit(base + capacity) {}

  void Drop() {
    if (holds.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy();
  }
  void Destroy();

  uint8_t* const base;
  const size_t capacity;
  uint8_t* next;
  uint8_t* limit;
  uint8_t* last = nullptr;
  std::atomic<int64_t> holds{1};
  int32_t slot = -1;
};

namespace {

// Every live mapping, so that a block can be told apart from a heap block
// by its address alone. Lookups read without the lock: a slot changes only
// when its mapping has no live block, so no block being freed can lie in it.
struct SLOT {
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<ARENA_MAPPING*> mapping{nullptr};
};
SLOT slots[kSlots];
std::atomic<int32_t> liveMappings{0};
// Slots past this one have never been taken: lookups stop here.
std::atomic<int32_t> slotEnd{0};
std::mutex slotLock;

thread_local ARENA_MAPPING* current = nullptr;

ARENA_MAPPING* Find(const void* block) {
  if (block == nullptr || liveMappings.load(std::memory_order_acquire) == 0) return nullptr;
  const auto p = reinterpret_cast<uintptr_t>(block);
  const int32_t end = slotEnd.load(std::memory_order_acquire);
  for (int32_t i = 0; i < end; i++) {
    SLOT& slot = slots[i];
    const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (begin != 0 && p >= begin && p < slot.end.load(std::memory_order_acquire))
      return slot.mapping.load(std::memory_order_acquire);
  }
  return nullptr;
}

}  // namespace

ARENA_MAPPING* ARENA_MAPPING::Create(size_t capacity) {
  capacity = RoundUp(std::max<size_t>(capacity, 1), kHugePage);
  if (capacity > (size_t(1) << 40)) return nullptr;
  // Map a huge page more than asked and cut it to a 2 MB boundary: only
  // whole aligned 2 MB pages can be huge.
  const size_t rawBytes = capacity + kHugePage;
  void* raw = ::mmap(nullptr, rawBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* const start = static_cast<uint8_t*>(raw);
  auto* const base = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
  if (base > start) ::munmap(start, size_t(base - start));
  if (start + rawBytes > base + capacity) ::munmap(base + capacity, size_t(start + rawBytes - (base + capacity)));
  // A hint only: without huge pages the mapping still works, page by page.
  ::madvise(base, capacity, MADV_HUGEPAGE);

  auto* mapping = new ARENA_MAPPING(base, capacity);
  {
    std::lock_guard<std::mutex> lock(slotLock);
    for (int32_t i = 0; i < kSlots; i++) {
      SLOT& slot = slots[i];
      if (slot.mapping.load(std::memory_order_relaxed) != nullptr) continue;
      mapping->slot = i;
      slot.mapping.store(mapping, std::memory_order_release);
      slot.end.store(reinterpret_cast<uintptr_t>(base + capacity), std::memory_order_release);
      slot.begin.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
      if (slotEnd.load(std::memory_order_relaxed) <= i) slotEnd.store(i + 1, std::memory_order_release);
      liveMappings.fetch_add(1, std::memory_order_acq_rel);
      break;
    }
  }
  if (mapping->slot < 0) {  // every slot taken: the heap serves
    ::munmap(base, capacity);
    delete mapping;
    return nullptr;
  }
  Poison(base, capacity);
#ifdef QUORVIN_ARENA_ASAN
  __lsan_register_root_region(base, capacity);
#endif
  return mapping;
}

void ARENA_MAPPING::Destroy() {
  {
    std::lock_guard<std::mutex> lock(slotLock);
    SLOT& s = slots[slot];
    s.begin.store(0, std::memory_order_release);
    s.end.store(0, std::memory_order_release);
    s.mapping.store(nullptr, std::memory_order_release);
    liveMappings.fetch_sub(1, std::memory_order_acq_rel);
  }
#ifdef QUORVIN_ARENA_ASAN
  __lsan_unregister_root_region(base, capacity);
  Unpoison(base, capacity);
#endif
  ::munmap(base, capacity);
  delete this;
}

namespace arena {

void* Allocate(size_t bytes) {
  if (current != nullptr && bytes <= kMaxBlockBytes)
    if (void* block = current->Take(bytes)) return block;
  return std::malloc(bytes);
}

void* AllocateZeroed(size_t bytes) {
  // A mapping's room is never handed out twice, so it is still zero.
  if (current != nullptr && bytes <= kMaxBlockBytes)
    if (void* block = current->Take(bytes)) return block;
  return std::calloc(1, bytes);
}

void* Resize(void* block, size_t oldBytes, size_t newBytes) {
  if (block == nullptr) return Allocate(newBytes);
  ARENA_MAPPING* const mapping = Find(block);
  if (mapping == nullptr) return std::realloc(block, newBytes);
  if (mapping == current && mapping->ResizeLast(block, oldBytes, newBytes)) return block;
  if (newBytes <= oldBytes) {
    Poison(static_cast<uint8_t*>(block) + newBytes, oldBytes - newBytes);
    return block;
  }
  void* const fresh = Allocate(newBytes);
  if (fresh == nullptr) return nullptr;
  std::memcpy(fresh, block, oldBytes);
  mapping->Release(block, oldBytes);
  return fresh;
}

void Free(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (ARENA_MAPPING* const mapping = Find(block))
    mapping->Release(block, bytes);
  else
    std::free(block);
}

bool Owns(const void* block) { return Find(block) != nullptr; }

int32_t LiveMappings() { return liveMappings.load(std::memory_order_acquire); }

}  // namespace arena

ARENA_SCOPE::ARENA_SCOPE(size_t capacity) : mapping(ARENA_MAPPING::Create(capacity)), outer(current) {
  current = mapping;  // without a mapping, the heap
}

ARENA_SCOPE::~ARENA_SCOPE() {
  current = outer;
  if (mapping != nullptr) mapping->EndScope();
}

size_t ARENA_SCOPE::Used() const { return mapping != nullptr ? mapping->Used() : 0; }
