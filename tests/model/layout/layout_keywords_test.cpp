#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/layout/layout_keywords.h"
#include "model/layout/ot_tag.h"

namespace {

// Each test loads its own table: the program's is filled once at start-up.
class LayoutKeywordsTest : public ::testing::Test {
 protected:
  void SetUp() override { LayoutKeywords().RemoveAll(); }
  void TearDown() override { LayoutKeywords().RemoveAll(); }
  // InitLayoutKeywords adds to whatever the global table already holds, which is why every caller
  // clears the table first.
  static void Load(const std::string& text) {
    LAYOUT_TEXT_SOURCE source(text.data(), text.size());
    InitLayoutKeywords(source);
  }
  // out holds 300 bytes, so any size up to 300 stays inside it; the tests pass 0, 10 and the
  // default 64. The tag comes from MakeTag, so text shorter than four characters is padded with
  // zeros, as in the "AB" case below.
  static std::string Name(const char* tagText, uint16_t kind, int32_t size = 64) {
    char tag[4];
    MakeTag(tag, tagText);
    char out[300];
    std::strcpy(out, "<unchanged>");
    if (!GetLayoutTagName(tag, kind, out, size)) return "<none> " + std::string(out);
    return out;
  }
};

// kind holds 1 for SCRIPT, 2 for LANGUAGE and 3 for FEATURE records, as the expected records show.
// tag always keeps four bytes, including any zero padding, so the zero-padded "AB" case compares
// correctly.
struct Record {
  std::string tag;  // four bytes
  uint16_t kind;
  std::string name;
};

// Reads the table through count and data rather than through the lookup function, so records that
// the lookup would never return (later duplicates, for example) are still compared.
std::vector<Record> Table() {
  std::vector<Record> records;
  const EXARRAY<LAYOUT_KEYWORD>& table = LayoutKeywords();
  for (int32_t i = 0; i < table.count; i++)
    records.push_back({std::string(table.data[i].tag, 4), table.data[i].kind, table.data[i].name});
  return records;
}

TEST_F(LayoutKeywordsTest, ReadsRecordsAsTheFileGivesThem) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Record> records;
  };
  // Seventy characters exceed the stored name length: the expected record keeps only 63 of them.
  const std::string seventy(70, 'n');
  const std::vector<Case> cases = {
      {"three kinds", "\"SCRIPT\",\"Latin\",\"latn\",\"LANGUAGE\",\"Turkish\",\"TRK \",\"FEATURE\",\"Kerning\",\"kern\",\"END\"",
       {{"latn", 1, "Latin"}, {std::string("TRK "), 2, "Turkish"}, {"kern", 3, "Kerning"}}},
      {"lower-case keyword starts a record", "\"script\",\"Greek\",\"grek\",\"END\"", {{"grek", 1, "Greek"}}},
      {"lower-case end is skipped, not the end", "\"end\",\"FEATURE\",\"Small Capitals\",\"smcp\"",
       {{"smcp", 3, "Small Capitals"}}},
      {"record spans lines", "\"SCRIPT\",\r\n\"Cyrillic\",\r\n\"cyrl\",\r\n\"END\"", {{"cyrl", 1, "Cyrillic"}}},
      {"70-character name keeps 63", "\"FEATURE\",\"" + seventy + "\",\"liga\"", {{"liga", 3, std::string(63, 'n')}}},
      {"text outside quotes ignored", "x\"FEATURE\"y,  \"Ligatures\" z,\"liga\"", {{"liga", 3, "Ligatures"}}},
      {"short tag padded with zeros", "\"LANGUAGE\",\"Short\",\"AB\"", {{std::string("AB\0\0", 4), 2, "Short"}}},
      {"empty keyword ends the table", "\"SCRIPT\",\"Latin\",\"latn\",\"\",\"SCRIPT\",\"Greek\",\"grek\"",
       {{"latn", 1, "Latin"}}},
      {"unquoted field ends the table", "\"SCRIPT\",\"Latin\",\"latn\",plain,\"SCRIPT\",\"Greek\",\"grek\"",
       {{"latn", 1, "Latin"}}},
      // The stream ends inside a record: name and tag stay the previous
      // record's, and the record is still appended.
      {"cut record takes the previous fields", "\"SCRIPT\",\"Latin\",\"latn\",\"FEATURE\"",
       {{"latn", 1, "Latin"}, {"latn", 3, "Latin"}}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture clears the table once per test, so each case clears it itself to avoid counting
    // the previous case's records.
    LayoutKeywords().RemoveAll();
    Load(c.text);
    const std::vector<Record> got = Table();
    // ASSERT rather than EXPECT, because the loop below indexes both vectors up to got.size().
    ASSERT_EQ(got.size(), c.records.size());
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].tag, c.records[i].tag) << i;
      EXPECT_EQ(got[i].kind, c.records[i].kind) << i;
      EXPECT_EQ(got[i].name, c.records[i].name) << i;
    }
  }
}

TEST_F(LayoutKeywordsTest, LongFieldIsReadInParts) {
  // 300 characters before the comma: the first 255 are one field, the
  // 256th is dropped and the rest is read as the next field.
  std::string text = "\"SCRIPT\",\"" + std::string(253, 'a') + "\"" + "b\"LANGUAGE\",\"Tail\",\"TAL \",\"END\"";
  // Only one record results. It has kind 1 from "SCRIPT" and a name of 63 'a's, and the overflow
  // shifts the following fields by one place.
  Load(text);
  const std::vector<Record> got = Table();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, 1);
  EXPECT_EQ(got[0].name, std::string(63, 'a'));
  // The script record's tag field is what follows: "LANGUAGE".
  EXPECT_EQ(got[0].tag, "LANG");
}

// Two "liga" features and a "liga" script test duplicate handling and the kind check. The
// 63-character "long" name fills a 64-byte output exactly, leaving room for the terminator.
TEST_F(LayoutKeywordsTest, LooksUpTheFirstRecordOfKindAndTag) {
  Load("\"FEATURE\",\"First\",\"liga\",\"FEATURE\",\"Second\",\"liga\",\"SCRIPT\",\"Script liga\",\"liga\","
       "\"FEATURE\",\"" + std::string(63, 'x') + "\",\"long\",\"END\"");
  struct Case {
    const char* name;
    const char* tag;
    uint16_t kind;
    int32_t size;
    std::string expected;
  };
  // The size cases show that size counts the terminator: 64 gives 63 characters and 10 gives 9.
  // Size 0 still reports success but writes nothing, so the buffer keeps "<unchanged>".
  const std::vector<Case> cases = {
      {"first of duplicates wins", "liga", kLayoutFeature, 64, "First"},
      {"kind tells records apart", "liga", kLayoutScript, 64, "Script liga"},
      {"63 characters fit size 64", "long", kLayoutFeature, 64, std::string(63, 'x')},
      {"size 10 keeps 9", "long", kLayoutFeature, 10, std::string(9, 'x')},
      {"size 0 answers without writing", "liga", kLayoutFeature, 0, "<unchanged>"},
      {"unknown tag leaves the buffer", "smcp", kLayoutFeature, 64, "<none> <unchanged>"},
      {"unknown kind", "liga", kLayoutLanguage, 64, "<none> <unchanged>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Name(c.tag, c.kind, c.size), c.expected);
  }
}

TEST_F(LayoutKeywordsTest, ShippedTableNamesRegisteredTags) {
  // The shipped data file is read whole in binary mode, so its CRLF line breaks reach the parser
  // as they are, like the "record spans lines" case.
  const std::string path = std::string(QUORVIN_SOURCE_DIR) + "/data/data/tags.txt";
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  Load(text);
  EXPECT_EQ(Name("latn", kLayoutScript), "Latin");
  EXPECT_EQ(Name("dev2", kLayoutScript), "Devanagari v.2");
  EXPECT_EQ(Name("TRK ", kLayoutLanguage), "Turkish");
  EXPECT_EQ(Name("kern", kLayoutFeature), "Kerning");
  EXPECT_EQ(Name("ss20", kLayoutFeature), "Stylistic Set 20");
  // DFLT has no name: the feature text writes an empty line for it.
  EXPECT_EQ(Name("DFLT", kLayoutScript), "<none> <unchanged>");
  // Every record of the file was read (the table did not end early).
  EXPECT_GT(LayoutKeywords().count, 400);
  // The final record being a FEATURE, together with the count, catches a parse that stopped early,
  // inside the script or language records that come before it.
  EXPECT_EQ(LayoutKeywords().data[LayoutKeywords().count - 1].kind, kLayoutFeature);
}

}  // namespace
