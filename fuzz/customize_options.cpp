// The customise dialog's choices from the profile: refused, or read into
// choices that write back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/customize_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  CUSTOMIZE_OPTIONS options;
  options.menuAnimation = 2;
  if (!ParseCustomizeOptions(bytes, &options)) {
    if (options.menuAnimation != 2) std::abort();
    return 0;
  }
  if (FormatCustomizeOptions(options) != bytes) std::abort();
  return 0;
}
