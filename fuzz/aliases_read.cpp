// The aliases file reader on hostile bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/data/glyph_data_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA_LINES lines;
  lines.file = "fuzz.txt";
  SplitDataLines(data, size, DATA_TABLE_MAX_LINE, lines, nullptr);
  ALIAS_TABLE table;
  if (!table.Parse(lines, nullptr)) return 0;
  // Every kept pair must have both texts, and looking up a pair's name must never find an entry
  // after that pair.
  for (int32_t i = 0; i < table.pairs.count; ++i)
    if (!table.pairs.data[i].name || !table.pairs.data[i].alias || table.FindAlias(table.pairs.data[i].name, 0) > i)
      std::abort();
  return 0;
}
