// METER_INFO: what a tool measures, sent with QVTOOL_METER to the glyph
// frame, whose meter read-outs show the values the mask marks valid. It
// lives beside the glyph because both the tools that fill it and the frame
// that shows it (a lower layer) read it.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"

class GLYPH;

// Bits of METER_INFO::mask.
inline constexpr uint16_t METER_X = 0x01;
inline constexpr uint16_t METER_Y = 0x02;
inline constexpr uint16_t METER_DX = 0x04;
inline constexpr uint16_t METER_DY = 0x08;
inline constexpr uint16_t METER_DISTANCE = 0x10;
inline constexpr uint16_t METER_ANGLE = 0x20;
// The first read-out shows the start point (x - dx, y - dy).
inline constexpr uint16_t METER_SHOW_START = 0x40;

struct METER_INFO {
  int32_t x = 0;         // position, design units
  int32_t y = 0;
  int32_t dx = 0;        // end - start
  int32_t dy = 0;
  int32_t ref_x = 0;     // the glyph's reference point
  int32_t ref_y = 0;
  double distance = 0.0; // sqrt(dx^2 + dy^2), design units
  double angle = 0.0;    // degrees; vertical offsets 90 or -90, none 0
  uint16_t mask = 0;

  METER_INFO() = default;
  // All cleared, then Set.
  METER_INFO(const GLYPH* glyph, SHORTPOINT start, SHORTPOINT end);
  // Position and offset 0, the reference point filled; the caller sets the
  // rest and the mask.
  explicit METER_INFO(const GLYPH* glyph);

  // Reference point ((0, 0) without a glyph), x, y := end, dx, dy := end -
  // start as 16-bit differences, distance and angle; mask 63.
  void Set(const GLYPH* glyph, SHORTPOINT start, SHORTPOINT end);
};
