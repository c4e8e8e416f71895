// The File menu's recent-file items through the running frame: numbered
// entries newest first, opening one, an entry that no longer opens leaving
// the list, the limit of eight, one entry per file, shortened names, and
// the focus given back after the program is activated again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "app/app_profile.h"
#include "app/recent_file_list.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/menu.h"
#include "tests/app/app_test_support.h"

namespace {

using app_test::AppTest;
using app_test::TakeMessages;
using app_test::WriteFont;

class RecentFiles : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    for (const char* name : {"a", "b", "c"}) WriteFont(fonts + name + ".vfb", name);
  }
  CMenu& FileMenu() { return *Frame().GetMenu()->GetSubMenu(0); }
  // The File menu's texts from the first recent item to the separator.
  std::vector<std::string> Items() {
    std::vector<std::string> texts;
    CMenu& menu = FileMenu();
    int32_t i = 0;
    while (i < menu.GetMenuItemCount() && menu.GetMenuItemID(i) != ID_FILE_MRU_FILE1) ++i;
    for (; i < menu.GetMenuItemCount() && menu.GetMenuItemID(i) != 0; ++i)
      texts.push_back(menu.GetMenuString(UINT(i), MF_BYPOSITION));
    return texts;
  }
  void Open(const std::string& path) { ASSERT_EQ(Frame().OpenFontFile(path.c_str(), kOpenRemember), 1); }
  void Command(UINT id) { Frame().SendMessage(WM_COMMAND, id, 0); }
  bool Enabled(UINT id) {
    UpdateMenuItems(FileMenu(), &Frame(), true);
    return (FileMenu().GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
};

TEST_F(RecentFiles, EntriesAreNumberedNewestFirstAndOpen) {
  // An empty list shows the menu's own item, disabled.
  EXPECT_EQ(Items(), std::vector<std::string>{"Recent File"});
  EXPECT_FALSE(Enabled(ID_FILE_MRU_FILE1));
  ASSERT_EQ(::chdir("/"), 0);  // the fonts are not in the current folder
  Open(fonts + "a.vfb");
  Open(fonts + "b.vfb");
  // Opened again once closed: moves to the front, listed once.
  DropFonts();
  Open(fonts + "a.vfb");
  const std::vector<std::string> items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].substr(0, 3), "&1 ");
  EXPECT_EQ(items[1].substr(0, 3), "&2 ");
  EXPECT_EQ(items[0].substr(items[0].size() - 6), "/a.vfb");
  EXPECT_EQ(items[1].substr(items[1].size() - 6), "/b.vfb");
  EXPECT_TRUE(Enabled(ID_FILE_MRU_FILE1 + 1));
  EXPECT_FALSE(Enabled(ID_FILE_MRU_FILE1 + 2));

  // Choosing the second entry opens b.vfb (closed meanwhile) and puts it first.
  DropFonts();
  Command(ID_FILE_MRU_FILE1 + 1);
  ASSERT_EQ(Fonts().Count(), 1);
  EXPECT_STREQ(Fonts().GetCurrentFont()->GetFontName(), "b");
  EXPECT_EQ(Frame().RecentFiles().GetPath(0), fonts + "b.vfb");
  EXPECT_TRUE(TakeMessages().empty());
  // A command past the list does nothing.
  Command(ID_FILE_MRU_FILE1 + 5);
  EXPECT_EQ(Fonts().Count(), 1);
}

TEST_F(RecentFiles, AnEntryThatNoLongerOpensLeavesTheList) {
  Open(fonts + "a.vfb");
  Open(fonts + "b.vfb");
  Open(fonts + "c.vfb");
  DropFonts();
  ASSERT_EQ(::unlink((fonts + "b.vfb").c_str()), 0);
  Command(ID_FILE_MRU_FILE1 + 1);  // b, the second
  const std::vector<std::string> shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(fonts + "b.vfb"), std::string::npos);
  EXPECT_EQ(Fonts().Count(), 0);
  CRecentFileList& list = Frame().RecentFiles();
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetPath(0), fonts + "c.vfb");
  EXPECT_EQ(list.GetPath(1), fonts + "a.vfb");
  EXPECT_EQ(Items().size(), 2u);
  // The profile follows: the third value is gone.
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File2", ""), fonts + "a.vfb");
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File3", ""), "");
  // The last one going brings the menu's own item back.
  ASSERT_EQ(::unlink((fonts + "c.vfb").c_str()), 0);
  ASSERT_EQ(::unlink((fonts + "a.vfb").c_str()), 0);
  Command(ID_FILE_MRU_FILE1);
  Command(ID_FILE_MRU_FILE1);
  TakeMessages();
  EXPECT_EQ(Items(), std::vector<std::string>{"Recent File"});
}

TEST_F(RecentFiles, EightEntriesKeptOverARestart) {
  for (int32_t i = 0; i < 10; ++i) {
    const std::string path = fonts + "f" + std::to_string(i) + ".vfb";
    WriteFont(path, "F");
    Open(path);
  }
  // The same file by a link: one entry, at the front.
  const std::string link = fonts + "link.vfb";
  ASSERT_EQ(::symlink((fonts + "f5.vfb").c_str(), link.c_str()), 0);
  Frame().AddToRecentFileList(link.c_str());
  std::vector<std::string> expected;
  for (int32_t i : {5, 9, 8, 7, 6, 4, 3, 2}) expected.push_back(fonts + "f" + std::to_string(i) + ".vfb");
  auto listed = [this] {
    std::vector<std::string> paths;
    for (int32_t i = 0; i < Frame().RecentFiles().GetSize(); ++i) paths.push_back(Frame().RecentFiles().GetPath(i));
    return paths;
  };
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(Items().size(), 8u);
  EXPECT_EQ(Items().back().substr(0, 3), "&8 ");

  app->ExitInstance();
  app.reset();
  ASSERT_TRUE(Start());
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(Items().size(), 8u);
}

TEST_F(RecentFiles, MenuPutBackFromItsResourceKeepsTheEntries) {
  ASSERT_EQ(::chdir("/"), 0);
  Open(fonts + "a.vfb");
  Open(fonts + "b.vfb");
  const std::vector<std::string> before = Items();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(Frame().ResetMenu());
  EXPECT_EQ(Items(), before);
}

TEST(RecentFileNames, ShortenedToTheDisplayLength) {
  test_files::TempFolder folder;
  AppProfile profile(folder.Path());
  struct Case {
    const char* path;
    const char* currentFolder;
    const char* shown;
  } cases[] = {
      {"/home/me/fonts/a.vfb", "/", "/home/me/fonts/a.vfb"},
      {"/home/me/fonts/a.vfb", "/home/me/fonts", "a.vfb"},
      {"/home/me/fonts/a.vfb", "/home/me/fonts/", "a.vfb"},
      {"/home/me/fonts/a.vfb", "/home/me", "/home/me/fonts/a.vfb"},
      // 33 characters: leading folders leave until it fits in 30.
      {"/home/someone/fonts/sans/new.vfb", "/", "/.../fonts/sans/new.vfb"},
      {"/home/someone/fonts/a-rather-long-file-name.vfb", "/", "a-rather-long-file-name.vfb"},
      {"/x/a-file-name-longer-than-thirty.vfb", "/", "a-file-name-longer-than-thirty.vfb"},
      {"/home/me/R&D/a.vfb", "/", "/home/me/R&&D/a.vfb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CRecentFileList list(profile);
    list.Add(c.path);
    EXPECT_EQ(list.GetDisplayName(0, c.currentFolder), c.shown);
  }
}

// A window that can hold the focus.
class FocusChild : public CWnd {};

TEST_F(RecentFiles, ReactivationGivesTheFocusBackForElevenTicks) {
  FocusChild editor, other;
  ASSERT_TRUE(editor.Create(nullptr, "editor", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &Frame(), 1));
  ASSERT_TRUE(other.Create(nullptr, "other", WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 50}, &Frame(), 2));
  const HWND frame = Frame().GetSafeHwnd();
  ::SetFocus(editor.GetSafeHwnd());
  Frame().SendMessage(WM_ACTIVATEAPP, 0, 0);  // left: the editor had the focus
  ::SetFocus(other.GetSafeHwnd());
  Frame().SendMessage(WM_ACTIVATEAPP, 1, 0);  // back
  for (int32_t tick = 1; tick <= 12; ++tick) {
    SCOPED_TRACE(tick);
    ::SetFocus(other.GetSafeHwnd());  // something takes the focus on the way back
    Frame().SendMessage(WM_TIMER, 38, 0);
    EXPECT_EQ(::GetFocus(), tick <= 11 ? editor.GetSafeHwnd() : other.GetSafeHwnd());
  }
  EXPECT_FALSE(KillTimer(frame, 38)) << "the twelfth tick stopped the timer";
  Frame().SendMessage(WM_TIMER, 38, 0);
  EXPECT_EQ(::GetFocus(), other.GetSafeHwnd());

  // A remembered window that is gone starts nothing.
  ::SetFocus(editor.GetSafeHwnd());
  Frame().SendMessage(WM_ACTIVATEAPP, 0, 0);
  editor.DestroyWindow();
  Frame().SendMessage(WM_ACTIVATEAPP, 1, 0);
  EXPECT_FALSE(KillTimer(frame, 38));
}

}  // namespace
