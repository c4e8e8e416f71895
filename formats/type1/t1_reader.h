// T1_READER: a PostScript Type 1 font program (PFB or PFA, one master or a
// multiple-master font) into the font model: names, hinting values, the
// encoding, the design space, and one glyph per charstring with its outline,
// advance, hints, hint replacement and accent components.
//
// Files: t1_input.cpp (the byte layer: PFB segments, eexec and charstring
// decryption, tokens, values and the keyword table), t1_charstring.cpp (the
// charstring interpreter), t1_reader.cpp (the dictionaries, the glyph list,
// the finishing steps and the composite pass).
//
// The file is outside data. The program is read into memory whole (PFB
// segments joined), every count and length is bounded by the bytes left,
// and a fault fails the whole read with a READ_ERROR: the record is the
// dictionary key or glyph name being read, the offset the byte of the fault
// in the file, or inside the eexec part in its decrypted bytes (counted from
// the first of the four leading random bytes). A failed read hands back no
// font. A glyph whose charstring is bad is dropped and named in the list of
// dropped glyphs; the font still opens, and the caller warns.
//
// Numbers are parsed without the C locale (std::from_chars).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/base/read_error.h"
#include "model/font/ps_hinting.h"
#include "model/geometry/point.h"
#include "model/glyph/hints.h"

class FONT;
class GLYPH;
class TTF_FILE;

// (kind, data): kind 2 once at the start with data pointing to int32_t[2]
// {0, file length}; kind 1 with the byte position every 1024 bytes read.
// Non-zero cancels.
using T1_PROGRESS = std::function<int32_t(int32_t kind, intptr_t data)>;

// The reader's error codes (GetError).
constexpr int32_t kT1Ok = 0;
constexpr int32_t kT1BadBoolean = 3;
constexpr int32_t kT1End = 10;  // the glyphs were read: the normal end
constexpr int32_t kT1EncodingCode = 12;
constexpr int32_t kT1DesignMapPair = 14;
constexpr int32_t kT1DesignMapNoAxis = 15;
constexpr int32_t kT1MasterArray = 16;
constexpr int32_t kT1NoBracket = 17;
constexpr int32_t kT1HexByte = 22;
constexpr int32_t kT1MasterPosition = 24;
constexpr int32_t kT1BadData = 30;  // any other fault of the file (the READ_ERROR says which)
constexpr int32_t kT1Cancelled = 100;

// Charstring errors (the interpreter's stack error).
constexpr int32_t kT1CsStackFull = 5;
constexpr int32_t kT1CsTooFew = 6;
constexpr int32_t kT1CsNoSubr = 7;
constexpr int32_t kT1CsDivZero = 8;
constexpr int32_t kT1CsBadOperator = 9;
constexpr int32_t kT1CsBlendCount = 16;
constexpr int32_t kT1CsTooDeep = 18;  // subroutine calls nested past the limit

// The keyword table: prepared once before any font is read (the reader
// prepares it itself when nobody has).
void InitType1Keywords();
// The keyword number + 1 of a token, or 0.
int32_t FindType1Keyword(const char* token);
// The text of keyword number k (0 to 89), or null.
const char* Type1KeywordText(int32_t k);

// The operand stack of the charstring interpreter: up to 24 values, each
// with one value per master (a blended value differs between masters).
struct T1_STACK {
  static constexpr int32_t kDepth = 24;
  static constexpr int32_t kMasters = 16;
  int32_t count = 0;
  int32_t masters = 1;
  int32_t error = 0;
  int32_t values[kDepth][kMasters];

  void Reset(int32_t masterCount) {
    count = 0;
    error = 0;
    masters = masterCount;
  }
  // Error 6 unless n values are present.
  bool Check(int32_t n) {
    if (count >= n) return true;
    if (error == 0) error = kT1CsTooFew;
    return false;
  }
  void Push(int32_t value);
  // Master 0's value; error 6 and 0 when empty.
  int32_t Pop();
  // The value at a depth (0 the top) for master m; 0 past the bottom.
  int32_t PeekMaster(int32_t m, int32_t depth) const {
    return depth >= 0 && depth < count ? values[count - 1 - depth][m] : 0;
  }
  int32_t Peek(int32_t depth) const { return PeekMaster(0, depth); }
  void Drop(int32_t n) { count = n >= count ? 0 : (n > 0 ? count - n : count); }
  // The multiple-master blend with k results (OtherSubrs 14 to 18).
  void Blend(int32_t k);
};

class T1_READER {
 public:
  // Subroutine calls nest at most this deep (the format's own limit).
  static constexpr int32_t kMaxSubrDepth = 10;
  // The largest font program read (PFB segments and PFA alike).
  static constexpr int64_t kMaxFileBytes = 256 << 20;

  // Over the caller's stream (not owned), read from its start.
  explicit T1_READER(TTF_FILE* stream);
  // Opens the path for reading.
  explicit T1_READER(const char* path);
  ~T1_READER();
  T1_READER(const T1_READER&) = delete;
  T1_READER& operator=(const T1_READER&) = delete;

  // Reads the font into a new FONT handed back in *font (which must be null
  // on entry): 1 on success, else 0 with *font null. reason, when given,
  // receives why a read failed (nothing on success or cancel). dropped,
  // when given, receives the names of the glyphs whose charstrings were bad
  // and were left out of an otherwise good font: the caller opens the font
  // with a warning naming them. GetError() tells a cancel (kT1Cancelled)
  // and a non-integral master position (kT1MasterPosition) apart.
  int32_t ReadFont(FONT** font, const T1_PROGRESS& progress = nullptr, READ_ERROR* reason = nullptr,
                   std::vector<std::string>* dropped = nullptr);
  // The font's name (/FontName, or /CIDFontName), cut to the buffer; true
  // when one was found.
  bool ReadNames(char* buffer, int32_t size);

  int32_t GetError() const { return error; }
  bool HasFlex() const { return flex; }
  const READ_ERROR& GetReadError() const { return readError; }
  const std::vector<std::string>& DroppedGlyphs() const { return dropped; }
  bool IsPFA() const { return pfa; }

  // ---- The charstring interpreter (t1_charstring.cpp) ----
  // For tests and the interpreter's own fuzz target: the context the
  // CharStrings dictionary otherwise sets up.
  void SetCharStringContext(int32_t masters, int32_t newLenIV);
  // A subroutine's decrypted bytes (lenIV leading bytes included).
  void AddSubr(int32_t number, const uint8_t* bytes, int32_t length);
  // One decrypted charstring into a new glyph, or null when it failed
  // (CharStringError then says why).
  GLYPH* ReadGlyph(const uint8_t* bytes, int32_t length, int32_t glyphIndex);
  int32_t CharStringError() const { return stack.error; }

  // What a seac left for the composite pass, per glyph index.
  struct COMPOSITE {
    int32_t seac = 0;
    uint16_t base = 0;
    uint16_t accent = 0;
    int16_t adx[16] = {};
    int16_t ady[16] = {};
    int16_t asb[16] = {};
    int16_t sbx[16] = {};
  };
  const COMPOSITE* GetComposite(int32_t glyphIndex) const {
    return glyphIndex >= 0 && size_t(glyphIndex) < composites.size() ? &composites[size_t(glyphIndex)] : nullptr;
  }

  // ---- The byte layer (t1_input.cpp), public for the tests ----
  // Reads the program into memory (ReadFont and ReadNames do it first);
  // false when it cannot be read.
  bool Open() {
    Load(source);
    return Good();
  }
  // One byte of the program (decrypted while eexec decryption is on); 0 at
  // the end of the input or on an error.
  uint8_t ReadByte();
  // True when the input has bytes left and no error is set.
  bool Good() const { return !ended && error == 0; }
  bool ReadToken(char* token);
  bool ReadString(std::string& out);
  int32_t ReadInt();
  double ReadReal();
  bool ReadBool();
  // Values of a (possibly nested) number array; counts[k] the count at
  // nesting level k (at most 16 levels).
  bool ReadRealArray(std::vector<double>& values, int32_t counts[16]);
  bool ReadIntArray(std::vector<int32_t>& values, int32_t counts[16]);
  bool SkipTo(const char* token);
  bool SkipDefinition();
  bool SkipBracketed();
  // Starts decryption after the "eexec" keyword.
  void StartEexec();
  bool Decrypting() const { return decrypting; }

  // In-place Type 1 decryption of a block with the running key r.
  static void Decrypt(uint8_t* bytes, int32_t n, uint16_t& r);
  static void DecryptCharString(uint8_t* bytes, int32_t n) {
    uint16_t r = 4330;
    Decrypt(bytes, n, r);
  }

 private:
  struct SUBR {
    int32_t number;
    std::vector<uint8_t> bytes;
  };
  // Where a stretch of the joined program lies in the file (PFB).
  struct SEGMENT {
    int64_t logical;
    int64_t raw;
  };
  // Per-master interpreter state.
  struct MASTER_STATE {
    int32_t x, y;      // current point
    int32_t sbx, sby;  // side-bearing point
  };

  void Load(TTF_FILE* stream);
  bool ReadBlock(uint8_t* bytes, int32_t n);
  int32_t NextHexDigit();
  // Records the fault at the current place and sets the error code.
  void Fail(int32_t code, uint32_t reason, int32_t readCode = kReadErrorBadData);
  // count items of at least least bytes (in the file) each fit in what is
  // left; else the fault (reason) is recorded: for the length of a record
  // (length true) as a file cut short inside it, else as bad data.
  bool CountFits(int64_t count, int32_t least, uint32_t reason, bool length = false);
  // Where the next byte lies: in the file, or in the decrypted part.
  int64_t Place() const;

  // Dictionaries (t1_reader.cpp).
  int32_t ReadFontInto(FONT* font);
  void Dispatch(FONT* font, int32_t keyword, const char* token);
  void ReadEncoding(FONT* font);
  bool ReadSubrs();
  void ReadCharStrings(FONT* font);
  void FinishFont(FONT* font, bool sawStdVW, bool sawStdHW);
  void CompositePass(FONT* font);
  const SUBR* FindSubr(int32_t number) const;

  // Charstrings (t1_charstring.cpp).
  struct PENDING_NODE {
    uint16_t type;
    SHORTPOINT points[3][16];  // the model's order: end point, then the two handles
  };
  void RunCharString(const uint8_t* bytes, int32_t length, int32_t glyphIndex, int32_t depth);
  bool Operator(int32_t op, int32_t glyphIndex, int32_t depth);
  bool Escape(int32_t op, int32_t glyphIndex);
  void OtherSubr(int32_t number);
  void AddNodeNow(uint16_t type, const int32_t (*points)[16][2]);
  void AddCurrentPoint(uint16_t type);
  void AddHint(int32_t direction, const int32_t* position, const int32_t* width);
  COMPOSITE& Composite(int32_t glyphIndex);

  // Input.
  std::unique_ptr<TTF_FILE> ownedStream;
  TTF_FILE* source = nullptr;
  std::string path;
  std::vector<uint8_t> program;  // the joined program
  BYTESTREAM stream;             // over program
  READ_CURSOR cursor{stream, kReadPartFile, -1, 0};
  std::vector<SEGMENT> segments;
  int64_t binaryStart = -1;  // PFB: where the first binary segment begins
  bool loaded = false;
  bool pfa = true;
  bool ended = false;
  bool decrypting = false;
  bool hex = false;
  uint16_t eexecKey = 55665;
  int64_t decryptedAt = 0;  // decrypted bytes read
  bool pushedBack = false;
  char pushed = 0;
  int32_t braceDepth = 0;
  const T1_PROGRESS* progress = nullptr;

  // State.
  int32_t error = 0;
  READ_ERROR readError;
  std::string record;  // the key or glyph name being read
  bool recordIsGlyph = false;
  int32_t masterCount = 1;
  bool flex = false;
  bool paraType = false;
  std::string definitionName = "ND";
  int32_t lenIV = 4;
  std::vector<SUBR> subrs;
  bool subrsRead = false;
  bool charStringsRead = false;
  std::vector<std::string> dropped;
  std::vector<COMPOSITE> composites;
  double matrixRatio = 1.0;
  bool inPrivate = false;
  bool inBlend = false;
  bool lateFontInfo = false;
  int32_t fontInfoCount = 0;
  bool sawStdHW = false;
  bool sawStdVW = false;
  bool sawFontBBox = false;
  bool sawFSType = false;

  // Interpreter.
  std::unique_ptr<GLYPH_HINTS> workHints;
  std::vector<PENDING_NODE> pending;
  T1_STACK stack;
  MASTER_STATE state[16];
  SHORTPOINT advance[16];
  EXARRAY<REPLACERECORD> replaceList;
  int32_t replaceCount = 0;
  bool inFlex = false;
  int32_t flexCount = 0;
  int32_t flexPoints[7][16][2];  // flex points 1 to 6 (slot 0 unused)
};
