// The whole font window as the screen shows it: frame, toolbar, cells with
// captions, a note mark and a selection, the scroll bar and the toggle.
// The same golden offscreen and under Xvfb (ctest runs both); rewritten
// only by scripts/update_font_window_goldens.sh.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "tests/views/font/frame_fixture.h"

namespace font_frame_test {
namespace {

TEST_F(FontFrameTest, WholeWindowMatchesItsGolden) {
  QApplication::setCursorFlashTime(0);
  GlobalOptions().ChartStyle = 0x9F3;
  GlobalOptions().ChartShowNotes = 1;
  GlobalOptions().ChartAutoUnicode = 1;
  auto font = LatinFont("Golden Sans");
  font->GetGlyph(1)->SetNote("a note");
  font->GetGlyph(2)->modified = 1;
  FCHART* frame = Open(AddFont(std::move(font)));
  frame->MDIRestore();
  frame->MoveWindow(10, 10, 560, 330, 1);
  frame->SetCodepagesMode();
  frame->GetChart()->SelectRange(0x41, 0x43);
  frame->GetChart()->current_cell = 0x42;
  frame->GetChart()->EnsureVisible(0x40, 0x43);
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/font_window.png"));
}

}  // namespace
}  // namespace font_frame_test
