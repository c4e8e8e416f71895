// The byte-level parts of a CFF table: INDEX structures, the DICT operator
// table, the standard strings and predefined charsets, and the subroutine
// bias. An INDEX is read over the table's bytes, which it points into (the
// table outlives every INDEX read from it); its offsets are checked against
// the table before anything is sized from them.
#pragma once
#include <cstdint>
#include <vector>

class READ_CURSOR;

// Codes of the CFF reader and interpreter, all negative.
constexpr int32_t kCffErrEmptyName = -101;      // the Name INDEX holds nothing
constexpr int32_t kCffErrMultipleMaster = -103; // MultipleMaster with fewer than 5 operands
constexpr int32_t kCffErrRealEnd = -105;        // a real number without its end nibble
constexpr int32_t kCffErrDictFull = -107;       // a DICT number on a full stack
constexpr int32_t kCffErrEnd = -108;            // the data ended
constexpr int32_t kCffErrEmptyTop = -109;       // no Top DICT, or an empty one
constexpr int32_t kCffErrNoFont = -110;
constexpr int32_t kCffErrStructure = -111;      // an INDEX, offset or size outside the table
constexpr int32_t kCffErrAxes = -112;           // MultipleMaster axes or masters do not fit the font
constexpr int32_t kCffErrStackFull = -200;      // too many operands
constexpr int32_t kCffErrStackEmpty = -201;     // too few operands
constexpr int32_t kCffErrTransient = -202;      // transient index outside 0 to 47
constexpr int32_t kCffErrDivide = -203;
constexpr int32_t kCffErrSqrt = -204;
constexpr int32_t kCffErrRoll = -205;
constexpr int32_t kCffErrBlend = -206;
constexpr int32_t kCffErrSubr = -207;           // no such subroutine, or nesting past 10

// Why the table was refused (string-table texts, worded after the table's
// tag; "%s" names the glyph).
constexpr uint32_t kCffReasonOffSize = 63880;
constexpr uint32_t kCffReasonOffsets = 63881;
constexpr uint32_t kCffReasonEmptyName = 63882;
constexpr uint32_t kCffReasonEmptyTop = 63883;
constexpr uint32_t kCffReasonTooMany = 63884;
constexpr uint32_t kCffReasonTooFew = 63885;
constexpr uint32_t kCffReasonRealEnd = 63886;
constexpr uint32_t kCffReasonDictFull = 63887;
constexpr uint32_t kCffReasonMultipleMaster = 63888;
constexpr uint32_t kCffReasonAxes = 63889;
constexpr uint32_t kCffReasonOutside = 63890;
constexpr uint32_t kCffReasonNoGlyphs = 63891;
constexpr uint32_t kCffReasonGlyphStack = 63892;
constexpr uint32_t kCffReasonGlyphOperands = 63893;
constexpr uint32_t kCffReasonGlyphDivide = 63894;
constexpr uint32_t kCffReasonGlyphSqrt = 63895;
constexpr uint32_t kCffReasonGlyphRoll = 63896;
constexpr uint32_t kCffReasonGlyphBlend = 63897;
constexpr uint32_t kCffReasonGlyphSubr = 63898;
constexpr uint32_t kCffReasonGlyphEnd = 63899;
constexpr uint32_t kCffReasonMasters = 63900;
constexpr uint32_t kCffReasonPast = 63901;
constexpr uint32_t kCffReasonGlyphBudget = 63902;

struct CFF_INDEX {
  int32_t count = 0;  // objects, 0 to 65535
  // count + 1 values, each the file's offset minus 1: object i is bytes
  // offsets[i] to offsets[i + 1] - 1 of the data. Empty when count is 0.
  std::vector<int32_t> offsets;
  // The first data byte, inside the table; null when count is 0.
  const uint8_t* data = nullptr;
  // The table position of the first data byte.
  int32_t dataStart = 0;

  void Clear();
  void Free() { Clear(); }
  // Reads the INDEX at the cursor's stream position, whose bytes run to the
  // table's end. The count, or -1 with the fault in the cursor when the
  // offset size is not 1 to 4, the offsets do not start at 1, fall back or
  // run past the table (nothing is kept then). The stream is left after the
  // INDEX's data. withData is kept for the callers' sake: the data is
  // reached in the table either way.
  int32_t Read(READ_CURSOR& cursor, bool withData = true);
  // Bytes of object i; 0 outside 0 to count - 1.
  int32_t GetLength(int32_t i) const;
  // The first byte of object i, or null outside 0 to count - 1.
  const uint8_t* Object(int32_t i) const;
  // A new text (StrAssign into *out, which is released first) with the
  // bytes of object i; null outside 0 to count - 1.
  char* CopyString(int32_t i, char** out) const;
};

// The DICT operator table: 58 codes, a one-byte operator its byte, an
// escaped one 1000 + its second byte. Filled at program start; the readers
// dispatch on the position.
constexpr int32_t kCffOperatorCount = 58;
void InitCFFOperators();
// The position of code in the table, or -1.
int32_t FindCFFOperator(int32_t code);

// The text of standard string sid (0 to 390), else null.
const char* CffStandardString(int32_t sid);
// The predefined charsets 0 (ISOAdobe), 1 (Expert) and 2 (Expert Subset):
// their SIDs and count; null for another id.
const uint16_t* CffPredefinedCharset(int32_t id, int32_t* count);
