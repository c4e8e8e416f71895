// An independent check of the pen stroker: the same outlines, mapped by the
// test itself, stroked by cairo with an aliased one-pixel line. Every pixel
// our pens ink lies within one pixel of cairo's stroke, and the reverse.
#include <gtest/gtest.h>

#include <vector>

#include "model/geometry/weights.h"
#include "model/outline/contour.h"
#include "render/contour_stroke.h"
#include "tests/render/render_fixture.h"
#include "tests/support/cairo_stroke.h"

namespace {

constexpr int kSize = 200;

// Design outlines: lines, cubics, a quadratic run, an open contour.
const std::vector<std::vector<cairo_check::Node>> kOutlines = {
    {{nMOVE, {{10, 10}}}, {nLINE, {{80, 12}}}, {nLINE, {{60, 85}}}},
    {{nMOVE, {{5, 40}}}, {nCURVE, {{90, 40}, {5, 95}, {90, 95}}}, {nCURVE, {{5, 40}, {90, -10}, {5, -10}}}},
    {{nMOVE, {{20, 20}}}, {nOFF, {{80, 10}}}, {nOFF, {{85, 70}}}, {nOFF, {{20, 80}}}, {nLINE, {{10, 50}}}},
    {{uint16_t(nMOVE | nOPEN), {{10, 80}}}, {nCURVE, {{85, 20}, {30, 10}, {60, 95}}}, {nLINE, {{90, 90}}}},
};

TEST_F(RenderTest, PenStrokesAgreeWithCairoWithinOnePixel) {
  SCALEMAP map;
  map.originX = 3;
  map.originY = 195;
  map.scaleX = 1.93;
  map.scaleY = -1.87;
  auto toScreen = [&](int x, int y) {
    return std::pair{cairo_check::Round(x * map.scaleX) + map.originX, cairo_check::Round(y * map.scaleY) + map.originY};
  };
  for (size_t o = 0; o < kOutlines.size(); o++) {
    CONTOUR contour(1);
    cairo_check::AddNodes(contour, kOutlines[o]);
    TestCanvas ours(kSize, kSize);
    CANVAS canvas;
    canvas.dc = ours.dc;
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    StrokeContourPen(VIEWPORT(0, nullptr, 0, &map, 0, 0), canvas, contour, black, black, black);

    const std::vector<uint8_t> theirs = cairo_check::AliasedStroke(kOutlines[o], kSize, kSize, toScreen);
    auto cairoInk = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
      return theirs[size_t(y) * kSize + x] != 0;
    };
    auto ourInk = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
      return ours.At(x, y) != RGB(255, 255, 255);
    };
    const cairo_check::Agreement a = cairo_check::Compare(ourInk, cairoInk, 0, 0, kSize, kSize);
    EXPECT_GT(a.inked, 100) << o;
    EXPECT_EQ(a.strayOurs, 0) << "outline " << o;
    EXPECT_EQ(a.strayCairo, 0) << "outline " << o;
  }
}

}  // namespace
