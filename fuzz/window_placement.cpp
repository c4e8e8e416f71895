// A window placement from the profile: refused, or read into values that
// write back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  WINDOW_PLACEMENT_STATE state;
  if (!ParseWindowPlacement(bytes, state)) return 0;
  if (FormatWindowPlacement(state) != bytes || state.cx <= 0 || state.cy <= 0) std::abort();
  return 0;
}
