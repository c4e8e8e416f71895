/*
 * Provides the byte streams the signing code reads and writes. Failures are reported by throwing
 * sign::error with a code, never through return values. FileStream reads or writes a descriptor,
 * with sizes capped to int32. MemoryStream either borrows a fixed buffer or owns a vector that
 * grows in growthStep units, and Detach hands over the bytes written. Base64Reader decodes Base64
 * text of 8- or 16-bit units pulled from a source stream, one three-byte group at a time, treating
 * whitespace as absent and padding or bad input as the end.
 */
#include "formats/sign/sign_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace sign {

// Every stream failure goes through here, so callers catch error to find out what went wrong.
void Throw(int32_t code) { throw error{code}; }

// ---- FileStream ----

FileStream::~FileStream() { Close(); }

void FileStream::Close() {
  if (descriptor != -1) ::close(descriptor);
  descriptor = -1;
  // Close is safe to repeat: the descriptor is reset to -1 and later calls do nothing.
  position = size = 0;
}

void FileStream::Open(const char* path) {
  Close();
  if (path == nullptr) Throw(kErrCannotOpen);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Throw(kErrCannotOpen);
  // The size is taken by seeking to the end and then back to the start. A file larger than
  // INT32_MAX, or one that cannot seek, is refused and its descriptor closed.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0 || end > INT32_MAX || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    Throw(kErrCannotOpen);
  }
  descriptor = fd;
  size = int32_t(end);
  position = 0;
}

void FileStream::Read(void* buffer, int32_t count) {
  if (count < 0 || descriptor == -1) Throw(kErrFileShort);
  // position is advanced before the data moves, capped at INT32_MAX, so it also moves when the
  // read then throws.
  position = int32_t(std::min<int64_t>(int64_t(position) + count, INT32_MAX));
  auto* p = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(descriptor, p + done, size_t(count - done));
    // Interrupted calls are retried; end of file (0) or another error throws kErrFileShort, even
    // if part of the data already arrived.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Throw(kErrFileShort);
    done += int32_t(n);
  }
}

void FileStream::Write(const void* buffer, int32_t count) {
  if (count < 0 || descriptor == -1) Throw(kErrFileShort);
  position = int32_t(std::min<int64_t>(int64_t(position) + count, INT32_MAX));
  const auto* p = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(descriptor, p + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Throw(kErrFileShort);
    done += int32_t(n);
  }
}

// ---- MemoryStream ----

MemoryStream::MemoryStream(const uint8_t* bytes, int32_t count)
    : data(const_cast<uint8_t*>(bytes)), size(count < 0 || bytes == nullptr ? 0 : count), borrowed(true) {}

MemoryStream::MemoryStream(uint8_t* buffer, int32_t capacity)
    : data(buffer), size(capacity < 0 || buffer == nullptr ? 0 : capacity), borrowed(true) {}

MemoryStream MemoryStream::WithCapacity(int32_t capacity) {
  MemoryStream s;
  // A negative capacity gives an empty owned buffer.
  s.owned.resize(size_t(std::max(capacity, 0)));
  s.size = int32_t(s.owned.size());
  return s;
}

void MemoryStream::Read(void* buffer, int32_t count) {
  // Compared against what is left, so that no sum can wrap.
  if (count < 0 || count > size - position) Throw(kErrStreamEnd);
  if (count == 0) return;
  std::memcpy(buffer, Data() + position, size_t(count));
  position += count;
}

void MemoryStream::Write(const void* buffer, int32_t count) {
  if (count < 0) Throw(kErrCannotGrow);
  if (count > size - position) {
    if (borrowed || growthStep <= 0) Throw(kErrCannotGrow);
    // Grows to the next multiple of growthStep that holds the old size plus count. Example: size
    // 100, step 64, count 30: (100+64+30-1)/64 = 3, so 192 bytes. Borrowed buffers never grow.
    const int64_t wanted = (int64_t(size) + growthStep + count - 1) / growthStep * growthStep;
    if (wanted > INT32_MAX) Throw(kErrCannotGrow);
    owned.resize(size_t(wanted));
    size = int32_t(wanted);
  }
  if (count == 0) return;
  // Borrowed streams write into the caller's buffer, owned ones into the vector.
  std::memcpy((borrowed ? data : owned.data()) + position, buffer, size_t(count));
  position += count;
}

bool MemoryStream::Detach(std::vector<uint8_t>* bytes) {
  if (borrowed) return false;
  // Only the bytes written up to position are handed over; capacity beyond them is dropped.
  owned.resize(size_t(position));
  *bytes = std::move(owned);
  owned.clear();
  size = position = 0;
  return true;
}

// ---- Base64 text ----

namespace {
int32_t SextetOf(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return int32_t(c - 'A');
  if (c >= 'a' && c <= 'z') return int32_t(c - 'a' + 26);
  if (c >= '0' && c <= '9') return int32_t(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  // The padding character gets the marker value 64 so DecodeGroup can tell it from a data sextet.
  if (c == '=') return 64;
  return -1;
}
}  // namespace

template <typename CharT>
bool Base64Reader<CharT>::NextCharacter(uint32_t* c) {
  if (textPosition >= textLength) {
    const int32_t left = source->Remaining();
    // Refills at most 256 units at a time. A source that reports a negative Remaining() counts as
    // exhausted.
    const int32_t units = std::min<int32_t>(left < 0 ? 0 : left / int32_t(sizeof(CharT)), 256);
    if (units <= 0) return false;
    if constexpr (sizeof(CharT) == 1) {
      source->Read(window, units);
    } else {
      uint8_t raw[512];
      source->Read(raw, units * 2);
      // 16-bit text is read little-endian, two bytes per unit.
      for (int32_t i = 0; i < units; ++i) window[i] = CharT(raw[2 * i] | (raw[2 * i + 1] << 8));
    }
    textPosition = 0;
    textLength = units;
  }
  *c = uint32_t(std::make_unsigned_t<CharT>(window[textPosition++]));
  return true;
}

template <typename CharT>
bool Base64Reader<CharT>::NextValues(int32_t values[4]) {
  int32_t n = 0;
  uint32_t c = 0;
  while (n < 4) {
    if (!NextCharacter(&c)) return false;
    // Whitespace is skipped and any other non-Base64 character stops decoding; running out
    // mid-group also fails.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const int32_t v = SextetOf(c);
    if (v < 0) return false;
    values[n++] = v;
  }
  return true;
}

template <typename CharT>
void Base64Reader<CharT>::DecodeGroup() {
  if (count == -1) return;
  // A group shorter than 3 bytes could only come from padding, so text has ended and the next call
  // yields nothing.
  if (count == 1 || count == 2) {
    count = -1;
    return;
  }
  int32_t s[4];
  bool ok = false;
  try {
    ok = NextValues(s);
  } catch (const error&) {
    ok = false;
  }
  index = 0;
  count = 0;
  // Padding in either of the first two positions cannot form a byte and also ends the text.
  if (!ok || s[0] == 64 || s[1] == 64) {
    count = -1;
    return;
  }
  // Example: "TWE=" gives sextets 19, 22, 4, 64, so group[0] = 77 and group[1] = 97 ("Ma"), with
  // count 2.
  group[0] = uint8_t((s[0] << 2) | (s[1] >> 4));
  count = 1;
  if (s[2] != 64) {
    group[1] = uint8_t((s[1] << 4) | (s[2] >> 2));
    count = 2;
    if (s[3] != 64) {
      group[2] = uint8_t((s[2] << 6) | s[3]);
      count = 3;
    }
  }
}

template <typename CharT>
bool Base64Reader<CharT>::AtEnd() {
  // Decodes ahead when the current group is used up, so AtEnd can be false only when a byte is
  // really ready.
  if (count == -1) return true;
  if (index < count) return false;
  DecodeGroup();
  return count < 1;
}

template <typename CharT>
void Base64Reader<CharT>::Read(void* buffer, int32_t n) {
  auto* out = static_cast<uint8_t*>(buffer);
  if (n > 0 && index >= count && count != -1) DecodeGroup();
  while (n > 0) {
    // Running out mid-request throws kErrStreamEnd; bytes already copied stay in the caller's
    // buffer.
    if (count == -1) Throw(kErrStreamEnd);
    if (index < count) {
      *out++ = group[index++];
      --n;
    }
    if (index >= count) DecodeGroup();
  }
}

// The members are defined in this file, so both unit widths are instantiated here for other files
// to link against.
template class Base64Reader<char>;
template class Base64Reader<char16_t>;

}  // namespace sign
