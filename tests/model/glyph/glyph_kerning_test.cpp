// GLYPH::SetKerningPair: new pairs, changes of one master, and the removal
// of zero pairs under the option RemoveZeroKerning.
#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "tests/support/options_guard.h"

TEST(GlyphKerning, SetKerningPairRules) {
  OptionsGuard options;
  options->RemoveZeroKerning = 1;
  GLYPH g(2);
  g.SetKerningPair(5, 0, 0, 0, nullptr);
  EXPECT_EQ(g.kernPairs.count, 0) << "a zero makes no new pair";
  const int16_t others[2] = {7, 9};
  g.SetKerningPair(5, -40, 0, 0, others);
  ASSERT_EQ(g.kernPairs.count, 1);
  // The pair is new, so master 0 takes the passed -40 and master 1 takes its entry in others, 9;
  // others[0] is not used for master 0.
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), -40);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), 9);
  g.SetKerningPair(5, 22222, 1, 0, nullptr);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), 9);
  g.SetKerningPair(5, 0, 0, 0, nullptr);  // master 1 still holds 9
  ASSERT_EQ(g.kernPairs.count, 1);
  // The pair survives while any master is non-zero; only at the next call, with master 1 also
  // zeroed, does the count drop to 0.
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), 0);
  g.SetKerningPair(5, 0, 1, 1, nullptr);
  EXPECT_EQ(g.kernPairs.count, 0);
  g.SetKerningPair(6, 30, 1, 1, nullptr);
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), 30);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), 30);
  options->RemoveZeroKerning = 0;
  g.SetKerningPair(6, 0, 0, 1, nullptr);
  EXPECT_EQ(g.kernPairs.count, 1) << "zero values stay while the option is off";
}

// New pairs appended in one step hold what setting them one by one with
// every master gives.
TEST(GlyphKerning, AppendedPairsMatchPairsSetOneByOne) {
  // Right indices are int32, so 70000 is accepted; the values cover the int16 maximum and a zero,
  // and the appended glyph keeps the zero as a pair.
  const int32_t rights[] = {9, 3, 70000, 4};
  const int16_t values[] = {-50, 12, 0, 32767};
  OptionsGuard options;
  for (int32_t masters : {1, 4}) {
    SCOPED_TRACE(masters);
    GLYPH appended(masters), set(masters);
    appended.AppendKerningPairs(rights, values, 4);
    // The option is turned off so the zero value also becomes a pair in the glyph built one by
    // one, giving four pairs like the appended glyph.
    options->RemoveZeroKerning = 0;
    for (int32_t k = 0; k < 4; k++) set.SetKerningPair(rights[k], values[k], 0, 1, nullptr);
    ASSERT_EQ(appended.kernPairs.count, 4);
    ASSERT_EQ(set.kernPairs.count, 4);
    for (int32_t k = 0; k < 4; k++) {
      EXPECT_EQ(appended.kernPairs.data[k], set.kernPairs.data[k]);
      for (int32_t m = 0; m < masters; m++)
        EXPECT_EQ(appended.GetKerningValue(k, m, nullptr), set.GetKerningValue(k, m, nullptr));
    }
    // Pairs stay in the order given, so the pair for right index 4 is found at index 3.
    EXPECT_EQ(appended.FindKerningPair(4), 3);
  }
}
