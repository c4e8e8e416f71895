// The seeds of the actions' fuzz targets: each parameter seed is read by
// the action its first byte names, writes a text that reads back to
// itself and applies to a small two-master glyph; each program seed reads.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/program/transform_program.h"
#include "model/glyph/glyph.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path Corpus(const char* target) {
  return std::filesystem::path(QUORVIN_SOURCE_DIR) / "fuzz" / "corpus" / target;
}

TEST(ActionFuzzSeeds, EveryParameterSeedRoundTripsAndApplies) {
  int32_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Corpus("action_params"))) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = ReadFile(entry.path());
    ASSERT_FALSE(bytes.empty());
    const int32_t id = uint8_t(bytes[0]) % kActionTypeCount;
    auto action = CreateAction(id, nullptr);
    ASSERT_NE(action, nullptr);
    action->ParseParams(bytes.substr(1).c_str());
    const std::string written = action->FormatParams();
    auto again = CreateAction(id, nullptr);
    again->ParseParams(written.c_str());
    EXPECT_EQ(again->FormatParams(), written);
    GLYPH glyph(2);
    glyph_test::AddSquare(glyph, -300, 100, 500);
    glyph.advance[0] = SHORTPOINT(600, 0);
    glyph.advance[1] = SHORTPOINT(620, 0);
    action->Apply(&glyph, nullptr, -1);
    action->Apply(&glyph, nullptr, 1);
    EXPECT_EQ(glyph.masterCount, 2);
    ++seeds;
  }
  EXPECT_GT(seeds, 0);
}

// A program of the metrics, outline and effect actions is written back
// byte for byte.
TEST(ActionFuzzSeeds, AProgramOfTheNewerActionsWritesBackAsRead) {
  const std::string bytes = ReadFile(Corpus("transform_program") / "metrics.prg");
  std::string name;
  TRANSFORM_PROGRAM program;
  ASSERT_TRUE(ParseProgram(bytes, name, program, nullptr));
  EXPECT_EQ(name, "Metrics");
  EXPECT_EQ(FormatProgram(program, name), bytes);
}

}  // namespace
