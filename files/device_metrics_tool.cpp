// The external device-metrics tool: its settings, options and the child
// process that runs it.
#include "files/device_metrics_tool.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <memory>

extern char** environ;

namespace {

void AppendNumber(std::string& out, int32_t value) {
  char buffer[16];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error == std::errc()) out.append(buffer, end);
}

void SleepMs(int32_t ms) {
  timespec wait{ms / 1000, long(ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

// Waits up to ms for the child; true once it is reaped (status filled).
bool WaitFor(pid_t child, int32_t ms, int* status) {
  for (int32_t waited = 0;; waited += 10) {
    const pid_t r = waitpid(child, status, WNOHANG);
    if (r == child) return true;
    if (r < 0 && errno != EINTR) return true;
    if (waited >= ms) return false;
    SleepMs(10);
  }
}

}  // namespace

std::string DeviceMetricsSettings(const uint8_t* sizes, int32_t count) {
  if (sizes == nullptr || count <= 0) return std::string();
  std::string out = "[hdmxPointSizes]\r\n";
  for (int32_t i = 0; i < count;) {
    int32_t j = i;
    while (j + 1 < count && sizes[j + 1] == sizes[j] + 1) j++;
    if (i > 0) out += ", ";
    AppendNumber(out, sizes[i]);
    // A run of three or more is written as a range; two stay single.
    if (j - i >= 2) {
      out += '-';
      AppendNumber(out, sizes[j]);
    } else {
      j = i;
    }
    i = j + 1;
  }
  out += "\r\n";
  return out;
}

std::vector<std::string> DeviceMetricsOptions(bool hdmx, bool vdmx, bool symbol) {
  std::vector<std::string> words;
  if (hdmx) {
    words.push_back("-Thdmx");
    words.push_back("-TLTSH");
  }
  if (vdmx) words.push_back("-TVDMX");
  if (symbol) words.push_back("-U");
  return words;
}

int32_t RunDeviceMetricsTool(const std::vector<std::string>& argv, TOOL_RUN& run) {
  run.endedBy = 0;
  if (argv.empty() || argv[0].empty()) return kToolNotStarted;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tool reads nothing from us and its output is not shown.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that an end also reaches what it started.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0 || child <= 0) return kToolNotStarted;

  int status = 0;
  int32_t count = 0;
  int32_t elapsed = 0;
  for (;;) {
    if (WaitFor(child, run.pollMs, &status)) break;
    elapsed += run.pollMs;
    count++;
    const bool cancel = (run.poll && run.poll(count) != 0) || elapsed >= run.timeoutMs;
    if (!cancel) continue;
    ::kill(-child, SIGTERM);
    run.endedBy = SIGTERM;
    if (!WaitFor(child, run.graceMs, &status)) {
      ::kill(-child, SIGKILL);
      run.endedBy = SIGKILL;
      WaitFor(child, 1 << 30, &status);
    }
    return kToolCancelled;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kToolOk;
  return kToolFailed;
}
