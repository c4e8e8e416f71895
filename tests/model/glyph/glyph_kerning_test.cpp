// GLYPH::SetKerningPair: new pairs, changes of one master, and the removal
// of zero pairs under the option RemoveZeroKerning.
#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "model/options/options.h"

TEST(GlyphKerning, SetKerningPairRules) {
  GlobalOptions().RemoveZeroKerning = 1;
  GLYPH g(2);
  g.SetKerningPair(5, 0, 0, 0, nullptr);
  EXPECT_EQ(g.kernPairs.count, 0) << "a zero makes no new pair";
  const int16_t others[2] = {7, 9};
  g.SetKerningPair(5, -40, 0, 0, others);
  ASSERT_EQ(g.kernPairs.count, 1);
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), -40);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), 9);
  g.SetKerningPair(5, 22222, 1, 0, nullptr);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), 9);
  g.SetKerningPair(5, 0, 0, 0, nullptr);  // master 1 still holds 9
  ASSERT_EQ(g.kernPairs.count, 1);
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), 0);
  g.SetKerningPair(5, 0, 1, 1, nullptr);
  EXPECT_EQ(g.kernPairs.count, 0);
  g.SetKerningPair(6, 30, 1, 1, nullptr);
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), 30);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), 30);
  GlobalOptions().RemoveZeroKerning = 0;
  g.SetKerningPair(6, 0, 0, 1, nullptr);
  EXPECT_EQ(g.kernPairs.count, 1) << "zero values stay while the option is off";
}
