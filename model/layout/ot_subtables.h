// The lookup subtables the layout data keeps: single, multiple, alternate,
// ligature and (chaining) contextual substitution; single, pair, cursive
// and mark-to-base positioning. Each reads its binary subtable, keeps its
// rules as glyph lists and applies them to a glyph sequence.
//
// Rules whose lists disagree in length (fewer outputs or sequences than
// covered glyphs) are paired up to the shorter list everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/containers/exarray.h"
#include "model/glyph/anchors.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_object.h"

class GLYPH;

// ---- Substitution ----

// True for a glyph without a name or named "_" and digits only (the names
// OT_GLYPH::SetFromFont makes); false for no glyph.
bool IsAutoGlyphName(const GLYPH* glyph);

class OT_LSS_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE input;
  OT_COVERAGE output;  // item i replaces input item i

  // Gives automatically named outputs a name from their input and the
  // feature tag: a gives a.smcp; a.alt gives a.smcp, else a.alt_smcp.
  void NameOutputGlyphs(OT_DATA* data, const char* tag, FONT* font, OT_PROGRESS progress) override;

  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void WriteVOLT(std::string& out, OT_DATA* data, int32_t n) override;
  int32_t Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data, int32_t& p) override;
  void CollectInputGlyphs(OT_COVERAGE& list) override;
  void RegisterClasses(OT_DATA* data) override;
  void MarkClassesWithFeature(OT_DATA* data, int32_t feature) override;
  void BindToFont(FONT* font) override;
};

class OT_LSS_MULTIPLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE input;
  EXARRAY<OT_COVERAGE*> sequences;  // owned, one per input item

  ~OT_LSS_MULTIPLE() override;
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void WriteVOLT(std::string& out, OT_DATA* data, int32_t n) override;
  int32_t Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data, int32_t& p) override;
  void GetLengths(int32_t* consumed, int32_t* produced) const override;
  void CollectInputGlyphs(OT_COVERAGE& list) override;
  void RegisterClasses(OT_DATA* data) override;
  void MarkClassesWithFeature(OT_DATA* data, int32_t feature) override;
  void BindToFont(FONT* font) override;
  // Rules that have both an input glyph and a sequence.
  int32_t RuleCount() const { return input.Count() < sequences.count ? input.Count() : sequences.count; }
};

class OT_LSS_ALTERNATE : public OT_LSS_MULTIPLE {
 public:
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void WriteVOLT(std::string& out, OT_DATA* data, int32_t n) override;
  int32_t Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data, int32_t& p) override;
};

class OT_LSS_LIGATURE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE ligatures;
  EXARRAY<OT_COVERAGE*> components;  // owned, the first component included

  // Names automatically named ligatures by their components joined by "_".
  void NameOutputGlyphs(OT_DATA* data, const char* tag, FONT* font, OT_PROGRESS progress) override;

  ~OT_LSS_LIGATURE() override;
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void WriteVOLT(std::string& out, OT_DATA* data, int32_t n) override;
  int32_t Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data, int32_t& p) override;
  void GetLengths(int32_t* consumed, int32_t* produced) const override;
  void CollectInputGlyphs(OT_COVERAGE& list) override;
  void BindToFont(FONT* font) override;
};

// One contextual rule: glyph lists per position and lookup records.
class OT_CONTEXT : public OT_OBJECT {
 public:
  struct RECORD {
    uint16_t sequence_index;
    uint16_t lookup_index;  // within the rule's table; the data's lookup_base is added
  };
  EXARRAY<OT_COVERAGE*> backtrack;  // owned, nearest to the input first
  EXARRAY<OT_COVERAGE*> input;      // owned
  EXARRAY<OT_COVERAGE*> lookahead;  // owned
  EXARRAY<RECORD> records;
  int32_t lookup_base = 0;  // the data's lookup base when the rule was read

  ~OT_CONTEXT() override;
  int32_t FindRecord(int32_t sequenceIndex) const;
  // The position in the data's lookups of the lookup acting on input
  // position a, -1 when none.
  int32_t LookupAt(int32_t a, OT_DATA* data) const;
  static bool MatchList(const OT_COVERAGE& sequence, int32_t start, const EXARRAY<OT_COVERAGE*>& lists,
                        bool reversed);
  bool Matches(const OT_COVERAGE& sequence, OT_DATA* data, int32_t p) const;
  int32_t Apply(const OT_COVERAGE& sequence, OT_COVERAGE& output, OT_DATA* data, int32_t& p) const;
  // The rule as a VOLT context block: the lists before the substituted
  // position (the first record's; the first input position for a rule
  // without records) as LEFT, those after as RIGHT, then the first
  // record's lookup's substitutions. A rule no lookup acts on substitutes
  // each glyph of its position by itself; a contextual lookup named by the
  // record adds no substitution (VOLT contexts do not nest).
  void WriteVOLT(std::string& out, OT_DATA* data, int32_t n) const;
  // Every list of the rule, backtrack, input, lookahead.
  template <class F>
  void ForEachList(F f) const {
    for (int32_t i = 0; i < backtrack.count; i++) f(backtrack.data[i]);
    for (int32_t i = 0; i < input.count; i++) f(input.data[i]);
    for (int32_t i = 0; i < lookahead.count; i++) f(lookahead.data[i]);
  }
};

class OT_LSS_CHAINED_CONTEXT : public OT_LOOKUP_SUBTABLE {
 public:
  EXARRAY<OT_CONTEXT*> rules;  // owned

  ~OT_LSS_CHAINED_CONTEXT() override;
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  // One line per rule: the marked input glyphs, then " by" and what the
  // rule's lookups make of them (run as applying runs them, so mutually
  // referring rules end); "ignore sub" for a rule without lookups.
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void WriteVOLT(std::string& out, OT_DATA* data, int32_t n) override;
  int32_t Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data, int32_t& p) override;
  void RegisterClasses(OT_DATA* data) override;
  void MarkClassesWithFeature(OT_DATA* data, int32_t feature) override;
  // The lookups of the rules name their outputs; a lookup already on the
  // way, or 16 deep, is not followed again.
  void NameOutputGlyphs(OT_DATA* data, const char* tag, FONT* font, OT_PROGRESS progress) override;
  void BindToFont(FONT* font) override;
  // Appends a new empty rule, owned by the subtable.
  OT_CONTEXT* AddRule();
};

class OT_LSS_CONTEXT : public OT_LSS_CHAINED_CONTEXT {
 public:
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
};

// ---- Positioning ----

class OT_LSP_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  uint16_t value_format = 0;
  EXARRAY<OT_VALUE*> values;  // owned: one for all glyphs, or one per glyph

  ~OT_LSP_SINGLE() override;
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void ApplyPositions(const OT_COVERAGE& sequence, OT_PREVIEW_POSITION* records, int32_t end, OT_DATA* data,
                      int32_t& p) override;
  void RegisterClasses(OT_DATA* data) override;
  void MarkClassesWithFeature(OT_DATA* data, int32_t feature) override;
  void BindToFont(FONT* font) override;
};

// A pair rule: every first glyph with every second glyph.
struct OT_PAIR {
  OT_COVERAGE first;
  OT_COVERAGE second;
  OT_VALUE value1;
  OT_VALUE value2;
};

class OT_LSP_PAIR : public OT_LOOKUP_SUBTABLE {
 public:
  uint16_t value_format1 = 0;
  uint16_t value_format2 = 0;
  EXARRAY<OT_PAIR*> pairs;  // owned
  OT_COVERAGE coverage;     // the first glyphs the subtable covers

  ~OT_LSP_PAIR() override;
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void ApplyPositions(const OT_COVERAGE& sequence, OT_PREVIEW_POSITION* records, int32_t end, OT_DATA* data,
                      int32_t& p) override;
  void RegisterClasses(OT_DATA* data) override;
  void BindToFont(FONT* font) override;
  // The first rule (lowest position) whose lists hold the pair; -1 none.
  int32_t FindPair(int32_t first, int32_t second) const;
  // Whether the subtable's coverage holds the glyph.
  bool Covers(int32_t glyph) const;

 private:
  void MakeIndex() const;
  // Made on first use and again when rules were added (rules are only ever
  // appended): every (first, second) glyph pair the rules hold with its
  // first rule, sorted, while they hold at most kPairIndexLimit pairs; else
  // (first glyph, rule) for every first glyph of every rule. And the
  // covered glyphs, sorted.
  static constexpr size_t kPairIndexLimit = size_t(1) << 22;
  mutable std::vector<std::pair<uint64_t, int32_t>> pair_index_;
  mutable std::vector<std::pair<int32_t, int32_t>> first_index_;
  mutable std::vector<int32_t> covered_;
  mutable int32_t indexed_rules_ = -1;
  mutable const OT_PAIR* const* indexed_data_ = nullptr;
  mutable int32_t indexed_coverage_ = -1;
};

// Anchor reading shared by cursive and mark-to-base attachment.
void ReadAnchor(OT_BUFFER& reader, uint32_t position, OTANCHOR& anchor);
void WriteAnchor(const OTANCHOR& anchor, std::string& out);
// Gives glyph n of the font a copy of anchor on every master; an anchor of
// the same name is replaced, so reading a table again adds nothing.
void AddAnchorToGlyph(FONT* font, int32_t n, const OTANCHOR& anchor);

class OT_LSP_CURSIVE : public OT_LOOKUP_SUBTABLE {
 public:
  struct ENTRY_EXIT {
    OTANCHOR entry;
    OTANCHOR exit;
  };
  OT_COVERAGE coverage;
  EXARRAY<ENTRY_EXIT> entry_exit;  // one per covered glyph

  ~OT_LSP_CURSIVE() override;
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void RegisterClasses(OT_DATA* data) override;
  void BindToFont(FONT* font) override;
};

class OT_LSP_MARKTOBASE : public OT_LOOKUP_SUBTABLE {
 public:
  struct MARK_RECORD {
    uint16_t mark_class;
    OTANCHOR anchor;
  };
  OT_COVERAGE marks;
  OT_COVERAGE bases;
  uint16_t class_count = 0;
  EXARRAY<MARK_RECORD> mark_records;  // one per mark glyph
  EXARRAY<OTANCHOR> base_anchors;     // base i, class k at i * class_count + k

  ~OT_LSP_MARKTOBASE() override;
  void Read(OT_DATA& reader, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) override;
  void RegisterClasses(OT_DATA* data) override;
  void BindToFont(FONT* font) override;
};
