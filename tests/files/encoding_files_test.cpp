/*
 * Tests how encoding files are read and used: the header's id, name and group, the running-slot
 * rules for glyph lines, and an ENCODING's load, save, assign and contains. It also covers the
 * encoding list's scan of the data folders, with precedence, sorting and fill by id. Lines()
 * builds the in-memory DATA_LINES that the readers take. TempDataFolders supplies the four data
 * folders that the global list scans.
 */
#include <gtest/gtest.h>

#include "files/encoding_list.h"
#include "model/base/strings.h"
#include "tests/files/data_test_support.h"

namespace {

// Builds a DATA_LINES from string literals, so header and slot parsing can be checked without a
// file on disk; the file name is stored as given.
DATA_LINES Lines(const char* file, std::initializer_list<const char*> lines) {
  DATA_LINES out;
  out.file = file;
  for (const char* l : lines) out.lines.emplace_back(l);
  return out;
}

// The cases show a header needs the "%%QUORVIN ENCODING:" prefix and a semicolon, and a
// non-numeric id reads as 0 while the header still counts. Without a %%GROUP line, "Windows
// Western" gives group "Windows" but the single word "Other" gives no group.
TEST(EncodingHeader, GroupAndName) {
  struct Case {
    const char* first;
    const char* second;
    int32_t ok;
    int32_t id;
    const char* name;
    const char* group;
  } cases[] = {
      {"%%QUORVIN ENCODING: 1001; Windows Western", "A 65", 1, 1001, "Windows Western", "Windows"},
      {"%%QUORVIN ENCODING: 7;Macintosh Roman", "%%GROUP:  Mine", 1, 7, "Macintosh Roman", "Mine"},
      {"%%QUORVIN ENCODING: x; Other", "", 1, 0, "Other", ""},
      {"%%QUORVIN ENCODING: 5 Other", "", 0, 0, "", ""},
      {"%%QUORVIN ENCODING 5; Other", "", 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    ENCODING_FILE e{};
    std::vector<std::string> warnings;
    // A rejected header adds exactly one warning.
    EXPECT_EQ(e.ReadHeaderLines(Lines("h.enc", {c.first, c.second}), &warnings), c.ok) << c.first;
    if (!c.ok) {
      EXPECT_EQ(warnings.size(), 1u);
      continue;
    }
    EXPECT_EQ(e.id, c.id);
    EXPECT_STREQ(e.name, c.name);
    EXPECT_STREQ(e.group, c.group);
    // A successful read allocates path, which the test frees with StrFree.
    StrFree(&e.path);
  }
  ENCODING_FILE e{};
  // A 200-character name is cut to 79 characters.
  std::string longName = "%%QUORVIN ENCODING: 1; " + std::string(200, 'n');
  ASSERT_EQ(e.ReadHeaderLines(Lines("h.enc", {longName.c_str()}), nullptr), 1);
  EXPECT_EQ(std::strlen(e.name), 79u);
  StrFree(&e.path);
}

TEST(EncodingSlots, RunningSlotRules) {
  ENCODING enc;
  enc.Reset();
  // After this, unfilled slots read as placeholder names of the form _0003.
  enc.FillUnencoded();
  std::vector<std::string> warnings;
  // Trace: A goes to 65; B, with no number, takes 66; "C,10" lands at 67 because 10 is below the
  // running slot. The comment and blank lines are skipped, and the repeated A is ignored. D moves
  // forward to 0x120 (288); octal 0400 (256) is below that, so E takes 289. F asks for a slot past
  // 65535, so it and G are dropped, and the count is 290 = 0x122.
  enc.LoadLines(Lines("s.enc", {"%%QUORVIN ENCODING: 1; x", "  A 65", "B", "C,10", "% c", "", "A 3",
                                "D;0x120", "E 0400", "F 70000", "G"}),
                &warnings);
  EXPECT_STREQ(enc.GetName(65), "A");
  EXPECT_STREQ(enc.GetName(66), "B");
  EXPECT_STREQ(enc.GetName(67), "C");
  EXPECT_STREQ(enc.GetName(3), "_0003");  // A a second time is ignored
  EXPECT_STREQ(enc.GetName(0x120), "D");
  EXPECT_STREQ(enc.GetName(0x121), "E");  // 0400 octal is below the running slot: no move
  EXPECT_EQ(enc.HasName("F"), 0);       // past 65535: stops every later line
  EXPECT_EQ(enc.HasName("G"), 0);
  EXPECT_EQ(enc.names.count, 0x122);
  // A negative slot or one at or past the count gives null, not a name.
  EXPECT_EQ(enc.GetName(-1), nullptr);
  EXPECT_EQ(enc.GetName(0x122), nullptr);
  EXPECT_FALSE(warnings.empty());
  // A exists only at 65, which FindName skips, so it returns 0 and sets slot to -1.
  int32_t slot = 65;
  EXPECT_EQ(enc.FindName("A", &slot), 0);  // the slot passed in is skipped
  EXPECT_EQ(slot, -1);
}

TEST(Encoding, LoadSaveAssignContains) {
  TempDataFolders f;
  ENCODING enc;
  // A missing file still returns 1 and leaves the placeholder names in place.
  EXPECT_EQ(enc.Load((f.root + "/missing.enc").c_str()), 1);
  EXPECT_STREQ(enc.GetName(32), "_0032");
  std::string path = TempDataFolders::Write(f.appPC, "encoding/t.enc", "%%QUORVIN ENCODING: 9; T\nspace 32\nbig 300\n");
  enc.Load(path.c_str());
  // Loading grows the unicodes array along with names, here to cover slot 300.
  EXPECT_EQ(enc.unicodes.count, enc.names.count);
  std::string saved = f.root + "/saved.enc";
  ASSERT_EQ(enc.Save(saved.c_str(), "T", 9), 1);
  std::string text = TempDataFolders::Read(saved);
  // rfind at position 0 checks the prefix: the header comes first, then one line per slot starting
  // with _0000 0, all with CRLF endings.
  EXPECT_EQ(text.rfind("%%QUORVIN ENCODING: 9; T\r\n_0000 0\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nspace 32\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nbig 300\r\n"), std::string::npos);
  ENCODING back;
  back.Load(saved.c_str());
  // Containment in both directions shows the reloaded encoding matches the original.
  EXPECT_EQ(back.Contains(&enc), 1);
  EXPECT_EQ(enc.Contains(&back), 1);

  ENCODING copy;
  ASSERT_EQ(copy.Assign(&enc), 1);
  // Only slots 0 to 255 are copied, so "big" at 300 is lost: enc still contains copy, but copy no
  // longer contains enc.
  EXPECT_EQ(copy.names.count, 256);  // names past 255 are not copied
  EXPECT_EQ(copy.HasName("big"), 0);
  EXPECT_EQ(enc.Contains(&copy), 1);
  EXPECT_EQ(copy.Contains(&enc), 0);
  EXPECT_EQ(copy.Assign(nullptr), 0);
  // Saving into a directory that does not exist returns 0.
  EXPECT_EQ(enc.Save((f.root + "/no/such/dir/x.enc").c_str(), "T", 9), 0);
}

TEST(EncodingList, PrecedenceSortAndFill) {
  TempDataFolders f;
  // Both a.enc files have id 1001; the shared-user one wins, keeping its lowercase name and B at
  // 65. bad.enc, without a header, is the single warning. d.enc, two folders down, is not listed,
  // while sub/a.enc, one folder down, is.
  TempDataFolders::Write(f.appPC, "encoding/a.enc", "%%QUORVIN ENCODING: 1001; Windows Western\nA 65\n");
  TempDataFolders::Write(f.sharedUser, "encoding/sub/a.enc", "%%QUORVIN ENCODING: 1001; windows western\n%%GROUP: Windows\nB 65\n");
  TempDataFolders::Write(f.appPC, "encoding/b.enc", "%%QUORVIN ENCODING: 3; Zed\n");
  TempDataFolders::Write(f.appPC, "encoding/c.enc", "%%QUORVIN ENCODING: 4; Adobe Thing\n");
  TempDataFolders::Write(f.appPC, "encoding/bad.enc", "no header\n");
  TempDataFolders::Write(f.appPC, "encoding/deeper/more/d.enc", "%%QUORVIN ENCODING: 5; Deep\n");
  ENCODING_LIST& list = EncodingList();
  list.ScanDataFolders();
  ASSERT_EQ(list.items.count, 3);
  EXPECT_STREQ(list.items.data[0].name, "Adobe Thing");
  EXPECT_STREQ(list.items.data[1].name, "windows western");
  EXPECT_EQ(list.items.data[1].path, f.sharedUser + "encoding/sub/a.enc");
  EXPECT_STREQ(list.items.data[2].name, "Zed");  // no group: last
  EXPECT_EQ(DataFileWarnings().size(), 1u);

  ENCODING enc;
  EXPECT_EQ(FillEncodingById(&enc, 1001, 0), 1);
  EXPECT_STREQ(enc.GetName(65), "B");
  // No file has id 2, yet it still fills names such as quoteright at 39 and germandbls at 251,
  // leaving 252 as a placeholder.
  EXPECT_EQ(FillEncodingById(&enc, 2, 0), 1);
  EXPECT_STREQ(enc.GetName(39), "quoteright");
  EXPECT_STREQ(enc.GetName(251), "germandbls");
  EXPECT_STREQ(enc.GetName(252), "_0252");
  // An unknown id returns 0: with 0 as the last argument the encoding is left as it was, and with
  // 1 it is reset to placeholders.
  EXPECT_EQ(FillEncodingById(&enc, 4242, 0), 0);
  EXPECT_STREQ(enc.GetName(39), "quoteright");  // unchanged
  EXPECT_EQ(FillEncodingById(&enc, 4242, 1), 0);
  EXPECT_STREQ(enc.GetName(39), "_0039");

  ENCODING probe;
  probe.Reset();
  *probe.names.At(65) = StrDup("B");
  EXPECT_EQ(list.FindMatching(&probe), 1);
  // EncodingList() is global, so it is cleared to keep these entries out of later tests.
  list.Clear();
}

}  // namespace
