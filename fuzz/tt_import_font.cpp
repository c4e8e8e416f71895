// Whole font files from outside through the TrueType import: the first byte
// chooses the option bits (autohinting aside, which adds no reading), the
// rest is the font. Nothing may crash or leak; a font made is deleted.
#include <cstdint>
#include <memory>

#include "formats/truetype/tt_import.h"
#include "model/font/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint32_t options = (uint32_t(bytes[0]) & ~TTI_AUTOHINT) | (bytes[0] & 1 ? TTI_EUDC : 0);
  TTF_FILE_RAM in(static_cast<const void*>(bytes + 1), static_cast<int32_t>(size - 1));
  TT_IMPORTER importer(&in);
  FONT* font = nullptr;
  importer.ImportFont(&font, nullptr, options);
  delete font;
  return 0;
}
