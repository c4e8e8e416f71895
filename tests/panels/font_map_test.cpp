/*
 * Checks the font map: coverage bits per Unicode plane and the window that draws them.
 * FONT_MAP_BITS is built from a font for one plane, and cell (row, column) stands for code point
 * row × 256 + column within that plane. Its lit cells are compared with the code points a Python
 * script reads from fontTools' best cmap of installed fonts, and with a small hand-made font whose
 * glyph order decides which glyph a cell keeps. The window tests put a CMapMapWnd inside a main
 * window that records QVWINDOW_SETGLYPH. They drive the map with presses, releases and drags, then
 * read back pixels, the current cell, the zoom origin and the status text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "files/font_list.h"
#include "model/base/read_error.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "panels/font_map.h"
#include "panels/mini_frames.h"
#include "platform/core/messages.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;
using host_test::RunUntilIdle;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans read once for the suite.
class FontMapCoverage : public ::testing::Test {
 protected:
  // The font is opened once for the whole suite. If it cannot be opened, font_ stays null and the
  // test fails on its assert instead of crashing.
  static void SetUpTestSuite() {
    FONT_LIST list;
    int32_t code = 1;
    READ_ERROR reason;
    font_.reset(list.OpenFile(kDejaVu, &code, &reason));
  }
  static void TearDownTestSuite() { font_.reset(); }
  static std::unique_ptr<FONT> font_;
};
std::unique_ptr<FONT> FontMapCoverage::font_;

// The cells lit equal fontTools' best cmap of the file in planes 0 and 1.
TEST_F(FontMapCoverage, CoveredCellsEqualFontToolsBestCmap) {
  ASSERT_NE(font_, nullptr);
  for (int32_t plane : {0, 1}) {
    SCOPED_TRACE(plane);
    const test_run::RunResult run = test_run::RunProgram(
        {QUORVIN_PYTHON, std::string(QUORVIN_TEST_DATA) + "/best_cmap_codes.py", kDejaVu, std::to_string(plane)});
    ASSERT_EQ(run.status, 0);
    std::set<int32_t> expected;
    std::istringstream lines(run.out);
    // The script prints full code points of the asked plane; the mask keeps the position within
    // the plane, which is how cells are numbered.
    for (int32_t code; lines >> code;) expected.insert(code & 0xFFFF);
    FONT_MAP_BITS bits;
    bits.Build(font_.get(), plane);
    std::set<int32_t> lit;
    // Row is the high byte and column the low byte, so r * 256 + c gives back the same number the
    // mask produced.
    for (int32_t r = 0; r < 256; ++r)
      for (int32_t c = 0; c < 256; ++c)
        if (bits.Covered(r, c)) lit.insert(r * 256 + c);
    EXPECT_EQ(lit, expected);
    EXPECT_EQ(bits.CoveredCount(), int32_t(expected.size()));
    // The lower bound keeps the comparison from passing when both sides are empty, for example
    // when the script prints nothing.
    if (plane == 0) EXPECT_GT(expected.size(), 3000u);
  }
}

// Liberation Sans and face 0 of WenQuanYi Zen Hei (written out of its
// collection by the script, which reads it once for every plane): the lit
// cells equal fontTools' best cmap in each plane the font uses.
TEST(FontMapOtherFonts, CoveredCellsEqualFontToolsBestCmap) {
  struct Case {
    const char* path;
    bool collection;
    std::vector<int32_t> planes;
    size_t atLeast;  // code points in plane 0
  } cases[] = {
      {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", false, {0, 1}, 600},
      {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", true, {0, 1, 2}, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    test_files::TempFolder folder;
    const std::string face = c.collection ? folder.Path() + "face0.ttf" : c.path;
    std::vector<std::string> args = {QUORVIN_PYTHON, std::string(QUORVIN_TEST_DATA) + "/best_cmap_codes.py", c.path, "all"};
    // For a collection, the script also writes face 0 to the temporary file, and the model reads
    // that file instead of the .ttc.
    if (c.collection) args.insert(args.end(), {"0", face});
    const test_run::RunResult run = test_run::RunProgram(args);
    ASSERT_EQ(run.status, 0);
    std::set<int32_t> all;
    std::istringstream lines(run.out);
    // A glyph's Unicode value 0 means none in the model: U+0000 (which
    // WenQuanYi maps) cannot be shown as covered.
    for (int32_t code; lines >> code;)
      if (code != 0) all.insert(code);
    FONT_LIST list;
    int32_t code = 1;
    READ_ERROR reason;
    std::unique_ptr<FONT> font(list.OpenFile(face.c_str(), &code, &reason));
    ASSERT_NE(font, nullptr) << code;
    // One FONT_MAP_BITS is rebuilt for each plane, so the comparisons rely on Build dropping the
    // previous plane's cells.
    FONT_MAP_BITS bits;
    for (int32_t plane : c.planes) {
      SCOPED_TRACE(plane);
      std::set<int32_t> expected;
      for (int32_t v : all)
        if (v >> 16 == plane) expected.insert(v & 0xFFFF);
      bits.Build(font.get(), plane);
      std::set<int32_t> lit;
      for (int32_t r = 0; r < 256; ++r)
        for (int32_t col = 0; col < 256; ++col)
          if (bits.Covered(r, col)) lit.insert(r * 256 + col);
      EXPECT_EQ(lit, expected);
      if (plane == 0) EXPECT_GT(expected.size(), c.atLeast);
    }
  }
}

// A small font: the glyph table, planes, a later glyph overriding.
TEST(FontMapBits, GlyphTableFollowsPlaneAndGlyphOrder) {
  FONT font;
  const struct {
    const char* name;
    std::vector<int32_t> values;
  } glyphs[] = {{"A", {0x41}}, {"smile", {0x1F600}}, {"A.alt", {0x41, 0x10041}}};
  for (const auto& g : glyphs) {
    GLYPH* glyph = font.GetGlyph(font.NewGlyph(g.name));
    ASSERT_NE(glyph, nullptr);
    glyph->ClearUnicodes();
    for (int32_t v : g.values) glyph->AddUnicode(v);
  }
  FONT_MAP_BITS bits;
  bits.Build(&font, 0);
  EXPECT_TRUE(bits.Covered(0, 0x41));
  // Glyph indices follow creation order: A is 0, smile is 1 and A.alt is 2. A.alt is built after A
  // and maps U+0041 too, so it keeps the cell.
  EXPECT_EQ(bits.glyphs[0x41], 2);  // the later glyph
  EXPECT_EQ(bits.CoveredCount(), 1);
  bits.Build(&font, 1);
  // In plane 1, smile's U+1F600 lands at row 0xF6, column 0x00, and A.alt's U+10041 at row 0x00,
  // column 0x41.
  EXPECT_TRUE(bits.Covered(0xF6, 0x00));
  EXPECT_TRUE(bits.Covered(0x00, 0x41));
  EXPECT_EQ(bits.CoveredCount(), 2);
  bits.Build(&font, 2);
  EXPECT_EQ(bits.CoveredCount(), 0);
  // Building with no font empties the bits and sets the glyph table back to 0xFFFF, the value for
  // no glyph.
  bits.Build(nullptr, 0);
  EXPECT_EQ(bits.CoveredCount(), 0);
  EXPECT_EQ(bits.glyphs[0x41], 0xFFFF);
}

// The map window: one blue pixel for U+0041, grey without a font, zoom,
// and a click that makes the glyph current.
class MainRecorder : public CWnd {
 public:
  // The wparam of each QVWINDOW_SETGLYPH, in arrival order. For these fonts it is the glyph index.
  std::vector<WPARAM> setGlyph;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVWINDOW_SETGLYPH) setGlyph.push_back(wparam);
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

class FontMapWindow : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host_test::CreateShown(main, RECT{0, 0, 400, 400});
    SetMainWindow(main.GetSafeHwnd());
    ASSERT_TRUE(map.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, CMapMapWnd::kWidth, CMapMapWnd::kHeight},
                           &main, 0));
    for (const auto& [name, value] : {std::pair<const char*, int32_t>{"A", 0x41}, {"B", 0x42}}) {
      GLYPH* glyph = font.GetGlyph(font.NewGlyph(name));
      ASSERT_NE(glyph, nullptr);
      glyph->ClearUnicodes();
      glyph->AddUnicode(value);
    }
  }
  void TearDown() override {
    // The map is unregistered as the main window before the host harness is torn down.
    SetMainWindow(nullptr);
    HostTest::TearDown();
  }
  QRgb Pixel(int32_t x, int32_t y) {
    // RunUntilIdle first lets pending paints finish, so the capture shows the state after the last
    // call.
    RunUntilIdle();
    return host_test::CaptureWindow(map.GetSafeHwnd()).pixel(x, y);
  }
  MainRecorder main;
  CMapMapWnd map;
  FONT font;
};

TEST_F(FontMapWindow, CoveredCellsAreBlueAndNoFontIsGrey) {
  // The map is drawn from x = 16 and y = 16, one pixel per cell, with the column across and the
  // row down. Before any font is set, it is grey.
  EXPECT_EQ(Pixel(100, 100) & 0xFFFFFF, 0xC0C0C0u);
  map.SetFont(&font);
  // The current cell's cross away from the cells looked at.
  host_test::Click(map.GetSafeHwnd(), POINT{16 + 200, 16 + 200});
  EXPECT_EQ(Pixel(16 + 0x41, 16) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Pixel(16 + 0x43, 16) & 0xFFFFFF, 0xFFFFFFu);
  map.SetPlane(1);
  // The font has only U+0041 and U+0042, so the same cell is white in plane 1.
  EXPECT_EQ(Pixel(16 + 0x41, 16) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FontMapWindow, ZoomStartsSixteenCellsBeforeTheCurrentOne) {
  map.SetFont(&font);
  struct Case {
    POINT cell;
    POINT origin;
  } cases[] = {{{0x03, 0xF8}, {0, 224}}, {{0x40, 0x20}, {0x30, 0x10}}, {{5, 5}, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.x);
    const HWND h = map.GetSafeHwnd();
    MouseDown(h, POINT{16 + c.cell.x, 16 + c.cell.y});
    RunUntilIdle();
    MouseUp(h, POINT{16 + c.cell.x, 16 + c.cell.y});
    RunUntilIdle();
    EXPECT_EQ(map.GetCurrentCell().x, c.cell.x);
    EXPECT_EQ(map.GetCurrentCell().y, c.cell.y);
    map.ToggleZoom();
    EXPECT_TRUE(map.IsZoomed());
    EXPECT_EQ(map.GetZoomOrigin().x, c.origin.x);
    EXPECT_EQ(map.GetZoomOrigin().y, c.origin.y);
    map.ToggleZoom();
  }
}

TEST_F(FontMapWindow, ReleasingOnACoveredCellMakesItsGlyphCurrent) {
  map.SetFont(&font);
  const HWND h = map.GetSafeHwnd();
  struct Case {
    POINT at;  // window point
    std::vector<WPARAM> heard;
    const char* status;
  } cases[] = {
      {{16 + 0x42, 16}, {1}, "Uni: 0042"},
      {{16 + 0x50, 16}, {}, "Uni: 0050"},  // no glyph
      {{5, 5}, {}, "Uni: 0050"},           // outside the map: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    main.setGlyph.clear();
    MouseDown(h, c.at);
    RunUntilIdle();
    MouseUp(h, c.at);
    RunUntilIdle();
    EXPECT_EQ(main.setGlyph, c.heard);
    EXPECT_EQ(map.StatusText(), c.status);
    // No case may leave the mouse captured after the release.
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // Dragged past the map's edge the cell stops at 255.
  MouseDown(h, POINT{20, 20});
  RunUntilIdle();
  // The drag ends at x = 400, which is 384 cells in; the current cell stops at column 255.
  MouseMove(h, POINT{400, 20}, MK_LBUTTON);
  MouseUp(h, POINT{400, 20});
  RunUntilIdle();
  EXPECT_EQ(map.GetCurrentCell().x, 255);
}

TEST_F(FontMapWindow, ZoomedViewScrollsTowardAPointerAboveIt) {
  map.SetFont(&font);
  const HWND h = map.GetSafeHwnd();
  MouseDown(h, POINT{16 + 100, 16 + 100});
  MouseUp(h, POINT{16 + 100, 16 + 100});
  RunUntilIdle();
  map.ToggleZoom();
  // Cell 100 gives origin 100 − 16 = 84.
  ASSERT_EQ(map.GetZoomOrigin().y, 84);
  MouseDown(h, POINT{100, 100});
  RunUntilIdle();
  // Three cells above the view: the origin moves up by three.
  MouseMove(h, POINT{100, 16 - 3 * 8 + 1}, MK_LBUTTON);
  RunUntilIdle();
  EXPECT_EQ(map.GetZoomOrigin().y, 81);
  MouseUp(h, POINT{100, 100});
  RunUntilIdle();
}

// DejaVu Sans on the map, planes 0 and 1, as pictures.
TEST_F(FontMapWindow, DejaVuPlanesGolden) {
  FONT_LIST list;
  int32_t code = 1;
  READ_ERROR reason;
  std::unique_ptr<FONT> dejavu(list.OpenFile(kDejaVu, &code, &reason));
  ASSERT_NE(dejavu, nullptr);
  map.SetFont(dejavu.get());
  for (int32_t plane : {0, 1}) {
    SCOPED_TRACE(plane);
    map.SetPlane(plane);
    RunUntilIdle();
    EXPECT_TRUE(host_test::MatchesGolden(map.GetSafeHwnd(), std::string(QUORVIN_TEST_DATA) + "/font_map_dejavu_plane" +
                                                                std::to_string(plane) + ".png"));
  }
  // The font is taken off the map before dejavu is freed at the end of the test body.
  map.SetFont(nullptr);
}

}  // namespace
