// The CFF reader over a bare 'CFF ' table from outside, into a new font.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/opentype/cff_reader.h"
#include "model/font/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FONT font(0);
  CFF_READER reader;
  reader.Read(std::span<const uint8_t>(bytes, size), &font);
  return 0;
}
