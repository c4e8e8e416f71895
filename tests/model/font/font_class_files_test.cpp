// Class files, assistance files and class lists: writing, reading back,
// appending, the missing-glyph answers, and bad files leaving the font as
// it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_fixture.h"

namespace {

using font_test::Fill;

void AddClass(FONT& font, const char* text) {
  char* copy = StrDup(text);
  font.classes.Append(&copy, 1);
}

std::vector<std::string> Texts(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.classes.count; i++)
    out.push_back(font.classes.data[i] != nullptr ? font.classes.data[i] : "<null>");
  return out;
}

int32_t Read(FONT& font, const std::string& text, READ_ERROR* error = nullptr,
             const MISSING_GLYPHS_CALLBACK& missing = nullptr) {
  return font.ReadClassFile(int32_t(text.size()), text.c_str(), missing, error);
}

// A font with a kerning class on both sides, a metrics class, a plain class
// and a text without a colon.
void MakeFont(FONT& font) {
  Fill(font, {"A", "Agrave", "o", "oslash", "x"});
  AddClass(font, "_A: A' Agrave");
  AddClass(font, ".o: o' oslash");
  AddClass(font, "plain: x");
  AddClass(font, "nocolon");
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  k.data[0].left = k.data[0].right = 1;
  k.data[0].value = 65000;
  font.SetClassFlags(k);
  EXARRAY<CLASS_METRICS_FLAGS> m;
  font.GetClassMetricsFlags(&m);
  m.data[1].lsb = m.data[1].width = 1;
  m.data[1].percent = 1;
  m.data[1].value = -5;
  m.data[1].active = 1;
  font.SetClassMetricsFlags(m);
}

const char kWritten[] =
    "%%QUORVIN CLASSES\r\n"
    "\r\n%%CLASS _A\r\n%%GLYPHS  A' Agrave\r\n%%KERNING LR 65000\r\n%%END\r\n"
    "\r\n%%CLASS .o\r\n%%GLYPHS  o' oslash\r\n%%METRICS LW% -5 \r\n1\r\n%%END\r\n"
    "\r\n%%CLASS plain\r\n%%GLYPHS  x\r\n%%END\r\n";

TEST(FontClassFiles, WrittenAndReadBackWithBothKindsOfFlags) {
  FONT font;
  MakeFont(font);
  std::string text;
  EXPECT_EQ(0, font.WriteClassFile(&text));
  EXPECT_EQ(kWritten, text);

  FONT again;
  Fill(again, {"A", "Agrave", "o", "oslash", "x"});
  READ_ERROR error;
  ASSERT_EQ(0, Read(again, text, &error));
  EXPECT_FALSE(error.IsSet());
  // Members are written with the blank after the colon, so read back they
  // keep one blank; the class without a colon is not written.
  EXPECT_EQ((std::vector<std::string>{"_A: A' Agrave", ".o: o' oslash", "plain: x"}), Texts(again));
  EXARRAY<CLASS_KERNING_FLAGS> k;
  EXARRAY<CLASS_METRICS_FLAGS> m;
  again.GetClassFlags(&k);
  again.GetClassMetricsFlags(&m);
  EXPECT_EQ(1, k.data[0].left);
  EXPECT_EQ(1, k.data[0].right);
  EXPECT_EQ(65000, k.data[0].value);
  EXPECT_EQ(1, m.data[1].lsb);
  EXPECT_EQ(0, m.data[1].rsb);
  EXPECT_EQ(1, m.data[1].width);
  EXPECT_EQ(1, m.data[1].percent);
  EXPECT_EQ(-5, m.data[1].value);
  EXPECT_EQ(1, m.data[1].active);
  std::string twice;
  again.WriteClassFile(&twice);
  EXPECT_EQ(text, twice);
  EXPECT_EQ(0, again.modified);
}

TEST(FontClassFiles, AFontWithoutClassesWritesTheHeaderAloneAndReadsItBackUnchanged) {
  FONT font;
  std::string text;
  font.WriteClassFile(&text);
  EXPECT_EQ("%%QUORVIN CLASSES\r\n", text);
  FONT other;
  MakeFont(other);
  const std::vector<uint8_t> flags(other.class_flags.data(), other.class_flags.data() + other.class_flags.size());
  ASSERT_EQ(0, Read(other, text));
  EXPECT_EQ(4, other.classes.count);
  EXPECT_EQ(flags, std::vector<uint8_t>(other.class_flags.data(), other.class_flags.data() + other.class_flags.size()));
  // Nor does an empty font gain blocks.
  ASSERT_EQ(0, Read(font, text));
  EXPECT_TRUE(font.class_flags.empty());
  EXPECT_TRUE(font.class_metrics_flags.empty());
}

// Existing classes are replaced in place, in their order; new ones are
// appended; keywords are taken in any case; a class named twice is one.
TEST(FontClassFiles, ReplacesInPlaceAndAppendsNewClasses) {
  FONT font;
  MakeFont(font);
  const std::string text =
      "%%QUORVIN CLASSES\nignored before a keyword\n"
      "%%class plain %%glyphs A x %%end\n"
      "%%Class _new\n%%Glyphs o\n%%Kerning r 12\n%%End\n"
      "%%CLASS _A %%GLYPHS Agrave' %%KERNING L 7 %%END\n"
      "%%CLASS _new %%GLYPHS x' %%KERNING L 3 %%END\n";
  ASSERT_EQ(0, Read(font, text));
  EXPECT_EQ((std::vector<std::string>{"_A: Agrave'", ".o: o' oslash", "plain: A x", "nocolon", "_new: x'"}),
            Texts(font));
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  EXPECT_EQ(1, k.data[0].left);
  EXPECT_EQ(0, k.data[0].right);
  EXPECT_EQ(7, k.data[0].value);
  EXPECT_EQ(1, k.data[4].left);
  EXPECT_EQ(0, k.data[4].right);
  EXPECT_EQ(3, k.data[4].value);
  // The metrics class the file left alone keeps its flags.
  EXARRAY<CLASS_METRICS_FLAGS> m;
  font.GetClassMetricsFlags(&m);
  EXPECT_EQ(-5, m.data[1].value);
  // The key class lists follow the new texts.
  int32_t agrave = -1;
  ASSERT_TRUE(font.FindGlyph("Agrave", &agrave));
  const EXARRAY<int32_t>& keyOf = font.GetGlyph(agrave)->classes;
  EXPECT_EQ((std::vector<int32_t>{0}), std::vector<int32_t>(keyOf.data, keyOf.data + keyOf.count));
}

// A bad file changes nothing: neither the classes nor the flag blocks, and
// the error names the line.
TEST(FontClassFiles, BadFilesLeaveTheFontUnchanged) {
  struct Case {
    const char* name;
    const char* text;
    int32_t code;
    int32_t line;
  } cases[] = {
      {"no colon in the first line", "_A A Agrave\n_B: B\n", kReadErrorBadData, 1},
      {"empty", "", kReadErrorBadData, 1},
      {"unknown keyword", "%%QUORVIN CLASSES\r\n\r\n%%CLASS _A\r\n%%GLYPHS A\r\n%%KERN L 5\r\n%%END\r\n",
       kReadErrorBadData, 5},
      {"truncated", "%%QUORVIN CLASSES\n%%CLASS _A %%GLYPHS A %%END\n%%CLASS _B\n%%GLYPHS x o\n",
       kReadErrorCut, 4},
      {"truncated after the name", "%%QUORVIN CLASSES\n%%CLASS plain\n", kReadErrorCut, 2},
      {"name with a colon", "%%QUORVIN CLASSES\n%%CLASS _A\n%%CLASS a:b\n%%GLYPHS x\n%%END\n",
       kReadErrorBadData, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    MakeFont(font);
    const std::vector<std::string> before = Texts(font);
    const std::vector<uint8_t> kerning(font.class_flags.data(), font.class_flags.data() + font.class_flags.size());
    const std::vector<uint8_t> metrics(font.class_metrics_flags.data(),
                                       font.class_metrics_flags.data() + font.class_metrics_flags.size());
    READ_ERROR error;
    bool asked = false;
    EXPECT_EQ(-1, Read(font, c.text, &error, [&](const std::vector<std::string>&) {
                asked = true;
                return 1;
              }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(c.code, error.code);
    EXPECT_EQ(kReadPartLine, error.part);
    EXPECT_EQ(c.line, error.record);
    EXPECT_EQ(before, Texts(font));
    EXPECT_EQ(kerning,
              std::vector<uint8_t>(font.class_flags.data(), font.class_flags.data() + font.class_flags.size()));
    EXPECT_EQ(metrics, std::vector<uint8_t>(font.class_metrics_flags.data(),
                                            font.class_metrics_flags.data() + font.class_metrics_flags.size()));
    EXPECT_EQ(5, font.GlyphCount());
    EXPECT_EQ(0, font.modified);
  }
}

// Members the font lacks, with each answer: create, remove from the
// classes, do nothing.
TEST(FontClassFiles, MissingMembersWithEachAnswer) {
  struct Case {
    int32_t answer;
    std::vector<std::string> classes;
    int32_t glyphs;
  } cases[] = {
      {1, {"_A: A' Aring", "plain: x", "_R: Rcaron'"}, 7},
      {6, {"_A: A'", "plain: x"}, 5},
      {2, {"_A: A' Aring", "plain: x", "_R: Rcaron'"}, 5},
  };
  const std::string text =
      "%%QUORVIN CLASSES\n%%CLASS _A\n%%GLYPHS A' Aring\n%%END\n"
      "%%CLASS _R\n%%GLYPHS Rcaron'\n%%KERNING R 4\n%%END\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FONT font;
    Fill(font, {"A", "Agrave", "o", "oslash", "x"});
    AddClass(font, "plain: x");
    AddClass(font, "_A: Agrave");
    std::vector<std::string> asked;
    ASSERT_EQ(0, Read(font, text, nullptr, [&](const std::vector<std::string>& names) {
                asked = names;
                return c.answer;
              }));
    EXPECT_EQ((std::vector<std::string>{"Aring", "Rcaron"}), asked);
    std::vector<std::string> want = c.classes;
    // "_A" was the font's second class; it stays where it was.
    std::swap(want[0], want[1]);
    EXPECT_EQ(want, Texts(font));
    EXPECT_EQ(c.glyphs, font.GlyphCount());
    if (c.answer == 1) {
      int32_t at = -1;
      ASSERT_TRUE(font.FindGlyph("Rcaron", &at));
      EXPECT_EQ(245, font.GetGlyph(at)->mark);
      EXPECT_EQ(1, font.modified);
    }
    // The flags of a class dropped whole go with it.
    EXARRAY<CLASS_KERNING_FLAGS> k;
    font.GetClassFlags(&k);
    ASSERT_EQ(font.classes.count, k.count);
    if (c.answer != 6) EXPECT_EQ(1, k.data[2].right);
    for (int32_t i = 0; i < k.count && c.answer == 6; i++) EXPECT_EQ(0, k.data[i].right);
  }
}

TEST(FontClassFiles, ClassLists) {
  FONT font;
  Fill(font, {"A", "B", "x"});
  AddClass(font, "_B: B'");
  AddClass(font, "plain: x");
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  k.data[0].left = 1;
  font.SetClassFlags(k);
  const std::string text =
      "_A: A' B \t\r\n"
      "%comment: skipped\n"
      "\n"
      "blank first: x\n"    // a blank before the colon: no class
      "_B: A B'\n"          // a name the font has: replaced in place, flags kept
      "Letters: A B x\xA0\n"  // trailing bytes of 128 and above go too
      "the end\n"
      "after: A\n";
  ASSERT_EQ(0, Read(font, text));
  EXPECT_EQ((std::vector<std::string>{"_B: A B'", "plain: x", "_A: A' B", "Letters: A B x"}), Texts(font));
  font.GetClassFlags(&k);
  EXPECT_EQ(1, k.data[0].left);
  EXPECT_EQ(0, k.data[2].left);
}

TEST(FontClassFiles, AssistanceFiles) {
  struct Case {
    const char* name;
    const char* text;
    int32_t result;
    std::vector<std::string> classes;
    int32_t left, right, value;  // of class 0 (kerning files)
    int32_t width, percent;      // of class 1 (metrics files)
  } cases[] = {
      {"class section and both sides",
       "%%QUORVIN KERNING ASSISTANCE\n%%CLASSES\n_A: A' B\n_K: x\n%%CLASSES_END\n_A 3072 0\n",
       0, {"_K: Kold", ".m: B", "_A: A' B"}, 1, 1, 0, 0, 0},
      {"an existing class keeps its text; entries of two fields are ignored",
       "%%QUORVIN KERNING ASSISTANCE extra\n%%CLASSES\n_K: x y\n%%CLASSES_END\n_K 1024\n_K 2048 9\n", 0,
       {"_K: Kold", ".m: B"}, 0, 1, 9, 0, 0},
      {"without a class section only existing classes",
       "%%QUORVIN KERNING ASSISTANCE\n_Z 3072 1\n_K 1024 5\n", 0, {"_K: Kold", ".m: B"}, 1, 0, 5, 0, 0},
      {"a longer name never matches by its prefix",
       "%%QUORVIN KERNING ASSISTANCE\n_KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK"
       "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK 1024 5\n",
       0, {"_K: Kold", ".m: B"}, 0, 0, 0, 0, 0},
      {"metrics flags 4098", "%%QUORVIN METRICS ASSISTANCE\n.m 20 4098 1\n.m 20\n", 0, {"_K: Kold", ".m: B"}, 0, 0,
       0, 1, 1},
      {"wrong header", "%%QUORVIN KERNING\n_K 3072 1\n", -1, {"_K: Kold", ".m: B"}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    Fill(font, {"A", "B", "x", "Kold"});
    AddClass(font, "_K: Kold");
    AddClass(font, ".m: B");
    const std::string text = c.text;
    // Through the class file reader, which tells the kinds apart; the
    // readers themselves refuse the other kind's header.
    const bool kerning = text.find("KERNING") != std::string::npos;
    if (c.result == 0) {
      EXPECT_EQ(0, Read(font, text));
    } else {
      EXPECT_EQ(-1, font.ReadKerningAssistance(int32_t(text.size()), text.c_str()));
    }
    EXPECT_EQ(-1, kerning ? font.ReadMetricsAssistance(int32_t(text.size()), text.c_str())
                          : font.ReadKerningAssistance(int32_t(text.size()), text.c_str()));
    EXPECT_EQ(c.classes, Texts(font));
    EXARRAY<CLASS_KERNING_FLAGS> k;
    EXARRAY<CLASS_METRICS_FLAGS> m;
    font.GetClassFlags(&k);
    font.GetClassMetricsFlags(&m);
    const int32_t at = c.classes.size() == 3 ? 2 : 0;
    EXPECT_EQ(c.left, k.data[at].left);
    EXPECT_EQ(c.right, k.data[at].right);
    EXPECT_EQ(c.value, k.data[at].value);
    EXPECT_EQ(c.width, m.data[1].width);
    EXPECT_EQ(c.percent, m.data[1].percent);
  }
}

}  // namespace
