/*
 * Lets one process per owner and name hold a Unix socket in a private folder, and lets later
 * launches hand it a message. Claim takes a non-blocking flock on a ".lock" file beside the socket
 * and, while holding it, replaces any stale socket, binds and listens; lock and listener stay open
 * until destruction. Send connects, writes a four-byte little-endian length and the body, then
 * waits for a one-byte acknowledgement; Receive accepts connections from the owner's uid, reads
 * that frame and answers the byte. Every wait is bounded by a steady-clock deadline.
 */
#include "platform/host/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped at 0 because poll treats a negative timeout as waiting forever; a passed deadline
  // gives one check without waiting.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the descriptor to become ready for `events` before the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, RemainingMs(deadline));
    // Hang-up and error count as ready so the next recv or send runs and reports the failure; an
    // interrupted poll is retried with the time left.
    if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Reads exactly `size` bytes before the deadline.
bool ReadAll(int fd, char* out, size_t size, Clock::time_point deadline) {
  size_t done = 0;
  while (done < size) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    // The socket is read without blocking; EAGAIN after a wake-up goes back to waiting.
    ssize_t n = recv(fd, out + done, size - done, MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0) {
      return false;  // the peer closed early
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return false;
    }
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
  size_t done = 0;
  while (done < size) {
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE.
    ssize_t n = send(fd, data + done, size - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return false;
    }
  }
  return true;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path and its terminating zero must fit in sun_path, else no address is made.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

SingleInstance::SingleInstance(std::string folder, std::string name, uid_t owner)
    : folder_(folder.empty() ? DefaultFolder() : std::move(folder)), owner_(owner) {
  // A trailing slash is dropped: folder "/run/x/" and name "app" give "/run/x/app".
  if (!folder_.empty() && folder_.back() == '/') folder_.pop_back();
  path_ = folder_ + "/" + name;
}

SingleInstance::SingleInstance(std::string name) : SingleInstance(std::string(), std::move(name), geteuid()) {}

SingleInstance::~SingleInstance() {
  if (listener_ >= 0) {
    close(listener_);
    // Removed while the lock is still held, so that no later holder's
    // socket is taken away.
    unlink(path_.c_str());
  }
  // Closing the lock file releases the flock, after which another process may claim.
  if (lock_ >= 0) close(lock_);
}

std::string SingleInstance::DefaultFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // XDG_RUNTIME_DIR counts only when absolute; otherwise a per-uid folder under /tmp is used.
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/Quorvin";
  return "/tmp/quorvin-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

SingleInstance::ClaimResult SingleInstance::PrepareFolder() const {
  // An existing folder passes here and is checked below; lstat does not follow a symlink, so a
  // link to a folder is refused.
  if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return ClaimResult::Failed;
  struct stat st;
  if (lstat(folder_.c_str(), &st) != 0) return ClaimResult::Failed;
  // A symlink, a file, another user's folder or one others may enter is
  // not ours to put a socket in.
  if (!S_ISDIR(st.st_mode) || st.st_uid != owner_ || (st.st_mode & 077) != 0) return ClaimResult::Refused;
  return ClaimResult::Claimed;
}

bool SingleInstance::SocketOwnedByOwner(bool* exists) const {
  struct stat st;
  // A missing socket passes with *exists false; one that is present must be a socket of the owner.
  if (lstat(path_.c_str(), &st) != 0) {
    *exists = false;
    return true;
  }
  *exists = true;
  return S_ISSOCK(st.st_mode) && st.st_uid == owner_;
}

SingleInstance::ClaimResult SingleInstance::Claim() {
  if (listener_ >= 0) return ClaimResult::Claimed;
  ClaimResult folder = PrepareFolder();
  if (folder != ClaimResult::Claimed) return folder;
  sockaddr_un address;
  if (!FillAddress(path_, address)) return ClaimResult::Failed;
  bool exists = false;
  if (!SocketOwnedByOwner(&exists)) return ClaimResult::Refused;

  // Whoever holds the lock is the holder; the lock is taken without waiting.
  const std::string lockPath = path_ + ".lock";
  int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  // O_NOFOLLOW makes a symlinked lock file fail with ELOOP, which is answered as Refused rather
  // than Failed.
  if (lock < 0) return errno == ELOOP ? ClaimResult::Refused : ClaimResult::Failed;
  struct stat st;
  if (fstat(lock, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner_) {
    close(lock);
    return ClaimResult::Refused;
  }
  // Retried on EINTR; with LOCK_NB, EWOULDBLOCK means a live holder has the lock.
  int locked;
  do {
    locked = flock(lock, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    close(lock);
    return error == EWOULDBLOCK ? ClaimResult::HeldByOther : ClaimResult::Failed;
  }

  // No live holder: a socket file still there was left by one that died.
  if (unlink(path_.c_str()) != 0 && errno != ENOENT) {
    close(lock);
    return ClaimResult::Failed;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    close(lock);
    return ClaimResult::Failed;
  }
  // The folder (0700, the owner's) keeps others out until the socket's
  // own mode is set.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    close(lock);
    return ClaimResult::Failed;
  }
  // If the mode or listen fails, the bound socket file is removed before the lock is let go.
  if (chmod(path_.c_str(), 0600) != 0 || listen(fd, kBacklog) != 0) {
    close(fd);
    unlink(path_.c_str());
    close(lock);
    return ClaimResult::Failed;
  }
  listener_ = fd;
  lock_ = lock;
  return ClaimResult::Claimed;
}

int SingleInstance::Connect(const std::string& path, int timeoutMs) {
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // Each try uses a fresh socket against one deadline: with timeoutMs 100 and a holder not yet
  // bound, it retries about every 20 ms until then.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int r;
    do {
      r = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return fd;
    const int error = errno;
    // A connect still in progress is waited for once and its outcome read through SO_ERROR;
    // failure there is reported as a timeout.
    if (error == EINPROGRESS) {
      int pending = 0;
      socklen_t size = sizeof pending;
      if (WaitFor(fd, POLLOUT, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 &&
          pending == 0)
        return fd;
      close(fd);
      errno = ETIMEDOUT;
      return -1;
    }
    close(fd);
    // Not bound yet (the holder is starting), or its queue of waiting
    // connections is full (it is busy): try again until the deadline.
    if (error != ENOENT && error != ECONNREFUSED && error != EAGAIN) {
      errno = error;
      return -1;
    }
    const int left = RemainingMs(deadline);
    if (left <= 0) {
      errno = ETIMEDOUT;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
  }
}

SingleInstance::ReceiveResult SingleInstance::ReadMessage(int fd, std::string& message, int timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char first = 0;
  // A launch that only looked whether the socket is held closes without a
  // byte: no message.
  if (WaitFor(fd, POLLIN, deadline) && recv(fd, &first, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return ReceiveResult::None;
  unsigned char header[4];
  if (!ReadAll(fd, reinterpret_cast<char*>(header), 4, deadline)) return ReceiveResult::CutOff;
  // The length is little-endian: bytes 05 00 00 00 give 5. A length over kMaxMessage is refused
  // before any buffer is made, and message changes only after a whole body arrived.
  uint32_t size = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                  uint32_t(header[3]) << 24;
  if (size > kMaxMessage) return ReceiveResult::CutOff;
  std::string body(size, '\0');
  if (!ReadAll(fd, body.data(), size, deadline)) return ReceiveResult::CutOff;
  message = std::move(body);
  // One byte tells the sender the message was taken whole.
  WriteAll(fd, "\x06", 1, deadline);
  return ReceiveResult::Message;
}

SingleInstance::ReceiveResult SingleInstance::Receive(std::string& message, int waitMs, int timeoutMs) {
  if (listener_ < 0) return ReceiveResult::None;
  // waitMs bounds the wait for connections as a whole; timeoutMs bounds each message's reading
  // separately.
  Clock::time_point waitEnd = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (!WaitFor(listener_, POLLIN, waitEnd)) return ReceiveResult::None;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return ReceiveResult::None;
    ReceiveResult result = ReceiveResult::CutOff;
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    // A peer of another uid is closed unread and the call answers CutOff.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) == 0 && peer.uid == owner_)
      result = ReadMessage(fd, message, timeoutMs);
    close(fd);
    if (result != ReceiveResult::None) return result;  // a probe: the wait goes on
  }
}

bool SingleInstance::Send(const std::string& message, int timeoutMs) const {
  if (message.size() > kMaxMessage) return false;
  bool exists = false;
  // No connection is tried unless the socket file exists and belongs to the owner.
  if (!SocketOwnedByOwner(&exists) || !exists) return false;
  // The writes and the acknowledgement share a deadline started before connecting, so the exchange
  // stays within about timeoutMs.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int fd = Connect(path_, timeoutMs);
  if (fd < 0) return false;
  uint32_t size = static_cast<uint32_t>(message.size());
  // A 300-byte message sends the header 2C 01 00 00.
  char header[4] = {char(size & 0xFF), char((size >> 8) & 0xFF), char((size >> 16) & 0xFF),
                    char((size >> 24) & 0xFF)};
  bool ok = WriteAll(fd, header, 4, deadline) && WriteAll(fd, message.data(), message.size(), deadline);
  if (ok) {
    // The holder answers one byte once it took the message whole.
    char byte = 0;
    ok = ReadAll(fd, &byte, 1, deadline) && byte == '\x06';
  }
  close(fd);
  return ok;
}
