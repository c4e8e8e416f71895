// The 'kern' table of a generated font: the glyphs' first-master kerning
// pairs in export glyph ids and output units, in format 0 subtables of at
// most 10,920 pairs.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_kern.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"

namespace {

constexpr uint32_t kKernUnexported = 64050;
constexpr uint32_t kKernClamped = 64051;

struct Pair {
  uint16_t left;
  uint16_t right;
  int32_t value;
};

void ReportCount(const TT_EXPORT_STATE& state, uint32_t id, int32_t count) {
  if (count <= 0) return;
  char text[512];
  std::snprintf(text, sizeof(text), std::string(GetStringText(id)).c_str(), static_cast<int>(count));
  state.Report(1, text);
}

}  // namespace

TT_KERN_RESULT BuildKernTable(TTF& ttf, const TT_EXPORT_STATE& state) {
  TT_KERN_RESULT result;
  if (!state.font) return result;
  const FONT& font = *state.font;

  // Gathering: every pair whose first-master value stays non-zero once
  // scaled; a pair of a glyph the font does not export has no glyph id in
  // the output and is left out.
  std::vector<Pair> pairs;
  for (int32_t g = 0; g < font.GlyphCount(); ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (!glyph || glyph->kernPairs.count <= 0) continue;
    for (int32_t k = 0; k < glyph->kernPairs.count; ++k) {
      const int32_t value = ScaleHalfUp(glyph->GetKerningValue(k, 0, nullptr), state.scale);
      if (value == 0) continue;
      const int32_t left = state.ExportIndex(g);
      const int32_t right = state.ExportIndex(glyph->kernPairs.data[k]);
      if (left < 0 || right < 0 || left > 0xFFFF || right > 0xFFFF) {
        ++result.unexported;
        continue;
      }
      pairs.push_back({static_cast<uint16_t>(left), static_cast<uint16_t>(right), value});
    }
  }
  ReportCount(state, kKernUnexported, result.unexported);
  if (pairs.empty()) return result;

  for (Pair& p : pairs) {
    if (p.value < -32768 || p.value > 32767) {
      ++result.clamped;
      p.value = std::clamp(p.value, -32768, 32767);
    }
  }
  ReportCount(state, kKernClamped, result.clamped);

  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    if (a.left != b.left) return a.left < b.left;
    if (a.right != b.right) return a.right < b.right;
    return a.value < b.value;
  });
  // Of pairs of the same two glyphs the last, the largest value, stays.
  std::vector<Pair> unique;
  unique.reserve(pairs.size());
  for (const Pair& p : pairs) {
    if (!unique.empty() && unique.back().left == p.left && unique.back().right == p.right)
      unique.back() = p;
    else
      unique.push_back(p);
  }

  auto* kern = EnsureExportTable<kernTABLE>(ttf, TT_KIND_kern);
  if (!kern) return result;
  const size_t most = TTkernSubtable::kMaxPairs;
  for (size_t at = 0; at < unique.size(); at += most) {
    auto sub = std::make_unique<TTkernSubtable>(0, 0, 0x0001, 0);
    const size_t end = std::min(unique.size(), at + most);
    sub->pairs.reserve(end - at);
    for (size_t i = at; i < end; ++i)
      sub->pairs.push_back({unique[i].left, unique[i].right, static_cast<int16_t>(unique[i].value)});
    sub->pairCount = static_cast<uint16_t>(sub->pairs.size());
    sub->state = TT_STATE_CHANGED;
    kern->AppendChanged(std::move(sub));
  }
  kern->state = TT_STATE_CHANGED;
  result.pairs = static_cast<int32_t>(unique.size());
  return result;
}
