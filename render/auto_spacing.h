// Automatic spacing and kerning over many glyphs of a font: each run is
// one undo step (every glyph it changes is saved in the font's undo buffer
// under one group before its change), cancelling through the progress
// callback puts back every glyph the run changed, and automatic kerning
// measures each glyph once per master (GLYPH_PROFILE_CACHE). The
// per-glyph operations are GLYPH_RASTERIZER::AutoSpacing and AutoKern.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "render/glyph_profile.h"

class FONT;

// Told the steps done and the total before each step; false cancels.
using SPACING_PROGRESS = std::function<bool(int32_t done, int32_t total)>;

// What a run did: the glyphs or pairs it changed, or that it was
// cancelled (and undone).
struct SPACING_RUN_RESULT {
  int32_t changed = 0;
  bool cancelled = false;
};

struct KERN_PAIR_INDEXES {
  int32_t left;
  int32_t right;
};

// Spaces the listed glyphs (every glyph when the list is empty) in master.
SPACING_RUN_RESULT AutoSpaceGlyphs(FONT* font, const std::vector<int32_t>& glyphs, const AUTOMETRICS_PARAMS& params,
                                   int32_t master, const SPACING_PROGRESS& progress);

// Kerns the listed pairs in master, each glyph measured once through the
// cache (a cache of the caller's own may be given to keep the profiles
// for later runs; the glyphs must not change meanwhile).
SPACING_RUN_RESULT AutoKernPairs(FONT* font, const std::vector<KERN_PAIR_INDEXES>& pairs,
                                 const AUTOKERN_PARAMS& params, int32_t master, const SPACING_PROGRESS& progress,
                                 GLYPH_PROFILE_CACHE* cache = nullptr);

// Measures every pair whose master value is KERNING_TO_MEASURE (the new
// pairs of a metrics import). Whatever way the run ends, no such value
// is left: pairs that could not be measured, and on cancel every pair
// that was still waiting, are removed.
SPACING_RUN_RESULT AutoKernUnmeasured(FONT* font, const AUTOKERN_PARAMS& params, int32_t master,
                                      const SPACING_PROGRESS& progress);

// Removes master's KERNING_TO_MEASURE values from every pair of the font
// (a pair left with no other value goes); answers how many.
int32_t DropUnmeasuredKerning(FONT* font, int32_t master);
