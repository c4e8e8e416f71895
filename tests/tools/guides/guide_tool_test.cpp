// Guide drags on a real glyph window: moving, slanting, the rulers' new
// guides, removal, node tracking and one undo step per gesture.
#include <cmath>
#include <numbers>
#include <string>

#include "platform/host/cursors.h"
#include "tests/tools/guides/guide_fixture.h"
#include "tools/guides/guide_tool.h"
#include "ui/qv_toolbar.h"
#include "views/glyph/frame_complete.h"
#include "views/glyph/meter_bar.h"

namespace guide_test {
namespace {

// Turns a slant, stored as a rise per 10000 units, into degrees: 1763 gives atan(0.1763), about
// 10.0, and 10000 gives 45.
double Degrees(int32_t slant) { return std::atan2(double(slant), 10000.0) * 180.0 / std::numbers::pi; }

// Drags guides on the fixture's real glyph window, where design (x, y) shows at (40 + x / 4, 300 -
// y / 4), so each screen pixel is 4 design units.
class GuideDrag : public GuideToolTest {
 protected:
  // Presses on the canvas stack a drag of guide `index` of the holder.
  void PressStarts(int32_t direction, int32_t index, GLYPH_GUIDES* holder) {
    // The lambda copies `direction`, `index` and `holder`, so every later press stacks a new drag
    // of the same guide over the bottom tool until the test installs another one.
    bottom->onPress = [=, this](int32_t, int32_t) {
      canvas->m_tool = guide_tools::MakeGuideTool(canvas, bottom, direction, index, holder);
    };
  }
  // The pointer over the canvas point, then a press on the ruler at the
  // same screen x (top ruler) or y (left ruler).
  void PressRuler(CRulerWnd& ruler, int32_t canvasX, int32_t canvasY, WPARAM keys = 0) {
    // The pointer first moves over the canvas, so the ruler press starts a guide at the pointer's
    // place there.
    Move(canvasX, canvasY, keys);
    POINT p{canvasX, canvasY};
    ::ClientToScreen(Canvas(), &p);
    ::ScreenToClient(ruler.GetSafeHwnd(), &p);
    // Across the ruler, a few pixels in.
    RECT r;
    ruler.GetClientRect(&r);
    // A ruler wider than tall is the top ruler, so only its y is set 5 pixels in and the screen x
    // from the canvas is kept; the left ruler keeps y and sets x.
    if (r.right - r.left > r.bottom - r.top)
      p.y = 5;
    else
      p.x = 5;
    host_test::MouseDown(ruler.GetSafeHwnd(), p, host_test::Button::Left, keys);
    host_test::RunUntilIdle();
  }
  CCompleteEditFrame& Frame() { return *frame; }
  // The canvas 25 pixels wide where it is. A toolbar's pending relayout
  // would lay the canvas out wide again when its timer fires, so that runs
  // first.
  void Narrow() {
    // Polls in 20 ms steps for at most 5000 ms; if a toolbar is still pending, the assertion below
    // stops the test rather than letting a later relayout undo the narrowing.
    for (int32_t waited = 0; CQVToolBar::GetPendingBar() != nullptr && waited < 5000; waited += 20)
      host_test::RunFor(20);
    ASSERT_EQ(CQVToolBar::GetPendingBar(), nullptr);
    RECT r;
    ::GetWindowRect(Canvas(), &r);
    // The canvas's top-left corner in the frame's client coordinates, so only its size changes.
    POINT p{r.left, r.top};
    ::ScreenToClient(frame->GetSafeHwnd(), &p);
    canvas->MoveWindow(p.x, p.y, 25, 300, 1);
    host_test::RunUntilIdle();
    RECT c;
    ::GetClientRect(Canvas(), &c);
    ASSERT_EQ(25, c.right - c.left);
  }
};

TEST_F(GuideDrag, AClickChangesNothingAndStillReportsToTheToolBelow) {
  struct Case {
    int32_t direction;
    int32_t result;
  };
  // Each direction is checked with its own result code, which the bottom tool must record once
  // even though the drag changed nothing.
  for (const Case c : {Case{1, 101}, Case{2, 102}}) {
    GLYPH_GUIDES& g = GlyphGuides();
    const int32_t i = AddGuide(g, c.direction, 300, 0);
    PressStarts(c.direction, i, &g);
    const int32_t x = c.direction == 1 ? X(250) : X(300);
    const int32_t y = c.direction == 1 ? Y(300) : Y(350);
    const auto before = Bytes(0);
    main.sent.clear();
    bottom->results.clear();
    Move(x, y);
    Press(x, y);
    // A one-pixel move stays below the drag threshold, so the guide, the snapshot bytes and the
    // undo count are all unchanged.
    Move(x + 1, y + 1);
    Release(x + 1, y + 1);
    EXPECT_EQ(before, Bytes(0)) << c.direction;
    EXPECT_EQ(0u, Count(QVGLYPH_SAVEUNDO)) << c.direction;
    EXPECT_EQ(std::vector<int32_t>{c.result}, bottom->results) << c.direction;
    EXPECT_EQ(canvas->m_tool, bottom);
  }
}

TEST_F(GuideDrag, AMoveIsOneUndoStepThatRestoresTheGlyphByteForByte) {
  GLYPH_GUIDES& g = GlyphGuides();
  const int32_t i = AddGuide(g, 1, 400, 0);
  PressStarts(1, i, &g);
  const auto before = Bytes(0);
  // 40 pixels up is 160 design units, so the guide goes from 400 to 560.
  Drag(X(250), Y(400), X(250), Y(400) - 40);
  EXPECT_EQ(560, GuideAt(g, 1, i).position);
  // Master 1 keeps 400 because the drag edits only the view's master 0.
  EXPECT_EQ(400, GuideAt(g, 1, i, 1).position);  // only the view's master
  EXPECT_EQ(1u, Count(QVGLYPH_SAVEUNDO));
  const auto after = Bytes(0);
  frame->Undo();
  EXPECT_EQ(before, Bytes(0));
  frame->Redo();
  EXPECT_EQ(after, Bytes(0));
}

TEST_F(GuideDrag, TheGrabbedEdgeDecidesBetweenMovingAndSlanting) {
  const RECT c = Client();
  const int32_t leftX = canvas->ScaleMap().ToDesignX(c.left);
  const int32_t rightX = canvas->ScaleMap().ToDesignX(c.right);
  struct Case {
    int32_t pressX;
    int32_t mode;
    int32_t pivotX;  // where the guide keeps its value
  };
  // Presses 10 and 15 pixels from the left edge slant the guide about its right end, 15 from the
  // right edge slant it about its left end, and the middle moves it.
  const Case cases[] = {{10, 1, rightX}, {15, 1, rightX}, {int32_t(c.right) - 15, 2, leftX}, {int32_t(c.right) / 2, 0, 0}};
  for (const Case& k : cases) {
    GLYPH_GUIDES& g = GlyphGuides();
    const int32_t i = AddGuide(g, 1, 400, 0);
    PressStarts(1, i, &g);
    Move(k.pressX, Y(400));
    Press(k.pressX, Y(400));
    auto* tool = dynamic_cast<HGUIDELINETOOL*>(canvas->m_tool);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(k.mode, tool->mode) << k.pressX;
    Move(k.pressX, Y(400) - 20);
    Release(k.pressX, Y(400) - 20);
    const SHINT moved = GuideAt(g, 1, i);
    // In mode 0 a 20-pixel drag upward adds 80 units: 400 becomes 480 with no slant.
    if (k.mode == 0) {
      EXPECT_EQ(SHINT(480, 0), moved);
    } else {
      // When slanting, the far end (the pivot) stays near 400 and the grabbed end rises to near
      // 480, each within one unit for rounding.
      EXPECT_NEAR(400, SHINT::GuideOffsetAt(moved, k.pivotX), 1) << k.pressX;
      EXPECT_NEAR(480, SHINT::GuideOffsetAt(moved, k.mode == 1 ? leftX : rightX), 1) << k.pressX;
    }
  }
}

// The cursor tells moving from slanting, and which end is slanted.
TEST_F(GuideDrag, TheCursorShowsTheGrabbedEdgesMode) {
  const RECT c = Client();
  struct Case {
    int32_t direction;
    POINT press;
    uint32_t cursor;
  };
  // Each case pairs a press near an edge or in the middle of the canvas, for either direction,
  // with the cursor id expected once the drag tool is stacked.
  const Case cases[] = {
      {1, POINT{10, Y(400)}, 20011},
      {1, POINT{int32_t(c.right) - 10, Y(400)}, 20010},
      {1, POINT{int32_t(c.right) / 2, Y(400)}, 229},
      {2, POINT{X(200), 10}, 20016},
      {2, POINT{X(200), int32_t(c.bottom) - 10}, 20013},
      {2, POINT{X(200), int32_t(c.bottom) / 2}, 238},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.direction) + " " + std::to_string(k.press.x) + "," + std::to_string(k.press.y));
    GLYPH_GUIDES& g = GlyphGuides();
    const int32_t i = AddGuide(g, k.direction, k.direction == 1 ? 400 : 200, 0);
    PressStarts(k.direction, i, &g);
    Move(k.press.x, k.press.y);
    Press(k.press.x, k.press.y);
    ASSERT_NE(canvas->m_tool, bottom);
    // The cursor is read right after the press, before any move, so it reflects only the mode
    // picked by where the press landed.
    EXPECT_EQ(GetCursorId(GetCursor()), k.cursor);
    Release(k.press.x, k.press.y);
  }
}

// The slanting and link cursors are the program's own pictures, each with
// its hot spot on the point it acts at.
TEST(GuideCursors, EachLoadsWithItsHotSpot) {
  struct Case {
    uint32_t id;
    int32_t hotX, hotY;
  };
  // Each cursor resource is a 16-by-16 image whose hot spot must match the listed coordinates, and
  // loading it must give back a cursor with the same id.
  const Case cases[] = {
      {20011, 2, 8}, {20010, 13, 8}, {20016, 8, 2}, {20013, 8, 13},
      {20019, 7, 7}, {284, 7, 7},    {20018, 7, 7}, {20017, 7, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    const ImageResource* r = FindImageResource(RT_CURSOR, k.id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 16);
    EXPECT_EQ(r->height, 16);
    EXPECT_EQ(r->hotX, k.hotX);
    EXPECT_EQ(r->hotY, k.hotY);
    HCURSOR cursor = LoadCursor(k.id);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(GetCursorId(cursor), k.id);
  }
}

TEST_F(GuideDrag, InANarrowViewTheFarEdgeWins) {
  Narrow();
  GLYPH_GUIDES& g = GlyphGuides();
  const int32_t i = AddGuide(g, 1, 400, 0);
  PressStarts(1, i, &g);
  // In a 25-pixel canvas, x = 12 is near both edges; the expected mode is 2, the one that pivots
  // on the left end.
  Move(12, Y(400));
  Press(12, Y(400));
  auto* tool = dynamic_cast<HGUIDELINETOOL*>(canvas->m_tool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(2, tool->mode);
  Release(12, Y(400));
}

TEST_F(GuideDrag, ShiftTurnsTheSlantInThreeDegreeStepsUpToFortyFiveDegrees) {
  GLYPH_GUIDES& g = GlyphGuides();
  const int32_t i = AddGuide(g, 1, 400, 0);
  PressStarts(1, i, &g);
  Move(5, Y(400));
  Press(5, Y(400));
  // Each Shift move raises the left end by dy pixels; the angle must lie within 0.15 degree of a
  // multiple of 3.
  for (int32_t dy : {13, 47, 71, 129}) {
    Move(5, Y(400) - dy, MK_SHIFT);
    const double a = Degrees(GuideAt(g, 1, i).width);
    // a - 3 * round(a / 3) is the distance to the nearest multiple of 3; for a = 9.05 it is 0.05.
    EXPECT_NEAR(0.0, a - 3.0 * std::round(a / 3.0), 0.15) << dy << " gives " << a;
    // The left end rose: the guide falls to the right.
    if (dy > 40) {
      EXPECT_LT(GuideAt(g, 1, i).width, 0) << dy;
    }
  }
  // Far beyond 45 degrees the slant stays at its limit.
  Move(5, Y(400) + 1500);
  EXPECT_EQ(10000, GuideAt(g, 1, i).width);
  Move(5, Y(400) - 1500);
  EXPECT_EQ(-10000, GuideAt(g, 1, i).width);
  // Auto-removal is turned off so that releasing far outside the view does not delete the guide.
  GlobalOptions().AutoRemoveHints = 0;
  Release(5, Y(400) - 1500);
}

TEST_F(GuideDrag, AHandleTurnedOntoThePivotsCoordinateLeavesTheGuide) {
  // A narrow view: the Shift step turns the handle straight above the
  // pivot, where the line through both has no value at 0.
  Narrow();
  GlobalOptions().AutoRemoveHints = 0;
  GLYPH_GUIDES& g = GlyphGuides();
  const int32_t i = AddGuide(g, 1, 400, 300);
  PressStarts(1, i, &g);
  Move(20, Y(400));
  Press(20, Y(400));
  // The far Shift move would set the handle on the pivot's x; the guide must keep its original 400
  // and slant 300 both during the drag and after release.
  Move(20, Y(400) + 2000, MK_SHIFT);
  EXPECT_EQ(SHINT(400, 300), GuideAt(g, 1, i));
  Release(20, Y(400) + 2000, MK_SHIFT);
  EXPECT_EQ(SHINT(400, 300), GuideAt(g, 1, i));
}

TEST_F(GuideDrag, AClickOnASlantedGuideMakesItsSlantTheNextRulerGuides) {
  GLYPH_GUIDES& g = GlyphGuides();
  const int32_t i = AddGuide(g, 1, 400, 1763);
  PressStarts(1, i, &g);
  const int32_t x = X(200);
  // The press y is computed from the slanted line's value at design x 200, so the click lands on
  // the guide itself and not on its level position.
  const int32_t y = canvas->m_view.ToScreenY(SHINT::GuideOffsetAt(GuideAt(g, 1, i), 200));
  Move(x, y);
  Press(x, y);
  Release(x, y);
  EXPECT_EQ(SHINT(400, 1763), GuideAt(g, 1, i));
  EXPECT_EQ(1763, GlobalOptions().HGuideSlant);
  // The next guide from the top ruler takes that slant and passes through
  // the ruler's edge point above the pointer; Alt gives a level guide.
  struct Case {
    WPARAM keys;
    int32_t slant;
  };
  // A plain ruler press must use the slant just stored in the options, and Alt must give 0.
  for (const Case c : {Case{0, 1763}, Case{host_test::MK_ALT, 0}}) {
    PressRuler(Frame().HorizontalRuler(), X(300), 100, c.keys);
    ASSERT_NE(canvas->m_tool, bottom);
    const SHINT made = GuideAt(g, 1, g.Guides(1)->count - 1);
    EXPECT_EQ(c.slant, made.width);
    // The new guide passes through the design point for the ruler edge (canvas y 0) at the
    // pointer's x, whatever its slant.
    EXPECT_EQ(canvas->ScaleMap().ToDesignY(0), SHINT::GuideOffsetAt(made, canvas->ScaleMap().ToDesignX(X(300))));
    Release(X(300), 100, c.keys);
  }
}

TEST_F(GuideDrag, AGuideDroppedBackOnItsRulerIsDeletedWhenAutoRemoveIsOn) {
  struct Case {
    int32_t autoRemove;
    bool vertical;
    size_t left;
  };
  // Each case sets auto-removal on or off for one ruler and gives the number of guides expected
  // after dropping the new guide back over it.
  for (const Case c : {Case{1, false, 0}, Case{0, false, 1}, Case{1, true, 0}, Case{0, true, 1}}) {
    GlobalOptions().AutoRemoveHints = c.autoRemove;
    Glyph()->guides.reset();
    bottom->results.clear();
    CRulerWnd& ruler = c.vertical ? static_cast<CRulerWnd&>(Frame().VerticalRuler()) : Frame().HorizontalRuler();
    PressRuler(ruler, 100, 100);
    ASSERT_NE(Glyph()->guides, nullptr);
    EXPECT_EQ(1, ruler.m_pressed);
    Move(110, 110);
    // The release lands 20 pixels past the canvas edge, over the ruler that made the guide: across
    // y for the top ruler, across x for the left one.
    Move(c.vertical ? -20 : 110, c.vertical ? 110 : -20);
    Release(c.vertical ? -20 : 110, c.vertical ? 110 : -20);
    EXPECT_EQ(c.left, size_t(Glyph()->guides->Guides(c.vertical ? 2 : 1)->count)) << c.autoRemove << c.vertical;
    EXPECT_EQ(std::vector<int32_t>{c.vertical ? 102 : 101}, bottom->results);
    EXPECT_EQ(0, ruler.m_pressed);
  }
}

TEST_F(GuideDrag, ASteeplySlantedGuideWhoseDraggedEndLeavesTheViewIsDeleted) {
  GLYPH_GUIDES& g = GlyphGuides();
  AddGuide(g, 1, 400, 0);
  PressStarts(1, 0, &g);
  Move(5, Y(400));
  Press(5, Y(400));
  // The slant handle ends at y = -30, above the canvas, so the dragged end leaves the view and the
  // guide count drops to 0.
  Move(5, -30);
  Release(5, -30);
  EXPECT_EQ(0, g.Guides(1)->count);
}

TEST_F(GuideDrag, TheRightButtonDeletesTheDraggedGuideInOneUndoStep) {
  GLYPH_GUIDES& g = GlyphGuides();
  AddGuide(g, 2, 300, 0);
  PressStarts(2, 0, &g);
  const auto before = Bytes(0);
  Move(X(300), Y(350));
  Press(X(300), Y(350));
  Move(X(300) + 20, Y(350));
  // The right-button press deletes the guide mid-drag; a single Undo must bring back the bytes
  // from before the press, so deletion and move share one step.
  RightPress(X(300) + 20, Y(350));
  EXPECT_EQ(0, g.Guides(2)->count);
  EXPECT_EQ(std::vector<int32_t>{102}, bottom->results);
  EXPECT_EQ(canvas->m_tool, bottom);
  frame->Undo();
  EXPECT_EQ(before, Bytes(0));
}

TEST_F(GuideDrag, NodesFollowAGuideThatMovedNoFartherThanTheTrackingDistance) {
  GlobalOptions().TrackingMode = 2;
  GlobalOptions().TrackingDistance = 20;
  struct Case {
    int32_t pixels;  // the guide moves 4 units per pixel
    WPARAM keys;
    int32_t top;     // the box's top edge afterwards
  };
  // With a tracking distance of 20 and 4 units per pixel, 4 pixels (16) and 5 pixels (20) carry
  // the top nodes at 700, while 6 pixels (24) and Control leave them in place.
  for (const Case c : {Case{-4, 0, 716}, Case{-5, 0, 720}, Case{-6, 0, 700}, Case{-4, MK_CONTROL, 700}}) {
    Glyph()->guides.reset();
    GLYPH_GUIDES& g = GlyphGuides();
    AddGuide(g, 1, 700, 0);
    PressStarts(1, 0, &g);
    const auto before = Bytes(0);
    Move(X(300), Y(700));
    Press(X(300), Y(700));
    // The first move goes 10 pixels the other way to pass the drag threshold; only the final
    // position decides the distance moved.
    Move(X(300), Y(700) + 10);  // past the threshold, then to the end
    Move(X(300), Y(700) + c.pixels);
    Release(X(300), Y(700) + c.pixels, c.keys);
    EXPECT_EQ(c.top, Glyph()->GetNode(2)->Point(Glyph()->masterCount, 0, 0).y) << c.pixels << " " << c.keys;
    EXPECT_EQ(c.top, Glyph()->GetNode(3)->Point(Glyph()->masterCount, 0, 0).y) << c.pixels << " " << c.keys;
    // Guide and nodes come back in one step.
    frame->Undo();
    EXPECT_EQ(before, Bytes(0)) << c.pixels << " " << c.keys;
  }
}

TEST_F(GuideDrag, AFontGuideCarriesTheNodesOfEveryGlyphInOneUndoStep) {
  // Adds bit 4 to the tracking mode used by the glyph guide tests, with a font guide at 0 that
  // lies on the bottom nodes of "a" and "b".
  GlobalOptions().TrackingMode = 2 | 4;
  GlobalOptions().TrackingDistance = 20;
  GLYPH_GUIDES& g = FontGuides();
  AddGuide(g, 1, 0, 0);
  PressStarts(1, 0, &g);
  // Glyph "c" is compared without the font context, since the font guide's change would alter any
  // snapshot that includes the font.
  const auto a = Bytes(0), b = Bytes(1), c = Bytes(2, false);
  Move(X(300), Y(0));
  Press(X(300), Y(0));
  Move(X(300), Y(0) - 10);
  Move(X(300), Y(0) - 4);
  Release(X(300), Y(0) - 4);
  EXPECT_EQ(16, GuideAt(g, 1, 0).position);
  EXPECT_EQ(16, font->GetGlyph(0)->GetNode(0)->Point(2, 0, 0).y);
  EXPECT_EQ(16, font->GetGlyph(1)->GetNode(0)->Point(2, 0, 0).y);
  EXPECT_EQ(c, Bytes(2, false));  // nothing of "c" lies on the guide
  // The other changed glyph is announced once; the font hears of its guide.
  const auto updates = main.Of(QVGLYPH_UPDATE);
  ASSERT_EQ(1u, updates.size());
  // The one update names glyph 1 ("b"); glyph 0 is the open window's glyph and is not announced
  // this way.
  EXPECT_EQ(1u, updates[0].wparam);
  EXPECT_EQ(1u, Count(QVFONT_CHANGED));
  const auto a2 = Bytes(0), b2 = Bytes(1);
  frame->Undo();
  EXPECT_EQ(a, Bytes(0));
  EXPECT_EQ(b, Bytes(1));
  EXPECT_EQ(c, Bytes(2, false));
  frame->Redo();
  EXPECT_EQ(16, font->GetGlyph(0)->GetNode(0)->Point(2, 0, 0).y);
  EXPECT_EQ(16, font->GetGlyph(1)->GetNode(0)->Point(2, 0, 0).y);
  EXPECT_EQ(16, GuideAt(*font->guides, 1, 0).position);
  EXPECT_EQ(a2, Bytes(0));
  EXPECT_EQ(b2, Bytes(1));
}

TEST_F(GuideDrag, UndoPutsAMovedFontGuideBack) {
  GLYPH_GUIDES& g = FontGuides();
  AddGuide(g, 2, 250, 0);
  PressStarts(2, 0, &g);
  Drag(X(250), Y(350), X(250) + 30, Y(350));
  // The expected position is read back through the scale map instead of being written out, so it
  // follows the map's own rounding of 30 pixels.
  EXPECT_EQ(canvas->ScaleMap().ToDesignX(X(250) + 30), GuideAt(g, 2, 0).position);
  frame->Undo();
  ASSERT_NE(font->guides, nullptr);
  EXPECT_EQ(250, GuideAt(*font->guides, 2, 0).position);
}

TEST_F(GuideDrag, AGlyphChangeDuringTheDragEndsItWithoutCommitting) {
  GlobalOptions().TrackingMode = 2;
  GLYPH_GUIDES& g = GlyphGuides();
  AddGuide(g, 1, 700, 0);
  PressStarts(1, 0, &g);
  Move(X(300), Y(700));
  Press(X(300), Y(700));
  // 8 pixels up is 32 units, so the guide sits at 732, which it keeps after the glyph change ends
  // the drag.
  Move(X(300), Y(700) - 8);
  EXPECT_EQ(0, g.editedHorizontalGuide);
  const auto other = Bytes(1);
  frame->SendMessage(QVWINDOW_SETGLYPH, 1, 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(-1, g.editedHorizontalGuide);
  EXPECT_EQ(nullptr, GetCapture());
  Move(X(300), Y(700) - 20);
  Release(X(300), Y(700) - 20);
  // The guide stays where the drag left it; no node followed; "b" is as
  // it was.
  EXPECT_EQ(732, GuideAt(g, 1, 0).position);
  EXPECT_EQ(700, font->GetGlyph(0)->GetNode(2)->Point(2, 0, 0).y);
  EXPECT_EQ(other, Bytes(1));
}

TEST_F(GuideDrag, ANewGuideHasTheSameValueInEveryMasterThroughoutTheDrag) {
  // The window is rebuilt on a four-master font, since the fixture's default font has two.
  frame->DestroyWindow();
  host_test::RunUntilIdle();
  MakeFont(4);
  Open(0);
  PressRuler(Frame().HorizontalRuler(), 100, 100);
  GLYPH_GUIDES* g = Glyph()->guides.get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(1u, Count(QVGLYPH_SAVEUNDO));
  // The moves go below and back above the press point; every master must carry master 0's value
  // after each one.
  for (int32_t y : {110, 140, 90, 200}) {
    Move(100, y);
    for (int32_t m = 1; m < 4; m++) EXPECT_EQ(GuideAt(*g, 1, 0, 0), GuideAt(*g, 1, 0, m)) << y << " " << m;
  }
  Release(100, 200);
  EXPECT_EQ(canvas->ScaleMap().ToDesignY(200), GuideAt(*g, 1, 0, 3).position);
  // The ruler's undo point is the gesture's only one.
  EXPECT_EQ(1u, Count(QVGLYPH_SAVEUNDO));
}

TEST_F(GuideDrag, TheCornerBoxPlacesAPairOfGuidesUnlessDroppedBackOnIt) {
  struct Case {
    int32_t x, y;
    int32_t left;  // guides of each direction afterwards
  };
  // A release on the canvas keeps one guide of each direction, one back on the corner box (-5, -5)
  // leaves none, and (-5, 150) keeps one of each.
  for (const Case c : {Case{120, 150, 1}, Case{-5, -5, 0}, Case{-5, 150, 1}}) {
    Glyph()->guides.reset();
    Move(0, 0);
    host_test::MouseDown(Frame().RulerCorner().GetSafeHwnd(), POINT{3, 3});
    host_test::RunUntilIdle();
    ASSERT_NE(Glyph()->guides, nullptr);
    Move(c.x, c.y);
    GLYPH_GUIDES& g = *Glyph()->guides;
    for (int32_t m = 0; m < 2; m++) {
      EXPECT_EQ(canvas->ScaleMap().ToDesignX(c.x), GuideAt(g, 2, 0, m).position);
      EXPECT_EQ(canvas->ScaleMap().ToDesignY(c.y), GuideAt(g, 1, 0, m).position);
    }
    Release(c.x, c.y);
    EXPECT_EQ(c.left, g.Guides(1)->count) << c.x << "," << c.y;
    EXPECT_EQ(c.left, g.Guides(2)->count) << c.x << "," << c.y;
    EXPECT_EQ(0, Frame().RulerCorner().m_pressed);
  }
}

TEST_F(GuideDrag, TheMeterShowsPositionChangeAndAngle) {
  GLYPH_GUIDES& g = GlyphGuides();
  AddGuide(g, 1, 400, 1763);
  PressStarts(1, 0, &g);
  const int32_t x = X(0);
  Move(x, Y(400));
  Press(x, Y(400));
  Move(x, Y(400) - 10);
  char textX[128] = {}, textY[128] = {};
  int32_t mx = 0, my = 0;
  // At design x 0 the guide with slant 1763 sits at 400, and 10 pixels up adds 40, so the meter
  // shows Y: 440 and an angle of 10.0.
  EXPECT_EQ(12u, canvas->m_tool->UpdateMeterInfo(&mx, &my, textX, textY));
  EXPECT_STREQ("Y: 440", textX);
  EXPECT_STREQ("A: 10.0", textY);
  // The record reaches the frame's meter bar.
  ASSERT_NE(frame->GetMeterBar(), nullptr);
  ASSERT_NE(frame->GetMeterBar()->m_meter, nullptr);
  EXPECT_EQ(frame->GetMeterBar()->m_meter->y, 440);
  Release(x, Y(400) - 10);
}

}  // namespace
}  // namespace guide_test
