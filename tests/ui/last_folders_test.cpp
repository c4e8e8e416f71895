#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "ui/last_folders.h"

using namespace host_test;

namespace {

class LastFolders : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    SetLastFolderProfile(&profile, "Werkal 5");
  }
  void TearDown() override {
    SetLastFolderProfile(nullptr, "");
    HostTest::TearDown();
  }
  test_files::TempFolder folder;
  Profile profile{folder.Path()};
};

TEST_F(LastFolders, FoldersOfChosenFiles) {
  EXPECT_EQ(GetLastFolder("FontOpen"), "");
  char buffer[4096];
  ASSERT_TRUE(getcwd(buffer, sizeof buffer));
  std::string cwd = buffer;
  struct Case {
    std::string file, folder;
  };
  const std::vector<Case> cases = {
      {"/fonts/Sans/Bold.vfb", "/fonts/Sans/"},
      {"/fonts/Sans/../Serif/./Book.vfb", "/fonts/Serif/"},
      {"Bold.vfb", cwd + "/"},
      {"sub/Bold.vfb", cwd + "/sub/"},
      {"/Bold.vfb", "/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SetLastFolder(c.file, "FontOpen");
    EXPECT_EQ(GetLastFolder("FontOpen"), c.folder) << c.file;
  }
  // Each key its own value, in the section under the application's key.
  std::string deep = "/" + std::string(3000, 'x') + "/f.vfb";
  SetLastFolder(deep, "FontSave");
  std::string first = GetLastFolder("FontSave");
  SetLastFolder("/a/b.vfb", "FontOpen");
  EXPECT_EQ(first, deep.substr(0, deep.size() - 5));  // no length limit
  EXPECT_EQ(GetLastFolder("FontOpen"), "/a/");
  std::string stored;
  EXPECT_TRUE(profile.ReadText("Werkal 5\\Directories", "FontOpen", stored));
  // Without a profile nothing is remembered.
  SetLastFolderProfile(nullptr, "");
  SetLastFolder("/c/d.vfb", "FontOpen");
  EXPECT_EQ(GetLastFolder("FontOpen"), "");
}

// A box's history: at most ten entries, no empty ones, what a longer
// history left removed, the current text beside them; Windows-1252 bytes
// come back from the profile file as they went in.
TEST_F(LastFolders, TextHistoriesRoundTripThroughTheProfile) {
  TEXT_HISTORY history;
  for (int32_t i = 0; i < 12; ++i) history.entries.push_back(i == 2 ? "" : "Caf\xE9 " + std::to_string(i));
  history.current = "Caf\xE9 now";
  SetTextHistory("S_FontNameItem", history, 10);
  ASSERT_TRUE(profile.Save());
  Profile reread(folder.Path());
  ASSERT_EQ(reread.Load(), Profile::LoadStatus::Loaded);
  SetLastFolderProfile(&reread, "Werkal 5");
  const TEXT_HISTORY back = GetTextHistory("S_FontNameItem", 10);
  std::vector<std::string> expected;
  for (int32_t i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) expected.push_back("Caf\xE9 " + std::to_string(i));
  EXPECT_EQ(back.entries, expected);
  EXPECT_EQ(back.current, "Caf\xE9 now");
  std::string stored;
  EXPECT_TRUE(reread.ReadText("Werkal 5\\Directories", "S_FontNameItem9", stored));
  EXPECT_EQ(stored, "Caf\xE9 10");
  EXPECT_FALSE(reread.ReadText("Werkal 5\\Directories", "S_FontNameItem10", stored));

  // A shorter history leaves none of the longer one's entries; an empty
  // current text is removed; another prefix is untouched.
  SetTextHistory("S_FileNameItem", TEXT_HISTORY{{"*.ttf"}, "*.ttf"}, 10);
  SetTextHistory("S_FontNameItem", TEXT_HISTORY{{"Sans", "Serif"}, ""}, 10);
  EXPECT_EQ(GetTextHistory("S_FontNameItem", 10).entries, (std::vector<std::string>{"Sans", "Serif"}));
  EXPECT_EQ(GetTextHistory("S_FontNameItem", 10).current, "");
  for (int32_t i = 2; i < 10; ++i)
    EXPECT_FALSE(reread.ReadText("Werkal 5\\Directories", "S_FontNameItem" + std::to_string(i), stored)) << i;
  EXPECT_FALSE(reread.ReadText("Werkal 5\\Directories", "S_FontNameItem", stored));
  EXPECT_EQ(GetTextHistory("S_FileNameItem", 10).entries, (std::vector<std::string>{"*.ttf"}));
  // Reading stops at a gap and at the limit.
  reread.DeleteValue("Werkal 5\\Directories", "S_FontNameItem0");
  EXPECT_TRUE(GetTextHistory("S_FontNameItem", 10).entries.empty());
  EXPECT_EQ(GetTextHistory("S_FileNameItem", 0).entries.size(), 0u);
  SetLastFolderProfile(&profile, "Werkal 5");
}

TEST(TextHistory, AddingPutsTheTextOnTop) {
  struct Case {
    std::vector<std::string> before;
    std::string text;
    std::vector<std::string> after;
  };
  const std::vector<std::string> ten = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const Case cases[] = {
      {{"a", "b"}, "c", {"c", "a", "b"}},
      {{"a", "Sans", "b"}, "sANS", {"sANS", "a", "b"}},  // one entry, the new spelling
      {{"a"}, "  two  words ", {"two  words", "a"}},
      {{"a"}, "\tb\t", {"\tb\t", "a"}},  // only spaces are trimmed
      {{"a"}, "   ", {"a"}},
      {{"a"}, "", {"a"}},
      {ten, "new", {"new", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {ten, "5", {"5", "0", "1", "2", "3", "4", "6", "7", "8", "9"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> entries = c.before;
    AddHistoryText(entries, c.text, 10);
    EXPECT_EQ(entries, c.after) << c.text;
  }
}

class RefusingDirDialog : public CDirDialog {
 public:
  std::vector<std::string> asked;
  bool CheckSelection(const std::string& path, std::string* status) override {
    asked.push_back(path);
    status->assign("no");
    return false;
  }
};

TEST_F(LastFolders, FolderBrowser) {
  test_files::TempFolder root;
  std::string work = root.Path() + "Work";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  {
    CDirDialog d;
    d.m_startFolder = work + "/  ";
    d.m_caption = "Pick";
    PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, work}}, "folder", 0});
    ASSERT_TRUE(d.Browse());
    EXPECT_EQ(d.m_path, work);
    const ModalRequest& r = GetModalRequests().back();
    EXPECT_EQ(r.caption, "Pick");
    ASSERT_FALSE(r.shown.empty());
    EXPECT_EQ(r.shown[0].second, work);  // trailing blanks and '/' removed
  }
  {
    // A root that does not exist: nothing shown.
    CDirDialog d;
    d.m_root = root.Path() + "missing";
    size_t before = GetModalRequests().size();
    EXPECT_FALSE(d.Browse());
    EXPECT_EQ(GetModalRequests().size(), before);
  }
  {
    // A choice outside the root is no choice.
    CDirDialog d;
    d.m_root = work;
    PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, root.Path()}}, "folder", 0});
    EXPECT_FALSE(d.Browse());
    EXPECT_EQ(d.m_path, "");
  }
  {
    RefusingDirDialog d;
    PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, work}}, "folder", 0});
    EXPECT_FALSE(d.Browse());
    EXPECT_EQ(d.asked, (std::vector<std::string>{work}));
  }
  {
    CDirDialog d;
    PushModalAnswer(ModalAnswer{IDCANCEL, {}, "folder", 0});
    EXPECT_FALSE(d.Browse());
  }
}

// The selection is checked while the browser shows: a folder the check
// refuses cannot be taken, the browser stays open and the next choice is
// taken; the status line shows the check's text.
class NotTheRootDialog : public CDirDialog {
 public:
  std::string refused;
  std::vector<std::string> asked;
  bool CheckSelection(const std::string& path, std::string* status) override {
    asked.push_back(path);
    const bool ok = path != refused;
    status->assign(ok ? "A fine folder." : "Not this one.");
    return ok;
  }
};

TEST_F(LastFolders, FolderBrowserChecksTheSelectionLive) {
  test_files::TempFolder root;
  const std::string a = root.Path() + "A", b = root.Path() + "B";
  ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(b.c_str(), 0700), 0);
  for (int32_t statusLine = 0; statusLine < 2; statusLine++) {
    NotTheRootDialog d;
    d.refused = a;
    d.m_statusText = statusLine;
    d.m_root = root.Path();
    PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, "/"}}, "folder", 0});  // outside the root
    PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, a}}, "folder", 0});
    PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, b}}, "folder", 0});
    ASSERT_TRUE(d.Browse());
    EXPECT_EQ(d.m_path, b);
    EXPECT_EQ(d.asked, (std::vector<std::string>{a, b}));  // the root's check comes first
    const ModalRequest& r = GetModalRequests().back();
    std::vector<std::pair<int32_t, std::string>> status;
    for (const auto& shown : r.shown)
      if (shown.first == SHOWN_FOLDER_STATUS) status.push_back(shown);
    if (statusLine)
      EXPECT_EQ(status, (std::vector<std::pair<int32_t, std::string>>{{SHOWN_FOLDER_STATUS, "A fine folder."}}));
    else
      EXPECT_TRUE(status.empty());
  }
}

}  // namespace
