// Class texts: names, key glyphs, members, the glyphs' key classes and the
// feature-code class definitions.
#include <cstring>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/class_keys.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "tests/model/font/font_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using font_test::Fill;

void AddClass(FONT& font, const char* text) {
  char* copy = StrDup(text);
  font.classes.Append(&copy, 1);
}

std::vector<int32_t> List(const EXARRAY<int32_t>& a) { return {a.data, a.data + a.count}; }

TEST(FontClasses, NamesAndKeyGlyphs) {
  struct Case {
    const char* text;
    const char* name;
    int32_t hasKey;
    const char* key;
  } cases[] = {
      {"_A: Agrave A' Aacute", "_A", 1, "A"},
      {".o: o' ograve", ".o", 1, "o"},
      {"Figures: zero one two", "Figures", 1, "zero"},
      {"no colon here", "", 0, ""},
      {"_q: ' q", "_q", 1, "'"},  // an apostrophe alone is no mark
      {"_e:", "_e", 0, ""},
      {"_a: b a'", "_a", 1, "a"},            // the mark, not the first member
      {"_a: b' a'", "_a", 1, "b"},           // the first mark wins
      {"_a: x 'y a,b'\tc", "_a", 1, "b"},     // commas part members; a leading apostrophe marks nothing
      {"_a:d'e\tf';g", "_a", 1, "f"},         // an apostrophe inside a member marks nothing
      {"_a: o'k p", "_a", 1, "o'k"},         // unmarked: the first member whole
      {"_a: '' q", "_a", 1, "'"},            // two apostrophes: a mark on one
      {"_a:' x", "_a", 1, "'"},              // an apostrophe just past the colon
      {"_a: x:y' z", "_a", 1, "x:y"},        // colons past the first are member bytes
  };
  for (const Case& c : cases) {
    char name[255], key[127];
    FONT::GetClassName(name, sizeof name, c.text);
    EXPECT_STREQ(c.name, name) << c.text;
    key[0] = 0;
    EXPECT_EQ(c.hasKey, FONT::GetClassKeyGlyph(key, sizeof key, c.text)) << c.text;
    if (c.hasKey) EXPECT_STREQ(c.key, key) << c.text;
  }
  char small[3];
  FONT::GetClassName(small, sizeof small, "_Long: x");
  EXPECT_STREQ("_L", small);
  char cut[4];
  EXPECT_EQ(1, FONT::GetClassKeyGlyph(cut, sizeof cut, "_a: b abcdef'"));
  EXPECT_STREQ("abc", cut);
}

TEST(FontClasses, MembersAndTheKeyPosition) {
  FONT font;
  Fill(font, {"A", "Agrave", "Aacute", "zero", "one"});
  EXARRAY<int32_t> list;
  EXPECT_EQ(1, font.GetClassMembers(&list, "_A: Agrave A' Aacute"));
  EXPECT_EQ((std::vector<int32_t>{1, 0, 2}), List(list));
  EXPECT_EQ(-1, font.GetClassMembers(&list, "Figures: zero one"));
  EXPECT_EQ((std::vector<int32_t>{3, 4}), List(list));
  EXPECT_EQ(-1, font.GetClassMembers(&list, "no colon"));
  FONT missing;
  Fill(missing, {"Agrave", "Aacute"});
  EXPECT_EQ(0, missing.GetClassMembers(&list, "_A: Agrave A' Aacute"));
  EXPECT_EQ((std::vector<int32_t>{0, 1}), List(list));
}

TEST(FontClasses, KeyClassesOfGlyphs) {
  FONT font;
  Fill(font, {"o", "ograve"});
  AddClass(font, ".o: o' ograve");
  AddClass(font, "_o: ograve o'");
  AddClass(font, "plain: ograve");
  font.UpdateGlyphClasses();
  EXPECT_EQ((std::vector<int32_t>{0, 1}), List(font.GetGlyph(0)->classes));
  EXPECT_TRUE(List(font.GetGlyph(1)->classes).empty());
  EXPECT_EQ(1, font.FindClass("_o"));
  EXPECT_EQ(-1, font.FindClass("_x"));
  EXPECT_EQ(1, font.FindClassByMembers("ograve o'", 1, 0));
  EXPECT_EQ(-1, font.FindClassByMembers("ograve o'", 0, 1));
  EXARRAY<int32_t> keys, members;
  font.FindGlyphClasses(&keys, 1, &members, '_');
  EXPECT_TRUE(List(keys).empty());
  EXPECT_EQ((std::vector<int32_t>{1}), List(members));
}

// A key name that several glyphs carry goes to the glyph a name lookup
// finds, whether the sorted name index is built or not; with the index
// turned off, a lookup scans and finds the first.
TEST(FontClasses, KeyClassesWithSharedNames) {
  struct Case {
    const char* state;
    std::vector<std::vector<int32_t>> classes;  // per glyph
  } cases[] = {
      {"no index", {{}, {1, 5}, {}, {}, {}, {0, 2}}},
      {"index built", {{}, {1, 5}, {}, {}, {}, {0, 2}}},
      {"index off", {{0, 2}, {1, 5}, {}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    FONT font;
    Fill(font, {"a", "b", "a", nullptr, "c", "a"});
    for (const char* text : {"_x: a' b", ".y: b' c", "_z: c a'", "plain: a'", "_m: missing' a", ".k: b"})
      AddClass(font, text);
    if (std::strcmp(c.state, "index built") == 0) font.BuildNameIndex();
    if (std::strcmp(c.state, "index off") == 0) font.use_name_index = 0;
    const int32_t stale = 9;  // an earlier list goes
    for (int32_t i : {0, 2}) font.GetGlyph(i)->classes.Append(&stale, 1);
    font.UpdateGlyphClasses();
    for (int32_t i = 0; i < font.GlyphCount(); i++) {
      const GLYPH* g = font.GetGlyph(i);
      EXPECT_EQ(c.classes[size_t(i)], g != nullptr ? List(g->classes) : std::vector<int32_t>{}) << c.state << " " << i;
    }
  }
}

// A caller's walk may tell of a glyph twice and out of order: a glyph told
// of again is still the one glyph with its name, and no name index is
// sorted to find it.
TEST(FontClasses, ClassKeysToldOfGlyphsAgainAndOutOfOrder) {
  FONT font;
  Fill(font, {"a", "b", "d", "c"});
  for (const char* text : {"_b: a b'", ".c: c'", "_a: a'", ".x: x'"}) AddClass(font, text);
  CLASS_KEYS keys(font);
  ASSERT_TRUE(keys.WantsGlyphs());
  for (int32_t i : {3, 1, 1, 0, 2, 3, 0}) keys.Note(i, font.GetGlyph(i));
  keys.Assign();
  const std::vector<std::vector<int32_t>> expected = {{2}, {0}, {}, {1}};
  for (int32_t i = 0; i < font.GlyphCount(); i++) EXPECT_EQ(expected[size_t(i)], List(font.GetGlyph(i)->classes)) << i;
  EXPECT_TRUE(font.name_index.empty());
}

TEST(FontClasses, FindClassMemberAndFeatureClasses) {
  const char* text = "_A: A' Agrave";
  char name[16];
  EXPECT_EQ(text + 4, FindClassMember("A", text, name, sizeof name));
  EXPECT_STREQ("_A", name);
  EXPECT_EQ(nullptr, FindClassMember("Aacute", text, nullptr, 0));
  FONT font;
  AddClass(font, "_A: A' Agrave");
  AddClass(font, ".o: o' ograve");
  AddClass(font, "Figures: zero one");
  AddClass(font, "empty:   ");
  OptionsGuard options;
  std::string out;
  options->OTAddMetricsClasses = 0;
  EXPECT_EQ(2, font.WriteFeatureClasses(out));
  EXPECT_EQ("@_A=[A  Agrave];\n@Figures=[zero one];\n", out);
  out.clear();
  options->OTAddMetricsClasses = 1;
  EXPECT_EQ(3, font.WriteFeatureClasses(out));
}

TEST(FontClasses, CopyReplacesClassesAndFlags) {
  FONT source, target;
  AddClass(source, "_A: A'");
  const uint8_t flags[2] = {1, 2};
  source.class_flags.Assign(flags, 2);
  AddClass(target, "old: x");
  target.CopyClasses(&source, 0x1000);
  ASSERT_EQ(1, target.classes.count);
  EXPECT_STREQ("_A: A'", target.classes.data[0]);
  EXPECT_EQ(2, target.class_flags.size());
  EXPECT_TRUE(target.class_metrics_flags.empty());
}

// Merging the kerning class _A: A' Agrave into a font that has A but not
// Agrave, with each answer to the missing glyphs.
TEST(FontClasses, MergeAsksForMissingMembers) {
  struct Case {
    int32_t answer;
    std::vector<std::string> classes;
    int32_t glyphs;
  } cases[] = {
      {6, {"plain: x", "_A: A'"}, 2},
      {1, {"plain: x", "_A: A' Agrave"}, 3},
      {2, {"plain: x", "_A: A' Agrave"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FONT source, target;
    Fill(source, {"Agrave", "A", "B"});
    AddClass(source, "_A: A' Agrave");
    AddClass(source, "_B: B'");  // no member in the target: dropped by answer 6
    AddClass(source, "plain: A");  // a kind not chosen
    EXARRAY<CLASS_KERNING_FLAGS> k;
    source.GetClassFlags(&k);
    k.data[0].left = 1;
    k.data[0].value = 30;
    source.SetClassFlags(k);
    Fill(target, {"A", "x"});
    AddClass(target, "_old: x'");
    AddClass(target, "plain: x");
    std::vector<std::string> asked;
    target.CopyClasses(&source, 2, [&](const std::vector<std::string>& names) {
      asked = names;
      return c.answer;
    });
    EXPECT_EQ((std::vector<std::string>{"Agrave", "B"}), asked);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < target.classes.count; i++) texts.push_back(target.classes.data[i]);
    std::vector<std::string> want = c.classes;
    if (c.answer != 6) want.push_back("_B: B'");
    EXPECT_EQ(want, texts);
    EXPECT_EQ(c.glyphs + (c.answer == 1 ? 1 : 0), target.GlyphCount());
    // The flags travel with the class.
    EXARRAY<CLASS_KERNING_FLAGS> flags;
    target.GetClassFlags(&flags);
    EXPECT_EQ(1, flags.data[1].left);
    EXPECT_EQ(30, flags.data[1].value);
    if (c.answer == 1) {
      int32_t at = -1;
      ASSERT_TRUE(target.FindGlyph("Agrave", &at));
      EXPECT_EQ(245, target.GetGlyph(at)->mark);
      EXPECT_EQ(1, target.modified);
    }
  }
}

}  // namespace
