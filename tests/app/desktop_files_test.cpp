// The desktop file and MIME package: their texts, and when they are written.
#include "app/desktop_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_files.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer only through __has_feature; GCC defines __SANITIZE_ADDRESS__
// instead, which RegistersInTime tests beside this macro.
#define QUORVIN_HAS_ASAN 1
#endif
#endif
#ifndef QUORVIN_HAS_ASAN
// Without __has_feature, or without the sanitizer, the macro is 0, so the #if in RegistersInTime
// can always test it.
#define QUORVIN_HAS_ASAN 0
#endif

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// Points XDG_DATA_HOME and XDG_DATA_DIRS into a temporary folder.
class DesktopFiles : public ::testing::Test {
 protected:
  // Only the system mime folder is made here. The user's data folder does not exist yet, so the
  // registration has to create its own applications and mime/packages folders under it.
  void SetUp() override {
    home = folder.Path() + "data";
    system = folder.Path() + "system";
    std::filesystem::create_directories(system + "/mime");
    // Each variable's old value is recorded before it is replaced, so TearDown can put back
    // exactly what the process had.
    Save("XDG_DATA_HOME", home);
    Save("XDG_DATA_DIRS", system);
  }
  // Restores in the order recorded; a variable that did not exist before is unset again rather
  // than left empty.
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
  // home is the user's data folder (XDG_DATA_HOME); system is the one system data folder
  // (XDG_DATA_DIRS).
  std::string home, system;
  // One entry per Save call; nullopt marks a variable that was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The path is wrapped in double quotes and escaped twice, once for the quoted Exec argument and
// once for the desktop file's string rules. In the resulting text a double quote, dollar sign or
// backquote gets two backslashes before it, and one backslash becomes four. A percent sign is
// doubled so it is not read as a field code. Plain paths, spaces included, are only quoted.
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
    // Every variant carries the same single MimeType line.
    EXPECT_NE(text.find("MimeType=application/x-quorvin-font;\n"), std::string::npos);
  }
}

// Each registration compares what it would write with what is on disk. The first run writes both
// files, an identical second run writes neither, and a new executable path changes only the
// desktop text, because the MIME package text is the same for any executable.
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
  // The applications folder that the registration created has owner-only permissions, 0700 once
  // the type bits are masked off.
  struct stat info{};
  ASSERT_EQ(::stat((home + "/applications").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A globs2 line (weight:type:pattern) in the system folder gives *.vfb to another type.
// ForeignVfbType is passed only the user folder yet reports that claim, so it reads the system
// list too. The registration then skips its MIME package.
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
  // An empty string means that no type other than the program's own claims *.vfb.
  EXPECT_EQ(ForeignVfbType(home), "");
}

// Runs the registration in a child process, so that a start that would
// hang or read without end fails the test instead of stopping it: the
// child gets 30 seconds and, outside sanitizer builds, 1 GiB of address
// space. True when it finished; *registration receives its result.
bool RegistersInTime(DESKTOP_REGISTRATION* registration) {
  // The pipe carries the three result flags from child to parent, since the exit status alone
  // could not hold them.
  int channel[2];
  if (::pipe(channel) != 0) return false;
  // The forked child inherits the fixture's environment, so it registers into the same temporary
  // folders.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
#if !defined(__SANITIZE_ADDRESS__) && !QUORVIN_HAS_ASAN
    // A 1 GiB address-space cap turns a read without end into a failed allocation. Sanitizer
    // builds reserve far more address space than that, so there the cap is left off.
    const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    ::alarm(30);
    // The child receives SIGALRM if the registration is still running after 30 seconds, which ends
    // it.
    const DESKTOP_REGISTRATION r = RegisterFontFileTypes("/usr/bin/quorvin");
    // Each flag is sent as one byte, 0 or 1, in the order of DESKTOP_REGISTRATION's fields; the
    // parent rebuilds the struct in that order.
    const char bits[3] = {char(r.desktopWritten), char(r.mimeWritten), char(r.mimeLeftAlone)};
    (void)!::write(channel[1], bits, 3);
    ::_exit(0);
  }
  ::close(channel[1]);
  // Zeroed so that a child killed before writing leaves all three flags false.
  char bits[3] = {};
  // The parent closed its own write end first, so this read returns once the child writes or dies,
  // rather than blocking forever.
  const bool read = ::read(channel[0], bits, 3) == 3;
  ::close(channel[0]);
  // The child is reaped whether or not it answered, so no zombie remains.
  int status = 0;
  ::waitpid(child, &status, 0);
  *registration = {bits[0] != 0, bits[1] != 0, bits[2] != 0};
  // A child ended by the alarm or by a failed allocation is not WIFEXITED with status 0, so the
  // test fails instead of hanging.
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What is at quorvin.desktop, or at a MIME glob list, that is not the
// program's own: it is left as it is, never followed, and never hangs the
// start or is read without end.
TEST_F(DesktopFiles, LeavesAloneWhatIsNotItsOwn) {
  const std::string desktop = home + "/applications/quorvin.desktop";
  const std::string userGlobs = home + "/mime/globs2";
  const std::string dotfile = folder.Path() + "dotfiles/quorvin.desktop";
  const std::string edited = "[Desktop Entry]\nType=Application\nName=My Quorvin\nExec=/opt/q/quorvin --mine %F\n";
  // kFifo would block an open for reading while no writer exists, kLinkToZero would give zero
  // bytes without end, and kLinkToEdited puts a hand-edited entry behind a symbolic link.
  enum KIND { kNothing, kEdited, kLinkToEdited, kFifo, kLinkToZero };
  struct CASE {
    const char* name;
    KIND desktopKind;
    KIND globsKind;  // at the user's and the system's globs2
    bool desktopWritten;
  };
  // Every desktop entry that already exists stays as it is. Broken glob lists neither block the
  // desktop write nor count as a foreign claim.
  const CASE cases[] = {
      {"the person's own entry", kEdited, kNothing, false},
      {"a dotfiles link", kLinkToEdited, kNothing, false},
      {"a FIFO as the entry", kFifo, kNothing, false},
      {"a link to /dev/zero as the entry", kLinkToZero, kNothing, false},
      {"FIFOs as glob lists", kNothing, kFifo, true},
      {"links to /dev/zero as glob lists", kNothing, kLinkToZero, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh user folder, dotfiles folder and system list, so one case's
    // FIFO or link does not carry into the next.
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(folder.Path() + "dotfiles");
    std::filesystem::remove(system + "/mime/globs2");
    std::filesystem::create_directories(home + "/applications");
    std::filesystem::create_directories(home + "/mime");
    std::filesystem::create_directories(folder.Path() + "dotfiles");
    const auto make = [&](const std::string& path, KIND kind) {
      switch (kind) {
        case kNothing: break;
        case kEdited: WriteFile(path, edited); break;
        case kLinkToEdited:
          WriteFile(dotfile, edited);
          ASSERT_EQ(::symlink(dotfile.c_str(), path.c_str()), 0);
          break;
        case kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case kLinkToZero: ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); break;
      }
    };
    make(desktop, c.desktopKind);
    make(userGlobs, c.globsKind);
    // The same kind goes into both the user's and the system's globs2, so the registration meets
    // it in either list.
    make(system + "/mime/globs2", c.globsKind);
    struct stat before{};
    // lstat records the entry itself: a link is not followed and a FIFO is not opened.
    const bool existed = ::lstat(desktop.c_str(), &before) == 0;

    DESKTOP_REGISTRATION r;
    // A registration that hangs or reads without end fails this case here.
    ASSERT_TRUE(RegistersInTime(&r));
    EXPECT_EQ(r.desktopWritten, c.desktopWritten);
    // Neither a FIFO nor a link to /dev/zero in a glob list may be taken as another type's claim
    // on *.vfb.
    EXPECT_FALSE(r.mimeLeftAlone);
    struct stat after{};
    ASSERT_EQ(::lstat(desktop.c_str(), &after), 0);
    // The same inode and mode show the entry was neither replaced nor turned from a link into a
    // plain file.
    if (existed) {
      // The same entry, untouched.
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
    } else {
      // When nothing was there before, the program writes its own entry.
      EXPECT_EQ(ReadFile(desktop), DesktopFileText("/usr/bin/quorvin"));
    }
    if (c.desktopKind == kEdited) EXPECT_EQ(ReadFile(desktop), edited);
    // The file behind the link keeps the person's text as well.
    if (c.desktopKind == kLinkToEdited) EXPECT_EQ(ReadFile(dotfile), edited);
  }
}

// The program's own entry (its marker line, or exactly the text an earlier
// version wrote without it) is brought up to date.
TEST_F(DesktopFiles, RewritesItsOwnEntryOnly) {
  const std::string desktop = home + "/applications/quorvin.desktop";
  // The marker is whatever the generated text has before its [Desktop Entry] header. Cutting that
  // off gives text like the one an earlier version wrote unmarked.
  std::string earlier = DesktopFileText("/usr/bin/quorvin");
  const size_t marker = earlier.find("[Desktop Entry]");
  ASSERT_NE(marker, 0u) << "the marker line comes first";
  earlier.erase(0, marker);
  struct CASE {
    const char* name;
    std::string text;
    bool rewritten;
  };
  // Text counts as the program's own if it has the marker, or if it matches the current unmarked
  // text exactly. The unmarked entry for /opt/old matches neither, so it is kept.
  const CASE cases[] = {
      {"ours, for another executable", DesktopFileText("/opt/old/quorvin"), true},
      {"an earlier version's text", earlier, true},
      {"ours, changed by hand but marked", DesktopFileText("/usr/bin/quorvin") + "NoDisplay=true\n", true},
      {"the marker deleted", DesktopFileText("/opt/old/quorvin").substr(marker), false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(home + "/applications");
    WriteFile(desktop, c.text);
    EXPECT_EQ(RegisterFontFileTypes("/usr/bin/quorvin").desktopWritten, c.rewritten);
    // A rewritten entry becomes the current text for /usr/bin/quorvin; a kept one is byte for byte
    // what was written.
    EXPECT_EQ(ReadFile(desktop), c.rewritten ? DesktopFileText("/usr/bin/quorvin") : c.text);
  }
}

}  // namespace
