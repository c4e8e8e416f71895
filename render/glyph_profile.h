// Glyph profiles: per row of a glyph's half-scale one-bit bitmap, the paper
// between the bitmap's sides and the first and last ink. Automatic spacing
// and kerning (GLYPH_RASTERIZER::AutoSpacing, AutoKern) measure optically
// with them, and the class generator compares their short text forms
// (GetProfileStrings). The rasterizer's profile operations are in
// glyph_profile.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"

struct GLYPH_PROFILE_ROW {
  int32_t right;  // width - last ink column - 1 (-1 when the row ends in ink)
  int32_t left;   // first ink column (width without ink)
  int32_t ink;    // ink pixels
};

struct GLYPH_PROFILE {
  SHORTRECT bounds;               // pixels of the half-scale view, rows top to bottom inclusive
  const uint8_t* bits = nullptr;  // not owned: rows of CellRowBytes(width) bytes, 0x80 leftmost, 0 ink
  std::unique_ptr<GLYPH_PROFILE_ROW[]> rows;  // bottom - top + 1 records

  // Binds the bits and the bounds and makes the zeroed rows.
  void Init(const uint8_t* bitmap, SHORTPOINT first, SHORTPOINT second);
  int32_t Width() const { return int32_t(bounds.right) - bounds.left + 1; }
  int32_t RowCount() const { return int32_t(bounds.bottom) - bounds.top + 1; }
  void ScanRow(int32_t r);
  void ScanAll();
  // No margin may reach past the line from the average margin of the top
  // sixth of the rows to that of the bottom sixth, moved by offset: deep
  // bays count as filled. Fewer than six rows are left as they are.
  void ClampLeft(int32_t offset);
  void ClampRight(int32_t offset);
  // Sums of the margins over every row but the last.
  double SumLeft() const;
  double SumRight() const;
  int32_t Area() const;
  // The profile as text of (high + step - low) / step characters at most
  // capacity - 1, one per group of step rows (absolute rows low .. high):
  // 33 + the group's average margin beyond the smallest over the range,
  // divided by divisor (byte 128 from 96 on), a space for a group outside
  // the rows. Empty when every group is a space. A step or divisor below 1
  // counts as 1. Answers the length.
  int32_t LeftString(char* buffer, int32_t capacity, int32_t step, int32_t divisor, int32_t high,
                     int32_t low) const;
  int32_t RightString(char* buffer, int32_t capacity, int32_t step, int32_t divisor, int32_t high,
                      int32_t low) const;

 private:
  void Clamp(int32_t offset, bool leftSide);
  int32_t SideString(char* buffer, int32_t capacity, int32_t step, int32_t divisor, int32_t high, int32_t low,
                     bool leftSide) const;
};

// The value a new pair holds until automatic kerning measures it; it never
// stays in a font.
inline constexpr int32_t KERNING_TO_MEASURE = 0x7FFF;

// Automatic kerning parameters; AutoKern reads distance, keep_tolerance,
// allow_positive and smallest.
struct AUTOKERN_PARAMS {
  int32_t distance = 0;         // white to leave between the glyphs, font units
  double keep_tolerance = 0;    // a pair stays when the new value differs by less than this fraction
  int16_t choice = 0;           // in: 1 with a current pair; out: 1 pair, 2 string, 3 list
  int32_t list_index = -1;
  int32_t max_pairs = 0;
  int32_t allow_positive = 0;
  int32_t smallest = 0;         // smaller magnitudes become 0
};

// Automatic spacing parameters; AutoSpacing reads left, right,
// keep_tolerance and inflate (the white weight).
struct AUTOMETRICS_PARAMS {
  int32_t left = 0;             // left sidebearing target, font units
  int32_t right = 0;            // right sidebearing target
  double keep_tolerance = 0;    // metrics stay when the change is below this fraction
  double inflate = 0;           // white weight: how much a side's white shrinks its target
  int16_t choice = 0;           // in: 1 with a current glyph; out: 1 glyph, 2 string, 3 font
};

class GLYPH;

// A glyph's clamped side margins at one master, as automatic kerning uses
// them: rendered once per glyph and master for a whole run.
struct MEASURED_SIDES {
  bool rendered = false;  // false: the glyph drew nothing
  SHORTRECT bounds;
  std::unique_ptr<int32_t[]> left;   // per row, after ClampLeft(0)
  std::unique_ptr<int32_t[]> right;  // per row, after ClampRight(0)
};

// The profiles of a run, by glyph and master. A glyph whose outline or
// advance changes must be forgotten before it is measured again.
class GLYPH_PROFILE_CACHE {
 public:
  GLYPH_PROFILE_CACHE();
  ~GLYPH_PROFILE_CACHE();
  GLYPH_PROFILE_CACHE(const GLYPH_PROFILE_CACHE&) = delete;
  GLYPH_PROFILE_CACHE& operator=(const GLYPH_PROFILE_CACHE&) = delete;
  const MEASURED_SIDES* Find(const GLYPH* glyph, int32_t master) const;
  const MEASURED_SIDES* Store(const GLYPH* glyph, int32_t master, MEASURED_SIDES sides);
  void Forget(const GLYPH* glyph);
  void Clear();
  int32_t Count() const;

 private:
  struct TABLE;
  std::unique_ptr<TABLE> table_;
};
