// The groups file reader on hostile bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/data/glyph_data_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA_LINES lines;
  lines.file = "fuzz.txt";
  // The lines are split with the table's line-length limit; the name set on lines.file goes with
  // them.
  SplitDataLines(data, size, DATA_TABLE_MAX_LINE, lines, nullptr);
  GLYPH_GROUPS table;
  if (!table.Parse(lines, nullptr)) return 0;
  for (int32_t g = 0; g < table.groups.count; ++g) {
    const EXARRAY<char*>* group = table.groups.data[g];
    // Each parsed group needs a first member, and looking it up must set a non-negative position
    // and give no index above g.
    if (group->count < 1) std::abort();
    int32_t pos = -1;
    if (table.FindGroup(group->data[0], &pos) > g || pos < 0) std::abort();
  }
  return 0;
}
