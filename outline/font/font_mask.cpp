// Masks of a font's glyphs from another font.
#include "outline/font/font_mask.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"

namespace {

// Master count of a font: 1 without a design space, else the design space's count clamped to
// 1..16.
int32_t Masters(const FONT& font) {
  return font.design_space != nullptr ? std::clamp(font.design_space->master_count, 1, 16) : 1;
}

// The glyph whose outline a mask takes: a decomposed copy of a composite
// (null when that leaves nothing), else the glyph itself.
const GLYPH* MaskSource(const GLYPH* g, const FONT& source, std::unique_ptr<GLYPH>& copy) {
  if (!g->Present(0x20)) return g;
  copy = std::make_unique<GLYPH>(g);
  copy->Decompose(source.glyphs, 7);
  // The decomposed copy is owned by the caller's `copy`, so the returned pointer stays valid only
  // while that unique_ptr lives; an empty decomposition yields null, and callers then set no mask.
  return copy->nodeCount > 0 ? copy.get() : nullptr;
}

}  // namespace

int32_t AssignFontMask(FONT& target, const FONT* source, const WEIGHTVECTOR* weights, int32_t flags,
                       const uint32_t* selection, int32_t cellCount, const ASSIGN_MASK_PROGRESS& progress) {
  if (source == nullptr || source->glyphs == nullptr || target.glyphs == nullptr) return 0;
  const int32_t masters = Masters(target);
  // A one-master source is accepted for any target; only a multi-master source without weights
  // must match the target's master count.
  if (weights == nullptr && Masters(*source) > 1 && Masters(*source) != masters) return 0;
  // A zero units per em would divide by zero. Example: target 2048 and source 1000 give scale
  // 2.048.
  if (source->info.upm == 0 || target.info.upm == 0) return 0;
  const double scale = double(target.info.upm) / double(source->info.upm);
  target.SetModified(1);
  GLYPH_LIST& glyphs = *target.glyphs;
  if (flags & ASSIGN_MASK_WHOLE_FONT) {
    for (int32_t i = 0; i < glyphs.count; i++) {
      GLYPH* g = glyphs.data[i];
      if (g == nullptr) continue;
      if (g->maskEditing) g->SwapWithMask(0);
      g->ClearMask();
    }
    // Name lookups in the loop run without the name index, since glyphs are added as it goes; the
    // saved setting is restored and the index invalidated at the end.
    const int32_t savedUseIndex = target.use_name_index;
    target.use_name_index = 0;
    const int32_t total = source->glyphs->count;
    for (int32_t s = 0; s < total; s++) {
      const GLYPH* from = source->glyphs->data[s];
      if (from != nullptr && from->name != nullptr && from->name[0] != 0) {
        std::unique_ptr<GLYPH> copy;
        int32_t index = -1;
        if (target.FindGlyph(from->name, &index, 0) && index >= 0 && glyphs.data[index] != nullptr) {
          if (const GLYPH* used = MaskSource(from, *source, copy)) glyphs.data[index]->AssignMask(used, weights, scale);
        } else {
          // Unlike MaskSource, a source glyph the target lacks is decomposed unconditionally and
          // added even when that leaves no nodes.
          auto decomposed = std::make_unique<GLYPH>(from);
          decomposed->Decompose(source->glyphs, 7);
          auto added = std::make_unique<GLYPH>(masters);
          added->SetName(from->name, 0);
          // The list form keeps its count in `unicode`.
          const int32_t values = from->unicodeList != nullptr ? from->unicode : (from->unicode != 0 ? 1 : 0);
          for (int32_t u = 0; u < values; u++) {
            const int32_t value = from->GetUnicode(u);
            // Only values that FindGlyphByUnicode does not report at a positive index are copied.
            if (target.FindGlyphByUnicode(value) <= 0) added->AddUnicode(value);
          }
          target.InvalidateNameIndex();
          added->AssignMask(decomposed.get(), weights, scale);
          SHORTPOINT a;
          // With weights and a multi-master source, one advance is blended and every target master
          // gets it. Otherwise master m takes source master min(m, count - 1); a one-master source
          // into two masters gives both advance[0].
          if (weights != nullptr && from->masterCount > 1)
            from->GetAdvance(a, -1, weights);
          for (int32_t m = 0; m < masters; m++) {
            if (weights == nullptr || from->masterCount == 1) a = from->advance[std::min(m, from->masterCount - 1)];
            added->advance[m] = a;
          }
          target.AddGlyph(added.release(), 0);
        }
      }
      // Progress gets the index s, not s + 1. A false answer stops the loop, but the name index is
      // still restored and 1 is returned.
      if (progress && !progress(s, total)) break;
    }
    target.use_name_index = savedUseIndex;
    target.InvalidateNameIndex();
    return 1;
  }
  std::vector<bool> chosen;
  if (selection != nullptr) {
    chosen.assign(size_t(glyphs.count), false);
    for (int32_t cell = 0; cell < cellCount; cell++) {
      // Cell 37, for example, is word 1, bit 5.
      if (!(selection[cell / 32] & (1u << (cell % 32)))) continue;
      const int32_t index = target.CellToGlyph(cell);
      // Cells mapping outside the glyph list are ignored.
      if (index >= 0 && index < glyphs.count) chosen[size_t(index)] = true;
    }
  }
  for (int32_t i = 0; i < glyphs.count; i++) {
    GLYPH* g = glyphs.data[i];
    if (g == nullptr || (selection != nullptr && !chosen[size_t(i)])) continue;
    if (g->maskEditing) g->SwapWithMask(0);
    int32_t index = -1;
    if (g->name != nullptr && source->FindGlyph(g->name, &index) && index >= 0 &&
        source->glyphs->data[index] != nullptr) {
      std::unique_ptr<GLYPH> copy;
      if (const GLYPH* used = MaskSource(source->glyphs->data[index], *source, copy)) {
        g->AssignMask(used, weights, scale);
        continue;
      }
    }
    // Reached when no source glyph has the name or it decomposes to nothing.
    g->ClearMask();
  }
  // 1 even when the selection matched no glyph.
  return 1;
}
