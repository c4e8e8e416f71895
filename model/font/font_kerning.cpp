// The alignment zones of a master, and the kerning of the whole font:
// counts, clearing small or all values, one master's values, keeping only
// the largest pairs, and the average advance width of the automatic metrics.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// Value of pair r in master m.
int16_t& KernValue(GLYPH* glyph, int32_t r, int32_t m) {
  // Values are stored pair by pair, multiplicity entries each, so pair r of master m sits at r *
  // multiplicity + m, computed in 64 bits. Nothing is bounds-checked, so r must be below KernRows
  // and m below multiplicity.
  return glyph->kernValues->data[int64_t(r) * glyph->kernValues->multiplicity + m];
}

// Gives the smaller of the value rows and the pair entries, so a mismatch between the two arrays
// never reads past either. A null glyph, or one without values, gives 0.
int32_t KernRows(const GLYPH* glyph) {
  if (glyph == nullptr || glyph->kernValues == nullptr) return 0;
  return std::min(glyph->kernValues->count, glyph->kernPairs.count);
}

}  // namespace

// Count is reset first, so a null buffer or a master outside 0–15 yields no zones, and at most 14
// blue and 10 other values give at most 12 zones. The first blue pair gives position b[0] and
// width b[1] - b[0]; later blue pairs give their second value, with width first minus second. So
// blues -15, 0, 500, 515 give {-15, 15} and {515, -15}.
void FONT::GetMasterZones(ZONE* zones, int32_t& count, int32_t master) const {
  count = 0;
  if (zones == nullptr || master < 0 || master >= 16) return;
  const PS_HINTING& h = hinting_sets.masters[master];
  const int32_t nb = std::clamp(info.blue_values_num, 0, 14);
  const int32_t no = std::clamp(info.other_blues_num, 0, 10);
  const int32_t* b = h.blue_values;
  const int32_t* o = h.other_blues;
  if (nb > 0) {
    zones[count++] = {int16_t(b[0]), int16_t(b[1] - b[0])};
    for (int32_t i = 1; i < nb / 2; i++)
      zones[count++] = {int16_t(b[2 * i + 1]), int16_t(b[2 * i] - b[2 * i + 1])};
  }
  for (int32_t i = 0; i < no / 2; i++)
    zones[count++] = {int16_t(o[2 * i]), int16_t(o[2 * i + 1] - o[2 * i])};
}

// Zero values do not count: the scan reads rows times multiplicity entries in storage order and
// stops at the first non-zero one.
int32_t FONT::HasKerning() const {
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr || glyph->kernValues == nullptr) continue;
    const EXARRAY<int16_t>& values = *glyph->kernValues;
    const int64_t items = int64_t(KernRows(glyph)) * values.multiplicity;
    for (int64_t k = 0; k < items; k++)
      if (values.data[k] != 0) return 1;
  }
  return 0;
}

// Only values non-zero in this master count; glyphs with fewer masters are skipped, and master -1
// counts nothing.
int32_t FONT::CountKerningPairs(int32_t master) const {
  int32_t total = 0;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    const int32_t rows = KernRows(glyph);
    if (rows == 0 || master < 0 || master >= glyph->kernValues->multiplicity) continue;
    for (int32_t r = 0; r < rows; r++)
      if (KernValue(glyph, r, master) != 0) total++;
  }
  return total;
}

// Counts pair entries equal to index in all glyphs, zero-valued pairs included.
int32_t FONT::CountKerningWith(int32_t index) const {
  int32_t total = 0;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    for (int32_t r = 0; r < glyph->kernPairs.count; r++)
      if (glyph->kernPairs.data[r] == index) total++;
  }
  return total;
}

// Master -1 covers all of each glyph's masters, and a master a glyph lacks gives an empty range. A
// value is cleared when its magnitude is below threshold, so with 10, -9 becomes 0 and 10 stays.
// The result counts glyphs changed, not values.
int32_t FONT::ClearSmallKerning(int32_t threshold, int32_t master) {
  int32_t changed = 0;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    const int32_t rows = KernRows(glyph);
    bool cleared = false;
    if (rows > 0) {
      const int32_t masters = glyph->kernValues->multiplicity;
      const int32_t first = master == -1 ? 0 : master;
      const int32_t last = master == -1 ? masters - 1 : std::min(master, masters - 1);
      for (int32_t r = 0; r < rows; r++)
        for (int32_t m = std::max(first, 0); m <= last; m++) {
          int16_t& v = KernValue(glyph, r, m);
          if (v != 0 && std::abs(int32_t(v)) < threshold) {
            v = 0;
            cleared = true;
          }
        }
    }
    // Runs on every non-null glyph, whether or not it changed.
    if (glyph != nullptr) glyph->RemoveZeroKerningPairs();
    if (cleared) {
      glyph->SetModified(1);
      changed++;
    }
  }
  SetModified(1);
  return changed;
}

void FONT::ClearAllKerning() {
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    glyph->ClearKerning();
    glyph->SetModified(1);
  }
}

void FONT::ClearMasterKerning(int32_t master) {
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    if (glyph != nullptr && glyph->kernPairs.count > 0) glyph->ClearMasterKerning(master);
  }
}

// With fewer non-zero pairs in the master than count, the method returns before touching any
// glyph.
void FONT::KeepLargestKerning(int32_t count, int32_t master) {
  if (CountKerningPairs(master) < count) return;
  struct ENTRY {
    int16_t value;
    int32_t glyph;
    int32_t pair;
  };
  std::vector<ENTRY> entries;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    const int32_t rows = KernRows(glyph);
    if (rows == 0 || master < 0 || master >= glyph->kernValues->multiplicity) continue;
    for (int32_t r = 0; r < rows; r++)
      if (KernValue(glyph, r, master) != 0) entries.push_back({KernValue(glyph, r, master), i, r});
  }
  if (int64_t(entries.size()) > count) {
    const size_t keep = size_t(std::max(count, 0));
    auto larger = [](const ENTRY& a, const ENTRY& b) {
      return std::abs(int32_t(a.value)) > std::abs(int32_t(b.value));
    };
    // nth_element moves the keep entries of largest magnitude to the front, with ties in any
    // order; the rest are zeroed and all are written back. Count 2 with 5, -30, 12 keeps -30 and
    // 12, and count 0 zeroes every value.
    if (keep > 0) std::nth_element(entries.begin(), entries.begin() + (keep - 1), entries.end(), larger);
    for (size_t k = keep; k < entries.size(); k++) entries[k].value = 0;
    for (const ENTRY& e : entries) {
      GLYPH* glyph = glyphs->data[e.glyph];
      KernValue(glyph, e.pair, master) = e.value;
      glyph->SetModified(1);
    }
  }
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->RemoveZeroKerningPairs();
  SetModified(1);
}

// Without allCells, only cells 65 to 90 are averaged. Empty cells are skipped, the master is
// clamped to each glyph's own range, and the integer division truncates; no glyph gives 0.
int32_t FONT::AverageWidth(int32_t master, int32_t allCells) const {
  const int32_t first = allCells ? 0 : 65;
  const int32_t last = allCells ? last_cell : 90;
  int64_t sum = 0, counted = 0;
  for (int32_t cell = first; cell <= last; cell++) {
    const GLYPH* glyph = GetCellGlyph(cell);
    if (glyph == nullptr) continue;
    sum += glyph->advance[std::clamp(master, 0, glyph->masterCount - 1)].x;
    counted++;
  }
  return counted > 0 ? int32_t(sum / counted) : 0;
}
