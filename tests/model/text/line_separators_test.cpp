// Line-end detection and conversion, and character-set descriptions.
#include "model/text/line_separators.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Turns a null result from Detect into "<failed>", because a std::string cannot be built from a
// null pointer. An empty result stays "" and means that no separator was chosen.
std::string Detect(const std::string& text) {
  FindLineSeparator finder(text.c_str());
  const char* found = finder.Detect();
  return found != nullptr ? found : "<failed>";
}

// The result owns its text and is read through get(). A null result becomes "<failed>", so that a
// failure compares as text.
std::string Convert(const std::string& text, const char* to) {
  auto out = ConvertLineSeparators(text.c_str(), to);
  return out != nullptr ? out.get() : "<failed>";
}

// Each case checks the detected separator and then the text with every line end replaced by `to`.
// For example, "x\ny\n\rz" detects "\n" and still turns both "\n" and "\n\r" into "#", while
// twenty newlines in a row detect nothing yet convert to a single "#".
TEST(LineSeparators, DetectsAndConverts) {
  const std::string twenty(20, '\n');
  struct Case {
    std::string text;
    std::string detected;
    const char* to;
    std::string converted;
  } cases[] = {
      {"a\r\nb\r\nc", "\r\n", "\n", "a\nb\nc"},
      {"a\nb\r\nc", "\n", "\r\n", "a\r\nb\r\nc"},
      {"x\ny\n\rz", "\n", "#", "x#y#z"},
      {"x\ny\rz", "\n", "#", "x#y#z"},
      {"x\r\ny\n\r\nz", "\r\n", "#", "x#y#z"},
      {"a\r\n\r\nb\r\n\r\nc", "\r\n\r\n", "#", "a##b##c"},
      {"a" + twenty + "b", "", "#", "a#b"},
      {"\xff\r\n\xff", "\r\n", "\n", "\xff\n\xff"},
      {"one\r\ntwo\r\n", "\r\n", "", "onetwo"},
      {"no breaks at all", "", "\r\n", "no breaks at all"},
      {"", "", "\n", ""},
      // A run of fourteen is entered, one of fifteen is not.
      // Its pairs are each a line end there.
      {"a" + std::string(14, '\r') + "b", std::string(14, '\r'), "#", "a#######b"},
      {"a" + std::string(15, '\r') + "b\nc", "\n", "#", "a#b#c"},
  };
  for (const Case& c : cases) {
    // PrintToString escapes control bytes, so the trace shows which line ends a failing case held.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Detect(c.text), c.detected);
    EXPECT_EQ(Convert(c.text, c.to), c.converted);
  }
  // A null text gives a null result, not an empty string.
  EXPECT_EQ(ConvertLineSeparators(nullptr, "\n"), nullptr);
}

// The runs are kept in order of first appearance, each with its count. "\n" is detected here even
// though "\r\n" occurs twice and "\n" once.
TEST(LineSeparators, CountsEachDistinctRun) {
  FindLineSeparator finder("a\r\nb\nc\r\nd\r\n\r\ne");
  ASSERT_STREQ(finder.Detect(), "\n");
  const auto& runs = finder.Separators();
  ASSERT_EQ(runs.count, 3);
  EXPECT_STREQ(runs.data[0].text, "\r\n");
  EXPECT_EQ(runs.data[0].count, 2);
  EXPECT_STREQ(runs.data[1].text, "\n");
  EXPECT_EQ(runs.data[1].count, 1);
  EXPECT_STREQ(runs.data[2].text, "\r\n\r\n");
  // The end mark, an ordinary byte such as 255 and the carriage return (13) fall into three
  // different classes: 2, 1 and 0.
  EXPECT_EQ(FindLineSeparator::Classify(FindLineSeparator::kEndMark), 2);
  EXPECT_EQ(FindLineSeparator::Classify(255), 1);
  EXPECT_EQ(FindLineSeparator::Classify(13), 0);
}

// The answer is the number of characters written, or -1 when they do not fit in capacity minus one
// for the terminator. For example, "a-z" with capacity 8 keeps the seven characters "abcdefg" and
// fails, while "abc" with capacity 4 just fits.
TEST(ExpandCharacterSet, ExpandsWithinTheCapacity) {
  struct Case {
    const char* ranges;
    int32_t capacity;
    int32_t answer;
    const char* out;
  } cases[] = {
      {"(a-e\\-x)", 64, 7, "abcde-x"},
      {"a - c", 64, 3, "abc"},
      {"z-a", 64, 1, "z"},
      {"ab)cd", 64, 2, "ab"},
      {"'(x'", 64, 2, "(x"},
      {"a-\\d", 64, 4, "abcd"},
      {"ab\\", 64, 2, "ab"},
      {"ab-", 64, 2, "ab"},
      // The output does not fit: what fits is kept and the call fails.
      {"a-z", 8, -1, "abcdefg"},
      {"abc", 4, 3, "abc"},
      {"abcd", 4, -1, "abc"},
      {"\x01-\xff", 256, 255, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges);
    char out[300];
    // Filling with 'Q' makes a missing terminator show up as an over-long string in the strlen
    // check below.
    std::memset(out, 'Q', sizeof out);
    EXPECT_EQ(ExpandCharacterSet(out, c.capacity, c.ranges), c.answer);
    if (c.out != nullptr) {
      EXPECT_STREQ(out, c.out);
    }
    // The output is terminated within the capacity in every case, including the failing ones.
    EXPECT_LT(std::strlen(out), size_t(c.capacity));
  }
  char none = 'Q';
  // With capacity zero the call fails and writes nothing, not even a terminator.
  EXPECT_EQ(ExpandCharacterSet(&none, 0, "abc"), -1);
  EXPECT_EQ(none, 'Q');
}

}  // namespace
