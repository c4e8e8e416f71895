// The 'kern' table of a generated font: the glyphs' first-master kerning
// pairs in export glyph ids and output units, in format 0 subtables of at
// most 10,920 pairs.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_kern.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/ttf.h"
#include "model/data/codepage.h"
#include "model/font/class_kerning.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"

namespace {

constexpr uint32_t kKernUnexported = 64050;
constexpr uint32_t kKernClamped = 64051;
constexpr uint32_t kKernExpansionDropped = 63830;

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

  const OPTIONS& options = state.Options();
  bool anyPair = false;
  for (int32_t g = 0; g < font.GlyphCount() && !anyPair; ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    for (int32_t k = 0; glyph && k < glyph->kernPairs.count && !anyPair; ++k)
      anyPair = glyph->GetKerningValue(k, 0, nullptr) != 0;
  }
  // Gathering: the pairs the kerning classes and the glyphs' own pairs make
  // together when the options expand classes, else the glyphs' own pairs;
  // each kept while its first-master value stays non-zero once scaled. A
  // pair of a glyph the font does not export has no glyph id in the output
  // and is left out.
  std::vector<Pair> pairs;
  auto gather = [&](int32_t g, int32_t r, int32_t raw) {
    const int32_t value = ScaleHalfUp(raw, state.scale);
    if (value == 0) return;
    const int32_t left = state.ExportIndex(g);
    const int32_t right = state.ExportIndex(r);
    if (left < 0 || right < 0 || left > 0xFFFF || right > 0xFFFF) {
      ++result.unexported;
      return;
    }
    pairs.push_back({static_cast<uint16_t>(left), static_cast<uint16_t>(right), value});
  };
  if ((options.ExpandKernFlags & 1) != 0 && font.classes.count > 0 && anyPair) {
    uint32_t flags = options.ExpandKernFlags;
    const int32_t* characters = nullptr;
    int32_t set[256];
    if (flags & 2) {
      // The 256 characters the pairs must stay within: the font window's
      // code-page cells, the named code page, or the export code page.
      if (font.mode == 3 && font.cells != nullptr && font.cells->count >= 256 && (flags & 8) != 0) {
        for (int32_t i = 0; i < 256; ++i) set[i] = font.cells->data[i];
        characters = set;
      } else {
        const CODEPAGE* named = nullptr;
        for (int32_t i = 0; (flags & 12) == 0 && options.ExpandKernCodepage[0] != 0; ++i) {
          const CODEPAGE* page = LoadedCodePage(i);
          if (page == nullptr) break;
          if (std::strcmp(page->name, options.ExpandKernCodepage) == 0) {
            named = page;
            break;
          }
        }
        const int32_t* table = named != nullptr ? named->table : state.codePage;
        if (table == nullptr) {
          const CODEPAGE* mac = LoadedCodePage(GetMacRomanCodePageIndex());
          if (mac != nullptr) table = mac->table;
        }
        if (table != nullptr) {
          for (int32_t i = 0; i < 256; ++i) set[i] = table[1 + i];
          characters = set;
        }
      }
      if (characters == nullptr) flags &= ~2u;
    }
    std::vector<KERN_PAIR_RECORD> records;
    EXPAND_REPORT report;
    ExpandClassKerning(font, records, flags, options.ExpandKernCount, characters, characters ? 256 : 0, nullptr,
                       0, &report);
    ReportCount(state, kKernExpansionDropped, report.dropped);
    for (const KERN_PAIR_RECORD& r : records) gather(r.left, r.right, r.values[0]);
  } else {
    for (int32_t g = 0; g < font.GlyphCount(); ++g) {
      const GLYPH* glyph = font.GetGlyph(g);
      if (!glyph || glyph->kernPairs.count <= 0) continue;
      for (int32_t k = 0; k < glyph->kernPairs.count; ++k)
        gather(g, glyph->kernPairs.data[k], glyph->GetKerningValue(k, 0, nullptr));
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
