// The visual hinting commands that run: one class per command code, each
// with its code's parameters (see TTH_COMMAND). What each does to the
// interpreter's points is in tth_commands.cpp.
#pragma once

#include <cstdint>

#include "model/glyph/glyph_program.h"

// Derived commands call CheckStemX or CheckStemY from CheckParameters. The shared check compares
// against base_vstems or base_hstems, the unscaled widths, and not the per-size lists. It also
// sets the claim to -1 when the stem index is past the list, when either point is invalid, or when
// ppm is 0 or less. The measured length is the scaled outline difference times upm / ppm, which is
// font units times 64, so it is compared with the stem width times 64.
class TTH_BASIC_COMMAND : public TTH_COMMAND {
 public:
  // A stem claim (the third parameter, when 0 or more) becomes -1 when the
  // link's unhinted length in font units differs from the stem's width by
  // more than the smaller of the two, or is 0.
  virtual void CheckStemX(TTH_INTERPRETER& interpreter);
  virtual void CheckStemY(TTH_INTERPRETER& interpreter);
};

// Shapes shared by the x and y twins.
class TTH_ALIGN_ZONE_COMMAND : public TTH_BASIC_COMMAND {
 public:
  // params[0] is the point and params[1] is the zone index. Code 1 reads the top zones and code 2
  // the bottom zones. Only y changes, and a zone index out of range only rounds the point to the
  // grid.
  void Apply(TTH_INTERPRETER& interpreter) override;
  int32_t IsMovedPoint(int32_t point) const override { return params[0] == point; }
  int32_t IsHorizontal() const override { return 0; }
  int32_t IsVertical() const override { return 1; }
  // Only the point index in params[0] moves; the zone index is not a point and stays as it is.
  void ShiftPoints(int32_t delta) override;
};

// params hold base, moved, stem and rounding. A stem of -2 means a link of at least a pixel, and
// -1 means no stem.
class TTH_SINGLE_LINK_COMMAND : public TTH_BASIC_COMMAND {
 public:
  void Apply(TTH_INTERPRETER& interpreter) override;
  // Runs the stem check first, then turns -2 into -1 when the points' scaled distance is at most
  // 2, which is 1/32 pixel in 26.6 units.
  void CheckParameters(TTH_INTERPRETER& interpreter) override;
  int32_t IsReferencePoint(int32_t point) const override { return params[0] == point; }
  int32_t IsMovedPoint(int32_t point) const override { return params[1] == point; }
  int32_t IsHorizontal() const override { return code == 3; }
  int32_t IsVertical() const override { return code != 3; }
  // Shifts params[0] and params[1] only; the stem and rounding values are not point indices.
  void ShiftPoints(int32_t delta) override;
};

// Both points are rounded to the grid. The point that rounding moved less stays put; on a tie the
// point with the smaller coordinate stays. The other point is then placed at the link length,
// which is at least 64 when no stem applies.
class TTH_DOUBLE_LINK_COMMAND : public TTH_BASIC_COMMAND {
 public:
  void Apply(TTH_INTERPRETER& interpreter) override;
  void CheckParameters(TTH_INTERPRETER& interpreter) override;
  // Both points count as moved, since Apply may reposition either of them.
  int32_t IsMovedPoint(int32_t point) const override {
    return params[0] == point || params[1] == point;
  }
  int32_t IsHorizontal() const override { return code == 5; }
  int32_t IsVertical() const override { return code != 5; }
  void ShiftPoints(int32_t delta) override;
};

class TTH_ALIGN_COMMAND : public TTH_BASIC_COMMAND {
 public:
  void Apply(TTH_INTERPRETER& interpreter) override;
  int32_t IsMovedPoint(int32_t point) const override { return params[0] == point; }
  int32_t IsHorizontal() const override { return code == 7; }
  int32_t IsVertical() const override { return code != 7; }
  void ShiftPoints(int32_t delta) override;
};

// params hold the moved point, ref1, ref2 and rounding. ShiftPoints shifts all three point
// indices.
class TTH_INTERPOLATE_COMMAND : public TTH_BASIC_COMMAND {
 public:
  void Apply(TTH_INTERPRETER& interpreter) override;
  int32_t IsReferencePoint(int32_t point) const override {
    return params[1] == point || params[2] == point;
  }
  int32_t IsMovedPoint(int32_t point) const override { return params[0] == point; }
  int32_t IsHorizontal() const override { return code == 13; }
  int32_t IsVertical() const override { return code != 13; }
  void ShiftPoints(int32_t delta) override;
};

// params hold the point, the shift, and the first and last ppm. Apply does nothing outside that
// range or when the shift adds up to no movement. Only the middle deltas (codes 20 and 21) mark
// the point touched.
class TTH_DELTA_COMMAND : public TTH_BASIC_COMMAND {
 public:
  void Apply(TTH_INTERPRETER& interpreter) override;
  // Codes 20 and 22 move x; codes 21 and 23 move y.
  int32_t IsHorizontal() const override { return code == 20 || code == 22; }
  int32_t IsVertical() const override { return !IsHorizontal(); }
  void ShiftPoints(int32_t delta) override;
};

// The first Init argument is the code that NewCommand switches on and that Apply tests. The second
// argument equals the number of params the class reads.
class TTH_COMMAND_ALIGNTOP : public TTH_ALIGN_ZONE_COMMAND {
 public:
  TTH_COMMAND_ALIGNTOP() { Init(1, 2); }
};
class TTH_COMMAND_ALIGNBOTTOM : public TTH_ALIGN_ZONE_COMMAND {
 public:
  TTH_COMMAND_ALIGNBOTTOM() { Init(2, 2); }
};
class TTH_COMMAND_SINGLELINKH : public TTH_SINGLE_LINK_COMMAND {
 public:
  TTH_COMMAND_SINGLELINKH() { Init(3, 4); }
  // The arguments fill params in the order that Apply reads them.
  TTH_COMMAND_SINGLELINKH(int32_t base, int32_t moved, int32_t stem, int32_t rounding) {
    Init(3, 4);
    params[0] = base, params[1] = moved, params[2] = stem, params[3] = rounding;
  }
};
class TTH_COMMAND_SINGLELINKV : public TTH_SINGLE_LINK_COMMAND {
 public:
  TTH_COMMAND_SINGLELINKV() { Init(4, 4); }
  TTH_COMMAND_SINGLELINKV(int32_t base, int32_t moved, int32_t stem, int32_t rounding) {
    Init(4, 4);
    params[0] = base, params[1] = moved, params[2] = stem, params[3] = rounding;
  }
};
class TTH_COMMAND_DOUBLELINKH : public TTH_DOUBLE_LINK_COMMAND {
 public:
  TTH_COMMAND_DOUBLELINKH() { Init(5, 3); }
  TTH_COMMAND_DOUBLELINKH(int32_t first, int32_t second, int32_t stem) {
    Init(5, 3);
    params[0] = first, params[1] = second, params[2] = stem;
  }
};
class TTH_COMMAND_DOUBLELINKV : public TTH_DOUBLE_LINK_COMMAND {
 public:
  TTH_COMMAND_DOUBLELINKV() { Init(6, 3); }
  TTH_COMMAND_DOUBLELINKV(int32_t first, int32_t second, int32_t stem) {
    Init(6, 3);
    params[0] = first, params[1] = second, params[2] = stem;
  }
};
class TTH_COMMAND_ALIGNH : public TTH_ALIGN_COMMAND {
 public:
  TTH_COMMAND_ALIGNH() { Init(7, 2); }
  TTH_COMMAND_ALIGNH(int32_t point, int32_t rounding) {
    Init(7, 2);
    params[0] = point, params[1] = rounding;
  }
};
class TTH_COMMAND_ALIGNV : public TTH_ALIGN_COMMAND {
 public:
  TTH_COMMAND_ALIGNV() { Init(8, 2); }
  TTH_COMMAND_ALIGNV(int32_t point, int32_t rounding) {
    Init(8, 2);
    params[0] = point, params[1] = rounding;
  }
};
class TTH_COMMAND_INTERPOLATEH : public TTH_INTERPOLATE_COMMAND {
 public:
  TTH_COMMAND_INTERPOLATEH() { Init(13, 4); }
  TTH_COMMAND_INTERPOLATEH(int32_t point, int32_t ref1, int32_t ref2, int32_t rounding) {
    Init(13, 4);
    params[0] = point, params[1] = ref1, params[2] = ref2, params[3] = rounding;
  }
};
class TTH_COMMAND_INTERPOLATEV : public TTH_INTERPOLATE_COMMAND {
 public:
  TTH_COMMAND_INTERPOLATEV() { Init(14, 4); }
  TTH_COMMAND_INTERPOLATEV(int32_t point, int32_t ref1, int32_t ref2, int32_t rounding) {
    Init(14, 4);
    params[0] = point, params[1] = ref1, params[2] = ref2, params[3] = rounding;
  }
};
class TTH_COMMAND_MIDDLEDELTAH : public TTH_DELTA_COMMAND {
 public:
  TTH_COMMAND_MIDDLEDELTAH() { Init(20, 4); }
  TTH_COMMAND_MIDDLEDELTAH(int32_t point, int32_t shift, int32_t first, int32_t last) {
    Init(20, 4);
    params[0] = point, params[1] = shift, params[2] = first, params[3] = last;
  }
};
class TTH_COMMAND_MIDDLEDELTAV : public TTH_DELTA_COMMAND {
 public:
  TTH_COMMAND_MIDDLEDELTAV() { Init(21, 4); }
};
class TTH_COMMAND_FINALDELTAH : public TTH_DELTA_COMMAND {
 public:
  TTH_COMMAND_FINALDELTAH() { Init(22, 4); }
};
class TTH_COMMAND_FINALDELTAV : public TTH_DELTA_COMMAND {
 public:
  TTH_COMMAND_FINALDELTAV() { Init(23, 4); }
};

