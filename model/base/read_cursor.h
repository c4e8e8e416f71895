// The one cursor of the model's stream readers: the stream a record is read
// from, where that record lies in its file, and the first failure met while
// reading it, as a READ_ERROR (code, record, the byte of the fault, the item
// and a reason). A reader of a record takes the cursor; a container passes
// its own cursor on to the readers of its parts, so the fault that ends a
// read is named where it lies, however deep. A whole-file reader makes the
// cursor over each record's payload with the record's tag and the payload's
// first byte in the file; a record read from memory (undo, the clipboard)
// has no record and base 0, so offsets count from its first byte.
//
// Readers keep their own results (true, 1 or a code) and the cursor beside
// them: every refusal records a reason first. Recording a fault leaves the
// stream as the reader's own reads left it (overrun or not), so containers
// that tell a cut stream from bad data still can.
#pragma once
#include <cstdint>

#include "model/base/bytestream.h"
#include "model/base/read_error.h"
#include "model/base/read_reasons.h"

class READ_CURSOR {
public:
  // Over the bytes of record (of kind part) whose first byte lies at base
  // in the file.
  explicit READ_CURSOR(BYTESTREAM& s, int32_t part = kReadPartRecord, int32_t record = -1, int64_t base = 0)
      : stream(s), part_(part), record_(record), base_(base) {}
  READ_CURSOR(const READ_CURSOR&) = delete;
  READ_CURSOR& operator=(const READ_CURSOR&) = delete;

  BYTESTREAM& stream;
  // The item a container is reading (a component, an instance), named by a
  // failure that names none itself; -1 for none.
  int32_t item = -1;

  // The stream position of the next byte: readers take it where an item
  // begins, to name that place if the item fails.
  int32_t Mark() const { return stream.GetLength(); }
  // Where a stream position lies in the file; a position past the record's
  // end is its end.
  int64_t Offset(int32_t at) const {
    if (at > stream.GetSize()) at = stream.GetSize();
    return base_ + (at > 0 ? at : 0);
  }

  // Records the fault (bad data, reason, at stream position at, item; item
  // -1 takes the container's) unless one is recorded already. Answers false,
  // for `return cursor.Fail(...)`.
  bool Fail(uint32_t reason, int32_t at, int32_t itemIndex = -1);
  // True while the stream has not run past its end; else Fail.
  bool Check(uint32_t reason, int32_t at, int32_t itemIndex = -1) {
    return !stream.IsOverrun() || Fail(reason, at, itemIndex);
  }
  // The stream's counted read (BYTESTREAM::ReadCount), naming the count's
  // own byte when it fails.
  int32_t ReadCount(uint32_t reason, int32_t leastBytes, int32_t limit = INT32_MAX,
                    bool negativeIsEmpty = false) {
    const int32_t at = Mark();
    const int32_t n = stream.ReadCount(leastBytes, limit, negativeIsEmpty);
    if (stream.IsOverrun()) Fail(reason, at);
    return n;
  }
  // BYTESTREAM::CheckCount for a count read at stream position at.
  bool CheckCount(uint32_t reason, int32_t at, int64_t count, int64_t leastBytes, int64_t limit = INT32_MAX) {
    return stream.CheckCount(count, leastBytes, limit) || Fail(reason, at);
  }

  bool Failed() const { return error_.IsSet(); }
  const READ_ERROR& Error() const { return error_; }

private:
  int32_t part_;
  int32_t record_;
  int64_t base_;
  READ_ERROR error_;
};

inline bool READ_CURSOR::Fail(uint32_t reason, int32_t at, int32_t itemIndex) {
  error_.Set(kReadErrorBadData, part_, record_, Offset(at), itemIndex >= 0 ? itemIndex : item, reason);
  return false;
}
