// The Add Kerning Pairs text: the tokenizer's states, AFM kerning lines,
// names the font lacks, and the line cap of loaded lists.
#include "views/metrics/pair_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/support/temp_files.h"

namespace {

// Font() builds a font with six glyphs named A, V, T, o, B and KPX2. Q has no glyph, so a case can
// use it as a name the font lacks. KPX2 starts with the letters KPX but is a real glyph.
std::unique_ptr<FONT> Font() {
  auto font = std::make_unique<FONT>(0);
  for (const char* n : {"A", "V", "T", "o", "B", "KPX2"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(n, 0);
    font->glyphs->Append(&g, 1);
  }
  return font;
}

// Show looks up each pair's left and right glyph indices by name and writes "left right value;".
// Expected strings therefore list the pairs in the order ParsePairText returns them.
std::string Show(const FONT& font, const std::vector<ADDED_PAIR>& pairs) {
  std::string out;
  for (const ADDED_PAIR& p : pairs)
    out += std::string(font.GetGlyph(p.left)->name) + " " + font.GetGlyph(p.right)->name + " " +
           std::to_string(p.value) + ";";
  return out;
}

TEST(ParsePairText, Tokens) {
  auto font = Font();
  struct Case {
    const char* text;
    const char* pairs;
  };
  // These expectations fix the parser's rules. A pair with no number gets -1. A token that starts
  // with an integer keeps that integer, so -7x gives -7. A value that overflows saturates, so
  // 99999999999 gives 2147483647. A pair that names a missing glyph is dropped together with its
  // number.
  const Case cases[] = {
      {"A V -80, T o -60", "A V -80;T o -60;"},
      {"KPX A V -80", "A V -80;"},
      {"KPX A V -80\r\nKPX T o -60\r\n", "A V -80;T o -60;"},
      {"A V", "A V -1;"},
      {"A V B", "A V -1;"},          // then waits for a name after B
      {"A V B o", "A V -1;B o -1;"},
      {"A V B o 5", "A V -1;B o 5;"},
      {"A Q -80 T o -60", "T o -60;"},  // Q is no glyph: dropped silently
      {"A;V;+12", "A V 12;"},
      {"A\tV\t-7x", "A V -7;"},       // a token beginning with an integer
      {"A V 99999999999", "A V 2147483647;"},
      {"", ""},
      {" ,;\r\n", ""},
      {"KPX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Show(*font, ParsePairText(font.get(), c.text)), c.pairs);
  }
  // A null font gives no pairs, even for text that would parse.
  EXPECT_TRUE(ParsePairText(nullptr, "A V -80").empty());
}

TEST(PairListText, LinesAndTheirCap) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  std::string many;
  // Every third line, where i % 3 == 2, is empty. This mixes blank lines into the input, which the
  // reader must drop.
  for (int32_t i = 0; i < 12000; i++) many += (i % 3 == 2 ? std::string() : "A V " + std::to_string(i)) + "\n";
  std::string expected;
  for (int32_t i = 0; i < 10000; i++)
    if (i % 3 != 2) expected += "A V " + std::to_string(i) + "\r\n";
  // The line is 5129 bytes long. The reader takes at most 5119 bytes at a time, so the line comes
  // back as 5119 x's and then 10 x's, each on its own line.
  const std::string longLine(5119 + 10, 'x');
  // The zero-byte case builds its string with an explicit length of 12. This keeps the bytes after
  // the zero in the input, and the expected text shows those bytes are skipped only up to the
  // newline.
  const Case cases[] = {
      {"empty lines dropped", "A V -8\n\n\nT o 4", "A V -8\r\nT o 4\r\n"},
      {"carriage returns", "A V -8\r\n\r\nT o 4\r\n", "A V -8\r\nT o 4\r\n"},
      {"12,000 lines give their first 10,000", many, expected},
      {"a long line is read in parts", longLine + "\n", std::string(5119, 'x') + "\r\n" + std::string(10, 'x') + "\r\n"},
      {"a zero byte ends the line's text", std::string("A V\0junk\nT o", 12), "A V\r\nT o\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The string's bytes go in as raw unsigned bytes with an explicit length, so embedded zeros
    // reach PairListText.
    EXPECT_EQ(PairListText(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.text);
  }
}

TEST(ReadPairListFile, MissingFileGivesNothing) {
  test_files::TempFolder folder;
  // The text is filled beforehand so the test can show that a failed read empties it instead of
  // leaving it unchanged.
  std::string text = "left over";
  EXPECT_FALSE(ReadPairListFile(folder.Path() + "none.txt", &text));
  EXPECT_EQ(text, "");
  // The file is written with a bare LF. The text read back has CR LF, so the file path goes
  // through the same line handling as PairListText.
  test_files::WriteFile(folder.Path() + "pairs.txt", "KPX A V -80\n");
  EXPECT_TRUE(ReadPairListFile(folder.Path() + "pairs.txt", &text));
  EXPECT_EQ(text, "KPX A V -80\r\n");
}

}  // namespace
