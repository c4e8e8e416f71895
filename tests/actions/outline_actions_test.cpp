// The outline, hint and TrueType actions: their texts, refusals and the
// operations they run.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/outline/outline_actions.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "tests/actions/action_text_cases.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddSquare;
using glyph_test::P;



// Each case gives type, text parsed, text written back and description. Null text gives each
// action's default, and Optimize's second value and Cleanup's level are clamped into range.
TEST(OutlineActions, TextsAndDescriptions) {
  CheckTextCases({
      {kActionRemove, nullptr, "0007", "Remove hints/guides [BL N]"},
      {kActionRemove, "0030", "0030", "Remove hints/guides [N B]"},
      {kActionRemove, "11", "0011", "Remove hints/guides [H H]"},
      {kActionRemove, "ffff", "0037", "Remove hints/guides [BL B]"},
      {kActionReverseAll, nullptr, "0002", "Contour direction [T1]"},
      {kActionReverseAll, "1", "0001", "Contour direction [TT]"},
      {kActionReverseAll, "0", "0000", "Contour direction [N]"},
      {kActionReverseAll, "7", "0007", "Contour direction []"},
      {kActionReverseAll, "15", "0009", "Contour direction []"},
      {kActionReverseAll, "-1", "0000", "Contour direction [N]"},
      {kActionOptimize, "3 9", "3 4", "Optimize [3,4]"},
      {kActionCleanup, nullptr, "1 4", "CleanUp [E,4]"},
      {kActionCleanup, "0 0", "0 0", "CleanUp [ ,0]"},  // level 0: simplify off
      {kActionCleanup, "1 9", "1 5", "CleanUp [E,5]"},
      {kActionCleanup, "1 -3", "1 0", "CleanUp [E,0]"},
  });
}

TEST(OutlineActions, RemoveTakesTheChosenHintsLinksAndGuides) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  const SHINT hint(10, 20);
  g.hints->horizontalHints->Append(&hint, 1);
  g.hints->verticalHints->Append(&hint, 1);
  const HLINK link(0, 1);
  g.hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  g.hints->horizontalLinks->Append(&link, 1);
  g.guides = std::make_unique<GLYPH_GUIDES>(1);
  g.guides->horizontalGuides->Append(&hint, 1);
  // The default selection, 0007, clears both hint lists and the horizontal links but leaves the
  // horizontal guide; 0010 then removes that guide.
  EXPECT_EQ(MakeAction(kActionRemove, nullptr)->Apply(&g, nullptr, -1), 1);
  EXPECT_EQ(g.hints->horizontalHints->count, 0);
  EXPECT_EQ(g.hints->verticalHints->count, 0);
  EXPECT_EQ(g.hints->horizontalLinks->count, 0);
  EXPECT_EQ(g.guides->horizontalGuides->count, 1);
  EXPECT_EQ(MakeAction(kActionRemove, "0010")->Apply(&g, nullptr, -1), 1);
  EXPECT_EQ(g.guides->horizontalGuides->count, 0);
}

TEST(OutlineActions, RefusalsWithoutAGlyphFontOrTheirData) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  struct Case {
    int32_t type;
    bool withGlyph;
    int32_t result;
  } cases[] = {
      {kActionToLinks, false, 1},      {kActionToHints, false, 1},
      {kActionDecompose, false, 0},    {kActionDecompose, true, 0},  // no font
      {kActionTTAutohint, true, 0},    {kActionTTReassign, true, 0},
      {kActionTTReassignZones, true, 0}, {kActionDropTTH, true, 0},
      {kActionMakeLayer, true, 0},     {kActionAutoreplace, true, 0},  // no hints
      {kActionCleanup, true, 0},       {kActionOptimize, true, 0},
      {kActionToLinks, true, 1},       {kActionAlignment, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // ToLinks and ToHints report 1 even with no glyph. Decompose returns 0 without a font, and the
    // other cases return 0 on a plain square that lacks their data.
    EXPECT_EQ(MakeAction(c.type, nullptr)->Apply(c.withGlyph ? &g : nullptr, nullptr, -1), c.result);
  }
  GLYPH single(1);
  AddSquare(single, 0, 0, 100);
  // Deleting nodes 3, 2 and 1 leaves a single node, too few for autohinting.
  single.DeleteNode(3);
  single.DeleteNode(2);
  single.DeleteNode(1);
  EXPECT_EQ(MakeAction(kActionAutohint, nullptr)->Apply(&single, nullptr, 0), 0);  // fewer than two nodes
}

TEST(OutlineActions, ContourDirectionReversesOrOrients) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  const bool clockwise = g.IsTopmostContourClockwise(0);
  // Mode 0 reverses the direction and mode 1 orients the contour; mode 2 then gives the direction
  // opposite to mode 1's result.
  EXPECT_EQ(MakeAction(kActionReverseAll, "0")->Apply(&g, nullptr, -1), 1);
  EXPECT_NE(g.IsTopmostContourClockwise(0), clockwise);
  EXPECT_EQ(MakeAction(kActionReverseAll, "1")->Apply(&g, nullptr, -1), 1);
  const bool trueType = g.IsTopmostContourClockwise(0);
  EXPECT_EQ(MakeAction(kActionReverseAll, "2")->Apply(&g, nullptr, -1), 1);
  EXPECT_NE(g.IsTopmostContourClockwise(0), trueType);
}

TEST(OutlineActions, MakeMasterRebuildsTheAskedMaster) {
  FONT font(0);
  // In a two-master square, rebuilding master 0 makes its node equal master 1's (10, 10). Master
  // -1 instead leaves both masters at (0, 0).
  for (int32_t master : {0, -1}) {
    SCOPED_TRACE(master);
    GLYPH g(2);
    AddSquare(g, 0, 0, 100);  // master 1 is master 0 moved by (10, 10)
    EXPECT_EQ(MakeAction(kActionMakeLayer, nullptr)->Apply(&g, &font, master), 1);
    const SHORTPOINT expected = master == 0 ? SHORTPOINT(10, 10) : SHORTPOINT(0, 0);
    EXPECT_EQ(P(g, 0, 0), expected);
    EXPECT_EQ(P(g, 0, 1), expected);
  }
  GLYPH g(4);
  AddSquare(g, 0, 0, 100);  // master m moved by (10 m, 10 m)
  g.GetNode(0)->Point(4, 0, 3) = SHORTPOINT(-32000, -32760);
  g.advance[1] = SHORTPOINT(510, 0);
  g.advance[2] = SHORTPOINT(520, 0);
  g.advance[3] = SHORTPOINT(500, 0);
  // With four masters, master 0 is rebuilt as P1 + P2 - P3. Node 0 gives (10 + 20 + 32000, 10 + 20
  // + 32760) = (32030, 32790), and y is held at 32767. Node 1 gives (110 + 120 - 130, 10 + 20 -
  // 30) = (100, 0), and the advance gives 510 + 520 - 500 = 530.
  EXPECT_EQ(MakeAction(kActionMakeLayer, nullptr)->Apply(&g, &font, 0), 1);
  // P1 + P2 - P3, held within 16 bits.
  EXPECT_EQ(P(g, 0, 0), SHORTPOINT(32030, 32767));
  EXPECT_EQ(P(g, 1, 0), SHORTPOINT(100, 0));
  EXPECT_EQ(g.advance[0].x, 530);
  // On a four-master glyph, master -1 is refused.
  EXPECT_EQ(MakeAction(kActionMakeLayer, nullptr)->Apply(&g, &font, -1), 0);
}

TEST(OutlineActions, OppositeCornerOfTheDesignSquare) {
  // With four masters the opposite corner of m is 3 - m; with two masters there is none, so the
  // result is -1.
  EXPECT_EQ(OppositeMaster(0, 4), 3);
  EXPECT_EQ(OppositeMaster(1, 4), 2);
  EXPECT_EQ(OppositeMaster(2, 4), 1);
  EXPECT_EQ(OppositeMaster(3, 4), 0);
  EXPECT_EQ(OppositeMaster(0, 2), -1);
}

TEST(OutlineActions, OperationsKeepASimpleSquareWithOrWithoutAFont) {
  FONT font(0);
  struct Case {
    int32_t type;
    bool withFont;
  } cases[] = {
      {kActionAutohint, false}, {kActionConvert3, false}, {kActionConvert2, false},
      {kActionAlignment, false}, {kActionExtremes, false}, {kActionOverlap, false},
      {kActionDecompose, true}, {kActionToHints, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GLYPH g(1);
    AddSquare(g, 0, 0, 100);
    // Each operation must report success and leave the square's four nodes and its box edges 0 and
    // 100 as they were; Decompose is the one case given a font.
    EXPECT_EQ(MakeAction(c.type, nullptr)->Apply(&g, c.withFont ? &font : nullptr, -1), 1);
    ASSERT_EQ(g.nodeCount, 4);
    SHORTRECT box;
    g.GetBoundingBox(0, box, nullptr, 0.0, 0);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 100);
  }
}

}  // namespace
