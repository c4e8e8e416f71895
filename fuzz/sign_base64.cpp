// Base64 text, 8-bit and UTF-16, read as the bytes it spells; and the
// time-stamp reply's line reader over the same text.
#include <cstdint>
#include <string>

#include "formats/sign/sign_stream.h"
#include "formats/sign/time_stamp.h"

namespace {
template <typename Stream>
void ReadAll(const uint8_t* bytes, size_t size) {
  sign::MemoryStream source(bytes, int32_t(size));
  Stream in(&source);
  uint8_t b[7];
  try {
    while (!in.AtEnd()) in.Read(b, 1 + int32_t(size % 7));
  } catch (const sign::error&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1 << 20)) return 0;
  ReadAll<sign::Base64InStream>(bytes, size);
  ReadAll<sign::UniBase64InStream>(bytes, size);
  sign::DecodeBase64Text(std::string(reinterpret_cast<const char*>(bytes), size));
  return 0;
}
