// The memory stream in which the model serialises itself: outlines, glyph
// snapshots for undo and the clipboard, and the native file's records. It
// holds bytes, length-prefixed strings and signed integers in the number
// encoding of Type 1 charstrings (small values take one byte).
//
// A stream is either written into a buffer it owns (OpenWrite, the sized
// constructor, or a growable empty stream) or read over bytes that the
// caller supplies (OpenRead, or AdoptRead to hand over a heap block).
//
// Failure convention: a read or write past the end moves the position past
// the end and marks the stream overrun; reads past the end give zeros, writes
// past the end store nothing. No byte outside the buffer is ever touched.
// Readers of outside data test IsOverrun after reading.
#pragma once
#include <cstdint>

class BYTESTREAM {
public:
  BYTESTREAM() = default;
  // A fixed-size stream for writing: an owned buffer of size bytes.
  explicit BYTESTREAM(int32_t size);
  ~BYTESTREAM();

  BYTESTREAM(const BYTESTREAM&) = delete;
  BYTESTREAM& operator=(const BYTESTREAM&) = delete;
  BYTESTREAM(BYTESTREAM&& other) noexcept;
  BYTESTREAM& operator=(BYTESTREAM&& other) noexcept;

  // Releases the current buffer (if owned), then allocates an owned buffer
  // of size bytes with the position at its start. growable is left as it is.
  // When the memory is not available the stream has no room (size 0).
  void OpenWrite(int32_t size);
  // Reads over the caller's bytes, which the stream neither owns nor
  // changes: writes into such a stream store nothing and overrun it.
  void OpenRead(const void* bytes, int32_t size);
  // Reads over a block allocated with std::malloc, which the stream takes
  // over and releases with std::free.
  void AdoptRead(void* block, int32_t size);
  // Releases the buffer when the stream owns it; start and position become
  // null. size is kept.
  void Free();
  // Forgets the buffer without releasing it.
  void Detach();
  void Rewind() { used = 0; }

  // The used count: bytes written or read so far. Above GetSize() when the
  // stream has overrun; an owner copies at most GetSize() bytes out.
  int32_t GetLength() const;
  bool IsOverrun() const { return used > Capacity(); }
  // The first byte of the buffer, or null.
  const uint8_t* GetStart() const { return start; }
  // For reading, the number of bytes of data; for writing, the bytes allocated.
  int32_t GetSize() const { return size; }
  // Bytes that can still be read (0 when overrun).
  int32_t GetRemaining() const;

  // Makes room for n more bytes: when used + n >= size the buffer becomes
  // used + n + 512 bytes. Does nothing on an overrun stream or one over
  // memory it does not own; when memory runs out the buffer is kept as it
  // was, and the write that asked for room overruns.
  void Grow(uint32_t n);
  void GrowTo(int32_t total);

  // One byte: the low 8 bits of value.
  void WriteByte(int32_t value);
  // n bytes (zeros when bytes is null); the position moves on by n even
  // when they do not fit.
  void WriteBytes(const void* bytes, int32_t n);
  void WriteInt(int32_t value);
  // The length as an integer, then the bytes without terminator (null is
  // written as length 0).
  void WriteString(const char* text);

  // The next byte; 0 at or past the end.
  uint8_t ReadByte() {
    if (start != nullptr && used < size) return start[used++];
    return ReadByteAtEnd();
  }
  // Copies n bytes when n bytes remain, else nothing; the position moves on
  // by n either way.
  void ReadBytes(void* destination, int32_t n);
  // The next number; 0 when any of its bytes lies past the end.
  int32_t ReadInt() {
    // The numbers of an outline take one or two bytes: read those here,
    // the rest (and the end of the data) out of line.
    if (start != nullptr && used + 1 < size) {
      const int32_t b0 = start[used];
      if (b0 <= 246) {
        used++;
        return b0 < 32 ? b0 : b0 - 139;
      }
      if (b0 <= 254) {
        const int32_t b1 = start[used + 1];
        used += 2;
        return b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108;
      }
    }
    return ReadLongerInt();
  }
  // Reads count numbers as count calls of ReadInt would, handing each to
  // use(index, value): a run read with the position held in a register (an
  // outline's coordinates).
  template <class F>
  void ReadEachInt(int32_t count, F&& use) {
    int32_t i = 0;
    if (start != nullptr) {
      const uint8_t* const bytes = start;
      const int64_t last = int64_t(size) - 1;
      int64_t at = used;
      for (; i < count && at < last; i++) {
        const int32_t b0 = bytes[at];
        int32_t value;
        if (b0 <= 246) {
          at++;
          value = b0 < 32 ? b0 : b0 - 139;
        } else if (b0 <= 254) {
          const int32_t b1 = bytes[at + 1];
          at += 2;
          value = b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108;
        } else {
          break;
        }
        use(i, value);
      }
      used = at;
    }
    for (; i < count; i++) use(i, ReadInt());
  }
  // The one counted read: a count (ReadInt) of items that take at least
  // leastBytes bytes each. The count when it is at most limit and its items
  // fit in the bytes left (CountFits); otherwise 0 and the stream is marked
  // overrun, so the reader's usual IsOverrun check catches it. A negative
  // count fails too, unless negativeIsEmpty: then it is an empty list (0).
  int32_t ReadCount(int32_t leastBytes, int32_t limit = INT32_MAX, bool negativeIsEmpty = false);
  // The same rule for a count the reader took another way (a 16-bit field,
  // a product of two counts): true when it fits, else the stream is marked
  // overrun.
  bool CheckCount(int64_t count, int64_t leastBytes, int64_t limit = INT32_MAX);
  // Marks the stream overrun: a reader found data it cannot accept.
  void Fail();

  // Reads one string into buffer (maxChars + 1 bytes), which is cleared
  // first; a longer string is cut to maxChars characters and the stream
  // continues after its last byte. A null buffer skips the string.
  void ReadString(char* buffer, int32_t maxChars);

  // Writes are preceded by Grow when set; owners of a stream that is to grow
  // set it to 1 after opening it.
  int32_t growable = 0;

private:
  // Bytes available for reading and writing: size, or 0 without a buffer
  // (Free keeps size but drops the buffer).
  int64_t Capacity() const { return start ? size : 0; }
  // ReadByte and ReadInt where the inline paths do not serve.
  uint8_t ReadByteAtEnd();
  int32_t ReadLongerInt();
  // Stores n bytes at the position when they fit, and moves on by n.
  void Put(const uint8_t* bytes, int32_t n);
  void Release();

  uint8_t* start = nullptr;
  // The used count; the position is start + used. Kept as a count so that a
  // position past the end is never formed as a pointer.
  int64_t used = 0;
  int32_t size = 0;
  int32_t owns = 0;
  // Set over the caller's read-only bytes: no write may store into them.
  bool readOnly = false;
};
