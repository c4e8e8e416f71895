// Node references kept right when nodes are inserted into the outline.
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

void GLYPH::OnNodesInserted(VIEWPORT* view, int32_t first, int32_t count) {
  (void)view;
  // While the mask is edited the references belong to the hidden outline;
  // a glyph without hints keeps everything as it is.
  if (maskEditing || hints == nullptr || count <= 0) return;
  FreeHintedCache();
  for (EXARRAY<HLINK>* links : {hints->horizontalLinks.get(), hints->verticalLinks.get()}) {
    if (links == nullptr) continue;
    for (int32_t i = 0; i < links->count; ++i) links->data[i].OnNodesInserted(first, count);
  }
  // The stored hinting program refers to points by node index. Until the
  // hinting engine can renumber its commands, a program that would point at
  // the wrong nodes is dropped rather than kept half right.
  if (ttProgram != nullptr) FreeRenderCache();
}
