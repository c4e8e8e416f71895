// The measured values of each master (font box, average and largest
// advance width), the glyph window's reading and picking of the vertical
// metric lines and zone edges, and the comparison of alignment values.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"

namespace {

// The layers of the glyph window that show the vertical metric lines and
// the alignment zones.
constexpr uint32_t kVerticalMetricsLayer = 0x1000;
constexpr uint32_t kZonesLayer = 0x200000;

// Rounds, then saturates, so 40000.4 becomes 32767 instead of wrapping.
int16_t Clamp16(double v) {
  const int32_t r = RoundToInt(v);
  return int16_t(std::clamp(r, -32768, 32767));
}

// The weights of the OpenType average character width.
struct WIDTH_WEIGHT {
  const char* name;
  int32_t weight;
};
// The weights total 1000, the sum UpdateMasterWidths checks for before using them.
constexpr WIDTH_WEIGHT kWidthWeights[] = {
    {"a", 64}, {"b", 14}, {"c", 27}, {"d", 35}, {"e", 100}, {"f", 20}, {"g", 14},
    {"h", 42}, {"i", 63}, {"j", 3},  {"k", 6},  {"l", 35},  {"m", 20}, {"n", 56},
    {"o", 56}, {"p", 17}, {"q", 4},  {"r", 49}, {"s", 56},  {"t", 71}, {"u", 31},
    {"v", 10}, {"w", 18}, {"x", 3},  {"y", 18}, {"z", 2},   {"space", 166}};

int32_t WidthWeight(const char* name) {
  if (name == nullptr) return 0;
  for (const WIDTH_WEIGHT& w : kWidthWeights)
    if (std::strcmp(name, w.name) == 0) return w.weight;
  return 0;
}

// A master past the glyph's last uses its last one.
int32_t AdvanceX(const GLYPH* glyph, int32_t master) {
  return glyph->advance[std::min(master, glyph->masterCount - 1)].x;
}

}  // namespace

// Master -1 means every master of the design space; any other value, even one out of range,
// becomes both ends, so callers clamp.
void FONT::MasterRange(int32_t master, int32_t& first, int32_t& last) const {
  if (master == -1) {
    first = 0;
    last = design_space->master_count - 1;
  } else {
    first = last = master;
  }
}

// Each master's box is emptied, then unioned with every glyph's non-empty box in that master. With
// per1000 and a non-zero upm, coordinates are scaled to 1000 units, so upm 2048 maps 2048 to 1000,
// then saturated to int16.
void FONT::UpdateMasterBounds(int32_t master, int32_t vertical, int32_t per1000) {
  int32_t first = 0, last = 0;
  MasterRange(master, first, last);
  first = std::max(first, 0);
  last = std::min(last, 15);
  // A font file can give 0 units per em: the box is then taken unscaled.
  const double s = per1000 && info.upm != 0 ? 1000.0 / info.upm : 1.0;
  for (int32_t m = first; m <= last; m++) hinting_sets.masters[m].bbox.SetEmpty();
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    for (int32_t m = first; m <= last; m++) {
      SHORTRECT box;
      glyph->GetBoundingBox(m, box, glyphs, 0.0, 1);
      if (box.IsEmpty()) continue;
      SHORTRECT scaled;
      scaled.left = Clamp16(box.left * s);
      scaled.top = Clamp16(box.top * s);
      scaled.right = Clamp16(box.right * s);
      scaled.bottom = Clamp16(box.bottom * s);
      hinting_sets.masters[m].bbox.Union(scaled);
    }
  }
  if (!vertical) return;
  // The option comes from the font's own hinting parameters when they exist and export_flags has
  // bit value 2, and from the global options otherwise.
  const bool fontParams = hinting_params != nullptr && (export_flags & 2) != 0;
  const int32_t useOs2 = fontParams ? hinting_params->T1UseOS2 : GlobalOptions().T1UseOS2;
  // The override needs a win ascent, and a head units per em to divide by.
  if (!useOs2 || ttinfo.os2_us_win_ascent == 0 || ttinfo.head_units_per_em == 0) return;
  const double upm = ttinfo.head_units_per_em;
  // Bottom takes the ascent and top the negated descent, scaled to 1000 units whatever per1000
  // says: ascent 1900, descent 500 and upm 2048 give bottom 928 and top -244.
  for (int32_t m = first; m <= last; m++) {
    SHORTRECT& box = hinting_sets.masters[m].bbox;
    box.bottom = Clamp16(ttinfo.os2_us_win_ascent * 1000.0 / upm);
    box.top = int16_t(std::clamp(-RoundToInt(ttinfo.os2_us_win_descent * 1000.0 / upm), -32768,
                                 32767));
  }
}

// With no glyphs, the averages become 0 and max_width is left as it was.
void FONT::UpdateMasterWidths(int32_t master) {
  int32_t first = 0, last = 0;
  MasterRange(master, first, last);
  first = std::max(first, 0);
  last = std::min(last, 15);
  if (GlyphCount() == 0) {
    for (int32_t m = first; m <= last; m++) hinting_sets.masters[m].average_width = 0;
    return;
  }
  int64_t sums[16] = {}, weighted[16] = {};
  int64_t glyphCount = 0, weightTotal = 0;
  for (int32_t m = first; m <= last; m++) hinting_sets.masters[m].max_width = 0;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    const int32_t weight = WidthWeight(glyph->name);
    for (int32_t m = first; m <= last; m++) {
      const int32_t w = AdvanceX(glyph, m);
      PS_HINTING& h = hinting_sets.masters[m];
      h.max_width = std::max(h.max_width, w);
      sums[m] += w;
      weighted[m] += int64_t(w) * weight;
    }
    weightTotal += weight;
    glyphCount++;
  }
  for (int32_t m = first; m <= last; m++) {
    int64_t average = 0;
    // The weighted average is used only when the weights found total exactly 1000, as when each
    // listed name appears once. Otherwise the plain mean of all non-null glyphs' advances is used;
    // both truncate.
    if (weightTotal == 1000)
      average = weighted[m] / 1000;
    else if (glyphCount > 0)
      average = sums[m] / glyphCount;
    hinting_sets.masters[m].average_width = int32_t(average);
  }
}

// Kinds 2 to 5 read the ascender, descender, x height and cap height of the view's master;
// anything else, or a master outside 0–15, gives 0.
int32_t FONT::GetVerticalMetric(const VIEWPORT* view, int32_t kind) const {
  if (view == nullptr || view->masterIndex < 0 || view->masterIndex >= 16) return 0;
  const PS_HINTING& h = hinting_sets.masters[view->masterIndex];
  switch (kind) {
    case 2: return h.ascender;
    case 3: return h.descender;
    case 4: return h.x_height;
    case 5: return h.cap_height;
    default: return 0;
  }
}

int32_t FONT::HitVerticalMetric(const VIEWPORT* view, SHORTPOINT point) const {
  if (view == nullptr || !(view->layers & kVerticalMetricsLayer) || view->masterIndex < 0)
    return -1;
  // Kinds are tried in order, so where lines overlap the lower kind wins. The hit test gets fixed
  // arguments 1 and 4, where HitZoneEdge passes its caller's tolerance.
  for (int32_t kind = 2; kind <= 5; kind++)
    if (view->HintLineHit(GetVerticalMetric(view, kind), point, 1, 4)) return kind;
  return -1;
}

// Edges are numbered blue values first, then other blues: with 4 blue values, index 5 reads
// other_blues[1], and past both the result is 0.
int32_t FONT::GetZoneEdge(const VIEWPORT* view, int32_t index) const {
  if (view == nullptr || view->masterIndex < 0 || view->masterIndex >= 16 || index < 0) return 0;
  const PS_HINTING& h = hinting_sets.masters[view->masterIndex];
  const int32_t blues = std::clamp(info.blue_values_num, 0, 14);
  const int32_t others = std::clamp(info.other_blues_num, 0, 10);
  if (index < blues) return h.blue_values[index];
  if (index - blues < others) return h.other_blues[index - blues];
  return 0;
}

// Returns the first edge, in GetZoneEdge's numbering, that lies within tolerance, or -1 when the
// zones layer is hidden.
int32_t FONT::HitZoneEdge(const VIEWPORT* view, int32_t tolerance, SHORTPOINT point) const {
  if (view == nullptr || !(view->layers & kZonesLayer) || view->masterIndex < 0) return -1;
  const int32_t edges = std::clamp(info.blue_values_num, 0, 14) +
                        std::clamp(info.other_blues_num, 0, 10);
  for (int32_t i = 0; i < edges; i++)
    if (view->HintLineHit(GetZoneEdge(view, i), point, 1, tolerance)) return i;
  return -1;
}

// Only single-master fonts with the same units per em are compared, master 0 against master 0. For
// stem snaps, blue values and other blues, a kind the other font lacks passes. So a font with
// values matches one without, but not the reverse; otherwise counts and values must agree.
int32_t FONT::SameAlignmentValues(const FONT* other) const {
  if (other == nullptr || design_space->master_count > 1 ||
      other->design_space->master_count > 1 || info.upm != other->info.upm)
    return 0;
  const PS_HINTING& a = hinting_sets.masters[0];
  const PS_HINTING& b = other->hinting_sets.masters[0];
  auto same = [](int32_t countA, int32_t countB, const int32_t* va, const int32_t* vb,
                 int32_t capacity) {
    if (countB <= 0) return true;  // the other font has none: not compared
    if (countA != countB) return false;
    const int32_t n = std::min(countA, capacity);
    return std::equal(va, va + n, vb);
  };
  if (!same(info.stem_snap_h_num, other->info.stem_snap_h_num, a.stem_snap_h, b.stem_snap_h, 12) ||
      !same(info.stem_snap_v_num, other->info.stem_snap_v_num, a.stem_snap_v, b.stem_snap_v, 12) ||
      !same(info.blue_values_num, other->info.blue_values_num, a.blue_values, b.blue_values, 14) ||
      !same(info.other_blues_num, other->info.other_blues_num, a.other_blues, b.other_blues, 10))
    return 0;
  return 1;
}
