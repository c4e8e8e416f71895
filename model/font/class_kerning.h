// Class kerning and pair kerning side by side: the flat list of glyph pairs
// that a font's kerning classes and its own pairs make together (the real
// pairs win), the removal of members' pairs that their class already
// covers, and each glyph's role in the kerning classes.
//
// A kerning class is a class with the left or right flag (FONT::GetClassFlags);
// one pair of its key glyph stands for every member.
#pragma once
#include <cstdint>
#include <vector>

#include "model/containers/exarray.h"
#include "model/font/class_flags.h"

class FONT;

struct KERN_PAIR_RECORD {
  int32_t left;
  int32_t right;
  int32_t values[16];  // per master; entries past the font's masters are 0
  int32_t order;       // generation order: larger wins
};

// What the expansion left out.
struct EXPAND_REPORT {
  int32_t dropped = 0;  // pairs past the limit (flag 0x10)
};

// Appends the expanded pairs to out. Flags: 0x02 only pairs whose two
// glyphs pass the filters (a Unicode value in unicodes, or the name in
// names, which are sorted by byte comparison); 0x10 at most maxCount
// pairs, the largest first-master values kept. The pairs are in (left,
// right) order unless the limit cut them.
void ExpandClassKerning(const FONT& font, std::vector<KERN_PAIR_RECORD>& out, uint32_t flags, int32_t maxCount,
                        const int32_t* unicodes, int32_t unicodeCount, const char* const* names, int32_t nameCount,
                        EXPAND_REPORT* report = nullptr);

// Removes members' pairs that their class's key pair covers; flag 0x01 only
// when the values are equal in every master. Every glyph's pairs end up
// ordered by right glyph, and every glyph is marked changed.
void CompressClassKerning(FONT& font, uint32_t flags);

// One byte per glyph: 0x01 member of a left class, 0x02 of a right class,
// 0x04 key of a left class, 0x08 key of a right class. Empty when the font
// has no classes or no kerning flag block. records: the flags to use, null
// to decode the font's.
std::vector<uint8_t> GetGlyphClassRoles(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>* records);

// Two kerning classes of one side sharing a glyph: the earlier class, the
// later one (the same class when it lists the glyph twice) and the glyph;
// earlier -1 when none. A left class takes part when its key glyph has a
// pair, a right class when its key glyph is the right glyph of a pair.
struct CLASS_OVERLAP {
  int32_t earlier = -1;
  int32_t later = -1;
  int32_t glyph = -1;
};
CLASS_OVERLAP FindFirstSideOverlap(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>& records);
CLASS_OVERLAP FindSecondSideOverlap(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>& records);
