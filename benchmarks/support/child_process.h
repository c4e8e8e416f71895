// Measuring one operation's memory in a fresh process: a benchmark starts
// itself again with some environment variables set, the child does the
// operation alone and prints its figures on one line, and the parent reads
// that line back. Neither what the parent holds nor heap kept from earlier
// runs hides what the operation needs.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" char** environ;

namespace bench {

// Runs a program found on PATH with those arguments, its output thrown
// away, and waits for it; aborts when it cannot start (a peer that did not
// run would give a figure of nothing).
inline void RunQuietly(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
}

// Resident memory now, in kilobytes. The peak is started again from it, so
// that PeakGrowthMb sees only what comes after.
inline long CurrentRssKb() {
  if (FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", reset);
    std::fclose(reset);
  }
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The peak resident memory of this process, in kilobytes: VmHWM, which
// belongs to the running program. (getrusage's ru_maxrss does not: a child
// started by a big parent keeps the parent's figure until it exceeds it.)
inline long PeakRssKb() {
  long peak = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::sscanf(line, "VmHWM: %ld", &peak) == 1) break;
    std::fclose(f);
  }
  return peak;
}

// How far the peak resident memory has grown over `beforeKb`, in megabytes.
inline double PeakGrowthMb(long beforeKb) { return double(PeakRssKb() - beforeKb) / 1024.0; }

// Runs this program again with `environment` set and answers the first line
// it prints (empty when it could not run).
inline std::string RunChild(const char* program,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl("/proc/self/exe", program, static_cast<char*>(nullptr));
    ::_exit(1);
  }
  ::close(fds[1]);
  char text[128] = {};
  const ssize_t n = child > 0 ? ::read(fds[0], text, sizeof text - 1) : -1;
  ::close(fds[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return n > 0 ? std::string(text, size_t(n)) : std::string();
}

}  // namespace bench
