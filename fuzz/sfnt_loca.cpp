// The 'loca' table reader over bytes from outside, inside a small font.
#include "fuzz/tt_fuzz_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  return tt_fuzz::FuzzTable("loca", bytes, size);
}
