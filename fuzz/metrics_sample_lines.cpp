// The metrics window's sample list reader and Load Text's line reader on
// hostile bytes: every line kept is a non-empty piece of the input without
// a line end, within the length limit, the lines appear in the input in
// order, and Load Text keeps at most its number of lines and names a cut
// line only when it kept one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "views/metrics/metrics_bar_text.h"

namespace {

void CheckLines(std::string_view bytes, const std::vector<std::string>& lines, size_t limit) {
  size_t from = 0;
  for (const std::string& line : lines) {
    if (line.empty() || line.size() > limit || line.find('\n') != std::string::npos) std::abort();
    const size_t at = bytes.find(line, from);
    if (at == std::string_view::npos) std::abort();
    from = at + line.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckLines(bytes, ReadSampleLines(bytes), 8191);
  int32_t cut = -1;
  const std::vector<std::string> loaded = ReadTextLines(bytes, 16, 8, &cut);
  CheckLines(bytes, loaded, 16);
  if (loaded.size() > 8 || cut < 0 || (cut > 0 && (loaded.empty() || loaded.back().size() != 16))) std::abort();
  (void)ParseBarSizeText(bytes);
  return 0;
}
