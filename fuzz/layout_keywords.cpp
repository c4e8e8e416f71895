// Loads arbitrary bytes as the layout keyword file: no read may leave its
// bounds, every record's name is terminated within its 64 bytes, and a name
// lookup of each record's tag answers a terminated name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/layout/layout_keywords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // An exact-size copy, so that a read past the length is caught.
  std::vector<char> input(data, data + size);
  LayoutKeywords().RemoveAll();
  LAYOUT_TEXT_SOURCE source(input.data(), input.size());
  InitLayoutKeywords(source);
  const EXARRAY<LAYOUT_KEYWORD>& table = LayoutKeywords();
  for (int32_t i = 0; i < table.count; i++) {
    const LAYOUT_KEYWORD& record = table.data[i];
    if (record.kind < 1 || record.kind > 3) std::abort();
    if (std::memchr(record.name, 0, sizeof record.name) == nullptr) std::abort();
    char name[10];
    if (!GetLayoutTagName(record.tag, record.kind, name, sizeof name)) std::abort();
    if (std::strlen(name) > 9) std::abort();
  }
  LayoutKeywords().RemoveAll();
  return 0;
}
