// The post table and the glyph names it carries. Each TTGLYPH owns a
// TTPostName: an index into the standard Macintosh glyph order, or a text
// of its own; reading the table names the glyphs, writing it numbers the
// names and builds the string area.
#pragma once
#include <cstdint>
#include <string>

#include "formats/truetype/tt_object.h"

// The standard name of index 0 .. 257, or null.
const char* GetStandardPostName(int32_t index);

class TTPostName {
public:
  TTPostName() = default;
  explicit TTPostName(int16_t value) : index(value) {}

  // The own text when not empty; else the standard name of the index, or
  // ".notdef" outside 0 .. 257.
  const char* GetName() const;
  const char* SetIndex(int16_t value);
  void SetText(const char* text);
  // length bytes, not terminated; names are cut to 255 bytes, the most a
  // version-2 string can hold.
  void SetBytes(const char* bytes, int32_t length);
  bool HasText() const { return !text.empty(); }
  const std::string& GetText() const { return text; }

  int16_t index = -1;

private:
  std::string text;
};

class postTABLE : public TTF_TABLE {
public:
  postTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_postTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;
  // Numbers the glyph names and fills area with the version-2 strings; the
  // area's size, 0 when every name is standard.
  int32_t BuildNames(std::string& area);

  uint32_t version = 0x00010000;
  int32_t italicAngle = 0;
  int16_t underlinePosition = 0;
  int16_t underlineThickness = 0;
  uint32_t isFixedPitch = 0;
  uint32_t minMemType42 = 0, maxMemType42 = 0, minMemType1 = 0, maxMemType1 = 0;
};
