// The PostScript font-wide hinting values of the masters: one PS_HINTING
// per master slot, with the master's vertical metrics, widths and bounding
// box. How many entries of each array are in use is kept once for all
// masters in FONT_INFO (blue_values_num and the other counts).
#pragma once
#include <cstdint>

#include "model/geometry/rect.h"
#include "model/geometry/weights.h"

struct PS_HINTING {
  double font_matrix[6];
  int32_t force_bold;           // the master's ForceBold flag (non-zero: set)
  int32_t blue_values[14];      // pairs (lower, upper); the first is the baseline zone
  int32_t other_blues[10];
  int32_t family_blues[14];
  int32_t family_other_blues[10];
  double blue_scale;
  int32_t blue_shift;
  int32_t blue_fuzz;
  int32_t std_hstem;
  int32_t std_vstem;
  int32_t stem_snap_h[12];
  int32_t stem_snap_v[12];
  SHORTRECT bbox;  // x min, y min, x max, y max
  int32_t average_width;
  int32_t max_width;
  int32_t default_width;
  int32_t ascender;
  int32_t descender;
  int32_t x_height;
  int32_t cap_height;

  // An empty bbox and the defaults for 1000 units per em.
  PS_HINTING();
  // The defaults for u units per em; bbox is kept. The size-dependent
  // values scale with u / 1000 and are rounded to nearest, halves down.
  void SetDefaults(int32_t u);
  // Every field to zero (bbox included).
  void Clear();
};

struct PS_HINTING_SET {
  // An instance is bold when the summed x weight of its bold masters
  // reaches this.
  double force_bold_threshold = 0.5;
  PS_HINTING masters[16];

  // The values of the instance at weights. Blended with the x weights: the
  // font matrix and blue scale (unrounded), std_hstem and the three widths;
  // with the y weights: every zone and stem snap entry (whatever the counts
  // in use), blue shift and fuzz, std_vstem and the vertical metrics; the
  // bbox with the weights of its axis. force_bold comes from ForceBold.
  PS_HINTING& Interpolate(PS_HINTING& out, const WEIGHTVECTOR& weights) const;
  // 1 when the threshold is at most the summed x weight of the masters
  // (among the weight vector's) whose force_bold is set, else 0.
  int32_t ForceBold(const WEIGHTVECTOR& weights) const;
};
