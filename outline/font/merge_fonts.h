// Appending the glyphs of another font to a font: names and Unicode values
// already taken are ignored, skipped, renamed on either side or replaced, as
// the flags say; kerning and components follow the glyphs to their new
// indexes and the glyphs are scaled to the target's units per em. The source
// font is not changed.
#pragma once

#include <cstdint>

class FONT;

inline constexpr uint32_t mfOVERLAP_IGNORE = 1;
inline constexpr uint32_t mfMARK_RESULT = 2;
inline constexpr uint32_t mfOVERLAP_SKIP = 4;
inline constexpr uint32_t mfOVERLAP_RENAME_SOURCE = 8;
inline constexpr uint32_t mfOVERLAP_RENAME_DEST = 16;
inline constexpr uint32_t mfOVERLAP_REPLACE = 32;

// Without mfOVERLAP_IGNORE a font never ends with two glyphs of one name: a
// clash that no flag settles renames the incoming glyph. A glyph of fewer
// masters than the target's is widened (its masters repeated); one of more
// masters cannot be taken and is counted in the answer. The target is
// marked modified; its cell and Unicode maps are the caller's to rebuild.
int32_t MergeFonts(FONT& target, const FONT& source, uint32_t flags);
