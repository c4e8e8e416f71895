// Parses arbitrary bytes as feature-file text, writes it out and reads it
// back: no read may leave its bounds. That the written text is stable for
// every hostile input is not guaranteed yet, so it is not asserted here.
#include <cstdint>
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
  return 0;
}
