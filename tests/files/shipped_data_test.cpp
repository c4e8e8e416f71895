// The application's own data files (data/ of the source tree) load without
// a single warning and hold what the program expects of them.
#include <gtest/gtest.h>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "files/name_table_file.h"
#include "formats/truetype/tt_codepage_services.h"
#include "tests/files/data_test_support.h"

namespace {

class ShippedData : public ::testing::Test {
 protected:
  TempDataFolders folders;
  void SetUp() override {
    TempDataFolders::Set(GlobalOptions().ApplicationPathPC, std::string(QUORVIN_SOURCE_DIR) + "/data/");
  }
};

TEST_F(ShippedData, EveryFileLoadsWithoutWarning) {
  EncodingList().ScanDataFolders();
  EXPECT_EQ(EncodingList().items.count, 14);
  for (int32_t i = 0; i < EncodingList().items.count; ++i) {
    ENCODING enc;
    enc.Load(EncodingList().items.data[i].path, &DataFileWarnings());
    EXPECT_GT(enc.names.count, 255);
    EXPECT_NE(EncodingList().items.data[i].group[0], 0) << EncodingList().items.data[i].path;  // a menu group each
  }
  LoadCodePagesFromDataFolders();
  EXPECT_EQ(GetCodePageCount(), 28);
  EXPECT_GE(MacRomanCodePageIndex(), 0);
  EXPECT_GE(SymbolCodePageIndex(), 0);
  ASSERT_EQ(LoadUnicodeRangesFromDataFolders(), 1);
  GLYPH_GROUPS groups;
  ALIAS_TABLE aliases;
  EXPECT_EQ(LoadGroupsFile(groups, "groups.txt"), 1);
  EXPECT_EQ(LoadAliasesFile(aliases, "alias.dat"), 1);
  std::string names;
  EXPECT_EQ(FindDataFile(names, "mapping", GlobalOptions().NamesFileName), 1);
  NAMETABLE nameTable;
  EXPECT_EQ(LoadNameTable(nameTable, GlobalOptions().NamesFileName), 1);
  EXPECT_EQ(nameTable.NameToUnicode("Adieresis"), 0xC4);
  for (const std::string& w : DataFileWarnings()) ADD_FAILURE() << w;

  // Every named range table has its code page file, and each file but the
  // Mac one stands in for its built-in table with the same values wherever
  // the standard defines the byte.
  for (int32_t n = 0; n < RANGE_BIT_TABLES; ++n) {
    const char* name = BuiltInRangeTableName(n);
    if (!name || n == 9) continue;
    int32_t i = FindCodePage(name, 0);
    ASSERT_GE(i, 0) << name;
    const int32_t* loaded = GetRangeBitCodePage(n);
    EXPECT_EQ(loaded, GetCodePageTable(i, 0)) << name;
    EXPECT_EQ(GetCodePage(i)->table[0], BuiltInRangeTable(n)[0]) << name;
  }
  EXPECT_EQ(GetRangeBitCodePage(9), BuiltInRangeTable(9));  // "MacOS Roman" is not "Mac OS Roman"
  EXPECT_EQ(FontCoversRangeBit(0, std::vector<int32_t>(GetCodePageTable(FindWindowsCodePage(1252), 0) + 1,
                                                       GetCodePageTable(FindWindowsCodePage(1252), 0) + 257),
                               85),
            1);

  // The groups and aliases agree: each accented letter is in its base's group.
  int32_t pos;
  for (int32_t i = 0; i < aliases.pairs.count; ++i) {
    std::string base(aliases.pairs.data[i].alias);
    base = base.substr(0, base.find('+'));
    int32_t g = groups.FindGroup(aliases.pairs.data[i].name, &pos);
    ASSERT_GE(g, 0) << aliases.pairs.data[i].name;
    EXPECT_EQ(groups.FindInGroup(g, base.c_str()), 0);
  }
  ClearCodePages();
  EncodingList().Clear();
}

// The double-byte code pages reach the TrueType import by Windows number
// through the installed service, single bytes and lead-byte rows alike.
TEST_F(ShippedData, FarEastCodePagesByWindowsNumber) {
  LoadCodePagesFromDataFolders();
  SetCodePageServices(nullptr);
  EXPECT_EQ(FindCodePageByNumber(932), -1);  // nothing installed yet
  EXPECT_EQ(RangeBitCodePage(0), BuiltInRangeTable(0));
  InstallCodePageServices();
  struct Case {
    int32_t number;
    int32_t bit;
    int32_t code;  // lead * 256 + trail, or a single byte
    int32_t unicode;
  } cases[] = {
      {932, 17, 0x41, 0x41},     {932, 17, 0xA6, 0xFF66},   {932, 17, 0x82A0, 0x3042},
      {932, 17, 0x8140, 0x3000}, {936, 18, 0xB0A1, 0x554A}, {936, 18, 0xA1A1, 0x3000},
      {949, 19, 0xB0A1, 0xAC00}, {949, 19, 0x7A, 0x7A},     {950, 20, 0xA440, 0x4E00},
      {950, 20, 0xA140, 0x3000},
  };
  for (const Case& c : cases) {
    const int32_t i = FindCodePageByNumber(c.number);
    ASSERT_GE(i, 0) << c.number;
    EXPECT_EQ(i, FindWindowsCodePage(c.number));
    const CODEPAGE* page = LoadedCodePage(i);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->table[0], c.bit) << c.number;
    const int32_t* table = page->GetTable(c.code >> 8);
    if (c.code > 0xFF) {
      EXPECT_NE(table, page->table) << c.number;  // its lead row
    }
    EXPECT_EQ(table[1 + (c.code & 0xFF)], c.unicode) << c.number << " " << std::hex << c.code;
  }
  // A lead byte is no character of its own; a byte no row starts stays one.
  const CODEPAGE* sjis = LoadedCodePage(FindCodePageByNumber(932));
  EXPECT_EQ(sjis->table[1 + 0x82], -1);
  EXPECT_EQ(sjis->GetTable(0x41), sjis->table);
  EXPECT_EQ(FindCodePageByNumber(437), -1);  // a DOS page has no Windows number
  EXPECT_EQ(LoadedCodePage(GetCodePageCount()), nullptr);
  SetCodePageServices(nullptr);
  ClearCodePages();
}

TEST_F(ShippedData, UnicodeRangesCoverTheCodeSpaceInOrder) {
  ASSERT_EQ(LoadUnicodeRangesFromDataFolders(), 1);
  const EXARRAY<UNICODE_RANGE>& r = UnicodeRanges();
  ASSERT_GT(r.count, 300);
  EXPECT_EQ(r.data[0].first, 0);
  EXPECT_STREQ(r.data[0].name, "Basic Latin");
  for (int32_t i = 1; i < r.count; ++i) {
    EXPECT_GT(r.data[i].first, r.data[i - 1].last) << r.data[i].name;
    EXPECT_NE(r.data[i].name[0], 0);
  }
  EXPECT_EQ(r.data[r.count - 1].last, 0x10FFFF);
  // Some well-known values fall in the expected block.
  struct Probe {
    int32_t value;
    const char* block;
  } probes[] = {{0x41, "Basic Latin"}, {0xE9, "Latin-1 Supplement"}, {0x3A9, "Greek and Coptic"},
                {0x416, "Cyrillic"}, {0x20AC, "Currency Symbols"}, {0x1F600, "Emoticons"}};
  for (const Probe& p : probes) {
    const char* found = nullptr;
    for (int32_t i = 0; i < r.count; ++i)
      if (r.data[i].first <= p.value && p.value <= r.data[i].last) found = r.data[i].name;
    EXPECT_STREQ(found, p.block) << std::hex << p.value;
  }
}

}  // namespace
