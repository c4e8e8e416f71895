// An independent check of the canvas's outline layer: at every zoom mode the
// canvas paints a glyph with no other layer, and cairo strokes the same
// contours with an aliased one-pixel line through the test's own mapping.
// Every pixel the canvas inks lies within one pixel of cairo's stroke, and
// the reverse.
#include <cairo.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/views/glyph/canvas_fixture.h"

namespace canvas_test {
namespace {

constexpr int kSize = 180;

struct ND {
  uint16_t type;
  std::vector<std::pair<int, int>> points;  // end point first, then the controls
};

// Lines, cubics, a quadratic run and an open contour, in one glyph.
const std::vector<ND> kOutline = {
    {nMOVE, {{100, 100}}},
    {nLINE, {{800, 120}}},
    {nLINE, {{600, 850}}},
    {nMOVE, {{50, 400}}},
    {nCURVE, {{900, 400}, {50, 950}, {900, 950}}},
    {nCURVE, {{50, 400}, {900, -100}, {50, -100}}},
    {nMOVE, {{200, 200}}},
    {nOFF, {{800, 100}}},
    {nOFF, {{850, 700}}},
    {nOFF, {{200, 800}}},
    {nLINE, {{100, 500}}},
    {uint16_t(nMOVE | nOPEN), {{100, 800}}},
    {nCURVE, {{850, 200}, {300, 100}, {600, 950}}},
    {nLINE, {{900, 900}}},
    // Lines across the middle, which every zoom shows.
    {uint16_t(nMOVE | nOPEN), {{0, -300}}},
    {nLINE, {{1000, 1200}}},
    {uint16_t(nMOVE | nOPEN), {{500, -600}}},
    {nLINE, {{503, 1600}}},
};

int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

// Cairo's aliased stroke of the glyph's contours under the mapping.
std::vector<uint8_t> CairoStroke(const SCALEMAP& map) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  using P = std::pair<double, double>;
  // Pixel centres of the mapped points.
  auto at = [&](std::pair<int, int> d) {
    return P{Round(d.first * map.scaleX) + map.originX + 0.5, Round(d.second * map.scaleY) + map.originY + 0.5};
  };
  bool open = false, pending = false;
  P start, current, control;
  auto quad = [&](P c, P e) {
    cairo_curve_to(cr, current.first + 2.0 / 3 * (c.first - current.first),
                   current.second + 2.0 / 3 * (c.second - current.second), e.first + 2.0 / 3 * (c.first - e.first),
                   e.second + 2.0 / 3 * (c.second - e.second), e.first, e.second);
    current = e;
  };
  auto close = [&]() {
    if (pending) {
      quad(control, start);
    } else if (!open) {
      cairo_close_path(cr);
    }
    pending = false;
  };
  for (size_t i = 0; i < kOutline.size(); i++) {
    const ND& n = kOutline[i];
    P p = at(n.points[0]);
    switch (n.type & nTYPE) {
      case nMOVE:
        if (i > 0) close();
        cairo_move_to(cr, p.first, p.second);
        start = current = p;
        open = (n.type & nOPEN) != 0;
        break;
      case nLINE:
        if (pending) {
          quad(control, p);
        } else {
          cairo_line_to(cr, p.first, p.second);
        }
        current = p;
        pending = false;
        break;
      case nCURVE: {
        P c1 = at(n.points[1]), c2 = at(n.points[2]);
        cairo_curve_to(cr, c1.first, c1.second, c2.first, c2.second, p.first, p.second);
        current = p;
        break;
      }
      case nOFF:
        // Between two off-curve points lies the on-curve midpoint (whole pixels).
        if (pending) quad(control, {std::ceil((control.first + p.first) / 2 - 0.5), std::ceil((control.second + p.second) / 2 - 0.5)});
        control = p;
        pending = true;
        break;
    }
  }
  close();
  cairo_stroke(cr);
  cairo_surface_flush(surface);
  std::vector<uint8_t> ink(size_t(kSize) * kSize);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++)
      ink[size_t(y) * kSize + x] = (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ink;
}

TEST_F(CanvasTest, OutlineLayerAgreesWithCairoAtEveryZoomMode) {
  GlobalOptions().EditSmoothOutline = 0;  // the aliased outline
  FONT font;
  font.info.upm = 1000;
  auto* g = new GLYPH(1);
  for (const ND& n : kOutline) {
    NODE_BUFFER b;
    b.node.header = n.type;
    for (size_t j = 0; j < n.points.size(); j++)
      b.points[j] = SHORTPOINT(int16_t(n.points[j].first), int16_t(n.points[j].second));
    g->AddNode(b.Node());
  }
  g->advance[0] = SHORTPOINT(1000, 0);
  const int32_t index = font.AddGlyph(g, 0);
  Show(&font, index);
  canvas->MoveWindow(0, 0, kSize, kSize, 1);
  canvas->m_view.layers = 0;
  canvas->m_view.shownMasters = 0;

  const double factors[] = {0.0,   6.25,  12.5,   25.0,    50.0,    75.0,    100.0,  150.0,
                            200.0, 400.0, -250.0, -500.0, -1000.0, -2000.0, -4000.0};
  for (double factor : factors) {
    SCOPED_TRACE(factor);
    g->FitToRect(&canvas->m_view, canvas->ScaleMap(), factor, LONGRECT(0, 0, kSize, kSize), font.glyphs, 0, 1000);
    canvas->Invalidate(1);
    canvas->UpdateWindow();
    const QImage ours = host_test::CaptureWindow(canvas->GetSafeHwnd());
    ASSERT_EQ(ours.width(), kSize);
    const std::vector<uint8_t> theirs = CairoStroke(canvas->ScaleMap());
    // The canvas's own left and top edge lines are not the outline.
    auto ourInk = [&](int x, int y) {
      if (x < 1 || y < 1 || x >= kSize || y >= kSize) return false;
      return (ours.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    };
    auto cairoInk = [&](int x, int y) {
      if (x < 1 || y < 1 || x >= kSize || y >= kSize) return false;
      return theirs[size_t(y) * kSize + x] != 0;
    };
    auto near = [](auto ink, int x, int y) {
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          if (ink(x + dx, y + dy)) return true;
      return false;
    };
    // A pixel at the window's last row or column may have its match just
    // outside: the comparison leaves the outer ring out.
    int inked = 0, strayOurs = 0, strayCairo = 0;
    for (int y = 2; y < kSize - 1; y++)
      for (int x = 2; x < kSize - 1; x++) {
        if (ourInk(x, y)) {
          inked++;
          if (!near(cairoInk, x, y)) strayOurs++;
        }
        if (cairoInk(x, y) && !near(ourInk, x, y)) strayCairo++;
      }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(strayOurs, 0);
    EXPECT_EQ(strayCairo, 0);
  }
  Show(nullptr, -1);
}

}  // namespace
}  // namespace canvas_test
