// A big-endian reader over bytes already in memory (a glyph body, a table
// image). A read past the end gives 0 and marks the cursor failed; no byte
// outside the block is touched. Counts taken from the bytes go through
// CountFits against Left(). The cursor knows where its block lies in the
// file (base), so a failure is reported at its byte in the file.
#pragma once
#include <cstdint>
#include <cstring>

#include "model/base/bounded_count.h"

class TT_CURSOR {
public:
  TT_CURSOR(const uint8_t* bytes, int64_t size, int64_t base = 0)
      : data(bytes), size(size < 0 ? 0 : size), base(base) {}

  bool Ok() const { return ok; }
  int64_t Tell() const { return position; }
  // The byte in the file of the first failed step, else of the position.
  int64_t FileOffset() const { return base + (ok ? position : failedAt); }
  int64_t Base() const { return base; }
  int64_t Left() const { return position <= size ? size - position : 0; }
  // Moves to an absolute position inside the block; false (and failed)
  // outside it.
  bool Seek(int64_t to) {
    if (to < 0 || to > size) return Fail();
    position = to;
    return true;
  }
  bool Skip(int64_t n) { return Seek(position + n); }
  // True when count items of least bytes each fit in what is left.
  bool Fits(int64_t count, int64_t least) {
    if (ok && !CountFits(count, least, Left())) Fail();
    return ok;
  }
  uint8_t U8() {
    if (!Need(1)) return 0;
    return data[position++];
  }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>((data[position] << 8) | data[position + 1]);
    position += 2;
    return v;
  }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    const uint32_t high = U16();
    return (high << 16) | U16();
  }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  bool Bytes(void* destination, int64_t n) {
    if (!Need(n)) return false;
    if (n > 0) std::memcpy(destination, data + position, static_cast<size_t>(n));
    position += n;
    return true;
  }
  const uint8_t* At() const { return data + position; }

private:
  bool Need(int64_t n) {
    if (!ok || n < 0 || n > Left()) return Fail();
    return true;
  }
  bool Fail() {
    if (ok) failedAt = position;
    ok = false;
    return false;
  }
  const uint8_t* data;
  int64_t size;
  int64_t base;
  int64_t position = 0;
  int64_t failedAt = 0;
  bool ok = true;
};
