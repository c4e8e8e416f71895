// Decodes arbitrary text as a name record's escapes on each platform, then
// reads it back through every output of the record. Nothing may be read or
// written outside the buffers, and the stored text must hold no zero.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/font/name_record.h"
#include "model/font/tt_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  uint16_t pid = data[0] % 4;
  int32_t outSize = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  NAME_RECORD r;
  r.pid = pid;
  r.SetString(text.c_str());
  int32_t length = r.Length();
  if (r.name != nullptr && length == 0) std::abort();  // empty texts are held as none
  if (length > int32_t(text.size())) std::abort();      // escapes never grow the text

  std::vector<char> narrow(size_t(outSize) + 1, 'x');
  int32_t written = r.GetString(narrow.data(), outSize);
  if (written > outSize) std::abort();
  std::vector<char16_t> wide(size_t(outSize) + 1, u'x');
  r.GetText(wide.data(), outSize);

  NAME_RECORD copy(r);
  if (!copy.Equals(r)) std::abort();

  TT_INFO info;
  info.SetName(pid, 1, 1033, 4, text.c_str());
  info.SetName(pid, 1, 1033, 4, text.c_str());
  if (info.fontnames.count > 1) std::abort();
  return 0;
}
