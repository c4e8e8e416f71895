// The font preview control and the glyph sample window on the headless host:
// scales, text to items, kerning, the item limit, dragging and its clamps,
// clicks, drops, the pictures; the sample window's fit, rubber band, zoom
// and refit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/font_list.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support/outline_text.h"
#include "tests/support_host/host_harness.h"
#include "ui/font_preview.h"
#include "ui/sample_window.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/picture_options.h"

namespace {

using host_test::Click;
using host_test::HostTest;
using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;
using host_test::RunUntilIdle;

std::string Golden(const char* name) { return std::string(QUORVIN_TEST_DATA) + "/" + name + ".png"; }

GLYPH* MakeBox(const char* name, int32_t code, int32_t left, int32_t right, int32_t top, int32_t advance) {
  auto* g = new GLYPH(1);
  for (std::string line : {"M " + std::to_string(left) + " 0", "L " + std::to_string(right) + " 0",
                           "L " + std::to_string(right) + " " + std::to_string(top),
                           "L " + std::to_string(left) + " " + std::to_string(top)})
    AddOutlineTextNode(*g, line.c_str());
  g->advance[0] = SHORTPOINT(advance, 0);
  g->SetName(name, 0);
  if (code >= 0) g->AddUnicode(code);
  return g;
}

// 1000 units per em, ascender 800, descender -200: 0 "a" (500 wide), 1 "b"
// (600 wide, kerned -100 before "a"), 2 "at" (400 wide), 3 "c" (300 wide).
std::unique_ptr<FONT> MakePreviewFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->hinting_sets.masters[0].ascender = 800;
  font->hinting_sets.masters[0].descender = -200;
  font->info.underline_position = -100;
  font->info.underline_thickness = 50;
  GLYPH* glyphs[] = {MakeBox("a", 'a', 50, 450, 500, 500), MakeBox("b", 'b', 50, 550, 700, 600),
                     MakeBox("at", '@', 50, 350, 600, 400), MakeBox("c", 'c', 50, 250, 400, 300)};
  for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
  GLYPH* b = font->glyphs->data[1];
  int32_t right = 0;
  b->kernPairs.Append(&right, 1);
  b->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  b->kernValues->At(0)[0] = -100;
  font->mode = 4;
  font->InvalidateNameIndex();
  return font;
}

class PreviewTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    resources = host_test::UsePictureOptions();
    font = MakePreviewFont();
    host_test::CreateShown(parent, RECT{0, 0, 400, 300});
  }
  void TearDown() override {
    SetFontPreviewFontList(nullptr);
    SetMainWindow(nullptr);
    if (parent.IsCreated()) parent.DestroyWindow();
    SetViewResources(nullptr);
    resources.reset();
    HostTest::TearDown();
  }
  void Create(CWnd& w, int32_t width, int32_t height) {
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &parent, 100));
  }
  std::vector<int32_t> Glyphs(const CFontPreview& p) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < p.itemCount; i++) out.push_back(p.items[i].glyphIndex);
    return out;
  }
  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::unique_ptr<FONT> font;
  host_test::LoggedWindow parent;
};

// Fitted, the text height fills the window less 2 pixels a side between
// the options FitDescender (-400) and FitAscender (1000); anchors widen the
// band by half; vertically the width gives 1.75 em; a fixed size is its
// points at 96 pixels per inch.
TEST_F(PreviewTest, LayoutScales) {
  struct Case {
    int32_t points, anchor;
    uint32_t flags;
    double scaleY;
  } cases[] = {
      {-1, 0, 0, -(1000.0 * 96) / (1000.0 * 1400)},
      {-1, 1, 0, -(1000.0 * 96) / (1000.0 * 2100)},
      {-1, 0, FP_VERTICAL, -196.0 / 1750.0},
      {12, 0, 0, -(12.0 * 96) / (1000.0 * 72)},
  };
  for (const Case& c : cases) {
    CFontPreview p;
    Create(p, 200, 100);
    p.anchorMode = c.anchor;
    p.styleFlags = c.flags;
    p.pointSize = c.points;
    p.Attach(font.get(), FALSE);
    EXPECT_DOUBLE_EQ(p.scaleMap.scaleY, c.scaleY) << c.points << " " << c.anchor << " " << c.flags;
    EXPECT_DOUBLE_EQ(p.scaleMap.scaleX, -c.scaleY);
    EXPECT_TRUE(p.HasUsableScale());
  }
}

// A font without units per em, or a fit band of no height, keeps the old
// scale and draws nothing but the frame.
TEST_F(PreviewTest, NoScaleDrawsNothing) {
  for (int broken = 0; broken < 2; broken++) {
    CFontPreview p;
    Create(p, 200, 100);
    p.Attach(font.get(), FALSE);
    p.SetText("aaaa");
    const SCALEMAP before = p.scaleMap;
    if (broken == 0) font->info.upm = 0;
    if (broken == 1) GlobalOptions().FitDescender = GlobalOptions().FitAscender;
    p.Layout();
    EXPECT_FALSE(p.HasUsableScale());
    EXPECT_EQ(p.scaleMap.scaleY, before.scaleY);
    p.Invalidate();
    RunUntilIdle();
    const QImage picture = host_test::CaptureWindow(p.GetSafeHwnd());
    for (int y = 3; y < 97; y++)
      for (int x = 3; x < 197; x++) ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255)) << broken << ": " << x << "," << y;
    font->info.upm = 1000;
    GlobalOptions().Init();
  }
}

TEST_F(PreviewTest, TextToItems) {
  struct Case {
    std::u16string text;
    int32_t current, multiLine;
    std::vector<int32_t> glyphs;
  } cases[] = {
      {u"a@b", 3, 0, {0, 3, 1}},       // "@" is the current glyph
      {u"a@@b", 3, 0, {0, 2, 1}},      // "@@" is the "@" character
      {u"a@b", -1, 0, {0, 2, 1}},      // no current glyph: "@" is a character
      {u"a\\nb c", -1, 0, {0, 3}},     // not a line break: the bad escape is dropped
      {u"a\\nb", -1, 1, {0, kRunLineBreak, 1}},
  };
  for (const Case& c : cases) {
    CFontPreview p;
    p.SetFont(font.get());
    p.currentGlyph = c.current;
    p.multiLine = c.multiLine;
    p.SetTextW(c.text.c_str());
    EXPECT_EQ(Glyphs(p), c.glyphs) << std::string(c.text.begin(), c.text.end());
  }
}

// At most 1023 units of text and 255 glyphs from text; SetGlyphs keeps at
// most 512 items and drops the rest.
TEST_F(PreviewTest, LimitsOfTextAndItems) {
  CFontPreview p;
  p.SetFont(font.get());
  p.SetText(std::string(2000, 'a').c_str());
  EXPECT_EQ(std::char_traits<char16_t>::length(p.text), 1023u);
  EXPECT_EQ(p.itemCount, 255);
  std::vector<int32_t> many(700, 1);
  many[511] = 3;
  p.kerning = 1;
  p.SetGlyphs(many.data(), int32_t(many.size()));
  EXPECT_EQ(p.itemCount, 512);
  EXPECT_EQ(p.items[511].glyphIndex, 3);
  p.SetGlyphs(many.data(), -5);
  EXPECT_EQ(p.itemCount, 0);
}

// Kerning fills every item but the last, from the pair of the glyph and the
// next one; switching it takes effect at the next text.
TEST_F(PreviewTest, Kerning) {
  CFontPreview p;
  p.SetFont(font.get());
  p.SetText("baba");
  EXPECT_EQ(p.items[0].kernX, 0);
  p.kerning = 1;
  EXPECT_EQ(p.items[0].kernX, 0);
  p.SetText("baba");
  std::vector<int32_t> kerns;
  for (int32_t i = 0; i < p.itemCount; i++) kerns.push_back(p.items[i].kernX);
  EXPECT_EQ(kerns, (std::vector<int32_t>{-100, 0, -100, 0}));
  p.SetText("bab");
  EXPECT_EQ(p.items[2].kernX, 0);  // never after the last item
}

// A drag of 2 pixels does not scroll, 3 do; the text never scrolls before
// its start; right to left mirrors the clamp; a right click returns to the
// start.
TEST_F(PreviewTest, DragScrolling) {
  CFontPreview p;
  Create(p, 200, 100);
  p.Attach(font.get(), FALSE);
  p.SetText(std::string(40, 'a').c_str());
  RunUntilIdle();
  ASSERT_GT(p.scrollRangeX, 100);
  const HWND w = p.GetSafeHwnd();
  MouseDown(w, POINT{100, 50});
  RunUntilIdle();
  MouseMove(w, POINT{98, 50});
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, 0);
  MouseMove(w, POINT{97, 50});
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, -3);
  MouseMove(w, POINT{150, 50});  // towards the start: clamped at 0
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, 0);
  MouseMove(w, POINT{-2000, 50});  // to the end: clamped at the range
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, -p.scrollRangeX);
  MouseUp(w, POINT{-2000, 50});
  RunUntilIdle();
  EXPECT_EQ(p.dragging, 0);
  Click(w, POINT{50, 50}, host_test::Button::Right);
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, 0);
  // Right to left the offset runs from 0 up to the range.
  p.styleFlags = FP_RIGHT_TO_LEFT;
  p.Invalidate();
  RunUntilIdle();
  MouseDown(w, POINT{100, 50});
  RunUntilIdle();
  MouseMove(w, POINT{50, 50});
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, 0);
  MouseMove(w, POINT{190, 50});
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, 140);
  MouseUp(w, POINT{190, 50});
  RunUntilIdle();
}

// Vertically the drag moves the text up, never sideways, down to its end.
TEST_F(PreviewTest, VerticalDragScrolling) {
  CFontPreview p;
  Create(p, 100, 200);
  p.styleFlags = FP_VERTICAL;
  p.pointSize = 24;
  p.Attach(font.get(), FALSE);
  p.SetText(std::string(30, 'a').c_str());
  RunUntilIdle();
  ASSERT_LT(p.scrollRangeX, -100);
  const HWND w = p.GetSafeHwnd();
  MouseDown(w, POINT{50, 150});
  RunUntilIdle();
  MouseMove(w, POINT{80, 100});
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, 0);
  EXPECT_EQ(p.scrollY, -50);
  MouseMove(w, POINT{80, -5000});
  RunUntilIdle();
  EXPECT_EQ(p.scrollY, p.scrollRangeX);
  MouseMove(w, POINT{80, 5000});
  RunUntilIdle();
  EXPECT_EQ(p.scrollY, 0);
  MouseUp(w, POINT{80, 5000});
  RunUntilIdle();
}

// A preview narrower than a third of its height with flag 0x10 does not
// drag; resizing a fitted preview rescales it and returns to the start.
TEST_F(PreviewTest, NarrowWindowAndResize) {
  CFontPreview p;
  Create(p, 200, 100);
  p.Attach(font.get(), FALSE);
  p.SetText(std::string(40, 'a').c_str());
  RunUntilIdle();
  MouseDown(p.GetSafeHwnd(), POINT{100, 50});
  RunUntilIdle();
  MouseMove(p.GetSafeHwnd(), POINT{80, 50});
  RunUntilIdle();
  MouseUp(p.GetSafeHwnd(), POINT{80, 50});
  RunUntilIdle();
  ASSERT_EQ(p.scrollX, -20);
  p.MoveWindow(0, 0, 300, 150);
  RunUntilIdle();
  EXPECT_EQ(p.scrollX, 0);
  EXPECT_DOUBLE_EQ(p.scaleMap.scaleY, -(1000.0 * 146) / (1000.0 * 1400));
  p.styleFlags = FP_VERTICAL_WHEN_NARROW;
  p.MoveWindow(0, 0, 40, 150);
  RunUntilIdle();
  MouseDown(p.GetSafeHwnd(), POINT{20, 50});
  RunUntilIdle();
  EXPECT_EQ(p.dragging, 0);
  MouseUp(p.GetSafeHwnd(), POINT{20, 50});
  RunUntilIdle();
}

// A double click on a glyph makes it current through the main window,
// unless the hook consumes it or a glyph mode is on.
class HookedPreview : public CFontPreview {
 public:
  int32_t consume = 0;
  std::vector<int32_t> rightItems;
  int32_t OnItemDoubleClick(UINT, int32_t, int32_t, int32_t) override { return consume; }
  int32_t OnItemRightClick(UINT, int32_t, int32_t, int32_t item) override {
    rightItems.push_back(item);
    return 0;
  }
};

TEST_F(PreviewTest, DoubleAndRightClicks) {
  host_test::LoggedWindow main;
  host_test::CreateShown(main, RECT{0, 0, 50, 50});
  SetMainWindow(main.GetSafeHwnd());
  HookedPreview p;
  Create(p, 200, 100);
  p.doubleClickOpens = 1;
  p.Attach(font.get(), FALSE);
  p.SetText("ab");
  RunUntilIdle();
  const GLYPH_RUN_LAYOUT& b = p.boxes[1];
  const POINT inB{(b.originX + b.endX) / 2, (b.ascenderY + b.descenderY) / 2};
  EXPECT_EQ(p.HitTest(inB.x, inB.y), 1);
  EXPECT_EQ(p.HitTest(190, 50), -1);
  const WPARAM lp = MAKELPARAM(inB.x, inB.y);
  for (int consume = 0; consume < 3; consume++) {
    main.ClearLog();
    p.consume = consume == 1;
    p.glyphWaterfallMode = consume == 2;
    p.SendMessage(WM_LBUTTONDBLCLK, 0, lp);
    const auto sent = main.LogOf(QVWINDOW_SETGLYPH);
    if (consume == 0) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].wparam, 1u);
    } else {
      EXPECT_TRUE(sent.empty()) << consume;
    }
  }
  p.SendMessage(WM_RBUTTONDOWN, 0, lp);
  p.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(190, 50));
  EXPECT_EQ(p.rightItems, (std::vector<int32_t>{1, -1}));
  main.DestroyWindow();
}

TEST_F(PreviewTest, DragAndDropMessages) {
  CFontPreview p;
  Create(p, 100, 50);
  struct Case {
    WPARAM kind;
    LRESULT answer;
  } queries[] = {{1, 0}, {2, QVDRAG_ACCEPT}, {3, QVDRAG_ACCEPT}, {4, 0}};
  for (const Case& c : queries) EXPECT_EQ(p.SendMessage(QVDRAG_QUERY, c.kind, 0), c.answer) << c.kind;
  EXPECT_EQ(p.SendMessage(QVDRAG_ENTER, 2, 0), 0);
  EXPECT_EQ(p.SendMessage(QVDRAG_LEAVE, 2, 0), 0);
  parent.ClearLog();
  p.SendMessage(QVDRAG_DROP, 7, 99);
  const auto drops = parent.LogOf(QVDRAG_DROP);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].wparam, 7u);
  EXPECT_EQ(drops[0].lparam, 99);
  p.SendMessage(QVDRAG_END, 0, 42);
  EXPECT_EQ(p.dropContext, 42);
}

// Without a font, the open-font list's current font shows at the next
// paint; a closing font is dropped.
TEST_F(PreviewTest, CurrentFontOfTheListAndForgetFont) {
  FONT_LIST list;
  FONT* owned = MakePreviewFont().release();
  list.Add(owned, nullptr);
  SetFontPreviewFontList(&list);
  CFontPreview p;
  Create(p, 200, 100);
  RunUntilIdle();
  EXPECT_EQ(p.font, owned);
  p.ForgetFont(font.get());
  EXPECT_EQ(p.font, owned);
  p.ForgetFont(owned);
  EXPECT_EQ(p.font, nullptr);
  SetFontPreviewFontList(nullptr);
  p.DestroyWindow();
}

TEST_F(PreviewTest, Pictures) {
  struct Picture {
    const char* name;
    void (*set)(CFontPreview&);
  } pictures[] = {
      {"font_preview_text",
       [](CFontPreview& p) {
         std::strcpy(p.caption, "Sample");
         p.kerning = 1;
         p.showUnderline = 1;
         p.styleFlags = FP_BASELINES | FP_ORIGINS;
         p.SetText("baca@");
       }},
      {"font_preview_waterfall",
       [](CFontPreview& p) {
         p.glyphWaterfallMode = 1;
         p.currentGlyph = 1;
       }},
      {"font_preview_inverse_flat",
       [](CFontPreview& p) {
         p.styleFlags = FP_INVERSE;
         p.flatFrame = 1;
         p.centerSingleGlyph = 1;
         p.SetText("b");
       }},
  };
  for (const Picture& pic : pictures) {
    CFontPreview p;
    Create(p, 240, 80);
    p.Attach(font.get(), FALSE);
    p.currentGlyph = 3;
    pic.set(p);
    p.Layout();
    p.Invalidate();
    RunUntilIdle();
    EXPECT_TRUE(host_test::MatchesGolden(p.GetSafeHwnd(), Golden(pic.name))) << pic.name;
    if (p.showUnderline) {
      // The underline (-125 to -75 units) is a black bar right of the text.
      const QImage picture = host_test::CaptureWindow(p.GetSafeHwnd());
      const int y = (p.scaleMap.ToScreenY(-125) + p.scaleMap.ToScreenY(-75)) / 2;
      EXPECT_EQ(picture.pixel(200, y), qRgb(0, 0, 0));
      EXPECT_EQ(picture.pixel(200, p.scaleMap.ToScreenY(-160)), qRgb(255, 255, 255));
    }
  }
}

// The sample window ----------------------------------------------------------------------------

class SampleTest : public PreviewTest {};

TEST_F(SampleTest, WithoutAGlyphGreyAndDeaf) {
  CSampleWnd s;
  Create(s, 80, 60);
  RunUntilIdle();
  const QImage picture = host_test::CaptureWindow(s.GetSafeHwnd());
  EXPECT_EQ(picture.pixel(40, 30), qRgb(240, 240, 240));  // the views' light grey
  MouseDown(s.GetSafeHwnd(), POINT{10, 10});
  RunUntilIdle();
  EXPECT_EQ(s.zoomDragging, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  MouseUp(s.GetSafeHwnd(), POINT{10, 10});
  RunUntilIdle();
}

// Setting a font of another master count resets the design vector to the
// first master; the same count keeps it.
TEST_F(SampleTest, DesignVectorFollowsTheMasterCount) {
  CSampleWnd s;
  auto two = MakePreviewFont();
  two->design_space->AddAxis("Weight");
  WEIGHTVECTOR half(2);
  half.SetEqual();
  s.SetFont(two.get());
  s.SetDesignVector(&half);
  s.SetFont(two.get());
  EXPECT_EQ(s.designVector.Equals(half), 1);
  s.SetFont(font.get());
  EXPECT_EQ(s.designVector.count, 1);
  EXPECT_EQ(s.designVector.x[0], 1.0);
  s.SetFont(two.get());
  EXPECT_EQ(s.designVector.count, 2);
  EXPECT_EQ(s.designVector.x[0], 1.0);
  EXPECT_EQ(s.designVector.x[1], 0.0);
}

// A glyph without a font is fitted as at 1000 units per em.
TEST_F(SampleTest, WithoutAFontAThousandUnitsPerEm) {
  double scales[3];
  for (int k = 0; k < 3; k++) {
    CSampleWnd s;
    Create(s, 120, 100);
    if (k > 0) {
      font->info.upm = k == 1 ? 1000 : 2000;
      s.SetFont(font.get());
    }
    s.SetGlyph(font->glyphs->data[1]);
    s.Paint();
    scales[k] = s.scaleMap.scaleX;
  }
  EXPECT_DOUBLE_EQ(scales[0], scales[1]);
  EXPECT_DOUBLE_EQ(scales[2] * 2, scales[1]);
}

// A band under 3 x 3 pixels does not zoom; a larger one fills the window
// with what it spans; the right button fits the whole glyph again. While
// dragged, the band is drawn inverted and erased on release.
TEST_F(SampleTest, RubberBandZoomAndRefit) {
  CSampleWnd s;
  Create(s, 120, 100);
  s.SetFont(font.get());
  s.SetGlyph(font->glyphs->data[1]);
  s.Paint();
  RunUntilIdle();
  const SCALEMAP fitted = s.scaleMap;
  const HWND w = s.GetSafeHwnd();
  const QImage before = host_test::CaptureWindow(w);
  MouseDown(w, POINT{40, 40});
  RunUntilIdle();
  MouseMove(w, POINT{42, 42});
  RunUntilIdle();
  EXPECT_EQ(s.zoomDragging, 1);
  MouseUp(w, POINT{42, 42});
  RunUntilIdle();
  EXPECT_EQ(s.scaleMap.scaleX, fitted.scaleX);
  EXPECT_EQ(host_test::CaptureWindow(w), before);  // the band left no trace
  MouseDown(w, POINT{30, 30});
  RunUntilIdle();
  MouseMove(w, POINT{60, 50});
  RunUntilIdle();
  const QImage during = host_test::CaptureWindow(w);
  int changed = 0;  // along the band's top edge
  for (int x = 30; x < 60; x++) changed += during.pixel(x, 30) != before.pixel(x, 30);
  EXPECT_GT(changed, 5);
  MouseUp(w, POINT{60, 50});
  RunUntilIdle();
  // 30 x 20 pixels blown up to at most 120 x 100: four times.
  EXPECT_NEAR(s.scaleMap.scaleX / fitted.scaleX, 4.0, 0.05);
  EXPECT_LT(s.scaleMap.scaleY, 0);
  Click(w, POINT{10, 10}, host_test::Button::Right);
  RunUntilIdle();
  EXPECT_EQ(s.scaleMap.scaleX, fitted.scaleX);
  EXPECT_EQ(s.scaleMap.originX, fitted.originX);
  // A right click during a drag cancels it.
  MouseDown(w, POINT{30, 30});
  RunUntilIdle();
  MouseMove(w, POINT{60, 50});
  RunUntilIdle();
  Click(w, POINT{60, 50}, host_test::Button::Right);
  RunUntilIdle();
  EXPECT_EQ(s.zoomDragging, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  RunUntilIdle();
  EXPECT_EQ(host_test::CaptureWindow(w), before);
  MouseUp(w, POINT{60, 50});
  RunUntilIdle();
}

TEST_F(SampleTest, Picture) {
  CSampleWnd s;
  Create(s, 120, 100);
  s.SetFont(font.get());
  s.SetGlyph(font->glyphs->data[2]);
  s.Paint();
  RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(s.GetSafeHwnd(), Golden("sample_window")));
}

// The raster option fills the glyph one-bit: every pixel inside the frame
// white or black, with about the ink the grey fill spreads over its edges.
TEST_F(SampleTest, RasterOptionFillsOneBit) {
  struct Count {
    int32_t black = 0, grey = 0;
    int64_t ink = 0;  // 255 per black pixel
  };
  auto paint = [this](int32_t option) {
    CSampleWnd s;
    Create(s, 120, 100);
    s.SetFont(font.get());
    s.SetGlyph(font->glyphs->data[2]);
    s.viewport.layers = kSampleViewFlags & ~uint32_t(0x10001);  // the fill alone
    s.rasterOption = option;
    s.Paint();
    RunUntilIdle();
    const QImage picture = host_test::CaptureWindow(s.GetSafeHwnd());
    Count c;
    for (int y = 3; y < picture.height() - 3; ++y)
      for (int x = 3; x < picture.width() - 3; ++x) {
        const QRgb p = picture.pixel(x, y);
        EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
        if (qRed(p) == 0) ++c.black;
        else if (qRed(p) != 255) ++c.grey;
        c.ink += 255 - qRed(p);
      }
    return c;
  };
  const Count grey = paint(0), oneBit = paint(7);  // any non-zero option is 1
  EXPECT_GT(grey.grey, 20);
  EXPECT_EQ(oneBit.grey, 0);
  EXPECT_GT(oneBit.black, grey.black);
  EXPECT_NEAR(double(oneBit.ink), double(grey.ink), 0.1 * double(grey.ink));
}

}  // namespace
