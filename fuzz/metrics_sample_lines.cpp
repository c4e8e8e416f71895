// The metrics window's sample list reader and Load Text's line reader on
// hostile bytes: every line kept is a non-empty piece of the input without
// a line end, within the length limit, in the input's order, Load Text
// keeps at most its number of lines, and an over-long line is cut to the
// limit, ends the reading and is named (its line and first byte).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/base/read_error.h"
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

void CheckReading(std::string_view bytes, size_t limit, size_t maxReads) {
  const std::vector<std::string> before{"before"};
  std::vector<std::string> lines = before;
  READ_ERROR error;
  const bool read = limit == kSampleLineLimit ? ReadSampleLines(bytes, &lines, &error)
                                              : ReadTextLines(bytes, limit, maxReads, 1, &lines, &error);
  if (!read || lines.size() > maxReads) std::abort();
  CheckLines(bytes, lines, limit);
  if (!error.IsSet()) return;
  // A cut names a line, begins at a line's start and that line, as read,
  // is longer than the limit; its first bytes are the last line kept.
  if (error.code != kReadErrorBadData || error.part != kReadPartLine || error.record < 1 || error.offset < 0 ||
      size_t(error.offset) > bytes.size() || lines.empty() || lines.back().size() != limit)
    std::abort();
  if (error.offset > 0 && bytes[size_t(error.offset) - 1] != '\n') std::abort();
  std::string_view line = bytes.substr(size_t(error.offset));
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() <= limit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckReading(bytes, kSampleLineLimit, SIZE_MAX);
  CheckReading(bytes, 16, 8);
  (void)ParseBarSizeText(bytes);
  return 0;
}
