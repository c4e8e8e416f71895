// The layout data as VOLT text: the whole project of a small model made in
// memory, and the edge cases of its sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

using layout_test::AddGlyphs;
using layout_test::MakeSequence;
using layout_test::Own;

// Glyphs: 0 .notdef, 1 A, 2 f_i, 3 acute, 4 b, 5 c.
enum { kNotdef, kA, kFi, kAcute, kB, kC };

// A six-glyph font and empty layout data built in memory. Classes, lookups, features and language
// systems are added by the methods below, and each gets an index in order of creation.
struct Model {
  FONT font;
  OT_DATA data;

  // Gives A two Unicode values and gives each glyph except .notdef a GDEF class. The two carets on
  // f_i appear as COMPONENTS 3 in the written glyph.
  Model() {
    AddGlyphs(font, {".notdef", "A", "f_i", "acute", "b", "c"});
    font.GetGlyph(kA)->AddUnicode(65);
    font.GetGlyph(kA)->AddUnicode(97);
    SetClass(kFi, 2);
    // SetClass(kFi, 2) runs first because it creates the anchors object the carets are appended
    // to.
    for (int16_t x : {200, 400}) {
      ANCHOR_COORD caret;
      caret.value = x;
      font.GetGlyph(kFi)->anchors->carets.Append(&caret, 1);
    }
    SetClass(kAcute, 3);
    SetClass(kB, 1);
    SetClass(kC, 4);
  }
  void SetClass(int32_t glyph, int16_t value) {
    GLYPH* g = font.GetGlyph(glyph);
    // Glyphs start without anchors. One is made on first use and reused afterwards.
    if (g->anchors == nullptr) g->anchors = std::make_unique<GLYPH_ANCHORS>();
    g->anchors->glyphClass = value;
  }
  void AddClass(const char* text) {
    // The text "name: glyph names" is duplicated, and the copy's pointer is appended to the font's
    // class list.
    char* copy = StrDup(text);
    font.classes.Append(&copy, 1);
  }
  // Appends to data.lookups, so the lookup's index (which features and rule records refer to)
  // equals the number of lookups made before it.
  OT_LOOKUP* Lookup(uint16_t kind, uint16_t type, uint16_t flags, const char* name, bool used) {
    OT_LOOKUP* lookup = Own(data.lookups, new OT_LOOKUP());
    lookup->kind = kind;
    lookup->type = type;
    lookup->flags = flags;
    lookup->used = used ? 1 : 0;
    lookup->text = StrDup(name);
    return lookup;
  }
  OT_LSS_SINGLE* Single(OT_LOOKUP* lookup, std::vector<int> from, std::vector<int> to) {
    auto* single = static_cast<OT_LSS_SINGLE*>(Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_SINGLE()));
    MakeSequence(single->input, &font, from);
    MakeSequence(single->output, &font, to);
    return single;
  }
  // Each call adds a new chained-context subtable holding one rule, so two calls on one lookup
  // give it two subtables, written as "name-000" and "name-001". Each inner vector is the glyph
  // list of one position.
  OT_CONTEXT* Rule(OT_LOOKUP* lookup, std::vector<std::vector<int>> backtrack, std::vector<std::vector<int>> input,
                   std::vector<std::vector<int>> lookahead) {
    auto* chained = static_cast<OT_LSS_CHAINED_CONTEXT*>(
        Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_CHAINED_CONTEXT()));
    OT_CONTEXT* rule = chained->AddRule();
    for (const auto& list : backtrack) MakeSequence(*Own(rule->backtrack, new OT_COVERAGE()), &font, list);
    for (const auto& list : input) MakeSequence(*Own(rule->input, new OT_COVERAGE()), &font, list);
    for (const auto& list : lookahead) MakeSequence(*Own(rule->lookahead, new OT_COVERAGE()), &font, list);
    return rule;
  }
  // Appended to data.features. Language systems refer to features by this creation index.
  OT_FEATURE* Feature(const char* tag, std::vector<int32_t> lookups) {
    OT_FEATURE* feature = Own(data.features, new OT_FEATURE());
    std::memcpy(feature->tag, tag, 4);
    for (int32_t l : lookups) feature->lookups.Append(&l, 1);
    return feature;
  }
  // Not registered anywhere. The caller either sets it as a script's default language or hands it
  // to Own on the script's list.
  static OT_LANGUAGE* Language(const char* tag, std::vector<int32_t> features) {
    auto* language = new OT_LANGUAGE();
    std::memcpy(language->tag, tag, 4);
    for (int32_t f : features) language->features.Append(&f, 1);
    return language;
  }
};

// The whole project of a model with every section: classes whose names
// clash, a class named like a format, a right-to-left single substitution,
// a chained lookup of two subtables (the second an ignore rule), an unused
// chained lookup and a GPOS lookup.
TEST(OtVolt, WholeProject) {
  // Three classes whose names differ only by case, one whose only member is not a glyph of the
  // font, and one whose name holds printf conversion sequences.
  Model m;
  m.AddClass("alpha: A b");
  m.AddClass("ALPHA: c");
  m.AddClass("alpha: f_i");
  m.AddClass("empty: nothere");
  m.AddClass("pct%s%n: A");
  // Flags 1 write DIRECTION RTL. Flags 8 on the chained lookup below write LTR.
  OT_LOOKUP* single = m.Lookup(2, 1, 1, "s000", true);
  m.Single(single, {kA}, {kB});
  OT_LOOKUP* chained = m.Lookup(2, 6, 8, "c001", true);
  // Backtrack stored nearest first: [b] next to the input, [c] before it.
  OT_CONTEXT* rule = m.Rule(chained, {{kB}, {kC}}, {{kA, kB}}, {{kC}});
  // Record {0, 0} means: at input position 0, apply lookup 0, the single substitution. That is why
  // c001-000 writes SUB A WITH b.
  const OT_CONTEXT::RECORD first{0, 0};
  rule->records.Append(&first, 1);
  // A rule without records is written as substituting the input glyph with itself.
  m.Rule(chained, {}, {{kA}}, {{kB, kC}});
  // No feature uses this lookup, so it is not written, yet its multi-glyph input list still gets
  // group number 2.
  OT_LOOKUP* unused = m.Lookup(2, 6, 0, "c002", false);
  m.Rule(unused, {}, {{kB, kC}}, {});
  m.Lookup(1, 2, 0, "p003", true);
  // Feature 0 (kern) holds only the GPOS lookup. dflt and ROM list it, but neither system writes
  // it, and p003 appears nowhere in the expected text.
  m.Feature("kern", {3});
  m.Feature("liga", {0, 1});
  auto* script = Own(m.data.scripts, new OT_SCRIPT());
  std::memcpy(script->tag, "latn", 4);
  // The default system is written as NAME "Default" TAG "dflt". The two other systems use their
  // tags as names.
  script->default_language = Model::Language("dflt", {0, 1});
  Own(script->languages, Model::Language("TRK ", {1}));
  Own(script->languages, Model::Language("ROM ", {0}));

  std::string text;
  m.data.WriteVOLT(text, &m.font);
  // Glyph TYPE follows the class set in Model: 1 BASE, 2 LIGATURE, 3 MARK, 4 COMPONENT. Clashing
  // class names gain a counter suffix, multi-glyph context lists become cntx groups numbered in
  // order, and backtrack is written farthest glyph first.
  const std::string expected =
      "\r"
      "DEF_GLYPH \".notdef\" ID 0 END_GLYPH\r"
      "DEF_GLYPH \"A\" ID 1 UNICODE 65 END_GLYPH\r"
      "DEF_GLYPH \"f_i\" ID 2 TYPE LIGATURE COMPONENTS 3 END_GLYPH\r"
      "DEF_GLYPH \"acute\" ID 3 TYPE MARK END_GLYPH\r"
      "DEF_GLYPH \"b\" ID 4 TYPE BASE END_GLYPH\r"
      "DEF_GLYPH \"c\" ID 5 TYPE COMPONENT END_GLYPH\r"
      "DEF_GROUP \"alpha\"\r ENUM GLYPH \"A\" GLYPH \"b\" END_ENUM\rEND_GROUP\r"
      "DEF_GROUP \"ALPHA001\"\r ENUM GLYPH \"c\" END_ENUM\rEND_GROUP\r"
      "DEF_GROUP \"alpha002\"\r ENUM GLYPH \"f_i\" END_ENUM\rEND_GROUP\r"
      "DEF_GROUP \"pct%s%n\"\r ENUM GLYPH \"A\" END_ENUM\rEND_GROUP\r"
      "DEF_SCRIPT NAME \"latn\" TAG \"latn\"\r\r"
      "DEF_LANGSYS NAME \"Default\" TAG \"dflt\"\r\r"
      "DEF_FEATURE NAME \"liga\" TAG \"liga\"\r LOOKUP \"s000\"\r LOOKUP \"c001\"\rEND_FEATURE\r"
      "END_LANGSYS\r"
      "DEF_LANGSYS NAME \"TRK \" TAG \"TRK \"\r"
      "DEF_FEATURE NAME \"liga\" TAG \"liga\"\r LOOKUP \"s000\"\r LOOKUP \"c001\"\rEND_FEATURE\r"
      "END_LANGSYS\r"
      "DEF_LANGSYS NAME \"ROM \" TAG \"ROM \"\r"
      "END_LANGSYS\r"
      "END_SCRIPT\r"
      "DEF_GROUP \"cntx000\"\r ENUM GLYPH \"A\" GLYPH \"b\" END_ENUM\rEND_GROUP\r"
      "DEF_GROUP \"cntx001\"\r ENUM GLYPH \"b\" GLYPH \"c\" END_ENUM\rEND_GROUP\r"
      "DEF_GROUP \"cntx002\"\r ENUM GLYPH \"b\" GLYPH \"c\" END_ENUM\rEND_GROUP\r"
      "DEF_LOOKUP \"s000\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION RTL\r"
      "IN_CONTEXT\rEND_CONTEXT\rAS_SUBSTITUTION\r"
      "SUB GLYPH \"A\"\rWITH GLYPH \"b\"\rEND_SUB\r"
      "END_SUBSTITUTION\r"
      "DEF_LOOKUP \"c001-000\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r"
      "IN_CONTEXT\r"
      " LEFT GLYPH \"c\" GLYPH \"b\"\r"
      " RIGHT GLYPH \"c\"\r"
      "END_CONTEXT\rAS_SUBSTITUTION\r"
      "SUB GLYPH \"A\"\rWITH GLYPH \"b\"\rEND_SUB\r"
      "END_SUBSTITUTION\r"
      "DEF_LOOKUP \"c001-001\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r"
      "IN_CONTEXT\r"
      " RIGHT GROUP \"cntx001\"\r"
      "END_CONTEXT\rAS_SUBSTITUTION\r"
      "SUB GLYPH \"A\"\rWITH GLYPH \"A\"\rEND_SUB\r"
      "END_SUBSTITUTION\r"
      "GRID_PPEM 20\rPRESENTATION_PPEM 72\rPPOSITIONING_PPEM 144\rCMAP_FORMAT 1 0 0\rCMAP_FORMAT 3 1 4 END\r";
  EXPECT_EQ(expected, text);
  // The single glyph lists got no group; the unused lookup's list did.
  const auto* head = static_cast<OT_LSS_CHAINED_CONTEXT*>(chained->subtables.data[0]);
  // -1 means the list is written as plain GLYPH entries. 0 and 2 are the numbers in the cntx group
  // names.
  EXPECT_EQ(-1, head->rules.data[0]->backtrack.data[0]->context_group);
  EXPECT_EQ(0, head->rules.data[0]->input.data[0]->context_group);
  const auto* kept = static_cast<OT_LSS_CHAINED_CONTEXT*>(unused->subtables.data[0]);
  EXPECT_EQ(2, kept->rules.data[0]->input.data[0]->context_group);
}

// Names come from the given lookup, tags stand in for the rest.
bool Names(const char tag[4], uint16_t kind, char* out, int32_t size) {
  // Kind 1 with "latn" gives a script name, and kind 3 with "liga" gives a feature name. Anything
  // else returns false, and the writer then uses the tag.
  const char* name = kind == 1 && std::memcmp(tag, "latn", 4) == 0   ? "Latin"
                     : kind == 3 && std::memcmp(tag, "liga", 4) == 0 ? "Standard Ligatures"
                                                                     : nullptr;
  if (name == nullptr) return false;
  // snprintf cuts the name to fit in size bytes, terminator included.
  std::snprintf(out, size_t(size), "%s", name);
  return true;
}

TEST(OtVolt, EdgeCases) {
  // One scenario: a builder run on a fresh Model, text that must appear in the output, and text
  // that must not.
  struct Case {
    const char* name;
    void (*build)(Model&);
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"a glyph with two Unicode values writes the first",
       [](Model&) {},
       {"DEF_GLYPH \"A\" ID 1 UNICODE 65 END_GLYPH\r"},
       {"UNICODE 97"}},
      {"a class taken three times, ignoring case, counts on",
       [](Model& m) {
         m.AddClass("alpha: A");
         m.AddClass("ALPHA: A");
         m.AddClass("alpha: A");
       },
       {"DEF_GROUP \"alpha\"\r", "DEF_GROUP \"ALPHA001\"\r", "DEF_GROUP \"alpha002\"\r"},
       {}},
      {"a class named like a format is its own name",
       [](Model& m) {
         m.AddClass("x%s%s%n: A");
         m.AddClass("X%S%S%N: b");
       },
       {"DEF_GROUP \"x%s%s%n\"\r", "DEF_GROUP \"X%S%S%N001\"\r"},
       {}},
      {"a class without members takes its name but writes no group",
       [](Model& m) {
         m.AddClass("gone: missing");
         m.AddClass("GONE: A");
       },
       {"DEF_GROUP \"GONE001\"\r ENUM GLYPH \"A\" END_ENUM\r"},
       {"\"gone\""}},
      {"flags 8 alone are left to right",
       [](Model& m) {
         m.Single(m.Lookup(2, 1, 8, "s000", true), {kA}, {kB});
       },
       {"DEF_LOOKUP \"s000\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r"},
       {"RTL"}},
      {"a lookup no feature uses is not written, its lists are numbered",
       [](Model& m) {
         // The [A, b] list still gets cntx000 even though the lookup itself is not written.
         m.Rule(m.Lookup(2, 5, 0, "c000", false), {}, {{kA, kB}}, {});
       },
       {"DEF_GROUP \"cntx000\"\r"},
       {"DEF_LOOKUP"}},
      {"a rule whose lookup is contextual substitutes nothing",
       [](Model& m) {
         OT_LOOKUP* outer = m.Lookup(2, 6, 0, "c000", true);
         OT_CONTEXT* rule = m.Rule(outer, {}, {{kA}}, {});
         // Record {0, 0} points at lookup 0, which is this chained lookup itself, so the written
         // substitution block is empty.
         const OT_CONTEXT::RECORD self{0, 0};
         rule->records.Append(&self, 1);
       },
       {"DEF_LOOKUP \"c000-000\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r"
        "IN_CONTEXT\rEND_CONTEXT\rAS_SUBSTITUTION\rEND_SUBSTITUTION\r"},
       {"SUB "}},
      {"the substituted position splits the input between LEFT and RIGHT",
       [](Model& m) {
         OT_LOOKUP* inner = m.Lookup(2, 1, 0, "s000", false);
         m.Single(inner, {kB}, {kC});
         OT_CONTEXT* rule = m.Rule(m.Lookup(2, 6, 0, "c001", true), {}, {{kA}, {kB}, {kC, kA}}, {{kFi}});
         // Position 1 with lookup 0: the input before it is written as LEFT, the later positions
         // join the lookahead on the RIGHT, and b gets s000's mapping to c.
         const OT_CONTEXT::RECORD second{1, 0};
         rule->records.Append(&second, 1);
       },
       {"IN_CONTEXT\r LEFT GLYPH \"A\"\r RIGHT GROUP \"cntx000\" GLYPH \"f_i\"\rEND_CONTEXT\r"
        "AS_SUBSTITUTION\rSUB GLYPH \"b\"\rWITH GLYPH \"c\"\rEND_SUB\rEND_SUBSTITUTION\r"},
       {}},
      {"scripts and features take the names given",
       [](Model& m) {
         m.Single(m.Lookup(2, 1, 0, "s000", true), {kA}, {kB});
         m.Feature("liga", {0});
         auto* script = Own(m.data.scripts, new OT_SCRIPT());
         std::memcpy(script->tag, "latn", 4);
         // No default language here, so no "Default" system is written. Names come from the Names
         // callback.
         Own(script->languages, Model::Language("TRK ", {0}));
       },
       {"DEF_SCRIPT NAME \"Latin\" TAG \"latn\"\r\rDEF_LANGSYS NAME \"TRK \" TAG \"TRK \"\r"
        "DEF_FEATURE NAME \"Standard Ligatures\" TAG \"liga\"\r LOOKUP \"s000\"\rEND_FEATURE\rEND_LANGSYS\r"
        "END_SCRIPT\r"},
       {"Default"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    c.build(m);
    std::string text;
    // Every case is written with Names, but only the last case reaches a name it supplies.
    m.data.WriteVOLT(text, &m.font, Names);
    for (const std::string& part : c.present) EXPECT_NE(std::string::npos, text.find(part)) << text;
    for (const std::string& part : c.absent) EXPECT_EQ(std::string::npos, text.find(part)) << text;
    // Every line ends with a lone CR.
    EXPECT_EQ(std::string::npos, text.find('\n'));
  }
}

}  // namespace
