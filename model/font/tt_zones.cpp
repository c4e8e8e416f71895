// The TrueType alignment zones made from the PostScript blue values of a
// master.
#include <cstdint>
#include <cstdio>

#include "model/font/font_info.h"
#include "model/font/ps_hinting.h"
#include "model/font/tt_info.h"

// Both lists are rebuilt from nothing. The first blue pair becomes a bottom zone whose position is
// its upper value b, and every later blue pair a top zone whose position is its lower value a.
void TT_INFO::MakeZones(const PS_HINTING& m, const FONT_INFO& info) {
  top_zones.RemoveAll();
  bottom_zones.RemoveAll();
  // Clamps the value count to the array's capacity and halves it; an odd count drops the last
  // value, so 7 values give 3 pairs.
  auto pairs = [](int32_t num, int32_t capacity) {
    if (num < 0) num = 0;
    if (num > capacity) num = capacity;
    return num / 2;
  };
  int32_t nBlues = pairs(info.blue_values_num, 14);
  for (int32_t i = 0; i < nBlues; ++i) {
    int32_t a = m.blue_values[2 * i], b = m.blue_values[2 * i + 1];
    TT_ZONE z;
    z.Clear();
    // The difference is taken in 64 bits and only then cut to 16.
    z.width = int16_t(int64_t(b) - a);
    if (i == 0) {
      z.position = int16_t(b);
      std::snprintf(z.name, sizeof z.name, "b: 0");
      bottom_zones.Append(&z, 1);
    } else {
      z.position = int16_t(a);
      // Top zones are numbered from 0 in the order they are appended.
      std::snprintf(z.name, sizeof z.name, "t: %d", int(top_zones.count));
      top_zones.Append(&z, 1);
    }
  }
  int32_t nOthers = pairs(info.other_blues_num, 10);
  for (int32_t i = 0; i < nOthers; ++i) {
    int32_t a = m.other_blues[2 * i], b = m.other_blues[2 * i + 1];
    TT_ZONE z;
    z.Clear();
    z.position = int16_t(b);
    z.width = int16_t(int64_t(b) - a);
    // The other blues continue the bottom numbering after "b: 0" when a blue pair made it;
    // otherwise they start at 0.
    std::snprintf(z.name, sizeof z.name, "b: %d", int(bottom_zones.count));
    bottom_zones.Append(&z, 1);
  }
}
