// The Scale, Rotate and Slant drags through injected mouse messages: the
// transform is rebuilt from the press's outline on every move, so dragging
// back restores it exactly; one undo point per drag; and the results agree
// with fontTools' own geometry.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/keyboard.h"
#include "tests/support/temp_files.h"
#include "tests/tools/edit/mode_fixture.h"

namespace subtool_test {
namespace {

// Asks fontTools (tests/tools/edit/data/fonttools_check.py) one request and
// answers its numbers.
std::vector<double> FontTools(const std::string& request) {
  // The request goes through a file in a fresh temporary folder and reaches the script on standard
  // input by shell redirection; the folder outlives pclose, so the file is there for the whole
  // run.
  test_files::TempFolder folder;
  const std::string in = folder.Path() + "request.txt";
  // The temporary stream is closed at the end of this statement, so the request is on disk before
  // the script starts.
  std::ofstream(in) << request << "\n";
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_TEST_DATA + "/fonttools_check.py < " + in;
  std::vector<double> out;
  FILE* p = popen(command.c_str(), "r");
  // If the process cannot be started, the answer is empty and each caller's size assertion reports
  // it.
  if (p == nullptr) return out;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
  // The script's exit status is never looked at; only the count of numbers read tells the callers
  // whether it answered.
  pclose(p);
  std::istringstream words(text);
  // Reading stops at the first word that is not a number, so any other output cuts the list short.
  double v;
  while (words >> v) out.push_back(v);
  return out;
}

class TransformTest : public ModeTest {
 protected:
  void Box() {
    // Node 2 is a curve ending at (200, 100) with control points (240, 30) and (240, 70); with the
    // shift of 30, node 0 of master 1 is (30, 0), as the first test checks.
    Outline({{nMOVE, 0, 0}, {nLINE, 200, 0}, {nCURVE, 200, 100, 240, 30, 240, 70}, {nLINE, 0, 100}}, 30);
  }
};

TEST_F(TransformTest, DraggedBackTheOutlineIsExactlyAsBefore) {
  struct Case {
    int32_t mode;
    bool selection;
  };
  for (int32_t mode : {EDITMODE_SCALE, EDITMODE_ROTATE, EDITMODE_SLANT}) {
    for (bool selection : {false, true}) {
      SCOPED_TRACE(mode * 10 + selection);
      Box();
      // Only node 2 is selected, so with a selection node 0 must stay where it was.
      if (selection) A()->GetNode(2)->header |= nSELECTED;
      const std::vector<uint8_t> before = OutlineBytes();
      const SHORTPOINT untouched = P(0, 0);
      edit_mode = mode;
      Down(100, 50);
      Drag(150, 130);
      EXPECT_NE(OutlineBytes(), before);
      EXPECT_EQ(P(0, 0) == untouched, selection);  // a selection keeps the others
      EXPECT_EQ(P(0, 0, 1), SHORTPOINT(30, 0));      // other masters never move
      // Each move transforms the press's outline afresh, so returning to the press point (100, 50)
      // gives the identity and the exact bytes back, with no rounding left from the detour.
      Drag(40, -20);
      Drag(100, 50);
      EXPECT_EQ(OutlineBytes(), before);
      Release(100, 50);
      // The whole drag, through three moves, leaves a single undo point of kind 0 and a single
      // change message.
      EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
      EXPECT_EQ(mainWindow.MessagesOf(QVGLYPH_CHANGED).size(), 1u);
      EXPECT_EQ(A()->referenceCopy, nullptr);
    }
  }
}

TEST_F(TransformTest, APressWithoutMovementChangesNothing) {
  for (int32_t mode : {EDITMODE_SCALE, EDITMODE_ROTATE, EDITMODE_SLANT}) {
    SCOPED_TRACE(mode);
    Box();
    const std::vector<uint8_t> before = OutlineBytes();
    edit_mode = mode;
    Down(100, 50);
    Drag(101, 51);  // within the 2-pixel square
    Release(101, 51);
    EXPECT_EQ(OutlineBytes(), before);
    EXPECT_TRUE(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).empty());
    EXPECT_TRUE(mainWindow.MessagesOf(QVGLYPH_CHANGED).empty());
  }
}

TEST_F(TransformTest, ScaleWithShiftAndCtrlTakesWholeFactors) {
  Box();
  edit_mode = EDITMODE_SCALE;
  Down(0, 0);
  // Turned onto the diagonal (356, -356), then to whole factors 2 and 0.
  Drag(380, -330, MK_SHIFT | MK_CONTROL);
  // With factors 2 and 0 about the press (0, 0), node 1 at (200, 0) goes to (400, 0) and node 3 at
  // (0, 100) goes to (0, 0).
  EXPECT_EQ(P(1, 0), SHORTPOINT(400, 0));
  EXPECT_EQ(P(3, 0), SHORTPOINT(0, 0));
  Release(380, -330);
}

TEST_F(TransformTest, RotateWithAltStartsAtAngleZeroAboutTheReferencePoint) {
  Box();
  A()->rpoint = SHORTPOINT(0, 0);
  const std::vector<uint8_t> before = OutlineBytes();
  edit_mode = EDITMODE_ROTATE;
  SetKeyState(VK_MENU, true);
  Down(50, 150);
  SetKeyState(VK_MENU, false);
  // With Alt held across the press, the start point is the reference point set above, not the
  // press at (50, 150).
  EXPECT_EQ(tool->start_point, SHORTPOINT(0, 0));
  // Further along the press's direction: still no turn.
  Drag(100, 300);
  // (100, 300) lies on the same ray from (0, 0) as (50, 150), so the angle stays zero and the
  // bytes are unchanged.
  EXPECT_EQ(OutlineBytes(), before);
  Release(100, 300);
}

TEST_F(TransformTest, RotateAndSlantAgreeWithFontTools) {
  struct Case {
    int32_t mode;
    int32_t x, y;  // the pointer, from the centre (100, 50)
  };
  font->info.upm = 1000;
  for (const Case c : {Case{EDITMODE_ROTATE, 100, 100}, Case{EDITMODE_ROTATE, -60, 80}, Case{EDITMODE_SLANT, 100, 0},
                       Case{EDITMODE_SLANT, -40, 30}}) {
    SCOPED_TRACE(c.mode * 1000 + c.x);
    Outline({{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 200, 100}, {nLINE, 0, 100}});
    std::ostringstream request;
    request << "transform ";
    const double cx = 100, cy = 50;
    if (c.mode == EDITMODE_ROTATE) {
      // Read as x' = m0·x + m2·y + m4 and y' = m1·x + m3·y + m5, these six numbers rotate by the
      // pointer's angle and keep (100, 50) fixed; for (100, 100) the angle is 45 degrees.
      const double a = std::atan2(c.y, c.x), co = std::cos(a), si = std::sin(a);
      request << co << " " << si << " " << -si << " " << co << " " << cx - co * cx + si * cy << " "
              << cy - si * cx - co * cy;
    } else {
      // The slant factors are the pointer's offset over upm / 3: for (100, 0), a = 0.3 and b = 0,
      // so (0, 100) goes to x = 0 + 0.3·100 − 0.3·50 = 15 while y stays 100.
      const double a = c.x / (1000 / 3.0), b = c.y / (1000 / 3.0);
      request << 1 << " " << b << " " << a << " " << 1 << " " << -a * cy << " " << -b * cx;
    }
    // The four corners of master 0 follow the six numbers, and the script answers their eight
    // transformed coordinates.
    for (int32_t i = 0; i < 4; i++) request << " " << P(i, 0).x << " " << P(i, 0).y;
    edit_mode = c.mode;
    Down(100, 50);
    Drag(100 + c.x, 50 + c.y);
    Release(100 + c.x, 50 + c.y);
    const std::vector<double> expected = FontTools(request.str());
    ASSERT_EQ(expected.size(), 8u);
    for (int32_t i = 0; i < 4; i++) {
      // Points are stored as whole units, so a difference of up to one unit is accepted.
      EXPECT_NEAR(P(i, 0).x, expected[size_t(2 * i)], 1.0) << i;
      EXPECT_NEAR(P(i, 0).y, expected[size_t(2 * i + 1)], 1.0) << i;
    }
  }
}

TEST_F(ModeTest, AddCurveOnASegmentSplitsItAsFontToolsDoes) {
  // The curve starts at (0, 0) and ends at (200, 0), with control points (0, 100) and (200, 100).
  Outline({{nMOVE | nOPEN, 0, 0}, {nCURVE, 200, 0, 0, 100, 200, 100}});
  edit_mode = EDITMODE_CURVE;
  // At t = 0.3, x = 3·0.7·0.09·200 + 0.027·200 = 43.2 and y = 3·0.49·0.3·100 + 3·0.7·0.09·100 =
  // 63.
  Down(43, 63);  // the curve's point at t = 0.3
  Release(43, 63);
  ASSERT_EQ(A()->nodeCount, 3);
  // A press on whole pixels lands only near t = 0.3, so the parameter the tool found is used as it
  // is; the bounds only keep it inside the segment.
  const double t = tool->hit_t;
  ASSERT_GT(t, 0.1);
  ASSERT_LT(t, 0.9);
  std::ostringstream request;
  request << "split 0 0 0 100 200 100 200 0 " << t;
  const std::vector<double> halves = FontTools(request.str());
  ASSERT_EQ(halves.size(), 16u);
  const SHORTPOINT got[6] = {P(1, 1), P(1, 2), P(1, 0), P(2, 1), P(2, 2), P(2, 0)};
  // The answer is two halves of four points each; indexes 0 and 4 are the halves' start points, so
  // only the control points and ends are compared with nodes 1 and 2.
  const int32_t from[6] = {1, 2, 3, 5, 6, 7};  // points of the halves
  for (int32_t i = 0; i < 6; i++) {
    EXPECT_NEAR(got[i].x, halves[size_t(2 * from[i])], 1.0) << i;
    EXPECT_NEAR(got[i].y, halves[size_t(2 * from[i] + 1)], 1.0) << i;
  }
}

}  // namespace
}  // namespace subtool_test
