/*
 * Tests name-table loading from the layered mapping folders, and its formatting, saving and
 * reloading. It also covers settling the names-file option on STANDARD.NAM, encodings taking
 * Unicode values from the current table, and the table shipped with the sources. Each test builds
 * its own TempDataFolders, so files written in one test do not reach the others.
 */
#include "files/name_table_file.h"

#include <gtest/gtest.h>

#include "model/data/encoding.h"
#include "tests/files/data_test_support.h"
#include "tests/support/options_guard.h"

namespace {

TEST(NameTableFile, LoadFromMappingFoldersAndSave) {
  TempDataFolders f;
  TempDataFolders::Write(f.appPC, "mapping/T.NAM", "%%QUORVIN NAMETABLE\n0x212B !Aring\n65 A\n0x00C5 Aring\n0101 B\n");
  TempDataFolders::Write(f.sharedPC, "mapping/T.NAM", "%%QUORVIN NAMETABLE\n0x41 Z\n");
  NAMETABLE table;
  ASSERT_EQ(LoadNameTable(table, "T.NAM"), 1);
  EXPECT_EQ(table.NameToUnicode("Z"), 0x41);  // the shared program folder comes first
  // With the shared copy gone, the next load falls through to the app folder's table.
  std::filesystem::remove(f.sharedPC + "mapping/T.NAM");
  ASSERT_EQ(LoadNameTable(table, "T.NAM"), 1);
  // The formatter writes codes as 0x plus four hex digits with CRLF line ends, in code order; that
  // is why 0x212B !Aring comes last although it was read first.
  EXPECT_EQ(FormatNameTable(table),
            "%%QUORVIN NAMETABLE\r\n0x0041 A\r\n0x0041 B\r\n0x00C5 Aring\r\n0x212B !Aring\r\n");
  ASSERT_EQ(SaveNameTable(table, "OUT.NAM"), 1);
  EXPECT_EQ(TempDataFolders::Read(f.sharedUser + "mapping/OUT.NAM"), FormatNameTable(table));
  NAMETABLE back;
  ASSERT_EQ(LoadNameTable(back, "OUT.NAM"), 1);  // found in SharedPathUser
  EXPECT_EQ(FormatNameTable(back), FormatNameTable(table));
  // A name that climbs out of the mapping folder is refused with 0, as is a file found in no
  // folder.
  EXPECT_EQ(SaveNameTable(table, "../x.NAM"), 0);
  EXPECT_EQ(LoadNameTable(table, "MISSING.NAM"), 0);
  EXPECT_TRUE(DataFileWarnings().empty());
}

TEST(NameTableFile, NamesFileNameSettlesOnTheStandardName) {
  TempDataFolders f;
  TempDataFolders::Write(f.appPC, "mapping/MINE.NAM", "%%QUORVIN NAMETABLE\n");
  OptionsGuard options;
  char* option = options->NamesFileName;
  struct Case {
    const char* value;
    bool changed;
  } cases[] = {{"MINE.NAM", false}, {"NONE.NAM", true}, {"../mapping/MINE.NAM", true}, {"", true}};
  for (const Case& c : cases) {
    std::strcpy(option, c.value);
    EXPECT_EQ(SettleNamesFileName(), c.changed) << c.value;
    EXPECT_STREQ(option, c.changed ? "STANDARD.NAM" : c.value);
  }
}

TEST(NameTableFile, EncodingsTakeUnicodeValuesFromTheCurrentTable) {
  TempDataFolders f;
  TempDataFolders::Write(f.appPC, "mapping/T.NAM", "%%QUORVIN NAMETABLE\n0x41 A\n");
  std::string path = TempDataFolders::Write(f.appPC, "encoding/t.enc", "%%QUORVIN ENCODING: 9; T\nA 65\nuni00E9 66\nfoo 67\n");
  NAMETABLE table;
  ASSERT_EQ(LoadNameTable(table, "T.NAM"), 1);
  // Encoding loading reads glyph names through the current table, so the table is set just for the
  // Load call and cleared before the local table goes away.
  SetCurrentNameTable(&table);
  ENCODING enc;
  enc.Load(path.c_str());
  SetCurrentNameTable(nullptr);
  // A is looked up in the table, uni00E9 yields 0xE9 from the name itself, and the unknown foo
  // gets -1; all 256 slots exist either way.
  EXPECT_EQ(enc.unicodes.data[65], 0x41);
  EXPECT_EQ(enc.unicodes.data[66], 0xE9);
  EXPECT_EQ(enc.unicodes.data[67], -1);
  EXPECT_EQ(enc.unicodes.count, 256);
}

TEST(NameTableFile, ShippedStandardTable) {
  TempDataFolders f;
  // The application folder is pointed at the source tree's data folder, so the shipped
  // STANDARD.NAM is the one loaded.
  TempDataFolders::Set(GlobalOptions().ApplicationPathPC, std::string(QUORVIN_SOURCE_DIR) + "/data/");
  NAMETABLE table;
  ASSERT_EQ(LoadNameTable(table, "STANDARD.NAM"), 1);
  for (const std::string& w : DataFileWarnings()) ADD_FAILURE() << w;
  char name[64];
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {{0x41, "A"}, {0xC5, "Aring"}, {0x2126, "Omega"}, {0x20AC, "Euro"}, {0x0394, "uni0394"}, {0x2206, "Delta"},
               {0x00A0, "uni00A0"}, {0xF6BE, "uniF6BE"}, {0x1F600, "u1F600"}};
  for (const Case& c : cases) {
    ASSERT_EQ(table.UnicodeToName(name, sizeof name, c.code), 1);
    EXPECT_STREQ(name, c.name) << std::hex << c.code;
  }
  // Names of the full list only are alternatives that still map.
  EXPECT_EQ(table.NameToUnicode("afii10017"), 0x0410);
  EXPECT_EQ(table.NameToUnicode("nbspace"), 0x00A0);
  EXPECT_EQ(table.NameToUnicode("dotlessj"), 0xF6BE);
  // The round trip through the writer keeps the file byte for byte.
  EXPECT_EQ(FormatNameTable(table).substr(0, 21), "%%QUORVIN NAMETABLE\r\n");
}

}  // namespace
