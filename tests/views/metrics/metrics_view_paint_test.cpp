// The metrics text view's pictures, offscreen: each mode with its overlay,
// the bands, class members, kerning marks, guides, vertical metrics and
// right-to-left text; and the table's label texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "model/glyph/guides.h"
#include "model/options/options.h"
#include "platform/core/text.h"
#include "platform/host/resources.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "tests/views/metrics/metrics_view_fixture.h"
#include "tests/support_host/picture_options.h"
#include "views/metrics/metrics_view.h"

namespace {

using namespace metrics_fixture;

// Builds a reference image path from the case name, e.g. "metrics_view_kerning" becomes
// QUORVIN_TEST_DATA + "/metrics_view_kerning.png".
std::string Golden(const char* name) { return std::string(QUORVIN_TEST_DATA) + "/" + name + ".png"; }

class MetricsPicture : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The picture options' resources are held here until TearDown, so every view drawn in a test
    // uses them.
    resources = host_test::UsePictureOptions();
    host_test::CreateShown(parent, RECT{0, 0, 520, 300});
  }
  void TearDown() override {
    // The parent goes first, taking its child views with it; then the view resources are unset
    // before the owned object is freed.
    if (parent.IsCreated()) parent.DestroyWindow();
    SetViewResources(nullptr);
    resources.reset();
    HostTest::TearDown();
  }
  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  host_test::LoggedWindow parent;
};

TEST_F(MetricsPicture, Modes) {
  struct Case {
    const char* name;
    int32_t mode;
    const char* text;
    int32_t caret;
    // Runs after mode and wrap are set but before ComputeBands, so layer, table and underline
    // changes it makes reach the bands and the layout.
    void (*set)(WPREVIEW& v, FONT& f);
  } cases[] = {
      {"metrics_view_metrics", METRICS_MODE, "OA/Adieresis V", 1, [](WPREVIEW&, FONT&) {}},
      {"metrics_view_kerning", KERNING_MODE, "/Aacute WAV/Agrave O", 0, [](WPREVIEW&, FONT&) {}},
      {"metrics_view_text_selection", TEXT_MODE, "AV\\nOW", 1,
       [](WPREVIEW& v, FONT&) {
         v.selectionStart = 1;
         v.selectionEnd = 4;
       }},
      {"metrics_view_preview_underline", PREVIEW_MODE, "AVOW", -1,
       [](WPREVIEW& v, FONT& f) {
         f.info.underline_position = -100;
         f.info.underline_thickness = 50;
         v.underline = 1;
       }},
      {"metrics_view_guides_vertical_metrics", METRICS_MODE, "AVOW", 2,
       [](WPREVIEW& v, FONT& f) {
         f.guides = new GLYPH_GUIDES(1);
         SHINT guide(300, 0);
         f.guides->horizontalGuides->Append(&guide, 1);
         GUIDE_EXTRA* none = nullptr;
         // One null extra is appended for the one guide, so the guide and extras arrays stay the
         // same length.
         f.guides->horizontalExtras.Append(&none, 1);
         v.view.layers |= VF_GUIDELINES | VF_VERTICAL_METRICS | VF_METRICS;
         v.measurementLine = 1;
         f.measurement = 250;
       }},
      {"metrics_view_right_to_left", KERNING_MODE, "/alef/bet/alef", 0,
       [](WPREVIEW& v, FONT&) { v.rightToLeft = 1; }},
      {"metrics_view_table_bottom_unicode", KERNING_MODE, "AVO", 0,
       [](WPREVIEW& v, FONT&) {
         v.tableOnTop = 0;
         v.namesShowUnicode = 1;
       }},
  };
  // A fresh font and view for each case keep one case's set hook from reaching the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont(kClasses);
    // A–V is an own pair, Aacute–W the pair of two class members, and alef–bet the pair for the
    // right-to-left case.
    SetPair(*font, A, V, -80);
    SetPair(*font, AACUTE, W, -30);
    SetPair(*font, V, O, 40);
    SetPair(*font, ALEF, BET, -60);
    font->glyphs->data[AGRAVE]->AddUnicode(0x100);  // two values: the table shows an ellipsis
    auto view = std::make_unique<WPREVIEW>();
    ASSERT_TRUE(view->CreateView(&parent, RECT{0, 0, 500, 280}, 1));
    view->font = font.get();
    view->mode = c.mode;
    view->wrap = 0;
    c.set(*view, *font);
    // Bands come before the point size, and text, sequence, layout and scroll bars follow in that
    // order, so each step sees the result of the one before.
    view->ComputeBands();
    view->pointSize = 36;
    view->ApplyPointSize(1);
    const std::u16string text = Text(c.text);
    view->SetMainText(text.c_str());
    view->RebuildSequence();
    view->Relayout();
    view->UpdateScrollBars(1, 1);
    // A caret of -1, as in the preview case, places no caret.
    view->SetCaret(c.caret, 0);
    view->Invalidate();
    // The queued paint has to be processed before the window's pixels are compared with the
    // reference image.
    host_test::RunUntilIdle();
    EXPECT_TRUE(host_test::MatchesGolden(view->GetSafeHwnd(), Golden(c.name)));
  }
}

// Without a font only the frame, the separator and the empty bands.
TEST_F(MetricsPicture, NoFont) {
  // No font is assigned, so the view paints with font left unset.
  auto view = std::make_unique<WPREVIEW>();
  ASSERT_TRUE(view->CreateView(&parent, RECT{0, 0, 300, 160}, 1));
  view->Invalidate();
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(view->GetSafeHwnd(), Golden("metrics_view_no_font")));
}

// The table's first row: names, or Unicode values with a real ellipsis
// after the first of several.
TEST(MetricsTableLabel, NamesAndValues) {
  auto font = MakeFont(kClasses);
  // Agrave gains a second value for the ellipsis case; O loses all of its values, which gives
  // "***".
  font->glyphs->data[AGRAVE]->AddUnicode(0x100);
  font->glyphs->data[O]->ClearUnicodes();
  struct Case {
    int32_t glyph, unicode;
    std::u16string expected;
  } cases[] = {
      {A, 0, u"A"},
      {A, 1, u"0041"},
      {O, 1, u"***"},
      {AGRAVE, 1, u"00C0, \u2026"},
  };
  for (const Case& c : cases) {
    // The trace packs glyph and flag, e.g. AGRAVE (8) with unicode 1 shows as 81.
    SCOPED_TRACE(c.glyph * 10 + c.unicode);
    char label[64];
    // The label is written as Windows-1252 bytes into the 64-byte buffer, then widened for the
    // comparison.
    MetricsTableLabel(*font, c.glyph, c.unicode, label, sizeof label);
    EXPECT_EQ(Cp1252ToUtf16(label), c.expected);
  }
}

}  // namespace
