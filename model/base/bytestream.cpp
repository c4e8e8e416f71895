#include "model/base/bytestream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "model/base/bounded_count.h"

namespace {

// Extra room a growing stream takes beyond each request.
constexpr int64_t kGrowthSlack = 512;

// A used count never goes beyond this, so that repeated writes past the end
// cannot overflow it; it is far beyond any int32 size.
constexpr int64_t kUsedLimit = int64_t(1) << 40;

// Encodes value in the Type 1 charstring number form; returns the length.
int EncodeInt(int32_t value, uint8_t out[5]) {
  if (value >= -107 && value <= 107) {
    out[0] = uint8_t(value + 139);
    return 1;
  }
  if (value >= 108 && value <= 1131) {
    int32_t w = value - 108;
    out[0] = uint8_t(247 + w / 256);
    out[1] = uint8_t(w % 256);
    return 2;
  }
  if (value >= -1131 && value <= -108) {
    int32_t w = -value - 108;
    out[0] = uint8_t(251 + w / 256);
    out[1] = uint8_t(w % 256);
    return 2;
  }
  uint32_t u = uint32_t(value);
  out[0] = 255;
  out[1] = uint8_t(u >> 24);
  out[2] = uint8_t(u >> 16);
  out[3] = uint8_t(u >> 8);
  out[4] = uint8_t(u);
  return 5;
}

}  // namespace

BYTESTREAM::BYTESTREAM(int32_t size) { OpenWrite(size); }

BYTESTREAM::~BYTESTREAM() { Release(); }

BYTESTREAM::BYTESTREAM(BYTESTREAM&& other) noexcept
    : growable(other.growable),
      start(std::exchange(other.start, nullptr)),
      used(std::exchange(other.used, 0)),
      size(std::exchange(other.size, 0)),
      owns(std::exchange(other.owns, 0)),
      readOnly(std::exchange(other.readOnly, false)) {}

BYTESTREAM& BYTESTREAM::operator=(BYTESTREAM&& other) noexcept {
  if (this != &other) {
    Release();
    growable = other.growable;
    start = std::exchange(other.start, nullptr);
    used = std::exchange(other.used, 0);
    size = std::exchange(other.size, 0);
    owns = std::exchange(other.owns, 0);
    readOnly = std::exchange(other.readOnly, false);
  }
  return *this;
}

void BYTESTREAM::Release() {
  if (owns && start) std::free(start);
  start = nullptr;
  owns = 0;
}

void BYTESTREAM::OpenWrite(int32_t newSize) {
  Free();
  used = 0;
  readOnly = false;
  size = 0;
  if (newSize > 0) {
    start = static_cast<uint8_t*>(std::malloc(size_t(newSize)));
    if (start) {
      size = newSize;
      owns = 1;
    }
  }
}

void BYTESTREAM::OpenRead(const void* bytes, int32_t newSize) {
  Free();
  // The stream reads the caller's bytes and never writes them (readOnly).
  start = static_cast<uint8_t*>(const_cast<void*>(bytes));
  size = (start && newSize > 0) ? newSize : 0;
  used = 0;
  owns = 0;
  readOnly = true;
}

void BYTESTREAM::AdoptRead(void* block, int32_t newSize) {
  Free();
  start = static_cast<uint8_t*>(block);
  size = (start && newSize > 0) ? newSize : 0;
  used = 0;
  owns = start ? 1 : 0;
  readOnly = false;
}

void BYTESTREAM::Free() {
  Release();
  used = 0;
}

void BYTESTREAM::Detach() {
  start = nullptr;
  used = 0;
  size = 0;
  owns = 0;
  readOnly = false;
}

int32_t BYTESTREAM::GetLength() const {
  return int32_t(std::min<int64_t>(used, std::numeric_limits<int32_t>::max()));
}

int32_t BYTESTREAM::GetRemaining() const {
  int64_t left = Capacity() - used;
  return left > 0 ? int32_t(left) : 0;
}

int32_t BYTESTREAM::ReadCount(int32_t leastBytes, int32_t limit, bool negativeIsEmpty) {
  int32_t n = ReadInt();
  if (IsOverrun()) return 0;
  if (n < 0 && negativeIsEmpty) return 0;
  return CheckCount(n, leastBytes, limit) ? n : 0;
}

bool BYTESTREAM::CheckCount(int64_t count, int64_t leastBytes, int64_t limit) {
  if (!IsOverrun() && CountFits(count, leastBytes, GetRemaining(), limit)) return true;
  Fail();
  return false;
}

void BYTESTREAM::Fail() {
  if (!IsOverrun()) used = Capacity() + 1;
}

void BYTESTREAM::Grow(uint32_t n) {
  if (IsOverrun()) return;
  // Growing would move a buffer that belongs to someone else.
  if (start && !owns) return;
  if (used + int64_t(n) < Capacity()) return;
  int64_t newSize = used + int64_t(n) + kGrowthSlack;
  if (newSize > std::numeric_limits<int32_t>::max()) return;
  void* grown = std::realloc(start, size_t(newSize));
  if (!grown) return;  // the old buffer stays; the write overruns
  start = static_cast<uint8_t*>(grown);
  size = int32_t(newSize);
  owns = 1;
  readOnly = false;
}

void BYTESTREAM::GrowTo(int32_t total) {
  int64_t n = int64_t(total) - used;
  if (n > 0) Grow(uint32_t(std::min<int64_t>(n, std::numeric_limits<uint32_t>::max())));
}

void BYTESTREAM::Put(const uint8_t* bytes, int32_t n) {
  if (n <= 0) return;
  if (readOnly) {
    // The caller's bytes are never written: the write overruns at once.
    used = std::min(std::max(used + n, Capacity() + 1), kUsedLimit);
    return;
  }
  if (used + n <= Capacity()) {
    if (bytes)
      std::memcpy(start + used, bytes, size_t(n));
    else
      std::memset(start + used, 0, size_t(n));
  }
  used = std::min(used + n, kUsedLimit);
}

void BYTESTREAM::WriteByte(int32_t value) {
  if (growable) Grow(1);
  if (IsOverrun()) return;
  uint8_t b = uint8_t(uint32_t(value) & 0xff);
  Put(&b, 1);
}

void BYTESTREAM::WriteBytes(const void* bytes, int32_t n) {
  if (n <= 0) return;
  if (growable) Grow(uint32_t(n));
  Put(static_cast<const uint8_t*>(bytes), n);
}

void BYTESTREAM::WriteInt(int32_t value) {
  uint8_t code[5];
  int n = EncodeInt(value, code);
  if (growable) Grow(uint32_t(n));
  if (IsOverrun()) return;
  Put(code, n);
}

void BYTESTREAM::WriteString(const char* text) {
  size_t length = text ? std::strlen(text) : 0;
  // A string longer than a stream can hold is written as far as the length
  // field allows; such strings do not occur in the model.
  int32_t n = int32_t(std::min<size_t>(length, std::numeric_limits<int32_t>::max()));
  WriteInt(n);
  if (n > 0) WriteBytes(text, n);
}

uint8_t BYTESTREAM::ReadByteAtEnd() {
  if (IsOverrun()) return 0;
  if (used >= Capacity()) {
    used = Capacity() + 1;
    return 0;
  }
  return start[used++];
}

void BYTESTREAM::ReadBytes(void* destination, int32_t n) {
  if (n <= 0 || IsOverrun()) return;
  if (destination && used + n <= Capacity()) std::memcpy(destination, start + used, size_t(n));
  used = std::min(used + n, kUsedLimit);
}

int32_t BYTESTREAM::ReadLongerInt() {
  if (IsOverrun()) return 0;
  int32_t b0 = ReadByte();
  if (IsOverrun()) return 0;
  if (b0 < 32) return b0;
  if (b0 <= 246) return b0 - 139;
  if (b0 <= 254) {
    int32_t b1 = ReadByte();
    if (IsOverrun()) return 0;
    if (b0 <= 250) return (b0 - 247) * 256 + b1 + 108;
    return -(b0 - 251) * 256 - b1 - 108;
  }
  if (used + 4 > Capacity()) {
    used += 4;
    return 0;
  }
  const uint8_t* p = start + used;
  uint32_t u = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  used += 4;
  return int32_t(u);
}

void BYTESTREAM::ReadString(char* buffer, int32_t maxChars) {
  if (buffer && maxChars >= 0) std::memset(buffer, 0, size_t(maxChars) + 1);
  int32_t n = ReadInt();
  if (n <= 0) return;
  // Copy only what lies within the data; the rest of a cut or truncated
  // string is skipped, and a truncated one overruns the stream.
  int64_t copy = std::min<int64_t>({n, buffer ? std::max(maxChars, 0) : 0, GetRemaining()});
  if (copy > 0) std::memcpy(buffer, start + used, size_t(copy));
  used = std::min(used + n, kUsedLimit);
}
