// The classification and terms pages: PANOSE digits typed or chosen by
// name with the fixed-pitch rule, the IBM class and the linked PCL, VP and
// Windows family numbers, the licence with its guarded link, and the
// embedding rights with the default choice that Cancel takes back.
#include "dialogs/fontinfo/font_info_classes.h"
#include "model/options/options.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerNextModal;

// Row numbers that Show uses to reach a page of the font information dialog, one for each page
// these tests open.
constexpr int32_t kEmbeddingRow = 4;
constexpr int32_t kLicenseRow = 6;
constexpr int32_t kPanoseRow = 9;
constexpr int32_t kIbmRow = 10;

// Saves and restores the global embedding option around each test, because the embedding tests
// write GlobalOptions().EmbeddingType and a later test would otherwise start from that value.
class ClassPages : public FontInfo {
 protected:
  void SetUp() override {
    FontInfo::SetUp();
    savedEmbedding_ = GlobalOptions().EmbeddingType;
  }
  void TearDown() override {
    GlobalOptions().EmbeddingType = savedEmbedding_;
    FontInfo::TearDown();
  }
  // Counts the entries in a page's combo box, so a test can check how many names a PANOSE list
  // offers.
  static int32_t Count(CDialog& page, int32_t id) { return page.Control<CComboBox>(id)->GetCount(); }
  int32_t savedEmbedding_ = 0;
};

// ---- PANOSE ----

TEST(FontInfoPanose, FixedPitchFollowsEachKindsMonospacedDigit) {
  struct Case {
    int32_t kind, fourth, fixed;
  };
  // Each case is kind digit, fourth digit and expected fixed pitch. Kinds 2 and 4 are monospaced
  // with 9 in the fourth digit and kinds 3 and 5 with 3. The swapped pairs and kinds 0 and 6 give
  // 0.
  const Case cases[] = {{2, 9, 1}, {3, 3, 1}, {4, 9, 1}, {5, 3, 1}, {3, 9, 0}, {2, 3, 0}, {0, 9, 0}, {6, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.fourth);
    // Only digits 0 and 3 are given; the aggregate initialiser leaves the other eight at zero.
    int32_t digits[10] = {c.kind, 0, 0, c.fourth};
    EXPECT_EQ(PanoseIsFixedPitch(digits), c.fixed);
  }
  // Latin Symbol's Weight and "AR && Contrast" digits have no named values.
  EXPECT_EQ(PanoseValueNameCount(5, 1), 0);
  EXPECT_EQ(PanoseValueNameCount(5, 3), 0);
  EXPECT_STREQ(PanoseValueName(2, 2, 9), "Monospaced");
  EXPECT_STREQ(PanoseValueName(4, 0, 12), "Montage");
  EXPECT_EQ(PanoseDigitNameCount(1), 0);
}

TEST_F(ClassPages, PanoseNamedValuesAndFixedPitch) {
  AddFonts(1);
  FONT& font = *owned[0];
  // All digits start at zero and fixed pitch is off, so a fixed pitch of 1 later can only come
  // from choosing Monospaced.
  std::memset(font.info.panose, 0, 10);
  font.info.is_fixed_pitch = 0;
  Open(0);
  auto& page = Show<CTTO_IdentPanose>(kPanoseRow);
  // Kinds 0, 1 and above 5: no names, the lists disabled, the digits kept.
  for (const char* kind : {"0", "1", "7"}) {
    SCOPED_TRACE(kind);
    Set(page, CTTO_IdentPanose::kFirstDigit, kind);
    EXPECT_EQ(Count(page, CTTO_IdentPanose::kRecord), 0);
    EXPECT_EQ(Count(page, CTTO_IdentPanose::kValue), 0);
    EXPECT_FALSE(Enabled(page, CTTO_IdentPanose::kRecord));
    EXPECT_FALSE(Enabled(page, CTTO_IdentPanose::kValue));
  }
  // A digit typed while the kind has no names must still be stored, as the commit then shows for
  // the tenth digit.
  Set(page, CTTO_IdentPanose::kFirstDigit + 9, "4");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.info.panose[0], 7);
  EXPECT_EQ(font.info.panose[9], 4);

  // Choosing the family by name writes its kind, 2, into the first digit and fills the record list
  // with nine entries.
  Set(page, CTTO_IdentPanose::kFamily, "Latin Text");
  EXPECT_TRUE(Enabled(page, CTTO_IdentPanose::kRecord));
  EXPECT_EQ(Get(page, CTTO_IdentPanose::kFirstDigit), "2");
  EXPECT_EQ(Count(page, CTTO_IdentPanose::kRecord), 9);
  Set(page, CTTO_IdentPanose::kRecord, "Proportion");
  EXPECT_EQ(Count(page, CTTO_IdentPanose::kValue), 10);  // "Any", "No Fit" and eight names
  Set(page, CTTO_IdentPanose::kValue, "Monospaced");
  // Choosing Monospaced writes 9 into the fourth digit; with kind 2 that makes the commit set
  // is_fixed_pitch, as PanoseIsFixedPitch does.
  EXPECT_EQ(Get(page, CTTO_IdentPanose::kFirstDigit + 3), "9");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.info.panose[3], 9);
  EXPECT_EQ(font.info.is_fixed_pitch, 1);
  // Hand-written with 9 in the fourth digit is not monospaced.
  Set(page, CTTO_IdentPanose::kFamily, "Latin Hand Written");
  // The fourth digit keeps its 9, but kind 3 is monospaced only with 3 there, so the commit clears
  // is_fixed_pitch.
  EXPECT_EQ(Get(page, CTTO_IdentPanose::kRecord), "Tool Kind");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.info.panose[0], 3);
  EXPECT_EQ(font.info.is_fixed_pitch, 0);
  // Latin Symbol's Weight offers only "Any" and "No Fit".
  Set(page, CTTO_IdentPanose::kFamily, "Latin Symbol ");
  Set(page, CTTO_IdentPanose::kRecord, "Weight");
  EXPECT_EQ(Count(page, CTTO_IdentPanose::kValue), 2);
}

TEST_F(ClassPages, PanoseDigitsRefusedNamingTheField) {
  struct Case {
    int32_t digit;
    const char* value;
  };
  // Each case is a digit number from 1 to 10 and a text to refuse: too large, negative, not a
  // number, and empty.
  const Case cases[] = {{4, "21"}, {1, "-1"}, {10, "x"}, {7, ""}};
  AddFonts(1);
  FONT& font = *owned[0];
  // The ten digits are copied as raw bytes, so the final check proves that no refused value
  // reached the font.
  const std::string before(reinterpret_cast<const char*>(font.info.panose), 10);
  Open(0);
  auto& page = Show<CTTO_IdentPanose>(kPanoseRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digit);
    // Digit n lives in edit control kFirstDigit + n - 1.
    const int32_t id = CTTO_IdentPanose::kFirstDigit + c.digit - 1;
    const std::string old = Get(page, id);
    ClearModalRequests();
    Set(page, id, c.value);
    // Named at once, as typed, and again by the commit.
    const std::string named = "PANOSE number " + std::to_string(c.digit) + ":";
    std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    // rfind(named, 0) == 0 holds only when the message begins with the field's name.
    EXPECT_EQ(shown[0].rfind(named, 0), 0u) << shown[0];
    shown = Commit(false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(named, 0), 0u) << shown[0];
    // After a refused commit, focus must return to the field that was refused.
    EXPECT_EQ(::GetFocus(), page.GetDlgItem(id)->GetSafeHwnd());
    // Putting back the old text leaves the page valid for the next case; TakeMessages discards
    // anything shown meanwhile.
    Set(page, id, old);
    TakeMessages();
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(font.info.panose), 10), before);
  // 20 is accepted where 21 was refused, which pins the upper bound of a digit.
  Set(page, CTTO_IdentPanose::kFirstDigit + 3, "20");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.info.panose[3], 20);
}

// Auto writes the font at once; Cancel puts the digits back, and the
// font's mark stays as it was.
TEST_F(ClassPages, PanoseAutoChangesTheFontAndCancelRestoresIt) {
  AddFonts(1);
  FONT& font = *owned[0];
  std::memset(font.info.panose, 0, 10);
  font.info.panose[0] = 4;
  // The font's bytes are taken before Auto so Cancel can be checked byte for byte.
  const std::string before = NativeBytes(font);
  Open(0);
  auto& page = Show<CTTO_IdentPanose>(kPanoseRow);
  // Auto writes the font before any commit: kind 4 becomes 2 at once.
  page.Control<CButton>(CTTO_IdentPanose::kAuto)->Click();
  EXPECT_EQ(font.info.panose[0], 2);
  EXPECT_EQ(Get(page, CTTO_IdentPanose::kFirstDigit), "2");
  EXPECT_EQ(Get(page, CTTO_IdentPanose::kFamily), "Latin Text");
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  EXPECT_EQ(font.info.panose[0], 4);
  EXPECT_EQ(NativeBytes(font), before);
  EXPECT_EQ(font.modified, 0);
}

// ---- IBM and MS ----

TEST(FontInfoIbm, Tables) {
  // Pinning the table sizes makes a lost or duplicated entry fail here.
  EXPECT_EQ(FamilyClassCount(), 69);
  EXPECT_EQ(PclFaceCount(), 138);
  EXPECT_EQ(VpFaceCount(), 87);
  EXPECT_STREQ(PclFaceAt(FindPclFace(4)).name, "Helvetica");
  EXPECT_STREQ(VpFaceAt(FindVpFace(2)).name, "Swiss");
  EXPECT_EQ(FindPclFace(12345), -1);
}

TEST_F(ClassPages, IbmNewFontShowsUndefined) {
  AddFonts(1);
  // A new font's ids of -1 show as Undefined in both lists and as -1 in both number fields.
  owned[0]->info.pcl_id = -1;
  owned[0]->info.vp_id = -1;
  Open(0);
  auto& page = Show<CTTO_IdentIBM>(kIbmRow);
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kPclList), "Undefined");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpList), "Undefined");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kPclId), "-1");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpId), "-1");
}

TEST_F(ClassPages, IbmLinkedNumbers) {
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& page = Show<CTTO_IdentIBM>(kIbmRow);
  // With linking on, a PCL choice also fills the VP and MS fields.
  Set(page, CTTO_IdentIBM::kLink, "1");
  Set(page, CTTO_IdentIBM::kPclList, "Helvetica");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kPclId), "4");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpList), "Swiss");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpId), "2");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kMsId), "Swiss");
  // Amelia, PCL 58, has no VP face, so the VP number becomes 0 and its list is cleared.
  Set(page, CTTO_IdentIBM::kPclList, "Amelia");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kPclId), "58");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpId), "0");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpList), "");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kMsId), "Decorative");
  // A number the table lacks clears the selection and changes nothing else.
  Set(page, CTTO_IdentIBM::kPclId, "999");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kPclList), "");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpId), "0");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kMsId), "Decorative");
  // Typing a VP number links the other way.
  Set(page, CTTO_IdentIBM::kVpId, "14");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpList), "Dutch");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kPclId), "5");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kPclList), "Times");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.info.pcl_id, 5);
  EXPECT_EQ(font.info.vp_id, 14);
  // The MS family is stored as its number; 1 is the Roman shown below.
  EXPECT_EQ(font.info.ms_id, 1);
  // Without linking a choice sets its own number only.
  Set(page, CTTO_IdentIBM::kLink, "0");
  Set(page, CTTO_IdentIBM::kPclList, "Courier");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kVpId), "14");
  // Roman is still the MS family from the linked Times choice, so the unlinked Courier choice left
  // it alone.
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kMsId), "Roman");
}

TEST_F(ClassPages, IbmClassAndSubclass) {
  AddFonts(1);
  FONT& font = *owned[0];
  // The class is in the high byte and the subclass in the low byte: 3 * 256 + 2 = 770 is class 3,
  // subclass 2.
  font.ttinfo.os2_s_family_class = 3 * 256 + 2;
  Open(0);
  auto& page = Show<CTTO_IdentIBM>(kIbmRow);
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kClass), "Modern Serifs");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kSubclass), "Script");
  Set(page, CTTO_IdentIBM::kClass, "Sans Serif");
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kSubclass), "Humanist");  // subclass 2 stays
  Set(page, CTTO_IdentIBM::kClass, "Freeform Serifs");
  // The shown subclass is No Classification here, unlike the earlier change to Sans Serif, which
  // kept subclass 2.
  EXPECT_EQ(Get(page, CTTO_IdentIBM::kSubclass), "No Classification");
  Set(page, CTTO_IdentIBM::kClass, "Sans Serif");
  Set(page, CTTO_IdentIBM::kSubclass, "Neo-grotesque Gothic");
  ASSERT_TRUE(Commit(true).empty());
  // 2053 = 8 * 256 + 5: class 8 is Sans Serif and subclass 5 is Neo-grotesque Gothic.
  EXPECT_EQ(font.ttinfo.os2_s_family_class, 2053);
  // Refused numbers name their field; nothing is stored.
  struct Case {
    int32_t field;
    const char* value;
    const char* named;
  };
  // The last value is beyond the 32-bit range, so it is refused like text that is not a number.
  const Case cases[] = {{CTTO_IdentIBM::kPclId, "abc", "PCL ID:"},
                        {CTTO_IdentIBM::kVpId, "", "VP ID:"},
                        {CTTO_IdentIBM::kPclId, "99999999999", "PCL ID:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ExpectRefused(page, c.field, c.value, c.named);
  }
}

// ---- Licence and embedding ----

TEST_F(ClassPages, LicenseStoredAndOnlyWebAddressesOpened) {
  AddFonts(1);
  FONT& font = *owned[0];
  // Starting with stored text checks that the page shows the licence already held by the font.
  StrAssign(&font.info.license, "Old terms");
  Open(0);
  auto& page = Show<CTTO_License>(kLicenseRow);
  EXPECT_EQ(Get(page, CTTO_License::kText), "Old terms");
  Set(page, CTTO_License::kText, "Line one\r\nLine two");
  Set(page, CTTO_License::kUrl, "https://example.org/licence");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_STREQ(font.info.license, "Line one\r\nLine two");
  EXPECT_STREQ(font.info.license_url, "https://example.org/licence");
  // Empty fields are stored as null pointers, not as empty strings.
  Set(page, CTTO_License::kText, "");
  Set(page, CTTO_License::kUrl, "");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.info.license, nullptr);
  EXPECT_EQ(font.info.license_url, nullptr);
  // An address from imported data that is no web address is named, not
  // opened.
  for (const char* unsafe : {"file:///etc/passwd", "-oProxyCommand=x", "javascript:alert(1)", ""}) {
    SCOPED_TRACE(unsafe);
    Set(page, CTTO_License::kUrl, unsafe);
    ClearModalRequests();
    // Open is clicked for each address, the empty one included, and each click must show one
    // message naming the allowed schemes.
    page.Control<CButton>(CTTO_License::kOpen)->Click();
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("http and https"), std::string::npos) << shown[0];
  }
}

TEST_F(ClassPages, EmbeddingShownAndStored) {
  struct Case {
    int32_t fsType;
    const char* level;
    const char* subsetting;
    const char* bitmapOnly;
  };
  // The fsType bits follow the OpenType OS/2 table: 0x0002 restricted, 0x0004 preview and print,
  // 0x0008 editable, 0x0100 no subsetting, 0x0200 bitmap only. So 0x0302 shows Subsetting
  // unchecked and Bitmap Only checked.
  const Case cases[] = {
      {0x000C, "Editing of the document is allowed", "1", "0"},
      {0x0000, "Everything is allowed (installable mode)", "1", "0"},
      {0x0302, "Embedding of this font is not allowed", "0", "1"},
      {0x0004, "Only printing and previewing of the document is allowed (read-only)", "1", "0"},
  };
  AddFonts(1);
  FONT& font = *owned[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fsType);
    font.ttinfo.os2_fs_type = c.fsType;
    Open(0);
    auto& page = Show<CTTO_Embedding>(kEmbeddingRow);
    EXPECT_EQ(Get(page, CTTO_Embedding::kLevel), c.level);
    EXPECT_EQ(Checked(page, CTTO_Embedding::kSubsetting), c.subsetting);
    EXPECT_EQ(Checked(page, CTTO_Embedding::kBitmapOnly), c.bitmapOnly);
    ASSERT_TRUE(Commit(true).empty());
    // Stored back as shown: 0x000C becomes 8 (the editable level alone).
    EXPECT_EQ(font.ttinfo.os2_fs_type, c.fsType == 0x000C ? 8 : c.fsType);
    // The dialog and the remembered page row are reset, so the next case opens a new dialog on the
    // font's new fsType.
    dialog.reset();
    CTrueTypeDlg::LastPageRow() = 0;
  }
}

TEST_F(ClassPages, EmbeddingDefaultChoiceIsTakenBackByCancel) {
  for (int32_t answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    // The option is set to 4 in each round, so both answers start from the same value.
    GlobalOptions().EmbeddingType = 4;
    // Dropping the fonts gives each round a new font whose fsType starts at 0.
    owned.clear();
    frame.fonts.clear();
    AddFonts(1);
    FONT& font = *owned[0];
    font.ttinfo.os2_fs_type = 0;
    Open(0);
    auto& page = Show<CTTO_Embedding>(kEmbeddingRow);
    Set(page, CTTO_Embedding::kLevel, "Editing of the document is allowed");
    Set(page, CTTO_Embedding::kSubsetting, "0");
    ASSERT_TRUE(Commit(true).empty());
    EXPECT_EQ(GlobalOptions().EmbeddingType, 4);  // not without the choice
    Set(page, CTTO_Embedding::kDefault, "1");
    ASSERT_TRUE(Commit(true).empty());
    // 0x0108 is the editable bit 8 plus the no-subsetting bit 0x0100 from unchecking Subsetting.
    EXPECT_EQ(font.ttinfo.os2_fs_type, 0x0108);
    // With Default checked, the commit writes the chosen level, 8, into the global option at once.
    EXPECT_EQ(GlobalOptions().EmbeddingType, 8);
    Press(answer);
    dialog->Finish(answer);
    // Cancel puts back both the option, 4, and the font's fsType, 0; OK keeps 8 and 0x0108.
    EXPECT_EQ(GlobalOptions().EmbeddingType, answer == IDOK ? 8 : 4);
    EXPECT_EQ(font.ttinfo.os2_fs_type, answer == IDOK ? 0x0108 : 0);
    dialog.reset();
  }
}

}  // namespace
