// The edit tool's life on a real canvas: what it tells the frames when it
// comes and goes, and its cursor table.
#include <gtest/gtest.h>

#include "tests/views/glyph/canvas_fixture.h"
#include "tools/edit/edit_tool.h"

namespace {

using canvas_test::CanvasTest;

TEST_F(CanvasTest, EditToolShowsTheEditBarWhileItLives) {
  auto font = canvas_test::SmallFont();
  Show(font.get(), 1);
  auto* tool = new EDITTOOL(canvas, nullptr);
  canvas->m_tool = tool;
  EXPECT_EQ(tool->is_edit_tool, 1);
  EXPECT_EQ(tool->cursors.count, kEditCursorCount);
  EXPECT_EQ(tool->outline_copy->nodeCount, 4);
  auto shown = mainWindow.MessagesOf(QVPROPERTIES_SHOW);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().wparam, 22u);
  auto bar = frame.LogOf(QVEDITBAR_SHOW);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].wparam, 1u);
  canvas->DeleteTools();
  bar = frame.LogOf(QVEDITBAR_SHOW);
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[1].wparam, 0u);
}

}  // namespace
