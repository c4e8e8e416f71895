// The glyph window's own clipboard blocks: "QV Glyph Selection" (a copied
// part of an outline) and "QV Component" / "QV Components" (components
// copied by the component tool). Blocks come from any process and are read
// as hostile input: a block that breaks its form is refused whole, with the
// reason and place in a READ_ERROR, and nothing of it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/base/read_error.h"
#include "model/glyph/attachments.h"

class CONTOUR;

// "QV Glyph Selection": the outline in CONTOUR::Write's form, then the
// view's master when copied (-1 for a blend). A block that ends after the
// outline reads master 0.
struct SELECTION_BLOCK {
  std::unique_ptr<CONTOUR> outline;
  int32_t master = 0;
};
// The block's bytes, in a stream that grows: never cut short.
std::vector<uint8_t> WriteSelectionBlock(const CONTOUR& outline, int32_t master);
// False, `out` untouched, for a block that is not a whole outline (and an
// optional master) or holds more after it.
bool ReadSelectionBlock(const uint8_t* bytes, size_t length, SELECTION_BLOCK& out, READ_ERROR* error);

// "QV Component(s)": the writing process's token, the source font's token
// (GlyphCollectionModuleToken, GlyphCollectionFontToken: never an address),
// its units per em, the master count, in the plural form the count, then per
// component the base glyph's name, the component record (SEACDATA::Write
// for the master count) and the placed base glyph's outline.
struct COMPONENT_BLOCK_ENTRY {
  std::string name;  // at most kComponentNameMax bytes kept
  SEACDATA record;
  std::unique_ptr<CONTOUR> outline;
};
struct COMPONENT_BLOCK {
  int32_t moduleToken = 0;
  int32_t fontToken = 0;
  int32_t units = 0;    // 16 to 16,384
  int32_t masters = 1;  // 1, 2, 4, 8 or 16; every outline has as many
  std::vector<COMPONENT_BLOCK_ENTRY> entries;
};
inline constexpr int32_t kComponentNameMax = 255;
inline constexpr int32_t kClipboardUnitsMin = 16;
inline constexpr int32_t kClipboardUnitsMax = 16384;

// The singular form takes exactly one entry (an empty block otherwise).
std::vector<uint8_t> WriteComponentBlock(const COMPONENT_BLOCK& block, bool plural);
// False, `out` untouched, for a master count outside 1, 2, 4, 8, 16, units
// per em outside 16 to 16,384, a count that is negative or more than the
// bytes left can hold, a record or outline that cannot be read, an outline
// of another master count, or bytes left over.
bool ReadComponentBlock(const uint8_t* bytes, size_t length, bool plural, COMPONENT_BLOCK& out, READ_ERROR* error);
