// The effect actions and their outline effects: texts, stripes, the 3D
// projection, added nodes and random moves.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/core/action_random.h"
#include "actions/effects/effect_actions.h"
#include "actions/effects/outline_effects.h"
#include "model/font/font.h"
#include "model/geometry/curve.h"
#include "model/iterators/simple_iterator.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "tests/actions/action_text_cases.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddSquare;
using glyph_test::P;


// Each text is checked by CheckTextCases. "12.9" is truncated to 12, and -5 and 99999 are held to
// 0 and 16000. The 3D rotate defaults are stored in radians (0.523599) and described in degrees
// (30.00). The gradient text with -4 stripes and direction 7 falls back to 0 and 0. The envelope
// shape 9 is held to 7, and force 50.5 becomes 50. An add-nodes length of 0 is raised to 1, and a
// two-field text is refused, keeping the defaults.
TEST(EffectActions, TextsAndDescriptions) {
  CheckTextCases({
      {kActionCollege, "12.9 3", "12 3", "College D:12 O:3"},
      {kActionCollege, "-5 99999", "0 16000", "College D:0 O:16000"},
      {kActionShadow, nullptr, "50 -50 10", "Shadow (50, -50) 10"},
      {kAction3D, "7 8 9", "7 8 9", "3D Extrude (7, 8) 9"},
      {kAction3DRotate, nullptr, "0.523599 0.523599", "3D Rotate (30.00, 30.00)"},
      {kActionGradient, "0 400 4 1 10", "0 400 4 1 10", "Gradient 4 [0, 400] O:10 B-T"},
      {kActionGradient, "0 400 -4 7 10", "0 400 0 0 10", "Gradient 0 [0, 400] O:10 T-B"},
      {kActionRandom, "5 5", "5 5", "Random [5% 5%]"},
      {kActionAddNodes, nullptr, "100 0 1", "Add Nodes 100 [0, 1]"},
      {kActionEnvelope, nullptr, "0 100 0", "Envelope 0 F:100"},
      {kActionEnvelope, "9 50.5 1", "7 50 1", "Envelope 7 F:50 R"},
      {kActionAddNodes, "0 1 0", "1 1 0", "Add Nodes 1 [1, 0]"},
      {kActionAddNodes, "20 1", "100 0 1", "Add Nodes 100 [0, 1]"},  // two fields: refused
  });
}

// Four stripes over 0 to 400 give bands of 100, centred on 50, 150, 250 and 350. With direction 0
// the widths are 20, 40, 60 and 80 (for example 130 to 170 is 40 wide around 150). Direction 1
// reverses the widths: 80, 60, 40, 20.
TEST(OutlineEffects, GradientStripesAreCentredInTheirBands) {
  struct Case {
    int32_t direction;
    int32_t edges[8];
  } cases[] = {
      {0, {40, 60, 130, 170, 220, 280, 310, 390}},
      {1, {10, 90, 120, 180, 230, 270, 340, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    EFFECT_GRADIENT gradient;
    gradient.direction = c.direction;
    gradient.start = 0;
    gradient.finish = 400;
    gradient.stripes = 4;
    for (int32_t i = 0; i < 4; ++i) {
      int32_t y0 = 0, y1 = 0;
      gradient.Stripe(i, y0, y1);
      EXPECT_EQ(y0, c.edges[2 * i]);
      EXPECT_EQ(y1, c.edges[2 * i + 1]);
    }
  }
}

TEST(OutlineEffects, GradientWithoutFontOrStripesChangesNothing) {
  FONT font(0);
  for (const char* params : {"0 400 4 0 10", "0 400 0 0 10"}) {
    SCOPED_TRACE(params);
    GLYPH g(1);
    AddSquare(g, 0, 0, 300);
    // Only the zero-stripe text gets a font, so each case lacks exactly one of font and stripes,
    // and both still return 1 while leaving the 4 nodes.
    const bool withFont = std::string(params) == "0 400 0 0 10";
    EXPECT_EQ(MakeAction(kActionGradient, params)->Apply(&g, withFont ? &font : nullptr, 0), 1);
    EXPECT_EQ(g.nodeCount, 4);
    EXPECT_EQ(P(g, 2, 0), SHORTPOINT(300, 300));
  }
  GLYPH cut(1);
  AddSquare(cut, 0, 0, 300);
  EXPECT_EQ(MakeAction(kActionGradient, "0 400 4 0 10")->Apply(&cut, &font, 0), 1);
  EXPECT_GT(cut.nodeCount, 4);  // the square is cut into bands
}

TEST(OutlineEffects, ThreeDRotationProjectsAndKeepsPointsBehindTheEye) {
  EFFECT_3DROTATE rotate;
  double x = 0, y = 0;
  // With the default angles, the projection is the identity.
  ASSERT_TRUE(rotate.Project(100, 50, x, y));
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 50);
  // Turning 90 degrees about Y sends x to 0.
  rotate.angleY = 3.141592653589793 / 2;
  ASSERT_TRUE(rotate.Project(100, 50, x, y));
  EXPECT_NEAR(x, 0, 1e-9);
  // Depth reaching the eye: focus + depth = 0 has no projection.
  rotate.angleY = 0;
  rotate.angleZ = 3.141592653589793 / 2;
  // With the Z turn and a focus of 50, y = -50 reaches the eye and -80 goes beyond it, and neither
  // projects.
  rotate.focus = 50;
  EXPECT_FALSE(rotate.Project(0, -50, x, y));
  EXPECT_FALSE(rotate.Project(0, -80, x, y));

  GLYPH g(2);
  AddSquare(g, 100, 0, 200);
  EFFECT_3DROTATE collapse;
  collapse.angleY = 3.141592653589793 / 2;
  // With master -1, every master is flattened onto the middle of its own box: 200 in master 0 and
  // 210 in master 1.
  collapse.Apply(&g, nullptr, -1);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(P(g, i, 0).x, 200);  // the box's middle in master 0
    EXPECT_EQ(P(g, i, 1).x, 210);
  }
  GLYPH same(1);
  AddSquare(same, 100, 0, 200);
  EFFECT_3DROTATE none;
  none.Apply(&same, nullptr, 0);
  // The default rotation leaves corner 2 of the square at (300, 200).
  EXPECT_EQ(P(same, 2, 0), SHORTPOINT(300, 200));
}

TEST(OutlineEffects, AddNodesCutsSegmentsByLength) {
  struct Case {
    int32_t length;
    // The pieces are round(length / 20): 100 gives 5 pieces, plus 4 inner nodes on the 100-long
    // closing segment, so 1 + 5 + 4 = 10 nodes. 29 gives 1 piece and 2 nodes, 30 gives 2 pieces
    // and 4 nodes, and a zero-length line leaves only the move.
    int32_t nodes;  // move, the line's pieces, the closing segment's inner nodes
  } cases[] = {{100, 10}, {29, 2}, {30, 4}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    GLYPH g(2);
    g.AddNode(glyph_test::Node(2, nMOVE, 0, 0).Node());
    g.AddNode(glyph_test::Node(2, nLINE, c.length, 0).Node());
    EXPECT_EQ(MakeAction(kActionAddNodes, "20 0 1")->Apply(&g, nullptr, 0), 1);
    EXPECT_EQ(g.nodeCount, c.nodes);
    // Every cut piece is written as a line.
    for (int32_t i = 1; i < g.nodeCount; ++i) EXPECT_EQ(g.GetNode(i)->header, nLINE);
  }
  // A curve at least a unit long but under half the length stays one piece.
  GLYPH curve(1);
  curve.AddNode(glyph_test::Node(1, nMOVE, 0, 0).Node());
  NODE_BUFFER b;
  const SHORTPOINT points[3] = {SHORTPOINT(3, 3), SHORTPOINT(2, 0), SHORTPOINT(1, 3)};
  b->Set(1, nCURVE, points);
  curve.AddNode(b.Node());
  // The curve's control points lie within a few units of its start, so it comes back as a single
  // line node.
  EXPECT_EQ(MakeAction(kActionAddNodes, "20 0 0")->Apply(&curve, nullptr, 0), 1);
  ASSERT_GE(curve.nodeCount, 2);
  EXPECT_EQ(curve.GetNode(1)->header, nLINE);  // a control polygon under 10 units
}

TEST(EffectActions, RandomMovesWithinTheAmplitudeAndRepeatsWithTheSeed) {
  auto run = [](const char* params) {
    auto g = std::make_unique<GLYPH>(1);
    AddSquare(*g, 0, 0, 200);
    // Reseeding with 7 before each run is what makes a and b match point for point.
    SeedActionRandom(7);
    MakeAction(kActionRandom, params)->Apply(g.get(), nullptr, -1);
    return g;
  };
  FixActionSeed(7);
  auto a = run("5 5");
  auto b = run("5 5");
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(P(*a, i, 0), P(*b, i, 0));
    const SHORTPOINT original = P(*run("0 0"), i, 0);
    // An amplitude of 5% on the 200-unit square allows a move of at most 10 units in each axis.
    EXPECT_LE(std::abs(P(*a, i, 0).x - original.x), 10);
    EXPECT_LE(std::abs(P(*a, i, 0).y - original.y), 10);
  }
  auto still = run("0 0");
  EXPECT_EQ(P(*still, 1, 0), SHORTPOINT(200, 0));
  // The fixed seed is cleared at the end, so no later test runs with it.
  ClearFixedActionSeed();
}

TEST(EffectActions, ShadowCollegeAndGradientLeaveOneDesignInEveryMaster) {
  FONT font(0);
  for (int32_t type : {kActionShadow, kActionCollege, kActionGradient, kAction3D}) {
    SCOPED_TRACE(type);
    GLYPH g(2);
    AddSquare(g, 0, 0, 300);
    // Each effect, applied to master 0 with its defaults, writes the same points into master 1.
    EXPECT_EQ(MakeAction(type, nullptr)->Apply(&g, &font, 0), 1);
    ASSERT_GT(g.nodeCount, 0);
    for (int32_t i = 0; i < g.nodeCount; ++i) EXPECT_EQ(P(g, i, 0), P(g, i, 1));
  }
}

TEST(EffectActions, EnvelopeFrameMovesByTheShapeAndForce) {
  using IPOINT = __POINT<int32_t, int32_t>;
  ACTION_ENVELOPE envelope(nullptr);
  envelope.ParseParams("1 100 0");
  IPOINT points[24];
  envelope.BuildFrame(0, 0, 1000, 700, points);
  // x: 500 x 160 / 309 and 500 x -163 / 309; y: 350 x -1 / 361.
  EXPECT_EQ(points[0], IPOINT(259, 699));
  EXPECT_EQ(points[12], IPOINT(1000 - 264, -1));
  envelope.ParseParams("5 0 0");
  envelope.BuildFrame(0, 0, 1000, 700, points);
  // With force 0 the frame is the box itself. Index 0 is the top-left corner, 3 the middle of the
  // top, 9 the middle of the right side and 21 the middle of the left, so the points run
  // clockwise, three to each half side.
  EXPECT_EQ(points[0], IPOINT(0, 700));
  EXPECT_EQ(points[3], IPOINT(500, 700));
  EXPECT_EQ(points[9], IPOINT(1000, 350));
  EXPECT_EQ(points[21], IPOINT(0, 350));

  GLYPH g(1);
  AddSquare(g, 0, 0, 300);
  EXPECT_EQ(MakeAction(kActionEnvelope, "6 100 0")->Apply(&g, nullptr, -1), 1);
  ASSERT_GT(g.nodeCount, 0);
  SHORTRECT box;
  g.GetBoundingBox(0, box, nullptr, 0.0, 0);
  // Shape 6 narrows the 300-wide square, and an empty glyph still returns 1 with no nodes added.
  EXPECT_LT(box.right - box.left, 330);  // the edges pulled in, not blown up
  GLYPH empty(1);
  EXPECT_EQ(MakeAction(kActionEnvelope, nullptr)->Apply(&empty, nullptr, -1), 1);
  EXPECT_EQ(empty.nodeCount, 0);
}

TEST(OutlineEffects, ExtrusionFacesKeepOneOrientation) {
  using IPOINT = __POINT<int32_t, int32_t>;
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards);
    CONTOUR faces(1);
    SIMPLE_ITERATOR writer(&faces);
    EFFECT_3D_ITERATOR extrude(&writer, IPOINT(50, 50));
    const IPOINT a(0, 0), b(100, 0);
    extrude.Begin();
    extrude.MoveTo(backwards ? &b : &a, 0);
    extrude.LineTo(backwards ? &a : &b);
    extrude.End();
    ASSERT_GE(faces.nodeCount, 4);
    // The face comes out in the same order whichever way the line runs: the segment, then the
    // segment shifted by (50, 50).
    EXPECT_EQ(P(faces, 0, 0), SHORTPOINT(0, 0));
    EXPECT_EQ(P(faces, 1, 0), SHORTPOINT(100, 0));
    EXPECT_EQ(P(faces, 2, 0), SHORTPOINT(150, 50));
    EXPECT_EQ(P(faces, 3, 0), SHORTPOINT(50, 50));
  }
  // An arch is cut where its tangent runs along the shift.
  struct Case {
    IPOINT shift;
    int32_t faces;
  } cases[] = {{IPOINT(100, 0), 2}, {IPOINT(0, 100), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift.x);
    CONTOUR faces(1);
    SIMPLE_ITERATOR writer(&faces);
    EFFECT_3D_ITERATOR extrude(&writer, c.shift);
    const IPOINT start(0, 0);
    const CURVE arch(IPOINT(0, 0), IPOINT(0, 100), IPOINT(100, 100), IPOINT(100, 0));
    extrude.Begin();
    extrude.MoveTo(&start, 0);
    extrude.Curve(&arch);
    extrude.End();
    int32_t moves = 0;
    for (int32_t i = 0; i < faces.nodeCount; ++i) moves += faces.GetNode(i)->IsType(nMOVE) ? 1 : 0;
    EXPECT_EQ(moves, c.faces);
  }
  GLYPH empty(1);
  EFFECT_3D effect;
  // Extruding an empty glyph adds no nodes.
  effect.Apply(&empty, nullptr, 0);
  EXPECT_EQ(empty.nodeCount, 0);
}

}  // namespace
