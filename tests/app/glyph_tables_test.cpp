// The glyph groups and the neighbours table: loaded from the data folders at
// start-up, the neighbours written back to the user folder at exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/data/data_lines.h"
#include "model/data/glyph_data_tables.h"
#include "model/options/options.h"
#include "tests/app/app_test_support.h"

namespace {

using app_test::AppTest;
using test_files::WriteFile;

using GlyphTables = AppTest;

TEST_F(GlyphTables, NeighboursLoadedAtStartAreWrittenBackAtExit) {
  ASSERT_TRUE(Start());
  const std::string data = std::string(GlobalOptions().ApplicationPathUser) + "data/";
  app->ExitInstance();
  app.reset();
  std::filesystem::create_directories(data);
  // Written by hand in another form than the program writes (slashes, bare
  // line feeds), so that the file read back at the end shows it was saved.
  const std::string written = "%%QUORVIN NEIGHBORS\nH/O/n\n-/x/-\n";
  WriteFile(data + "neighbors.txt", written);
  WriteFile(data + "groups.txt", "%%QUORVIN GROUPS\r\nO Q C\r\n");

  ASSERT_TRUE(Start());
  app->ExitInstance();
  app.reset();

  EXPECT_NE(test_files::ReadFile(data + "neighbors.txt"), written);
  DATA_LINES lines;
  ASSERT_TRUE(ReadDataLines((data + "neighbors.txt").c_str(), DATA_TABLE_MAX_LINE, lines, nullptr));
  NEIGHBORS_TABLE saved;
  ASSERT_EQ(saved.Parse(lines, nullptr), 1);
  const int32_t o = saved.Find("O");
  ASSERT_GE(o, 0);
  EXPECT_STREQ(saved.lefts.data[o], "H");
  EXPECT_STREQ(saved.rights.data[o], "n");
  const int32_t x = saved.Find("x");
  ASSERT_GE(x, 0);
  EXPECT_EQ(saved.lefts.data[x], nullptr);
}

}  // namespace
