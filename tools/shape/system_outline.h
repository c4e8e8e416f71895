// One character of an installed system font as glyph contours, for the
// paint tool's text: the platform's native quadratic outline, cut to whole
// units and reversed, through the quadratic-to-cubic builder into any
// contour target.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/font_outline.h"
#include "platform/gdi/gdi.h"

class CONTOUR_ITERATOR;

// The outline's points, each coordinate's integer part (rounded towards
// minus infinity) plus (dx, dy), walked from the last to the first, so
// every contour runs the other way round: each contour starts, takes its
// points and closes in the target. A builder that fails ends the walk.
void FeedNativeOutline(const std::vector<NativeOutlineContour>& contours, int32_t dx, int32_t dy,
                       CONTOUR_ITERATOR& target);

// The character (a 16-bit code) of the font selected into the device
// context, one device unit to one output unit, offset by (dx, dy). Answers
// the character's cell advance; an outline that cannot be had (or needs
// more than 16384 bytes) gives the target nothing and answers 0.
int32_t SystemGlyphOutline(CONTOUR_ITERATOR& target, HDC dc, uint16_t character, int32_t dx, int32_t dy);
