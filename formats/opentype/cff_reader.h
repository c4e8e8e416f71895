// CFF_READER: the 'CFF ' table of an OpenType font into the font model.
// It reads the bare table's bytes (name-keyed, CID-keyed and multiple-master
// fonts): the PostScript names, the hinting values of every master, the
// glyphs with their outlines, widths, hints, hint replacement and accent
// components, and the encoding. The Type 2 charstring interpreter
// (cff_charstring.cpp) and DICT decoding (cff_dict.cpp) work on the
// reader's operand stack, transient array and byte source.
//
// Every failure answers a negative code and records a READ_ERROR naming the
// table 'CFF ' and the byte of the fault in the file.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "formats/opentype/cff_index.h"
#include "model/base/read_error.h"

class FONT;
class GLYPH;
class ENCODING;

// Progress: code 2 with {0, glyph count} before the glyphs, code 1 with the
// glyph index (in place of the pointer) after every twentieth glyph. A
// nonzero answer to code 1 stops reading glyphs.
using CFF_PROGRESS = int32_t (*)(int32_t code, const int32_t* values);

class CFF_READER {
 public:
  static constexpr int32_t kStackSize = 48;
  static constexpr int32_t kMasters = 16;
  static constexpr int32_t kMaxSubrDepth = 10;
  static constexpr uint32_t kTag = 0x43464620u;  // 'CFF '

  struct OPERAND {
    int32_t master[kMasters];  // per-master integers, first masterCount used
    int32_t value;
    double real;
  };

  CFF_READER();
  ~CFF_READER();
  CFF_READER(const CFF_READER&) = delete;
  CFF_READER& operator=(const CFF_READER&) = delete;

  // Reads the table's bytes into font. tableOffset is where the table lies
  // in its file (for the byte offsets of a fault). 0 or a negative code;
  // the fault is then in Error(). What was written into the font before a
  // fault stays there: the caller discards the font.
  int32_t Read(std::span<const uint8_t> table, FONT* font, CFF_PROGRESS progress = nullptr,
               int64_t tableOffset = 0);
  const READ_ERROR& Error() const { return error_; }
  // The axes (at most 4, each mapped from its minimum to its maximum) and
  // the named instances of the font's 'fvar' table, read before Read for a
  // multiple-master table. 0, -110 without a font, or -111 with the fault
  // (table 'fvar') in Error() when the table is cut short.
  int32_t ReadFvar(std::span<const uint8_t> fvar, FONT* font, int64_t tableOffset = 0);
  // Reads nothing of the 'MMFX' table: 0, or -110 without a font.
  int32_t ReadMMFX(std::span<const uint8_t> mmfx, FONT* font);
  // Set to 0 at construction and never changed.
  int32_t status = 0;

  // ---- Strings, bias, stack (cff_dict.cpp) ----
  const char* GetSIDString(int32_t sid) const;
  static int32_t GetSubrBias(int32_t count);
  void SetSource(const uint8_t* data, int32_t start, int32_t length);
  int32_t Push(int32_t integer, double real);
  int32_t PushInt(int32_t v) { return Push(v, v); }
  int32_t PushReal(double x);
  int32_t Pop(int32_t& integer, double& real);
  int32_t PopInt(int32_t& v) {
    double r;
    return Pop(v, r);
  }
  int32_t PopReal(double& x) {
    int32_t v;
    return Pop(v, x);
  }
  int32_t PutTransient(int32_t index, int32_t integer, double real);
  int32_t GetTransient(int32_t index, int32_t& integer, double& real) const;
  int32_t PutTransientInt(int32_t index, int32_t v) { return PutTransient(index, v, v); }
  int32_t PutTransientReal(int32_t index, double x);
  int32_t GetTransientInt(int32_t index, int32_t& v) const {
    double r;
    return GetTransient(index, v, r);
  }
  int32_t GetTransientReal(int32_t index, double& x) const {
    int32_t v;
    return GetTransient(index, v, x);
  }
  int32_t Blend(int32_t n);
  void RollUp(int32_t n);
  void RollDown(int32_t n);
  int32_t NextDictOperator();

  // ---- The charstring interpreter (cff_charstring.cpp) ----
  // Runs one glyph's charstring on glyph (null: no glyph). The bytes must
  // stay valid during the run.
  int32_t RunGlyph(GLYPH* glyph, const uint8_t* bytes, int32_t length);
  int32_t RunCharstring(GLYPH* glyph);
  void TakeWidth(GLYPH* glyph);

  // The state the interpreter reads, for the reader and its tests.
  int32_t depth = 0;
  int32_t masterCount = 1;
  OPERAND stack[kStackSize];
  int32_t currentFd = 0;
  int32_t generatedFlex = 0;  // set when a flex1 was met (and the font's auto_flex)

  // One Private DICT: where it lies and what it gave.
  struct PRIVATE {
    int32_t size = 0;
    int32_t offset = 0;
    int32_t subrsOffset = 0;  // table offset of its local subroutines; 0 none
    CFF_INDEX subrs;
    int32_t subrBias = 0;
    bool hasSubrs = false;
    int32_t defaultWidthX[kMasters] = {};
    int32_t nominalWidthX[kMasters] = {};
  };
  std::vector<PRIVATE> privates;
  CFF_INDEX globalSubrs;
  int32_t globalBias = 107;

 private:

  struct SOURCE {
    const uint8_t* data = nullptr;
    int32_t pos = 0;
    int32_t end = 0;
  };

  // Records the fault (first only) at table position at; answers code.
  int32_t Fail(int32_t code, uint32_t reason, int64_t at, int32_t item = -1);
  // The table position of the byte source's position, or -1 outside the
  // table.
  int64_t SourcePosition() const;
  // The reason for an interpreter code.
  static uint32_t GlyphReason(int32_t code);

  int32_t ReadTopDict(const uint8_t* bytes, int32_t length);
  int32_t ReadPrivateDict(int32_t index);
  int32_t ReadCharset(int32_t glyphCount);
  int32_t ReadEncoding(int32_t glyphCount);
  int32_t ReadFdSelect(int32_t glyphCount);
  int32_t SetMultipleMaster();
  void NameMasters();
  void ResolveAccents();
  void FinishHinting();

  // Interpreter helpers.
  int32_t Stems(GLYPH* glyph, bool horizontal);
  void AddNode(GLYPH* glyph, uint16_t type, int32_t points);
  void PutNode(const struct NODE* node);
  void MoveBy(int32_t m, int64_t dx, int64_t dy);
  void Curve(GLYPH* glyph, int32_t at, int32_t pattern);
  int32_t Flex(GLYPH* glyph, int32_t op);

  FONT* font_ = nullptr;
  const uint8_t* table_ = nullptr;
  int32_t tableLength_ = 0;
  int64_t tableOffset_ = 0;
  READ_ERROR error_;

  SOURCE source_;
  struct TRANSIENT {
    int32_t value;
    double real;
  };
  TRANSIENT transient_[kStackSize] = {};

  std::vector<char*> strings_;  // owned (StrAssign); null for empty objects
  CFF_INDEX names_;
  CFF_INDEX topDicts_;
  CFF_INDEX stringIndex_;
  CFF_INDEX charStrings_;

  // Top DICT offsets; -1 absent.
  int32_t charsetOffset_ = 0;
  int32_t encodingOffset_ = 0;
  int32_t charStringsOffset_ = -1;
  int32_t fdArrayOffset_ = -1;
  int32_t fdSelectOffset_ = -1;
  bool cid_ = false;
  bool sawStdHW_ = false;
  bool sawStdVW_ = false;
  int32_t stdHW_[kMasters] = {};
  int32_t stdVW_[kMasters] = {};

  std::vector<uint8_t> fdIndex_;
  std::vector<uint16_t> charset_;
  int32_t charsetGlyphs_ = 0;
  std::unique_ptr<ENCODING> standard_;

  // Per glyph.
  int32_t pointX_[kMasters] = {};
  int32_t pointY_[kMasters] = {};
  int32_t hstemCount_ = 0;
  int32_t vstemCount_ = 0;
  int32_t stop_ = 0;
  int32_t nesting_ = 0;
  int32_t glyphIndex_ = -1;
  // The glyph's nodes as they are made (heap, kept from glyph to glyph),
  // stored into the glyph when its charstring has ended.
  std::vector<uint8_t> nodeBytes_;
  int32_t nodeTotal_ = 0;
  // Bytes the subroutine calls may still run for the whole table: calls
  // nest only 10 deep, but each level may call the next many times.
  int64_t subrBudget_ = kSubrBudgetBase;
  bool budgetSpent_ = false;
  static constexpr int64_t kSubrBudgetBase = 16 << 20;
  static constexpr int64_t kSubrBudgetPerByte = 64;
};
