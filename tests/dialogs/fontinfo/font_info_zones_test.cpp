// The alignment zones page: lists per master and set, add and delete
// across masters, values written as typed, pairs put in order on commit in
// every master with overlaps refused naming the zone, Auto zones, the copy
// of zones from another font, and Copy Family Zones into other open fonts.
#include "dialogs/fontinfo/font_info_zones.h"
#include "model/font/mm_design_space.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerDialog;
using host_test::AnswerNextModal;

// The row of Font Info's page tree that Show opens to reach the zones page.
constexpr int32_t kZonesRow = 18;

// Builds zoned fonts for Font Info and reads the zone lists and stored values back, so each test
// can compare what the page shows with what the font holds.
class ZonesPage : public FontInfo {
 protected:
  // A font of `masters` masters, its zones in every master (the values of
  // master m raised by 10 m).
  FONT& AddZonedFont(int32_t masters, std::vector<int32_t> blues, std::vector<int32_t> others = {}) {
    // The family name takes the count of fonts already owned, giving "Zoned0", "Zoned1" and so on,
    // so the fonts of one test differ by name.
    auto font = measure_test::MakeFont(masters, 1000);
    StrAssign(&font->info.family_name, ("Zoned" + std::to_string(owned.size())).c_str());
    // The counts are of values, two for each zone: fourteen blue values make seven primary zones.
    font->info.blue_values_num = int32_t(blues.size());
    font->info.other_blues_num = int32_t(others.size());
    // Master 1 gets each value plus 10, so -15 in master 0 is -5 in master 1; several tests expect
    // exactly these offsets.
    for (int32_t m = 0; m < masters; m++) {
      for (size_t i = 0; i < blues.size(); i++) font->hinting_sets.masters[m].blue_values[i] = blues[i] + 10 * m;
      for (size_t i = 0; i < others.size(); i++) font->hinting_sets.masters[m].other_blues[i] = others[i] + 10 * m;
    }
    // Starts each font unmodified, so a later check of the modified flag sees only what the dialog
    // did.
    font->SetModified(0);
    // The font's place in frame.fonts is its index: Open(0) opens the first font added, and
    // ChangedFonts reports these indices.
    owned.push_back(std::move(font));
    frame.fonts.push_back(owned.back().get());
    return *owned.back();
  }
  // One string per list row, in the form "480, 495".
  std::vector<std::string> Rows(CTTO_Zones& page, int32_t list) {
    std::vector<std::string> out;
    auto* box = page.Control<CListBox>(list);
    for (int32_t i = 0; i < box->GetCount(); i++) {
      std::string t;
      box->GetText(i, &t);
      out.push_back(t);
    }
    return out;
  }
  // Takes only the first blue_values_num values of the master, so a pair just added shows up as
  // two more entries.
  static std::vector<int32_t> Blues(const FONT& f, int32_t master) {
    const int32_t* v = f.hinting_sets.masters[master].blue_values;
    return std::vector<int32_t>(v, v + f.info.blue_values_num);
  }
  bool Enabled(CDialog& page, int32_t id) { return ::IsWindowEnabled(page.GetDlgItem(id)->GetSafeHwnd()); }
  void Click(CDialog& page, int32_t id) { page.Control<CButton>(id)->Click(); }
};

// Seven primary zones fill the primary list, so its Add starts disabled; one secondary zone leaves
// room for four more.
TEST_F(ZonesPage, ListsTheMastersZonesAndTheButtons) {
  FONT& font = AddZonedFont(1, {-15, 0, 480, 495, 700, 715, 1, 2, 3, 4, 5, 6, 7, 8}, {-220, -200});
  Open(0);
  auto& page = Show<CTTO_Zones>(kZonesRow);
  EXPECT_EQ(Get(page, CTTO_Zones::kMaster), "Single master");
  EXPECT_FALSE(Enabled(page, CTTO_Zones::kMaster));
  EXPECT_EQ(Rows(page, CTTO_Zones::kPrimaryList).size(), 7u);
  EXPECT_EQ(Rows(page, CTTO_Zones::kPrimaryList)[1], "480, 495");
  EXPECT_EQ(Rows(page, CTTO_Zones::kSecondaryList), std::vector<std::string>{"-220, -200"});
  // The bottom field holds the first row's bottom value.
  EXPECT_EQ(Get(page, CTTO_Zones::kPrimaryBottom), "-15");
  EXPECT_FALSE(Enabled(page, CTTO_Zones::kPrimaryAdd));  // seven zones
  EXPECT_TRUE(Enabled(page, CTTO_Zones::kSecondaryAdd));
  // Each click appends one pair, so other_blues_num goes 2, 4, 6, 8, 10.
  for (int32_t i = 0; i < 4; i++) Click(page, CTTO_Zones::kSecondaryAdd);
  EXPECT_FALSE(Enabled(page, CTTO_Zones::kSecondaryAdd));  // five zones
  EXPECT_EQ(font.info.other_blues_num, 10);
  // Delete the last: the new last row is selected.
  Click(page, CTTO_Zones::kSecondaryDelete);
  // One pair goes: 10 values become 8, and row 3 is the last of the four rows left.
  EXPECT_EQ(font.info.other_blues_num, 8);
  EXPECT_EQ(page.m_lists[1].selected, 3);
  EXPECT_TRUE(Enabled(page, CTTO_Zones::kSecondaryAdd));
}

// An added zone takes what is typed next in every master; after another
// row is chosen, editing changes the current master only.
TEST_F(ZonesPage, AddedZoneTypedIntoEveryMaster) {
  // Master 1 starts at -5, 10, 710, 725 because of the offset of 10.
  FONT& font = AddZonedFont(2, {-15, 0, 700, 715});
  Open(0);
  auto& page = Show<CTTO_Zones>(kZonesRow);
  // The new pair is 0, 0 in every master, not offset by master.
  Click(page, CTTO_Zones::kPrimaryAdd);
  EXPECT_EQ(Blues(font, 1), (std::vector<int32_t>{-5, 10, 710, 725, 0, 0}));
  // While the zone is new, typed values reach both masters.
  Set(page, CTTO_Zones::kPrimaryBottom, "500");
  Set(page, CTTO_Zones::kPrimaryTop, "515");
  EXPECT_EQ(Blues(font, 0), (std::vector<int32_t>{-15, 0, 700, 715, 500, 515}));
  EXPECT_EQ(Blues(font, 1), (std::vector<int32_t>{-5, 10, 710, 725, 500, 515}));
  EXPECT_EQ(Rows(page, CTTO_Zones::kPrimaryList)[2], "500, 515");
  // Choosing another row and coming back ends the new-zone state, so the top typed next changes
  // master 0 only.
  Set(page, CTTO_Zones::kPrimaryList, "-15, 0");
  Set(page, CTTO_Zones::kPrimaryList, "500, 515");
  Set(page, CTTO_Zones::kPrimaryTop, "520");
  EXPECT_EQ(Blues(font, 0)[5], 520);
  EXPECT_EQ(Blues(font, 1)[5], 515);
  // The commit puts the new zone in its place in both masters.
  ASSERT_TRUE(dialog->CommitPage());
  // The new zone sorts in before 700, 715 in both masters, each master keeping its own top.
  EXPECT_EQ(Blues(font, 0), (std::vector<int32_t>{-15, 0, 500, 520, 700, 715}));
  EXPECT_EQ(Blues(font, 1), (std::vector<int32_t>{-5, 10, 500, 515, 710, 725}));
}

// Each pair bottom first and the pairs in order, in every master; zones
// that overlap or touch, in any master, are refused naming the zone.
TEST_F(ZonesPage, CommitOrdersEveryMasterAndRefusesOverlaps) {
  // refused is only the start of the expected message, since the rest names the master.
  struct Case {
    const char* name;
    std::vector<int32_t> master0, master1, others;
    std::vector<int32_t> want0, want1;
    const char* refused;  // the message's start, or null
  };
  // In the touching case zone 1 ends at 0, where zone 2 begins, so a shared edge counts as
  // overlap; in the second-master case 500..535 reaches into 530..545.
  const Case cases[] = {
      {"pair typed top first", {20, -10, 500, 515}, {30, 0, 510, 525}, {}, {-10, 20, 500, 515}, {0, 30, 510, 525},
       nullptr},
      {"pairs out of order", {500, 515, -10, 0}, {505, 520, -5, 5}, {}, {-10, 0, 500, 515}, {-5, 5, 505, 520},
       nullptr},
      {"overlap in the second master only",
       {-10, 0, 500, 515, 530, 545},
       {-10, 0, 500, 535, 530, 545},
       {},
       {},
       {},
       "Primary zone 3 (530, 545) of master"},
      {"zones that touch", {-10, 0, 0, 15}, {-10, 0, 20, 35}, {}, {}, {}, "Primary zone 2 (0, 15) of master"},
      {"secondary overlapping the baseline zone",
       {-10, 0, 500, 515},
       {-10, 0, 500, 515},
       {-200, -10},
       {},
       {},
       "Primary zone 1 (-10, 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh font list for each case, so the case's font is index 0 again for Open(0).
    owned.clear();
    frame.fonts.clear();
    FONT& font = AddZonedFont(2, c.master0, c.others);
    // Writes the case's master 1 values over the offsets AddZonedFont gave.
    for (size_t i = 0; i < c.master1.size(); i++) font.hinting_sets.masters[1].blue_values[i] = c.master1[i];
    for (size_t i = 0; i < c.others.size(); i++) font.hinting_sets.masters[1].other_blues[i] = c.others[i];
    const std::string before = NativeBytes(font);
    Open(0);
    auto& page = Show<CTTO_Zones>(kZonesRow);
    // A refused commit shows one message box; the scripted IDOK closes it, and clearing first
    // drops answers left unused by an earlier case.
    ClearModalRequests();
    AnswerNextModal(IDOK);
    const bool committed = dialog->CommitPage();
    const std::vector<std::string> shown = TakeMessages();
    if (c.refused == nullptr) {
      ASSERT_TRUE(committed);
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(Blues(font, 0), c.want0);
      EXPECT_EQ(Blues(font, 1), c.want1);
    } else {
      EXPECT_FALSE(committed);
      ASSERT_EQ(shown.size(), 1u);
      // rfind with position 0 matches only at the start, which tests for a prefix.
      EXPECT_EQ(shown[0].rfind(c.refused, 0), 0u) << shown[0];
      EXPECT_EQ(NativeBytes(font), before);  // nothing stored
      // After a refusal, focus goes to the primary list.
      EXPECT_EQ(::GetFocus(), page.GetDlgItem(CTTO_Zones::kPrimaryList)->GetSafeHwnd());
    }
    // Cancel and reset the dialog so the next case opens a new one.
    Press(IDCANCEL);
    dialog->Finish(IDCANCEL);
    dialog.reset();
  }
}

// Each zone field takes text that is no number in turn; the commit is refused and the message
// starts with the field's name.
TEST_F(ZonesPage, ZoneFieldsRefuseText) {
  struct Case {
    int32_t field;
    const char* named;
  };
  const Case cases[] = {{CTTO_Zones::kPrimaryBottom, "Primary zone bottom"},
                        {CTTO_Zones::kPrimaryTop, "Primary zone top"},
                        {CTTO_Zones::kSecondaryBottom, "Secondary zone bottom"},
                        {CTTO_Zones::kSecondaryTop, "Secondary zone top"}};
  AddZonedFont(1, {-15, 0}, {-220, -200});
  Open(0);
  auto& page = Show<CTTO_Zones>(kZonesRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const std::string old = Get(page, c.field);
    Set(page, c.field, "low");
    ClearModalRequests();
    AnswerNextModal(IDOK);
    EXPECT_FALSE(dialog->CommitPage());
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.named, 0), 0u) << shown[0];
    // Puts the old value back so that the next case has only its own field wrong.
    Set(page, c.field, old);
  }
}

// Choosing the family set empties the list and turns the Auto button into a copy of the local
// zones.
TEST_F(ZonesPage, AutoZonesLocalAndFamily) {
  FONT& font = AddZonedFont(2, {-12, 0, 480, 492}, {-210, -200});
  Open(0);
  auto& page = Show<CTTO_Zones>(kZonesRow);
  Set(page, CTTO_Zones::kFamily, "1");
  EXPECT_EQ(Get(page, CTTO_Zones::kAuto), "Copy &zones");
  EXPECT_TRUE(Rows(page, CTTO_Zones::kPrimaryList).empty());
  Click(page, CTTO_Zones::kAuto);
  EXPECT_EQ(Rows(page, CTTO_Zones::kPrimaryList), (std::vector<std::string>{"-12, 0", "480, 492"}));
  // Four family values and two family other values, copied from the local set; master 1 gets 480 +
  // 10 = 490.
  EXPECT_EQ(font.info.family_blues_num, 4);
  EXPECT_EQ(font.info.family_other_blues_num, 2);
  EXPECT_EQ(font.hinting_sets.masters[1].family_blues[2], 490);
  // The local set, measured from a font without reference glyphs.
  Set(page, CTTO_Zones::kLocal, "1");
  EXPECT_EQ(Get(page, CTTO_Zones::kAuto), "Auto &zones");
  Click(page, CTTO_Zones::kAuto);
  // Auto on this font measures a single zone at 0, 0 and no secondary zones.
  EXPECT_EQ(Rows(page, CTTO_Zones::kPrimaryList), std::vector<std::string>{"0, 0"});
  EXPECT_TRUE(Rows(page, CTTO_Zones::kSecondaryList).empty());
}

// CopyFromFont returns 1 both when it refuses and when it copies, so the stored zones tell the
// cases apart.
TEST_F(ZonesPage, CopyFromAFontOfOtherMastersIsRefused) {
  FONT& font = AddZonedFont(1, {-15, 0});
  FONT& two = AddZonedFont(2, {-20, 0, 500, 510});
  FONT& one = AddZonedFont(1, {-30, 0, 600, 610}, {-250, -240});
  Open(0);
  auto& page = Show<CTTO_Zones>(kZonesRow);
  ClearModalRequests();
  AnswerNextModal(IDOK);
  EXPECT_EQ(page.CopyFromFont(&two, 1), 1);
  const std::vector<std::string> shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "It is not possible to copy zones data between fonts that have different number of masters");
  EXPECT_EQ(Blues(font, 0), (std::vector<int32_t>{-15, 0}));
  // A source of one master replaces the primary and the secondary zones.
  EXPECT_EQ(page.CopyFromFont(&one, 1), 1);
  EXPECT_EQ(Blues(font, 0), (std::vector<int32_t>{-30, 0, 600, 610}));
  EXPECT_EQ(Rows(page, CTTO_Zones::kSecondaryList), std::vector<std::string>{"-250, -240"});
}

// Copy Family Zones lists the fonts that can take them and hands them
// over; Cancel of Font Info takes them back.
TEST_F(ZonesPage, CopyFamilyZonesIntoOtherFonts) {
  // The font indices are 0 for source, 1 for single, 2 for the four-master font and 3 for twin.
  FONT& source = AddZonedFont(2, {-15, 0});
  FONT& single = AddZonedFont(1, {-15, 0});
  AddZonedFont(4, {-15, 0});  // four masters: not listed
  FONT& twin = AddZonedFont(2, {-15, 0});
  StrAssign(&single.info.font_name, "Single-Regular");
  source.info.family_blues_num = 2;
  source.info.family_other_blues_num = 0;
  source.hinting_sets.masters[0].family_blues[0] = -20;
  source.hinting_sets.masters[0].family_blues[1] = 0;
  source.hinting_sets.masters[1].family_blues[0] = -40;
  source.hinting_sets.masters[1].family_blues[1] = 20;
  // An even weight vector gives a one-master font the source's midpoint: (-20 + -40) / 2 = -30 and
  // (0 + 20) / 2 = 10.
  source.info.weight_vector.x[0] = source.info.weight_vector.y[0] = 0.5;
  source.info.weight_vector.x[1] = source.info.weight_vector.y[1] = 0.5;
  const std::string singleBefore = NativeBytes(single);
  Open(0);
  auto& page = Show<CTTO_Zones>(kZonesRow);
  // The Copy Family Zones dialog that the click opens is answered with Check All and OK.
  AnswerDialog(CCopyFamilyZonesDlg::kTemplate, IDOK, {{CCopyFamilyZonesDlg::kCheckAll, "1"}});
  Click(page, CTTO_Zones::kCopyFamily);
  EXPECT_EQ(single.info.family_blues_num, 2);
  EXPECT_EQ(single.hinting_sets.masters[0].family_blues[0], -30);  // the source's instance
  EXPECT_EQ(single.hinting_sets.masters[0].family_blues[1], 10);
  // A font of the same masters takes them master by master.
  EXPECT_EQ(twin.info.family_blues_num, 2);
  EXPECT_EQ(twin.hinting_sets.masters[1].family_blues[0], -40);
  // Only fonts 1 and 3 change; the four-master font is skipped.
  EXPECT_EQ(ChangedFonts(), (std::vector<WPARAM>{1, 3}));
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  // Cancel of Font Info takes the copied zones back from the other fonts too.
  EXPECT_EQ(NativeBytes(single), singleBefore);
  EXPECT_EQ(single.modified, 0);

  // Opens the same dialog modelessly to look at its list: one row per font that can take the
  // zones.
  CCopyFamilyZonesDlg ask(&frame);
  ask.m_source = &source;
  ASSERT_TRUE(ask.Create(CCopyFamilyZonesDlg::kTemplate, &frame));
  auto* list = ask.Control<CListBox>(CCopyFamilyZonesDlg::kList);
  ASSERT_EQ(list->GetCount(), 2);
  std::string text;
  list->GetText(0, &text);
  // Each row shows the font's name after a leading blank.
  EXPECT_EQ(text, " Single-Regular");
  // Item data is the font's index in frame.fonts: twin is 3.
  EXPECT_EQ(list->GetItemData(1), 3u);
  // OK is enabled only once a font is checked, and Check All is disabled once every font is.
  EXPECT_FALSE(::IsWindowEnabled(ask.GetDlgItem(IDOK)->GetSafeHwnd()));
  ask.Control<CButton>(CCopyFamilyZonesDlg::kCheckAll)->Click();
  EXPECT_TRUE(::IsWindowEnabled(ask.GetDlgItem(IDOK)->GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowEnabled(ask.GetDlgItem(CCopyFamilyZonesDlg::kCheckAll)->GetSafeHwnd()));
  ask.Control<CButton>(IDOK)->Click();
  // m_result holds the indices of the checked fonts.
  EXPECT_EQ(ask.m_result, (std::vector<int32_t>{1, 3}));
  ask.DestroyWindow();
}

// Choosing another master first stores the edited pair in the old master, bottom first.
TEST_F(ZonesPage, MasterChoiceStoresTheOldMasterInOrder) {
  FONT& font = AddZonedFont(2, {-15, 0, 500, 515});
  Open(0);
  auto& page = Show<CTTO_Zones>(kZonesRow);
  Set(page, CTTO_Zones::kPrimaryBottom, "20");
  Set(page, CTTO_Zones::kPrimaryTop, "-10");
  // The master combo is set by the name of master 1.
  Set(page, CTTO_Zones::kMaster, font.design_space->masters[1].name);
  EXPECT_EQ(page.m_master, 1);
  EXPECT_EQ(Blues(font, 0), (std::vector<int32_t>{-10, 20, 500, 515}));
  // The lists now show master 1 values, offset by 10.
  EXPECT_EQ(Rows(page, CTTO_Zones::kPrimaryList), (std::vector<std::string>{"-5, 10", "510, 525"}));
}

}  // namespace

namespace {

// The dialog with its tree on the zones page of a two-master font, pixel
// for pixel.
TEST_F(ZonesPage, DialogOnTheZonesPageMatchesItsGolden) {
  QApplication::setCursorFlashTime(0);  // the caret shows steadily
  AddZonedFont(2, {-15, 0, 480, 495, 700, 715}, {-220, -205});
  Open(0);
  Show<CTTO_Zones>(kZonesRow);
  dialog->ShowWindow(SW_SHOW);
  host_test::RunUntilIdle();
  // Compares a grab of the whole dialog, pixel for pixel, with the stored image.
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(dialog->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/font_info_zones.png"));
}

}  // namespace
