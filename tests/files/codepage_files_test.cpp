/*
 * Checks the code page data: the built-in range tables compared byte by byte with Python's codecs,
 * code page files loaded from the data folders with their line rules, two-byte sub-tables, name
 * length and menu order, and a program-folder file replacing a user file of the same name. It also
 * covers font coverage of a range bit, control code counting, merging of tables, and the rules for
 * Unicode range lines. Tests that load code pages call ClearCodePages so that loaded tables do not
 * carry into other tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "tests/files/data_test_support.h"

namespace {

// The built-in range tables against Python's codecs: bytes the codec leaves
// undefined map to themselves, apart from the listed differences.
TEST(RangeTables, MatchPythonCodecsWithTheListedDifferences) {
  // One codec per built-in table; the final null entry has no codec, and for it the test expects
  // 0xF000 plus the byte.
  const char* codecs[RANGE_BIT_TABLES] = {
      "cp1252", "cp1250", "cp1251", "cp1253", "cp1254", "cp1255", "cp1256", "cp1257", "cp1258", "mac_roman",
      "koi8_r", "iso8859_2", "cp437", "cp500", "cp737", "cp775", "cp850", "cp852", "cp855", "cp857",
      "cp860", "cp861", "cp863", "cp865", "cp866", "cp869", "cp875", nullptr};
  // Maps a table index to the bytes whose built-in value is allowed to differ from Python, and
  // gives the value expected for each.
  std::map<int, std::map<int, int>> diffs = {
      {0, {{0x8E, 0x8E}, {0x9E, 0x9E}}},
      {3, {{0xAA, 0xF8F9}, {0xD2, 0xF8FA}, {0xFF, 0xF8FB}}},
      {5, {{0x80, 0x80}, {0xA4, 0xA4}, {0xCA, 0x05BA}, {0xFB, 0xF894}, {0xFC, 0xF895}, {0xFF, 0xF896}}},
      {6, {{0x8A, 0x8A}, {0x8F, 0x8F}, {0x98, 0x98}, {0x9A, 0x9A}, {0x9F, 0x9F}, {0xAA, 0xF897},
           {0xC0, 0xF898}, {0xFF, 0xF899}}},
      {7, {{0xA1, 0xF8FC}, {0xA5, 0xF8FD}}},
      {9, {{0xBD, 0x2126}}},
      {19, {{0xD5, 0xF8BB}, {0xE7, 0xF8BC}, {0xF2, 0xF8BD}}},
  };
  // Table 5 also maps bytes 0xD4 through 0xDF to 0xF888 through 0xF893.
  for (int i = 0; i < 12; ++i) diffs[5][0xD4 + i] = 0xF888 + i;
  // The value expected at t[0], the entry in front of each table's 256 byte values.
  const int bits[RANGE_BIT_TABLES] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 29, 65535, 65535, 63, 65535, 60, 59, 62, 58,
                                      57, 56, 55, 54, 52, 50, 49, 48, 65535, 65535};
  // Python prints "codec byte code" for each of the 256 bytes, with -1 where the byte does not
  // decode to exactly one character.
  std::string script =
      std::string(QUORVIN_PYTHON) +
      " -c \"import sys\nfor c in sys.argv[1:]:\n for b in range(256):\n  try: s=bytes([b]).decode(c)\n  "
      "except UnicodeDecodeError: s=''\n  print(c, b, ord(s) if len(s)==1 else -1)\"";
  for (const char* c : codecs)
    if (c) script += std::string(" ") + c;
  FILE* p = popen(script.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::map<std::string, std::map<int, int>> python;
  char name[32];
  int b, u;
  while (std::fscanf(p, "%31s %d %d", name, &b, &u) == 3) python[name][b] = u;
  ASSERT_EQ(pclose(p), 0);
  // One result map for each of the 27 codecs that are not null.
  ASSERT_EQ(python.size(), 27u);
  for (int n = 0; n < RANGE_BIT_TABLES; ++n) {
    const int32_t* t = BuiltInRangeTable(n);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], bits[n]) << n;
    for (int byte = 0; byte < 256; ++byte) {
      // For the table without a codec, byte 0x41 is expected as 0xF041.
      int expected = codecs[n] ? python[codecs[n]][byte] : 0xF000 + byte;
      // A byte Python cannot decode is expected to map to itself.
      if (expected < 0) expected = byte;
      auto d = diffs[n].find(byte);
      if (d != diffs[n].end()) expected = d->second;
      EXPECT_EQ(t[1 + byte], expected) << "table " << n << " byte " << byte;
    }
  }
  // Indexes from 0 to 27 are valid; anything outside them gives null.
  EXPECT_EQ(BuiltInRangeTable(28), nullptr);
  EXPECT_EQ(BuiltInRangeTable(-1), nullptr);
  EXPECT_STREQ(BuiltInRangeTableName(9), "Mac OS Roman");
  EXPECT_EQ(BuiltInRangeTableName(10), nullptr);
}

// File a has blank lines before its header and a mix of lines. 0x8140 makes a sub-table for lead
// byte 0x81. The lines -1, 0x1000000, "bad" and the value 0x110000 are refused. File b's name gets
// cut short, and file c has no semicolon, so two code pages load.
TEST(CodePages, FileStandsInForBuiltInAndSubTables) {
  TempDataFolders f;
  std::string name(100, 'x');
  TempDataFolders::Write(f.appPC, "codepage/a.cpg",
                         "\n\n%%QUORVIN CODEPAGE: 7; MS Windows 1252 Latin 1\r\n# c\r\n0x41 0x0391\r\n"
                         "0x8140 0x3000\r\n-1 5\r\n0x1000000 5\r\nbad\r\n0x42 0x110000\r\n");
  TempDataFolders::Write(f.appPC, "codepage/b.cpg", "%%QUORVIN CODEPAGE: 3; Custom " + name + "\n");
  TempDataFolders::Write(f.appPC, "codepage/c.cpg", "%%QUORVIN CODEPAGE: 3 no semicolon\n");
  ClearCodePages();
  ASSERT_EQ(LoadCodePages(f.appPC.c_str()), 1);
  ASSERT_EQ(GetCodePageCount(), 2);
  int32_t i = FindCodePage("ms windows 1252 latin 1", 0);
  ASSERT_GE(i, 0);
  EXPECT_EQ(GetCodePageTable(i, 0)[1 + 0x41], 0x0391);
  // A sub-table's first entry holds its lead byte.
  EXPECT_EQ(GetCodePageTable(i, 0x81)[0], 0x81);
  EXPECT_EQ(GetCodePageTable(i, 0x81)[1 + 0x40], 0x3000);
  // A lead byte that has no entries of its own falls back to the single-byte table.
  EXPECT_EQ(GetCodePageTable(i, 0x82), GetCodePageTable(i, 0));
  EXPECT_EQ(GetCodePageTable(i, 0)[1 + 0x42], -1);  // value past 0x10FFFF refused
  EXPECT_STREQ(GetCodePageLabel(i), "MS Windows");
  const int32_t* range0 = GetRangeBitCodePage(0);
  // The loaded file replaces built-in table 0 for range bit 0, while bit 1 keeps its built-in
  // table.
  EXPECT_EQ(range0, GetCodePageTable(i, 0));
  EXPECT_EQ(range0[0], 0);  // set to the built-in bit
  EXPECT_EQ(GetRangeBitCodePage(1), BuiltInRangeTable(1));
  // "Custom " plus 100 x's comes to 107 characters, which is stored as 79.
  EXPECT_EQ(std::strlen(GetCodePage(FindCodePage("Custom xxxxxxxxx", 1))->name), 79u);
  EXPECT_EQ(FindWindowsCodePage(1252), i);
  EXPECT_EQ(FindWindowsCodePage(1250), -1);
  EXPECT_EQ(GetCodePage(2), nullptr);
  EXPECT_EQ(GetCodePageLabel(-1), nullptr);
  EXPECT_EQ(LoadCodePages(f.sharedPC.c_str()), 0);  // no codepage folder
  ClearCodePages();
}

// Six user-folder files give the menu order shown in expected. The program folder's "MacOS ROMAN"
// replaces the user file "MacOS Roman" without regard to case, and its table is the one kept.
TEST(CodePages, MenuOrderAndReplacement) {
  TempDataFolders f;
  const char* names[] = {"MS DOS 437 Latin US", "MacOS Roman", "MS Windows 1252 Latin 1",
                         "MS Windows 1250 Eastern European", "Plain", "MS Windows Symbol"};
  int n = 0;
  for (const char* name : names)
    TempDataFolders::Write(f.appUser, "codepage/" + std::to_string(n++) + ".cpg",
                           std::string("%%QUORVIN CODEPAGE: 1; ") + name + "\n");
  TempDataFolders::Write(f.appPC, "codepage/x.cpg", "%%QUORVIN CODEPAGE: 1; MacOS ROMAN\n0x41 0x42\n");
  LoadCodePagesFromDataFolders();
  const char* expected[] = {"MS Windows 1250 Eastern European", "MS Windows 1252 Latin 1", "MS Windows Symbol",
                            "MacOS ROMAN", "MS DOS 437 Latin US", "Plain"};
  ASSERT_EQ(GetCodePageCount(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_STREQ(GetCodePage(i)->name, expected[i]) << i;
  EXPECT_EQ(MacRomanCodePageIndex(), 3);  // the program folder's file won
  EXPECT_EQ(GetCodePage(3)->table[1 + 0x41], 0x42);
  EXPECT_EQ(SymbolCodePageIndex(), 2);
  ClearCodePages();
}

// The full code list of table 0 passes bit 0 with 85 but not bit 2. Cut to its first 100 entries,
// it fails with 85 and passes with 30, and bit 40 fails.
TEST(CodePages, CoverageAndControlCodes) {
  ClearCodePages();
  std::vector<int32_t> font;
  for (int b = 0; b < 256; ++b) font.push_back(BuiltInRangeTable(0)[1 + b]);
  EXPECT_EQ(FontCoversRangeBit(0, font, 85), 1);
  EXPECT_EQ(FontCoversRangeBit(2, font, 85), 0);
  font.resize(100);
  EXPECT_EQ(FontCoversRangeBit(0, font, 85), 0);
  EXPECT_EQ(FontCoversRangeBit(0, font, 30), 1);
  EXPECT_EQ(FontCoversRangeBit(40, font, 1), 0);
  int controls = 0;
  // Counts every value from -1 through 0x10FFFF, so values outside the Unicode range are asked
  // about too.
  for (int32_t v = -1; v < 0x110000; ++v) controls += IsControlCode(v);
  EXPECT_EQ(controls, 67);
  const int32_t* tables[] = {BuiltInRangeTable(0), BuiltInRangeTable(0)};
  // Two copies of one table merge into 256 entries in sorted order.
  std::vector<int32_t> merged = MergeCodePageTables(2, tables);
  EXPECT_EQ(merged.size(), 256u);
  EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end()));
}

// Basic Latin loads. Reversed has first after last, and Too big and Negative are out of range;
// these three are refused with a warning each. The two-field line takes the name before it, and
// the space after the comma in Greek is accepted.
TEST(UnicodeRanges, LineRules) {
  TempDataFolders f;
  std::string path = TempDataFolders::Write(
      f.appPC, "data/uranges.dat",
      "%%QUORVIN UNICODE RANGES\n% c\n0x0000,0x007F,Basic Latin\n0x0100,0x0080,Reversed\n0x0180,0x01FF\n"
      "0,0x110000,Too big\n-1,5,Negative\n0x0370, 0x03FF,Greek\n");
  ASSERT_EQ(LoadUnicodeRanges(path.c_str()), 1);
  const EXARRAY<UNICODE_RANGE>& r = UnicodeRanges();
  ASSERT_EQ(r.count, 3);
  EXPECT_STREQ(r.data[0].name, "Basic Latin");
  EXPECT_EQ(r.data[1].first, 0x180);
  EXPECT_STREQ(r.data[1].name, "Basic Latin");  // two fields: the name before
  EXPECT_EQ(r.data[2].last, 0x3FF);
  EXPECT_EQ(DataFileWarnings().size(), 3u);
  // A file without its header loads nothing and leaves the ranges empty.
  TempDataFolders::Write(f.appPC, "data/uranges.dat", "no header\n0,1,x\n");
  EXPECT_EQ(LoadUnicodeRanges(path.c_str()), 0);
  EXPECT_EQ(UnicodeRanges().count, 0);
}

}  // namespace
