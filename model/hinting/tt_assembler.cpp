/*
 * Writes TrueType instructions into a byte buffer while mirroring the round state, both vectors,
 * rp0 and whether IUP was written, so the Set methods and the move emitters leave out instructions
 * that would not change that mirror. The push helpers write values after their opcode, and
 * MergePushes later folds every push into one NPUSHB or NPUSHW at the start. SaveAside and
 * AppendSaved let new code be written ahead of bytes already in the buffer.
 */
#include "model/hinting/tt_assembler.h"

#include <cassert>
#include <cstddef>

TT_PROGRAM::TT_PROGRAM(int32_t deltaBase) : delta_base(deltaBase) {}

void TT_PROGRAM::EmitByte(int32_t b) { buffer.push_back(uint8_t(b)); }

void TT_PROGRAM::EmitWord(int32_t w) {
  // The shift is unsigned, so a negative word keeps its two's-complement bytes: -1 gives 0xFF,
  // 0xFF.
  buffer.push_back(uint8_t(uint32_t(w) >> 8));
  buffer.push_back(uint8_t(w));
}

void TT_PROGRAM::PushB(std::initializer_list<int32_t> values) {
  assert(values.size() >= 1 && values.size() <= 8);
  EmitByte(TTOP_PUSHB + int32_t(values.size()) - 1);
  for (int32_t v : values) EmitByte(v);
}

void TT_PROGRAM::PushW(std::initializer_list<int32_t> values) {
  assert(values.size() >= 1 && values.size() <= 8);
  EmitByte(TTOP_PUSHW + int32_t(values.size()) - 1);
  for (int32_t v : values) EmitWord(v);
}

void TT_PROGRAM::SetRoundState(int32_t c) {
  static constexpr uint8_t kOpcodes[] = {TTOP_RTHG, TTOP_RTG, TTOP_RTDG, TTOP_RDTG, TTOP_RUTG, TTOP_ROFF};
  // c indexes kOpcodes in TT_ROUND_* order; a value outside 0..TT_ROUND_OFF is ignored and leaves
  // the mirror as it was.
  if (c == round_state || c < 0 || c > TT_ROUND_OFF) return;
  EmitByte(kOpcodes[c]);
  round_state = c;
}

void TT_PROGRAM::SetVectors(int32_t axis) {
  if (projection_axis == axis && freedom_axis == axis) return;
  EmitByte(axis == TT_AXIS_Y ? TTOP_SVTCA_Y : TTOP_SVTCA_X);
  projection_axis = freedom_axis = axis;
}

void TT_PROGRAM::SetRP0(int32_t p) {
  if (p == rp0) return;
  // -1 only records that rp0 is unknown, so the next real point always differs from it and emits
  // SRP0.
  if (p != -1) {
    PushW({p});
    EmitByte(TTOP_SRP0);
  }
  rp0 = p;
}

void TT_PROGRAM::EmitMIRP(int32_t cvt, int32_t point, bool setRP0, bool round, bool minDistance) {
  if (setRP0) rp0 = point;
  // MIRP pops the CVT index first, so it is pushed last. Flag example: setRP0, minDistance and
  // round give 0xE0 + 16 + 8 + 4 = 0xFC.
  PushW({point, cvt});
  EmitByte(TTOP_MIRP + 16 * setRP0 + 8 * minDistance + 4 * round);
}

void TT_PROGRAM::EmitMDRP(int32_t reference, int32_t point, bool setRP0, bool minAndRound) {
  // SRP0 goes out only when reference differs from the mirrored rp0.
  SetRP0(reference);
  PushW({point});
  // MDRP[11100] or MDRP[10000] as the generator uses it; the other two
  // combinations follow the same bits.
  EmitByte(TTOP_MDRP + 16 * setRP0 + 12 * minAndRound);
  // Updated only after emitting, because the instruction measures from the old rp0 and then moves
  // rp0 to point.
  if (setRP0) rp0 = point;
}

void TT_PROGRAM::EmitMDAP(int32_t point, bool round) {
  PushW({point});
  EmitByte(TTOP_MDAP + round);
  // MDAP makes point the new rp0 whether or not it rounds; MIAP below does the same.
  rp0 = point;
}

void TT_PROGRAM::EmitMIAP(int32_t cvt, int32_t point, bool round) {
  PushW({point, cvt});
  EmitByte(TTOP_MIAP + round);
  rp0 = point;
}

void TT_PROGRAM::EmitIUP() {
  if (iup_emitted) return;
  EmitByte(TTOP_IUP_Y);
  EmitByte(TTOP_IUP_X);
  iup_emitted = true;
}

void TT_PROGRAM::SetBytes(const uint8_t* bytes, int32_t n) {
  if (bytes == nullptr || n <= 0) return;
  buffer.assign(bytes, bytes + n);
}

void TT_PROGRAM::SaveAside() {
  // saved is cleared first, so the swap leaves buffer empty; with nothing to move, a later
  // AppendSaved adds nothing.
  saved.clear();
  has_saved = false;
  if (buffer.empty()) return;
  saved.swap(buffer);
  has_saved = true;
}

void TT_PROGRAM::AppendSaved() {
  if (has_saved) buffer.insert(buffer.end(), saved.begin(), saved.end());
}

int32_t TT_PROGRAM::MergePushes() {
  // The values of each push in stream order, and the other bytes.
  std::vector<std::vector<uint16_t>> pushes;
  std::vector<uint8_t> kept;
  const size_t n = buffer.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t op = buffer[i++];
    size_t count = 0;
    bool words = false;
    if (op == TTOP_NPUSHB || op == TTOP_NPUSHW) {
      // A count byte missing at the end, or values running past the end, return -1 before buffer
      // is replaced, so it stays unchanged.
      if (i >= n) return -1;
      count = buffer[i++];
      words = op == TTOP_NPUSHW;
    } else if (op >= TTOP_PUSHB && op < TTOP_PUSHB + 8) {
      count = size_t(op - TTOP_PUSHB) + 1;
    } else if (op >= TTOP_PUSHW && op < TTOP_PUSHW + 8) {
      count = size_t(op - TTOP_PUSHW) + 1;
      words = true;
    } else {
      // Every byte that is not a push is kept as a one-byte instruction, in its order.
      kept.push_back(op);
      continue;
    }
    const size_t size = count * (words ? 2 : 1);
    if (size > n - i) return -1;
    std::vector<uint16_t>& values = pushes.emplace_back();
    for (size_t k = 0; k < count; k++) {
      values.push_back(words ? uint16_t(buffer[i] << 8 | buffer[i + 1]) : buffer[i]);
      i += words ? 2 : 1;
    }
  }
  // The last push's values go first, so that the first push's end on top.
  std::vector<uint16_t> merged;
  // Example: pushes [1, 2] then [3] merge to 3, 1, 2, so 2 is still on top as the first push left
  // it.
  for (auto it = pushes.rbegin(); it != pushes.rend(); ++it) merged.insert(merged.end(), it->begin(), it->end());
  if (merged.size() >= 256) return 0;
  bool words = false;
  // A single value above 255 switches the whole merged push to words.
  for (uint16_t v : merged) words = words || v > 255;
  std::vector<uint8_t> out;
  out.reserve(2 + merged.size() * 2 + kept.size());
  out.push_back(words ? TTOP_NPUSHW : TTOP_NPUSHB);
  out.push_back(uint8_t(merged.size()));
  for (uint16_t v : merged) {
    if (words) out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  }
  out.insert(out.end(), kept.begin(), kept.end());
  buffer.swap(out);
  return 0;
}
