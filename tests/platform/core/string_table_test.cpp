/*
 * Checks the generated string table in two ways. It looks up entries by number through
 * GetStringText, HasString, LoadString into a caller buffer and FormatString. It also runs the
 * generator script on small tables to show which inputs it accepts and what it writes. The lookups
 * depend on the table compiled into this build. Each generator case is written into a folder under
 * the system temp directory, named by the process id, and the script is run through std::system.
 */
#include "platform/core/string_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(StringTable, TextsByNumber) {
  EXPECT_EQ(GetStringText(56115), "Options files (*.reg)|*.reg||");
  EXPECT_EQ(GetStringText(128), "Quorvin Werkal");
  EXPECT_TRUE(HasString(63100));
  EXPECT_FALSE(HasString(1));
  // An unknown number answers an empty text rather than failing, and HasString is how to tell it
  // apart from an empty entry.
  EXPECT_EQ(GetStringText(1), "");
  // Escapes are decoded.
  EXPECT_NE(GetStringText(63100).find('\n'), std::string_view::npos);
}

TEST(StringTable, LoadStringCutsToTheBuffer) {
  char buf[8] = "xxxxxxx";
  // The buffer holds 8 bytes, so 7 characters plus the terminator fit: the text is cut to
  // "Options" and 7 is returned, the count without the terminator.
  EXPECT_EQ(LoadString(56115, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Options");
  EXPECT_EQ(LoadString(1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // A zero size or a null buffer returns 0, with nothing to write into.
  EXPECT_EQ(LoadString(56115, buf, 0), 0);
  EXPECT_EQ(LoadString(56115, nullptr, 8), 0);
}

TEST(StringTable, Format) {
  // The arguments fill the %s places of entry 63101 in order; the checks show none is left over
  // and the second one lands inside parentheses.
  std::string s = FormatString(63101, {"/a/profile", "Permission denied"});
  EXPECT_NE(s.find("/a/profile"), std::string::npos);
  EXPECT_NE(s.find("(Permission denied)"), std::string::npos);
  EXPECT_EQ(s.find("%s"), std::string::npos);
}

// The generator refuses malformed tables, so a fault stops the build.
TEST(StringTable, GeneratorRejectsBadEntries) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("quorvin-strings-" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"# comment\n\n10 \"a \\\"b\\\" \\\\ \\x80 \\n\"\n11 \"caf\xC3\xA9\"\n", true},
      {"10 \"a\"\n10 \"b\"\n", false},          // id used twice
      {"0 \"a\"\n", false},                     // id out of range
      {"65536 \"a\"\n", false},
      {"10 a\n", false},                        // not quoted
      {"10 \"\\q\"\n", false},                  // unknown escape
      {"10 \"\\x00\"\n", false},
      {"10 \"\xE4\xB8\x80\"\n", false},         // not in Windows-1252
  };
  for (const Case& c : cases) {
    {
      std::ofstream out(dir / "strings.txt", std::ios::binary);
      out << c.text;
    }
    // QUORVIN_PYTHON and QUORVIN_SOURCE_DIR come from the build; stderr is thrown away so only the
    // exit status decides each case.
    std::string cmd = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR + "/scripts/gen_string_table.py " +
                      (dir / "strings.txt").string() + " " + (dir / "out.cpp").string() + " 2>/dev/null";
    int rc = std::system(cmd.c_str());
    // A zero exit status counts as accepted, any other as refused.
    EXPECT_EQ(rc == 0, c.ok) << c.text;
  }
  // The accepted table holds the bytes in Windows-1252: é is \351, € is \200.
  std::ifstream in(dir / "out.cpp");
  std::string generated((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each entry is written as number, escaped bytes and byte length: 11 here for a, space, quote,
  // b, quote, space, backslash, space, \200, space, newline.
  EXPECT_NE(generated.find(R"({10, "a \"b\" \\ \200 \012", 11})"), std::string::npos) << generated;
  EXPECT_NE(generated.find(R"({11, "caf\351", 4})"), std::string::npos) << generated;
  fs::remove_all(dir);
}
