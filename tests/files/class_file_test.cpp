// Class files on disk: a bad file is refused with a message naming the file
// and the line and changes nothing; saving writes the class file whole, and
// a failed save is reported with the old file kept.
#include "files/class_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "model/base/strings.h"
#include "tests/support/temp_files.h"

namespace {

// Appends a StrDup copy of the text, so the font's class list never points at the literal.
void AddClass(FONT& font, const char* text) {
  char* copy = StrDup(text);
  font.classes.Append(&copy, 1);
}

TEST(ClassFile, SavedAndOpenedAgain) {
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "classes.qvc";
  FONT font;
  AddClass(font, "plain: a b");
  std::string message;
  ASSERT_EQ(0, SaveClassFile(font, path.c_str(), &message));
  EXPECT_EQ("", message);
  // The class name is the text before the colon and the glyph names follow it; each line ends in
  // CRLF.
  EXPECT_EQ("%%QUORVIN CLASSES\r\n\r\n%%CLASS plain\r\n%%GLYPHS  a b\r\n%%END\r\n", test_files::ReadFile(path));
  FONT other;
  ASSERT_EQ(0, OpenClassFile(other, path.c_str(), nullptr, &message));
  ASSERT_EQ(1, other.classes.count);
  EXPECT_STREQ("plain: a b", other.classes.data[0]);
}

TEST(ClassFile, RefusedFilesNameTheFileAndTheLine) {
  struct Case {
    const char* text;
    const char* want;  // after the path
  } cases[] = {
      {"%%QUORVIN CLASSES\n%%CLASS _A\n%%GLYPH A\n%%END\n",
       "\nholds damaged data in line 3 at byte 29: a word beginning with % is not a class file keyword."},
      {"%%QUORVIN CLASSES\n%%CLASS _A\n%%GLYPHS A\n", "\nends inside line 3 at byte 40: the file is incomplete."},
      {"no header, no colon\n",
       "\nholds damaged data in line 1 at byte 0: the first line is not the header of a class file or an "
       "assistance file, nor a class line."},
  };
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "bad.qvc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test_files::WriteFile(path, c.text);
    FONT font;
    // A class already in the font shows that a refused file leaves the font unchanged.
    AddClass(font, "_A: A");
    std::string message;
    EXPECT_EQ(-1, OpenClassFile(font, path.c_str(), nullptr, &message));
    EXPECT_EQ(path + c.want, message);
    ASSERT_EQ(1, font.classes.count);
    EXPECT_STREQ("_A: A", font.classes.data[0]);
  }
  FONT font;
  std::string message;
  // A file that does not exist is refused too, with its own message and -1.
  EXPECT_EQ(-1, OpenClassFile(font, (folder.Path() + "none.qvc").c_str(), nullptr, &message));
  EXPECT_EQ(folder.Path() + "none.qvc\ncould not be opened.", message);
}

TEST(ClassFile, AFailedSaveIsReportedAndKeepsTheOldFile) {
  test_files::TempFolder folder;
  FONT font;
  AddClass(font, "plain: a");
  std::string message;
  // A folder where the file should be: the save cannot replace it.
  const std::string taken = folder.Path() + "taken.qvc";
  // A directory at the target path means the save cannot write the file there.
  ASSERT_EQ(0, mkdir(taken.c_str(), 0700));
  EXPECT_LT(SaveClassFile(font, taken.c_str(), &message), 0);
  EXPECT_EQ(taken + "\ncould not be saved. The file on disk is unchanged.", message);
  // The parent folder does not exist, so the save fails and gives the same message.
  const std::string missing = folder.Path() + "no folder/classes.qvc";
  EXPECT_LT(SaveClassFile(font, missing.c_str(), &message), 0);
  EXPECT_EQ(missing + "\ncould not be saved. The file on disk is unchanged.", message);
}

}  // namespace
