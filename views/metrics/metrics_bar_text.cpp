#include "views/metrics/metrics_bar_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace {

// The longest sample line kept (the reading buffer less its end mark).
constexpr size_t kSampleLineLimit = 8191;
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

std::vector<std::string> ReadSampleLines(std::string_view bytes) {
  return ReadTextLines(bytes, kSampleLineLimit, SIZE_MAX, nullptr);
}

std::vector<std::string> ReadTextLines(std::string_view bytes, size_t lineLimit, size_t maxReads, int32_t* cutLine) {
  std::vector<std::string> lines;
  if (cutLine != nullptr) *cutLine = 0;
  size_t at = 0, reads = 0;
  while (at < bytes.size() && reads < maxReads) {
    size_t end = bytes.find('\n', at);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = last ? bytes.size() : end + 1;
    ++reads;
    if (line.size() > lineLimit) {
      lines.emplace_back(line.substr(0, lineLimit));
      if (cutLine != nullptr) *cutLine = int32_t(std::min<size_t>(reads, INT32_MAX));
      break;
    }
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}
