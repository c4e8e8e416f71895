// A curve pressed in its middle and dragged bends so that the point at the
// pressed parameter follows the pointer; fontTools evaluates the result.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/tools/edit/edit_fixture.h"

namespace edit_test {
namespace {

TEST_F(EditToolTest, ABentCurvePassesThroughThePointerAtThePressedParameter) {
  const std::string path = std::string(QUORVIN_TEST_OUTPUT) + "/edit_bend_cases.txt";
  std::ofstream out(path);
  struct CASE {
    POINT press;  // on the curve, away from its ends
    POINT release;
  } cases[] = {
      {Px(300, 150), Px(320, 250)},
      {Px(162, 112), Px(180, 40)},
      {Px(438, 112), Px(470, 300)},
  };
  int32_t written = 0;
  for (const CASE& c : cases) {
    // One curve from (100, 0) to (500, 0) with handles up at (100, 200) and
    // (500, 200), in an open contour.
    GLYPH* g = Start({{{{100, 0}, {100, 200}, {500, 200}, {500, 0}}, {'c'}, true}});
    Down(c.press);
    const double t = tool->hit_t;
    EXPECT_GT(t, 0.07) << c.press.x;
    EXPECT_LT(t, 0.93) << c.press.x;
    Move(POINT{(c.press.x + c.release.x) / 2, (c.press.y + c.release.y) / 2});
    Move(c.release);
    Up(c.release);
    const SHORTPOINT pointer = canvas->ScaleMap().ToDesignShort(SHORTPOINT(c.release.x, c.release.y));
    out << At(g, 0).x << ' ' << At(g, 0).y << ' ' << At(g, 1, 1).x << ' ' << At(g, 1, 1).y << ' '
        << At(g, 1, 2).x << ' ' << At(g, 1, 2).y << ' ' << At(g, 1).x << ' ' << At(g, 1).y << ' ' << t << ' '
        << pointer.x << ' ' << pointer.y << '\n';
    ++written;
    canvas->DeleteTools();
  }
  out.close();
  ASSERT_EQ(written, 3);
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/tools/edit/check_bend.py " + path;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace edit_test
