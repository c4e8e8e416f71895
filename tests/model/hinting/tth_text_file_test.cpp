/*
 * Tests the text format of TTH_INTERPRETER. SaveToTextFile writes sections headed by a count and a
 * keyword (POINTS, BOTTOMZONES, TOPZONES, HSTEMS, VSTEMS and PROGRAM), with the program written as
 * one mnemonic and its parameters per line. LoadFromTextFile reads them back into the base
 * outline, zones, stems and command list. Load returns 0 or a negative code; the tests show which
 * failures keep the commands read so far and which leave the interpreter unchanged. The fixture
 * gives each test a font, a glyph and a five-command program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/model/hinting/hinting_fixture.h"
#include "tests/support/temp_files.h"

namespace {

using namespace hinting_test;
using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

std::vector<std::vector<int32_t>> PointRows(const std::vector<TTH_POINT>& points) {
  std::vector<std::vector<int32_t>> rows;
  for (const TTH_POINT& p : points) rows.push_back({p.x, p.y, p.mode, p.state});
  return rows;
}

class HintingTextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    font = MakeFont(1000);
    AddZone(font->ttinfo.bottom_zones, -15, 15);
    AddZone(font->ttinfo.top_zones, 700, 12);
    AddStem(font->ttinfo.hstem_data, 60);
    AddStem(font->ttinfo.vstem_data, 80);
    AddStem(font->ttinfo.vstem_data, 95);
    glyph = std::make_unique<GLYPH>(1);
    glyph->advance[0].x = 500;
    AddContour(*glyph, {{10, -15}, {90, -15}, {90, 712}});
    AddNode(*glyph, nOFF, 40, 300);
    in = std::make_unique<TTH_INTERPRETER>(glyph.get(), font.get());
    in->SetPPM(1000);
    Add(*in, std::make_unique<TTH_COMMAND_ALIGNV>(5, -1));
    Add(*in, std::make_unique<TTH_COMMAND_SINGLELINKV>(5, 9, 0, -2));
    AddCode(*in, 1, {2, 0});
    Add(*in, std::make_unique<TTH_COMMAND_INTERPOLATEH>(3, 0, 1, 4));
    AddCode(*in, 23, {2, -16, 9, 14});
  }
  TempFolder folder;
  std::unique_ptr<FONT> font;
  std::unique_ptr<GLYPH> glyph;
  std::unique_ptr<TTH_INTERPRETER> in;
};

TEST_F(HintingTextFile, RoundTripKeepsPointsZonesStemsAndProgram) {
  const std::string path = folder.Path() + "a.txt";
  ASSERT_EQ(in->SaveToTextFile(path.c_str()), 0);
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("6 POINTS\n10 -15 17\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1 BOTTOMZONES\n-15 15\n\n"), std::string::npos) << text;
  // The mnemonics follow the commands in order: ALIGNV writes AV, SINGLELINKV SLV, code 1 AT,
  // INTERPOLATEH IH and code 23 DV.
  EXPECT_NE(text.find("5 PROGRAM\nAV 5 -1\nSLV 5 9 0 -2\nAT 2 0\nIH 3 0 1 4\nDV 2 -16 9 14\n"),
            std::string::npos)
      << text;

  TTH_INTERPRETER back;
  ASSERT_EQ(back.LoadFromTextFile(path.c_str()), 0);
  EXPECT_EQ(PointRows(back.base_outline), PointRows(in->base_outline));
  // Loading also fills outline from the loaded base outline, so both equal the saved base_outline.
  EXPECT_EQ(PointRows(back.outline), PointRows(in->base_outline));
  EXPECT_EQ(back.base_bottom_zones.size(), 1u);
  EXPECT_EQ(back.base_bottom_zones[0].position, -15);
  EXPECT_EQ(back.base_top_zones[0].width, 12);
  EXPECT_EQ(back.base_hstems, (std::vector<int32_t>{60}));
  EXPECT_EQ(back.base_vstems, (std::vector<int32_t>{80, 95}));
  EXPECT_EQ(Rows(back), Rows(*in));
  // The second loaded command is created as its concrete class, not only given its code.
  EXPECT_NE(dynamic_cast<TTH_COMMAND_SINGLELINKV*>(back.commands[1].get()), nullptr);
}

TEST_F(HintingTextFile, MnemonicsAndTheirFailures) {
  struct Case {
    const char* line;
    int32_t result;
    size_t commands;  // read before the failure, kept
  };
  // Mnemonics are read without regard to case, with Av and av both giving code 8. RGH and null
  // return -3 and jump 3 returns -2, each keeping the AH command read before it, while MDH with
  // three parameters still loads.
  const Case cases[] = {
      {"Av 3 0", 0, 2}, {"av 3 0", 0, 2}, {"RGH 3 0", -3, 1}, {"null", -3, 1},
      {"jump 3", -2, 1}, {"MDH 1 8 9", 0, 2},  // a last command cut short keeps what it read
  };
  for (const Case& c : cases) {
    const std::string path = folder.Path() + "m.txt";
    // Every section but the program is empty; the program announces two commands, AH and the line
    // under test.
    WriteFile(path, std::string("0 POINTS\n\n0 BOTTOMZONES\n\n0 TOPZONES\n\n0 HSTEMS\n\n0 VSTEMS\n\n") +
                        "2 PROGRAM\nAH 1 0\n" + c.line + "\n");
    TTH_INTERPRETER t;
    EXPECT_EQ(t.LoadFromTextFile(path.c_str()), c.result) << c.line;
    EXPECT_EQ(t.commands.size(), c.commands) << c.line;
    if (c.result == 0 && std::string(c.line).substr(0, 2) == "av") EXPECT_EQ(t.commands[1]->code, 8);
  }
}

TEST_F(HintingTextFile, ShortOrBadFilesChangeNothing) {
  const std::string good = folder.Path() + "good.txt";
  ASSERT_EQ(in->SaveToTextFile(good.c_str()), 0);
  const std::string text = ReadFile(good);
  const auto before = PointRows(in->outline);
  const auto program = Rows(*in);
  const std::string bad[] = {
      "",
      text.substr(0, text.find("TOPZONES")),              // cut inside the sections
      "2000000000 POINTS\n1 2 3\n",                         // a count the file cannot hold
      "1 POINTS\n1 2 70000\n",                              // a mode past 16 bits
      "1 POINTS\n99999999999 2 1\n",                        // a coordinate past the limits
      "x POINTS\n",
  };
  for (const std::string& b : bad) {
    const std::string path = folder.Path() + "bad.txt";
    WriteFile(path, b);
    // Each bad file returns a negative code and leaves the outline, the program and the two
    // vertical stems as they were.
    EXPECT_LT(in->LoadFromTextFile(path.c_str()), 0) << b;
    EXPECT_EQ(PointRows(in->outline), before);
    EXPECT_EQ(Rows(*in), program);
    EXPECT_EQ(in->base_vstems.size(), 2u);
  }
  EXPECT_EQ(in->LoadFromTextFile((folder.Path() + "missing.txt").c_str()), -1);
  EXPECT_EQ(in->LoadFromTextFile(nullptr), -1);
}

TEST_F(HintingTextFile, AFailedWriteIsReportedAndLeavesNoFile) {
  const std::string path = folder.Path() + "no/such/folder/a.txt";
  // Saving into a folder that does not exist fails and creates nothing.
  EXPECT_NE(in->SaveToTextFile(path.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Over an existing file the old content stays when the write fails: a
  // folder in the way cannot be replaced.
  const std::string blocked = folder.Path() + "dir";
  std::filesystem::create_directory(blocked);
  EXPECT_NE(in->SaveToTextFile(blocked.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  // No leftovers beside the target.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
    (void)e;
    entries++;
  }
  // The single entry is dir itself, counted after both failed saves.
  EXPECT_EQ(entries, 1u);
}

}  // namespace
