// The helper-process runner: results instead of signals or hangs.
#include "platform/core/child_process.h"

#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kEnv{"LC_ALL=C", "PATH=/usr/bin:/bin"};

TEST(ChildProcess, EchoesThroughThePipes) {
  CHILD_PROCESS p;
  ASSERT_EQ(p.Start({"/bin/cat"}, kEnv), 0);
  const std::string text = "records both ways";
  EXPECT_EQ(p.Write(text.data(), text.size(), 10000), CHILD_PROCESS::kDone);
  std::string back(text.size(), '\0');
  EXPECT_EQ(p.Read(back.data(), back.size(), 10000), CHILD_PROCESS::kDone);
  EXPECT_EQ(back, text);
  const int32_t status = p.Finish(10000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ChildProcess, AHelperThatLeftIsAResultNotASignal) {
  CHILD_PROCESS p;
  ASSERT_EQ(p.Start({"/bin/true"}, kEnv), 0);
  char byte = 0;
  // Its output ends; writing into its closed input fails without SIGPIPE.
  EXPECT_EQ(p.Read(&byte, 1, 10000), CHILD_PROCESS::kClosed);
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(p.Write(big.data(), big.size(), 10000), CHILD_PROCESS::kClosed);
}

TEST(ChildProcess, SilentHelperTimesOutAndIsKilled) {
  CHILD_PROCESS p;
  ASSERT_EQ(p.Start({"/bin/sleep", "30"}, kEnv), 0);
  char byte = 0;
  EXPECT_EQ(p.Read(&byte, 1, 50), CHILD_PROCESS::kTimedOut);
  const int32_t status = p.Finish(50);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_FALSE(p.Started());
}

TEST(ChildProcess, MissingProgramStartsNothing) {
  CHILD_PROCESS p;
  EXPECT_EQ(p.Start({"/nonexistent/helper"}, kEnv), ENOENT);
  EXPECT_FALSE(p.Started());
  char byte = 0;
  EXPECT_EQ(p.Read(&byte, 1, 10), CHILD_PROCESS::kClosed);
  EXPECT_EQ(p.Finish(10), -1);
}

}  // namespace
