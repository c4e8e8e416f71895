// "QV Component" and "QV Components" blocks from any process (the first
// byte picks the form): refused with the output untouched, or read into
// entries within the block's limits that write back to a block reading
// the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/glyph/clipboard_blocks.h"
#include "model/outline/contour.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const bool plural = (data[0] & 1) != 0;
  COMPONENT_BLOCK block;
  block.units = -1;
  READ_ERROR error;
  if (!ReadComponentBlock(data + 1, size - 1, plural, block, &error)) {
    Check(block.units == -1 && block.entries.empty());
    Check(error.IsSet());
    return 0;
  }
  Check(block.units >= kClipboardUnitsMin && block.units <= kClipboardUnitsMax);
  Check(plural || block.entries.size() == 1);
  for (const COMPONENT_BLOCK_ENTRY& e : block.entries) {
    Check(e.name.size() <= size_t(kComponentNameMax));
    Check(e.outline != nullptr && e.outline->masterCount == block.masters);
    for (int32_t m = 0; m < block.masters; m++) Check(std::isfinite(e.record.scale[m].x) && std::isfinite(e.record.scale[m].y));
  }
  // A name cut to its kept length writes back shorter: compare what reads.
  const std::vector<uint8_t> again = WriteComponentBlock(block, plural);
  COMPONENT_BLOCK second;
  Check(ReadComponentBlock(again.data(), again.size(), plural, second, nullptr));
  Check(second.entries.size() == block.entries.size() && second.masters == block.masters);
  Check(WriteComponentBlock(second, plural) == again);
  return 0;
}
