#include "model/hinting/tth_commands.h"

#include <cmath>
#include <cstdlib>

#include "model/font/font.h"
#include "model/hinting/tt_delta.h"
#include "model/hinting/tth_interpreter.h"

namespace {

int32_t& Coord(TTH_POINT& p, bool x) { return x ? p.x : p.y; }
int32_t Coord(const TTH_POINT& p, bool x) { return x ? p.x : p.y; }
uint16_t Touch(bool x) { return x ? TTH_TOUCHED_X : TTH_TOUCHED_Y; }

int32_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : int32_t(v)); }
int32_t Add(int32_t a, int32_t b) { return Clamp32(int64_t(a) + b); }

// The unhinted distance from point a to point b at the current size, as
// the rasteriser measures it for MDRP and MIRP: the font-unit distance
// scaled once (where the points have font units).
int32_t UnhintedDistance(const TTH_INTERPRETER& in, int32_t a, int32_t b, bool x) {
  if (in.unit_outline.size() == in.outline.size() && in.upm > 0)
    return TTMulFix(int64_t(Coord(in.unit_outline[size_t(b)], x)) - Coord(in.unit_outline[size_t(a)], x),
                    TTScaleFactor(in.ppm, in.upm));
  return Clamp32(int64_t(Coord(in.base_outline[size_t(b)], x)) - Coord(in.base_outline[size_t(a)], x));
}

// The distance between the two points scaled to the current size.
int32_t OrigDistance(const TTH_INTERPRETER& in, int32_t a, int32_t b, bool x) {
  return Clamp32(int64_t(Coord(in.base_outline[size_t(b)], x)) - Coord(in.base_outline[size_t(a)], x));
}

void ShiftFirst(int32_t* params, int32_t n, int32_t delta) {
  for (int32_t i = 0; i < n; i++) params[i] = int32_t(uint32_t(params[i]) + uint32_t(delta));
}

// The stem check of both directions.
void CheckStem(TTH_COMMAND& c, TTH_INTERPRETER& in, bool x) {
  int32_t& stem = c.params[2];
  if (stem < 0) return;
  const std::vector<int32_t>& stems = x ? in.base_vstems : in.base_hstems;
  if (stem >= int32_t(stems.size()) || !in.ValidPoint(c.params[0]) || !in.ValidPoint(c.params[1]) ||
      in.ppm <= 0) {
    stem = -1;
    return;
  }
  const int64_t raw = int64_t(Coord(in.base_outline[size_t(c.params[1])], x)) -
                      Coord(in.base_outline[size_t(c.params[0])], x);
  const double d = std::ceil(double(raw) * in.upm / in.ppm - 0.5);
  const double a = std::fabs(d);
  const double s = double(stems[size_t(stem)]) * 64;
  if (std::fabs(a - s) > std::fmin(a, s) || a == 0) stem = -1;
}

}  // namespace

void TTH_BASIC_COMMAND::CheckStemX(TTH_INTERPRETER& in) { CheckStem(*this, in, true); }
void TTH_BASIC_COMMAND::CheckStemY(TTH_INTERPRETER& in) { CheckStem(*this, in, false); }

void TTH_ALIGN_ZONE_COMMAND::ShiftPoints(int32_t delta) { ShiftFirst(params, 1, delta); }
void TTH_SINGLE_LINK_COMMAND::ShiftPoints(int32_t delta) { ShiftFirst(params, 2, delta); }
void TTH_DOUBLE_LINK_COMMAND::ShiftPoints(int32_t delta) { ShiftFirst(params, 2, delta); }
void TTH_ALIGN_COMMAND::ShiftPoints(int32_t delta) { ShiftFirst(params, 1, delta); }
void TTH_INTERPOLATE_COMMAND::ShiftPoints(int32_t delta) { ShiftFirst(params, 3, delta); }
void TTH_DELTA_COMMAND::ShiftPoints(int32_t delta) { ShiftFirst(params, 1, delta); }

void TTH_ALIGN_ZONE_COMMAND::Apply(TTH_INTERPRETER& in) {
  if (!in.ValidPoint(params[0])) return;
  TTH_POINT& p = in.outline[size_t(params[0])];
  const std::vector<TTH_ZONE>& zones = code == 1 ? in.top_zones : in.bottom_zones;
  const int32_t z = params[1];
  // A zone the font lacks: the point is rounded to the grid, as the
  // compiled program does for it.
  if (z < 0 || z >= int32_t(zones.size())) {
    p.y = RoundToGrid(p.y);
  } else if (in.font == nullptr || in.upm <= 0) {
    // Without a font: a zone at least a pixel tall only rounds the point.
    p.y = zones[size_t(z)].width != 0 ? RoundToGrid(p.y) : zones[size_t(z)].position;
  } else if (in.font->ttinfo.zoneppm != 0) {
    // The compiled align reads the zone limit (units per em / zoneppm,
    // scaled and rounded down): from a pixel on it only rounds the point,
    // below it puts the point on the zone.
    const int32_t limit = RoundDownToGrid(TTMulFix(in.upm / in.font->ttinfo.zoneppm, TTScaleFactor(in.ppm, in.upm)));
    p.y = limit != 0 ? RoundToGrid(p.y) : zones[size_t(z)].position;
  } else {
    // Without a zone limit it is a MIAP with rounding: a point further from
    // the zone than the cut-in is only rounded.
    const int32_t cutIn = in.font->ttinfo.stem_snap_precision != 0 ? in.font->ttinfo.stem_snap_precision : 68;
    const int32_t position = zones[size_t(z)].position;
    p.y = RoundToGrid(std::llabs(int64_t(position) - p.y) > cutIn ? p.y : position);
  }
  p.state |= TTH_TOUCHED_Y;
}

void TTH_ALIGN_COMMAND::Apply(TTH_INTERPRETER& in) {
  if (!in.ValidPoint(params[0])) return;
  const bool x = code == 7;
  TTH_POINT& p = in.outline[size_t(params[0])];
  Coord(p, x) = RoundByCode(Coord(p, x), params[1]);
  p.state |= Touch(x);
}

void TTH_SINGLE_LINK_COMMAND::CheckParameters(TTH_INTERPRETER& in) {
  const bool x = code == 3;
  if (x) CheckStemX(in); else CheckStemY(in);
  if (params[2] != -2 || !in.ValidPoint(params[0]) || !in.ValidPoint(params[1])) return;
  const int64_t d = int64_t(Coord(in.base_outline[size_t(params[1])], x)) -
                    Coord(in.base_outline[size_t(params[0])], x);
  if (std::llabs(d) <= 2) params[2] = -1;
}

void TTH_SINGLE_LINK_COMMAND::Apply(TTH_INTERPRETER& in) {
  const int32_t base = params[0], moved = params[1];
  if (!in.ValidPoint(base) || !in.ValidPoint(moved)) return;
  const bool x = code == 3;
  const std::vector<int32_t>& stems = x ? in.vstems : in.hstems;
  const int32_t stem = params[2];
  const bool atStem = stem >= 0 && stem < int32_t(stems.size());
  // At a stem the link is a MIRP, which measures between the scaled
  // points; otherwise an MDRP, which scales the font-unit distance.
  const int32_t d = atStem ? OrigDistance(in, base, moved, x) : UnhintedDistance(in, base, moved, x);
  int32_t length = in.LinkDistance(d, stem, x);
  if (d < 0) length = -length;
  TTH_POINT& p = in.outline[size_t(moved)];
  Coord(p, x) = Add(Coord(in.outline[size_t(base)], x), length);
  // The rounding is a step of its own only for a link without a stem: a
  // link at a stem or of at least a pixel (-2) rounds its distance instead.
  if (stem != -2 && !atStem) Coord(p, x) = RoundByCode(Coord(p, x), params[3]);
  p.state |= Touch(x);
}

void TTH_DOUBLE_LINK_COMMAND::CheckParameters(TTH_INTERPRETER& in) {
  if (code == 5) CheckStemX(in); else CheckStemY(in);
}

void TTH_DOUBLE_LINK_COMMAND::Apply(TTH_INTERPRETER& in) {
  const int32_t pi = params[0], qi = params[1];
  if (!in.ValidPoint(pi) || !in.ValidPoint(qi)) return;
  const bool x = code == 5;
  TTH_POINT& p = in.outline[size_t(pi)];
  TTH_POINT& q = in.outline[size_t(qi)];
  const int32_t p0 = Coord(p, x), q0 = Coord(q, x);
  Coord(p, x) = RoundToGrid(p0);
  Coord(q, x) = RoundToGrid(q0);
  const int64_t dp = std::llabs(int64_t(Coord(p, x)) - p0);
  const int64_t dq = std::llabs(int64_t(Coord(q, x)) - q0);
  // At a stem the link's MIRP measures between the scaled points; without
  // one the function it calls measures the points where they are now.
  const std::vector<int32_t>& stems = x ? in.vstems : in.hstems;
  const bool atStem = params[2] >= 0 && params[2] < int32_t(stems.size());
  const int32_t d = atStem ? OrigDistance(in, pi, qi, x) : Clamp32(int64_t(q0) - p0);
  int32_t length = in.LinkDistance(d, atStem ? params[2] : -1, x);
  if (!atStem) {
    // A double link always spans at least one whole pixel.
    const int32_t pixels = int32_t((int64_t(length) + 32) / 64);
    length = (pixels > 1 ? pixels : 1) * 64;
  }
  if (d < 0) length = -length;
  if (dp < dq || (dp == dq && p0 < q0))
    Coord(q, x) = Add(Coord(p, x), length);
  else
    Coord(p, x) = Clamp32(int64_t(Coord(q, x)) - length);
  p.state |= Touch(x);
  q.state |= Touch(x);
}

// Interpolation of o between references whose current places are A, B and
// unhinted places a, b; shared with the untouched-point interpolation's
// linear mode.
int32_t TTHInterpolate(int32_t A, int32_t B, int32_t a, int32_t b, int32_t o) {
  if (a != b) return RoundHalfUp(double(A) + (double(B) - A) * (double(o) - a) / (double(b) - a));
  return o < a ? Clamp32(int64_t(o) + A - a) : Clamp32(int64_t(o) + B - b);
}

void TTH_INTERPOLATE_COMMAND::Apply(TTH_INTERPRETER& in) {
  const int32_t t = params[0], r1 = params[1], r2 = params[2];
  if (!in.ValidPoint(t) || !in.ValidPoint(r1) || !in.ValidPoint(r2)) return;
  const bool x = code == 13;
  // The compiled IP, whose rp1 is the second reference: the point's
  // unhinted distance from it scaled by the ratio of the references'
  // current to unhinted distance, the distances in font units where the
  // points have them. References of one unhinted coordinate give no ratio:
  // the point keeps its unhinted distance (at this size) from the second.
  const std::vector<TTH_POINT>& units =
      in.unit_outline.size() == in.outline.size() ? in.unit_outline : in.base_outline;
  const int32_t A = Coord(in.outline[size_t(r1)], x), B = Coord(in.outline[size_t(r2)], x);
  const int64_t range = int64_t(Coord(units[size_t(r1)], x)) - Coord(units[size_t(r2)], x);
  const int64_t distance = int64_t(Coord(units[size_t(t)], x)) - Coord(units[size_t(r2)], x);
  TTH_POINT& p = in.outline[size_t(t)];
  int32_t v = B;
  if (distance != 0 && range != 0)
    v = Add(B, TTMulDiv(distance, int64_t(A) - B, range));
  else if (distance != 0)
    v = Add(B, Clamp32(int64_t(Coord(in.base_outline[size_t(t)], x)) - Coord(in.base_outline[size_t(r2)], x)));
  Coord(p, x) = RoundByCode(v, params[3]);
  p.state |= Touch(x);
}

void TTH_DELTA_COMMAND::Apply(TTH_INTERPRETER& in) {
  if (!in.ValidPoint(params[0])) return;
  if (in.ppm < params[2] || in.ppm > params[3]) return;
  // The compiled deltas reach the 48 sizes from the font's delta base only.
  if (in.font != nullptr) {
    const int32_t base = in.font->ttinfo.head_lowest_rec_ppem;
    if (in.ppm < base || in.ppm > base + 47) return;
  }
  const bool x = IsHorizontal() != 0;
  TTH_POINT& p = in.outline[size_t(params[0])];
  // The compiled program splits a shift into entries of at most a pixel;
  // their sum is what moves the point. A shift of 0 compiles to nothing,
  // so it neither moves nor touches the point.
  const int32_t movement = TTDeltaMovement(params[1]);
  if (movement == 0) return;
  Coord(p, x) = Add(Coord(p, x), movement);
  if (code == 20 || code == 21) p.state |= Touch(x);
}
