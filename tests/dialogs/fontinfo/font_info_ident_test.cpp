// The identification page: unique IDs, XUID, vendor code with its registry
// link, creation dates past 2040, and the default vendor that Cancel takes
// back.
#include <cstring>
#include <ctime>

#include "dialogs/fontinfo/font_info_ident.h"
#include "model/font/mac_date.h"
#include "model/options/options.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;

// The row that Show uses to bring up the identification page; the metrics tests use rows 12, 13
// and 14 for their pages.
constexpr int32_t kIdentRow = 8;

// The parser drops lines starting with % or <!--, blank lines, and a seven-letter code such as
// TOOLONG. It splits code from name at a space or a tab and strips the trailing \r. A code on its
// own line ("X") gives an entry with an empty name, so three entries remain.
TEST(FontInfoIdent, VendorListAndRegistryAddress) {
  const auto vendors = ParseVendorList(
      "% comment\n<!-- markup\n\nADBE Adobe\r\nTOOLONG Skipped\nB&H\tBigelow and Holmes\nX\n");
  ASSERT_EQ(vendors.size(), 3u);
  EXPECT_EQ(vendors[0].code, "ADBE");
  EXPECT_EQ(vendors[0].name, "Adobe");
  EXPECT_EQ(vendors[1].code, "B&H");
  EXPECT_EQ(vendors[1].name, "Bigelow and Holmes");
  EXPECT_EQ(vendors[2].name, "");
  struct Case {
    const char* code;
    const char* query;
  };
  // After VID= the code is percent-encoded: & becomes %26, a space %20, and ? # / become %3F %23
  // %2F, while letters pass unchanged.
  const Case cases[] = {{"ADBE", "ADBE"}, {"B&H", "B%26H"}, {"a b", "a%20b"}, {"?#/", "%3F%23%2F"}};
  for (const Case& c : cases) {
    const std::string address = VendorPageAddress(c.code);
    EXPECT_EQ(address.substr(address.find("VID=") + 4), c.query) << c.code;
    EXPECT_EQ(address.rfind("https://", 0), 0u);
  }
}

// Tokens split at spaces, commas and semicolons. A token that is not a number still counts ("x 5 6
// y" gives 4) but leaves its slot as it was. Twenty-five numbers stop at twenty, the size of the
// array.
TEST(FontInfoIdent, XuidTokens) {
  struct Case {
    const char* text;
    int32_t count;
    int32_t first, fourth;
  };
  const Case cases[] = {
      {"1 2,3;4", 4, 1, 4},
      {"", 0, 7, 7},
      {"x 5 6 y", 4, 7, 7},  // a token that is no number keeps its place's value
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25", 20, 1, 4},
  };
  for (const Case& c : cases) {
    int32_t values[20];
    // Prefilling with 7 makes any slot the parser did not write show up as 7.
    std::fill(values, values + 20, 7);
    EXPECT_EQ(ParseXuid(c.text, values), c.count) << c.text;
    EXPECT_EQ(values[0], c.first) << c.text;
    EXPECT_EQ(values[3], c.fourth) << c.text;
  }
}

// GlobalOptions().VendorCode outlives a single test and the tests below change it, so it is saved
// in SetUp and written back in TearDown.
class IdentPage : public FontInfo {
 protected:
  void SetUp() override {
    FontInfo::SetUp();
    savedVendor_ = GlobalOptions().VendorCode;
  }
  void TearDown() override {
    // snprintf with the array's size truncates and terminates the copy even if the saved code were
    // longer.
    std::snprintf(GlobalOptions().VendorCode, sizeof GlobalOptions().VendorCode, "%s", savedVendor_.c_str());
    FontInfo::TearDown();
  }
  std::string savedVendor_;
};

// A unique ID of -1 shows as an empty field, and the space-padded vendor "XY  " shows as "XY". The
// two XUID values show joined by one space.
TEST_F(IdentPage, FieldsShownAndStored) {
  AddFonts(1);
  FONT& font = *owned[0];
  font.info.unique_id = -1;
  std::memcpy(font.info.vendor, "XY  ", 4);
  font.info.xuid_num = 2;
  font.info.xuid[0] = 6;
  font.info.xuid[1] = 4000000;
  Open(0);
  auto& page = Show<CTTO_Ident>(kIdentRow);
  EXPECT_EQ(Get(page, CTTO_Ident::kUid), "");
  EXPECT_EQ(Get(page, CTTO_Ident::kVendor), "XY");
  EXPECT_EQ(Get(page, CTTO_Ident::kXuid), "6 4000000");
  Set(page, CTTO_Ident::kVendor, "AB");
  Set(page, CTTO_Ident::kUid, "4123456");
  Set(page, CTTO_Ident::kXuid, "1 2,3;4");
  ASSERT_TRUE(dialog->CommitPage());
  // A short vendor code is stored padded with NUL bytes to four, not with spaces.
  EXPECT_EQ(std::string(font.info.vendor, 4), std::string("AB\0\0", 4));
  EXPECT_EQ(font.info.unique_id, 4123456);
  EXPECT_EQ(font.info.xuid_num, 4);
  EXPECT_EQ(font.info.xuid[3], 4);
  // "none" is not a number and stores -1, the value that shows as empty. The six-letter vendor
  // keeps only its first four bytes.
  Set(page, CTTO_Ident::kUid, "none");
  Set(page, CTTO_Ident::kVendor, "ABCDEF");
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_EQ(font.info.unique_id, -1);
  EXPECT_EQ(std::string(font.info.vendor, 4), "ABCD");
}

// The button joins the source with its spaces removed, the full name and the year with ": ". With
// no source the vendor takes its place, and with neither that part is dropped ("X: "). A year of 0
// leaves nothing after the last ": ".
TEST_F(IdentPage, BuiltUniqueId) {
  struct Case {
    const char* source;
    const char* vendor;
    const char* full;
    uint16_t year;
    const char* want;
  };
  const Case cases[] = {{"Acme Type", "", "Acme Sans Bold", 2004, "AcmeType: Acme Sans Bold: 2004"},
                        {nullptr, "", "X", 0, "X: "},
                        {nullptr, "QRV", "X", 1999, "QRV: X: 1999"}};
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& page = Show<CTTO_Ident>(kIdentRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    StrAssign(&font.info.source, c.source);
    StrAssign(&font.info.full_name, c.full);
    font.info.year = c.year;
    Set(page, CTTO_Ident::kVendor, c.vendor);
    page.Control<CButton>(CTTO_Ident::kAutoUid)->Click();
    EXPECT_EQ(Get(page, CTTO_Ident::kTtUid), c.want);
  }
}

// Dates after 2040 keep their high word; a date not touched stays as
// stored; OK without an edit marks nothing.
TEST_F(IdentPage, CreationDatesPast2040) {
  AddFonts(1);
  FONT& font = *owned[0];
  // Unix time 2500000000 plus the 1904-to-1970 offset exceeds 2^32, so the high word in
  // head_creation[1] is 1.
  MacDateFromTime(font.ttinfo.head_creation, 2500000000LL);  // 2049
  ASSERT_EQ(font.ttinfo.head_creation[1], 1);
  const int32_t stored[2] = {font.ttinfo.head_creation[0], font.ttinfo.head_creation[1]};
  Open(0);
  auto& page = Show<CTTO_Ident>(kIdentRow);
  // Press and then Finish with IDOK runs the full OK path; with no field touched the stored pair
  // stays and the font is not marked modified.
  Press(IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(font.ttinfo.head_creation[0], stored[0]);
  EXPECT_EQ(font.ttinfo.head_creation[1], stored[1]);
  EXPECT_EQ(font.modified, 0);
  // The first dialog is destroyed before a fresh one opens on the same font.
  dialog.reset();
  Open(0);
  auto& again = Show<CTTO_Ident>(kIdentRow);
  // The result takes the day from kDate and the clock time from kTime, so the time part of kDate
  // and the day part of kTime do not matter: 2045-06-01 12:30:15.
  Set(again, CTTO_Ident::kDate, "2045-06-01 00:00:00");
  Set(again, CTTO_Ident::kTime, "2045-06-01 12:30:15");
  ASSERT_TRUE(dialog->CommitPage());
  std::tm want{};
  want.tm_year = 2045 - 1900;
  want.tm_mon = 5;
  want.tm_mday = 1;
  want.tm_hour = 12;
  want.tm_min = 30;
  want.tm_sec = 15;
  // tm_isdst of -1 lets mktime decide daylight saving, so the expected value is read as local
  // time.
  want.tm_isdst = -1;
  EXPECT_EQ(MacDateToTime(font.ttinfo.head_creation), int64_t(mktime(&want)));
  EXPECT_EQ(font.ttinfo.head_creation[1], 1);
  (void)page;
}

// The default starts as "quor". A vendor committed alone leaves it unchanged, while with kDefault
// checked the commit writes it at once. Cancel then brings back "quor" and OK keeps "ZZZ".
TEST_F(IdentPage, DefaultVendorIsTakenBackByCancel) {
  std::snprintf(GlobalOptions().VendorCode, sizeof GlobalOptions().VendorCode, "%s", "quor");
  for (int32_t answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    // Clearing both lists gives each pass a fresh single font.
    owned.clear();
    frame.fonts.clear();
    AddFonts(1);
    Open(0);
    auto& page = Show<CTTO_Ident>(kIdentRow);
    Set(page, CTTO_Ident::kVendor, "ZZZ");
    ASSERT_TRUE(dialog->CommitPage());
    EXPECT_STREQ(GlobalOptions().VendorCode, "quor");  // not without the choice
    Set(page, CTTO_Ident::kDefault, "1");
    ASSERT_TRUE(dialog->CommitPage());
    EXPECT_STREQ(GlobalOptions().VendorCode, "ZZZ");
    Press(answer);
    dialog->Finish(answer);
    EXPECT_STREQ(GlobalOptions().VendorCode, answer == IDOK ? "ZZZ" : "quor");
    dialog.reset();
  }
}

}  // namespace
