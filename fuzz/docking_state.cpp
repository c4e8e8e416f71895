// A docking pane's state from the profile: refused, or read into values
// that write back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/docking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  PANE_STATE state;
  if (!ParsePaneState(bytes, state)) return 0;
  if (FormatPaneState(state) != bytes) std::abort();
  if (state.thickness < 1 || state.floatRect.right <= state.floatRect.left) std::abort();
  return 0;
}
