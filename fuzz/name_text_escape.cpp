// A name record's text as a field shows it (escaped) reads back into the
// same text: any 16-bit text without a zero, on the Macintosh and the other
// platforms; then any bytes read as a field's text and shown again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/font/name_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint16_t pid = data[0] & 1 ? 1 : 3;
  std::u16string text;
  for (size_t i = 1; i + 1 < size; i += 2) {
    const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
    if (c != 0) text.push_back(c);
  }
  NAME_RECORD record;
  record.pid = pid;
  if (!text.empty()) {
    record.name = new char16_t[text.size() + 1];
    std::copy(text.begin(), text.end(), record.name);
    record.name[text.size()] = 0;
  }
  NAME_RECORD back;
  back.pid = pid;
  back.SetString(record.EscapedText().c_str());
  if (!back.Equals(record)) __builtin_trap();
  // Any field text: read, shown, read again gives the same record.
  std::string field(reinterpret_cast<const char*>(data + 1), size - 1);
  NAME_RECORD once;
  once.pid = pid;
  once.SetString(field.c_str());
  NAME_RECORD twice;
  twice.pid = pid;
  twice.SetString(once.EscapedText().c_str());
  if (!twice.Equals(once)) __builtin_trap();
  return 0;
}
