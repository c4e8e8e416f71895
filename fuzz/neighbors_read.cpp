// The neighbors file reader on hostile bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/data/glyph_data_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA_LINES lines;
  lines.file = "fuzz.txt";
  SplitDataLines(data, size, DATA_TABLE_MAX_LINE, lines, nullptr);
  NEIGHBORS_TABLE table;
  if (!table.Parse(lines, nullptr)) return 0;
  std::string text = table.Format();
  DATA_LINES again;
  again.file = "again";
  SplitDataLines(reinterpret_cast<const uint8_t*>(text.data()), text.size(), DATA_TABLE_MAX_LINE, again, nullptr);
  NEIGHBORS_TABLE back;
  // Reading what was written gives the same rows, so the text stays the same.
  if (!back.Parse(again, nullptr) || back.Format() != text) std::abort();
  return 0;
}
