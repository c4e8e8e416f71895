// The handover of file names from a later launch to the running editor.
//
// The first process claims the per-user socket of SingleInstance (platform
// host) and serves it once the files of its own command line are open. A
// later launch connects, writes one request and closes its writing side;
// the holder answers one 32-bit code per path (0 taken, -64 open already,
// -10 no readable file there) and closes. The answer comes first, also
// while a dialog runs: the files open afterwards, so that no message about
// them keeps a sender waiting. The sender bounds the whole handover,
// connecting included.
//
// Request, all numbers 32-bit little-endian: "QVO1", the path count
// (1-256), then per path its length (1-4096) and its bytes (an absolute
// path, no zero byte). Nothing may follow. A request longer than 1 MiB, one
// that is not whole within 2 s, or any other form is refused: the holder
// closes the connection without an answer. Only paths travel, never
// messages or pointers.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr uint32_t kInstanceMaxPaths = 256;
constexpr uint32_t kInstanceMaxPathLength = 4096;
constexpr size_t kInstanceMaxRequest = size_t(1) << 20;
constexpr int kInstanceRequestTimeoutMs = 2000;

// The request's bytes for the paths (which the caller has made absolute).
// Empty when the paths do not fit the format.
std::string FormatInstanceRequest(const std::vector<std::string>& paths);

// Whether bytes are exactly one request; the paths when they are.
bool ParseInstanceRequest(const uint8_t* data, size_t size, std::vector<std::string>* paths);

// The answer's bytes for the codes, and back.
std::string FormatInstanceAnswer(const std::vector<int32_t>& codes);
bool ParseInstanceAnswer(const std::string& bytes, size_t count, std::vector<int32_t>* codes);

// The holder's side over the listening socket (non-blocking accepts; every
// connection read without blocking against its own deadline). Poll takes
// what has arrived; each whole request runs take once per path, in order,
// and is answered with take's codes. take answers at once, never waiting
// on the user (it notes the path for opening later).
class INSTANCE_SERVER {
 public:
  INSTANCE_SERVER(int listener, uid_t owner);
  ~INSTANCE_SERVER();
  INSTANCE_SERVER(const INSTANCE_SERVER&) = delete;
  INSTANCE_SERVER& operator=(const INSTANCE_SERVER&) = delete;

  // Answers the requests that are whole, refuses those that are late, too
  // long or malformed. Returns the number of requests answered.
  int32_t Poll(const std::function<int32_t(const std::string& path)>& take);
  // Connections still being read.
  size_t Pending() const { return connections_.size(); }

 private:
  struct CONNECTION {
    int fd;
    uint64_t deadline;  // milliseconds of the monotonic clock
    std::string bytes;
  };
  int listener_;
  uid_t owner_;
  std::vector<CONNECTION> connections_;
};

// A later launch: sends the paths to the holder of the socket at
// socketPath and waits for the answer. False when nobody holds it or no
// whole answer came within timeoutMs, which bounds everything from the
// connecting on.
bool SendInstanceRequest(const std::string& socketPath, const std::vector<std::string>& paths,
                         std::vector<int32_t>* codes, int timeoutMs = 4 * kInstanceRequestTimeoutMs);
