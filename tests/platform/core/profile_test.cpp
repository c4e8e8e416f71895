/*
 * Tests Profile, a store of keys holding named dword, qword, text and binary values, saved as one
 * ASCII text file in a folder. Writes change the profile in memory and set the modified flag; Save
 * writes the file, and Load reads it back and reports Missing, Loaded, Damaged or Unreadable. A
 * damaged file is moved aside and the profile starts empty, and temporaries left by an interrupted
 * save are gone after the next Load. The tests also cover case-insensitive names, enumeration,
 * deletion, FIFOs, symlinked profile files and the XDG default folder.
 */
#include "platform/core/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_files.h"

namespace fs = std::filesystem;

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// The explicit length of 33 takes exactly the literal's bytes; its mix of quotes, backslashes,
// control and non-ASCII bytes must survive the text format's escaping.
const std::string kAwkward("quote\" back\\slash\nline\r\t\x01\x7f\xe9\xff end", 33);

}  // namespace

TEST(Profile, ValuesOfEveryKindSurviveSaveAndLoad) {
  TempFolder dir;
  std::string folder = dir.Path() + "nested/Quorvin/";  // created by Save
  {
    Profile p(folder);
    // No file exists yet, so Load answers Missing and the profile starts empty.
    EXPECT_EQ(p.Load(), Profile::LoadStatus::Missing);
    // 0xFFFFFFFF and UINT64_MAX test the top of each integer range, and the empty text and empty
    // binary check that a value with no content still exists.
    p.WriteDword("Werkal 5\\Options", "AutoSave", 0xFFFFFFFFu);
    p.WriteQword("Werkal 5\\Options", "Big", UINT64_MAX);
    p.WriteText("Werkal 5\\Options", "Path", kAwkward);
    p.WriteText("Werkal 5\\Options", "Empty", "");
    p.WriteBinary("Werkal 5\\Options", "Blob", std::string("\0\x01\"\\\xff", 5));
    p.WriteBinary("Werkal 5\\Options", "NoBytes", "");
    p.WriteText("Werkal 5\\Recent File List", "File1", "/home/a b/x.vfb");
    // The empty key and empty name address the root's default value.
    p.WriteText("", "", "root default value");
    p.WriteText("Key \"with\" quotes", "name \\ x", "v");
    // Writes set the modified flag and a successful Save clears it.
    EXPECT_TRUE(p.IsModified());
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.IsModified());
  }
  Profile q(folder);
  ASSERT_EQ(q.Load(), Profile::LoadStatus::Loaded) << q.LoadError();
  uint32_t d = 0;
  uint64_t big = 0;
  std::string text, bin;
  EXPECT_TRUE(q.ReadDword("werkal 5\\OPTIONS", "autosave", d));  // names ignore ASCII case
  EXPECT_EQ(d, 0xFFFFFFFFu);
  EXPECT_TRUE(q.ReadQword("Werkal 5\\Options", "Big", big));
  EXPECT_EQ(big, UINT64_MAX);
  EXPECT_TRUE(q.ReadText("Werkal 5\\Options", "Path", text));
  EXPECT_EQ(text, kAwkward);
  EXPECT_TRUE(q.ReadText("Werkal 5\\Options", "Empty", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(q.ReadBinary("Werkal 5\\Options", "Blob", bin));
  EXPECT_EQ(bin, std::string("\0\x01\"\\\xff", 5));
  EXPECT_TRUE(q.ReadBinary("Werkal 5\\Options", "NoBytes", bin));
  EXPECT_EQ(bin, "");
  EXPECT_TRUE(q.ReadText("", "", text));
  EXPECT_EQ(text, "root default value");
  EXPECT_TRUE(q.ReadText("Key \"with\" quotes", "name \\ x", text));
  // A value of another kind does not read.
  EXPECT_FALSE(q.ReadText("Werkal 5\\Options", "AutoSave", text));
  // ReadDword fails both for a value of text kind and for a key that does not exist.
  EXPECT_FALSE(q.ReadDword("Werkal 5\\Options", "Path", d));
  EXPECT_FALSE(q.ReadDword("Werkal 5\\Nothing", "AutoSave", d));
  // The file is plain ASCII text.
  for (char c : ReadFile(q.FilePath())) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f));
}

TEST(Profile, EnumerateAndDelete) {
  TempFolder dir;
  Profile p(dir.Path());
  // Names are written out of order so that ValueNames can be seen to return them sorted.
  p.WriteText("App\\Autosave", "b", "2");
  p.WriteText("App\\Autosave", "A", "1");
  p.WriteDword("App\\Autosave", "c", 3);
  p.WriteDword("App\\Options", "x", 1);
  p.WriteDword("App\\Options\\Deeper", "y", 1);
  EXPECT_EQ(p.ValueNames("App\\Autosave"), (std::vector<std::string>{"A", "b", "c"}));
  // Only direct children are listed, so Options\Deeper does not appear.
  EXPECT_EQ(p.SubKeyNames("App"), (std::vector<std::string>{"Autosave", "Options"}));
  p.WriteText("App\\Autosave", "a", "again");  // same name in other case: replaced, first spelling kept
  EXPECT_EQ(p.ValueNames("App\\Autosave"), (std::vector<std::string>{"A", "b", "c"}));

  // Deleting matches the name regardless of case, and a second delete of the same name fails.
  EXPECT_TRUE(p.DeleteValue("App\\Autosave", "B"));
  EXPECT_FALSE(p.DeleteValue("App\\Autosave", "B"));
  EXPECT_EQ(p.ValueNames("App\\Autosave"), (std::vector<std::string>{"A", "c"}));
  // Deleting a key removes its subkeys as well.
  EXPECT_TRUE(p.DeleteKey("App\\Options"));
  EXPECT_FALSE(p.KeyExists("App\\Options\\Deeper"));
  EXPECT_FALSE(p.DeleteKey(""));  // never the root
  EXPECT_FALSE(p.DeleteKey("App\\Nothing"));
  ASSERT_TRUE(p.Save());

  Profile q(dir.Path());
  ASSERT_EQ(q.Load(), Profile::LoadStatus::Loaded);
  // The reloaded profile serializes exactly like the saved one, so the deletions persisted.
  EXPECT_EQ(q.Serialize(), p.Serialize());
}

TEST(Profile, DamagedFileIsSetAsideAndTheProfileStartsEmpty) {
  const std::string header = "QUORVIN PROFILE 1\n";
  // Each case is a file Load must reject: a bad or missing header, a value outside any key,
  // numbers that are negative or out of range, broken escapes, odd or non-hex binary, bad key
  // names, an unknown kind, a missing value, a raw non-ASCII byte, and binary data.
  const char* cases[] = {
      "",                                                    // empty
      "REGEDIT4\n",                                          // wrong header
      "QUORVIN PROFILE 1\ndword \"x\" 1\n",                  // value before any key
      "QUORVIN PROFILE 1\nkey\ndword \"x\" 4294967296\n",    // dword out of range
      "QUORVIN PROFILE 1\nkey\ndword \"x\" -1\n",
      "QUORVIN PROFILE 1\nkey\nqword \"x\" 18446744073709551616\n",
      "QUORVIN PROFILE 1\nkey\ntext \"x\" \"unterminated\n",
      "QUORVIN PROFILE 1\nkey\ntext \"x\" \"bad \\q escape\"\n",
      "QUORVIN PROFILE 1\nkey\ntext \"x\" \"short \\x4\"\n",
      "QUORVIN PROFILE 1\nkey\nbinary \"x\" \"abc\"\n",     // odd hex
      "QUORVIN PROFILE 1\nkey\nbinary \"x\" \"zz\"\n",
      "QUORVIN PROFILE 1\nkey \"\"\n",                       // empty key name
      "QUORVIN PROFILE 1\nkey \"a\\\\b\"\n",                 // backslash inside a key name
      "QUORVIN PROFILE 1\nkey\nfloat \"x\" 1\n",            // unknown kind
      "QUORVIN PROFILE 1\nkey\ntext \"x\"\n",                // missing value
      "QUORVIN PROFILE 1\nkey\ntext \"x\" \"raw \xe9 byte\"\n",
      "\x89PNG\r\n\x1a\n",
  };
  for (const char* bad : cases) {
    SCOPED_TRACE(bad);
    TempFolder dir;
    Profile p(dir.Path());
    // FilePath depends only on the folder, so the damaged content is placed exactly where Load
    // looks.
    WriteFile(p.FilePath(), bad);
    EXPECT_EQ(p.Load(), Profile::LoadStatus::Damaged);
    EXPECT_FALSE(p.LoadError().empty());
    EXPECT_TRUE(p.SubKeyNames("").empty());
    // The damaged file is moved rather than left in place, and the SetAsidePath copy must hold the
    // same bytes.
    EXPECT_FALSE(fs::exists(p.FilePath()));
    ASSERT_FALSE(p.SetAsidePath().empty());
    EXPECT_EQ(ReadFile(p.SetAsidePath()), bad);  // kept for the user, unchanged
    // The program goes on with defaults and can write a fresh profile.
    p.WriteDword("A", "x", 1);
    ASSERT_TRUE(p.Save());
    Profile q(dir.Path());
    EXPECT_EQ(q.Load(), Profile::LoadStatus::Loaded);
  }
  // A second damaged file in the same second gets a name of its own.
  TempFolder dir;
  Profile p(dir.Path());
  WriteFile(p.FilePath(), "garbage");
  ASSERT_EQ(p.Load(), Profile::LoadStatus::Damaged);
  std::string first = p.SetAsidePath();
  WriteFile(p.FilePath(), "garbage 2");
  ASSERT_EQ(p.Load(), Profile::LoadStatus::Damaged);
  EXPECT_NE(p.SetAsidePath(), first);
  // The earlier set-aside file is not overwritten by the second one.
  EXPECT_EQ(ReadFile(first), "garbage");
}

TEST(Profile, CrashDuringSaveLeavesTheOldFile) {
  TempFolder dir;
  Profile p(dir.Path());
  p.WriteText("App\\Options", "Name", "old");
  ASSERT_TRUE(p.Save());
  const std::string before = ReadFile(p.FilePath());

  // The crash happens in a forked child so that its exit does not end the test program.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Profile c(dir.Path());
    c.Load();
    for (int i = 0; i < 1000; ++i) c.WriteText("App\\Options", "Name" + std::to_string(i), "new value");
    // The 1000 extra values make the file much longer than 5000 bytes, so crashAfterBytes ends the
    // child part-way through the temporary file.
    profile_testing::crashAfterBytes = 5000;
    c.Save();  // ends the process half-way through the temporary file
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 70);  // it did die in the middle of the write

  // The profile file is unchanged, byte for byte.
  EXPECT_EQ(ReadFile(p.FilePath()), before);
  // Counts files in the folder whose names contain .qvsave-, the marker that Save's temporaries
  // carry.
  auto temporaries = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      n += e.path().filename().string().find(".qvsave-") != std::string::npos;
    return n;
  };
  EXPECT_EQ(temporaries(), 1);  // the dead writer's
  Profile q(dir.Path());
  ASSERT_EQ(q.Load(), Profile::LoadStatus::Loaded);
  EXPECT_EQ(temporaries(), 0);  // removed by the next open
  std::string name;
  EXPECT_TRUE(q.ReadText("App\\Options", "Name", name));
  EXPECT_EQ(name, "old");
}

TEST(Profile, AProfileThatIsAFifoIsRefusedAtOnceAndALinkedOneIsSavedThroughItsLink) {
  TempFolder dir;
  Profile p(dir.Path());
  ASSERT_EQ(::mkfifo(p.FilePath().c_str(), 0600), 0);
  ::alarm(20);  // a hang ends the test program instead of the run
  // Opening a FIFO for reading would block until a writer appears; Load must instead answer
  // Unreadable and give the reason in LoadError.
  EXPECT_EQ(p.Load(), Profile::LoadStatus::Unreadable);
  ::alarm(0);
  EXPECT_NE(p.LoadError().find("is a pipe (FIFO)"), std::string::npos) << p.LoadError();
  ::unlink(p.FilePath().c_str());

  // The profile file is a link into another folder: saving keeps the link.
  TempFolder elsewhere;
  const std::string real = elsewhere.Path() + "real-profile";
  // The link points into another folder at a file that does not exist yet; Save must write that
  // target and leave the link a link.
  ASSERT_EQ(::symlink(real.c_str(), p.FilePath().c_str()), 0);
  p.WriteText("App", "Name", "linked");
  ASSERT_TRUE(p.Save());
  struct stat st;
  // lstat examines the link itself, not its target.
  ASSERT_EQ(::lstat(p.FilePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  Profile q(dir.Path());
  ASSERT_EQ(q.Load(), Profile::LoadStatus::Loaded);
  std::string name;
  EXPECT_TRUE(q.ReadText("App", "Name", name));
  EXPECT_EQ(name, "linked");
  // The saved value landed in the link's target file.
  EXPECT_NE(ReadFile(real).find("linked"), std::string::npos);
}

TEST(Profile, DefaultFolderFollowsXdgConfigHome) {
  const char* oldXdg = getenv("XDG_CONFIG_HOME");
  const char* oldHome = getenv("HOME");
  // Copies are kept because a later setenv may invalidate the pointers that getenv returned.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // An absolute XDG_CONFIG_HOME is used as is, with Quorvin/ appended.
  EXPECT_EQ(Profile::DefaultFolder(), "/cfg/Quorvin/");
  setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored
  EXPECT_EQ(Profile::DefaultFolder(), "/home/someone/.config/Quorvin/");
  unsetenv("XDG_CONFIG_HOME");
  // When it is unset, the folder falls back to HOME plus .config/Quorvin/.
  EXPECT_EQ(Profile::DefaultFolder(), "/home/someone/.config/Quorvin/");
  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}
