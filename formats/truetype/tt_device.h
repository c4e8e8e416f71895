// The hinting programs and the device tables: cvt, fpgm, prep, gasp, hdmx,
// LTSH, VDMX and PCLT.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/truetype/tt_object.h"

// Each class here wraps one of the hinting programs or device tables as a TTF_TABLE that reports
// its own type name and reads and writes itself through the Parse and Serialize overrides. The
// classes that keep vectors of records (gasp, hdmx and VDMX) also override Clone, CopyFrom and
// Reset, while LTSH and PCLT override Reset only. prepTABLE adds nothing to fpgmTABLE's byte
// buffer but its constructor and type name. hdmxTABLE answers the generic RemoveGlyphRange by
// dropping those glyphs' widths from every record.
class TTGLYPH;

// Control values: the raw buffer holds signed 16-bit values in host order
// and the raw size counts values, not bytes.
class cvtTABLE : public TTF_TABLE {
public:
  cvtTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_cvtTABLE"; }
  int32_t Parse() override;
  int32_t Serialize() override;
  // The count is a number of 16-bit values, the same unit the raw size uses.
  void SetValues(const int16_t* values, int32_t count);
  // The index counts values, not bytes.
  int16_t GetValue(int32_t at) const;
};

// A program: the raw buffer holds its bytes, the raw size their number.
class fpgmTABLE : public TTF_TABLE {
public:
  // The tag parameter lets a derived program table give a tag other than the default "fpgm".
  fpgmTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset, const char* tag = "fpgm");
  const char* GetTypeName() const override { return "type_fpgmTABLE"; }
  int32_t Parse() override;
  int32_t Serialize() override;
  // The count is a number of bytes.
  void SetProgram(const uint8_t* bytes, int32_t count);
};

// Inherits Parse, Serialize and SetProgram unchanged, so the pre-program is stored and written
// exactly as the font program is.
class prepTABLE : public fpgmTABLE {
public:
  prepTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_prepTABLE"; }
};

// One gasp range, which applies up to rangeMaxPPEM; the defaulted == compares both fields.
struct GASP_RANGE {
  uint16_t rangeMaxPPEM = 0;
  uint16_t rangeGaspBehavior = 0;
  bool operator==(const GASP_RANGE&) const = default;
};

class gaspTABLE : public TTF_TABLE {
public:
  gaspTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_gaspTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  uint16_t version = 0;
  uint16_t rangeCount = 0;
  std::vector<GASP_RANGE> ranges;
};

// One device record: a pixel size, the largest width at that size and one width byte per glyph
// index.
struct HDMX_RECORD {
  // Stores width at index, growing the row; a width of 255 means the
  // record's maximum width. The error flag.
  int32_t SetWidth(int32_t index, uint8_t width);
  // Moves the widths from .. count - 1 down to start at to.
  void MoveWidths(int32_t count, int32_t to, int32_t from);

  int32_t error = 0;
  uint8_t pixelSize = 0;
  uint8_t maxWidth = 0;
  // Indexed by glyph id; the exporter grows a row on demand when a glyph index lies past its end.
  std::vector<uint8_t> widths;
};

class hdmxTABLE : public TTF_TABLE {
public:
  hdmxTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_hdmxTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;
  int32_t AddGlyphWidths(const TTGLYPH* glyph);
  void RemoveGlyphWidths(int32_t first, int32_t end);
  void RemoveGlyphRange(int32_t first, int32_t end) override { RemoveGlyphWidths(first, end); }

  uint16_t version = 0;
  int16_t recordCount = 0;
  int32_t recordSize = 0;
  std::vector<HDMX_RECORD> records;
};

class ltshTABLE : public TTF_TABLE {
public:
  ltshTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_ltshTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  uint16_t version = 0;
};

// group starts at -1, which is outside any index into groups.
struct VDMX_RATIO {
  uint8_t charSet = 0, xRatio = 0, yStartRatio = 0, yEndRatio = 0;
  uint16_t offset = 0;
  int16_t group = -1;
  bool operator==(const VDMX_RATIO&) const = default;
};

struct VDMX_ENTRY {
  uint16_t yPelHeight = 0;
  int16_t yMax = 0, yMin = 0;
  bool operator==(const VDMX_ENTRY&) const = default;
};

// The groups of a VDMX table; offset is kept beside the entries.
struct VDMX_GROUP {
  // A 4-byte header (count, startSize, endSize) plus 6 bytes for each entry: for example, 3
  // entries give 4 + 18 = 22 bytes.
  int32_t GetSize() const { return 4 + 6 * static_cast<int32_t>(entries.size()); }
  uint16_t count = 0;
  uint8_t startSize = 0, endSize = 0;
  std::vector<VDMX_ENTRY> entries;
  uint16_t offset = 0;
};

class vdmxTABLE : public TTF_TABLE {
public:
  vdmxTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_vdmxTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  uint16_t version = 0;
  uint16_t groupCount = 0;
  uint16_t ratioCount = 0;
  std::vector<VDMX_RATIO> ratios;
  std::vector<VDMX_GROUP> groups;
};

class pcltTABLE : public TTF_TABLE {
public:
  pcltTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_pcltTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  // version defaults to 0x00010000, version 1.0 in 16.16 fixed point.
  uint32_t version = 0x00010000;
  uint32_t fontNumber = 0;
  uint16_t pitch = 0, xHeight = 0, style = 0, typeFamily = 0, capHeight = 0, symbolSet = 926;
  // The fixed-size character fields are held as raw arrays of their table width, so they need not
  // end in a null.
  char typeface[16] = {};
  uint8_t characterComplement[8] = {};
  char fileName[6] = {};
  int8_t strokeWeight = 0, widthType = 0;
  uint8_t serifStyle = 0, reserved = 0;
};
