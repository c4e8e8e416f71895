// ReadAFM on hostile bytes: whatever it accepts stays within the limits and
// writes out again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/metrics_data.h"
#include "model/base/read_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  METRICS_DATA record;
  READ_ERROR error;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int32_t result = ReadAFMBytes(record, bytes, &error);
  if (result != 0 && !error.IsSet()) std::abort();
  if (int64_t(record.chars.size()) > kMetricsMaxChars) std::abort();
  for (const auto& c : record.chars)
    for (const CHAR_METRICS::KERN& k : c->kerning)
      if (k.right < 0 || size_t(k.right) >= record.chars.size() || k.value == 0) std::abort();
  (void)FormatAFM(record, 2);
  return 0;
}
