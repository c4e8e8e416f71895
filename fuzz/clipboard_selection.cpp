// "QV Glyph Selection" blocks as another process may have put them on the
// clipboard: refused with the output untouched, or read into an outline
// that writes back to a block reading the same.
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
  if (size > (1u << 20)) return 0;
  SELECTION_BLOCK block;
  block.master = 12345;
  READ_ERROR error;
  if (!ReadSelectionBlock(data, size, block, &error)) {
    Check(block.outline == nullptr && block.master == 12345);
    Check(error.IsSet());
    return 0;
  }
  Check(block.outline != nullptr);
  const std::vector<uint8_t> again = WriteSelectionBlock(*block.outline, block.master);
  Check(!again.empty());
  SELECTION_BLOCK second;
  Check(ReadSelectionBlock(again.data(), again.size(), second, nullptr));
  Check(second.master == block.master && second.outline->nodeCount == block.outline->nodeCount &&
        second.outline->masterCount == block.outline->masterCount);
  Check(WriteSelectionBlock(*second.outline, second.master) == again);
  return 0;
}
