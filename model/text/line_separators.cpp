// Line-end detection and conversion, and character-set descriptions.
#include "model/text/line_separators.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;

bool IsBreak(char c) { return c == kCR || c == kLF; }

// Walks the text by the conversion's rules, handing each output piece to
// emit (a pointer and a length).
template <class Emit>
void WalkConversion(const char* text, const char* current, size_t currentLength, const char* with,
                    size_t withLength, Emit emit) {
  const char* p = text;
  // Single-character separator: each occurrence becomes the new one, and the other break character
  // becomes it only when alone. For example, with LF current, the CR of a CR LF pair is dropped
  // and the LF replaced, while a lone CR is replaced.
  if (currentLength == 1) {
    bool justBroke = false;
    while (*p != 0) {
      const char c = *p;
      if (!IsBreak(c)) {
        emit(p, 1);
        justBroke = false;
      } else if (c == current[0]) {
        emit(with, withLength);
        justBroke = true;
      } else {
        if (!justBroke && !IsBreak(p[1])) emit(with, withLength);
        justBroke = false;
      }
      p++;
    }
    return;
  }
  // Longer or empty separators: a break not followed by another becomes the new one, and a pair
  // matching the current separator's first two characters becomes one. Any other break character
  // is dropped; for example, with CR LF current, CR LF LF gives two new separators.
  while (*p != 0) {
    const char c = *p;
    if (!IsBreak(c)) {
      emit(p, 1);
      p++;
    } else if (!IsBreak(p[1])) {
      emit(with, withLength);
      p++;
    } else if (currentLength >= 2 && c == current[0] && p[1] == current[1]) {
      emit(with, withLength);
      p += 2;
    } else {
      p++;
    }
  }
}

}  // namespace

FindLineSeparator::FindLineSeparator(const char* text) : text_(text), separators_(0, 10) {}

FindLineSeparator::~FindLineSeparator() = default;

int32_t FindLineSeparator::Classify(int32_t c) {
  if (c == kEndMark) return 2;
  return c == kCR || c == kLF ? 0 : 1;
}

void FindLineSeparator::AddRun() {
  for (int32_t i = 0; i < separators_.count; i++)
    if (std::strcmp(separators_.data[i].text, run_) == 0) {
      separators_.data[i].count++;
      return;
    }
  SeparatorsRec entry{};
  std::memcpy(entry.text, run_, sizeof entry.text);
  entry.count = 1;
  separators_.SetCapacity(separators_.count + 1);
  separators_.data[separators_.count++] = entry;
}

void FindLineSeparator::GetResult(char* result) const {
  result[0] = 0;
  int32_t best = -1;
  size_t bestLength = 0;
  for (int32_t i = 0; i < separators_.count; i++) {
    const size_t length = std::strlen(separators_.data[i].text);
    // The shortest run wins, by length alone, and among equal lengths the first one seen stays;
    // for example, five CR LF runs and one LF run give LF.
    if (best < 0 || length < bestLength) {
      best = i;
      bestLength = length;
    }
  }
  if (best >= 0) std::memcpy(result, separators_.data[best].text, bestLength + 1);
}

int32_t FindLineSeparator::Feed(int32_t c, char* result) {
  const int32_t kind = Classify(c);
  auto emptyRun = [this] {
    run_[0] = 0;
    runLength_ = 0;
  };
  // State 0 is outside a run, state 1 is collecting a run of breaks, and state 2 means the run
  // grew past kLongestRun and is being skipped.
  switch (state_) {
    case 0:
      if (kind == 0) {
        run_[0] = char(c);
        run_[1] = 0;
        runLength_ = 1;
        state_ = 1;
      } else if (kind == 2) {
        GetResult(result);
        return -1;
      }
      return 0;
    case 1:
      if (kind == 0) {
        if (runLength_ < int32_t(sizeof run_) - 1) {
          run_[runLength_++] = char(c);
          run_[runLength_] = 0;
        }
        // A run longer than kLongestRun breaks is never added: state 2 drops it when it ends.
        if (runLength_ >= kLongestRun + 1) state_ = 2;
        return 0;
      }
      AddRun();
      emptyRun();
      state_ = 0;
      if (kind == 2) {
        GetResult(result);
        return -1;
      }
      return 0;
    default:
      if (kind == 0) return 0;
      emptyRun();
      state_ = 0;
      if (kind == 2) {
        GetResult(result);
        return -1;
      }
      return 0;
  }
}

const char* FindLineSeparator::Detect() {
  detected_[0] = 0;
  try {
    if (text_ != nullptr)
      for (const char* p = text_; *p != 0; p++)
        if (Feed(uint8_t(*p), detected_) == -1) return detected_;
    Feed(kEndMark, detected_);
  } catch (int) {
    detected_[0] = 0;
    return nullptr;
  }
  return detected_;
}

std::unique_ptr<char[]> ConvertLineSeparators(const char* text, const char* newSeparator) {
  if (text == nullptr) return nullptr;
  char current[16];
  {
    FindLineSeparator finder(text);
    const char* found = finder.Detect();
    if (found == nullptr) return nullptr;
    std::memcpy(current, found, sizeof current);
  }
  const char* with = newSeparator != nullptr ? newSeparator : "";
  const size_t currentLength = std::strlen(current);
  const size_t withLength = std::strlen(with);
  size_t total = 0;
  bool tooLong = false;
  // The text is walked twice by the same rules: the first pass only sums the output length and the
  // second writes, so the buffer is exactly the right size.
  WalkConversion(text, current, currentLength, with, withLength, [&](const char*, size_t n) {
    // The sum is kept below SIZE_MAX / 2 so that total + 1 cannot overflow.
    if (total > SIZE_MAX / 2 - n) tooLong = true;
    total += n;
  });
  if (tooLong) return nullptr;
  // The buffer is zero-filled and has one more byte for the terminator; nothrow new gives nullptr
  // on failure.
  std::unique_ptr<char[]> out(new (std::nothrow) char[total + 1]());
  if (out == nullptr) return nullptr;
  size_t at = 0;
  WalkConversion(text, current, currentLength, with, withLength, [&](const char* piece, size_t n) {
    std::memcpy(out.get() + at, piece, n);
    at += n;
  });
  out[at] = 0;
  return out;
}

// Spaces and '(' are skipped, ')' ends the list, and a backslash or quote takes the next byte as
// it is. A '-' fills in the bytes from the last one up to the next; for example, "a-d" gives
// "abcd".
int32_t ExpandCharacterSet(char* out, int32_t capacity, const char* ranges) {
  if (out == nullptr || capacity <= 0) return -1;
  int32_t n = 0;
  bool fits = true;
  auto put = [&](uint8_t c) {
    if (n < capacity - 1)
      out[n++] = char(c);
    else
      fits = false;
  };
  uint8_t last = 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(ranges != nullptr ? ranges : "");
  while (*p != 0 && fits) {
    const uint8_t c = *p++;
    if (c == ' ' || c == '(') continue;
    if (c == ')') break;
    if (c == '\\' || c == '\'') {
      if (*p == 0) break;
      last = *p++;
      put(last);
      continue;
    }
    if (c == '-') {
      while (*p != 0 && *p <= 32) p++;
      if (*p == 0) break;
      uint8_t end = *p++;
      if (end == '\\' || end == '\'') {
        if (*p == 0) break;
        end = *p++;
      }
      // The range starts after last, which was already written, so an end below it adds nothing. A
      // leading '-' starts from byte 1, since last begins at 0.
      for (int32_t b = last + 1; b <= end && fits; b++) put(uint8_t(b));
      last = end;
      continue;
    }
    last = c;
    put(c);
  }
  out[n] = 0;
  // When something did not fit, out still holds the terminated part that did, but -1 is returned.
  return fits ? n : -1;
}
