// One sfnt file as a set of tables: the directory read from a source stream
// (through the TrueType container's directory check), tables found,
// replaced and added by tag, and the whole set written to an output stream
// in a fixed physical order with a tag-sorted directory, per-table
// checksums and the head checksum adjustment. Failures throw OT_EXCEPTION
// (model/layout/ot_buffer.h); the set stays as it was at the failure.
//
// OTF_FONT::Read (otf_reader.cpp) is the OpenType step of opening a font.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/read_error.h"
#include "model/layout/ot_buffer.h"
#include "model/layout/ot_object.h"

class FONT;
class OT_DATA;
class OTF_FONT;

// Table states.
constexpr int32_t kOtfTableInMemory = 3;  // built or parsed
constexpr int32_t kOtfTableInSource = 4;  // directory entry read, bytes still in the source

// The tag of four characters as one number, first character in the high byte.
uint32_t OtfTagValue(const char tag[4]);

class OTF_TABLE : public OT_TAGOBJECT {
public:
  OTF_TABLE() { ClearData(); }
  ~OTF_TABLE() override = default;
  // Parses the table from the stream (null: the owner's source); 0.
  virtual int32_t Read(TTF_FILE* stream);
  // Writes the table's bytes to the stream (null: the owner's output); 0.
  // The plain table copies its bytes from the owner's source.
  virtual int32_t Write(TTF_FILE* stream);
  // Pads the memory stream to a multiple of 4, sets the checksum over it
  // and writes length bytes of it to out (null: the owner's output).
  int32_t WriteFromStream(TTF_FILE_RAM& memory, TTF_FILE* out);
  virtual uint32_t GetLength() { return 0; }
  void ClearData() { offset = length = checksum = 0, state = 0; }
  uint32_t TagValue() const { return OtfTagValue(tag); }

  uint32_t offset = 0;
  uint32_t length = 0;
  uint32_t checksum = 0;
  int32_t state = 0;
  OTF_FONT* owner = nullptr;  // not owned
};

// A table over bytes the caller hands in (owned when owns_bytes).
class OTF_BINARY_TABLE : public OTF_TABLE {
public:
  OTF_BINARY_TABLE(const char tagText[4], uint8_t* tableBytes, uint32_t tableLength, int32_t owns);
  ~OTF_BINARY_TABLE() override;
  int32_t Write(TTF_FILE* stream) override;

  uint8_t* bytes = nullptr;
  int32_t owns_bytes = 0;
};

class TABLE_HEAD : public OTF_TABLE {
public:
  int32_t Read(TTF_FILE* stream) override;
  int32_t Write(TTF_FILE* stream) override;
  uint32_t GetLength() override { return length = 54; }

  int32_t version = 0;
  int32_t fontRevision = 0;
  uint32_t checkSumAdjustment = 0;
  uint32_t magicNumber = 0;
  uint16_t flags = 0;
  uint16_t unitsPerEm = 0;
  int64_t created = 0;
  int64_t modified = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t macStyle = 0;
  uint16_t lowestRecPPEM = 0;
  int16_t fontDirectionHint = 0;
  int16_t indexToLocFormat = 0;
  int16_t glyphDataFormat = 0;
};

class OTF_FONT : public OT_OBJECT {
public:
  OTF_FONT() = default;
  ~OTF_FONT() override;
  virtual std::unique_ptr<OTF_TABLE> NewTable(const char tag[4]);

  // Reads the directory at start_offset of source; the table count. Throws
  // -3 (no or empty source) or -2 (not an sfnt, 0 or more than 256 tables,
  // a table reaching past the file); fault() then says where.
  int32_t ReadDirectory();
  int32_t FindTableIndex(const char tag[4]) const;
  int32_t FindTableIndex(uint32_t tag) const;
  OTF_TABLE* FindTable(const char tag[4]) const;
  OTF_TABLE* FindTable(uint32_t tag) const;
  void SortTables();
  // Writes the set to output; 0. Throws -7 without an output.
  int32_t Write(int32_t forceCff);
  int32_t AddEmptyGSUB();
  // Appends a table, making this set its owner when it has none.
  void AddTable(std::unique_ptr<OTF_TABLE> table);

  // The OpenType step of opening a font (otf_reader.cpp): the font file in
  // stream into font. 0 on success, else a failure code, with the reason
  // in *reason when given. What was put into the font stays; the caller
  // deletes a font whose read failed.
  int32_t Read(TTF_FILE* stream, FONT* font, const TT_IMPORT_PROGRESS& progress, int32_t reserved,
               uint32_t flags, READ_ERROR* reason = nullptr);

  // The first fault of the directory read.
  const READ_ERROR& fault() const { return fault_; }

  TTF_FILE* source = nullptr;  // not owned
  TTF_FILE* output = nullptr;  // not owned
  uint32_t start_offset = 0;
  uint32_t adjustment_position = 0;
  std::vector<std::unique_ptr<OTF_TABLE>> tables;
  OT_DATA* layout = nullptr;  // not owned
  // The AAT steps of reading layout (options OTReadMort, TTIReadKernFeature),
  // and whether a 'morx', 'mort' or 'kern' table was read into the layout:
  // its binary model then goes once the feature texts are made.
  int32_t read_mort = 1;
  int32_t read_kern_feature = 1;
  bool aat_read = false;

protected:
  READ_ERROR fault_;

private:
  int32_t ReadFont(FONT* font, const TT_IMPORT_PROGRESS& progress, int32_t reserved, uint32_t flags);
  void ReadVerticalMetrics(FONT* font);
  void ReadVerticalMetricsFrom(FONT* font, OT_BUFFER& b, std::vector<uint8_t>& header, const OTF_TABLE& vhea,
                               const OTF_TABLE& vmtx);
  // GDEF glyph classes, then GPOS and GSUB into the layout data
  // (otf_layout.cpp).
  void ReadLayout(FONT* font);
  // After the layout tables: the classes (gathered, named and added to the
  // font's classes), substituted glyphs named (TTIGenerateNames), the
  // feature texts with the aalt feature, and the prefix text of class
  // definitions (unless OTAddClasses) and language systems.
  void MakeFeatureTexts(FONT* font);
  // After GPOS and GSUB: the kern feature into the font's kerning, the
  // morph table into GSUB lookups and the 'kern' table's class subtables
  // into kern lookups, its values per master (masterMap: one tuple index
  // per master, empty without variations) into the kerning (otf_layout.cpp).
  void ReadAATLayout(FONT* font, const std::vector<int32_t>& masterMap);
  // The whole bytes of a table, within the file, or throws -100 naming it.
  std::vector<uint8_t> LoadTable(const OTF_TABLE& table);
};

// The table set the open road makes.
class OTF_READER : public OTF_FONT {};

// A new copy of the empty GSUB table (16 bytes); length receives 16.
std::unique_ptr<uint8_t[]> MakeEmptyGSUB(uint32_t& length);
