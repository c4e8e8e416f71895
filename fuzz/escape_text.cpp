// Profile texts stored with escapes: any bytes unescaped into a bounded
// 16-bit target, and the result escaped again into a bounded 8-bit one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/text/escape_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // stops at the first 0 as stored texts do
  for (int32_t most : {0, 7, 256}) {
    std::vector<char16_t> wide(static_cast<size_t>(most) + 1);
    int32_t n = UnescapeText(text.c_str(), wide.data(), most);
    if (n < 0 || n > most || wide[size_t(n)] != 0) __builtin_trap();
    for (int32_t size8 : {1, 9, 2048}) {
      std::vector<char> narrow(static_cast<size_t>(size8));
      int32_t length = EscapeText(wide.data(), narrow.data(), size8);
      if (length < 0 || length >= size8 || narrow[size_t(length)] != 0) __builtin_trap();
    }
  }
  return 0;
}
