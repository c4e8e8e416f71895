// The metrics window's sample list reader on hostile bytes: every line it
// keeps is a non-empty piece of the input without a line end, at most
// 8,191 bytes, and the lines appear in the input in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "views/metrics/metrics_bar_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  for (const std::string& line : ReadSampleLines(bytes)) {
    if (line.empty() || line.size() > 8191 || line.find('\n') != std::string::npos) std::abort();
    const size_t at = bytes.find(line, from);
    if (at == std::string_view::npos) std::abort();
    from = at + line.size();
  }
  (void)ParseBarSizeText(bytes);
  return 0;
}
