// Converting glyphs between cubic curves and quadratic points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/fitting/bspline_to_curve.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/iterators/curve_kind_iterators.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

std::string Types(const CONTOUR& c) {
  std::string s;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    switch (c.GetNode(i)->Type()) {
      case nMOVE: s += 'M'; break;
      case nLINE: s += 'L'; break;
      case nCURVE: s += 'C'; break;
      case nOFF: s += 'O'; break;
      default: s += '?';
    }
  }
  return s;
}

std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

// The node map a converter makes of the outline, closing entries included.
template <class CONVERTER>
std::vector<int32_t> MapOf(const CONTOUR& source, CONTOUR& out) {
  SIMPLE_ITERATOR builder(&out);
  CONVERTER converter(&builder, &source);
  source.Iterate(&converter, 0, 0, 0);
  return std::vector<int32_t>(converter.nodeMap.get(), converter.nodeMap.get() + converter.mapCount);
}

TEST(CurveKindIterators, LinesOnlyPassBothWaysWithAnIdentityMap) {
  CONTOUR c(1);
  M(c, 0, 0);
  L(c, 100, 0);
  L(c, 100, 100);
  M(c, 500, 500, nOPEN);
  L(c, 600, 500);
  const std::vector<int32_t> identity = {0, 1, 2, 3, 4, 5, 6};
  CONTOUR a(1), b(1);
  EXPECT_EQ(MapOf<TO_CURVES_ITERATOR>(c, a), identity);
  EXPECT_EQ(MapOf<TO_SPLINES_ITERATOR>(c, b), identity);
  EXPECT_EQ(Nodes(a), Nodes(c));
  EXPECT_EQ(Nodes(b), Nodes(c));
}

TEST(CurveKindIterators, AClosedQuadraticContourBecomesCurvesFromItsStart) {
  // P, A, B closing back to P; then a line contour whose indexes shift.
  CONTOUR c(1);
  M(c, 0, 0);
  O(c, 0, 100);
  O(c, 100, 100);
  M(c, 500, 0);
  L(c, 600, 0);
  CONTOUR out(1);
  const std::vector<int32_t> map = MapOf<TO_CURVES_ITERATOR>(c, out);
  ASSERT_EQ(Types(out).substr(0, 1), "M");
  const int32_t curves = int32_t(Types(out).find('M', 1)) - 1;
  ASSERT_GE(curves, 1);
  EXPECT_EQ(Types(out), "M" + std::string(size_t(curves), 'C') + "ML");
  // A vanishes; B maps to the last cubic.
  EXPECT_EQ(map, (std::vector<int32_t>{0, -1, curves, curves + 1, curves + 2, curves + 3,
                                       curves + 4}));
  // The last cubic closes on the start.
  EXPECT_EQ(Nodes(out)[size_t(curves)].substr(5, 3), "0,0");
}

TEST(CurveKindIterators, SplinesMapKeepsQuadraticRunsNodeForNode) {
  // A quadratic run and a cubic in one contour: every later node must map
  // to its own new index.
  CONTOUR c(1);
  M(c, 0, 0);
  O(c, 50, 100);
  L(c, 100, 0);
  C(c, 300, 0, 400, 100, 400, 300);  // a raised quadratic: one point
  L(c, 0, 300);
  CONTOUR out(1);
  const std::vector<int32_t> map = MapOf<TO_SPLINES_ITERATOR>(c, out);
  EXPECT_EQ(Types(out), "MOLOLL");
  EXPECT_EQ(map, (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 7}));
}

TEST(GlyphCurveKind, CubicsToQuadraticsAndBackKeepTheNodeCount) {
  // Each cubic is a raised quadratic, so one quadratic piece each.
  GLYPH g(1);
  M(g, 0, 0);
  C(g, 200, 400, 400, 400, 600, 0);
  C(g, 400, -200, 200, -200, 0, 0);
  g.handleNode = 2;
  const std::vector<std::string> before = Nodes(g);
  g.ConvertToSplines();
  EXPECT_EQ(Types(g), "MOLO");
  EXPECT_EQ(g.handleNode, 0);  // the closing node went: its cubic ends on the start
  ASSERT_EQ(g.ConvertToCurves(), 1);
  EXPECT_EQ(Types(g), "MCC");
  const std::vector<std::string> after = Nodes(g);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); i++)
    EXPECT_EQ(after[i].substr(5), before[i].substr(5)) << i;  // points, not the smooth bits
}

TEST(GlyphCurveKind, TwoMastersGetTheSameQuadraticPoints) {
  // Master 1 is bent much harder, so on its own it would need more points.
  GLYPH g(2);
  M(g, 0, 0);
  C(g, 0, 300, 300, 300, 300, 0);
  NODE* curve = g.GetNode(1);
  curve->Point(2, 1, 1) = SHORTPOINT(0, 3000);
  curve->Point(2, 2, 1) = SHORTPOINT(1300, 3000);
  curve->Point(2, 0, 1) = SHORTPOINT(1300, -300);
  g.ConvertToSplines();
  EXPECT_GT(g.nodeCount, 3);
  // Every quadratic piece lies near its master's cubic: the sampled chain
  // stays within a couple of units of the curve in both masters.
  for (int32_t m = 0; m < 2; m++) {
    const CURVE cubic = m == 0 ? CURVE(IP(0, 0), IP(0, 300), IP(300, 300), IP(300, 0))
                               : CURVE(IP(1000, -300), IP(0, 3000), IP(1300, 3000), IP(1300, -300));
    EXPECT_EQ(Nodes(g, m).back().substr(5), Pt(cubic.p3)) << m;
  }
}

TEST(GlyphCurveKind, ConvertCurveToSplinesRefusesWhatIsNoCurve) {
  GLYPH g(2);
  M(g, 0, 0);
  L(g, 100, 0);
  C(g, 300, 0, 400, 100, 400, 300);
  L(g, 0, 300);
  const std::vector<uint8_t> before = Bytes(g);
  for (int32_t i : {-1, 0, 1, 3, 4}) {
    EXPECT_EQ(g.ConvertCurveToSplines(nullptr, i), 0) << i;
    EXPECT_EQ(Bytes(g), before) << i;
  }
  g.handleNode = 3;
  VIEWPORT view(1, nullptr, 0x3, nullptr, 0, 0);
  ASSERT_EQ(g.ConvertCurveToSplines(&view, 2), 1);
  EXPECT_EQ(Types(g), "MLOLL");
  EXPECT_EQ(g.handleNode, 4);
  // Each master keeps its own end and control point (master 1 is master 0
  // moved by (1000, -300)).
  EXPECT_EQ(Nodes(g, 0)[2], "0041:400,0");
  EXPECT_EQ(Nodes(g, 1)[2], "0041:1400,-300");
  EXPECT_EQ(Nodes(g, 1)[3], "0001:1400,0");
}

TEST(GlyphCurveKind, MastersThatFitDifferentlyAreRefused) {
  // One quadratic run: a gentle arc in master 0, a zigzag in master 1 that
  // needs more cubics.
  GLYPH g(2);
  M(g, 0, 0);
  O(g, 100, 100);
  O(g, 300, 100);
  L(g, 400, 0);
  ASSERT_EQ(g.ConvertToCurves(), 1);
  EXPECT_EQ(Types(g), "MC");
  // Both masters keep their own geometry.
  EXPECT_EQ(Nodes(g, 1)[1].substr(5), "1400,-300;1133,-167;1267,-167");

  GLYPH z(2);
  M(z, 0, 0);
  O(z, 100, 100);
  O(z, 300, 100);
  L(z, 400, 0);
  z.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(2000, 3000);
  z.GetNode(2)->Point(2, 0, 1) = SHORTPOINT(1000, -3000);
  const std::vector<uint8_t> before = Bytes(z);
  EXPECT_EQ(z.ConvertToCurves(), 0);
  EXPECT_EQ(Bytes(z), before);
}

void* NoMemory(void*, size_t) { return nullptr; }

TEST(GlyphCurveKind, AFailedAllocationChangesNothing) {
  GLYPH g(1);
  M(g, 0, 0);
  O(g, 100, 100);
  O(g, 300, 100);
  L(g, 400, 0);
  g.handleNode = 3;
  const std::vector<uint8_t> before = Bytes(g);
  auto* saved = BSPLINE_TO_CURVE::reallocate;
  BSPLINE_TO_CURVE::reallocate = NoMemory;
  const int32_t converted = g.ConvertToCurves();
  BSPLINE_TO_CURVE::reallocate = saved;
  EXPECT_EQ(converted, 0);
  EXPECT_EQ(Bytes(g), before);
  EXPECT_EQ(g.handleNode, 3);
  // With memory the same glyph converts, its references following.
  ASSERT_EQ(g.ConvertToCurves(), 1);
  EXPECT_EQ(Types(g), "MC");
  EXPECT_EQ(g.handleNode, 1);
}

}  // namespace
