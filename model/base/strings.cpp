/*
 * Implements the heap string helpers. StrDup makes new[] copies trimmed of trailing control bytes,
 * and StrAssign and StrFree replace or release them with delete[]. The comparisons treat null
 * pointers by fixed rules, StrIEqual folds ASCII letters only, and SplitLines answers views into
 * the caller's text.
 */
#include "model/base/strings.h"

#include <cstring>

namespace {

// Case folding of the "C" locale: only A to Z, whatever the host's locale.
unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

char* StrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) --n;
  if (n == 0) return nullptr;
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}

char* StrAssign(char** target, const char* source) {
  if (!target) return nullptr;
  // The source may be the target's own string: copy before releasing it.
  char* copy = StrDup(source);
  StrFree(target);
  *target = copy;
  return copy;
}

void StrFree(char** target) {
  if (!target) return;
  delete[] *target;
  *target = nullptr;
}

bool StrEqual(const char* a, const char* b) {
  // A null pointer against a non-null empty string is unequal.
  if (!a || !b) return !a && !b;
  return std::strcmp(a, b) == 0;
}

bool StrIEqual(const char* a, const char* b, bool strict) {
  // Not strict, "" matches "Abc", and null matches anything.
  if (!strict && (!a || !b || !*a || !*b)) return true;
  if (!a || !b) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  for (; *p && *q; ++p, ++q)
    if (FoldAscii(*p) != FoldAscii(*q)) return false;
  // Equal only when both strings end together: "ab" against "abc" stops with *q at 'c', so the
  // answer is false.
  return *p == *q;
}

bool MemEqual(const void* a, const void* b, int32_t lengthA, int32_t lengthB) {
  if (lengthA != lengthB) return false;
  if (!a || !b) return !a && !b;
  if (lengthA <= 0) return true;
  return std::memcmp(a, b, size_t(lengthA)) == 0;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // i runs to text.size() inclusive so that a last line without a line end is still taken. For
  // example, "a\r\nb" gives "a" and "b", and the empty span between CR and LF is dropped. The
  // views point into text, which must outlive the vector.
  for (size_t i = 0; i <= text.size(); i++) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}
