/*
 * Builds, filters, sorts and formats the rows of the metrics window's table. The collect functions
 * fill row vectors from the font for one master, and kerning values may be blended through
 * weights. Filters test rows against a per-glyph bit set built by GlyphBitsOfCells or
 * EncodedGlyphBits. Sorting permutes a vector of row indexes, not the rows, with a stable sort so
 * rows with equal keys keep their previous order. Cell texts are made on demand from a row and a
 * column.
 */
#include "views/metrics/metrics_table.h"

#include <algorithm>
#include <cmath>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"

namespace {

// Stored in both sidebearings of a row whose glyph has nothing to bound; MetricsCellText prints it
// as 0, and the metrics sort treats it as a large value.
constexpr int32_t kNoSidebearing = 0xFFFFF;

// One bit per glyph, rounded up to whole words: 33 glyphs give (33 + 31) / 32 = 2 words, and a
// negative count gives none.
std::vector<uint32_t> EmptyBits(const FONT& font) {
  return std::vector<uint32_t>((size_t(std::max(font.GlyphCount(), 0)) + 31) / 32, 0u);
}

// Negative indexes and indexes beyond the vector set nothing.
void SetBit(std::vector<uint32_t>& bits, int32_t glyph) {
  if (glyph >= 0 && size_t(glyph) / 32 < bits.size()) bits[size_t(glyph) / 32] |= 1u << (glyph % 32);
}

// Gives an empty string rather than null for a missing or unnamed glyph, so callers can build
// std::string from it.
const char* NameOf(const FONT& font, int32_t glyph) {
  const GLYPH* g = font.GetGlyph(glyph);
  return g != nullptr && g->name != nullptr ? g->name : "";
}

// -1, 0 or 1 for a missing glyph on either side (missing first); 2 when
// both exist.
int32_t MissingOrder(const FONT& font, int32_t a, int32_t b) {
  const bool ma = font.GetGlyph(a) == nullptr, mb = font.GetGlyph(b) == nullptr;
  if (ma || mb) return ma == mb ? 0 : ma ? -1 : 1;
  return 2;
}

// Negative when a comes first in the font's glyph order.
int32_t CompareIndexes(FONT& font, int32_t a, int32_t b) {
  return font.CompareGlyphs(a, font.GetGlyph(a), b, font.GetGlyph(b));
}

}  // namespace

std::vector<uint32_t> GlyphBitsOfCells(const FONT& font, const CELL_SELECTION& cells) {
  std::vector<uint32_t> bits = EmptyBits(font);
  // A null selection yields an all-clear set, so the selected filters then hide every row.
  if (cells.bits == nullptr) return bits;
  // Cell 37 is bit 37 % 32 = 5 of word 37 / 32 = 1; the glyph of each selected cell is marked.
  for (int32_t c = 0; c < cells.cells; c++)
    if ((cells.bits[c / 32] >> (c % 32) & 1u) != 0) SetBit(bits, font.CellToGlyph(c));
  return bits;
}

std::vector<uint32_t> EncodedGlyphBits(const FONT& font) {
  std::vector<uint32_t> bits = EmptyBits(font);
  // Only cells 0 to 255 count; a glyph in several cells is marked once.
  for (int32_t c = 0; c < 256; c++) SetBit(bits, font.CellToGlyph(c));
  return bits;
}

int32_t TablePairValue(const FONT& font, int32_t left, int32_t pair, int32_t master, const WEIGHTVECTOR* weights) {
  const GLYPH* g = font.GetGlyph(left);
  // An unknown glyph or a pair index outside its list gives 0.
  if (g == nullptr || pair < 0 || pair >= g->kernPairs.count) return 0;
  // With 2 masters, master 5 reads master 1; with a master count of 0 or less, master 0 is read.
  return g->GetKerningValue(pair, std::clamp(master, 0, std::max(g->masterCount - 1, 0)), weights);
}

void CollectKerningRows(const FONT& font, int32_t master, const WEIGHTVECTOR* weights, std::vector<KERNING_ROW>* rows) {
  rows->clear();
  rows->reserve(8192);
  for (int32_t l = 0; l < font.GlyphCount(); l++) {
    const GLYPH* g = font.GetGlyph(l);
    if (g == nullptr) continue;
    for (int32_t p = 0; p < g->kernPairs.count; p++)
      rows->push_back({l, g->kernPairs.data[p], TablePairValue(font, l, p, master, weights), -1});
  }
}

METRICS_ROW ComputeMetricsRow(const FONT& font, int32_t glyph, int32_t master) {
  // A missing glyph keeps width 0 and no sidebearings.
  METRICS_ROW row{glyph, 0, kNoSidebearing, kNoSidebearing, -1};
  const GLYPH* g = font.GetGlyph(glyph);
  if (g == nullptr) return row;
  const int32_t m = std::clamp(master, 0, std::max(g->masterCount - 1, 0));
  row.width = g->advance[m].x;
  // When Present reports neither bit asked for, the row keeps its width and the no-sidebearing
  // marker.
  if (g->Present(0x01 | 0x20) == 0) return row;
  const double angle = font.info.italic_angle;
  // The degrees become a slant factor (12 degrees gives about 0.2126), so the bounds follow the
  // slant.
  const double slant = angle != 0 ? std::tan(angle * M_PI / 180.0) : 0.0;
  SHORTRECT box;
  // The glyph's own outline, also while its mask is edited in its place.
  g->GetBoundingBox(m, box, font.glyphs, slant, 0x0001);
  row.left = box.left;
  // Advance minus right bound: width 500 and box right 460 give 40.
  row.right = row.width - box.right;
  return row;
}

void CollectMetricsRows(const FONT& font, int32_t master, std::vector<METRICS_ROW>* rows) {
  rows->clear();
  rows->reserve(size_t(std::max(font.GlyphCount(), 0)));
  for (int32_t g = 0; g < font.GlyphCount(); g++)
    if (font.GetGlyph(g) != nullptr) rows->push_back(ComputeMetricsRow(font, g, master));
}

bool KerningRowShown(const KERNING_ROW& row, int32_t filter, const std::vector<uint32_t>& marks) {
  // One-side filters need either glyph marked, both-side filters need both; any other filter value
  // shows every row.
  const bool l = HasGlyphBit(marks, row.left), r = HasGlyphBit(marks, row.right);
  switch (filter) {
    case KERNING_FILTER_ONE_SELECTED:
    case KERNING_FILTER_ONE_ENCODED: return l || r;
    case KERNING_FILTER_BOTH_SELECTED:
    case KERNING_FILTER_BOTH_ENCODED: return l && r;
    default: return true;
  }
}

bool MetricsRowShown(const METRICS_ROW& row, int32_t filter, const std::vector<uint32_t>& marks) {
  // Any filter other than ALL tests the row's glyph against marks.
  return filter == METRICS_FILTER_ALL || HasGlyphBit(marks, row.glyph);
}

void SortKerningRows(FONT& font, std::vector<int32_t>* order, const std::vector<KERNING_ROW>& rows, int32_t column,
                     CLASS_KEY_OF keyOf, const void* context) {
  // A key pair has each side mapping to itself under keyOf for its side.
  auto isKey = [&](const KERNING_ROW& r) {
    return keyOf(context, r.left, 0) == r.left && keyOf(context, r.right, 1) == r.right;
  };
  auto less = [&](int32_t p, int32_t q) {
    const KERNING_ROW& a = rows[size_t(p)];
    const KERNING_ROW& b = rows[size_t(q)];
    // Lefts are compared for missing glyphs first, and rights only when both lefts exist. When
    // both sides miss alike, the column order decides.
    int32_t c = MissingOrder(font, a.left, b.left);
    if (c != 2) {
      if (c != 0) return c < 0;
    } else if ((c = MissingOrder(font, a.right, b.right)) != 2) {
      if (c != 0) return c < 0;
    }
    switch (column) {
      case 0:
        if ((c = CompareIndexes(font, a.left, b.left)) != 0) return c < 0;
        return CompareIndexes(font, a.right, b.right) < 0;
      case 1:
        if ((c = CompareIndexes(font, a.right, b.right)) != 0) return c < 0;
        return CompareIndexes(font, a.left, b.left) < 0;
      case 2: {
        if (keyOf != nullptr) {
          const bool ka = isKey(a), kb = isKey(b);
          // With classes, key pairs sort before all others whatever their values.
          if (ka != kb) return ka;
        }
        // Then by ascending value, with ties broken by left name and then right name.
        if (a.value != b.value) return a.value < b.value;
        if ((c = CompareGlyphNames(NameOf(font, a.left), NameOf(font, b.left))) != 0) return c < 0;
        return CompareGlyphNames(NameOf(font, a.right), NameOf(font, b.right)) < 0;
      }
      // An unknown column compares indexes, so the stable sort keeps index order.
      default: return p < q;
    }
  };
  std::stable_sort(order->begin(), order->end(), less);
}

void SortMetricsRows(FONT& font, std::vector<int32_t>* order, const std::vector<METRICS_ROW>& rows, int32_t column) {
  auto less = [&](int32_t p, int32_t q) {
    const METRICS_ROW& a = rows[size_t(p)];
    const METRICS_ROW& b = rows[size_t(q)];
    const bool ma = font.GetGlyph(a.glyph) == nullptr, mb = font.GetGlyph(b.glyph) == nullptr;
    // A missing glyph sorts before a present one; two missing glyphs compare equal and keep their
    // order.
    if (ma || mb) return ma && !mb;
    const int32_t va = column == 1 ? a.width : column == 2 ? a.left : a.right;
    const int32_t vb = column == 1 ? b.width : column == 2 ? b.left : b.right;
    // Column 0 and equal values fall back to glyph order. The no-sidebearing marker 0xFFFFF sorts
    // after real values in columns 2 and 3.
    if (column >= 1 && column <= 3 && va != vb) return va < vb;
    return CompareIndexes(font, a.glyph, b.glyph) < 0;
  };
  std::stable_sort(order->begin(), order->end(), less);
}

std::string KerningCellText(const FONT& font, const KERNING_ROW& row, int32_t column) {
  if (column == 0) return NameOf(font, row.left);
  if (column == 1) return NameOf(font, row.right);
  return std::to_string(row.value);
}

std::string MetricsCellText(const FONT& font, const METRICS_ROW& row, int32_t column) {
  if (column == 0) return NameOf(font, row.glyph);
  // Columns above 3 show the right sidebearing.
  const int32_t v = column == 1 ? row.width : column == 2 ? row.left : row.right;
  return std::to_string(v == kNoSidebearing ? 0 : v);
}
