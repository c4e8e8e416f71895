// The rows of the metrics window's table pane: every kerning pair of the
// font (the kerning table) or the width and sidebearings of every glyph
// (the metrics table), their filters and sort orders. The rows live in the
// frame; the list controls show them through callback texts, so a fill of
// tens of thousands of pairs copies no strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;
class WEIGHTVECTOR;

struct KERNING_ROW {
  int32_t left;
  int32_t right;
  int32_t value;
  int32_t position;  // list position, -1 while not listed
};

struct METRICS_ROW {
  int32_t glyph;
  int32_t width;
  int32_t left;   // 0xFFFFF: no sidebearing
  int32_t right;
  int32_t position;
};

// Filters of the two tables.
enum : int32_t {
  KERNING_FILTER_ALL = 0,
  KERNING_FILTER_ONE_SELECTED = 1,
  KERNING_FILTER_BOTH_SELECTED = 2,
  KERNING_FILTER_ONE_ENCODED = 3,
  KERNING_FILTER_BOTH_ENCODED = 4,
  METRICS_FILTER_ALL = 0,
  METRICS_FILTER_SELECTED = 1,
  METRICS_FILTER_ENCODED = 2,
};

// The answer the main frame gives to QVFRAME_QUERY 18 (lparam -1): the
// selected cells of the current font's font window, one bit per cell.
struct CELL_SELECTION {
  const uint32_t* bits = nullptr;
  int32_t cells = 0;
};
inline constexpr uint32_t kQuerySelectedCells = 18;

// The glyphs of the cells (a bit per glyph, (count + 31) / 32 words).
std::vector<uint32_t> GlyphBitsOfCells(const FONT& font, const CELL_SELECTION& cells);
// The glyphs of the font's encoding cells (0 to 255).
std::vector<uint32_t> EncodedGlyphBits(const FONT& font);
inline bool HasGlyphBit(const std::vector<uint32_t>& bits, int32_t glyph) {
  return glyph >= 0 && size_t(glyph) / 32 < bits.size() && (bits[size_t(glyph) / 32] >> (glyph % 32) & 1u) != 0;
}

// The value of a pair as the window shows it: the master's value, or with
// weights the blend.
int32_t TablePairValue(const FONT& font, int32_t left, int32_t pair, int32_t master, const WEIGHTVECTOR* weights);
// Every pair of every glyph in glyph order, then pair order.
void CollectKerningRows(const FONT& font, int32_t master, const WEIGHTVECTOR* weights, std::vector<KERNING_ROW>* rows);
// Width and sidebearings in the master (italic fonts: slanted bounds); a
// glyph with neither outline nor components has no sidebearings.
METRICS_ROW ComputeMetricsRow(const FONT& font, int32_t glyph, int32_t master);
void CollectMetricsRows(const FONT& font, int32_t master, std::vector<METRICS_ROW>* rows);

// Whether a row passes the filter (marks: the selected or encoded glyphs,
// whichever the filter reads).
bool KerningRowShown(const KERNING_ROW& row, int32_t filter, const std::vector<uint32_t>& marks);
bool MetricsRowShown(const METRICS_ROW& row, int32_t filter, const std::vector<uint32_t>& marks);

// Sort orders. Kerning: 0 left then right glyph, 1 right then left, 2 by
// value with key pairs (each glyph its class's key, or in no class; keyOf
// gives a glyph's key for side 0 left, 1 right; null: no classes) first,
// then names; metrics: 0 glyph, 1 width, 2 left, 3 right. Glyphs compare
// in the font's glyph order; a missing glyph sorts first.
using CLASS_KEY_OF = int32_t (*)(const void* context, int32_t glyph, int32_t side);
void SortKerningRows(FONT& font, std::vector<int32_t>* order, const std::vector<KERNING_ROW>& rows, int32_t column,
                     CLASS_KEY_OF keyOf, const void* context);
void SortMetricsRows(FONT& font, std::vector<int32_t>* order, const std::vector<METRICS_ROW>& rows, int32_t column);

// The text of a cell: names, or values in decimal (a sidebearing without
// value as 0).
std::string KerningCellText(const FONT& font, const KERNING_ROW& row, int32_t column);
std::string MetricsCellText(const FONT& font, const METRICS_ROW& row, int32_t column);
