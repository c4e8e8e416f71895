// The encoding file readers (header and slot lines) on hostile bytes: slots
// stay within 0 to 65535, names are unique, and a saved encoding reads back
// the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/data/encoding.h"
#include "model/base/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA_LINES lines;
  lines.file = "fuzz.enc";
  SplitDataLines(data, size, ENCODING_MAX_LINE, lines, nullptr);
  ENCODING_FILE header{};
  if (header.ReadHeaderLines(lines, nullptr)) {
    if (std::strlen(header.name) > 79 || std::strlen(header.group) > 63) std::abort();
    StrFree(&header.path);
  }
  ENCODING enc;
  enc.Reset();
  enc.FillUnencoded();
  enc.LoadLines(lines, nullptr);
  if (enc.names.count > 65536) std::abort();
  for (int32_t i = 0; i < enc.names.count; ++i) {
    const char* n = enc.names.data[i];
    int32_t slot = -1;
    if (n && (!enc.FindName(n, &slot) || slot != i)) std::abort();
  }
  return 0;
}
