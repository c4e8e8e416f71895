// The glyph window's arithmetic that does not need a window: the scroll
// bars' ranges and steps from the glyph's extent, the new position of a
// scroll code, and where the frame puts its child windows.
#pragma once
#include <cstdint>

#include "platform/core/window.h"
#include "platform/host/controls.h"

struct SCALEMAP;

// The extent a glyph window scrolls over, in font units, 32-bit: a small
// scale over a wide canvas spans more than 16 bits.
struct SCROLL_EXTENT {
  int32_t left = 0;
  int32_t low = 0;    // lowest y
  int32_t right = 0;
  int32_t high = 0;   // highest y
};

// The scroll bars for a canvas of the client size under the mapping.
struct SCROLL_RANGES {
  int32_t hMin = 0, hMax = 0, hLine = 1, hPage = 10, hPos = 0;
  int32_t vMin = 0, vMax = 0, vLine = 1, vPage = 10, vPos = 0;
};

// The extent widened for scrolling: the lowest y at most 0; with units per
// em u > 0 both ends pushed out by u / 5, then reaching at least the
// descender and the ascender.
SCROLL_EXTENT WidenScrollExtent(SCROLL_EXTENT extent, int32_t unitsPerEm, int32_t ascender,
                                int32_t descender);

// Ranges, steps and positions: horizontally from left − W to right with W
// the canvas width in font units, vertically from H − high to −low with H
// the (negative) height in font units; line steps a hundredth and page
// steps a twentieth of the range (at least 1 and 10).
SCROLL_RANGES ComputeScrollRanges(const SCROLL_EXTENT& extent, int32_t clientWidth,
                                  int32_t clientHeight, const SCALEMAP& map);

// The position a scroll code (SB_ codes) moves the bar to from p0 (the
// message's position for the thumb codes).
int32_t ScrollCodePosition(UINT code, int32_t p0, int32_t min, int32_t max, int32_t line,
                           int32_t page, int32_t thumb);

// The rectangles (x, y, width, height in the frame's client coordinates)
// of the frame's children.
struct GLYPH_WINDOW_LAYOUT {
  RECT hScroll, vScroll, corner, hRuler, vRuler, canvas, strip;
  RECT stripButton, headerButton, keyboardButton, meterButton, zoomButton;
  int32_t width = 0, height = 0;  // the area laid out (W, H)
  bool stripShown = false;
};

// free: the client area less the docked bars. a, b: the scroll-bar arrow
// sizes of the system. stripHeight is used when stripShown.
GLYPH_WINDOW_LAYOUT LayoutGlyphWindow(RECT free, bool maximized, int32_t a, int32_t b,
                                      bool rulers, bool stripShown, bool stripTop,
                                      int32_t stripHeight);

// Where the status marks window goes, from the horizontal ruler's
// rectangle in the frame's client coordinates.
RECT PlaceMarks(RECT ruler, bool rulers, int32_t stripTopHeight, int32_t cx, int32_t cy);
