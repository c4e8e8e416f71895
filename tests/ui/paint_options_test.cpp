/*
 * Tests how the stored paint brush options convert to the fields the paint options dialog shows,
 * then runs the dialog with scripted answers. The brush direction is stored as a vector read as
 * the sine and cosine of the shown angle, roundness in tenths, and join one above the shown value.
 * PaintFieldsFromOptions and StorePaintFields convert between the two forms, and RunPaintOptions
 * is driven through both OK and Cancel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/options/options.h"
#include "tests/support/options_guard.h"
#include "tests/ui/ui_dialogs.h"
#include "ui/paint_options_dlg.h"

namespace {

TEST(PaintOptionFields, ShownInDegreesAndTenthsRoundedAsCeilOfLessAHalf) {
  struct Case {
    // The shown angle is atan2(x, y) in degrees: (0.7071, 0.7071) gives 45, (1, 0) gives 90,
    // (-0.5, -0.866) gives -150 and (0, -1) gives 180.
    double x, y;
    // Shown roundness is ceil(roundness / 10 - 0.5): 1004 gives ceil(99.9) = 100, 1006 gives
    // ceil(100.1) = 101, and 15 gives ceil(1.0) = 1.
    int32_t roundness;
    int32_t angle, shownRoundness;
  } cases[] = {
      {0.7071, 0.7071, 1000, 45, 100},
      {0.0, 1.0, 1005, 0, 100},  // ceil(100.5 - 0.5): a half goes down
      {1.0, 0.0, 1004, 90, 100},
      {-0.5, -0.8660254, 15, -150, 1},
      {0.0, 1.0, 1006, 0, 101},
      {0.0, -1.0, -15, 180, -2},  // ceil(-1.5 - 0.5)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    OPTIONS o;
    o.PaintBrushVectorX = c.x;
    o.PaintBrushVectorY = c.y;
    o.PaintBrushRoundness = c.roundness;
    // A stored join of 2 is expected as 1 in every case, one below the stored value.
    o.PaintBrushJoin = 2;
    const PAINT_OPTION_FIELDS f = PaintFieldsFromOptions(o);
    EXPECT_EQ(f.angle, c.angle);
    EXPECT_EQ(f.roundness, c.shownRoundness);
    EXPECT_EQ(f.join, 1);
  }
  // Stored back: the angle as sine and cosine, tenths times ten, join + 1.
  OPTIONS o;
  PAINT_OPTION_FIELDS f = PaintFieldsFromOptions(o);
  f.angle = 45;
  f.roundness = 37;
  f.join = 2;
  StorePaintFields(f, o);
  EXPECT_NEAR(o.PaintBrushVectorX, std::sin(M_PI / 4), 1e-12);
  EXPECT_NEAR(o.PaintBrushVectorY, std::cos(M_PI / 4), 1e-12);
  EXPECT_EQ(o.PaintBrushRoundness, 370);
  EXPECT_EQ(o.PaintBrushJoin, 3);
}

class PaintOptionsDialog : public ui_test::UiDialogTest {
 protected:
  // Held for each test of the fixture, because the dialog test writes straight into the global
  // options.
  OptionsGuard guard;
};

TEST_F(PaintOptionsDialog, OkStoresWhatWasTypedAndCancelKeepsTheOptions) {
  OPTIONS& o = GlobalOptions();
  o.PaintBrushVectorX = 0.7071;
  o.PaintBrushVectorY = 0.7071;
  o.PaintBrushWidth = 40;
  // Cancel with an angle typed in must leave the stored vector as it was.
  host_test::AnswerDialog(kPaintOptionsTemplate, IDCANCEL, {{1002, "10"}});
  EXPECT_EQ(RunPaintOptions(nullptr, o), IDCANCEL);
  EXPECT_DOUBLE_EQ(o.PaintBrushVectorX, 0.7071);
  // On OK the angle 30 is stored as sine 0.5 and cosine sqrt(3)/2, field 1001 becomes the width,
  // 1140 the trace polygon setting, and the choice "Brush3" is stored as body 2.
  host_test::AnswerDialog(kPaintOptionsTemplate, IDOK, {{1002, "30"}, {1001, "55"}, {1140, "1"}, {1993, "Brush3"}});
  EXPECT_EQ(RunPaintOptions(nullptr, o), IDOK);
  EXPECT_NEAR(o.PaintBrushVectorX, 0.5, 1e-12);
  EXPECT_NEAR(o.PaintBrushVectorY, std::sqrt(3.0) / 2, 1e-12);
  EXPECT_EQ(o.PaintBrushWidth, 55);
  EXPECT_EQ(o.PaintTracePolygon, 1);
  EXPECT_EQ(o.PaintBrushBody, 2);
}

}  // namespace
