// Line ends in 8-bit texts: which of CR, LF or their runs a text uses, and
// the text rewritten to one line-end sequence the caller chooses. Beside
// them the character-set descriptions the metrics assistance files use.
#pragma once

#include <cstdint>
#include <memory>

#include "model/containers/array.h"

// One distinct run of line-break characters met in a text.
struct SeparatorsRec {
  char text[16];  // up to 14 characters, NUL-terminated
  int32_t count;  // occurrences
};

// Scans one text for its line-end sequence: the shortest run of CR and LF
// characters met (the first among equally short ones). Runs of 15 or more
// are never entered.
class FindLineSeparator {
 public:
  static constexpr int32_t kEndMark = -1;
  static constexpr int32_t kLongestRun = 14;

  explicit FindLineSeparator(const char* text);
  virtual ~FindLineSeparator();
  FindLineSeparator(const FindLineSeparator&) = delete;
  FindLineSeparator& operator=(const FindLineSeparator&) = delete;

  // The detected sequence (0 to 14 characters) in this detector's buffer,
  // which the next detection overwrites; null when the list of runs could
  // not grow (out of memory).
  const char* Detect();
  // One step of the scan with a character (0 to 255) or kEndMark: 0 to go
  // on, -1 when the scan is finished and result holds the answer.
  int32_t Feed(int32_t c, char* result);
  // 0 for CR and LF, 1 for any other character, 2 for the end mark.
  static int32_t Classify(int32_t c);
  // Enters the current run: an equal entry counts one more, else a new one.
  // Throws the integer 2005 when the list cannot grow.
  void AddRun();
  // The shortest entry's text, the first among equally short ones; empty
  // when there is none. result holds 16 bytes.
  void GetResult(char* result) const;
  const ARRAY<SeparatorsRec>& Separators() const { return separators_; }

 private:
  const char* text_;
  ARRAY<SeparatorsRec> separators_;
  int16_t state_ = 0;
  char run_[16] = {};
  int32_t runLength_ = 0;
  char detected_[16] = {};
};

// The text with every line end rewritten to newSeparator (which may be
// empty). Null for a null text, or when memory ran out.
std::unique_ptr<char[]> ConvertLineSeparators(const char* text, const char* newSeparator);

// Writes the characters a description such as "(a-e\-x)" stands for into
// out, NUL-terminated: blanks and "(" skipped, ")" ends, "\" and "'" take
// the next byte literally, "x-y" writes the bytes after x up to y. Answers
// their number; -1 when they and the NUL do not fit in capacity bytes (out
// then holds what fitted, NUL-terminated; nothing for capacity 0).
int32_t ExpandCharacterSet(char* out, int32_t capacity, const char* ranges);
