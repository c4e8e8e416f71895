/*
 * Paints rulers onto an off-screen surface and checks them pixel by pixel. PaintHorizontalRuler
 * and PaintVerticalRuler draw borders, long, medium and short ticks, and the glyph's advance as a
 * band in kBand, and they take a SCALEMAP, a glyph and a pressed flag. The fixture starts the
 * host, loads picture options and gives each test a one-master glyph. The tests cover tick rows at
 * one pixel per unit, no band for a zero advance, borders only without a map or glyph, the
 * inverted pressed state, and the vertical band's rows.
 */
#include "views/glyph/rulers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support_host/host_harness.h"
#include "tests/views/glyph/surface.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/picture_options.h"

namespace {

// The colour the advance band is filled with; Inked treats any other colour as something drawn
// over it.
constexpr COLORREF kBand = 0xF0F5F5;

class RulerPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    host_test::StartHeadlessHost();
    resources = host_test::UsePictureOptions();
    glyph = std::make_unique<GLYPH>(1);
  }
  // TearDown runs before the members are destroyed, so the view resources are unset before the
  // resources object is freed.
  void TearDown() override { SetViewResources(nullptr); }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::unique_ptr<GLYPH> glyph;
};

// Whether a pixel carries something drawn over the advance band.
bool Inked(const Surface& s, int32_t x, int32_t y) { return s.At(x, y) != kBand; }

TEST_F(RulerPaint, TicksAndTheAdvanceBandAtOnePixelPerUnit) {
  SCALEMAP map;
  map.originX = 50;  // font x 0 at column 50
  map.scaleX = 1.0;
  map.scaleY = -1.0;
  glyph->advance[0].x = 200;  // the band from column 50 to 250
  Surface s(400, 20);
  s.Fill(0xFFFFFF);
  const RECT client{0, 0, 400, 20};
  // The last argument 0 gives the unpressed ruler.
  PaintHorizontalRuler(s.dc(), client, RULER_VIEW{&map, glyph.get(), 0}, 0);
  // Rows: R.top is 1 after the top border; long ticks from row 5, medium
  // from 20 - 8, short from 20 - 6, all to the bottom.
  struct Column {
    int32_t x;
    // The first row at which the column must be drawn on; every checked row above it must be band.
    int32_t firstInked;
  } columns[] = {
      {150, 5},   // 100 units: numbered
      {100, 12},  // 50 units: medium
      {200, 12},
      {110, 14},  // short
      {130, 14},
      {240, 14},
  };
  for (const Column& c : columns) {
    // At one pixel per unit column 150 is 100 units, a numbered place with a long tick from row 5,
    // and only rows 2 to 18 are checked.
    for (int32_t y = 2; y < 19; ++y)
      EXPECT_EQ(Inked(s, c.x, y), y >= c.firstInked) << "column " << c.x << " row " << y;
  }
  // Between the ticks, under the numbers, the band.
  for (int32_t x : {55, 125, 199 - 4, 245}) EXPECT_EQ(s.At(x, 15), kBand) << x;
  // Outside the advance no band.
  EXPECT_NE(s.At(255 + 4, 15), kBand);
  // Column 30 is 20 units left of the origin, outside the advance from 0 to 200.
  EXPECT_NE(s.At(30, 15), kBand);
}

TEST_F(RulerPaint, AGlyphOfAdvanceZeroHasNoBand) {
  SCALEMAP map;
  map.originX = 50;
  glyph->advance[0].x = 0;
  Surface s(300, 20);
  s.Fill(0xFFFFFF);
  PaintHorizontalRuler(s.dc(), RECT{0, 0, 300, 20}, RULER_VIEW{&map, glyph.get(), 0}, 0);
  // An advance of 0 gives the band no width, so no pixel takes its colour.
  EXPECT_EQ(s.Count(kBand, RECT{0, 0, 300, 20}), 0);
}

TEST_F(RulerPaint, WithoutAMappingOrGlyphOnlyTheBordersArePainted) {
  SCALEMAP map;
  // One view lacks the mapping and the other the glyph.
  for (RULER_VIEW view : {RULER_VIEW{nullptr, glyph.get(), 0}, RULER_VIEW{&map, nullptr, 0}}) {
    Surface s(100, 20);
    s.Fill(0xFFFFFF);
    PaintHorizontalRuler(s.dc(), RECT{0, 0, 100, 20}, view, 0);
    // Rows 1 to 18 keep the fill colour while the border rows 0 and 19 are painted.
    EXPECT_EQ(s.Count(0xFFFFFF, RECT{0, 1, 100, 19}), 100 * 18);
    EXPECT_NE(s.At(40, 0), 0xFFFFFFu);
    EXPECT_NE(s.At(40, 19), 0xFFFFFFu);
  }
}

TEST_F(RulerPaint, APressedRulerPaintsInverted) {
  SCALEMAP map;
  map.originX = 20;
  map.originY = 150;
  map.scaleX = 0.5;
  map.scaleY = -0.5;
  glyph->advance[0] = SHORTPOINT{300, 800};
  glyph->vsb[0] = 700;
  struct Case {
    bool vertical;
    RECT client;
    RECT inverted;  // the pressed window inverts this part
  } cases[] = {
      {false, RECT{0, 0, 200, 20}, RECT{0, 1, 200, 20}},
      {true, RECT{0, 0, 30, 200}, RECT{0, 0, 30, 200}},
  };
  for (const Case& c : cases) {
    Surface plain(c.client.right, c.client.bottom), pressed(c.client.right, c.client.bottom);
    plain.Fill(0xFFFFFF);
    pressed.Fill(0xFFFFFF);
    const RULER_VIEW view{&map, glyph.get(), -1};
    if (c.vertical) {
      PaintVerticalRuler(plain.dc(), c.client, view, 0);
      PaintVerticalRuler(pressed.dc(), c.client, view, 1);
    } else {
      PaintHorizontalRuler(plain.dc(), c.client, view, 0);
      PaintHorizontalRuler(pressed.dc(), c.client, view, 1);
    }
    int32_t mismatches = 0;
    for (int32_t y = c.client.top; y < c.client.bottom; ++y)
      for (int32_t x = c.client.left; x < c.client.right; ++x) {
        const bool inside = y >= c.inverted.top && y < c.inverted.bottom && x >= c.inverted.left && x < c.inverted.right;
        // Inverted means every colour bit flipped against the plain drawing; the horizontal ruler
        // leaves its row 0 as drawn, the vertical one inverts the whole client.
        const COLORREF want = inside ? (~plain.At(x, y) & 0xFFFFFF) : plain.At(x, y);
        mismatches += pressed.At(x, y) != want;
      }
    EXPECT_EQ(mismatches, 0) << (c.vertical ? "vertical" : "horizontal");
  }
}

TEST_F(RulerPaint, TheVerticalBandRunsFromTheAdvanceHeightToTheSideBearing) {
  SCALEMAP map;
  map.originY = 150;  // baseline at row 150
  map.scaleX = 0.1;
  map.scaleY = -0.1;
  glyph->advance[0] = SHORTPOINT{500, 1000};  // row 50
  glyph->vsb[0] = 800;                        // row 70
  Surface s(30, 200);
  s.Fill(0xFFFFFF);
  PaintVerticalRuler(s.dc(), RECT{0, 0, 30, 200}, RULER_VIEW{&map, glyph.get(), 0}, 0);
  // At 0.1 pixel per unit, 1000 units rise 100 rows above the baseline to row 50 and 800 units
  // rise 80 rows to row 70, so the band lies between them.
  EXPECT_GT(s.Count(kBand, RECT{1, 50, 28, 70}), 0);
  EXPECT_EQ(s.Count(kBand, RECT{0, 0, 30, 49}), 0);
  EXPECT_EQ(s.Count(kBand, RECT{0, 71, 30, 200}), 0);
  // An advance height on the baseline: no band.
  glyph->advance[0].y = 0;
  s.Fill(0xFFFFFF);
  PaintVerticalRuler(s.dc(), RECT{0, 0, 30, 200}, RULER_VIEW{&map, glyph.get(), 0}, 0);
  // With an advance height of 0 there is nothing to band.
  EXPECT_EQ(s.Count(kBand, RECT{0, 0, 30, 200}), 0);
}

}  // namespace
