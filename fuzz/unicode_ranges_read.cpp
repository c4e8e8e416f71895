// The Unicode ranges reader on hostile bytes: every range taken is ordered
// and within the code space.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/data/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA_LINES lines;
  lines.file = "fuzz.dat";
  SplitDataLines(data, size, CODEPAGE_MAX_LINE, lines, nullptr);
  EXARRAY<UNICODE_RANGE> ranges;
  ParseUnicodeRanges(lines, ranges, nullptr);
  for (int32_t i = 0; i < ranges.count; ++i) {
    const UNICODE_RANGE& r = ranges.data[i];
    if (r.first < 0 || r.last < r.first || r.last > UNICODE_MAX_VALUE || std::strlen(r.name) > 79) std::abort();
  }
  return 0;
}
