// The font chart: cell geometry from the options, captions, finding glyphs
// by typed names and characters, and the painted cells (golden pictures).
#include "views/font/font_chart.h"

#include <gtest/gtest.h>

#include <Qt>
#include <cstring>
#include <memory>

#include "model/base/strings.h"
#include "model/options/options.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/model/font/font_fixture.h"
#include "tests/render/glyph_test_util.h"
#include "tests/support_host/host_harness.h"
#include "tests/support/options_guard.h"

namespace {

using font_test::MakeGlyph;

// A square "O" glyph with a hole, drawn at 1000 units per em.
GLYPH* Outlined(const char* name, std::initializer_list<int32_t> codes) {
  GLYPH* g = MakeGlyph(name, codes);
  AddNodes(*g, {"M 100 0", "L 900 0", "L 900 700", "L 100 700", "M 300 200", "L 300 500", "L 700 500", "L 700 200"});
  g->advance[0] = SHORTPOINT(1000, 0);
  return g;
}

class FontChartTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GlobalOptions().Init();
    std::strcpy(GlobalOptions().ChartCaptionFontName, "DejaVu Sans");
    std::strcpy(GlobalOptions().ChartTemplateFontName, "DejaVu Sans");
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    host_test::CreateShown(main, RECT{0, 0, 600, 500});
    SetMainWindow(main.GetSafeHwnd());
    font.info.upm = 1000;
    font.hinting_sets.masters[0].ascender = 800;
    font.hinting_sets.masters[0].descender = -200;
    for (GLYPH* g : {Outlined("A", {0x41}), Outlined("Aring", {0xC5}), MakeGlyph("Aringacute", {0x1FA}),
                     Outlined("q", {0x71}), MakeGlyph("space", {0x20}), Outlined("B", {0x42, 0x392})})
      font.glyphs->Append(&g, 1);
    font.InvalidateNameIndex();
    font.mode = 2;
    font.MapUnicodeCells(0x40, 0x4F, nullptr);  // cells 0..15 show U+0040..U+004F
  }
  void TearDown() override {
    if (chart.IsCreated()) chart.DestroyWindow();
    SetMainWindow(nullptr);
    main.DestroyWindow();
    SetViewResources(nullptr);
    resources.reset();
    HostTest::TearDown();
  }
  void Show(int32_t sample, int32_t captionMode, int32_t width = 220, int32_t height = 160) {
    GlobalOptions().ChartSampleSize = sample;
    chart.font = &font;
    chart.caption_mode = captionMode;
    if (!chart.IsCreated())
      ASSERT_TRUE(chart.Create("chart", WS_VISIBLE, RECT{0, 0, width, height}, &main));
    else
      chart.MoveWindow(0, 0, width, height);
    chart.ApplyChartStyle();
    chart.SetCellCount(font.cells->count, true, true);
    host_test::RunUntilIdle();
  }
  std::vector<WPARAM> GlyphsAsked() {
    std::vector<WPARAM> asked;
    for (const auto& e : main.LogOf(QVWINDOW_SETGLYPH)) asked.push_back(e.wparam);
    return asked;
  }
  std::string Golden(const char* name) { return std::string(QUORVIN_TEST_DATA) + "/" + name + ".png"; }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  host_test::LoggedWindow main;
  FONT font;
  CFontChart chart;
};

TEST_F(FontChartTest, CellSizesFollowTheThumbnailSizeAndCaptions) {
  struct Case {
    int32_t index, pixels;
  };
  for (Case c : {Case{0, 16}, Case{1, 24}, Case{2, 32}, Case{3, 48}, Case{4, 64}, Case{5, 96}, Case{6, 128},
                 Case{7, 32}, Case{-1, 32}})
    EXPECT_EQ(SampleSizePixels(c.index), c.pixels) << c.index;
  GlobalOptions().ChartStyle &= ~1;  // no captions
  Show(0, CAPTION_NAME);
  EXPECT_EQ(chart.cell_width, 21);
  EXPECT_EQ(chart.cell_height, 21);
  GlobalOptions().ChartStyle |= 1;
  Show(2, CAPTION_NAME);
  EXPECT_EQ(chart.cell_width, 37);
  EXPECT_GT(chart.caption_height, 0);
  EXPECT_EQ(chart.cell_height, 37 + chart.caption_height);
}

TEST_F(FontChartTest, CaptionsByMode) {
  chart.font = &font;
  // Cell 1 (U+0041) holds "A", cell 2 (U+0042) "B", cell 3 (U+0043) is empty.
  struct Case {
    int32_t mode, cell;
    const char* text;
  };
  const Case cases[] = {
      {CAPTION_NAME, 1, "A"},        {CAPTION_UNICODE, 1, "0041"}, {CAPTION_UNICODE, 3, "0043"},
      {CAPTION_UNICODE, 2, "0042"},  {CAPTION_INDEX, 1, "0"},      {CAPTION_INDEX, 3, "-1"},
      {CAPTION_KEY, 1, ""},          {CAPTION_WIDTH, 1, "1000"},   {CAPTION_WIDTH, 3, "---"},
      {CAPTION_LEFT_SB, 1, "100"},   {CAPTION_RIGHT_SB, 1, "100"}, {CAPTION_LEFT_SB, 3, "---"},
      {CAPTION_DECIMAL, 12, "12"},   {CAPTION_HEX, 300, "12C"},    {CAPTION_OCTAL, 9, "11"},
      {CAPTION_ANSI, 65, "A"},       {CAPTION_ANSI, 300, ""},      {CAPTION_MACRO, 2, "5"},
      {-1, 7, "7"},                  {12, 8, "8"},
  };
  for (const Case& c : cases) {
    chart.caption_mode = c.mode;
    EXPECT_EQ(chart.CaptionText(c.cell), c.text) << "mode " << c.mode << " cell " << c.cell;
  }
  // Outside the Unicode modes a glyph shows its first value; none shows "---".
  font.mode = 4;
  font.MapIndexCells();
  chart.caption_mode = CAPTION_UNICODE;
  EXPECT_EQ(chart.CaptionText(5), "0042");
  EXPECT_EQ(chart.CaptionText(2), "01FA");
  GLYPH* bare = MakeGlyph("bare");
  font.glyphs->Append(&bare, 1);
  font.MapIndexCells();
  EXPECT_EQ(chart.CaptionText(6), "---");
}

TEST_F(FontChartTest, TypingGoesToCharactersAndNames) {
  Show(2, CAPTION_NAME);
  static DWORD now = 5000;
  chart.SetClock([]() -> DWORD { return now; });  // the keys of one word come within the second
  auto type = [&](const char* letters) {
    for (const char* p = letters; *p; ++p) {
      char c = *p;
      bool upper = c >= 'A' && c <= 'Z';
      host_test::KeyDown(chart.GetSafeHwnd(), Qt::Key_A + (upper ? c - 'A' : c - 'a'), upper ? MK_SHIFT : 0,
                         std::string(1, c));
      host_test::RunUntilIdle();
    }
  };
  ::SetFocus(chart.GetSafeHwnd());
  type("A");
  EXPECT_EQ(GlyphsAsked(), (std::vector<WPARAM>{0}));
  main.ClearLog();
  type("ring");  // "A" + "ring": the shortest name starting with "Aring"
  ASSERT_FALSE(GlyphsAsked().empty());
  EXPECT_EQ(GlyphsAsked().back(), 1u);
  main.ClearLog();
  now += 1500;  // a pause: a new word
  type("zzq");  // no name starts with "zz": on from the last letter alone
  EXPECT_EQ(GlyphsAsked(), (std::vector<WPARAM>{3}));
  EXPECT_STREQ(chart.typed_text, "q");
  // A character without a glyph selects the cell of its code.
  main.ClearLog();
  chart.GoToCharacter('E');
  EXPECT_TRUE(GlyphsAsked().empty());
  EXPECT_EQ(chart.current_cell, 'E' < chart.cell_count ? int32_t('E') : chart.cell_count - 1);
  chart.GoToCharacter(' ');  // space and controls: nothing
  EXPECT_TRUE(GlyphsAsked().empty());
}

TEST_F(FontChartTest, ADragOffersCellsAndTheChartSaysWhatItIs) {
  Show(2, CAPTION_NAME);
  EXPECT_EQ(chart.GetDragKind(POINT{0, 0}), DRAGKIND_CELLS);
  EXPECT_TRUE(chart.AlwaysUpdateCursor());
  EXPECT_EQ(chart.SendMessage(QVWINDOW_GETKIND), QVKIND_FONTCHART);
  chart.SetDragCursor(false);
  EXPECT_EQ(GetCursorId(GetCursor()), IDC_DRAG_REFUSE);
  chart.SetDragCursor(true);
  EXPECT_EQ(GetCursorId(GetCursor()), IDC_DRAG_ACCEPT);
  chart.drop_from_other_font = 1;
  chart.SetDragCursor(true);
  EXPECT_EQ(GetCursorId(GetCursor()), IDC_DRAG_COPY);
}

// Cells plain, current and selected, with a name caption, empty cells with
// their expected characters and cells past the map (the fourth state,
// selected and current, is in the marks picture).
TEST_F(FontChartTest, CellsInTheirFourStates) {
  GlobalOptions().ChartStyle = 0x9F3 & ~0x800;  // one-bit thumbnails
  Show(2, CAPTION_NAME, 37 * 5 + 3, 200);
  chart.SetSelected(2, true);  // selected
  chart.SetSelected(3, true);  // selected, an empty cell
  chart.current_cell = 1;      // current
  chart.Invalidate();
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(chart.GetSafeHwnd(), Golden("cells_states")));
}

TEST_F(FontChartTest, EveryCaptionMode) {
  for (int32_t mode = CAPTION_NAME; mode <= CAPTION_MACRO; ++mode) {
    SCOPED_TRACE(mode);
    Show(1, mode, 29 * 4 + 2, 120);
    chart.Invalidate();
    host_test::RunUntilIdle();
    EXPECT_TRUE(host_test::MatchesGolden(chart.GetSafeHwnd(), Golden(("caption_" + std::to_string(mode)).c_str())));
  }
}

TEST_F(FontChartTest, ThumbnailSizesAndSmoothing) {
  for (int32_t smooth : {0, 1}) {
    for (int32_t index : {0, 2, 4, 6}) {
      SCOPED_TRACE(testing::Message() << index << " smooth " << smooth);
      GlobalOptions().ChartStyle = (0x9F3 & ~0x801) | (smooth ? 0x800 : 0);
      int32_t px = SampleSizePixels(index) + 5;
      Show(index, CAPTION_NAME, px * 3 + 1, px * 2 + 1);
      chart.SetSampleSize(index);
      chart.current_cell = 1;
      chart.SetSelected(2, true);
      chart.Invalidate();
      host_test::RunUntilIdle();
      std::string name = "size_" + std::to_string(SampleSizePixels(index)) + (smooth ? "_smooth" : "");
      EXPECT_TRUE(host_test::MatchesGolden(chart.GetSafeHwnd(), Golden(name.c_str())));
    }
  }
}

TEST_F(FontChartTest, MarksConflictsAndModifiedGlyphs) {
  GlobalOptions().ChartStyle = 0x9F3 & ~0x800;
  GLYPH* b = font.GetGlyph(5);  // two Unicode values: the several-values mark
  b->mark = 100;
  GLYPH* a = font.GetGlyph(0);
  a->SetModified(1);
  a->ttProgramLength = 4;
  a->ttProgram = std::make_unique<uint8_t[]>(4);
  GLYPH* q = font.GetGlyph(3);
  q->AddUnicode(0x42);  // a name and Unicode conflict once checked
  q->unicodeConsistent = 0;
  StrAssign(&font.default_character, "A");
  Show(4, CAPTION_NAME, 69 * 6 + 1, 4 * (69 + chart.caption_height + 1));
  Show(4, CAPTION_NAME, 69 * 6 + 1, 4 * chart.cell_height);
  chart.SetSelectionRange(1, 1);  // selected and current
  chart.Invalidate();
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(chart.GetSafeHwnd(), Golden("marks")));
  EXPECT_GT(chart.Thumbnails().Count(), 0);
}

}  // namespace

namespace {

// A font of 65,535 glyphs in glyph index order reaches its last cell by
// scroll codes, the wheel, keys and the hand, and shows its last glyph there.
TEST_F(FontChartTest, TheLastOfSixtyFiveThousandGlyphsIsReached) {
  FONT big;
  big.info.upm = 1000;
  for (int32_t i = 0; i < 65535; ++i) {
    GLYPH* g = i == 65534 ? Outlined("last", {}) : MakeGlyph(nullptr);
    big.glyphs->Append(&g, 1);
  }
  big.mode = 4;
  big.MapIndexCells();
  GlobalOptions().ChartStyle = 0x9F3 & ~0x801;
  GlobalOptions().ChartSampleSize = 2;  // 37-pixel cells: 5 columns, 4 rows shown
  chart.font = &big;
  chart.caption_mode = CAPTION_NAME;
  ASSERT_TRUE(chart.Create("chart", WS_VISIBLE, RECT{0, 0, 37 * 5 + 10, 37 * 4 + 10}, &main));
  chart.ApplyChartStyle();
  chart.SetCellCount(big.cells->count, true, true);
  ASSERT_EQ(chart.cell_count, 65535);
  const int32_t lastTop = chart.rows - chart.visible_rows;
  auto shown = [&] {
    host_test::RunUntilIdle();
    return chart.last_visible_cell;
  };
  chart.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(chart.top_row, lastTop);
  EXPECT_EQ(shown(), 65534);
  chart.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  chart.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, lastTop), 0);
  EXPECT_EQ(shown(), 65534);
  chart.ScrollToRow(lastTop - 2);
  host_test::Wheel(chart.GetSafeHwnd(), POINT{5, 5}, -120);
  host_test::Wheel(chart.GetSafeHwnd(), POINT{5, 5}, -120);
  EXPECT_EQ(shown(), 65534);
  chart.ScrollToRow(0);
  ::SetFocus(chart.GetSafeHwnd());
  host_test::KeyDown(chart.GetSafeHwnd(), Qt::Key_End, MK_CONTROL);
  host_test::KeyUp(chart.GetSafeHwnd(), Qt::Key_End, MK_CONTROL);
  EXPECT_EQ(shown(), 65534);
  EXPECT_EQ(chart.current_cell, 65534);
  EXPECT_EQ(chart.CellGlyph(65534), big.GetGlyph(65534));
  EXPECT_EQ(chart.CaptionText(65534), "last");
  // By hand: Space held, the content dragged up by whole rows.
  chart.ScrollToRow(lastTop - 3);
  host_test::KeyDown(chart.GetSafeHwnd(), Qt::Key_Space, 0, " ");
  host_test::MouseDown(chart.GetSafeHwnd(), POINT{20, 140});
  host_test::MouseMove(chart.GetSafeHwnd(), POINT{20, 140 - 37 * 3});
  host_test::MouseUp(chart.GetSafeHwnd(), POINT{20, 140 - 37 * 3});
  host_test::KeyUp(chart.GetSafeHwnd(), Qt::Key_Space);
  EXPECT_EQ(shown(), 65534);
  EXPECT_EQ(chart.top_row, lastTop);
  // The last glyph's thumbnail is drawn: ink in its cell.
  QImage picture = host_test::CaptureWindow(chart.GetSafeHwnd());
  RECT r;
  chart.GetCellRect(65534, &r);
  int ink = 0;
  for (int y = r.top + 3; y < r.bottom - 3; ++y)
    for (int x = r.left + 3; x < r.right - 3; ++x) ink += (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFFu ? 1 : 0;
  EXPECT_GT(ink, 50);  // the current cell: white ink on black
  chart.DestroyWindow();
  chart.font = nullptr;
}

}  // namespace
