// The metrics text view on the headless host: the glyph sequence, own and
// class kerning and their precedence, the layout (also against hb-shape),
// feature processing within its record, the bands, scale, fit and scroll
// state, and the hit tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tests/support/options_guard.h"
#include "tests/support/outline_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "tests/views/metrics/metrics_view_fixture.h"
#include "views/metrics/metrics_view.h"

namespace {

using host_test::HostTest;
using namespace metrics_fixture;

class MetricsView : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GlobalOptions().Init();
    host_test::CreateShown(parent, RECT{0, 0, 900, 600});
    view = std::make_unique<WPREVIEW>();
  }
  void TearDown() override {
    view.reset();
    SetMainWindow(nullptr);
    if (parent.IsCreated()) parent.DestroyWindow();
    HostTest::TearDown();
  }
  // A window of the size at scale 0.1 (or the given), origin (20, 200), no
  // wrap, in the mode.
  void Show(FONT* font, const std::string& text, int32_t mode, int32_t width = 800, int32_t height = 400,
            double scale = 0.1) {
    if (!view->IsCreated()) ASSERT_TRUE(view->CreateView(&parent, RECT{0, 0, width, height}, 1));
    view->font = font;
    view->mode = mode;
    view->wrap = 0;
    view->scaleMap->scaleX = scale;
    view->scaleMap->scaleY = -scale;
    view->scaleMap->originX = 20;
    view->scaleMap->originY = 200;
    SetText(text);
  }
  void SetText(const std::string& text) {
    const std::u16string t = Text(text);
    view->SetMainText(t.c_str());
    view->RebuildSequence();
    view->Relayout();
  }
  std::vector<int32_t> Sequence() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < view->sequenceCount; i++) out.push_back(view->sequence[i].glyphIndex);
    return out;
  }
  static LPARAM Point(int32_t x, int32_t y) { return LPARAM(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }

  OptionsGuard options;
  host_test::LoggedWindow parent;
  std::unique_ptr<WPREVIEW> view;
};

// ---- Glyph sequence ---------------------------------------------------------------

TEST_F(MetricsView, SequenceFromText) {
  struct Case {
    const char* name;
    const char* text;
    bool glyphs;
    std::vector<int32_t> expected;
  } cases[] = {
      {"empty text", "", true, {}},
      {"a font without glyphs", "AVW", false, {}},
      {"plain characters", "AVW", true, {A, V, W}},
      {"names and a line break", "/Aacute\\nO", true, {AACUTE, -2, O}},
      {"an unknown name is skipped", "A/nothing V", true, {A, V}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = c.glyphs ? MakeFont(kClasses) : std::make_unique<FONT>(0);
    Show(font.get(), c.text, METRICS_MODE);
    EXPECT_EQ(Sequence(), c.expected);
    EXPECT_EQ(view->layoutCount, view->sequenceCount);
    view->SetCaret(0, 0);
    EXPECT_EQ(view->caret, c.expected.empty() ? -1 : 0);
    view->font = nullptr;
  }
}

// 20,000 characters keep their first 16,384 glyphs, all laid out; the
// entry after the last gets the next line's start and baseline.
TEST_F(MetricsView, LongTextLaysOutCompletely) {
  auto font = MakeFont(kClasses);
  Show(font.get(), std::string(20000, 'A'), METRICS_MODE);
  ASSERT_EQ(view->sequenceCount, WPREVIEW::kMaxGlyphs);
  ASSERT_EQ(view->layoutCount, WPREVIEW::kMaxGlyphs);
  const LAYOUT_ITEM& last = view->layout[WPREVIEW::kMaxGlyphs - 1];
  EXPECT_EQ(last.glyphIndex, A);
  EXPECT_EQ(last.originX, 20 + (WPREVIEW::kMaxGlyphs - 1) * 50);
  const LAYOUT_ITEM& after = view->layout[WPREVIEW::kMaxGlyphs];
  EXPECT_EQ(after.originX, 20);
  EXPECT_GT(after.baseline, last.baseline);
  EXPECT_EQ(view->textWidth, WPREVIEW::kMaxGlyphs * 50);
}

// Own pairs, then (L, kR), (kL, R), (kL, kR): the text "Aacute W" with
// L = Aacute (class key A) and R = W (class key V).
TEST_F(MetricsView, ClassKerningPrecedence) {
  struct Case {
    const char* name;
    int32_t own, lKeyR, keyLR, keys;  // 0: no such pair
    int32_t shown;
  } cases[] = {
      {"(L, R)", -10, -20, -30, -40, -10},
      {"(L, kR)", 0, -20, -30, -40, -20},
      {"(kL, R)", 0, 0, -30, -40, -30},
      {"(kL, kR)", 0, 0, 0, -40, -40},
      {"none", 0, 0, 0, 0, kRunNoKerning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont(kClasses);
    if (c.own) SetPair(*font, AACUTE, W, c.own);
    if (c.lKeyR) SetPair(*font, AACUTE, V, c.lKeyR);
    if (c.keyLR) SetPair(*font, A, W, c.keyLR);
    if (c.keys) SetPair(*font, A, V, c.keys);
    Show(font.get(), "/Aacute/W", KERNING_MODE);
    ASSERT_EQ(view->sequenceCount, 2);
    EXPECT_EQ(view->sequence[0].kernX, c.shown);
    EXPECT_EQ(view->sequence[0].reserved1, c.own ? c.own : kSlotOwnPairUnset);
    EXPECT_TRUE(view->sequence[0].flags & SLOT_CLASS_LEFT);
    EXPECT_TRUE(view->sequence[1].flags & SLOT_CLASS_RIGHT);
    // The layout puts W after Aacute's advance and the kerning shown.
    const int32_t kern = c.shown == kRunNoKerning ? 0 : c.shown;
    EXPECT_EQ(view->layout[1].originX, 20 + static_cast<int32_t>(std::lround((500 + kern) * 0.1)));
    view->font = nullptr;
  }
}

TEST_F(MetricsView, ClassEdgeCases) {
  struct Case {
    const char* name;
    std::vector<ClassSpec> classes;
    const char* text;
    int32_t mode;
    int32_t shown;
    uint16_t leftFlags;
  } cases[] = {
      // Keys of their classes: their own pair, no class kerning.
      {"two keys", kClasses, "AV", KERNING_MODE, -40, SLOT_CLASS_KEY},
      // Metrics mode computes no kerning at all.
      {"metrics mode", kClasses, "/Aacute/W", METRICS_MODE, kRunNoKerning, 0},
      // Agrave is in _L and in the later _L2 (key O): O's pair applies.
      {"the later class wins",
       {{"_L: A' Agrave", 1, 0}, {"_L2: O' Agrave", 1, 0}, {"_R: V' W", 0, 1}},
       "/Agrave/W",
       KERNING_MODE,
       -70,
       SLOT_CLASS_LEFT},
      // A key name that is no glyph makes no class.
      {"key not a glyph", {{"_L: nothing' Agrave", 1, 0}, {"_R: V' W", 0, 1}}, "/Agrave/V", KERNING_MODE,
       kRunNoKerning, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont(c.classes);
    SetPair(*font, A, V, -40);
    SetPair(*font, O, V, -70);
    Show(font.get(), c.text, c.mode);
    ASSERT_EQ(view->sequenceCount, 2);
    EXPECT_EQ(view->sequence[0].kernX, c.shown);
    EXPECT_EQ(view->sequence[0].flags, c.leftFlags);
    view->font = nullptr;
  }
}

// Preview and text mode kern and lay out a two-master font for the blend
// of the design vector; metrics and kerning mode for the current master.
TEST_F(MetricsView, MastersAndBlend) {
  auto font = MakeFont(kClasses, 2);
  const int16_t values[2] = {-100, -200};
  font->glyphs->data[A]->SetKerningPair(V, -100, 0, 0, values);
  font->glyphs->data[A]->SetKerningPair(V, -200, 1, 0, values);
  font->glyphs->data[A]->advance[1] = SHORTPOINT(700, 0);
  struct Case {
    int32_t mode, master;
    int32_t kern, secondX;
  } cases[] = {
      {TEXT_MODE, 0, -150, 20 + 45},
      {PREVIEW_MODE, 1, -150, 20 + 45},
      {KERNING_MODE, 1, -200, 20 + 50},
      {KERNING_MODE, 0, -100, 20 + 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.master);
    view->designWeights = WEIGHTVECTOR(2);
    view->designWeights.SetEqual();
    view->currentMaster = c.master;
    Show(font.get(), "AV", c.mode);
    EXPECT_EQ(view->sequence[0].kernX, c.kern);
    EXPECT_EQ(view->layout[1].originX, c.secondX);
  }
}

// A glyph used only as a component of a shown glyph concerns the view,
// with the caret flag of the item that uses it.
TEST_F(MetricsView, ShowsGlyph) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "O/Adieresis", METRICS_MODE);
  view->SetCaret(1, 0);
  int32_t isCaret = -1;
  EXPECT_EQ(view->ShowsGlyph(A, &isCaret), 1);
  EXPECT_EQ(isCaret, 1);
  EXPECT_EQ(view->ShowsGlyph(O, &isCaret), 1);
  EXPECT_EQ(isCaret, 0);
  EXPECT_EQ(view->ShowsGlyph(W, &isCaret), 0);
  EXPECT_EQ(view->IsBaseComponent(A), 1);
  EXPECT_EQ(view->IsBaseComponent(O), 0);
  EXPECT_EQ(view->HasClassFlag(A, 1), 1);
  EXPECT_EQ(view->HasClassFlag(V, 2), 1);
  EXPECT_EQ(view->HasClassFlag(V, 1), 0);
}

// A deleted glyph under the caret drops the caret.
TEST_F(MetricsView, CaretOnDeletedGlyph) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "AVO", METRICS_MODE);
  view->SetCaret(2, 0);
  ASSERT_EQ(view->caret, 2);
  delete font->glyphs->data[O];
  font->glyphs->data[O] = nullptr;
  view->ValidateCaret();
  EXPECT_EQ(view->caret, -1);
}

TEST_F(MetricsView, SecondLineIgnoresLineBreaks) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "A", KERNING_MODE);
  SetPair(*font, A, V, -40);
  const std::u16string second = Text("A\\nV/nothing");
  view->SetSecondLineText(second.c_str());
  view->BuildSecondLine();
  view->RebuildSequence();
  ASSERT_EQ(view->secondCount, 2);
  EXPECT_EQ(view->secondSequence[0].glyphIndex, A);
  EXPECT_EQ(view->secondSequence[1].glyphIndex, V);
  EXPECT_EQ(view->secondSequence[0].kernX, -40);
}

// A kerning edit after a rebuild is seen by the next rebuild, and the
// class tables survive it unchanged.
TEST_F(MetricsView, RebuildAfterKerningEdit) {
  auto font = MakeFont(kClasses);
  SetPair(*font, A, V, -40);
  Show(font.get(), "/Aacute/W", KERNING_MODE);
  EXPECT_EQ(view->sequence[0].kernX, -40);
  SetPair(*font, AACUTE, W, -15);
  view->RebuildSequence();
  EXPECT_EQ(view->sequence[0].kernX, -15);
  font->glyphs->data[AACUTE]->ClearKerning();
  view->RebuildSequence();
  EXPECT_EQ(view->sequence[0].kernX, -40);
  // A class text change is noticed without a call.
  StrAssign(&font->classes.data[1], "_R: O' W");
  view->RebuildSequence();
  EXPECT_EQ(view->sequence[0].kernX, kRunNoKerning);
}

// ---- Feature processing ---------------------------------------------------------------

// A main window that answers the feature query with a count it chooses,
// after reversing the glyphs within the record's capacity.
class FeatureWindow : public host_test::LoggedWindow {
 public:
  LRESULT answer = 0;
  int32_t capacitySeen = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_QUERY && wparam == kQueryProcessFeatures) {
      auto* r = reinterpret_cast<METRICS_FEATURE_REQUEST*>(lparam);
      capacitySeen = r->capacity;
      std::reverse(r->glyphs, r->glyphs + r->count);
      return answer;
    }
    return LoggedWindow::WindowProc(message, wparam, lparam);
  }
};

TEST_F(MetricsView, FeatureProcessingWithinCapacity) {
  auto font = MakeFont(kClasses);
  FeatureWindow main;
  host_test::CreateShown(main, RECT{0, 0, 100, 100});
  SetMainWindow(main.GetSafeHwnd());
  struct Case {
    const char* name;
    int32_t mode;
    LRESULT answer;
    std::vector<int32_t> expected;
  } cases[] = {
      {"processed", KERNING_MODE, 3, {O, V, A}},
      {"no answer keeps the text", KERNING_MODE, 0, {A, V, O}},
      {"an answer past the capacity is cut", KERNING_MODE, 1 << 20, {}},
      {"text mode is never processed", TEXT_MODE, 3, {A, V, O}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main.answer = c.answer;
    view->processFeatures = 1;
    Show(font.get(), "AVO", c.mode);
    if (c.answer > WPREVIEW::kMaxGlyphs) {
      EXPECT_EQ(view->sequenceCount, WPREVIEW::kMaxGlyphs);
      EXPECT_EQ(main.capacitySeen, WPREVIEW::kMaxGlyphs);
    } else {
      EXPECT_EQ(Sequence(), c.expected);
    }
  }
  SetMainWindow(nullptr);
  main.DestroyWindow();
}

// ---- Layout against hb-shape ------------------------------------------------------

// The same widths, pairs and kerning classes in a font built by fontTools
// (feaLib "kern") and in ours: the glyph origins of the view at scale 1
// equal hb-shape's, left to right and right to left.
TEST_F(MetricsView, LayoutMatchesHarfBuzz) {
  struct Pair {
    int32_t left, right, value;
  };
  const Pair pairs[] = {{A, V, -80}, {AACUTE, W, -10}, {A, O, -25}, {V, A, -60}, {ALEF, BET, -70}, {O, W, 35}};
  const std::vector<ClassSpec> classes = {{"_L: A' Aacute Agrave", 1, 0}, {"_R: V' W", 0, 1}};
  struct Case {
    const char* text;   // for the view
    const char* utf8;   // for hb-shape
    bool rtl;
  } cases[] = {
      {"AVAWO/Aacute V/Aacute W/Agrave O", "AVAWOÁVÁWÀO", false},
      {"/alef/bet/alef/alef", "\u05d0\u05d1\u05d0\u05d0", true},
      {"/alef/bet/bet/alef/bet", "\u05d0\u05d1\u05d1\u05d0\u05d1", true},
  };
  auto font = MakeFont(classes);
  for (const Pair& p : pairs) SetPair(*font, p.left, p.right, p.value);

  test_files::TempFolder folder;
  std::ostringstream spec;
  spec << "{\"glyphs\": [";
  for (size_t i = 0; i < std::size(kGlyphs); i++)
    spec << (i ? "," : "") << "[\"" << kGlyphs[i].name << "\"," << kGlyphs[i].advance << "," << kGlyphs[i].code
         << "]";
  spec << "], \"pairs\": [";
  for (size_t i = 0; i < std::size(pairs); i++)
    spec << (i ? "," : "") << "[\"" << kGlyphs[pairs[i].left].name << "\",\"" << kGlyphs[pairs[i].right].name
         << "\"," << pairs[i].value << "]";
  spec << "], \"left\": {\"L\": [\"A\",\"Aacute\",\"Agrave\"]}, \"right\": {\"R\": [\"V\",\"W\"]}, \"texts\": [";
  for (size_t i = 0; i < std::size(cases); i++)
    spec << (i ? "," : "") << "[\"" << cases[i].utf8 << "\",\"" << (cases[i].rtl ? "rtl" : "ltr") << "\"]";
  spec << "]}";
  const std::string specPath = folder.Path() + "spec.json";
  std::ofstream(specPath) << spec.str();
  const auto run = test_run::RunProgram(
      {QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/views/metrics/kern_peer.py", specPath, folder.Path() + "peer"});
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream lines(run.out);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::vector<int32_t> peer;
    std::istringstream values(line);
    for (int32_t v; values >> v;) peer.push_back(v);
    view->rightToLeft = c.rtl;
    Show(font.get(), c.text, KERNING_MODE, 800, 400, 1.0);
    ASSERT_EQ(view->layoutCount, int32_t(peer.size()));
    int32_t leftmost = INT32_MAX;
    for (int32_t i = 0; i < view->layoutCount; i++) leftmost = std::min(leftmost, view->layout[i].originX);
    std::vector<int32_t> ours;
    for (int32_t i = 0; i < view->layoutCount; i++) ours.push_back(view->layout[i].originX - leftmost);
    EXPECT_EQ(ours, peer);
  }
}

// ---- Bands, scale and scroll state ---------------------------------------------------

// At factor 1 a 720-pixel window with margins of 90 shows 610 pixels for
// the 1400 thousandths of the fit band: the first baseline lies 436 pixels
// below the top margin, for 1000 and for 2048 units per em.
TEST_F(MetricsView, ZoomToFitExample) {
  for (int32_t upm : {1000, 2048}) {
    SCOPED_TRACE(upm);
    auto font = MakeFont(kClasses);
    font->info.upm = upm;
    view->labelRowHeight = 20;
    Show(font.get(), "AV", METRICS_MODE, 800, 720);
    view->ComputeBands();
    ASSERT_EQ(view->margins, 90);
    view->ZoomToFit(1.0, 0);
    EXPECT_EQ(view->homeOriginY - view->topMargin, 436);
    EXPECT_EQ(view->layout[0].baseline, view->topMargin + 436);
    EXPECT_DOUBLE_EQ(view->scaleMap->scaleY, -610.0 * 1000 / (upm * 1400.0));
    EXPECT_EQ(view->pointSize, -1);
    EXPECT_EQ(GlobalOptions().PreviewSize, -1);
    view->font = nullptr;
  }
}

// A fit band of no height, a window no taller than its bands and a
// font without units per em still give a usable negative scale.
TEST_F(MetricsView, ZoomToFitGuards) {
  struct Case {
    const char* name;
    int32_t ascender, descender, height, upm;
  } cases[] = {
      {"ascender equals descender", 500, 500, 400, 1000},
      {"descender above ascender", -400, 1000, 400, 1000},
      {"window no taller than the bands", 1000, -400, 60, 1000},
      {"no units per em", 1000, -400, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont(kClasses);
    font->info.upm = c.upm;
    GlobalOptions().FitAscender = c.ascender;
    GlobalOptions().FitDescender = c.descender;
    view = std::make_unique<WPREVIEW>();
    Show(font.get(), "AV", METRICS_MODE, 400, c.height);
    view->ZoomToFit(1.0, 1);
    EXPECT_TRUE(std::isfinite(view->scaleMap->scaleY));
    EXPECT_LT(view->scaleMap->scaleY, 0);
    EXPECT_GT(view->scaleMap->scaleX, 0);
    EXPECT_EQ(view->layoutCount, 2);
  }
}

// Hiding the table on top moves the text up by its 70 pixels; the first
// baseline keeps its distance below the strip.
TEST_F(MetricsView, HidingTheTableMovesTheText) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "AV", METRICS_MODE);
  view->pointSize = 72;
  view->ApplyPointSize(1);
  view->Relayout();
  const int32_t before = view->layout[0].baseline;
  const int32_t below = before - view->topMargin;
  view->ShowTable(0);
  EXPECT_EQ(view->layout[0].baseline, before - 70);
  EXPECT_EQ(view->layout[0].baseline - view->topMargin, below);
  view->ShowTable(1);
  EXPECT_EQ(view->layout[0].baseline, before);
}

// A short text hides the vertical bar and puts the origin home; a long
// one shows it with the content's range; right to left starts at the
// client width less 20.
TEST_F(MetricsView, ScrollState) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "AV", METRICS_MODE);
  view->scaleMap->originY = view->homeOriginY - 50;
  view->UpdateScrollBars(1, 1);
  EXPECT_EQ(view->verticalBarShown, 0);
  EXPECT_EQ(view->scaleMap->originY, view->homeOriginY);
  EXPECT_EQ(view->scaleMap->originX, 20);

  std::string lines;
  for (int i = 0; i < 30; i++) lines += "AV\\n";
  SetText(lines);
  view->UpdateScrollBars(1, 1);
  EXPECT_EQ(view->verticalBarShown, 1);
  // 30 lines of 100 pixels: from the fit ascender (100 pixels) above the
  // first baseline (200) to the handles below the entry after the last
  // (3200 + 30 + 10), less the visible height.
  EXPECT_EQ(view->verticalRange, (3200 + 40 + 100 - 200) - (400 - view->margins - 2));

  view->rightToLeft = 1;
  SetText("AV");
  view->UpdateScrollBars(1, 1);
  EXPECT_EQ(view->scaleMap->originX, 800 - 20);
  EXPECT_EQ(view->horizontalBarShown, 0);
  EXPECT_LT(view->layout[1].originX, view->layout[0].originX);
}

// ---- Hit tests ----------------------------------------------------------------------

// Handles answer at 4 pixels, not at 5; the first glyph of a line has no
// left handle in left-to-right text.
TEST_F(MetricsView, HitCodesMetricsMode) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "OAV", METRICS_MODE);
  view->SetCaret(1, 0);
  const LAYOUT_ITEM& it = view->layout[1];
  const int32_t y = it.baseline - 10;
  struct Case {
    const char* name;
    int32_t x, code, index;
  } cases[] = {
      {"left edge + 4", it.originX + 4, HIT_LEFT_HANDLE, 1},
      {"left edge - 4", it.originX - 4, HIT_LEFT_HANDLE, 1},
      {"left edge + 5", it.originX + 5, HIT_BODY, 1},
      {"right edge - 4", it.endX - 4, HIT_RIGHT_HANDLE, 1},
      {"right edge + 4", it.endX + 4, HIT_RIGHT_HANDLE, 1},
      {"right edge + 5", it.endX + 5, HIT_BODY, 2},
      {"middle", (it.originX + it.endX) / 2, HIT_BODY, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t code = -1;
    EXPECT_EQ(view->HitTest(Point(c.x, y), &code, 0), c.index);
    EXPECT_EQ(code, c.code);
  }
  view->SetCaret(0, 0);
  int32_t code = -1;
  EXPECT_EQ(view->HitTest(Point(view->layout[0].originX + 1, y), &code, 0), 0);
  EXPECT_EQ(code, HIT_BODY);
}

// The kerning handle follows the kerning: -50 at scale 0.1 puts it 5
// pixels left of the left glyph's right edge. A locked class-kerned pair
// has none.
TEST_F(MetricsView, KerningHandle) {
  auto font = MakeFont(kClasses);
  SetPair(*font, O, A, -50);
  SetPair(*font, A, V, -40);
  Show(font.get(), "OA/Aacute W", KERNING_MODE);
  view->SetCaret(0, 0);
  const int32_t y = view->layout[0].baseline - 10;
  const int32_t handle = view->layout[0].endX - 5;
  int32_t code = -1;
  EXPECT_EQ(view->HitTest(Point(handle + 4, y), &code, 0), 0);
  EXPECT_EQ(code, HIT_RIGHT_HANDLE);
  EXPECT_EQ(view->HitTest(Point(handle + 5, y), &code, 0), 1);
  EXPECT_EQ(code, HIT_BODY);
  // Aacute W is kerned through its classes.
  view->SetCaret(2, 0);
  const int32_t classHandle = view->layout[2].endX - 4;
  for (int32_t lock : {1, 2}) {
    SCOPED_TRACE(lock);
    view->lockDependences = lock;
    view->HitTest(Point(classHandle, y), &code, 0);
    EXPECT_EQ(code == HIT_RIGHT_HANDLE, lock != 2);
  }
}

// Text mode: the right half of a glyph puts the caret before the next; a
// point right of a line's last glyph after it; below the last line after
// the last item.
TEST_F(MetricsView, TextModePositions) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "AV\\nOW", TEXT_MODE);
  const LAYOUT_ITEM* l = view->layout;
  ASSERT_EQ(view->layoutCount, 5);
  struct Case {
    const char* name;
    int32_t x, y, index, after;
  } cases[] = {
      {"left half of A", l[0].originX + 5, l[0].baseline - 5, 0, 0},
      {"right half of A", l[0].endX - 5, l[0].baseline - 5, 1, 0},
      {"right of V, before the break", l[1].endX + 30, l[1].baseline - 5, 2, 0},
      {"right of the last glyph", l[4].endX + 30, l[4].baseline - 5, 4, 1},
      {"below the last line", 30, l[4].descenderY + 30, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t code = -1;
    EXPECT_EQ(view->HitTest(Point(c.x, c.y), &code, 0), c.index);
    EXPECT_EQ(view->caretAfter, c.after);
  }
}

// A click on the table's kerning row picks the pair whose boundary lies
// under it; other rows the column's glyph.
TEST_F(MetricsView, TableColumns) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "AVOW", KERNING_MODE);
  view->labelRowHeight = 14;
  struct Case {
    const char* name;
    int32_t mode, x, y, index, code;
  } cases[] = {
      {"metrics, column 2", METRICS_MODE, 30 + 2 * 52 + 10, 10, 2, HIT_TABLE},
      {"metrics, past the text", METRICS_MODE, 30 + 5 * 52 + 10, 10, -1, HIT_NOTHING},
      {"kerning, glyph row", KERNING_MODE, 30 + 2 * 52 + 10, 10, 1, HIT_TABLE},
      {"kerning, kerning row left of a boundary", KERNING_MODE, 30 + 2 * 52 - 20, 4 * 14 + 5, 1, HIT_TABLE},
      {"kerning, kerning row right of it", KERNING_MODE, 30 + 2 * 52 + 20, 4 * 14 + 5, 1, HIT_TABLE},
      {"kerning, kerning row past the column's middle", KERNING_MODE, 30 + 2 * 52 + 30, 4 * 14 + 5, 2, HIT_TABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->mode = c.mode;
    int32_t code = -1;
    EXPECT_EQ(view->HitTest(Point(c.x, c.y), &code, 0), c.index);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(MetricsView, GuideAndMetricsLines) {
  auto font = MakeFont(kClasses);
  Show(font.get(), "AV", METRICS_MODE);
  view->view.layers |= 0x1000;
  const int32_t b = view->CaretLineBaseline();
  struct Case {
    const char* name;
    int32_t y, line;
    uint32_t lock;
  } cases[] = {
      {"ascender", b - 80, LINE_ASCENDER, 0},
      {"descender within 3", b + 20 + 3, LINE_DESCENDER, 0},
      {"descender at 4", b + 20 + 4, -1, 0},
      {"x height", b - 50, LINE_X_HEIGHT, 0},
      {"caps height", b - 70, LINE_CAPS_HEIGHT, 0},
      {"locked", b - 80, -1, 0x400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->lockStyle = c.lock;
    EXPECT_EQ(view->HitMetricsLine(Point(100, c.y)), c.line);
  }
}

// The text of a new metrics window reads back as the glyphs it was made
// from, in each cell mode, also after a name or value followed by a
// character that could continue it.
TEST(NewMetricsWindowText, ReadsBack) {
  struct Case {
    int32_t mode;
    std::vector<int32_t> glyphs;
    const char* expected;
  } cases[] = {
      {4, {A, V}, "/A /V "},
      {2, {A, AACUTE, V}, "\\0041 \\00C1 \\0056 "},
      {2, {AGRAVE, A}, "\\00C0 \\0041 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    auto font = MakeFont(kClasses);
    font->mode = c.mode;
    font->UpdateCells();
    const std::string text = NewMetricsWindowText(*font, c.glyphs.data(), int32_t(c.glyphs.size()));
    EXPECT_EQ(text, c.expected);
    int32_t parsed[8];
    const int32_t n = font->ParseGlyphText(text.c_str(), parsed, 8, nullptr, -1);
    EXPECT_EQ(std::vector<int32_t>(parsed, parsed + n), c.glyphs);
  }
}

}  // namespace
