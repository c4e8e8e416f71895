// Applying lookups to glyph sequences: the lookup loop (flags, masks, the
// next offered position), the substitution subtables and contextual rules,
// with subtables made in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

using layout_test::Ids;
using layout_test::MakeSequence;

using layout_test::Own;

// The lookup is appended to data, so its index is the number of lookups before the call; context
// records use that index to refer to it. The kind is set to 2 for every lookup made here.
OT_LOOKUP* NewLookup(OT_DATA& data, uint16_t type, uint16_t flags = 0) {
  OT_LOOKUP* lookup = Own(data.lookups, new OT_LOOKUP());
  lookup->kind = 2;
  lookup->type = type;
  lookup->flags = flags;
  return lookup;
}

// Input and output are paired by position, as bare glyph ids with no font: from[i] becomes to[i].
OT_LSS_SINGLE* AddSingle(OT_LOOKUP* lookup, const std::vector<int>& from, const std::vector<int>& to) {
  auto* single = static_cast<OT_LSS_SINGLE*>(Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_SINGLE()));
  MakeSequence(single->input, nullptr, from);
  MakeSequence(single->output, nullptr, to);
  return single;
}

// sequences[i] replaces from[i]; each sequence is an owned list added to the subtable.
OT_LSS_MULTIPLE* AddMultiple(OT_LOOKUP* lookup, const std::vector<int>& from,
                             const std::vector<std::vector<int>>& to) {
  auto* multiple = static_cast<OT_LSS_MULTIPLE*>(Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_MULTIPLE()));
  MakeSequence(multiple->input, nullptr, from);
  for (const auto& sequence : to) MakeSequence(*Own(multiple->sequences, new OT_COVERAGE()), nullptr, sequence);
  return multiple;
}

// classes sets glyph_class by position, for testing the ignore flags. A nonzero mask restricts
// which positions are offered to the subtables. The output must not come back as a class reference
// (class_index -1).
std::vector<int> ApplyTo(OT_LOOKUP* lookup, OT_DATA& data, const std::vector<int>& in, int32_t mask = 0,
                     const std::vector<int>& classes = {}) {
  OT_COVERAGE input;
  MakeSequence(input, nullptr, in);
  for (size_t i = 0; i < classes.size(); i++) input.items.data[i].glyph_class = uint16_t(classes[i]);
  OT_COVERAGE output;
  lookup->Apply(input, output, &data, mask);
  EXPECT_EQ(-1, output.class_index);
  return Ids(output);
}

// Classes 1, 2 and 3 stand for base, ligature and mark, as the case names show. Under mask 1,
// positions 0 and 4 start a word (after the start or the separator 5), so they become 20. Under
// mask 2, only the 11 at position 2, before the separator, counts as final; the last 11 stands
// alone, so it is isolated rather than final. Under mask 8, only the lone 10 at position 0 is
// isolated.
TEST(OtLookupApply, LoopCases) {
  struct Case {
    const char* name;
    uint16_t flags;
    int32_t mask;
    std::vector<int> in;
    std::vector<int> classes;
    std::vector<int> out;
  };
  // Single substitution 10 -> 20 and 11 -> 21; glyph 5 separates words.
  const Case cases[] = {
      {"all substituted", 0, 0, {10, 11, 12}, {}, {20, 21, 12}},
      {"a mark is passed over with flag 8", 8, 0, {10, 10, 11}, {1, 3, 1}, {20, 10, 21}},
      {"a mark is substituted without flag 8", 0, 0, {10, 10, 11}, {1, 3, 1}, {20, 20, 21}},
      {"base glyphs ignored with flag 2", 2, 0, {10, 11}, {1, 0}, {10, 21}},
      {"ligatures ignored with flag 4", 4, 0, {10, 11}, {2, 1}, {10, 21}},
      {"mask 1 offers initial glyphs only", 0, 1, {10, 10, 10, 5, 10, 11}, {}, {20, 10, 10, 5, 20, 11}},
      {"mask 2 offers final glyphs only", 0, 2, {10, 10, 11, 5, 11}, {}, {10, 10, 21, 5, 11}},
      {"mask 8 offers isolated glyphs", 0, 8, {10, 5, 10, 11}, {}, {20, 5, 10, 11}},
      {"the separator itself is never offered under a mask", 0, 15, {5}, {}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA data;
    data.separator_glyph = 5;
    OT_LOOKUP* lookup = NewLookup(data, 1, c.flags);
    // The separator maps to itself, so the last case shows it is not offered at all rather than
    // offered and left unchanged.
    AddSingle(lookup, {10, 11, 5}, {20, 21, 5});
    EXPECT_EQ(c.out, ApplyTo(lookup, data, c.in, c.mask, c.classes));
  }
}

// Type 9 with no subtables: Apply copies the input to the output unchanged.
TEST(OtLookupApply, NoSubtablesLeavesTheSequence) {
  OT_DATA data;
  OT_LOOKUP* lookup = NewLookup(data, 9);
  EXPECT_EQ((std::vector<int>{3, 4, 5}), ApplyTo(lookup, data, {3, 4, 5}));
}

// Trace: glyph 1 becomes 1 1 1 and the loop resumes after those three; 2 becomes 7; the last 1
// becomes 1 1 1 again.
TEST(OtLookupApply, MultipleSubstitutionMovesPastWhatItMade) {
  // 1 -> 1 1 1: were the made glyphs offered again the lookup would not end.
  OT_DATA data;
  OT_LOOKUP* lookup = NewLookup(data, 2);
  AddMultiple(lookup, {1, 2}, {{1, 1, 1}, {7}});
  EXPECT_EQ((std::vector<int>{1, 1, 1, 7, 1, 1, 1}), ApplyTo(lookup, data, {1, 2, 1}));
}

// The output may be the input itself, and may hold glyphs already: it is
// replaced, not appended to.
TEST(OtLookupApply, OutputIsReplacedAndMayBeTheInput) {
  OT_DATA data;
  OT_LOOKUP* lookup = NewLookup(data, 2);
  AddMultiple(lookup, {1, 2}, {{5, 6}, {7}});
  OT_COVERAGE sequence;
  MakeSequence(sequence, nullptr, {1, 3, 2});
  // Input and output are the same object here: {1, 3, 2} becomes 5 6, 3, 7.
  lookup->Apply(sequence, sequence, &data, 0);
  EXPECT_EQ((std::vector<int>{5, 6, 3, 7}), Ids(sequence));
  OT_COVERAGE output;
  MakeSequence(output, nullptr, {9, 9, 9, 9, 9, 9});
  lookup->Apply(sequence, output, &data, 0);
  EXPECT_EQ((std::vector<int>{5, 6, 3, 7}), Ids(output));
}

// Only the first subtable that acts on a glyph applies: 1 becomes 2 through the first, not 9
// through the second. Glyph 3 is covered only by the second subtable, so it becomes 4.
TEST(OtLookupApply, FirstActingSubtableWins) {
  OT_DATA data;
  OT_LOOKUP* lookup = NewLookup(data, 1);
  AddSingle(lookup, {1}, {2});
  AddSingle(lookup, {1, 3}, {9, 4});
  EXPECT_EQ((std::vector<int>{2, 4}), ApplyTo(lookup, data, {1, 3}));
}

// The written text also pairs only up to the shorter list. The single rule writes [_1 _2] by [_11
// _12], and the multiple and alternate rules write one line for input 1. In Apply, the alternate
// substitution takes the first alternate, 8.
TEST(OtLookupApply, ShortOutputListsPairUpToTheShorterList) {
  // Three covered glyphs, two outputs (one sequence): the third glyph has no
  // rule and stays, in Apply and in the text.
  OT_DATA data;
  OT_LOOKUP* single = NewLookup(data, 1);
  OT_LSS_SINGLE* s = AddSingle(single, {1, 2, 3}, {11, 12});
  EXPECT_EQ((std::vector<int>{11, 12, 3}), ApplyTo(single, data, {1, 2, 3}));
  std::string text;
  s->WriteFeatureText(text, &data);
  EXPECT_EQ("    sub [_1 _2] by [_11 _12];\n", text);

  OT_LOOKUP* multiple = NewLookup(data, 2);
  OT_LSS_MULTIPLE* m = AddMultiple(multiple, {1, 2, 3}, {{4, 5}});
  EXPECT_EQ((std::vector<int>{4, 5, 2, 3}), ApplyTo(multiple, data, {1, 2, 3}));
  text.clear();
  m->WriteFeatureText(text, &data);
  EXPECT_EQ("    sub _1 by _4 _5;\n", text);

  OT_LOOKUP* alternate = NewLookup(data, 3);
  auto* a = static_cast<OT_LSS_ALTERNATE*>(Own<OT_LOOKUP_SUBTABLE>(alternate->subtables, new OT_LSS_ALTERNATE()));
  MakeSequence(a->input, nullptr, {1, 2});
  MakeSequence(*Own(a->sequences, new OT_COVERAGE()), nullptr, {8, 9});
  EXPECT_EQ((std::vector<int>{8, 2}), ApplyTo(alternate, data, {1, 2}));
  text.clear();
  a->WriteFeatureText(text, &data);
  EXPECT_EQ("    sub _1 from [_8 _9];\n", text);
}

// Ligatures are tried in component order, so the two-glyph f f is found before f f i, leaving the
// i. A lone 1 matches neither component list and passes through.
TEST(OtLookupApply, LigatureOrderDecides) {
  // f f i with f_f listed before f_f_i gives f_f i.
  OT_DATA data;
  OT_LOOKUP* lookup = NewLookup(data, 4);
  auto* lig = static_cast<OT_LSS_LIGATURE*>(Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_LIGATURE()));
  MakeSequence(lig->ligatures, nullptr, {50, 51});
  MakeSequence(*Own(lig->components, new OT_COVERAGE()), nullptr, {1, 1});
  MakeSequence(*Own(lig->components, new OT_COVERAGE()), nullptr, {1, 1, 2});
  EXPECT_EQ((std::vector<int>{50, 2}), ApplyTo(lookup, data, {1, 1, 2}));
  EXPECT_EQ((std::vector<int>{1}), ApplyTo(lookup, data, {1}));
}

// All rules go into one chained-context subtable, made on the first call. Each input entry is the
// coverage for one position. Each record is {position, lookup index}: {1, 0} runs lookup 0 on the
// second input glyph.
OT_CONTEXT* AddContextRule(OT_LOOKUP* lookup, const std::vector<std::vector<int>>& input,
                           const std::vector<OT_CONTEXT::RECORD>& records) {
  OT_LSS_CHAINED_CONTEXT* chained;
  if (lookup->subtables.count == 0)
    Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_CHAINED_CONTEXT());
  chained = static_cast<OT_LSS_CHAINED_CONTEXT*>(lookup->subtables.data[0]);
  OT_CONTEXT* rule = chained->AddRule();
  for (const auto& list : input) MakeSequence(*Own(rule->input, new OT_COVERAGE()), nullptr, list);
  for (const auto& record : records) rule->records.Append(&record, 1);
  return rule;
}

TEST(OtLookupApply, ContextRuleRunsItsLookupsOnTheirPositions) {
  OT_DATA data;
  OT_LOOKUP* swap = NewLookup(data, 1);  // lookup 0
  AddSingle(swap, {1, 2}, {11, 12});
  OT_LOOKUP* context = NewLookup(data, 6);  // lookup 1
  OT_CONTEXT* rule = AddContextRule(context, {{1}, {2}}, {{1, 0}});
  MakeSequence(*Own(rule->backtrack, new OT_COVERAGE()), nullptr, {9});
  MakeSequence(*Own(rule->lookahead, new OT_COVERAGE()), nullptr, {3});
  // The rule matches only with 9 before the input and 3 after it: a wrong backtrack (8) or a
  // missing lookahead leaves the sequence unchanged. Where it matches, only position 1 (2 becomes
  // 12) is changed.
  EXPECT_EQ((std::vector<int>{9, 1, 12, 3}), ApplyTo(context, data, {9, 1, 2, 3}));
  EXPECT_EQ((std::vector<int>{8, 1, 2, 3}), ApplyTo(context, data, {8, 1, 2, 3}));
  EXPECT_EQ((std::vector<int>{9, 1, 2}), ApplyTo(context, data, {9, 1, 2}));
  // The stack of lookups being applied is empty again once Apply returns.
  EXPECT_EQ(0, context->subtables.count > 0 ? data.applying.count : -1);
}

TEST(OtLookupApply, MutuallyRecursiveContextsEnd) {
  // Lookup 0's rule runs lookup 1 on its input, whose rule runs lookup 0:
  // the lookup already on the way passes its input through.
  OT_DATA data;
  OT_LOOKUP* a = NewLookup(data, 6);
  OT_LOOKUP* b = NewLookup(data, 6);
  AddContextRule(a, {{1}}, {{0, 1}});
  AddContextRule(b, {{1}}, {{0, 0}});
  EXPECT_EQ((std::vector<int>{1, 2}), ApplyTo(a, data, {1, 2}));
  // A self-referring rule ends too, and a chain of 20 distinct lookups is
  // cut at the depth limit.
  OT_DATA self;
  OT_LOOKUP* c = NewLookup(self, 6);
  AddContextRule(c, {{1}}, {{0, 0}});
  EXPECT_EQ((std::vector<int>{1}), ApplyTo(c, self, {1}));
  OT_DATA chain;
  // Lookup i's rule runs lookup i + 1, and lookup 20 changes 1 into 2. Starting at lookup 10
  // reaches lookup 20 after 11 nested lookups, and the glyph changes. Starting at lookup 0 would
  // need 21, and the glyph stays 1, so the depth limit allows 11 nested lookups but not 21.
  for (int i = 0; i < 20; i++) AddContextRule(NewLookup(chain, 6), {{1}}, {{0, uint16_t(i + 1)}});
  AddSingle(NewLookup(chain, 1), {1}, {2});  // lookup 20, below the limit's reach
  EXPECT_EQ((std::vector<int>{1}), ApplyTo(chain.lookups.data[0], chain, {1}));
  EXPECT_EQ((std::vector<int>{2}), ApplyTo(chain.lookups.data[10], chain, {1}));
  EXPECT_EQ(0, chain.applying.count);
}

TEST(OtLookupApply, GrowingRulesStopAtTheGlyphLimit) {
  // Each level doubles the sequence; depth and length limits bound the work.
  OT_DATA data;
  // Lookup i, for i from 1 to 15, runs lookup i - 1 on each covered position, so each level can
  // double the count of 1s. Starting from 64 glyphs, the result must not shrink and must stay
  // within twice kOtApplyMaxGlyphs.
  OT_LOOKUP* doubler = NewLookup(data, 2);  // lookup 0: 1 -> 1 1
  AddMultiple(doubler, {1}, {{1, 1}});
  for (int i = 1; i <= 15; i++) {
    OT_LOOKUP* outer = NewLookup(data, 6);
    AddContextRule(outer, {{1}}, {{0, uint16_t(i - 1)}});
    // And every level again over its own output.
    AddContextRule(outer, {{1}, {1}}, {{0, uint16_t(i - 1)}, {1, uint16_t(i - 1)}});
  }
  const std::vector<int> out = ApplyTo(data.lookups.data[15], data, std::vector<int>(64, 1));
  EXPECT_LE(out.size(), size_t(2) * kOtApplyMaxGlyphs);
  EXPECT_GE(out.size(), size_t(64));
}

}  // namespace

namespace {

// Format 1 writes its one value for every covered glyph, four glyphs per line. Format 2 writes one
// line per value, stopping at the shorter of the glyph and value lists. x_advance is v - 5, giving
// -5 and then -4, and it appears third in the value record.
TEST(OtPositionText, SingleAdjustment) {
  struct Case {
    const char* name;
    uint16_t format;
    int glyphs;
    int values;
    const char* text;
  };
  const Case cases[] = {
      {"one value over 10 glyphs: lines of 4, 4 and 2", 1, 10, 1,
       "    pos [_0 _1 _2 _3] <0 0 -5 0>;\n    pos [_4 _5 _6 _7] <0 0 -5 0>;\n    pos [_8 _9] <0 0 -5 0>;\n"},
      {"fewer values than glyphs: a line per value", 2, 4, 2, "    pos _0 <0 0 -5 0>;\n    pos _1 <0 0 -4 0>;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OT_LSP_SINGLE single;
    single.format = c.format;
    for (int g = 0; g < c.glyphs; g++) single.coverage.AddGlyph(nullptr, g);
    for (int v = 0; v < c.values; v++) Own(single.values, new OT_VALUE())->x_advance = int16_t(v - 5);
    std::string text;
    single.WriteFeatureText(text, nullptr);
    EXPECT_EQ(c.text, text);
  }
}

// Rule r pairs glyph r / 10 with glyph r % 10. The 15,001st rule is r = 15000, with first glyph
// 1500, so the break falls before r = 15010, whose first glyph is 1501. With value_format1 4 only
// the x advance is set, and it is written as a bare -40.
TEST(OtPositionText, PairSubtableBreakAfter15000Rules) {
  // 20,000 rules, a new first glyph every 10: one break, before the first
  // rule after the 15,001st with another first glyph.
  OT_LSP_PAIR pair;
  pair.format = 1;
  pair.value_format1 = 4;
  for (int r = 0; r < 20000; r++) {
    OT_PAIR* rule = Own(pair.pairs, new OT_PAIR());
    rule->first.AddGlyph(nullptr, r / 10);
    rule->second.AddGlyph(nullptr, r % 10);
    rule->value1.x_advance = -40;
  }
  std::string text;
  pair.WriteFeatureText(text, nullptr);
  const size_t at = text.find(" subtable;\n");
  ASSERT_NE(std::string::npos, at);
  EXPECT_EQ(std::string::npos, text.find(" subtable;\n", at + 1));
  // at + 11 skips " subtable;\n". The 22 characters compared are the whole next line.
  EXPECT_EQ(0u, text.compare(at + 11, 22, "    pos _1501 _0 -40;\n"));
  EXPECT_EQ(0u, text.find("    pos _0 _0 -40;\n"));
}

}  // namespace

namespace {

// Each subtable is written twice: as feature-file text, whose lines hold up to four rules, and as
// VOLT text, whose lines end in \r. For VOLT only the first rule is compared, as a prefix of the
// output.
TEST(OtSubstitutionText, FeatureFileAndVolt) {
  OT_LSS_SINGLE single;
  MakeSequence(single.input, nullptr, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  MakeSequence(single.output, nullptr, {10, 11, 12, 13, 14, 15, 16, 17, 18});
  OT_LSS_MULTIPLE multiple;
  MakeSequence(multiple.input, nullptr, {1});
  MakeSequence(*Own(multiple.sequences, new OT_COVERAGE()), nullptr, {2, 3});
  OT_LSS_ALTERNATE alternate;
  MakeSequence(alternate.input, nullptr, {1, 2});
  MakeSequence(*Own(alternate.sequences, new OT_COVERAGE()), nullptr, {7});
  MakeSequence(*Own(alternate.sequences, new OT_COVERAGE()), nullptr, {8, 9});
  OT_LSS_LIGATURE ligature;
  MakeSequence(ligature.ligatures, nullptr, {20});
  MakeSequence(*Own(ligature.components, new OT_COVERAGE()), nullptr, {4, 4, 5});
  struct Case {
    const char* name;
    OT_LOOKUP_SUBTABLE* subtable;
    const char* text;
    const char* volt;  // the first rule's VOLT text
  };
  const Case cases[] = {
      {"9 single rules: lines of 4, 4 and 1", &single,
       "    sub [_0 _1 _2 _3] by [_10 _11 _12 _13];\n    sub [_4 _5 _6 _7] by [_14 _15 _16 _17];\n    sub _8 by _18;\n",
       "SUB GLYPH \"_0\"\rWITH GLYPH \"_10\"\rEND_SUB\r"},
      {"multiple", &multiple, "    sub _1 by _2 _3;\n", "SUB GLYPH \"_1\"\rWITH GLYPH \"_2\" GLYPH \"_3\"\rEND_SUB\r"},
      {"alternates: by for one, from for two", &alternate, "    sub _1 by _7;\n    sub _2 from [_8 _9];\n",
       "SUB GLYPH \"_1\"\rWITH GLYPH \"_7\"\rEND_SUB\r"},
      {"ligature", &ligature, "    sub _4 _4 _5 by _20;\n",
       "SUB GLYPH \"_4\" GLYPH \"_4\" GLYPH \"_5\"\rWITH GLYPH \"_20\"\rEND_SUB\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    c.subtable->WriteFeatureText(text, nullptr);
    EXPECT_EQ(c.text, text);
    std::string volt;
    c.subtable->WriteVOLT(volt, nullptr, 0);
    EXPECT_EQ(0u, volt.find(c.volt));
  }
}

// A pair subtable finds its first matching rule, also for rules appended
// after it was first asked (its index is made again).
TEST(OtPositionApply, PairRulesFoundInOrderAndAfterAdditions) {
  // FindPair answers the index of the first rule whose first list holds the left glyph and whose
  // second list holds the right one, or -1 when no rule does. Rule 1 covers 1 or 3 followed by 2
  // or 4, but 1 2 stays with rule 0.
  OT_LSP_PAIR pair;
  pair.value_format1 = 4;
  const auto add = [&](const std::vector<int>& first, const std::vector<int>& second, int16_t value) {
    OT_PAIR* rule = Own(pair.pairs, new OT_PAIR());
    MakeSequence(rule->first, nullptr, first);
    MakeSequence(rule->second, nullptr, second);
    rule->value1.x_advance = value;
  };
  add({1}, {2}, -10);
  add({1, 3}, {2, 4}, -20);  // 1 2 stays with the rule before
  EXPECT_EQ(0, pair.FindPair(1, 2));
  EXPECT_EQ(1, pair.FindPair(3, 2));
  EXPECT_EQ(1, pair.FindPair(1, 4));
  EXPECT_EQ(-1, pair.FindPair(2, 1));
  add({2}, {1}, -30);
  EXPECT_EQ(2, pair.FindPair(2, 1));
  OT_COVERAGE sequence;
  MakeSequence(sequence, nullptr, {3, 4, 2, 1});
  std::vector<OT_PREVIEW_POSITION> records;
  for (int g : {3, 4, 2, 1}) records.push_back({g, 0, 0, 0, 0});
  // Each position is offered in turn. The pair 3 4 takes rule 1 (-20) and 2 1 takes rule 2 (-30),
  // both set on the first glyph's record. The pair 4 2 has no rule, so the second record stays 0.
  for (int32_t i = 0; i < sequence.Count(); i++) {
    int32_t p = i;
    pair.ApplyPositions(sequence, records.data(), i + 2, nullptr, p);
  }
  EXPECT_EQ(-20, records[0].x_advance);
  EXPECT_EQ(0, records[1].x_advance);
  EXPECT_EQ(-30, records[2].x_advance);
}

}  // namespace
