/*
 * Rescales a whole font to a new units per em: glyphs through GLYPH::Scale with the caller's
 * flags, then font-wide PostScript and TrueType values through local helpers. These round ceil(v *
 * f - 0.5) and clamp to each field's range. All checks come before any change, so a rejected value
 * leaves the font as it was. The factor comes from the old upm, which is overwritten last.
 */
#include "outline/font/units_per_em.h"

#include <cmath>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

int32_t ScaleValue(double v, double f) {
  // Halves go down. Example: 3 at f = 0.5 is 1.5, and ceil(1.0) gives 1, while 1.6 gives ceil(1.1)
  // = 2.
  const double r = std::ceil(v * f - 0.5);
  // NaN fails both comparisons and becomes 0. Values below the range clamp to -2147483647, not to
  // the int32 minimum.
  if (!(r >= -2147483647.0)) return r != r ? 0 : -2147483647;
  if (r > 2147483647.0) return 2147483647;
  return int32_t(r);
}

int16_t Scale16(double v, double f) {
  const int32_t r = ScaleValue(v, f);
  // Example: 20000 at f = 2 clamps to 32767.
  return int16_t(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
}

uint16_t ScaleU16(double v, double f) {
  const int32_t r = ScaleValue(v, f);
  // Negative results become 0.
  return uint16_t(r < 0 ? 0 : r > 65535 ? 65535 : r);
}

void ScaleRun(int32_t* values, int32_t count, int32_t most, double f) {
  // Never more than `most` entries, whatever count the font info claims.
  for (int32_t i = 0; i < count && i < most; i++) values[i] = ScaleValue(values[i], f);
}

}  // namespace

int32_t ChangeUnitsPerEm(FONT& font, int32_t newUpm, int32_t flags) {
  if (newUpm < kLeastUnitsPerEm || newUpm > kMostUnitsPerEm || font.info.upm == 0) return 0;
  // An equal value answers 1 without scaling or marking the font modified.
  if (newUpm == font.info.upm) return 1;
  const double f = double(newUpm) / font.info.upm;
  const double params[2] = {f, f};
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    GLYPH* glyph = font.GetGlyph(i);
    if (glyph == nullptr) continue;
    for (int32_t m = 0; m < glyph->masterCount; m++) glyph->Scale(m, params, SHORTPOINT(0, 0), flags);
  }
  FONT_INFO& info = font.info;
  info.underline_position = Scale16(info.underline_position, f);
  info.underline_thickness = Scale16(info.underline_thickness, f);
  // The zone and snap counts come from info and are shared by every master; at most 16 hinting
  // sets are touched.
  for (int32_t m = 0; m < font.design_space->master_count && m < 16; m++) {
    PS_HINTING& h = font.hinting_sets.masters[m];
    ScaleRun(h.blue_values, info.blue_values_num, 14, f);
    ScaleRun(h.other_blues, info.other_blues_num, 10, f);
    ScaleRun(h.family_blues, info.family_blues_num, 14, f);
    ScaleRun(h.family_other_blues, info.family_other_blues_num, 10, f);
    ScaleRun(h.stem_snap_h, info.stem_snap_h_num, 12, f);
    ScaleRun(h.stem_snap_v, info.stem_snap_v_num, 12, f);
    h.ascender = ScaleValue(h.ascender, f);
    h.descender = ScaleValue(h.descender, f);
    h.x_height = ScaleValue(h.x_height, f);
    h.cap_height = ScaleValue(h.cap_height, f);
  }
  TT_INFO& tt = font.ttinfo;
  for (EXARRAY<TT_STEM>* stems : {&tt.hstem_data, &tt.vstem_data})
    for (int32_t i = 0; i < stems->count; i++) stems->data[i].width = ScaleU16(stems->data[i].width, f);
  for (EXARRAY<TT_ZONE>* zones : {&tt.top_zones, &tt.bottom_zones})
    for (int32_t i = 0; i < zones->count; i++) {
      zones->data[i].position = Scale16(zones->data[i].position, f);
      zones->data[i].width = Scale16(zones->data[i].width, f);
    }
  // The TrueType metrics are in the font's units whatever 'head' says.
  int32_t* values[] = {
      &tt.os2_y_subscript_x_size,     &tt.os2_y_subscript_y_size,   &tt.os2_y_subscript_x_offset,
      &tt.os2_y_subscript_y_offset,   &tt.os2_y_superscript_x_size, &tt.os2_y_superscript_y_size,
      &tt.os2_y_superscript_x_offset, &tt.os2_y_superscript_y_offset, &tt.os2_y_strikeout_size,
      &tt.os2_y_strikeout_position,   &tt.os2_s_typo_ascender,      &tt.os2_s_typo_descender,
      &tt.os2_s_typo_line_gap,        &tt.os2_x_avg_width,
  };
  for (int32_t* v : values) *v = ScaleValue(*v, f);
  tt.os2_us_win_ascent = ScaleU16(tt.os2_us_win_ascent, f);
  tt.os2_us_win_descent = ScaleU16(tt.os2_us_win_descent, f);
  tt.hhea_ascender = Scale16(tt.hhea_ascender, f);
  tt.hhea_descender = Scale16(tt.hhea_descender, f);
  tt.hhea_line_gap = Scale16(tt.hhea_line_gap, f);
  // newUpm is at most 16000, so it fits the 16-bit field.
  tt.head_units_per_em = uint16_t(newUpm);
  if (!(flags & kScaleKeepTrueType)) {
    // Programs and device records measured in the old units.
    for (uint8_t** block : {&tt.prep, &tt.fpgm, &tt.cvt}) {
      delete[] *block;
      *block = nullptr;
    }
    // Lengths are zeroed along with the freed blocks so none describes a missing block.
    tt.prep_length = tt.fpgm_length = tt.cvt_length = 0;
    delete[] tt.vdmx;
    tt.vdmx = nullptr;
    tt.vdmx_count = 0;
  }
  // Written last, since f and every scaled value above depend on the old units.
  info.upm = uint16_t(newUpm);
  font.SetModified(1);
  return 1;
}
