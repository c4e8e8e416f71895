/*
 * Tests the file helpers against a real file system: existence checks for files and folders, the
 * temporary-folder lookup through TMPDIR, RenameFile's result codes together with errno, and
 * reading the Mac type and creator codes stored at byte 65. A fixture makes a fresh folder with
 * mkdtemp for each test and removes it afterwards. Two guards change process state for one scope
 * and undo it on destruction: TmpDirGuard sets TMPDIR, and LockedFolder makes a folder's entries
 * unchangeable. The failure cases also check that output buffers and files are left as they were.
 */
#include "platform/core/file_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FileHelpers : public ::testing::Test {
protected:
  // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the created folder's name; a
  // null return stops the test before dir is used.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quorvin-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  // remove_all deletes the folder and everything the test wrote there, including files left behind
  // after a failed expectation.
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  void Write(const std::string& name, const std::string& content) const {
    // Writes through a temporary stream that is flushed and closed at the end of the statement, so
    // the content is on disk before the helper under test looks at it.
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
};

TEST_F(FileHelpers, ExistenceOfFilesAndFolders) {
  Write("caf\xc3\xa9.vfb", "x");  // UTF-8 names are plain bytes
  fs::create_directory(Path("sub"));
  // Each case pairs a path with the expected FileExists and DirectoryExists answers. A trailing
  // slash after a file name makes it neither, while after a folder it is still a folder. The empty
  // path and a wildcard name match nothing.
  struct {
    std::string path;
    bool file;
    bool folder;
  } cases[] = {
      {Path("caf\xc3\xa9.vfb"), true, false},
      {Path("caf\xc3\xa9.vfb") + "/", false, false},
      {Path("sub"), false, true},
      {Path("sub") + "/", false, true},
      {Path("missing"), false, false},
      {Path("*.vfb"), false, false},  // no wildcards
      {"/", false, true},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(c.path.c_str()), c.file);
    EXPECT_EQ(DirectoryExists(c.path.c_str()), c.folder);
  }
  // A null path answers false in both helpers.
  EXPECT_FALSE(FileExists(nullptr));
  EXPECT_FALSE(DirectoryExists(nullptr));
}

// Sets TMPDIR for one test and puts the old value back.
class TmpDirGuard {
public:
  // Saves any current TMPDIR before changing it; a null value removes the variable instead of
  // setting it.
  explicit TmpDirGuard(const char* value) {
    if (const char* old = std::getenv("TMPDIR")) saved = old;
    if (value)
      ::setenv("TMPDIR", value, 1);
    else
      ::unsetenv("TMPDIR");
  }
  // Restores the saved value, or removes TMPDIR again if it was unset when the guard was made.
  ~TmpDirGuard() {
    if (saved)
      ::setenv("TMPDIR", saved->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

private:
  // Empty only when TMPDIR was unset, which lets the destructor tell an unset variable from an
  // empty one.
  std::optional<std::string> saved;
};

TEST(GetTempFolder, EndsInASlashAndMustFitTheBuffer) {
  // An unset or empty TMPDIR falls back to /tmp/, and a slash is appended only when the value
  // lacks one.
  struct {
    const char* tmpdir;
    const char* folder;
  } cases[] = {
      {nullptr, "/tmp/"},
      {"", "/tmp/"},
      {"/var/scratch", "/var/scratch/"},
      {"/var/scratch/", "/var/scratch/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    TmpDirGuard guard(c.tmpdir);
    char buffer[64];
    ASSERT_EQ(GetTempFolder(sizeof buffer, buffer), 0);
    EXPECT_STREQ(buffer, c.folder);
    // exact is the length plus the terminating null: for /var/scratch/ that is 13 + 1 = 14. A size
    // of 13 must fail with -1 and leave the first byte as '#', while 14 succeeds.
    int32_t exact = int32_t(std::strlen(c.folder)) + 1;
    char tight[64];
    std::memset(tight, '#', sizeof tight);
    EXPECT_EQ(GetTempFolder(exact - 1, tight), -1);
    EXPECT_EQ(tight[0], '#');  // untouched
    EXPECT_EQ(GetTempFolder(exact, tight), 0);
    EXPECT_STREQ(tight, c.folder);
  }
}

TEST_F(FileHelpers, RenameReplacesAnExistingTarget) {
  Write("new.vfb", "new contents");
  Write("old.vfb", "old contents");
  EXPECT_EQ(RenameFile(Path("new.vfb").c_str(), Path("old.vfb").c_str()), kRenameOk);
  EXPECT_EQ(Read("old.vfb"), "new contents");
  EXPECT_FALSE(FileExists(Path("new.vfb").c_str()));
}

TEST_F(FileHelpers, RenameReportsTheRealErrorAndChangesNothing) {
  Write("source", "data");
  Write("target", "kept");
  fs::create_directories(Path("folder/inner"));

  // A missing source gives kRenameNoSource with errno ENOENT, and the target keeps its content.
  EXPECT_EQ(RenameFile(Path("missing").c_str(), Path("target").c_str()), kRenameNoSource);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(Read("target"), "kept");

  // The source exists but the target's folder does not: not a missing source.
  EXPECT_EQ(RenameFile(Path("source").c_str(), Path("nowhere/target").c_str()), kRenameFailed);
  // errno is ENOENT here as well, yet the result must be kRenameFailed because the source exists,
  // so the code cannot be chosen from errno alone.
  EXPECT_EQ(errno, ENOENT);

  // A file cannot replace a folder.
  EXPECT_EQ(RenameFile(Path("source").c_str(), Path("folder").c_str()), kRenameFailed);
  EXPECT_EQ(errno, EISDIR);

  // A null source counts as a missing source, while an empty target is a plain failure.
  EXPECT_EQ(RenameFile(nullptr, Path("target").c_str()), kRenameNoSource);
  EXPECT_EQ(RenameFile(Path("source").c_str(), ""), kRenameFailed);

  // None of the failed renames moved or changed anything.
  EXPECT_EQ(Read("source"), "data");
  EXPECT_EQ(Read("target"), "kept");
  EXPECT_TRUE(DirectoryExists(Path("folder/inner").c_str()));
}

// A folder whose entries cannot be changed: read-only for an ordinary user,
// immutable for root (who ignores permissions). Undone on destruction.
class LockedFolder {
public:
  // Root ignores permissions, so chmod 0555 is used only for other users; root instead sets the
  // immutable flag through the FS_IOC flag ioctls. locked records whether either one took effect.
  explicit LockedFolder(const std::string& path) : path(path) {
    if (::geteuid() != 0) {
      locked = ::chmod(path.c_str(), 0555) == 0;
      return;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    // The current flags are read first so that only the immutable bit is added to them.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable = locked = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
  }
  // Undoes whichever lock was applied: it restores 0755 after a chmod, or clears only the
  // immutable bit; nothing is done if locking failed.
  ~LockedFolder() {
    if (!locked) return;
    if (!immutable) {
      ::chmod(path.c_str(), 0755);
      return;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  bool locked = false;

private:
  std::string path;
  bool immutable = false;
};

TEST_F(FileHelpers, RenameOutOfALockedFolderIsAccessDenied) {
  fs::create_directory(Path("locked"));
  Write("locked/file", "data");
  {
    // The inner scope releases the lock before the checks below and before TearDown removes the
    // folder.
    LockedFolder lock(Path("locked"));
    // A file system that supports neither permissions nor the flag cannot lock, so the test is
    // skipped instead of failing.
    if (!lock.locked) GTEST_SKIP() << "cannot lock a folder on this file system";
    EXPECT_EQ(RenameFile(Path("locked/file").c_str(), Path("moved").c_str()), kRenameAccessDenied);
  }
  // The file stays in the locked folder and no moved copy appears.
  EXPECT_EQ(Read("locked/file"), "data");
  EXPECT_FALSE(FileExists(Path("moved").c_str()));
}

TEST_F(FileHelpers, ReadsMacTypeAndCreatorAtOffset65) {
  // 65 zero bytes put the 4-byte type at offsets 65 to 68 and the creator at 69 to 72.
  std::string header(65, '\0');
  header += "LWFNASPF";
  Write("full", header + "rest");
  Write("exact", header);
  // substr(0, 72) keeps 72 bytes, one short of the 73 needed to reach the last creator byte, so
  // this read must fail.
  Write("short", header.substr(0, 72));

  char type[4] = {'?', '?', '?', '?'};
  char creator[4] = {'?', '?', '?', '?'};
  ASSERT_EQ(ReadMacTypeCreator(Path("full").c_str(), type, creator), 0);
  EXPECT_EQ(std::string(type, 4), "LWFN");
  EXPECT_EQ(std::string(creator, 4), "ASPF");
  // A file that ends right after the creator is long enough.
  EXPECT_EQ(ReadMacTypeCreator(Path("exact").c_str(), type, creator), 0);

  char type2[4] = {'?', '?', '?', '?'};
  char creator2[4] = {'?', '?', '?', '?'};
  EXPECT_EQ(ReadMacTypeCreator(Path("short").c_str(), type2, creator2), -1);
  EXPECT_EQ(ReadMacTypeCreator(Path("missing").c_str(), type2, creator2), -1);
  // The test folder itself is not a readable file and fails too.
  EXPECT_EQ(ReadMacTypeCreator(dir.c_str(), type2, creator2), -1);
  EXPECT_EQ(std::string(type2, 4), "????");  // untouched on failure
  EXPECT_EQ(std::string(creator2, 4), "????");
}

}  // namespace
