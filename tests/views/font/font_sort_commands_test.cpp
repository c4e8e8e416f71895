// The font window's sort commands on a real window: the orders, their
// enabled states by mode, the layout-table question and the notice that
// makes the cells again.
#include <memory>
#include <string>
#include <vector>

#include "model/font/tt_custom_table.h"
#include "tests/views/font/frame_fixture.h"
#include "ui/msg_dialogs.h"

namespace font_frame_test {
namespace {

std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); i++) out.push_back(font.GetGlyph(i)->name);
  return out;
}

bool Enabled(FCHART* frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  EXPECT_TRUE(ui.DoUpdate(frame, 0));
  return ui.m_enabled;
}

// Z (U+0041 given to it), b, .notdef, A (U+0042), c without a value.
std::unique_ptr<FONT> Unsorted() {
  return MakeFont("Unsorted", {Box("Z", {0x41}), Box("b", {0x62}), Box(".notdef", {}), Box("A", {0x42}), Box("c", {})});
}

void AddStoredGsub(FONT& font) {
  auto* table = new TT_CUSTOM_TABLE;
  table->tag = uint32_t('G') | uint32_t('S') << 8 | uint32_t('U') << 16 | uint32_t('B') << 24;
  const uint8_t bytes[4] = {0, 1, 0, 0};
  table->SetData(bytes, 4);
  font.truetypetables.Append(&table, 1);
}

TEST_F(FontFrameTest, SortCommandsPutTheGlyphsInOrderAndRebuildTheCells) {
  const int32_t index = AddFont(Unsorted());
  FCHART* frame = Open(index);
  FONT* font = frame->GetFont();
  struct Case {
    UINT command;
    std::vector<std::string> names;
  } cases[] = {
      {ID_FONT_SORT_BY_NAME, {".notdef", "A", "Z", "b", "c"}},
      {ID_FONT_SORT_BY_UNICODE, {".notdef", "Z", "A", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(Enabled(frame, c.command));
    main.sent.clear();
    frame->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(Names(*font), c.names);
    ASSERT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
    EXPECT_EQ(main.Of(QVFONT_CHANGED)[0].wparam, WPARAM(index));
    EXPECT_EQ(main.Of(QVFONT_CHANGED)[0].lparam, 6);
    EXPECT_EQ(font->modified, 1);
  }
  // By the cells: not in glyph-index mode, where the cells are the order.
  EXPECT_FALSE(Enabled(frame, ID_FONT_SORT_BY_CELLS));
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_FONT_SORT_BY_CELLS, 0);
  EXPECT_TRUE(main.Of(QVFONT_CHANGED).empty());
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
  host_test::RunUntilIdle();
  ASSERT_EQ(font->mode, kModeNames);
  EXPECT_TRUE(Enabled(frame, ID_FONT_SORT_BY_CELLS));
  frame->SendMessage(WM_COMMAND, ID_FONT_SORT_BY_CELLS, 0);
  // ".notdef", the glyphs of encoding slots in slot order (A 65, Z 90, b 98,
  // c 99), then the others.
  EXPECT_EQ(Names(*font), (std::vector<std::string>{".notdef", "A", "Z", "b", "c"}));
  frame->DestroyWindow();
}

TEST_F(FontFrameTest, SortingAsksBeforeTheStoredLayoutTablesGo) {
  const int32_t index = AddFont(Unsorted());
  FCHART* frame = Open(index);
  FONT* font = frame->GetFont();
  AddStoredGsub(*font);
  const std::vector<std::string> before = Names(*font);
  // No: nothing changes and the table stays.
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_FONT_SORT_BY_NAME, 0);
  EXPECT_EQ(Names(*font), before);
  EXPECT_EQ(font->truetypetables.count, 1);
  EXPECT_TRUE(main.Of(QVFONT_CHANGED).empty());
  // Yes: the table goes, then the glyphs are sorted.
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  frame->SendMessage(WM_COMMAND, ID_FONT_SORT_BY_NAME, 0);
  EXPECT_EQ(font->truetypetables.count, 0);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{".notdef", "A", "Z", "b", "c"}));
  EXPECT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  frame->DestroyWindow();
}

}  // namespace
}  // namespace font_frame_test
