// The operand stack, transient array, byte source and DICT decoding of the
// CFF reader.
#include <cmath>
#include <cstring>

#include "formats/opentype/cff_reader.h"
#include "model/font/font.h"

namespace {

// A real's integer: rounded half towards minus infinity, held in 32 bits
// (NaN and values outside the range become the range's ends).
int32_t RoundedInt(double x) {
  // Halves round down: 2.5 becomes ceil(2.0) = 2, and -2.5 becomes ceil(-3.0) = -3.
  const double r = std::ceil(x - 0.5);
  // Only NaN fails r == r.
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return int32_t(r);
}

}  // namespace

const char* CFF_READER::GetSIDString(int32_t sid) const {
  // Only the low 16 bits count: 65927 (65536 + 391) is read as SID 391.
  sid &= 0xFFFF;
  // SIDs 391 and up index strings_ from zero, so 391 is strings_[0]; past the table's end the
  // result is null.
  if (sid < 391) return CffStandardString(sid);
  const size_t k = size_t(sid - 391);
  return k < strings_.size() ? strings_[k] : nullptr;
}

// The bias steps with the count: 1239 gives 107, 1240 gives 1131, and 33900 or more gives 32768.
int32_t CFF_READER::GetSubrBias(int32_t count) {
  if (count < 1240) return 107;
  if (count < 33900) return 1131;
  return 32768;
}

void CFF_READER::SetSource(const uint8_t* data, int32_t start, int32_t length) {
  source_.data = data;
  source_.pos = start;
  // A zero or negative length leaves end equal to start, an empty source; an end past INT32_MAX is
  // clamped there.
  source_.end = int32_t(std::min<int64_t>(int64_t(start) + (length > 0 ? length : 0), INT32_MAX));
}

int32_t CFF_READER::Push(int32_t integer, double real) {
  // Every master starts at the plain integer, so an operand is equal for all masters until Blend
  // adds deltas. The new depth is returned.
  if (depth >= kStackSize) return kCffErrStackFull;
  OPERAND& e = stack[depth];
  for (int32_t m = 0; m < kMasters; ++m) e.master[m] = integer;
  e.value = integer;
  e.real = real;
  return ++depth;
}

// The real keeps x exactly, and the integer is x rounded half down.
int32_t CFF_READER::PushReal(double x) { return Push(RoundedInt(x), x); }

// Returns the depth left after the pop, or the error on an empty stack.
int32_t CFF_READER::Pop(int32_t& integer, double& real) {
  if (depth <= 0) return kCffErrStackEmpty;
  --depth;
  integer = stack[depth].value;
  real = stack[depth].real;
  return depth;
}

int32_t CFF_READER::PutTransient(int32_t index, int32_t integer, double real) {
  if (index < 0 || index >= kStackSize) return kCffErrTransient;
  transient_[index] = {integer, real};
  return 0;
}

int32_t CFF_READER::GetTransient(int32_t index, int32_t& integer, double& real) const {
  if (index < 0 || index >= kStackSize) return kCffErrTransient;
  integer = transient_[index].value;
  real = transient_[index].real;
  return 0;
}

int32_t CFF_READER::PutTransientReal(int32_t index, double x) {
  // NaN or a result outside 32 bits is stored as INT32_MIN, and the stored real is the rounded
  // integer, not x.
  const double r = std::ceil(x - 0.5);
  const int32_t v = (r == r && r < 2147483648.0 && r >= -2147483648.0) ? int32_t(r) : INT32_MIN;
  return PutTransient(index, v, v);
}

// The top n*m operands are n base values followed by n*(m-1) deltas. With n = 2, m = 3 and depth
// 6, the bases are slots 0 and 1, the deltas for slot 0 are slots 2 and 3, and the deltas for slot
// 1 are slots 4 and 5. Depth then falls to 2.
int32_t CFF_READER::Blend(int32_t n) {
  const int32_t m = masterCount;
  // The 64-bit product keeps a large n from wrapping past the depth check.
  if (n < 0 || int64_t(n) * m > depth) return kCffErrStackEmpty;
  const int32_t base = depth - n * m;
  for (int32_t i = 0; i < n; ++i) {
    OPERAND& e = stack[base + i];
    for (int32_t j = 1; j < m; ++j) {
      const int32_t delta = stack[base + n + i * (m - 1) + (j - 1)].value;
      // The sum goes through uint32_t, so an overflow wraps rather than being undefined.
      e.master[j] = int32_t(uint32_t(e.master[j]) + uint32_t(delta));
    }
    if (font_ != nullptr) {
      const WEIGHTVECTOR& w = font_->info.weight_vector;
      double sum = 0;
      // Masters beyond the weight vector's count use its first weight. Without a font, only the
      // masters change and value and real keep the base.
      for (int32_t j = 0; j < m; ++j) sum += double(e.master[j]) * (j < w.count ? w.x[j] : w.x[0]);
      e.real = sum;
      e.value = (sum == sum && std::fabs(sum) < 2147483647.0) ? int32_t(sum) : 0;
    }
  }
  depth -= n * (m - 1);
  return n;
}

// Moves the top operand down to slot depth - n and shifts the n - 1 above it up: a b c d with n =
// 3 becomes a d b c. The moved operand's masters are reset to its integer.
void CFF_READER::RollUp(int32_t n) {
  if (n <= 0 || n > depth) return;
  const OPERAND top = stack[depth - 1];
  std::memmove(&stack[depth - n + 1], &stack[depth - n], sizeof(OPERAND) * size_t(n - 1));
  OPERAND& e = stack[depth - n];
  e = top;
  for (int32_t m = 0; m < kMasters; ++m) e.master[m] = e.value;
}

// The reverse of RollUp: a b c d with n = 3 becomes a c d b.
void CFF_READER::RollDown(int32_t n) {
  if (n <= 0 || n > depth) return;
  const OPERAND bottom = stack[depth - n];
  std::memmove(&stack[depth - n], &stack[depth - n + 1], sizeof(OPERAND) * size_t(n - 1));
  OPERAND& e = stack[depth - 1];
  e = bottom;
  for (int32_t m = 0; m < kMasters; ++m) e.master[m] = e.value;
}

// Gathers operands until an operator and returns it: bytes 0 to 27 except 12 as themselves, and 12
// followed by b as 1000 + b.
int32_t CFF_READER::NextDictOperator() {
  depth = 0;
  const uint8_t* d = source_.data;
  while (source_.pos < source_.end) {
    const int32_t b0 = d[source_.pos];
    // Byte 31 hands the source to the charstring interpreter with no glyph, from a cleared stack.
    if (b0 == 31) {
      ++source_.pos;
      stop_ = 0;
      depth = 0;
      const int32_t r = RunCharstring(nullptr);
      if (r < 0) return r;
      continue;
    }
    if (b0 <= 27 && b0 != 12) {
      ++source_.pos;
      return b0;
    }
    if (b0 == 12) {
      if (source_.pos + 1 >= source_.end) return kCffErrEnd;
      const int32_t b1 = d[source_.pos + 1];
      source_.pos += 2;
      return 1000 + b1;
    }
    // A further number on a full stack is an error rather than being dropped.
    if (depth >= kStackSize) return kCffErrDictFull;
    const int32_t left = source_.end - source_.pos;
    const uint8_t* p = d + source_.pos;
    if (b0 == 28) {
      if (left < 3) return kCffErrEnd;
      // A signed big-endian 16-bit value: FF 9C gives -100.
      PushInt(int16_t(uint16_t((p[1] << 8) | p[2])));
      source_.pos += 3;
    } else if (b0 == 29 || b0 == 255) {
      if (left < 5) return kCffErrEnd;
      PushInt(int32_t((uint32_t(p[1]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 8) | p[4]));
      source_.pos += 5;
    } else if (b0 == 30) {
      // Nibbles, high first: digits, '.', 'E', 'E-', '-', and 0xf at the end.
      ++source_.pos;
      int64_t mantissa = 0;
      int32_t scale = 0;  // decimal exponent of the mantissa
      int32_t exponent = 0;
      bool negative = false, fraction = false, inExponent = false, negativeExponent = false, done = false;
      // At most 64 nibbles (32 bytes) are read. Each even nibble needs a fresh byte inside the
      // source.
      for (int32_t nibbles = 0; nibbles < 64 && !done; ++nibbles) {
        if ((nibbles & 1) == 0 && source_.pos >= source_.end) return kCffErrEnd;
        const int32_t byte = d[source_.pos];
        const int32_t v = (nibbles & 1) ? byte & 15 : byte >> 4;
        if (nibbles & 1) ++source_.pos;
        if (v <= 9) {
          if (inExponent) {
            // The exponent stops growing once it reaches 10000.
            if (exponent < 10000) exponent = exponent * 10 + v;
          } else if (mantissa < 100000000000000000LL) {
            mantissa = mantissa * 10 + v;
            if (fraction) --scale;
          } else if (!fraction) {
            ++scale;
          }
        } else if (v == 0xa) {
          fraction = true;
        } else if (v == 0xb || v == 0xc) {
          inExponent = true;
          negativeExponent = v == 0xc;
        } else if (v == 0xe) {
          negative = true;
        } else if (v == 0xf) {
          done = true;
          if ((nibbles & 1) == 0) ++source_.pos;  // the low nibble of the last byte is padding
        }
      }
      if (!done) return kCffErrRealEnd;
      double value = double(mantissa) * std::pow(10.0, double(scale + (negativeExponent ? -exponent : exponent)));
      // Capped at 3.4e38 so the float conversion stays finite.
      value = std::fmin(value, 3.4e38);
      // Single precision, then at most seven decimals.
      const float single = float(negative ? -value : value);
      // 0.1f is 0.100000001490116..., which becomes ceil(1000000.0149 - 0.5) = 1000000, then 0.1.
      double x = std::ceil(double(single) * 10000000.0 - 0.5) / 10000000.0;
      if (!(x == x) || std::isinf(x)) x = 0;
      PushReal(x);
    } else if (b0 >= 32 && b0 <= 246) {
      // One byte: 139 gives 0, 32 gives -107, and 246 gives 107.
      PushInt(b0 - 139);
      ++source_.pos;
    } else {
      if (left < 2) return kCffErrEnd;
      const int32_t b1 = p[1];
      // Only 247 to 254 reach here. 247 with 0 gives 108 and 250 with 255 gives 1131; 251 with 0
      // gives -108 and 254 with 255 gives -1131.
      PushInt(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
      source_.pos += 2;
    }
  }
  // Data that ends before an operator is an error, even if operands were read.
  return kCffErrEnd;
}
