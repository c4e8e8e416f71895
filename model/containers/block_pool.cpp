/*
 * Hands out memory from a chain of heap blocks. Each block starts with a header holding the
 * pointer to the block made before it, so FreeAll can walk from the newest block back and free
 * every one. A request that does not fit the current block goes to AllocInNewBlock, which pushes a
 * fresh unzeroed block onto the chain. NewBlock instead makes a zeroed block that is counted in
 * blockCount but not chained.
 */
#include "model/containers/block_pool.h"

#include <cstdlib>
#include <cstring>

namespace {

// The chain link is read and written with memcpy, so the block's first bytes never have to be
// treated as a pointer-typed object.
void* PreviousBlock(void* block) {
  void* previous;
  std::memcpy(&previous, block, sizeof previous);
  return previous;
}

void SetPreviousBlock(void* block, void* previous) {
  std::memcpy(block, &previous, sizeof previous);
}

// A block for blocks of `size` bytes, zeroed or not; 10001 when it cannot
// be had.
void* MakeBlock(int32_t size, bool zeroed) {
  if (size < 4) throw 10001;
  // Example, with a 16-byte header: size 4096 gives 16 + 4092 = 4108 bytes.
  const size_t bytes = BLOCK_POOL::kHeaderBytes + size_t(size - 4);
  void* block = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
  if (block == nullptr) throw 10001;
  return block;
}

}  // namespace

BLOCK_POOL::BLOCK_POOL() : blockCount(0), usableBytes(4092), currentBlock(nullptr), usedBytes(0), blockSize(4096) {
  Reset(4096);
}

BLOCK_POOL::BLOCK_POOL(int32_t size)
    : blockCount(0), usableBytes(int32_t(int64_t(size) - 4)), currentBlock(nullptr), usedBytes(0),
      blockSize(size) {
  Reset(size);
}

BLOCK_POOL::~BLOCK_POOL() { FreeAll(); }

void BLOCK_POOL::Reset(int32_t used) {
  blockCount = 0;
  currentBlock = nullptr;
  usedBytes = used;
}

void* BLOCK_POOL::Alloc(int32_t n) {
  void* memory = AllocUnzeroed(n);
  std::memset(memory, 0, size_t(n));
  return memory;
}

void* BLOCK_POOL::AllocInNewBlock(int32_t n) {
  if (n < 0 || n > usableBytes) throw 10002;
  void* block = MakeBlock(blockSize, false);
  blockCount++;
  SetPreviousBlock(block, currentBlock);
  currentBlock = block;
  // The request takes the first usable bytes of the new block, so the next AllocUnzeroed aligns
  // upward from n.
  usedBytes = n;
  return static_cast<char*>(currentBlock) + kHeaderBytes;
}

void* BLOCK_POOL::NewBlock(int32_t size) {
  void* block = MakeBlock(size, true);
  blockCount++;
  return block;
}

void BLOCK_POOL::FreeBlock(void* block) {
  if (block == nullptr) return;
  std::free(block);
  blockCount--;
}

void BLOCK_POOL::FreeAll() {
  while (currentBlock != nullptr) {
    void* previous = PreviousBlock(currentBlock);
    FreeBlock(currentBlock);
    currentBlock = previous;
  }
  // With currentBlock null and usedBytes at the block size, the next request opens a new block.
  usedBytes = blockSize;
}
