// The profile file reader on hostile bytes: it either rejects the text or
// builds a tree that writes out and reads back to the same text.
#include "platform/core/profile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Profile p("/nonexistent-fuzz-folder/");
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!p.Parse(text)) return 0;
  std::string once = p.Serialize();
  Profile q("/nonexistent-fuzz-folder/");
  if (!q.Parse(once) || q.Serialize() != once) std::abort();
  return 0;
}
