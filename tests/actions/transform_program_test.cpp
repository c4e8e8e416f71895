// Transformation program files: writing, the tolerant reader, the header
// check and the list of saved programs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/program/transform_program.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// Both the exact case and the space after the colon are required, as the reader cases show.
const std::string kHeader = "%%QUORVIN TRANSFORMATION: ";

// The program as "type:params" items.
std::vector<std::string> Items(const TRANSFORM_PROGRAM& program) {
  std::vector<std::string> out;
  // Type and formatted parameters joined by a colon, e.g. "0:1 2 0".
  for (const auto& a : program) out.push_back(std::to_string(a->type) + ":" + a->FormatParams());
  return out;
}

// The file holds the header and name, one "type : params" line per action, then %%END, all with
// CRLF line ends. An action with no parameters keeps the space after the colon. Reading replaces
// whatever the program held, an empty name leaves the header alone on its line, and writing into a
// missing folder fails.
TEST(TransformProgram, WritesFourLinesAndReadsTheSameProgramBack) {
  TempFolder folder;
  const std::string path = folder.Path() + "two.prg";
  TRANSFORM_PROGRAM program;
  program.push_back(CreateAction(kActionRotate, nullptr));
  program.back()->ParseParams("15.00 1 3 100 200");
  program.push_back(CreateAction(kActionOverlap, nullptr));
  ASSERT_TRUE(WriteProgram(path.c_str(), "Turn and clean", program));
  EXPECT_EQ(ReadFile(path), kHeader + "Turn and clean\r\n3 : 15.00 1 3 100 200\r\n17 : \r\n%%END\r\n");

  TRANSFORM_PROGRAM read;
  read.push_back(CreateAction(kActionShift, nullptr));  // replaced, not merged
  std::string name;
  ASSERT_TRUE(ReadProgram(path.c_str(), name, read, nullptr));
  EXPECT_EQ(name, "Turn and clean");
  EXPECT_EQ(Items(read), Items(program));

  ASSERT_TRUE(WriteProgram(path.c_str(), "", read));
  EXPECT_EQ(ReadFile(path).substr(0, kHeader.size() + 2), kHeader + "\r\n");
  EXPECT_FALSE(WriteProgram((folder.Path() + "missing/x.prg").c_str(), "x", read));
}

struct ReadCase {
  const char* name;
  std::string text;
  bool accepted;
  const char* programName;
  std::vector<std::string> items;
};

// A refused text leaves the name and program as they were. An accepted one stops reading at %%END
// even with more after it, at an empty line, at an id of 41 or below 0, and at a line with no
// colon or no number before it. Letters after the id are ignored, and missing trailing fields read
// as 0.
TEST(TransformProgram, ReaderCases) {
  // 7 + 593 = 600 characters, past the 510 the reader takes from a line.
  const std::string longLine = "0 : 5 6" + std::string(593, ' ');
  const ReadCase cases[] = {
      {"empty name", kHeader + "\r\n%%END\r\n", true, "", {}},
      {"other case", "%%quorvin transformation: x\r\n0 : 1 2 0\r\n%%END\r\n", false, "", {}},
      {"no space after the colon", "%%QUORVIN TRANSFORMATION:x\r\n%%END\r\n", false, "", {}},
      {"empty file", "", false, "", {}},
      {"terminator with more", kHeader + "p\r\n0 : 1 2 0\r\n%%END of it\r\n1 : 0 1 0\r\n", true, "p",
       {"0:1 2 0"}},
      {"empty line ends", kHeader + "p\r\n0 : 1 2 0\r\n\r\n1 : 0 1 0\r\n%%END\r\n", true, "p", {"0:1 2 0"}},
      {"nothing after the separator", kHeader + "p\r\n0 : \r\n%%END\r\n", true, "p", {"0:0 0 0"}},
      {"id 41 ends", kHeader + "p\r\n0 : 1 2 0\r\n41 : 1\r\n0 : 3 4 0\r\n", true, "p", {"0:1 2 0"}},
      {"negative id ends", kHeader + "p\r\n0 : 1 2 0\r\n-1 : 1\r\n0 : 3 4 0\r\n", true, "p", {"0:1 2 0"}},
      {"letters after the id", kHeader + "p\r\n2abc : 2 2 0 1 1\r\n%%END\r\n", true, "p", {"2:2 2 0 1 1"}},
      {"no number before the colon", kHeader + "p\r\nabc : 1 2\r\n0 : 1 2 0\r\n", true, "p", {}},
      {"huge id", kHeader + "p\r\n99999999999999999999 : 1\r\n", true, "p", {}},
      {"no terminator", kHeader + "p\r\n0 : 1 2 0\r\n1 : 0 1 1", true, "p", {"0:1 2 0", "1:0 1 1"}},
      {"line feeds only", kHeader + "p\n0 : 1 2 0\n%%END\n", true, "p", {"0:1 2 0"}},
      {"no colon", kHeader + "p\r\n0 1 2 0\r\n0 : 1 2 0\r\n", true, "p", {}},
      {"a long line is cut and ends the file", kHeader + "p\r\n" + longLine + "\r\n0 : 1 1 0\r\n", true, "p",
       {"0:5 6 0"}},
      {"a long header gives a cut name and no actions",
       kHeader + std::string(600, 'n') + "\r\n0 : 1 1 0\r\n", true, nullptr, {}},
      {"a zero byte ends the line", kHeader + "p\r\n0 : 7" + std::string(1, '\0') + "8 0\r\n", true, "p",
       {"0:0 0 0"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRANSFORM_PROGRAM program;
    program.push_back(CreateAction(kActionSlant, nullptr));
    std::string name = "before";
    const bool accepted = ParseProgram(c.text, name, program, nullptr);
    EXPECT_EQ(accepted, c.accepted);
    if (!accepted) {
      EXPECT_EQ(name, "before");
      EXPECT_EQ(Items(program), std::vector<std::string>{"4:12.00 0 0"});
      continue;
    }
    if (c.programName != nullptr) EXPECT_EQ(name, c.programName);
    else EXPECT_EQ(name, std::string(510 - kHeader.size(), 'n'));
    EXPECT_EQ(Items(program), c.items);
  }
}

TEST(TransformProgram, ALongLineGivesTheRestOfItsFirst510Characters) {
  // The parameter text is cut: "0 : 1 2" then blanks up to 510, then "9".
  const std::string line = "0 : 1" + std::string(504, ' ') + "2" + "9" + std::string(90, ' ');
  TRANSFORM_PROGRAM program;
  std::string name;
  ASSERT_TRUE(ParseProgram(kHeader + "p\r\n" + line + "\r\n", name, program, nullptr));
  ASSERT_EQ(program.size(), 1u);
  EXPECT_EQ(program[0]->FormatParams(), "1 2 0");
}

// Only files that start with the exact header count. The header check fails for a bad header, a
// missing file or a folder, and then leaves the name alone. The list holds a.prg first though it
// was written after b.prg, skips d.txt despite its header, and is empty for a missing folder.
TEST(TransformProgram, HeaderAndSavedListSkipFilesWithoutTheHeader) {
  TempFolder folder;
  WriteFile(folder.Path() + "b.prg", kHeader + "Second\r\n%%END\r\n");
  WriteFile(folder.Path() + "a.prg", kHeader + "First\r\n0 : 1 1 0\r\n%%END\r\n");
  WriteFile(folder.Path() + "c.prg", "%%QUORVIN TRANSFORMATION:bad\r\n");
  WriteFile(folder.Path() + "d.txt", kHeader + "Not a program file\r\n");
  std::string name;
  EXPECT_TRUE(ReadProgramHeader((folder.Path() + "a.prg").c_str(), name));
  EXPECT_EQ(name, "First");
  EXPECT_FALSE(ReadProgramHeader((folder.Path() + "c.prg").c_str(), name));
  EXPECT_FALSE(ReadProgramHeader((folder.Path() + "none.prg").c_str(), name));
  EXPECT_FALSE(ReadProgramHeader(folder.Path().c_str(), name));  // a folder
  EXPECT_EQ(name, "First");

  const auto listed = ListSavedPrograms(folder.Path());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "First");
  EXPECT_EQ(listed[0].path, folder.Path() + "a.prg");
  EXPECT_EQ(listed[1].name, "Second");
  EXPECT_TRUE(ListSavedPrograms(folder.Path() + "missing/").empty());

  TRANSFORM_PROGRAM program;
  program.push_back(CreateAction(kActionShift, nullptr));
  // A bad header leaves the program as it was.
  EXPECT_FALSE(ReadProgram((folder.Path() + "c.prg").c_str(), name, program, nullptr));
  EXPECT_EQ(program.size(), 1u);
}

TEST(TransformProgram, ClearingEmptiesTheCurrentProgram) {
  // The current program is one shared list, and clearing empties it.
  CurrentTransformProgram().push_back(CreateAction(kActionShift, nullptr));
  ClearTransformProgram();
  EXPECT_TRUE(CurrentTransformProgram().empty());
}

}  // namespace
