// Runs a program with arguments (no shell) and takes what it wrote to its
// standard output; its errors go to /dev/null.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace test_run {

struct RunResult {
  int status = -1;  // the exit code, -1 when it did not start or end normally
  std::string out;
};

inline RunResult RunProgram(const std::vector<std::string>& argv) {
  RunResult result;
  int pipeFds[2];
  if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const bool started = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  char buffer[4096];
  for (ssize_t got; started && (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) break;
    result.out.append(buffer, size_t(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  if (started && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

}  // namespace test_run
