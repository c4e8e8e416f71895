// A clipboard block of one of the program's formats, as another process
// may have put it there: either refused or exactly its declared bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string framed(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> out{1, 2, 3};
  if (!UnframeClipboardBlock(framed, out)) {
    if (out != std::vector<uint8_t>{1, 2, 3}) std::abort();  // a refusal changes nothing
    return 0;
  }
  if (out.size() + 4 != size || FrameClipboardBlock(out.data(), out.size()) != framed) std::abort();
  return 0;
}
