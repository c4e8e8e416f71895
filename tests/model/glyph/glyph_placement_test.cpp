// Placing a glyph in a view: advances of masters and blends, fitting the
// view's mapping to a screen rectangle, kerning as the view shows it.
#include <gtest/gtest.h>

#include <memory>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using glyph_test::AddSquare;

class Placement : public ::testing::Test {
 protected:
  void SetUp() override { GlobalOptions().Init(); }
  OptionsGuard options;
};

TEST_F(Placement, AdvanceOfMasterAndBlend) {
  GLYPH g(2);
  g.advance[0] = SHORTPOINT(500, 1000);
  g.advance[1] = SHORTPOINT(701, 1200);
  WEIGHTVECTOR w(2);
  w.x[0] = w.x[1] = 0.5;
  w.y[0] = 0.25;
  w.y[1] = 0.75;
  SHORTPOINT out;
  struct Case {
    int32_t master;
    const WEIGHTVECTOR* weights;
    SHORTPOINT expected;
  } cases[] = {
      {0, nullptr, SHORTPOINT(500, 1000)},
      {1, &w, SHORTPOINT(701, 1200)},
      {-1, &w, SHORTPOINT(600, 1150)},  // 600.5 rounds down, y by the y weights
      {-1, nullptr, SHORTPOINT(0, 0)},
      {2, nullptr, SHORTPOINT(0, 0)},   // a master the glyph lacks
  };
  for (const Case& c : cases) EXPECT_EQ(g.GetAdvance(out, c.master, c.weights), c.expected) << c.master;
}

// Zoom 0 without the metrics flag fits the outline's box alone into the
// target inset by 15 pixels, keeping the aspect, centred, y flipped.
TEST_F(Placement, ZoomZeroFitsTheOutlineInsideTheInset) {
  GLYPH g(1);
  AddSquare(g, 100, 0, 200);  // 100..300 x 0..200
  g.advance[0] = SHORTPOINT(1000, 0);
  SCALEMAP map;
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  g.FitToRect(&view, map, 0, LONGRECT(0, 0, 230, 430), nullptr, 0, 1000);
  EXPECT_EQ(view.scaleMap, &map);
  EXPECT_DOUBLE_EQ(map.scaleX, 1.0);
  EXPECT_DOUBLE_EQ(map.scaleY, -1.0);
  EXPECT_EQ(map.ToScreenX(100), 15);
  EXPECT_EQ(map.ToScreenX(300), 215);
  EXPECT_EQ(map.ToScreenY(100), 215);  // the box's middle at the target's
  // The metrics flag brings the origin and the advance in.
  view.layers = 0x800;
  g.FitToRect(&view, map, 0, LONGRECT(0, 0, 230, 430), nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 0.2);
  EXPECT_EQ(map.ToScreenX(0), 15);
  EXPECT_EQ(map.ToScreenX(1000), 215);
}

// Zoom 100 fits the band FitDescender .. FitAscender (thousandths of the
// em) to the target's height; the origin and the advance point are inside.
TEST_F(Placement, PercentageFitsTheEmBand) {
  GlobalOptions().FitAscender = 800;
  GlobalOptions().FitDescender = -200;
  GLYPH g(1);
  AddSquare(g, 100, 0, 200);
  g.advance[0] = SHORTPOINT(1000, 0);
  SCALEMAP map;
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  g.FitToRect(&view, map, 100, LONGRECT(0, 0, 300, 200), nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 0.2);
  EXPECT_DOUBLE_EQ(map.scaleY, -0.2);
  EXPECT_EQ(map.ToScreenY(800), 0);
  EXPECT_EQ(map.ToScreenY(-200), 200);
  EXPECT_EQ(map.ToScreenX(0), 50);
  EXPECT_EQ(map.ToScreenX(1000), 250);
  // 200 percent doubles the scale about the same centre.
  g.FitToRect(&view, map, 200, LONGRECT(0, 0, 300, 200), nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 0.4);
  EXPECT_EQ(map.ToScreenX(500), 150);
}

TEST_F(Placement, AbsoluteZoomCentresTheBand) {
  GlobalOptions().FitAscender = 800;
  GlobalOptions().FitDescender = -200;
  GLYPH g(1);
  AddSquare(g, 100, 0, 200);
  g.advance[0] = SHORTPOINT(1000, 0);
  SCALEMAP map;
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  g.FitToRect(&view, map, -500, LONGRECT(0, 0, 200, 100), nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 0.5);
  EXPECT_DOUBLE_EQ(map.scaleY, -0.5);
  EXPECT_EQ(map.ToScreenX(500), 100);  // the band's centre (500, 300)
  EXPECT_EQ(map.ToScreenY(300), 50);
}

TEST_F(Placement, RefitFitsAGlyphWiderThanTheTarget) {
  GlobalOptions().FitAscender = 800;
  GlobalOptions().FitDescender = -200;
  GLYPH g(1);
  AddSquare(g, 0, 0, 3000);
  g.advance[0] = SHORTPOINT(3000, 0);
  SCALEMAP map;
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  for (int32_t refit : {0, 1}) {
    g.FitToRect(&view, map, 100, LONGRECT(0, 0, 100, 100), nullptr, refit, 1000);
    EXPECT_DOUBLE_EQ(map.scaleX, refit ? 100.0 / 3000 : 0.1) << refit;
  }
}

TEST_F(Placement, ImageAndMaskJoinTheBoxUnderTheirFlags) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  g.image.Create(4, 4);
  g.imageRect = SHORTRECT(0, 0, 400, 100);
  g.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g.mask, 0, 0, 300);
  SCALEMAP map;
  struct Case {
    uint32_t layers;
    int32_t master;
    double scale;  // target 130 x 1000 inset to 100 wide
  } cases[] = {
      {0, 0, 1.0},
      {0x80, 0, 0.25},
      {0x100000, 0, 100.0 / 300},
      {0x100000, -1, 1.0},  // the mask joins only a view of one master
  };
  WEIGHTVECTOR w(1);
  for (const Case& c : cases) {
    VIEWPORT view(c.master, &w, c.layers, nullptr, 0, 0);
    g.FitToRect(&view, map, 0, LONGRECT(0, 0, 130, 1000), nullptr, 0, 1000);
    EXPECT_DOUBLE_EQ(map.scaleX, c.scale) << c.layers << " " << c.master;
  }
}

TEST_F(Placement, KerningInView) {
  GLYPH g(2);
  int32_t right = 7;
  g.kernPairs.Append(&right, 1);
  g.kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  g.kernValues->At(0)[0] = -40;
  g.kernValues->At(0)[1] = 5;
  WEIGHTVECTOR w(2);
  w.x[0] = w.x[1] = 0.5;
  SCALEMAP half;
  half.scaleX = 0.5;
  struct Case {
    int32_t master;
    const SCALEMAP* map;
    int32_t right;
    int32_t expected;
  } cases[] = {
      {0, nullptr, 7, -40}, {1, nullptr, 7, 5}, {-1, nullptr, 7, -18},  // -17.5: halves go down
      {1, &half, 7, 2},                                                   // 2.5 rounds down
      {0, &half, 7, -20}, {0, nullptr, 8, 22222},
  };
  for (const Case& c : cases) {
    VIEWPORT view(c.master, &w, 0, c.map, 0, 0);
    EXPECT_EQ(g.GetKerningInView(&view, c.right), c.expected) << c.master << " " << c.right;
  }
}

}  // namespace
