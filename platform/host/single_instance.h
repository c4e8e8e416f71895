// The transport of the single running instance: the first process claims a
// per-user local socket, later launches find it held and hand their request
// to the holder through it. Only bytes travel here; what a request says and
// what the program does with it is the application's business.
//
// The socket lives in a folder of the user's own (mode 0700; the runtime
// folder $XDG_RUNTIME_DIR/Quorvin when set, else /tmp/quorvin-<uid>) and
// has mode 0600. A folder or socket owned by another user, or a folder
// others may enter, is refused rather than used. The holder accepts only
// peers of its own user (the kernel's peer credentials).
//
// Claiming is one atomic step: the holder is whoever holds the exclusive
// lock (flock) of "<name>.lock" beside the socket, taken before the socket
// is bound and kept for the holder's life. The kernel drops the lock when a
// holder dies, so a socket file found by whoever takes the lock is a
// crash's leftover and is replaced; of any number of simultaneous launches
// exactly one becomes the holder, and none has to connect to find out. The
// lock file stays (removing it would let two holders lock two files).
//
// Nothing here waits without a bound: a sender connects, writes and waits
// for its answer within one deadline, retrying a holder that is still
// binding its socket or whose queue of waiting connections is full.
//
// A message is a 4-byte little-endian length followed by that many bytes,
// at most kMaxMessage. The holder reads each connection against a deadline:
// a message that claims too much or does not arrive in time is cut off, and
// the holder goes on. The holder answers one byte once it has a message
// whole, so a sender knows it arrived.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

class SingleInstance {
 public:
  enum class ClaimResult {
    Claimed,       // this process holds the socket now
    HeldByOther,   // a live process of this user holds it
    Refused,       // the folder or socket belongs to another user or is open to others
    Failed,        // the folder or socket could not be made
  };
  enum class ReceiveResult {
    Message,     // a whole message arrived
    None,        // nobody connected within the wait
    CutOff,      // a connection sent too much, too little in time, or came from another user
  };

  static constexpr uint32_t kMaxMessage = 64 * 1024;
  static constexpr int kDefaultTimeoutMs = 2000;
  // Connections that may wait for the holder to accept them.
  static constexpr int kBacklog = 128;

  // The socket `name` in `folder` (empty: the default folder). Tests give
  // their own folder; `owner` is the user the folder and socket must
  // belong to (the effective user by default).
  SingleInstance(std::string folder, std::string name, uid_t owner);
  explicit SingleInstance(std::string name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  static std::string DefaultFolder();
  const std::string& SocketPath() const { return path_; }

  // Claims the socket without waiting: Claimed when this process took the
  // lock (a socket file left by a crash is then replaced), HeldByOther when
  // another process holds it.
  ClaimResult Claim();
  bool IsHolder() const { return listener_ >= 0; }
  // The listening descriptor (for a loop that waits on it), or -1.
  int ListenerFd() const { return listener_; }

  // The holder: waits up to waitMs for one connection and reads one message
  // from it within timeoutMs. Never blocks longer than waitMs + timeoutMs.
  ReceiveResult Receive(std::string& message, int waitMs, int timeoutMs = kDefaultTimeoutMs);

  // Reads one message from a connected socket within timeoutMs (the
  // holder's reading, for any descriptor). A connection closed before its
  // first byte answers None.
  static ReceiveResult ReadMessage(int fd, std::string& message, int timeoutMs);

  // Another launch: sends one message to the holder within timeoutMs.
  // False when nobody holds the socket, the socket is not this user's, the
  // message is too long or the holder does not take it in time.
  bool Send(const std::string& message, int timeoutMs = kDefaultTimeoutMs) const;

  // A non-blocking stream connected to the socket at path within timeoutMs,
  // or -1 (errno ETIMEDOUT when the time ran out). A socket not there yet,
  // refusing or with a full queue is tried again until then.
  static int Connect(const std::string& path, int timeoutMs);

 private:
  // Whether the folder exists (made when missing) as this user's, mode 0700.
  ClaimResult PrepareFolder() const;
  // Whether the socket file (if any) belongs to the owner.
  bool SocketOwnedByOwner(bool* exists) const;

  std::string folder_;
  std::string path_;
  uid_t owner_;
  int listener_ = -1;
  int lock_ = -1;  // the held lock file while this process is the holder
};
