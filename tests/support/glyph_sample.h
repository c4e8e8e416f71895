// Which glyphs a whole-font check takes: every glyph, but in the sanitizer
// build, whose programs run many times slower, about kGlyphSample of them
// (tests/CMakeLists.txt sets the count) spread evenly over the font, always
// the same ones, as tests/support/glyph_sample.py chooses for the script
// checks.
#pragma once

#include <cstdint>

namespace glyph_sample {

#ifdef QUORVIN_SANITIZE
inline constexpr int32_t kGlyphSample = QUORVIN_GLYPH_SAMPLE;
#else
inline constexpr int32_t kGlyphSample = 0;  // every glyph
#endif

// The step between the glyphs taken of a font of `count` glyphs.
inline int32_t GlyphStep(int32_t count) {
  return kGlyphSample > 0 && count > kGlyphSample ? (count + kGlyphSample - 1) / kGlyphSample : 1;
}

}  // namespace glyph_sample
