// A new units per em for a whole font: every glyph, every font-wide measure
// and the TrueType values scaled with it.
#pragma once
#include <cstdint>

class FONT;

// The parts of each glyph that scale (GLYPH::Scale flags): hints, metrics
// and kerning, guides, image, mask. kScaleKeepTrueType (0x20) keeps the
// glyphs' visual TrueType instructions and the font's programs.
constexpr int32_t kScaleGlyphParts = 0x5F;
constexpr int32_t kScaleKeepTrueType = 0x20;

// The smallest and largest units per em a font may take.
constexpr int32_t kLeastUnitsPerEm = 16;
constexpr int32_t kMostUnitsPerEm = 16000;

// Scales the font from its units per em to newUpm (factor f = newUpm / upm;
// each value rounded ceil(v * f - 0.5) and kept inside its field): every
// master of every glyph about the origin with `flags`; the underline; per
// master the zones, stem snaps and the four key dimensions; the TrueType
// stems, zones, 'head' units per em and 'hhea' and 'OS/2' metrics. Without
// kScaleKeepTrueType the font's TrueType programs and 'VDMX' data go. Then
// upm = newUpm and the font is marked modified. Answers 0 and changes nothing
// for a value outside kLeastUnitsPerEm..kMostUnitsPerEm or a font without
// units per em; 1 otherwise (also when the value is already the font's).
int32_t ChangeUnitsPerEm(FONT& font, int32_t newUpm, int32_t flags);
