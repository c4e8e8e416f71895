// Node references kept right when nodes are inserted, deleted or renumbered.
#include <cstdlib>
#include <initializer_list>

#include "model/glyph/glyph.h"
#include "model/glyph/glyph_program.h"
#include "model/glyph/hints.h"
#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"

namespace {

// The arithmetic is done in uint32_t, so it wraps instead of overflowing a signed int.
int32_t Grown(int32_t index, int32_t count) { return int32_t(uint32_t(index) + uint32_t(count)); }
int32_t Shrunk(int32_t index, int32_t count) { return int32_t(uint32_t(index) - uint32_t(count)); }

// The new index of old node index through the map; -1 when the map does not
// cover it or the node was removed.
int32_t Mapped(const int32_t* map, int32_t entries, int64_t index) {
  if (map == nullptr || index < 0 || index >= entries) return -1;
  return map[index] < 0 ? -1 : map[index];
}

void DropEmptyLinks(std::unique_ptr<EXARRAY<HLINK>>& links) {
  if (links != nullptr && links->count == 0) links.reset();
}

}  // namespace

int32_t GLYPH::HasCurrentNode() const {
  // Only these three kinds make currentIndex a node index that the updates below must follow.
  return currentIndex >= 0 && (currentKind == 1 || currentKind == 17 || currentKind == 18) ? 1 : 0;
}

void GLYPH::OnNodesInserted(VIEWPORT* view, int32_t first, int32_t count) {
  (void)view;
  if (count <= 0) return;
  // Indexes at or after first move up by count: inserting 3 nodes at 5 turns 5 into 8 and 7 into
  // 10.
  if (handleNode >= first) handleNode = Grown(handleNode, count);
  if (HasCurrentNode() && currentIndex >= first) currentIndex = Grown(currentIndex, count);
  if (constraints != nullptr) constraints->OnNodesInserted(first, count);
  // While the mask is edited the other references belong to the hidden
  // outline.
  if (maskEditing) return;
  FreeHintedCache();
  TTH_BASIC_INTERPRETER::Rewrite(ttProgram, ttProgramLength, [&](TTH_EMPTY_COMMAND& command) {
    command.OnPointsInserted(first, count);
    return 0;
  });
  if (hints == nullptr) return;
  for (EXARRAY<HLINK>* links : {hints->horizontalLinks.get(), hints->verticalLinks.get()}) {
    if (links == nullptr) continue;
    for (int32_t i = 0; i < links->count; ++i) links->data[i].OnNodesInserted(first, count);
  }
}

void GLYPH::OnNodesDeleted(VIEWPORT* view, int32_t first, int32_t count) {
  if (count <= 0) return;
  // For first 4 and count 2, a current node 5 is cleared while node 8 becomes 6.
  const int64_t end = int64_t(first) + count;
  if (handleNode >= 0 && handleNode >= first) handleNode = Shrunk(handleNode, count);
  if (constraints != nullptr) constraints->OnNodesDeleted(first, count);
  if (HasCurrentNode() && currentIndex >= first) {
    if (currentIndex < end) {
      currentIndex = -1;
      currentKind = 0;
    } else {
      currentIndex = Shrunk(currentIndex, count);
    }
  }
  if (maskEditing) return;
  FreeHintedCache();
  TTH_BASIC_INTERPRETER::Rewrite(ttProgram, ttProgramLength, [&](TTH_EMPTY_COMMAND& command) {
    return command.OnPointsDeleted(first, count);
  });
  if (hints == nullptr) return;
  EXARRAY<REPLACERECORD>& table = hints->replaceTable;
  // Group-end records keep their sign while their node moves. A record on a deleted node is
  // removed. Walking backwards lets Delete run without skipping entries.
  for (int32_t i = table.count - 1; i >= 0; i--) {
    REPLACERECORD& record = table.data[i];
    if (record.kind != REPLACERECORD::kGroupEnd) continue;
    const int64_t node = record.index < 0 ? -int64_t(record.index) : int64_t(record.index);
    if (node >= first && node < end)
      table.Delete(i, 1, true);
    else if (node >= end)
      record.index = record.index < 0 ? int32_t(-(node - count)) : int32_t(node - count);
  }
  for (int32_t direction : {1, 2}) {
    EXARRAY<HLINK>* links = hints->Links(direction);
    if (links == nullptr) continue;
    for (int32_t i = links->count - 1; i >= 0; i--) {
      // A link that OnNodesDeleted reports is turned into a hint after the view's bounds cover it.
      // Walking from the end keeps lower indexes valid.
      if (!links->data[i].OnNodesDeleted(first, count)) continue;
      if (view != nullptr) view->ExtendBoundsByGlyphLink(this, direction, i);
      hints->LinkToHint(this, i, direction);
    }
  }
  DropEmptyLinks(hints->horizontalLinks);
  DropEmptyLinks(hints->verticalLinks);
}

void GLYPH::RemapNodeReferences(const int32_t* map, int32_t entries) {
  if (maskEditing || !Present(0x21)) return;
  TTH_BASIC_INTERPRETER::Rewrite(ttProgram, ttProgramLength, [&](TTH_EMPTY_COMMAND& command) {
    return command.RemapPoints(map, entries);
  });
  if (handleNode >= 0) {
    handleNode = Mapped(map, entries, handleNode);
    // handlePart is reset on every remap; an unmapped handle becomes -1.
    handlePart = 0;
  }
  if (HasCurrentNode()) {
    currentIndex = Mapped(map, entries, currentIndex);
    if (currentIndex < 0) currentKind = 0;
  }
  if (constraints != nullptr) constraints->RemapNodes(map, entries);
  FreeHintedCache();
  if (hints == nullptr) return;
  EXARRAY<REPLACERECORD>& table = hints->replaceTable;
  for (int32_t i = table.count - 1; i >= 0; i--) {
    REPLACERECORD& record = table.data[i];
    // Only group-end records below nodeCount are remapped; unmapped ones are removed.
    if (record.kind != REPLACERECORD::kGroupEnd || record.index >= nodeCount) continue;
    const bool negative = record.index < 0;
    const int32_t to = Mapped(map, entries, negative ? -int64_t(record.index) : record.index);
    if (to < 0)
      table.Delete(i, 1, true);
    else
      record.index = negative ? -to : to;
  }
  for (int32_t direction : {1, 2}) {
    EXARRAY<HLINK>* links = hints->Links(direction);
    if (links == nullptr) continue;
    for (int32_t i = links->count - 1; i >= 0; i--) {
      HLINK& link = links->data[i];
      const int32_t a = Mapped(map, entries, link.first);
      // A negative second is kept as it is; a link whose mapped node is gone becomes a hint.
      const int32_t b = link.second >= 0 ? Mapped(map, entries, link.second) : link.second;
      if (a < 0 || (link.second >= 0 && b < 0)) {
        hints->LinkToHint(this, i, direction);
        continue;
      }
      link.first = a;
      link.second = b;
    }
  }
  DropEmptyLinks(hints->horizontalLinks);
  DropEmptyLinks(hints->verticalLinks);
}

void GLYPH::BeginNodeRenumbering(int32_t clearTable) {
  // Caches are freed even without hints. BeginLinksAsHints pairs with EndLinksAsHints in
  // EndNodeRenumbering, and both are skipped while the mask is edited.
  FreeCaches();
  if (hints == nullptr || maskEditing) return;
  if (clearTable) hints->ClearReplaceTable();
  hints->BeginLinksAsHints(this);
}

void GLYPH::EndNodeRenumbering() {
  if (hints != nullptr && !maskEditing) hints->EndLinksAsHints(this);
}
