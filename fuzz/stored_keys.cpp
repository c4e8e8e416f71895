// A frame's keys from the profile: refused, or read into keys that write
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/keyboard_customize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<ACCEL> keys{ACCEL{1, 2, 3}};
  if (!ParseStoredAccelerators(bytes, &keys)) {
    if (keys.size() != 1 || keys[0].cmd != 3) std::abort();  // a refusal changes nothing
    return 0;
  }
  if (FormatStoredAccelerators(keys) != bytes) std::abort();
  return 0;
}
