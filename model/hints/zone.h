// An alignment zone of one master: the overshoot edge and the signed
// distance from it to the flat edge (positive for bottom zones, negative for
// top zones).
#pragma once
#include <cstdint>

struct ZONE {
  int16_t position;
  int16_t height;
};
