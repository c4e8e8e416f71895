// The stored hinting program reader on hostile bytes: whatever it reads is
// written back and read again to the same commands.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/glyph/glyph_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  STORED_PROGRAM program;
  program.Read(data, int32_t(size), 7);
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block(program.Write(length));
  if ((block == nullptr) != (program.commands.count == 0)) std::abort();
  STORED_PROGRAM again;
  again.Read(block.get(), length, 0);
  if (again.commands.count != program.commands.count) std::abort();
  for (int32_t i = 0; i < program.commands.count; i++) {
    const STORED_COMMAND& a = program.commands.data[i];
    const STORED_COMMAND& b = again.commands.data[i];
    if (a.code != b.code || a.paramCount != b.paramCount ||
        std::memcmp(a.params, b.params, sizeof(int32_t) * size_t(a.paramCount)) != 0)
      std::abort();
  }
  return 0;
}
