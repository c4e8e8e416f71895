#include "model/base/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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

// Makes a mapping's pages resident ahead of the thread taking blocks from
// it, on a thread of its own, so that the first touch of each page (a huge
// page zeroed by the kernel, dear on a virtual machine) overlaps the
// taker's work instead of stalling it. It fills whole huge pages, at most
// the one after the page the taker is in, so it never makes resident much
// more than the taker is about to use. The pages are populated by the
// kernel (MADV_POPULATE_WRITE): no byte of the mapping is written here, so
// the taker's blocks are never raced. Where the kernel cannot populate, the
// helper stops and the taker's own touches fault the pages as before.
class ARENA_FILLER {
 public:
  ARENA_FILLER(uint8_t* base, uint8_t* end) : filled(base), end(end) {}
  ~ARENA_FILLER() { Stop(); }
  ARENA_FILLER(const ARENA_FILLER&) = delete;
  ARENA_FILLER& operator=(const ARENA_FILLER&) = delete;

  // Starts the helper; false when no thread could be made.
  bool Start() {
    try {
      helper = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Asks for the pages up to `to` (a huge page boundary) to be made resident.
  void FillTo(uint8_t* to) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (to <= target) return;
      target = std::min(to, end);
    }
    wake.notify_one();
  }

  // Ends the helper once the page it is filling is done.
  void Stop() {
    if (!helper.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    wake.notify_one();
    helper.join();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      wake.wait(hold, [this] { return stopping || target > filled; });
      if (stopping) return;
      uint8_t* const page = filled;
      hold.unlock();
      const bool ok = ::madvise(page, kHugePage, MADV_POPULATE_WRITE) == 0;
      hold.lock();
      if (!ok) return;  // the taker faults its pages itself
      filled = page + kHugePage;
    }
  }

  std::mutex lock;
  std::condition_variable wake;
  uint8_t* filled;  // pages below this are resident
  uint8_t* target = nullptr;
  uint8_t* const end;
  bool stopping = false;
  std::thread helper;
};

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
    if (next > fillMark) FillAhead();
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
    if (next > fillMark) FillAhead();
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

  // The scope ends: no more blocks are taken, the untouched room past the
  // huge page holding the last block goes back to the system, and the
  // scope's count is dropped. That huge page is kept whole: giving back part
  // of it splits it, and the first walk over the records afterwards (the
  // font window's cell map, say) then pays several milliseconds.
  void EndScope() {
    filler.reset();  // joined before the tail is given back, lest it refill it
    uint8_t* const tail = base + RoundUp(size_t(next - base), kHugePage);
    if (tail < base + capacity) ::madvise(tail, size_t(base + capacity - tail), MADV_DONTNEED);
    limit = next;
    last = nullptr;
    Drop();
  }

  // From now on the pages ahead of the blocks taken are filled by a helper.
  void StartFiller() {
    if (capacity <= kHugePage) return;
    auto made = std::make_unique<ARENA_FILLER>(base, base + capacity);
    if (!made->Start()) return;
    filler = std::move(made);
    fillMark = base;
    filler->FillTo(base + std::min(capacity, 2 * kHugePage));
  }

  size_t Used() const { return size_t(next - base); }
  void ExpectUse(size_t bytes) { fillEnd = RoundUp(std::max<size_t>(bytes, 1), kHugePage); }
  bool Contains(const void* p) const {
    return reinterpret_cast<uintptr_t>(p) >= reinterpret_cast<uintptr_t>(base) &&
           reinterpret_cast<uintptr_t>(p) < reinterpret_cast<uintptr_t>(base + capacity);
  }

 private:
  ARENA_MAPPING(uint8_t* base, size_t capacity)
      : base(base), capacity(capacity), next(base), limit(base + capacity) {}

  // The taker has entered a new huge page: the filler makes the one after
  // it resident (unless the owner expects to use no more), and is called
  // again when the taker enters that one.
  void FillAhead() {
    const size_t page = size_t(next - 1 - base) / kHugePage;
    fillMark = base + (page + 1) * kHugePage;
    filler->FillTo(base + std::min({capacity, (page + 2) * kHugePage, std::max(fillEnd, size_t(fillMark - base))}));
  }

  void Drop() {
    if (holds.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy();
  }
  void Destroy();

  uint8_t* const base;
  const size_t capacity;
  uint8_t* next;
  uint8_t* limit;
  uint8_t* last = nullptr;
  // Taking a block past this calls FillAhead; past the end when no helper
  // fills.
  uint8_t* fillMark = reinterpret_cast<uint8_t*>(UINTPTR_MAX);
  size_t fillEnd = SIZE_MAX;  // the helper fills below this offset only
  std::unique_ptr<ARENA_FILLER> filler;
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

void* AllocateInScope(size_t bytes) {
  return current != nullptr && bytes <= kMaxBlockBytes ? current->Take(bytes) : nullptr;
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

ARENA_SCOPE::ARENA_SCOPE(size_t capacity, bool fillAhead)
    : mapping(ARENA_MAPPING::Create(capacity)), outer(current) {
  current = mapping;  // without a mapping, the heap
  if (mapping != nullptr && fillAhead) mapping->StartFiller();
}

ARENA_SCOPE::~ARENA_SCOPE() {
  current = outer;
  if (mapping != nullptr) mapping->EndScope();
}

size_t ARENA_SCOPE::Used() const { return mapping != nullptr ? mapping->Used() : 0; }

void ARENA_SCOPE::ExpectUse(size_t bytes) {
  if (mapping != nullptr) mapping->ExpectUse(bytes);
}

HEAP_SCOPE::HEAP_SCOPE() : paused(current) { current = nullptr; }

HEAP_SCOPE::~HEAP_SCOPE() { current = paused; }
