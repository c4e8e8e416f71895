// Whole font files from outside through the OpenType reader, from memory:
// the first byte chooses the import option bits (autohinting aside, which
// adds no reading; 0 reads the variation tables), the rest is the font.
// Inputs of odd length also read the layout tables into layout data.
// Nothing may crash or leak; every fault ends as a code.
#include <cstdint>
#include <memory>

#include "formats/opentype/otf_font.h"
#include "model/font/font.h"
#include "model/layout/ot_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint32_t flags = (uint32_t(bytes[0]) & ~TTI_AUTOHINT) | (size % 2 != 0 ? TTI_READ_BINARY_OT : 0);
  TTF_FILE_RAM in(static_cast<const void*>(bytes + 1), static_cast<int32_t>(size - 1));
  OT_DATA layout;
  OTF_READER reader;
  reader.layout = &layout;
  auto font = std::make_unique<FONT>();
  READ_ERROR why;
  const int32_t result = reader.Read(&in, font.get(), nullptr, 0, flags, &why);
  // A failure always says where.
  if (result != 0 && !why.IsSet()) __builtin_trap();
  return 0;
}
