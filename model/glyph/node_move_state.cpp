#include "model/glyph/node_move_state.h"

#include <initializer_list>

namespace {

// An index that names a node (the fields use -1 for none).
bool Names(int32_t index) { return index >= 0; }

}  // namespace

void NODE_MOVE_STATE::OnNodesInserted(int32_t first, int32_t count) {
  if (count <= 0) return;
  for (int32_t* index : {&nodeIndex, &prevIndex, &nextIndex})
    if (Names(*index) && *index >= first) *index = int32_t(uint32_t(*index) + uint32_t(count));
}

void NODE_MOVE_STATE::OnNodesDeleted(int32_t first, int32_t count) {
  if (count <= 0) return;
  const int64_t end = int64_t(first) + count;
  for (int32_t* index : {&nodeIndex, &prevIndex, &nextIndex}) {
    if (!Names(*index) || *index < first) continue;
    if (*index < end)
      stale = 1;
    else
      *index = int32_t(uint32_t(*index) - uint32_t(count));
  }
}

void NODE_MOVE_STATE::RemapNodes(const int32_t* map, int32_t entries) {
  for (int32_t* index : {&nodeIndex, &prevIndex, &nextIndex}) {
    if (!Names(*index)) continue;
    if (map == nullptr || *index >= entries || map[*index] < 0) {
      stale = 1;
      continue;
    }
    *index = map[*index];
  }
}
