// The quick save's identity reader on hostile bytes: it either hands back
// the whole input as the identity, or refuses it with the fault's byte in
// the input and the identity as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/base/read_error.h"
#include "views/metrics/quick_save_identity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string identity = "before";
  READ_ERROR error;
  if (ParseQuickSaveIdentity(bytes, &identity, &error)) {
    if (identity != bytes || error.IsSet() || identity.find('\0') != std::string::npos) std::abort();
  } else if (identity != "before" || error.code != kReadErrorBadData || error.offset < 0 ||
             size_t(error.offset) > bytes.size()) {
    std::abort();
  }
  return 0;
}
