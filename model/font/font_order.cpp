// Lookups by cell and name, and the operations that change the order of the
// glyph list: every glyph-index reference follows the glyphs.
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/text/nametable.h"

namespace {

// A cell entry of 0xffff or -1 counts as empty.
bool EmptyCell(int32_t v) { return v == 0xffff || v == -1; }

// A name of an underscore and digits only is a filler, not a name.
bool FillerName(const char* name) {
  // A lone underscore is not a filler: "_12" is one, while "_1a" and "_" are not.
  if (name == nullptr || name[0] != '_' || name[1] == 0) return false;
  for (const char* p = name + 1; *p != 0; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

}  // namespace

GLYPH* FONT::GetCellGlyph(int32_t cell) const {
  if (cell < 0 || cell > last_cell) return nullptr;
  return GetGlyph(CellToGlyph(cell));
}

// Scans cells from 0 and returns the lowest one showing the glyph; gives -1 when the cell map is
// not valid or no cell shows it.
int32_t FONT::GlyphToCell(int32_t glyph) const {
  if (!cells_valid || glyph < 0) return -1;
  for (int32_t c = 0; c <= last_cell; c++)
    if (CellToGlyph(c) == glyph) return c;
  return -1;
}

// A glyph's own name comes first, and in mode 4 an empty cell has an empty name. In Unicode mode
// the name table writes into one buffer per thread, which the next call on that thread overwrites.
// Otherwise the encoding's name is used, with filler names returned as null.
const char* FONT::GetCellName(int32_t cell) const {
  const GLYPH* g = GetCellGlyph(cell);
  if (g != nullptr && g->name != nullptr) return g->name;
  if (mode == 4) return "";
  if (IsUnicodeMode()) {
    const uint32_t code = CellToCode(cell);
    const NAMETABLE* table = CurrentNameTable();
    if (code == 0xffff || code == 0xffffffffu || table == nullptr) return nullptr;
    static thread_local char shared[64];
    table->UnicodeToName(shared, sizeof shared, int32_t(code));
    return shared;
  }
  if (encoding == nullptr || cell < 0) return nullptr;
  const char* name = encoding->GetName(cell);
  return FillerName(name) ? nullptr : name;
}

GLYPH* FONT::GetGlyphByName(const char* name) const {
  int32_t index = -1;
  return FindGlyph(name, &index) ? GetGlyph(index) : nullptr;
}

// Slots run up to fixed_cells inclusive. The first glyph whose name matches the slot's name wins,
// found by linear search without the name index.
int32_t FONT::FindSlotGlyph(int32_t slot, const ENCODING* slots) const {
  if (slots == nullptr || slot < 0 || slot > fixed_cells) return -1;
  const char* name = slots->GetName(slot);
  if (name == nullptr || name[0] == 0) return -1;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* g = glyphs->data[i];
    if (g != nullptr && g->name != nullptr && std::strcmp(g->name, name) == 0) return i;
  }
  return -1;
}

// Shorter names sort first, then bytewise, so "a9" comes before "a10" and "b" before "aa"; a null
// sorts first.
int32_t CompareGlyphNames(const char* a, const char* b) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  const size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return la < lb ? -1 : 1;
  return std::strcmp(a, b);
}

// inverse[old] is the new index of each glyph, and entries outside 0..n-1 are left alone. In mode
// 1, cells hold glyph indices. In Unicode and index-keeping modes, the Unicode table and pairs are
// remapped. Cells from fixed_cells holding 0xffff0000 plus an index are glyph-only, so 0xffff0003
// with inverse[3] = 7 becomes 0xffff0007.
void FONT::RenumberReferences(const int32_t* inverse, int32_t n) {
  InvalidateNameIndex();
  undo->RemapGlyphs(inverse, n);
  for (int32_t i = 0; i < collection.count; i++) {
    const int32_t e = collection.data[i];
    if (e >= 0 && e < n) collection.data[i] = inverse[e];
  }
  for (int32_t i = 0; i < n; i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->RemapGlyphRefs(inverse, n);
  if (!cells_valid) return;
  if (mode == 1) {
    for (int32_t c = 0; c <= last_cell && c < cells->count; c++) {
      const int32_t v = cells->data[c];
      if (!EmptyCell(v) && v >= 0 && v < n) cells->data[c] = inverse[v];
    }
  } else if (IsUnicodeMode() || KeepsIndexModeMap()) {
    for (int32_t u = 0; u < unicode_table.size(); u++) {
      const uint16_t e = unicode_table[u];
      if (e != 0xffff && e < n) unicode_table[u] = uint16_t(inverse[e]);
    }
    for (int32_t i = 0; i < unicode_pairs.count; i++) {
      const int32_t g = unicode_pairs.data[i].glyph;
      if (g >= 0 && g != 0xffff && g < n) unicode_pairs.data[i].glyph = inverse[g];
    }
    // Glyph-only cells follow their glyphs as well.
    for (int32_t c = fixed_cells; c <= last_cell && c < cells->count; c++) {
      const uint32_t v = uint32_t(cells->data[c]);
      if (v >= 0xffff0000u && v - 0xffff0000u < uint32_t(n))
        cells->data[c] = int32_t(0xffff0000u + uint32_t(inverse[v - 0xffff0000u]));
    }
  }
}

// order[i] is the old index placed at i, so {2, 0, 1} gives inverse {1, 2, 0}. Any out-of-range or
// repeated index returns 0 before anything changes. References are renumbered first, and the list
// is rebuilt from a copy so no slot is read after being overwritten.
int32_t FONT::ReorderGlyphs(const int32_t* order, int32_t count) {
  const int32_t n = GlyphCount();
  if (order == nullptr || count != n) return 0;
  // Only a permutation of every index is taken.
  std::vector<int32_t> inverse(size_t(n), -1);
  for (int32_t i = 0; i < n; i++) {
    const int32_t o = order[i];
    if (o < 0 || o >= n || inverse[size_t(o)] >= 0) return 0;
    inverse[size_t(o)] = i;
  }
  RenumberReferences(inverse.data(), n);
  std::vector<GLYPH*> old(glyphs->data, glyphs->data + n);
  for (int32_t i = 0; i < n; i++) glyphs->data[i] = old[size_t(order[i])];
  return 1;
}

int32_t FONT::SwapGlyphs(int32_t a, int32_t b) {
  const int32_t n = GlyphCount();
  if (a < 0 || b < 0 || a >= n || b >= n) return 0;
  // Equal indices succeed without changes or notifications.
  if (a == b) return 1;
  SetModified(1);
  undo->SwapGlyphs(a, b);
  InvalidateNameIndex();
  for (int32_t i = 0; i < collection.count; i++) {
    int32_t& e = collection.data[i];
    e = e == a ? b : e == b ? a : e;
  }
  for (int32_t i = 0; i < n; i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->SwapGlyphRefs(a, b);
  std::swap(glyphs->data[a], glyphs->data[b]);
  if (cells_valid) {
    auto swap = [&](int32_t v) { return v == a ? b : v == b ? a : v; };
    if (mode == 1) {
      for (int32_t c = 0; c <= last_cell && c < cells->count; c++) cells->data[c] = swap(cells->data[c]);
    } else if (IsUnicodeMode() || KeepsIndexModeMap()) {
      for (int32_t u = 0; u < unicode_table.size(); u++)
        if (unicode_table[u] != 0xffff) unicode_table[u] = uint16_t(swap(unicode_table[u]));
      for (int32_t i = 0; i < unicode_pairs.count; i++)
        unicode_pairs.data[i].glyph = swap(unicode_pairs.data[i].glyph);
      // A glyph shown without a Unicode value keeps its cell.
      for (int32_t c = fixed_cells; c <= last_cell && c < cells->count; c++) {
        const uint32_t v = uint32_t(cells->data[c]);
        if (v >= 0xffff0000u) cells->data[c] = int32_t(0xffff0000u + uint32_t(swap(int32_t(v - 0xffff0000u))));
      }
    }
  }
  // The observer hears the exchange as three moves through a spare index.
  GLYPH* spare = nullptr;
  // The list grows by one null slot so index n exists during the three moves, and shrinks back
  // afterwards.
  glyphs->Append(&spare, 1);
  NotifyGlyphMoved(a, n);
  NotifyGlyphMoved(b, a);
  NotifyGlyphMoved(n, b);
  glyphs->Delete(n, 1, false);
  return 1;
}

int32_t FONT::MoveGlyph(int32_t from, int32_t to) {
  const int32_t n = GlyphCount();
  if (from < 0 || to < 0 || from >= n || to >= n) return 0;
  if (from == to) return 1;
  // The moved glyph takes index to, and those between shift one step toward from: moving 1 to 3
  // with 5 glyphs gives inverse {0, 3, 1, 2, 4}.
  std::vector<int32_t> inverse(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) {
    int32_t x = i;
    if (i == from) x = to;
    else if (from < to && i > from && i <= to) x = i - 1;
    else if (from > to && i >= to && i < from) x = i + 1;
    inverse[size_t(i)] = x;
  }
  // Undo records, the collection and the maps follow the glyphs as kerning
  // and components do, so no reference is left on the wrong glyph.
  RenumberReferences(inverse.data(), n);
  // The moved glyph waits at a spare index while the others shift, so a
  // window that follows each move in turn ends on the right glyph.
  GLYPH* moved = glyphs->data[from];
  NotifyGlyphMoved(from, n);
  // Moving forward, the copy runs upward, and moving backward it runs downward, so each slot is
  // read before it is overwritten. Each notification precedes its copy.
  if (from < to) {
    for (int32_t i = from + 1; i <= to; i++) {
      NotifyGlyphMoved(i, i - 1);
      glyphs->data[i - 1] = glyphs->data[i];
    }
  } else {
    for (int32_t i = from - 1; i >= to; i--) {
      NotifyGlyphMoved(i, i + 1);
      glyphs->data[i + 1] = glyphs->data[i];
    }
  }
  NotifyGlyphMoved(n, to);
  glyphs->data[to] = moved;
  SetModified(1);
  InvalidateNameIndex();
  return 1;
}

// Returns 0 whatever the glyphs' Unicode status turns out to be.
int32_t FONT::CheckNameUnicodes() {
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->UpdateUnicodeStatus();
  return 0;
}

void FONT::FreeCellPreviews() {
  preview_key = 0;
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->FreeCellBitmap();
}
