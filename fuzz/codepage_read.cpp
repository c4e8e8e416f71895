// The code page file reader on hostile bytes: names and groups stay within
// their fields, sub-tables are unique per lead value and values stay within
// the Unicode code space.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/data/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA_LINES lines;
  lines.file = "fuzz.cpg";
  SplitDataLines(data, size, CODEPAGE_MAX_LINE, lines, nullptr);
  CODEPAGE page;
  if (!page.ReadLines(lines, nullptr)) return 0;
  if (std::strlen(page.name) > 79 || std::strlen(page.group) > 63) std::abort();
  for (int32_t i = 0; i < page.sub_tables.count; ++i) {
    const int32_t* sub = page.sub_tables.data[i];
    if (page.SubTableIndex(sub[0]) != i || sub[0] < 1 || sub[0] > 0xFFFF) std::abort();
    for (int32_t b = 1; b < 257; ++b)
      if (sub[b] < -1 || sub[b] > UNICODE_MAX_VALUE) std::abort();
  }
  for (int32_t b = 1; b < 257; ++b)
    if (page.table[b] < -1 || page.table[b] > UNICODE_MAX_VALUE) std::abort();
  return 0;
}
