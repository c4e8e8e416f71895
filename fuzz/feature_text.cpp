// Parses arbitrary bytes as feature-file text, writes what was read and
// reads it again: no read may leave its bounds, and the second reading gives
// the same prefix and the same feature texts (tags and texts) as the first,
// so that the written text is the same too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/layout/ot_data.h"
#include "model/base/strings.h"

namespace {

bool SameData(const OT_DATA& a, const OT_DATA& b) {
  if (!StrEqual(a.prefix_text, b.prefix_text) || a.feature_texts.count != b.feature_texts.count) return false;
  for (int32_t i = 0; i < a.feature_texts.count; i++) {
    const OT_FEATURE_INFO* x = a.feature_texts.data[i];
    const OT_FEATURE_INFO* y = b.feature_texts.data[i];
    if (std::memcmp(x->tag, y->tag, 4) != 0 || !StrEqual(x->text, y->text)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // An exact-size copy, so that a read past the length is caught.
  std::vector<char> input(data, data + size);
  OT_DATA first;
  ParseFeatureText(&first, input.data(), int32_t(input.size()));
  std::string written;
  first.WriteFeaturesWithTag(written, "");
  OT_DATA second;
  ParseFeatureText(&second, written.data(), int32_t(written.size()));
  if (!SameData(first, second)) std::abort();
  std::string again;
  second.WriteFeaturesWithTag(again, "");
  if (again != written) std::abort();
  return 0;
}
