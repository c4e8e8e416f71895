// ReadINF on hostile bytes, then the record written as INF.
#include <cstdint>
#include <string>

#include "files/metrics_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  METRICS_DATA record;
  ReadINFBytes(record, std::string(reinterpret_cast<const char*>(data), size));
  (void)FormatINF(record, 2);
  return 0;
}
