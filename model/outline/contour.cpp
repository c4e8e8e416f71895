/*
 * Keeps an outline's nodes as one packed byte block and edits it by copying and shifting bytes.
 * Growth, shrinking and freeing go through the arena, and a block is freed or resized only while
 * ownsData is set, so TakeOver can hand a block from one contour to another. Two caches speed up
 * node lookup: the offset index and lastNode. Every edit either updates them entry by entry,
 * clears them, or rebuilds the index through RebuildIndex. Failures are recorded in error instead
 * of being thrown; a bad_alloc from the index only drops the index.
 */
#include "model/outline/contour.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/base/arena.h"

namespace {

// Byte offsets and sizes are kept in 32 bits; a block never exceeds this.
constexpr uint64_t kMaxBlockBytes = INT32_MAX;

// The largest node a header can describe: 15 points of 16 masters.
constexpr int32_t kLargestHeaderBytes = 2 + 4 * 15 * 16;

// A copy of a node that lies inside the block about to move: growth or
// shifting would otherwise change it under the copy.
struct NodeCopy {
  // Aligned to 4 and sized for the largest node a header describes (2 + 4 × 15 × 16 = 962 bytes),
  // so any node of this contour fits; From copies exactly the node's own Size bytes.
  alignas(4) unsigned char bytes[kLargestHeaderBytes];
  const NODE* From(const NODE* node, int32_t masterCount) {
    std::memcpy(bytes, node, size_t(node->Size(masterCount)));
    return reinterpret_cast<const NODE*>(bytes);
  }
};

}  // namespace

// No block is allocated until the first growth. The grow step scales with the masters, e.g. 2
// masters give 2 × 32 + 8 = 72 bytes, and a negative master count is clamped to a step of 0.
CONTOUR::CONTOUR(int32_t masterCount)
    : masterCount(masterCount),
      nodeCount(0),
      data(nullptr),
      indexValid(0),
      ownsData(1),
      capacity(0),
      used(0),
      growStep(uint32_t(std::max<int64_t>(0, int64_t(masterCount) * 32 + 8))),
      error(0),
      lastNode(nullptr),
      nodeIndex(nullptr) {}

// The block is freed only while this contour owns it; the index array is always deleted.
CONTOUR::~CONTOUR() {
  if (ownsData) arena::Free(data, capacity);
  delete nodeIndex;
}

// Clear drops the index and the old block, so Grow starts from nothing and allocates max(growStep,
// used) bytes. If that fails, the contour stays empty but already carries the source's master
// count.
void CONTOUR::CopyBlock(const CONTOUR* source) {
  Clear();
  masterCount = source->masterCount;
  if (source->used > 0) {
    Grow(source->used);
    if (data == nullptr || capacity < source->used) return;  // error 3 is set
    std::memcpy(data, source->data, source->used);
  }
  used = source->used;
  nodeCount = source->nodeCount;
}

void CONTOUR::Copy(const CONTOUR* source) {
  if (source == nullptr || source == this) return;
  CopyBlock(source);
}

// Each point count is clamped to NODE_MAX_POINTS / masterCount so the buffer holds every master. A
// failed AddNode stops the loop, keeping the nodes added so far.
void CONTOUR::CopyFromMaster(const CONTOUR* source, int32_t master) {
  if (source == nullptr) return;
  if (source->masterCount == masterCount) {
    Copy(source);
    return;
  }
  if (master < 0 || master >= source->masterCount) return;
  Clear();
  const int32_t from = source->masterCount;
  const NODE* node = source->GetNode(0);
  // Source nodes are stepped with the source's own master count, because that is their layout in
  // its block.
  for (int32_t i = 0; i < source->nodeCount; i++, node = node->Next(from)) {
    NODE_BUFFER buffer;
    buffer.node.header = node->header;
    const int32_t points = std::min(node->PointCount(), NODE_MAX_POINTS / masterCount);
    for (int32_t j = 0; j < points; j++)
      for (int32_t m = 0; m < masterCount; m++)
        buffer.points[j * masterCount + m] = node->Point(from, j, master);
    if (AddNode(buffer.Node()) == nullptr) return;
  }
}

// Clear drops this contour's index, so whether one existed is remembered first and it is rebuilt
// over the adopted block.
void CONTOUR::TakeOver(CONTOUR* donor) {
  if (donor == nullptr) {
    Clear();
    return;
  }
  if (donor == this) return;
  if (!donor->ownsData) {
    // Its block belongs to someone else: taking it would free it twice.
    const int32_t wasValid = indexValid;
    CopyBlock(donor);
    if (wasValid) BuildIndex();
    return;
  }
  // The donor's index is dropped.
  donor->DropIndex();
  donor->indexValid = 0;
  donor->ownsData = 0;

  const int32_t wasValid = indexValid;
  // This contour's own previous block is freed here before the donor's is adopted.
  Clear();
  ownsData = 1;
  data = donor->data;
  used = donor->used;
  capacity = donor->capacity;
  nodeCount = donor->nodeCount;
  masterCount = donor->masterCount;
  if (wasValid) BuildIndex();
  // The donor forgets the block: were it edited before it is destroyed, it
  // would otherwise shift or resize nodes that are now this contour's.
  donor->data = nullptr;
  donor->lastNode = nullptr;
  donor->used = 0;
  donor->capacity = 0;
  donor->nodeCount = 0;
}

void CONTOUR::Clear() {
  DropIndex();
  if (ownsData) arena::Free(data, capacity);
  data = nullptr;
  lastNode = nullptr;
  used = 0;
  capacity = 0;
  nodeCount = 0;
}

// Growth is linear. With capacity 72, used 60 and n 20, 80 > 72, so the new capacity is 72 +
// max(72, 20) = 144. The result is 0 both when no growth was needed and for a first allocation;
// only a reallocation of an existing block returns 1.
int32_t CONTOUR::Grow(uint32_t n) {
  if (uint64_t(used) + n <= capacity) return 0;
  const uint64_t newCapacity = uint64_t(capacity) + std::max<uint64_t>(growStep, n);
  // Cleared before allocating, even when the growth then fails, since the cached pointer would no
  // longer match a moved block.
  lastNode = nullptr;
  if (newCapacity > kMaxBlockBytes) {
    error = CONTOUR_NO_MEMORY;
    return 0;
  }
  if (data == nullptr) {
    auto* block = static_cast<uint8_t*>(arena::Allocate(size_t(newCapacity)));
    if (block == nullptr) {
      error = CONTOUR_NO_MEMORY;
      return 0;
    }
    data = block;
    ownsData = 1;
    capacity = uint32_t(newCapacity);
    return 0;
  }
  uint8_t* block;
  if (ownsData) {
    block = static_cast<uint8_t*>(arena::Resize(data, capacity, size_t(newCapacity)));
  } else {
    // A block that was taken over is not ours to resize: start our own.
    block = static_cast<uint8_t*>(arena::Allocate(size_t(newCapacity)));
    if (block != nullptr && used > 0) std::memcpy(block, data, used);
  }
  if (block == nullptr) {
    error = CONTOUR_NO_MEMORY;
    return 0;
  }
  data = block;
  ownsData = 1;
  capacity = uint32_t(newCapacity);
  return 1;
}

// total is an absolute byte target, not an increment: with used 100 and total 300, Grow(200) is
// called.
void CONTOUR::ReserveBytes(int32_t total) {
  if (total > 0 && uint32_t(total) > used) Grow(uint32_t(total) - used);
}

// The estimate is n × masters × 14 bytes, e.g. 100 nodes of 2 masters give 2800. A failed index
// reservation only drops the index.
void CONTOUR::Reserve(int32_t n) {
  if (n <= 0) return;
  if (indexValid) {
    try {
      nodeIndex->Reserve(n);
    } catch (const std::bad_alloc&) {
      DropIndex();
    }
  }
  const int64_t bytes = int64_t(n) * masterCount * 14;
  if (bytes > int64_t(kMaxBlockBytes)) {
    error = CONTOUR_NO_MEMORY;
    return;
  }
  ReserveBytes(int32_t(bytes));
}

// With round, e.g. used 100, growStep 72 and capacity 300: 200 spare bytes exceed 72, so the block
// shrinks to ⌈100 / 72⌉ × 72 = 144. A contour with no nodes or no bytes in use loses its block
// entirely.
void CONTOUR::Compact(int32_t round) {
  if (used != 0 && nodeCount != 0 && data != nullptr) {
    uint32_t newCapacity;
    if (round) {
      if (capacity - used <= growStep) return;
      newCapacity = growStep == 0
                        ? used
                        : uint32_t((uint64_t(used) + growStep - 1) / growStep * growStep);
    } else {
      if (used >= capacity) return;
      newCapacity = used;
    }
    if (!ownsData) return;  // not ours to resize
    auto* block = static_cast<uint8_t*>(arena::Resize(data, capacity, newCapacity));
    if (block == nullptr) return;  // the larger block simply stays
    data = block;
    capacity = newCapacity;
    lastNode = nullptr;
    return;
  }
  if (ownsData) arena::Free(data, capacity);
  data = nullptr;
  lastNode = nullptr;
  capacity = 0;
  used = 0;
  nodeCount = 0;
}

// A negative step becomes 0. With step 0, Grow adds exactly the bytes asked for and a rounded
// Compact shrinks to used.
int32_t CONTOUR::SetGrowStep(int32_t step) {
  const int32_t previous = int32_t(std::min<uint32_t>(growStep, INT32_MAX));
  growStep = uint32_t(std::max(step, 0));
  return previous;
}

// Offsets are stored in 16-bit units, which works because every node size (2 + 4 × points ×
// masters) is even. For example, one-master nodes of one point are 6 bytes each, giving entries 0,
// 3, 6. If the index cannot be allocated, indexValid stays 0 and GetNode walks the block.
void CONTOUR::BuildIndex() const {
  if (nodeCount <= 0 || data == nullptr) return;
  indexValid = 0;
  try {
    if (nodeIndex == nullptr) nodeIndex = new EXARRAY<int32_t>();
    nodeIndex->count = 0;
    nodeIndex->Reserve(nodeCount);
  } catch (const std::bad_alloc&) {
    return;  // lookups walk the block instead
  }
  nodeIndex->count = nodeCount;
  int32_t* entry = nodeIndex->data;
  const int32_t count = nodeCount, masters = masterCount;
  const uint8_t* start = data;
  const NODE* node = reinterpret_cast<const NODE*>(start);
  for (int32_t i = 0; i < count; i++) {
    entry[i] = int32_t((reinterpret_cast<const uint8_t*>(node) - start) / 2);
    node = node->Next(masters);
  }
  indexValid = 1;
}

// The array object is kept but emptied, so GetNode's count check no longer consults stale entries.
void CONTOUR::DropIndex() const {
  if (!indexValid) return;
  nodeIndex->count = 0;
  nodeIndex->Compact(false);
  indexValid = 0;
}

// Only an index that already existed is rebuilt; the multi-node edits use this instead of shifting
// entries one by one.
void CONTOUR::RebuildIndex() {
  if (!indexValid) return;
  if (nodeCount == 0)
    DropIndex();
  else
    BuildIndex();
}

// A linear walk from the block start, used when no index can be built; i must name an existing
// node.
const NODE* CONTOUR::WalkTo(int32_t i) const {
  const NODE* node = reinterpret_cast<const NODE*>(data);
  for (int32_t k = 0; k < i; k++) node = node->Next(masterCount);
  return node;
}

// A node lying inside this block is copied aside first, because Grow may move the block under it.
// Its index entry is used / 2 taken before used grows, which is the new node's offset.
NODE* CONTOUR::AddNode(const NODE* node) {
  if (node == nullptr) return nullptr;
  NodeCopy copy;
  const auto* bytes = reinterpret_cast<const uint8_t*>(node);
  if (data != nullptr && bytes >= data && bytes < data + capacity) node = copy.From(node, masterCount);

  const uint32_t size = uint32_t(node->Size(masterCount));
  if (uint64_t(used) + size > capacity) Grow(size);
  if (error != 0) return nullptr;
  auto* added = reinterpret_cast<NODE*>(data + used);
  std::memcpy(added, node, size);
  nodeCount++;
  lastNode = added;
  if (indexValid) {
    const int32_t offset = int32_t(used / 2);
    try {
      nodeIndex->Append(&offset, 1);
    } catch (const std::bad_alloc&) {
      DropIndex();
    }
  }
  used += size;
  return added;
}

// Every header is checked before anything is written, so a header whose point count is not 1 adds
// no node at all. Each node takes 2 + 4 × masters bytes, e.g. 5 nodes of 2 masters take 5 × 10 =
// 50.
bool CONTOUR::AddPointNodes(const uint16_t* headers, const SHORTPOINT* points, int32_t n) {
  if (error != 0) return false;
  if (n <= 0) return true;
  for (int32_t k = 0; k < n; k++)
    if ((headers[k] & nPOINTCOUNT) != 1) return false;
  const uint32_t size = uint32_t(2 + 4 * masterCount);
  const uint64_t bytes = uint64_t(size) * uint32_t(n);
  if (bytes > kMaxBlockBytes) {
    error = CONTOUR_NO_MEMORY;
    return false;
  }
  if (uint64_t(used) + bytes > capacity) Grow(uint32_t(bytes));
  if (error != 0) return false;
  if (indexValid) {
    try {
      nodeIndex->Reserve(nodeCount + n);
    } catch (const std::bad_alloc&) {
      DropIndex();
    }
  }
  uint8_t* at = data + used;
  for (int32_t k = 0; k < n; k++, at += size) {
    auto* node = reinterpret_cast<NODE*>(at);
    node->header = headers[k];
    SHORTPOINT* p = node->Points();
    for (int32_t m = 0; m < masterCount; m++) p[m] = points[k];
    if (indexValid) {
      const int32_t offset = int32_t((at - data) / 2);
      nodeIndex->Append(&offset, 1);
    }
  }
  used += uint32_t(bytes);
  nodeCount += n;
  lastNode = reinterpret_cast<NODE*>(at - size);
  return true;
}

// Grow only returns early when there is room, and GetNode is called after it because the block may
// have moved. The tail from node i onward is shifted by the new node's size.
NODE* CONTOUR::InsertNode(const NODE* node, int32_t i) {
  if (i >= nodeCount) return AddNode(node);
  if (node == nullptr) return nullptr;
  if (i < 0) i = 0;
  NodeCopy copy;
  const auto* bytes = reinterpret_cast<const uint8_t*>(node);
  if (data != nullptr && bytes >= data && bytes < data + capacity) node = copy.From(node, masterCount);

  const uint32_t size = uint32_t(node->Size(masterCount));
  Grow(size);
  if (error != 0) return nullptr;
  auto* at = reinterpret_cast<uint8_t*>(GetNode(i));
  std::memmove(at + size, at, size_t(data + used - at));
  std::memcpy(at, node, size);
  used += size;
  nodeCount++;
  // The cached last node lies after position i, so it moves by the inserted size; if Grow
  // reallocated, it is already null.
  if (lastNode != nullptr) lastNode = reinterpret_cast<NODE*>(reinterpret_cast<uint8_t*>(lastNode) + size);
  if (indexValid) {
    const int32_t offset = int32_t((at - data) / 2);
    try {
      nodeIndex->Insert(&offset, i, 1);
      // Locals, so that the entries cannot alias the counts and the loop
      // vectorises.
      int32_t* entry = nodeIndex->data;
      // Entries after the new one move by size / 2, e.g. a 10-byte node adds 5 to each.
      const int32_t shift = int32_t(size / 2), end = nodeCount;
      for (int32_t k = i + 1; k < end; k++) entry[k] += shift;
    } catch (const std::bad_alloc&) {
      DropIndex();
    }
  }
  return reinterpret_cast<NODE*>(at);
}

void CONTOUR::DeleteNode(int32_t i) {
  // Only an existing node: a negative index names none here, and node 0 of
  // an empty contour is no node even while the block is kept.
  if (i < 0 || i >= nodeCount || data == nullptr) return;
  auto* at = reinterpret_cast<uint8_t*>(GetNode(i));
  const uint32_t size = uint32_t(reinterpret_cast<NODE*>(at)->Size(masterCount));
  std::memmove(at, at + size, size_t(data + used - (at + size)));
  nodeCount--;
  if (lastNode != nullptr) {
    // After the decrement, deleting node 3 of 5 leaves nodeCount 4, so i ≥ 3 and the cache is
    // cleared.
    if (i >= nodeCount - 1)
      lastNode = nullptr;  // the removed node was the last or the last but one
    else
      lastNode = reinterpret_cast<NODE*>(reinterpret_cast<uint8_t*>(lastNode) - size);
  }
  used -= size;
  // May shrink or reallocate the block; index entries are offsets, so they stay valid across it.
  Compact(1);
  if (indexValid) {
    nodeIndex->Delete(i, 1, true);
    int32_t* entry = nodeIndex->data;
    const int32_t shift = int32_t(size / 2), end = nodeCount;
    for (int32_t k = i; k < end; k++) entry[k] -= shift;
  }
}

// The last node's bytes simply fall off the end of used, so nothing shifts and capacity is kept.
void CONTOUR::RemoveLastNode() {
  if (nodeCount <= 0 || data == nullptr) return;
  const NODE* last = lastNode != nullptr ? lastNode : GetNode(nodeCount - 1);
  const uint32_t size = uint32_t(last->Size(masterCount));
  nodeCount--;
  used -= size;
  lastNode = nullptr;
  if (indexValid) nodeIndex->Delete(nodeCount, 1, true);
}

void CONTOUR::AppendNodes(const CONTOUR* source, int32_t first, int32_t n) {
  if (n <= 0 || source == nullptr) return;
  if (source->masterCount != masterCount) {
    error = CONTOUR_MASTERS_DIFFER;
    return;
  }
  if (first < 0 || first >= source->nodeCount || source->data == nullptr) {
    if (n > 1) lastNode = nullptr;
    error = CONTOUR_MISSING_NODE;
    return;
  }
  // A single node goes through AddNode, which copies a node of this very block aside before
  // growing.
  if (n == 1) {
    AddNode(source->GetNode(first));
    return;
  }
  lastNode = nullptr;
  // The run is source nodes first .. min(end, first + n - 1); an empty
  // contour takes it exactly as a non-empty one.
  const int32_t last = int32_t(std::min<int64_t>(source->nodeCount - 1, int64_t(first) + n - 1));
  const auto* runStart = reinterpret_cast<const uint8_t*>(source->GetNode(first));
  const NODE* runLast = source->GetNode(last);
  const uint32_t offset = uint32_t(runStart - source->data);
  const uint32_t length =
      uint32_t(reinterpret_cast<const uint8_t*>(runLast) + runLast->Size(masterCount) - runStart);
  Grow(length);
  if (error != 0) return;
  // Read the source through its block pointer only now: it may be this
  // contour, whose block growth may have moved.
  std::memcpy(data + used, source->data + offset, length);
  used += length;
  nodeCount += last - first + 1;
  RebuildIndex();
}

void CONTOUR::InsertNodes(const CONTOUR* source, int32_t at, int32_t first, int32_t n) {
  if (n <= 0 || source == nullptr) return;
  if (source->masterCount != masterCount) {
    error = CONTOUR_MASTERS_DIFFER;
    return;
  }
  if (nodeCount == 0 || at >= nodeCount) {
    AppendNodes(source, first, n);
    return;
  }
  if (at < 0) at = 0;
  lastNode = nullptr;
  if (first < 0 || first >= source->nodeCount || source->data == nullptr) {
    error = CONTOUR_MISSING_NODE;
    return;
  }
  // Clamped like AppendNodes, so a run past the source's end stops at its last node.
  const int32_t last = int32_t(std::min<int64_t>(source->nodeCount, int64_t(first) + n) - 1);
  const auto* runStart = reinterpret_cast<const uint8_t*>(source->GetNode(first));
  const NODE* runLast = source->GetNode(last);
  const uint32_t offset = uint32_t(runStart - source->data);
  const uint32_t length =
      uint32_t(reinterpret_cast<const uint8_t*>(runLast) + runLast->Size(masterCount) - runStart);

  // A run of this very contour would move with the bytes it is inserted
  // among: keep it aside first.
  uint8_t* own = nullptr;
  if (source == this) {
    own = static_cast<uint8_t*>(std::malloc(length));
    if (own == nullptr) {
      error = CONTOUR_NO_MEMORY;
      return;
    }
    std::memcpy(own, data + offset, length);
  }
  Grow(length);
  if (error != 0) {
    std::free(own);
    return;
  }
  auto* to = reinterpret_cast<uint8_t*>(GetNode(at));
  std::memmove(to + length, to, size_t(data + used - to));
  std::memcpy(to, own != nullptr ? own : source->data + offset, length);
  std::free(own);
  used += length;
  nodeCount += last - first + 1;
  RebuildIndex();
}

// A single node goes to DeleteNode, which ignores a bad index silently, whereas this path sets
// CONTOUR_MISSING_NODE.
void CONTOUR::DeleteNodes(int32_t at, int32_t n) {
  if (data == nullptr || n <= 0) return;
  if (n == 1) {
    DeleteNode(at);
    return;
  }
  lastNode = nullptr;
  if (at < 0 || at >= nodeCount) {
    error = CONTOUR_MISSING_NODE;
    return;
  }
  if (error != 0) return;
  // With at 2, n 5 and 4 nodes, last is 3, so 2 nodes are removed as one byte range.
  const int32_t last = int32_t(std::min<int64_t>(nodeCount, int64_t(at) + n) - 1);
  auto* start = reinterpret_cast<uint8_t*>(GetNode(at));
  NODE* runLast = GetNode(last);
  uint8_t* end = reinterpret_cast<uint8_t*>(runLast) + runLast->Size(masterCount);
  std::memmove(start, end, size_t(data + used - end));
  nodeCount -= last - at + 1;
  used -= uint32_t(end - start);
  Compact(1);
  RebuildIndex();
}

// A plain outline keeps no node references.
void CONTOUR::OnNodesInserted(VIEWPORT*, int32_t, int32_t) {}
void CONTOUR::OnNodesDeleted(VIEWPORT*, int32_t, int32_t) {}
void CONTOUR::RemapNodeReferences(const int32_t*, int32_t) {}
void CONTOUR::BeginNodeRenumbering(int32_t) {}
void CONTOUR::EndNodeRenumbering() {}
