// The desktop file and MIME package: their texts, and when they are written.
#include "app/desktop_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// Points XDG_DATA_HOME and XDG_DATA_DIRS into a temporary folder.
class DesktopFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    home = folder.Path() + "data";
    system = folder.Path() + "system";
    std::filesystem::create_directories(system + "/mime");
    Save("XDG_DATA_HOME", home);
    Save("XDG_DATA_DIRS", system);
  }
  void TearDown() override {
    for (auto& [name, value] : saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  void Save(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  TempFolder folder;
  std::string home, system;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(DesktopFileText, ExecQuotesThePath) {
  struct CASE {
    const char* executable;
    const char* exec;
  };
  const CASE cases[] = {
      {"/usr/bin/quorvin", "Exec=\"/usr/bin/quorvin\" %F\n"},
      {"/opt/my fonts/quorvin", "Exec=\"/opt/my fonts/quorvin\" %F\n"},
      {"/a\"b$c`d/q", "Exec=\"/a\\\\\"b\\\\$c\\\\`d/q\" %F\n"},
      {"/a\\b/q", "Exec=\"/a\\\\\\\\b/q\" %F\n"},
      {"/100%/q", "Exec=\"/100%%/q\" %F\n"},
  };
  for (const CASE& c : cases) {
    const std::string text = DesktopFileText(c.executable);
    EXPECT_NE(text.find(c.exec), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=application/x-quorvin-font;\n"), std::string::npos);
  }
}

TEST_F(DesktopFiles, WrittenWhenDifferentOnly) {
  DESKTOP_REGISTRATION first = RegisterFontFileTypes("/usr/bin/quorvin");
  EXPECT_TRUE(first.desktopWritten);
  EXPECT_TRUE(first.mimeWritten);
  EXPECT_EQ(ReadFile(home + "/applications/quorvin.desktop"), DesktopFileText("/usr/bin/quorvin"));
  EXPECT_EQ(ReadFile(home + "/mime/packages/quorvin.xml"), MimePackageText());
  DESKTOP_REGISTRATION again = RegisterFontFileTypes("/usr/bin/quorvin");
  EXPECT_FALSE(again.desktopWritten);
  EXPECT_FALSE(again.mimeWritten);
  DESKTOP_REGISTRATION moved = RegisterFontFileTypes("/opt/quorvin/bin/quorvin");
  EXPECT_TRUE(moved.desktopWritten);
  EXPECT_FALSE(moved.mimeWritten);
  struct stat info{};
  ASSERT_EQ(::stat((home + "/applications").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DesktopFiles, AVfbClaimedByAnotherTypeIsLeftAlone) {
  WriteFile(system + "/mime/globs2", "# comment\n50:application/x-other-font:*.vfb\n50:text/plain:*.txt\n");
  EXPECT_EQ(ForeignVfbType(home), "application/x-other-font");
  DESKTOP_REGISTRATION r = RegisterFontFileTypes("/usr/bin/quorvin");
  EXPECT_TRUE(r.mimeLeftAlone);
  EXPECT_FALSE(r.mimeWritten);
  EXPECT_FALSE(std::filesystem::exists(home + "/mime/packages/quorvin.xml"));
  // The program's own entry is still written.
  EXPECT_TRUE(r.desktopWritten);
  // Our own type in the database is not foreign.
  WriteFile(system + "/mime/globs2", "50:application/x-quorvin-font:*.vfb\n");
  EXPECT_EQ(ForeignVfbType(home), "");
}

}  // namespace
