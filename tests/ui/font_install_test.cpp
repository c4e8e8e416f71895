// Installing generated fonts into the user's font folder and test fonts for
// this process, under a temporary XDG_DATA_HOME: other programs (fc-list)
// find what was installed, a second install is refused naming the file, and
// only files this program installed are ever removed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "platform/core/profile.h"
#include "platform/gdi/app_fonts.h"
#include "platform/host/modal_script.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "ui/font_install.h"

namespace {

constexpr const char* kKey = "Werkal 5";

// The environment variable set for the test and put back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The messages (template 555) shown since the last call.
std::vector<std::string> TakeMessages() {
  std::vector<std::string> texts;
  for (const ModalRequest& r : GetModalRequests())
    for (const auto& [id, value] : r.shown)
      if (r.templateId == 555 && id == 1482) texts.push_back(value);
  ClearModalRequests();
  return texts;
}

class FontInstall : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    root = folder.Path();
    std::filesystem::create_directories(root + "src");
    profile.emplace(root + "config/");
    SetFontInstallProfile(&*profile, kKey);
    fontFolder = root + "data/fonts/";
    // A family no system has: the process id in its name.
    family = "Quorvin Install Test " + std::to_string(::getpid());
  }
  void TearDown() override {
    for (const std::string& file : ApplicationFonts()) RemoveApplicationFont(file);
    RemoveAllTestFonts();
    SetFontInstallProfile(nullptr, std::string());
    ClearModalRequests();
    HostTest::TearDown();
  }

  // A font file of that family and style in the test's source folder.
  std::string MakeFont(const std::string& name, const std::string& fontFamily, const std::string& style = "Regular") {
    const std::string path = root + "src/" + name;
    const test_run::RunResult made =
        test_run::RunProgram({QUORVIN_PYTHON, QUORVIN_TEST_DATA "/make_named_font.py", path, fontFamily, style});
    EXPECT_EQ(made.status, 0) << "fontTools could not make " << path;
    return path;
  }

  // The files fc-list, another program, lists for the family.
  std::string FcListFiles(const std::string& fontFamily) {
    return test_run::RunProgram({"fc-list", ":family=" + fontFamily, "file"}).out;
  }

  test_files::TempFolder folder;
  std::string root;
  ScopedEnv data{"XDG_DATA_HOME", folder.Path() + "data"};
  ScopedEnv cache{"XDG_CACHE_HOME", folder.Path() + "cache"};
  std::optional<Profile> profile;
  std::string fontFolder;
  std::string family;
  FONT font;
};

TEST_F(FontInstall, CopiesIntoTheUserFolderWhereOtherProgramsFindIt) {
  const std::string source = MakeFont("Install.ttf", family);
  EXPECT_EQ(UserFontFolder(), fontFolder);
  ASSERT_EQ(InstallFonts(font, source, nullptr), 0);
  const std::string target = fontFolder + "Install.ttf";
  EXPECT_EQ(test_files::ReadFile(target), test_files::ReadFile(source));
  EXPECT_NE(FcListFiles(family).find(target), std::string::npos) << FcListFiles(family);
  // This process finds it at once, and the profile lists it as ours.
  EXPECT_EQ(FindFontFile(family, "Regular"), target);
  EXPECT_EQ(InstalledByUs(), std::vector<std::string>{target});
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FontInstall, SecondInstallOfTheFamilyIsRefusedNamingTheFile) {
  StrAssign(&font.info.full_name, "Quorvin Install Test Regular");
  const std::string source = MakeFont("Install.ttf", family);
  ASSERT_EQ(InstallFonts(font, source, nullptr), 0);
  const std::string target = fontFolder + "Install.ttf";
  const std::string before = test_files::ReadFile(target);
  // The same file again, and the same family and style in a file of
  // another name: both refused, the message naming the installed file.
  const std::string other = MakeFont("Other.ttf", family);
  for (const std::string& path : {source, other}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(InstallFonts(font, path, nullptr), -1);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Quorvin Install Test Regular"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(target), std::string::npos) << messages[0];
  }
  EXPECT_FALSE(std::filesystem::exists(fontFolder + "Other.ttf"));
  EXPECT_EQ(test_files::ReadFile(target), before);
  // Another style of the family is a font of its own.
  const std::string bold = MakeFont("InstallBold.ttf", family, "Bold");
  EXPECT_EQ(InstallFonts(font, bold, nullptr), 0);
}

TEST_F(FontInstall, UninstallRemovesOnlyOurFiles) {
  const std::string source = MakeFont("Ours.ttf", family);
  ASSERT_EQ(InstallFonts(font, source, nullptr), 0);
  const std::string ours = fontFolder + "Ours.ttf";
  // A font the user put into the folder, of a family of its own.
  const std::string foreign = fontFolder + "Foreign.ttf";
  std::filesystem::copy_file(MakeFont("Foreign.ttf", family + " Foreign"), foreign);

  EXPECT_EQ(UninstallFont(foreign), -1);
  EXPECT_TRUE(std::filesystem::exists(foreign));
  EXPECT_EQ(UninstallFont(root + "src/Ours.ttf"), -1);  // not an installed path
  EXPECT_TRUE(std::filesystem::exists(root + "src/Ours.ttf"));

  EXPECT_EQ(UninstallFont(ours), 0);
  EXPECT_FALSE(std::filesystem::exists(ours));
  EXPECT_TRUE(InstalledByUs().empty());
  EXPECT_EQ(FcListFiles(family).find(ours), std::string::npos);
  EXPECT_TRUE(FindFontFile(family, "Regular").empty());
  EXPECT_EQ(UninstallFont(ours), -1);  // gone from the list too
  // The profile remembers across runs.
  Profile reread(root + "config/");
  reread.Load();
  std::string listed;
  EXPECT_FALSE(reread.ReadText(std::string(kKey) + "\\InstalledFonts", "Files", listed) && !listed.empty());
}

TEST_F(FontInstall, AFileOfTheSameNameThatIsNotOursIsLeftAlone) {
  std::filesystem::create_directories(fontFolder);
  test_files::WriteFile(fontFolder + "Same.ttf", "the user's own bytes");
  const std::string source = MakeFont("Same.ttf", family);
  EXPECT_EQ(InstallFonts(font, source, nullptr), -1);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(fontFolder + "Same.ttf"), std::string::npos) << messages[0];
  EXPECT_EQ(test_files::ReadFile(fontFolder + "Same.ttf"), "the user's own bytes");
  EXPECT_TRUE(InstalledByUs().empty());
}

TEST_F(FontInstall, OnlyTrueTypeAndOpenTypeFilesAreInstalled) {
  const std::string ttf = MakeFont("Kind.ttf", family);
  struct Case {
    const char* name;
  } cases[] = {{"Kind.pfb"}, {"Kind.pfa"}, {"Kind.vfb"}, {"Kind.ps"}, {"Kind"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = root + "src/" + c.name;
    std::filesystem::copy_file(ttf, path, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(InstallFonts(font, path, nullptr), -1);
    EXPECT_FALSE(std::filesystem::exists(fontFolder + c.name));
  }
  EXPECT_TRUE(TakeMessages().empty());
  // A .ttf that holds no font is refused too.
  test_files::WriteFile(root + "src/Broken.ttf", "not a font");
  EXPECT_EQ(InstallFonts(font, root + "src/Broken.ttf", nullptr), -1);
  EXPECT_FALSE(std::filesystem::exists(fontFolder + "Broken.ttf"));
}

TEST_F(FontInstall, FaceNameTakesTheFirstNameSet) {
  struct Case {
    const char* full;
    const char* menu;
    const char* familyName;
    const char* expected;
  } cases[] = {
      {"Full", "Menu", "Family", "Full"},
      {nullptr, "Menu", "Family", "Menu"},
      {"", "", "Family", "Family"},
      {nullptr, nullptr, nullptr, "Untitled"},
      {"A name of thirty-five characters ok", nullptr, nullptr, "A name of thirty-five character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FONT f;
    StrAssign(&f.info.full_name, c.full);
    StrAssign(&f.info.menu_name, c.menu);
    StrAssign(&f.info.family_name, c.familyName);
    EXPECT_EQ(InstallFaceName(f), c.expected);
  }
}

TEST_F(FontInstall, TestFontIsKnownToThisProcessOnlyWhileAdded) {
  const std::string face = TestFontFaceName(0x1ab2c);
  EXPECT_EQ(face, "QVSFNTAB2C");
  const std::string path = TestFontPath(root, 0x1ab2c, ".ttf");
  EXPECT_EQ(path, root + "qvsAB2C.ttf");
  std::filesystem::copy_file(MakeFont("Test.ttf", face), path);

  ASSERT_TRUE(AddTestFont(face, path));
  EXPECT_EQ(FindFontFile(face, ""), path);
  std::string recorded;
  Profile reread(root + "config/");
  reread.Load();
  EXPECT_TRUE(reread.ReadText(std::string(kKey) + "\\TTFiles", face, recorded));
  EXPECT_EQ(recorded, path);
  // Never in the user's font folder.
  EXPECT_FALSE(std::filesystem::exists(fontFolder));
  EXPECT_EQ(FcListFiles(face), "");

  RemoveTestFont(face);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(FindFontFile(face, "").empty());
  EXPECT_TRUE(profile->ValueNames(std::string(kKey) + "\\TTFiles").empty());
}

TEST_F(FontInstall, TestFontThatDoesNotReadIsNotRecorded) {
  const std::string path = TestFontPath(root, 7, ".ttf");
  test_files::WriteFile(path, "not a font");
  EXPECT_FALSE(AddTestFont(TestFontFaceName(7), path));
  EXPECT_TRUE(profile->ValueNames(std::string(kKey) + "\\TTFiles").empty());
  EXPECT_TRUE(ApplicationFonts().empty());
}

TEST_F(FontInstall, LeftTestFontsGoAtTheNextStartAndNothingElse) {
  const std::string app = root + "app/";
  std::filesystem::create_directories(app);
  struct Case {
    const char* value;
    std::string path;
    bool deleted;
  } cases[] = {
      {"QVSFNT0001", app + "qvs0001.ttf", true},
      {"QVSFNT00FF", app + "qvs00FF.otf", true},
      {"Other", app + "keep.ttf", false},          // not a test font's name
      {"Outside", root + "qvs0002.ttf", false},    // not in the folder
      {"Deeper", app + "sub/qvs0003.ttf", false},  // not directly in it
      {"Long", app + "qvs00001.ttf", false},
  };
  std::filesystem::create_directories(app + "sub");
  const std::string section = std::string(kKey) + "\\TTFiles";
  for (const Case& c : cases) {
    test_files::WriteFile(c.path, "x");
    profile->WriteText(section, c.value, c.path);
  }
  profile->WriteDword(section, "NotText", 1);
  EXPECT_EQ(CleanLeftTestFonts(app), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(std::filesystem::exists(c.path), !c.deleted);
  }
  EXPECT_TRUE(profile->ValueNames(section).empty());
}

}  // namespace
