// The actions' pseudo-random generator: uniform integers 0..32767 from a
// seed of its own (never the C library's). A run seeds it once, so that
// every glyph of the run draws from one sequence; tests seed it with a
// fixed value to get a fixed sequence.
#pragma once

#include <cstdint>

inline constexpr int32_t kActionRandomMax = 32767;

void SeedActionRandom(uint32_t seed);
// Seeds from the clock unless a fixed seed was given (tests).
void SeedActionRandomFromClock();
// A fixed seed that every later SeedActionRandomFromClock takes instead of
// the clock; cleared by ClearFixedActionSeed.
void FixActionSeed(uint32_t seed);
void ClearFixedActionSeed();
// The next value, 0..32767.
int32_t NextActionRandom();
