/*
 * Encodes both messages of the file-name handover and runs its two ends over a local stream
 * socket. A later launch sends the output of FormatInstanceRequest through SendInstanceRequest and
 * reads back four bytes per path. On the other end, INSTANCE_SERVER::Poll buffers each connection
 * until the peer closes its writing side, checks it with ParseInstanceRequest and answers with
 * FormatInstanceAnswer. Numbers are written and read byte by byte, so the host's byte order does
 * not matter.
 */
#include "app/instance_request.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/host/single_instance.h"

namespace {

constexpr char kMagic[4] = {'Q', 'V', 'O', '1'};

// Example: the bytes 0x04 0x01 0x00 0x00 read as 0x104, that is 260.
uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void AppendLE32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Deadlines come from the monotonic clock, so changes to the wall clock do not move them.
uint64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

// Writes all of bytes before the deadline (the socket is non-blocking).
bool WriteAll(int fd, const std::string& bytes, uint64_t deadline) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    // Only EAGAIN, EWOULDBLOCK and EINTR wait for the socket and retry; any other error ends the
    // write as failed.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    const uint64_t now = NowMs();
    if (now >= deadline) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, int(deadline - now));
  }
  return true;
}

}  // namespace

std::string FormatInstanceRequest(const std::vector<std::string>& paths) {
  if (paths.empty() || paths.size() > kInstanceMaxPaths) return std::string();
  std::string out(kMagic, 4);
  AppendLE32(out, uint32_t(paths.size()));
  for (const std::string& path : paths) {
    if (path.empty() || path.size() > kInstanceMaxPathLength || path[0] != '/' ||
        path.find('\0') != std::string::npos)
      return std::string();
    AppendLE32(out, uint32_t(path.size()));
    out += path;
  }
  // Example: one path "/a" gives 4 magic + 4 count + 4 length + 2 bytes = 14 bytes.
  return out.size() <= kInstanceMaxRequest ? out : std::string();
}

bool ParseInstanceRequest(const uint8_t* data, size_t size, std::vector<std::string>* paths) {
  std::vector<std::string> found;
  // Paths are collected locally, so *paths is written only once the whole request has passed.
  if (data == nullptr || size < 8 || size > kInstanceMaxRequest || std::memcmp(data, kMagic, 4) != 0) return false;
  const uint32_t count = ReadLE32(data + 4);
  if (count < 1 || count > kInstanceMaxPaths) return false;
  size_t at = 8;
  for (uint32_t i = 0; i < count; ++i) {
    // at never passes size, so size - at cannot wrap; comparing the remainder also keeps a huge
    // length from overflowing at + length.
    if (size - at < 4) return false;
    const uint32_t length = ReadLE32(data + at);
    at += 4;
    if (length < 1 || length > kInstanceMaxPathLength || size - at < length) return false;
    const char* bytes = reinterpret_cast<const char*>(data + at);
    if (std::memchr(bytes, 0, length) != nullptr || bytes[0] != '/') return false;
    found.emplace_back(bytes, length);
    at += length;
  }
  if (at != size) return false;  // trailing bytes
  if (paths != nullptr) *paths = std::move(found);
  return true;
}

std::string FormatInstanceAnswer(const std::vector<int32_t>& codes) {
  std::string out;
  for (int32_t code : codes) AppendLE32(out, uint32_t(code));
  return out;
}

bool ParseInstanceAnswer(const std::string& bytes, size_t count, std::vector<int32_t>* codes) {
  if (bytes.size() != count * 4) return false;
  codes->clear();
  for (size_t i = 0; i < count; ++i)
    codes->push_back(int32_t(ReadLE32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i)));
  return true;
}

INSTANCE_SERVER::INSTANCE_SERVER(int listener, uid_t owner) : listener_(listener), owner_(owner) {}

INSTANCE_SERVER::~INSTANCE_SERVER() {
  for (CONNECTION& c : connections_) ::close(c.fd);
}

int32_t INSTANCE_SERVER::Poll(const std::function<int32_t(const std::string& path)>& take) {
  // New connections, from this user only.
  for (;;) {
    // Accepts until the listener would block; connections from another user id are closed at once.
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != owner_) {
      ::close(fd);
      continue;
    }
    connections_.push_back(CONNECTION{fd, NowMs() + kInstanceRequestTimeoutMs, std::string()});
  }
  int32_t answered = 0;
  for (size_t i = 0; i < connections_.size();) {
    CONNECTION& c = connections_[i];
    bool done = false, refused = false;
    char buffer[16384];
    for (;;) {
      ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        // A request that would grow past the limit is refused at once, without waiting for its
        // end.
        if (c.bytes.size() + size_t(n) > kInstanceMaxRequest) {
          refused = true;
          break;
        }
        c.bytes.append(buffer, size_t(n));
        continue;
      }
      if (n == 0) done = true;  // the sender closed its side: the request is whole
      else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) refused = true;
      break;
    }
    // Connections that are neither whole nor failed stay for the next Poll, until their deadline
    // passes.
    if (!done && !refused && NowMs() >= c.deadline) refused = true;
    if (!done && !refused) {
      ++i;
      continue;
    }
    // The fields are taken out before the erase invalidates c; i stays put because the next
    // connection moves into slot i.
    const int fd = c.fd;
    const std::string bytes = std::move(c.bytes);
    const uint64_t deadline = c.deadline;
    connections_.erase(connections_.begin() + std::ptrdiff_t(i));
    std::vector<std::string> paths;
    if (!refused && ParseInstanceRequest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &paths)) {
      std::vector<int32_t> codes;
      for (const std::string& path : paths) codes.push_back(take(path));
      // The answer gets at least one fresh full timeout, even for a request that arrived late in
      // its own.
      WriteAll(fd, FormatInstanceAnswer(codes), std::max(deadline, NowMs() + kInstanceRequestTimeoutMs));
      ++answered;
    }
    ::close(fd);
  }
  return answered;
}

bool SendInstanceRequest(const std::string& socketPath, const std::vector<std::string>& paths,
                         std::vector<int32_t>* codes, int timeoutMs) {
  const std::string request = FormatInstanceRequest(paths);
  if (request.empty()) return false;
  // One deadline for the whole handover: connecting, writing, the answer.
  const uint64_t deadline = NowMs() + uint64_t(timeoutMs);
  // The deadline was fixed before connecting, so a slow connect leaves less time for writing and
  // reading.
  const int fd = SingleInstance::Connect(socketPath, timeoutMs);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, request, deadline);
  ::shutdown(fd, SHUT_WR);
  std::string answer;
  // Reading stops at four bytes per path, at end of stream, on an error or at the deadline.
  while (ok && answer.size() < paths.size() * 4) {
    char buffer[1024];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      answer.append(buffer, size_t(n));
      continue;
    }
    if (n == 0) break;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    const uint64_t now = NowMs();
    if (now >= deadline) break;
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, int(deadline - now));
  }
  ::close(fd);
  return ok && ParseInstanceAnswer(answer, paths.size(), codes);
}
