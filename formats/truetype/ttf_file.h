// The byte stream under every font-file reader and writer: raw bytes, no
// byte order. Three back-ends: a plain file descriptor (TTF_FILE_PC), a
// block of memory (TTF_FILE_RAM) and a file behind one 64 KB window
// (TTF_FILE_BUFFERED).
//
// No operation throws or reports a message: failures show as short counts
// and the error state. 0 is usable; a negative error means the stream is
// unusable (not opened, out of memory, a caller's buffer overrun); the
// buffered stream records its own failures as 1 (not opened, a read at or
// past the end, a direct transfer that moved nothing).
//
// Positions, counts and lengths are signed 32-bit byte counts; files longer
// than that are refused when opened.
//
// Seeking: the memory stream holds the position within 0 .. capacity, the
// buffered stream within 0 .. length, the descriptor stream passes the
// request to the system. On every back-end a seek to the end (origin 2,
// offset 0) answers the length, Tell then answers the same, and a read
// there moves nothing.
#pragma once
#include <cstdint>

// Open flags, in the low-level file interface's numbering (the system's
// flags are mapped onto the host's when a file is opened).
constexpr int32_t kTtfOpenReadOnly = 0x0000;
constexpr int32_t kTtfOpenWriteOnly = 0x0001;
constexpr int32_t kTtfOpenReadWrite = 0x0002;
constexpr int32_t kTtfOpenAppend = 0x0008;
constexpr int32_t kTtfOpenCreate = 0x0100;
constexpr int32_t kTtfOpenTruncate = 0x0200;
constexpr int32_t kTtfOpenExclusive = 0x0400;
constexpr int32_t kTtfOpenBinary = 0x8000;
// Reading a font file, and creating or truncating one for writing.
constexpr int32_t kTtfOpenRead = kTtfOpenBinary | kTtfOpenReadOnly;
constexpr int32_t kTtfOpenWrite = kTtfOpenBinary | kTtfOpenCreate | kTtfOpenTruncate | kTtfOpenReadWrite;
// Permission bits of a newly created file: readable, writable.
constexpr int32_t kTtfPermissionRead = 0x0100;
constexpr int32_t kTtfPermissionWrite = 0x0080;

// Seek origins.
constexpr int32_t kTtfSeekSet = 0;
constexpr int32_t kTtfSeekCurrent = 1;
constexpr int32_t kTtfSeekEnd = 2;

class TTF_FILE {
public:
  TTF_FILE() = default;
  virtual ~TTF_FILE() = default;
  TTF_FILE(const TTF_FILE&) = delete;
  TTF_FILE& operator=(const TTF_FILE&) = delete;

  // The number of bytes written.
  virtual int32_t Write(const void* data, int32_t n) = 0;
  // The number of bytes read.
  virtual int32_t Read(void* data, int32_t n) = 0;
  // origin 0 from the start, 1 from the current position, 2 from the end;
  // the new position.
  virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
  virtual int32_t Tell() = 0;
  virtual int32_t Length() = 0;
  virtual void Close() = 0;
  // The next n bytes where the stream holds them in memory, moving past
  // them as a read does; null, moving nothing, where it does not hold them
  // all (the bytes then come through Read). Valid until the next write.
  virtual const uint8_t* ReadInPlace(int32_t) { return nullptr; }
  bool IsOk() const { return error == 0; }
  int32_t GetError() const { return error; }

protected:
  int32_t error = 0;
};

// Each call goes straight to a file descriptor.
class TTF_FILE_PC : public TTF_FILE {
public:
  TTF_FILE_PC(const char* path, int32_t flags, int32_t permission);
  ~TTF_FILE_PC() override;

  int32_t Write(const void* data, int32_t n) override;
  int32_t Read(void* data, int32_t n) override;
  int32_t Seek(int32_t offset, int32_t origin) override;
  int32_t Tell() override;
  int32_t Length() override;
  void Close() override;

private:
  int descriptor = -1;
};

// A stream over memory: a buffer it owns and grows, or the caller's fixed
// bytes. The length is the largest position any write reached (or what
// SetLength set); reads stop at the length, never hand out the spare
// capacity beyond it. Reading at the end is a short count, not an error.
class TTF_FILE_RAM : public TTF_FILE {
public:
  // No buffer until SetBuffer; every operation returns 0 until then.
  TTF_FILE_RAM();
  // An owned, growable buffer of capacity bytes; error -1 when it cannot be
  // allocated.
  explicit TTF_FILE_RAM(int32_t capacity);
  // Works in place on the caller's bytes, never grown nor freed; no data
  // for a size above 0 gives error -1 (no data and size 0 is an empty
  // stream).
  TTF_FILE_RAM(void* data, int32_t size);
  // The same over read-only bytes: a write there is an overrun (error -1).
  TTF_FILE_RAM(const void* data, int32_t size);
  ~TTF_FILE_RAM() override;

  int32_t Write(const void* data, int32_t n) override;
  int32_t Read(void* data, int32_t n) override;
  int32_t Seek(int32_t offset, int32_t origin) override;
  int32_t Tell() override { return position; }
  int32_t Length() override { return length; }
  void Close() override {}
  const uint8_t* ReadInPlace(int32_t n) override;

  // The buffer; it moves when a write grows it.
  uint8_t* GetData() { return data; }
  int32_t GetCapacity() const { return capacity; }
  // Hands the stream a block allocated with std::malloc, which it then owns.
  void SetBuffer(void* block, int32_t blockCapacity);
  // Sets the length after the owner filled the buffer through GetData; held
  // within the capacity.
  void SetLength(int32_t n);

private:
  static constexpr int32_t kGrowthStep = 4096;
  void Release();

  uint8_t* data = nullptr;
  int32_t capacity = 0;
  int32_t position = 0;
  int32_t length = 0;
  bool owned = true;
  bool readOnly = false;
};

// A file behind one 65,536-byte window. Bytes reach the file when the window
// moves, on Flush, on Close and on destruction.
class TTF_FILE_BUFFERED : public TTF_FILE {
public:
  static constexpr int32_t kWindowSize = 65536;

  // Opens path (the binary flag is added), creating a file with read and
  // write permission; owns the descriptor.
  TTF_FILE_BUFFERED(const char* path, int32_t flags);
  // Attaches to the caller's descriptor, which it does not own (Close still
  // closes it).
  TTF_FILE_BUFFERED(int descriptor, int32_t flags);
  ~TTF_FILE_BUFFERED() override;

  int32_t Write(const void* data, int32_t n) override;
  int32_t Read(void* data, int32_t n) override;
  int32_t Seek(int32_t offset, int32_t origin) override;
  int32_t Tell() override;
  int32_t Length() override;
  void Close() override;

  // Writes the window's unwritten bytes to the file; false when the write
  // failed (the error is then 1).
  bool Flush();
  // The descriptor, -1 when closed (for a caller that syncs the file).
  int GetDescriptor() const { return descriptor; }

private:
  void Attach(int fd, int32_t openFlags);
  void Fill(int32_t target, bool forced);
  bool IsWriteOnly() const { return (flags & 3) == kTtfOpenWriteOnly; }
  bool IsReadOnly() const { return (flags & 3) == kTtfOpenReadOnly; }
  int32_t WindowStart() const { return position - windowOffset; }

  int descriptor = -1;
  int32_t flags = 0;
  uint8_t* buffer = nullptr;
  int32_t position = 0;
  int32_t fileLength = 0;
  int32_t windowOffset = 0;
  int32_t valid = 0;
  bool dirty = false;
  bool ownsDescriptor = false;
};
