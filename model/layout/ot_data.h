// A font's whole OpenType layout data: the binary model (scripts, features,
// lookups, both tables together, GPOS first) and the feature texts with the
// prefix text that stands before the first feature block.
//
// The layout data owns every script, feature, lookup and feature text and
// its two texts; the class records point at glyph lists owned by subtables.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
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

// The display name of a tag of a kind (1 script, 2 language system, 3
// feature), cut to size - 1 characters; false when it has none.
using OT_TAG_NAMER = bool (*)(const char tag[4], uint16_t kind, char* out, int32_t size);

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

  // Moves the other's binary model (scripts, features, lookups, classes,
  // the bases) into this data, deleting this data's own; with texts, also
  // its feature texts, prefix text and language-system text. The other is
  // left empty, not deleted. A null other (or this data) changes nothing.
  void TakeFrom(OT_DATA* other, bool withTexts);

  // Adds a "vert" feature text substituting b for a for each pair of font
  // glyph indexes (pairs naming 0xFFFF, or a glyph by itself, are passed
  // over). Nothing without a font or pairs, or when a "vert" text exists.
  void MakeVertFeature(FONT* font, const std::vector<std::pair<int32_t, int32_t>>& pairs);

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

  // ---- AAT morph tables (aat_morph_convert.cpp) ----
  // Turns a 'morx' (morx 1) or 'mort' table into GSUB lookups and features
  // (see aat_morph_convert.h for the flags). Nothing when the data already
  // holds feature texts. -1 when the table does not read (nothing changed),
  // 1 when a ligature search ran out of its budget (its feature's second
  // text says so), else 0.
  int32_t ConvertMorph(FONT* font, const uint8_t* bytes, uint32_t length, int32_t morx, uint32_t flags,
                       int64_t budget = 2000000);
  // Converts every horizontal class subtable (formats 2 and 3, any
  // variation bit) of the 'kern' table the buffer points at into a pair
  // lookup of the "kern" feature (made in script "DFLT", language system
  // "dflt", when absent); made is set when one was converted. Answers the
  // table's subtable count, or the code of a read past the table's end
  // (read_fault says where; the lookups converted before stay).
  int32_t ConvertAATKern(FONT* font, int32_t* made);
  // The one fixed 'mort' form of a single vertical substitution, from the
  // bytes the buffer points at; anything else changes nothing.
  void ImportOwnMort(FONT* font);

  // The lookups being applied, innermost last (OT_LOOKUP::Apply).
  EXARRAY<const OT_LOOKUP*> applying;

  // Position of the first feature text whose tag matches, -1 when none.
  int32_t FindFeatureInfo(const char* tag) const;
  // Position of the first binary feature whose tag matches, -1 when none.
  int32_t FindFeature(const char* tag) const;

  // ---- Feature-file text of the binary model (feature_writer.cpp) ----
  // Rebuilds the feature texts from the binary features: one per tag, with
  // its (language system, lookup) pairs in CompareFeaturePairs order. With
  // writeTexts it also writes each feature text, the prefix text (the class
  // definitions when there was none) and the language-system text.
  void DecompileFeatures(bool writeTexts);
  // Appends one feature text: its stored text, else the block made from its
  // pairs. Nothing for an index out of range.
  void WriteFeature(std::string& out, int32_t index);
  // Writes one run of lookups of feature tag inside a feature block: named
  // blocks ("liga3") when kern or there are two or more, a reference for one
  // already in written.
  void WriteLookupBlocks(std::string& out, const int32_t* indexes, int32_t count, const char tag[4],
                         EXARRAY<int32_t>& written, bool kern);
  // Writes a "lookupflag" statement when flags differ from the last one.
  void WriteLookupFlag(std::string& out, int32_t flags);
  // Appends the prefix text, or without one the used classes' definitions.
  void WritePrefix(std::string& out);
  // Appends the language-system text, or without one the "languagesystem"
  // statements of the scripts (DFLT first, each script's dflt first).
  void WriteLanguageSystems(std::string& out) const;
  // Makes the "aalt" feature text listing the features whose lookups are
  // all single, alternate or contextual substitutions, first in the list;
  // with none, removes the "aalt" text and binary feature (the language
  // systems' feature positions renumbered).
  void MakeAaltFeature();
  // Appends the prefix and CR LF, then each feature text whose tag does not
  // match tag in its first four characters, each followed by CR LF. An empty
  // or null tag matches only the empty tag, so it writes every feature text
  // that has a tag.
  void WriteFeaturesWithTag(std::string& out, const char* tag);
  // Deletes binary feature position and renumbers every reference to the
  // features after it (language systems, the read map, classes).
  void RemoveFeature(int32_t position);

  // ---- Feature text maintenance (feature_text.cpp) ----
  // Applies ReplaceGlyphName to the prefix text and every feature text.
  void RenameGlyph(const char* oldName, const char* newName);
  // Places line (from 1) of the whole feature file (the prefix and a line
  // feed, then each feature text and a line feed): position -1 for the
  // prefix, else the feature text, and the line within it.
  bool FindFeatureLine(int32_t line, int32_t* position, int32_t* lineInText);
  // Names the glyphs the GSUB lookups of used features produce (outputs
  // without a name of their own), then binds every subtable to the font.
  void NameSubstitutedGlyphs(FONT* font, OT_PROGRESS progress);

  // ---- VOLT text (ot_volt.cpp) ----
  // Appends the font's glyphs, its classes, the scripts with their GSUB
  // features, the context groups and the GSUB lookups as a VOLT project
  // (lines ending in CR). Scripts, languages and features are named by
  // names, or by their tags without it. Numbers the context lists (each
  // list's context_group) as it goes; nothing else changes.
  void WriteVOLT(std::string& out, const FONT* font, OT_TAG_NAMER names = nullptr);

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

// Whether the feature text read from the stream (to its end or first
// error) has a "kern" block.
bool HasKernFeature(std::istream& stream);

// Every non-empty line of text (lines split at line feeds and carriage
// returns), each followed by separator, one after another.
std::string JoinLines(const char* text, const char* separator);

// The order of the (language system, lookup) pairs of a feature text:
// script by script (DFLT first, then by tag value, the fourth character
// weighing most), the default language system first, then by lookup.
// Negative, zero or positive.
int32_t CompareFeaturePairs(const OT_FEATURE_INFO::LANGUAGE_LOOKUP& a, const OT_FEATURE_INFO::LANGUAGE_LOOKUP& b,
                            const EXARRAY<OT_SCRIPT*>& scripts);

// The first whole word of text equal to word, words split at the feature
// text's delimiters and comments ("#" to the end of the line) passed over;
// null when none. Works on a copy: the text is not changed.
const char* FindToken(const char* text, const char* word);

// The delimiters of a glyph name or tag in feature text: blank, tab, line
// feed, carriage return, the backslash and [ ] ; , ' - = {.
bool IsFeatureNameDelimiter(char c);

// The text with every whole-word occurrence of oldName (at the start or
// after a delimiter, and before a delimiter or the end) replaced by newName;
// the delimiters are blank, tab, line feed, carriage return, the backslash
// and [ ] ; , ' - = {. False (result untouched) when an argument is null or empty or
// oldName does not occur at all.
bool ReplaceGlyphName(const char* text, const char* oldName, const char* newName, std::string& result);
