// The font window's frame: attaching a font, its queries, the title, the
// header panel, the status texts and the font's closing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/cmd_ui.h"
#include "tests/views/font/frame_fixture.h"

namespace font_frame_test {
namespace {

TEST_F(FontFrameTest, AttachingKeepsTheIndexItWasGiven) {
  // The main frame's current font is another one than the window is given.
  AddFont(LatinFont("First"));
  const int32_t second = AddFont(LatinFont("Second"));
  main.current = 0;
  FCHART* frame = Open(second);
  const HWND h = H(frame);
  EXPECT_EQ(second, frame->font_index);
  EXPECT_EQ(fonts[1].get(), frame->GetFont());
  EXPECT_EQ(1973, ::SendMessage(h, QVWINDOW_GETKIND, 0, 0));
  EXPECT_EQ(1974, ::SendMessage(H(frame->GetChart()), QVWINDOW_GETKIND, 0, 0));
  EXPECT_EQ(second, ::SendMessage(h, QVWINDOW_GETFONT, 0, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(fonts[1].get()), ::SendMessage(h, QVWINDOW_GETFONT, 1, 0));
  // The chart passes the question to its frame.
  EXPECT_EQ(second, ::SendMessage(H(frame->GetChart()), QVWINDOW_GETFONT, 0, 0));
  EXPECT_EQ(5, frame->GetChart()->cell_count);
  ::SendMessage(h, QVWINDOW_SETGLYPH, 4, 0);
  EXPECT_EQ(4, ::SendMessage(h, QVWINDOW_GETGLYPH, 0, 0));
  EXPECT_EQ(0, ::SendMessage(h, QVWINDOW_GETMASTER, 0, 0));
  // A font that is not there leaves the window without one.
  frame->SendMessage(QVWINDOW_SETFONT, 9, 0);
  EXPECT_EQ(-1, frame->font_index);
  EXPECT_EQ(nullptr, frame->GetFont());
  EXPECT_EQ(0, frame->GetChart()->cell_count);
  EXPECT_EQ(-1, ::SendMessage(h, QVWINDOW_GETGLYPH, 0, 0));
}

TEST_F(FontFrameTest, SetCellClampsToTheCellsAndWithoutCellsDoesNothing) {
  FCHART* frame = Open(AddFont(LatinFont()));
  CFontChart* chart = frame->GetChart();
  const struct {
    WPARAM cell;
    int32_t current;
  } cases[] = {{2, 2}, {WPARAM(-3), 0}, {99, 4}};
  for (const auto& c : cases) {
    ::SendMessage(H(frame), QVCHART_SETCELL, c.cell, 0);
    EXPECT_EQ(c.current, chart->current_cell) << int32_t(c.cell);
    EXPECT_TRUE(chart->IsSelected(c.current));
  }
  frame->SendMessage(QVWINDOW_SETFONT, 9, 0);
  ::SendMessage(H(frame), QVCHART_SETCELL, WPARAM(-3), 0);
  EXPECT_GE(chart->current_cell, -1);
  EXPECT_FALSE(chart->HasSelection());
}

TEST_F(FontFrameTest, TitlesOfNamedUntitledAndFiledFonts) {
  // Untitled windows count up from the first, which shows no number.
  FCHART* first = Open(AddFont(LatinFont(nullptr)));
  FCHART* second = Open(AddFont(LatinFont(nullptr)));
  FCHART* third = Open(AddFont(LatinFont(nullptr)));
  EXPECT_EQ("Font - Untitled", first->GetWindowText());
  EXPECT_EQ("Font - Untitled 1", second->GetWindowText());
  EXPECT_EQ("Font - Untitled 2", third->GetWindowText());
  EXPECT_EQ("Untitled 2", third->GetDocument()->GetTitle());

  const std::string longFolder = "/" + std::string(1200, 'f') + "/fonts";
  const struct {
    const char* path;
    int32_t modified;
    std::string title;
  } cases[] = {
      {nullptr, 0, "Font - Test Sans"},
      {nullptr, 1, "Font - Test Sans*"},
      {"/tmp/a.vfb", 0, "Font - Test Sans [/tmp/a.vfb]"},
      // A folder part of 21 characters or more is shortened to its last folder.
      {"/home/somebody/fonts/a.vfb", 1, "Font - Test Sans [/.../fonts/a.vfb]*"},
      {"/a.vfb", 0, "Font - Test Sans [/a.vfb]"},
      // The folder is split as the file system library splits it.
      {"/home/somebody/fonts/./a.vfb", 0, "Font - Test Sans [/..././a.vfb]"},
      {"/home//somebody/fonts/a.vfb", 0, "Font - Test Sans [/.../fonts/a.vfb]"},
      {"/home/somebody/fonts/", 0, "Font - Test Sans [/.../fonts/]"},
  };
  FCHART* frame = Open(AddFont(LatinFont("Test Sans")));
  FONT* font = frame->GetFont();
  for (const auto& c : cases) {
    StrFree(&font->file_name);
    if (c.path != nullptr) StrAssign(&font->file_name, c.path);
    font->modified = c.modified;
    frame->UpdateTitle();
    EXPECT_EQ(c.title, frame->GetWindowText()) << (c.path ? c.path : "no path");
  }
  // A path far longer than 1023 characters is never cut: its file name stays.
  const std::string deep = longFolder + "/" + std::string(40, 'n') + ".vfb";
  StrAssign(&font->file_name, deep.c_str());
  font->modified = 0;
  frame->UpdateTitle();
  EXPECT_EQ("Font - Test Sans [/.../fonts/" + std::string(40, 'n') + ".vfb]", frame->GetWindowText());
  // Where the folder part is short, the whole path is shown, however long the name.
  const std::string longName = "/a/" + std::string(1100, 'x') + ".vfb";
  StrAssign(&font->file_name, longName.c_str());
  frame->UpdateTitle();
  EXPECT_EQ("Font - Test Sans [" + longName + "]", frame->GetWindowText());
}

TEST_F(FontFrameTest, ClosingFontsRenumbersOrDetaches) {
  for (int i = 0; i < 4; ++i) AddFont(LatinFont());
  const struct {
    WPARAM closed;
    LRESULT answer;
    int32_t index;
  } cases[] = {
      {3, 0, 2},  // a higher, unrelated font: nothing
      {0, 0, 1},  // a lower font: one lower
      {1, 1, -1}, // its own font: detached
  };
  FCHART* frame = Open(2);
  for (const auto& c : cases) {
    main.sent.clear();
    EXPECT_EQ(c.answer, ::SendMessage(H(frame), QVFONT_CLOSE, c.closed, 0)) << c.closed;
    EXPECT_EQ(c.index, frame->font_index) << c.closed;
  }
  EXPECT_EQ(nullptr, frame->GetFont());
  ASSERT_EQ(1u, main.Of(QVGLYPHS_SELCHANGED).size());
  EXPECT_EQ(0, main.Of(QVGLYPHS_SELCHANGED)[0].lparam);
}

TEST_F(FontFrameTest, SelectorQueryAnswersOnlyForItsFont) {
  FCHART* frame = Open(AddFont(LatinFont()));
  FONT* font = frame->GetFont();
  frame->SetNamesMode();
  EXPECT_EQ(font->encoding_id, ::SendMessage(H(frame), QVFRAME_QUERY, 1003, 0));
  EXPECT_EQ(-1, ::SendMessage(H(frame), QVFRAME_QUERY, 1003, 5));
  frame->SetCodepagesMode();
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + 3, 0);
  EXPECT_EQ(frame->codepage_list[3], ::SendMessage(H(frame), QVFRAME_QUERY, 1003, 0));
}

// A window as made lies as a fresh layout of it lies: the toolbar below the
// caption strip and above the chart, or the bottom bar under the chart, the
// expand button above the scroll bar at the right.
TEST_F(FontFrameTest, AWindowAsMadeLiesAsAFreshLayoutLaysItOut) {
  for (const int32_t expanded : {0, 1}) {
    GlobalOptions().FontExpanded = expanded;
    auto* frame = new FCHART;
    ASSERT_TRUE(frame->Create(nullptr, &main)) << expanded;
    std::vector<CWnd*> parts = {frame->GetChart(), &frame->GetScrollBar(), &frame->expand_button,
                                expanded ? static_cast<CWnd*>(frame->GetBottomBar()) : &frame->GetToolBar()};
    auto places = [&] {
      std::vector<RECT> out;
      for (CWnd* part : parts) {
        RECT r;
        part->GetWindowRect(&r);
        out.push_back(r);
      }
      return out;
    };
    const std::vector<RECT> made = places();
    RECT outer;
    frame->GetWindowRect(&outer);
    ::MapWindowPoints(nullptr, ::GetParent(H(frame)), reinterpret_cast<POINT*>(&outer), 2);
    frame->MoveWindow(outer.left, outer.top, outer.right - outer.left + 40, outer.bottom - outer.top + 30, 1);
    frame->MoveWindow(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, 1);
    const std::vector<RECT> fresh = places();
    for (size_t k = 0; k < parts.size(); ++k) {
      EXPECT_EQ(made[k].left, fresh[k].left) << expanded << " part " << k;
      EXPECT_EQ(made[k].top, fresh[k].top) << expanded << " part " << k;
      EXPECT_EQ(made[k].right, fresh[k].right) << expanded << " part " << k;
      EXPECT_EQ(made[k].bottom, fresh[k].bottom) << expanded << " part " << k;
    }
    EXPECT_GT(made[0].right - made[0].left, 0) << expanded;
    EXPECT_GT(made[0].bottom - made[0].top, 0) << expanded;
    if (expanded) {
      EXPECT_EQ(made[0].bottom, made[3].top);
    } else {
      EXPECT_EQ(made[3].bottom, made[0].top);
    }
    EXPECT_EQ(made[2].bottom, made[1].top) << expanded;
    frame->DestroyWindow();
    host_test::RunUntilIdle();
  }
}

// The toolbar shows its resource's image strip as loaded, pixel for pixel.
TEST_F(FontFrameTest, TheToolbarsImagesAreItsResourcesPicture) {
  FCHART* frame = Open(AddFont(LatinFont()));
  HBITMAP kept = frame->GetToolBar().GetImages();
  HBITMAP loaded = LoadBitmap(kFontToolbarResource);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(loaded, nullptr);
  DIBSECTION a, b;
  ASSERT_EQ(GetObject(kept, sizeof a, &a), int32_t(sizeof a));
  ASSERT_EQ(GetObject(loaded, sizeof b, &b), int32_t(sizeof b));
  EXPECT_EQ(a.dsBm.bmWidth, b.dsBm.bmWidth);
  EXPECT_EQ(a.dsBm.bmHeight, b.dsBm.bmHeight);
  EXPECT_EQ(a.dsBmih.biHeight, b.dsBmih.biHeight);
  ASSERT_EQ(a.dsBm.bmWidthBytes * a.dsBm.bmHeight, b.dsBm.bmWidthBytes * b.dsBm.bmHeight);
  EXPECT_EQ(std::memcmp(a.dsBm.bmBits, b.dsBm.bmBits, size_t(a.dsBm.bmWidthBytes) * size_t(a.dsBm.bmHeight)), 0);
  EXPECT_EQ(frame->GetToolBar().GetImageWidth(), 16);
  DeleteObject(loaded);
}

TEST_F(FontFrameTest, SwitchingTheHeaderPanelTwiceLeavesItAsItWas) {
  FCHART* frame = Open(AddFont(LatinFont()));
  ASSERT_EQ(0, frame->bottom_bar_shown);
  EXPECT_TRUE(IsWindowVisible(H(&frame->GetToolBar())));
  EXPECT_FALSE(IsWindowVisible(H(frame->GetBottomBar())));
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(1, GlobalOptions().FontExpanded);
  EXPECT_FALSE(IsWindowVisible(H(&frame->GetToolBar())));
  EXPECT_TRUE(IsWindowVisible(H(frame->GetBottomBar())));
  // The bar lies along the bottom, the chart above it.
  RECT bar, chart;
  frame->GetBottomBar()->GetWindowRect(&bar);
  frame->GetChart()->GetWindowRect(&chart);
  EXPECT_EQ(chart.bottom, bar.top);
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(0, GlobalOptions().FontExpanded);
  EXPECT_EQ(0, frame->bottom_bar_shown);
  EXPECT_TRUE(IsWindowVisible(H(&frame->GetToolBar())));
  EXPECT_FALSE(IsWindowVisible(H(frame->GetBottomBar())));
}

TEST_F(FontFrameTest, StatusLineShowsTheCurrentGlyphsValues) {
  GLYPH* three = Box("three", {0x33, 0x663, 0x6F3});
  GLYPH* none = Box("blank", {});
  FCHART* frame = Open(AddFont(MakeFont("Values", {three, none, Box("two", {0x32, 0x10FFFD})})));
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  FONT* font = frame->GetFont();
  const struct {
    int32_t cell;
    std::string text;
  } cases[] = {
      {0, "Glyph: three [0033, 0663, ...]  Selected: 1 / 3"},
      {1, "Glyph: blank [....]  Selected: 1 / 3"},
      {2, "Glyph: two [0032, 10FFFD]  Selected: 1 / 3"},
  };
  for (const auto& c : cases) {
    ::SendMessage(H(frame), QVCHART_SETCELL, WPARAM(c.cell), 0);
    ::SendMessage(H(frame), QVGLYPHS_SELCHANGED, 1, reinterpret_cast<LPARAM>(font));
    EXPECT_EQ(c.text, frame->GetBottomBar()->GetStatusText());
  }
  // The status pane counts the selected cells that show a glyph.
  frame->GetChart()->SelectRange(0, 2);
  CCmdUI ui;
  ui.m_nID = ID_FONT_STATUS_PANE;
  ASSERT_TRUE(ui.DoUpdate(frame, 0));
  EXPECT_TRUE(ui.m_enabled);
  EXPECT_EQ("S: 3 T: 3", frame->StatusPaneText());
  frame->SendMessage(QVWINDOW_SETFONT, 9, 0);
  EXPECT_EQ("", frame->StatusPaneText());
}

TEST_F(FontFrameTest, FontChangesRebuildTheCellsOnlyForTheirFont) {
  FCHART* frame = Open(AddFont(LatinFont()));
  FONT* font = frame->GetFont();
  GLYPH* extra = Box("D", {0x44});
  font->glyphs->Append(&extra, 1);
  // Another font's change, or a repaint-only flag, leaves the cells.
  ::SendMessage(H(frame), QVFONT_CHANGED, 3, 2);
  ::SendMessage(H(frame), QVFONT_CHANGED, 0, 256);
  EXPECT_EQ(5, frame->GetChart()->cell_count);
  ::SendMessage(H(frame), QVFONT_CHANGED, 0, 2);
  EXPECT_EQ(6, frame->GetChart()->cell_count);
}

TEST_F(FontFrameTest, AFontGivenInPlaceOfTheShownOneIsShownWhole) {
  // Revert's way: the list's entry takes a new font of the same index and
  // the window is given that index again.
  FCHART* frame = Open(AddFont(LatinFont()));
  CFontChart* chart = frame->GetChart();
  ::SendMessage(H(frame), QVCHART_SETCELL, 4, 0);
  chart->SendMessage(WM_PAINT);
  host_test::RunUntilIdle();
  ASSERT_GT(chart->Thumbnails().Count(), 0);
  auto fresh = MakeFont("Test Sans", {Box("A", {0x41}), Box("B", {0x42}), Box("C", {0x43})});
  GLYPH* b = fresh->GetGlyph(1);
  b->cellBitmapRect = SHORTRECT{0, 0, 32, 32};
  main.fonts[0] = fresh.get();
  frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
  fonts[0] = std::move(fresh);
  EXPECT_EQ(fonts[0].get(), frame->GetFont());
  EXPECT_EQ(3, chart->cell_count);
  EXPECT_EQ(2, chart->current_cell);
  EXPECT_EQ(0, chart->Thumbnails().Count());
  EXPECT_TRUE(b->cellBitmapRect.IsEmpty());
  EXPECT_EQ("Font - Test Sans", frame->GetWindowText());
}

TEST_F(FontFrameTest, ABigFontOpensAndItsScrollBarReachesTheLastGlyph) {
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < 65535; ++i) glyphs.push_back(new GLYPH(1));
  glyphs.back()->SetName("last", 0);
  FCHART* frame = Open(AddFont(MakeFont("Big", glyphs)));
  CFontChart* chart = frame->GetChart();
  ASSERT_EQ(65535, chart->cell_count);
  // The frame's scroll bar sends its codes to the frame, which passes them on.
  frame->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(H(&frame->GetScrollBar())));
  host_test::RunUntilIdle();
  EXPECT_EQ(chart->rows - chart->visible_rows, chart->top_row);
  EXPECT_EQ(65534, chart->last_visible_cell);
  EXPECT_EQ(frame->GetFont()->GetGlyph(65534), chart->CellGlyph(65534));
  EXPECT_EQ(chart->top_row, frame->GetScrollBar().GetScrollPos());
}

TEST_F(FontFrameTest, LettingGoOfAFontThatIsGoingTouchesNothingOfIt) {
  FCHART* frame = Open(AddFont(LatinFont()));
  // The font list frees the font while the window still shows it; the
  // window's detaching must not reach into the freed glyphs (ASan watches).
  frame->GetChart()->SendMessage(WM_PAINT);
  host_test::RunUntilIdle();
  fonts[0].reset();
  main.fonts[0] = nullptr;
  EXPECT_EQ(1, ::SendMessage(H(frame), QVFONT_CLOSE, 0, 0));
  EXPECT_EQ(nullptr, frame->GetFont());
  EXPECT_EQ(0, frame->GetChart()->cell_count);
}

}  // namespace
}  // namespace font_frame_test
