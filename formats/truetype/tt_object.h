// The object tree of an sfnt font in memory. TTObject owns its children and
// knows its owner; TTStreamed reads and writes itself through a TTF_FILE
// with big-endian value transfer; TTF_TABLE adds the directory entry of one
// table and a raw byte buffer for tables kept unparsed.
//
// Nothing here throws or reports a message: an operation records its error
// code in the object and returns 0 or false. A read that fails also keeps
// why and where: the table it was in keeps its first failure as a
// READ_ERROR (the table's tag, the byte in the file, the item such as a
// glyph number, and a reason text), and so does the font for the whole
// read (ReadFailed).
//
// Reads are fenced: a table reads only inside its directory entry. Each
// TTStreamed may hold a read end (an absolute stream position); a read of
// values that would pass it fails with TT_ERR_FORMAT before any byte moves.
// An object without its own end uses its owner's.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/truetype/tt_cursor.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/read_error.h"

// Life-cycle states.
constexpr int32_t TT_STATE_UNREAD = 0;
constexpr int32_t TT_STATE_NEW = 1;
constexpr int32_t TT_STATE_READ = 2;
constexpr int32_t TT_STATE_CHANGED = 3;

// Error codes.
constexpr int32_t TT_ERR_NONE = 0;
constexpr int32_t TT_ERR_MEMORY = 1;
constexpr int32_t TT_ERR_STREAM = 2;
constexpr int32_t TT_ERR_ARGUMENT = 3;
constexpr int32_t TT_ERR_FORMAT = 4;
constexpr int32_t TT_ERR_CANCELLED = 5;

// Reasons of a failed table read: string-table texts, worded by
// files/read_error_text.h after the table's tag ("glyf: ... at byte n");
// a "%s" takes the item.
constexpr uint32_t kTtReasonPastTable = 63600;      // a read passes the table's end
constexpr uint32_t kTtReasonOffsetOutside = 63601;  // an offset or range points outside the table
constexpr uint32_t kTtReasonCount = 63602;          // a count the table cannot hold
constexpr uint32_t kTtReasonValue = 63603;          // a value out of its range
constexpr uint32_t kTtReasonFormat = 63604;         // a version or format not read here
constexpr uint32_t kTtReasonMissing = 63605;        // a table the font needs is missing
constexpr uint32_t kTtReasonEm = 63606;             // units per em outside 16 .. 16,384
constexpr uint32_t kTtReasonSubtable = 63607;       // subtable %s cannot be read
constexpr uint32_t kTtReasonStrike = 63608;         // the images of strike %s lie outside the table
constexpr uint32_t kTtReasonGlyphOutside = 63610;   // glyph %s lies outside the table
constexpr uint32_t kTtReasonGlyphHeader = 63611;    // glyph %s is shorter than its header
constexpr uint32_t kTtReasonGlyphBox = 63612;       // glyph %s's box is inverted
constexpr uint32_t kTtReasonGlyphContours = 63613;  // glyph %s's contour count is out of range
constexpr uint32_t kTtReasonGlyphEnds = 63614;      // glyph %s's contour ends do not rise
constexpr uint32_t kTtReasonGlyphPoints = 63615;    // glyph %s's point count runs past the table
constexpr uint32_t kTtReasonGlyphTooLarge = 63616;  // glyph %s has more than 32,767 points
constexpr uint32_t kTtReasonGlyphInstructions = 63617;  // glyph %s's instructions run past the table
constexpr uint32_t kTtReasonGlyphComponents = 63618;    // glyph %s's components run past the table

class TTObject {
public:
  TTObject() = default;
  virtual ~TTObject();
  TTObject(const TTObject&) = delete;
  TTObject& operator=(const TTObject&) = delete;

  virtual void DeleteChildren();
  virtual const char* GetTypeName() const { return "type_TTObject"; }
  // A new object of the same class with this one's content and owner.
  virtual std::unique_ptr<TTObject> Clone() const;
  // Becomes a copy of source (children cloned), keeping its own owner.
  virtual void CopyFrom(const TTObject& source);

  // Appends child and takes it; the new child count.
  int32_t Append(std::unique_ptr<TTObject> child);
  int32_t InsertAt(std::unique_ptr<TTObject> child, int32_t index);
  void RemoveChild(int32_t index);
  void RemoveChildren(int32_t first, int32_t last);
  // Marks this object changed, then appends child; the child.
  TTObject* AppendChanged(std::unique_ptr<TTObject> child);
  void SetState(int32_t value) { state = value; }

  int32_t GetChildCount() const { return static_cast<int32_t>(children.size()); }
  TTObject* GetChild(int32_t index) const {
    return index >= 0 && index < GetChildCount() ? children[static_cast<size_t>(index)].get() : nullptr;
  }
  TTObject* GetOwner() const { return owner; }

  int32_t state = TT_STATE_UNREAD;
  int32_t error = TT_ERR_NONE;

protected:
  // Copies the TTObject fields and clones of the children of source.
  void CopyBase(const TTObject& source);

  TTObject* owner = nullptr;
  std::vector<std::unique_ptr<TTObject>> children;
};

class TTStreamed : public TTObject {
public:
  const char* GetTypeName() const override { return "type_TTStreamed"; }

  virtual int32_t Parse() { return error; }
  virtual int32_t Read(TTF_FILE* file) {
    readStream = file;
    return Parse();
  }
  virtual int32_t Read(TTF_FILE* file, int32_t) { return Read(file); }
  virtual int32_t Serialize() { return error; }
  virtual int32_t Write(TTF_FILE* file) {
    writeStream = file;
    return Serialize();
  }
  virtual int32_t Write(TTF_FILE* file, int32_t) { return Write(file); }
  virtual void Reset() {
    error = TT_ERR_NONE;
    state = TT_STATE_NEW;
  }

  // count items of size bytes, big-endian in the stream, into host order;
  // the number of whole items read, 0 on failure (short read or a read past
  // the end fence: TT_ERR_FORMAT; no stream: TT_ERR_STREAM).
  int32_t ReadValues(void* destination, int32_t size, int32_t count);
  // count items of size bytes written big-endian; the bytes written, 0
  // without a stream.
  int32_t WriteValues(const void* source, int32_t size, int32_t count);

  // Single-value helpers over ReadValues/WriteValues.
  bool Read8(uint8_t& v) { return ReadValues(&v, 1, 1) == 1; }
  bool Read16(uint16_t& v) { return ReadValues(&v, 2, 1) == 1; }
  bool Read16(int16_t& v) { return ReadValues(&v, 2, 1) == 1; }
  bool Read32(uint32_t& v) { return ReadValues(&v, 4, 1) == 1; }
  bool Read32(int32_t& v) { return ReadValues(&v, 4, 1) == 1; }
  void Write8(uint8_t v) { WriteValues(&v, 1, 1); }
  void Write16(uint16_t v) { WriteValues(&v, 2, 1); }
  void Write16(int16_t v) { WriteValues(&v, 2, 1); }
  void Write32(uint32_t v) { WriteValues(&v, 4, 1); }
  void Write32(int32_t v) { WriteValues(&v, 4, 1); }

  // The stream this object reads from or writes to: its own, else its
  // owner's (kept once found); none sets TT_ERR_STREAM.
  TTF_FILE* FindReadStream();
  TTF_FILE* FindWriteStream();
  // Bytes between the read position and the fence (the stream's length
  // when no fence is set); negative when the position is past it.
  int64_t BytesLeft();
  // The fence of reads: an absolute stream position, -1 for none.
  void SetReadEnd(int64_t end) { readEnd = end; }
  int64_t GetReadEnd() const;
  // Seeks the read stream; false (TT_ERR_FORMAT) when the target lies
  // outside 0 .. fence or the stream does not reach it.
  bool SeekRead(int64_t position);

  // A failed read: the error becomes code, and the first failure is kept
  // by the table this object belongs to and by the font, with the reason
  // (kTtReason*), the byte in the file (-1: the read position) and the
  // item (-1: the object's own, ReadItem). Answers code.
  int32_t ReadFailed(int32_t code, uint32_t reason, int64_t offset = -1, int32_t item = -1);
  // The same at the cursor's failed step (or its position).
  int32_t ReadFailed(int32_t code, uint32_t reason, const TT_CURSOR& at, int32_t item = -1) {
    return ReadFailed(code, reason, at.FileOffset(), item);
  }
  // The item this object is inside its table (a glyph's number), -1 none.
  virtual int32_t ReadItem() const { return -1; }
  // Keeps a failure in this object's record, if it has one, and passes it
  // on to its owner; the table and the font keep one each.
  virtual void NoteReadFailure(const READ_ERROR& failure);

  TTF_FILE* readStream = nullptr;
  TTF_FILE* writeStream = nullptr;

protected:
  void CopyStreamed(const TTStreamed& source);
  int64_t readEnd = -1;
};

class TTF;

class TTF_TABLE : public TTStreamed {
public:
  // tag: four characters in file order.
  TTF_TABLE(const char* tag, TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_TTF_TABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  int32_t Parse() override;
  int32_t Serialize() override;

  void SetEntry(int32_t length, uint32_t checksum, int32_t offset);
  // Finds the read stream, checks that the directory entry lies inside the
  // stream (TT_ERR_FORMAT before any seek), seeks to it and fences reads
  // to it; error 0, state read.
  bool BeginParse();
  bool BeginSerialize();
  // The sum of the table's written bytes and padding as big-endian words.
  uint32_t ComputeChecksum();

  // The tag as one 32-bit value, first character in the high byte.
  uint32_t GetTag() const;
  void NoteReadFailure(const READ_ERROR& failure) override;
  // The first failure of the table's read (none after a clean read).
  READ_ERROR readError;
  TTF* GetFont() const;
  // A copy of bytes held as the table's raw content, marked changed.
  void SetRawData(const uint8_t* bytes, int32_t size);
  // Drops glyphs first .. end - 1 from what the table keeps per glyph and
  // renumbers the glyphs after them; tables without glyph data do nothing.
  virtual void RemoveGlyphRange(int32_t, int32_t) {}

  std::vector<uint8_t> raw;
  int32_t rawSize = 0;
  int32_t offset = 0;
  int32_t length = 0;
  uint32_t checksum = 0;
  int32_t offsetRead = 0;
  int32_t lengthRead = 0;
  uint32_t checksumRead = 0;
  char tag[4] = {0, 0, 0, 0};
  bool loaded = false;

protected:
  void CopyTable(const TTF_TABLE& source);
};

// One glyph bitmap of the embedded-bitmap data tables. Rows are padded to
// 16 bits; the row width in bits is the width shifted left by depthShift.
// The operations are in tt_bitmaps.cpp.
class TTBitglyphTable : public TTObject {
public:
  // depthShift 0, 1, 2, 3 for 1, 2, 4, 8 bits per pixel; every other value 0.
  explicit TTBitglyphTable(uint8_t shift = 0) : depthShift(shift) {}
  const char* GetTypeName() const override { return "type_TTBitglyphTable"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  // Height = m[0], width = m[1], horizontal bearing = (int8) m[2], vertical
  // offset = (int8) m[3] - height, advance = m[4]; bytesPerRow follows the
  // width. Small metrics are 5 bytes; big metrics 8, whose vertical values
  // are not kept.
  void SetSmallMetrics(const uint8_t* metrics);
  void SetBigMetrics(const uint8_t* metrics);
  // The image from its stored form: rows of RowBytes() each (byte-aligned),
  // or one bit string of rows of width << depthShift bits (bit-aligned),
  // the padding after each row's pixels cleared. Height x bytesPerRow
  // bytes; no image when a side is 0. bytes must hold StoredSize of the form.
  void SetByteAlignedImage(const uint8_t* bytes);
  void SetBitAlignedImage(const uint8_t* bytes);
  // The bytes of one row's pixels, without padding.
  int32_t RowBytes() const;
  // The bytes the stored form of the image takes in a file.
  int64_t StoredSize(bool bitAligned) const;
  // No row stride, height, width or image.
  bool IsEmpty() const;

  uint16_t glyphIndex = 0;
  uint16_t bytesPerRow = 0;
  uint16_t height = 0;
  uint16_t width = 0;
  uint16_t advance = 0;
  int16_t horiBearing = 0;
  int16_t vertOffset = 0;  // bearing Y minus height
  std::vector<uint8_t> bitmap;
  uint8_t depthShift = 0;
};

// Text helpers shared by the table classes.
// A zero-terminated 8-bit text to UTF-16 (UTF-8 when utf8, else Mac Roman),
// at most capacity characters with the terminator; the characters written.
int32_t ConvertToWide(char16_t* destination, const char* source, int32_t capacity, int32_t utf8);
// The reverse, at most capacity bytes with the terminator.
int32_t ConvertFromWide(char* destination, const char16_t* source, int32_t capacity, int32_t utf8);
// The code 0-255 of a Unicode value in the 1252 table without the euro and
// the two z carons (undefined codes hold their own value); -1 when absent.
int32_t FindAnsiCode(uint16_t unicode);
