// Node transformations in a view and of a master, and the interpolation of
// unmoved nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "outline/contours/transform.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;

TEST(PointFunctions, RoundingCentresTruncationAndClamping) {
  struct Row {
    const char* what;
    POINT_FUNCTION f;
    double k0, k1;
    SHORTPOINT p, r, want;
  } rows[] = {
      {"scale 3 by 0.5: 1.5 rounds down", ScalePoint, 0.5, 0.5, {3, -3}, {0, 0}, {1, -2}},
      {"centre given as (101, 0) is x 50.5", ScalePoint, 2, 1, {0, 7}, {101, 0}, {-51, 7}},
      {"scale past 16 bits is clamped", ScalePoint, 4, -4, {10000, 10000}, {0, 0},
       {32767, -32768}},
      {"slant truncates", SlantPoint, 0.3, 0, {10, 5}, {0, 0}, {11, 5}},
      {"slant about a centre y of 10", SlantPoint, 0.5, 0, {10, 5}, {0, 20}, {7, 5}},
      {"rotate a quarter turn about (50, 50)", RotatePoint, 1, 0, {100, 50}, {100, 100}, {50, 100}},
      {"mirror across the vertical line x = 10", MirrorPoint, 0, 1, {15, 7}, {20, 0}, {5, 7}},
      {"move takes r whole", MovePoint, 0, 0, {15, 7}, {-20, 3}, {-5, 10}},
      {"move is clamped too", MovePoint, 0, 0, {32000, 7}, {1000, 0}, {32767, 7}},
  };
  for (const Row& row : rows) {
    const double k[2] = {row.k0, row.k1};
    EXPECT_EQ(row.f(row.p, k, row.r), row.want) << row.what;
  }
}

// Node 1 a selected curve after an unselected line; node 2 a curve after it.
void Build(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE | nSELECTED, {{100, 100}, {10, 10}, {90, 90}});
  Add(g, nCURVE, {{200, 0}, {110, 110}, {190, 10}});
}

TEST(TransformInView, TheSelectionMovesItsPointsAndTheHandlesBesideThem) {
  GLYPH g(2);
  Build(g);
  VIEWPORT view(1, nullptr, 0x3, nullptr, 0, 0);
  g.MoveInView(&view, SHORTPOINT(5, 7), 0);
  // Master 1 moves: node 1's point and arriving handle, node 2's leaving
  // handle; node 1's own point 1 stays, its previous node is not selected.
  EXPECT_EQ(Pt(g, 1, 0, 1), SHORTPOINT(1105, 107));
  EXPECT_EQ(Pt(g, 1, 2, 1), SHORTPOINT(1095, 97));
  EXPECT_EQ(Pt(g, 2, 1, 1), SHORTPOINT(1115, 117));
  EXPECT_EQ(Pt(g, 1, 1, 1), SHORTPOINT(1010, 10));
  EXPECT_EQ(Pt(g, 2, 0, 1), SHORTPOINT(1200, 0));
  EXPECT_EQ(Pt(g, 1, 0, 0), SHORTPOINT(100, 100));  // master 0 untouched
  EXPECT_FALSE(view.GetBounds()->IsEmpty());
  // A view of the blend changes nothing.
  WEIGHTVECTOR weights(2);
  weights.SetEqual();
  VIEWPORT blend(-1, &weights, 0x3, nullptr, 0, 0);
  g.ScaleInView(&blend, 2, 2, SHORTPOINT(0, 0), 1);
  EXPECT_EQ(Pt(g, 1, 0, 0), SHORTPOINT(100, 100));
  EXPECT_EQ(Pt(g, 1, 0, 1), SHORTPOINT(1105, 107));
  // Without a view, master 0; all nodes.
  g.ScaleInView(nullptr, 0.5, 0.5, SHORTPOINT(0, 0), 1);
  EXPECT_EQ(Pt(g, 1, 1, 0), SHORTPOINT(5, 5));
  EXPECT_EQ(Pt(g, 2, 0, 0), SHORTPOINT(100, 0));
}

TEST(MoveSelectionInView, FixedHandlesOfUnselectedNeighboursUnlessSmooth) {
  for (int32_t flags : {0, 1}) {
    GLYPH g(1);
    Build(g);
    VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
    g.MoveSelectionInView(&view, SHORTPOINT(10, 0), flags);
    EXPECT_EQ(Pt(g, 1), SHORTPOINT(110, 100));
    EXPECT_EQ(Pt(g, 1, 1), SHORTPOINT(10, 10));  // belongs to the unselected node 0
    EXPECT_EQ(Pt(g, 1, 2), flags ? SHORTPOINT(90, 90) : SHORTPOINT(100, 90));
    EXPECT_EQ(Pt(g, 2, 1), flags ? SHORTPOINT(110, 110) : SHORTPOINT(120, 110));
  }
}

TEST(GlyphTransform, MasterWithComponentsHintsMetricsAndMask) {
  GLYPH g(2);
  Build(g);
  g.advance[0] = SHORTPOINT(500, 0);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  component.shift[0] = SHORTPOINT(30, 40);
  g.components->Append(&component, 1);
  g.hints = std::make_unique<GLYPH_HINTS>(2);
  SHINT ghost[2] = {SHINT(100, -21), SHINT(100, -20)};
  SHINT stem[2] = {SHINT(10, 30), SHINT(10, 30)};
  g.hints->horizontalHints->Append(ghost, 1);
  g.hints->horizontalHints->Append(stem, 1);
  int32_t right = 5;
  g.kernPairs.Append(&right, 1);
  g.kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  g.kernValues->At(0)[0] = -41;
  g.mask = std::make_unique<CONTOUR>(2);
  Add(*g.mask, nMOVE, {{7, 9}});
  g.ttProgram.reset(new uint8_t[1]{139});
  g.ttProgramLength = 1;
  const double twice[2] = {2, 2};
  g.Scale(0, twice, SHORTPOINT(0, 0), 0x01 | 0x02 | 0x40);
  EXPECT_EQ(Pt(g, 1, 0, 0), SHORTPOINT(200, 200));
  EXPECT_EQ(Pt(g, 1, 0, 1), SHORTPOINT(1100, 100));  // other masters stay
  EXPECT_EQ(g.components->data[0].shift[0], SHORTPOINT(60, 80));
  EXPECT_EQ(g.hints->horizontalHints->At(0)[0], SHINT(200, -21));  // a ghost keeps its width
  EXPECT_EQ(g.hints->horizontalHints->At(1)[0], SHINT(20, 60));
  EXPECT_EQ(g.advance[0], SHORTPOINT(1000, 0));
  EXPECT_EQ(g.kernValues->At(0)[0], -82);
  EXPECT_EQ(Pt(*g.mask, 0, 0, 0), SHORTPOINT(14, 18));
  EXPECT_EQ(g.ttProgram, nullptr);  // the program named nodes of the old shape
}

TEST(GlyphTransform, MetricsShiftTheTransformedOriginBack) {
  GLYPH g(1);
  Add(g, nMOVE, {{100, 0}});
  g.advance[0] = SHORTPOINT(500, 0);
  // Scaling about (50, 0) moves the origin to -50: everything comes back by 50.
  const double twice[2] = {2, 1};
  g.Scale(0, twice, SHORTPOINT(100, 0), 0x02);
  EXPECT_EQ(Pt(g, 0), SHORTPOINT(200, 0));
  EXPECT_EQ(g.advance[0], SHORTPOINT(1000, 0));
}

TEST(Interpolate, OneMoveShiftsEverythingTwoMovesSpanAContour) {
  GLYPH source(1);
  Add(source, nMOVE, {{0, 0}});
  Add(source, nLINE, {{100, 0}});
  Add(source, nLINE, {{200, 0}});
  Add(source, nLINE, {{300, 50}});
  Add(source, nMOVE, {{500, 500}});
  Add(source, nLINE, {{600, 500}});
  {
    GLYPH g(1);
    g.Copy(&source);
    NODE_MOVE one[] = {{1, {110, 5}}};
    g.Interpolate(one, 1, 0, &source);
    EXPECT_EQ(Pt(g, 5), SHORTPOINT(610, 505));  // every contour follows
  }
  std::vector<SHORTPOINT> first;
  for (bool reversed : {false, true}) {
    GLYPH g(1);
    g.Copy(&source);
    NODE_MOVE sorted[] = {{0, {0, 0}}, {2, {400, 20}}};
    NODE_MOVE unsorted[] = {{2, {400, 20}}, {0, {0, 0}}};
    g.Interpolate(reversed ? unsorted : sorted, 2, 0, &source);
    EXPECT_EQ(Pt(g, 0), SHORTPOINT(0, 0));
    EXPECT_EQ(Pt(g, 2), SHORTPOINT(400, 20));   // on its destination
    EXPECT_EQ(Pt(g, 1), SHORTPOINT(200, 10));   // halfway in x, then y by the x ratio
    EXPECT_EQ(Pt(g, 3), SHORTPOINT(500, 70));   // beyond x 200: the nearer move's shift
    EXPECT_EQ(Pt(g, 5), SHORTPOINT(600, 500));  // a contour without moves stays
    std::vector<SHORTPOINT> now;
    for (int32_t i = 0; i < g.nodeCount; i++) now.push_back(Pt(g, i));
    if (reversed) EXPECT_EQ(now, first);
    first = now;
  }
  {
    // Moves naming no node are left out; a source of another shape is refused.
    GLYPH g(1);
    g.Copy(&source);
    NODE_MOVE outside[] = {{99, {0, 0}}, {-4, {0, 0}}};
    g.Interpolate(outside, 2, 0, &source);
    EXPECT_EQ(Pt(g, 1), SHORTPOINT(100, 0));
    GLYPH other(1);
    Add(other, nMOVE, {{0, 0}});
    NODE_MOVE one[] = {{0, {50, 50}}};
    g.Interpolate(one, 1, 0, &other);
    EXPECT_EQ(Pt(g, 0), SHORTPOINT(0, 0));
    g.Interpolate(one, 1, 3, &source);  // no master 3
    EXPECT_EQ(Pt(g, 0), SHORTPOINT(0, 0));
  }
}

}  // namespace
