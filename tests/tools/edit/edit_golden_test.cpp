// Pictures of the edit tool's drag feedback on the canvas window, compared
// pixel for pixel with goldens in tests/tools/edit/data (rewritten only by
// scripts/update_edit_goldens.sh, then reviewed): a node drag with its
// crosshair, and a segment drag with its drag mark, each in the middle of
// the drag.
#include <cstring>
#include <string>

#include "tests/tools/edit/edit_fixture.h"

namespace edit_test {
namespace {

class EditGolden : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    std::strcpy(GlobalOptions().FontSmallName, "DejaVu Sans");
    std::strcpy(GlobalOptions().FontSmallestName, "DejaVu Sans");
    frame.MoveWindow(0, 0, 340, 400, 1);
    canvas->MoveWindow(0, 0, 320, 380, 1);
  }
  ::testing::AssertionResult Picture(const std::string& name) {
    host_test::RunUntilIdle();
    return host_test::MatchesGolden(Hwnd(), std::string(QUORVIN_TEST_DATA) + "/" + name + ".png");
  }
};

TEST_F(EditGolden, NodeDragShowsTheCrosshair) {
  Start({Square()});
  Down(Px(500, 400));
  Move(Px(480, 440));
  Move(Px(460, 480));
  EXPECT_TRUE(Picture("node_drag"));
  Up(Px(460, 480));
}

TEST_F(EditGolden, SegmentDragShowsItsMark) {
  Start({Square()});
  Down(Px(300, 0));
  Move(Px(300, 40));
  Move(Px(300, 80));
  EXPECT_TRUE(Picture("segment_drag"));
  Up(Px(300, 80));
}

}  // namespace
}  // namespace edit_test
