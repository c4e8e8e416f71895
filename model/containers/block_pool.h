// BLOCK_POOL: zeroed memory handed out from chained blocks and freed all at
// once. Each request is zeroed as it is handed out (a block is not zeroed
// whole), so a caller that writes every field can skip it. The curve fitters and the overlap remover take their temporary
// records from it.
//
// Every block begins with a chain header (a pointer to the block made before
// it, padded to the strictest alignment) followed by block size - 4 usable
// bytes, so a pool of 4096-byte blocks serves requests of up to 4092 bytes.
// Each request starts on an address aligned for any type; a request that
// fits a block exactly stays in it.
//
// Failures throw plain integers: 10001 when a block cannot be allocated,
// 10002 for a request larger than a block's usable bytes (or negative).
#pragma once

#include <cstddef>
#include <cstdint>

class BLOCK_POOL {
 public:
  static constexpr size_t kAlignment = alignof(std::max_align_t);
  static constexpr size_t kHeaderBytes = (sizeof(void*) + kAlignment - 1) / kAlignment * kAlignment;

  int32_t blockCount;   // blocks this pool holds
  int32_t usableBytes;  // block size - 4
  void* currentBlock;   // the newest block, or null
  int32_t usedBytes;    // bytes handed out from the current block
  int32_t blockSize;

  BLOCK_POOL();
  explicit BLOCK_POOL(int32_t blockSize);
  // Releases whatever blocks are left.
  ~BLOCK_POOL();
  BLOCK_POOL(const BLOCK_POOL&) = delete;
  BLOCK_POOL& operator=(const BLOCK_POOL&) = delete;

  // Forgets the blocks without releasing them; `used` is normally the block
  // size, so that the first allocation opens a block.
  void Reset(int32_t used);
  // n zeroed bytes aligned for any type.
  void* Alloc(int32_t n);
  // The same without the zeroing, for records whose every field is written
  // before it is read.
  void* AllocUnzeroed(int32_t n) {
    if (currentBlock != nullptr && n >= 0) {
      const int64_t offset = Aligned(usedBytes);
      if (offset + n <= usableBytes) {
        usedBytes = int32_t(offset + n);
        return static_cast<char*>(currentBlock) + kHeaderBytes + offset;
      }
    }
    return AllocInNewBlock(n);
  }
  // A zeroed block for blocks of `size` bytes: the chain header and size - 4
  // usable bytes. Throws 10001 when it cannot be had.
  void* NewBlock(int32_t size);
  void FreeBlock(void* block);
  // Releases every block; pointers handed out before become invalid.
  void FreeAll();

 private:
  static int64_t Aligned(int32_t used) {
    return (int64_t(used) + int64_t(kAlignment) - 1) / int64_t(kAlignment) * int64_t(kAlignment);
  }
  // A request that does not fit the current block (or fails).
  void* AllocInNewBlock(int32_t n);
};
