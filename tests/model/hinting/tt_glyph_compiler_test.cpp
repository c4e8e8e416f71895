/*
 * Compiles hinting commands into TrueType glyph instruction bytes with TT_HINTING_BUILDER and
 * checks them byte for byte against hand-assembled expectations. Each case also goes through
 * tt_check::Disassemble, which must report every program as parseable. FONT_TABLES fills a
 * TT_INFO, then runs Setup, SetHintingData and BuildFontTables on the builder before any glyph is
 * compiled. The builder's glyph_program and largest_glyph_program carry state from one
 * BuildGlyphProgram call to the next.
 */
#include "model/hinting/tt_glyph_compiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/font/tt_info.h"
#include "model/glyph/glyph_program.h"
#include "model/hinting/tt_font_program.h"
#include "tests/model/hinting/tt_program_check.h"

namespace {

using tt_check::AddStem;
using tt_check::AddZone;
using tt_check::B;
using tt_check::Bytes;
using tt_check::Cat;
using tt_check::W;

using COMMANDS = std::vector<std::unique_ptr<TTH_COMMAND>>;

// Each row holds a command code followed by its parameters, so paramCount is the row size minus
// one; a row must hold at least its code.
COMMANDS Program(std::initializer_list<std::vector<int32_t>> list) {
  COMMANDS commands;
  for (const std::vector<int32_t>& c : list) {
    auto command = std::make_unique<TTH_EMPTY_COMMAND>();
    command->Init(c[0], int32_t(c.size()) - 1);
    for (size_t i = 1; i < c.size(); i++) command->params[i - 1] = c[i];
    commands.push_back(std::move(command));
  }
  return commands;
}

// A font whose CVT is: 0 zone limit, 1-2 horizontal stems, 3 the vertical
// stem, 4-5 the bottom zone, 6-7 the top zone.
struct FONT_TABLES {
  TT_INFO info;
  TT_HINTING_BUILDER builder;
  // deltaBase feeds both the builder and head_lowest_rec_ppem, so the delta ranges the builder
  // emits start at the same size that Entry's l assumes.
  explicit FONT_TABLES(int32_t zoneppm = 48, int32_t deltaBase = 9, bool merge = false) : builder(deltaBase) {
    info.zoneppm = uint16_t(zoneppm);
    info.head_lowest_rec_ppem = deltaBase;
    AddStem(info.hstem_data, 180, {20, 30, 40, 50, 60});
    AddStem(info.hstem_data, 190, {19, 29, 39, 49, 59});
    AddStem(info.vstem_data, 200, {18, 28, 38, 48, 58});
    AddZone(info.bottom_zones, 0, -30);
    AddZone(info.top_zones, 1400, 30);
    builder.Setup(info, 2048, merge);
    builder.SetHintingData(info);
    builder.BuildFontTables();
  }
  Bytes Compile(const COMMANDS& commands) {
    std::string error;
    // A failing build still returns the last glyph_program's bytes if one is set; the expectations
    // above report the failure.
    EXPECT_EQ(builder.BuildGlyphProgram(commands, "a", &error), TT_GLYPH_PROGRAM_OK);
    EXPECT_EQ(error, "");
    // A successful build of an empty command list leaves glyph_program null, which yields no bytes
    // here.
    return builder.glyph_program != nullptr ? builder.glyph_program->GetBytes() : Bytes();
  }
};

// These two bytes end every expected program below, except when a final delta moves them to the
// front.
const Bytes kIup = B({0x30, 0x31});

// The selector word of a delta entry at a ppem with L = 9.
int32_t Entry(int32_t selector, int32_t ppem, int32_t l = 9) { return selector + 16 * ((ppem - l) % 16); }

// One font serves every case, so each compile runs on a builder already used by the previous ones.
TEST(TtGlyphCompiler, CommandsBecomeInstructions) {
  FONT_TABLES font;
  // The expected bytes hard-code these CVT indices, so a changed CVT layout stops the run here
  // rather than failing every case.
  ASSERT_EQ(font.builder.cvt->VStemIndex(0), 3);
  ASSERT_EQ(font.builder.cvt->zone_limit_index, 0);
  const struct {
    const char* name;
    COMMANDS commands;
    Bytes expected;
  } cases[] = {
      {"align y rounds to the grid, which is the start state", Program({{8, 5, 0}}),
       Cat({B({0x00, 0xB8}), W({5}), B({0x2F}), kIup})},
      {"single link at a stem on a new program", Program({{3, 0, 7, 0, -1}}),
       Cat({B({0xB9}), W({7, 3}), B({0xF4}), kIup})},
      {"single link at a stem from another point", Program({{4, 2, 7, 1, 0}}),
       Cat({B({0x00, 0xB8}), W({2}), B({0x10, 0xB9}), W({7, 2}), B({0xF4}), kIup})},
      {"single link rounded with a one-pixel minimum", Program({{3, 0, 7, -2, 0}}),
       Cat({B({0xB8}), W({7}), B({0xDC}), kIup})},
      {"single link without stem, rounded up", Program({{3, 4, 7, -1, 2}}),
       Cat({B({0xB8}), W({4}), B({0x10, 0xB8}), W({7}), B({0xD0, 0x7C, 0xB8}), W({7}), B({0x2F, 0x18}), kIup})},
      {"single link without stem or rounding", Program({{3, 4, 7, -1, -1}}),
       Cat({B({0xB8}), W({4}), B({0x10, 0xB8}), W({7}), B({0xD0}), kIup})},
      {"align x rounded down", Program({{7, 3, 1}}), Cat({B({0x7D, 0xB8}), W({3}), B({0x2F, 0x18}), kIup})},
      {"align x with an unknown rounding keeps the grid", Program({{7, 3, 9}}),
       Cat({B({0xB8}), W({3}), B({0x2F}), kIup})},
      {"align to a top zone below and from zoneppm", Program({{1, 6, 0}}),
       Cat({B({0x00, 0xB8}), W({0}), B({0x45, 0x58, 0xB8}), W({6}), B({0x2F, 0x1B, 0xB9}), W({6, 6}),
            B({0x3E, 0x59}), kIup})},
      {"align to a zone the font lacks is rounded", Program({{2, 6, 4}}),
       Cat({B({0x00, 0xB8}), W({6}), B({0x2F}), kIup})},
      {"double link without stem, then rp0 is set again", Program({{5, 1, 2, -1}, {3, 0, 7, 0, -1}}),
       Cat({B({0xBA}), W({2, 1, 3}), B({0x2B, 0xB8}), W({0}), B({0x10, 0xB9}), W({7, 3}), B({0xF4}), kIup})},
      {"double link at a stem", Program({{6, 1, 2, 1}}), Cat({B({0x00, 0xBB}), W({2, 2, 1, 4}), B({0x2B}), kIup})},
      {"interpolation rounded to the half grid", Program({{13, 5, 1, 9, 3}}),
       Cat({B({0xBA}), W({5, 1, 9}), B({0x11, 0x12, 0x39, 0x19, 0xB8}), W({5}), B({0x2F, 0x18}), kIup})},
      {"interpolation without rounding", Program({{14, 5, 1, 9, -1}}),
       Cat({B({0x00, 0xBA}), W({5, 1, 9}), B({0x11, 0x12, 0x39}), kIup})},
      {"middle delta over two ranges", Program({{21, 4, 3, 20, 30}}),
       Cat({B({0x00, 0x41, 11}), W({Entry(10, 20), 4, Entry(10, 21), 4, Entry(10, 22), 4, Entry(10, 23), 4,
                                     Entry(10, 24), 4, 5}),
            B({0x5D, 0x41, 13}),
            W({Entry(10, 25), 4, Entry(10, 26), 4, Entry(10, 27), 4, Entry(10, 28), 4, Entry(10, 29), 4,
               Entry(10, 30), 4, 6}),
            B({0x71}), kIup})},
      {"delta in the third range", Program({{20, 4, -8, 50, 50}}),
       Cat({B({0x41, 3}), W({Entry(0, 50), 4, 1}), B({0x72}), kIup})},
      {"deltas outside the reachable sizes", Program({{21, 4, 3, 2, 8}, {21, 4, 3, 57, 80}}), kIup},
      {"a delta of 0 moves nothing", Program({{21, 4, 0, 10, 12}}), kIup},
      {"a shift past one entry becomes several", Program({{20, 4, 20, 10, 10}}),
       Cat({B({0x41, 3}), W({Entry(15, 10), 4, 1}), B({0x5D, 0x41, 3}), W({Entry(15, 10), 4, 1}),
            B({0x5D, 0x41, 3}), W({Entry(11, 10), 4, 1}), B({0x5D}), kIup})},
      {"a final delta puts IUP first, and only there", Program({{23, 4, -1, 10, 10}, {8, 5, 0}}),
       Cat({kIup, B({0x00, 0x41, 3}), W({Entry(7, 10), 4, 1}), B({0x5D, 0xB8}), W({5}), B({0x2F})})},
      {"commands of other codes give nothing", Program({{9, 1, 2}, {15, 3}}), kIup},
  };
  // All programs are kept so that the disassembler runs once for the whole batch.
  std::vector<Bytes> programs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = font.Compile(c.commands);
    EXPECT_EQ(bytes, c.expected);
    programs.push_back(bytes);
  }
  // The disassembler gives one line per program, in order, so a size mismatch means a program's
  // line went missing or was split.
  const std::vector<std::string> answers = tt_check::Disassemble(programs);
  ASSERT_EQ(answers.size(), programs.size());
  for (const std::string& answer : answers) EXPECT_EQ(answer.substr(0, 3), "OK ") << answer;
}

// With zoneppm 0 there is no zone limit; the zone's CVT index is taken from the builder rather
// than written out.
TEST(TtGlyphCompiler, AlignWithoutZoneLimit) {
  FONT_TABLES font(0);
  EXPECT_EQ(font.Compile(Program({{2, 3, 0}})), Cat({B({0x00, 0xB9}), W({3, font.builder.cvt->BottomZoneIndex(0)}),
                                                     B({0x3F}), kIup}));
}

// With a delta base of 0 each entry's size is counted from 0: Entry(8, 3, 0) is 8 + 16 × 3 = 56,
// and sizes 0 to 3 fit in one range of four entries.
TEST(TtGlyphCompiler, DeltaBaseZero) {
  FONT_TABLES font(48, 0);
  EXPECT_EQ(font.Compile(Program({{20, 1, 1, 0, 3}})),
            Cat({B({0x41, 9}), W({Entry(8, 0, 0), 1, Entry(8, 1, 0), 1, Entry(8, 2, 0), 1, Entry(8, 3, 0), 1, 4}),
                 B({0x5D}), kIup}));
}

// A merged font puts an extra block ahead of the usual bytes for the same align command.
TEST(TtGlyphCompiler, MergedFontsCallTheSetupFirst) {
  FONT_TABLES font(48, 9, true);
  EXPECT_EQ(font.Compile(Program({{8, 5, 0}})), Cat({B({0xB8}), W({0}), B({0x2B, 0x00, 0xB8}), W({5}), B({0x2F}), kIup}));
}

// The first compile leaves a program on the builder; the empty build must clear it rather than
// keep it.
TEST(TtGlyphCompiler, NoCommandsNoProgram) {
  FONT_TABLES font;
  font.Compile(Program({{8, 5, 0}}));
  std::string error;
  EXPECT_EQ(font.builder.BuildGlyphProgram({}, "a", &error), TT_GLYPH_PROGRAM_OK);
  EXPECT_EQ(font.builder.glyph_program, nullptr);
}

TEST(TtGlyphCompiler, ProgramPastTheGlyfLimitIsAnError) {
  FONT_TABLES font;
  font.Compile(Program({{8, 5, 0}}));
  // Recorded before the failing build so the test can show that an oversized program does not
  // raise the record.
  const int32_t largest = font.builder.largest_glyph_program;
  // Deltas of 8 pixels over all 48 sizes: eight entries a size, about
  // 1,650 bytes a command.
  COMMANDS commands;
  for (int32_t i = 0; i < 40; i++) {
    auto c = std::make_unique<TTH_EMPTY_COMMAND>();
    c->Init(21, 4);
    // Point i, a shift of 64 and sizes 9 to 56: at about 1,650 bytes each, 40 commands come to
    // about 66,000 bytes, past the limit.
    c->params[0] = i, c->params[1] = 64, c->params[2] = 9, c->params[3] = 56;
    commands.push_back(std::move(c));
  }
  std::string error;
  EXPECT_EQ(font.builder.BuildGlyphProgram(commands, "uni0416", &error), TT_GLYPH_PROGRAM_TOO_LONG);
  EXPECT_EQ(font.builder.glyph_program, nullptr);
  // The error must name the glyph and the limit.
  EXPECT_NE(error.find("uni0416"), std::string::npos) << error;
  EXPECT_NE(error.find("65,535"), std::string::npos) << error;
  EXPECT_EQ(font.builder.largest_glyph_program, largest);
  // Fewer of them fit, and the largest program follows.
  commands.resize(30);
  EXPECT_EQ(font.builder.BuildGlyphProgram(commands, "uni0416", &error), TT_GLYPH_PROGRAM_OK);
  ASSERT_NE(font.builder.glyph_program, nullptr);
  EXPECT_GT(font.builder.glyph_program->GetLength(), 40000);
  // After a successful build the record follows the new, larger program.
  EXPECT_EQ(font.builder.largest_glyph_program, font.builder.glyph_program->GetLength());
  const std::vector<std::string> answers = tt_check::Disassemble({font.builder.glyph_program->GetBytes()});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].substr(0, 3), "OK ");
}

TEST(TtGlyphCompiler, DeltaSelectors) {
  // Indexed by step + 8: steps -8 to -1 give 0 to 7 and steps 1 to 8 give 8 to 15; the -1 at index
  // 8 stands for step 0, which the loop skips.
  const int32_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int32_t step = -8; step <= 8; step++) {
    if (step == 0) continue;
    EXPECT_EQ(TTDeltaSelector(step), expected[step + 8]) << step;
  }
}

}  // namespace
