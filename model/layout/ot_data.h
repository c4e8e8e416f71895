// A font's whole OpenType layout data: the binary model (scripts, features,
// lookups, both tables together, GPOS first) and the feature texts with the
// prefix text that stands before the first feature block.
//
// The layout data owns every script, feature, lookup and feature text and
// its two texts; the class records point at glyph lists owned by subtables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/layout/ot_buffer.h"
#include "model/layout/ot_object.h"

class FONT;

// Codes of the layout readers beyond the buffer's.
constexpr int32_t kOtErrFeatureIndex = -5;   // a language system names a feature outside the map
constexpr int32_t kOtErrSequences = -200;    // more sequences than covered glyphs

// Contextual lookups reach other lookups; this many deep, and never a
// lookup already on the way, a lookup passes its input through.
constexpr int32_t kOtApplyDepth = 16;
// Applying stops acting once a sequence has grown to this many glyphs.
constexpr int32_t kOtApplyMaxGlyphs = 1 << 16;

// The layout data is also the reader of the table being read.
class OT_DATA : public OT_BUFFER {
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

  // ---- Binary reading (ot_read.cpp) ----
  // Each answers 0, the code of a caught OT_EXCEPTION, or (lookups) -1 for
  // any other failure; the buffer's Fault() says where. What was complete
  // before a failure stays.
  int32_t ReadLookupList(uint32_t offset, FONT* font);
  int32_t ReadFeatureList(uint32_t offset);
  int32_t ReadScriptList(uint32_t offset);
  void ReadLangSys(OT_LANGUAGE* language, uint32_t offset);
  // A new empty subtable for the kind and type, null for kinds not kept.
  static OT_LOOKUP_SUBTABLE* NewSubtable(uint16_t kind, uint16_t type);
  // Reads one whole GPOS (kind 1) or GSUB (kind 2) table from bytes (not
  // owned, kept only during the call): lookups, features, scripts. The
  // bases are set from what was read before. 0 or the first failing code.
  int32_t ReadTable(uint16_t kind, const uint8_t* bytes, uint32_t length, FONT* font,
                    uint32_t tag = 0, int64_t fileOffset = 0);

  // Where the last ReadTable failed (table, byte in the file).
  READ_ERROR read_fault;

  // ---- Classes (ot_classes.cpp) ----
  // Offers a glyph list as a class candidate (lists of two glyphs or more).
  void AddClass(OT_COVERAGE* list, bool kerning);
  int32_t FindClass(const char* name) const;
  // After both tables were read: merges equal lists, decides which lists
  // are written as classes (more than 8 glyphs, or merged) and names them:
  // kerning classes "_" and their first glyph, others after the first
  // feature that uses them ("smcp1").
  void CollectClasses();

  // The lookups being applied, innermost last (OT_LOOKUP::Apply).
  EXARRAY<const OT_LOOKUP*> applying;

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

  // ---- GDEF from the glyphs' layout records (ot_gdef.cpp) ----
  // A GDEF table, version 1.0 with a 12-byte header, of the glyphs' layout
  // classes (parts bit 1: a class definition of format 2) and ligature
  // carets (bit 4: a caret list); glyph ids are the order's indexes
  // (order[i] the font glyph of id i; null: the font's indexes). Empty
  // when there is nothing to write, without a font or with no part asked.
  static std::vector<uint8_t> BuildGDEF(const FONT* font, int32_t parts, const int32_t* order = nullptr,
                                        int32_t count = 0);

 private:
  void DeleteFeatureTexts();
};

// Splits feature-file text into the prefix (the text before the first
// "feature" word) and one feature text per feature block, and adds them to
// the layout data. Reads at most length bytes of the text (stopping at a
// zero byte); line ends become line feeds. A null layout or text, or a
// length of 0 or less, adds nothing.
void ParseFeatureText(OT_DATA* layout, const char* text, int32_t length);
