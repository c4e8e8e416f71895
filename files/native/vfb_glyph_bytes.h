// Little-endian fixed-width values in the native file's byte records.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace vfb_bytes {

// The low `width` bytes of value, least significant first.
inline void PutLe(std::vector<uint8_t>& out, uint64_t value, int32_t width) {
  for (int32_t i = 0; i < width; i++) out.push_back(uint8_t(value >> (8 * i)));
}

inline uint64_t GetLe(const uint8_t* bytes, int32_t width) {
  uint64_t v = 0;
  for (int32_t i = 0; i < width; i++) v |= uint64_t(bytes[i]) << (8 * i);
  return v;
}

inline void PutDouble(std::vector<uint8_t>& out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLe(out, bits, 8);
}

inline double GetDouble(const uint8_t* bytes) {
  const uint64_t bits = GetLe(bytes, 8);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace vfb_bytes
