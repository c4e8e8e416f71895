// Reads arbitrary bytes as a run of native-file glyph records (current
// records and older glyph groups), as the whole-font reader hands them on.
// Nothing may crash; a run that is accepted must write out, read back and
// write out again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/files/native/glyph_record_run.h"

using glyph_record_run::OwnedList;
using glyph_record_run::ReadAll;

namespace {

std::vector<uint8_t> WriteAll(const GLYPH_LIST& glyphs) {
  std::vector<uint8_t> bytes;
  if (!glyph_record_run::WriteAll(glyphs, false, &bytes)) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  OwnedList first;
  if (!ReadAll(data, size, first.list)) return 0;
  const std::vector<uint8_t> once = WriteAll(first.list);
  if (once.empty()) return 0;  // no glyph record: nothing to read back
  OwnedList second;
  if (!ReadAll(once.data(), once.size(), second.list)) std::abort();
  if (WriteAll(second.list) != once) std::abort();
  return 0;
}
