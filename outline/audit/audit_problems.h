// The problems the font audit reports. Each class only names its title and
// description (string-table ids) and knows its repair; where a problem lies
// is the node and parameter of FA_BASE.
#pragma once

#include <cstdint>

#include "model/glyph/fa_list.h"

// The bits of the option VudoVudez that switch the tests on.
namespace audit_bits {
inline constexpr uint32_t kClosepath = 0x01;
inline constexpr uint32_t kExtrema = 0x02;
inline constexpr uint32_t kWeakExtrema = 0x04;
inline constexpr uint32_t kCollinear = 0x08;
inline constexpr uint32_t kCuspLoop = 0x10;
inline constexpr uint32_t kAxisDirection = 0x20;
inline constexpr uint32_t kEmpty = 0x40;
inline constexpr uint32_t kFlatCurve = 0x80;
inline constexpr uint32_t kInflection = 0x100;
inline constexpr uint32_t kNotSmooth = 0x200;
inline constexpr uint32_t kNotClosed = 0x4000;
inline constexpr uint32_t kTooShort = 0x8000;
inline constexpr uint32_t kMastersProportional = 0x10000;
}  // namespace audit_bits

class FA_STRAIGHTCURVE : public FA_BASE {
 public:
  FA_STRAIGHTCURVE() {
    title = 45000;
    text = 45001;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

// An empty segment; the move and line kinds repair the same way.
class FA_C_DUMMY : public FA_BASE {
 public:
  FA_C_DUMMY() : FA_C_DUMMY(45002, 45003) {}
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;

 protected:
  FA_C_DUMMY(int32_t titleId, int32_t textId) {
    title = titleId;
    text = textId;
  }
};

class FA_M_DUMMY : public FA_C_DUMMY {
 public:
  FA_M_DUMMY() : FA_C_DUMMY(45004, 45005) {}
};

class FA_L_DUMMY : public FA_C_DUMMY {
 public:
  FA_L_DUMMY() : FA_C_DUMMY(45006, 45007) {}
};

class FA_CLOSEPATH : public FA_BASE {
 public:
  FA_CLOSEPATH() {
    title = 45008;
    text = 45009;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

class FA_TWO_VECTORS : public FA_BASE {
 public:
  FA_TWO_VECTORS() {
    title = 45010;
    text = 45011;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

class FA_TOO_SHORT : public FA_BASE {
 public:
  FA_TOO_SHORT() {
    title = 45034;
    text = 45035;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

// A nearly vertical line: its end takes the x of its start.
class FA_VECTOR_DIRECTION_V : public FA_BASE {
 public:
  FA_VECTOR_DIRECTION_V() {
    title = 45012;
    text = 45013;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

// A nearly horizontal line: its end takes the y of its start.
class FA_VECTOR_DIRECTION_H : public FA_BASE {
 public:
  FA_VECTOR_DIRECTION_H() {
    title = 45014;
    text = 45015;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

// Problems inside a curve; each repair puts a node at t.
class FA_2INFLECTIONS : public FA_BASE {
 public:
  FA_2INFLECTIONS() : FA_2INFLECTIONS(45017, 45016) {}
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;

 protected:
  FA_2INFLECTIONS(int32_t titleId, int32_t textId) {
    title = titleId;
    text = textId;
  }
};

class FA_WEAK_INFLECTION : public FA_2INFLECTIONS {
 public:
  FA_WEAK_INFLECTION() : FA_2INFLECTIONS(45019, 45018) {}
};

class FA_CUSP : public FA_2INFLECTIONS {
 public:
  FA_CUSP() : FA_2INFLECTIONS(45021, 45020) {}
};

class FA_LOOP : public FA_2INFLECTIONS {
 public:
  FA_LOOP() : FA_2INFLECTIONS(45023, 45022) {}
};

class FA_EXTREMA : public FA_2INFLECTIONS {
 public:
  FA_EXTREMA() : FA_2INFLECTIONS(45024, 45025) {}
};

class FA_WEAKEXTREMA : public FA_2INFLECTIONS {
 public:
  FA_WEAKEXTREMA() : FA_2INFLECTIONS(45026, 45027) {}
};

// A join that turns by less than about 3 degrees.
class FA_NOT_SMOOTH : public FA_BASE {
 public:
  FA_NOT_SMOOTH() {
    title = 45031;
    text = 45030;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

// An open contour whose ends meet; its node is the move node.
class FA_NOT_CLOSED : public FA_BASE {
 public:
  FA_NOT_CLOSED() {
    title = 45033;
    text = 45032;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

// A closing vector no longer than the shortest length.
class FA_TOO_SHORTCLOSEPATH : public FA_BASE {
 public:
  FA_TOO_SHORTCLOSEPATH() {
    title = 45036;
    text = 45037;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};

// Only reported: nothing in one master's outline mends it.
class FA_MM_NOTPROPORTIONAL : public FA_BASE {
 public:
  FA_MM_NOTPROPORTIONAL() {
    title = 45038;
    text = 45039;
  }
  int32_t Repair(VIEWPORT* view, GLYPH* outline) override;
};
