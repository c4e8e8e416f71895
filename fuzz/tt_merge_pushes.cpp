// Instruction bytes of any kind through the push merger: pushes cut short
// leave the program as it was, and a merged program merges to itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/hinting/tt_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  TT_PROGRAM program;
  program.SetBytes(data, int32_t(size));
  const std::vector<uint8_t> before = program.GetBytes();
  const int32_t result = program.MergePushes();
  if (result != 0) {
    if (program.GetBytes() != before) __builtin_trap();
    return 0;
  }
  const std::vector<uint8_t> merged = program.GetBytes();
  if (merged == before && size != 0) return 0;  // 256 or more values
  if (program.MergePushes() != 0 || program.GetBytes() != merged) __builtin_trap();
  return 0;
}
