// The header and metric tables: head, hhea, hmtx, vhea, vmtx, maxp and
// loca. Per-glyph values (offsets, advances, bearings) live in the TTGLYPH
// objects of the glyf table; the header tables keep their own fields and
// recompute the derived ones from the glyphs before a font is written.
#pragma once
#include <cstdint>

#include "formats/truetype/tt_object.h"

class headTABLE : public TTF_TABLE {
public:
  headTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_headTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;
  void UpdateFromGlyphs();
  // The last step of writing a font: the whole-font checksum adjustment.
  void WriteChecksumAdjustment();

  // Dates are seconds since 1904-01-01 UTC in 64 bits; times are seconds
  // since 1970 UTC. DateToTime of 0 is 0 (no date).
  static int64_t DateToTime(uint64_t date);
  static void TimeToDate(uint64_t& date, int64_t time);
  // The clock the dates are taken from; null restores the system clock.
  static void SetClock(int64_t (*clock)());
  static int64_t Now();

  uint32_t version = 0x00010000;
  uint32_t fontRevision = 0;
  uint32_t checkSumAdjustment = 0;
  uint32_t magicNumber = 0x5F0F3CF5;
  uint16_t flags = 0;
  uint16_t unitsPerEm = 2048;
  uint64_t created = 0;
  uint64_t modified = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t macStyle = 0;
  uint16_t lowestRecPPEM = 9;
  int16_t fontDirectionHint = 2;
  int16_t indexToLocFormat = 1;
  int16_t glyphDataFormat = 0;
};

// The seconds to add to a time (since 1970) to get a head date.
int64_t GetMacEpochOffset();

class hheaTABLE : public TTF_TABLE {
public:
  hheaTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_hheaTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;
  void UpdateFromGlyphs();

  uint32_t version = 0x00010000;
  int16_t ascender = 0, descender = 0, lineGap = 0;
  uint16_t advanceWidthMax = 0;
  int16_t minLeftSideBearing = 0, minRightSideBearing = 0, xMaxExtent = 0;
  int16_t caretSlopeRise = 1, caretSlopeRun = 0;
  int16_t caretOffset[5] = {0, 0, 0, 0, 0};  // caretOffset and the four reserved words
  int16_t metricDataFormat = 0;
  uint16_t numberOfHMetrics = 0;
};

class vheaTABLE : public TTF_TABLE {
public:
  // The version the update stores: the published 1.1.
  static constexpr uint32_t kUpdatedVersion = 0x00011000;

  vheaTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_vheaTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;
  void UpdateFromGlyphs();

  uint32_t version = 0x00010000;
  int16_t vertTypoAscender = 0, vertTypoDescender = 0, vertTypoLineGap = 0;
  int16_t advanceHeightMax = 0, minTopSideBearing = 0, minBottomSideBearing = 0, yMaxExtent = 0;
  int16_t caretSlopeRise = 0, caretSlopeRun = 0, caretOffset = 0;
  int16_t reserved[4] = {0, 0, 0, 0};
  int16_t metricDataFormat = 0;
  uint16_t numOfLongVerMetrics = 0;
};

class maxpTABLE : public TTF_TABLE {
public:
  maxpTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_maxpTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;
  void UpdateFromGlyphs();

  uint32_t version = 0x00010000;
  uint16_t numGlyphs = 0;
  uint16_t maxPoints = 0, maxContours = 0, maxCompositePoints = 0, maxCompositeContours = 0;
  uint16_t maxZones = 1, maxTwilightPoints = 0, maxStorage = 0, maxFunctionDefs = 0;
  uint16_t maxInstructionDefs = 0, maxStackElements = 0, maxSizeOfInstructions = 0;
  uint16_t maxComponentElements = 0, maxComponentDepth = 0;
};

class hmtxTABLE : public TTF_TABLE {
public:
  hmtxTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_hmtxTABLE"; }
  int32_t Parse() override;
  int32_t Serialize() override;
};

class vmtxTABLE : public TTF_TABLE {
public:
  vmtxTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_vmtxTABLE"; }
  int32_t Parse() override;
  int32_t Serialize() override;
};

class locaTABLE : public TTF_TABLE {
public:
  locaTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_locaTABLE"; }
  int32_t Parse() override;
  int32_t Serialize() override;
};
