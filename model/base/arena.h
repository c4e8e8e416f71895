// Block storage for the records a font reader creates.
//
// A large font is read into tens of thousands of small blocks (a glyph, its
// outline, its hints). Taken from the heap, each 4 KB page of them costs a
// page fault on first touch, and on a virtual machine a fault is dear. While
// an ARENA_SCOPE is alive, the small blocks that this thread's records take
// come instead from one mapping advised to use huge pages: a few faults per
// megabytes instead of one per 4 KB.
//
// Blocks are handed out by bumping a pointer and never reused; a freed or
// outgrown block's room is simply left. The mapping goes back to the system
// when its scope has ended and the last block in it is freed, so records may
// outlive the font that read them and still free themselves as usual. At the
// end of the scope the mapping's untouched tail is given back at once.
//
// Out of a scope, or for a large block, or when no mapping can be made, the
// functions below are the heap's malloc, calloc, realloc and free: a block
// needs no record of where it came from. Under AddressSanitizer the unused
// and freed parts of a mapping are poisoned, freeing a block twice aborts,
// and the mapping is a root region for the leak checker.
#pragma once
#include <cstddef>
#include <cstdint>

namespace arena {

// The largest block taken from a mapping; larger ones (lists that grow with
// the font) come from the heap.
constexpr size_t kMaxBlockBytes = 4096;

// A new block of bytes, or null. Zeroed: a mapping's room is never reused.
void* Allocate(size_t bytes);
void* AllocateZeroed(size_t bytes);
// A block from this thread's mapping, or null where the heap would serve
// (no scope, a large block, a full mapping): for an owner that frees its
// heap blocks otherwise than with Free.
void* AllocateInScope(size_t bytes);
// Resizes block (oldBytes long, as allocated or last resized) to newBytes,
// keeping its contents up to the smaller size; null when no room could be
// found, the old block then kept. A null block is a new one.
void* Resize(void* block, size_t oldBytes, size_t newBytes);
// Frees block (null is ignored). bytes is its size when known, else 0; it
// only bounds what is poisoned under AddressSanitizer.
void Free(void* block, size_t bytes);
// True when block lies in a mapping.
bool Owns(const void* block);

// Mappings alive now (in use by a scope or holding live blocks).
int32_t LiveMappings();

}  // namespace arena

// While alive, this thread's small blocks come from a new mapping of up to
// capacity bytes (rounded up to whole 2 MB pages). Scopes nest; the inner
// one's mapping serves until it ends. With fillAhead, a helper thread makes
// the 2 MB page after the one being filled resident while blocks are taken,
// so that its first-touch cost overlaps the caller's work; it ends with the
// scope.
class ARENA_SCOPE {
 public:
  explicit ARENA_SCOPE(size_t capacity, bool fillAhead = false);
  ~ARENA_SCOPE();
  ARENA_SCOPE(const ARENA_SCOPE&) = delete;
  ARENA_SCOPE& operator=(const ARENA_SCOPE&) = delete;

  // False when no mapping could be made (the heap serves instead).
  bool IsMapped() const { return mapping != nullptr; }
  // Bytes handed out from the mapping so far.
  size_t Used() const;
  // The owner's estimate of the bytes the scope takes in all: the helper
  // makes no page resident past the one that holds them (a block beyond
  // still gets its page, at its first touch). The last page filled ahead
  // is otherwise never used, and stays in the peak.
  void ExpectUse(size_t bytes);

 private:
  class ARENA_MAPPING* mapping;
  class ARENA_MAPPING* outer;
};

// While alive, this thread's blocks come from the heap again, inside an
// ARENA_SCOPE too: for a reader's temporaries, whose room an arena would
// never give back. The scope's mapping serves again when it ends.
class HEAP_SCOPE {
 public:
  HEAP_SCOPE();
  ~HEAP_SCOPE();
  HEAP_SCOPE(const HEAP_SCOPE&) = delete;
  HEAP_SCOPE& operator=(const HEAP_SCOPE&) = delete;

 private:
  class ARENA_MAPPING* paused;
};
