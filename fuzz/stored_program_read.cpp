// The stored hinting program reader on hostile bytes: whatever it reads is
// written back and read again to the same commands, and survives a
// renumbering of its points.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/glyph/glyph_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  TTH_BASIC_INTERPRETER program;
  program.ReadProgram(data, int32_t(size), 7);
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block(program.WriteProgram(length));
  if ((block == nullptr) != program.commands.empty()) std::abort();
  TTH_BASIC_INTERPRETER again;
  again.ReadProgram(block.get(), length, 0);
  if (again.commands.size() != program.commands.size()) std::abort();
  for (size_t i = 0; i < program.commands.size(); i++) {
    const TTH_COMMAND& a = *program.commands[i];
    const TTH_COMMAND& b = *again.commands[i];
    if (a.code != b.code || a.paramCount != b.paramCount ||
        std::memcmp(a.params, b.params, sizeof(int32_t) * size_t(a.paramCount)) != 0)
      std::abort();
  }
  // The renumbering a node edit makes, driven by the first bytes: a whole
  // program or none comes out, never one that reads differently.
  if (size >= 2 && block != nullptr) {
    const int32_t first = data[0], count = data[1] % 8 + 1;
    TTH_BASIC_INTERPRETER::Rewrite(block, length, [&](TTH_EMPTY_COMMAND& command) {
      return data[0] & 1 ? command.OnPointsDeleted(first, count)
                         : (command.OnPointsInserted(first, count), 0);
    });
    if ((block == nullptr) != (length == 0)) std::abort();
  }
  return 0;
}
