// What a tool measures, sent to its glyph window with QVTOOL_METER (lparam
// points to it for the length of the message).
#pragma once
#include <cstdint>

struct METER_INFO {
  int32_t x = 0, y = 0;        // the pointer, font units
  int32_t dx = 0, dy = 0;      // from the start point
  int32_t refX = 0, refY = 0;  // the reference point
  double distance = 0;
  double angle = 0;
  int16_t mask = 0;            // 1 x, 2 y, 4 dx, 8 dy, 0x10 distance, 0x20 angle, 0x40 end of a drag
};
