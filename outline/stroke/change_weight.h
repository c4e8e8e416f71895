// Change Weight: a glyph made bolder or lighter by a number of font units.
// Every contour is offset outward (inward for a negative amount) by half the
// amount, cleaned of self-overlaps, fitted back among the glyph's other
// masters by blending and, when asked, scaled back to its former height
// and width.
#pragma once

#include <cstdint>
#include <memory>

#include "model/geometry/point.h"

class FONT;
class GLYPH;

struct CHANGE_WEIGHT_SETTINGS {
  int32_t amount = 40;          // font units
  int32_t correctDirection = 1;
  int32_t keepHeight = 1;
  int32_t keepWidth = 1;
  int32_t smartScaling = 1;
};

struct CHANGE_WEIGHT_RESULT {
  std::unique_ptr<GLYPH> glyph;  // the changed copy, or null
  // 0 when the new outline could not be fitted among the other masters: the
  // glyph is then unchanged and `unfitted` holds the new outline (in every
  // master) for the caller to offer.
  int32_t fitted = 0;
  std::unique_ptr<GLYPH> unfitted;
  // The shift given to each master while scaling back, which the caller
  // passes on to the components of other glyphs referring to this one
  // (the copy moves nothing outside itself).
  SHORTPOINT shift[16] = {};
};

// The glyph changed in master `master` (every master for -1, each stroked
// on its own). No result for no glyph, fewer than 2 nodes, amount 0 or a
// master outside the glyph. The glyph passed in is not changed. The font
// gives units per em, the cap and x heights and the component glyphs; it
// may be null.
CHANGE_WEIGHT_RESULT ChangeGlyphWeight(const GLYPH* glyph, const FONT* font,
                                       const CHANGE_WEIGHT_SETTINGS& settings, int32_t master);
