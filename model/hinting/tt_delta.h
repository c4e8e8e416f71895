// The one rule for delta shifts, shared by the interpreter's preview and the
// instruction compiler so that both move a point by the same amount.
//
// A TrueType DELTA entry moves a point by -8 to +8 eighths of a pixel (its
// selector has no 0). A visual delta's shift (eighths, signed) is therefore
// clamped to +-kTTDeltaShiftLimit and split into entries of at most 8 eighths
// each, the full ones first; a shift of 0 makes no entry. The sum of the
// entries is the clamped shift, which is what the interpreter applies.
#pragma once

#include <cstddef>
#include <cstdint>

// Eighths one DELTA entry can move a point.
inline constexpr int32_t kTTDeltaStep = 8;
// The largest shift a delta may carry (8 pixels), which bounds the entries a
// delta makes at one size.
inline constexpr int32_t kTTDeltaShiftLimit = 64;
inline constexpr int32_t kTTDeltaMaxPieces = kTTDeltaShiftLimit / kTTDeltaStep;

inline int32_t TTDeltaClamp(int32_t shift) {
  if (shift > kTTDeltaShiftLimit) return kTTDeltaShiftLimit;
  if (shift < -kTTDeltaShiftLimit) return -kTTDeltaShiftLimit;
  return shift;
}

// Writes the entries of a shift into pieces (each -8..-1 or 1..8) and
// answers their count (0 for a shift of 0).
inline int32_t TTDeltaPieces(int32_t shift, int32_t (&pieces)[kTTDeltaMaxPieces]) {
  int32_t rest = TTDeltaClamp(shift);
  int32_t count = 0;
  while (rest != 0 && count < kTTDeltaMaxPieces) {
    const int32_t step = rest > kTTDeltaStep ? kTTDeltaStep : (rest < -kTTDeltaStep ? -kTTDeltaStep : rest);
    pieces[count++] = step;
    rest -= step;
  }
  return count;
}

// The movement in 26.6 that the entries of a shift add up to.
inline int32_t TTDeltaMovement(int32_t shift) { return TTDeltaClamp(shift) * 8; }
