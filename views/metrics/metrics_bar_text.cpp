#include "views/metrics/metrics_bar_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <utility>

#include "model/base/read_error.h"

namespace {

constexpr uint32_t kReasonSampleLineTooLong = 65248;  // "the line is longer than 8,191 characters"
// The most of the size box's text that is read.
constexpr size_t kSizeTextLimit = 62;

}  // namespace

int32_t ParseBarSizeText(std::string_view text) {
  text = text.substr(0, kSizeTextLimit);
  if (text.size() == 4 && std::equal(text.begin(), text.end(), "auto", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
      }))
    return -1;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
  }
  return int32_t(value);
}

bool ReadSampleLines(std::string_view bytes, std::vector<std::string>* lines, READ_ERROR* error) {
  return ReadTextLines(bytes, kSampleLineLimit, SIZE_MAX, kReasonSampleLineTooLong, lines, error);
}

bool ReadTextLines(std::string_view bytes, size_t lineLimit, size_t maxReads, uint32_t tooLong,
                   std::vector<std::string>* lines, READ_ERROR* error) {
  std::vector<std::string> read;
  size_t at = 0, reads = 0;
  while (at < bytes.size() && reads < maxReads) {
    size_t end = bytes.find('\n', at);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++reads;
    if (line.size() > lineLimit) {
      // The long line is cut to the limit and ends the reading; what was
      // read stays, and the cut is told.
      if (error != nullptr)
        error->Set(kReadErrorBadData, kReadPartLine, int32_t(std::min<size_t>(reads, INT32_MAX)), int64_t(at), -1,
                   tooLong);
      read.emplace_back(line.substr(0, lineLimit));
      break;
    }
    at = last ? bytes.size() : end + 1;
    if (!line.empty()) read.emplace_back(line);
  }
  *lines = std::move(read);
  return true;
}
