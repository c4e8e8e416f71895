// The font search: what a search of a generated 20,000-file tree finds
// beside Python's own walk and fontTools' names, the columns' texts and
// sorts, Stop, and closing the dialog while its worker runs.
#include "dialogs/find_font_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "tests/dialogs/find_font/font_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"
#include "tests/support/thread_count.h"
#include "tests/support_host/host_harness.h"
#include "ui/expr_ddx.h"
#include "ui/last_folders.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tree is made once for every test of this program.
const std::string& Tree() {
  static test_files::TempFolder* folder = nullptr;
  static std::string root;
  if (folder == nullptr) {
    folder = new test_files::TempFolder;
    root = folder->Path();
    if (!font_tree::Make(root)) root.clear();
    // Removed when the program ends.
    static std::unique_ptr<test_files::TempFolder> owner(folder);
  }
  return root;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> PythonFinds(const std::string& patterns, const std::string& name) {
  std::vector<std::string> argv = {QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/dialogs/find_font/walk_fonts.py",
                                   Tree(), patterns};
  if (!name.empty()) argv.push_back(name);
  const test_run::RunResult run = test_run::RunProgram(argv);
  EXPECT_EQ(run.status, 0);
  return Lines(run.out);
}

std::vector<std::string> Paths(const std::vector<CFileInfo>& files) {
  std::vector<std::string> paths;
  for (const CFileInfo& f : files) paths.push_back(f.path);
  return paths;
}

std::vector<CFileInfo> SearchNow(const FONT_SEARCH_SETTINGS& settings) {
  FONT_SEARCH search;
  EXPECT_TRUE(search.Start(settings));
  return search.Take();
}

class FindFontTree : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Tree().empty()) GTEST_SKIP() << "the tree could not be made";
  }
};

// Every pattern set, with and without a part of the font name, finds the
// files Python's walk and fontTools' names find, in path order.
TEST_F(FindFontTree, FindsWhatPythonFinds) {
  struct Case {
    const char* patterns;
    const char* name;
  } cases[] = {
      {"*.ttf", ""},
      {"*.vfb;*.ttf;*.otf;*.pfb;*.pfa;*.vlm", ""},
      {" *.TTF ; *.Otf ", ""},  // case as written, patterns trimmed
      {"f0?0*", ""},            // only font formats, whatever the pattern
      {"*.vfb;*.ttf;*.otf;*.pfb;*.pfa;*.vlm", "sans mono"},
      {"*.ttf", "SERIF"},
      {"*.*", "dejavu"},
      {"*.ttf", "no such font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.patterns) + " / " + c.name);
    const std::vector<CFileInfo> found = SearchNow({Tree(), c.patterns, c.name, true});
    const std::vector<std::string> expected = PythonFinds(c.patterns, c.name);
    EXPECT_EQ(Paths(found), expected);
    if (std::string(c.name) == "dejavu") {
      EXPECT_EQ(found.size(), 1000u);
    }
  }
}

// Two folders separated by ';' are both searched and their files ordered
// by whole path; without sub-folders only each folder's own files count;
// an empty path finds nothing.
TEST_F(FindFontTree, FolderListsAndRecursion) {
  const std::string a = Tree() + "d03", b = Tree() + "d01/s02/";
  std::vector<std::string> expected = PythonFinds("*.ttf", "");
  std::erase_if(expected, [&](const std::string& p) { return p.rfind(a + "/", 0) != 0 && p.rfind(b, 0) != 0; });
  EXPECT_EQ(expected.size(), 110u);
  EXPECT_EQ(Paths(SearchNow({" " + a + " ; ;" + b, "*.ttf", "", true})), expected);
  EXPECT_EQ(SearchNow({Tree() + "d03/s04", "*.ttf", "", false}).size(), 10u);
  EXPECT_EQ(SearchNow({Tree() + "d03", "*.ttf", "", false}).size(), 0u);
  EXPECT_TRUE(SearchNow({"", "*.ttf", "", true}).empty());
  EXPECT_TRUE(SearchNow({" ; ", "*.ttf", "", true}).empty());
}

// Stop ends a long search before it has read everything, keeping the files
// found so far, still in path order. (How soon is the benchmark's to say.)
TEST_F(FindFontTree, StopEndsTheSearchPromptly) {
  const size_t all = PythonFinds("*.*", "dejavu").size();
  FONT_SEARCH search;
  ASSERT_TRUE(search.Start({Tree(), "*.*", "dejavu", true}));
  while (search.FoundCount() < 20 && !search.Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(search.Ended()) << "the search ended before it could be stopped";
  const Clock::time_point asked = Clock::now();
  search.Stop();
  while (!search.Ended() && Clock::now() - asked < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ASSERT_TRUE(search.Ended());
  const std::vector<CFileInfo> partial = search.Take();
  EXPECT_GE(partial.size(), 20u);
  EXPECT_LT(partial.size(), all);
  const std::vector<std::string> paths = Paths(partial);
  EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
  // A new search can start once the ended one was taken.
  EXPECT_TRUE(search.Start({Tree() + "d00/s00", "*.ttf", "", false}));
  EXPECT_EQ(search.Take().size(), 10u);
}

// Dropping a running search (the dialog closes, or the worker's owner goes)
// stops and joins the worker: no thread is left behind.
TEST_F(FindFontTree, AbandonedSearchesLeaveNoThread) {
  const int32_t before = test_threads::ThreadCount();
  for (int32_t round = 0; round < 3; ++round) {
    auto search = std::make_unique<FONT_SEARCH>();
    ASSERT_TRUE(search->Start({Tree(), "*.*", "dejavu", true}));
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * round));
    if (round == 1) search->Abandon();
    search.reset();
  }
  EXPECT_EQ(test_threads::ThreadCountSettlingAt(before), before);
}

TEST(FindFontColumns, SizeTexts) {
  struct Case {
    uint64_t size;
    const char* text;
  } cases[] = {{0, "0"},         {999, "999"},       {1000, "1000"},        {1001, "1,001"},
               {1005, "1,005"},  {10240, "10,240"},  {10241, "10 KB"},      {2047 * 1024, "2047 KB"},
               {uint64_t(5) << 32, "20971520 KB"}};
  for (const Case& c : cases) EXPECT_EQ(FoundSizeText(c.size), c.text) << c.size;
}

TEST(FindFontColumns, ImagesByFormat) {
  struct Case {
    const char* path;
    int32_t image;
  } cases[] = {{"/a/b.vfb", 3}, {"/a/b.BAK", 3}, {"/a/b.vfa", 3}, {"/a/b.pfb", 2}, {"/a/b.PFA", 2},
               {"/a/b.cid", 2}, {"/a/b.ttf", 0}, {"/a/b.tte", 0}, {"/a/b.otf", 1}, {"/a/b.vlm", 5},
               {"/a/b.ttc", 4}, {"/a/b", 4},     {"/a.ttf/b", 4}};
  for (const Case& c : cases) EXPECT_EQ(FoundFileImage(c.path), c.image) << c.path;
}

CFileInfo File(const std::string& path, uint64_t size) {
  CFileInfo f;
  f.path = path;
  f.size = size;
  return f;
}

// Each column sorts ascending, ignoring case, and keeps equal rows in
// their order.
TEST(FindFontColumns, SortsByEachColumn) {
  const std::vector<CFileInfo> files = {File("/b/Zeta.ttf", 30), File("/A/alpha.OTF", 10), File("/c/beta.pfb", 20),
                                        File("/a/Gamma.otf", 10), File("/B/delta.ttf", 5)};
  struct Case {
    int32_t column;
    std::vector<std::string> paths;
  } cases[] = {
      {0, {"/A/alpha.OTF", "/a/Gamma.otf", "/c/beta.pfb", "/b/Zeta.ttf", "/B/delta.ttf"}},
      {1, {"/A/alpha.OTF", "/c/beta.pfb", "/B/delta.ttf", "/a/Gamma.otf", "/b/Zeta.ttf"}},
      {2, {"/A/alpha.OTF", "/a/Gamma.otf", "/b/Zeta.ttf", "/B/delta.ttf", "/c/beta.pfb"}},
      {3, {"/B/delta.ttf", "/A/alpha.OTF", "/a/Gamma.otf", "/c/beta.pfb", "/b/Zeta.ttf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::vector<CFileInfo> sorted = files;
    SortFoundFiles(sorted, c.column);
    EXPECT_EQ(Paths(sorted), c.paths);
  }
}

TEST(FindFontColumns, FilteredTextCountsTheFonts) {
  EXPECT_EQ(FilteredText(0), "Filtered 0 fonts");
  EXPECT_EQ(FilteredText(1234), "Filtered 1234 fonts");
}

// ---- The dialog ----

// The main window as far as the search talks to it: it keeps the paths it
// is asked to open.
class Opener : public CWnd {
 public:
  std::vector<std::string> opened;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFILE_OPEN) {
      opened.push_back(std::to_string(wparam) + " " + reinterpret_cast<const char*>(lparam));
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

class FindFontDialog : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    if (Tree().empty()) GTEST_SKIP() << "the tree could not be made";
    CFindFontDlg::RunSettings() = FONT_SEARCH_SETTINGS();
    host_test::CreateShown(main, {0, 0, 200, 200});
  }
  void TearDown() override {
    if (main.GetSafeHwnd() != nullptr) main.DestroyWindow();
    HostTest::TearDown();
  }
  // Types the search into the dialog and presses Search.
  void StartSearch(CFindFontDlg& dialog, const std::string& folders, const std::string& patterns,
                   const std::string& name, bool recurse) {
    dialog.GetDlgItem(CFindFontDlg::kLookIn)->SetWindowText(folders.c_str());
    dialog.GetDlgItem(CFindFontDlg::kFileName)->SetWindowText(patterns.c_str());
    dialog.GetDlgItem(CFindFontDlg::kFontName)->SetWindowText(name.c_str());
    dialog.Control<CButton>(CFindFontDlg::kSubfolders)->SetCheck(recurse ? BST_CHECKED : BST_UNCHECKED);
    dialog.OnSearch();
  }
  // Pumps the queue until the search has ended (or 20 s passed).
  static void WaitForEnd(CFindFontDlg& dialog) {
    const Clock::time_point start = Clock::now();
    while (dialog.Running() && Clock::now() - start < std::chrono::seconds(20)) host_test::RunFor(10);
  }
  static std::string Text(CFindFontDlg& dialog, int32_t id) { return FieldText(dialog.GetDlgItem(id)->GetSafeHwnd()); }

  Opener main;
  std::vector<std::string>& opened = main.opened;
};

// A search lists what the worker found; rows show name, folder and size;
// the counts, the selection's font name and preview, and Open Selected
// Fonts follow the selection; a heading sorts the rows.
TEST_F(FindFontDialog, SearchListsSelectsAndOpens) {
  CFindFontDlg dialog(&main);
  ASSERT_TRUE(dialog.Create(CFindFontDlg::kTemplate, &main));
  EXPECT_EQ(Text(dialog, CFindFontDlg::kFileName), "*.vfb;*.ttf;*.otf;*.pfb;*.pfa;*.vlm");
  EXPECT_EQ(Text(dialog, CFindFontDlg::kCounts), "0/0");
  StartSearch(dialog, Tree() + "d02", "*.ttf", "Mono", true);
  EXPECT_TRUE(dialog.Running());
  EXPECT_EQ(Text(dialog, CFindFontDlg::kSearch), "Stop");
  WaitForEnd(dialog);
  ASSERT_FALSE(dialog.Running());
  EXPECT_EQ(Text(dialog, CFindFontDlg::kSearch), "Search");
  EXPECT_EQ(CFindFontDlg::RunSettings().folders, Tree() + "d02/");
  std::vector<std::string> expected = PythonFinds("*.ttf", "Mono");
  std::erase_if(expected, [&](const std::string& p) { return p.rfind(Tree() + "d02/", 0) != 0; });
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Paths(dialog.Results()), expected);
  auto* list = dialog.Control<CListCtrl>(CFindFontDlg::kList);
  ASSERT_EQ(list->GetItemCount(), int32_t(expected.size()));
  const CFileInfo& first = dialog.Results()[0];
  EXPECT_EQ(list->GetItemText(0, 1), first.GetTitle() + ".ttf");
  EXPECT_EQ(list->GetItemText(0, 2), first.GetFolder());
  EXPECT_EQ(list->GetItemText(0, 3), FoundSizeText(first.size));
  dialog.ShowCounts();
  EXPECT_EQ(Text(dialog, CFindFontDlg::kCounts), "0/" + std::to_string(expected.size()));
  EXPECT_FALSE(IsWindowEnabled(dialog.GetDlgItem(CFindFontDlg::kOpenSelected)->GetSafeHwnd()));

  InitPreviewFreeType();
  list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Text(dialog, CFindFontDlg::kInfo), "DejaVu Sans Mono");
  EXPECT_EQ(dialog.Preview().filePath, dialog.Results()[1].path);
  EXPECT_NE(dialog.Preview().sampleBitmap, nullptr);
  EXPECT_TRUE(IsWindowEnabled(dialog.GetDlgItem(CFindFontDlg::kOpenSelected)->GetSafeHwnd()));
  list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Text(dialog, CFindFontDlg::kInfo), "Multiple Selection");
  EXPECT_TRUE(dialog.Preview().filePath.empty());
  dialog.ShowCounts();
  EXPECT_EQ(Text(dialog, CFindFontDlg::kCounts), "2/" + std::to_string(expected.size()));
  dialog.OnOpenSelected();
  EXPECT_EQ(opened, (std::vector<std::string>{"1 " + dialog.Results()[1].path, "1 " + dialog.Results()[3].path}));
  DonePreviewFreeType();

  // By size: the list follows the sorted results.
  list->ClickColumn(3);
  for (int32_t row = 1; row < list->GetItemCount(); ++row)
    EXPECT_LE(dialog.Results()[size_t(row - 1)].size, dialog.Results()[size_t(row)].size);
  EXPECT_EQ(list->GetItemText(0, 3), FoundSizeText(dialog.Results()[0].size));
  dialog.DestroyWindow();
}

// A path far longer than 1,023 bytes is listed and opened whole.
TEST_F(FindFontDialog, LongPathsStayWhole) {
  test_files::TempFolder folder;
  std::string deep = folder.Path();
  for (int32_t i = 0; i < 8; ++i) deep += std::string(200, char('a' + i)) + "/";
  std::filesystem::create_directories(deep);
  test_files::WriteFile(deep + "Long.otf", std::string(1005, 'x'));
  CFindFontDlg dialog(&main);
  ASSERT_TRUE(dialog.Create(CFindFontDlg::kTemplate, &main));
  StartSearch(dialog, folder.Path(), "*.otf", "", true);
  WaitForEnd(dialog);
  auto* list = dialog.Control<CListCtrl>(CFindFontDlg::kList);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0, 2), deep);
  EXPECT_EQ(list->GetItemText(0, 3), "1,005");
  list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  dialog.OnOpenSelected();
  EXPECT_EQ(opened, (std::vector<std::string>{"1 " + deep + "Long.otf"}));
  dialog.DestroyWindow();
}

// Stop from the dialog lists the files found so far; the pump is never
// held while the worker runs.
TEST_F(FindFontDialog, StopListsWhatWasFound) {
  CFindFontDlg dialog(&main);
  ASSERT_TRUE(dialog.Create(CFindFontDlg::kTemplate, &main));
  StartSearch(dialog, Tree(), "*.*", "dejavu", true);
  while (dialog.Search().FoundCount() < 10 && dialog.Running()) host_test::RunFor(1);
  ASSERT_TRUE(dialog.Running());
  dialog.OnSearch();  // Stop
  WaitForEnd(dialog);
  EXPECT_FALSE(dialog.Running());
  const size_t listed = dialog.Results().size();
  EXPECT_GE(listed, 10u);
  EXPECT_LT(listed, 1000u);
  EXPECT_EQ(dialog.Control<CListCtrl>(CFindFontDlg::kList)->GetItemCount(), int32_t(listed));
  dialog.DestroyWindow();
}

// Closing while a search runs ends the worker without filling the list,
// neither thread waiting on the other; each search's worker is joined.
TEST_F(FindFontDialog, CloseDuringTheScan) {
  {
    // The host's own helper threads start with a first dialog.
    CFindFontDlg first(&main);
    ASSERT_TRUE(first.Create(CFindFontDlg::kTemplate, &main));
    host_test::RunFor(20);
    first.DestroyWindow();
  }
  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    CFindFontDlg dialog(&main);
    ASSERT_TRUE(dialog.Create(CFindFontDlg::kTemplate, &main));
    StartSearch(dialog, Tree(), "*.*", "dejavu", true);
    host_test::RunFor(5 * round);
    ASSERT_TRUE(dialog.Running());
    const Clock::time_point asked = Clock::now();
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2));
    EXPECT_FALSE(dialog.Running());
    EXPECT_FALSE(dialog.Search().Busy());  // the worker was joined
    EXPECT_EQ(dialog.Control<CListCtrl>(CFindFontDlg::kList)->GetItemCount(), 0);
    host_test::RunFor(30);  // no end is handled after the close
    EXPECT_EQ(dialog.Control<CListCtrl>(CFindFontDlg::kList)->GetItemCount(), 0);
    dialog.DestroyWindow();
  }
  // The process's thread count is no measure here: the toolkit starts and
  // ends pooled threads of its own while dialogs live. That each search's
  // worker was joined is what Busy() tells above.
}

std::vector<std::string> Items(CFindFontDlg& dialog, int32_t id) {
  auto* box = dialog.Control<CComboBox>(id);
  std::vector<std::string> items(size_t(box->GetCount()));
  for (size_t i = 0; i < items.size(); ++i) box->GetLBText(int32_t(i), &items[i]);
  return items;
}

// The two histories go to the profile when the dialog closes and come back
// when it opens again: the nine patterns on top of the file names, with
// room for one of the user's below them; the font names the user searched
// and typed, newest first, and an empty font-name box.
TEST_F(FindFontDialog, HistoriesOutliveTheDialogInTheProfile) {
  test_files::TempFolder folder;
  Profile profile(folder.Path());
  SetLastFolderProfile(&profile, "Werkal 5");
  const std::vector<std::string> patterns = {"*.vfb;*.ttf;*.otf;*.pfb;*.pfa;*.vlm",
                                             "*.vlm",
                                             "*.pfa",
                                             "*.pfb",
                                             "*.pfb;*.pfa",
                                             "*.otf",
                                             "*.ttf",
                                             "*.ttf;*.otf",
                                             "*.vfb"};
  {
    CFindFontDlg dialog(&main);
    ASSERT_TRUE(dialog.Create(CFindFontDlg::kTemplate, &main));
    EXPECT_EQ(Items(dialog, CFindFontDlg::kFileName), patterns);
    EXPECT_TRUE(Items(dialog, CFindFontDlg::kFontName).empty());
    StartSearch(dialog, Tree() + "d02", "Deja*.ttf", "Mono", true);
    EXPECT_EQ(Text(dialog, CFindFontDlg::kFileName), "Deja*.ttf");
    WaitForEnd(dialog);
    StartSearch(dialog, Tree() + "d02", "*.TTF", "mono ", true);
    WaitForEnd(dialog);
    EXPECT_EQ(Items(dialog, CFindFontDlg::kFontName), (std::vector<std::string>{"mono"}));
    dialog.GetDlgItem(CFindFontDlg::kFontName)->SetWindowText("Sans");
    dialog.GetDlgItem(CFindFontDlg::kFileName)->SetWindowText("");
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    dialog.DestroyWindow();
  }
  std::string stored;
  EXPECT_TRUE(profile.ReadText("Werkal 5\\Directories", "S_FontNameItem1", stored));
  EXPECT_EQ(stored, "mono");
  EXPECT_FALSE(profile.ReadText("Werkal 5\\Directories", "S_FontNameItem2", stored));
  EXPECT_TRUE(profile.ReadText("Werkal 5\\Directories", "S_FileNameItem0", stored));
  EXPECT_EQ(stored, "*.TTF");
  {
    CFindFontDlg dialog(&main);
    ASSERT_TRUE(dialog.Create(CFindFontDlg::kTemplate, &main));
    std::vector<std::string> names = patterns;
    names.push_back("Deja*.ttf");
    EXPECT_EQ(Items(dialog, CFindFontDlg::kFileName), names);
    EXPECT_EQ(Text(dialog, CFindFontDlg::kFileName), patterns[0]);
    EXPECT_EQ(Items(dialog, CFindFontDlg::kFontName), (std::vector<std::string>{"Sans", "mono"}));
    EXPECT_EQ(Text(dialog, CFindFontDlg::kFontName), "");
    dialog.DestroyWindow();
  }
  SetLastFolderProfile(nullptr, "");
}

// A double click on a row opens the selected files, as Open Selected Fonts
// does.
TEST_F(FindFontDialog, DoubleClickOpensTheSelection) {
  CFindFontDlg dialog(&main);
  ASSERT_TRUE(dialog.Create(CFindFontDlg::kTemplate, &main));
  StartSearch(dialog, Tree() + "d02", "*.ttf", "Mono", true);
  WaitForEnd(dialog);
  auto* list = dialog.Control<CListCtrl>(CFindFontDlg::kList);
  ASSERT_GE(list->GetItemCount(), 3);
  list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  list->DoubleClickRow(2, 1);
  EXPECT_EQ(opened, (std::vector<std::string>{"1 " + dialog.Results()[0].path, "1 " + dialog.Results()[2].path}));
  EXPECT_FALSE(dialog.Running());
  dialog.DestroyWindow();
}

}  // namespace
