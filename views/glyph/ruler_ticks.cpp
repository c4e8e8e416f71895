/*
 * Works out how far apart a glyph ruler's numbers and ticks stand for the current view scale, and
 * lists the tick indices a ruler draws. RulerSteps measures how many pixels 100 font units span
 * and picks a label step and a tick step from that. The two tick lists walk a font range in
 * tickStep strides, and RulerTickKind marks each tick as long, medium or short against labelStep.
 * Every index stands for ten font units.
 */
#include "views/glyph/ruler_ticks.h"

#include <cstdlib>

#include "model/geometry/weights.h"

namespace {

int32_t ScreenOf(const SCALEMAP& map, bool vertical, int32_t v) {
  return vertical ? map.ToScreenY(v) : map.ToScreenX(v);
}

int32_t DesignOf(const SCALEMAP& map, bool vertical, int32_t v) {
  return vertical ? map.ToDesignY(v) : map.ToDesignX(v);
}

// The difference is taken in 64 bits, so screen coordinates at opposite ends of the int32 range
// cannot overflow.
int64_t Distance(int32_t a, int32_t b) { return std::llabs(int64_t(a) - int64_t(b)); }

}  // namespace

RULER_STEPS RulerSteps(const SCALEMAP& map, bool vertical) {
  const int64_t p = Distance(ScreenOf(map, vertical, 100), ScreenOf(map, vertical, 0));
  const int32_t span = vertical ? 16 : 23;
  RULER_STEPS steps;
  // p is the pixel length of 100 font units, which is ten indices. With p = 150 there is a number
  // every 5 indices (50 units) and a tick on every index.
  steps.labelStep = p > 300 ? 1 : p > 100 ? 5 : 10;
  if (p > 30) {
    steps.tickStep = 1;
  } else if (p > span) {
    steps.tickStep = 2;
  } else {
    // Dense ticks: a round step from what `span` pixels cover.
    const int64_t u = Distance(DesignOf(map, vertical, span), DesignOf(map, vertical, 0));
    // Rounds the units covered by `span` pixels up to a multiple of ten indices. For u = 460: t =
    // 559 / 10 + 9 = 64, so step = 60 and the numbers fall every 600 units. If those 600 units
    // take fewer than 30 pixels, the ticks go every 12 indices, otherwise every 6.
    const int64_t t = (u + 99) / 10 + 9;
    int64_t step = t - t % 10;
    steps.labelStep = int32_t(step);
    const int64_t covered =
        Distance(ScreenOf(map, vertical, int32_t(step * 10)), ScreenOf(map, vertical, 0));
    step = covered < 30 ? step / 5 : step / 10;
    steps.tickStep = int32_t(step);
  }
  // A degenerate mapping cannot give a zero step: the loops below need one.
  if (steps.tickStep < 1) steps.tickStep = 1;
  if (steps.labelStep < 1) steps.labelStep = 1;
  return steps;
}

RULER_TICK_KIND RulerTickKind(int32_t index, int32_t labelStep) {
  // With labelStep 10, indices 0 and 20 are long, and 5 and -5 are medium because abs(-5 % 10) is
  // 5.
  if (index % labelStep == 0) return RULER_TICK_LONG;
  return std::abs(index % labelStep) == labelStep / 2 ? RULER_TICK_MEDIUM : RULER_TICK_SHORT;
}

std::vector<RULER_TICK> HorizontalRulerTicks(int32_t left, int32_t right, const RULER_STEPS& steps) {
  std::vector<RULER_TICK> ticks;
  // Starts one index before `left` and ends one after `right`, so partly visible ticks at both
  // edges get drawn. The start is k rounded towards zero to a multiple of tickStep, because %
  // truncates.
  const int32_t k = left / 10 - 1;
  const int32_t last = right / 10 + 1;
  for (int64_t i = k - k % steps.tickStep; i <= last; i += steps.tickStep)
    ticks.push_back({int32_t(i), RulerTickKind(int32_t(i), steps.labelStep)});
  return ticks;
}

std::vector<RULER_TICK> VerticalRulerTicks(int32_t low, int32_t high, const RULER_STEPS& steps) {
  std::vector<RULER_TICK> ticks;
  const int32_t h = high / 10 + 1;
  const int32_t lowIndex = low / 10;
  const int32_t last = lowIndex - lowIndex % steps.tickStep;
  // Starts at the tickStep multiple above h and counts down. The 64-bit counter keeps i -=
  // tickStep from overflowing near INT32_MIN.
  for (int64_t i = int64_t(h) + steps.tickStep - h % steps.tickStep; i >= last; i -= steps.tickStep)
    ticks.push_back({int32_t(i), RulerTickKind(int32_t(i), steps.labelStep)});
  return ticks;
}
