/*
 * Implements the three byte-stream back-ends: a descriptor stream that forwards each call to the
 * system, a memory stream over an owned growable buffer or the caller's bytes, and a buffered
 * stream that keeps one window of a file in memory. The helpers below map the stream's open flags
 * and permission bits onto host values, repeat transfers until they are whole, and refuse sizes
 * beyond a signed 32-bit count. In the buffered stream, position, windowOffset and valid together
 * locate the window: it starts at position minus windowOffset. Any changed bytes in the window are
 * written back by Flush before the window moves.
 */
#include "formats/truetype/ttf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/file_helpers.h"

namespace {

// Positions are signed 32-bit, so any system offset or size above this is reported as a failure
// rather than cut down.
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();

int HostOpenFlags(int32_t flags) {
  int host = O_CLOEXEC;
  // The low two bits select the access mode, and the value 3 falls to read-only. Example:
  // kTtfOpenWrite is 0x8302; 0x8302 & 3 = 2 gives O_RDWR, plus O_CREAT and O_TRUNC. The binary bit
  // has no host counterpart and is dropped.
  switch (flags & 3) {
    case kTtfOpenWriteOnly: host |= O_WRONLY; break;
    case kTtfOpenReadWrite: host |= O_RDWR; break;
    default: host |= O_RDONLY; break;
  }
  if (flags & kTtfOpenAppend) host |= O_APPEND;
  if (flags & kTtfOpenCreate) host |= O_CREAT;
  if (flags & kTtfOpenTruncate) host |= O_TRUNC;
  if (flags & kTtfOpenExclusive) host |= O_EXCL;
  return host;
}

mode_t HostPermission(int32_t permission) {
  mode_t mode = 0;
  // Each bit grants its access to owner, group and others alike.
  if (permission & kTtfPermissionRead) mode |= 0444;
  if (permission & kTtfPermissionWrite) mode |= 0222;
  return mode;
}

// Only a regular file is opened: a FIFO, device or folder is refused at
// once (errno tells which) instead of blocking in open or read.
int OpenPath(const char* path, int32_t flags, int32_t permission) {
  if (!path || !*path) return -1;
  return OpenRegularFile(path, HostOpenFlags(flags), int(HostPermission(permission)));
}

// Whole transfers, repeated over short counts and interruptions; the count
// moved, or -1 when nothing moved and the call failed.
int64_t ReadAll(int fd, void* data, int64_t n) {
  int64_t done = 0;
  while (done < n) {
    ssize_t r = ::read(fd, static_cast<uint8_t*>(data) + done, size_t(n - done));
    if (r < 0 && errno == EINTR) continue;
    // Example: for n = 100, a read of 60 followed by a read of 0 returns 60. A read of 0 with
    // nothing moved is end of file (0), and a failure with nothing moved is -1.
    if (r <= 0) return done ? done : (r < 0 ? -1 : 0);
    done += r;
  }
  return done;
}

int64_t WriteAll(int fd, const void* data, int64_t n) {
  int64_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, static_cast<const uint8_t*>(data) + done, size_t(n - done));
    if (w < 0 && errno == EINTR) continue;
    // A write that moves 0 bytes counts as a failure, so the loop cannot spin forever.
    if (w <= 0) return done ? done : -1;
    done += w;
  }
  return done;
}

// The file's size, or -1 when it cannot be told or exceeds a signed 32-bit
// count.
int64_t FileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  // Example: a 3 GB file answers -1.
  if (st.st_size < 0 || st.st_size > kMaxPosition) return -1;
  return st.st_size;
}

}  // namespace

// ---------------------------------------------------------------- PC

TTF_FILE_PC::TTF_FILE_PC(const char* path, int32_t flags, int32_t permission) {
  descriptor = OpenPath(path, flags, permission);
  // The descriptor stays -1, so every later call returns 0.
  if (descriptor < 0) error = -1;
}

TTF_FILE_PC::~TTF_FILE_PC() { Close(); }

int32_t TTF_FILE_PC::Write(const void* data, int32_t n) {
  if (descriptor < 0 || n <= 0 || !data) return 0;
  return int32_t(WriteAll(descriptor, data, n));
}

int32_t TTF_FILE_PC::Read(void* data, int32_t n) {
  if (descriptor < 0 || n <= 0 || !data) return 0;
  return int32_t(ReadAll(descriptor, data, n));
}

int32_t TTF_FILE_PC::Seek(int32_t offset, int32_t origin) {
  if (descriptor < 0) return 0;
  int whence = origin == kTtfSeekCurrent ? SEEK_CUR : origin == kTtfSeekEnd ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(descriptor, offset, whence);
  // A position past the signed 32-bit range answers -1, the same as a failed seek.
  if (r < 0 || r > kMaxPosition) return -1;
  return int32_t(r);
}

int32_t TTF_FILE_PC::Tell() {
  if (descriptor < 0) return 0;
  off_t r = ::lseek(descriptor, 0, SEEK_CUR);
  if (r < 0 || r > kMaxPosition) return -1;
  return int32_t(r);
}

int32_t TTF_FILE_PC::Length() {
  if (descriptor < 0) return 0;
  // A size that cannot be told passes through as -1.
  return int32_t(FileSize(descriptor));
}

void TTF_FILE_PC::Close() {
  if (descriptor >= 0) ::close(descriptor);
  // Reset so that a second Close, or the destructor, does nothing.
  descriptor = -1;
}

// ---------------------------------------------------------------- RAM

TTF_FILE_RAM::TTF_FILE_RAM() = default;

TTF_FILE_RAM::TTF_FILE_RAM(int32_t cap) {
  // A negative capacity is treated as 0. Zero still allocates one byte, so data is non-null and
  // the first write grows the buffer.
  if (cap < 0) cap = 0;
  // Cleared, so that a read beyond the written bytes never hands out what
  // the heap held before.
  data = static_cast<uint8_t*>(std::calloc(size_t(cap ? cap : 1), 1));
  if (!data) {
    error = -1;
    return;
  }
  capacity = cap;
}

TTF_FILE_RAM::TTF_FILE_RAM(void* bytes, int32_t size) : owned(false) {
  // Zero bytes need no memory: an empty block (as an empty vector gives it)
  // is a usable, empty stream.
  if ((!bytes && size != 0) || size < 0) {
    error = -1;
    return;
  }
  data = static_cast<uint8_t*>(bytes);
  // With owned false, Release never frees these bytes and Write cannot grow past size.
  capacity = length = size;
}

TTF_FILE_RAM::TTF_FILE_RAM(const void* bytes, int32_t size)
    : TTF_FILE_RAM(const_cast<void*>(bytes), size) {
  readOnly = true;
}

TTF_FILE_RAM::~TTF_FILE_RAM() { Release(); }

void TTF_FILE_RAM::Release() {
  // Only a buffer the stream owns is freed.
  if (owned) std::free(data);
  data = nullptr;
}

void TTF_FILE_RAM::SetBuffer(void* block, int32_t blockCapacity) {
  Release();
  data = static_cast<uint8_t*>(block);
  // A null block gives capacity 0.
  capacity = data && blockCapacity > 0 ? blockCapacity : 0;
  owned = true;
  readOnly = false;
  position = length = 0;
  // A good block clears the error; a null block keeps the earlier error.
  error = data ? 0 : error;
}

void TTF_FILE_RAM::SetLength(int32_t n) { length = std::clamp(n, 0, capacity); }

int32_t TTF_FILE_RAM::Write(const void* bytes, int32_t n) {
  if (!data || n <= 0 || !bytes) return 0;
  int64_t end = int64_t(position) + n;
  if (end > capacity) {
    if (!owned || readOnly) {
      error = -1;
      return 0;
    }
    // Growth is at least kGrowthStep, or n when n is larger. Example: capacity 4096, position
    // 4000, n 200 gives end 4200 and grown 8192.
    int64_t grown = int64_t(capacity) + std::max<int64_t>(kGrowthStep, n);
    if (grown > kMaxPosition) {
      error = -1;
      return 0;
    }
    void* block = std::realloc(data, size_t(grown));
    if (!block) {
      // The buffer is lost with the failed growth: the stream is unusable.
      Release();
      capacity = position = length = 0;
      error = -1;
      return 0;
    }
    data = static_cast<uint8_t*>(block);
    // Zeroing the new room means a seek past the length followed by a write leaves zeros in the
    // gap.
    std::memset(data + capacity, 0, size_t(grown - capacity));
    capacity = int32_t(grown);
  }
  std::memcpy(data + position, bytes, size_t(n));
  position += n;
  // A write after a seek backward leaves the length unchanged.
  length = std::max(length, position);
  return n;
}

int32_t TTF_FILE_RAM::Read(void* bytes, int32_t n) {
  if (!data || n <= 0 || !bytes) return 0;
  // Only the bytes the stream holds are read: the capacity beyond the
  // length is spare room for writes, not content.
  n = std::min(n, length - position);
  if (n <= 0) return 0;
  std::memcpy(bytes, data + position, size_t(n));
  position += n;
  return n;
}

const uint8_t* TTF_FILE_RAM::ReadInPlace(int32_t n) {
  // n equal to 0 returns the current address and moves nothing.
  if (!data || n < 0 || n > length - position) return nullptr;
  const uint8_t* at = data + position;
  position += n;
  return at;
}

int32_t TTF_FILE_RAM::Seek(int32_t offset, int32_t origin) {
  if (!data) return 0;
  int64_t target;
  switch (origin) {
    case kTtfSeekSet: target = offset; break;
    case kTtfSeekCurrent: target = int64_t(position) + offset; break;
    case kTtfSeekEnd: target = int64_t(length) + offset; break;
    // An unknown origin leaves the position where it is.
    default: return position;
  }
  // Held within the buffer; one past its last byte is where an append goes.
  position = int32_t(std::clamp<int64_t>(target, 0, capacity));
  return position;
}

// ---------------------------------------------------------------- buffered

TTF_FILE_BUFFERED::TTF_FILE_BUFFERED(const char* path, int32_t openFlags) {
  openFlags |= kTtfOpenBinary;
  int fd = OpenPath(path, openFlags, kTtfPermissionRead | kTtfPermissionWrite);
  // Only a descriptor opened here is closed on failure or destruction.
  ownsDescriptor = fd >= 0;
  Attach(fd, openFlags);
}

TTF_FILE_BUFFERED::TTF_FILE_BUFFERED(int fd, int32_t openFlags) { Attach(fd, openFlags); }

TTF_FILE_BUFFERED::~TTF_FILE_BUFFERED() {
  if (descriptor >= 0) Flush();
  std::free(buffer);
  if (ownsDescriptor && descriptor >= 0) ::close(descriptor);
}

void TTF_FILE_BUFFERED::Attach(int fd, int32_t openFlags) {
  flags = openFlags;
  if (fd < 0) {
    error = 1;
    return;
  }
  // A write-only file is treated as empty, since its bytes cannot be read back. A size of -1 is
  // refused below.
  int64_t size = IsWriteOnly() ? 0 : FileSize(fd);
  buffer = static_cast<uint8_t*>(std::calloc(kWindowSize, 1));
  if (size < 0 || !buffer) {
    // Too long for 32-bit positions, or no memory for the window.
    std::free(buffer);
    buffer = nullptr;
    if (ownsDescriptor) ::close(fd);
    error = 1;
    return;
  }
  descriptor = fd;
  fileLength = int32_t(size);
  position = windowOffset = valid = 0;
  // The forced fill loads the first window, from offset 0.
  Fill(0, true);
}

bool TTF_FILE_BUFFERED::Flush() {
  if (descriptor < 0 || !dirty) return true;
  // The flag is cleared before the write, so a failed write is not repeated by later flushes;
  // error 1 records the failure.
  dirty = false;
  // The whole valid span goes back to the window's start, including bytes that were only read.
  if (::lseek(descriptor, WindowStart(), SEEK_SET) < 0 ||
      WriteAll(descriptor, buffer, valid) != valid) {
    error = 1;
    return false;
  }
  return true;
}

void TTF_FILE_BUFFERED::Fill(int32_t target, bool forced) {
  // A move that is not forced only shifts the offset when the target lies in the window with at
  // least 512 valid bytes after it. Example: with start 0 and valid 65536, target 65000 ≤ 65024
  // stays in the window, while 65100 reloads from 65100.
  if (!forced && target >= WindowStart() &&
      int64_t(target) <= int64_t(WindowStart()) + valid - 512) {
    windowOffset = target - WindowStart();
    return;
  }
  Flush();
  // The window now starts at target.
  windowOffset = 0;
  valid = 0;
  position = target;
  // A write-only window starts empty, with nothing read.
  if (IsWriteOnly()) return;
  if (::lseek(descriptor, target, SEEK_SET) < 0) return;
  int64_t r = ReadAll(descriptor, buffer, kWindowSize);
  valid = r > 0 ? int32_t(r) : 0;
}

int32_t TTF_FILE_BUFFERED::Write(const void* data, int32_t n) {
  if (descriptor < 0 || IsReadOnly() || n <= 0 || !data) return 0;
  if (int64_t(position) + n > kMaxPosition) {
    error = 1;
    return 0;
  }
  if (n <= kWindowSize) {
    // When a write does not fit the rest of the window, the window is flushed and restarted at the
    // position. Since n ≤ kWindowSize, the write then fits from offset 0.
    if (windowOffset + n > kWindowSize) Fill(position, true);
    std::memcpy(buffer + windowOffset, data, size_t(n));
    dirty = true;
    position += n;
    windowOffset += n;
    // valid grows to cover the written bytes, so Flush writes them.
    valid = std::max(valid, windowOffset);
  } else {
    // Pending window bytes go out first, so they land before the direct write that follows.
    if (!Flush()) return 0;
    int64_t written = -1;
    if (::lseek(descriptor, position, SEEK_SET) >= 0) written = WriteAll(descriptor, data, n);
    if (written <= 0) {
      error = 1;
      return 0;
    }
    int32_t end = position + int32_t(written);
    // The window is moved to the new end, so later small transfers continue from there.
    Fill(end, false);
    position = end;
    n = int32_t(written);
  }
  fileLength = std::max(fileLength, position);
  return n;
}

int32_t TTF_FILE_BUFFERED::Read(void* data, int32_t n) {
  if (descriptor < 0 || IsWriteOnly() || n <= 0 || !data) return 0;
  // Unlike the memory stream, a read at or past the end is recorded as error 1.
  if (position >= fileLength) {
    error = 1;
    return 0;
  }
  if (n <= kWindowSize) {
    // When the window holds too few bytes, it is reloaded from the position. The count is then cut
    // to what the window holds, so a read near the end gives a short count.
    if (valid - windowOffset < n) Fill(position, true);
    n = std::min(n, valid - windowOffset);
    if (n <= 0) {
      error = 1;
      return 0;
    }
    std::memcpy(data, buffer + windowOffset, size_t(n));
    position += n;
    windowOffset += n;
    return n;
  }
  if (!Flush()) return 0;
  int64_t got = -1;
  if (::lseek(descriptor, position, SEEK_SET) >= 0) got = ReadAll(descriptor, data, n);
  if (got <= 0) {
    error = 1;
    return 0;
  }
  int32_t end = position + int32_t(got);
  Fill(end, false);
  position = end;
  return int32_t(got);
}

int32_t TTF_FILE_BUFFERED::Seek(int32_t offset, int32_t origin) {
  if (descriptor < 0) return 0;
  int64_t target;
  switch (origin) {
    case kTtfSeekSet: target = offset; break;
    case kTtfSeekCurrent: target = int64_t(position) + offset; break;
    case kTtfSeekEnd: target = int64_t(fileLength) + offset; break;
    default: target = 0; break;
  }
  // One past the last byte is allowed.
  int32_t t = int32_t(std::clamp<int64_t>(target, 0, fileLength));
  Fill(t, false);
  position = t;
  return position;
}

int32_t TTF_FILE_BUFFERED::Tell() { return descriptor < 0 ? 0 : position; }

int32_t TTF_FILE_BUFFERED::Length() { return descriptor < 0 ? 0 : fileLength; }

void TTF_FILE_BUFFERED::Close() {
  if (descriptor < 0) return;
  Flush();
  ::close(descriptor);
  descriptor = -1;
}
