// Font and glyph values of the run and preview painters (see run_metrics.h).
#include "render/run_metrics.h"

#include <cmath>

#include "model/font/font.h"
#include "model/font/ps_hinting.h"
#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"

namespace run_metrics {

double FontSlant(const FONT& font) {
  const double angle = font.info.italic_angle;
  // The slope in x per unit of y: an angle of -12 degrees gives about -0.2126, and an angle of 0
  // skips the tangent.
  return angle != 0 ? std::tan(angle * M_PI / 180.0) : 0.0;
}

int32_t FontMasterCount(const FONT& font) {
  int32_t n = font.design_space ? font.design_space->master_count : 1;
  // Without a design space the font has one master; other counts are clamped to 1 through 16.
  return n < 1 ? 1 : n > 16 ? 16 : n;
}

void GlyphAdvance(const GLYPH& glyph, const VIEWPORT& view, int32_t& ax, int32_t& ay) {
  const int32_t m = view.masterIndex;
  const SHORTPOINT* advance = glyph.advance;
  if (GlobalOptions().MaskMetrics && glyph.maskEditing && glyph.maskMetrics[0].x != GLYPH_NO_MASK_METRICS)
    advance = glyph.maskMetrics;
  ax = ay = 0;
  if (!advance) return;
  int32_t vsb = 0;
  if (m >= 0) {
    // A master index past the glyph's masters, or a blend view without weights, leaves both values
    // 0.
    if (m >= glyph.masterCount) return;
    ax = advance[m].x;
    ay = advance[m].y;
    vsb = glyph.vsb ? glyph.vsb[m] : 0;
  } else if (view.weights) {
    SHORTPOINT p = view.weights->BlendPoint(advance);
    ax = p.x;
    ay = p.y;
    vsb = glyph.vsb ? view.weights->BlendY(glyph.vsb, int32_t(sizeof(int16_t))) : 0;
  }
  // For example, an advance height of 1000 with a vertical value of 120 yields ay = 880.
  ay -= vsb;
}

int32_t LineGap(const FONT& font) {
  // The line gap is in TrueType units: none when they are 0 per em.
  const int32_t ttUpm = font.ttinfo.head_units_per_em;
  // The gap is converted into the font's units: 90 at 2048 TrueType units into a 1000 em gives
  // 43.9, rounded to 44.
  return ttUpm ? RoundToInt(double(font.ttinfo.hhea_line_gap) * font.info.upm / ttUpm) : 0;
}

Metrics FontMetrics(const FONT& font, const VIEWPORT& view, double sy) {
  PS_HINTING h;
  if (view.masterIndex < 0 && view.weights)
    font.hinting_sets.Interpolate(h, *view.weights);
  else
    h = font.hinting_sets.masters[view.masterIndex >= 0 && view.masterIndex < 16 ? view.masterIndex : 0];
  Metrics m{};
  m.a = h.ascender;
  m.d = h.descender;
  m.c = h.cap_height;
  m.g = LineGap(font);
  // The screen values are negated for the upward ones because screen y grows down. With a = 800, g
  // = 0, d = -200 and sy 0.05, L is -50, A is -40 and D is -10.
  m.L = -RoundToInt((double(m.a) + m.g - m.d) * sy);
  m.A = -RoundToInt(m.a * sy);
  m.D = RoundToInt(m.d * sy);
  m.C = -RoundToInt(m.c * sy);
  return m;
}

}  // namespace run_metrics
