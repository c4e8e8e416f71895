// The glyph strip: its one-row cell list (keys, wheel, clicks, dragging,
// panning, typed text) and the glyph strip on a font (finding glyphs by
// typed names and codes, opening cells, the bounded thumbnails).
#include <gtest/gtest.h>

#include <Qt>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/model/font/font_fixture.h"
#include "tests/render/glyph_test_util.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "views/glyph/byte_list.h"
#include "views/glyph/glyphs_bar.h"

namespace {

using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;

// Fake time in milliseconds that TestClock hands to the lists; the typing test sets it before each
// key, so whether typed characters join one text is decided by the test and not by the wall clock.
DWORD gNow = 0;
DWORD TestClock() { return gNow; }

// A list that records the texts it was told to find.
class TestList : public CByteList {
 public:
  // Every text passed to FindByText, in call order, so a test can see how typed characters were
  // grouped.
  std::vector<std::string> found;
  void FindByText(const char* text) override { found.emplace_back(text); }
};

class ByteListTest : public host_test::HostTest {
 protected:
  // Drag-and-drop is switched on so that a press-and-move on a cell can start a drag. View
  // resources are installed before any window exists, and the logged main window is the parent, so
  // notices and commands can be read back from its log. The clock is hooked before Make.
  void SetUp() override {
    HostTest::SetUp();
    GlobalOptions().ChartDragDrop = 1;
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    host_test::CreateShown(main, RECT{0, 0, 400, 100});
    SetMainWindow(main.GetSafeHwnd());
    gNow = 100000;
    list.SetClock(&TestClock);
  }
  // Teardown runs in reverse order: the child list goes before its parent window, and the
  // resources are released only once no window is left to draw with them.
  void TearDown() override {
    if (list.IsCreated()) list.DestroyWindow();
    SetMainWindow(nullptr);
    main.DestroyWindow();
    SetViewResources(nullptr);
    resources.reset();
    HostTest::TearDown();
  }
  // A strip of `width` pixels with `count` cells of 20 x 20.
  void Make(int32_t width, int32_t count) {
    // One row 20 pixels tall, so the width alone sets how many whole cells are visible: 200 pixels
    // give ten.
    ASSERT_TRUE(list.Create("", RECT{0, 0, width, 20}, &main, WS_CHILD | WS_VISIBLE, 183));
    list.SetCount(count);
    ::SetFocus(list.GetSafeHwnd());
    host_test::RunUntilIdle();
  }
  // Centre of a cell in client pixels, counted from the first shown cell: with m_first at 2, cell
  // 5 lies at x = 3 * 20 + 10 = 70.
  POINT At(int32_t cell) { return POINT{(cell - list.m_first) * 20 + 10, 10}; }
  // Counts the selection notices the parent has received so far.
  size_t Notifications() { return main.LogOf(QVGLYPHS_SELCHANGED).size(); }
  HWND H() { return list.GetSafeHwnd(); }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  host_test::LoggedWindow main;
  TestList list;
};

TEST_F(ByteListTest, KeysMoveTheCurrentCellAndKeepANeighbourVisible) {
  Make(200, 100);  // ten whole cells
  ASSERT_EQ(list.m_visible, 10);
  struct Case {
    const char* what;
    int32_t current, first;
    int qtKey;
    WPARAM keys;
    int32_t wantCurrent, wantFirst;
  };
  // With ten cells shown, moving right onto cell 10 gives first 2, so cell 11 stays in view. Page
  // down from 0 lands on 9 with first 1. The last cell, 99, never moves further right.
  const Case cases[] = {
      {"right on the last visible cell", 9, 0, Qt::Key_Right, 0, 10, 2},
      {"left on the first visible cell", 5, 5, Qt::Key_Left, 0, 4, 4},
      {"ctrl+right steps two", 3, 0, Qt::Key_Right, MK_CONTROL, 5, 0},
      {"page down", 0, 0, Qt::Key_PageDown, 0, 9, 1},
      {"page up stops at 0", 4, 0, Qt::Key_PageUp, 0, 0, 0},
      {"end", 20, 15, Qt::Key_End, 0, 99, 90},
      {"home", 50, 45, Qt::Key_Home, 0, 0, 0},
      {"right on the last cell", 99, 90, Qt::Key_Right, 0, 99, 90},
      {"up is not the strip's", 7, 0, Qt::Key_Up, 0, 7, 0},
  };
  // Each case writes current and first straight into the fields, so no scrolling happens before
  // the key and no case depends on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.m_current = c.current;
    list.m_first = c.first;
    host_test::KeyDown(H(), c.qtKey, c.keys);
    host_test::RunUntilIdle();
    EXPECT_EQ(list.m_current, c.wantCurrent);
    EXPECT_EQ(list.m_first, c.wantFirst);
  }
  EXPECT_EQ(Notifications(), 0u);  // keys send no selection notice
}

TEST_F(ByteListTest, ClicksOutsideTheWholeCellsAreIgnored) {
  // Four whole cells take 80 pixels, and the other 15 pixels are a part cell.
  Make(95, 3);  // four whole cells, three of them used
  ASSERT_EQ(list.m_visible, 4);
  for (POINT p : {POINT{85, 10}, POINT{70, 10}}) {  // past the whole cells; past the last cell
    host_test::Click(H(), p);
    host_test::RunUntilIdle();
    EXPECT_EQ(list.m_current, 0);
  }
  EXPECT_EQ(Notifications(), 0u);
  // A click on a used whole cell sets it current and sends exactly one notice, whose wparam marks
  // the strip as its source.
  host_test::Click(H(), At(2));
  host_test::RunUntilIdle();
  EXPECT_EQ(list.m_current, 2);
  ASSERT_EQ(Notifications(), 1u);
  EXPECT_EQ(main.LogOf(QVGLYPHS_SELCHANGED).back().wparam, kStripSelectionSource);
  // The press must not leave the mouse captured once the button is released.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ByteListTest, TheWheelStepsOneOrTenCellsWithinTheCells) {
  Make(200, 25);
  list.SetCurrent(5);
  struct Case {
    int delta;
    WPARAM keys;
    int32_t want;
  };
  // Away from the user moves toward cell 0.
  for (const Case& c : {Case{-120, 0, 6}, Case{120, 0, 5}, Case{-120, MK_CONTROL, 15}, Case{-120, MK_CONTROL, 24},
                        Case{120, MK_CONTROL, 14}, Case{120, MK_CONTROL, 4}, Case{120, MK_CONTROL, 0}}) {
    // Each wheel event lands on the first shown cell. One notch of -120 steps one cell away from 0
    // and +120 one toward it. With control held the step is ten, clamped to 24 for 25 cells and to
    // 0, so from 5 the current runs 6, 5, 15, 24, 14, 4, 0.
    host_test::Wheel(H(), At(list.m_first), c.delta, c.keys);
    host_test::RunUntilIdle();
    EXPECT_EQ(list.m_current, c.want);
  }
}

TEST_F(ByteListTest, AFewerCellCountBringsTheCurrentCellAndTheFirstBack) {
  Make(200, 100);
  list.SetCurrent(9);
  // Shrinking to five cells pulls current 9 back to the last cell, 4, and SetCount returns 1.
  // Repeating the same count returns 0.
  EXPECT_EQ(list.SetCount(5), 1);
  EXPECT_EQ(list.m_current, 4);
  EXPECT_EQ(list.SetCount(5), 0);
  list.SetCount(100);
  list.SetCurrent(95);
  // With ten cells shown, SetCurrent(95) leaves first at 87, so cells 87 to 96 are in view and
  // cell 96 follows the current one.
  ASSERT_EQ(list.m_first, 87);
  list.SetCount(50);
  EXPECT_EQ(list.m_current, 49);
  EXPECT_EQ(list.m_first, 39);  // max(0, count - visible - 1)
  // With no cells, both indices come to rest at 0 rather than going negative.
  list.SetCount(0);
  EXPECT_EQ(list.m_current, 0);
  EXPECT_EQ(list.m_first, 0);
}

TEST_F(ByteListTest, APressOnTheCurrentCellDragsItOrDoesNothing) {
  Make(200, 30);
  list.SetCurrent(3);
  // Released where it was pressed: nothing changes and nobody hears of it.
  MouseDown(H(), At(3));
  MouseUp(H(), At(3));
  host_test::RunUntilIdle();
  EXPECT_EQ(list.m_current, 3);
  EXPECT_FALSE(list.IsDragging());
  EXPECT_EQ(Notifications(), 0u);
  // Moved 3 pixels: a drag of the cells, whose value is the current cell.
  MouseDown(H(), At(3));
  MouseMove(H(), POINT{At(3).x + 3, 10});
  host_test::RunUntilIdle();
  EXPECT_TRUE(list.IsDragging());
  EXPECT_EQ(list.GetDragKind(At(3)), DRAGKIND_CELLS);
  EXPECT_EQ(list.GetDropParam(), 3);
  // The strip answers drag queries itself: the first dragged cell is 3, only cell 3 counts as
  // selected, and one cell is carried.
  EXPECT_EQ(::SendMessage(H(), QVDRAG_INFO, DRAGINFO_FIRST, 0), 3);
  EXPECT_EQ(::SendMessage(H(), QVDRAG_INFO, DRAGINFO_ISSELECTED, 3), 1);
  EXPECT_EQ(::SendMessage(H(), QVDRAG_INFO, DRAGINFO_ISSELECTED, 4), 0);
  EXPECT_EQ(::SendMessage(H(), QVDRAG_INFO, DRAGINFO_COUNT, 0), 1);
  // Dropping the drag ends it and leaves the current cell where it was.
  MouseUp(H(), POINT{At(3).x + 3, 10});
  host_test::RunUntilIdle();
  EXPECT_FALSE(list.IsDragging());
  EXPECT_EQ(list.m_current, 3);
}

TEST_F(ByteListTest, SpaceHeldPansWithoutANotice) {
  Make(200, 100);
  host_test::KeyDown(H(), Qt::Key_Space, 0, " ");
  host_test::RunUntilIdle();
  EXPECT_EQ(list.m_spaceDown, 1);
  // The pan is measured from this press point in whole cells. A 15-pixel move is under one cell,
  // so first stays 0. A 45-pixel move to the left holds two whole 20-pixel cells, so first becomes
  // 2.
  MouseDown(H(), POINT{150, 10});
  MouseMove(H(), POINT{135, 10});  // less than a cell: the anchor stays
  host_test::RunUntilIdle();
  EXPECT_EQ(list.m_first, 0);
  MouseMove(H(), POINT{105, 10});  // 45 pixels left of the press
  host_test::RunUntilIdle();
  EXPECT_EQ(list.m_first, 2);
  MouseUp(H(), POINT{105, 10});
  host_test::KeyUp(H(), Qt::Key_Space);
  host_test::RunUntilIdle();
  EXPECT_EQ(Notifications(), 0u);
  EXPECT_EQ(list.m_current, 0);
  EXPECT_EQ(list.m_spaceDown, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ByteListTest, TypedCharactersWithinASecondFormOneText) {
  Make(200, 30);
  // The key code is taken from the letter's offset from Qt::Key_A, and the letter itself goes
  // along as the typed text.
  auto type = [&](char c, DWORD at) {
    gNow = at;
    host_test::KeyDown(H(), Qt::Key_A + (c - 'a'), 0, std::string(1, c));
    host_test::RunUntilIdle();
  };
  // 'b' comes 900 ms after 'a' and extends the text to "ab". 'c' comes 1100 ms after 'b' and
  // starts again.
  type('a', 100000);
  type('b', 100900);
  type('c', 102000);  // after more than a second: anew
  EXPECT_EQ(list.found, (std::vector<std::string>{"a", "ab", "c"}));
  list.found.clear();
  // Seventy keys 1 ms apart make one run, yet the text never grows past kTypedTextMax characters.
  for (int i = 0; i < 70; ++i) type('q', 200000 + i);
  EXPECT_EQ(list.found.back(), std::string(kTypedTextMax, 'q'));  // held, not overrun
}

TEST_F(ByteListTest, TabAndShiftTabGoToTheParent) {
  Make(200, 30);
  host_test::KeyDown(H(), Qt::Key_Tab);
  host_test::KeyDown(H(), Qt::Key_Backtab, MK_SHIFT);
  host_test::RunUntilIdle();
  // Both keys reach the parent as WM_COMMAND, in the order they were pressed.
  const auto commands = main.LogOf(WM_COMMAND);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(LOWORD(commands[0].wparam), ID_STRIP_TOGGLE);
  EXPECT_EQ(LOWORD(commands[1].wparam), ID_STRIP_FOCUS);
}

// ---- The glyph strip on a font ----

class GlyphsBarTest : public ByteListTest {
 protected:
  void SetUp() override {
    ByteListTest::SetUp();
    std::strcpy(GlobalOptions().ChartCaptionFontName, "DejaVu Sans");
    std::strcpy(GlobalOptions().ChartTemplateFontName, "DejaVu Sans");
    font.info.upm = 1000;
    // Six glyphs, of which only "A" (0x41) and "c" (0x63) carry codes. The names are chosen so
    // that exact names, longer names and prefixes overlap.
    for (GLYPH* g : {font_test::MakeGlyph("A", {0x41}), font_test::MakeGlyph("Ab", {}),
                     font_test::MakeGlyph("Abc", {}), font_test::MakeGlyph("Ac", {}),
                     font_test::MakeGlyph("Acute", {}), font_test::MakeGlyph("c", {0x63})})
      font.glyphs->Append(&g, 1);
    // The name index is rebuilt after the glyphs are appended, before any lookup by name.
    font.InvalidateNameIndex();
    font.mode = 4;
    font.MapIndexCells();
  }
  void TearDown() override {
    if (strip.IsCreated()) strip.DestroyWindow();
    ByteListTest::TearDown();
  }
  void MakeStrip() {
    // Chart options are applied first because the window's height is taken from GetHeight.
    strip.ApplyChartOptions();
    ASSERT_TRUE(strip.Create("", RECT{0, 0, 300, strip.GetHeight()}, &main, WS_CHILD | WS_VISIBLE, 183));
    strip.SetFont(&font);
    strip.SetClock(&TestClock);
    ::SetFocus(strip.GetSafeHwnd());
    host_test::RunUntilIdle();
  }
  std::vector<WPARAM> GlyphsAsked() {
    // The wparam of each QVWINDOW_SETGLYPH the parent got: the glyphs the strip asked it to open,
    // in order.
    std::vector<WPARAM> asked;
    for (const auto& e : main.LogOf(QVWINDOW_SETGLYPH)) asked.push_back(e.wparam);
    return asked;
  }

  FONT font;
  CGlyphsBar strip;
};

TEST_F(GlyphsBarTest, CellSizeFollowsTheSampleSize) {
  GlobalOptions().ChartSampleSize = 9;  // not a size index: 32 pixels
  // The bar is built after both options change, because its cell size is read at construction: 37
  // x 38 for a 32-pixel sample.
  GlobalOptions().ChartStyle &= ~0x1;
  CGlyphsBar bar;
  EXPECT_EQ(bar.m_cellWidth, 37);
  EXPECT_EQ(bar.m_cellHeight, 38);
}

TEST_F(GlyphsBarTest, TypedNamesFindTheExactOrTheLastPrefixElseTheLastCharacter) {
  MakeStrip();
  struct Case {
    const char* text;
    std::vector<WPARAM> asked;
    int32_t current;
  };
  const Case cases[] = {
      {"Ac", {3}, 0},    // the exact name ends the walk
      {"Ab", {1}, 0},    // exact before a longer one
      {"Acu", {4}, 0},   // the only prefix
      {"Ax", {}, 5},     // none: "x" has no glyph, cell 0x78 is past the cells: the last cell
      {"Zc", {5}, 0},    // none: "c" is the glyph of code 0x63
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The log and the current cell are reset for each case, so one text's result cannot carry into
    // the next.
    main.ClearLog();
    strip.SetCurrent(0);
    strip.FindByText(c.text);
    host_test::RunUntilIdle();
    EXPECT_EQ(GlyphsAsked(), c.asked);
    EXPECT_EQ(strip.m_current, c.current);
  }
}

TEST_F(GlyphsBarTest, WithoutAFontNothingIsFoundOrOpened) {
  MakeStrip();
  strip.SetFont(nullptr);
  // With no font, neither a typed name nor a double-click asks the parent for any glyph.
  strip.FindByText("Ac");
  ::SendMessage(strip.GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
  host_test::RunUntilIdle();
  EXPECT_TRUE(GlyphsAsked().empty());
  EXPECT_EQ(strip.GetCount(), 0);
}

TEST_F(GlyphsBarTest, ARightClickOnACellShowsTheStripMenu) {
  MakeStrip();
  const size_t before = GetModalRequests().size();
  // The next modal request is answered with 0, so the popup returns at once and is logged as a
  // request.
  host_test::AnswerNextModal(0);
  ::SendMessage(strip.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  host_test::RunUntilIdle();
  ASSERT_EQ(GetModalRequests().size(), before + 1);
  EXPECT_EQ(GetModalRequests().back().kind, "popupmenu");
  // The menu leads with the caption switch and its nine modes.
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kGlyphsBarMenu));
  const CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  const UINT modes[] = {33316, 0, 33318, 33325, 33326, 34068, 33324, 33319, 33320, 33322, 33323};
  // The item index is printed on a mismatch, so a misplaced entry can be found.
  for (UINT k = 0; k < sizeof modes / sizeof modes[0]; ++k) EXPECT_EQ(popup->GetMenuItemID(int32_t(k)), modes[k]) << k;
}

TEST_F(GlyphsBarTest, ThumbnailsStayWithinTheirBoundAndGoWithTheFont) {
  MakeStrip();
  // Invalidating and updating forces a paint now, and that paint fills the thumbnail cache.
  strip.Invalidate(0);
  strip.UpdateWindow();
  EXPECT_GT(strip.Thumbnails().Count(), 0);
  EXPECT_LE(strip.Thumbnails().Bytes(), strip.Thumbnails().Limit());
  // Dropping the font empties the cache and clears every glyph's cellBitmap.
  strip.SetFont(nullptr);
  EXPECT_EQ(strip.Thumbnails().Count(), 0);
  for (int32_t g = 0; g < font.GlyphCount(); ++g) EXPECT_EQ(font.GetGlyph(g)->cellBitmap, nullptr);
}

TEST_F(GlyphsBarTest, CellsMatchTheirGoldensInEachCaptionMode) {
  GlobalOptions().ChartSampleSize = 2;  // 32 pixels
  // Outlines in font units, out of 1000, are given to glyphs 0 and 3 so that those cells draw
  // visible shapes.
  AddNodes(*font.GetGlyph(0), {"M 100 0", "L 900 0", "L 500 700", "M 300 200", "L 700 200", "L 500 500"});
  AddNodes(*font.GetGlyph(3), {"M 100 0", "L 900 0", "L 900 700", "L 100 700"});
  struct Case {
    const char* name;
    int32_t captions;
    int32_t mode;
  };
  for (const Case& c : {Case{"strip_plain", 0, CAPTION_NAME}, Case{"strip_name", 1, CAPTION_NAME},
                        Case{"strip_index", 1, CAPTION_INDEX}, Case{"strip_hex", 1, CAPTION_HEX}}) {
    SCOPED_TRACE(c.name);
    strip.m_showCaptions = c.captions;
    strip.m_captionMode = c.mode;
    if (!strip.IsCreated()) MakeStrip();
    // Options are reapplied and the window resized in each case, so its height follows the caption
    // setting just chosen.
    strip.ApplyChartOptions();
    strip.MoveWindow(0, 0, 300, strip.GetHeight(), 1);
    // Cell 3, the square glyph, is made current so the current cell's look appears in every
    // golden.
    strip.SetCurrent(3);
    strip.Invalidate(0);
    strip.UpdateWindow();
    EXPECT_TRUE(host_test::MatchesGolden(strip.GetSafeHwnd(), std::string(QUORVIN_TEST_DATA) + "/" + c.name + ".png"));
  }
}

}  // namespace
