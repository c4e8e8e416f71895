#include "platform/host/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Result = SingleInstance::ClaimResult;
using Received = SingleInstance::ReceiveResult;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-si-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    folder_ = base_ + "/run";
  }
  void TearDown() override { fs::remove_all(base_); }

  // A client that writes raw bytes and keeps its end open.
  int RawClient(const std::string& path, const std::string& bytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    return fd;
  }

  std::string base_;
  std::string folder_;
};

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(SingleInstanceTest, SecondProcessFindsTheSocketHeldAndHandsOverItsMessage) {
  SingleInstance holder(folder_, "instance", geteuid());
  ASSERT_EQ(holder.Claim(), Result::Claimed);
  EXPECT_EQ(ModeOf(folder_), 0700u);
  EXPECT_EQ(ModeOf(holder.SocketPath()), 0600u);

  const std::string request("open\0/home/u/Caf\xe9.vfb", 21);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance second(folder_, "instance", geteuid());
    int code = second.Claim() != Result::HeldByOther ? 2 : second.Send(request, 5000) ? 0 : 3;
    _exit(code);
  }
  std::string got;
  EXPECT_EQ(holder.Receive(got, 10000, 5000), Received::Message);
  EXPECT_EQ(got, request);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SingleInstanceTest, ForeignOrOpenPlacesAreRefused) {
  struct Case {
    const char* what;
    void (*prepare)(const std::string& folder);
    uid_t owner;  // 0: the effective user
  };
  const Case cases[] = {
      {"folder open to others", [](const std::string& f) { mkdir(f.c_str(), 0755); }, 0},
      {"folder of another user", [](const std::string& f) { mkdir(f.c_str(), 0700); }, 1},
      {"folder is a symlink",
       [](const std::string& f) {
         mkdir((f + ".real").c_str(), 0700);
         symlink((f + ".real").c_str(), f.c_str());
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::remove_all(folder_ + ".real");
    c.prepare(folder_);
    SingleInstance si(folder_, "instance", c.owner ? geteuid() + c.owner : geteuid());
    EXPECT_EQ(si.Claim(), Result::Refused);
    EXPECT_FALSE(si.IsHolder());
  }
}

TEST_F(SingleInstanceTest, SocketOwnedByAnotherUserIsNeitherUsedNorReplaced) {
  SingleInstance holder(folder_, "instance", geteuid());
  ASSERT_EQ(holder.Claim(), Result::Claimed);
  if (geteuid() == 0) {
    // Really hand the socket to another user.
    ASSERT_EQ(chown(holder.SocketPath().c_str(), 65534, 65534), 0);
    SingleInstance other(folder_, "instance", geteuid());
    EXPECT_EQ(other.Claim(), Result::Refused);
    EXPECT_FALSE(other.Send("x", 500));
  }
  // Seen from a user who does not own it, our socket is another user's.
  struct stat st;
  ASSERT_EQ(lstat(holder.SocketPath().c_str(), &st), 0);
  SingleInstance stranger(folder_, "instance", st.st_uid + 1);
  EXPECT_EQ(stranger.Claim(), Result::Refused);
  EXPECT_FALSE(stranger.Send("x", 500));
  EXPECT_TRUE(fs::exists(holder.SocketPath()));
}

TEST_F(SingleInstanceTest, OversizedAndStalledMessagesAreCutOffAndTheHolderGoesOn) {
  SingleInstance holder(folder_, "instance", geteuid());
  ASSERT_EQ(holder.Claim(), Result::Claimed);
  // A sender refuses to send what the holder would refuse.
  EXPECT_FALSE(holder.Send(std::string(SingleInstance::kMaxMessage + 1, 'x'), 500));

  const uint32_t tooLong = SingleInstance::kMaxMessage + 1;
  std::string oversized = {char(tooLong & 0xFF), char(tooLong >> 8 & 0xFF), char(tooLong >> 16 & 0xFF), 0};
  std::string stalled = std::string("\x0a\0\0\0abc", 7);  // claims 10 bytes, sends 3 and waits
  for (const std::string& bytes : {oversized, stalled}) {
    int fd = RawClient(holder.SocketPath(), bytes);
    std::string got = "untouched";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(holder.Receive(got, 2000, 300), Received::CutOff);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(got, "untouched");
    close(fd);
  }
  // The exact limit still arrives.
  std::string full(SingleInstance::kMaxMessage, 'q');
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(SingleInstance(folder_, "instance", geteuid()).Send(full, 5000) ? 0 : 1);
  std::string got;
  EXPECT_EQ(holder.Receive(got, 10000, 5000), Received::Message);
  EXPECT_EQ(got, full);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Nobody calling: the wait ends.
  EXPECT_EQ(holder.Receive(got, 50), Received::None);
}

TEST_F(SingleInstanceTest, SocketLeftByACrashIsReplaced) {
  mkdir(folder_.c_str(), 0700);
  std::string path = folder_ + "/instance";
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  close(fd);  // the file stays, nobody listens

  SingleInstance si(folder_, "instance", geteuid());
  EXPECT_EQ(si.Claim(), Result::Claimed);
  EXPECT_TRUE(si.IsHolder());
  SingleInstance late(folder_, "instance", geteuid());
  EXPECT_EQ(late.Claim(), Result::HeldByOther);
  EXPECT_FALSE(late.Send("", 100));  // nobody receives: the wait ends unanswered
}

// Launches at the same moment, each with its own claim (threads here; the
// lock is per open file, so they contend as processes do): exactly one
// becomes the holder, in a fresh folder and where a crash left its socket
// behind. Many rounds, since a race shows only sometimes.
TEST_F(SingleInstanceTest, SimultaneousLaunchesMakeExactlyOneHolderAlsoAfterACrash) {
  struct Case {
    const char* what;
    bool staleSocket;
  } cases[] = {{"fresh folder", false}, {"socket left by a crash", true}};
  constexpr int kLaunches = 8;
  constexpr int kRounds = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < kRounds; ++round) {
      fs::remove_all(folder_);
      ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
      if (c.staleSocket) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, (folder_ + "/instance").c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        close(fd);  // the file stays, nobody listens
      }
      std::vector<std::unique_ptr<SingleInstance>> launches;
      for (int i = 0; i < kLaunches; ++i)
        launches.push_back(std::make_unique<SingleInstance>(folder_, "instance", geteuid()));
      // All start when go closes.
      int go[2];
      ASSERT_EQ(pipe(go), 0);
      std::vector<Result> claims(kLaunches, Result::Failed);
      std::vector<std::thread> threads;
      for (int i = 0; i < kLaunches; ++i) {
        threads.emplace_back([&, i] {
          char byte;
          while (read(go[0], &byte, 1) > 0) {
          }
          claims[size_t(i)] = launches[size_t(i)]->Claim();
        });
      }
      close(go[1]);
      for (std::thread& t : threads) t.join();
      close(go[0]);
      const auto holders = std::count(claims.begin(), claims.end(), Result::Claimed);
      const auto others = std::count(claims.begin(), claims.end(), Result::HeldByOther);
      ASSERT_EQ(holders, 1) << "round " << round;
      ASSERT_EQ(others, kLaunches - 1) << "round " << round;
    }
  }
}

// A holder that does not accept (a dialog open, or still starting) and
// whose queue of waiting connections is full: a later launch neither
// hangs in its claim nor past its send's bound. Run in a child that an
// alarm ends, so that a hang fails instead of stopping the tests.
TEST_F(SingleInstanceTest, AHolderThatDoesNotAcceptHangsNoLaunch) {
  SingleInstance holder(folder_, "instance", geteuid());
  ASSERT_EQ(holder.Claim(), Result::Claimed);
  std::vector<int> waiting;
  for (int i = 0; i < 4 * SingleInstance::kBacklog; ++i) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, holder.SocketPath().c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd);
      ASSERT_EQ(errno, EAGAIN);
      break;
    }
    waiting.push_back(fd);
  }
  ASSERT_LT(waiting.size(), size_t(4 * SingleInstance::kBacklog));  // the queue is full
  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);
    SingleInstance late(folder_, "instance", geteuid());
    if (late.Claim() != Result::HeldByOther) _exit(2);
    if (late.Send("x", 500)) _exit(3);
    if (SingleInstance::Connect(holder.SocketPath(), 300) >= 0 || errno != ETIMEDOUT) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  for (int fd : waiting) close(fd);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the launch hung until its alarm";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

// A launch that comes while the holder is still binding its socket (the
// lock taken, no socket yet) waits for it within its bound.
TEST_F(SingleInstanceTest, ASenderWaitsForAHolderStillBindingItsSocket) {
  SingleInstance holder(folder_, "instance", geteuid());
  ASSERT_EQ(holder.Claim(), Result::Claimed);
  const std::string moved = base_ + "/moved";
  ASSERT_EQ(rename(holder.SocketPath().c_str(), moved.c_str()), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);
    int fd = SingleInstance::Connect(folder_ + "/instance", 5000);
    _exit(fd >= 0 ? 0 : 1);
  }
  usleep(200 * 1000);
  ASSERT_EQ(rename(moved.c_str(), holder.SocketPath().c_str()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
