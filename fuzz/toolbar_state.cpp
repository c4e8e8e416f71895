// A toolbar's place from the profile: refused, or read into a state that
// writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/toolbar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  TOOLBAR_STATE state;
  state.place = POINT{7, 9};
  if (!ParseToolBarState(bytes, &state)) {
    if (state.place.x != 7 || state.place.y != 9) std::abort();
    return 0;
  }
  if (FormatToolBarState(state) != bytes) std::abort();
  return 0;
}
