/*
 * Reads a whole file into a string through a 64 KiB buffer and fails as soon as the bytes read
 * pass the caller's cap, so even a file that grows while being read cannot exceed it; every
 * failure leaves out empty and fills the optional READ_ERROR.
 */
#include "files/capped_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "model/base/read_error.h"
#include "platform/core/file_helpers.h"

int32_t ReadCappedFile(const char* path, std::string& out, size_t cap, uint32_t tooLarge, READ_ERROR* error) {
  out.clear();
  const int fd = path != nullptr ? OpenRegularFile(path, O_RDONLY, 0) : -1;
  if (fd < 0) {
    if (error != nullptr) error->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return 1;
  }
  // The file's size, when it tells one, only reserves room.
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size > 0 && size_t(size) <= cap) out.reserve(size_t(size));
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // The cap is checked before appending: with cap 100, 90 bytes held and 20 just read, 110
    // exceeds it and the error's offset is 90.
    if (got < 0 || out.size() + size_t(got) > cap) {
      close(fd);
      if (error != nullptr)
        error->Set(got < 0 ? kReadErrorCannotOpen : kReadErrorBadData, kReadPartFile, -1, int64_t(out.size()),
                   -1, got < 0 ? 0 : tooLarge);
      out.clear();
      return 1;
    }
    if (got == 0) break;
    out.append(buffer, size_t(got));
  }
  close(fd);
  return 0;
}
