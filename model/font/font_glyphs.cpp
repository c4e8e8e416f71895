// Finding glyphs by name and Unicode value, removing glyphs with every
// reference to them, and the renumbering table of batch removals.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"

namespace {

bool Named(const GLYPH* g) { return g != nullptr && g->name != nullptr && g->name[0] != '\0'; }

// Glyphs first to last of the font are about to go: a built name index
// loses their entries and later indexes move down, the order of the others
// held, so a run of single deletions never sorts the names again. The
// glyph cells are marked invalid as with a dropped index.
void DropFromNameIndex(const FONT& font, int32_t first, int32_t last) {
  font.glyph_cells_valid = 0;
  OWNED_ARRAY<int32_t>& index = font.name_index;
  const int32_t count = index.size();
  if (count == 0) return;
  if (count != font.GlyphCount() || first < 0 || last < first || last >= count) {
    font.InvalidateNameIndex();
    return;
  }
  const int32_t gone = last - first + 1;
  int32_t kept = 0;
  for (int32_t k = 0; k < count; k++) {
    const int32_t g = index[k];
    if (g >= first && g <= last) continue;
    index[kept++] = g > last ? g - gone : g;
  }
  if (kept != count - gone) font.InvalidateNameIndex();
  else index.Assign(index.data(), kept);
}

}  // namespace

void FONT::BuildNameIndex() const {
  InvalidateNameIndex();
  const int32_t n = GlyphCount();
  if (n == 0) return;
  name_index.Allocate(n);
  // Named glyphs first, by unsigned bytes and, for equal names, in glyph
  // order; missing and unnamed glyphs after them in glyph order. The names
  // are looked up once, not at every comparison, and their first sixteen
  // bytes ride along as two numbers, so that few comparisons read a name:
  // names that share their first eight bytes are common ("glyph12345").
  struct NAMED {
    uint64_t head;  // the first eight bytes, big-endian, zeros after the end
    uint64_t tail;  // the next eight, likewise
    const char* name;
    int32_t glyph;
  };
  std::vector<NAMED> named;
  named.reserve(size_t(n));
  int32_t unnamedAt = n;
  for (int32_t i = n - 1; i >= 0; i--) {
    const GLYPH* g = glyphs->data[i];
    if (!Named(g)) {
      name_index[--unnamedAt] = i;
      continue;
    }
    uint64_t bytes[2] = {0, 0};
    for (int32_t k = 0; k < 16 && g->name[k] != '\0'; k++)
      bytes[k >> 3] |= uint64_t(uint8_t(g->name[k])) << (56 - 8 * (k & 7));
    named.push_back({bytes[0], bytes[1], g->name, i});
  }
  std::sort(named.begin(), named.end(), [](const NAMED& a, const NAMED& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.tail != b.tail) return a.tail < b.tail;
    // Equal numbers hold the same first sixteen bytes: a name that ends
    // there ends in both.
    const int c = (a.tail & 0xFF) != 0 ? std::strcmp(a.name + 16, b.name + 16) : 0;
    return c < 0 || (c == 0 && a.glyph < b.glyph);
  });
  for (size_t k = 0; k < named.size(); k++) name_index[int32_t(k)] = named[k].glyph;
}

int32_t FONT::FindGlyph(const char* name, int32_t* index, int32_t allowIndex) const {
  if (name == nullptr) return 0;
  int32_t unused = -1;
  int32_t& out = index != nullptr ? *index : unused;
  out = -1;
  const int32_t n = GlyphCount();
  if (n == 0) return 0;
  if (!allowIndex || !use_name_index) {
    for (int32_t i = 0; i < n; i++) {
      const GLYPH* g = glyphs->data[i];
      if (g != nullptr && g->name != nullptr && std::strcmp(g->name, name) == 0) {
        out = i;
        return 1;
      }
    }
    return 0;
  }
  if (name_index.empty()) BuildNameIndex();
  int32_t lo = 0, hi = name_index.size() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t g = name_index[mid];
    const GLYPH* glyph = g >= 0 && g < n ? glyphs->data[g] : nullptr;
    if (!Named(glyph)) {
      hi = mid - 1;
      continue;
    }
    const int32_t c = std::strcmp(glyph->name, name);
    if (c == 0) {
      out = g;
      return 1;
    }
    if (c < 0) lo = mid + 1; else hi = mid - 1;
  }
  return 0;
}

int32_t FONT::RenameDuplicates() {
  BuildNameIndex();
  if (name_index.size() < 2) return 0;
  EXARRAY<int32_t> listed;
  for (int32_t i = 1; i < name_index.size(); i++) {
    const GLYPH* a = glyphs->data[name_index[i - 1]];
    const GLYPH* b = glyphs->data[name_index[i]];
    if (Named(a) && Named(b) && std::strcmp(a->name, b->name) == 0) listed.Append(&name_index[i], 1);
  }
  // The first glyph of a name keeps it; the others take suffixes in glyph order.
  std::sort(listed.data, listed.data + listed.count);
  RenameWithSuffixes(listed.data, listed.count);
  return listed.count > 0 ? 1 : 0;
}

int32_t FONT::FindGlyphByUnicode(int32_t value) const {
  if ((IsUnicodeMode() || KeepsIndexModeMap()) && !unicode_table.empty()) {
    const uint32_t v = uint32_t(value);
    if (v <= 0xffff) {
      const uint16_t g = unicode_table[int32_t(v)];
      return g == 0xffff ? -1 : int32_t(g);
    }
    auto at = std::lower_bound(unicode_pairs.data, unicode_pairs.data + unicode_pairs.count, v,
                               [](const UNICODE_PAIR& p, uint32_t x) { return uint32_t(p.unicode) < x; });
    if (at != unicode_pairs.data + unicode_pairs.count && uint32_t(at->unicode) == v) return at->glyph;
    return -1;
  }
  int32_t index = -1;
  FindUnicode(value, &index);
  return index;
}

int32_t FONT::FindUnicode(int32_t value, int32_t* index) const {
  if (index != nullptr) *index = -1;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* g = glyphs->data[i];
    if (g != nullptr && g->FindUnicode(value) >= 0) {
      if (index != nullptr) *index = i;
      return 1;
    }
  }
  return 0;
}

void FONT::ClearAllUnicodes() {
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->ClearUnicodes();
}

void FONT::CollectionDeleteRange(int32_t first, int32_t last) {
  const int64_t length = int64_t(last) - first + 1;
  int32_t kept = 0;
  for (int32_t i = 0; i < collection.count; i++) {
    const int32_t e = collection.data[i];
    if (e >= first && e <= last) continue;
    collection.data[kept++] = e > last ? int32_t(e - length) : e;
  }
  if (kept < collection.count) collection.Delete(kept, collection.count - kept);
}

void FONT::CollectionRemap(const int32_t* table, int32_t tableCount) {
  if (table == nullptr) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < collection.count; i++) {
    const int32_t e = collection.data[i];
    // An entry the table does not cover names no glyph: it goes too.
    const int32_t to = e >= 0 && e < tableCount ? table[e] : -1;
    if (to >= 0) collection.data[kept++] = to;
  }
  if (kept < collection.count) collection.Delete(kept, collection.count - kept);
}

void FONT::DeleteGlyphs(int32_t first, int32_t last) {
  const int32_t n = GlyphCount();
  if (first < 0 || last >= n || first > last) return;
  undo->DeleteGlyphRange(first, last);
  CollectionDeleteRange(first, last);
  DropFromNameIndex(*this, first, last);
  for (int32_t i = 0; i < n; i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->DeleteGlyphRefRange(first, last, glyphs, 2);
  for (int32_t i = first; i <= last; i++) {
    if (glyphs->data[i] == nullptr) continue;
    NotifyGlyphRemoved(i);
    delete glyphs->data[i];
    glyphs->data[i] = nullptr;
  }
  glyphs->Delete(first, last - first + 1);
}

void FONT::StartRemap() {
  remap.Free();
  remap.Allocate(GlyphCount());
  ResetRemap();
}

void FONT::EndRemap() { remap.Free(); }

void FONT::ResetRemap() {
  for (int32_t i = 0; i < remap.size(); i++) remap[i] = i;
}

int32_t FONT::RemapIndex(int32_t oldIndex) const {
  if (oldIndex < 0 || oldIndex >= remap.size()) return -1;
  return remap[oldIndex];
}

void FONT::RemapRemove(int32_t oldIndex) {
  if (oldIndex < 0 || oldIndex >= remap.size()) return;
  remap[oldIndex] = -1;
  for (int32_t i = oldIndex + 1; i < remap.size(); i++)
    if (remap[i] >= 0) remap[i]--;
}

void FONT::DeleteCellGlyph(int32_t cell, int32_t flags) {
  int32_t g = CellToGlyph(cell);
  if (g < 0) return;
  if (flags & 4) {
    g = RemapIndex(g);
    if (g < 0) return;
  }
  if (g >= GlyphCount()) return;
  DeleteGlyphs(g, g);
  if (!(flags & 0x80)) RemoveGlyphFromCells(g);
}
