/*
 * Looks up texts by id in a table sorted by id, using binary search, and copies them into caller
 * buffers or fills in their "%s" places.
 */
#include "platform/core/string_table.h"

#include <algorithm>
#include <cstring>

#include "platform/core/string_table_data.h"

// kStringTable must be sorted by ascending id for lower_bound to work. A missing id gives an empty
// view, which looks the same as an empty text; HasString tells the two apart.
std::string_view GetStringText(uint32_t id) {
  const StringTableEntry* end = kStringTable + kStringTableSize;
  const StringTableEntry* it =
      std::lower_bound(kStringTable, end, id, [](const StringTableEntry& e, uint32_t v) { return e.id < v; });
  if (it == end || it->id != id) return {};
  return std::string_view(it->text, it->length);
}

bool HasString(uint32_t id) {
  const StringTableEntry* end = kStringTable + kStringTableSize;
  return std::binary_search(kStringTable, end, StringTableEntry{id, nullptr, 0},
                            [](const StringTableEntry& a, const StringTableEntry& b) { return a.id < b.id; });
}

// With size 4 and the text "hello", it copies "hel", writes the terminator at buffer[3] and
// returns 3.
int32_t LoadString(uint32_t id, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  std::string_view text = GetStringText(id);
  size_t n = std::min(text.size(), size_t(size - 1));
  if (n) std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return int32_t(n);
}

// Only "%s" and "%%" are special; "%d" or a lone '%' at the end is copied as it is. Extra
// arguments are ignored, and "%s of %s" with {"3"} gives "3 of ".
std::string FormatString(uint32_t id, std::initializer_list<std::string_view> args) {
  std::string_view text = GetStringText(id);
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == '%')) {
      if (text[i + 1] == '%')
        out += '%';
      else if (next != args.end())
        out += *next++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
