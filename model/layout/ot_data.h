// A font's whole OpenType layout data: the binary model (scripts, features,
// lookups, both tables together, GPOS first) and the feature texts with the
// prefix text that stands before the first feature block.
//
// The layout data owns every script, feature, lookup and feature text and
// its two texts; the class records point at glyph lists owned by subtables.
#pragma once

#include <cstdint>
#include <string>

#include "model/containers/exarray.h"
#include "model/layout/ot_object.h"

class OT_DATA {
 public:
  uint16_t table_kind = 0;             // 1 GPOS, 2 GSUB: the table being read
  EXARRAY<OT_SCRIPT*> scripts;         // owned
  EXARRAY<OT_FEATURE*> features;       // owned
  EXARRAY<int32_t> feature_map;        // feature read as n -> its position
  int32_t feature_base = 0;
  int32_t separator_glyph = 0;
  EXARRAY<OT_LOOKUP*> lookups;         // owned
  int32_t lookup_base = 0;
  EXARRAY<OT_FEATURE_INFO*> feature_texts;  // owned
  EXARRAY<OT_CLASS> classes;
  char* prefix_text = nullptr;         // owned, may be absent
  char* langsys_text = nullptr;        // owned, may be absent
  int32_t last_lookupflag = 0;

  OT_DATA() = default;
  OT_DATA(const OT_DATA&) = delete;
  OT_DATA& operator=(const OT_DATA&) = delete;
  virtual ~OT_DATA();

  // The code carried by a caught layout exception, unchanged.
  virtual int32_t ErrorCode(int32_t code) { return code; }

  // Drops this data's binary model and feature texts, then takes copies of
  // the other's feature texts, prefix text and language-system text. A null
  // other (or this data itself) changes nothing; the other is not changed.
  void Assign(const OT_DATA* other);

  // Deletes every script, feature and lookup and empties those lists (and
  // the class list, whose glyph lists they owned). Feature texts and both
  // texts stay.
  void DropBinaryModel();

  // Position of the first feature text whose tag matches, -1 when none.
  int32_t FindFeatureInfo(const char* tag) const;

  // Appends the prefix text (nothing when absent).
  void WritePrefix(std::string& out) const;
  // Appends the stored text of feature text index (nothing when it has none
  // or the index is out of range).
  void WriteFeature(std::string& out, int32_t index) const;
  // Appends the prefix and CR LF, then each feature text whose tag does not
  // match tag in its first four characters, each followed by CR LF. An empty
  // or null tag matches only the empty tag, so it writes every feature text
  // that has a tag.
  void WriteFeaturesWithTag(std::string& out, const char* tag) const;

 private:
  void DeleteFeatureTexts();
};

// Splits feature-file text into the prefix (the text before the first
// "feature" word) and one feature text per feature block, and adds them to
// the layout data. Reads at most length bytes of the text (stopping at a
// zero byte); line ends become line feeds. A null layout or text, or a
// length of 0 or less, adds nothing.
void ParseFeatureText(OT_DATA* layout, const char* text, int32_t length);
