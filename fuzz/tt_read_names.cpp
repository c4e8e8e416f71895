// The open dialog's name readers over font bytes from outside: the display
// name and the copyright notice, into buffers of a few sizes.
#include <cstdint>
#include <cstring>

#include "formats/truetype/tt_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  for (int32_t capacity : {1, 8, 256}) {
    TTF_FILE_RAM in(static_cast<const void*>(bytes), static_cast<int32_t>(size));
    TT_IMPORTER importer(&in);
    char name[256];
    if (importer.ReadNames(name, capacity) && std::strlen(name) >= size_t(capacity)) __builtin_trap();
    if (importer.ReadCopyright(name, capacity) && std::strlen(name) >= size_t(capacity)) __builtin_trap();
  }
  return 0;
}
