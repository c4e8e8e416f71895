/*
 * Classifies characters: single bytes by their ASCII ranges, and code points by a binary search
 * over the included tables of inclusive ranges. The search only holds if each table is sorted and
 * its ranges do not overlap.
 */
#include "model/text/char_classes.h"

#include <algorithm>
#include <iterator>

namespace {

struct CHAR_CLASS_RANGE {
  uint32_t first;
  uint32_t last;
};

#include "model/text/char_class_table.inc"

template <size_t N>
bool InRanges(const CHAR_CLASS_RANGE (&table)[N], int64_t codePoint) {
  // Negative values and values above 0x10FFFF belong to no class.
  if (codePoint < 0 || codePoint > 0x10FFFF) return false;
  const uint32_t cp = uint32_t(codePoint);
  // The first range whose last code point is not below cp.
  const CHAR_CLASS_RANGE* it = std::lower_bound(
      std::begin(table), std::end(table), cp,
      [](const CHAR_CLASS_RANGE& r, uint32_t value) { return r.last < value; });
  // With ranges 0x41..0x5A and 0x61..0x7A, 0x5F lands on the second range but lies below its first
  // code point, so it is not in the class.
  return it != std::end(table) && it->first <= cp;
}

}  // namespace

bool IsUpperChar(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerChar(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool IsDigitChar(uint8_t c) { return c >= '0' && c <= '9'; }

bool IsUpperWide(int64_t codePoint) { return InRanges(kUpperRanges, codePoint); }
bool IsLowerWide(int64_t codePoint) { return InRanges(kLowerRanges, codePoint); }
bool IsDigitWide(int64_t codePoint) { return InRanges(kDigitRanges, codePoint); }

const char* CharClassUnicodeVersion() { return QUORVIN_CHAR_CLASS_UNICODE_VERSION; }
