/*
 * A single constant table pairs AAT feature types and selectors with OpenType tags and is searched
 * linearly. Every lookup answers with the first matching row, so later duplicates are reachable
 * only through the row array itself. Two feature types each expand to 21 stylistic-set rows that
 * carry the placeholder tag and flag 1.
 */
#include "model/layout/aat_feature_map.h"

namespace {

// The four characters are packed with s[0] in bits 24–31 and s[3] in bits 0–7, matching the tag
// layout described in the header.
constexpr uint32_t T(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}

constexpr uint32_t kSS = T("ss  ");

// Expands to selectors 0 through 20 of one type, all with the same placeholder tag and flag 1.
#define SS_ROWS(type)                                                                                          \
  {type, 0, kSS, 1}, {type, 1, kSS, 1}, {type, 2, kSS, 1}, {type, 3, kSS, 1}, {type, 4, kSS, 1},               \
      {type, 5, kSS, 1}, {type, 6, kSS, 1}, {type, 7, kSS, 1}, {type, 8, kSS, 1}, {type, 9, kSS, 1},           \
      {type, 10, kSS, 1}, {type, 11, kSS, 1}, {type, 12, kSS, 1}, {type, 13, kSS, 1}, {type, 14, kSS, 1},      \
      {type, 15, kSS, 1}, {type, 16, kSS, 1}, {type, 17, kSS, 1}, {type, 18, kSS, 1}, {type, 19, kSS, 1},      \
      {type, 20, kSS, 1}

constexpr AAT_FEATURE_ROW kRows[] = {
    {1, 0, T("rlig"), 0},   {1, 2, T("liga"), 0},  {1, 4, T("dlig"), 0},  {1, 4, T("hlig"), 0},
    {1, 4, T("alig"), 0},   {2, 2, T("isol"), 0},  {3, 4, T("smcp"), 0},  {4, 0, T("vrt2"), 0},
    {4, 0, T("vkna"), 0},   {6, 0, T("tnum"), 0},  {10, 1, T("sups"), 0}, {10, 3, T("sups"), 0},
    {10, 2, T("subs"), 0},  {11, 1, T("frac"), 0}, {14, 4, T("zero"), 0}, {16, 1, T("ornm"), 0},
    SS_ROWS(17),            SS_ROWS(18),           {20, 0, T("trad"), 0}, {20, 0, T("tnam"), 0},
    {20, 1, T("smpl"), 0},  {20, 2, T("jp78"), 0}, {20, 3, T("jp83"), 0}, {20, 4, T("jp90"), 0},
    {21, 0, T("onum"), 0},  {22, 0, T("pwid"), 0}, {22, 2, T("hwid"), 0}, {22, 3, T("fwid"), 0},
    {25, 0, T("fwid"), 0},  {25, 1, T("pwid"), 0}, {26, 0, T("fwid"), 0}, {26, 1, T("pwid"), 0},
    {27, 0, T("ccmp"), 0},  {103, 0, T("hwid"), 0}, {103, 1, T("pwid"), 0}, {103, 3, T("fwid"), 0},
};

#undef SS_ROWS

constexpr int32_t kRowCount = int32_t(sizeof kRows / sizeof kRows[0]);
// The count is 16 single rows, plus 2 × 21 stylistic-set rows, plus 18 single rows; adding or
// removing a row requires changing this number.
static_assert(kRowCount == 76);

}  // namespace

const AAT_FEATURE_ROW* AATFeatureRows(int32_t* count) {
  if (count != nullptr) *count = kRowCount;
  return kRows;
}

int32_t AATFeatureIndex(uint16_t type, uint16_t selector) {
  // The loop also stops at a row with tag 0, and no row here has one. The first match wins, so
  // (20, 0) yields "trad" and never "tnam".
  for (int32_t i = 0; i < kRowCount && kRows[i].tag != 0; i++)
    if (kRows[i].type == type && kRows[i].selector == selector) return i;
  return -1;
}

uint32_t AATFeatureTag(uint16_t type, uint16_t selector) {
  const int32_t i = AATFeatureIndex(type, selector);
  return i >= 0 ? kRows[i].tag : 0;
}

// Lookup is by tag alone: "fwid" gives (22, 3) rather than (25, 0), and the stylistic-set
// placeholder gives (17, 0).
bool AATFeatureOfTag(uint32_t tag, uint16_t* type, uint16_t* selector) {
  for (int32_t i = 0; i < kRowCount && kRows[i].tag != 0; i++) {
    if (kRows[i].tag != tag) continue;
    if (type != nullptr) *type = kRows[i].type;
    if (selector != nullptr) *selector = kRows[i].selector;
    return true;
  }
  // The outputs are zeroed on a miss, so callers may read them without checking the result.
  if (type != nullptr) *type = 0;
  if (selector != nullptr) *selector = 0;
  return false;
}
