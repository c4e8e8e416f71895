// The file records and the folder scan behind the font search: patterns,
// sort codes, sub-folders, folders as records, stopping, unreadable folders
// and the parts of a path.
#include "dialogs/file_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a tree of known file sizes in a temporary folder named after the process id, and removes
// it after each test.
class FileInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root ends in "/"; Relative strips exactly that prefix, so the expected names start below
    // it.
    root = (fs::temp_directory_path() / ("qv_file_info_" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(root + "sub/deeper");
    Write("b.ttf", 30);
    Write("A.otf", 10);
    Write("c.ttf", 20);
    Write("note.txt", 7);
    Write("sub/d.ttf", 5);
    Write("sub/deeper/e.otf", 1);
    // The link points back to the root. No case expects "sub/loop" or anything below it, so the
    // scan neither enters the link nor records it as a folder.
    fs::create_directory_symlink(root, root + "sub/loop");  // back up the tree: not followed, no folder
  }
  void TearDown() override { fs::remove_all(root); }
  // Each file's size is its byte count, which gives the size sorts distinct keys: 1, 5, 10, 20 and
  // 30.
  void Write(const char* name, size_t bytes) { std::ofstream(root + name, std::ios::binary) << std::string(bytes, 'x'); }
  std::vector<std::string> Relative(const CFileInfoArray& found) {
    std::vector<std::string> out;
    for (const CFileInfo& f : found.items) out.push_back(f.path.substr(root.size()));
    return out;
  }
  std::string root;
};

// Path order compares bytes, so "A.otf" comes before "b.ttf". A file matching two patterns is
// recorded once per pattern. "*.TTF" finds nothing because case is matched as written. By size,
// the two folders tie and the later one found goes first.
TEST_F(FileInfoTest, PatternsSortCodesAndSubFolders) {
  struct Case {
    const char* name;
    const char* patterns;
    bool recurse;
    int32_t sort;
    bool folders;
    std::vector<std::string> expected;
  } cases[] = {
      {"by path, capitals first", "*.ttf;*.otf", false, kFileSortPathUp, false, {"A.otf", "b.ttf", "c.ttf"}},
      {"by path down, into sub-folders, patterns trimmed", " *.otf ; *.ttf ", true, kFileSortPathDown, false,
       {"sub/deeper/e.otf", "sub/d.ttf", "c.ttf", "b.ttf", "A.otf"}},
      {"by size with folders, a new record before its equals", "*.ttf;*.otf", true, kFileSortSizeUp, true,
       {"sub/deeper", "sub", "sub/deeper/e.otf", "sub/d.ttf", "A.otf", "c.ttf", "b.ttf"}},
      {"by size down", "*.*", false, kFileSortSizeDown, false, {"b.ttf", "c.ttf", "A.otf", "note.txt"}},
      {"a file matching two patterns twice", "*.ttf;?.ttf", false, kFileSortPathUp, false,
       {"b.ttf", "b.ttf", "c.ttf", "c.ttf"}},
      {"case as written", "*.TTF", true, kFileSortPathUp, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFileInfoArray found;
    std::atomic<int32_t> counter{0};
    SCAN_FOLDER_TEXT folder;
    // The return value, the counter and the number of records must all agree. The folder text must
    // end on the root, since the top folder is finished last.
    const int32_t added = found.ScanFolder(root, c.patterns, c.recurse, c.sort, c.folders, nullptr, &counter, &folder);
    EXPECT_EQ(Relative(found), c.expected);
    EXPECT_EQ(added, int32_t(found.items.size()));
    EXPECT_EQ(counter.load(), added);
    EXPECT_EQ(folder.Get(), root);  // the top folder's files come last
  }
}

// Without a sort code records are appended: the first pattern's files, then
// the second's.
TEST_F(FileInfoTest, UnsortedRecordsFollowThePatterns) {
  CFileInfoArray found;
  // With no sort code, A.otf from the first pattern comes first. The order of the two .ttf files
  // is not fixed, so they are sorted before the comparison.
  found.ScanFolder(root, "*.otf;*.ttf", false, kFileSortNone, false, nullptr, nullptr, nullptr);
  std::vector<std::string> names = Relative(found);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "A.otf");
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.otf", "b.ttf", "c.ttf"}));
  const CFileInfo& a = found.items[0];
  EXPECT_EQ(a.size, 10u);
  EXPECT_FALSE(a.IsFolder());
  EXPECT_EQ(a.userValue, 0);
  EXPECT_GT(a.lastWriteTime, 0);
}

// The stop flag set in the middle of a nested scan ends every level at its
// next entry; what was found stays. A folder that cannot be read adds
// nothing.
TEST_F(FileInfoTest, StopAndUnreadableFolder) {
  // Accept is overridden to raise the stop flag on the second entry it sees. The expected count of
  // 2 shows that the entry accepted while stopping is kept and no further entry is taken.
  struct Stopping : CFileInfoArray {
    std::atomic<bool> stop{false};
    int32_t seen = 0;
    bool Accept(const std::string&) override {
      if (++seen == 2) stop = true;
      return true;
    }
  } found;
  const int32_t added = found.ScanFolder(root, "*", true, kFileSortNone, false, &found.stop, nullptr, nullptr);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(found.items.size(), 2u);
  EXPECT_EQ(found.seen, 2);

  CFileInfoArray none;
  // A folder that does not exist adds nothing and returns 0, even with recursion, a sort code and
  // folders requested.
  EXPECT_EQ(none.ScanFolder(root + "missing/", "*", true, kFileSortPathUp, true, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(none.items.empty());
}

// The folder runs up to and including the last "/". The extension starts at the last dot after
// that slash, so "me.d" is not an extension and ".hidden" leaves an empty title. The drive is
// empty for every case.
TEST(FileInfoParts, FolderTitleExtension) {
  struct Case {
    const char* path;
    const char* folder;
    const char* title;
    const char* extension;
  } cases[] = {
      {"/home/me/Fonts/Sans.Bold.ttf", "/home/me/Fonts/", "Sans.Bold", ".ttf"},
      {"/home/me.d/README", "/home/me.d/", "README", ""},
      {"plain", "", "plain", ""},
      {"/x/.hidden", "/x/", "", ".hidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CFileInfo info;
    info.path = c.path;
    EXPECT_EQ(info.GetDrive(), "");
    EXPECT_EQ(info.GetFolder(), c.folder);
    EXPECT_EQ(info.GetTitle(), c.title);
    EXPECT_EQ(info.GetExtension(), c.extension);
  }
}

}  // namespace
