// The fixed pairing of AAT feature types and selectors with OpenType
// feature tags, used when morph subtables become OpenType lookups. Tags are
// 32-bit numbers whose most significant byte is the first character.
#pragma once

#include <cstdint>

struct AAT_FEATURE_ROW {
  uint16_t type;
  uint16_t selector;
  uint32_t tag;
  uint32_t flags;  // kAatStylisticSet: the tag is "ss" and two blanks, to be numbered
};

constexpr uint32_t kAatStylisticSet = 1;

// The table, searched in row order.
const AAT_FEATURE_ROW* AATFeatureRows(int32_t* count);
// The tag of the first row of that type and selector, 0 when none.
uint32_t AATFeatureTag(uint16_t type, uint16_t selector);
// The index of the first row of that type and selector, -1 when none.
int32_t AATFeatureIndex(uint16_t type, uint16_t selector);
// The type and selector of the first row carrying the tag; false (both 0)
// when no row does.
bool AATFeatureOfTag(uint32_t tag, uint16_t* type, uint16_t* selector);
