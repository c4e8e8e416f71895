// The kern table: horizontal format-0 subtables of glyph pairs, read from
// either published layout and written in the version-0 layout.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/truetype/tt_object.h"

struct TT_KERN_PAIR {
  uint16_t left = 0;
  uint16_t right = 0;
  int16_t value = 0;
  bool operator==(const TT_KERN_PAIR&) const = default;
};

class TTkernSubtable : public TTObject {
public:
  // The most pairs a subtable's 16-bit length can describe.
  static constexpr int32_t kMaxPairs = 10920;

  // layout 0: the version-0 layout, 1: the version-1 layout.
  TTkernSubtable(uint16_t version, uint16_t length, uint16_t coverage, uint16_t layout);
  const char* GetTypeName() const override { return "type_TTkernSubtable"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  uint16_t ComputeLength();
  void ComputeSearchFields();
  void SortPairs();
  static bool ComparePairs(const TT_KERN_PAIR& a, const TT_KERN_PAIR& b);

  uint16_t version = 0;
  uint16_t length = 0;
  uint16_t pairCount = 0;
  std::vector<TT_KERN_PAIR> pairs;
  uint16_t layout = 0;
  int16_t format = 0;
  uint16_t horizontal = 0;
  uint16_t variation = 0;
  uint16_t coverage = 0;
  uint16_t searchRange = 0, entrySelector = 0, rangeShift = 0;
};

class kernTABLE : public TTF_TABLE {
public:
  kernTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_kernTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;
  void RemoveGlyphPairs(uint16_t glyph);
  // Drops the pairs of glyphs first .. end - 1 and lowers the indexes at or
  // above end by end - first, in one pass.
  void RemoveGlyphRange(int32_t first, int32_t end) override;
  TTkernSubtable* GetSubtable(int32_t at) const { return static_cast<TTkernSubtable*>(GetChild(at)); }

  uint16_t version = 0;
};
