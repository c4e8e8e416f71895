// Gathering, merging and naming the glyph classes of layout data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

using layout_test::Own;

// Each item is cleared before it is named, so the list holds named glyphs with no font glyph
// behind them.
void Glyphs(OT_COVERAGE& list, const std::vector<const char*>& names) {
  for (const char* name : names) {
    OT_GLYPH item;
    item.Clear();
    item.SetName(name);
    list.Add(item);
  }
}

// Numbered("g", 3) answers g0 g1 g2; the strings are held in a static store that grows with every
// call.
std::vector<const char*> Numbered(const char* stem, int n) {
  static std::vector<std::string> store;
  std::vector<const char*> names;
  for (int i = 0; i < n; i++) {
    store.push_back(std::string(stem) + std::to_string(i));
  }
  for (size_t i = store.size() - size_t(n); i < store.size(); i++) names.push_back(store[i].c_str());
  return names;
}

// A lookup of the subtable, used by a new feature of tag (none for null).
void AddLookup(OT_DATA& data, OT_LOOKUP_SUBTABLE* subtable, const char* tag) {
  // The subtable goes into a new lookup. The feature records that lookup by index, which is count
  // - 1 because the lookup was just appended.
  OT_LOOKUP* lookup = Own(data.lookups, new OT_LOOKUP());
  Own(lookup->subtables, subtable);
  if (tag == nullptr) return;
  OT_FEATURE* feature = Own(data.features, new OT_FEATURE());
  MakeTag(feature->tag, tag);
  const int32_t index = data.lookups.count - 1;
  feature->lookups.Append(&index, 1);
}

OT_PAIR* AddPair(OT_LSP_PAIR* pair, const std::vector<const char*>& first, const std::vector<const char*>& second) {
  OT_PAIR* rule = Own(pair->pairs, new OT_PAIR());
  Glyphs(rule->first, first);
  Glyphs(rule->second, second);
  return rule;
}

// The list is written as feature text: either a class reference such as @_T or an inline bracket
// list.
std::string Text(const OT_COVERAGE& list, const OT_DATA& data) {
  std::string out;
  list.WriteText(out, &data, 0, -1, 1);
  return out;
}

// The first two rules share the first list T Tcaron Tcedilla, and those lists become one class,
// @_T. The two A lists differ, so they get _A and _A1. MakeFontClassText marks the class's first
// glyph with an apostrophe.
TEST(OtClasses, KerningListsMergeAndTakeTheirFirstGlyph) {
  OT_DATA data;
  auto* pair = new OT_LSP_PAIR();
  OT_PAIR* one = AddPair(pair, {"T", "Tcaron", "Tcedilla"}, {"o", "e"});
  OT_PAIR* two = AddPair(pair, {"T", "Tcaron", "Tcedilla"}, {"a"});
  OT_PAIR* three = AddPair(pair, {"A", "Agrave"}, {"v", "w"});
  AddPair(pair, {"A", "Aacute", "Acircumflex"}, {"y"});
  // Classes are registered per subtable. CollectClasses runs only after every lookup and feature
  // is in place, because a class's name depends on the feature that uses it.
  pair->RegisterClasses(&data);
  AddLookup(data, pair, "kern");
  data.CollectClasses();
  EXPECT_EQ("@_T", Text(one->first, data));
  EXPECT_EQ(one->first.class_index, two->first.class_index);
  // Kerning lists used once stay inline but their records are still named
  // after the first glyph; the second class of A (renamed later, being
  // longer) takes the number.
  EXPECT_EQ("[A Agrave]", Text(three->first, data));
  const int32_t a = data.FindClass("_A");
  const int32_t a1 = data.FindClass("_A1");
  ASSERT_NE(-1, a);
  ASSERT_NE(-1, a1);
  EXPECT_EQ(2, data.classes.data[a].coverage->Count());
  EXPECT_EQ(3, data.classes.data[a1].coverage->Count());
  EXPECT_NE(-1, data.FindClass("_o"));
  const int32_t t = data.FindClass("_T");
  ASSERT_NE(-1, t);
  EXPECT_EQ(1, data.classes.data[t].use_count);
  EXPECT_EQ("_T: T' Tcaron Tcedilla", data.classes.data[t].MakeFontClassText());
}

// Class names come from the feature tag of the lookup that uses them. Twelve glyphs of smcp give
// @smcp1 for the input and @smcp2 for the output. A lookup with no feature falls back to @class0.
// Lists of 4 stay inline even when repeated, lists of 6 merge, and a single glyph is never written
// as a class.
TEST(OtClasses, SubstitutionLists) {
  struct Case {
    const char* name;
    int glyphs;
    bool twice;            // a second, equal rule
    const char* feature;   // none: no feature uses the lookup
    const char* input;     // how the input list is written
  };
  const Case cases[] = {
      {"12 glyphs of smcp become smcp1 and smcp2", 12, false, "smcp", "@smcp1"},
      {"equal lists of 4 stay inline", 4, true, "smcp", "[g0 g1 g2 g3]"},
      {"equal lists of 6 merge", 6, true, "c2sc", "@c2sc1"},
      {"9 glyphs without a feature keep the class name", 9, false, nullptr, "@class0"},
      {"one glyph is never a class", 1, true, "smcp", "g0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA data;
    std::vector<OT_LSS_SINGLE*> rules;
    // The second rule has the same input glyphs but different outputs (t instead of s), and its
    // lookup has no feature, so only the two input lists can merge.
    for (int r = 0; r < (c.twice ? 2 : 1); r++) {
      auto* single = new OT_LSS_SINGLE();
      Glyphs(single->input, Numbered("g", c.glyphs));
      Glyphs(single->output, Numbered(r == 0 ? "s" : "t", c.glyphs));
      single->RegisterClasses(&data);
      AddLookup(data, single, r == 0 ? c.feature : nullptr);
      rules.push_back(single);
    }
    data.CollectClasses();
    std::string input = Text(rules[0]->input, data);
    EXPECT_EQ(c.input, input);
    if (c.twice) {
      EXPECT_EQ(input, Text(rules[1]->input, data));
    }
    if (c.glyphs == 12) EXPECT_EQ("@smcp2", Text(rules[0]->output, data));
  }
}

}  // namespace
