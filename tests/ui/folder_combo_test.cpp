// The folder combo box of the font search: its groups and what each entry
// stands for, and the control made from them.
#include "ui/folder_combo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/dialog_template.h"
#include "tests/support_host/host_harness.h"

namespace {

// Builds fixed inputs for the entry builder; withPath alone decides whether the system path is
// offered. Each drive pairs a folder with a number that the rows show as its image.
FOLDER_SOURCES Sources(bool withPath) {
  FOLDER_SOURCES s;
  s.documents = "/home/me/Documents/";
  s.hasPath = withPath;
  s.path = "/usr/bin:/bin";
  s.desktop = "/home/me/Desktop/";
  s.fontFolders = {"/usr/share/fonts/", "/home/me/.local/share/fonts/"};
  s.drives = {{"/", 4}, {"/media/stick/", 5}, {"/data/", 4}, {"/net/share/", 7}};
  return s;
}

// Joins one entry's text, image, level and paths with '|', so a whole list compares as strings.
std::string Row(const FOLDER_ENTRY& e) {
  return e.text + "|" + std::to_string(e.image) + "|" + std::to_string(e.level) + "|" + e.paths;
}

// Group rows sit at level 1 and carry their children's folders joined by ';', and the
// colon-separated path is split the same way. Without a path there is no System Path row. An empty
// documents folder leaves its group with no folders and drops the My Documents row. Only drives
// numbered 4 join Local Hard Drives.
TEST(FolderEntries, GroupsAndTheirFolders) {
  struct Case {
    const char* name;
    FOLDER_SOURCES sources;
    std::vector<std::string> rows;
  } cases[] = {
      {"with PATH",
       Sources(true),
       {"Document Folders|1|1|/home/me/Documents/", "My Documents|2|2|/home/me/Documents/",
        "System Folders|3|1|/usr/bin;/bin;/home/me/Desktop/;/usr/share/fonts/;/home/me/.local/share/fonts/",
        "System Path|4|2|/usr/bin;/bin", "Desktop|0|2|/home/me/Desktop/",
        "Fonts|4|2|/usr/share/fonts/;/home/me/.local/share/fonts/",
        "My Computer|6|1|/;/media/stick/;/data/;/net/share/", "Local Hard Drives|4|2|/;/data/", "/|4|2|/",
        "/media/stick/|5|2|/media/stick/", "/data/|4|2|/data/", "/net/share/|7|2|/net/share/", "Browse...|9|1|"}},
      {"without PATH or folders the system cannot name", [] {
         FOLDER_SOURCES s = Sources(false);
         s.documents.clear();
         // Keeps only the root drive.
         s.drives.resize(1);
         return s;
       }(),
       {"Document Folders|1|1|",
        "System Folders|3|1|/home/me/Desktop/;/usr/share/fonts/;/home/me/.local/share/fonts/",
        "Desktop|0|2|/home/me/Desktop/", "Fonts|4|2|/usr/share/fonts/;/home/me/.local/share/fonts/",
        "My Computer|6|1|/", "Local Hard Drives|4|2|/", "/|4|2|/", "Browse...|9|1|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows;
    for (const FOLDER_ENTRY& e : MakeFolderEntries(c.sources)) rows.push_back(Row(e));
    EXPECT_EQ(rows, c.rows);
  }
}

class FolderComboTest : public host_test::HostTest {};

// Filled once: the first entry current, the browse entry last, the current
// entry's folders answered.
TEST_F(FolderComboTest, FilledOnceWithTheBrowseEntryLast) {
  CWnd parent;
  host_test::CreateShown(parent, RECT{0, 0, 300, 200});
  CFolderComboBox combo;
  ASSERT_TRUE(combo.CreateControl(DIK_COMBO, 100, "", 0, &parent));
  // The second Fill must change nothing: 13 entries is the with-path list.
  combo.Fill(Sources(true));
  combo.Fill(Sources(false));
  ASSERT_EQ(combo.GetCount(), 13);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetSelectedPaths(), "/home/me/Documents/");
  EXPECT_EQ(combo.browseIndex, 12);
  // Entry 7 is Local Hard Drives, whose folders are the two drives numbered 4.
  combo.SetCurSel(7);
  EXPECT_EQ(combo.GetSelectedPaths(), "/;/data/");
  // With no selection, no folders are returned.
  combo.SetCurSel(-1);
  EXPECT_EQ(combo.GetSelectedPaths(), "");
  combo.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
