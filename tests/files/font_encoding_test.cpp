// A FONT reaching the application's encoding list and code pages: the
// shipped encodings of data/, a test encoding in a user folder, and the
// coverage of a code page by the font's glyphs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "files/name_table_file.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/base/strings.h"
#include "tests/files/data_test_support.h"

namespace {

class FontEncodings : public ::testing::Test {
 protected:
  TempDataFolders folders;
  NAMETABLE names;
  NAMETABLE* savedNames = nullptr;

  void SetUp() override {
    TempDataFolders::Set(GlobalOptions().ApplicationPathPC, std::string(QUORVIN_SOURCE_DIR) + "/data/");
    savedNames = CurrentNameTable();
    ASSERT_EQ(LoadNameTable(names, "STANDARD.NAM"), 1);
    SetCurrentNameTable(&names);
    InstallFontEncodingServices();
  }
  void TearDown() override {
    SetFontEncodingServices(nullptr);
    SetCurrentNameTable(savedNames);
    EncodingList().Clear();
    ClearCodePages();
  }
};

TEST_F(FontEncodings, SelectEncodingWithShippedEncodings) {
  // A test encoding in the user's folder, and one replacing a shipped file
  // of the same name and id.
  TempDataFolders::Write(folders.sharedUser, "encoding/test.enc",
                         "%%QUORVIN ENCODING: 5000; Test Encoding\r\nalpha 32\r\nbeta\r\nA 300\r\n");
  TempDataFolders::Write(folders.appUser, "encoding/mine.enc",
                         "%%QUORVIN ENCODING: 1001; Windows Western\r\nEuro 1\r\n");
  EncodingList().ScanDataFolders();

  FONT font(1);
  ASSERT_NE(nullptr, font.encoding);
  EXPECT_EQ(1, font.encoding_id);
  struct Slot {
    int32_t id;
    int32_t slot;
    const char* name;
    int32_t unicode;
  } slots[] = {
      {1, 128, "Adieresis", 0xC4},    {1, 219, "Euro", 0x20AC},   // Macintosh Roman
      {2, 39, "quoteright", 0x2019},  {2, 251, "germandbls", 0xDF},  // built in
      {1002, 138, "Scaron", 0x160},   {1003, 192, "uni0410", 0x410},
      {5000, 32, "alpha", 0x3B1},     {5000, 33, "beta", 0x3B2},
      {5000, 300, "A", 0x41},         {5000, 34, "_0034", -1},
      {1001, 1, "Euro", 0x20AC},      {1001, 128, "_0128", -1},  // the user's file wins
      {4242, 10, "_0010", -1},  // unknown: encoding 1 with filler names
  };
  for (const Slot& s : slots) {
    if (s.id != font.encoding_id) { EXPECT_EQ(1, font.SelectEncoding(s.id)) << s.id; }
    EXPECT_EQ(s.id, font.encoding_id);
    EXPECT_STREQ(s.name, font.encoding->GetName(s.slot)) << s.id << " " << s.slot;
    EXPECT_EQ(s.unicode, *font.encoding->unicodes.At(s.slot)) << s.id << " " << s.slot;
    int32_t found = -1;
    EXPECT_EQ(1, font.encoding->FindName(s.name, &found));
    EXPECT_EQ(s.slot, found);
  }
  EXPECT_EQ(0, font.SelectEncoding(4242));
  for (const std::string& w : DataFileWarnings()) ADD_FAILURE() << w;
}

TEST_F(FontEncodings, OwnEncodingSurvivesSwitching) {
  EncodingList().ScanDataFolders();
  FONT font(1);
  ASSERT_EQ(1, font.SelectEncoding(1001));
  // The font's own encoding: Windows Western with one slot renamed.
  StrAssign(font.encoding->names.At(128), "euro.alt");
  ASSERT_EQ(1, font.SelectEncoding(0));
  ASSERT_NE(nullptr, font.saved_encoding);
  EXPECT_STREQ("euro.alt", font.saved_encoding->GetName(128));
  ASSERT_EQ(1, font.SelectEncoding(1004));
  EXPECT_STREQ("Alpha", font.encoding->GetName(193));
  EXPECT_STREQ("euro.alt", font.saved_encoding->GetName(128));
  ASSERT_EQ(1, font.SelectEncoding(0));
  EXPECT_STREQ("euro.alt", font.encoding->GetName(128));
  EXPECT_STREQ("Adieresis", font.encoding->GetName(196));
  EXPECT_EQ(0xC4, *font.encoding->unicodes.At(196));
}

// The slots and Unicode values of two encodings, compared.
void ExpectSameEncoding(const ENCODING& want, const ENCODING& got, const char* what) {
  ASSERT_EQ(want.names.count, got.names.count) << what;
  ASSERT_EQ(want.unicodes.count, got.unicodes.count) << what;
  for (int32_t i = 0; i < want.names.count; ++i) {
    const char* a = want.names.data[i];
    const char* b = got.names.data[i];
    EXPECT_EQ(a == nullptr, b == nullptr) << what << " slot " << i;
    if (a != nullptr && b != nullptr) EXPECT_STREQ(a, b) << what << " slot " << i;
  }
  for (int32_t i = 0; i < want.unicodes.count; ++i) EXPECT_EQ(want.unicodes.data[i], got.unicodes.data[i]) << what << " slot " << i;
}

// Filling an encoding by id again gives what reading its file gives, with
// the glyph-name table in force at each fill.
TEST_F(FontEncodings, FillingAgainGivesWhatTheFileGives) {
  EncodingList().ScanDataFolders();
  std::string path;
  for (int32_t i = 0; i < EncodingList().items.count; ++i)
    if (EncodingList().items.data[i].id == 1001) path = EncodingList().items.data[i].path;
  ASSERT_FALSE(path.empty());
  for (NAMETABLE* table : {&names, static_cast<NAMETABLE*>(nullptr), &names}) {
    SetCurrentNameTable(table);
    ENCODING fresh, filled;
    fresh.Load(path.c_str());
    ASSERT_EQ(1, FillEncodingById(&filled, 1001, 0));
    ExpectSameEncoding(fresh, filled, table != nullptr ? "with names" : "without names");
  }
  for (const std::string& w : DataFileWarnings()) ADD_FAILURE() << w;
}

// An encoding file edited after a fill is read anew, even with its size and
// modification time as they were; its warnings come with every fill.
TEST_F(FontEncodings, AnEditedEncodingFileIsReadAgain) {
  const std::string before = "%%QUORVIN ENCODING: 5001; Edited\r\nalpha 32\r\nbeta -5\r\nA 300\r\n";
  const std::string after = "%%QUORVIN ENCODING: 5001; Edited\r\ngamma 32\r\nbeta -5\r\nB 300\r\n";
  ASSERT_EQ(before.size(), after.size());
  const std::string path = TempDataFolders::Write(folders.sharedUser, "encoding/edited.enc", before);
  struct stat written {};
  ASSERT_EQ(0, ::stat(path.c_str(), &written));
  // A file changed just now is never kept; wait until this one has settled.
  while (std::time(nullptr) - std::max<int64_t>(written.st_mtim.tv_sec, written.st_ctim.tv_sec) < 3)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EncodingList().ScanDataFolders();
  DataFileWarnings().clear();
  for (int round = 0; round < 2; ++round) {
    ENCODING filled;
    ASSERT_EQ(1, FillEncodingById(&filled, 5001, 0));
    EXPECT_STREQ("alpha", filled.GetName(32)) << round;
    EXPECT_STREQ("A", filled.GetName(300)) << round;
    EXPECT_EQ(0x41, filled.unicodes.data[300]) << round;
    // The negative slot is refused with a warning at each fill.
    EXPECT_EQ(size_t(round + 1), DataFileWarnings().size()) << round;
  }
  TempDataFolders::Write(folders.sharedUser, "encoding/edited.enc", after);
  const timespec times[2] = {written.st_atim, written.st_mtim};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
  ENCODING filled;
  ASSERT_EQ(1, FillEncodingById(&filled, 5001, 0));
  EXPECT_STREQ("gamma", filled.GetName(32));
  EXPECT_STREQ("B", filled.GetName(300));
  EXPECT_EQ(0x42, filled.unicodes.data[300]);
  DataFileWarnings().clear();
}

GLYPH* GlyphWith(std::initializer_list<int32_t> values) {
  GLYPH* g = new GLYPH(1);
  for (int32_t v : values) g->AddUnicode(v);
  return g;
}

TEST_F(FontEncodings, FontCoversCodePage) {
  LoadCodePagesFromDataFolders();
  const int32_t* cp1252 = GetRangeBitCodePage(0);
  ASSERT_NE(nullptr, cp1252);
  // The 1252 characters that count: neither undefined nor control codes.
  std::vector<int32_t> chars;
  for (int32_t b = 1; b < 257; ++b)
    if (cp1252[b] != -1 && cp1252[b] != 0xFFFF && !IsControlCode(cp1252[b])) chars.push_back(cp1252[b]);
  ASSERT_GT(chars.size(), 200u);

  EXPECT_EQ(0, FontCoversRangeBit(0, static_cast<const FONT*>(nullptr), 1));
  FONT font(0);
  EXPECT_EQ(0, FontCoversRangeBit(0, &font, 1));
  // 85 per cent of the characters, one glyph each, with an empty slot and a
  // glyph without a value among them.
  size_t need = (chars.size() * 85 + 99) / 100;
  for (size_t i = 0; i + 1 < need; ++i) {
    GLYPH* g = GlyphWith({chars[i]});
    font.glyphs->Append(&g, 1);
  }
  GLYPH* none = nullptr;
  font.glyphs->Append(&none, 1);
  GLYPH* bare = GlyphWith({});
  font.glyphs->Append(&bare, 1);
  EXPECT_EQ(0, FontCoversRangeBit(0, &font, 85));
  // Control codes never count.
  GLYPH* control = GlyphWith({0x0A, 0x85});
  font.glyphs->Append(&control, 1);
  EXPECT_EQ(0, FontCoversRangeBit(0, &font, 85));
  // The last one arrives as the second value of a glyph in list form.
  GLYPH* two = GlyphWith({0x4E00, chars[need - 1]});
  ASSERT_NE(nullptr, two->unicodeList);
  font.glyphs->Append(&two, 1);
  EXPECT_EQ(1, FontCoversRangeBit(0, &font, 85));
  EXPECT_EQ(0, FontCoversRangeBit(0, &font, 100));
  EXPECT_EQ(0, FontCoversRangeBit(2, &font, 85));  // Cyrillic
  EXPECT_EQ(0, FontCoversRangeBit(28, &font, 1));  // no such table
}

}  // namespace
