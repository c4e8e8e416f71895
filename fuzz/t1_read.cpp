// Whole Type 1 font programs from outside (PFB or PFA, the first two bytes
// decide) through the reader, and the names-only read of the file list.
// Nothing may crash or leak; a font made is deleted.
#include <cstdint>
#include <memory>

#include "formats/truetype/ttf_file.h"
#include "formats/type1/t1_reader.h"
#include "model/font/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  {
    TTF_FILE_RAM in(static_cast<const void*>(bytes), static_cast<int32_t>(size));
    T1_READER reader(&in);
    FONT* font = nullptr;
    READ_ERROR reason;
    std::vector<std::string> dropped;
    reader.ReadFont(&font, nullptr, &reason, &dropped);
    delete font;
  }
  TTF_FILE_RAM in(static_cast<const void*>(bytes), static_cast<int32_t>(size));
  T1_READER reader(&in);
  char name[64];
  reader.ReadNames(name, sizeof name);
  return 0;
}
