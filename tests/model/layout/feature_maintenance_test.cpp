// Feature text maintenance: renaming a glyph in the texts, the word search,
// placing a line of the whole feature file, and contextual rules written
// as feature text.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

using layout_test::MakeSequence;
using layout_test::Own;

// The sentinel "<untouched>" in result shows that a false return leaves the output alone. The
// cases also show which characters bound a whole word. Tab, LF, CR, brackets, ';', ',', '\'',
// '\\', '-', '=', '{' and the text's start and end count as bounds. '@', '.', '_' and '}' do not:
// "}a" and "a.alt" keep their 'a'.
TEST(ReplaceGlyphName, WholeWordsOnly) {
  struct Case {
    const char* name;
    const char* text;
    const char* from;
    const char* to;
    // For these cases the call must return false and must not write result.
    const char* expected;  // nullptr: no new text
  };
  // "present only inside words" returns true with an unchanged copy, while "absent" returns false.
  // The return value reports that the name occurs as a substring, not that a word was replaced. In
  // "aaa aa", the first two letters of "aaa" are followed by 'a', so only the second word changes.
  const Case cases[] = {
      {"rule", "sub a by b;", "a", "a.sc", "sub a.sc by b;"},
      {"list", "[a b]", "a", "a.sc", "[a.sc b]"},
      {"class name, longer name and brace are not the glyph", "@a_class a.alt }a", "a", "a.sc",
       "@a_class a.alt }a"},
      {"hyphen delimits: a range's end", "[a-b]", "a", "a.sc", "[a.sc-b]"},
      {"every delimiter", "a\ta\na\ra[a]a;a,a'a\\a-a=a{a", "a", "x", "x\tx\nx\rx[x]x;x,x'x\\x-x=x{x"},
      {"at the start and the end", "a", "a", "b", "b"},
      {"shorter name", "sub f_f_i by f f i;", "f_f_i", "ffi", "sub ffi by f f i;"},
      {"comments are text too", "# a\nsub a by b;", "a", "c", "# c\nsub c by b;"},
      {"overlapping occurrences are not looked at", "aaa aa", "aa", "x", "aaa x"},
      {"present only inside words: a copy", "abc", "b", "x", "abc"},
      {"absent", "sub a by b;", "z", "y", nullptr},
      {"empty old name", "sub a by b;", "", "y", nullptr},
      {"empty text", "", "a", "y", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string result = "<untouched>";
    const bool made = ReplaceGlyphName(c.text, c.from, c.to, result);
    if (c.expected == nullptr) {
      EXPECT_FALSE(made);
      EXPECT_EQ(result, "<untouched>");
    } else {
      EXPECT_TRUE(made);
      EXPECT_EQ(result, c.expected);
    }
  }
  // Any null text, old name or new name gives false.
  std::string result;
  EXPECT_FALSE(ReplaceGlyphName(nullptr, "a", "b", result));
  EXPECT_FALSE(ReplaceGlyphName("a", nullptr, "b", result));
  EXPECT_FALSE(ReplaceGlyphName("a", "a", nullptr, result));
}

// The 'a' in the language-system text stays, though it stands as a whole word. Renaming reaches
// only prefix_text and the feature texts. "a.sc" keeps its 'a' because '.' does not end a word.
TEST(RenameGlyph, PrefixAndFeatureTextsButNotLanguageSystems) {
  OT_DATA data;
  StrAssign(&data.prefix_text, "@smcp1 = [a b];");
  StrAssign(&data.langsys_text, "languagesystem a dflt;");
  Own(data.feature_texts, new OT_FEATURE_INFO("smcp", "feature smcp {\n    sub a by a.sc;\n} smcp;"));
  Own(data.feature_texts, new OT_FEATURE_INFO("liga", "feature liga {\n    sub f i by fi;\n} liga;"));
  data.RenameGlyph("a", "aa");
  EXPECT_STREQ(data.prefix_text, "@smcp1 = [aa b];");
  EXPECT_STREQ(data.langsys_text, "languagesystem a dflt;");
  EXPECT_STREQ(data.feature_texts.data[0]->text, "feature smcp {\n    sub aa by a.sc;\n} smcp;");
  EXPECT_STREQ(data.feature_texts.data[1]->text, "feature liga {\n    sub f i by fi;\n} liga;");
}

// The renamed text of a font's features still compiles, with the glyph
// renamed in the font.
TEST(RenameGlyph, RenamedTextCompiles) {
  const std::string fea =
      "languagesystem DFLT dflt;\n@caps = [A B C];\n"
      "feature smcp {\n    sub [a b] by [a.sc b.sc];\n    sub @caps' a by c;\n} smcp;\n"
      "feature liga {\n    sub f i by f_i;\n    sub a' b by a.sc;\n} liga;\n";
  OT_DATA data;
  // The parser splits the text into the prefix (the languagesystem line and the class) and one
  // text for each feature tag.
  ParseFeatureText(&data, fea.data(), int32_t(fea.size()));
  data.RenameGlyph("a", "a.ss01");
  data.RenameGlyph("f_i", "fi");
  std::string renamed;
  // An empty tag filter writes every feature text after the prefix.
  data.WriteFeaturesWithTag(renamed, "");
  EXPECT_NE(renamed.find("sub [a.ss01 b] by [a.sc b.sc];"), std::string::npos);
  EXPECT_NE(renamed.find("sub @caps' a.ss01 by c;"), std::string::npos);
  EXPECT_NE(renamed.find("sub a.ss01' b by a.sc;"), std::string::npos);
  // The glyph list has "a.ss01" and "fi" but neither "a" nor "f_i". So only the renamed text can
  // compile, and the stale text below must fail.
  layout_test::Fixture compiled("A,B,C,a.ss01,b,c,f,i,fi,a.sc,b.sc", renamed);
  EXPECT_TRUE(compiled.made) << renamed;
  // The text before renaming does not compile against the renamed glyphs.
  layout_test::Fixture stale("A,B,C,a.ss01,b,c,f,i,fi,a.sc,b.sc", fea);
  EXPECT_FALSE(stale.made);
}

TEST(FindToken, SkipsCommentsAndPartialWords) {
  const char* text = "# feature x\nfeatures feature liga {";
  // The offset is 21. "# feature x\n" is a comment of 12 characters, and "features " adds 9 more.
  // Both the comment and the longer word are passed over.
  const char* found = FindToken(text, "feature");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found - text, 21);
  // "eature" occurs only inside longer words, so it is never a token.
  EXPECT_EQ(FindToken(text, "eature"), nullptr);
  EXPECT_EQ(FindToken(nullptr, "feature"), nullptr);
}

// Lines are counted across the whole file: the prefix first, then each feature text in order. The
// prefix ends in CR LF and smcp holds an LF CR pair. Each counts as a single break.
TEST(FindFeatureLine, PlacesLinesOfTheWholeFile) {
  OT_DATA data;
  StrAssign(&data.prefix_text, "@x = [a b];\r\nlanguagesystem DFLT dflt;");
  Own(data.feature_texts, new OT_FEATURE_INFO("liga", "feature liga {\n    sub f i by fi;\n} liga;"));
  Own(data.feature_texts, new OT_FEATURE_INFO("smcp", "feature smcp {\n\r    sub a by a.sc;\n} smcp;"));
  // Prefix: lines 1-2; liga: 3-5; smcp: 6-8 (LF CR is one break).
  struct Case {
    int32_t line;
    bool found;
    int32_t position;
    int32_t within;
  };
  const Case cases[] = {
      {1, true, -1, 1}, {2, true, -1, 2}, {3, true, 0, 1}, {5, true, 0, 3},
      {6, true, 1, 1},  {8, true, 1, 3},  {9, true, 1, 9}, {10, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The 99 presets would show any output that goes unwritten. When a line is not found, the
    // outputs are not checked.
    int32_t position = 99, within = 99;
    EXPECT_EQ(data.FindFeatureLine(c.line, &position, &within), c.found);
    if (!c.found) continue;
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(within, c.within);
  }
}

// ---- Contextual rules as feature text ----

OT_LOOKUP* NewLookup(OT_DATA& data, uint16_t type) {
  // The new lookup's index in data.lookups is what the rules' records name. So the order of
  // NewLookup calls fixes which lookup a record runs.
  OT_LOOKUP* lookup = Own(data.lookups, new OT_LOOKUP());
  lookup->kind = 2;
  lookup->type = type;
  return lookup;
}

// The first rule adds the only chained-context subtable, and every later rule goes into
// subtables.data[0]. Each inner list of input becomes one input position. As the cases use
// records, the first number is an input position and the second a lookup index.
OT_CONTEXT* AddRule(OT_LOOKUP* lookup, const std::vector<std::vector<int>>& input,
                    const std::vector<OT_CONTEXT::RECORD>& records) {
  if (lookup->subtables.count == 0) Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_CHAINED_CONTEXT());
  OT_CONTEXT* rule = static_cast<OT_LSS_CHAINED_CONTEXT*>(lookup->subtables.data[0])->AddRule();
  for (const auto& list : input) MakeSequence(*Own(rule->input, new OT_COVERAGE()), nullptr, list);
  for (const auto& record : records) rule->records.Append(&record, 1);
  return rule;
}

std::string Written(OT_DATA& data, OT_LOOKUP* lookup) {
  std::string out;
  // data is passed so that a rule's records can reach the lookups they run. From those lookups the
  // text after "by" is built.
  for (int32_t s = 0; s < lookup->subtables.count; s++) lookup->subtables.data[s]->WriteFeatureText(out, &data);
  return out;
}

// Glyphs are written as "_" plus their id because no font names them. In the first case, backtrack
// is stored as 5 then 6 but written "_6 _5": the stored list starts at the glyph nearest the
// input.
TEST(ContextText, RulesWithTheirResults) {
  OT_DATA data;
  OT_LOOKUP* single = NewLookup(data, 1);  // lookup 0: 1 -> 11, 2 -> 12
  auto* s = static_cast<OT_LSS_SINGLE*>(Own<OT_LOOKUP_SUBTABLE>(single->subtables, new OT_LSS_SINGLE()));
  MakeSequence(s->input, nullptr, {1, 2});
  MakeSequence(s->output, nullptr, {11, 12});
  OT_LOOKUP* ligature = NewLookup(data, 4);  // lookup 1: 1 2 -> 30
  auto* l = static_cast<OT_LSS_LIGATURE*>(Own<OT_LOOKUP_SUBTABLE>(ligature->subtables, new OT_LSS_LIGATURE()));
  MakeSequence(l->ligatures, nullptr, {30});
  MakeSequence(*Own(l->components, new OT_COVERAGE()), nullptr, {1, 2});

  struct Case {
    const char* name;
    void (*build)(OT_DATA&, OT_LOOKUP*);
    const char* text;
  };
  const Case cases[] = {
      {"backtrack, marked input, lookahead",
       [](OT_DATA&, OT_LOOKUP* c) {
         OT_CONTEXT* rule = AddRule(c, {{1}}, {{0, 0}});
         MakeSequence(*Own(rule->backtrack, new OT_COVERAGE()), nullptr, {5});
         MakeSequence(*Own(rule->backtrack, new OT_COVERAGE()), nullptr, {6});
         MakeSequence(*Own(rule->lookahead, new OT_COVERAGE()), nullptr, {7});
       },
       "    sub _6 _5 _1' _7 by _11;\n"},
      {"a list gives a list", [](OT_DATA&, OT_LOOKUP* c) { AddRule(c, {{1, 2}, {3}}, {{0, 0}}); },
       "    sub [_1 _2]' _3 by [_11 _12];\n"},
      {"ignore rule marks its first input", [](OT_DATA&, OT_LOOKUP* c) { AddRule(c, {{1}, {2}}, {}); },
       "    ignore sub _1' _2;\n"},
      {"two positions under a ligature: its name alone",
       [](OT_DATA&, OT_LOOKUP* c) { AddRule(c, {{1}, {2}}, {{0, 1}}); }, "    sub _1' _2' by _30;\n"},
      {"an empty position takes the lookup's input glyphs",
       [](OT_DATA&, OT_LOOKUP* c) { AddRule(c, {{}, {3}}, {{0, 0}}); }, "    sub [_1 _2]' _3 by [_11 _12];\n"},
      {"records of missing lookups only: an ignore rule",
       [](OT_DATA&, OT_LOOKUP* c) { AddRule(c, {{1}, {2}}, {{0, 40}}); }, "    ignore sub _1' _2;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case appends its context lookup after lookups 0 and 1. So the records {0, 0} and {0, 1}
    // keep naming the single and the ligature lookup.
    OT_LOOKUP* context = NewLookup(data, 6);
    c.build(data, context);
    EXPECT_EQ(Written(data, context), c.text);
  }
}

// Lookups whose rules run each other: writing ends, and what the inner
// lookup passes through stands after "by".
TEST(ContextText, MutuallyRecursiveRulesEnd) {
  OT_DATA data;
  OT_LOOKUP* a = NewLookup(data, 6);
  OT_LOOKUP* b = NewLookup(data, 6);
  AddRule(a, {{1}}, {{0, 1}});
  AddRule(b, {{1}}, {{0, 0}});
  EXPECT_EQ(Written(data, a), "    sub _1' by _1;\n");
  // After writing, data.applying holds no lookups, so a later write does not start with stale
  // entries.
  EXPECT_EQ(data.applying.count, 0);
  OT_DATA self;
  // A lookup whose rule runs itself must also end.
  OT_LOOKUP* c = NewLookup(self, 6);
  AddRule(c, {{1}}, {{0, 0}});
  EXPECT_EQ(Written(self, c), "    sub _1' by _1;\n");
}

// Only a top-level "feature kern" block counts. A lookup named kern1 inside liga does not, and
// neither does text in a comment. The last case puts the block behind 10000 spaces, so the search
// must go on past the start of the stream.
TEST(HasKernFeature, FindsAKernBlockOnly) {
  struct Case {
    const char* name;
    std::string text;
    bool kern;
  };
  const Case cases[] = {
      {"kern block", "languagesystem DFLT dflt;\nfeature kern {\n  pos A V -80;\n} kern;\n", true},
      {"after another block", "feature liga {\n sub f i by fi;\n} liga;\nfeature kern {\n pos T o -40;\n} kern;\n",
       true},
      {"a kern lookup inside liga is no kern block", "feature liga {\n lookup kern1 { sub f i by fi; } kern1;\n} liga;\n",
       false},
      {"in a comment", "# feature kern { } kern;\nfeature liga { sub f i by fi; } liga;\n", false},
      {"empty stream", "", false},
      {"past the first read: a long prefix first", std::string(10000, ' ') + "@x = [a];\nfeature kern { } kern;\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream stream(c.text);
    EXPECT_EQ(c.kern, HasKernFeature(stream));
  }
}

// A line break is LF, CR, CR LF or LF CR, and each counts once. Empty lines are dropped, but a
// line of blanks is kept. A null separator joins the lines with nothing between them, and null
// text gives "".
TEST(JoinLines, NonEmptyLinesEachFollowedBySeparator) {
  struct Case {
    const char* name;
    const char* text;
    const char* separator;
    std::string expected;
  };
  const Case cases[] = {
      {"line feeds", "a\nb\nc", " ", "a b c "},
      {"CR LF, LF CR and blank lines are no lines", "a\r\n\r\nb\n\r\nc\r", ";", "a;b;c;"},
      {"separator longer than two characters", "x\ny", "<->", "x<->y<->"},
      {"no separator", "x\ny", nullptr, "xy"},
      {"only line ends", "\n\r\n", "|", ""},
      {"blanks make a line", " \n", "|", " |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, JoinLines(c.text, c.separator));
  }
  EXPECT_EQ("", JoinLines(nullptr, " "));
}

TEST(MakeVertFeature, OneRuleForEachPairThatChanges) {
  FONT font;
  // Glyph ids follow this order: paren is 1, paren.vert 2, comma 3 and comma.vert 4.
  layout_test::AddGlyphs(font, {".notdef", "paren", "paren.vert", "comma", "comma.vert"});
  OT_DATA layout;
  // {3,3} changes nothing, and the pairs with 0xFFFF on either side are passed over. That leaves
  // the rules for {1,2} and {3,4}.
  layout.MakeVertFeature(&font, {{1, 2}, {3, 3}, {0xFFFF, 4}, {3, 0xFFFF}, {3, 4}});
  ASSERT_EQ(1, layout.feature_texts.count);
  EXPECT_TRUE(MatchTag(layout.feature_texts.data[0]->tag, "vert"));
  const std::string text = layout.feature_texts.data[0]->text;
  // The stored text is compared with its trailing CR and LF cut off.
  EXPECT_EQ(
      "feature vert {\n # vertical substitutions\n    sub paren by paren.vert;\n    sub comma by comma.vert;\n"
      "} vert;",
      text.substr(0, text.find_last_not_of("\r\n") + 1));
  // A second call, or one without pairs or a font, adds nothing.
  layout.MakeVertFeature(&font, {{1, 2}});
  OT_DATA empty;
  empty.MakeVertFeature(&font, {});
  empty.MakeVertFeature(nullptr, {{1, 2}});
  EXPECT_EQ(1, layout.feature_texts.count);
  EXPECT_EQ(0, empty.feature_texts.count);
}

TEST(TakeFrom, MovesTheModelAndOnRequestTheTexts) {
  layout_test::Fixture fixture("A,B,f,i,f_i", "feature liga { sub f i by f_i; } liga;\nfeature kern { pos A B -50; } kern;\n");
  ASSERT_TRUE(fixture.made);
  for (const bool withTexts : {false, true}) {
    SCOPED_TRACE(withTexts ? "with texts" : "model only");
    OT_DATA source;
    // ReadBoth returns 0 on success. Each pass needs a fresh source because TakeFrom empties it.
    ASSERT_EQ(0, layout_test::ReadBoth(source, fixture, nullptr));
    // The argument true makes the feature texts, which the withTexts pass moves.
    source.DecompileFeatures(true);
    const int32_t lookups = source.lookups.count, features = source.features.count;
    const int32_t scripts = source.scripts.count, texts = source.feature_texts.count;
    ASSERT_GT(lookups, 1);
    ASSERT_GT(texts, 1);
    OT_DATA target;
    ParseFeatureText(&target, "@old = [A];\nfeature smcp { sub a by a.sc; } smcp;\n", 100);
    OT_DATA old;
    ASSERT_EQ(0, layout_test::ReadBoth(old, fixture, nullptr));
    // The target already holds a model taken from old. The counts checked below equal the
    // source's, so the second TakeFrom replaces that model instead of adding to it.
    target.TakeFrom(&old, false);  // a model to be replaced
    target.TakeFrom(&source, withTexts);
    EXPECT_EQ(lookups, target.lookups.count);
    EXPECT_EQ(features, target.features.count);
    EXPECT_EQ(scripts, target.scripts.count);
    EXPECT_EQ(0, source.lookups.count);
    EXPECT_EQ(0, source.features.count);
    EXPECT_EQ(0, source.scripts.count);
    EXPECT_EQ(0, source.classes.count);
    if (withTexts) {
      EXPECT_EQ(texts, target.feature_texts.count);
      EXPECT_EQ(0, source.feature_texts.count);
      EXPECT_EQ(nullptr, source.prefix_text);
      EXPECT_GE(target.FindFeatureInfo("liga"), 0);
    } else {
      // Without texts, the target keeps its own prefix and its single smcp text, and the source
      // keeps all of its texts.
      EXPECT_EQ(1, target.feature_texts.count);
      EXPECT_STREQ("@old = [A];", target.prefix_text);
      EXPECT_EQ(texts, source.feature_texts.count);
    }
    // The moved lookups still act (the objects, not copies, changed hands).
    const int32_t liga = target.FindFeature("liga");
    ASSERT_GE(liga, 0);
    OT_COVERAGE in, out;
    // With glyphs "A,B,f,i,f_i", f is 2, i is 3 and f_i is 4. So liga's first lookup must turn {2,
    // 3} into {4}.
    MakeSequence(in, nullptr, {2, 3});
    target.lookups.data[target.features.data[liga]->lookups.data[0]]->Apply(in, out, &target, 0);
    EXPECT_EQ(std::vector<int>{4}, layout_test::Ids(out));
  }
  OT_DATA self;
  // The test only checks that taking from the object itself or from null returns.
  self.TakeFrom(&self, true);
  self.TakeFrom(nullptr, true);
}

}  // namespace
