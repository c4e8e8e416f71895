// New glyph orders: the orders of the sort commands and the one path that
// applies an order to the font with every reference renumbered.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

bool IsNotdef(const GLYPH* g) { return g != nullptr && g->name != nullptr && std::strcmp(g->name, ".notdef") == 0; }

// Named means a non-empty name; a null name and "" count alike.
bool Named(const GLYPH* g) { return g != nullptr && g->name != nullptr && g->name[0] != 0; }

// A negative count gives an empty order.
std::vector<int32_t> Identity(int32_t n) {
  std::vector<int32_t> order(size_t(n > 0 ? n : 0));
  std::iota(order.begin(), order.end(), 0);
  return order;
}

}  // namespace

// order[i] is the old index placed at new position i, and the table inverts it from old to new.
// For example, order {2, 0, 1} gives table {1, 2, 0}. When ReorderGlyphs refuses, nothing is
// marked modified or renumbered.
int32_t FONT::SortGlyphs(const int32_t* order, int32_t count) {
  const int32_t n = GlyphCount();
  if (!ReorderGlyphs(order, count)) return 0;
  std::vector<int32_t> table(size_t(n), -1);
  for (int32_t i = 0; i < n; i++) table[size_t(order[i])] = i;
  SetModified(1);
  NotifyGlyphsRenumbered(table.data(), n);
  return 1;
}

std::vector<int32_t> FONT::NameOrder() const {
  std::vector<int32_t> order = Identity(GlyphCount());
  // Rank 0 ".notdef", 1 named, 2 unnamed or empty; names by bytes within
  // rank 1; the old index settles every tie.
  auto rank = [](const GLYPH* g) { return IsNotdef(g) ? 0 : Named(g) ? 1 : 2; };
  std::vector<int32_t> ranks(order.size());
  for (size_t i = 0; i < order.size(); i++) ranks[i] = rank(glyphs->data[i]);
  // Unnamed glyphs compare equal, so stable_sort keeps them in their old order.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (ranks[size_t(a)] != ranks[size_t(b)]) return ranks[size_t(a)] < ranks[size_t(b)];
    if (ranks[size_t(a)] != 1) return false;
    return std::strcmp(glyphs->data[a]->name, glyphs->data[b]->name) < 0;
  });
  return order;
}

std::vector<int32_t> FONT::UnicodeOrder() const {
  std::vector<int32_t> order = Identity(GlyphCount());
  // Rank 0 ".notdef", 1 with a value, 2 without one, 3 empty entries.
  std::vector<int32_t> ranks(order.size()), firsts(order.size(), 0);
  for (size_t i = 0; i < order.size(); i++) {
    const GLYPH* g = glyphs->data[i];
    // Only the first value counts: a glyph with values 0x41 and 0x61 sorts as 0x41.
    const int32_t first = g != nullptr ? g->GetUnicode(0) : 0xFFFF;
    const bool hasValue = g != nullptr && (g->unicodeList != nullptr ? g->unicode > 0 : g->unicode != 0);
    ranks[i] = g == nullptr ? 3 : IsNotdef(g) ? 0 : hasValue ? 1 : 2;
    firsts[i] = hasValue ? first : 0;
  }
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (ranks[size_t(a)] != ranks[size_t(b)]) return ranks[size_t(a)] < ranks[size_t(b)];
    // Glyphs of rank 0, 2 and 3 compare equal within their rank and keep their old order.
    return ranks[size_t(a)] == 1 && firsts[size_t(a)] < firsts[size_t(b)];
  });
  return order;
}

// With 4 glyphs, .notdef at 0 and cells holding 3 then 1, the order is {0, 3, 1, 2}. The placed
// flags keep duplicate cells from repeating a glyph. Cells that map to index 0 are skipped, and 0
// is added last if it is not yet placed.
std::vector<int32_t> FONT::CellOrder() const {
  const int32_t n = GlyphCount();
  std::vector<int32_t> order;
  if (!cells_valid || cells == nullptr || last_cell < 0) return order;
  order.reserve(size_t(n));
  std::vector<char> placed(size_t(n), 0);
  auto place = [&](int32_t g) {
    if (g < 0 || g >= n || placed[size_t(g)]) return;
    placed[size_t(g)] = 1;
    order.push_back(g);
  };
  int32_t notdef = -1;
  if (FindGlyph(".notdef", &notdef)) place(notdef);
  for (int32_t c = 0; c <= last_cell && int32_t(order.size()) < n; c++) {
    const int32_t g = CellToGlyph(c);
    if (g > 0) place(g);
  }
  for (int32_t g = 1; g < n; g++) place(g);
  place(0);
  return order;
}
