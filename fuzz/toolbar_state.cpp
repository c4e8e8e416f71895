// A toolbar's place from the profile: refused, or read into a state that
// writes back to the same bytes (the older, shorter form: to the same
// state).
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
  // The current form writes back to the same bytes; the older one (without
  // the labels) reads back to the same state.
  const std::string written = FormatToolBarState(state);
  TOOLBAR_STATE again;
  if (!ParseToolBarState(written, &again) || FormatToolBarState(again) != written) std::abort();
  if (bytes.size() == written.size() ? written != bytes : state.textLabels) std::abort();
  return 0;
}
