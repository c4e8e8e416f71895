// The Font Info metrics pages: key dimensions (per master, the angles, the
// underline, monospaced, the TrueType copy) and the OS/2 subscript and
// superscript values (scaled between units per em and back), each field
// stored, refused naming itself, and carried into a generated font.
#include "dialogs/fontinfo/font_info_metrics.h"
#include "model/font/mm_design_space.h"
#include "model/options/options.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerNextModal;

// Rows that Show uses to bring up the key dimensions page and the subscript and superscript page.
constexpr int32_t kDimensionsRow = 12;
constexpr int32_t kSuperscriptRow = 14;

// The three switches are reached by reference and keep their values from one test to the next, so
// SetUp sets each of them. Slant copy is on, TrueType copy is off and scaling is on.
class MetricsPages : public FontInfo {
 protected:
  void SetUp() override {
    FontInfo::SetUp();
    CTTO_Dimensions::SlantCopySwitch() = 1;
    CTTO_Dimensions::TrueTypeCopySwitch() = 0;
    CTTO_Superscript::ScaleSwitch() = 1;
  }
  // This reads the WS_VISIBLE bit of the control's own style, which does not depend on whether the
  // page itself is on screen.
  bool Visible(CDialog& page, int32_t id) {
    return (GetWindowStyle(page.GetDlgItem(id)->GetSafeHwnd()) & WS_VISIBLE) != 0;
  }
  // Commits the page; answers the messages shown.
};

// ---- Subscript and superscript ----

TEST_F(MetricsPages, SubscriptShownScaledAndStoredOnlyWhenEdited) {
  // Box 2128 shows only when the head holds units other than 1000. Scaling applies only when that
  // box's switch is on.
  struct Case {
    const char* name;
    int32_t headUpm;
    int32_t scaleSwitch;
    bool boxShown;
    const char* shownXSize;  // the subscript x size as shown, stored 1433
  };
  const Case cases[] = {
      {"same units", 1000, 1, false, "1433"},
      {"head of 2048, scaled", 2048, 1, true, "700"},
      {"head of 2048, switch off", 2048, 0, true, "1433"},
      {"no head units: the font's own", 0, 1, false, "1433"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owned.clear();
    frame.fonts.clear();
    AddFonts(1);
    FONT& font = *owned[0];
    font.ttinfo.head_units_per_em = uint16_t(c.headUpm);
    font.ttinfo.os2_y_subscript_x_size = 1433;
    font.ttinfo.os2_y_superscript_y_offset = 477;
    CTTO_Superscript::ScaleSwitch() = c.scaleSwitch;
    Open(0);
    auto& page = Show<CTTO_Superscript>(kSuperscriptRow);
    EXPECT_EQ(Visible(page, 2128), c.boxShown);
    // Field 1207 is the subscript X size. With a head of 2048, 1433 x 1000 / 2048 = 699.7 shows as
    // 700.
    EXPECT_EQ(Get(page, 1207), c.shownXSize);
    // OK without an edit keeps the stored values, even where the scaled
    // value would not come back the same.
    Press(IDOK);
    dialog->Finish(IDOK);
    EXPECT_EQ(font.ttinfo.os2_y_subscript_x_size, 1433);
    EXPECT_EQ(font.modified, 0);
    dialog.reset();
  }
}

// Field 1209 shows the stored 287 scaled: 287 x 1000 / 2048 = 140.1, shown as 140.
TEST_F(MetricsPages, SubscriptEditsAndTheScaleSwitch) {
  AddFonts(1);
  FONT& font = *owned[0];
  font.ttinfo.head_units_per_em = 2048;
  font.ttinfo.os2_y_subscript_x_size = 1433;
  font.ttinfo.os2_y_subscript_y_offset = 287;
  Open(0);
  auto& page = Show<CTTO_Superscript>(kSuperscriptRow);
  EXPECT_EQ(Get(page, 1209), "140");
  Set(page, 1207, "701");
  // Field 1212 is the superscript Y size. -20 x 2.048 = -40.96 is stored as -41.
  Set(page, 1212, "-20");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.os2_y_subscript_x_size, 1436);  // 701 x 2.048 rounded
  EXPECT_EQ(font.ttinfo.os2_y_superscript_y_size, -41);
  EXPECT_EQ(font.ttinfo.os2_y_subscript_y_offset, 287);
  // Clearing the switch stores what is shown, then shows the stored values.
  Set(page, 1211, "650");
  Set(page, 2128, "0");
  EXPECT_EQ(CTTO_Superscript::ScaleSwitch(), 0);
  EXPECT_EQ(font.ttinfo.os2_y_subscript_y_size, 1331);
  EXPECT_EQ(Get(page, 1207), "1436");
  EXPECT_EQ(Get(page, 1211), "1331");
}

// Each field refuses text that is no whole number (a word, empty text, "1.5", "7 7") and values
// outside -32768..32767. The message names the field that was refused.
TEST_F(MetricsPages, SubscriptRefusalsNameTheField) {
  struct Case {
    int32_t field;
    const char* value;
    const char* named;
  };
  const Case cases[] = {
      {1204, "left", "Subscript X position"},
      {1209, "", "Subscript Y position"},
      {1207, "40000", "Subscript X size"},
      {1211, "-32769", "Subscript Y size"},
      {1205, "1.5", "Superscript X position"},
      {1210, "99999", "Superscript Y position"},
      {1208, "7 7", "Superscript X size"},
      {1212, "32768", "Superscript Y size"},
  };
  AddFonts(1);
  Open(0);
  auto& page = Show<CTTO_Superscript>(kSuperscriptRow);
  const int32_t before = owned[0]->ttinfo.os2_y_subscript_x_size;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ExpectRefused(page, c.field, c.value, c.named);
  }
  // The refusals leave the stored value as it was.
  EXPECT_EQ(owned[0]->ttinfo.os2_y_subscript_x_size, before);
  // The extremes of the 16-bit fields are taken.
  Set(page, 1207, "32767");
  Set(page, 1211, "-32768");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(owned[0]->ttinfo.os2_y_subscript_x_size, 32767);
  EXPECT_EQ(owned[0]->ttinfo.os2_y_subscript_y_size, -32768);
}

// ---- Key dimensions ----

TEST_F(MetricsPages, DimensionsShowTheMasterAndStoreEachField) {
  // With one master the master box reads "Single master" and is disabled. The stored slant of 8
  // shows with its sign turned, as -8.
  AddFonts(1);
  FONT& font = *owned[0];
  PS_HINTING& h = font.hinting_sets.masters[0];
  h.ascender = 720;
  h.descender = -210;
  h.cap_height = 700;
  h.x_height = 500;
  font.info.slant_angle = 8;
  font.info.underline_position = -100;
  font.info.underline_thickness = 60;
  Open(0);
  auto& page = Show<CTTO_Dimensions>(kDimensionsRow);
  EXPECT_EQ(Get(page, 1217), "Single master");
  EXPECT_FALSE(::IsWindowEnabled(page.GetDlgItem(1217)->GetSafeHwnd()));
  EXPECT_EQ(Get(page, 1213), "720");
  EXPECT_EQ(Get(page, 1201), "-210");
  EXPECT_EQ(Get(page, 1214), "-8");
  EXPECT_EQ(Get(page, 1992), "(10, 0) - (200, 700)");
  // With no reference glyph there is nothing to draw, so the first sample is null.
  EXPECT_EQ(page.m_samples[0], nullptr);  // no reference glyph: an empty sample
  struct Case {
    int32_t field;
    const char* value;
    std::function<double(const FONT&)> stored;
    double want;
  };
  const Case cases[] = {
      {1213, "750", [](const FONT& f) { return f.hinting_sets.masters[0].ascender; }, 750},
      {1201, "-250", [](const FONT& f) { return f.hinting_sets.masters[0].descender; }, -250},
      {1202, "690", [](const FONT& f) { return f.hinting_sets.masters[0].cap_height; }, 690},
      {1203, "480", [](const FONT& f) { return f.hinting_sets.masters[0].x_height; }, 480},
      {1206, "12,5", [](const FONT& f) { return f.info.italic_angle; }, 12.5},
      {1207, "-120", [](const FONT& f) { return f.info.underline_position; }, -120},
      {1218, "0", [](const FONT& f) { return f.info.underline_thickness; }, 0},
      {1214, "0", [](const FONT& f) { return f.info.slant_angle; }, 0},
  };
  // Field 1661 is the slant copy switch. Turning it off keeps the slant case below from changing
  // the italic angle that was set before it.
  Set(page, 1661, "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.value);
    // The decimal comma in "12,5" is read as 12.5. A thickness of 0 and a slant of 0 are accepted.
    Set(page, c.field, c.value);
    ASSERT_TRUE(Commit(true).empty());
    EXPECT_EQ(c.stored(font), c.want);
  }
  EXPECT_EQ(font.info.italic_angle, 12.5);  // the slant did not follow
}

TEST_F(MetricsPages, DimensionRefusalsNameTheField) {
  struct Case {
    int32_t field;
    const char* value;
    const char* named;
  };
  const Case cases[] = {
      {1213, "20000", "Ascender"},    {1213, "high", "Ascender"},       {1201, "-10001", "Descender"},
      {1202, "", "Caps height"},      {1203, "x", "x height"},          {1206, "91", "Italic angle"},
      {1206, "steep", "Italic angle"}, {1214, "-90.5", "Slant angle"},  {1207, "10001", "Underline position"},
      {1218, "-1", "Underline thickness"},
  };
  AddFonts(1);
  FONT& font = *owned[0];
  const std::string before = NativeBytes(font);
  Open(0);
  auto& page = Show<CTTO_Dimensions>(kDimensionsRow);
  Set(page, 1661, "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.named) + " " + c.value);
    ExpectRefused(page, c.field, c.value, c.named);
  }
  ASSERT_TRUE(Commit(true).empty());
  // After all the refusals, a commit leaves the font's bytes and its modified mark untouched.
  EXPECT_EQ(NativeBytes(font), before);
  EXPECT_EQ(font.modified, 0);
}

// Copied into the TrueType metrics: scaled to the head's units per em (the
// font's own when the head holds none), refused where the result would not
// fit 16 bits.
TEST_F(MetricsPages, DimensionsCopiedToTrueTypeMetrics) {
  struct Case {
    int32_t headUpm;
    const char* ascender;
    int32_t typoAscender;
    const char* refused;
  };
  const Case cases[] = {{2048, "750", 1536, nullptr}, {0, "750", 750, nullptr}, {4096, "8000", 0, "Ascender"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headUpm);
    owned.clear();
    frame.fonts.clear();
    AddFonts(1);
    FONT& font = *owned[0];
    font.ttinfo.head_units_per_em = uint16_t(c.headUpm);
    // The line gap is stored in head units, so the page shows it as 90 in every case. For 2048,
    // 184 x 1000 / 2048 = 89.8 shows as 90.
    font.ttinfo.os2_s_typo_line_gap = c.headUpm == 0 ? 90 : 90 * c.headUpm / 1000;
    font.ttinfo.os2_s_typo_ascender = 0;
    Open(0);
    auto& page = Show<CTTO_Dimensions>(kDimensionsRow);
    EXPECT_EQ(Get(page, 1215), "90");
    // Field 1983 turns on the copy into the TrueType typo values. For a head of 2048, 750 becomes
    // 1536; for 4096, 8000 x 4.096 = 32768 does not fit 16 bits and is refused.
    Set(page, 1983, "1");
    Set(page, 1213, c.ascender);
    const std::vector<std::string> shown = Commit(c.refused == nullptr);
    if (c.refused != nullptr) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].rfind(c.refused, 0), 0u) << shown[0];
    } else {
      EXPECT_TRUE(shown.empty());
    }
    // A refused copy leaves the typo ascender at 0.
    EXPECT_EQ(font.ttinfo.os2_s_typo_ascender, c.typoAscender);
    Press(IDCANCEL);
    dialog->Finish(IDCANCEL);
    dialog.reset();
  }
}

// Checking monospaced sets panose proportion to 9 from any value. Unchecking sets 9 back to 0 but
// keeps another value such as 3. is_fixed_pitch follows the box.
TEST_F(MetricsPages, MonospacedFollowsThePanoseProportion) {
  struct Case {
    uint8_t proportion;
    const char* mono;
    uint8_t after;
  };
  const Case cases[] = {{3, "1", 9}, {9, "0", 0}, {3, "0", 3}, {0, "1", 9}};
  AddFonts(1);
  Open(0);
  auto& page = Show<CTTO_Dimensions>(kDimensionsRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.proportion) + " " + c.mono);
    owned[0]->info.panose[3] = c.proportion;
    Set(page, 1662, c.mono);
    ASSERT_TRUE(Commit(true).empty());
    EXPECT_EQ(owned[0]->info.panose[3], c.after);
    EXPECT_EQ(owned[0]->info.is_fixed_pitch, c.mono[0] == '1' ? 1 : 0);
  }
}

TEST_F(MetricsPages, SlantCopiedToItalicAndStoredAtOnce) {
  AddFonts(1);
  Open(0);
  auto& page = Show<CTTO_Dimensions>(kDimensionsRow);
  // A slant is stored as soon as it is typed, with its sign turned (12 becomes -12). While the
  // copy switch is on it is also shown in the italic field 1206.
  Set(page, 1214, "12");
  EXPECT_EQ(Get(page, 1206), "12");
  EXPECT_EQ(owned[0]->info.slant_angle, -12);
  Set(page, 1214, "not yet");  // text that is not a number leaves the angle
  EXPECT_EQ(owned[0]->info.slant_angle, -12);
  Set(page, 1214, "12");
  // The copy switch turned on later brings the italic angle to the slant.
  Set(page, 1661, "0");
  Set(page, 1214, "7");
  EXPECT_EQ(Get(page, 1206), "12");
  Set(page, 1661, "1");
  EXPECT_EQ(Get(page, 1206), "7");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(owned[0]->info.italic_angle, 7);
  // Cancel takes the slant back.
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  EXPECT_EQ(owned[0]->info.slant_angle, 0);
}

// Auto (1216) takes the ascender from the top of b, the descender from the bottom of p, x height
// from x and caps height from H. For style 1 the italic angle becomes -12, and for style 64 it
// becomes 0.
TEST_F(MetricsPages, AutoMeasuresTheMasterAndSetsTheItalicAngle) {
  struct Case {
    uint16_t style;
    const char* italic;
  };
  const Case cases[] = {{1, "-12"}, {64, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    owned.clear();
    frame.fonts.clear();
    AddFonts(1);
    FONT& font = *owned[0];
    measure_test::AddBoxGlyph(font, "b", {{40, 0, 400, 730}});
    measure_test::AddBoxGlyph(font, "p", {{40, -220, 400, 480}});
    measure_test::AddBoxGlyph(font, "x", {{10, 0, 420, 480}});
    measure_test::AddBoxGlyph(font, "H", {{40, 0, 560, 690}});
    font.info.font_style = c.style;
    Open(0);
    auto& page = Show<CTTO_Dimensions>(kDimensionsRow);
    // The b glyph is the first added, so it is glyph 1.
    EXPECT_EQ(page.m_samples[1], font.GetGlyph(1));  // "b" is the ascender's sample
    page.Control<CButton>(1216)->Click();
    EXPECT_EQ(Get(page, 1213), "730");
    EXPECT_EQ(Get(page, 1201), "-220");
    EXPECT_EQ(Get(page, 1203), "480");
    EXPECT_EQ(Get(page, 1202), "690");
    EXPECT_EQ(Get(page, 1206), c.italic);
    EXPECT_EQ(page.Sample().guideShown, 0);
    dialog.reset();
  }
}

TEST_F(MetricsPages, EachMasterKeepsItsOwnDimensions) {
  // A second font with two masters is added, giving the master box something to enable.
  auto two = measure_test::MakeFont(2, 1000);
  StrAssign(&two->info.family_name, "Twofold");
  two->hinting_sets.masters[0].ascender = 700;
  two->hinting_sets.masters[1].ascender = 760;
  // The font starts unmarked after the setup edits.
  two->SetModified(0);
  owned.push_back(std::move(two));
  frame.fonts.push_back(owned.back().get());
  FONT& font = *owned[0];
  Open(0);
  auto& page = Show<CTTO_Dimensions>(kDimensionsRow);
  EXPECT_TRUE(::IsWindowEnabled(page.GetDlgItem(1217)->GetSafeHwnd()));
  // Choosing master 1 first stores the pending 710 into master 0, then shows master 1's 760.
  Set(page, 1213, "710");
  Set(page, 1217, font.design_space->masters[1].name);
  EXPECT_EQ(page.m_master, 1);
  EXPECT_EQ(Get(page, 1213), "760");
  EXPECT_EQ(font.hinting_sets.masters[0].ascender, 710);
  // A refused field keeps the master.
  Set(page, 1213, "huge");
  ClearModalRequests();
  // The refusal message box is answered with OK. The master stays 1 and the box goes back to its
  // name.
  AnswerNextModal(IDOK);
  Set(page, 1217, font.design_space->masters[0].name);
  EXPECT_EQ(TakeMessages().size(), 1u);
  EXPECT_EQ(page.m_master, 1);
  EXPECT_EQ(Get(page, 1217), font.design_space->masters[1].name);
}

// The values of both pages reach a generated TrueType font.
TEST_F(MetricsPages, ValuesReachTheGeneratedFont) {
  AddFonts(1);
  FONT& font = *owned[0];
  font.ttinfo.head_units_per_em = 1000;
  Open(0);
  auto& dims = Show<CTTO_Dimensions>(kDimensionsRow);
  // The copy switch sends the ascender and descender into the typo values. A head of 1000 means
  // nothing is scaled.
  Set(dims, 1983, "1");
  Set(dims, 1213, "760");
  Set(dims, 1201, "-240");
  // The decimal comma gives -11.5, which reaches the post table's italicAngle.
  Set(dims, 1206, "-11,5");
  Set(dims, 1207, "-130");
  Set(dims, 1218, "40");
  Set(dims, 1662, "1");
  auto& sub = Show<CTTO_Superscript>(kSuperscriptRow);
  Set(sub, 1204, "5");
  Set(sub, 1209, "150");
  Set(sub, 1207, "640");
  Set(sub, 1211, "600");
  Set(sub, 1205, "-5");
  Set(sub, 1210, "480");
  Set(sub, 1208, "620");
  Set(sub, 1212, "580");
  // Row 13 is the TrueType metrics page. kCustom lets its vertical values be typed.
  auto& vertical = Show<CTTO_VMetrics>(13);
  Set(vertical, CTTO_VMetrics::kCustom, "1");
  Set(vertical, CTTO_VMetrics::kWinAscent, "910");
  // The Windows descent is shown negative but written positive, so the table reads 230.
  Set(vertical, CTTO_VMetrics::kWinDescent, "-230");
  Set(vertical, CTTO_VMetrics::kStrikeoutPosition, "260");
  Set(vertical, CTTO_VMetrics::kStrikeoutSize, "45");
  Set(vertical, CTTO_VMetrics::kAverageWidth, "512");
  Press(IDOK);
  dialog->Finish(IDOK);

  test_files::TempFolder folder;
  const std::string path = folder.Path() + "metrics.ttf";
  ASSERT_EQ(GenerateTrueType(font, path), kGenerateOk);
  // fontTools opens the generated file and prints the OS/2 and post fields, one labeled line per
  // group.
  const char* script =
      "f = TTFont(sys.argv[1])\n"
      "o = f['OS/2']\n"
      "print('sub', o.ySubscriptXOffset, o.ySubscriptYOffset, o.ySubscriptXSize, o.ySubscriptYSize)\n"
      "print('sup', o.ySuperscriptXOffset, o.ySuperscriptYOffset, o.ySuperscriptXSize, o.ySuperscriptYSize)\n"
      "print('typo', o.sTypoAscender, o.sTypoDescender, 'panose', o.panose.bProportion)\n"
      "print('win', o.usWinAscent, o.usWinDescent, 'strikeout', o.yStrikeoutPosition, o.yStrikeoutSize)\n"
      "print('average', o.xAvgCharWidth)\n"
      "p = f['post']\n"
      "print('post', p.italicAngle, p.underlineThickness, p.isFixedPitch)\n";
  const test_run::RunResult run = RunFontTools(script, path);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "sub 5 150 640 600\n"
            "sup -5 480 620 580\n"
            "typo 760 -240 panose 9\n"
            "win 910 230 strikeout 260 45\n"
            "average 512\n"
            "post -11.5 40 1\n");
  // The OpenType Sanitizer must accept the generated file, exiting with status 0.
  const test_run::RunResult ots = test_run::RunProgram({"/usr/bin/ots-sanitize", path, folder.Path() + "out.ttf"});
  EXPECT_EQ(ots.status, 0) << ots.out;
}

}  // namespace

// ---- TrueType-specific metrics ----

namespace {

constexpr int32_t kVMetricsRow = 13;

// The scale switch is turned on for every test. VFont builds a fresh font with known vertical
// metrics and head_flags with bit 16 set. It adds one VDMX record and clears the modified mark, so
// a test can see whether OK changes anything.
class VMetricsPage : public MetricsPages {
 protected:
  void SetUp() override {
    MetricsPages::SetUp();
    CTTO_VMetrics::ScaleSwitch() = 1;
  }
  FONT& VFont(int32_t headUpm) {
    owned.clear();
    frame.fonts.clear();
    AddFonts(1);
    FONT& font = *owned[0];
    TT_INFO& tt = font.ttinfo;
    tt.head_units_per_em = uint16_t(headUpm);
    tt.os2_us_win_ascent = 2048;
    tt.os2_us_win_descent = 410;
    tt.hhea_ascender = 1900;
    tt.hhea_descender = -500;
    tt.hhea_line_gap = 67;
    tt.os2_s_typo_ascender = 1500;
    tt.os2_s_typo_descender = -500;
    tt.os2_s_typo_line_gap = 134;
    tt.os2_y_strikeout_position = 530;
    tt.os2_y_strikeout_size = 102;
    // A stored average width of -1 shows as "0".
    tt.os2_x_avg_width = -1;
    tt.head_flags = 0x10000 | 0x3;
    tt.vdmx_count = 1;
    tt.vdmx = new TT_VDMX[1]();
    font.SetModified(0);
    return font;
  }
};

// With the switch on, a head of 2048 shows 2048 x 1000 / 2048 = 1000 and 410 as 200.2, which shows
// as -200. The custom box is checked because head_flags bit 16 is set.
TEST_F(VMetricsPage, ShownScaledOrAsStored) {
  struct Case {
    const char* name;
    int32_t headUpm;
    int32_t scaleSwitch;
    bool boxShown;
    const char* winAscent;
    const char* winDescent;
  };
  const Case cases[] = {
      {"head of 2048, scaled", 2048, 1, true, "1000", "-200"},
      {"head of 2048, switch off", 2048, 0, true, "2048", "-410"},
      {"same units", 1000, 1, false, "2048", "-410"},
      {"no head units: the font's own", 0, 1, false, "2048", "-410"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT& font = VFont(c.headUpm);
    CTTO_VMetrics::ScaleSwitch() = c.scaleSwitch;
    Open(0);
    auto& page = Show<CTTO_VMetrics>(kVMetricsRow);
    EXPECT_EQ(Visible(page, CTTO_VMetrics::kScale), c.boxShown);
    EXPECT_EQ(Get(page, CTTO_VMetrics::kWinAscent), c.winAscent);
    EXPECT_EQ(Get(page, CTTO_VMetrics::kWinDescent), c.winDescent);
    EXPECT_EQ(Get(page, CTTO_VMetrics::kAverageWidth), "0");
    EXPECT_EQ(page.GetDlgItem(CTTO_VMetrics::kCustom)->SendMessage(BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(::IsWindowEnabled(page.GetDlgItem(CTTO_VMetrics::kAscender)->GetSafeHwnd()));
    // OK without an edit keeps every value, the device metrics and the mark.
    const std::string before = NativeBytes(font);
    Press(IDOK);
    dialog->Finish(IDOK);
    EXPECT_EQ(NativeBytes(font), before);
    EXPECT_EQ(font.modified, 0);
    EXPECT_EQ(font.ttinfo.vdmx_count, 1);
    dialog.reset();
  }
}

TEST_F(VMetricsPage, CustomValuesStoredAndDeviceMetricsDropped) {
  FONT& font = VFont(2048);
  Open(0);
  auto& page = Show<CTTO_VMetrics>(kVMetricsRow);
  Set(page, CTTO_VMetrics::kAscender, "950");
  Set(page, CTTO_VMetrics::kTypoLineGap, "70");
  ASSERT_TRUE(Commit(true).empty());
  // 950 x 2.048 = 1945.6 is stored as 1946, and 70 x 2.048 = 143.36 as 143.
  EXPECT_EQ(font.ttinfo.hhea_ascender, 1946);  // 950 x 2.048
  EXPECT_EQ(font.ttinfo.os2_s_typo_line_gap, 143);
  EXPECT_EQ(font.ttinfo.os2_us_win_ascent, 2048);
  EXPECT_EQ(font.ttinfo.vdmx_count, 1);  // the Windows pair kept
  // Editing a Windows value drops the VDMX records. -250 x 2.048 = 512 is stored as a positive
  // descent.
  Set(page, CTTO_VMetrics::kWinDescent, "-250");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.os2_us_win_descent, 512);
  EXPECT_EQ(font.ttinfo.vdmx_count, 0);
  EXPECT_EQ(font.ttinfo.vdmx, nullptr);
}

// Automatic: the eight vertical values stay as stored, bit 16 clears, the
// strikeout, average width and bit 20 are written; the program options
// are left alone.
TEST_F(VMetricsPage, AutomaticModeLeavesTheVerticalValues) {
  FONT& font = VFont(1000);
  GlobalOptions().TTEAutoWinAscDesc = 0;
  Open(0);
  auto& page = Show<CTTO_VMetrics>(kVMetricsRow);
  Set(page, CTTO_VMetrics::kAutomatic, "1");
  EXPECT_FALSE(::IsWindowEnabled(page.GetDlgItem(CTTO_VMetrics::kAscender)->GetSafeHwnd()));
  EXPECT_TRUE(::IsWindowEnabled(page.GetDlgItem(CTTO_VMetrics::kStrikeoutSize)->GetSafeHwnd()));
  Set(page, CTTO_VMetrics::kStrikeoutSize, "60");
  Set(page, CTTO_VMetrics::kAverageWidth, "480");
  ASSERT_TRUE(Commit(true).empty());
  // Automatic mode clears bit 16 (0x10000) and leaves the low bits 0x3.
  EXPECT_EQ(font.ttinfo.head_flags, 0x3u);
  EXPECT_EQ(font.ttinfo.hhea_ascender, 1900);
  EXPECT_EQ(font.ttinfo.os2_us_win_descent, 410);
  EXPECT_EQ(font.ttinfo.vdmx_count, 1);
  EXPECT_EQ(font.ttinfo.os2_y_strikeout_size, 60);
  EXPECT_EQ(font.ttinfo.os2_x_avg_width, 480);
  EXPECT_EQ(GlobalOptions().TTEAutoWinAscDesc, 0);
  GlobalOptions().TTEAutoWinAscDesc = 1;
}

// The head of 1000 means no scaling, so the refused values show the limits directly. A Windows
// ascent may not be negative, and a Windows descent may not be positive. An exponent such as "1e3"
// is refused, as is a negative strikeout size or average width.
TEST_F(VMetricsPage, RefusalsNameTheField) {
  struct Case {
    int32_t field;
    const char* value;
    const char* named;
  };
  const Case cases[] = {
      {CTTO_VMetrics::kTypoAscender, "10001", "TypoAscender"},
      {CTTO_VMetrics::kTypoDescender, "low", "TypoDescender"},
      {CTTO_VMetrics::kTypoLineGap, "", "TypoLineGap"},
      {CTTO_VMetrics::kWinAscent, "-1", "WinAscent"},
      {CTTO_VMetrics::kWinDescent, "200", "WinDescent"},
      {CTTO_VMetrics::kAscender, "1e3", "Ascender (hhea)"},
      {CTTO_VMetrics::kDescender, "-20000", "Descender (hhea)"},
      {CTTO_VMetrics::kLineGap, "x", "LineGap (hhea)"},
      {CTTO_VMetrics::kStrikeoutPosition, "10001", "Strikeout position"},
      {CTTO_VMetrics::kStrikeoutSize, "-5", "Strikeout thickness"},
      {CTTO_VMetrics::kAverageWidth, "-1", "Average width"},
  };
  FONT& font = VFont(1000);
  const std::string before = NativeBytes(font);
  Open(0);
  auto& page = Show<CTTO_VMetrics>(kVMetricsRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ExpectRefused(page, c.field, c.value, c.named);
  }
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(NativeBytes(font), before);
}

TEST_F(VMetricsPage, RecalculateFromTheGlyphs) {
  FONT& font = VFont(1000);
  // Mode 1 makes the measurement go through the cell map, so the cells below decide which glyphs
  // count.
  font.mode = 1;  // names: the cells are measured
  measure_test::AddBoxGlyph(font, "b", {{40, 0, 400, 900}}, 500, 'b');
  measure_test::AddBoxGlyph(font, "p", {{40, -200, 400, 480}}, 500, 'p');
  // The map is rebuilt with 256 entries where only cells 'b' and 'p' point at glyphs 1 and 2 and
  // every other cell holds -1.
  font.cells->RemoveAll();
  for (int32_t cell = 0; cell < 256; cell++) {
    const int32_t glyph = cell == 'b' ? 1 : cell == 'p' ? 2 : -1;
    font.cells->Append(&glyph, 1);
  }
  font.last_cell = 255;
  font.cells_valid = 1;
  font.hinting_sets.masters[0].ascender = 777;
  Open(0);
  auto& page = Show<CTTO_VMetrics>(kVMetricsRow);
  Set(page, CTTO_VMetrics::kAutomatic, "1");
  page.Control<CButton>(CTTO_VMetrics::kRecalcStrikeout)->Click();
  // The strikeout button fills both strikeout fields: size 50 and position 250.
  EXPECT_EQ(Get(page, CTTO_VMetrics::kStrikeoutSize), "50");
  EXPECT_EQ(Get(page, CTTO_VMetrics::kStrikeoutPosition), "250");
  page.Recalculate();
  // Both glyph boxes reach 900 at the top and -200 at the bottom, which appear in several slots of
  // m_values.
  EXPECT_EQ(page.m_values[3], 900);
  EXPECT_EQ(page.m_values[4], -200);
  EXPECT_EQ(page.m_values[5], 900);
  EXPECT_EQ(page.m_values[6], -200);
  EXPECT_EQ(page.m_values[7], 27);
  EXPECT_EQ(page.m_values[2], 52);  // 52.5 rounds down
  EXPECT_EQ(page.m_values[0], 900);
  EXPECT_EQ(page.m_values[1], -200);
  EXPECT_EQ(font.hinting_sets.masters[0].ascender, 777);  // put back
  // Names mode without a cell map changes nothing.
  font.cells->RemoveAll();
  page.m_values[3] = 5;
  page.Recalculate();
  EXPECT_EQ(page.m_values[3], 5);
}

}  // namespace

namespace {

using namespace fontinfo_test;

// The generated hhea values follow the font's own choice (head_flags bit
// 16), whatever the program option TTEAutoWinAscDesc says.
TEST_F(VMetricsPage, GeneratedHheaFollowsTheFontsCustomBit) {
  // The stored font values decide the result: with bit 16 set hhea keeps 1900 -500 67, and with it
  // clear hhea takes the typo values 1500 -500 134. The option is set the other way each time and
  // saved and restored around the loop.
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t option;
    const char* hhea;
  };
  const Case cases[] = {
      {"custom, option automatic", 0x10000 | 0x3, 1, "hhea 1900 -500 67\n"},
      {"calculated, option custom", 0x3, 0, "hhea 1500 -500 134\n"},
  };
  const int32_t saved = GlobalOptions().TTEAutoWinAscDesc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT& font = VFont(1000);
    font.ttinfo.head_flags = c.flags;
    GlobalOptions().TTEAutoWinAscDesc = c.option;
    // Each pass writes into its own temporary folder.
    test_files::TempFolder folder;
    const std::string path = folder.Path() + "hhea.ttf";
    ASSERT_EQ(GenerateTrueType(font, path), kGenerateOk);
    const test_run::RunResult run =
        RunFontTools("h = TTFont(sys.argv[1])['hhea']\nprint('hhea', h.ascent, h.descent, h.lineGap)\n", path);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, c.hhea);
  }
  GlobalOptions().TTEAutoWinAscDesc = saved;
}

}  // namespace
