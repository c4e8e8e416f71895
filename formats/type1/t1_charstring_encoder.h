// Type 1 charstrings from glyphs of the font model, for the font program
// writer: the number encoding, the frame (side bearing and width, path,
// endchar or seac), moves, lines and curves in their shortest operators,
// closepath, and flex through the standard Subrs 0 to 2. This is the
// instance builder: one set of coordinates, a one-master font's or the
// blend of a multiple-master font at a weight vector.
//
// The buffer grows as needed; a charstring longer than the format's
// 65,535 bytes is refused (the builder answers false), never cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ENCODING;
class FONT;
class GLYPH;
class WEIGHTVECTOR;

// Builder options.
constexpr uint32_t kT1SkipMarkedContours = 0x20;  // contours marked open are left out
constexpr uint32_t kT1WriteFlex = 0x400;          // flat curve pairs become flex

class T1CHARSTRING {
 public:
  // The longest charstring the format holds.
  static constexpr size_t kMaxBytes = 65535;

  void PutByte(int32_t value) { bytes.push_back(uint8_t(value)); }
  // The published encoding: one byte for -107..107, two for -1131..1131,
  // else 255 and four bytes, followed by "1 div" (140 12 12) when the value
  // lies outside -32000..32000.
  void PutNumber(int32_t value);
  // The first n characters of "123456789" (the lenIV bytes).
  void PutLenIV(int32_t n);
  void Reset() { bytes.clear(); }
  const std::vector<uint8_t>& Bytes() const { return bytes; }
  // The bytes encrypted with the charstring key 4330.
  std::vector<uint8_t> Encrypted() const;

 private:
  std::vector<uint8_t> bytes;
};

// The charstring of a glyph (lenIV 4, not encrypted) into out: master 0, or
// the blend at weights when weights is given. blueShift bounds the depth of
// a flex (kT1WriteFlex). A glyph without outline but with two components
// is written as seac, the parts' codes taken from standard (the standard
// encoding). False when the charstring would pass 65,535 bytes.
bool BuildInstanceCharString(const FONT* font, const GLYPH* glyph, const WEIGHTVECTOR* weights, uint32_t flags,
                             int32_t blueShift, const ENCODING& standard, T1CHARSTRING& out);
