/*
 * Tests ShellOpen and GetShellFolder on a headless host. Each test works in a fresh temporary
 * directory, which SetUp makes with mkdtemp and TearDown removes. EnvGuard sets an environment
 * variable and, when destroyed, restores its old value or unsets it, so tests can point PATH and
 * the XDG variables at that directory. The open test puts a recording xdg-open script first on
 * PATH and checks that the target arrives byte for byte as a single argument. The folder test
 * checks each folder against the environment and user-dirs.dirs.
 */
#include "platform/host/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support_host/host_harness.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's life.
class EnvGuard {
 public:
  EnvGuard(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvGuard() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_test::StartHeadlessHost();
    char pattern[] = "/tmp/qv-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(ShellTest, OpenHandsTheTargetToTheHandlerAsOneArgumentNeverToAShell) {
  // A stand-in handler on PATH that records its arguments, NUL-terminated.
  fs::create_directories(dir_ + "/bin");
  std::string log = dir_ + "/args";
  {
    std::ofstream script(dir_ + "/bin/xdg-open");
    // The script writes to a .tmp file and then renames it, so the polling loop below never reads
    // a half-written log.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << log << ".tmp'\nmv '" << log
           << ".tmp' '" << log << "'\n";
  }
  chmod((dir_ + "/bin/xdg-open").c_str(), 0755);
  EnvGuard path("PATH", dir_ + "/bin:/usr/bin:/bin");

  // Spaces, a semicolon, $( ), backticks and quotes mean that any shell parse would split this
  // target or run touch, which would create pwned.
  const std::string target = "/tmp/a b;$(touch " + dir_ + "/pwned)`id`'\".vfb";
  ASSERT_TRUE(ShellOpen(target));
  // Polls up to 100 times at 50 ms, about five seconds, because the handler may still be running
  // after ShellOpen returns.
  for (int i = 0; i < 100 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(log, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), target + std::string(1, '\0'));
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));

  for (const char* refused : {"", "-h", "--help"}) EXPECT_FALSE(ShellOpen(refused)) << refused;
}

TEST_F(ShellTest, FoldersFollowTheXdgLayout) {
  EnvGuard home("HOME", "/home/u");
  EnvGuard config("XDG_CONFIG_HOME", dir_);
  // A relative XDG_CACHE_HOME is expected to be ignored, so Cache falls back to $HOME/.cache.
  EnvGuard cache("XDG_CACHE_HOME", "relative/ignored");
  EnvGuard tmp("TMPDIR", "/var/tmp");
  {
    std::ofstream dirs(dir_ + "/user-dirs.dirs");
    dirs << "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n";
  }
  struct Case {
    ShellFolder folder;
    std::string expected;
  };
  const Case cases[] = {
      {ShellFolder::Home, "/home/u/"},
      {ShellFolder::Config, dir_ + "/"},
      {ShellFolder::Cache, "/home/u/.cache/"},
      {ShellFolder::Documents, "/home/u/Dokumente/"},
      {ShellFolder::Desktop, "/srv/desk/"},
      {ShellFolder::Temp, "/var/tmp/"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetShellFolder(c.folder), c.expected) << int(c.folder);
  {
    EnvGuard data("XDG_DATA_HOME", "/d");
    EXPECT_EQ(GetShellFolder(ShellFolder::Fonts), "/d/fonts/");
  }
  fs::remove(dir_ + "/user-dirs.dirs");
  // With user-dirs.dirs removed, Documents falls back to $HOME/Documents.
  EXPECT_EQ(GetShellFolder(ShellFolder::Documents), "/home/u/Documents/");
}

}  // namespace
