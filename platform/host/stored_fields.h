// The fields of the host's own stored forms (bar states, buttons, keys in
// the profile): 32-bit little-endian numbers and counted texts, written
// field by field and read back as outside data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline void PutU32(std::string& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xFF);
}

inline void PutText(std::string& out, const std::string& text) {
  PutU32(out, uint32_t(text.size()));
  out += text;
}

// False (and nothing read) when fewer than four bytes are left.
inline bool GetU32(const std::string& in, size_t& at, uint32_t* v) {
  if (in.size() < 4 || at > in.size() - 4) return false;
  uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= uint32_t(static_cast<uint8_t>(in[at + size_t(k)])) << (8 * k);
  at += 4;
  *v = u;
  return true;
}

// A text of at most `limit` bytes that fits in what is left.
inline bool GetText(const std::string& in, size_t& at, size_t limit, std::string* text) {
  uint32_t n = 0;
  size_t start = at;
  if (!GetU32(in, at, &n) || n > limit || n > in.size() - at) {
    at = start;
    return false;
  }
  text->assign(in, at, n);
  at += n;
  return true;
}

// A count of records of at least `leastBytes` each that fits in what is
// left and within `limit`.
inline bool GetCount(const std::string& in, size_t& at, size_t leastBytes, uint32_t limit, uint32_t* count) {
  uint32_t n = 0;
  size_t start = at;
  if (!GetU32(in, at, &n) || n > limit || (leastBytes && n > (in.size() - at) / leastBytes)) {
    at = start;
    return false;
  }
  *count = n;
  return true;
}
