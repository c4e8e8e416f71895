// The metrics actions on small glyphs and fonts.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/metrics/metrics_actions.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "tests/actions/action_text_cases.h"
#include "tests/actions/typed_action.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/support/recording_window.h"

namespace {

using action_test::Box;
using action_test::Make;
using glyph_test::AddSquare;
using glyph_test::P;

// A one-master square from x0 to x1 (y 0 .. 300) with the advance.
std::unique_ptr<GLYPH> Square(int32_t x0, int32_t x1, int32_t advance) {
  // One master whose square has side x1 - x0; AddSquare gives it the same height.
  auto g = std::make_unique<GLYPH>(1);
  AddSquare(*g, x0, 0, x1 - x0);
  g->advance[0] = SHORTPOINT(int16_t(advance), 0);
  return g;
}

// The parameters are width, alignment and mask flag. The ink is 300 wide in a new width of 600:
// alignment 1 puts the left edge at 0, alignment 2 puts it at 600 - 300 = 300, and alignment 3
// keeps it at 100.
TEST(MetricsActions, SetWidthPlacesTheOutlineByAlignment) {
  struct Case {
    const char* params;
    int32_t left;  // the box's new left edge
  } cases[] = {
      {"600 0 0", 150},  // centred: ink 300, (600 - 300) / 2
      {"600 1 0", 0},
      {"600 2 0", 300},
      {"600 3 0", 100},  // kept where it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    auto g = Square(100, 400, 500);
    EXPECT_EQ(Make<ACTION_WIDTH>(c.params)->Apply(g.get(), nullptr, -1), 1);
    EXPECT_EQ(Box(*g, 0).left, c.left);
    EXPECT_EQ(Box(*g, 0).right - Box(*g, 0).left, 300);
    EXPECT_EQ(g->advance[0].x, 600);
  }
}

// A master with no nodes has no box to move, so only the advance changes. A null glyph is refused
// even when the action is built from null parameters.
TEST(MetricsActions, SetWidthSetsTheAdvanceOfAnEmptyMasterWithoutShifting) {
  GLYPH g(1);
  g.advance[0] = SHORTPOINT(500, 0);
  EXPECT_EQ(Make<ACTION_WIDTH>("250 0 0")->Apply(&g, nullptr, 0), 1);
  EXPECT_EQ(g.advance[0].x, 250);
  EXPECT_EQ(Make<ACTION_WIDTH>(nullptr)->Apply(nullptr, nullptr, 0), 0);
}

// The first four values are the left and right amounts and their modes. The square has
// sidebearings 40 and 60 (advance 400, box 40..340). Mode 2 decreases both by 10, giving 30 and
// 50; mode 0 sets them to 25 and 35; mode 3 keeps 40 and 60. The right sidebearing is measured as
// advance minus box right.
TEST(MetricsActions, SidebearingModesSetIncreaseDecreaseOrKeep) {
  struct Case {
    const char* params;
    int32_t left, right;
  } cases[] = {
      {"10 10 1 1 0 0 0 0 0", 50, 70},  // increase: 40, 60 -> 50, 70
      {"10 10 2 2 0 0 0 0 0", 30, 50},
      {"25 35 0 0 0 0 0 0 0", 25, 35},
      {"25 35 3 3 0 0 0 0 0", 40, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    auto g = Square(40, 340, 400);  // sidebearings 40 and 60
    EXPECT_EQ(Make<ACTION_BEARING>(c.params)->Apply(g.get(), nullptr, -1), 1);
    const SHORTRECT box = Box(*g, 0);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.right - box.left, 300);
    EXPECT_EQ(g->advance[0].x - box.right, c.right);
  }
}

TEST(MetricsActions, SidebearingsInABandRefuseAndChangeNothing) {
  auto g = Square(40, 340, 400);
  // The fifth value turns on the band 900..1000. The square spans y 0..300 and so lies outside the
  // band; the action returns 0 and neither the box nor the advance changes.
  EXPECT_EQ(Make<ACTION_BEARING>("10 10 1 1 1 900 1000 0 0")->Apply(g.get(), nullptr, -1), 0);
  EXPECT_EQ(Box(*g, 0).left, 40);
  EXPECT_EQ(g->advance[0].x, 400);
}

// FormatParams always writes nine values. Missing trailing values become 0, 1.9 is truncated to 1,
// amounts and band limits clamp to ±16000, and modes clamp to 0..3. Fewer than four values keep
// the defaults.
TEST(MetricsActions, SidebearingTextsOfEveryLengthAndTheirClamps) {
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {"1 2 1 2 1 -5 700 1 1", "1 2 1 2 1 -5 700 1 1"},
      {"1 2 1 2 1 -5 700 1", "1 2 1 2 1 -5 700 1 0"},
      {"1 2 1 2 1 -5 700", "1 2 1 2 1 -5 700 0 0"},
      {"1 2 1 2 1", "1 2 1 2 0 0 0 1 0"},  // the older order: the fifth is the mask flag
      {"1.9 2 3 0", "1 2 3 0 0 0 0 0 0"},
      {"99999 -99999 7 -1 0 -1e9 1e9", "16000 -16000 3 0 0 -16000 16000 0 0"},
      {"1 2 3", "50 50 0 0 0 0 0 0 1"},  // too short: the defaults stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Make<ACTION_BEARING>(c.text)->FormatParams(), c.written);
  }
}

TEST(MetricsActions, TextsRoundTripAndDescribe) {
  // Each case gives the action type, the text parsed, the text written back and the description.
  // Out-of-range values come back clamped: width alignment 9 becomes 3 and autospacing 9 -2
  // becomes 4 0, and a missing fifth adjust value becomes 1.
  CheckTextCases({
      {kActionWidth, "640 2 1", "640 2 1", "Set width (640 R) m"},
      {kActionWidth, "640 9", "640 3 0", "Set width (640 K)"},
      {kActionBearing, "5 -6 1 2 0 0 0 1 1", "5 -6 1 2 0 0 0 1 1", "Set sidebearings (I5, D-6) m c"},
      {kActionBearing, "5 6 0 3 1 -10 20 0 0", "5 6 0 3 1 -10 20 0 0", "Set sidebearings (S5, N6) L (-10 20) "},
      {kActionAutospacing, "3 1", "3 1", "Autospacing S:3 I:1"},
      {kActionAutospacing, "9 -2", "4 0", "Autospacing S:4 I:0"},
      {kActionAdjust, "f -12 1 1 0", "f -12 1 1 0", "Adjust metrics (f) by -12 % m"},
      {kActionAdjust, "3 7 0 0", "3 7 0 0 1", "Adjust metrics (3) by 7 units c"},
      {kActionAdjust, "ff 99999 0 0 1", "f 16000 0 0 1", "Adjust metrics (f) by 16000 units c"},
  });
}

// The box is 10..310, 300 wide, in advance 420, so centring puts the left edge at (420 - 300) / 2
// = 60; the advance stays.
TEST(MetricsActions, CentreInWidthKeepsTheAdvance) {
  auto g = Square(10, 310, 420);
  EXPECT_EQ(CreateAction(kActionAlignWidth, nullptr)->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(Box(*g, 0).left, 60);
  EXPECT_EQ(g->advance[0].x, 420);
}

TEST(MetricsActions, AdjustByUnitsOrPercentOfTheLeftSidebearing) {
  struct Case {
    const char* params;
    // For each case the left sidebearing goes from left0 to left1 and the advance follows, so the
    // right sidebearing stays right0. Ten percent turns 40 into 44 and -40 into -36; -5 units
    // turns 40 into 35.
    int32_t left0, left1;
  } cases[] = {
      {"1 10 1 0 0", 40, 44},
      {"1 10 1 0 0", -40, -36},
      {"1 -5 0 0 0", 40, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    auto g = Square(c.left0, c.left0 + 300, 400);
    const int32_t right0 = 400 - (c.left0 + 300);
    EXPECT_EQ(Make<ACTION_ADJUST>(c.params)->Apply(g.get(), nullptr, -1), 1);
    EXPECT_EQ(Box(*g, 0).left, c.left1);
    EXPECT_EQ(g->advance[0].x - Box(*g, 0).right, right0);
  }
}

// The one kern pair has one value per master. Adjusting master 1 by 10 takes its advance from 420
// to 430 and its kern value from -60 to -50; master 0 keeps 400 and -40.
TEST(MetricsActions, AdjustWidthAndKerningOfTheAskedMasterOnly) {
  auto g = std::make_unique<GLYPH>(2);
  AddSquare(*g, 40, 0, 300);
  g->advance[0] = SHORTPOINT(400, 0);
  g->advance[1] = SHORTPOINT(420, 0);
  const int32_t right = 3;
  g->kernPairs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  g->kernValues->At(0)[0] = -40;
  g->kernValues->At(0)[1] = -60;
  EXPECT_EQ(Make<ACTION_ADJUST>("c 10 0 0 0")->Apply(g.get(), nullptr, 1), 1);
  EXPECT_EQ(g->advance[0].x, 400);
  EXPECT_EQ(g->advance[1].x, 430);
  EXPECT_EQ(g->kernValues->At(0)[0], -40);
  EXPECT_EQ(g->kernValues->At(0)[1], -50);
}

TEST(MetricsActions, ActionsThatMoveTheOutlineLeaveMaskEditing) {
  auto g = Square(100, 400, 500);
  g->mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g->mask, 0, 0, 10);
  g->SwapWithMask(0);
  ASSERT_EQ(g->maskEditing, 1);
  // The width action moves the real outline held in the mask slot: centring 300 units in 600 takes
  // its node from 100 to 150, while the displayed mask node stays at (0, 0).
  EXPECT_EQ(Make<ACTION_WIDTH>("600 0 0")->Apply(g.get(), nullptr, 0), 1);
  EXPECT_EQ(g->maskEditing, 1);
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(P(*g->mask, 0, 0), SHORTPOINT(150, 0));
}

// A base glyph (index 0) used by two composites (1 and 2).
struct COMPOSITE_FONT {
  FONT font{0};
  GLYPH* base = nullptr;
  GLYPH* composites[2] = {};
  COMPOSITE_FONT() {
    base = new GLYPH(1);
    AddSquare(*base, 100, 0, 300);
    base->advance[0] = SHORTPOINT(500, 0);
    font.glyphs->Append(&base, 1);
    for (GLYPH*& c : composites) {
      c = new GLYPH(1);
      c->components = std::make_unique<EXARRAY<SEACDATA>>();
      SEACDATA component;
      component.glyphIndex = 0;
      c->components->Append(&component, 1);
      font.glyphs->Append(&c, 1);
    }
  }
};

// Centring in 600 moves the base from 100 to 150, so each composite's component shift becomes -50
// to keep the composite in place. Each composite is saved for undo and then updated, in index
// order.
TEST(MetricsActions, MovingABaseGlyphSavesAndMovesBackEveryComposite) {
  RecordingWindow main;
  SetMainWindow(main.GetHandle());
  COMPOSITE_FONT f;
  EXPECT_EQ(Make<ACTION_WIDTH>("600 0 0")->Apply(f.base, &f.font, -1), 1);
  EXPECT_EQ(Box(*f.base, 0).left, 150);
  for (GLYPH* c : f.composites) EXPECT_EQ(c->components->data[0].shift[0].x, -50);
  const auto saved = main.MessagesOf(QVGLYPH_SAVEUNDO);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].wparam, WPARAM(1));
  EXPECT_EQ(saved[1].wparam, WPARAM(2));
  const auto updates = main.MessagesOf(QVGLYPH_UPDATE);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].wparam, WPARAM(1));
  EXPECT_EQ(updates[1].wparam, WPARAM(2));
  SetMainWindow(nullptr);
}

TEST(MetricsActions, SidebearingsWithoutCompositesLeaveThemAndSaveNothing) {
  RecordingWindow main;
  SetMainWindow(main.GetHandle());
  COMPOSITE_FONT f;
  // Raising the left sidebearing by 10 moves the base to 110. With the last value 0 the composites
  // keep shift 0 and no message is sent.
  EXPECT_EQ(Make<ACTION_BEARING>("10 0 1 3 0 0 0 0 0")->Apply(f.base, &f.font, -1), 1);
  EXPECT_EQ(Box(*f.base, 0).left, 110);
  for (GLYPH* c : f.composites) EXPECT_EQ(c->components->data[0].shift[0].x, 0);
  EXPECT_TRUE(main.MessagesOf(QVGLYPH_SAVEUNDO).empty());
  EXPECT_TRUE(main.MessagesOf(QVGLYPH_UPDATE).empty());
  SetMainWindow(nullptr);
}

// Mode 1 with 91 cells that all hold 0xffff, marked valid, gives a font in which every cell is
// empty.
TEST(MetricsActions, AutospacingSpaceComesFromTheCapitalsAverage) {
  FONT font(0);
  font.mode = 1;
  font.info.upm = 1000;
  for (int32_t i = 0; i < 91; ++i) {
    const int32_t none = 0xffff;
    font.cells->Append(&none, 1);
  }
  font.last_cell = 90;
  font.cells_valid = 1;
  auto action = Make<ACTION_AUTOSPACING>("2 2");
  // With upm 1000, 1000 / 2 / 15 = 33 by integer division. A null font gives the same 33.
  EXPECT_EQ(action->SideSpace(&font, 0), 33);  // no glyph: half the em over 15
  EXPECT_EQ(action->SideSpace(nullptr, 0), 33);  // 500 over 15
  for (int32_t i = 0; i < 2; ++i) {
    GLYPH* g = new GLYPH(1);
    g->advance[0] = SHORTPOINT(int16_t(500 + 200 * i), 0);
    font.glyphs->Append(&g, 1);
    // Cells 65 and 66 now map to glyphs with advances 500 and 700. Their average is 600, and 600 /
    // 15 = 40.
    font.cells->data[65 + i] = i;
  }
  EXPECT_EQ(action->SideSpace(&font, 0), 40);  // 600 over 15
}

}  // namespace
