// The actions' linear congruential generator (the classic 0..32767 one).
#include "actions/core/action_random.h"

#include <ctime>
#include <optional>

namespace {

uint32_t& State() {
  // Until seeded the state is 1, so an unseeded sequence is the same at each start.
  static uint32_t state = 1;
  return state;
}

std::optional<uint32_t>& FixedSeed() {
  static std::optional<uint32_t> seed;
  return seed;
}

}  // namespace

void SeedActionRandom(uint32_t seed) { State() = seed; }

void SeedActionRandomFromClock() {
  SeedActionRandom(FixedSeed().has_value() ? *FixedSeed() : uint32_t(std::time(nullptr)));
}

void FixActionSeed(uint32_t seed) { FixedSeed() = seed; }
void ClearFixedActionSeed() { FixedSeed().reset(); }

int32_t NextActionRandom() {
  // The unsigned product wraps modulo 2^32; bits 16..30 of the new state give 15 bits, 0..32767.
  State() = State() * 214013u + 2531011u;
  return int32_t((State() >> 16) & 0x7fffu);
}
