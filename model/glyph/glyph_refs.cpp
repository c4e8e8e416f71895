// Glyph-index references held by a glyph: the right-hand glyphs of its
// kerning pairs and the glyphs its components stand for. When the font's
// glyph list changes order or loses glyphs, these rewrite them.
#include <memory>

#include "model/glyph/glyph.h"

namespace {

void DeleteKerningRow(GLYPH& g, int32_t i) {
  g.kernPairs.Delete(i, 1, false);
  if (g.kernValues != nullptr && i < g.kernValues->count) g.kernValues->Delete(i, 1, false);
}

void DeleteComponentAt(GLYPH& g, int32_t i) {
  g.components->Delete(i, 1, false);
  if (g.components->count == 0) g.components.reset();
}

int32_t ComponentCount(const GLYPH& g) { return g.components != nullptr ? g.components->count : 0; }

// Each kerning reference, then each component reference, through map.
template <typename MAP>
void MapAll(GLYPH& g, MAP map) {
  for (int32_t i = 0; i < g.kernPairs.count; i++) g.kernPairs.data[i] = map(g.kernPairs.data[i]);
  for (int32_t i = 0; i < ComponentCount(g); i++)
    g.components->data[i].glyphIndex = map(g.components->data[i].glyphIndex);
}

// The dropping rewrite: drop(x) says whether x names a deleted glyph,
// renumber(x) gives its new index. Kerning rows of deleted glyphs go;
// components of deleted glyphs are decomposed (0x02) or removed.
template <typename DROP, typename RENUMBER>
int32_t MapDropping(GLYPH& g, const GLYPH_LIST* glyphs, int32_t flags, DROP drop, RENUMBER renumber) {
  int32_t dropped = 0;
  for (int32_t i = 0; i < g.kernPairs.count;) {
    if (drop(g.kernPairs.data[i])) {
      DeleteKerningRow(g, i);
      dropped = 1;
    } else {
      if (!(flags & 0x01)) g.kernPairs.data[i] = renumber(g.kernPairs.data[i]);
      i++;
    }
  }
  // Components are decomposed against the old list, so every component is
  // judged before any is renumbered.
  for (int32_t i = 0; i < ComponentCount(g);) {
    if (drop(g.components->data[i].glyphIndex)) {
      if (flags & 0x02) {
        g.DecomposeComponent(i, glyphs);
      } else {
        DeleteComponentAt(g, i);
        dropped = 1;
      }
    } else {
      i++;
    }
  }
  if (!(flags & 0x01) || (flags & 0x02))
    for (int32_t i = 0; i < ComponentCount(g); i++)
      g.components->data[i].glyphIndex = renumber(g.components->data[i].glyphIndex);
  return dropped;
}

}  // namespace

void GLYPH::MoveGlyphRef(int32_t a, int32_t b) {
  MapAll(*this, [&](int32_t x) { return x == a ? b : x; });
}

void GLYPH::ShiftGlyphRefs(int32_t a, int32_t n) {
  MapAll(*this, [&](int32_t x) { return x >= a ? int32_t(int64_t(x) + n) : x; });
}

void GLYPH::RemapGlyphRefs(const int32_t* table, int32_t tableCount) {
  if (table == nullptr) return;
  MapAll(*this, [&](int32_t x) { return x >= 0 && x < tableCount ? table[x] : x; });
}

void GLYPH::SwapGlyphRefs(int32_t a, int32_t b) {
  MapAll(*this, [&](int32_t x) { return x == a ? b : x == b ? a : x; });
}

int32_t GLYPH::RemapGlyphRefsDropping(const int32_t* table, int32_t tableCount,
                                      const GLYPH_LIST* glyphs, int32_t flags) {
  if (table == nullptr) return 0;
  auto inside = [&](int32_t x) { return x >= 0 && x < tableCount; };
  return MapDropping(
      *this, glyphs, flags, [&](int32_t x) { return inside(x) && table[x] < 0; },
      [&](int32_t x) { return inside(x) ? table[x] : x; });
}

int32_t GLYPH::DeleteGlyphRefRange(int32_t a, int32_t b, const GLYPH_LIST* glyphs, int32_t flags) {
  const int64_t length = int64_t(b) - a + 1;
  return MapDropping(
      *this, glyphs, flags, [&](int32_t x) { return x >= a && x <= b; },
      [&](int32_t x) { return x > b ? int32_t(x - length) : x; });
}

int32_t GLYPH::DecomposeComponent(int32_t index, const GLYPH_LIST* glyphs) {
  if (index < 0 || index >= ComponentCount(*this)) return 0;
  const SEACDATA component = components->data[index];
  DeleteComponentAt(*this, index);
  std::unique_ptr<GLYPH> outline(component.MakeGlyph(glyphs));
  if (outline != nullptr && outline->masterCount == masterCount && outline->nodeCount > 0) {
    AppendNodes(outline.get(), 0, outline->nodeCount);
    FreeRenderCache();
  }
  return 1;
}
