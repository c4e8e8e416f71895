// T1ESTREAM: a font of the font model as a PostScript Type 1 font program,
// binary PFB (segments) or hexadecimal PFA: the clear text (FontInfo, the
// names, the encoding, the font matrix and box), the eexec-encrypted part
// (Private, OtherSubrs, Subrs, CharStrings) and the trailer of zeros. One
// master, one instance of a multiple-master font at a weight vector, or
// the multiple-master program with the blend data of every master.
//
// The program is built in memory: the clear text and the Private text are
// assembled first so that a terminal hook may edit them, then everything is
// encrypted and framed into Bytes(). WriteType1Font puts the bytes into a
// file through SaveFileSafely, so a failed or cancelled write leaves the
// target as it was.
//
// Numbers are written with std::to_chars, never through the C locale.
// Lines end with a single CR. Nothing is cut to fit: a text of more than
// 65,534 bytes, a charstring of more than 65,535 bytes or two glyph names
// that become the same CharStrings key fail the write, each named in
// Problems().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/type1/t1_charstring_encoder.h"

class FONT;
class GLYPH;
class WEIGHTVECTOR;

// Option flags of a write (0x20 and 0x400 are the charstring builder's
// kT1SkipMarkedContours and kT1WriteFlex).
constexpr uint32_t kT1EncodingChoice = 0x3;  // 0 the font's vector, 1 StandardEncoding, 2 by the encoding id, 3 by code
constexpr uint32_t kT1Autohint = 0x4;
constexpr uint32_t kT1TrademarkAsCopyright = 0x8;
constexpr uint32_t kT1Compatible = 0x10;  // version 001.000/001.001 and StandardEncoding
constexpr uint32_t kT1SortCharStrings = 0x40;
constexpr uint32_t kT1WriteFSType = 0x80;
constexpr uint32_t kT1LongMatrix = 0x100;  // font matrix numbers with ten digits
constexpr uint32_t kT1DecomposeAll = 0x200;
constexpr uint32_t kT1Preview = 0x1000;
constexpr uint32_t kT1InvertStandard = 0x2000;
constexpr uint32_t kT1KeepMasterNames = 0x8000;

// The writer's error codes (T1ESTREAM::error).
constexpr int32_t kT1WriteOk = 0;
constexpr int32_t kT1WriteTooLong = 25;       // a charstring or text too long for the format
constexpr int32_t kT1WriteDuplicateKey = 26;  // two glyphs with one CharStrings key
constexpr int32_t kT1WriteCancelled = 100;

// The texts a terminal hook sees before they are encrypted and written.
// Answer 0 with both new texts filled to write them instead, -1 to cancel,
// anything else to keep the texts as they are.
struct T1_TERMINAL_TEXTS {
  std::string public_text;
  std::string private_text;
  std::string new_public_text;
  std::string new_private_text;
};
using T1_TERMINAL = std::function<int32_t(T1_TERMINAL_TEXTS&)>;

// (kind, data): kind 2 sets the range (data points to int32_t[2] {0,
// total}), kind 1 the position (data is the position; non-zero cancels),
// kind 0 polls, kind 13 names a glyph whose charstring is too long (data
// points to a T1_OVERFLOW).
using T1_WRITE_PROGRESS = std::function<int32_t(int32_t kind, intptr_t data)>;

struct T1_OVERFLOW {
  int32_t code = -12;
  const char* name = nullptr;
  int32_t nodeCount = 0;
  uint8_t earlierFailed = 0;
};

// Why a write failed: a text id (64200 ...) and the name it is about.
struct T1_WRITE_PROBLEM {
  int32_t textId = 0;
  std::string name;
};

class T1ESTREAM {
 public:
  // pfa: hexadecimal eexec part; else PFB segments.
  explicit T1ESTREAM(bool pfa);
  T1ESTREAM(const T1ESTREAM&) = delete;
  T1ESTREAM& operator=(const T1ESTREAM&) = delete;
  ~T1ESTREAM();

  // One master, or the instance at weights (null: the font's own weight
  // vector). 1 when all was written, else 0 (error says why).
  int32_t WriteFont(FONT* font, uint32_t flags, const WEIGHTVECTOR* weights,
                    const T1_WRITE_PROGRESS& progress = nullptr);
  // A font of several masters as a multiple-master program (blend data of
  // every master, the default weights as its instance); a one-master font
  // as WriteFont. Same answer.
  int32_t WriteFontInSteps(FONT* font, uint32_t flags, const T1_WRITE_PROGRESS& progress = nullptr);

  // Set before the write: the glyph indexes to write, in order (else every
  // glyph of the font), the terminal hook, and the creation date line's
  // text (else the current time in UTC as asctime gives it).
  std::vector<int32_t> glyphList;
  bool useGlyphList = false;
  T1_TERMINAL terminal;
  std::string creationDate;

  int32_t error = kT1WriteOk;
  const std::vector<uint8_t>& Bytes() const { return file; }
  const std::vector<T1_WRITE_PROBLEM>& Problems() const { return problems; }

 private:
  struct WORK;

  // Text into the current target (Algorithm of the low-level write).
  void Put(std::string_view text);
  void Word(std::string_view text, bool endOfLine = false);
  void Int(int32_t value, bool endOfLine = false);
  void Real(double value, char format, int precision, bool endOfLine = false);
  void Bool(bool value, bool endOfLine = false);
  void PSString(const char* text);
  void IntArray(const int32_t* values, int32_t count, int32_t low, int32_t high);
  void EndLine();

  void ClearText(WORK& w);
  void Encoding(WORK& w);
  void PrivateText(WORK& w);
  void OtherSubrs(WORK& w);
  void BlendClearText(WORK& w);
  void DesignVectorProcedures(WORK& w);
  void BlendPrivateText(WORK& w);
  void BlendOtherSubrs(WORK& w);
  int32_t WriteProgram(FONT* font, uint32_t flags, const WEIGHTVECTOR* weights, const T1_WRITE_PROGRESS& progress,
                       bool program);
  bool Flush();
  void PrepareGlyphs(WORK& w, const T1_WRITE_PROGRESS& progress);
  void CharStrings(WORK& w, const T1_WRITE_PROGRESS& progress);
  void Trailer();

  void Emit(const uint8_t* bytes, size_t n);
  void BeginSegment(uint8_t type);
  void EndSegment();
  void Problem(int32_t code, int32_t textId, const std::string& name);

  bool pfa;
  int32_t target = 1;  // 0 the file, 1 the clear text, 2 the private text
  std::string clearText;
  std::string privateText;
  std::vector<uint8_t> file;
  bool eexec = false;
  uint16_t eexecKey = 55665;
  int32_t hexColumn = 0;
  size_t segmentStart = 0;  // where the open PFB segment's length goes
  std::vector<T1_WRITE_PROBLEM> problems;
};

// Writes the font to path as PFB or PFA through SaveFileSafely: 0, or -128
// when the write failed or was cancelled (writerError gets the writer's
// code, problems its reasons), or SaveFileSafely's negative code when the
// file could not be written; the target is then left as it was.
int32_t WriteType1Font(const char* path, FONT* font, bool pfa, uint32_t flags, const WEIGHTVECTOR* weights,
                       const T1_WRITE_PROGRESS& progress = nullptr, const T1_TERMINAL& terminal = nullptr,
                       int32_t* writerError = nullptr, std::vector<T1_WRITE_PROBLEM>* problems = nullptr);

// The CharStrings key of a glyph name: at most 255 characters, cut at the
// first character that would end a PostScript name; empty when nothing is
// left.
std::string Type1GlyphKey(const char* name);

// The text with the bytes a PostScript string cannot hold as they are
// escaped: 0-31 and 129-255 as a backslash and three octal digits,
// parentheses and backslash after a backslash.
std::string EscapePSString(const char* text);
