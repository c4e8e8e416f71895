// The big-endian reader of every binary OpenType structure: a window over a
// block of table bytes that throws OT_EXCEPTION when a read or seek would
// pass the block's end, and that can renumber glyph ids in place.
//
// Bounds and counts go through the model's one cursor (READ_CURSOR over a
// BYTESTREAM of the same block): a count taken from the table is checked by
// the cursor's CountFits rule, and the first fault is kept as a READ_ERROR
// naming the table's tag and the byte in the file, which the caller hands
// back beside the exception's code.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

// Codes of the OpenType readers and of the table set.
constexpr int32_t kOtErrDirectory = -2;    // the table directory is unusable
constexpr int32_t kOtErrNoSource = -3;     // no source stream, or an empty one
constexpr int32_t kOtErrNoOwner = -4;      // a table without its table set
constexpr int32_t kOtErrNotRead = -6;      // a table copied from the source was never read from it
constexpr int32_t kOtErrNoOutput = -7;     // no output stream
constexpr int32_t kOtErrNoFont = -8;       // a variation table without a font to fill
constexpr int32_t kOtErrAxisCount = -9;    // glyph variations for another axis count
constexpr int32_t kOtErrPastEnd = -100;    // a read or seek past the end of the block

// Why an OpenType read failed (string-table texts).
constexpr uint32_t kReasonOtPastEnd = 63800;
constexpr uint32_t kReasonOtCount = 63801;

struct OT_EXCEPTION {
  int32_t code = 0;
};

class OT_BUFFER {
public:
  // Read at the current position, without a seek first.
  static constexpr uint32_t CURRENT = 0x0FFFFFFF;

  OT_BUFFER() = default;
  OT_BUFFER(const OT_BUFFER&) = delete;
  OT_BUFFER& operator=(const OT_BUFFER&) = delete;

  // Bit 0: the font's version names a "Core" font (the chained contextual
  // reader then keeps backtrack lists reversed).
  uint32_t flags = 0;
  // The block being read; not owned. Writable only for RemapGlyph.
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t position = 0;
  std::map<uint16_t, uint16_t> glyph_map;
  std::map<uint16_t, uint16_t> glyph_unmap;  // the reverse of glyph_map
  // Set: RemapGlyph leaves the bytes as they are (the map translates ids
  // while reading only, so a list read twice maps once).
  bool keep_bytes = false;

  // Points the buffer at a block; position 0. Flags and glyph map stay.
  // tag and fileOffset name the table and where its first byte lies in the
  // file, for the fault a failed read records.
  void SetData(uint8_t* bytes, uint32_t length, uint32_t tag = 0, int64_t fileOffset = 0);
  void SetData(const uint8_t* bytes, uint32_t length, uint32_t tag = 0, int64_t fileOffset = 0) {
    SetData(const_cast<uint8_t*>(bytes), length, tag, fileOffset);
  }

  void Seek(uint32_t pos);
  void Read(void* destination, uint32_t n);
  uint8_t ReadByte(uint32_t at = CURRENT);
  uint16_t ReadUShort(uint32_t at = CURRENT);
  uint32_t ReadULong(uint32_t at = CURRENT);
  void ReadUShortArray(uint16_t* values, uint32_t count, uint32_t at = CURRENT);
  // Throws -100 (recording the count's fault) unless count items of at
  // least leastBytes each fit in the bytes after the position and the count
  // is at most limit: the one bounded-count rule, through the cursor.
  void CheckCount(int64_t count, int64_t leastBytes, int64_t limit = INT32_MAX);

  // Records a fault of reason at the current position and throws code.
  [[noreturn]] void Fail(int32_t code, uint32_t reason);

  void AddGlyphMapping(uint16_t oldId, uint16_t newId);
  // The mapped id, written big-endian over the two bytes just read; an id
  // without a mapping comes back unchanged and nothing is written.
  uint16_t RemapGlyph(uint16_t id);
  // The mapped id of a glyph inside a range of ids as stored; nothing is
  // written. Ranges are walked in stored ids and each one mapped, so a map
  // that reorders glyphs keeps the members of every range.
  uint16_t MapGlyph(uint16_t id) const;
  // The stored id a mapped id came from (itself when no mapping gives it).
  uint16_t UnmapGlyph(uint16_t mapped) const;

  // The first fault of reads since SetData (table, byte in the file).
  const READ_ERROR& Fault() const;

private:
  // Throws -100 unless n bytes follow at (a position or CURRENT); seeks
  // first when given a position.
  void Need(uint32_t at, uint32_t n);
  [[noreturn]] void Throw(uint32_t reason, uint32_t at);

  BYTESTREAM stream_;
  std::optional<READ_CURSOR> cursor_;
  READ_ERROR noFault_;
};

// Seeks to position, reads four raw bytes into tag and stores the new read
// position back in position.
void ReadTag(char tag[4], OT_BUFFER& buffer, uint32_t& position);
