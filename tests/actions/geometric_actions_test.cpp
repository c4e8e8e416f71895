// Applying the geometric actions to glyphs.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/geometric/geometric_actions.h"
#include "model/base/bytestream.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "platform/core/messages.h"
#include "tests/actions/typed_action.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support/recording_window.h"

namespace {

using action_test::Box;
using action_test::Make;
using glyph_test::AddSquare;
using glyph_test::P;
using Bytes = std::vector<uint8_t>;

// Writes the glyph's whole state into a growable byte stream and copies it out, so a test can
// check that an action changed nothing by comparing two snapshots byte for byte; a failed write
// fails the test.
Bytes SnapshotOf(const GLYPH& g) {
  BYTESTREAM s;
  s.growable = 1;
  EXPECT_EQ(g.WriteSnapshot(s), 1);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

// A two-master square glyph with a hint, an anchor and a mask.
std::unique_ptr<GLYPH> RichSquare() {
  // Two masters; as the later checks show, AddSquare places master 1 at master 0 moved by (10,
  // 10), so master 0 starts at (50, 0) and master 1 at (60, 10), side 350.
  auto g = std::make_unique<GLYPH>(2);
  AddSquare(*g, 50, 0, 350);
  g->advance[0] = SHORTPOINT(500, 0);
  g->advance[1] = SHORTPOINT(520, 0);
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  // One vertical hint held as one entry per master: position 50 in master 0 and 60 in master 1,
  // both of width 40.
  SHINT row[2] = {SHINT(50, 40), SHINT(60, 40)};
  g->hints->verticalHints->Append(row, 1);
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  anchor.positions[0] = {200, 700};
  anchor.positions[1] = {210, 710};
  g->anchors->anchors.Append(&anchor, 1);
  // The mask also has two masters, a side-10 square at the origin, offset like the outline in
  // master 1.
  g->mask = std::make_unique<CONTOUR>(2);
  AddSquare(*g->mask, 0, 0, 10);
  return g;
}

// Every geometric action, built from null parameters, must return 0 for a null glyph and for
// master 2, which a two-master glyph lacks; the snapshot shows the refused call left the glyph
// unchanged.
TEST(GeometricActions, RefuseANullGlyphOrAMasterTheGlyphLacks) {
  for (int32_t id = 0; id <= kActionSlant; ++id) {
    SCOPED_TRACE(id);
    auto action = CreateAction(id, nullptr);
    EXPECT_EQ(action->Apply(nullptr, nullptr, -1), 0);
    auto g = RichSquare();
    const Bytes before = SnapshotOf(*g);
    EXPECT_EQ(action->Apply(g.get(), nullptr, 2), 0);
    EXPECT_EQ(SnapshotOf(*g), before);
  }
}

TEST(GeometricActions, ShiftMovesEveryMasterAndTheMaskOnlyWhenAsked) {
  auto g = RichSquare();
  const Bytes before = SnapshotOf(*g);
  // A zero shift still reports success and leaves every byte as it was, even with the mask flag
  // set.
  EXPECT_EQ(Make<ACTION_SHIFT>("0 0 1")->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(SnapshotOf(*g), before);

  // The parameters are dx, dy and the mask flag; master -1 moves every master. Node (50, 0) goes
  // to (60, -20), the hints go from 50/60 to 60/70, and master 1's anchor goes from 210 to 220,
  // while the mask stays.
  EXPECT_EQ(Make<ACTION_SHIFT>("10 -20 0")->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(60, -20));
  EXPECT_EQ(P(*g, 0, 1), SHORTPOINT(70, -10));
  EXPECT_EQ(g->hints->verticalHints->data[0].position, 60);
  EXPECT_EQ(g->hints->verticalHints->data[1].position, 70);
  EXPECT_EQ(g->anchors->anchors.data[0].positions[1].x, 220);
  EXPECT_EQ(P(*g->mask, 0, 0), SHORTPOINT(0, 0));

  // Master 1 only, mask included: its node goes from (70, -10) to (80, -30), and mask master 1
  // goes from (10, 10) to (20, -10).
  EXPECT_EQ(Make<ACTION_SHIFT>("10 -20 1")->Apply(g.get(), nullptr, 1), 1);
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(60, -20));  // master 0 untouched
  EXPECT_EQ(P(*g, 0, 1), SHORTPOINT(80, -30));
  EXPECT_EQ(P(*g->mask, 0, 1), SHORTPOINT(20, -10));
}

TEST(GeometricActions, ShiftActsOnTheRealOutlineDuringMaskEditing) {
  auto g = RichSquare();
  // While the mask is being edited, the mask occupies the node stream and the real outline sits in
  // the mask slot.
  g->SwapWithMask(0);
  ASSERT_EQ(g->maskEditing, 1);
  EXPECT_EQ(Make<ACTION_SHIFT>("5 0 0")->Apply(g.get(), nullptr, 0), 1);
  EXPECT_EQ(g->maskEditing, 1);
  // The node stream still shows the mask, unmoved; the real outline moved.
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(P(*g->mask, 0, 0), SHORTPOINT(55, 0));
}

// Box 50..400 in advance 500 leaves 50 on the left and 100 on the right. A horizontal flip with
// the metrics flag swaps them, giving box 100..450. The base moved 50 to the right, so the
// composite's component shift becomes -50. One update message names glyph 1 and the font.
TEST(GeometricActions, MirrorMetricsPutsTheOldRightSidebearingOnTheLeftAndCompensatesComposites) {
  RecordingWindow main;
  SetMainWindow(main.GetHandle());
  FONT font(0);
  GLYPH* base = new GLYPH(1);
  AddSquare(*base, 50, 0, 350);  // box 50 .. 400
  base->advance[0] = SHORTPOINT(500, 0);
  GLYPH* composite = new GLYPH(1);
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  composite->components->Append(&component, 1);
  font.glyphs->Append(&base, 1);
  font.glyphs->Append(&composite, 1);

  EXPECT_EQ(Make<ACTION_MIRROR>("1 0 1")->Apply(base, &font, -1), 1);
  const SHORTRECT box = Box(*base, 0);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.right, 450);
  EXPECT_EQ(composite->components->data[0].shift[0].x, -50);
  const auto updates = main.MessagesOf(QVGLYPH_UPDATE);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].wparam, WPARAM(1));
  EXPECT_EQ(updates[0].lparam, LPARAM(&font));
  SetMainWindow(nullptr);
}

// Each master turns about its own box centre: master 0's box is 50..400 by 0..350, so (50, 0) goes
// to (400, 350), and master 1's (60, 10) goes to (410, 360).
TEST(GeometricActions, MirrorReversesContoursOnceForOneFlipAndNeverForBoth) {
  OptionsGuard options;
  options->FlipReversesContours = 1;
  auto g = RichSquare();
  const bool clockwise = g->IsTopmostContourClockwise(0);
  // Both flips turn the glyph about its box centre and keep the directions.
  EXPECT_EQ(Make<ACTION_MIRROR>("1 1 0")->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(400, 350));
  EXPECT_EQ(P(*g, 0, 1), SHORTPOINT(410, 360));
  EXPECT_EQ(g->IsTopmostContourClockwise(0), clockwise);
  // One flip turns the directions; the reversal after it, done once for
  // the glyph and not once per master, turns them back in every master.
  EXPECT_EQ(Make<ACTION_MIRROR>("1 0 0")->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(g->IsTopmostContourClockwise(0), clockwise);
  EXPECT_EQ(g->IsTopmostContourClockwise(1), clockwise);
  EXPECT_EQ(P(*g, 0, 0).x, 50);  // the nodes now run the other way round
  // With the option off, a single vertical flip leaves the contour direction reversed.
  options->FlipReversesContours = 0;
  EXPECT_EQ(Make<ACTION_MIRROR>("0 1 0")->Apply(g.get(), nullptr, -1), 1);
  EXPECT_NE(g->IsTopmostContourClockwise(0), clockwise);
}

// A factor of 1 keeps the TrueType program. Node 2 of master 0 is the square's far corner (400,
// 350).
TEST(GeometricActions, ScaleKeepsCachesOnlyNearOneAndKeepsTheBoxCentre) {
  auto g = RichSquare();
  g->ttProgram = std::make_unique<uint8_t[]>(2);
  g->ttProgramLength = 2;
  EXPECT_EQ(Make<ACTION_SCALE>("1 1 1 0 1")->Apply(g.get(), nullptr, -1), 1);
  EXPECT_NE(g->ttProgram, nullptr);
  EXPECT_EQ(P(*g, 2, 0), SHORTPOINT(400, 350));

  const SHORTRECT before = Box(*g, 0);
  // Halving drops the program and shrinks the box about its centre, within one unit of rounding;
  // with the last value 0 the advance stays at 500.
  EXPECT_EQ(Make<ACTION_SCALE>("0.5 0.5 1 1 0")->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(g->ttProgram, nullptr);
  const SHORTRECT after = Box(*g, 0);
  EXPECT_NEAR((after.left + after.right) / 2.0, (before.left + before.right) / 2.0, 1.0);
  EXPECT_NEAR((after.top + after.bottom) / 2.0, (before.top + before.bottom) / 2.0, 1.0);
  EXPECT_NEAR(after.right - after.left, (before.right - before.left) / 2.0, 1.0);
  EXPECT_EQ(g->advance[0].x, 500);
  // With the metrics the advance scales too, and the origin stays put.
  EXPECT_EQ(Make<ACTION_SCALE>("2 2 1 0 1")->Apply(g.get(), nullptr, 0), 1);
  EXPECT_EQ(g->advance[0].x, 1000);
  EXPECT_EQ(g->advance[1].x, 520);
}

// The square spans 100..200 by 200..300. Turning 90 degrees about (100, 200) keeps node 0 fixed
// and takes node 1 to (100, 300). The same turn with the second value 1 goes the other way and
// brings node 1 to (200, 200).
TEST(GeometricActions, RotateAndSlantTurnAboutTheirCentres) {
  auto g = std::make_unique<GLYPH>(1);
  AddSquare(*g, 100, 200, 100);
  EXPECT_EQ(Make<ACTION_ROTATE>("90 0 3 100 200")->Apply(g.get(), nullptr, 0), 1);
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(100, 200));
  EXPECT_EQ(P(*g, 1, 0), SHORTPOINT(100, 300));
  EXPECT_EQ(Make<ACTION_ROTATE>("90 1 3 100 200")->Apply(g.get(), nullptr, 0), 1);
  EXPECT_EQ(P(*g, 1, 0), SHORTPOINT(200, 200));

  // A 90-degree slant is clamped to kActionSlantMax, an angle in radians that the description
  // shows as 85.00 degrees.
  auto slant = Make<ACTION_SLANT>("90 0 0");
  EXPECT_EQ(slant->Apply(g.get(), nullptr, 0), 1);
  EXPECT_NEAR(slant->angle, kActionSlantMax, 1e-12);
  std::string line;
  slant->Describe(line);
  EXPECT_EQ(line, "Slant (85.00\xB0 R)Z");
  // y 200 moves by 200 tan 85 to the right (truncated).
  EXPECT_EQ(P(*g, 0, 0).x, int16_t(100 + std::trunc(200 * std::tan(kActionSlantMax))));
}

}  // namespace
