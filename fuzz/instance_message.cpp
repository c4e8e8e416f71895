// What another launch sends the running instance: whatever arrives, the
// holder reads at most one bounded message and never waits past its time.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;  // within one socket buffer
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair) != 0) return 0;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(pair[1], data + done, size - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  shutdown(pair[1], SHUT_WR);
  std::string message = "untouched";
  SingleInstance::ReceiveResult r = SingleInstance::ReadMessage(pair[0], message, 20);
  if (r == SingleInstance::ReceiveResult::Message) {
    if (message.size() + 4 > done || message.size() > SingleInstance::kMaxMessage) std::abort();
  } else if (message != "untouched") {
    std::abort();
  }
  close(pair[0]);
  close(pair[1]);
  return 0;
}
