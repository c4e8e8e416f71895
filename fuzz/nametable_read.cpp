// Reads arbitrary bytes as a name table file. A refused file must leave the
// table as it was; an accepted one must answer its lookups within bounds and
// name every code it lists.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/text/nametable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const char kFirst[] = "%%QUORVIN NAMETABLE\n0x41 A\n";
  NAMETABLE table;
  if (!table.ReadText(reinterpret_cast<const uint8_t*>(kFirst), sizeof kFirst - 1)) std::abort();
  NAMETABLE_READ_REPORT report;
  if (!table.ReadText(data, size, &report)) {
    if (report.error.empty() || table.entries.count != 1 || table.FindName("A") != 0) std::abort();
    return 0;
  }
  if (table.by_name.count != table.entries.count) std::abort();
  char buffer[4096];
  EXARRAY<int32_t> codes;
  for (int32_t i = 0; i < table.entries.count; ++i) {
    const NAMETABLE_ENTRY& e = table.entries.data[i];
    if (e.code < 0 || e.code > 0x10FFFF || e.name == nullptr || e.name[0] == 0) std::abort();
    if (std::strlen(e.name) > 2047) std::abort();
    if (table.UnicodesOfName(e.name, &codes) < 1) std::abort();
    if (!table.UnicodeToName(buffer, sizeof buffer, e.code) && e.code != 0xFFFF) std::abort();
  }
  return 0;
}
