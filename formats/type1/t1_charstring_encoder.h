// Type 1 charstrings from glyphs of the font model, for the font program
// writer: the number encoding, the frame (side bearing and width, path,
// endchar or seac), moves, lines and curves in their shortest operators,
// closepath, flex through the standard Subrs 0 to 2, and the glyph's
// stems: a hint prologue after hsbw and one Subr per later hint set, called
// through Subr 4 where the replacement table starts it. This is the
// instance builder: one set of coordinates, a one-master font's or the
// blend of a multiple-master font at a weight vector.
//
// The buffer grows as needed; a charstring longer than the format's
// 65,535 bytes is refused (the builder answers false), never cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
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
  // Hands the bytes over, leaving the buffer empty.
  std::vector<uint8_t> TakeBytes() { return std::move(bytes); }
  // The bytes encrypted with the charstring key 4330.
  std::vector<uint8_t> Encrypted() const;

 private:
  std::vector<uint8_t> bytes;
};

// Status bits of a glyph that allow its three stems of a direction to be
// written as one hstem3 or vstem3 (set in a new glyph).
constexpr uint32_t kT1AllowHstem3 = 0x40000000u;
constexpr uint32_t kT1AllowVstem3 = 0x80000000u;

// One stem of one master: position and width as the charstring gives them.
struct T1_STEM {
  int32_t position = 0;
  int32_t width = 0;
};

// A one-master glyph's stems: its hints, then its links turned into stems,
// so that a replacement record's index (hints first, then links) names its
// stem. A negative width becomes positive from the far edge, except the
// ghost widths -20 and -21 of horizontal stems. As many as the glyph has.
void CollectStems(const GLYPH& glyph, std::vector<T1_STEM>& horizontal, std::vector<T1_STEM>& vertical);

// The stem operators of one hint set, positions as the font gives them
// (vertical ones written less sbx): the horizontal stems, then the
// vertical ones; three stems of a direction that the glyph allows and that
// stand evenly (equal outer widths, the middle centre halfway) become one
// hstem3 or vstem3. When only vstem3 applies it goes first.
void PutStemSet(T1CHARSTRING& out, const std::vector<T1_STEM>& horizontal, const std::vector<T1_STEM>& vertical,
                int32_t sbx, bool allowHstem3, bool allowVstem3);

// The hint Subrs of a font program being built: the bytes of each (lenIV
// bytes, stems, return; not encrypted), numbered from firstNumber.
struct T1_HINT_SUBRS {
  int32_t firstNumber = 5;
  std::vector<std::vector<uint8_t>> subrs;
};

// The charstring of a glyph (lenIV 4, not encrypted) into out: master 0, or
// the blend at weights when weights is given. blueShift bounds the depth of
// a flex (kT1WriteFlex). A glyph without outline but with two components
// is written as seac, the parts' codes taken from standard (the standard
// encoding). With hintSubrs, the glyph's stems are written too: without a
// replacement table all of them after hsbw; with one, the first set after
// hsbw and every later set as a new Subr appended to hintSubrs, called where
// its replacement point lies (before the node of its index, or before the
// closepath of the contour ending at node -index). False when the
// charstring would pass 65,535 bytes.
bool BuildInstanceCharString(const FONT* font, const GLYPH* glyph, const WEIGHTVECTOR* weights, uint32_t flags,
                             int32_t blueShift, const ENCODING& standard, T1CHARSTRING& out,
                             T1_HINT_SUBRS* hintSubrs = nullptr);

// The number of blend Subrs (5 on, for 1, 2, 3, 4 and 6 values) a font of
// that many masters has room for on the operand stack: 5 up to 2 masters,
// 4 up to 4, 2 up to 8, else 1.
int32_t BlendSubrCount(int32_t masters);

// The charstring of every master of the glyph at once (the blend builder):
// a value that differs between masters is written as its master-0 value,
// the other masters' differences from it and a call of the blend Subr for
// that many values; operators with implied zeros are used where a
// coordinate difference is zero in every master. Hints and replacement as
// BuildInstanceCharString, with their values blended; no flex. A glyph of
// fewer masters gives its last master to the others. False when the
// charstring would pass 65,535 bytes.
bool BuildBlendCharString(const FONT* font, const GLYPH* glyph, int32_t masters, uint32_t flags,
                          const ENCODING& standard, T1CHARSTRING& out, T1_HINT_SUBRS* hintSubrs = nullptr);
