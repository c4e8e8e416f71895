// The embedded bitmap tables: EBLC (where each glyph bitmap lies), EBDT (the
// glyph images) and EBSC (bitmap scaling), version 2.0; Apple's bloc and
// bdat are read into the same classes. EBDT keeps its images as strikes of
// glyph records (TTBitglyphTable) in one row layout whatever image format
// the file used; writing EBDT rebuilds EBLC from the strikes, every glyph in
// image format 1 under index subtables of format 3 (or 1 past 64 KB).
//
// Reads check every count, range and offset against EBLC and EBDT; one that
// does not hold fails the table with TT_ERR_FORMAT. A glyph whose location
// is empty (its offset equal to the next one, or a fixed image size of 0)
// has no bitmap and gets no record. The subtables of all sizes may claim
// each byte of EBLC once, and the images of all strikes each byte of EBDT,
// so no two entries read the same bytes and memory stays bounded by the
// file.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "formats/truetype/tt_object.h"

// One strike: the glyph bitmaps of one size and bit depth, in ascending
// glyph-index order.
class TTBitmapTable : public TTObject {
public:
  const char* GetTypeName() const override { return "type_TTBitmapTable"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  // The position of the record of that glyph index, -1 when none.
  int32_t FindGlyph(uint16_t glyphIndex) const;
  // Takes glyph: it replaces the record of the same index (which keeps its
  // place) or goes before the first record of a larger index. The strike is
  // marked changed.
  void AddGlyph(std::unique_ptr<TTBitglyphTable> glyph);
  TTBitglyphTable* GetGlyph(int32_t at) const { return static_cast<TTBitglyphTable*>(GetChild(at)); }

  uint8_t ppem = 0;
  uint8_t bitDepth = 0;
  int16_t ascender = 0;
  int16_t descender = 0;
  // The horizontal sbitLineMetrics as stored (12 bytes).
  uint8_t horiLineMetrics[12] = {};
};

// One index subtable with its array entry.
class IndexSubTableArray : public TTObject {
public:
  const char* GetTypeName() const override { return "type_IndexSubTableArray"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  // Bytes of the subtable as written (its array entry not included).
  int32_t GetSize() const;

  uint16_t firstGlyphIndex = 0;
  uint16_t lastGlyphIndex = 0;
  uint32_t additionalOffsetToIndexSubtable = 0;
  uint16_t indexFormat = 0;
  uint16_t imageFormat = 0;
  uint32_t imageDataOffset = 0;
  std::vector<uint32_t> offsets;  // formats 1 and 3: glyph count + 1
  uint32_t imageSize = 0;         // formats 2 and 5
  uint8_t bigMetrics[8] = {};     // formats 2 and 5
  // last - first + 1 for formats 1 to 3; numGlyphs for formats 4 and 5.
  uint32_t glyphCount = 0;
  std::vector<std::pair<uint16_t, uint16_t>> glyphOffsetPairs;  // format 4: glyph count + 1
  std::vector<uint16_t> glyphIndexes;                           // format 5: glyph count
};

// One bitmapSizeTable; its children are its index subtables.
class TTbitmapSizeTable : public TTObject {
public:
  const char* GetTypeName() const override { return "type_TTbitmapSizeTable"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  IndexSubTableArray* GetSubtable(int32_t at) const { return static_cast<IndexSubTableArray*>(GetChild(at)); }

  uint32_t indexSubTableArrayOffset = 0;
  uint32_t indexTablesSize = 0;
  uint32_t numberOfIndexSubTables = 0;
  uint32_t colorRef = 0;
  uint8_t hori[12] = {};
  uint8_t vert[12] = {};
  uint16_t startGlyphIndex = 0;
  uint16_t endGlyphIndex = 0;
  uint8_t ppemX = 0;
  uint8_t ppemY = 0;
  uint8_t bitDepth = 0;
  int8_t flags = 0;
};

class eblcTABLE : public TTF_TABLE {
public:
  // tag: "EBLC", or "bloc" for Apple's table.
  eblcTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset, const char* tag = "EBLC");
  const char* GetTypeName() const override { return "type_eblcTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  // The glyph count of every index subtable of size table at, added up; 0
  // outside the list.
  int64_t CountGlyphs(int32_t at) const;
  TTbitmapSizeTable* GetSize(int32_t at) const { return static_cast<TTbitmapSizeTable*>(GetChild(at)); }

  uint32_t version = 0x00020000;
  uint32_t numSizes = 0;
};

class ebdtTABLE : public TTF_TABLE {
public:
  // tag: "EBDT", or "bdat" for Apple's table.
  ebdtTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset, const char* tag = "EBDT");
  const char* GetTypeName() const override { return "type_ebdtTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  // Takes glyph into the strike of that ppem and bit depth, made (and the
  // table marked changed) when there is none.
  void AddGlyph(std::unique_ptr<TTBitglyphTable> glyph, uint8_t ppem, uint8_t bitDepth);
  // The position of the strike, -1 when none.
  int32_t FindStrike(uint8_t ppem, uint8_t bitDepth) const;
  // Writes every strike's images into the image store and replaces the
  // size tables of the location table by ones describing them. A record
  // whose glyph index is not below the font's glyph limit, two records of
  // one index, or a value its 8-bit metrics cannot hold stops it with
  // TT_ERR_ARGUMENT (the size tables built before stay).
  void RebuildLocations();
  // The location table paired with this one (EBLC for EBDT, bloc for
  // bdat), or null.
  eblcTABLE* FindLocations() const;
  TTBitmapTable* GetStrike(int32_t at) const { return static_cast<TTBitmapTable*>(GetChild(at)); }

  uint32_t version = 0x00020000;
  // The images as written, after the version: filled by RebuildLocations.
  std::vector<uint8_t> images;

private:
  bool BuildSizeTable(const TTBitmapTable& strike, int32_t glyphLimit, std::vector<uint8_t>& present,
                      std::unique_ptr<TTbitmapSizeTable>& out);
};

// One bitmapScale record.
class TTbitmapScaleTable : public TTObject {
public:
  const char* GetTypeName() const override { return "type_TTbitmapScaleTable"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  uint8_t hori[12] = {};
  uint8_t vert[12] = {};
  uint8_t ppemX = 0;
  uint8_t ppemY = 0;
  uint8_t substitutePpemX = 0;
  uint8_t substitutePpemY = 0;
};

class ebscTABLE : public TTF_TABLE {
public:
  ebscTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_ebscTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  uint32_t version = 0x00020000;
};
