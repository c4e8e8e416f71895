/*
 * Reads a table's bytes in big-endian order, with every read checked against the end. SetData
 * points the buffer at the bytes and opens a read cursor over an internal stream. Each read goes
 * through Need, which seeks when given a position other than CURRENT and, when the bytes would run
 * past the end, records the failure on the cursor and throws OT_EXCEPTION. CheckCount lets the
 * cursor judge an array's count against the bytes left before it is read. Two maps translate glyph
 * ids both ways, and RemapGlyph can write a mapped id back over the bytes just read.
 */
#include "model/layout/ot_buffer.h"

#include <cstring>

void OT_BUFFER::SetData(uint8_t* bytes, uint32_t length, uint32_t tag, int64_t fileOffset) {
  data = bytes;
  size = bytes != nullptr ? length : 0;
  position = 0;
  // The model's streams count in 31 bits; no table of a 32-bit file is longer.
  if (size > uint32_t(INT32_MAX)) size = uint32_t(INT32_MAX);
  cursor_.reset();
  stream_.OpenRead(data, int32_t(size));
  cursor_.emplace(stream_, kReadPartTable, int32_t(tag), fileOffset);
}

// Before SetData there is no cursor, and noFault_ is answered.
const READ_ERROR& OT_BUFFER::Fault() const { return cursor_ ? cursor_->Error() : noFault_; }

void OT_BUFFER::Throw(uint32_t reason, uint32_t at) {
  // The offset recorded is clamped to the size, so a far seek still reports a position inside the
  // table.
  if (cursor_) cursor_->Fail(reason, int32_t(at > size ? size : at));
  throw OT_EXCEPTION{kOtErrPastEnd};
}

void OT_BUFFER::Fail(int32_t code, uint32_t reason) {
  if (cursor_) cursor_->Fail(reason, int32_t(position > size ? size : position));
  throw OT_EXCEPTION{code};
}

void OT_BUFFER::Seek(uint32_t pos) {
  if (pos > size) Throw(kReasonOtPastEnd, pos);
  position = pos;
}

void OT_BUFFER::Need(uint32_t at, uint32_t n) {
  if (at != CURRENT) Seek(at);
  // The sum is made in 64 bits, so a position near 2^32 plus n cannot wrap round and pass the
  // check.
  if (uint64_t(position) + n > size) Throw(kReasonOtPastEnd, position);
}

void OT_BUFFER::Read(void* destination, uint32_t n) {
  Need(CURRENT, n);
  if (n > 0) std::memcpy(destination, data + position, n);
  position += n;
}

uint8_t OT_BUFFER::ReadByte(uint32_t at) {
  Need(at, 1);
  return data[position++];
}

uint16_t OT_BUFFER::ReadUShort(uint32_t at) {
  Need(at, 2);
  // The first byte is the high byte: 0x12 then 0x34 gives 0x1234.
  const uint16_t value = uint16_t(data[position] << 8 | data[position + 1]);
  position += 2;
  return value;
}

uint32_t OT_BUFFER::ReadULong(uint32_t at) {
  Need(at, 4);
  const uint8_t* p = data + position;
  position += 4;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void OT_BUFFER::ReadUShortArray(uint16_t* values, uint32_t count, uint32_t at) {
  if (at != CURRENT) Seek(at);
  // The count is checked before the loop, so an impossible count fails at once instead of after
  // partial reads.
  CheckCount(count, 2);
  for (uint32_t i = 0; i < count; ++i) values[i] = ReadUShort();
}

void OT_BUFFER::CheckCount(int64_t count, int64_t leastBytes, int64_t limit) {
  if (!cursor_) {
    // Without data, only a count of zero passes.
    if (count != 0) throw OT_EXCEPTION{kOtErrPastEnd};
    return;
  }
  // The cursor measures what is left from its stream's position: put it
  // where this buffer stands.
  stream_.Rewind();
  stream_.ReadBytes(nullptr, int32_t(position));
  if (!cursor_->CheckCount(kReasonOtCount, int32_t(position), count, leastBytes, limit))
    throw OT_EXCEPTION{kOtErrPastEnd};
}

void OT_BUFFER::AddGlyphMapping(uint16_t oldId, uint16_t newId) {
  // Only the first mapping of an old id is kept, and the reverse entry is added only then, so the
  // two maps stay inverse.
  if (glyph_map.emplace(oldId, newId).second) glyph_unmap.emplace(newId, oldId);
}

uint16_t OT_BUFFER::UnmapGlyph(uint16_t mapped) const {
  const auto found = glyph_unmap.find(mapped);
  return found == glyph_unmap.end() ? mapped : found->second;
}

uint16_t OT_BUFFER::MapGlyph(uint16_t id) const {
  const auto found = glyph_map.find(id);
  return found == glyph_map.end() ? id : found->second;
}

uint16_t OT_BUFFER::RemapGlyph(uint16_t id) {
  const auto found = glyph_map.find(id);
  if (found == glyph_map.end()) return id;
  const uint16_t mapped = found->second;
  // The mapped id is written over the two bytes just before position, which is where the id was
  // just read. This happens unless keep_bytes is set or position is out of range.
  if (!keep_bytes && data != nullptr && position >= 2 && position <= size) {
    data[position - 2] = uint8_t(mapped >> 8);
    data[position - 1] = uint8_t(mapped);
  }
  return mapped;
}

void ReadTag(char tag[4], OT_BUFFER& buffer, uint32_t& position) {
  buffer.Seek(position);
  buffer.Read(tag, 4);
  // The caller's position moves past the tag, so the next read can start there.
  position = buffer.position;
}
