// An independent check of the canvas's outline layer: at every zoom mode the
// canvas paints a glyph with no other layer, and cairo strokes the same
// contours with an aliased one-pixel line through the test's own mapping.
// Every pixel the canvas inks lies within one pixel of cairo's stroke, and
// the reverse.
#include <vector>

#include "tests/support/cairo_stroke.h"
#include "tests/views/glyph/canvas_fixture.h"

namespace canvas_test {
namespace {

constexpr int kSize = 180;

// Lines, cubics, a quadratic run and an open contour, in one glyph.
const std::vector<cairo_check::Node> kOutline = {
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

TEST_F(CanvasTest, OutlineLayerAgreesWithCairoAtEveryZoomMode) {
  GlobalOptions().EditSmoothOutline = 0;  // the aliased outline
  FONT font;
  font.info.upm = 1000;
  auto* g = new GLYPH(1);
  cairo_check::AddNodes(*g, kOutline);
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
    const SCALEMAP& map = canvas->ScaleMap();
    const std::vector<uint8_t> theirs = cairo_check::AliasedStroke(kOutline, kSize, kSize, [&](int x, int y) {
      return std::pair{cairo_check::Round(x * map.scaleX) + map.originX, cairo_check::Round(y * map.scaleY) + map.originY};
    });
    // The canvas's own left and top edge lines are not the outline.
    auto ourInk = [&](int x, int y) {
      if (x < 1 || y < 1 || x >= kSize || y >= kSize) return false;
      return (ours.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    };
    auto cairoInk = [&](int x, int y) {
      if (x < 1 || y < 1 || x >= kSize || y >= kSize) return false;
      return theirs[size_t(y) * kSize + x] != 0;
    };
    // A pixel at the window's last row or column may have its match just
    // outside: the comparison leaves the outer ring out.
    const cairo_check::Agreement a = cairo_check::Compare(ourInk, cairoInk, 2, 2, kSize - 1, kSize - 1);
    EXPECT_GT(a.inked, 20);
    EXPECT_EQ(a.strayOurs, 0);
    EXPECT_EQ(a.strayCairo, 0);
  }
  Show(nullptr, -1);
}

}  // namespace
}  // namespace canvas_test
