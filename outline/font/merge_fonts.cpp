// Merging fonts (see merge_fonts.h).
#include "outline/font/merge_fonts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "outline/font/units_per_em.h"

namespace {

// The list form keeps its count in `unicode`; a single value counts as one unless it is 0.
int32_t UnicodeCount(const GLYPH& g) {
  if (g.unicodeList != nullptr) return g.unicode;
  return g.unicode != 0 ? 1 : 0;
}

// The target glyph carrying each Unicode value before the merge.
class UNICODE_OWNERS {
 public:
  // small_ holds index + 1 per BMP value, so 0 means none, and a later glyph overwrites an earlier
  // one. Larger values go into sorted (value, index) pairs. Built once before the merge, so
  // appended glyphs are never listed.
  explicit UNICODE_OWNERS(const FONT& font) : small_(0x10000, 0) {
    for (int32_t i = 0; i < font.GlyphCount(); i++) {
      const GLYPH* g = font.GetGlyph(i);
      if (g == nullptr) continue;
      for (int32_t k = 0; k < UnicodeCount(*g); k++) {
        const int32_t v = g->GetUnicode(k);
        if (v == 0xFFFF || v < 0) continue;
        if (v < 0x10000) small_[size_t(v)] = i + 1;
        else large_.push_back({v, i});
      }
    }
    std::sort(large_.begin(), large_.end());
  }
  // The target glyph index, -1 for none.
  int32_t Owner(int32_t v) const {
    if (v < 0 || v == 0xFFFF) return -1;
    if (v < 0x10000) return small_[size_t(v)] - 1;
    // Pairing with -1 finds the first pair of v, which is the lowest glyph index holding it.
    auto it = std::lower_bound(large_.begin(), large_.end(), std::pair<int32_t, int32_t>(v, -1));
    return it != large_.end() && it->first == v ? it->second : -1;
  }

 private:
  std::vector<int32_t> small_;
  std::vector<std::pair<int32_t, int32_t>> large_;
};

// The copy widened to the target's master count; null when it has more.
std::unique_ptr<GLYPH> WithMasters(std::unique_ptr<GLYPH> g, int32_t masters) {
  while (g != nullptr && g->masterCount < masters) g = g->AddAxis();
  // AddAxis repeats until the count is reached; a glyph that starts above it or overshoots becomes
  // null and is counted as refused.
  if (g != nullptr && g->masterCount != masters) g.reset();
  return g;
}

void Rename(const FONT& font, GLYPH& g) {
  char name[64];
  font.MakeSuffixedName(g.name, name);
  g.SetName(name, 0);
}

}  // namespace

int32_t MergeFonts(FONT& target, const FONT& source, uint32_t flags) {
  const bool ignore = (flags & mfOVERLAP_IGNORE) != 0;
  const bool mark = (flags & mfMARK_RESULT) != 0;
  std::unique_ptr<UNICODE_OWNERS> owners;
  if (!ignore) owners = std::make_unique<UNICODE_OWNERS>(target);
  // Existing glyphs are cleared to 0 first, so afterwards 80 marks incoming glyphs and 170 the
  // existing glyphs they clashed with.
  if (mark)
    for (int32_t i = 0; i < target.GlyphCount(); i++)
      if (GLYPH* g = target.GetGlyph(i)) g->mark = 0;

  const int32_t masters = std::max(target.design_space->master_count, 1);
  // Source index to target index, -1 for glyphs skipped or refused; the second pass needs it
  // complete.
  std::vector<int32_t> resultOf(size_t(source.GlyphCount()), -1);
  std::vector<int32_t> taken;
  int32_t refused = 0;
  for (int32_t s = 0; s < source.GlyphCount(); s++) {
    const GLYPH* original = source.GetGlyph(s);
    if (original == nullptr) continue;
    std::unique_ptr<GLYPH> copy = WithMasters(std::make_unique<GLYPH>(original), masters);
    if (copy == nullptr) {
      refused++;
      continue;
    }
    if (mark) copy->mark = 80;
    int32_t replace = -1;
    if (!ignore) {
      int32_t t = -1;
      if (target.FindGlyph(copy->name, &t) && t >= 0) {
        // A skipped glyph keeps -1 in resultOf, so references to it are dropped or decomposed
        // later.
        if (flags & mfOVERLAP_SKIP) continue;
        GLYPH* existing = target.GetGlyph(t);
        if (mark) existing->mark = 170;
        // REPLACE takes precedence over RENAME_DEST; with neither, the copy is renamed.
        if (flags & mfOVERLAP_REPLACE) {
          replace = t;
        } else if (flags & mfOVERLAP_RENAME_DEST) {
          Rename(target, *existing);
          target.InvalidateNameIndex();
        } else {
          // Renamed on request, and also when nothing else settles the clash.
          Rename(target, *copy);
        }
      }
      // A replacing glyph keeps all its values. Elsewhere k advances only when a value stays,
      // since RemoveUnicode shifts the next value into k.
      if (replace < 0)
        for (int32_t k = 0; k < UnicodeCount(*copy);) {
          const int32_t owner = owners->Owner(copy->GetUnicode(k));
          GLYPH* holder = owner >= 0 ? target.GetGlyph(owner) : nullptr;
          // The owner must still hold the value; RENAME_DEST may have removed it for an earlier
          // glyph. With neither rename flag both glyphs keep it.
          if (holder != nullptr && holder->FindUnicode(copy->GetUnicode(k)) >= 0) {
            if (flags & mfOVERLAP_RENAME_SOURCE) {
              copy->RemoveUnicode(k);
              continue;
            }
            if (flags & mfOVERLAP_RENAME_DEST) holder->RemoveUnicode(holder->FindUnicode(copy->GetUnicode(k)));
          }
          k++;
        }
    }
    if (replace >= 0) {
      target.GetGlyph(replace)->Assign(copy.get());
      resultOf[size_t(s)] = replace;
    } else {
      // The appended glyph's index is the count before Append.
      resultOf[size_t(s)] = target.GlyphCount();
      GLYPH* raw = copy.release();
      target.glyphs->Append(&raw, 1);
      target.InvalidateNameIndex();
    }
    taken.push_back(resultOf[size_t(s)]);
  }

  // Example: source 1000 and target 2048 give f = 2.048. A source without units per em gives 1.0,
  // and no scaling happens.
  const double f = source.info.upm > 0 ? double(target.info.upm) / double(source.info.upm) : 1.0;
  for (int32_t index : taken) {
    GLYPH* g = target.GetGlyph(index);
    g->FreeHintedCache();
    g->classes.RemoveAll();
    // Kerning and components renumbered; a pair on a glyph not taken goes
    // and a component of one is decomposed from the source's glyphs.
    g->RemapGlyphRefsDropping(resultOf.data(), int32_t(resultOf.size()), source.glyphs, 0x02);
    // Each master is scaled about the origin after remapping.
    if (target.info.upm != source.info.upm && source.info.upm > 0) {
      g->FreeCaches();
      const double params[2] = {f, f};
      for (int32_t m = 0; m < g->masterCount; m++) g->Scale(m, params, SHORTPOINT(0, 0), kScaleGlyphParts);
    }
  }
  target.InvalidateNameIndex();
  target.SetModified(1);
  return refused;
}
