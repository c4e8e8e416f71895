// The device-metrics tool: its settings file and options, and the child
// process run through a fake tool script: the argument vector, the exit
// code, cancel with SIGTERM and, for a tool that ignores it, SIGKILL.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/device_metrics_tool.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// The text is empty when no sizes are given. Otherwise it is a [hdmxPointSizes] section with CRLF
// endings, where runs of three or more consecutive sizes become "first-last" and shorter runs stay
// separate, as 15, 16 and 254, 255 show.
TEST(DeviceMetricsTool, SettingsText) {
  struct Case {
    std::vector<uint8_t> sizes;
    const char* text;
  };
  const Case cases[] = {
      {{}, ""},
      {{11, 12, 13, 15, 16}, "[hdmxPointSizes]\r\n11-13, 15, 16\r\n"},
      {{9, 10, 11, 14}, "[hdmxPointSizes]\r\n9-11, 14\r\n"},
      {{12}, "[hdmxPointSizes]\r\n12\r\n"},
      {{8, 9, 10, 11, 12, 200, 254, 255}, "[hdmxPointSizes]\r\n8-12, 200, 254, 255\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // For the empty case the count is 0, and that alone gives the empty text.
    EXPECT_EQ(DeviceMetricsSettings(c.sizes.data(), int32_t(c.sizes.size())), c.text);
  }
}

// hdmx adds both -Thdmx and -TLTSH, vdmx adds -TVDMX and symbol adds -U, always in that order.
TEST(DeviceMetricsTool, OptionWords) {
  struct Case {
    bool hdmx, vdmx, symbol;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {false, false, false, {}},
      {true, true, false, {"-Thdmx", "-TLTSH", "-TVDMX"}},
      {false, true, true, {"-TVDMX", "-U"}},
      {true, false, true, {"-Thdmx", "-TLTSH", "-U"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceMetricsOptions(c.hdmx, c.vdmx, c.symbol), c.words);
}

class FakeTool : public ::testing::Test {
 protected:
  // The script is made executable with mode 0755 so the runner can start it directly; the function
  // returns its full path.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = folder.Path() + name;
    WriteFile(path, "#!/bin/sh\n" + body);
    EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
    return path;
  }
  TempFolder folder;
};

TEST_F(FakeTool, ArgumentsAndExitCode) {
  const std::string log = folder.Path() + "args";
  // Each argument on its own line, spaces and quotes kept as they are.
  const std::string tool = Script("tool", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + "'\nexit 0\n");
  TOOL_RUN run;
  // The paths with a space and with embedded quotes check that each argument reaches the child
  // whole, as its own entry.
  const std::vector<std::string> argv = {tool, "-Thdmx", "-TLTSH", folder.Path() + "in put.~tt",
                                         folder.Path() + "out \"x\".ctt", folder.Path() + "s.~cf"};
  EXPECT_EQ(RunDeviceMetricsTool(argv, run), kToolOk);
  std::string expected;
  // The log starts at argv[1], because "$@" holds only the arguments after the script's own path.
  for (size_t i = 1; i < argv.size(); i++) expected += argv[i] + "\n";
  EXPECT_EQ(ReadFile(log), expected);
  // An endedBy of 0 means the tool exited by itself and no signal was sent.
  EXPECT_EQ(run.endedBy, 0);

  const std::string failing = Script("failing", "exit 1\n");
  // A non-zero exit gives kToolFailed; a path that does not exist and an empty vector both give
  // kToolNotStarted.
  EXPECT_EQ(RunDeviceMetricsTool({failing}, run), kToolFailed);
  EXPECT_EQ(RunDeviceMetricsTool({folder.Path() + "missing"}, run), kToolNotStarted);
  EXPECT_EQ(RunDeviceMetricsTool({}, run), kToolNotStarted);
}

TEST_F(FakeTool, CancelEndsTheToolWithTermThenKill) {
  struct Case {
    const char* body;
    int32_t endedBy;
  };
  // The first script dies on SIGTERM. The second ignores TERM, so the runner must go on to SIGKILL
  // once graceMs has passed.
  const Case cases[] = {
      {"exec sleep 30\n", SIGTERM},
      {"trap '' TERM\nwhile :; do sleep 0.05; done\n", SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string tool = Script("slow", c.body);
    TOOL_RUN run;
    run.pollMs = 20;
    run.graceMs = 300;
    int32_t polls = 0;
    // poll gets a running count and asks for a cancel on the third call; polls staying at 3 shows
    // it was not called again afterwards.
    run.poll = [&](int32_t count) {
      polls = count;
      return count == 3 ? 1 : 0;
    };
    EXPECT_EQ(RunDeviceMetricsTool({tool}, run), kToolCancelled);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(run.endedBy, c.endedBy);
  }
}

TEST_F(FakeTool, TimeLimitEndsTheTool) {
  const std::string tool = Script("slow", "exec sleep 30\n");
  TOOL_RUN run;
  run.pollMs = 20;
  // A 100 ms limit against a 30 s sleep also reports kToolCancelled, and SIGTERM alone ends it
  // because sleep does not ignore TERM.
  run.timeoutMs = 100;
  EXPECT_EQ(RunDeviceMetricsTool({tool}, run), kToolCancelled);
  EXPECT_EQ(run.endedBy, SIGTERM);
}

}  // namespace
