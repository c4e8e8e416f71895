// Parses arbitrary bytes as feature-file text. Once written out and read
// back, the text must be stable: writing and reading again changes nothing.
// (The first pass may still lose control characters at the ends of texts.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/layout/ot_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // An exact-size copy, so that a read past the length is caught.
  std::vector<char> input(data, data + size);
  OT_DATA first;
  ParseFeatureText(&first, input.data(), int32_t(input.size()));
  std::string written;
  first.WriteFeaturesWithTag(written, "");
  OT_DATA second;
  ParseFeatureText(&second, written.data(), int32_t(written.size()));
  std::string again;
  second.WriteFeaturesWithTag(again, "");
  OT_DATA third;
  ParseFeatureText(&third, again.data(), int32_t(again.size()));
  std::string last;
  third.WriteFeaturesWithTag(last, "");
  if (last != again) std::abort();
  return 0;
}
