// The byte streams of the signing code: certificate and key files, the
// growing buffers DER encoders write into, and base64 text (8-bit or UTF-16)
// read as the bytes it spells. Every failure throws `error`; the callers one
// level up turn it into a result code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sign {

// The exception of the whole signing code. Only the code is read.
struct error {
  int32_t code = 0;
};

// Stream failures.
constexpr int32_t kErrStreamEnd = 257;       // read past the end, or base64 text ended or bad
constexpr int32_t kErrFileShort = 258;       // a file read or write moved fewer bytes than asked
constexpr int32_t kErrCannotGrow = 259;      // a memory stream over a caller's buffer is full
constexpr int32_t kErrCannotOpen = 261;      // the file cannot be opened

[[noreturn]] void Throw(int32_t code);

class InputStream {
 public:
  virtual ~InputStream() = default;
  // Copies exactly count bytes into buffer or throws.
  virtual void Read(void* buffer, int32_t count) = 0;
  virtual bool AtEnd() = 0;
  // The bytes left, or -1 when the stream cannot tell.
  virtual int32_t Remaining() = 0;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Appends exactly count bytes or throws.
  virtual void Write(const void* buffer, int32_t count) = 0;
};

// A file read byte for byte (or written). Files of 2 GB or more are not
// opened: no signing input is that large.
class FileStream : public InputStream, public OutputStream {
 public:
  FileStream() = default;
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  void Open(const char* path);  // throws kErrCannotOpen
  void Close();
  void Read(void* buffer, int32_t count) override;
  void Write(const void* buffer, int32_t count) override;
  bool AtEnd() override { return position >= size; }
  int32_t Remaining() override { return size - position; }

 private:
  int descriptor = -1;
  int32_t position = 0;
  int32_t size = 0;
};

// A byte buffer read from or written to. An owned buffer grows in steps of
// growthStep; a borrowed one (the caller's) never grows and is never freed.
class MemoryStream : public InputStream, public OutputStream {
 public:
  MemoryStream() = default;
  // Reads the caller's bytes (borrowed).
  MemoryStream(const uint8_t* bytes, int32_t count);
  // Writes into the caller's buffer of capacity bytes (borrowed).
  MemoryStream(uint8_t* buffer, int32_t capacity);
  // An owned buffer of capacity bytes to start with.
  static MemoryStream WithCapacity(int32_t capacity);

  void Read(void* buffer, int32_t count) override;
  void Write(const void* buffer, int32_t count) override;
  bool AtEnd() override { return position >= size; }
  int32_t Remaining() override { return size - position; }

  // The bytes written so far (owned streams): the stream is left empty. A
  // borrowed stream answers false and changes nothing.
  bool Detach(std::vector<uint8_t>* bytes);
  int32_t Position() const { return position; }
  const uint8_t* Data() const { return borrowed ? data : owned.data(); }
  bool Borrowed() const { return borrowed; }
  int32_t growthStep = 0x4000;

 private:
  std::vector<uint8_t> owned;   // capacity bytes when owned
  uint8_t* data = nullptr;      // the caller's bytes when borrowed
  int32_t size = 0;             // read limit, or capacity when written
  int32_t position = 0;
  bool borrowed = false;
};

// Base64 text of 8-bit characters (CharT char) or UTF-16 little-endian code
// units (CharT char16_t) from source, read as the bytes it spells. Blanks
// and line ends are skipped; a pad marker ends the stream after its group;
// any other character, or the end of the text, ends it too.
template <typename CharT>
class Base64Reader : public InputStream {
 public:
  explicit Base64Reader(InputStream* source) : source(source) {}
  void Read(void* buffer, int32_t count) override;
  bool AtEnd() override;
  int32_t Remaining() override { return -1; }

 private:
  bool NextValues(int32_t values[4]);
  bool NextCharacter(uint32_t* c);
  void DecodeGroup();

  uint8_t group[3] = {};
  int32_t index = 0;
  int32_t count = 0;  // bytes in group, -1 once ended
  CharT window[256] = {};
  int32_t textPosition = 0;
  int32_t textLength = 0;
  InputStream* source;  // not owned
};

using Base64InStream = Base64Reader<char>;
using UniBase64InStream = Base64Reader<char16_t>;

extern template class Base64Reader<char>;
extern template class Base64Reader<char16_t>;

}  // namespace sign
