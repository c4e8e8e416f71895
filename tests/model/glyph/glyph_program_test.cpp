#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/glyph/glyph_program.h"

namespace {

std::vector<uint8_t> Bytes(const TTH_BASIC_INTERPRETER& program) {
  int32_t length = -1;
  std::unique_ptr<uint8_t[]> block(program.WriteProgram(length));
  if (block == nullptr) return {};
  return std::vector<uint8_t>(block.get(), block.get() + length);
}

// The commands of a block as (code, parameters) rows.
std::vector<std::vector<int32_t>> Rows(const TTH_BASIC_INTERPRETER& program) {
  std::vector<std::vector<int32_t>> rows;
  for (const auto& c : program.commands) {
    std::vector<int32_t> row = {c->code};
    row.insert(row.end(), c->params, c->params + c->paramCount);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::vector<int32_t>> ReadRows(const std::vector<uint8_t>& bytes, int32_t shift = 0) {
  TTH_BASIC_INTERPRETER program;
  program.ReadProgram(bytes.data(), int32_t(bytes.size()), shift);
  return Rows(program);
}

TEST(StoredProgram, WritesTheStoredForm) {
  TTH_BASIC_INTERPRETER program;
  program.commands.push_back(program.NewCommand(7));
  program.commands[0]->params[0] = 5;
  program.commands[0]->params[1] = -1;
  EXPECT_EQ(Bytes(program), (std::vector<uint8_t>{140, 7, 144, 138, 139, 139, 139}));
  // Larger point indexes take two or five bytes.
  program.commands[0]->params[0] = 300;
  EXPECT_EQ(Bytes(program), (std::vector<uint8_t>{140, 7, 247, 192, 138, 139, 139, 139}));
  program.commands[0]->params[0] = 2000;
  EXPECT_EQ(Bytes(program), (std::vector<uint8_t>{140, 7, 255, 0, 0, 7, 208, 138, 139, 139, 139}));
  // No commands: no block.
  TTH_BASIC_INTERPRETER empty;
  int32_t length = -1;
  EXPECT_EQ(empty.WriteProgram(length), nullptr);
  EXPECT_EQ(length, 0);
}

TEST(StoredProgram, ReadsCommandsAndShiftsOnlyTheirPoints) {
  // An interpolation of point 4 between 1 and 9 rounded 2, and a single
  // link from 3 to 6 at stem 0 rounded -1; zero point (5, 5).
  const std::vector<uint8_t> bytes = {141, 13, 143, 140, 148, 141, 4,  142,
                                      145, 139, 138, 139, 144, 144};
  TTH_BASIC_INTERPRETER program;
  program.ReadProgram(bytes.data(), int32_t(bytes.size()), 10);
  ASSERT_EQ(program.commands.size(), 2u);
  EXPECT_EQ(program.commands[0]->paramCount, 4);
  EXPECT_EQ(program.Placeholder(0)->pointCount, 3);
  EXPECT_EQ(program.Placeholder(1)->pointCount, 2);
  EXPECT_EQ(program.zero_point, SHORTPOINT(0, 0));
  EXPECT_EQ(Rows(program),
            (std::vector<std::vector<int32_t>>{{13, 14, 11, 19, 2}, {4, 13, 16, 0, -1}}));
  // Written back it is the same program with the stored zero point given up.
  TTH_BASIC_INTERPRETER unshifted;
  unshifted.ReadProgram(bytes.data(), int32_t(bytes.size()), 0);
  EXPECT_EQ(Bytes(unshifted),
            (std::vector<uint8_t>{141, 13, 143, 140, 148, 141, 4, 142, 145, 139, 138, 139, 139, 139}));
}

TEST(StoredProgram, CommandsCutShortAndCodesWithoutCommands) {
  // An interpolation written with three parameters, then code 9 (no
  // command: skipped alone), then an align y of point 2.
  const std::vector<uint8_t> bytes = {142, 14, 140, 141, 142, 9, 8, 141, 139};
  // The rounding reads -1 where the interpolation stopped.
  EXPECT_EQ(ReadRows(bytes), (std::vector<std::vector<int32_t>>{{14, 1, 2, 3, -1}, {8, 2, 0}}));
}

TEST(StoredProgram, HostileBlocksStopAtTheirEnd) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t commands;
  } cases[] = {
      {{}, 0},
      {{255, 0x7f, 0xff, 0xff, 0xff}, 0},        // a count of 2^31 - 1 and nothing else
      {{255, 0x7f, 0xff, 0xff, 0xff, 7, 140}, 1}, // ... then one command cut short
      {{255, 0x80, 0, 0, 0, 7, 140, 139}, 0},      // a negative count
      {{140, 3, 255, 1}, 1},                       // a number cut short
  };
  for (const Case& c : cases) {
    TTH_BASIC_INTERPRETER program;
    program.ReadProgram(c.bytes.empty() ? nullptr : c.bytes.data(), int32_t(c.bytes.size()), 0);
    EXPECT_EQ(int32_t(program.commands.size()), c.commands);
  }
  TTH_BASIC_INTERPRETER program;
  const uint8_t one[] = {140, 7, 144, 139};
  program.ReadProgram(one, 0, 0);  // no bytes: nothing
  program.ReadProgram(one, -4, 0);
  EXPECT_EQ(program.commands.size(), 0u);
}

TEST(StoredProgram, PlaceholdersByCode) {
  struct Row {
    int32_t code, params, points, stem;
  } rows[] = {{1, 2, 1, -1}, {3, 4, 2, 2}, {6, 3, 2, 2}, {8, 2, 1, -1},
              {13, 4, 3, -1}, {23, 4, 1, -1}};
  TTH_BASIC_INTERPRETER program;
  for (const Row& r : rows) {
    std::unique_ptr<TTH_COMMAND> command = program.NewCommand(r.code);
    ASSERT_NE(command, nullptr) << r.code;
    auto* placeholder = dynamic_cast<TTH_EMPTY_COMMAND*>(command.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->paramCount, r.params) << r.code;
    EXPECT_EQ(placeholder->pointCount, r.points) << r.code;
    EXPECT_EQ(placeholder->stemParam, r.stem) << r.code;
    EXPECT_EQ(placeholder->IsHorizontal() | placeholder->IsVertical(), 0);
  }
  for (int32_t code : {0, 9, 12, 15, 19, 24, 255}) EXPECT_EQ(program.NewCommand(code), nullptr);
  // Shifting moves only the point parameters.
  std::unique_ptr<TTH_COMMAND> interpolation = program.NewCommand(13);
  for (int32_t i = 0; i < 4; i++) interpolation->params[i] = i;
  interpolation->ShiftPoints(3);
  EXPECT_EQ(std::vector<int32_t>(interpolation->params, interpolation->params + 4),
            (std::vector<int32_t>{3, 4, 5, 3}));
}

}  // namespace
