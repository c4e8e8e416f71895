// An independent check of the pen stroker: the same outlines, mapped by the
// test itself, stroked by cairo with an aliased one-pixel line. Every pixel
// our pens ink lies within one pixel of cairo's stroke, and the reverse.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/geometry/weights.h"
#include "model/outline/contour.h"
#include "render/contour_stroke.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr int kSize = 200;

struct Node {
  uint16_t type;
  std::vector<std::pair<int, int>> points;  // end point first, then the controls
};

// Design outlines: lines, cubics, a quadratic run, an open contour.
const std::vector<std::vector<Node>> kOutlines = {
    {{nMOVE, {{10, 10}}}, {nLINE, {{80, 12}}}, {nLINE, {{60, 85}}}},
    {{nMOVE, {{5, 40}}}, {nCURVE, {{90, 40}, {5, 95}, {90, 95}}}, {nCURVE, {{5, 40}, {90, -10}, {5, -10}}}},
    {{nMOVE, {{20, 20}}}, {nOFF, {{80, 10}}}, {nOFF, {{85, 70}}}, {nOFF, {{20, 80}}}, {nLINE, {{10, 50}}}},
    {{uint16_t(nMOVE | nOPEN), {{10, 80}}}, {nCURVE, {{85, 20}, {30, 10}, {60, 95}}}, {nLINE, {{90, 90}}}},
};

int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

TEST_F(RenderTest, PenStrokesAgreeWithCairoWithinOnePixel) {
  SCALEMAP map;
  map.originX = 3;
  map.originY = 195;
  map.scaleX = 1.93;
  map.scaleY = -1.87;
  auto toScreen = [&](int x, int y) { return std::pair{Round(x * map.scaleX) + map.originX, Round(y * map.scaleY) + map.originY}; };
  for (size_t o = 0; o < kOutlines.size(); o++) {
    const std::vector<Node>& outline = kOutlines[o];
    CONTOUR contour(1);
    for (const Node& n : outline) {
      NODE_BUFFER b;
      b.node.header = n.type;
      for (size_t j = 0; j < n.points.size(); j++) b.points[j] = SHORTPOINT(n.points[j].first, n.points[j].second);
      contour.AddNode(b.Node());
    }
    TestCanvas ours(kSize, kSize);
    CANVAS canvas;
    canvas.dc = ours.dc;
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    StrokeContourPen(VIEWPORT(0, nullptr, 0, &map, 0, 0), canvas, contour, black, black, black);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    // Pixel centres, with the test's own mapping.
    auto at = [&](std::pair<int, int> p) { return std::pair{p.first + 0.5, p.second + 0.5}; };
    bool open = false, pending = false;
    std::pair<double, double> start, current, control;
    auto quad = [&](std::pair<double, double> c, std::pair<double, double> e) {
      cairo_curve_to(cr, current.first + 2.0 / 3 * (c.first - current.first),
                     current.second + 2.0 / 3 * (c.second - current.second), e.first + 2.0 / 3 * (c.first - e.first),
                     e.second + 2.0 / 3 * (c.second - e.second), e.first, e.second);
      current = e;
    };
    auto close = [&]() {
      if (pending) quad(control, start);
      else if (!open) cairo_close_path(cr);
      pending = false;
    };
    for (size_t i = 0; i < outline.size(); i++) {
      const Node& n = outline[i];
      auto p = at(toScreen(n.points[0].first, n.points[0].second));
      switch (n.type & nTYPE) {
        case nMOVE:
          if (i > 0) close();
          cairo_move_to(cr, p.first, p.second);
          start = current = p;
          open = (n.type & nOPEN) != 0;
          break;
        case nLINE:
          if (pending) quad(control, p);
          else cairo_line_to(cr, p.first, p.second);
          current = p;
          pending = false;
          break;
        case nCURVE: {
          auto c1 = at(toScreen(n.points[1].first, n.points[1].second));
          auto c2 = at(toScreen(n.points[2].first, n.points[2].second));
          cairo_curve_to(cr, c1.first, c1.second, c2.first, c2.second, p.first, p.second);
          current = p;
          break;
        }
        case nOFF:
          if (pending) quad(control, {std::ceil((control.first + p.first) / 2 - 0.5) + 0.0,
                                      std::ceil((control.second + p.second) / 2 - 0.5) + 0.0});
          control = p;
          pending = true;
          break;
      }
    }
    close();
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto cairoInk = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
      return (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF;
    };
    auto ourInk = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
      return ours.At(x, y) != RGB(255, 255, 255);
    };
    auto near = [](auto ink, int x, int y) {
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          if (ink(x + dx, y + dy)) return true;
      return false;
    };
    int inked = 0, strayOurs = 0, strayCairo = 0;
    for (int y = 0; y < kSize; y++)
      for (int x = 0; x < kSize; x++) {
        if (ourInk(x, y)) {
          inked++;
          if (!near(cairoInk, x, y)) strayOurs++;
        }
        if (cairoInk(x, y) && !near(ourInk, x, y)) strayCairo++;
      }
    EXPECT_GT(inked, 100) << o;
    EXPECT_EQ(strayOurs, 0) << "outline " << o;
    EXPECT_EQ(strayCairo, 0) << "outline " << o;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}

}  // namespace
