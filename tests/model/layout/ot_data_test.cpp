/*
 * Tests ownership, copying and clearing in OT_DATA and its records, plus the tag helpers.
 * CountingSubtable counts its destructor runs in a global, so a test can check that each owned
 * subtable is deleted exactly once; its Read and BindToFont do nothing. Add appends a pointer to
 * an owning EXARRAY. Tests that read the counter reset it first, because it is shared across
 * tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/layout/ot_data.h"
#include "model/layout/ot_tag.h"
#include "model/base/strings.h"

namespace {

int g_subtablesDeleted = 0;

struct CountingSubtable : OT_LOOKUP_SUBTABLE {
  ~CountingSubtable() override { g_subtablesDeleted++; }
  void Read(OT_DATA&, uint32_t, FONT*) override {}
  void BindToFont(FONT*) override {}
};

template <class T>
void Add(EXARRAY<T*>& list, T* item) {
  list.Append(&item, 1);
}

// MakeTag pads text shorter than four characters with zeros, and a null text gives four zero
// bytes. TagToString returns one shared buffer, so s shows the most recent tag, "kern", not
// "head".
TEST(OtTag, MakeMatchAndString) {
  char tag[4];
  MakeTag(tag, "CFF ");
  EXPECT_EQ(0, std::memcmp(tag, "CFF ", 4));
  MakeTag(tag, "ab");
  EXPECT_EQ(0, std::memcmp(tag, "ab\0\0", 4));
  MakeTag(tag, nullptr);
  EXPECT_EQ(0, std::memcmp(tag, "\0\0\0\0", 4));
  EXPECT_EQ(1, MatchTag(tag, ""));
  EXPECT_EQ(1, MatchTag(tag, nullptr));
  MakeTag(tag, "head");
  EXPECT_EQ(1, MatchTag(tag, "head"));
  EXPECT_EQ(0, MatchTag(tag, "hea"));
  EXPECT_EQ(0, MatchTag(tag, ""));
  const char* s = TagToString(tag);
  MakeTag(tag, "kern");
  EXPECT_EQ(s, TagToString(tag));
  EXPECT_STREQ("kern", s);
}

// Two lookups of three subtables each give the six expected deletions. The language appears both
// in the script and in the feature; only the script owns it, so it is deleted once.
TEST(OtData, DestructionDeletesEverySubtableOnceAndKeepsClassGlyphLists) {
  g_subtablesDeleted = 0;
  {
    OT_DATA data;
    for (int l = 0; l < 2; l++) {
      OT_LOOKUP* lookup = new OT_LOOKUP();
      for (int s = 0; s < 3; s++) Add<OT_LOOKUP_SUBTABLE>(lookup->subtables, new CountingSubtable());
      Add(data.lookups, lookup);
    }
    OT_SCRIPT* script = new OT_SCRIPT();
    script->default_language = new OT_LANGUAGE();
    OT_LANGUAGE* language = new OT_LANGUAGE();
    Add(script->languages, language);
    Add(data.scripts, script);
    OT_FEATURE* feature = new OT_FEATURE();
    Add(feature->languages, language);  // referenced, not owned
    Add(data.features, feature);
    // A class points at a glyph list it does not own: a bogus address shows
    // that the destructor never touches it.
    OT_CLASS cls{};
    cls.coverage = reinterpret_cast<OT_COVERAGE*>(uintptr_t(16));
    cls.feature = -1;
    data.classes.Append(&cls, 1);
    Add(data.feature_texts, new OT_FEATURE_INFO("liga", "feature liga {} liga;"));
  }
  EXPECT_EQ(6, g_subtablesDeleted);
}

// GetLengths defaults to one glyph consumed and one produced for a subtable that does not override
// it.
TEST(OtData, ConstructionLeavesEverythingEmpty) {
  OT_DATA data;
  EXPECT_EQ(0, data.feature_texts.count);
  EXPECT_EQ(nullptr, data.prefix_text);
  EXPECT_EQ(0, data.lookup_base);
  OT_LANGUAGE language;
  EXPECT_EQ(-1, language.required_feature);
  int32_t consumed = 0, produced = 0;
  CountingSubtable sub;
  sub.GetLengths(&consumed, &produced);
  EXPECT_EQ(1, consumed);
  EXPECT_EQ(1, produced);
}

// Assign deletes the target's own binary model (its one counting subtable) without copying the
// source's lookups. It replaces the feature texts with copies of the source's: kern, then liga
// parsed from the text.
TEST(OtData, AssignCopiesTextsAndDropsTheBinaryModel) {
  g_subtablesDeleted = 0;
  OT_DATA source;
  Add(source.feature_texts, new OT_FEATURE_INFO("kern", "feature kern {} kern;"));
  const char* text = "@a = [a b];\nfeature liga { sub f i by fi; } liga;\n";
  // ParseFeatureText keeps the class definition before the first feature as prefix_text, without
  // its newline, and adds the liga block as a second feature text.
  ParseFeatureText(&source, text, int32_t(std::strlen(text)));
  OT_LOOKUP* sourceLookup = new OT_LOOKUP();
  Add(source.lookups, sourceLookup);

  OT_DATA target;
  Add(target.feature_texts, new OT_FEATURE_INFO("ss01", "old"));
  OT_LOOKUP* lookup = new OT_LOOKUP();
  Add<OT_LOOKUP_SUBTABLE>(lookup->subtables, new CountingSubtable());
  Add(target.lookups, lookup);
  target.Assign(&source);
  EXPECT_EQ(1, g_subtablesDeleted);
  EXPECT_EQ(0, target.lookups.count);
  ASSERT_EQ(2, target.feature_texts.count);
  EXPECT_EQ(0, std::memcmp("kern", target.feature_texts.data[0]->tag, 4));
  EXPECT_STREQ("feature liga { sub f i by fi; } liga;", target.feature_texts.data[1]->text);
  EXPECT_NE(source.feature_texts.data[1]->text, target.feature_texts.data[1]->text);
  EXPECT_STREQ("@a = [a b];", target.prefix_text);
  EXPECT_EQ(1, source.lookups.count);  // the other is not changed

  // Assigning from nullptr or from itself leaves the target as it was: two texts, with liga at
  // index 1.
  target.Assign(nullptr);
  target.Assign(&target);
  EXPECT_EQ(2, target.feature_texts.count);
  EXPECT_EQ(1, target.FindFeatureInfo("liga"));
  EXPECT_EQ(-1, target.FindFeatureInfo("smcp"));
}

// The copy gets its own copy of text, since the pointers differ. The comment is copied too, but
// the language_lookups links are not copied.
TEST(OtData, FeatureInfoCopyTakesTagAndTextsButNoLanguageLinks) {
  OT_FEATURE_INFO info("smcp", "feature smcp {} smcp;");
  info.comment = StrDup("small capitals");
  OT_FEATURE_INFO::LANGUAGE_LOOKUP link{nullptr, 3};
  info.language_lookups.Append(&link, 1);
  OT_FEATURE_INFO copy(info);
  EXPECT_EQ(0, std::memcmp("smcp", copy.tag, 4));
  EXPECT_STREQ(info.text, copy.text);
  EXPECT_NE(info.text, copy.text);
  EXPECT_STREQ("small capitals", copy.comment);
  EXPECT_EQ(0, copy.language_lookups.count);
}

// DropBinaryModel empties the binary records, such as features, and keeps the feature texts.
TEST(OtData, DropBinaryModelKeepsTexts) {
  OT_DATA data;
  Add(data.features, new OT_FEATURE());
  Add(data.feature_texts, new OT_FEATURE_INFO("liga", "x"));
  data.DropBinaryModel();
  EXPECT_EQ(0, data.features.count);
  EXPECT_EQ(1, data.feature_texts.count);
}

}  // namespace
