/*
 * Tests how data files are found and read: the search over four data folders and the names it
 * refuses; the neighbors, groups and aliases files with their line rules; saving neighbors to the
 * user's application folder and reading them back; and how long lines are cut and reported. Each
 * test gets fresh folders from TempDataFolders, so files written in one test do not reach another.
 */
#include "files/data_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/base/strings.h"
#include "tests/files/data_test_support.h"

namespace {

// When no file is found, it returns 0 but still fills in the path of the last candidate.
TEST(FindDataFile, SearchOrderAndPrecedence) {
  TempDataFolders f;
  std::string path;
  EXPECT_EQ(FindDataFile(path, "data", "groups.txt"), 0);
  EXPECT_EQ(path, f.appPC + "data/groups.txt");  // the last candidate

  // Each folder added wins over those after it in the search order.
  const std::string* order[] = {&f.appPC, &f.sharedPC, &f.appUser, &f.sharedUser};
  // Writing the folders in this order and seeing each new one win gives the search order
  // sharedUser, appUser, sharedPC, appPC.
  for (const std::string* folder : order) {
    TempDataFolders::Write(*folder, "data/groups.txt", "%%QUORVIN GROUPS\n");
    ASSERT_EQ(FindDataFile(path, "data", "groups.txt"), 1);
    EXPECT_EQ(path, *folder + "data/groups.txt");
  }
  // The sub-folder is part of the search.
  EXPECT_EQ(FindDataFile(path, "mapping", "groups.txt"), 0);
}

TEST(FindDataFile, RefusesNamesLeavingTheFolder) {
  TempDataFolders f;
  // The file sits in the root above all the data folders, so reaching it would mean leaving them.
  TempDataFolders::Write(f.root + "/", "secret.txt", "x");
  std::string path;
  // Traversal, a slash, the dot names, an empty name and a newline are all refused, and each one
  // clears the path.
  for (const char* name : {"../../secret.txt", "a/b", "..", ".", "", "x\ny"}) {
    EXPECT_EQ(FindDataFile(path, "data", name), 0) << name;
    EXPECT_TRUE(path.empty()) << name;
  }
  EXPECT_EQ(FindDataFile(path, "..", "secret.txt"), 0);
  EXPECT_FALSE(IsSafeDataFileName(nullptr));
  EXPECT_TRUE(IsSafeDataFileName("STANDARD.NAM"));
}

TEST(NeighborsFile, LineRules) {
  TempDataFolders f;
  // "-" stands for no left neighbor, two fields leave the right one empty, slashes can separate
  // the fields, and a single field such as "lonely" is dropped.
  TempDataFolders::Write(f.appPC, "data/neighbors.txt",
                         "%%QUORVIN NEIGHBORS\r\n% comment\r\n- a b\r\nx c\r\nx/d/b\r\nlonely\r\n\r\n");
  NEIGHBORS_TABLE t;
  ASSERT_EQ(LoadNeighborsFile(t, "neighbors.txt"), 1);
  ASSERT_EQ(t.centers.count, 3);
  struct Row {
    const char* l;
    const char* c;
    const char* r;
  } rows[] = {{nullptr, "a", "b"}, {"x", "c", nullptr}, {"x", "d", "b"}};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(StrEqual(t.lefts.data[i], rows[i].l)) << i;
    EXPECT_STREQ(t.centers.data[i], rows[i].c);
    EXPECT_TRUE(StrEqual(t.rights.data[i], rows[i].r)) << i;
  }
  // Find searches the centers only: "x" occurs only as a left neighbor, so it is not found.
  EXPECT_EQ(t.Find("d"), 2);
  EXPECT_EQ(t.Find("x"), -1);
  EXPECT_EQ(t.Find(nullptr), -1);
}

TEST(NeighborsFile, SaveWritesToApplicationPathUser) {
  TempDataFolders f;
  NEIGHBORS_TABLE t;
  // A null neighbor is written as "-".
  t.Add(nullptr, "a", nullptr);
  t.Add("x", "b", "y");
  ASSERT_EQ(SaveNeighborsFile(t, "neighbors.txt"), 1);
  EXPECT_EQ(TempDataFolders::Read(f.appUser + "data/neighbors.txt"),
            "%%QUORVIN NEIGHBORS\r\n- a -\r\nx b y\r\n");
  NEIGHBORS_TABLE back;
  ASSERT_EQ(LoadNeighborsFile(back, "neighbors.txt"), 1);
  EXPECT_EQ(back.Format(), t.Format());
  // A name that leaves the folder is refused on saving as well.
  EXPECT_EQ(SaveNeighborsFile(t, "../escape.txt"), 0);
}

TEST(NeighborsFile, NamesThatLookLikeCommentsOrNoneSurviveARoundTrip) {
  // A left name beginning with "%" (after a separator), "-" followed by a
  // control character, and names with control characters inside.
  const std::string text =
      "%%QUORVIN NEIGHBORS\n %x a b\n/%y c\n-\x01 d -\x02\ne\x01.f g\x03h i\x04\n";
  DATA_LINES lines;
  lines.file = "n.txt";
  SplitDataLines(reinterpret_cast<const uint8_t*>(text.data()), text.size(), DATA_TABLE_MAX_LINE, lines, nullptr);
  NEIGHBORS_TABLE t;
  ASSERT_EQ(t.Parse(lines, nullptr), 1);
  struct Row {
    const char* l;
    const char* c;
    const char* r;
  } rows[] = {{"%x", "a", "b"}, {"%y", "c", nullptr}, {nullptr, "d", nullptr}, {"e\x01.f", "g\x03h", "i"}};
  ASSERT_EQ(t.centers.count, 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(StrEqual(t.lefts.data[i], rows[i].l)) << i;
    EXPECT_STREQ(t.centers.data[i], rows[i].c);
    EXPECT_TRUE(StrEqual(t.rights.data[i], rows[i].r)) << i;
  }
  const std::string written = t.Format();
  // A left name that begins with "%" is written after a space, and "/%y" was read as left %y. A
  // "-" followed by a control character was read as no name. The trailing control character after
  // "i" is gone, while those inside names are kept.
  EXPECT_EQ(written, "%%QUORVIN NEIGHBORS\r\n %x a b\r\n %y c -\r\n- d -\r\ne\x01.f g\x03h i\r\n");
  DATA_LINES again;
  SplitDataLines(reinterpret_cast<const uint8_t*>(written.data()), written.size(), DATA_TABLE_MAX_LINE, again, nullptr);
  NEIGHBORS_TABLE back;
  ASSERT_EQ(back.Parse(again, nullptr), 1);
  EXPECT_EQ(back.Format(), written);
}

// The blank line is skipped and "a b/c" forms one group of a, b and c, so c is found in group 1 at
// position 2. Group 5 does not exist.
TEST(GroupsAndAliases, SlashesAndMissingFiles) {
  TempDataFolders f;
  TempDataFolders::Write(f.sharedPC, "data/groups.txt", "%%QUORVIN GROUPS\n\nx y\na b/c\n");
  TempDataFolders::Write(f.sharedPC, "data/alias.dat", "%%QUORVIN ALIASES\na b/c ignored\nsolo\na e+grave\n");
  GLYPH_GROUPS g;
  ASSERT_EQ(LoadGroupsFile(g, "groups.txt"), 1);
  ASSERT_EQ(g.groups.count, 2);
  int32_t pos = 0;
  EXPECT_EQ(g.FindGroup("c", &pos), 1);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(g.FindGroup("zz", &pos), -1);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(g.FindInGroup(0, "y"), 1);
  EXPECT_EQ(g.FindInGroup(5, "y"), -1);

  // In the first alias line "b/c" stays whole and the third field is ignored. "solo" is dropped.
  // FindAlias's second argument picks which of name a's pairs to return, and -1 past the last.
  ALIAS_TABLE a;
  ASSERT_EQ(LoadAliasesFile(a, "alias.dat"), 1);
  ASSERT_EQ(a.pairs.count, 2);
  EXPECT_STREQ(a.pairs.data[0].alias, "b/c");
  EXPECT_EQ(a.FindAlias("a", 0), 0);
  EXPECT_EQ(a.FindAlias("a", 1), 1);
  EXPECT_EQ(a.FindAlias("a", 2), -1);

  // Missing files leave the tables as they were; a file without header empties.
  std::filesystem::remove(f.sharedPC + "data/groups.txt");
  // A missing file leaves the table as it was, while a file with no header empties it and warns
  // with file and line.
  EXPECT_EQ(LoadGroupsFile(g, "groups.txt"), 0);
  EXPECT_EQ(g.groups.count, 2);
  TempDataFolders::Write(f.sharedPC, "data/alias.dat", "a b\n");
  EXPECT_EQ(LoadAliasesFile(a, "alias.dat"), 0);
  EXPECT_EQ(a.pairs.count, 0);
  ASSERT_FALSE(DataFileWarnings().empty());
  EXPECT_NE(DataFileWarnings().back().find("alias.dat:1"), std::string::npos);
}

TEST(DataLines, LongLinesAreCutAndReported) {
  DATA_LINES lines;
  lines.file = "f.txt";
  std::string text = "%%QUORVIN GROUPS\r\n" + std::string(3000, 'a') + "\rb\n";
  std::vector<std::string> warnings;
  SplitDataLines(reinterpret_cast<const uint8_t*>(text.data()), text.size(), DATA_TABLE_MAX_LINE, lines, &warnings);
  ASSERT_EQ(lines.lines.size(), 3u);
  EXPECT_EQ(lines.lines[1].size(), DATA_TABLE_MAX_LINE);
  EXPECT_EQ(lines.lines[2], "b");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("f.txt:2:", 0), 0u);
}

}  // namespace
