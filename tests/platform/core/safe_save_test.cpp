// Opening only regular files, and the one safe-save routine: symbolic
// links, file modes, temporary files left by a writer that died.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/core/file_helpers.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// The names of the temporary save files in folder.
std::vector<std::string> Leftovers(const std::string& folder) {
  // Matching is by substring, so any name containing ".qvsave-" counts, whatever target it belongs
  // to, such as the other target's file in the killed-save test.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".qvsave-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// Masks with 07777 to keep the permission, set-id and sticky bits and drop the file-type bits, so
// a regular file at 0100640 compares as 0640.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(OpenRegularFile, RefusesAFifoAFolderAndADeviceAtOnceWithTheReason) {
  TempFolder dir;
  const std::string fifo = dir.Path() + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = dir.Path() + "plain";
  WriteFile(file, "bytes");
  struct Case {
    std::string path;
    int flags;
    FILE_KIND kind;
    int error;
    const char* reason;
  } cases[] = {
      {fifo, O_RDONLY, FILE_KIND::Fifo, ENXIO, "is a pipe (FIFO)"},
      {fifo, O_WRONLY, FILE_KIND::Fifo, ENXIO, "is a pipe (FIFO)"},  // no reader
      {fifo, O_RDWR | O_CREAT, FILE_KIND::Fifo, ENXIO, "is a pipe (FIFO)"},
      {dir.Path(), O_RDONLY, FILE_KIND::Directory, EISDIR, "is a folder"},
      {"/dev/null", O_RDONLY, FILE_KIND::CharDevice, ENXIO, "is a device"},
      {"/dev/zero", O_RDWR, FILE_KIND::CharDevice, ENXIO, "is a device"},
  };
  // A hang fails the test by the alarm instead of blocking the run.
  ::alarm(20);
  // Every case must come back at once: an ordinary blocking open of a FIFO with no other end would
  // wait, and the alarm set before the loop turns such a wait into a signal.
  for (const Case& c : cases) {
    // kind starts as Regular so a call that never writes it shows up as a mismatch in every case.
    FILE_KIND kind = FILE_KIND::Regular;
    // errno is cleared so a value left by an earlier call cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(OpenRegularFile(c.path.c_str(), c.flags, 0666, &kind), -1) << c.path;
    EXPECT_EQ(kind, c.kind) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_STREQ(FileKindRefusal(kind), c.reason) << c.path;
  }
  ::alarm(0);

  // Missing is preset so the success path is seen to overwrite kind with Regular.
  FILE_KIND kind = FILE_KIND::Missing;
  const int fd = OpenRegularFile(file.c_str(), O_RDONLY, 0, &kind);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(kind, FILE_KIND::Regular);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // ordinary blocking reads
  char buffer[8] = {};
  // The file holds the 5 bytes of "bytes", so an 8-byte read returns 5.
  EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
  ::close(fd);
  // kind holds Regular from the previous call, so this check shows the failed open itself sets
  // Missing.
  EXPECT_EQ(OpenRegularFile((dir.Path() + "missing").c_str(), O_RDONLY, 0, &kind), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(kind, FILE_KIND::Missing);
}

TEST(SafeSave, ThroughASymbolicLinkUpdatesTheTargetAndKeepsTheLink) {
  TempFolder dir;
  ASSERT_EQ(::mkdir((dir.Path() + "links").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir.Path() + "real").c_str(), 0755), 0);
  const std::string target = dir.Path() + "real/font.vfb";
  WriteFile(target, "old");
  // A relative link to an absolute link to the file.
  const std::string inner = dir.Path() + "links/inner";
  const std::string outer = dir.Path() + "links/outer";
  ASSERT_EQ(::symlink(target.c_str(), inner.c_str()), 0);
  ASSERT_EQ(::symlink("inner", outer.c_str()), 0);
  // Both hops are followed: outer is read relative to links/ and gives inner, which holds the
  // absolute path of the target.
  EXPECT_EQ(ResolveSaveTarget(outer.c_str()), target);

  // The save writes through to real/font.vfb; the checks after it show both links are still
  // symbolic links and no temporary file is left in either folder.
  EXPECT_EQ(SaveFileSafely(outer.c_str(), "new"), kSaveFileOk);
  EXPECT_EQ(ReadFile(target), "new");
  struct stat info;
  ASSERT_EQ(::lstat(outer.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::lstat(inner.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_TRUE(Leftovers(dir.Path() + "links").empty());
  EXPECT_TRUE(Leftovers(dir.Path() + "real").empty());

  // A link to a file not there yet creates it where the link points.
  const std::string dangling = dir.Path() + "links/dangling";
  // The relative target "../real/made.vfb" is taken from the link's own folder, links/, as the
  // read of real/made.vfb below shows.
  ASSERT_EQ(::symlink("../real/made.vfb", dangling.c_str()), 0);
  EXPECT_EQ(SaveFileSafely(dangling.c_str(), "made"), kSaveFileOk);
  EXPECT_EQ(ReadFile(dir.Path() + "real/made.vfb"), "made");

  // Links in a loop lead nowhere: nothing is written.
  const std::string a = dir.Path() + "links/a", b = dir.Path() + "links/b";
  ASSERT_EQ(::symlink("b", a.c_str()), 0);
  ASSERT_EQ(::symlink("a", b.c_str()), 0);
  // The loop a to b to a gives kSaveFileCannotCreate with errno ELOOP, and a is still a link
  // afterwards.
  EXPECT_EQ(SaveFileSafely(a.c_str(), "x"), kSaveFileCannotCreate);
  EXPECT_EQ(errno, ELOOP);
  ASSERT_EQ(::lstat(a.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(SafeSave, ANewFileFollowsTheUmaskAndASavedOneKeepsModeOwnerAndGroup) {
  TempFolder dir;
  // umask answers the mask it replaces, which is put back before the final checks.
  const mode_t previous = ::umask(022);
  // Each pair is 0666 less the mask: 0666 & ~022 = 0644, & ~077 = 0600, & ~002 = 0664.
  for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
    ::umask(mask);
    // The mask goes into the name in decimal (new18, new63, new2), so each case saves a new file.
    const std::string path = dir.Path() + "new" + std::to_string(mask);
    ASSERT_EQ(SaveFileSafely(path.c_str(), "x"), kSaveFileOk);
    EXPECT_EQ(ModeOf(path), expected) << "umask " << std::oct << mask;
  }
  ::umask(077);  // a replaced file keeps its own mode whatever the umask
  const std::string kept = dir.Path() + "kept";
  WriteFile(kept, "old");
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  // Owner and group can be given away only with the privilege to do so.
  const bool chowned = ::chown(kept.c_str(), 12345, 23456) == 0;
  ASSERT_EQ(SaveFileSafely(kept.c_str(), "new"), kSaveFileOk);
  ::umask(previous);
  EXPECT_EQ(ReadFile(kept), "new");
  // 0640 survives although the umask was 077 at save time, which would have given a new file 0600.
  EXPECT_EQ(ModeOf(kept), 0640u);
  if (chowned) {
    struct stat info;
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
  }
}

TEST(SafeSave, ASaveKilledMidWriteLeavesATemporaryFileThatTheNextSaveRemoves) {
  TempFolder dir;
  const std::string path = dir.Path() + "font.vfb";
  WriteFile(path, "original");
  // Another target's temporary file in the same folder is none of its business.
  const std::string other = dir.Path() + ".other.vfb.qvsave-AbCdEf";
  WriteFile(other, "x");

  // The child writes one byte here once it is inside the writer callback, so the parent knows the
  // temporary file exists before it looks.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The callback writes part of the data, signals ready and then waits forever, so this save
    // never finishes and _exit is not reached.
    SaveFileSafely(path.c_str(), [&](int fd) {
      (void)!::write(fd, "half", 4);
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();  // killed here, in the middle of the write
      // Never reached; it gives the lambda its bool return type.
      return true;
    });
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte;
  // Blocks until the child is inside the callback.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);

  // While its writer lives, the temporary file is not stale.
  ASSERT_EQ(Leftovers(dir.Path()).size(), 2u);
  // With the writer still alive nothing is removed and 0 is returned; the other target's file is
  // left alone as well.
  EXPECT_EQ(RemoveStaleSaveFiles(path.c_str()), 0);
  // SIGKILL gives the child no chance to clean up, so its temporary file is left as a dead
  // writer's would be.
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  // The original is intact, since the half write went only to the temporary file.
  EXPECT_EQ(ReadFile(path), "original");
  std::vector<std::string> left = Leftovers(dir.Path());
  // Two leftovers: the dead child's file and the other target's file.
  ASSERT_EQ(left.size(), 2u);
  // This save removes the stale file of its own target but keeps the other target's file, as the
  // last check shows.
  EXPECT_EQ(SaveFileSafely(path.c_str(), "saved"), kSaveFileOk);
  EXPECT_EQ(ReadFile(path), "saved");
  EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{".other.vfb.qvsave-AbCdEf"});
}

TEST(SafeSave, AFailedWriteOrRenameKeepsTheOriginalAndLeavesNothing) {
  TempFolder dir;
  const std::string path = dir.Path() + "data.txt";
  WriteFile(path, "original");
  // The callback answers true only if write fails, so after a successful partial write it reports
  // failure; the temporary file goes and the original stays.
  EXPECT_EQ(SaveFileSafely(path.c_str(), [](int fd) { return ::write(fd, "part", 4) < 0; }),
            kSaveFileWriteFailed);
  EXPECT_EQ(ReadFile(path), "original");
  EXPECT_TRUE(Leftovers(dir.Path()).empty());

  // The target turns into a folder while the file is written: the rename
  // fails after the whole file was written.
  const std::string moving = dir.Path() + "moving.txt";
  WriteFile(moving, "original");
  // Inside the callback the target is replaced by a folder, so all the data is written but the
  // rename onto the folder fails; the temporary file must still be removed.
  EXPECT_EQ(SaveFileSafely(moving.c_str(),
                           [&](int fd) {
                             ::unlink(moving.c_str());
                             ::mkdir(moving.c_str(), 0755);
                             return ::write(fd, "all", 3) == 3;
                           }),
            kSaveFileRenameFailed);
  EXPECT_TRUE(std::filesystem::is_directory(moving));
  EXPECT_TRUE(Leftovers(dir.Path()).empty());

  // A target that is not a regular file is refused before anything is made.
  const std::string fifo = dir.Path() + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO is refused with ENXIO, the same errno OpenRegularFile gives for pipes, and no temporary
  // file is made.
  EXPECT_EQ(SaveFileSafely(fifo.c_str(), "x"), kSaveFileCannotCreate);
  EXPECT_EQ(errno, ENXIO);
  EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// Modes as an ordinary user saves them: the kernel clears the set-id bits
// of a file such a user writes, so they must be given back after the
// writing. Run as root, the saves happen in a child that became nobody.
TEST(SafeSave, AReplacedFileKeepsItsSetIdBitsAsItsOwnerSavesIt) {
  TempFolder dir;
  // Plain modes, then the set-user-id bit 04000 and the set-group-id bit 02000 alone and together;
  // the last two give others no access.
  const mode_t modes[] = {0640, 0755, 04755, 02755, 06750, 04700};
  const size_t count = sizeof modes / sizeof modes[0];
  // As root the folder is handed to 65534 so the child can create files in it after dropping to
  // that user.
  if (::geteuid() == 0) ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
  // The child reports only through this pipe and its exit status: one raw mode_t per case, in case
  // order.
  int results[2];
  ASSERT_EQ(::pipe(results), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit status 2 marks a failure to drop privileges; supplementary groups and the gid go before
    // the uid, since after setuid the process can no longer change them.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
    ::umask(077);
    for (size_t i = 0; i < count; ++i) {
      const std::string path = dir.Path() + "f" + std::to_string(i);
      // found stays 0 if any step fails, which matches no case's mode, so the parent's check
      // fails.
      mode_t found = 0;
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fd >= 0 && ::write(fd, "old", 3) == 3 && ::fchmod(fd, modes[i]) == 0 && ::close(fd) == 0 &&
          SaveFileSafely(path.c_str(), "new") == kSaveFileOk) {
        struct stat info;
        if (::stat(path.c_str(), &info) == 0) found = info.st_mode & 07777;
      }
      // Exit status 3 means a result could not be written to the pipe.
      if (::write(results[1], &found, sizeof found) != ssize_t(sizeof found)) _exit(3);
    }
    _exit(0);
  }
  ::close(results[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Anything but 0 means the child stopped before writing every result.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << "mode " << std::oct << modes[i]);
    mode_t found = 0;
    // Results are read back in the order the child wrote them, one mode_t per case.
    ASSERT_EQ(::read(results[0], &found, sizeof found), ssize_t(sizeof found));
    EXPECT_EQ(found, modes[i]);
    EXPECT_EQ(ReadFile(dir.Path() + "f" + std::to_string(i)), "new");
  }
  ::close(results[0]);
}

TEST(SafeSave, AReplacedFileKeepsItsExtendedAttributes) {
  TempFolder dir;
  const std::string path = dir.Path() + "tagged.vfb";
  WriteFile(path, "old");
  // Built with an explicit length of 7 so the bytes after the embedded zero are kept.
  const std::string binary("\0\x01\xff tag", 7);
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {{"user.quorvin.text", "kept"}, {"user.quorvin.binary", binary}, {"user.empty", ""}};
  for (const Case& c : cases) {
    // Only ENOTSUP skips the test; any other failure leaves the attribute unset and shows up as a
    // mismatch after the save.
    if (::setxattr(path.c_str(), c.name, c.value.data(), c.value.size(), 0) != 0 && errno == ENOTSUP)
      GTEST_SKIP() << "no user attributes on this file system";
  }
  ASSERT_EQ(SaveFileSafely(path.c_str(), "new"), kSaveFileOk);
  EXPECT_EQ(ReadFile(path), "new");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 64 bytes holds every value here, and the buffer starts zeroed.
    char value[64] = {};
    const ssize_t size = ::getxattr(path.c_str(), c.name, value, sizeof value);
    // The size is checked first, so user.empty must exist with length 0 rather than be missing.
    ASSERT_EQ(size, ssize_t(c.value.size()));
    EXPECT_EQ(std::string(value, size_t(size)), c.value);
  }
}

TEST(SafeSave, AFileWithOtherHardLinksIsRefusedAndLeftAlone) {
  TempFolder dir;
  const std::string path = dir.Path() + "shared.vfb";
  const std::string other = dir.Path() + "other-name.vfb";
  WriteFile(path, "old");
  // The second name makes st_nlink 2; replacing the file by rename would give path a new inode
  // while other-name.vfb kept the old one.
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // kSaveReplaceReadOnly does not override the refusal.
  for (uint32_t flags : {0u, kSaveReplaceReadOnly}) {
    SCOPED_TRACE(flags);
    errno = 0;
    EXPECT_EQ(SaveFileSafely(path.c_str(), "new", flags), kSaveFileLinked);
    EXPECT_EQ(errno, EMLINK);
  }
  // Through a symbolic link too: the file it names is what counts.
  const std::string link = dir.Path() + "link.vfb";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_EQ(SaveFileSafely(link.c_str(), "new"), kSaveFileLinked);
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // The same inode and a link count of 2 show the file was neither replaced nor unlinked.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(ReadFile(other), "old");
  EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(SafeSave, AReadOnlyFileIsReplacedOnlyWithLeaveAndStaysReadOnly) {
  TempFolder dir;
  struct Case {
    mode_t mode;
    bool readOnly;
  } cases[] = {{0444, true}, {0400, true}, {0555, true}, {0644, false}, {0200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << std::oct << c.mode);
    const std::string path = dir.Path() + "file" + std::to_string(c.mode);
    WriteFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(IsReadOnlySaveTarget(path.c_str()), c.readOnly);
    errno = 0;
    const int32_t first = SaveFileSafely(path.c_str(), "first");
    if (c.readOnly) {
      EXPECT_EQ(first, kSaveFileReadOnly);
      EXPECT_EQ(errno, EACCES);
      EXPECT_EQ(ReadFile(path), "old");
      // kSaveReplaceReadOnly lets the save through, and the mode check after the branch shows the
      // file is still read-only.
      EXPECT_EQ(SaveFileSafely(path.c_str(), "second", kSaveReplaceReadOnly), kSaveFileOk);
      EXPECT_EQ(ReadFile(path), "second");
    } else {
      EXPECT_EQ(first, kSaveFileOk);
    }
    // Every case, whether it was replaced or not, ends with its original mode.
    EXPECT_EQ(ModeOf(path), c.mode);
  }
  // A new file is not read-only; a missing one asks nothing.
  EXPECT_FALSE(IsReadOnlySaveTarget((dir.Path() + "none").c_str()));
  EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

}  // namespace
