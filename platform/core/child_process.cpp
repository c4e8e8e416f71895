/*
 * Runs a helper program with its standard input and output on pipes and its standard error sent to
 * /dev/null, and exchanges bytes with it under deadlines. Start spawns the child and makes the
 * parent's ends of both pipes non-blocking. Write and Read loop over partial transfers, waiting in
 * poll until a deadline fixed when the call starts. CloseInput ends the child's input; Finish
 * closes it, waits out a grace time and kills the child after it. The destructor runs Finish with
 * one second, and Start refuses while a child is still held.
 */
#include "platform/core/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0.
int32_t LeftMs(Clock::time_point deadline) {
  // A past deadline gives 0, never a negative count, because poll would take a negative count as
  // waiting without limit.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int32_t(left) : 0;
}

// Waits for the descriptor to be ready for events; 1 ready (or hung up), 0
// timed out, -1 failed.
int32_t WaitFor(int fd, short events, Clock::time_point deadline) {
  // EINTR restarts the wait with only the time still left, so interruptions do not stretch the
  // deadline. Hang-up and error also count as ready, since poll reports them unasked.
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, LeftMs(deadline));
    if (r > 0) return 1;
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end
// the program: it is held back on this thread while we write, and a signal
// raised meanwhile is taken before it is let through again.
class SIGPIPE_HOLD {
 public:
  // Whether SIGPIPE was pending before it is blocked decides, in the destructor, whether pending
  // ones may be taken.
  SIGPIPE_HOLD() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SIGPIPE_HOLD() {
    // Only a SIGPIPE raised while the signal was held is taken here. The zero timeout returns at
    // once when none is pending, and one already pending before is left for the restored mask to
    // deliver.
    if (!alreadyPending_) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SIGPIPE_HOLD(const SIGPIPE_HOLD&) = delete;
  SIGPIPE_HOLD& operator=(const SIGPIPE_HOLD&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool alreadyPending_ = false;
};

}  // namespace

CHILD_PROCESS::~CHILD_PROCESS() { Finish(1000); }

int32_t CHILD_PROCESS::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  // Returns EINVAL while a child is held or when argv is empty; pipe and spawn failures return
  // their error number.
  if (pid_ > 0 || argv.empty()) return EINVAL;
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  // Close-on-exec keeps these ends out of the child except as the copies that dup2 places on its
  // descriptors 0 and 1, which do not carry the flag.
  if (::pipe2(in, O_CLOEXEC) != 0) return errno;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(in[0]);
    ::close(in[1]);
    return e;
  }
  // The pointers borrow the strings of argv and environment for the spawn call. The child gets
  // only the given environment, and both arrays end with the null that posix_spawn requires.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The helper starts with default signal handling and its own process
  // group, so that a terminal's signals meant for us do not reach it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t child = -1;
  // args[0] is used as a path; posix_spawn does not search PATH.
  const int result = posix_spawn(&child, args[0], &actions, &attributes, args.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The child's pipe ends are closed in the parent whatever the result, so the parent's reads see
  // end of file once the child has exited. On failure the parent's own ends are closed too.
  if (result != 0) {
    ::close(in[1]);
    ::close(out[0]);
    return result;
  }
  // Non-blocking ends let Write and Read wait in poll against a deadline instead of blocking
  // inside write or read.
  pid_ = child;
  input_ = in[1];
  output_ = out[0];
  ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
  return 0;
}

// Succeeds only when every byte is written, and the timeout covers the whole call, not each chunk.
// With SIGPIPE held, a child that has closed its input makes write fail, which gives kClosed.
int32_t CHILD_PROCESS::Write(const void* data, size_t size, int32_t timeoutMs) {
  if (input_ < 0) return kClosed;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  SIGPIPE_HOLD hold;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(input_, p, size);
    if (n > 0) {
      p += n;
      size -= size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int32_t ready = WaitFor(input_, POLLOUT, deadline);
      if (ready == 0) return kTimedOut;
      if (ready < 0) return kClosed;
      continue;
    }
    return kClosed;
  }
  return kDone;
}

// Fills the whole buffer or fails. End of file gives kClosed even after part of the buffer was
// read, and the count already read is not returned.
int32_t CHILD_PROCESS::Read(void* data, size_t size, int32_t timeoutMs) {
  if (output_ < 0) return kClosed;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::read(output_, p, size);
    if (n > 0) {
      p += n;
      size -= size_t(n);
      continue;
    }
    if (n == 0) return kClosed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      const int32_t ready = WaitFor(output_, POLLIN, deadline);
      if (ready == 0) return kTimedOut;
      if (ready < 0) return kClosed;
      continue;
    }
    return kClosed;
  }
  return kDone;
}

// Closing the child's input lets a child that reads to end of file finish; a second call only
// resets input_ to -1.
void CHILD_PROCESS::CloseInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void CHILD_PROCESS::CloseAll() {
  CloseInput();
  if (output_ >= 0) ::close(output_);
  output_ = -1;
}

// Returns the raw waitpid status, or -1 when there is no child or waitpid fails. The child is
// polled every 2 ms until graceMs runs out, then killed and waited for without limit, so a 1000 ms
// grace checks at most about 500 times.
int32_t CHILD_PROCESS::Finish(int32_t graceMs) {
  if (pid_ <= 0) {
    CloseAll();
    return -1;
  }
  // Input is closed first so that a child waiting for the end of its input can exit within the
  // grace time.
  CloseInput();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(graceMs);
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (r < 0 && errno != EINTR) {
      status = -1;
      break;
    }
    if (LeftMs(deadline) == 0) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
  }
  pid_ = -1;
  CloseAll();
  return status;
}

// Kills the child at once and waits for it, so it does not remain a zombie. The pipes are closed
// even when there is no child.
void CHILD_PROCESS::Kill() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  CloseAll();
}
