// Feature-file text of a layout model made in memory: feature blocks with
// scripts, languages and lookup runs, lookup flags, the prefix, language
// systems and the aalt feature.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/layout/layout_keywords.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

using layout_test::MakeSequence;
using layout_test::Own;

// A layout model built by hand. Lookup k (GSUB single unless said) turns
// glyph k into glyph 100 + k, so each rule shows its lookup: "sub _3 by _103".
struct Model {
  OT_DATA data;

  // Finds a script by tag, or appends a new one. Scripts stay in the order they were first named.
  OT_SCRIPT* Script(const char* tag) {
    for (int32_t i = 0; i < data.scripts.count; i++)
      if (MatchTag(data.scripts.data[i]->tag, tag)) return data.scripts.data[i];
    OT_SCRIPT* script = Own(data.scripts, new OT_SCRIPT());
    MakeTag(script->tag, tag);
    return script;
  }
  // "latn/TRK ", "DFLT/dflt".
  OT_LANGUAGE* Language(const std::string& system) {
    // The system string has a fixed layout: four characters of script, a '/', then a
    // four-character language tag, padded with spaces as in "TRK ".
    OT_SCRIPT* script = Script(system.substr(0, 4).c_str());
    const std::string tag = system.substr(5);
    int32_t index = 0;
    while (data.scripts.data[index] != script) index++;
    // "dflt" is stored as the script's default_language and never in its languages list. It is
    // made on first use and shared afterwards.
    if (tag == "dflt") {
      if (script->default_language == nullptr) {
        script->default_language = new OT_LANGUAGE();
        MakeTag(script->default_language->tag, "dflt");
        script->default_language->script_index = index;
      }
      return script->default_language;
    }
    for (int32_t i = 0; i < script->languages.count; i++)
      if (MatchTag(script->languages.data[i]->tag, tag.c_str())) return script->languages.data[i];
    OT_LANGUAGE* language = Own(script->languages, new OT_LANGUAGE());
    MakeTag(language->tag, tag.c_str());
    language->script_index = index;
    return language;
  }
  // Lookups missing up to k are filled in as single substitutions of glyph n to 100 + n. Then only
  // lookup k gets the flags, kind and type it was asked for, and its single subtable stays. For
  // example, Lookup(2, 0, 2, 4) gives a type 4 lookup that still holds a single subtable.
  OT_LOOKUP* Lookup(int32_t k, uint16_t flags = 0, uint16_t kind = 2, uint16_t type = 1) {
    while (data.lookups.count <= k) {
      const int32_t n = data.lookups.count;
      OT_LOOKUP* lookup = Own(data.lookups, new OT_LOOKUP());
      lookup->kind = 2;
      lookup->type = 1;
      auto* single = static_cast<OT_LSS_SINGLE*>(Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSS_SINGLE()));
      MakeSequence(single->input, nullptr, {n});
      MakeSequence(single->output, nullptr, {100 + n});
    }
    OT_LOOKUP* lookup = data.lookups.data[k];
    lookup->flags = flags;
    lookup->kind = kind;
    lookup->type = type;
    return lookup;
  }
  // A feature used by the language systems with the lookups.
  int32_t Feature(const char* tag, const std::vector<int32_t>& lookups, const std::vector<std::string>& systems) {
    // Each call appends a separate feature, even for a tag already used. Several records with one
    // tag are what the writer must merge.
    OT_FEATURE* feature = Own(data.features, new OT_FEATURE());
    MakeTag(feature->tag, tag);
    const int32_t position = data.features.count - 1;
    for (int32_t k : lookups) {
      // A lookup that is named but does not exist yet is made.
      if (k >= data.lookups.count || data.lookups.data[k] == nullptr) Lookup(k);
      feature->lookups.Append(&k, 1);
    }
    for (const std::string& system : systems) {
      OT_LANGUAGE* language = Language(system);
      feature->languages.Append(&language, 1);
      // The link is kept both ways: the feature lists its languages and each language lists the
      // feature's position.
      language->features.Append(&position, 1);
    }
    return position;
  }
  std::string Text(const char* tag) {
    data.DecompileFeatures(true);
    const int32_t at = data.FindFeatureInfo(tag);
    return at >= 0 && data.feature_texts.data[at]->text != nullptr ? data.feature_texts.data[at]->text : "<none>";
  }
};

// Each test starts without the keyword table, unless it loads one.
class FeatureWriter : public ::testing::Test {
 protected:
  // The keyword table is shared by all tests. Clearing it before and after each test keeps the
  // names loaded in one test out of the others' expected text.
  void SetUp() override { LayoutKeywords().RemoveAll(); }
  void TearDown() override { LayoutKeywords().RemoveAll(); }
};

// Feature texts are stored without their last line end.
TEST_F(FeatureWriter, FeatureBlocks) {
  struct Case {
    const char* name;
    void (*build)(Model&);
    const char* tag;
    const char* text;
  };
  // A single lookup in a run is written inline. Several are written as named blocks "tag + index",
  // and a block already written is later named with "lookup liga3;". Flag 8 is written as
  // IgnoreMarks. 0x0F is written by name in the order shown, which is not bit order. 0x0200 is
  // written as 512, and 0x0010 as 0. In the last case, required_feature 0 is the position of the
  // only feature, so it is marked "# required".
  const Case cases[] = {
      // Rules before any script statement would belong to every language
      // system of the file: the default script is named.
      {"one lookup of DFLT/dflt only: inline, the default script named",
       [](Model& m) { m.Feature("liga", {3}, {"DFLT/dflt"}); }, "liga",
       "feature liga {\n script DFLT;\n    sub _3 by _103;\n} liga;"},
      {"two lookups in one run: named blocks",
       [](Model& m) { m.Feature("liga", {3, 7}, {"DFLT/dflt"}); }, "liga",
       "feature liga {\n script DFLT;\nlookup liga3 {\n    sub _3 by _103;\n} liga3;\nlookup liga7 {\n    sub _7 by _107;\n} liga7;\n"
       "} liga;"},
      {"a lookup met again in the same feature is referred to",
       [](Model& m) {
         m.Feature("liga", {3, 5}, {"latn/dflt"});
         m.Feature("liga", {3, 9}, {"latn/TRK "});
       },
       "liga",
       "feature liga {\n script latn;\nlookup liga3 {\n    sub _3 by _103;\n} liga3;\nlookup liga5 {\n    sub _5 by _105;\n} liga5;\n"
       " language TRK  exclude_dflt;\nlookup liga3;\nlookup liga9 {\n    sub _9 by _109;\n} liga9;\n} liga;"},
      {"a language repeating the default's lookups inherits them",
       [](Model& m) {
         m.Feature("liga", {3, 5}, {"latn/dflt"});
         m.Feature("liga", {3, 5, 9}, {"latn/TRK "});
       },
       "liga",
       "feature liga {\n script latn;\nlookup liga3 {\n    sub _3 by _103;\n} liga3;\nlookup liga5 {\n    sub _5 by _105;\n} liga5;\n"
       " language TRK ;\n    sub _9 by _109;\n} liga;"},
      {"a language with fewer lookups excludes the default",
       [](Model& m) {
         m.Feature("liga", {3, 5}, {"latn/dflt"});
         m.Feature("liga", {3}, {"latn/TRK "});
       },
       "liga",
       "feature liga {\n script latn;\nlookup liga3 {\n    sub _3 by _103;\n} liga3;\nlookup liga5 {\n    sub _5 by _105;\n} liga5;\n"
       " language TRK  exclude_dflt;\nlookup liga3;\n} liga;"},
      {"flags: one statement for equal flags, 0 written, reset by a new script",
       [](Model& m) {
         m.Lookup(1, 8);
         m.Lookup(2, 8);
         m.Lookup(3, 0);
         m.Lookup(4, 0);
         m.Feature("calt", {1, 2, 3}, {"DFLT/dflt"});
         m.Feature("calt", {4}, {"latn/dflt"});
       },
       "calt",
       "feature calt {\n script DFLT;\nlookup calt1 {\nlookupflag IgnoreMarks;\n    sub _1 by _101;\n} calt1;\n"
       "lookup calt2 {\n    sub _2 by _102;\n} calt2;\nlookup calt3 {\nlookupflag 0;\n    sub _3 by _103;\n} calt3;\n"
       " script latn;\n    sub _4 by _104;\n} calt;"},
      // The previous run is written under its own flags; the script
      // statement that follows sets them back to 0, so the next run states
      // its flags again.
      {"flags stated again after a script statement",
       [](Model& m) {
         m.Lookup(1, 8);
         m.Lookup(2, 8);
         m.Feature("dlig", {1}, {"DFLT/dflt"});
         m.Feature("dlig", {2}, {"arab/dflt"});
       },
       "dlig",
       "feature dlig {\n script DFLT;\nlookupflag IgnoreMarks;\n    sub _1 by _101;\n script arab;\n"
       "lookupflag IgnoreMarks;\n    sub _2 by _102;\n} dlig;"},
      {"every named flag, in order",
       [](Model& m) {
         m.Lookup(0, 0x0F);
         m.Feature("rlig", {0}, {"DFLT/dflt"});
       },
       "rlig",
       "feature rlig {\n script DFLT;\nlookupflag IgnoreBaseGlyphs IgnoreLigatures IgnoreMarks RightToLeft;\n    sub _0 by _100;\n"
       "} rlig;"},
      // "lookupflag;" alone is no statement: a mark attachment class alone is
      // written as a number.
      {"mark attachment class alone: numeric form",
       [](Model& m) {
         m.Lookup(0, 0x0200);
         m.Feature("ccmp", {0}, {"DFLT/dflt"});
       },
       "ccmp", "feature ccmp {\n script DFLT;\nlookupflag 512;\n    sub _0 by _100;\n} ccmp;"},
      {"mark filtering bit alone: its set is not kept, so 0",
       [](Model& m) {
         m.Lookup(0, 0x0010);
         m.Feature("ccmp", {0}, {"DFLT/dflt"});
       },
       "ccmp", "feature ccmp {\n script DFLT;\nlookupflag 0;\n    sub _0 by _100;\n} ccmp;"},
      {"aalt from pairs stops at the first other script",
       [](Model& m) {
         m.Feature("aalt", {2}, {"DFLT/dflt"});
         m.Feature("aalt", {3}, {"latn/dflt"});
       },
       "aalt", "feature aalt {\n\n    sub _2 by _102;\n} aalt;"},
      {"aalt from pairs stops at the first other language",
       [](Model& m) {
         m.Feature("aalt", {2}, {"DFLT/dflt"});
         m.Feature("aalt", {3}, {"DFLT/ROM "});
       },
       "aalt", "feature aalt {\n\n    sub _2 by _102;\n} aalt;"},
      {"required feature marked",
       [](Model& m) {
         m.Feature("rlig", {1}, {"arab/URD "});
         m.Language("arab/URD ")->required_feature = 0;
       },
       "rlig", "feature rlig {\n script arab;\n language URD  exclude_dflt; # required\n    sub _1 by _101;\n} rlig;"},
  };
  // Each case gets a fresh Model, so lookup indices restart at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    c.build(m);
    EXPECT_EQ(m.Text(c.tag), c.text);
  }
}

TEST_F(FeatureWriter, KernWritesNamedBlocksGlyphPairsFirst) {
  Model m;
  // Lookup 0 is made with kind 1 and type 2. Its filler single subtable is deleted and removed so
  // that only the pair subtables below are written.
  OT_LOOKUP* lookup = m.Lookup(0, 0, 1, 2);
  for (int32_t s = 0; s < lookup->subtables.count; s++) delete lookup->subtables.data[s];
  lookup->subtables.RemoveAll();
  const auto pairSubtable = [&](uint16_t format, int first, int second, int16_t value) {
    auto* pair = static_cast<OT_LSP_PAIR*>(Own<OT_LOOKUP_SUBTABLE>(lookup->subtables, new OT_LSP_PAIR()));
    pair->format = format;
    pair->value_format1 = 4;
    OT_PAIR* rule = Own(pair->pairs, new OT_PAIR());
    rule->first.AddGlyph(nullptr, first);
    rule->second.AddGlyph(nullptr, second);
    rule->value1.x_advance = value;
  };
  pairSubtable(2, 1, 2, -10);
  pairSubtable(1, 3, 4, -20);
  pairSubtable(2, 5, 6, -30);
  m.Feature("kern", {0}, {"DFLT/dflt"});
  // The format 1 subtable (glyph pair 3, 4) comes first as a plain pair. The two format 2
  // subtables follow with their glyphs in brackets, separated by "subtable;".
  EXPECT_EQ(m.Text("kern"),
            "feature kern {\n script DFLT;\nlookup kern0 {\n    pos _3 _4 -20;\n    pos [_1] [_2] -10;\n   subtable;\n"
            "    pos [_5] [_6] -30;\n} kern0;\n} kern;");
}

TEST_F(FeatureWriter, KeywordNamesAndComments) {
  // The table is a comma-separated list of quoted fields that ends with "END". It gives the names
  // for liga, latn and "TRK ".
  const std::string table =
      "\"FEATURE\",\"Standard Ligatures\",\"liga\",\"SCRIPT\",\"Latin\",\"latn\",\"LANGUAGE\",\"Turkish\",\"TRK \","
      "\"END\"";
  LAYOUT_TEXT_SOURCE source(table.data(), table.size());
  InitLayoutKeywords(source);
  Model m;
  const int32_t f = m.Feature("liga", {1}, {"latn/TRK "});
  // liga has a keyword name, so its feature text goes on its own comment line under the opening
  // line.
  m.data.features.data[f]->SetText("from GSUB");
  m.Feature("smcp", {2}, {"DFLT/dflt"});
  // features.data[1] is smcp, because liga was created first. Without a keyword name, its text
  // takes the comment place on the opening line.
  m.data.features.data[1]->SetText("no name");
  EXPECT_EQ(m.Text("liga"),
            "feature liga { # Standard Ligatures\n # from GSUB\n script latn; # Latin\n"
            " language TRK  exclude_dflt; # Turkish\n    sub _1 by _101;\n} liga;");
  EXPECT_EQ(m.Text("smcp"), "feature smcp { # no name\n script DFLT;\n    sub _2 by _102;\n} smcp;");
}

TEST_F(FeatureWriter, ScriptsAndLanguagesInTagValueOrder) {
  Model m;
  // Read in an order unlike the written one.
  m.Feature("locl", {1}, {"latn/ROM ", "latn/TRK ", "latn/AZE ", "latn/dflt", "cyrl/dflt", "grek/dflt",
                          "arab/dflt", "DFLT/dflt"});
  std::string systems;
  m.data.WriteLanguageSystems(systems);
  // DFLT comes first and dflt first within each script. The rest agrees with comparing tags from
  // the last character back: "grek" ends in 'k' and "cyrl" in 'l', so grek precedes cyrl. Likewise
  // AZE, TRK and ROM compare on their third letters E, K and M.
  EXPECT_EQ(systems,
            "languagesystem DFLT dflt;\nlanguagesystem arab dflt;\nlanguagesystem grek dflt;\n"
            "languagesystem cyrl dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn AZE ;\n"
            "languagesystem latn TRK ;\nlanguagesystem latn ROM ;\n");
  m.data.DecompileFeatures(false);
  ASSERT_EQ(m.data.feature_texts.count, 1);
  std::vector<std::string> order;
  const auto& pairs = m.data.feature_texts.data[0]->language_lookups;
  // Each pair names its language, and script_index leads back to the script's tag.
  for (int32_t i = 0; i < pairs.count; i++)
    order.push_back(std::string(m.data.scripts.data[pairs.data[i].language->script_index]->tag, 4) + "/" +
                    std::string(pairs.data[i].language->tag, 4));
  EXPECT_EQ(order, (std::vector<std::string>{"DFLT/dflt", "arab/dflt", "grek/dflt", "cyrl/dflt", "latn/dflt",
                                             "latn/AZE ", "latn/TRK ", "latn/ROM "}));
  // The language-system text, once made, is written unchanged.
  StrAssign(&m.data.langsys_text, "languagesystem DFLT dflt;");
  systems.clear();
  m.data.WriteLanguageSystems(systems);
  EXPECT_EQ(systems, "languagesystem DFLT dflt;");
}

TEST_F(FeatureWriter, SameTagFeaturesShareOneText) {
  Model m;
  m.Feature("kern", {4}, {"DFLT/dflt"});
  m.Feature("liga", {1}, {"DFLT/dflt"});
  m.Feature("kern", {2}, {"DFLT/dflt"});
  // The two kern features merge into one text, at the place of the first kern, ahead of liga.
  // Their lookups appear in index order, 2 then 4, not in the order the features were added.
  m.data.DecompileFeatures(true);
  ASSERT_EQ(m.data.feature_texts.count, 2);
  EXPECT_STREQ(TagToString(m.data.feature_texts.data[0]->tag), "kern");
  EXPECT_STREQ(m.data.feature_texts.data[0]->text,
               "feature kern {\n script DFLT;\nlookup kern2 {\n    sub _2 by _102;\n} kern2;\nlookup kern4 {\n    sub _4 by _104;\n"
               "} kern4;\n} kern;");
}

TEST_F(FeatureWriter, AaltListsFeaturesWithAlternatesFirst) {
  Model m;
  m.Lookup(1);                 // single
  m.Lookup(2, 0, 2, 4);        // ligature
  m.Feature("liga", {2}, {"DFLT/dflt"});
  m.Feature("smcp", {1}, {"DFLT/dflt"});
  m.data.DecompileFeatures(true);
  // aalt goes first and lists smcp, whose lookup is a single substitution. liga, whose lookup is
  // type 4, is not listed.
  m.data.MakeAaltFeature();
  ASSERT_EQ(m.data.feature_texts.count, 3);
  EXPECT_STREQ(TagToString(m.data.feature_texts.data[0]->tag), "aalt");
  EXPECT_STREQ(m.data.feature_texts.data[0]->text, "feature aalt{\n  feature smcp;\n} aalt;");
  EXPECT_STREQ(TagToString(m.data.feature_texts.data[1]->tag), "liga");
  EXPECT_STREQ(TagToString(m.data.feature_texts.data[2]->tag), "smcp");
}

// Removing the binary aalt feature must renumber the feature positions the
// language systems keep, or they point one place too far.
TEST_F(FeatureWriter, AaltWithoutAlternatesIsRemovedAndPositionsFollow) {
  // All of aalt's lookups are type 4, so it has nothing to list. Both its text and its feature
  // record are removed. Feature positions after it drop by one.
  Model m;
  m.Lookup(1, 0, 2, 4);  // ligature
  m.Lookup(2, 0, 2, 4);
  m.Lookup(3, 0, 1, 1);  // positioning
  m.Feature("aalt", {1}, {"DFLT/dflt", "latn/dflt"});
  m.Feature("liga", {2}, {"DFLT/dflt", "latn/dflt"});
  m.Feature("kern", {3}, {"latn/dflt"});
  m.Language("latn/dflt")->required_feature = 2;
  m.data.DecompileFeatures(true);
  ASSERT_GE(m.data.FindFeatureInfo("aalt"), 0);
  m.data.MakeAaltFeature();
  EXPECT_EQ(m.data.FindFeatureInfo("aalt"), -1);
  EXPECT_EQ(m.data.FindFeature("aalt"), -1);
  ASSERT_EQ(m.data.features.count, 2);
  const OT_LANGUAGE* latn = m.Language("latn/dflt");
  ASSERT_EQ(latn->features.count, 2);
  EXPECT_STREQ(TagToString(m.data.features.data[latn->features.data[0]]->tag), "liga");
  EXPECT_STREQ(TagToString(m.data.features.data[latn->features.data[1]]->tag), "kern");
  // required_feature pointed at kern in position 2. After the removal it must name kern at
  // position 1.
  EXPECT_STREQ(TagToString(m.data.features.data[latn->required_feature]->tag), "kern");
  const OT_LANGUAGE* dflt = m.Language("DFLT/dflt");
  ASSERT_EQ(dflt->features.count, 1);
  EXPECT_STREQ(TagToString(m.data.features.data[dflt->features.data[0]]->tag), "liga");
}

TEST_F(FeatureWriter, PrefixHoldsUsedClassesUnlessThereIsAText) {
  Model m;
  OT_COVERAGE used("a b c");
  OT_COVERAGE unused("x y");
  OT_CLASS record{};
  record.coverage = &used;
  // Only a class with a nonzero use_count is written, so class1 with count 0 is left out.
  record.use_count = 1;
  record.feature = -1;
  std::strcpy(record.name, "smcp1");
  m.data.classes.Append(&record, 1);
  // The coverage points back to its class record. The writer may change class_index while writing,
  // but must set it back to 0.
  used.class_index = 0;
  record.coverage = &unused;
  record.use_count = 0;
  std::strcpy(record.name, "class1");
  m.data.classes.Append(&record, 1);
  std::string prefix;
  m.data.WritePrefix(prefix);
  EXPECT_EQ(prefix, "@smcp1 = [a b c];\n");
  EXPECT_EQ(used.class_index, 0);  // put back after writing
  // When a prefix text exists, it is written as stored instead of the class list.
  StrAssign(&m.data.prefix_text, "@x = [a b];");
  prefix.clear();
  m.data.WritePrefix(prefix);
  EXPECT_EQ(prefix, "@x = [a b];");
  // The class records point at the local coverages, and they are removed before those coverages go
  // out of scope.
  m.data.classes.RemoveAll();
}

TEST_F(FeatureWriter, FeatureFileJoinsWithCrLf) {
  Model m;
  StrAssign(&m.data.prefix_text, "@x = [a b];");
  Own(m.data.feature_texts, new OT_FEATURE_INFO("liga", "feature liga {} liga;"));
  Own(m.data.feature_texts, new OT_FEATURE_INFO("MORT", "feature MORT {} MORT;"));
  std::string all;
  m.data.WriteFeaturesWithTag(all, "");
  // Each part is followed by CR LF. Tags are kept in their case, so "MORT" is written as given.
  EXPECT_EQ(all, "@x = [a b];\r\nfeature liga {} liga;\r\nfeature MORT {} MORT;\r\n");
  std::string withoutMort;
  // Naming MORT as the tag leaves only that feature's text out and keeps the prefix.
  m.data.WriteFeaturesWithTag(withoutMort, "MORT");
  EXPECT_EQ(withoutMort, "@x = [a b];\r\nfeature liga {} liga;\r\n");
}

}  // namespace
