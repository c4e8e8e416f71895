// The OS/2 and Windows metrics table, with the updates that derive its
// Unicode ranges, average width, Windows ascent and descent and character
// range from the rest of the font.
#pragma once
#include <cstdint>

#include "formats/truetype/tt_object.h"

class OS2TABLE : public TTF_TABLE {
public:
  OS2TABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_OS2TABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  void SetUnicodeRangeBit(int32_t bit, bool on);
  void SetCodePageBit(int32_t bit, bool on);
  // The Unicode range bits from the (3, 1) character map: a range counts
  // when at least percent per cent of it is mapped (0: any of it); percent
  // is clamped to 0 .. 100. A symbol font gets none.
  void SetUnicodeRanges(int32_t percent);
  // SetUnicodeRanges, then UpdateFromCmap.
  void UpdateUnicodeRanges(int32_t percent);
  void UpdateFromCmap();

  uint16_t version = 0;
  int16_t xAvgCharWidth = 0;
  uint16_t usWeightClass = 400, usWidthClass = 5;
  uint16_t fsType = 1;
  int16_t ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
  int16_t ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
  int16_t yStrikeoutSize = 0, yStrikeoutPosition = 0;
  int16_t sFamilyClass = 0;
  uint8_t panose[10] = {};
  uint32_t ulUnicodeRange[4] = {};
  char achVendID[4] = {'Z', 'U', 'D', 'O'};
  uint16_t fsSelection = 0, usFirstCharIndex = 0, usLastCharIndex = 0;
  int16_t sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
  uint16_t usWinAscent = 0, usWinDescent = 0;
  uint32_t ulCodePageRange[2] = {};
  int16_t sxHeight = 0, sCapHeight = 0;
  uint16_t usDefaultChar = 0, usBreakChar = 0, usMaxContext = 0;
  // Version 5: the optical size range, in twentieths of a point.
  uint16_t usLowerOpticalPointSize = 0, usUpperOpticalPointSize = 0;
};
