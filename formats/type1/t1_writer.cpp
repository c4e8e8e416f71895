// The Type 1 font program writer (see t1_writer.h).
#include "formats/type1/t1_writer.h"

#include "formats/type1/t1_autohint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <unordered_set>

#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/ps_hinting.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/hints/zone.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "platform/core/file_helpers.h"

#include "formats/type1/t1_flex_othersubrs.inc"

namespace {

// Texts of the problems a write reports.
constexpr int32_t kTextCharStringTooLong = 64200;
// Problem stores these ids together with the glyph key, or with the first bytes of the text, that
// caused the problem.
constexpr int32_t kTextDuplicateKey = 64201;
constexpr int32_t kTextTextTooLong = 64202;

// The longest text the format's readers take in one piece.
constexpr size_t kMaxText = 65534;

// These lines are written as PostScript comment lines just before /OtherSubrs, by both OtherSubrs
// and BlendOtherSubrs.
constexpr const char* kCopyrightLines[] = {
    "% Copyright (c) 1987-1990 Adobe Systems Incorporated",
    "% All Rights Reserved",
    "% This code to be used for hint replacement only",
};

// Each line is written as it stands, followed by a CR. The procedure becomes entry 3 of the
// OtherSubrs array, after the three empty procedures written before it.
constexpr const char* kHintReplacementOtherSubr[] = {
    "{",
    "systemdict /internaldict known not",
    "{ pop 3 }",
    "{ 1183615869 systemdict /internaldict get exec",
    "dup /startlock known",
    "{ /startlock get exec }",
    "{ dup /strtlck known",
    "{ /strtlck get exec }",
    "{ pop 3 }",
    "ifelse }",
    "ifelse }",
    "ifelse",
    "} executeonly",
};

// The standard Subrs 0 to 4: flex and hint replacement.
const std::vector<uint8_t> kStandardSubrs[5] = {
    {142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11},
    {139, 140, 12, 16, 11},
    {139, 141, 12, 16, 11},
    {11},
    {140, 142, 12, 16, 12, 17, 10, 11},
};

// Lets a null text be measured and copied as empty, as PSString's problem report needs.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }
bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// Folds only A to Z, so other bytes must match exactly. Both strings must end together: "Weight"
// against "Weights" fails on the final comparison of '\0' with 's'.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; a++, b++) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

// Returns an encrypted copy, starting from the charstring key 4330 that the reader's
// DecryptCharString also starts from. Each cipher byte feeds the next key, so a block must be
// encrypted whole and in order.
std::vector<uint8_t> Encrypt(std::vector<uint8_t> bytes) {
  uint16_t r = 4330;
  for (uint8_t& b : bytes) {
    const uint8_t cipher = uint8_t(b ^ (r >> 8));
    r = uint16_t((uint32_t(cipher) + r) * 52845u + 22719u);
    b = cipher;
  }
  return bytes;
}

// Encrypts in place with the charstring key.
void EncryptInPlace(std::vector<uint8_t>& bytes) {
  uint16_t r = 4330;
  for (uint8_t& b : bytes) {
    const uint8_t cipher = uint8_t(b ^ (r >> 8));
    // The key advances with the cipher byte, not the plain byte, which is what lets the reader
    // undo the cipher one byte at a time.
    r = uint16_t((uint32_t(cipher) + r) * 52845u + 22719u);
    b = cipher;
  }
}

// Sorts the first count values; an array is never shorter than its count.
void SortValues(int32_t* values, int32_t count, int32_t capacity) {
  // A negative count sorts nothing, and a count above capacity sorts only the capacity. For
  // example, count 15 on a 12-slot array sorts 12 values.
  std::sort(values, values + std::clamp(count, 0, capacity));
}

}  // namespace

// Stops at the first blank, delimiter or quote and at 255 bytes, so the key reads as one name
// after '/'. "A B" gives "A", and a name starting with '/' gives an empty key, which the callers
// skip.
std::string Type1GlyphKey(const char* name) {
  std::string key;
  if (name == nullptr) return key;
  static const char kEnds[] = " \t\n\r,;![]{}'\"<>?/`";
  for (size_t i = 0; name[i] != '\0' && i < 255; i++) {
    if (std::strchr(kEnds, name[i]) != nullptr) break;
    key += name[i];
  }
  return key;
}

// Bytes below 32 and from 129 up become three octal digits. For example, 169 gives \251 from
// 169>>6 = 2, (169>>3)&7 = 5 and 169&7 = 1. Parentheses and backslash get a backslash so the
// literal stays balanced.
std::string EscapePSString(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; p++) {
    const uint8_t c = uint8_t(*p);
    if (c < 32 || c >= 129) {
      const char digits[5] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
      out += digits;
    } else if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += char(c);
    } else {
      out += char(c);
    }
  }
  return out;
}

// What one write works on: the options, the instance, the hinting copy and
// the glyphs as they will be written.
struct T1ESTREAM::WORK {
  FONT* font = nullptr;
  uint32_t flags = 0;
  WEIGHTVECTOR weights;
  int32_t masters = 1;
  // Holds the font's hinting sets with per-master boxes, sorted zones and compacted stem snaps,
  // all filled in by WriteProgram. The font's own sets are left untouched.
  std::unique_ptr<PS_HINTING_SET> copy = std::make_unique<PS_HINTING_SET>();
  int32_t snapH = 0, snapV = 0;  // compacted stem-snap counts
  // The copy interpolated at the weights, or master 0 alone when there is one master. Private and
  // the plain FontBBox are written from it.
  PS_HINTING instance;
  // PrivateText takes StdHW and StdVW from here, which means the first stem snap in the font's
  // stored order rather than in sorted order.
  PS_HINTING ownInstance;  // the font's own record at the instance (unsorted)
  // Set to StandardEncoding. Seac checks, preview keys and the sort by code all look names up in
  // it.
  ENCODING standard;
  std::vector<int32_t> list;  // glyph indexes to write
  // Indexed by glyph index: the font's own glyph, or its prepared copy kept alive in owned. The
  // slot is null for glyphs outside list.
  std::vector<GLYPH*> glyphs;
  std::vector<std::unique_ptr<GLYPH>> owned;
  // Filled by the charstring builders. Its firstNumber is set to follow the standard and blend
  // Subrs before CharStrings runs.
  T1_HINT_SUBRS hintSubrs;
  std::vector<std::vector<uint8_t>> charStrings;  // plain, in CharStrings order
  std::vector<std::string> keys;
  // When set, the CharStrings dictionary size is one larger than the list.
  bool addedNotdef = false;
  bool program = false;  // a multiple-master program: every master
  // The number of Subrs after the standard five that pass blend values to OtherSubrs 14 and up. It
  // is zero for anything that is not a program.
  int32_t blendSubrs = 0;
  // A multiple-master font written as a single instance at the weights.
  bool isInstance() const { return masters > 1 && !program; }
};

T1ESTREAM::T1ESTREAM(bool pfa) : pfa(pfa) {}

T1ESTREAM::~T1ESTREAM() = default;

// ---- The low-level write ----

void T1ESTREAM::Emit(const uint8_t* bytes, size_t n) {
  if (!eexec) {
    file.insert(file.end(), bytes, bytes + n);
    return;
  }
  // Room for the whole piece at once: two digits a byte and a CR a line.
  const size_t at = file.size();
  // Reserves room for the worst case. PFA needs two hex digits per byte plus a CR every 36 bytes,
  // and n/36 + 1 CRs suffice even when hexColumn starts part way. For example, n = 72 reserves 147
  // bytes. The final resize trims what was not used.
  file.resize(at + (pfa ? 2 * n + n / 36 + 1 : n));
  uint8_t* out = file.data() + at;
  // The running key lives in eexecKey between calls, so pieces emitted one after another form one
  // continuous eexec stream.
  uint16_t r = eexecKey;
  for (size_t i = 0; i < n; i++) {
    const uint8_t c = uint8_t(bytes[i] ^ (r >> 8));
    r = uint16_t((uint32_t(c) + r) * 52845u + 22719u);
    if (!pfa) {
      *out++ = c;
      continue;
    }
    static const char kHex[] = "0123456789abcdef";
    *out++ = uint8_t(kHex[c >> 4]);
    *out++ = uint8_t(kHex[c & 15]);
    // A line break after every 36 cipher bytes (72 hex digits), counted across calls.
    if (++hexColumn == 36) {
      *out++ = '\r';
      hexColumn = 0;
    }
  }
  eexecKey = r;
  file.resize(size_t(out - file.data()));
}

void T1ESTREAM::Put(std::string_view text) {
  // Once a problem has set the error, all further text is dropped.
  if (error != kT1WriteOk) return;
  // Target 1 collects the clear text and target 2 the Private text. Both wait in strings until
  // Flush; any other target writes straight to the file.
  if (target == 1) {
    clearText += text;
  } else if (target == 2) {
    privateText += text;
  } else {
    Emit(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
}

// Every line the writer makes ends with a bare CR.
void T1ESTREAM::EndLine() { Put("\r"); }

void T1ESTREAM::Word(std::string_view text, bool endOfLine) {
  Put(text);
  Put(endOfLine ? "\r" : " ");
}

void T1ESTREAM::Int(int32_t value, bool endOfLine) {
  char buffer[16];
  // Sixteen bytes hold any int32 with its sign, which takes at most 11 characters.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  Word(std::string_view(buffer, size_t(r.ptr - buffer)), endOfLine);
}

// An integral value as an integer, any other as printf's %.<precision>g
// ('g') or %.<precision>f ('f') would write it in the C locale.
void T1ESTREAM::Real(double value, char format, int precision, bool endOfLine) {
  // Integral values within int32 are written as integers, so 2.0 becomes "2". Only other values
  // take the format and precision.
  if (value == std::floor(value) && std::fabs(value) < 2147483647.0) {
    Int(int32_t(value), endOfLine);
    return;
  }
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                               format == 'f' ? std::chars_format::fixed : std::chars_format::general, precision);
  // If the conversion fails, the word is empty and only the separator is written.
  Word(std::string_view(buffer, r.ec == std::errc() ? size_t(r.ptr - buffer) : 0), endOfLine);
}

void T1ESTREAM::Bool(bool value, bool endOfLine) { Word(value ? "true" : "false", endOfLine); }

void T1ESTREAM::PSString(const char* text) {
  const std::string escaped = EscapePSString(text);
  // Too long a text is not written at all. Instead a problem names its first 32 plain bytes.
  if (escaped.size() > kMaxText) {
    Problem(kT1WriteTooLong, kTextTextTooLong, std::string(OrEmpty(text), std::min<size_t>(32, std::strlen(OrEmpty(text)))));
    return;
  }
  Put("(");
  Put(escaped);
  Put(") readonly def\r");
}

void T1ESTREAM::IntArray(const int32_t* values, int32_t count, int32_t low, int32_t high) {
  Put("[ ");
  // Each value is clamped into [low, high]. For example, {-5000, 20} with ±4000 gives "[ -4000 20
  // ]".
  for (int32_t i = 0; i < count; i++) Int(std::clamp(values[i], low, high));
  Put("]");
}

void T1ESTREAM::Problem(int32_t code, int32_t textId, const std::string& name) {
  problems.push_back({textId, name});
  // Every problem is listed, but error keeps the code of the first one.
  if (error == kT1WriteOk) error = code;
}

// ---- PFB framing ----

void T1ESTREAM::BeginSegment(uint8_t type) {
  if (pfa) return;
  // A PFB segment header is 0x80, the type (1 for text, 2 for binary) and a four-byte
  // little-endian length, which EndSegment fills in afterwards. segmentStart points at that length
  // field.
  const uint8_t header[6] = {0x80, type, 0, 0, 0, 0};
  file.insert(file.end(), header, header + 6);
  segmentStart = file.size() - 4;
}

void T1ESTREAM::EndSegment() {
  if (pfa) return;
  // The length counts the bytes after the six-byte header. A header at offset 0 followed by 100
  // bytes gives size 106 and length 106 - 2 - 4 = 100.
  const uint32_t length = uint32_t(file.size() - segmentStart - 4);
  for (int32_t k = 0; k < 4; k++) file[segmentStart + size_t(k)] = uint8_t(length >> (8 * k));
}

// ---- The clear text ----

void T1ESTREAM::ClearText(WORK& w) {
  // Writes the unencrypted part into clearText: the header comments, FontInfo, encoding, matrix
  // and box. A program also gets its Blend dictionary and design-vector procedures. The part ends
  // with currentfile eexec.
  FONT& font = *w.font;
  const FONT_INFO& info = font.info;
  const uint32_t flags = w.flags;
  const bool compatible = (flags & kT1Compatible) != 0;
  const bool preview = (flags & kT1Preview) != 0;
  const WEIGHTVECTOR& weights = w.weights;

  std::string fontName = HasText(info.font_name) ? info.font_name : "Untitled";
  // An instance gets a name made from its weights, unless it is a preview or kT1KeepMasterNames is
  // set.
  if (w.isInstance() && !(flags & (kT1Preview | kT1KeepMasterNames))) {
    char made[512];
    font.design_space->MakeInstanceName(made, sizeof made, fontName.c_str(), weights, "_");
    fontName = made;
  }
  Put("%!PS-AdobeFont-1.0: ");
  Put(fontName);
  Put(" ");
  Put(compatible || !HasText(info.version) ? "001.000" : info.version);
  EndLine();
  std::string date = creationDate;
  // Without a set date, the current UTC time is formatted by asctime_r.
  if (date.empty()) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64] = {};
    asctime_r(&utc, text);
    date = text;
  }
  Put("%%CreationDate: ");
  Put(date.substr(0, 256));
  EndLine();
  Put("%%VMusage: 120000 150000");
  EndLine();
  Word(w.program ? "17 dict begin" : "11 dict begin", true);
  Word("/FontInfo 15 dict dup begin", true);
  Word("/version");
  PSString(compatible || !HasText(info.version) ? "001.001" : info.version);
  if (HasText(info.notice) && !preview) {
    Word("/Copyright");
    PSString((flags & kT1TrademarkAsCopyright) && HasText(info.trademark) ? info.trademark : info.notice);
  }
  if (HasText(info.copyright) && !preview) {
    Word("/Notice");
    PSString(info.copyright);
  }
  // The family falls back to the preferred family, then to "Untitled", and is cut to 511 bytes.
  std::string family = HasText(info.family_name) ? info.family_name
                       : HasText(info.pref_family_name) ? info.pref_family_name
                                                        : "Untitled";
  family.resize(std::min<size_t>(family.size(), 511));
  if (!preview) {
    std::string full = HasText(info.full_name) ? info.full_name : family;
    if (w.isInstance() && !(flags & kT1KeepMasterNames) && HasText(info.full_name)) {
      char made[512];
      font.design_space->MakeInstanceName(made, sizeof made, info.full_name, weights, " ");
      full = made;
    }
    Word("/FullName");
    PSString(full.c_str());
  }
  Word("/FamilyName");
  PSString(family.c_str());
  Word("/ItalicAngle");
  // Two decimals, so -12.5 is written as -12.50.
  Real(info.italic_angle, 'f', 2);
  Word("def", true);
  Word("/isFixedPitch");
  Bool(info.is_fixed_pitch != 0);
  Word("def", true);
  Word("/UnderlinePosition");
  Int(std::clamp<int32_t>(info.underline_position, -2000, 2000));
  Word("def", true);
  Word("/UnderlineThickness");
  Int(std::clamp<int32_t>(info.underline_thickness, -2000, 2000));
  Word("def", true);
  if (flags & kT1WriteFSType) {
    Word("/FSType");
    Int(std::clamp<int32_t>(font.ttinfo.os2_fs_type, 0, 64));
    Word("def", true);
  }
  Word("/Weight");
  if (w.program) {
    // A program's weight is "All" whenever it has a weight axis.
    PSString(font.design_space->FindAxis("weight") >= 0 ? "All" : HasText(info.weight) ? info.weight : "Roman");
    BlendClearText(w);
  } else if (!HasText(info.weight) || EqualNoCase(info.weight, "all")) {
    // With no weight, or with "all", the name is chosen by ForceBold at the weights.
    PSString(font.hinting_sets.ForceBold(weights) ? "Bold" : "Roman");
  } else {
    PSString(info.weight);
  }
  Word("end readonly def", true);
  if (w.program) {
    Put("/WeightVector [");
    for (int32_t k = 0; k < w.masters; k++) Real(weights.x[k], 'f', 4);
    Word("] def", true);
  }
  Word("/FontName");
  Word("/" + fontName);
  Word("def", true);
  Encoding(w);
  Word("/PaintType 0 def", true);
  Word("/FontType 1 def", true);
  if (w.program) {
    // The blend of one value: master 0's plus each difference times its weight.
    Word("/$Blend {");
    // For two masters and weight 0.25, the body is "0.2500 mul add". With more masters, weights 1
    // to m-1 each multiply one value and all the products are added beneath; master 0's weight is
    // never used.
    if (w.masters == 2) {
      Real(weights.x[1], 'f', 4);
      Put("mul add");
    } else {
      Real(weights.x[1], 'f', 4);
      Word("mul exch");
      for (int32_t k = 2; k <= w.masters - 2; k++) {
        Real(weights.x[k], 'f', 4);
        Word("mul add exch");
      }
      Real(weights.x[w.masters - 1], 'f', 4);
      Put("mul add add");
    }
    Word("} bind def", true);
  }
  // Seven significant digits, or ten with kT1LongMatrix. With upm 1000 the scale is written as
  // 0.001.
  const int precision = (flags & kT1LongMatrix) ? 10 : 7;
  const double em = info.upm > 0 ? double(info.upm) : 1000.0;
  Word("/FontMatrix [");
  Real(1.0 / em, 'g', precision);
  Word("0");
  // The third entry carries the shear tan(slant)/em, and it is 0 when there is no slant.
  Real(info.slant_angle == 0 ? 0.0 : std::tan(info.slant_angle * M_PI / 180.0) / em, 'g', precision);
  Real(1.0 / em, 'g', precision);
  Word("0 0 ] readonly def", true);
  if (info.unique_id > 0 && !preview) {
    Word("/UniqueID");
    Int(info.unique_id);
    Word("def", true);
  }
  if (info.xuid_num > 0) {
    Word("/XUID [");
    // At most 20 XUID values are written.
    for (int32_t i = 0; i < std::min<int32_t>(info.xuid_num, 20); i++) Int(info.xuid[i]);
    Word("] def", true);
  }
  const SHORTRECT& box = w.instance.bbox;
  Put("/FontBBox {");
  // The model's rectangles keep y min in top and y max in bottom.
  Put(std::to_string(box.left) + " " + std::to_string(box.top) + " " + std::to_string(box.right) + " " +
      std::to_string(box.bottom));
  Word("} readonly def", true);
  if (w.program) {
    Word("/Blend 3 dict dup begin", true);
    Put("/FontBBox {");
    // The sides follow the plain FontBBox order. Each side becomes a per-master array clamped to
    // ±4000.
    int16_t SHORTRECT::*const sides[4] = {&SHORTRECT::left, &SHORTRECT::top, &SHORTRECT::right, &SHORTRECT::bottom};
    for (int32_t side = 0; side < 4; side++) {
      Put("{ ");
      for (int32_t k = 0; k < w.masters; k++) Int(std::clamp<int32_t>(w.copy->masters[k].bbox.*sides[side], -4000, 4000));
      Put(side < 3 ? "} " : "}");
    }
    Word("} def", true);
    // Left empty here; BlendPrivateText fills it later through "3 index /Blend get /Private get
    // begin".
    Word("/Private 14 dict def", true);
    Word("end def", true);
    DesignVectorProcedures(w);
  }
  Word("currentdict end", true);
  Word("currentfile eexec", true);
}

// The design space of a multiple-master program, inside FontInfo.
void T1ESTREAM::BlendClearText(WORK& w) {
  const MM_DESIGN_SPACE& space = *w.font->design_space;
  // Writes at most four axes. Positions get three decimals, and each map gets up to ten pairs,
  // with the design value to one decimal and the position to three.
  const int32_t axes = std::clamp(space.axis_count, 0, 4);
  Put("/BlendDesignPositions [");
  for (int32_t k = 0; k < w.masters; k++) {
    Put("[");
    for (int32_t a = 0; a < axes; a++) Real(space.masters[k].coordinates[a], 'f', 3);
    Put("]");
  }
  Word("] def", true);
  Put("/BlendDesignMap [");
  for (int32_t a = 0; a < axes; a++) {
    Put("[");
    for (int32_t i = 0; i < std::clamp(space.map_size[a], 0, 10); i++) {
      Put("[");
      Real(space.design_map[a][i].x, 'f', 1);
      Real(space.design_map[a][i].y, 'f', 3);
      Put("]");
    }
    Put("]");
  }
  Word("] def", true);
  Put("/BlendAxisTypes [");
  for (int32_t a = 0; a < axes; a++) {
    const char* name = space.axes[a] != nullptr ? space.axes[a]->name : "Axis";
    // Axis names that match Weight, Width or OpticalSize without regard to case take that exact
    // spelling. Other names are written as they are, and a missing axis is written as /Axis.
    for (const char* known : {"Weight", "Width", "OpticalSize"})
      if (EqualNoCase(name, known)) name = known;
    Word(std::string("/") + name);
  }
  Word("] def", true);
}

// NormalizeDesignVector (design values to positions through each axis's
// map) and ConvertDesignVector (positions to the weights of the masters).
void T1ESTREAM::DesignVectorProcedures(WORK& w) {
  const MM_DESIGN_SPACE& space = *w.font->design_space;
  const int32_t axes = std::clamp(space.axis_count, 1, 4);
  // Halves round down: 2.5 becomes 2 and 2.6 becomes 3.
  auto round = [](double x) { return int32_t(std::ceil(x - 0.5)); };
  Word("/NormalizeDesignVector {", true);
  for (int32_t a = 0; a < axes; a++) {
    // Each pass rolls the deepest unprocessed value to the top, so the results end up in axis
    // order. With three axes, a0 a1 a2 becomes a1 a2 n0, then a2 n0 n1, then n0 n1 n2.
    if (axes == 2) {
      Word("exch");
    } else if (axes > 2) {
      Int(axes);
      Int(axes - 1);
      Word("roll");
    }
    const int32_t n = std::clamp(space.map_size[a], 2, 10);
    const auto* d = space.design_map[a];
    if (n == 2) {
      Int(round(d[0].x));
      Word("sub");
      Int(round(d[1].x - d[0].x));
      Word("div", true);
      continue;
    }
    // Builds piecewise-linear code: y0 + (v - x0) / ((x1 - x0) / (y1 - y0)). For the map (100,0)
    // (400,0.5) (900,1), v = 700 fails "400 le" and gives (700 - 400) / 1000 + 0.5 = 0.8.
    for (int32_t r = 1; r <= n - 2; r++) {
      Word("dup");
      Int(round(d[r].x));
      Word("le {");
      if (d[r].y == d[r - 1].y) {
        Word("pop");
        Real(d[r].y, 'g', 5);
      } else {
        Int(round(d[r - 1].x));
        Word("sub");
        Real((d[r].x - d[r - 1].x) / (d[r].y - d[r - 1].y), 'g', 5);
        Word("div");
        if (d[r - 1].y != 0) {
          Real(d[r - 1].y, 'g', 5);
          Word("add");
        }
      }
      Word("} {", true);
    }
    if (d[n - 1].y == d[n - 2].y) {
      Word("pop");
      Real(d[n - 1].y, 'g', 5);
    } else {
      Int(round(d[n - 2].x));
      Word("sub");
      Real((d[n - 1].x - d[n - 2].x) / (d[n - 1].y - d[n - 2].y), 'f', 5);
      Word("div");
      if (d[n - 2].y != 0) {
        Real(d[n - 2].y, 'g', 5);
        Word("add");
      }
    }
    Word("} ifelse", true);
    // Closes one nested ifelse for each middle point, n-2 in all.
    for (int32_t r = 3; r <= n - 1; r++) Word("} ifelse", true);
  }
  Word("} bind def", true);
  Word("/ConvertDesignVector {", true);
  if (w.masters == 2) {
    // With two masters, the weights are 1-v and v, swapped to v and 1-v when master 0 sits at
    // coordinate 1.
    Word(space.masters[0].coordinates[0] != 1 ? "dup 1 exch sub exch" : "dup 1 exch sub", true);
  } else {
    for (int32_t k = 0; k < w.masters; k++) {
      for (int32_t a = 0; a < axes; a++) {
        // A master's weight is the product over its axes of the normalized value (where its
        // coordinate is 1) or of one minus that value (for any other coordinate). The product is
        // rolled beneath the axis values, so the weights come out in master order.
        if (space.masters[k].coordinates[a] != 1) {
          Word("1");
          Int(axes);
          Word("index sub");
        } else {
          Int(axes - 1);
          Word("index");
        }
      }
      for (int32_t i = 0; i < axes - 1; i++) Word("mul");
      Int(axes + 1);
      Word("1 roll", true);
    }
    for (int32_t i = 0; i < axes; i++) Word("pop");
  }
  Word("} bind def", true);
}

// The per-master values of Private, in the Blend dictionary's Private.
void T1ESTREAM::BlendPrivateText(WORK& w) {
  const FONT_INFO& info = w.font->info;
  const int32_t m = w.masters;
  Word("/ForceBoldThreshold");
  // ForceBoldThreshold goes into the plain Private, before the Blend's Private is opened.
  Real(w.font->hinting_sets.force_bold_threshold, 'g', 5);
  Word("def", true);
  Word("3 index /Blend get /Private get begin", true);
  const struct {
    const char* key;
    int32_t* (*array)(PS_HINTING&);
    int32_t count;
  } zones[] = {
      {"/BlueValues", [](PS_HINTING& h) { return h.blue_values; }, std::clamp(info.blue_values_num, 0, 14)},
      {"/OtherBlues", [](PS_HINTING& h) { return h.other_blues; }, std::clamp(info.other_blues_num, 0, 10)},
      {"/FamilyBlues", [](PS_HINTING& h) { return h.family_blues; }, std::clamp(info.family_blues_num, 0, 14)},
      {"/FamilyOtherBlues", [](PS_HINTING& h) { return h.family_other_blues; },
       std::clamp(info.family_other_blues_num, 0, 10)},
  };
  // Each zone position becomes an array of one value per master. Two masters with BlueValues
  // -15/-10 then 0/0 give [[ -15 -10 ][ 0 0 ]].
  auto perPosition = [&](int32_t* (*array)(PS_HINTING&), int32_t count, int32_t low, int32_t high) {
    Put("[");
    for (int32_t i = 0; i < count; i++) {
      int32_t values[16];
      for (int32_t k = 0; k < m; k++) values[k] = array(w.copy->masters[k])[i];
      IntArray(values, m, low, high);
    }
    Word("] def", true);
  };
  for (const auto& zone : zones) {
    if (zone.count <= 0) continue;
    Word(zone.key);
    perPosition(zone.array, zone.count, -4000, 4000);
  }
  Put("/BlueScale [");
  for (int32_t k = 0; k < m; k++) Real(w.copy->masters[k].blue_scale, 'g', 15);
  Word("] def", true);
  int32_t values[16];
  Word("/BlueShift");
  for (int32_t k = 0; k < m; k++) values[k] = w.copy->masters[k].blue_shift;
  IntArray(values, m, -4000, 4000);
  Word(" def", true);
  Word("/BlueFuzz");
  for (int32_t k = 0; k < m; k++) values[k] = w.copy->masters[k].blue_fuzz;
  IntArray(values, m, -4000, 4000);
  Word(" def", true);
  Put("/ForceBold [");
  for (int32_t k = 0; k < m; k++) Bool(w.copy->masters[k].force_bold != 0);
  Word("] def", true);
  // Runs horizontal first, so StdHW is written before StdVW.
  for (int32_t horizontal = 1; horizontal >= 0; horizontal--) {
    if ((horizontal ? w.snapH : w.snapV) <= 0) continue;
    Put(horizontal ? "/StdHW [" : "/StdVW [");
    for (int32_t k = 0; k < m; k++)
      values[k] = horizontal ? w.font->hinting_sets.masters[k].stem_snap_h[0] : w.font->hinting_sets.masters[k].stem_snap_v[0];
    IntArray(values, m, -4000, 4000);
    Word("] def", true);
  }
  if (w.snapH > 1) {
    Word("/StemSnapH");
    perPosition([](PS_HINTING& h) { return h.stem_snap_h; }, w.snapH, 0, 2000);
  }
  if (w.snapV > 1) {
    Word("/StemSnapV");
    perPosition([](PS_HINTING& h) { return h.stem_snap_v; }, w.snapV, 0, 2000);
  }
}

// Closes the blend Private; the OtherSubrs of hint replacement and of the
// blends of 1, 2, 3, 4 and 6 values (OtherSubrs 14 to 18).
void T1ESTREAM::BlendOtherSubrs(WORK& w) {
  const int32_t m = w.masters;
  // The OtherSubrs array holds three empty procedures, the replacement procedure at 3, ten empty
  // ones at 4 to 13, then the blends from 14.
  Word("end", true);
  for (const char* line : kCopyrightLines) Word(line, true);
  Word("/OtherSubrs", true);
  Word("[ { } { } { }", true);
  for (const char* line : kHintReplacementOtherSubr) Word(line, true);
  Word("{ } { } { } { } { } { } { } { } { } { }", true);
  Word("{");
  Int(m);
  Word("1 roll $Blend");
  Word("} bind", true);
  // Fewer blends fit as masters grow. With two masters all five are written, with four the 6-value
  // blend is left out, with eight only 14 and 15 remain, and with sixteen only 14.
  if (m < 16) {
    Word("{ exch");
    Int(2 * m);
    Int(1 - m);
    Word("roll $Blend exch");
    Int(m + 1);
    Word("2 roll $Blend } bind", true);
  }
  if (m < 8) {
    Word("{ 3 -1 roll");
    Int(3 * m);
    Int(1 - m);
    Word("roll $Blend 3 -1 roll");
    Int(2 * m + 1);
    Int(1 - m);
    Word("roll $Blend 3 -1 roll");
    Int(m + 2);
    Word("3 roll $Blend } bind", true);
  }
  for (int32_t values : {4, 6}) {
    if ((values == 4 && m >= 8) || (values == 6 && m >= 4)) continue;
    const std::string turn = std::to_string(values) + " -1 roll";
    Word("{ " + turn);
    for (int32_t j = 0; j < values - 1; j++) {
      Int((values - j) * m + j);
      Int(1 - m);
      Word("roll $Blend " + turn);
    }
    Int(m + values - 1);
    Int(values);
    Word("roll $Blend } bind", true);
  }
  Word("] noaccess def", true);
}

// ---- The encoding ----

void T1ESTREAM::Encoding(WORK& w) {
  const FONT& font = *w.font;
  const uint32_t flags = w.flags;
  const uint32_t choice = flags & kT1EncodingChoice;
  bool standard = false;
  // Encoding id 1 is standard unless kT1InvertStandard is set, id 2 always is, and id 4 only is
  // when kT1InvertStandard is set.
  switch (font.encoding_id) {
    case 1: standard = !(flags & kT1InvertStandard); break;
    case 2: standard = true; break;
    case 4: standard = (flags & kT1InvertStandard) != 0; break;
    default: break;
  }
  // Choice 3 or Unicode mode writes by code and is never standard. Choice 1 forces standard and
  // choice 0 forces a custom encoding. Compatible and preview writes then override all of these
  // with standard.
  const bool byCode = choice == 3 || font.IsUnicodeMode();
  if (byCode) {
    standard = false;
  } else if (choice == 1) {
    standard = true;
  } else if (choice == 0) {
    standard = false;
  }
  if (flags & (kT1Compatible | kT1Preview)) standard = true;
  Word("/Encoding");
  if (standard) {
    Word("StandardEncoding def", true);
    return;
  }
  Word("256 array", true);
  // Every slot starts as .notdef, so only codes that reach a glyph need a put.
  Word("0 1 255 {1 index exch /.notdef put } for", true);
  for (int32_t code = 0; code < 256; code++) {
    std::string key;
    if (byCode) {
      const GLYPH* glyph = font.GetGlyph(font.GlyphForCode(code));
      if (glyph == nullptr || glyph->name == nullptr || std::strcmp(glyph->name, ".notdef") == 0) continue;
      key = Type1GlyphKey(glyph->name);
    } else if (font.encoding != nullptr) {
      const char* slot = font.encoding->GetName(code);
      char filler[16];
      if (!HasText(slot)) {
        // An empty slot takes a filler name such as "_0065" for code 65. It is written only if the
        // font has a glyph of that name.
        std::snprintf(filler, sizeof filler, "_%04i", int(code));
        slot = filler;
      }
      int32_t index = -1;
      if (!font.FindGlyph(slot, &index, 0) || index < 0) continue;
      key = Type1GlyphKey(slot);
    }
    if (key.empty()) continue;
    Word("dup");
    Int(code);
    Word("/" + key);
    Word("put", true);
  }
  Word("readonly def", true);
}

// ---- Private ----

void T1ESTREAM::PrivateText(WORK& w) {
  const FONT_INFO& info = w.font->info;
  PS_HINTING& h = w.instance;
  // RD, ND and NP defined here are the words that the Subrs and CharStrings lines use later.
  Word(w.program ? "dup /Private 22 dict dup begin" : "dup /Private 18 dict dup begin", true);
  Word("/RD { string currentfile exch readstring pop } executeonly def", true);
  Word("/ND { noaccess def } executeonly def", true);
  Word("/NP { noaccess put } executeonly def", true);
  const struct {
    const char* key;
    const int32_t* values;
    int32_t count;
  } zones[] = {
      {"/BlueValues", h.blue_values, std::clamp(info.blue_values_num, 0, 14)},
      {"/OtherBlues", h.other_blues, std::clamp(info.other_blues_num, 0, 10)},
      {"/FamilyBlues", h.family_blues, std::clamp(info.family_blues_num, 0, 14)},
      {"/FamilyOtherBlues", h.family_other_blues, std::clamp(info.family_other_blues_num, 0, 10)},
  };
  for (const auto& zone : zones) {
    if (zone.count <= 0) continue;
    Word(zone.key);
    IntArray(zone.values, zone.count, -4000, 4000);
    Word(" ND", true);
  }
  Word("/BlueScale");
  Real(h.blue_scale, 'g', 15);
  Word("def", true);
  Word("/BlueShift");
  // Here BlueShift and BlueFuzz are clamped to 0..100. BlendPrivateText allows ±4000.
  Int(std::clamp(h.blue_shift, 0, 100));
  Word("def", true);
  Word("/BlueFuzz");
  Int(std::clamp(h.blue_fuzz, 0, 100));
  Word("def", true);
  Word("/MinFeature { 16 16 } ND", true);
  if (w.snapH > 0) {
    Word("/StdHW [");
    Int(std::clamp(w.ownInstance.stem_snap_h[0], 0, 1000));
    Word("] ND", true);
  }
  if (w.snapV > 0) {
    Word("/StdVW [");
    Int(std::clamp(w.ownInstance.stem_snap_v[0], 0, 1000));
    Word("] ND", true);
  }
  Word("/ForceBold");
  // Several masters take ForceBold from the sorted copy at the weights.
  Bool(w.masters > 1 ? w.copy->ForceBold(w.weights) != 0 : h.force_bold != 0);
  Word("def", true);
  Word("/password 5839 def", true);
  if (info.unique_id > 0 && !(w.flags & kT1Preview)) {
    Word("/UniqueID");
    Int(info.unique_id);
    Word("def", true);
  }
  if (w.snapH > 1) {
    Word("/StemSnapH");
    IntArray(h.stem_snap_h, w.snapH, -4000, 4000);
    Word(" ND", true);
  }
  if (w.snapV > 1) {
    Word("/StemSnapV");
    IntArray(h.stem_snap_v, w.snapV, -4000, 4000);
    Word(" ND", true);
  }
}

void T1ESTREAM::OtherSubrs(WORK& w) {
  for (const char* line : kCopyrightLines) Word(line, true);
  Word("/OtherSubrs", true);
  // With kT1WriteFlex the flex set replaces the whole array, including the replacement procedure.
  if (w.flags & kT1WriteFlex) {
    for (const char* line : kT1FlexOtherSubrs) Word(line, true);
  } else {
    Word("[ { } { } { }", true);
    for (const char* line : kHintReplacementOtherSubr) Word(line, true);
  }
  Word("] noaccess def", true);
}

// The clear text to the file, then the encrypted part begins with the
// Private text. False when the hook cancelled.
bool T1ESTREAM::Flush() {
  // From here on, Put writes to the file.
  target = 0;
  if (error != kT1WriteOk) return false;
  std::string clear = std::move(clearText), priv = std::move(privateText);
  if (terminal) {
    T1_TERMINAL_TEXTS texts;
    texts.public_text = clear;
    texts.private_text = priv;
    // The hook sees both texts. -1 cancels, 0 takes the new texts it set, and any other answer
    // keeps the originals.
    const int32_t answer = terminal(texts);
    if (answer == -1) {
      error = kT1WriteCancelled;
      return false;
    }
    if (answer == 0) {
      clear = std::move(texts.new_public_text);
      priv = std::move(texts.new_private_text);
    }
  }
  BeginSegment(1);
  Put(clear);
  EndSegment();
  BeginSegment(2);
  // The binary segment stays open until Trailer. The four leading bytes are the first ones
  // encrypted, with the Private text after them.
  eexec = true;
  hexColumn = 0;
  Put("1234");
  Put(priv);
  return error == kT1WriteOk;
}

// ---- Glyphs ----

namespace {

bool HasHintsOrLinks(const GLYPH& g) {
  if (g.hints == nullptr) return false;
  // True when the glyph has at least one horizontal or vertical hint.
  int32_t horizontal = 0, vertical = 0;
  g.hints->CountHints(horizontal, vertical);
  return horizontal + vertical > 0;
}

bool HasQuadratic(const GLYPH& g) {
  const NODE* node = g.nodeCount > 0 ? reinterpret_cast<const NODE*>(g.data) : nullptr;
  // Any off-curve node counts as quadratic.
  for (int32_t i = 0; i < g.nodeCount; i++, node = i < g.nodeCount ? node->Next(g.masterCount) : nullptr)
    if (node->IsType(nOFF)) return true;
  return false;
}

// Whether a two-part composite can stay a seac.
bool SeacFits(const FONT& font, const GLYPH& g, const ENCODING& standard, uint32_t flags, bool glyphList,
              int32_t masters) {
  // A seac needs all of the following: no outline of its own, exactly two components, both names
  // at codes 0..255 of the standard encoding, an unshifted and unscaled base, an unscaled accent,
  // and the base's advance in each master.
  if ((flags & kT1DecomposeAll) || glyphList || g.nodeCount > 0) return false;
  if (g.components == nullptr || g.components->count != 2) return false;
  const SEACDATA& base = g.components->data[0];
  const SEACDATA& accent = g.components->data[1];
  const GLYPH* baseGlyph = font.GetGlyph(base.glyphIndex);
  const GLYPH* accentGlyph = font.GetGlyph(accent.glyphIndex);
  if (baseGlyph == nullptr || accentGlyph == nullptr) return false;
  int32_t code = -1;
  if (!standard.FindName(baseGlyph->name, &code) || code < 0 || code > 255) return false;
  if (!standard.FindName(accentGlyph->name, &code) || code < 0 || code > 255) return false;
  for (int32_t m = 0; m < std::min(masters, SEACDATA::kMasters); m++) {
    if (base.shift[m] != SHORTPOINT(0, 0) || base.scale[m].x != 1.0 || base.scale[m].y != 1.0) return false;
    if (accent.scale[m].x != 1.0 || accent.scale[m].y != 1.0) return false;
    if (baseGlyph->advance[m].x != g.advance[m].x) return false;
  }
  return true;
}

}  // namespace

void T1ESTREAM::PrepareGlyphs(WORK& w, const T1_WRITE_PROGRESS& progress) {
  FONT& font = *w.font;
  // One autohinting batch for the whole write, with the engine the options
  // choose (psautohint through its helper, or the built-in one).
  std::unique_ptr<CAutoHint> hinter;
  // One hinter serves the whole write.
  if (w.flags & kT1Autohint) hinter = std::make_unique<CAutoHint>(0xC | (GlobalOptions().AutohintingEngine == 1 ? 1 : 0), &font);
  w.glyphs.assign(size_t(font.GlyphCount()), nullptr);
  w.owned.resize(size_t(font.GlyphCount()));
  for (size_t i = 0; i < w.list.size(); i++) {
    // Progress is reported and cancellation checked every ten glyphs.
    if (i % 10 == 0 && progress && progress(1, intptr_t(i)) != 0) {
      error = kT1WriteCancelled;
      return;
    }
    const int32_t index = w.list[i];
    GLYPH* glyph = font.GetGlyph(index);
    // A glyph listed twice is prepared only once.
    if (glyph == nullptr || w.glyphs[size_t(index)] != nullptr) continue;
    GLYPH* work = glyph;
    // The glyph is copied on the first change only, so the font's glyph is never changed and later
    // steps work on the copy.
    auto copy = [&]() -> GLYPH* {
      if (work == glyph) {
        w.owned[size_t(index)] = std::make_unique<GLYPH>(glyph);
        work = w.owned[size_t(index)].get();
      }
      return work;
    };
    if (glyph->components != nullptr && glyph->components->count > 0 &&
        !SeacFits(font, *glyph, w.standard, w.flags, useGlyphList, w.masters))
      copy()->Decompose(font.glyphs, 0x01);
    if (HasQuadratic(*work)) copy()->ConvertToCurves();
    // PostScript outlines run counter-clockwise outside.
    if (work->nodeCount > 0 && work->IsTopmostContourClockwise(0)) copy()->ReverseAllContours(nullptr);
    // Only outlined glyphs without hints are autohinted, one master at a time.
    if ((w.flags & kT1Autohint) && work->nodeCount > 0 && !HasHintsOrLinks(*work)) {
      GLYPH* hinted = copy();
      for (int32_t m = 0; m < hinted->masterCount; m++) hinter->Run(m, hinted);
    }
    // Conflicting hints get automatic hint replacement.
    if (work->hints != nullptr && work->HasHintConflicts()) copy()->AutoReplaceHints();
    w.glyphs[size_t(index)] = work;
  }
}

void T1ESTREAM::CharStrings(WORK& w, const T1_WRITE_PROGRESS& progress) {
  FONT& font = *w.font;
  const int32_t n = int32_t(w.list.size());
  bool hasNotdef = false;
  for (int32_t index : w.list) {
    const GLYPH* g = font.GetGlyph(index);
    if (g != nullptr && g->name != nullptr && std::strcmp(g->name, ".notdef") == 0) hasNotdef = true;
  }
  // A .notdef is added unless the write is a preview or the list already has one.
  const bool addNotdef = !(w.flags & kT1Preview) && !hasNotdef;
  w.addedNotdef = addNotdef;
  const WEIGHTVECTOR* weights = w.isInstance() ? &w.weights : nullptr;
  // A blank .notdef: no outline, half an em wide (halves down).
  auto blank = [&]() {
    auto g = std::make_unique<GLYPH>(1);
    // upm 1000 gives an advance of 500, and upm 1001 also gives 500.
    g->advance[0] = SHORTPOINT(int32_t(std::ceil(font.info.upm / 2.0 - 0.5)), 0);
    return g;
  };
  std::unordered_set<std::string> seen;
  seen.reserve(w.list.size() + 1);
  auto add = [&](const std::string& key, const GLYPH* glyph) {
    if (key.empty()) return;
    // On a duplicate key, the first glyph is kept and the later one is reported.
    if (!seen.insert(key).second) {
      Problem(kT1WriteDuplicateKey, kTextDuplicateKey, key);
      return;
    }
    T1CHARSTRING cs;
    // Programs build blend charstrings with every master. Other writes build one instance, at the
    // weights for an instance or from master 0 otherwise.
    const bool built = w.program ? BuildBlendCharString(&font, glyph, w.masters, w.flags, w.standard, cs, &w.hintSubrs)
                                 : BuildInstanceCharString(&font, glyph, weights, w.flags, w.instance.blue_shift,
                                                           w.standard, cs, &w.hintSubrs);
    if (!built) {
      T1_OVERFLOW report;
      report.name = key.c_str();
      report.nodeCount = glyph->nodeCount;
      // Tells the progress hook whether an earlier glyph already overflowed.
      report.earlierFailed = error == kT1WriteTooLong ? 1 : 0;
      if (progress) progress(13, intptr_t(&report));
      Problem(kT1WriteTooLong, kTextCharStringTooLong, key);
      return;
    }
    w.keys.push_back(key);
    w.charStrings.push_back(cs.TakeBytes());
  };
  if (addNotdef) add(".notdef", blank().get());
  for (int32_t i = 0; i < n && error != kT1WriteCancelled; i++) {
    // Progress positions continue past those of PrepareGlyphs.
    if (i % 10 == 0 && progress && progress(1, intptr_t(n + i + 20)) != 0) {
      error = kT1WriteCancelled;
      break;
    }
    const int32_t index = w.list[size_t(i)];
    std::unique_ptr<GLYPH> made;
    const GLYPH* glyph = index >= 0 && size_t(index) < w.glyphs.size() ? w.glyphs[size_t(index)] : nullptr;
    std::string key;
    if (w.flags & kT1Preview) {
      if (i == 0) {
        made = blank();
        glyph = made.get();
        key = ".notdef";
      } else {
        // After the blank .notdef, preview keys are the standard names from code 63 on.
        key = Type1GlyphKey(w.standard.GetName(62 + i));
      }
    } else if (glyph != nullptr) {
      key = Type1GlyphKey(glyph->name);
    }
    if (glyph == nullptr) continue;
    add(key, glyph);
  }
}

void T1ESTREAM::Trailer() {
  // Closes the dictionaries opened in the eexec part and ends encryption before the trailer.
  for (const char* line : {"end", "end", "readonly put", "put", "dup /FontName get exch definefont pop",
                           "mark currentfile closefile"})
    Word(line, true);
  eexec = false;
  // PFA ends the hex with a CR. PFB closes the binary segment and opens a text segment for the
  // zeros.
  if (pfa) {
    file.push_back('\r');
  } else {
    EndSegment();
    BeginSegment(1);
  }
  const std::string zeros(64, '0');
  // Eight lines of 64 zeros, followed by cleartomark.
  for (int32_t i = 0; i < 8; i++) Word(zeros, true);
  Word("cleartomark", true);
  if (!pfa) {
    EndSegment();
    // The PFB end marker: 0x80 followed by type 3, with no length.
    file.push_back(0x80);
    file.push_back(0x03);
  }
}

// ---- The write ----

int32_t T1ESTREAM::WriteFont(FONT* font, uint32_t flags, const WEIGHTVECTOR* weights,
                             const T1_WRITE_PROGRESS& progress) {
  // Always writes one instance, never a program.
  return WriteProgram(font, flags, weights, progress, false);
}

int32_t T1ESTREAM::WriteFontInSteps(FONT* font, uint32_t flags, const T1_WRITE_PROGRESS& progress) {
  if (font == nullptr) return 0;
  // Several masters make a full multiple-master program.
  if (font->design_space->master_count <= 1) return WriteProgram(font, flags, nullptr, progress, false);
  return WriteProgram(font, flags, nullptr, progress, true);
}

int32_t T1ESTREAM::WriteProgram(FONT* font, uint32_t flags, const WEIGHTVECTOR* weights,
                                const T1_WRITE_PROGRESS& progress, bool program) {
  if (font == nullptr) return 0;
  WORK w;
  w.font = font;
  w.program = program;
  w.flags = flags;
  w.standard.SetStandard();
  // A set glyph list is used as given, which may include repeats.
  if (useGlyphList) {
    w.list = glyphList;
  } else {
    for (int32_t i = 0; i < font->GlyphCount(); i++) w.list.push_back(i);
    if (flags & kT1SortCharStrings) {
      const ENCODING* codes = (flags & kT1Preview) || font->encoding == nullptr ? &w.standard : font->encoding;
      // Each glyph's rank once, then the sort.
      std::vector<std::pair<int32_t, int64_t>> ranks(w.list.size());
      for (int32_t index : w.list) {
        const GLYPH* g = font->GetGlyph(index);
        int32_t code = -1;
        // The list here is 0..count-1, so a glyph's index is also its rank slot. Order: .notdef,
        // space, encoded glyphs by code, others by index, and nameless glyphs last.
        std::pair<int32_t, int64_t>& r = ranks[size_t(index)];
        if (g == nullptr || g->name == nullptr) r = {4, index};
        else if (std::strcmp(g->name, ".notdef") == 0) r = {0, 0};
        else if (std::strcmp(g->name, "space") == 0) r = {1, 0};
        else if (codes->FindName(g->name, &code) && code >= 0) r = {2, code};
        else r = {3, index};
      }
      std::stable_sort(w.list.begin(), w.list.end(),
                       [&](int32_t a, int32_t b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
    }
  }
  // Any out-of-range index fails the whole write before anything is written.
  for (int32_t index : w.list)
    if (index < 0 || index >= font->GlyphCount()) {
      w.list.clear();
      return 0;
    }

  // The hinting copy: per-master boxes, sorted arrays, compacted snaps.
  w.masters = std::clamp(font->design_space->master_count, 1, 16);
  *w.copy = font->hinting_sets;
  const FONT_INFO& info = font->info;
  for (int32_t m = 0; m < w.masters; m++) {
    SHORTRECT box;
    box.SetEmpty();
    // Every glyph counts toward the box, listed or not. A glyph with fewer masters supplies its
    // last one.
    for (int32_t i = 0; i < font->GlyphCount(); i++) {
      const GLYPH* g = font->GetGlyph(i);
      if (g == nullptr) continue;
      SHORTRECT b;
      g->GetBoundingBox(std::min(m, g->masterCount - 1), b, font->glyphs, 0.0, 0);
      if (!b.IsEmpty()) box.Union(b);
    }
    PS_HINTING& h = w.copy->masters[m];
    h.bbox = box.IsEmpty() ? SHORTRECT() : box;
    SortValues(h.stem_snap_h, info.stem_snap_h_num, 12);
    SortValues(h.stem_snap_v, info.stem_snap_v_num, 12);
    SortValues(h.family_blues, info.family_blues_num, 14);
    SortValues(h.family_other_blues, info.family_other_blues_num, 10);
    SortValues(h.blue_values, info.blue_values_num, 14);
    SortValues(h.other_blues, info.other_blues_num, 10);
  }
  // Drops a position from every master if any master has 0 there or repeats its previous value.
  // For example, {50,50,80} and {60,60,90} become {50,80} and {60,90}, with a count of 2.
  auto compact = [&](int32_t* (*array)(PS_HINTING&), int32_t count) {
    count = std::clamp(count, 0, 12);
    std::vector<bool> keep(size_t(count), true);
    for (int32_t k = 0; k < count; k++)
      for (int32_t m = 0; m < w.masters; m++) {
        const int32_t* v = array(w.copy->masters[m]);
        if (v[k] == 0 || (k > 0 && v[k] == v[k - 1])) keep[size_t(k)] = false;
      }
    int32_t kept = 0;
    for (int32_t m = 0; m < w.masters; m++) {
      int32_t* v = array(w.copy->masters[m]);
      kept = 0;
      for (int32_t k = 0; k < count; k++)
        if (keep[size_t(k)]) v[kept++] = v[k];
    }
    return kept;
  };
  w.snapH = compact([](PS_HINTING& h) { return h.stem_snap_h; }, info.stem_snap_h_num);
  w.snapV = compact([](PS_HINTING& h) { return h.stem_snap_v; }, info.stem_snap_v_num);

  if (progress) {
    const int32_t n = int32_t(w.list.size());
    // The range covers preparing and writing each glyph, plus a tenth extra with kT1LongMatrix.
    int32_t range[2] = {0, (flags & kT1LongMatrix) ? 2 * n + 2 * n / 10 : 2 * n};
    progress(2, intptr_t(range));
  }
  if (weights != nullptr) w.weights.Copy(weights);
  else w.weights.Copy(&info.weight_vector);
  // The weight count follows the masters, whatever the vector held.
  w.weights.count = w.masters;
  if (w.masters == 1) {
    w.instance = w.copy->masters[0];
    w.ownInstance = font->hinting_sets.masters[0];
  } else {
    w.copy->Interpolate(w.instance, w.weights);
    font->hinting_sets.Interpolate(w.ownInstance, w.weights);
  }

  // Clear and Private texts are gathered before Flush, so the terminal hook can edit them before
  // any byte reaches the file.
  target = 1;
  ClearText(w);
  if (progress) progress(0, 0);
  target = 2;
  PrivateText(w);
  if (program) {
    BlendPrivateText(w);
    BlendOtherSubrs(w);
  } else {
    OtherSubrs(w);
  }
  if (!Flush()) return 0;
  if (progress) progress(0, 0);
  PrepareGlyphs(w, progress);
  if (error != kT1WriteOk) return 0;
  w.blendSubrs = program ? BlendSubrCount(w.masters) : 0;
  // Hint Subrs are numbered after the five standard Subrs and the blend Subrs.
  w.hintSubrs.firstNumber = 5 + w.blendSubrs;
  CharStrings(w, progress);
  if (progress) progress(0, 0);

  if (error != kT1WriteOk) return 0;

  // The rest of the file at once: every charstring and Subr with its line.
  size_t rest = 4096;
  for (const auto& cs : w.charStrings) rest += cs.size() + 32;
  for (const auto& subr : w.hintSubrs.subrs) rest += subr.size() + 32;
  file.reserve(file.size() + (pfa ? rest * 2 + rest / 36 : rest));
  const size_t subrCount = 5 + size_t(w.blendSubrs) + w.hintSubrs.subrs.size();
  Word("/Subrs");
  Int(int32_t(subrCount));
  Word("array", true);
  for (size_t i = 0; i < subrCount; i++) {
    T1CHARSTRING plain;
    plain.PutLenIV(4);
    const size_t blendEnd = 5 + size_t(w.blendSubrs);
    if (i < 5) {
      for (uint8_t b : kStandardSubrs[i]) plain.PutByte(b);
    } else if (i < blendEnd) {
      // Subr 5 + k hands n values of every master to OtherSubr 14 + k.
      static const int32_t kValues[5] = {1, 2, 3, 4, 6};
      const int32_t k = int32_t(i - 5), n = kValues[k];
      // Pushes n values per master and the OtherSubr number, calls it (12 16), takes back n
      // results (12 17), then returns (11).
      plain.PutNumber(n * w.masters);
      plain.PutNumber(14 + k);
      plain.PutByte(12);
      plain.PutByte(16);
      for (int32_t j = 0; j < n; j++) {
        plain.PutByte(12);
        plain.PutByte(17);
      }
      plain.PutByte(11);
    }
    // Standard and blend Subrs are encrypted by T1CHARSTRING. Hint Subrs are encrypted here by
    // Encrypt.
    const std::vector<uint8_t> bytes = i < blendEnd ? plain.Encrypted() : Encrypt(w.hintSubrs.subrs[i - blendEnd]);
    Word("dup");
    Int(int32_t(i));
    Int(int32_t(bytes.size()));
    Put("RD ");
    Emit(bytes.data(), bytes.size());
    Put(" NP\r");
  }
  Word("ND", true);
  Put("2 index /CharStrings ");
  // Counts the added .notdef as well.
  Int(int32_t(w.list.size()) + (w.addedNotdef ? 1 : 0));
  Word("dict dup begin", true);
  for (size_t i = 0; i < w.charStrings.size(); i++) {
    std::vector<uint8_t>& bytes = w.charStrings[i];
    // Each charstring is encrypted in place right before it is emitted, since the plain bytes are
    // no longer needed.
    EncryptInPlace(bytes);
    Put("/" + w.keys[i] + " ");
    Int(int32_t(bytes.size()));
    Put("RD ");
    Emit(bytes.data(), bytes.size());
    Put(" ND\r");
  }
  Trailer();
  return error == kT1WriteOk ? 1 : 0;
}

int32_t WriteType1Font(const char* path, FONT* font, bool pfa, uint32_t flags, const WEIGHTVECTOR* weights,
                       const T1_WRITE_PROGRESS& progress, const T1_TERMINAL& terminal, int32_t* writerError,
                       std::vector<T1_WRITE_PROBLEM>* problems) {
  T1ESTREAM stream(pfa);
  stream.terminal = terminal;
  const int32_t ok = stream.WriteFont(font, flags, weights, progress);
  if (writerError != nullptr) *writerError = stream.error;
  if (problems != nullptr) *problems = stream.Problems();
  // -128 on a failed write; otherwise the result of SaveFileSafely. The error code and problems
  // are handed back either way.
  if (!ok) return -128;
  const std::vector<uint8_t>& bytes = stream.Bytes();
  return SaveFileSafely(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
