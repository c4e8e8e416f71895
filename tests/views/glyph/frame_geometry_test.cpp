#include "views/glyph/frame_geometry.h"

#include <gtest/gtest.h>

#include "model/geometry/weights.h"

namespace {

SCALEMAP Map(double scale, int32_t originX = 0, int32_t originY = 0) {
  SCALEMAP map;
  map.originX = originX;
  map.originY = originY;
  map.scaleX = scale;
  map.scaleY = -scale;
  return map;
}

RECT Box(int32_t x, int32_t y, int32_t w, int32_t h) { return RECT{x, y, x + w, y + h}; }

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GlyphFrameScroll, RangesAndStepsFollowTheExtentAndTheCanvas) {
  struct Case {
    SCROLL_EXTENT extent;
    int32_t width, height;
    double scale;
    int32_t hMin, hMax, hLine, hPage;
    int32_t vMin, vMax;
  } cases[] = {
      // A glyph from x 100 to 500 in a canvas 400 pixels wide at 1.0.
      {{100, 0, 500, 700}, 400, 300, 1.0, -300, 500, 8, 40, -1000, 0},
      // Small ranges take the least steps.
      {{0, 0, 20, 10}, 10, 10, 1.0, -10, 20, 1, 10, -20, 0},
      // A 2,000-pixel canvas at 0.045 spans 44,444 units: past 16 bits.
      {{0, -250, 1000, 900}, 2000, 1000, 0.045, -44444, 1000, 454, 2272, -23122, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const SCROLL_RANGES r = ComputeScrollRanges(c.extent, c.width, c.height, Map(c.scale));
    EXPECT_EQ(c.hMin, r.hMin);
    EXPECT_EQ(c.hMax, r.hMax);
    EXPECT_EQ(c.hLine, r.hLine);
    EXPECT_EQ(c.hPage, r.hPage);
    EXPECT_EQ(c.vMin, r.vMin);
    EXPECT_EQ(c.vMax, r.vMax);
  }
}

TEST(GlyphFrameScroll, PositionsAreTheFontUnitsAtTheCanvasEdges) {
  // Origin (-150, 460) at scale 2: x 75 at the left edge, y 230 at the top.
  const SCROLL_RANGES r = ComputeScrollRanges({0, 0, 500, 700}, 400, 300, Map(2.0, -150, 460));
  EXPECT_EQ(75, r.hPos);
  EXPECT_EQ(-230, r.vPos);
}

TEST(GlyphFrameScroll, TheExtentReachesTheMetricsWithAFifthOfTheEm) {
  struct Case {
    SCROLL_EXTENT in;
    int32_t upm, ascender, descender;
    int32_t low, high;
  } cases[] = {
      // 0 to 700 with 1000 units: -200 and 900; the descender -250 is lower.
      {{0, 0, 500, 700}, 1000, 750, -250, -250, 900},
      // A glyph above the baseline still starts at 0 or lower.
      {{0, 300, 500, 400}, 1000, 750, -100, -200, 750},
      // Without a font the extent only reaches down to 0.
      {{0, 300, 500, 400}, 0, 750, -100, 0, 400},
  };
  for (const Case& c : cases) {
    const SCROLL_EXTENT e = WidenScrollExtent(c.in, c.upm, c.ascender, c.descender);
    EXPECT_EQ(c.low, e.low);
    EXPECT_EQ(c.high, e.high);
  }
}

TEST(GlyphFrameScroll, CodesMoveWithinTheRange) {
  struct Case {
    UINT code;
    int32_t p0;
    int32_t expected;
  } cases[] = {
      {SB_LINEUP, 50, 42},     {SB_LINEUP, -300, -300},   // only when above the minimum
      {SB_LINEDOWN, 50, 58},   {SB_LINEDOWN, 500, 500},   // at the maximum nothing moves
      {SB_PAGEUP, 50, 10},     {SB_PAGEDOWN, 50, 90},     {SB_PAGEDOWN, 500, 500},
      {SB_THUMBPOSITION, 50, 123}, {SB_THUMBTRACK, 50, 123},
      {SB_TOP, 50, -300},      {SB_BOTTOM, 50, 500},      {SB_ENDSCROLL, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.expected, ScrollCodePosition(c.code, c.p0, -300, 500, 8, 40, 123));
  }
}

TEST(GlyphFrameLayout, ChildrenAroundTheCanvas) {
  // Arrows of 17 with the rulers shown: rulers 17 thick, the zoom button
  // four arrows wide, the scroll bar after six arrows.
  const GLYPH_WINDOW_LAYOUT l = LayoutGlyphWindow(RECT{0, 30, 500, 431}, false, 17, 17, true, false, true, 0);
  EXPECT_EQ(500, l.width);
  EXPECT_EQ(400, l.height);
  EXPECT_TRUE(Same(Box(0, 30, 17, 17), l.corner));
  EXPECT_TRUE(Same(Box(17, 30, 484, 17), l.hRuler));
  EXPECT_TRUE(Same(Box(0, 47, 17, 383), l.vRuler));
  EXPECT_TRUE(Same(Box(17, 47, 466, 366), l.canvas));
  EXPECT_TRUE(Same(Box(119, 413, 381, 17), l.hScroll));
  EXPECT_TRUE(Same(Box(483, 64, 17, 349), l.vScroll));
  EXPECT_TRUE(Same(Box(17, 413, 17, 17), l.keyboardButton));
  EXPECT_TRUE(Same(Box(34, 413, 17, 17), l.meterButton));
  EXPECT_TRUE(Same(Box(51, 413, 68, 17), l.zoomButton));
  EXPECT_TRUE(Same(Box(483, 413, 17, 17), l.stripButton));
  EXPECT_TRUE(Same(Box(483, 47, 17, 17), l.headerButton));
}

TEST(GlyphFrameLayout, SmallArrowsHiddenRulersAndTheStrip) {
  struct Case {
    int32_t arrow;
    bool rulers, strip, top, maximized;
    RECT canvas, hScroll, zoomButton, stripRect;
  } cases[] = {
      // Arrows of 12: the rulers stay 16 thick, the buttons 12.
      {12, true, false, true, false, Box(16, 16, 472, 371), Box(88, 387, 412, 12), Box(40, 387, 48, 12), Box(0, 0, 0, 0)},
      // Without rulers the canvas takes the corner; the bar starts 6a in.
      {17, false, false, true, false, Box(0, 0, 483, 382), Box(102, 382, 398, 17), Box(34, 382, 68, 17), Box(0, 0, 0, 0)},
      // A strip of 40 on top pushes everything down; at the bottom it sits
      // below the scroll bar; maximised, the right edge moves in by one.
      {17, true, true, true, false, Box(17, 57, 466, 325), Box(119, 382, 381, 17), Box(51, 382, 68, 17), Box(0, 0, 500, 40)},
      {17, true, true, false, false, Box(17, 17, 466, 325), Box(119, 342, 381, 17), Box(51, 342, 68, 17), Box(0, 359, 500, 40)},
      {17, true, false, true, true, Box(17, 17, 465, 365), Box(119, 382, 380, 17), Box(51, 382, 68, 17), Box(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    const GLYPH_WINDOW_LAYOUT l = LayoutGlyphWindow(RECT{0, 0, 500, 400}, c.maximized, c.arrow, c.arrow, c.rulers,
                                                    c.strip, c.top, 40);
    EXPECT_TRUE(Same(c.canvas, l.canvas)) << l.canvas.left << "," << l.canvas.top << " " << l.canvas.right << ","
                                          << l.canvas.bottom;
    EXPECT_TRUE(Same(c.hScroll, l.hScroll));
    EXPECT_TRUE(Same(c.zoomButton, l.zoomButton));
    if (c.strip) EXPECT_TRUE(Same(c.stripRect, l.strip));
  }
}

TEST(GlyphFrameLayout, StatusMarksBesideTheRuler) {
  struct Case {
    RECT ruler;
    bool rulers;
    int32_t strip;
    RECT expected;
  } cases[] = {
      {Box(17, 0, 484, 17), true, 0, Box(464, 2, 37, 14)},
      // No rulers and the ruler's place below a strip: under the strip,
      // left of two arrows.
      {Box(0, 40, 501, 0), false, 40, Box(430, 41, 37, 15)},
      // No rulers, no strip, room above: at the top.
      {Box(0, 40, 501, 0), false, 0, Box(464, 2, 37, 17)},
  };
  for (const Case& c : cases) EXPECT_TRUE(Same(c.expected, PlaceMarks(c.ruler, c.rulers, c.strip, 17, 17)));
}

}  // namespace
