// Vertical metrics and alignment zones measured from well-known glyphs
// (Latin, Greek and Cyrillic) for fonts that lack them.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// A glyph name, with a code point that is looked up when the name is not found.
struct REFERENCE {
  const char* name;
  int32_t unicode;
};

// In these groups the code reads box.top as the lower edge and box.bottom as the upper one.
constexpr REFERENCE kBaselineOvershoot[] = {{"U", 0x55},         {"V", 0x56}, {"afii10032", 0x41E},
                                            {"C", 0x43},         {"G", 0x47}, {"O", 0x4F},
                                            {"Theta", 0x398}};
constexpr REFERENCE kFlatLowercase[] = {{"kappa", 0x3BA}, {"afii10087", 0x445}, {"y", 0x79},
                                        {"v", 0x76},      {"w", 0x77},          {"x", 0x78}};
constexpr REFERENCE kLowercaseOvershoot[] = {{"rho", 0x3C1}, {"afii10065", 0x430},
                                             {"afii10080", 0x43E}, {"a", 0x61}, {"c", 0x63},
                                             {"e", 0x65},    {"o", 0x6F}};
constexpr REFERENCE kFlatCapitals[] = {{"Epsilon", 0x395}, {"E", 0x45}, {"afii10031", 0x41D},
                                       {"K", 0x4B},        {"L", 0x4C}, {"H", 0x48},
                                       {"I", 0x49}};
constexpr REFERENCE kCapitalOvershoot[] = {{"A", 0x41}, {"Theta", 0x398}, {"afii10032", 0x41E},
                                           {"C", 0x43}, {"G", 0x47},      {"O", 0x4F}};
constexpr REFERENCE kFlatDescenders[] = {{"afii10082", 0x440}, {"rho", 0x3C1}, {"p", 0x70},
                                         {"q", 0x71}};
constexpr REFERENCE kDescenderOvershoot[] = {{"eta", 0x3B7}, {"afii10085", 0x443}, {"g", 0x67}};

// Slots per master. Baseline, lowercase and capitals fill at most six of them.
constexpr int32_t kMaxValues = 20;

// Per master the zone values being measured.
struct ZONE_VALUES {
  int32_t masters;
  int32_t v[16][kMaxValues] = {};

  // True when the value at p is positive in at least one master, that is, when a flat height was
  // measured.
  bool AnyAbove(int32_t p) const {
    for (int32_t m = 0; m < masters; m++)
      if (v[m][p] > 0) return true;
    return false;
  }
};

// An overshoot value from the flat value f: the flat value itself when the
// glyph's edge lies on the wrong side or more than 30 % beyond it, or when
// there is no flat value to compare with.
int32_t Overshoot(int32_t current, int32_t edge, int32_t f, bool upward) {
  if (f == 0) return f;
  const bool wrongSide = upward ? edge < f : edge > f;
  if (wrongSide || double(edge - f) / double(f) > 0.3) return f;
  return upward ? std::max(current, edge) : std::min(current, edge);
}

}  // namespace

// The name is tried first; the code point lookup is used only when the name gives no index.
GLYPH* FONT::FindGlyphByNameOrUnicode(const char* name, int32_t unicode) const {
  int32_t index = -1;
  if (FindGlyph(name, &index) && index >= 0) return GetGlyph(index);
  return GetGlyph(FindGlyphByUnicode(unicode));
}

// Flags 1, 2, 4 and 8 select ascender, descender, x-height and cap height. Glyphs are found by
// name only. Each value starts at 0, so a field is written only when some glyph reaches above 0
// (below 0 for the descender).
void FONT::MeasureVerticalMetrics(int32_t master, int32_t flags) {
  if (master < 0 || master >= 16) return;
  // The highest top (or, for lowest, the lowest bottom) of the glyphs with
  // an outline or components, starting from 0.
  auto measure = [&](std::initializer_list<const char*> names, bool lowest) {
    int32_t value = 0;
    for (const char* name : names) {
      const GLYPH* glyph = GetGlyphByName(name);
      if (glyph == nullptr || !glyph->Present(0x4000)) continue;
      SHORTRECT box;
      glyph->GetBoundingBox(master, box, glyphs, 0.0, 1);
      if (box.IsEmpty()) continue;
      value = lowest ? std::min<int32_t>(value, box.top) : std::max<int32_t>(value, box.bottom);
    }
    return value;
  };
  PS_HINTING& h = hinting_sets.masters[master];
  auto store = [&](int32_t& field, int32_t value, bool ok) {
    if (!ok) return;
    field = value;
    SetModified(1);
  };
  if (flags & 1) {
    const int32_t v = measure({"b", "d", "l", "k"}, false);
    store(h.ascender, v, v > 0);
  }
  if (flags & 2) {
    const int32_t v = measure({"p", "q", "afii10082"}, true);
    store(h.descender, v, v < 0);
  }
  if (flags & 4) {
    const int32_t v = measure({"x", "y", "v", "w"}, false);
    store(h.x_height, v, v > 0);
  }
  if (flags & 8) {
    const int32_t v = measure({"H", "I", "K", "L", "B", "E", "F"}, false);
    store(h.cap_height, v, v > 0);
  }
}

// Zones are measured only when the font has no blue values yet.
void FONT::MeasureZones() {
  if (info.blue_values_num > 0) return;
  const int32_t masters = std::clamp(design_space->master_count, 1, 16);
  ZONE_VALUES z{masters};

  // Calls f(master, box) for each master of each reference glyph that has
  // an outline or components; answers whether any glyph was found.
  auto each = [&](const REFERENCE* refs, size_t n, auto f) {
    bool found = false;
    for (size_t k = 0; k < n; k++) {
      const GLYPH* glyph = FindGlyphByNameOrUnicode(refs[k].name, refs[k].unicode);
      if (glyph == nullptr || !glyph->Present(0x4000)) continue;
      found = true;
      for (int32_t m = 0; m < masters; m++) {
        SHORTRECT box;
        glyph->GetBoundingBox(m, box, glyphs, 0.0, 1);
        if (!box.IsEmpty()) f(m, box);
      }
    }
    return found;
  };
  // The flat height at p, then its overshoot at p + 1 when an overshoot
  // glyph exists; p moves past what was made.
  int32_t p = 0;
  auto flatAndOvershoot = [&](const REFERENCE* flat, size_t nf, const REFERENCE* over,
                              size_t no) {
    each(flat, nf, [&](int32_t m, const SHORTRECT& box) {
      z.v[m][p] = std::max<int32_t>(z.v[m][p], box.bottom);
    });
    // With no positive flat height nothing is stored, and the next group reuses slot p.
    if (!z.AnyAbove(p)) return;
    bool first = true;
    each(over, no, [&](int32_t m, const SHORTRECT& box) {
      if (first) {
        p++;
        first = false;
      }
      // The value at p - 1 is the flat height that this overshoot is checked against.
      z.v[m][p] = Overshoot(z.v[m][p], box.bottom, z.v[m][p - 1], true);
    });
    if (!first) p++;
  };

  // For 1000 units per em the limit is -30, so a glyph dipping to -40 does not set the baseline
  // overshoot. Slot 1 stays 0 and acts as the baseline.
  const int32_t lowest = -30 * int32_t(info.upm) / 1000;
  each(kBaselineOvershoot, std::size(kBaselineOvershoot), [&](int32_t m, const SHORTRECT& box) {
    if (box.top >= lowest) z.v[m][0] = std::min<int32_t>(z.v[m][0], box.top);
  });
  // Example: baseline overshoot -12, x-height 500 with overshoot 512, and capitals 700 with
  // overshoot 716 leave p at 6. After sorting this gives three pairs, or six blue values.
  p = 2;
  flatAndOvershoot(kFlatLowercase, std::size(kFlatLowercase), kLowercaseOvershoot,
                   std::size(kLowercaseOvershoot));
  flatAndOvershoot(kFlatCapitals, std::size(kFlatCapitals), kCapitalOvershoot,
                   std::size(kCapitalOvershoot));

  // Each master is sorted on its own, so pairs form from ascending values and not by glyph group.
  for (int32_t m = 0; m < masters; m++) std::sort(z.v[m], z.v[m] + p);
  // Pairs that touch in any master merge into the pair before them.
  int32_t kept[16][14];
  int32_t keptPairs = 1;
  for (int32_t m = 0; m < masters; m++) {
    kept[m][0] = z.v[m][0];
    kept[m][1] = z.v[m][1];
  }
  // When a pair's lower value equals the kept upper value in any master, the kept pair is
  // stretched to this pair's top. Pairs after the seventh that do not touch are dropped.
  for (int32_t pair = 1; pair < p / 2; pair++) {
    bool touches = false;
    for (int32_t m = 0; m < masters; m++)
      if (z.v[m][2 * pair] == kept[m][2 * keptPairs - 1]) touches = true;
    if (touches) {
      for (int32_t m = 0; m < masters; m++) kept[m][2 * keptPairs - 1] = z.v[m][2 * pair + 1];
    } else if (keptPairs < 7) {
      for (int32_t m = 0; m < masters; m++) {
        kept[m][2 * keptPairs] = z.v[m][2 * pair];
        kept[m][2 * keptPairs + 1] = z.v[m][2 * pair + 1];
      }
      keptPairs++;
    }
  }
  for (int32_t m = 0; m < masters; m++)
    std::copy(kept[m], kept[m] + 2 * keptPairs, hinting_sets.masters[m].blue_values);
  info.blue_values_num = 2 * keptPairs;

  if (info.other_blues_num <= 0) {
    ZONE_VALUES d{masters};
    // The flat descender is the lowest lower edge. The overshoot starts at 0, so with no overshoot
    // glyph the pair is [flat, 0].
    each(kFlatDescenders, std::size(kFlatDescenders), [&](int32_t m, const SHORTRECT& box) {
      d.v[m][0] = std::min<int32_t>(d.v[m][0], box.top);
    });
    bool below = false;
    for (int32_t m = 0; m < masters; m++)
      if (d.v[m][0] < 0) below = true;
    if (below) {
      each(kDescenderOvershoot, std::size(kDescenderOvershoot),
           [&](int32_t m, const SHORTRECT& box) {
             d.v[m][1] = Overshoot(d.v[m][1], box.top, d.v[m][0], false);
           });
      for (int32_t m = 0; m < masters; m++) {
        // Sorting puts the lower value first; flat -200 with a g reaching -210 stores -210, then
        // -200.
        std::sort(d.v[m], d.v[m] + 2);
        hinting_sets.masters[m].other_blues[0] = d.v[m][0];
        hinting_sets.masters[m].other_blues[1] = d.v[m][1];
      }
      info.other_blues_num = 2;
    }
  }
  SetModified(1);
}

void FONT::LabelZones() { ttinfo.MakeZones(hinting_sets.masters[0], info); }
