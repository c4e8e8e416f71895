/*
 * Tests a table that loads "code name" lines after a required header line and answers lookups both
 * ways, from code to name and from name to codes. Each test fills a NAMETABLE through Read or
 * ReadFile. It then queries it through the helpers Name and Codes, which turn the table's buffer
 * and EXARRAY answers into strings and vectors that compare directly. Codes without an entry get
 * generated "uni"/"u" names, and ParseUniName reads such names back. A refused read must leave the
 * previous contents untouched, while bad lines in an accepted text are skipped and listed in a
 * NAMETABLE_READ_REPORT.
 */
#include "model/text/nametable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Passes the exact byte count rather than relying on a terminator, so that embedded zero bytes
// reach the reader.
int32_t Read(NAMETABLE& table, const std::string& text, NAMETABLE_READ_REPORT* report = nullptr) {
  return table.ReadText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), report);
}

std::string Name(const NAMETABLE& table, int32_t code) {
  char buffer[64] = "untouched";
  if (!table.UnicodeToName(buffer, sizeof buffer, code)) return std::string("<none:") + buffer + ">";
  return buffer;
}

// Also checks that the returned count agrees with the number of codes put in the array.
std::vector<int32_t> Codes(const NAMETABLE& table, const char* name) {
  EXARRAY<int32_t> out;
  const int32_t n = table.UnicodesOfName(name, &out);
  EXPECT_EQ(n, out.count);
  return std::vector<int32_t>(out.data, out.data + out.count);
}

// Mixes "\r\n" and "\n" line ends, "%" comment lines, a blank line, "!" alternative names, extra
// words after a name, and a name and a code that each occur twice.
const char kSample[] =
    "%%QUORVIN NAMETABLE generated\r\n"
    "% comment line\r\n"
    "0x0041 A\r\n"
    "0x00C5 Aring\r\n"
    "0x212B !Aring\r\n"
    "0x1F600 grinning extra words\r\n"
    "\r\n"
    "0x0394 Delta\n"
    "0x2206 Delta\n"
    "0x0394 !Delta_alt\n";

TEST(NameTable, LookupsBothWays) {
  NAMETABLE table;
  NAMETABLE_READ_REPORT report;
  ASSERT_EQ(Read(table, kSample, &report), 1);
  EXPECT_TRUE(report.error.empty());
  EXPECT_EQ(report.issueCount, 0);
  // Seven entries: the header, the comment and the blank line give none.
  EXPECT_EQ(table.entries.count, 7);

  EXPECT_EQ(Name(table, 0x41), "A");
  EXPECT_EQ(Name(table, 0x42), "uni0042");
  EXPECT_EQ(Name(table, 0xC5), "Aring");
  // A "!" entry still answers name lookups, but UnicodeToName never picks it and falls back to the
  // generated name.
  EXPECT_EQ(Name(table, 0x212B), "uni212B");  // alternative: never chosen
  EXPECT_EQ(Name(table, 0x1F600), "grinning");
  EXPECT_EQ(Name(table, 0x1F601), "u1F601");
  // 0xFFFF gets no name, generated or not, and the buffer is left as it was.
  EXPECT_EQ(Name(table, 0xFFFF), "<none:untouched>");
  EXPECT_EQ(Name(table, 0x394), "Delta");

  const int32_t aring = table.NameToUnicode("Aring");
  // "Aring" has two entries, so either code may come back.
  EXPECT_TRUE(aring == 0xC5 || aring == 0x212B);
  EXPECT_EQ(table.NameToUnicode("uni00E9"), 0xE9);
  EXPECT_EQ(table.NameToUnicode("nothing"), -1);
  EXPECT_EQ(table.NameToUnicode(nullptr), -1);

  std::vector<int32_t> delta = Codes(table, "Delta");
  std::sort(delta.begin(), delta.end());
  EXPECT_EQ(delta, (std::vector<int32_t>{0x394, 0x2206}));
  EXPECT_EQ(Codes(table, "Delta_alt"), std::vector<int32_t>{0x394});
  EXPECT_EQ(Codes(table, "u1F602"), std::vector<int32_t>{0x1F602});
  // "uniFFFF" names no code, just as 0xFFFF has no name.
  EXPECT_EQ(Codes(table, "uniFFFF"), std::vector<int32_t>{});
  EXPECT_EQ(Codes(table, "missing"), std::vector<int32_t>{});

  EXARRAY<int32_t> indexes;
  EXPECT_EQ(table.FindAllNames("Aring", &indexes), 2);
  EXPECT_EQ(table.FindName("missing"), -1);
  // FindCode and FindName give an index into entries, not a code, and -1 when nothing matches.
  EXPECT_EQ(table.FindCode(0x1F600), 0);
  EXPECT_EQ(table.FindCode(0x1F601), -1);
}

// A large table, names repeated up to four times and many sharing a prefix:
// every name finds exactly its own entries, in the order of the binary
// search over the names (the place it lands on first), and names the table
// lacks, or that differ by one byte or in length, find none.
TEST(NameTable, EveryNameFindsItsEntriesInSearchOrder) {
  // 3000 lines over 1200 base names, with "_x" on every seventh line. For example, i = 1 and 1201
  // both give "g1", and i = 2401 (divisible by 7) gives "g1_x". Codes are written in decimal.
  std::string text = "%%QUORVIN NAMETABLE\n";
  std::vector<std::pair<int32_t, std::string>> lines;
  for (int32_t i = 0; i < 3000; ++i) {
    const std::string name = "g" + std::to_string(i % 1200) + (i % 7 == 0 ? "_x" : "");
    lines.emplace_back(0x100 + i, name);
    text += std::to_string(0x100 + i) + " " + name + "\n";
  }
  NAMETABLE table;
  ASSERT_EQ(Read(table, text), 1);
  // The binary search's landing place, as the index over names must give it.
  auto searched = [&](const std::string& name) {
    // A plain binary search over by_name, which holds entry indexes ordered by name. It returns
    // the first match it lands on, not necessarily the first of equal names.
    int32_t lo = 0, hi = table.by_name.count - 1;
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const int c = std::strcmp(table.entries.data[table.by_name.data[mid]].name, name.c_str());
      if (c == 0) return table.by_name.data[mid];
      if (c < 0) lo = mid + 1; else hi = mid - 1;
    }
    return -1;
  };
  for (const auto& [code, name] : lines) {
    std::vector<int32_t> expected;
    for (const auto& [c, n] : lines)
      if (n == name) expected.push_back(c);
    EXARRAY<int32_t> found;
    ASSERT_EQ(table.FindAllNames(name.c_str(), &found), int32_t(expected.size())) << name;
    // The first index FindAllNames returns must be the one this search lands on. The remaining
    // indexes may come in any order, so the codes are sorted before they are compared.
    EXPECT_EQ(found.data[0], searched(name)) << name;
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < found.count; ++i) codes.push_back(table.entries.data[found.data[i]].code);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, expected) << name;
  }
  // Absent names: a base number past the range, a prefix, one byte too many, the empty name,
  // another case, a longer tail, and extra digits.
  for (const char* absent : {"g1200", "g1_", "g1_xx", "", "G1", "g0_x_", "g11999"}) {
    EXARRAY<int32_t> found;
    EXPECT_EQ(table.FindAllNames(absent, &found), 0) << absent;
    EXPECT_EQ(table.FindName(absent), -1) << absent;
  }
}

TEST(NameTable, CodesInEveryNotationAndFirstEntryChosen) {
  NAMETABLE table;
  // All three notations give 0x41: decimal 65, 0101 read as octal (1*64 + 1 = 65), and hexadecimal
  // with an upper-case X.
  ASSERT_EQ(Read(table, "%%QUORVIN NAMETABLE\n65 first\n0101 second\n0X41 third\n"), 1);
  EXPECT_EQ(Codes(table, "first"), std::vector<int32_t>{0x41});
  EXPECT_EQ(Codes(table, "second"), std::vector<int32_t>{0x41});
  EXPECT_EQ(Codes(table, "third"), std::vector<int32_t>{0x41});
  // Among entries with the same code, the earliest one in the file names the code.
  EXPECT_EQ(Name(table, 0x41), "first");  // file order among equal codes
}

TEST(NameTable, ParseUniName) {
  const struct {
    const char* name;
    int32_t value;
  } cases[] = {
      {"uni00E9", 0xE9},      {"uni00e9", 0xE9},     {"u1F600", 0x1F600}, {"u0041", 0x41},
      {"u10FFFF", 0x10FFFF},  {"u00110000", -1},     {"uFFFFFFFF", -1},   {"uni00E9.alt", -1},
      {"uniXYZW", -1},        {"u12", -1},           {"uni004100420043", -1},
      {"u123456789", -1},     {"", -1},              {"A", -1},
  };
  // "uni" takes four hexadecimal digits in either case, and "u" takes four to six in these cases.
  // A value above 0x10FFFF, a suffix, a non-hex digit, a wrong digit count, an empty name or a
  // plain name gives -1.
  for (const auto& c : cases) EXPECT_EQ(ParseUniName(c.name), c.value) << c.name;
  EXPECT_EQ(ParseUniName(nullptr), -1);
}

// Bad lines are skipped and reported with their numbers; good lines load.
TEST(NameTable, BadLinesReportedWithTheirNumbers) {
  // A name of 2100 bytes, which the reader rejects; 0x43 then keeps only its generated name.
  const std::string longLine = "0x0043 " + std::string(2100, 'C');
  const std::string text = std::string("%%QUORVIN NAMETABLE\n") +
                           "0x0041 A\n"           // 2
                           "-5 negative\n"        // 3
                           "0x110000 toobig\n"    // 4
                           "0x41\n"               // 5: no name
                           "0x42 !\n"             // 6: empty after the mark
                           "12ab name\n"          // 7: not a number
                           "99999999999999999999 huge\n"  // 8
                           + longLine + "\n"      // 9
                           + std::string("0x44 D\0x\n", 9) +  // 10: zero byte
                           "0x46 F\x01\n"        // 11: control character
                           "0x0045 E";            // 12, no line end
  NAMETABLE table;
  NAMETABLE_READ_REPORT report;
  ASSERT_EQ(Read(table, text, &report), 1);
  EXPECT_EQ(table.entries.count, 2);
  EXPECT_EQ(Name(table, 0x45), "E");
  EXPECT_EQ(Name(table, 0x43), "uni0043");
  std::vector<int32_t> lines;
  for (const auto& issue : report.issues) {
    lines.push_back(issue.line);
    EXPECT_FALSE(issue.message.empty());
  }
  EXPECT_EQ(lines, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(report.issueCount, 9);
}

TEST(NameTable, RefusedFileLeavesTheTableAsItWas) {
  NAMETABLE table;
  ASSERT_EQ(Read(table, "%%QUORVIN NAMETABLE\n0x41 A\n"), 1);
  // Refused texts: an empty text, a text without a header, a misspelled header, and a header not
  // at the very start.
  const char* refused[] = {"", "0x41 B\n", "%%QUORVIN NAMETABL\n0x41 B\n", " %%QUORVIN NAMETABLE\n0x41 B\n"};
  for (const char* text : refused) {
    NAMETABLE_READ_REPORT report;
    EXPECT_EQ(Read(table, text, &report), 0) << text;
    EXPECT_FALSE(report.error.empty());
    EXPECT_EQ(Name(table, 0x41), "A");
    EXPECT_EQ(table.entries.count, 1);
  }
}

TEST(NameTable, ReadsAFileAndRefusesAMissingOne) {
  // mkstemp replaces the XXXXXX and creates the file, giving its descriptor.
  char path[] = "/tmp/quorvin_nametable_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = "%%QUORVIN NAMETABLE\r\n0x00E9 eacute\r\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  close(fd);
  NAMETABLE table;
  EXPECT_EQ(table.ReadFile(path), 1);
  EXPECT_EQ(Name(table, 0xE9), "eacute");
  std::remove(path);
  NAMETABLE_READ_REPORT report;
  // The file is gone now: ReadFile fails with an error and the table keeps "eacute".
  EXPECT_EQ(table.ReadFile(path, &report), 0);
  EXPECT_FALSE(report.error.empty());
  EXPECT_EQ(Name(table, 0xE9), "eacute");
}

TEST(NameTable, NamesAreCutToTheBuffer) {
  NAMETABLE table;
  ASSERT_EQ(Read(table, "%%QUORVIN NAMETABLE\n0x41 averyveryverylongname\n"), 1);
  char buffer[8];
  // A name longer than the buffer is cut to size minus one and terminated, and the call still
  // reports success: 8 bytes hold "averyve".
  EXPECT_EQ(table.UnicodeToName(buffer, sizeof buffer, 0x41), 1);
  EXPECT_STREQ(buffer, "averyve");
}

TEST(NameTable, CurrentTable) {
  // No table is current at first. The test sets the current table back to null at its end so that
  // other tests start the same way.
  EXPECT_EQ(CurrentNameTable(), nullptr);
  NAMETABLE table;
  // A table with nothing read still generates names, but it maps no name to a code.
  EXPECT_EQ(Name(table, 0x41), "uni0041");  // nothing read yet
  EXPECT_EQ(table.NameToUnicode("A"), -1);
  SetCurrentNameTable(&table);
  EXPECT_EQ(CurrentNameTable(), &table);
  SetCurrentNameTable(nullptr);
}

}  // namespace
