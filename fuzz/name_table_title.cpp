// The first line of a glyph-name table file the Options dialog lists: no
// title, or a title that is the end of the line, begins with no blank and
// is not empty.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogs/options/name_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string title = NameTableTitle(line);
  if (title.empty()) return 0;
  const std::string_view read = line.substr(0, 511);
  if (title.size() >= read.size() || read.substr(read.size() - title.size()) != title) std::abort();
  if (title[0] == ' ' || title[0] == '\t') std::abort();
  if (read.substr(0, 19) != "%%QUORVIN NAMETABLE") std::abort();
  return 0;
}
