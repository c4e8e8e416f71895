// The font window's cell maps in the four modes, the Unicode map built with
// them, and their upkeep when a glyph leaves the font.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/data/encoding.h"
#include "model/font/encoding_slots.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/text/name_slots.h"

namespace {

// How many glyphs ahead the encoding walk fetches a glyph record.
constexpr int32_t kMapAhead = 8;

bool EmptyCell(int32_t v) { return v == 0xffff || v == -1; }

int32_t UnicodeCount(const GLYPH& g) {
  if (g.unicodeList != nullptr) return std::clamp<int32_t>(g.unicode, 0, 64);
  return g.unicode != 0 ? 1 : 0;
}

// The cell array holds at least n cells, every one empty (-1). Storage the
// array adds as it grows comes filled with its default item, -1 for a font's
// cells, so only the storage it had before is emptied here.
void ResetCells(EXARRAY<int32_t>& cells, int32_t n) {
  const int32_t had = cells.capacity;
  if (n > cells.count) cells.At(n - 1);
  const int32_t stale = cells.defaultItem == -1 ? std::min(had, cells.count) : cells.count;
  std::fill_n(cells.data, stale, -1);
}

// Glyph names in the order of the glyph-name sort of the Unicode modes:
// ".notdef" first, then names by bytes, unnamed glyphs last.
bool NameBefore(const GLYPH* a, const GLYPH* b) {
  const bool na = a != nullptr && a->name != nullptr && a->name[0] != 0;
  const bool nb = b != nullptr && b->name != nullptr && b->name[0] != 0;
  if (!na || !nb) return na && !nb;
  const bool da = std::strcmp(a->name, ".notdef") == 0;
  const bool db = std::strcmp(b->name, ".notdef") == 0;
  if (da || db) return da && !db;
  return std::strcmp(a->name, b->name) < 0;
}

// Names the glyph at index i "_<i>" when it needs a cell name.
void GiveCellName(GLYPH* g, int32_t i) {
  if (!GLYPH_SLOTS::NeedsCellName(g->name)) return;
  char name[24];
  std::snprintf(name, sizeof name, "_%d", i);
  g->SetName(name, 0);
}

// Names mode's map. The slots learnt before hold while the encoding names
// the same slots, and only the glyphs they leave to the map are visited;
// without them every glyph is, named when it needs a name, then looked up.
int32_t MapNames(FONT& font, const GLYPH_SLOTS* learnt) {
  font.cells_valid = 1;
  if (font.encoding == nullptr) {
    font.encoding = new ENCODING();
    FillEncoding(1, font.encoding, nullptr);
  }
  const int32_t fixed = font.encoding->names.count;
  font.fixed_cells = fixed;
  const int32_t n = font.GlyphCount();
  ResetCells(*font.cells, int32_t(std::min<int64_t>(int64_t(n) + fixed, INT32_MAX)));
  if (learnt != nullptr && (learnt->lost || !learnt->encoding.Holds(*font.encoding))) learnt = nullptr;
  int32_t* cells = font.cells->data;
  int32_t k = 0;
  GLYPH* const* list = n > 0 ? font.glyphs->data : nullptr;
  if (learnt != nullptr) {
    const GLYPH_SLOTS::FOUND* next = learnt->found.data();
    const GLYPH_SLOTS::FOUND* const end = next + learnt->found.size();
    int32_t present = 0;
    for (int32_t i = 0; i < n; i++) {
      GLYPH* g = list[i];
      if (g == nullptr) continue;
      present++;
      int32_t slot = -1;
      if (next != end && next->glyph == i) {
        slot = (next++)->slot;
        if (slot == GLYPH_SLOTS::kAsk) {
          GiveCellName(g, i);
          slot = learnt->encoding.Find(g->name);
        }
      }
      if (slot >= 0)
        cells[slot] = i;
      else
        cells[fixed + k++] = i;
    }
    // Slots learnt of other glyphs than these: the whole walk decides (the
    // names given above stay, as it gives them too).
    if (present != learnt->learnt || next != end) return MapNames(font, nullptr);
  } else {
    ENCODING_SLOTS slots;
    slots.Assign(*font.encoding);
    for (int32_t i = 0; i < n; i++) {
      // The glyph records lie far apart: the one some glyphs ahead is asked
      // for now, so that its name is near when its turn comes.
      const GLYPH* ahead = i + kMapAhead < n ? list[i + kMapAhead] : nullptr;
      if (ahead != nullptr) __builtin_prefetch(&ahead->name);
      GLYPH* g = list[i];
      if (g == nullptr) continue;
      GiveCellName(g, i);
      const int32_t slot = slots.Find(g->name);
      if (slot >= 0)
        cells[slot] = i;
      else
        cells[fixed + k++] = i;
    }
  }
  font.InvalidateNameIndex();
  font.last_cell = fixed + k - 1;
  return font.last_cell;
}

}  // namespace

void FONT::UpdateCells() {
  switch (mode) {
    case 1: MapEncoding(); break;
    case 2: MapUnicodeCells(range_first, range_last, nullptr); break;
    case 3: MapUnicodeCells(range_first, range_last, codepage_table); break;
    case 4: MapIndexCells(); break;
    default: break;
  }
}

int32_t FONT::MapEncoding() { return MapNames(*this, nullptr); }

int32_t FONT::MapEncoding(const GLYPH_SLOTS& learnt) { return MapNames(*this, &learnt); }

void FONT::MapUnicodeCells(uint32_t first, uint32_t last, const int32_t* table) {
  if (table != nullptr) {
    mode = 3;
    codepage_table = table;
    range_first = 0;
    range_last = 255;
    fixed_cells = 256;
  } else {
    mode = 2;
    codepage_table = nullptr;
    range_first = first;
    range_last = last;
    // A reversed range shows no fixed cells; a huge one is held to 65536.
    fixed_cells = last < first ? 0 : int32_t(std::min<uint64_t>(uint64_t(last) - first + 1, 65536));
  }
  // The reverse of the code page: value -> slot + 1 (the last slot wins).
  std::vector<uint16_t> reverse;
  uint32_t lo = 0;
  if (table != nullptr) {
    uint32_t hi = 0;
    bool any = false;
    for (int32_t s = 0; s < 256; s++) {
      const uint32_t v = uint32_t(table[s]);
      if (v == 0xffff || v == 0xffffffffu) continue;
      if (!any || v < lo) lo = v;
      if (!any || v > hi) hi = v;
      any = true;
    }
    if (any) {
      reverse.assign(size_t(std::min<uint64_t>(uint64_t(hi) - lo + 1, 65536)), 0);
      for (int32_t s = 0; s < 256; s++) {
        const uint32_t v = uint32_t(table[s]);
        if (v == 0xffff || v == 0xffffffffu) continue;
        if (v - lo < reverse.size()) reverse[v - lo] = uint16_t(s + 1);
      }
    }
  }
  auto cellOf = [&](uint32_t v) -> int64_t {
    if (table != nullptr) {
      if (v < lo || uint64_t(v) - lo >= reverse.size()) {
        // Values past the reverse array: a direct search of the page.
        if (reverse.empty() || v < lo) return -1;
        for (int32_t s = 255; s >= 0; s--)
          if (uint32_t(table[s]) == v) return s;
        return -1;
      }
      return int64_t(reverse[v - lo]) - 1;
    }
    if (v >= range_first && v <= range_last) return int64_t(v) - range_first;
    return -1;
  };

  cells_valid = 1;
  if (unicode_table.empty()) unicode_table.Allocate(65536);
  unicode_table.Fill(0xffff);
  unicode_pairs.RemoveAll();
  const int32_t sorting = GlobalOptions().ChartSorting;
  std::vector<uint32_t> outside;
  struct UNPLACED {
    int32_t glyph;
    uint32_t value;    // 0xffffffff: a glyph-only cell
    const GLYPH* who;  // for the name sort
    uint64_t prefix;   // its name's first bytes, big-endian, for quick compares
  };
  auto prefixOf = [](const GLYPH* g) {
    uint64_t p = 0;
    const char* name = g->name != nullptr ? g->name : "";
    for (int32_t b = 0; b < 8; b++) {
      const uint8_t c = uint8_t(name[0]);
      p = p << 8 | c;
      if (c != 0) name++;
    }
    return p;
  };
  std::vector<UNPLACED> unplaced;
  std::vector<std::pair<int32_t, int32_t>> placed;  // fixed cell, value
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* g = glyphs->data[i];
    if (g == nullptr) continue;
    const int32_t count = UnicodeCount(*g);
    if (count == 0) {
      unplaced.push_back({i, 0xffffffffu, g, 0});
      continue;
    }
    for (int32_t u = 0; u < count; u++) {
      const uint32_t v = uint32_t(g->GetUnicode(u));
      if (v == 0xffff || v == 0xffffffffu) continue;
      SetUnicodeMapEntry(int32_t(v), i);
      const int64_t cell = cellOf(v);
      if (cell >= 0 && cell <= 65535 && cell < fixed_cells) {
        placed.emplace_back(int32_t(cell), int32_t(v));
      } else if (sorting == 0 || sorting == 1) {
        outside.push_back(v);
      } else {
        unplaced.push_back({i, v, g, 0});
      }
    }
  }
  std::sort(unicode_pairs.data, unicode_pairs.data + unicode_pairs.count,
            [](const UNICODE_PAIR& a, const UNICODE_PAIR& b) { return uint32_t(a.unicode) < uint32_t(b.unicode); });
  const int64_t total = int64_t(fixed_cells) + int64_t(outside.size()) + int64_t(unplaced.size());
  last_cell = int32_t(total - 1);
  ResetCells(*cells, int32_t(total));
  for (const auto& [cell, v] : placed) cells->data[cell] = v;
  if (sorting == 0 || sorting == 1) std::sort(outside.begin(), outside.end());
  if (sorting == 3) {
    for (UNPLACED& e : unplaced) e.prefix = prefixOf(e.who);
    std::stable_sort(unplaced.begin(), unplaced.end(), [&](const UNPLACED& a, const UNPLACED& b) {
      // Differing first bytes decide unless ".notdef" or a missing name is
      // involved, which NameBefore places first and last.
      if (a.prefix != b.prefix && a.prefix != 0 && b.prefix != 0 && (a.prefix >> 56) != '.' &&
          (b.prefix >> 56) != '.')
        return a.prefix < b.prefix;
      return NameBefore(a.who, b.who);
    });
  }
  int32_t at = fixed_cells;
  auto putUnplaced = [&]() {
    for (const UNPLACED& e : unplaced)
      cells->data[at++] = e.value == 0xffffffffu ? int32_t(0xffff0000u + uint32_t(e.glyph)) : int32_t(e.value);
  };
  auto putOutside = [&]() {
    for (uint32_t v : outside) cells->data[at++] = int32_t(v);
  };
  if (sorting == 1) {
    putOutside();
    putUnplaced();
  } else {
    putUnplaced();
    putOutside();
  }
}

void FONT::MapIndexCells() {
  cells_valid = 1;
  fixed_cells = 0;
  const int32_t n = GlyphCount();
  ResetCells(*cells, n);
  for (int32_t i = 0; i < n; i++) cells->data[i] = i;
  last_cell = n - 1;
  BuildIndexModeMap();
}

void FONT::BuildIndexModeMap() {
  if (unicode_table.empty()) unicode_table.Allocate(65536);
  unicode_table.Fill(0xffff);
  unicode_pairs.RemoveAll();
  // Last to first, so the first glyph carrying a value keeps it.
  for (int32_t i = GlyphCount() - 1; i >= 0; i--) {
    const GLYPH* g = glyphs->data[i];
    if (g == nullptr) continue;
    for (int32_t u = 0; u < UnicodeCount(*g); u++) {
      const uint32_t v = uint32_t(g->GetUnicode(u));
      if (v > 0xffff) continue;
      SetUnicodeMapEntry(int32_t(v), i);
    }
  }
  // Values above 0xFFFF: gathered, then ordered once.
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* g = glyphs->data[i];
    if (g == nullptr) continue;
    for (int32_t u = 0; u < UnicodeCount(*g); u++) {
      const uint32_t v = uint32_t(g->GetUnicode(u));
      if (v > 0xffff && v != 0xffffffffu) {
        const UNICODE_PAIR pair{i, int32_t(v)};
        unicode_pairs.Append(&pair, 1);
      }
    }
  }
  std::stable_sort(unicode_pairs.data, unicode_pairs.data + unicode_pairs.count,
                   [](const UNICODE_PAIR& a, const UNICODE_PAIR& b) { return uint32_t(a.unicode) < uint32_t(b.unicode); });
  // One pair per value: the first glyph's.
  int32_t kept = 0;
  for (int32_t i = 0; i < unicode_pairs.count; i++)
    if (kept == 0 || unicode_pairs.data[kept - 1].unicode != unicode_pairs.data[i].unicode)
      unicode_pairs.data[kept++] = unicode_pairs.data[i];
  if (kept < unicode_pairs.count) unicode_pairs.Delete(kept, unicode_pairs.count - kept, false);
}

uint32_t FONT::CellToCode(int32_t cell) const {
  if (cell < 0 || cell >= fixed_cells) return 0xffff;
  if (mode == 3 && codepage_table != nullptr) return cell < 256 ? uint32_t(codepage_table[cell]) : 0xffff;
  return range_first + uint32_t(cell);
}

int32_t FONT::CodeToCell(uint32_t value) const {
  if (mode == 3 && codepage_table != nullptr) {
    for (int32_t s = 0; s < std::min(fixed_cells, 256); s++)
      if (uint32_t(codepage_table[s]) == value) return s;
    return -1;
  }
  if (value >= range_first && value <= range_last) {
    const uint32_t cell = value - range_first;
    return cell <= INT32_MAX ? int32_t(cell) : -1;
  }
  return -1;
}

void FONT::BuildGlyphCells() {
  const int32_t n = GlyphCount();
  if (glyph_cells.size() < n) glyph_cells.Allocate(n);
  glyph_cells.Fill(-1);
  for (int32_t c = 0; c <= last_cell; c++) {
    const int32_t g = CellToGlyph(c);
    if (g >= 0 && g < n) glyph_cells[g] = c;
  }
  glyph_cells_valid = 1;
}

void FONT::InvalidateGlyphCells() { glyph_cells_valid = 0; }

int32_t FONT::DetachCellUnicode(int32_t cell) {
  GLYPH* g = GetCellGlyph(cell);
  if (g == nullptr) return 0;
  if (UnicodeCount(*g) < 2) return 1;
  const int32_t value = cell >= 0 && cell < cells->count ? cells->data[cell] : -1;
  int32_t at = g->FindUnicode(value);
  if (at < 0) at = 0;
  g->RemoveUnicode(at);
  return 0;
}

void FONT::ClearCell(int32_t cell) {
  if (cell < 0 || cell >= cells->count) return;
  if (cell < fixed_cells) {
    cells->data[cell] = 0xffff;
    return;
  }
  if (cell > last_cell) return;
  std::memmove(cells->data + cell, cells->data + cell + 1, size_t(last_cell - cell) * sizeof(int32_t));
  cells->data[last_cell] = -1;
  last_cell--;
}

void FONT::RemoveGlyphFromCells(int32_t g) {
  if (mode == 4) {
    last_cell--;
    if (KeepsIndexModeMap()) BuildIndexModeMap();
    return;
  }
  if (mode != 1 && mode != 2 && mode != 3) return;
  const bool unicode = mode != 1;
  const int32_t fixed = std::min(fixed_cells, cells->count);
  for (int32_t c = 0; c < fixed; c++) {
    int32_t& v = cells->data[c];
    if (EmptyCell(v)) continue;
    if (!unicode) {
      if (v == g) v = 0xffff;
      else if (v > g) v--;
    } else if (UnicodeToGlyph(uint32_t(v)) == g) {
      v = 0xffff;
    }
  }
  int32_t kept = fixed;
  const int32_t end = std::min(last_cell, cells->count - 1);
  for (int32_t c = fixed; c <= end; c++) {
    int32_t v = cells->data[c];
    if (!EmptyCell(v)) {
      if (!unicode) {
        if (v == g) continue;
        if (v > g) v--;
      } else {
        const uint32_t u = uint32_t(v);
        if (u >= 0xffff0000u) {
          const int32_t glyph = int32_t(u - 0xffff0000u);
          if (glyph == g) continue;
          if (glyph > g) v = int32_t(u - 1);
        } else if (UnicodeToGlyph(u) == g) {
          continue;
        }
      }
    }
    cells->data[kept++] = v;
  }
  for (int32_t c = kept; c <= end; c++) cells->data[c] = -1;
  last_cell = kept - 1;
  if (unicode) RemoveGlyphFromUnicodeMap(g);
}

void FONT::SetUnicodeMapEntry(int32_t code, int32_t glyph) {
  const uint32_t v = uint32_t(code);
  if (v == 0xffff || v == 0xffffffffu || unicode_table.empty()) return;
  const bool remove = glyph < 0 || glyph == 0xffff;
  if (v <= 0xffff) {
    unicode_table[int32_t(v)] = remove ? 0xffff : uint16_t(glyph);
    return;
  }
  UNICODE_PAIR* begin = unicode_pairs.data;
  UNICODE_PAIR* end = begin + unicode_pairs.count;
  UNICODE_PAIR* at = std::lower_bound(begin, end, v, [](const UNICODE_PAIR& p, uint32_t x) {
    return uint32_t(p.unicode) < x;
  });
  const int32_t index = int32_t(at - begin);
  if (at != end && uint32_t(at->unicode) == v) {
    if (remove) unicode_pairs.Delete(index, 1, false);
    else at->glyph = glyph;
  } else if (!remove) {
    const UNICODE_PAIR pair = {glyph, code};
    unicode_pairs.Insert(&pair, index, 1);
  }
}

void FONT::RemoveGlyphFromUnicodeMap(int32_t g) {
  for (int32_t u = 0; u < unicode_table.size(); u++) {
    uint16_t& e = unicode_table[u];
    if (e == 0xffff) continue;
    if (e == g) e = 0xffff;
    else if (e > g) e--;
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < unicode_pairs.count; i++) {
    UNICODE_PAIR p = unicode_pairs.data[i];
    if (p.glyph == g) continue;
    if (p.glyph > g) p.glyph--;
    unicode_pairs.data[kept++] = p;
  }
  if (kept < unicode_pairs.count) unicode_pairs.Delete(kept, unicode_pairs.count - kept, false);
}

// ------------------------------------------------------------ slots by name

void ENCODING_SLOTS::Assign(const ENCODING& encoding) {
  const int32_t count = encoding.names.count;
  text_.clear();
  starts_.assign(size_t(count), -1);
  for (int32_t s = 0; s < count; s++) {
    const char* name = encoding.names.data[s];
    if (name == nullptr) continue;
    starts_[size_t(s)] = int32_t(text_.size());
    text_.append(name, std::strlen(name) + 1);
  }
  // The index points into text_, complete by now.
  slots_.Reset(size_t(count));
  shapes_.assign(1024, 0);
  for (int32_t s = 0; s < count; s++) {
    if (starts_[size_t(s)] < 0) continue;
    const char* name = text_.data() + starts_[size_t(s)];
    slots_.Add(name, s);
    const size_t length = std::strlen(name);
    shapes_[Shape(name, length)] |= uint64_t(1) << (length & 63);
  }
  set_ = true;
}

int32_t ENCODING_SLOTS::FindOfShape(const char* name) const {
  if (name == nullptr || !set_) return -1;
  if (name[0] == 0) return slots_.Find(name);
  // Its length is needed only when some slot name starts with its first
  // two bytes.
  const uint64_t lengths = shapes_[Shape(name, 1)];
  if (lengths == 0) return -1;
  const size_t length = std::strlen(name);
  return (lengths >> (length & 63)) & 1 ? slots_.Find(name) : -1;
}

bool ENCODING_SLOTS::Holds(const ENCODING& encoding) const {
  if (!set_ || size_t(encoding.names.count) != starts_.size()) return false;
  for (int32_t s = 0; s < encoding.names.count; s++) {
    const char* name = encoding.names.data[s];
    const int32_t start = starts_[size_t(s)];
    if ((name == nullptr) != (start < 0)) return false;
    if (name != nullptr && std::strcmp(name, text_.data() + start) != 0) return false;
  }
  return true;
}

void GLYPH_SLOTS::LearnSlot(const ENCODING* current, int32_t index, const char* name) {
  if (current == nullptr) {
    lost = true;
    return;
  }
  if (!encoding.IsSet()) encoding.Assign(*current);
  learnt++;
  const int32_t slot = NeedsCellName(name) ? kAsk : encoding.Find(name);
  if (slot != -1) found.push_back(FOUND{index, slot});
}
