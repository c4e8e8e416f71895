// ReadPFM on hostile bytes: pairs point inside the record, and the record
// writes out again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/metrics_data.h"
#include "model/base/read_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  METRICS_DATA record;
  // Every run starts from the same cleared encoding holding just the names at codes 65 and 86.
  record.encoding.Reset();
  record.encoding.SetName(65, "A");
  record.encoding.SetName(86, "V");
  READ_ERROR error;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int32_t result = ReadPFMBytes(record, bytes, &error);
  // A result of 1 must come with a recorded error.
  if (result == 1 && !error.IsSet()) std::abort();
  if (record.chars.size() > 256) std::abort();
  // Each pair's right index must lie in [0, chars.size()); with three chars only 0, 1 or 2 pass.
  for (const auto& c : record.chars)
    for (const CHAR_METRICS::KERN& k : c->kerning)
      if (k.right < 0 || size_t(k.right) >= record.chars.size()) std::abort();
  std::string out;
  (void)FormatPFM(record, 0, out);
  return 0;
}
