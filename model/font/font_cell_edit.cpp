// Moving glyphs between cells, deleting the glyphs of cells, renaming a
// glyph with its Unicode values, and re-encoding by names or by a code page.
// Names stay unique; in the Unicode modes each value stays on one glyph.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"

namespace {

// Cell values from kOnly upward show glyph (value - kOnly) with no code.
constexpr uint32_t kOnly = 0xffff0000u;

int32_t UnicodeCount(const GLYPH& g) {
  if (g.unicodeList != nullptr) return std::clamp<int32_t>(g.unicode, 0, 64);
  return g.unicode != 0 ? 1 : 0;
}

// A glyph stores 0 as "no value", so U+0000 is never given to one.
bool ValidCode(int32_t v) { return v != 0xffff && v != -1 && v != 0 && uint32_t(v) < kOnly; }

std::string NameOf(const GLYPH* g) { return g != nullptr && g->name != nullptr ? g->name : ""; }

// A value the glyph does not carry changes nothing.
void LoseCode(GLYPH* g, int32_t code) {
  if (g == nullptr) return;
  const int32_t at = g->FindUnicode(code);
  if (at >= 0) g->RemoveUnicode(at);
}

bool Selected(const uint32_t* selection, int32_t cell) {
  // A null selection selects every cell. Otherwise cell c is bit c%32 of word c/32: for example,
  // cell 37 is bit 5 of word 1.
  return selection == nullptr || (selection[cell / 32] >> (cell % 32)) & 1u;
}

}  // namespace

// Each glyph starts with the number of cells that can show it: in a Unicode mode, its value count
// (at least 1), otherwise 1. Each selected cell takes one away, and a glyph that reaches 0 is
// deleted. For example, a glyph with 3 values and 2 selected cells loses those two codes and
// stays.
void FONT::DeleteCellGlyphs(int32_t first, int32_t last, const uint32_t* selection) {
  SetModified(1);
  InvalidateNameIndex();
  const int32_t n = GlyphCount();
  const bool unicode = IsUnicodeMode();
  std::vector<int32_t> shown(size_t(n), 0);
  for (int32_t i = 0; i < n; i++)
    if (glyphs->data[i] != nullptr) shown[size_t(i)] = unicode ? std::max(1, UnicodeCount(*glyphs->data[i])) : 1;
  first = std::max(first, 0);
  last = std::min(last, last_cell);
  for (int32_t c = first; c <= last; c++) {
    if (!Selected(selection, c)) continue;
    const int32_t g = CellToGlyph(c);
    if (g < 0 || g >= n || shown[size_t(g)] <= 0) continue;
    if (unicode && shown[size_t(g)] > 1 && c < cells->count) LoseCode(glyphs->data[g], cells->data[c]);
    shown[size_t(g)]--;
  }
  // table maps each old index to its new one, or -1 when the glyph goes.
  std::vector<int32_t> table(size_t(n), -1);
  int32_t next = 0;
  for (int32_t i = 0; i < n; i++)
    if (glyphs->data[i] != nullptr && shown[size_t(i)] > 0) table[size_t(i)] = next++;
  // References are rewritten while the list still holds the old glyphs, so
  // components of deleted glyphs can become outlines.
  for (int32_t i = 0; i < n; i++)
    if (table[size_t(i)] >= 0) glyphs->data[i]->RemapGlyphRefsDropping(table.data(), n, glyphs, 0x02);
  undo->RemapOrDropGlyphs(table.data(), n);
  CollectionRemap(table.data(), n);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; i++) {
    if (table[size_t(i)] < 0) {
      delete glyphs->data[i];
      glyphs->data[i] = nullptr;
    } else {
      glyphs->data[kept++] = glyphs->data[i];
    }
  }
  // Kept glyphs were packed to the front, so the tail of n - kept entries holds only freed slots.
  glyphs->Delete(kept, n - kept);
  NotifyGlyphsRenumbered(table.data(), n);
  for (int32_t i = 0; i < n; i++)
    if (table[size_t(i)] != i) NotifyGlyphMoved(i, table[size_t(i)]);
}

// The first of the first `count` entries of the name index whose glyph does
// not sort before the name; unnamed glyphs sort after every name.
int32_t FONT::NameIndexPlace(const char* name, int32_t count) const {
  const bool named = name != nullptr && name[0] != 0;
  // This is a lower bound over the first count entries: named glyphs sort by strcmp, and all
  // unnamed ones come after them.
  int32_t lo = 0, hi = count;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const GLYPH* g = GetGlyph(name_index[mid]);
    const bool probeNamed = g != nullptr && g->name != nullptr && g->name[0] != 0;
    const bool before = probeNamed && (!named || std::strcmp(g->name, name) < 0);
    if (before) lo = mid + 1; else hi = mid;
  }
  return lo;
}

int32_t FONT::UpdateNameIndexForRename(int32_t index, const char* newName) {
  const int32_t count = name_index.size();
  const GLYPH* glyph = GetGlyph(index);
  // The index must be complete; when it is not, 0 tells the caller to drop it.
  if (count == 0 || glyph == nullptr || count != GlyphCount()) return 0;
  // The entry is among those of the glyph's current name (or the unnamed tail).
  int32_t at = NameIndexPlace(glyph->name, count);
  // The glyph's entry lies somewhere in the run of entries with its current name, so the run is
  // walked from its start.
  while (at < count && name_index[at] != index) {
    const GLYPH* g = GetGlyph(name_index[at]);
    const bool sameName = g != nullptr && StrEqual(g->name, glyph->name);
    const bool bothUnnamed = (glyph->name == nullptr || glyph->name[0] == 0) &&
                             (g == nullptr || g->name == nullptr || g->name[0] == 0);
    if (!sameName && !bothUnnamed) break;
    at++;
  }
  if (at >= count || name_index[at] != index) return 0;
  // Take the entry out, then put it back where the new name belongs.
  std::memmove(name_index.data() + at, name_index.data() + at + 1, size_t(count - at - 1) * sizeof(int32_t));
  // The place is searched among the count-1 entries that remain once the old entry has been
  // removed.
  const int32_t place = NameIndexPlace(newName, count - 1);
  std::memmove(name_index.data() + place + 1, name_index.data() + place,
               size_t(count - 1 - place) * sizeof(int32_t));
  name_index[place] = index;
  return 1;
}

// Deletes glyph g while keeping the cell and Unicode maps in place (cells
// of g become empty); the indexes passed in follow the deletion.
void FONT::DeleteKeepingCells(int32_t g, std::initializer_list<int32_t*> follow) {
  // After the deletion, each followed index above g drops by one, so callers keep pointing at the
  // same glyph.
  if (g < 0 || g >= GlyphCount()) return;
  DeleteGlyphs(g, g);
  for (int32_t* index : follow)
    if (*index > g) (*index)--;
  if (!cells_valid) return;
  for (int32_t c = 0; c <= last_cell && c < cells->count; c++) {
    int32_t& v = cells->data[c];
    if (v == 0xffff || v == -1) continue;
    // In modes 1 and 4 cells hold glyph indexes: g's cells become empty, 0xffff when fixed and -1
    // beyond, and higher indexes drop by one. For example, with g=3, a value of 5 becomes 4. In
    // the other modes only kOnly-encoded cells change.
    if (mode == 1 || mode == 4) {
      if (v == g) v = c < fixed_cells ? 0xffff : -1;
      else if (v > g) v--;
    } else if (uint32_t(v) >= kOnly) {
      const int32_t glyph = int32_t(uint32_t(v) - kOnly);
      if (glyph == g) v = -1;
      else if (glyph > g) v = int32_t(uint32_t(v) - 1);
    }
  }
  if (mode == 4) last_cell = GlyphCount() - 1;
  if (IsUnicodeMode()) RemoveGlyphFromUnicodeMap(g);
  if (KeepsIndexModeMap()) BuildIndexModeMap();
}

int32_t FONT::RenameGlyph(int32_t index, const char* name, int32_t count, const int32_t* unicodes,
                          int32_t flags) {
  // Returns 0 with no change for a missing glyph or a bad value list.
  if (GetGlyph(index) == nullptr) return 0;
  if (count < 0 || (count > 0 && unicodes == nullptr)) return 0;
  SetModified(1);
  int32_t other = -1;
  // Another holder of the new name is deleted with 0x08, or otherwise given a suffixed name.
  if (name != nullptr && FindGlyph(name, &other) && other != index) {
    if (flags & 0x08) {
      DeleteKeepingCells(other, {&index});
    } else {
      char suffixed[64];
      MakeSuffixedName(name, suffixed);
      if (!UpdateNameIndexForRename(other, suffixed)) InvalidateNameIndex();
      glyphs->data[other]->SetName(suffixed, 0);
    }
  }
  for (int32_t k = 0; k < count; k++) {
    const int32_t v = unicodes[k];
    // For each value only the first other carrier is dealt with. With 0x08, a carrier holding just
    // that value is deleted; otherwise it loses the value and any map entry pointing to it.
    for (int32_t j = 0; j < GlyphCount(); j++) {
      GLYPH* g = glyphs->data[j];
      if (j == index || g == nullptr || g->FindUnicode(v) < 0) continue;
      if ((flags & 0x08) && UnicodeCount(*g) < 2) {
        DeleteKeepingCells(j, {&index});
      } else {
        LoseCode(g, v);
        if (FindGlyphByUnicode(v) == j) SetUnicodeMapEntry(v, -1);
      }
      break;
    }
  }
  // index has followed any deletions above through DeleteKeepingCells.
  GLYPH* glyph = glyphs->data[index];
  if (!UpdateNameIndexForRename(index, name)) InvalidateNameIndex();
  glyph->SetName(name, 0);
  for (int32_t u = 0; u < UnicodeCount(*glyph); u++) {
    const int32_t v = glyph->GetUnicode(u);
    if (FindGlyphByUnicode(v) == index) SetUnicodeMapEntry(v, -1);
  }
  glyph->ClearUnicodes();
  // The map is updated only in the Unicode modes.
  for (int32_t k = 0; k < count; k++) {
    glyph->AddUnicode(unicodes[k]);
    if (IsUnicodeMode()) SetUnicodeMapEntry(unicodes[k], index);
  }
  if (KeepsIndexModeMap()) BuildIndexModeMap();
  return 1;
}

int32_t FONT::ApplyNameList(const char* const* names, int32_t swap) {
  if (names == nullptr || encoding == nullptr) return 0;
  // names gives one entry per fixed cell; an empty entry, or an empty cell, is skipped.
  for (int32_t i = 0; i < fixed_cells; i++) {
    const int32_t g = CellToGlyph(i);
    const char* listed = names[i];
    if (g < 0 || g >= GlyphCount() || listed == nullptr || listed[0] == 0) continue;
    GLYPH* glyph = glyphs->data[g];
    if (StrEqual(glyph->name, listed)) continue;
    const std::string old = NameOf(glyph);
    int32_t other = -1;
    if (FindGlyph(listed, &other) && other != g) {
      // With swap the other holder takes the glyph's old name, which only works when that name is
      // not empty.
      if (swap && !old.empty()) {
        glyphs->data[other]->SetName(old.c_str(), 0);
      } else {
        char name[64];
        // The glyph takes the listed name first, so MakeUniqueName sees it as taken.
        glyph->SetName(listed, 0);  // the listed name counts as taken
        InvalidateNameIndex();
        MakeUniqueName(other, name, 0);
        glyphs->data[other]->SetName(name, 0);
      }
    }
    glyph->SetName(listed, 0);
    InvalidateNameIndex();
  }
  SetModified(1);
  return 1;
}

int32_t FONT::ApplyCodePage(const int32_t* unicodes, int32_t flags) {
  if (unicodes == nullptr) return 0;
  const int32_t n = GlyphCount();
  // Who carries each value, kept up to date as values move, so that a value
  // given to two cells in one run ends on one glyph.
  std::vector<int32_t> work(65536, -1);
  if (!unicode_table.empty()) {
    for (int32_t u = 0; u < 65536; u++)
      if (unicode_table[u] != 0xffff) work[size_t(u)] = unicode_table[u];
  } else {
    for (int32_t i = 0; i < n; i++) {
      const GLYPH* g = glyphs->data[i];
      for (int32_t u = 0; g != nullptr && u < UnicodeCount(*g); u++) {
        const uint32_t v = uint32_t(g->GetUnicode(u));
        if (v < 0xffff) work[v] = i;
      }
    }
  }
  // At most 256 cells are handled, and only fixed ones.
  for (int32_t i = 0; i < 256 && i < fixed_cells && i < cells->count; i++) {
    const int32_t g = CellToGlyph(i);
    const uint32_t c = uint32_t(cells->data[i]);
    const uint32_t v = uint32_t(unicodes[i]);
    // A cell already showing a glyph rather than a code (c >= 0xffff), a new value above 0xffff,
    // or an unchanged value is skipped.
    if (g < 0 || g >= n || c >= 0xffff || v > 0xffff || v == c) continue;
    GLYPH* glyph = glyphs->data[g];
    // Without 0x20 the glyph loses the cell's old code; with it, the glyph keeps the old code and
    // adds the new one.
    if (!(flags & 0x20)) {
      LoseCode(glyph, int32_t(c));
      if (work[c] == g) work[c] = -1;
    }
    // A new value of 0 or 0xffff only takes the old one away.
    if (v == 0xffff || v == 0) continue;
    const int32_t before = work[v];
    glyph->AddUnicode(int32_t(v));
    work[v] = g;
    GLYPH* carrier = GetGlyph(before);
    if (carrier == nullptr || before == g) continue;
    // A former carrier with at most one value loses everything, and work forgets it; a carrier
    // with more values gives up only v.
    if (UnicodeCount(*carrier) < 2) {
      for (int32_t u = 0; u < UnicodeCount(*carrier); u++) {
        const uint32_t lost = uint32_t(carrier->GetUnicode(u));
        if (lost < 0xffff && work[lost] == before) work[lost] = -1;
      }
      carrier->ClearUnicodes();
    } else {
      LoseCode(carrier, int32_t(v));
    }
  }
  SetModified(1);
  return 1;
}

// Sets a slot's name in the shown and the saved encoding.
void FONT::SetSlotName(int32_t slot, const char* name) {
  for (ENCODING* e : {encoding, saved_encoding})
    if (e != nullptr && slot >= 0 && slot < e->names.count) StrAssign(&e->names.data[slot], name);
}

int32_t FONT::MoveCellGlyph(int32_t from, int32_t to, int32_t flags) {
  // In mode 4 a cell is a glyph index, so moving a cell moves the glyph.
  if (mode == 4) return from == to ? 0 : MoveGlyph(from, to);
  if (from == to || from < 0 || to < 0 || from > last_cell || !cells_valid) return 0;
  if (IsUnicodeMode()) return MoveUnicodeCell(from, to, flags);
  if (encoding == nullptr) return 0;
  int32_t s = CellToGlyph(from);
  int32_t t = CellToGlyph(to);
  if (s < 0 && t < 0) return 0;
  SetModified(1);
  // A destination beyond the used cells extends last_cell, and the new cell starts empty.
  if (to > last_cell) {
    *cells->At(to) = -1;
    last_cell = to;
  }
  char name[64];
  auto renameSlots = [&]() {
    SetSlotName(to, glyphs->data[s]->name);
    if (from < fixed_cells) {
      // Renames the vacated fixed slot; for example, from=7 gives "_0007".
      std::snprintf(name, sizeof name, "_%04i", int(from));
      SetSlotName(from, name);
    }
  };
  // A name given to s leaves any other holder with a suffixed one.
  auto giveName = [&](const char* wanted) {
    if (wanted == nullptr || wanted[0] == 0) return;
    // The name is copied first, because wanted may point into a name about to change.
    const std::string keep = wanted;
    int32_t holder = -1;
    if (FindGlyph(keep.c_str(), &holder) && holder != s && holder != t) {
      MakeSuffixedName(keep.c_str(), name);
      glyphs->data[holder]->SetName(name, 0);
    }
    glyphs->data[s]->SetName(keep.c_str(), 0);
    InvalidateNameIndex();
  };
  auto vacate = [&]() {
    // With 0x02 a cell beyond the fixed ones is closed up; otherwise it is marked empty.
    if (from >= fixed_cells && (flags & 0x02)) ClearCell(from);
    else cells->data[from] = from < fixed_cells ? 0xffff : -1;
  };
  // Source glyph into an empty cell. With 0x01 the glyph is renamed: with 0x40 the slot names
  // follow the glyph, otherwise a fixed destination gives its encoding name, and leaving a fixed
  // cell for a later one gives a unique name.
  if (s >= 0 && t < 0) {
    if (flags & 0x01) {
      if (to < fixed_cells && (flags & 0x40)) renameSlots();
      else if (to < fixed_cells) giveName(encoding->GetName(to));
      else if (from < fixed_cells) {
        MakeUniqueName(to, name, 0);
        giveName(std::string(name).c_str());
      }
    }
    cells->data[to] = s;
    vacate();
  } else if (s >= 0) {
    if (flags & 0x01) {
      if (to < fixed_cells && (flags & 0x40)) renameSlots();
      else giveName(NameOf(glyphs->data[t]).c_str());
    }
    // The displaced target is deleted with 0x08, and s follows the index shift; otherwise it gets
    // a suffixed name and a cell at the end.
    if (flags & 0x08) {
      DeleteKeepingCells(t, {&s});
      glyphs->data[s]->SetModified(1);
    } else {
      MakeSuffixedName(NameOf(glyphs->data[t]).c_str(), name);
      glyphs->data[t]->SetName(name, 0);
      InvalidateNameIndex();
      AppendCell(t);
    }
    cells->data[to] = s;
    vacate();
  } else {
    // With an empty source, the target alone is removed: it is deleted with 0x08, or, in a fixed
    // cell, moved to a cell at the end. A non-fixed cell is left as it is.
    if (flags & 0x08) {
      DeleteKeepingCells(t, {});
    } else if (to < fixed_cells) {
      MakeSuffixedName(NameOf(glyphs->data[t]).c_str(), name);
      glyphs->data[t]->SetName(name, 0);
      InvalidateNameIndex();
      AppendCell(t);
      cells->data[to] = 0xffff;
    }
  }
  last_cell = std::max(last_cell, to);
  return 1;
}

// e is the source cell's code, f the destination's, and h the code a fixed destination stands for.
// With 0x20 the source keeps its own code.
int32_t FONT::MoveUnicodeCell(int32_t from, int32_t to, int32_t flags) {
  int32_t s = CellToGlyph(from);
  int32_t t = CellToGlyph(to);
  if (s < 0 && t < 0) return 0;
  if (s == t) return 0;
  auto codeAt = [&](int32_t c) {
    const int32_t v = c >= 0 && c <= last_cell && c < cells->count ? cells->data[c] : -1;
    return ValidCode(v) ? v : -1;
  };
  const int32_t e = codeAt(from);
  const int32_t f = codeAt(to);
  const int32_t h = to < fixed_cells ? int32_t(CellToCode(to)) : -1;
  // Copying with 0x20 into an empty cell that has no code would change nothing, so the call
  // returns 0.
  if (s >= 0 && t < 0 && (flags & 0x20) && !ValidCode(h)) return 0;
  SetModified(1);
  if (to > last_cell) {
    *cells->At(to) = -1;
    last_cell = to;
  }
  auto emptySource = [&]() {
    // The source gives up the moved code and its map entry, and the source cell becomes empty.
    if (ValidCode(e)) {
      LoseCode(glyphs->data[s], e);
      if (FindGlyphByUnicode(e) == s) SetUnicodeMapEntry(e, -1);
    }
    cells->data[from] = from < fixed_cells ? 0xffff : -1;
  };
  if (s >= 0 && t < 0) {
    if (!(flags & 0x20)) emptySource();
    if (ValidCode(h)) {
      cells->data[to] = h;
      SetUnicodeMapEntry(h, s);
      if (glyphs->data[s]->FindUnicode(h) < 0) glyphs->data[s]->AddUnicode(h);
    } else {
      cells->data[to] = int32_t(kOnly + uint32_t(s));
    }
  } else if (s >= 0) {
    GLYPH* target = glyphs->data[t];
    const int32_t tCodes = UnicodeCount(*target);
    if (!ValidCode(f) || !(flags & 0x20)) emptySource();
    GLYPH* source = glyphs->data[s];
    // The source inherits the target's code only when the target carried values.
    if (ValidCode(f) && tCodes > 0 && source->FindUnicode(f) < 0) source->AddUnicode(f);
    if (flags & 0x08) {
      source->SetModified(1);
      // A target with at most one value is deleted with 0x08, or else shown by index at the end; a
      // target with more values only loses f.
      if (tCodes <= 1) DeleteKeepingCells(t, {&s});
      else LoseCode(target, f);
    } else {
      LoseCode(target, f);
      if (tCodes <= 1) AppendCell(int32_t(kOnly + uint32_t(t)));
    }
    if (ValidCode(f)) {
      SetUnicodeMapEntry(f, s);
      cells->data[to] = f;
    } else {
      cells->data[to] = int32_t(kOnly + uint32_t(s));
    }
  } else {
    // Source empty: the target is deleted with 0x08, or otherwise loses the cell's code and is
    // shown by index at the end.
    if (flags & 0x08) {
      DeleteKeepingCells(t, {});
    } else {
      if (ValidCode(f)) {
        LoseCode(glyphs->data[t], f);
        SetUnicodeMapEntry(f, -1);
      }
      cells->data[to] = to < fixed_cells ? 0xffff : -1;
      AppendCell(int32_t(kOnly + uint32_t(t)));
    }
  }
  last_cell = std::max(last_cell, to);
  return 1;
}
