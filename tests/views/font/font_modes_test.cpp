// The font window's view modes, selectors, code-page parts and bottom bar.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/temp_files.h"
#include "tests/views/font/frame_fixture.h"

namespace font_frame_test {
namespace {

// The position in the window's code-page list of the page whose name holds the text.
int32_t PagePosition(const FCHART* frame, const char* part) {
  // Returns the first list position whose page name contains the text anywhere, so a short text
  // such as "932" yields the earlier page if several names contain it; -1 means no name matched.
  for (int32_t k = 0; k < frame->codepage_count; ++k)
    if (std::strstr(GetCodePage(frame->codepage_list[k])->name, part) != nullptr) return k;
  return -1;
}

// Counts the QVFONT_CHANGED messages the main frame has recorded so far; tests take it before and
// after a step to see whether that step broadcast a rebuild.
size_t ChangeCount(const MainFrame& main) { return main.Of(QVFONT_CHANGED).size(); }

// Each pass sends a mode command twice. Pages mode skips a repeat that changes nothing, while
// names mode rebuilds and broadcasts on every request; the counts of recorded QVFONT_CHANGED
// messages tell the two apart.
TEST_F(FontFrameTest, ModeSwitchesRunOnceOrAlwaysAsTheirModeWants) {
  FCHART* frame = Open(AddFont(LatinFont()));
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_PAGES, 0);
  EXPECT_EQ(3, frame->GetFont()->mode);
  // Pages mode lays the chart out over a fixed 256-cell map.
  EXPECT_EQ(256, frame->GetFont()->fixed_cells);
  size_t changes = ChangeCount(main);
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_PAGES, 0);  // already there: nothing
  EXPECT_EQ(changes, ChangeCount(main));
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
  changes = ChangeCount(main);
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);  // rebuilt again
  // The repeated names command adds exactly one broadcast.
  EXPECT_EQ(changes + 1, ChangeCount(main));
  EXPECT_EQ(1, frame->GetFont()->mode);
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_INDEX, 0);
  EXPECT_EQ(4, frame->GetFont()->mode);
  // Index mode shows one cell per glyph, and the Latin test font has five glyphs.
  EXPECT_EQ(5, frame->GetChart()->cell_count);
  // The selector is disabled in glyph-index mode.
  CCmdUI ui;
  ui.m_nID = ID_FONT_SELECTOR_COMBO;
  // DoUpdate returns true only if the frame handled the update for this ID; the handler then sets
  // m_enabled and m_check on the CCmdUI.
  ASSERT_TRUE(ui.DoUpdate(frame, 0));
  EXPECT_FALSE(ui.m_enabled);
  ui.m_nID = ID_FONT_MODE_INDEX;
  ASSERT_TRUE(ui.DoUpdate(frame, 0));
  EXPECT_EQ(1, ui.m_check);
}

TEST_F(FontFrameTest, EachModeRemembersItsCaption) {
  GlobalOptions().ChartAutoUnicode = 1;
  FCHART* frame = Open(AddFont(LatinFont()));
  CFontChart* chart = frame->GetChart();
  // The caption chosen here is kept for the mode that is current now, and each later switch
  // restores the caption last chosen in the mode being entered.
  frame->SetCaption(CAPTION_INDEX);
  frame->SetNamesMode();
  EXPECT_EQ(CAPTION_NAME, chart->caption_mode);
  frame->SetCaption(CAPTION_WIDTH);
  frame->SetIndexMode();
  EXPECT_EQ(CAPTION_INDEX, chart->caption_mode);
  frame->SetNamesMode();
  EXPECT_EQ(CAPTION_WIDTH, chart->caption_mode);
  // Leaving with the mode's own default stores -1 and comes back to it.
  frame->SetCaption(CAPTION_NAME);
  frame->SetRangesMode();
  // Slot 0 of mode_caption holds the names mode's remembered caption, and -1 there means "use the
  // mode's default".
  EXPECT_EQ(-1, frame->mode_caption[0]);
  // With ChartAutoUnicode on, ranges mode opens with Unicode captions.
  EXPECT_EQ(CAPTION_UNICODE, chart->caption_mode);
  frame->SetNamesMode();
  EXPECT_EQ(CAPTION_NAME, chart->caption_mode);
}

TEST_F(FontFrameTest, AnEncodingNoEntryHasShowsImported) {
  auto font = LatinFont();
  // An encoding id that the encoding list has no entry for.
  font->encoding_id = 4711;
  FCHART* frame = Open(AddFont(std::move(font)));
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  frame->SetNamesMode();
  // Entry 0 of the selector is the "Imported" item shown for such an encoding.
  EXPECT_EQ(0, frame->ComboSelection(ID_FONT_SELECTOR_COMBO));
  EXPECT_EQ("Imported", frame->GetBottomBar()->GetSelectorText());
  // The frame's sub-code 24 shows "Imported" again in names mode.
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + 2, 0);
  EXPECT_EQ(2, frame->ComboSelection(ID_FONT_SELECTOR_COMBO));
  ::SendMessage(H(frame), QVFRAME_SETSTATE, 24, 0);
  EXPECT_EQ(0, frame->ComboSelection(ID_FONT_SELECTOR_COMBO));
}

TEST_F(FontFrameTest, AnotherCodePageSelectsTheSameGlyphsInTheirNewCells) {
  // Aring sits at 0xC5 in 1252 and in no cell of 1251; Cyrillic Ie the other
  // way round: both maps have 257 cells.
  auto font = LatinFont();
  GLYPH* ie = Box("afii10022", {0x415});
  font->glyphs->Append(&ie, 1);
  FCHART* frame = Open(AddFont(std::move(font)));
  // Both pages are looked up by name, so the test does not depend on where they sit in the list.
  const int32_t west = PagePosition(frame, "1252"), cyrillic = PagePosition(frame, "1251");
  ASSERT_GE(west, 0);
  ASSERT_GE(cyrillic, 0);
  frame->SetCodepagesMode();
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(west), 0);
  CFontChart* chart = frame->GetChart();
  FONT* f = frame->GetFont();
  ASSERT_EQ(257, chart->cell_count);
  // In the Latin test font, glyph 4 is Aring; the appended Ie becomes glyph 5.
  ASSERT_EQ(4, f->CellToGlyph(0xC5));
  chart->SelectOnly(0xC5);
  // This adds 0x41 to the selection made by SelectOnly, giving two selected cells.
  chart->SetSelected(0x41, true);
  // The page switch carries the selection by glyph rather than by cell. Aring moves to the cell
  // that GlyphToCell reports in the new map, while 0x41 stays where it is.
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(cyrillic), 0);
  ASSERT_EQ(257, chart->cell_count);
  // The old cell 0xC5 now shows Ie and is not selected; Aring's new cell is.
  EXPECT_EQ(5, f->CellToGlyph(0xC5));
  EXPECT_FALSE(chart->IsSelected(0xC5));
  EXPECT_TRUE(chart->IsSelected(f->GlyphToCell(4)));
  EXPECT_TRUE(chart->IsSelected(0x41));
  // Exactly two cells stay selected, so the old cell 0xC5 is not carried along as well.
  EXPECT_EQ(2, chart->GetSelectedCount());
  EXPECT_TRUE(chart->IsSelected(chart->current_cell));
  EXPECT_EQ(cyrillic, frame->codepage_position);
}

TEST_F(FontFrameTest, AModeChangedElsewhereShowsThatModesSelector) {
  GlobalOptions().ChartAutoUnicode = 1;
  FCHART* frame = Open(AddFont(LatinFont()));
  frame->SetRangesMode();
  // Range 7 is chosen in ranges mode and code page entry 2 in pages mode, so each mode has its own
  // stored selector.
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + 7, 0);
  frame->SetCodepagesMode();
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + 2, 0);
  // A script (say) puts the font back into range 7 of the ranges mode.
  FONT* font = frame->GetFont();
  const UNICODE_RANGE& range = UnicodeRanges().data[7];
  // This maps the font's cells over exactly range 7's code span, as the ranges mode itself would.
  font->MapUnicodeCells(uint32_t(range.first), uint32_t(range.last), nullptr);
  ::SendMessage(H(frame), QVFONT_CHANGED, 0, 2);
  // A menu_mode of 2 is the ranges mode, the same value that a font's mode field gives for ranges.
  EXPECT_EQ(2, frame->menu_mode);
  EXPECT_EQ(7, frame->ComboSelection(ID_FONT_SELECTOR_COMBO));
  EXPECT_EQ(CAPTION_UNICODE, frame->GetChart()->caption_mode);
  // The code-page choice stays with its own mode.
  EXPECT_EQ(2, frame->mode_selector[2]);
}

TEST_F(FontFrameTest, TheSelectorAFontWasReadWithIsTakenOnce) {
  auto paged = LatinFont();
  paged->mode = 3;
  // This window is opened only to read the code-page list. saved_selector holds the list entry's
  // value, not its position.
  FCHART* probe = Open(AddFont(LatinFont("Probe")));
  const int32_t cyrillic = PagePosition(probe, "1251");
  paged->saved_selector = probe->codepage_list[cyrillic];
  FCHART* frame = Open(AddFont(std::move(paged)));
  EXPECT_EQ(cyrillic, frame->ComboSelection(ID_FONT_SELECTOR_COMBO));
  // After use the saved selector is reset to -1, so a later rebuild does not apply it again.
  EXPECT_EQ(-1, frame->GetFont()->saved_selector);
  EXPECT_EQ(0x415u, frame->GetFont()->CellToCode(0xC5));
  // A range number past the end is the last range.
  auto ranged = LatinFont();
  ranged->mode = 2;
  // A range number far beyond the loaded ranges is clamped to the last one.
  ranged->saved_selector = 100000;
  FCHART* other = Open(AddFont(std::move(ranged)));
  EXPECT_EQ(UnicodeRanges().count - 1, other->ComboSelection(ID_FONT_SELECTOR_COMBO));
  EXPECT_EQ(-1, other->GetFont()->saved_selector);
}

TEST_F(FontFrameTest, RangesGroupUnderTheRangeBeforeTheirIndentedNames) {
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "ranges.dat";
  // A name starting with a space is indented, and it groups under the unindented entry before it.
  // This gives three top-level items: Basic Latin, Latin-1 and Extended.
  std::ofstream(path) << "%%QUORVIN UNICODE RANGES\n0x0000,0x007F,Basic Latin\n0x0080,0x00FF,Latin-1\n"
                         "0x0080,0x009F, Controls\n0x00A0,0x00FF, Letters\n0x0100,0x017F,Extended\n";
  // The loader returns 1 when the file was read.
  ASSERT_EQ(1, LoadUnicodeRanges(path.c_str()));
  FCHART* frame = Open(AddFont(LatinFont()));
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  frame->SetRangesMode();
  CMenu* menu = frame->GetBottomBar()->GetSelectorMenu();
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(3, menu->GetMenuItemCount());
  EXPECT_EQ("Basic Latin", menu->GetMenuString(0, MF_BYPOSITION));
  EXPECT_EQ("Latin-1", menu->GetMenuString(1, MF_BYPOSITION));
  // The submenu at position 1 holds Latin-1's own entry followed by its two indented names.
  CMenu* group = menu->GetSubMenu(1);
  ASSERT_NE(nullptr, group);
  ASSERT_EQ(3, group->GetMenuItemCount());
  EXPECT_EQ(ID_FONT_SELECTOR_FIRST + 1, group->GetMenuItemID(0));
  EXPECT_EQ(" Letters", group->GetMenuString(2, MF_BYPOSITION));
  // Command IDs follow file order, counting indented lines too: Basic Latin 0, Latin-1 1, Controls
  // 2, Letters 3, Extended 4.
  EXPECT_EQ(ID_FONT_SELECTOR_FIRST + 4, menu->GetMenuItemID(2));
  // Choosing from the menu selects the same entry in the toolbar's list.
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + 3, 0);
  EXPECT_EQ(3, frame->ComboSelection(ID_FONT_SELECTOR_COMBO));
  EXPECT_EQ(" Letters", frame->GetBottomBar()->GetSelectorText());
  // Choosing Letters sets the font's range start to that line's first code.
  EXPECT_EQ(0xA0u, frame->GetFont()->range_first);
}

TEST_F(FontFrameTest, PartsOfAMultiByteCodePage) {
  FCHART* frame = Open(AddFont(LatinFont()));
  const int32_t japanese = PagePosition(frame, "932");
  const int32_t west = PagePosition(frame, "1252");
  ASSERT_GE(japanese, 0);
  frame->SetCodepagesMode();
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(japanese), 0);
  // The toolbar holds the part box: "00" and one item per lead byte.
  const int32_t at = frame->GetToolBar().CommandToIndex(ID_FONT_PART_COMBO);
  // When a multi-byte page is chosen, the part box is inserted into the toolbar at index 6.
  ASSERT_EQ(6, at);
  ASSERT_NE(nullptr, frame->GetPartCombo());
  const CToolBar::Button* parts = frame->GetToolBar().GetButton(at);
  ASSERT_GT(parts->comboItems.size(), 1u);
  EXPECT_EQ("00", parts->comboItems[0]);
  EXPECT_EQ("81", parts->comboItems[1]);
  frame->GetToolBar().SetComboSelection(at, 1);
  frame->SendMessage(WM_COMMAND, ID_FONT_PART_COMBO, 0);
  // The part takes the lead byte's value, 0x81, parsed from item "81".
  EXPECT_EQ(0x81, frame->codepage_part);
  EXPECT_EQ(0x3001u, frame->GetFont()->CellToCode(0x41));  // 0x8141 in 932
  // A code page without parts hides the part box.
  frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(west), 0);
  // CommandToIndex is negative once the part button has been removed.
  EXPECT_LT(frame->GetToolBar().CommandToIndex(ID_FONT_PART_COMBO), 0);
  EXPECT_EQ(nullptr, frame->GetPartCombo());
}

// ---- The bottom bar ----

// A hidden bar gets its window when first shown; it then shows what a bar
// made with the window shows after the same steps.
TEST_F(FontFrameTest, BottomBarMadeWhenFirstShownShowsTheSameAsOneMadeAtOnce) {
  const struct {
    const char* what;
    UINT mode;
    const char* page;  // the code page chosen in pages mode, if any
    bool noCaptions;
  } cases[] = {
      {"pages with parts", ID_FONT_MODE_PAGES, "932", true},
      {"pages without parts", ID_FONT_MODE_PAGES, "1252", false},
      {"index", ID_FONT_MODE_INDEX, nullptr, true},
      {"names", ID_FONT_MODE_NAMES, nullptr, false},
  };
  // Each case opens a fresh pair of fonts. The first is opened with FontExpanded set to 1, so its
  // bar is built at once; the second with 0, so its bar waits until first shown.
  for (const auto& c : cases) {
    GlobalOptions().FontExpanded = 1;
    FCHART* atOnce = Open(AddFont(LatinFont()));
    GlobalOptions().FontExpanded = 0;
    FCHART* late = Open(AddFont(LatinFont()));
    EXPECT_TRUE(atOnce->bottom_bar->IsCreated()) << c.what;
    EXPECT_FALSE(late->bottom_bar->IsCreated()) << c.what;
    for (FCHART* frame : {atOnce, late}) {
      // The same mode, page and caption steps are applied to both frames before the late bar
      // exists.
      frame->SendMessage(WM_COMMAND, c.mode, 0);
      if (c.page != nullptr) frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(PagePosition(frame, c.page)), 0);
      if (c.noCaptions) {
        // Combo entry 0 is the "None" caption, as the final check confirms.
        frame->SelectInCombo(ID_FONT_CAPTION_COMBO, 0);
        frame->SendMessage(WM_COMMAND, ID_FONT_CAPTION_COMBO, 0);
      }
    }
    // Expanding creates the deferred bar, which must copy the frame's current state rather than
    // its controls' starting texts.
    late->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
    host_test::RunUntilIdle();
    ASSERT_TRUE(late->bottom_bar->IsCreated()) << c.what;
    CFontBottomDlg* want = atOnce->GetBottomBar();
    CFontBottomDlg* got = late->GetBottomBar();
    EXPECT_TRUE(IsWindowVisible(H(got))) << c.what;
    EXPECT_EQ(want->GetModeText(), got->GetModeText()) << c.what;
    EXPECT_EQ(want->GetCaptionText(), got->GetCaptionText()) << c.what;
    EXPECT_EQ(want->GetSelectorText(), got->GetSelectorText()) << c.what;
    EXPECT_EQ(IsWindowEnabled(H(want->GetDlgItem(ID_BOTTOM_SELECTOR))), IsWindowEnabled(H(got->GetDlgItem(ID_BOTTOM_SELECTOR))))
        << c.what;
    EXPECT_EQ(want->PartShown(), got->PartShown()) << c.what;
    EXPECT_EQ(IsWindowVisible(H(&want->PartCombo())), IsWindowVisible(H(&got->PartCombo()))) << c.what;
    for (CFontBottomDlg* bar : {want, got})
      ASSERT_TRUE(bar->ModeMenu().GetSubMenu(0) != nullptr && bar->CaptionMenu().GetSubMenu(0) != nullptr) << c.what;
    // The mode and caption menus are compared item by item on their checked state only.
    for (int32_t i = 0; i < want->ModeMenu().GetSubMenu(0)->GetMenuItemCount(); ++i)
      EXPECT_EQ(want->ModeMenu().GetSubMenu(0)->GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED,
                got->ModeMenu().GetSubMenu(0)->GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED)
          << c.what << " mode item " << i;
    for (int32_t i = 0; i < want->CaptionMenu().GetSubMenu(0)->GetMenuItemCount(); ++i)
      EXPECT_EQ(want->CaptionMenu().GetSubMenu(0)->GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED,
                got->CaptionMenu().GetSubMenu(0)->GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED)
          << c.what << " caption item " << i;
    // The texts are the chosen ones, not the controls' first texts.
    if (c.mode == ID_FONT_MODE_PAGES) EXPECT_EQ("Pages mode", got->GetModeText()) << c.what;
    if (c.noCaptions) EXPECT_EQ("None", got->GetCaptionText()) << c.what;
  }
}

TEST_F(FontFrameTest, BottomBarSizeButtonsStopAtTheEnds) {
  FCHART* frame = Open(AddFont(LatinFont()));
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  CFontBottomDlg* bar = frame->GetBottomBar();
  CFontChart* chart = frame->GetChart();
  const struct {
    UINT command;
    int32_t from;
    int32_t to;
  } cases[] = {
      {ID_BOTTOM_INCREASE, 6, 6}, {ID_BOTTOM_DECREASE, 0, 0}, {ID_BOTTOM_INCREASE, 2, 3},
      {ID_BOTTOM_DECREASE, 3, 2}, {33689, 1, 6},              {33685, 6, 1},
  };
  for (const auto& c : cases) {
    // SetCellSize sets the starting size; RunCommand then sends the command as the bar's own
    // button would.
    bar->SetCellSize(c.from);
    bar->RunCommand(c.command);
    EXPECT_EQ(c.to, chart->sample_size) << c.command << " from " << c.from;
    // A cell is the sample's pixel size plus 5, for example SampleSizePixels(3) + 5 for size 3.
    EXPECT_EQ(SampleSizePixels(c.to) + 5, chart->cell_width);
    // The size menu lists sizes in order, so the item at the new size's position is the one
    // checked.
    EXPECT_EQ(MF_CHECKED, bar->SizeMenu().GetSubMenu(0)->GetMenuState(UINT(c.to), MF_BYPOSITION) & MF_CHECKED);
  }
}

TEST_F(FontFrameTest, BottomBarCaptionsAndModes) {
  FCHART* frame = Open(AddFont(LatinFont()));
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  CFontBottomDlg* bar = frame->GetBottomBar();
  CFontChart* chart = frame->GetChart();
  chart->show_captions = 1;
  // The None command turns captions off and also moves the toolbar combo to entry 0.
  bar->RunCommand(ID_FW_CAPTION_NONE);
  EXPECT_EQ(0, chart->show_captions);
  EXPECT_EQ("None", bar->GetCaptionText());
  EXPECT_EQ(0, frame->ComboSelection(ID_FONT_CAPTION_COMBO));
  bar->RunCommand(33676);  // Width turns the captions on again
  EXPECT_EQ(1, chart->show_captions);
  EXPECT_EQ(CAPTION_WIDTH, chart->caption_mode);
  EXPECT_EQ("Width", bar->GetCaptionText());
  // The caption combo lists caption modes one place after "None", hence the +1.
  EXPECT_EQ(CAPTION_WIDTH + 1, frame->ComboSelection(ID_FONT_CAPTION_COMBO));
  // The mode that is already shown changes nothing.
  bar->SelectMode(1);
  EXPECT_EQ("Ranges mode", bar->GetModeText());
  const size_t changes = ChangeCount(main);
  // Selecting the mode that is already shown broadcasts no change.
  bar->SelectMode(1);
  EXPECT_EQ(changes, ChangeCount(main));
  // Bar mode items sit at mode minus one, so the third item (+2) is pages mode, mode 3.
  bar->RunCommand(ID_FW_MODE_FIRST + 2);
  EXPECT_EQ(3, frame->GetFont()->mode);
  EXPECT_EQ("Pages mode", bar->GetModeText());
}

TEST_F(FontFrameTest, BottomBarSelectorReachesOverTheHiddenPartBox) {
  FCHART* frame = Open(AddFont(LatinFont()));
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND, 0);
  host_test::RunUntilIdle();
  CFontBottomDlg* bar = frame->GetBottomBar();
  CWnd* selector = bar->GetDlgItem(ID_BOTTOM_SELECTOR);
  ASSERT_NE(nullptr, selector);
  // The rects are zeroed so that an unfilled rect gives a clear mismatch.
  RECT part{0, 0, 0, 0}, shown{0, 0, 0, 0}, hidden{0, 0, 0, 0};
  bar->ShowPartSelector(true);
  host_test::RunUntilIdle();
  bar->PartCombo().GetWindowRect(&part);
  selector->GetWindowRect(&shown);
  EXPECT_TRUE(IsWindowVisible(bar->PartCombo().GetSafeHwnd()));
  // While the part box is shown, the selector ends exactly where the part box begins.
  EXPECT_EQ(shown.right, part.left);
  bar->ShowPartSelector(false);
  host_test::RunUntilIdle();
  selector->GetWindowRect(&hidden);
  EXPECT_FALSE(IsWindowVisible(bar->PartCombo().GetSafeHwnd()));
  // Once the part box is hidden, the selector keeps its left edge and stretches to the part box's
  // old right edge.
  EXPECT_EQ(hidden.right, part.right);
  EXPECT_EQ(shown.left, hidden.left);
  EXPECT_FALSE(bar->PartShown());
}

}  // namespace
}  // namespace font_frame_test
