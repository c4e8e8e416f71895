// Blending two fonts glyph by glyph: into a destination font at an amount
// between them, or into a new font of two masters (the first font's glyphs
// master 0, the second's master 1). Glyphs pair by name; kerning pairs and
// components pair by the names of the glyphs they point to. The second
// font is scaled to the first's units per em in every measure (outline,
// advances, kerning). Neither source font changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FONT;

struct BLEND_FONTS_OPTIONS {
  bool buildMasters = false;   // a two-master font instead of a blend
  double rx = 0.5;             // horizontal amount, 0 the first font, 1 the second
  double ry = 0.5;             // vertical amount
  bool keepNodeTypes = true;   // compatible outlines blend node by node
  bool compatible = false;     // declared compatible: no matching, no fitting
  // Blend mode into an open font: only the destination glyphs whose entry
  // is true take part (null: every glyph).
  const std::vector<bool>* selected = nullptr;
};

struct BLEND_FONTS_RESULT {
  int32_t failed = 0;       // glyphs whose outlines did not blend
  bool cancelled = false;   // the progress callback asked to stop
};

// Called after each glyph of the first font (done, total); false stops.
using BLEND_FONTS_PROGRESS = std::function<bool(int32_t, int32_t)>;

// The existing destination glyphs a blend run would change (their indexes),
// so that the caller can keep them for undo before the run.
std::vector<int32_t> BlendFontsTargets(const FONT& first, const FONT& second, const FONT& dest,
                                       const BLEND_FONTS_OPTIONS& options);

// Runs the blend into dest (a font of one master in blend mode; a font of
// two masters for a build). A glyph whose
// outlines do not blend keeps its outline and is marked 245 (engine
// failure) and counted; the two source outlines go into its mask unless it
// has a mask of its own, which is kept. The destination's cell map is the
// caller's to rebuild.
BLEND_FONTS_RESULT BlendFonts(const FONT& first, const FONT& second, FONT& dest,
                              const BLEND_FONTS_OPTIONS& options, const BLEND_FONTS_PROGRESS& progress);
