/*
 * Checks which icon row StatusMarkRows picks for each of the t, h and m marks, and how CMarksWnd
 * paints them. StatusMarkRows reads the glyph's TrueType data, program, hints, mask and status
 * bits and writes 0, 11 or 22 into each of three slots. Status bits count only when hints or a
 * mask exist, and for two masters the mask also needs GLYPH_STATUS_MASK_NODES. CMarksWnd asks its
 * SOURCE for the glyph, the rulers and the canvas top, and it paints white only when the rulers
 * are hidden and its top is on the canvas.
 */
#include "views/glyph/status_marks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

// Gives the glyph one horizontal hint per master from a buffer with room for 16 masters; the
// buffer is never filled, since only the hints being there counts.
void AddHorizontalHint(GLYPH& g) {
  g.hints = std::make_unique<GLYPH_HINTS>(g.masterCount);
  SHINT perMaster[16];
  g.hints->horizontalHints->Append(perMaster, g.masterCount);
}

// TrueType data with only its contour count set.
void AddTrueTypeData(GLYPH& g, int16_t contours) {
  g.ttData = std::make_unique<GLYPH_TTDATA>();
  g.ttData->contourCount = contours;
}

// A four-byte program whose bytes are never set: only its presence and length count here.
void AddVisualCommands(GLYPH& g) {
  g.ttProgramLength = 4;
  g.ttProgram = std::make_unique<uint8_t[]>(4);
}

TEST(StatusMarks, RowsOfTheThreeIcons) {
  struct Case {
    const char* what;
    int32_t masters;
    std::function<void(GLYPH&)> make;
    // Expected rows of the three icons, in the order t, h, m.
    int32_t t, h, m;
  } cases[] = {
      {"plain glyph", 1, [](GLYPH&) {}, 0, 0, 0},
      {"TrueType data with contours", 1, [](GLYPH& g) { AddTrueTypeData(g, 2); }, 11, 0, 0},
      {"TrueType data without contours", 1, [](GLYPH& g) { AddTrueTypeData(g, 0); }, 0, 0, 0},
      {"visual commands only", 1, AddVisualCommands, 22, 0, 0},
      {"empty data and visual commands", 1,
       [](GLYPH& g) {
         // Data without contours plus a program gives 11, not the 22 a program alone gives.
         AddTrueTypeData(g, 0);
         AddVisualCommands(g);
       },
       11, 0, 0},
      // Status bits say nothing while there are no hints or links.
      {"replacement bits without hints", 1,
       [](GLYPH& g) { g.status |= GLYPH_STATUS_HINTS_OVERLAP | GLYPH_STATUS_HINTS_REPLACED; }, 0, 0, 0},
      {"hints, neither bit", 1,
       [](GLYPH& g) {
         AddHorizontalHint(g);
         g.status &= ~(GLYPH_STATUS_HINTS_OVERLAP | GLYPH_STATUS_HINTS_REPLACED);
       },
       0, 0, 0},
      {"hints overlapping", 1,
       [](GLYPH& g) {
         AddHorizontalHint(g);
         // With both bits set, overlap wins and gives 11, not the 22 of replaced alone.
         g.status |= GLYPH_STATUS_HINTS_OVERLAP | GLYPH_STATUS_HINTS_REPLACED;
       },
       0, 11, 0},
      {"hints replaced", 1,
       [](GLYPH& g) {
         AddHorizontalHint(g);
         g.status = (g.status & ~GLYPH_STATUS_HINTS_OVERLAP) | GLYPH_STATUS_HINTS_REPLACED;
       },
       0, 22, 0},
      {"one-master mask", 1,
       [](GLYPH& g) {
         g.mask = std::make_unique<CONTOUR>(1);
         g.status &= ~(GLYPH_STATUS_MASK_NODES | GLYPH_STATUS_MASK_COMPATIBLE);
       },
       0, 0, 11},
      {"one-master compatible mask", 1,
       [](GLYPH& g) {
         g.mask = std::make_unique<CONTOUR>(1);
         g.status |= GLYPH_STATUS_MASK_COMPATIBLE;
       },
       0, 0, 22},
      {"two-master mask without the mask bit", 2,
       [](GLYPH& g) {
         g.mask = std::make_unique<CONTOUR>(2);
         // With two masters the compatible bit alone shows nothing; the mask icon needs
         // GLYPH_STATUS_MASK_NODES.
         g.status = (g.status & ~GLYPH_STATUS_MASK_NODES) | GLYPH_STATUS_MASK_COMPATIBLE;
       },
       0, 0, 0},
      {"two-master mask with the mask bit", 2,
       [](GLYPH& g) {
         g.mask = std::make_unique<CONTOUR>(2);
         g.status = (g.status | GLYPH_STATUS_MASK_NODES) & ~GLYPH_STATUS_MASK_COMPATIBLE;
       },
       0, 0, 11},
  };
  for (const Case& c : cases) {
    GLYPH g(c.masters);
    c.make(g);
    // Each slot starts at -1, so a slot StatusMarkRows leaves unset fails the check.
    int32_t rows[3] = {-1, -1, -1};
    StatusMarkRows(&g, rows);
    EXPECT_EQ(rows[0], c.t) << c.what;
    EXPECT_EQ(rows[1], c.h) << c.what;
    EXPECT_EQ(rows[2], c.m) << c.what;
  }
}

TEST(StatusMarks, NoGlyphShowsNeutralIcons) {
  int32_t rows[3] = {-1, -1, -1};
  // A null glyph must set all three slots to 0, not leave them.
  StatusMarkRows(nullptr, rows);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(rows[1], 0);
  EXPECT_EQ(rows[2], 0);
}

}  // namespace

#include "model/options/options.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support_host/host_harness.h"
#include "tests/views/glyph/surface.h"
#include "tests/support/options_guard.h"

namespace {

// Answers the window's questions from plain fields that the cases change between paints.
struct MarksSource : CMarksWnd::SOURCE {
  const GLYPH* glyph = nullptr;
  bool rulers = true;
  int32_t canvasTop = 20;
  const GLYPH* GetMarksGlyph() const override { return glyph; }
  bool RulersShown() const override { return rulers; }
  int32_t CanvasTop() const override { return canvasTop; }
};

TEST(StatusMarks, WhiteOnlyOnTheCanvasWithTheRulersHidden) {
  host_test::StartHeadlessHost();
  OptionsGuard options;
  GlobalOptions().Init();
  auto resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
  SetViewResources(resources.get());
  CWnd parent;
  host_test::CreateShown(parent, RECT{0, 0, 200, 100});
  CMarksWnd marks;
  // The window's top is row 30 of the parent, so canvasTop 30 is the last value that still gives
  // white.
  ASSERT_TRUE(marks.Create(&parent, RECT{150, 30, 190, 45}, 141));
  MarksSource source;
  marks.SetSource(&source);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ASSERT_NE(face, 0xFFFFFFu);  // the two backgrounds must differ to be told apart
  struct Case {
    bool rulers;
    int32_t canvasTop;
    COLORREF background;
  } cases[] = {
      {true, 20, face},        // rulers shown: grey even over the canvas
      {false, 20, 0xFFFFFF},   // on the canvas
      {false, 30, 0xFFFFFF},   // its top on the canvas's top edge
      {false, 31, face},       // above the canvas
  };
  for (const Case& c : cases) {
    source.rulers = c.rulers;
    source.canvasTop = c.canvasTop;
    Surface s(40, 15);
    // Paint draws in window coordinates onto the surface, so (0, 0) is the window's top-left
    // pixel.
    marks.Paint(s.dc(), RECT{0, 0, 40, 15});
    EXPECT_EQ(s.At(0, 0), c.background) << c.rulers << " " << c.canvasTop;
    EXPECT_EQ(s.At(39, 14), c.background);
    // Each icon replaces what lies under its inside.
    for (int32_t k = 0; k < 3; ++k) EXPECT_NE(s.At(2 + 11 * k + 1, 2 + 1), c.background) << k;
  }
  // The child goes before its parent, and the view resources are unset before resources leaves
  // scope.
  marks.DestroyWindow();
  parent.DestroyWindow();
  SetViewResources(nullptr);
}

}  // namespace
