// The handover request's form, and the holder's side over a real socket:
// whole requests are answered in order, everything else is cut off.
#include "app/instance_request.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/single_instance.h"
#include "tests/support/temp_files.h"

namespace {

// Writes v as four bytes, lowest first: 258 gives 0x02, 0x01, 0x00, 0x00.
std::string LE32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  return s;
}

// Builds the request form: "QVO1", the count, then each path as its length and bytes. The count is
// a separate argument so a test can make it disagree with the paths; Request({"/a"}, 1) is 4 + 4 +
// 4 + 2 = 14 bytes.
std::string Request(const std::vector<std::string>& paths, uint32_t count) {
  std::string s = "QVO1" + LE32(count);
  for (const std::string& p : paths) s += LE32(uint32_t(p.size())) + p;
  return s;
}

bool Parses(const std::string& bytes, std::vector<std::string>* paths = nullptr) {
  return ParseInstanceRequest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), paths);
}

TEST(InstanceRequest, FormsAcceptedAndRefused) {
  const std::string good = Request({"/a.vfb", "/f/b.vfb"}, 2);
  const std::string longest(4096, 'x');
  struct CASE {
    const char* name;
    std::string bytes;
    bool accepted;
  };
  // The cut offsets follow the form: bytes 4 to 7 hold the count and 8 to 11 the first length, so
  // 6 bytes cut the count and 10 cut a length. "over 1 MiB" is 8 + 256 × (4 + 4096) = 1,049,608
  // bytes, past 1,048,576, though each path alone is accepted.
  const CASE cases[] = {
      {"two paths", good, true},
      {"longest path", Request({"/" + longest.substr(1)}, 1), true},
      {"256 paths", [] {
         std::vector<std::string> many(256, "/p");
         return Request(many, 256);
       }(), true},
      {"empty", "", false},
      {"other magic", "QVO2" + good.substr(4), false},
      {"cut in the count", good.substr(0, 6), false},
      {"cut in a length", good.substr(0, 10), false},
      {"cut in a path", good.substr(0, good.size() - 1), false},
      {"trailing byte", good + "x", false},
      {"no paths", Request({}, 0), false},
      {"257 paths", [] {
         std::vector<std::string> many(257, "/p");
         return Request(many, 257);
       }(), false},
      {"count above the paths", Request({"/a"}, 2), false},
      {"empty path", "QVO1" + LE32(1) + LE32(0), false},
      {"path of 4097", Request({"/" + longest}, 1), false},
      {"zero byte", Request({std::string("/a\0b", 4)}, 1), false},
      {"relative path", Request({"a.vfb"}, 1), false},
      {"huge length", "QVO1" + LE32(1) + LE32(0xFFFFFFFF) + "/a", false},
      {"over 1 MiB", Request(std::vector<std::string>(256, "/" + longest.substr(1)), 256), false},
  };
  // Only acceptance is checked here, so no paths are collected; the case name is printed on
  // failure.
  for (const CASE& c : cases) EXPECT_EQ(Parses(c.bytes), c.accepted) << c.name;
  std::vector<std::string> paths;
  ASSERT_TRUE(Parses(good, &paths));
  EXPECT_EQ(paths, (std::vector<std::string>{"/a.vfb", "/f/b.vfb"}));
  // The writer makes exactly the form the reader takes, and nothing else.
  EXPECT_EQ(FormatInstanceRequest({"/a.vfb", "/f/b.vfb"}), good);
  // The writer gives an empty string, not a request, for a relative path, no paths or a path with
  // a zero byte.
  EXPECT_EQ(FormatInstanceRequest({"a.vfb"}), "");
  EXPECT_EQ(FormatInstanceRequest({}), "");
  EXPECT_EQ(FormatInstanceRequest({std::string("/a\0", 3)}), "");
}

TEST(InstanceRequest, AnswerRoundTrip) {
  const std::vector<int32_t> codes{0, -64, -10, -11};
  const std::string bytes = FormatInstanceAnswer(codes);
  // Negative codes go out as their 32-bit two's complement, so -64 is 0xFFFFFFC0.
  EXPECT_EQ(bytes, LE32(0) + LE32(uint32_t(-64)) + LE32(uint32_t(-10)) + LE32(uint32_t(-11)));
  std::vector<int32_t> back;
  ASSERT_TRUE(ParseInstanceAnswer(bytes, 4, &back));
  EXPECT_EQ(back, codes);
  // Sixteen bytes read as three codes are refused: the byte count must match the codes expected.
  EXPECT_FALSE(ParseInstanceAnswer(bytes, 3, &back));
}

// The holder in a test: a claimed socket served by polling.
class Holder : public ::testing::Test {
 protected:
  // The server works on the claimed socket's listener and is given the test's own user id.
  void SetUp() override {
    instance = std::make_unique<SingleInstance>(folder.Path() + "q", "quorvin", ::geteuid());
    ASSERT_EQ(instance->Claim(), SingleInstance::ClaimResult::Claimed);
    server = std::make_unique<INSTANCE_SERVER>(instance->ListenerFd(), ::geteuid());
  }
  // Polls until done() or about ms milliseconds passed.
  template <typename Done>
  void Serve(Done done, int ms = 4000) {
    // Each round polls once and sleeps 10 ms, so the default 4000 allows up to 400 polls. Every
    // path handed over is recorded; "/bad" is answered -11, any other 0.
    for (int i = 0; i < ms / 10 && !done(); ++i) {
      server->Poll([this](const std::string& path) {
        opened.push_back(path);
        return path == "/bad" ? int32_t(-11) : int32_t(0);
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  int Connect() {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Copying at most size - 1 bytes into the zeroed address keeps its closing zero.
    std::strncpy(a.sun_path, instance->SocketPath().c_str(), sizeof a.sun_path - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
  }
  // Sends bytes, closes the writing side unless stalled, and reads the answer.
  std::string Exchange(const std::string& bytes, bool closeWriting = true) {
    int fd = Connect();
    EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    // Shutting the writing side marks the request as finished; a stalled sender skips it.
    if (closeWriting) ::shutdown(fd, SHUT_WR);
    std::string answer;
    bool finished = false;
    // The reading runs in a thread because this thread must keep polling for the server to answer;
    // it ends when the server closes the connection.
    std::thread reader([&] {
      char b[256];
      ssize_t n;
      while ((n = ::recv(fd, b, sizeof b, 0)) > 0) answer.append(b, size_t(n));
      finished = true;
    });
    Serve([&] { return finished; });
    reader.join();
    ::close(fd);
    return answer;
  }
  test_files::TempFolder folder;
  std::unique_ptr<SingleInstance> instance;
  std::unique_ptr<INSTANCE_SERVER> server;
  std::vector<std::string> opened;
};

TEST_F(Holder, AnswersEachPathInOrder) {
  std::vector<int32_t> codes;
  bool sent = false;
  // The sender blocks until it has its answer, so it runs beside the polling.
  std::thread client([&] { sent = SendInstanceRequest(instance->SocketPath(), {"/a.vfb", "/bad", "/c"}, &codes); });
  Serve([&] { return opened.size() == 3; });
  client.join();
  ASSERT_TRUE(sent);
  EXPECT_EQ(opened, (std::vector<std::string>{"/a.vfb", "/bad", "/c"}));
  // Codes come back in the order of the paths, -11 for "/bad".
  EXPECT_EQ(codes, (std::vector<int32_t>{0, -11, 0}));
  EXPECT_EQ(server->Pending(), 0u);
}

TEST_F(Holder, RefusedRequestsOpenNothingAndGetNoAnswer) {
  const std::string good = Request({"/a.vfb"}, 1);
  EXPECT_EQ(Exchange(good + "trailing"), "");
  // Nine bytes end inside the first path's length.
  EXPECT_EQ(Exchange(good.substr(0, 9)), "");
  EXPECT_EQ(Exchange(Request({std::string("/a\0", 3)}, 1)), "");
  EXPECT_TRUE(opened.empty());
  // A good request after them is still served.
  EXPECT_EQ(Exchange(good), LE32(0));
  EXPECT_EQ(opened, (std::vector<std::string>{"/a.vfb"}));
}

TEST_F(Holder, StalledAndOversizedSendersAreCutOff) {
  // Whole but never finished: cut off after the deadline.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Exchange(Request({"/a.vfb"}, 1), false), "");
  const auto waited = std::chrono::steady_clock::now() - start;
  // 100 ms of slack below the deadline allows for the 10 ms polling steps.
  EXPECT_GE(waited, std::chrono::milliseconds(kInstanceRequestTimeoutMs - 100));
  // More than 1 MiB: cut off as soon as it is seen.
  int fd = Connect();
  // 32 chunks of 64 KiB make 2 MiB; sending stops once the server closes the connection.
  std::thread flood([&] {
    std::string chunk(65536, 'x');
    for (int i = 0; i < 32; ++i)
      if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
  });
  // done() is never true, so all 500 ms are polled.
  Serve([&] { return false; }, 500);
  flood.join();
  ::close(fd);
  EXPECT_EQ(server->Pending(), 0u);
  EXPECT_TRUE(opened.empty());
}

// A holder that takes no connection (a dialog open, or still starting) with
// its queue full: a later launch gives up within its bound, connecting
// included. In a child that an alarm ends, so that a hang fails the test.
TEST_F(Holder, ASenderGivesUpWithinItsBoundWhenNobodyAccepts) {
  std::vector<int> waiting;
  // Non-blocking connects fill the listener's queue; the first refused one shows it is full.
  for (int i = 0; i < 4 * SingleInstance::kBacklog; ++i) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, instance->SocketPath().c_str(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      break;
    }
    waiting.push_back(fd);
  }
  // Had all 4 × kBacklog connected, the queue was never full and the test would prove nothing.
  ASSERT_LT(waiting.size(), size_t(4 * SingleInstance::kBacklog));  // the queue is full
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    std::vector<int32_t> codes;
    // The child exits 0 when the send fails within its 500 ms bound; if it hangs, the 20-second
    // alarm kills it by signal.
    _exit(SendInstanceRequest(instance->SocketPath(), {"/a.vfb"}, &codes, 500) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The queued connections stay open until the child is done, so the queue stays full throughout.
  for (int fd : waiting) ::close(fd);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the sender hung until its alarm";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  // Nothing polls the server here, so nothing can have been opened.
  EXPECT_TRUE(opened.empty());
}

}  // namespace
