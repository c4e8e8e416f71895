/*
 * Keeps a drag's node indexes in step with edits to the outline and decides whether the drag may
 * go on. Insertions, deletions and renumberings shift or clear the seven watched and four repaint
 * indexes, and losing a watched node the rule uses sets stale. Watch records the used nodes' types
 * at the end of set-up; StillValid checks those types, the glyph's master count and the master
 * before each move.
 */
#include "model/glyph/node_move_state.h"

#include <initializer_list>

#include "model/glyph/glyph.h"

namespace {

// An index that names a node (the fields use -1 for none).
bool Names(int32_t index) { return index >= 0; }

}  // namespace

// k 6, and any k outside 0 to 5, yields afterNextIndex.
int32_t* NODE_MOVE_STATE::WatchedIndex(int32_t k) {
  switch (k) {
    case 0: return &nodeIndex;
    case 1: return &prevIndex;
    case 2: return &nextIndex;
    case 3: return &afterIndex;
    case 4: return &beforeIndex;
    case 5: return &before2Index;
    default: return &afterNextIndex;
  }
}

void NODE_MOVE_STATE::OnNodesInserted(int32_t first, int32_t count) {
  if (count <= 0) return;
  auto shift = [&](int32_t* index) {
    // Only indexes at or after first move: with first 3 and count 2, index 5 becomes 7, index 2
    // stays, and -1 stays -1.
    if (Names(*index) && *index >= first) *index = int32_t(uint32_t(*index) + uint32_t(count));
  };
  for (int32_t k = 0; k < kWatched; k++) shift(WatchedIndex(k));
  for (int32_t* index : {&repaintFirst, &repaintLast, &repaintExtra1, &repaintExtra2}) shift(index);
}

void NODE_MOVE_STATE::OnNodesDeleted(int32_t first, int32_t count) {
  if (count <= 0) return;
  // Computed in 64 bits, so first + count cannot overflow.
  const int64_t end = int64_t(first) + count;
  for (int32_t k = 0; k < kWatched; k++) {
    int32_t* index = WatchedIndex(k);
    if (!Names(*index) || *index < first) continue;
    // Indexes in [first, end) are deleted: with first 3 and count 2, 3 and 4 become -1 and 6
    // becomes 4.
    if (*index < end) {
      if (watchMask & (1u << k)) stale = 1;
      *index = -1;
    } else {
      *index = int32_t(uint32_t(*index) - uint32_t(count));
    }
  }
  // Repainting only: a deleted node gives way to the one now in its place.
  for (int32_t* index : {&repaintFirst, &repaintLast, &repaintExtra1, &repaintExtra2}) {
    // With first 3 and count 2, a repaint index of 4 becomes 3.
    if (!Names(*index) || *index < first) continue;
    *index = *index < end ? first : int32_t(uint32_t(*index) - uint32_t(count));
  }
}

void NODE_MOVE_STATE::RemapNodes(const int32_t* map, int32_t entries) {
  auto remap = [&](int32_t* index) {
    if (!Names(*index)) return true;
    // A null map, an index past entries or a negative entry drops the index; only a dropped index
    // the rule uses sets stale.
    if (map == nullptr || *index >= entries || map[*index] < 0) {
      *index = -1;
      return false;
    }
    *index = map[*index];
    return true;
  };
  for (int32_t k = 0; k < kWatched; k++) {
    const bool used = (watchMask & (1u << k)) != 0;
    if (!remap(WatchedIndex(k)) && used) stale = 1;
  }
  for (int32_t* index : {&repaintFirst, &repaintLast, &repaintExtra1, &repaintExtra2}) remap(index);
}

void NODE_MOVE_STATE::Watch() {
  for (int32_t k = 0; k < kWatched; k++) {
    const int32_t i = *WatchedIndex(k);
    // A node outside the glyph clears its mask bit, so StillValid no longer checks it.
    const NODE* node = glyph != nullptr && i >= 0 && i < glyph->nodeCount ? glyph->GetNode(i) : nullptr;
    if (node == nullptr) {
      watchMask &= ~(1u << k);
      watchType[k] = 0;
    } else {
      watchType[k] = uint16_t(node->Type());
    }
  }
}

int32_t NODE_MOVE_STATE::StillValid() const {
  if (stale || glyph == nullptr || glyph->masterCount != masterCount || master < 0 ||
      master >= masterCount)
    return 0;
  for (int32_t k = 0; k < kWatched; k++) {
    if (!(watchMask & (1u << k))) continue;
    // WatchedIndex is not const; the index is only read here.
    const int32_t i = *const_cast<NODE_MOVE_STATE*>(this)->WatchedIndex(k);
    if (i < 0 || i >= glyph->nodeCount) return 0;
    if (glyph->GetNode(i)->Type() != watchType[k]) return 0;
  }
  return 1;
}
