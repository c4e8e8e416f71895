// The character-to-glyph mapping table. Each subtable holds its mapping in
// an editable form: a dense array of glyph indexes by code (formats 0, 2, 4,
// 6) or code ranges (format 12); subtables of other formats keep their bytes.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "formats/truetype/tt_object.h"

// One encoding record.
class TTcmapTable : public TTObject {
public:
  TTcmapTable(uint16_t platform, uint16_t encoding);
  const char* GetTypeName() const override { return "type_TTcmapTable"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  int32_t encodingIndex = -1;
  uint16_t platformID = 0;
  uint16_t encodingID = 0;
};

struct TT_CMAP_GROUP {
  uint32_t firstCode = 0;
  uint32_t lastCode = 0;
  uint32_t glyph = 0;
  bool operator==(const TT_CMAP_GROUP&) const = default;
};

class TTcmapSubtable : public TTObject {
public:
  explicit TTcmapSubtable(uint16_t format);
  const char* GetTypeName() const override { return "type_TTcmapSubtable"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  void Clear();
  void SetFormat(uint16_t value);
  int32_t AddEncodingRecord(uint16_t platform, uint16_t encoding);
  // The glyph of a code; a scratch cell (reads 0, writes are lost) for a
  // code outside the code array.
  uint16_t& GlyphSlot(uint32_t code);
  void RemoveGlyphRange(int32_t first, int32_t end);
  bool HasRecord(uint16_t platform, uint16_t encoding) const;
  TTcmapTable* GetRecord(int32_t at) const { return static_cast<TTcmapTable*>(GetChild(at)); }

  uint16_t format = 0;
  uint16_t length = 0;
  uint16_t language = 0;
  int32_t offset = 0;
  int32_t entryCount = 0;
  std::vector<TT_CMAP_GROUP> groups;
  std::vector<uint16_t> codes;
  std::array<int32_t, 256> leadByte{};
  // The bytes of a subtable of a format without a model, written back as
  // they were.
  std::vector<uint8_t> rawBytes;

private:
  uint16_t scratch = 0;
};

class cmapTABLE : public TTF_TABLE {
public:
  cmapTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_cmapTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  TTcmapSubtable* FindEncoding(uint16_t platform, uint16_t encoding) const;
  TTcmapSubtable* FindOrAddEncoding(uint16_t platform, uint16_t encoding);
  TTcmapSubtable* GetOrAddEncoding(uint16_t platform, uint16_t encoding, uint16_t format);
  void ShareEncoding(uint16_t platform, uint16_t encoding, uint16_t existingPlatform, uint16_t existingEncoding);
  void CopyToMacRoman(uint16_t platform, uint16_t encoding);
  void BuildMacRoman(uint16_t platform, uint16_t encoding, const uint16_t codes[256]);
  uint16_t& GlyphSlot(uint32_t code, uint16_t platform, uint16_t encoding);
  void RemoveGlyphRange(int32_t first, int32_t end) override;
  TTcmapSubtable* GetSubtable(int32_t at) const { return static_cast<TTcmapSubtable*>(GetChild(at)); }

  uint16_t version = 0;

private:
  uint16_t scratch = 0;
};

// The format 4 body of a code array (segments, deltas and glyph indexes,
// after format, length and language); false when a 16-bit field of it
// would overflow.
bool BuildFormat4(const std::vector<uint16_t>& codes, std::vector<uint8_t>& body);
