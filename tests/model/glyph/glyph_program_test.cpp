#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/glyph/glyph_program.h"

namespace {

std::vector<uint8_t> Bytes(const STORED_PROGRAM& program) {
  int32_t length = -1;
  std::unique_ptr<uint8_t[]> block(program.Write(length));
  if (block == nullptr) return {};
  return std::vector<uint8_t>(block.get(), block.get() + length);
}

// The commands of a block as (code, parameters) rows.
std::vector<std::vector<int32_t>> Rows(const STORED_PROGRAM& program) {
  std::vector<std::vector<int32_t>> rows;
  for (int32_t i = 0; i < program.commands.count; i++) {
    const STORED_COMMAND& c = program.commands.data[i];
    std::vector<int32_t> row = {c.code};
    row.insert(row.end(), c.params, c.params + c.paramCount);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::vector<int32_t>> ReadRows(const std::vector<uint8_t>& bytes, int32_t shift = 0) {
  STORED_PROGRAM program;
  program.Read(bytes.data(), int32_t(bytes.size()), shift);
  return Rows(program);
}

STORED_COMMAND Command(int32_t code, std::vector<int32_t> params) {
  std::vector<uint8_t> bytes = {140, uint8_t(code)};
  for (int32_t p : params) {
    // Small values only: one byte each.
    bytes.push_back(uint8_t(p + 139));
  }
  STORED_PROGRAM program;
  program.Read(bytes.data(), int32_t(bytes.size()), 0);
  return program.commands.data[0];
}

TEST(StoredProgram, WritesTheStoredForm) {
  STORED_PROGRAM program;
  const STORED_COMMAND align = Command(7, {5, -1});
  program.commands.Append(&align, 1);
  EXPECT_EQ(Bytes(program), (std::vector<uint8_t>{140, 7, 144, 138, 139, 139, 139}));
  // Larger point indexes take two or five bytes.
  program.commands.data[0].params[0] = 300;
  EXPECT_EQ(Bytes(program), (std::vector<uint8_t>{140, 7, 247, 192, 138, 139, 139, 139}));
  program.commands.data[0].params[0] = 2000;
  EXPECT_EQ(Bytes(program), (std::vector<uint8_t>{140, 7, 255, 0, 0, 7, 208, 138, 139, 139, 139}));
  // No commands: no block.
  STORED_PROGRAM empty;
  int32_t length = -1;
  EXPECT_EQ(empty.Write(length), nullptr);
  EXPECT_EQ(length, 0);
}

TEST(StoredProgram, ReadsCommandsAndShiftsOnlyTheirPoints) {
  // An interpolation of point 4 between 1 and 9 rounded 2, and a single
  // link from 3 to 6 at stem 0 rounded -1; zero point (5, 5).
  const std::vector<uint8_t> bytes = {141, 13, 143, 140, 148, 141, 4,  142,
                                      145, 139, 138, 139, 144, 144};
  STORED_PROGRAM program;
  program.Read(bytes.data(), int32_t(bytes.size()), 10);
  ASSERT_EQ(program.commands.count, 2);
  EXPECT_EQ(program.commands.data[0].paramCount, 4);
  EXPECT_EQ(program.commands.data[0].pointCount, 3);
  EXPECT_EQ(program.commands.data[1].pointCount, 2);
  EXPECT_EQ(Rows(program),
            (std::vector<std::vector<int32_t>>{{13, 14, 11, 19, 2}, {4, 13, 16, 0, -1}}));
  // Written back it is the same program with the stored zero point given up.
  STORED_PROGRAM unshifted;
  unshifted.Read(bytes.data(), int32_t(bytes.size()), 0);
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
    STORED_PROGRAM program;
    program.Read(c.bytes.empty() ? nullptr : c.bytes.data(), int32_t(c.bytes.size()), 0);
    EXPECT_EQ(program.commands.count, c.commands);
  }
  STORED_PROGRAM program;
  const uint8_t one[] = {140, 7, 144, 139};
  program.Read(one, 0, 0);  // no bytes: nothing
  program.Read(one, -4, 0);
  EXPECT_EQ(program.commands.count, 0);
}

}  // namespace
