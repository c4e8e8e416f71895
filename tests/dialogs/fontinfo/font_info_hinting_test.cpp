// The additional hinting parameters page: BlueScale in its three units
// (bit for bit unchanged unless typed over), BlueShift and BlueFuzz per
// master, the ForceBold threshold and Flex, and the refusals naming the
// field.
#include <algorithm>

#include "dialogs/fontinfo/font_info_hinting.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "model/font/mm_design_space.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerNextModal;

constexpr int32_t kBluesRow = 20;

class BluesPage : public FontInfo {};

TEST_F(BluesPage, ShowsTheMastersValuesInEachUnit) {
  AddFonts(1);
  FONT& font = *owned[0];
  // SetDefaults(1000) gives BlueScale 0.039625, BlueShift 7 and BlueFuzz 1, as the first checks
  // read them.
  font.hinting_sets.masters[0].SetDefaults(1000);
  font.hinting_sets.force_bold_threshold = 0.5;
  Open(0);
  auto& page = Show<CTTO_Blues>(kBluesRow);
  EXPECT_EQ(Get(page, CTTO_Blues::kMaster), "Single master");
  EXPECT_EQ(Get(page, CTTO_Blues::kScale), "0.039625");
  EXPECT_EQ(Get(page, CTTO_Blues::kShift), "7");
  EXPECT_EQ(Get(page, CTTO_Blues::kFuzz), "1");
  EXPECT_EQ(Get(page, CTTO_Blues::kThreshold), "0.5");
  // The three units show one stored value: 0.039625 = (10 - 0.49) / 240 as point size, and 10 ×
  // 10/3 = 33.333333 in pixels.
  Set(page, CTTO_Blues::kUnit, "as point size");
  EXPECT_EQ(Get(page, CTTO_Blues::kScale), "10");
  Set(page, CTTO_Blues::kUnit, "measured in pixels");
  EXPECT_EQ(Get(page, CTTO_Blues::kScale), "33.333333");
  Set(page, CTTO_Blues::kUnit, "as it is");
  EXPECT_EQ(Get(page, CTTO_Blues::kScale), "0.039625");
}

// A BlueScale shown in any unit and not typed over stays bit-equal through
// OK, also through the native file; OK then marks nothing.
TEST_F(BluesPage, UnchangedBlueScaleStaysBitEqual) {
  // Values whose shown text won't parse back to the same double, such as 0.0379999999 and 1/3,
  // prove that the stored value is kept unless a new one is typed.
  const double stored[] = {0.039625, 0.0379999999, 1.0 / 3.0, 0.0625};
  const char* units[] = {"as it is", "as point size", "measured in pixels"};
  for (double b : stored) {
    for (const char* unit : units) {
      SCOPED_TRACE(std::to_string(b) + " " + unit);
      // Each pass starts over with a fresh Sample0 at index 0 and its own dialog.
      owned.clear();
      frame.fonts.clear();
      AddFonts(1);
      FONT& font = *owned[0];
      font.hinting_sets.masters[0].blue_scale = b;
      Open(0);
      auto& page = Show<CTTO_Blues>(kBluesRow);
      Set(page, CTTO_Blues::kUnit, unit);
      ASSERT_TRUE(dialog->CommitPage());
      // A trip through pixels and back after the commit must still store nothing new.
      Set(page, CTTO_Blues::kUnit, "measured in pixels");
      Set(page, CTTO_Blues::kUnit, unit);
      Press(IDOK);
      dialog->Finish(IDOK);
      EXPECT_EQ(font.hinting_sets.masters[0].blue_scale, b);
      EXPECT_EQ(font.modified, 0);
      // Read back through CopyFontForGeneration, the value must also match bit for bit.
      std::unique_ptr<FONT> read = CopyFontForGeneration(font);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->hinting_sets.masters[0].blue_scale, b);
      dialog.reset();
    }
  }
}

TEST_F(BluesPage, TypedValuesAreStoredInTheirUnit) {
  struct Case {
    const char* unit;
    const char* typed;
    double stored;
  };
  // In each unit the typed text stores 0.05: (12.49 - 0.49) / 240 as point size, and 12.49 × 10/3
  // = 41.633333 in pixels; "0,05" shows that a comma is taken as the decimal point.
  const Case cases[] = {
      {"as it is", "0,05", 0.05},
      {"as point size", "12.49", 0.05},
      {"measured in pixels", "41.633333", 0.05},
  };
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& page = Show<CTTO_Blues>(kBluesRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    font.hinting_sets.masters[0].blue_scale = 0.039625;
    Set(page, CTTO_Blues::kUnit, "as it is");
    // The stored value is reset, then a move to row 0 and back makes the page read it from the
    // font again.
    dialog->SelectRow(0);
    Show<CTTO_Blues>(kBluesRow);
    Set(page, CTTO_Blues::kUnit, c.unit);
    Set(page, CTTO_Blues::kScale, c.typed);
    ASSERT_TRUE(dialog->CommitPage());
    EXPECT_NEAR(font.hinting_sets.masters[0].blue_scale, c.stored, 1e-15);
    // A typed value carried into another unit keeps what was typed.
    Set(page, CTTO_Blues::kScale, c.typed);
    Set(page, CTTO_Blues::kUnit, "as it is");
    std::string shown = Get(page, CTTO_Blues::kScale);
    // The shown text may use a comma, so it is made parseable first.
    std::replace(shown.begin(), shown.end(), ',', '.');
    EXPECT_NEAR(std::stod(shown), 0.05, 1e-12) << shown;
  }
}

TEST_F(BluesPage, EachMasterKeepsItsValues) {
  // A two-master font pushed into the empty owned list, so it is owned[0] and index 0.
  auto two = measure_test::MakeFont(2, 1000);
  StrAssign(&two->info.family_name, "Twofold");
  two->hinting_sets.masters[0].blue_shift = 7;
  two->hinting_sets.masters[1].blue_shift = 9;
  two->SetModified(0);
  owned.push_back(std::move(two));
  frame.fonts.push_back(owned.back().get());
  FONT& font = *owned[0];
  Open(0);
  auto& page = Show<CTTO_Blues>(kBluesRow);
  // Switching master stores the page's values for the master being left: fuzz 2 is on master 0
  // before any commit.
  Set(page, CTTO_Blues::kFuzz, "2");
  Set(page, CTTO_Blues::kMaster, font.design_space->masters[1].name);
  EXPECT_EQ(font.hinting_sets.masters[0].blue_fuzz, 2);
  EXPECT_EQ(Get(page, CTTO_Blues::kShift), "9");
  Set(page, CTTO_Blues::kShift, "12");
  Set(page, CTTO_Blues::kThreshold, "0.75");
  Set(page, CTTO_Blues::kFlex, "1");
  // BlueShift is kept per master, while the threshold and Flex are stored for the whole font.
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_EQ(font.hinting_sets.masters[1].blue_shift, 12);
  EXPECT_EQ(font.hinting_sets.masters[0].blue_shift, 7);
  EXPECT_EQ(font.hinting_sets.force_bold_threshold, 0.75);
  EXPECT_EQ(font.info.auto_flex, 1);
}

TEST_F(BluesPage, RefusalsNameTheField) {
  struct Case {
    int32_t field;
    const char* value;
    const char* named;
  };
  // Each refused value gives one message that starts with the field's name and puts the focus on
  // the field; the old text is put back so the next case starts valid.
  const Case cases[] = {{CTTO_Blues::kThreshold, "half", "ForceBold threshold"},
                        {CTTO_Blues::kScale, "", "Blue Scale"},
                        {CTTO_Blues::kShift, "1.5", "BlueShift"},
                        {CTTO_Blues::kFuzz, "fuzzy", "BlueFuzz"}};
  AddFonts(1);
  // Bytes taken before; refused commits must leave the font as it was.
  const std::string before = NativeBytes(*owned[0]);
  Open(0);
  auto& page = Show<CTTO_Blues>(kBluesRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const std::string old = Get(page, c.field);
    Set(page, c.field, c.value);
    ClearModalRequests();
    AnswerNextModal(IDOK);
    EXPECT_FALSE(dialog->CommitPage());
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.named, 0), 0u) << shown[0];
    EXPECT_EQ(::GetFocus(), page.GetDlgItem(c.field)->GetSafeHwnd());
    Set(page, c.field, old);
  }
  EXPECT_EQ(NativeBytes(*owned[0]), before);
}

TEST(BlueScaleUnits, ThereAndBackAgree) {
  // Shown in each unit and stored again, every value must come back within 1e-16.
  for (int32_t unit = 0; unit < 3; unit++)
    for (double b : {0.039625, 0.05, 1e-6, 0.1})
      EXPECT_NEAR(BlueScaleStored(BlueScaleShown(b, unit), unit), b, 1e-16) << unit << " " << b;
}

}  // namespace

// ---- Type 1 autohinting and PostScript export ----

namespace {

constexpr int32_t kAutohintingRow = 21;
constexpr int32_t kExportRow = 22;

// SetUp copies the program's options into saved_, and TearDown puts back the two autohinting
// fields from it.
class Type1Pages : public FontInfo {
 protected:
  void SetUp() override {
    FontInfo::SetUp();
    saved_.FromOptions(GlobalOptions());
  }
  void TearDown() override {
    OPTIONS& o = GlobalOptions();
    o.AutohintingMinHWidth = saved_.AutohintingMinHWidth;
    o.AutohintingHRatio = saved_.AutohintingHRatio;
    FontInfo::TearDown();
  }
  HINTING_PARAMS saved_;
};

// The font's own thresholds: the block is made when a value is to differ
// from the program's, the program options stay as they were, and Cancel
// takes the block away again.
TEST_F(Type1Pages, AutohintingWritesTheFontsBlockOnly) {
  AddFonts(1);
  FONT& font = *owned[0];
  // The page shows the program's value, 20, while the font has no block of its own.
  GlobalOptions().AutohintingMinHWidth = 20;
  Open(0);
  auto& page = Show<CTTO_T1Autohinting>(kAutohintingRow);
  EXPECT_EQ(Get(page, 1002), "20");
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_EQ(font.hinting_params, nullptr);  // nothing edited: no block
  // Control 1002 is the horizontal minimum width and 1009 the vertical aspect ratio, as the
  // refusal cases name them.
  Set(page, 1002, "35");
  Set(page, 1009, "2.5");
  ASSERT_TRUE(dialog->CommitPage());
  ASSERT_NE(font.hinting_params, nullptr);
  EXPECT_EQ(font.hinting_params->AutohintingMinHWidth, 35);
  EXPECT_EQ(font.hinting_params->AutohintingVRatio, 2.5);
  // Editing the font's block leaves the program option at 20.
  EXPECT_EQ(GlobalOptions().AutohintingMinHWidth, 20);
  // Cancel removes the block made by the commit and leaves the font unmodified.
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  EXPECT_EQ(font.hinting_params, nullptr);
  EXPECT_EQ(font.modified, 0);
}

TEST_F(Type1Pages, AutohintingRefusalsNameTheField) {
  struct Case {
    int32_t field;
    const char* value;
    const char* named;
  };
  // Negative, non-numeric, empty and too large values, one per case.
  const Case cases[] = {{1002, "-1", "Horizontal minimum width"}, {1005, "wide", "Vertical maximum width"},
                        {1006, "", "Horizontal minimum length"},  {1008, "1500", "Horizontal aspect ratio"},
                        {1009, "-0.5", "Vertical aspect ratio"}};
  AddFonts(1);
  Open(0);
  auto& page = Show<CTTO_T1Autohinting>(kAutohintingRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const std::string old = Get(page, c.field);
    Set(page, c.field, c.value);
    ClearModalRequests();
    AnswerNextModal(IDOK);
    EXPECT_FALSE(dialog->CommitPage());
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.named, 0), 0u) << shown[0];
    Set(page, c.field, old);
  }
  // No refused commit leaves a block behind.
  EXPECT_EQ(owned[0]->hinting_params, nullptr);
}

TEST_F(Type1Pages, ExportOptionsOfTheFontsOwn) {
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& page = Show<CTTO_T1Export>(kExportRow);
  // While the font follows the program's export options, PFM, encoding and Reset are disabled.
  EXPECT_EQ(page.m_default, 1);
  EXPECT_EQ(page.m_encoding, -1);
  EXPECT_EQ(page.m_sort, 1);
  for (int32_t id : {CTTO_T1Export::kPfm, CTTO_T1Export::kEncoding, CTTO_T1Export::kReset})
    EXPECT_FALSE(::IsWindowEnabled(page.GetDlgItem(id)->GetSafeHwnd())) << id;
  // Own options: a block from the program's values.
  Set(page, CTTO_T1Export::kDefault, "0");
  ASSERT_NE(font.hinting_params, nullptr);
  // Own options set export flag value 2 and copy the program's encoding into the page.
  EXPECT_EQ(font.export_flags & 2, 2);
  EXPECT_EQ(page.m_encoding, GlobalOptions().T1Encoding);
  EXPECT_TRUE(::IsWindowEnabled(page.GetDlgItem(CTTO_T1Export::kPfm)->GetSafeHwnd()));
  Set(page, CTTO_T1Export::kEncoding, "Always write Standard Encoding");
  Set(page, CTTO_T1Export::kFsType, "1");
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_EQ(font.hinting_params->T1Encoding, 1);
  EXPECT_EQ(font.hinting_params->T1FSType, 1);
  // Reset takes the program's values again; default clears the bit only.
  page.Control<CButton>(CTTO_T1Export::kReset)->Click();
  EXPECT_EQ(font.hinting_params->T1FSType, GlobalOptions().T1FSType);
  Set(page, CTTO_T1Export::kDefault, "1");
  // Going back to the default clears only flag 2; the block stays.
  EXPECT_EQ(font.export_flags & 2, 0);
  EXPECT_NE(font.hinting_params, nullptr);
  Press(IDOK);
  dialog->Finish(IDOK);
  // OK keeps the changes, so the font is marked modified.
  EXPECT_EQ(font.modified, 1);
}

}  // namespace

// ---- Standard stems ----

namespace {

constexpr int32_t kStemsRow = 19;

class StemsPage : public FontInfo {
 protected:
  // Master m gets each listed width plus m, so master 1 differs by one and edits can be traced per
  // master; modified is cleared at the end.
  FONT& StemFont(int32_t masters, std::vector<int32_t> h, std::vector<int32_t> v) {
    auto font = measure_test::MakeFont(masters, 1000);
    StrAssign(&font->info.family_name, "Stemmed");
    font->info.stem_snap_h_num = int32_t(h.size());
    font->info.stem_snap_v_num = int32_t(v.size());
    for (int32_t m = 0; m < masters; m++) {
      for (size_t i = 0; i < h.size(); i++) font->hinting_sets.masters[m].stem_snap_h[i] = h[i] + m;
      for (size_t i = 0; i < v.size(); i++) font->hinting_sets.masters[m].stem_snap_v[i] = v[i] + m;
    }
    font->SetModified(0);
    owned.push_back(std::move(font));
    frame.fonts.push_back(owned.back().get());
    return *owned.back();
  }
  // Master m's horizontal stems, as many as the font-wide count.
  static std::vector<int32_t> H(const FONT& f, int32_t m) {
    return std::vector<int32_t>(f.hinting_sets.masters[m].stem_snap_h,
                                f.hinting_sets.masters[m].stem_snap_h + f.info.stem_snap_h_num);
  }
  bool Enabled(CDialog& page, int32_t id) { return ::IsWindowEnabled(page.GetDlgItem(id)->GetSafeHwnd()); }
};

TEST_F(StemsPage, EmptyFontAndTheFirstStem) {
  FONT& font = StemFont(2, {}, {});
  Open(0);
  auto& page = Show<CTTO_Stems>(kStemsRow);
  EXPECT_EQ(Get(page, CTTO_Stems::kHLine), "");
  EXPECT_FALSE(Enabled(page, CTTO_Stems::kHDelete));
  EXPECT_FALSE(Enabled(page, CTTO_Stems::kHValue));
  EXPECT_TRUE(Enabled(page, CTTO_Stems::kHAdd));
  // The first stem is 0 on every master, and the line shows it with a trailing space.
  page.Control<CButton>(CTTO_Stems::kHAdd)->Click();
  EXPECT_EQ(H(font, 0), std::vector<int32_t>{0});
  EXPECT_EQ(H(font, 1), std::vector<int32_t>{0});
  EXPECT_EQ(Get(page, CTTO_Stems::kHLine), "0 ");
  EXPECT_TRUE(Enabled(page, CTTO_Stems::kHValue));
  // Deleting the last stem leaves none current.
  page.Control<CButton>(CTTO_Stems::kHDelete)->Click();
  EXPECT_EQ(font.info.stem_snap_h_num, 0);
  // With the last stem gone none is current, which disables Delete and the value field.
  EXPECT_EQ(page.m_lines[0].current, -1);
  EXPECT_FALSE(Enabled(page, CTTO_Stems::kHDelete));
  EXPECT_FALSE(Enabled(page, CTTO_Stems::kHValue));
}

TEST_F(StemsPage, TypedWidthChangesTheCurrentMasterOnly) {
  FONT& font = StemFont(2, {70, 80}, {90});
  Open(0);
  auto& page = Show<CTTO_Stems>(kStemsRow);
  EXPECT_EQ(Get(page, CTTO_Stems::kHLine), "70 80 ");
  // A click into the second number makes it current.
  page.Control<CEdit>(CTTO_Stems::kHLine)->SetSel(4, 4);
  page.FollowCarets();
  EXPECT_EQ(page.m_lines[0].current, 1);
  EXPECT_EQ(Get(page, CTTO_Stems::kHValue), "80");
  Set(page, CTTO_Stems::kHValue, "85");
  EXPECT_EQ(Get(page, CTTO_Stems::kHLine), "70 85 ");
  EXPECT_EQ(H(font, 0), (std::vector<int32_t>{70, 85}));
  // Only the current master changes; master 1 keeps 71 and 81.
  EXPECT_EQ(H(font, 1), (std::vector<int32_t>{71, 81}));
  // Twelve stems: no more can be added.
  for (int32_t i = 0; i < 10; i++) page.Control<CButton>(CTTO_Stems::kHAdd)->Click();
  EXPECT_EQ(font.info.stem_snap_h_num, 12);
  EXPECT_FALSE(Enabled(page, CTTO_Stems::kHAdd));
  EXPECT_EQ(font.hinting_sets.masters[1].stem_snap_h[11], 85);
}

TEST_F(StemsPage, TrueTypeStemsSeededOnlyAfterAnEdit) {
  FONT& font = StemFont(1, {70, 80}, {90});
  Open(0);
  Show<CTTO_Stems>(kStemsRow);
  // OK with no edit seeds no TrueType stems and leaves the font unmodified.
  Press(IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(font.ttinfo.hstem_data.count, 0);
  EXPECT_EQ(font.modified, 0);
  dialog.reset();
  Open(0);
  auto& page = Show<CTTO_Stems>(kStemsRow);
  // An edit and a commit seed the TrueType stem lists from the two horizontal and one vertical
  // stems.
  Set(page, CTTO_Stems::kVValue, "95");
  ASSERT_TRUE(dialog->CommitPage());
  ASSERT_EQ(font.ttinfo.hstem_data.count, 2);
  ASSERT_EQ(font.ttinfo.vstem_data.count, 1);
  // A second commit adds nothing more.
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_EQ(font.ttinfo.hstem_data.count, 2);
}

TEST_F(StemsPage, AutoStemsAndForceBold) {
  FONT& font = StemFont(1, {}, {});
  StrAssign(&font.info.weight, "Bold");
  measure_test::AddBoxGlyph(font, "I", {{40, 0, 120, 700}});
  Open(0);
  auto& page = Show<CTTO_Stems>(kStemsRow);
  // Auto checks ForceBold for this font, and the commit stores it on master 0.
  page.Control<CButton>(CTTO_Stems::kAuto)->Click();
  EXPECT_EQ(page.GetDlgItem(CTTO_Stems::kForceBold)->SendMessage(BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_EQ(font.hinting_sets.masters[0].force_bold, 1);
}

TEST_F(StemsPage, WidthRefusedNamingTheField) {
  StemFont(1, {70}, {90});
  Open(0);
  auto& page = Show<CTTO_Stems>(kStemsRow);
  struct Case {
    int32_t field;
    const char* value;
    const char* named;
  };
  // A negative width and letters; each message must start with the field's name.
  const Case cases[] = {{CTTO_Stems::kHValue, "-5", "Horizontal stem width"},
                        {CTTO_Stems::kVValue, "wide", "Vertical stem width"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const std::string old = Get(page, c.field);
    Set(page, c.field, c.value);
    ClearModalRequests();
    AnswerNextModal(IDOK);
    EXPECT_FALSE(dialog->CommitPage());
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.named, 0), 0u) << shown[0];
    Set(page, c.field, old);
  }
  // The refused values leave the stored stem at 70.
  EXPECT_EQ(owned[0]->hinting_sets.masters[0].stem_snap_h[0], 70);
}

}  // namespace
