/*
 * Sets and blends the PostScript hinting values of font masters. Clear zeroes a record and
 * SetDefaults fills it for a units-per-em size. The constructor runs both, setting an empty bbox
 * in between, which SetDefaults leaves alone. PS_HINTING_SET::Interpolate blends every field
 * across the master records with a weight vector, stepping one record at a time, and takes the
 * bold flag from ForceBold's threshold test.
 */
#include "model/font/ps_hinting.h"

#include <cstddef>
#include <cstring>

#include "model/geometry/rounding.h"

PS_HINTING::PS_HINTING() {
  Clear();
  bbox.SetEmpty();
  SetDefaults(1000);
}

void PS_HINTING::Clear() {
  std::memset(font_matrix, 0, sizeof font_matrix);
  force_bold = 0;
  std::memset(blue_values, 0, sizeof blue_values);
  std::memset(other_blues, 0, sizeof other_blues);
  std::memset(family_blues, 0, sizeof family_blues);
  std::memset(family_other_blues, 0, sizeof family_other_blues);
  blue_scale = 0;
  blue_shift = 0;
  blue_fuzz = 0;
  std_hstem = 0;
  std_vstem = 0;
  std::memset(stem_snap_h, 0, sizeof stem_snap_h);
  std::memset(stem_snap_v, 0, sizeof stem_snap_v);
  bbox = SHORTRECT();
  average_width = 0;
  max_width = 0;
  default_width = 0;
  ascender = 0;
  descender = 0;
  x_height = 0;
  cap_height = 0;
}

void PS_HINTING::SetDefaults(int32_t u) {
  std::memset(blue_values, 0, sizeof blue_values);
  std::memset(other_blues, 0, sizeof other_blues);
  std::memset(family_blues, 0, sizeof family_blues);
  std::memset(family_other_blues, 0, sizeof family_other_blues);
  std::memset(stem_snap_h, 0, sizeof stem_snap_h);
  std::memset(stem_snap_v, 0, sizeof stem_snap_v);
  const double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  std::memcpy(font_matrix, matrix, sizeof font_matrix);
  force_bold = 0;
  blue_scale = 0.039625;
  blue_shift = 7;
  blue_fuzz = 1;
  average_width = 0;
  max_width = 0;
  // Example: u = 2048 gives b = 2.048, so std_hstem 205, std_vstem 102, default_width and x_height
  // 1024, ascender 1536, descender -512 and cap_height 1434.
  double b = u / 1000.0;
  std_hstem = RoundToInt(100 * b);
  std_vstem = RoundToInt(50 * b);
  default_width = RoundToInt(500 * b);
  ascender = RoundToInt(750 * b);
  descender = RoundToInt(-250 * b);
  x_height = RoundToInt(500 * b);
  cap_height = RoundToInt(700 * b);
}

namespace {

// The size of one master record. It is passed with every blend as the distance from a field of
// masters[0] to the same field of the next master.
constexpr int32_t kStride = int32_t(sizeof(PS_HINTING));

}  // namespace

PS_HINTING& PS_HINTING_SET::Interpolate(PS_HINTING& out, const WEIGHTVECTOR& w) const {
  // The result is built in t and copied to out only at the end, so writing out cannot change
  // master values while they are still being read.
  PS_HINTING t;
  t.Clear();
  const PS_HINTING& m = masters[0];
  // Each field is blended across the master records, one record apart.
  auto intX = [&](const int32_t& field) { return w.BlendLongX(&field, kStride); };
  auto intY = [&](const int32_t& field) { return w.BlendLongY(&field, kStride); };

  for (int i = 0; i < 6; ++i) t.font_matrix[i] = w.BlendDouble(&m.font_matrix[i], kStride);
  t.blue_scale = w.BlendDouble(&m.blue_scale, kStride);

  t.std_hstem = intX(m.std_hstem);
  t.average_width = intX(m.average_width);
  t.max_width = intX(m.max_width);
  t.default_width = intX(m.default_width);

  for (int i = 0; i < 14; ++i) t.blue_values[i] = intY(m.blue_values[i]);
  for (int i = 0; i < 10; ++i) t.other_blues[i] = intY(m.other_blues[i]);
  for (int i = 0; i < 14; ++i) t.family_blues[i] = intY(m.family_blues[i]);
  for (int i = 0; i < 10; ++i) t.family_other_blues[i] = intY(m.family_other_blues[i]);
  for (int i = 0; i < 12; ++i) t.stem_snap_h[i] = intY(m.stem_snap_h[i]);
  for (int i = 0; i < 12; ++i) t.stem_snap_v[i] = intY(m.stem_snap_v[i]);
  t.blue_shift = intY(m.blue_shift);
  t.blue_fuzz = intY(m.blue_fuzz);
  t.std_vstem = intY(m.std_vstem);
  t.ascender = intY(m.ascender);
  t.descender = intY(m.descender);
  t.x_height = intY(m.x_height);
  t.cap_height = intY(m.cap_height);

  // The blended rectangle values are narrowed to int16_t.
  t.bbox.left = int16_t(w.BlendX(&m.bbox.left, kStride));
  t.bbox.right = int16_t(w.BlendX(&m.bbox.right, kStride));
  t.bbox.top = int16_t(w.BlendY(&m.bbox.top, kStride));
  t.bbox.bottom = int16_t(w.BlendY(&m.bbox.bottom, kStride));

  t.force_bold = ForceBold(w);
  out = t;
  return out;
}

int32_t PS_HINTING_SET::ForceBold(const WEIGHTVECTOR& w) const {
  double sum = 0;
  // The count is clamped to 0..16, the size of masters, so the index never leaves the array.
  int32_t n = w.count < 0 ? 0 : (w.count > 16 ? 16 : w.count);
  for (int32_t i = 0; i < n; ++i)
    if (masters[i].force_bold != 0) sum += w.x[i];
  // Example: x weights {0.3, 0.7} with only master 1 bold sum to 0.7, which reaches 0.5 and gives
  // 1. With only master 0 bold, 0.3 gives 0. A sum equal to the threshold counts as bold.
  return force_bold_threshold <= sum ? 1 : 0;
}
