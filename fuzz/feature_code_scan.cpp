// The OpenType panel's scanners over arbitrary bytes: the tag a block
// names, the word at every position of a line, the search, and the colour
// runs of each line. Every answer must lie inside the text it came from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "panels/feature_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string tag;
  if (FeatureTagOfText(text, &tag)) {
    if (tag.empty() || tag.size() > 4 || text.find(tag) == std::string::npos) std::abort();
  }

  // The first line's last word is the text searched for.
  const std::string_view all(text);
  const std::string_view line = all.substr(0, std::min(all.find('\n'), all.size()));
  std::string word;
  for (int32_t at = -1; at <= int32_t(line.size()); ++at) {
    int32_t start = -1;
    const std::string w = WordAtPosition(line, at, &start);
    if (w.empty()) continue;
    if (start < 0 || size_t(start) + w.size() > line.size() || line.substr(size_t(start), w.size()) != w ||
        at < start || at > start + int32_t(w.size()))
      std::abort();
    word = w;
    (void)IsReservedKeyword(w);
  }
  for (uint32_t flags : {0u, kFindMatchCase, kFindWholeWord, kFindMatchCase | kFindWholeWord}) {
    const int32_t found = FindInCode(all, word, flags);
    if (found >= 0 && (word.empty() || size_t(found) + word.size() > all.size())) std::abort();
    if (found >= 0 && (flags & kFindMatchCase) && all.substr(size_t(found), word.size()) != word) std::abort();
  }

  size_t from = 0;
  while (from <= all.size()) {
    const size_t end = std::min(all.find('\n', from), all.size());
    const std::string_view one = all.substr(from, end - from);
    std::vector<RichColorRun> runs;
    ColorFeatureCodeLine(one, &runs);
    int32_t last = 0;
    for (const RichColorRun& r : runs) {
      if (r.start < last || r.length <= 0 || size_t(r.start) + size_t(r.length) > one.size()) std::abort();
      last = r.start + r.length;
    }
    from = end + 1;
  }
  return 0;
}
