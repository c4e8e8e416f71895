/*
 * Checks FONT::IsUnicodeMode over modes 0 to 4: only modes 2 and 3 report Unicode.
 */
#include "model/font/font.h"

#include <gtest/gtest.h>

namespace {

TEST(Font, UnicodeModeIsRangesOrCodePages) {
  struct Case {
    int32_t mode, unicode;
  } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 0}, {0, 0}};
  for (const Case& c : cases) {
    FONT font;
    font.mode = c.mode;
    EXPECT_EQ(font.IsUnicodeMode(), c.unicode) << c.mode;
  }
}

}  // namespace
