// A toolbar's stored buttons from the profile: refused, or read into
// buttons whose stored form reads back to the same buttons.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/toolbar.h"
#include "ui/qv_toolbar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (RegisterProgramToolBarButtons(), true);
  (void)registered;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  CToolBar bar;
  if (!bar.LoadButtons(bytes)) {
    if (bar.GetCount() != 0) std::abort();  // a refusal changes nothing
    return 0;
  }
  std::string stored = bar.SaveButtons();
  CToolBar again;
  if (!again.LoadButtons(stored) || again.SaveButtons() != stored) std::abort();
  return 0;
}
