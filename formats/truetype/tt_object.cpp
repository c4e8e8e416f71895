/*
 * Implements the object tree of a font. TTObject keeps owned children, each pointing back at its
 * owner. TTStreamed moves big-endian values through a TTF_FILE that it finds on itself or up the
 * owner chain. TTF_TABLE ties a table to its directory entry and a raw byte buffer. A table's
 * Parse starts with BeginParse, which checks the entry, seeks to it and sets the read fence that
 * ReadValues and SeekRead respect; Serialize starts with BeginSerialize. Read failures climb the
 * owners through NoteReadFailure, so the table and the font each keep their first one.
 */
#include "formats/truetype/tt_object.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/truetype/ttf.h"
#include "model/base/bounded_count.h"
#include "platform/core/text.h"

TTObject::~TTObject() = default;

// Clearing the vector destroys every child through its unique_ptr.
void TTObject::DeleteChildren() { children.clear(); }

std::unique_ptr<TTObject> TTObject::Clone() const {
  // The owner is set after CopyFrom because CopyFrom keeps the target's own owner, which is null
  // for a fresh object.
  auto copy = std::make_unique<TTObject>();
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

void TTObject::CopyBase(const TTObject& source) {
  // Without this guard, DeleteChildren would destroy the very children about to be cloned.
  if (&source == this) return;
  DeleteChildren();
  state = source.state;
  error = source.error;
  // Each child is cloned deeply, and its owner is then repointed from the source to this object,
  // so the copied subtree hangs off the copy.
  for (const auto& child : source.children) {
    auto copy = child->Clone();
    copy->owner = this;
    children.push_back(std::move(copy));
  }
}

void TTObject::CopyFrom(const TTObject& source) { CopyBase(source); }

int32_t TTObject::Append(std::unique_ptr<TTObject> child) {
  // A null child is ignored, and the unchanged count is returned.
  if (!child) return GetChildCount();
  child->owner = this;
  children.push_back(std::move(child));
  return GetChildCount();
}

int32_t TTObject::InsertAt(std::unique_ptr<TTObject> child, int32_t index) {
  if (!child) return GetChildCount();
  // An out-of-range index is clamped, not rejected: -3 inserts at the front, and any value past
  // the end appends.
  index = std::clamp(index, 0, GetChildCount());
  child->owner = this;
  children.insert(children.begin() + index, std::move(child));
  return GetChildCount();
}

void TTObject::RemoveChild(int32_t index) {
  // An index outside the children does nothing.
  if (index < 0 || index >= GetChildCount()) return;
  children.erase(children.begin() + index);
}

void TTObject::RemoveChildren(int32_t first, int32_t last) {
  // The range is inclusive: first 2, last 4 removes three children. Any invalid range removes
  // none.
  if (first < 0 || first > last || last >= GetChildCount()) return;
  children.erase(children.begin() + first, children.begin() + last + 1);
}

TTObject* TTObject::AppendChanged(std::unique_ptr<TTObject> child) {
  state = TT_STATE_CHANGED;
  // The raw pointer is taken before the move, because child is empty afterwards. A null child
  // still marks this object changed and returns null.
  TTObject* raw = child.get();
  Append(std::move(child));
  return raw;
}

// ---- TTStreamed

void TTStreamed::CopyStreamed(const TTStreamed& source) {
  CopyBase(source);
  // The stream pointers are shared, not owned, so the copy reads and writes the same files as the
  // source.
  readStream = source.readStream;
  writeStream = source.writeStream;
  readEnd = source.readEnd;
}

TTF_FILE* TTStreamed::FindReadStream() {
  // A stream found on an owner is cached in readStream, so later calls skip the walk. A stream in
  // error still yields null and TT_ERR_STREAM on every call.
  if (!readStream) {
    for (TTObject* up = owner; up; up = up->GetOwner()) {
      auto* streamed = dynamic_cast<TTStreamed*>(up);
      if (streamed && streamed->readStream) {
        readStream = streamed->readStream;
        break;
      }
    }
  }
  if (!readStream || readStream->GetError() < 0) {
    error = TT_ERR_STREAM;
    return nullptr;
  }
  return readStream;
}

TTF_FILE* TTStreamed::FindWriteStream() {
  // Mirrors FindReadStream for the write side, caching the first owner's write stream.
  if (!writeStream) {
    for (TTObject* up = owner; up; up = up->GetOwner()) {
      auto* streamed = dynamic_cast<TTStreamed*>(up);
      if (streamed && streamed->writeStream) {
        writeStream = streamed->writeStream;
        break;
      }
    }
  }
  if (!writeStream || writeStream->GetError() < 0) {
    error = TT_ERR_STREAM;
    return nullptr;
  }
  return writeStream;
}

int64_t TTStreamed::GetReadEnd() const {
  // The nearest fence wins: this object's own, else the first owner that has one, else -1.
  if (readEnd >= 0) return readEnd;
  for (const TTObject* at = owner; at; at = at->GetOwner()) {
    auto* streamed = dynamic_cast<const TTStreamed*>(at);
    if (streamed && streamed->readEnd >= 0) return streamed->readEnd;
  }
  return -1;
}

int64_t TTStreamed::BytesLeft() {
  TTF_FILE* file = FindReadStream();
  // Without a stream this answers 0. The result goes negative when the position already lies past
  // the fence.
  if (!file) return 0;
  int64_t end = GetReadEnd();
  if (end < 0) end = file->Length();
  return end - file->Tell();
}

bool TTStreamed::SeekRead(int64_t position) {
  TTF_FILE* file = FindReadStream();
  if (!file) return false;
  int64_t end = GetReadEnd();
  if (end < 0) end = file->Length();
  // The target must lie within 0 .. fence and fit Seek's int32 argument. The value Seek returns
  // confirms that the stream actually reached it.
  if (position < 0 || position > end || position > INT32_MAX ||
      file->Seek(static_cast<int32_t>(position), kTtfSeekSet) != position) {
    // A negative target is reported at byte 0.
    ReadFailed(TT_ERR_FORMAT, kTtReasonOffsetOutside, std::max<int64_t>(position, 0));
    return false;
  }
  return true;
}

int32_t TTStreamed::ReadFailed(int32_t code, uint32_t reason, int64_t offset, int32_t item) {
  error = code;
  // -1 stands for the current read position. It is 0 when this object has no readStream of its own
  // yet.
  if (offset < 0) offset = readStream ? readStream->Tell() : 0;
  READ_ERROR failure;
  // The record is -1 here so that TTF_TABLE::NoteReadFailure fills in its own tag.
  failure.Set(kReadErrorBadData, kReadPartTable, -1, offset, item >= 0 ? item : ReadItem(), reason);
  NoteReadFailure(failure);
  return code;
}

void TTStreamed::NoteReadFailure(const READ_ERROR& failure) {
  // The base keeps nothing and only forwards to the owner. TTF_TABLE overrides this to keep its
  // copy.
  if (auto* up = dynamic_cast<TTStreamed*>(owner)) up->NoteReadFailure(failure);
}

int32_t TTStreamed::ReadValues(void* destination, int32_t size, int32_t count) {
  TTF_FILE* file = FindReadStream();
  if (!file) return 0;
  if (size <= 0 || count <= 0) return 0;
  // The whole request is checked against the bytes left before any byte is read, so a fenced read
  // moves nothing.
  if (!CountFits(count, size, BytesLeft())) {
    ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable);
    return 0;
  }
  auto* bytes = static_cast<uint8_t*>(destination);
  const int64_t total = static_cast<int64_t>(size) * count;
  if (size == 1 || size == 2 || size == 4) {
    // Reads go in pieces of at most 32,752 bytes. A short piece fails the whole call with 0.
    constexpr int32_t kChunk = 0x7FF0;
    int64_t done = 0;
    while (done < total) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(kChunk, total - done));
      if (file->Read(bytes + done, n) != n) {
        ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable);
        return 0;
      }
      done += n;
    }
    // Bytes are swapped in place unconditionally. For example, stream bytes 12 34 land in memory
    // as 34 12.
    if (size == 2) {
      for (int64_t i = 0; i + 1 < total; i += 2) std::swap(bytes[i], bytes[i + 1]);
    } else if (size == 4) {
      for (int64_t i = 0; i + 3 < total; i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
      }
    }
    return count;
  }
  // Other sizes (8-byte dates, odd items): each item's bytes last to first.
  for (int32_t item = 0; item < count; ++item) {
    uint8_t* at = bytes + static_cast<int64_t>(item) * size;
    // Other sizes are read one byte at a time into reversed slots. For an 8-byte item, stream
    // bytes b0 .. b7 land at at[7] .. at[0].
    for (int32_t k = size - 1; k >= 0; --k) {
      if (file->Read(at + k, 1) != 1) {
        ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable);
        return 0;
      }
    }
  }
  return count;
}

int32_t TTStreamed::WriteValues(const void* source, int32_t size, int32_t count) {
  TTF_FILE* file = FindWriteStream();
  // Unlike ReadValues, the result counts bytes, not items.
  if (!file || size <= 0 || count <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(source);
  const int64_t total = static_cast<int64_t>(size) * count;
  int64_t written = 0;
  if (size == 1) {
    while (written < total) {
      // Single bytes go in pieces of up to 32,767. A write that returns 0 or less stops the loop,
      // and the partial count is returned.
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(0x7FFF, total - written));
      const int32_t got = file->Write(bytes + written, n);
      if (got <= 0) break;
      written += got;
    }
    return static_cast<int32_t>(written);
  }
  // Wider items: each item's bytes last to first, staged through a block
  // so the stream sees a few large writes.
  uint8_t block[4096];
  int32_t fill = 0;
  // This is how many items fit one 4,096-byte block before a flush: 512 items of 8 bytes, for
  // example. It is at least 1.
  const int32_t perBlock = std::max<int32_t>(1, static_cast<int32_t>(sizeof(block)) / size);
  int32_t inBlock = 0;
  for (int32_t item = 0; item < count; ++item) {
    const uint8_t* at = bytes + static_cast<int64_t>(item) * size;
    // An item larger than the block bypasses it and is written reversed, one byte at a time.
    if (size > static_cast<int32_t>(sizeof(block))) {
      for (int32_t k = size - 1; k >= 0; --k) written += std::max(0, file->Write(at + k, 1));
      continue;
    }
    for (int32_t k = size - 1; k >= 0; --k) block[fill++] = at[k];
    if (++inBlock == perBlock) {
      written += std::max(0, file->Write(block, fill));
      fill = 0;
      inBlock = 0;
    }
  }
  // Items left over after the last full block are flushed here.
  if (fill > 0) written += std::max(0, file->Write(block, fill));
  return static_cast<int32_t>(written);
}

// ---- TTF_TABLE

TTF_TABLE::TTF_TABLE(const char* tableTag, TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset) {
  state = TT_STATE_UNREAD;
  owner = font;
  if (tableTag) std::memcpy(tag, tableTag, 4);
  // A zero-length entry counts as loaded, since there is nothing to read. SetEntry keeps the state
  // unread because it was just set so.
  loaded = tableLength == 0;
  SetEntry(tableLength, sum, tableOffset);
}

std::unique_ptr<TTObject> TTF_TABLE::Clone() const {
  // The copy is built with an empty entry, and CopyFrom then overwrites every entry field.
  auto copy = std::make_unique<TTF_TABLE>(tag, owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

void TTF_TABLE::CopyTable(const TTF_TABLE& source) {
  CopyStreamed(source);
  raw = source.raw;
  rawSize = source.rawSize;
  offset = source.offset;
  length = source.length;
  checksum = source.checksum;
  offsetRead = source.offsetRead;
  lengthRead = source.lengthRead;
  checksumRead = source.checksumRead;
  std::memcpy(tag, source.tag, 4);
  loaded = source.loaded;
  readError = source.readError;
}

void TTF_TABLE::CopyFrom(const TTObject& source) {
  // From a source that is not a table, only the base fields and children are copied.
  if (auto* table = dynamic_cast<const TTF_TABLE*>(&source)) {
    CopyTable(*table);
  } else {
    CopyBase(source);
  }
}

void TTF_TABLE::SetEntry(int32_t tableLength, uint32_t sum, int32_t tableOffset) {
  // A table already read stays read when its entry is repointed; every other state becomes unread.
  // The checksum is reset to 0 until ComputeChecksum runs.
  if (state != TT_STATE_READ) state = TT_STATE_UNREAD;
  length = lengthRead = tableLength;
  checksumRead = sum;
  checksum = 0;
  offset = offsetRead = tableOffset;
}

uint32_t TTF_TABLE::GetTag() const {
  // For example, "OS/2" gives 0x4F532F32.
  return (static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8) | static_cast<uint8_t>(tag[3]);
}

TTF* TTF_TABLE::GetFont() const { return dynamic_cast<TTF*>(owner); }

bool TTF_TABLE::BeginParse() {
  TTF_FILE* file = FindReadStream();
  if (!file) return false;
  error = TT_ERR_NONE;
  readError = READ_ERROR();
  // The entry must lie inside the stream before anything seeks or sizes:
  // the file ends inside the table.
  if (offsetRead < 0 || lengthRead < 0 ||
      static_cast<int64_t>(offsetRead) + lengthRead > static_cast<int64_t>(file->Length()) ||
      (lengthRead > 0 && file->Seek(offsetRead, kTtfSeekSet) != offsetRead)) {
    error = TT_ERR_FORMAT;
    READ_ERROR cut;
    cut.Set(kReadErrorCut, kReadPartTable, static_cast<int32_t>(GetTag()), file->Length());
    NoteReadFailure(cut);
    return false;
  }
  // The fence is the entry's end. Offset 1,000 with length 96 stops reads at byte 1,096.
  readEnd = static_cast<int64_t>(offsetRead) + lengthRead;
  state = TT_STATE_READ;
  return true;
}

void TTF_TABLE::NoteReadFailure(const READ_ERROR& failure) {
  READ_ERROR own = failure;
  // A failure from an object inside the table gets this table's tag. Only the first failure is
  // kept here, but every failure is still forwarded toward the font.
  if (own.part == kReadPartTable && own.record == -1) own.record = static_cast<int32_t>(GetTag());
  if (!readError.IsSet()) readError = own;
  TTStreamed::NoteReadFailure(own);
}

bool TTF_TABLE::BeginSerialize() {
  // A table never read has nothing to write, so the call refuses.
  if (state == TT_STATE_UNREAD) return false;
  if (!FindWriteStream()) return false;
  error = TT_ERR_NONE;
  return true;
}

int32_t TTF_TABLE::Parse() {
  if (!BeginParse()) return error;
  rawSize = length;
  // A table already loaded, whether of zero length, read before or set by SetRawData, keeps its
  // buffer and is not read again.
  if (!loaded && length > 0) {
    raw.assign(static_cast<size_t>(length), 0);
    if (ReadValues(raw.data(), 1, length) != length) {
      // A failed read leaves no partial buffer behind for Serialize to write.
      raw.clear();
      rawSize = 0;
      return error;
    }
  }
  loaded = true;
  return error;
}

int32_t TTF_TABLE::Serialize() {
  if (!BeginSerialize()) return error;
  // Bytes are written only when rawSize does not exceed the buffer.
  if (rawSize > 0 && static_cast<size_t>(rawSize) <= raw.size()) WriteValues(raw.data(), 1, rawSize);
  return error;
}

void TTF_TABLE::SetRawData(const uint8_t* bytes, int32_t size) {
  // A negative size is treated as 0.
  raw.assign(bytes, bytes + std::max(0, size));
  rawSize = static_cast<int32_t>(raw.size());
  loaded = true;
  state = TT_STATE_CHANGED;
}

uint32_t TTF_TABLE::ComputeChecksum() {
  TTF_FILE* file = FindWriteStream();
  if (!file) return 0;
  // The position is restored afterwards so that writing can continue where it was.
  const int32_t back = file->Tell();
  file->Seek(offset, kTtfSeekSet);
  uint32_t sum = 0;
  uint8_t block[4096];
  // The length is rounded up to whole words: 10 becomes 12. Zeroing the block before each read
  // makes the padding count as zero.
  int64_t left = (static_cast<int64_t>(length) + 3) / 4 * 4;
  while (left > 0) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(sizeof(block), left));
    std::memset(block, 0, sizeof(block));
    const int32_t got = file->Read(block, n);
    if (got <= 0) break;
    // Words are summed with unsigned wraparound, modulo 2^32.
    for (int32_t i = 0; i < n; i += 4)
      sum += (static_cast<uint32_t>(block[i]) << 24) | (static_cast<uint32_t>(block[i + 1]) << 16) |
             (static_cast<uint32_t>(block[i + 2]) << 8) | block[i + 3];
    left -= n;
  }
  checksum = sum;
  file->Seek(back, kTtfSeekSet);
  return sum;
}

// ---- text helpers

int32_t ConvertToWide(char16_t* destination, const char* source, int32_t capacity, int32_t utf8) {
  if (!source || !destination || capacity <= 0) return 0;
  std::u16string wide = utf8 ? Utf8ToUtf16(source) : MacRomanToUtf16(source);
  // The text is converted whole and then cut. For example, with capacity 4 and 10 characters, 3
  // are copied, and the result 4 counts the terminator.
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(wide.size()), capacity - 1);
  std::copy(wide.begin(), wide.begin() + n, destination);
  destination[n] = 0;
  return n + 1;
}

int32_t ConvertFromWide(char* destination, const char16_t* source, int32_t capacity, int32_t utf8) {
  if (!source || !destination || capacity <= 0) return 0;
  std::string narrow = utf8 ? Utf16ToUtf8(source) : Utf16ToMacRoman(source);
  // The cut is by bytes, and the result counts the terminator as in ConvertToWide.
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(narrow.size()), capacity - 1);
  std::memcpy(destination, narrow.data(), static_cast<size_t>(n));
  destination[n] = 0;
  return n + 1;
}

int32_t FindAnsiCode(uint16_t unicode) {
  // A linear search that returns the lowest code whose mapping equals unicode. The eight listed
  // codes stand for their own value instead of the table's mapping.
  for (int32_t code = 0; code < 256; ++code) {
    char16_t mapped;
    switch (code) {
      case 0x80: case 0x81: case 0x8D: case 0x8E: case 0x8F: case 0x90: case 0x9D: case 0x9E:
        mapped = static_cast<char16_t>(code);
        break;
      default:
        mapped = Cp1252ToUnicode(static_cast<uint8_t>(code));
    }
    if (mapped == unicode) return code;
  }
  return -1;
}
