// Line-end detection and conversion and character-set descriptions on
// arbitrary bytes: the first byte picks the new line end, the rest is the
// text. The conversion keeps every byte that is not a line end, in order,
// and a description never writes past its capacity.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/text/line_separators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 16)) return 0;
  static const char* const kEnds[] = {"", "\n", "\r\n", "\r", "\n\r\n"};
  const char* to = kEnds[data[0] % 5];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();  // the text ends at its first NUL

  FindLineSeparator finder(text.c_str());
  const char* found = finder.Detect();
  if (found == nullptr || std::strlen(found) > 14) std::abort();

  auto converted = ConvertLineSeparators(text.c_str(), to);
  if (converted == nullptr) std::abort();
  std::string kept, expected;
  for (const char* p = converted.get(); *p != 0; p++)
    if (*p != '\r' && *p != '\n') kept += *p;
  for (char c : text)
    if (c != '\r' && c != '\n') expected += c;
  if (kept != expected) std::abort();

  const int32_t capacity = int32_t(data[0]);
  std::vector<char> out(size_t(capacity) + 1, 'Z');
  const int32_t n = ExpandCharacterSet(out.data(), capacity, text.c_str());
  if (out[size_t(capacity)] != 'Z') std::abort();
  if (capacity > 0 && std::strlen(out.data()) >= size_t(capacity)) std::abort();
  if (n >= 0 && size_t(n) != std::strlen(out.data())) std::abort();
  return 0;
}
