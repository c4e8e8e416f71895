// Why a read of outside data failed: the first failure a reader met, with
// the record (or table, or part) it was reading and the byte offset in the
// file. Readers keep their own result codes and hand this back beside them;
// files/read_error_text.h turns it into the user's message.
#pragma once
#include <cstdint>

// What went wrong.
constexpr int32_t kReadErrorNone = 0;
constexpr int32_t kReadErrorCannotOpen = 1;  // missing, unreadable, not a regular file
constexpr int32_t kReadErrorNotThisFormat = 2;  // the file's header is not the format's
constexpr int32_t kReadErrorCut = 3;  // the file ends inside a record
constexpr int32_t kReadErrorBadData = 4;  // a record holds data the reader cannot accept

// Which kind of part `record` numbers.
constexpr int32_t kReadPartFile = 0;  // the file as a whole, or its header
constexpr int32_t kReadPartRecord = 1;
constexpr int32_t kReadPartGlyphRecord = 2;  // a record of a glyph
constexpr int32_t kReadPartTable = 3;  // an sfnt table: record holds its four-byte tag
// A record known by its name (`name`): a dictionary key, or a glyph, of a
// Type 1 font program.
constexpr int32_t kReadPartKey = 4;
constexpr int32_t kReadPartGlyphName = 5;
// A line of a text file: record holds its number (from 1).
constexpr int32_t kReadPartLine = 6;

struct READ_ERROR {
  int32_t code = kReadErrorNone;
  int32_t part = kReadPartFile;
  int32_t record = -1;  // the record's number (tag), -1 for none
  int64_t offset = 0;   // for a cut file where it ends, else where the record begins
  int32_t item = -1;    // the item inside the record (a glyph of a table), -1 for none
  uint32_t reason = 0;  // string-table text of the particular fault, 0 for the code's own
  // The record's name for the parts named by name; empty otherwise.
  char name[64] = {};
  // The offset counts the decrypted bytes of an encrypted part (a Type 1
  // program's eexec part), not the file's.
  bool decrypted = false;

  bool IsSet() const { return code != kReadErrorNone; }
  // Keeps only the first failure: later ones follow from it.
  void Set(int32_t newCode, int32_t newPart, int32_t newRecord, int64_t newOffset,
           int32_t newItem = -1, uint32_t newReason = 0) {
    if (IsSet()) return;
    code = newCode;
    part = newPart;
    record = newRecord;
    offset = newOffset;
    item = newItem;
    reason = newReason;
  }
  // The record's name, cut to fit.
  void SetName(const char* text) {
    int32_t n = 0;
    for (; text != nullptr && text[n] != 0 && n < int32_t(sizeof(name)) - 1; n++) name[n] = text[n];
    name[n] = 0;
  }
};
