// Reads arbitrary text as a hinting program text file. A refusal before the
// program (results other than 0, -2 and -3) must leave the interpreter as it
// was.
#include <cstdint>
#include <vector>

#include "model/hinting/tth_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  TTH_INTERPRETER in;
  TTH_POINT p;
  p.x = 64;
  p.mode = 0x11;
  in.base_outline = {p};
  in.outline = in.base_outline;
  in.base_hstems = {7};
  const int32_t result = in.LoadFromText(reinterpret_cast<const char*>(data), size);
  if (result != 0 && result != -2 && result != -3) {
    if (in.outline.size() != 1 || in.outline[0].x != 64 || in.base_hstems != std::vector<int32_t>{7} ||
        !in.commands.empty())
      __builtin_trap();
  }
  for (const auto& c : in.commands)
    if (c->paramCount > 6) __builtin_trap();
  return 0;
}
