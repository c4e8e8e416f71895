// A helper program run as a child process: started with posix_spawn and an
// argument vector (never a shell), its standard input and output joined to
// pipes of ours, its error output dropped. Every read and write waits at most
// a given time, so a helper that hangs never hangs the program; a helper that
// is still there when the object goes is killed.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHILD_PROCESS {
 public:
  CHILD_PROCESS() = default;
  // Closes the helper's input, gives it a moment to leave and kills it if
  // it does not.
  ~CHILD_PROCESS();
  CHILD_PROCESS(const CHILD_PROCESS&) = delete;
  CHILD_PROCESS& operator=(const CHILD_PROCESS&) = delete;

  // Starts argv[0] (a full path) with the arguments and exactly the given
  // environment ("NAME=value" entries). 0 when it runs; else an errno value
  // (ENOENT for a missing program), and nothing was started.
  int32_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  bool Started() const { return pid_ > 0; }

  // Results of Write and Read.
  static constexpr int32_t kDone = 1;
  static constexpr int32_t kTimedOut = 0;
  static constexpr int32_t kClosed = -1;  // the helper left, or the pipe failed

  // Writes all bytes within timeoutMs milliseconds.
  int32_t Write(const void* data, size_t size, int32_t timeoutMs);
  // Reads exactly size bytes within timeoutMs milliseconds.
  int32_t Read(void* data, size_t size, int32_t timeoutMs);

  // Closes the helper's input (it sees the end), waits up to graceMs for it
  // to leave and kills it if it has not. The exit status as waitpid gives it,
  // or -1 when there was no helper.
  int32_t Finish(int32_t graceMs);
  // Kills the helper at once and collects it.
  void Kill();

 private:
  pid_t pid_ = -1;
  int input_ = -1;   // our end of the helper's standard input
  int output_ = -1;  // our end of the helper's standard output
  void CloseInput();
  void CloseAll();
};
