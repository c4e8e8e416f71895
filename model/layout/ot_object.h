// The layout objects: a font's scripts, language systems, features, lookups
// and feature texts, held as a tree rooted in one OT_DATA (ot_data.h).
//
// Every object owns its texts; owned objects are deleted through their
// virtual destructors by their owner. Language systems are owned by their
// script and only referenced by features. Objects of the binary model are
// not copyable; a feature text (OT_FEATURE_INFO) copies its tag and texts.
#pragma once

#include <cstdint>
#include <string>

#include "model/containers/exarray.h"

class FONT;
class OT_BUFFER;
class OT_COVERAGE;  // a glyph list, owned by the subtable that holds it
class OT_DATA;
class OT_LANGUAGE;

// One glyph of the preview's positioned sequence: the font glyph index and
// the adjustments the positioning lookups add.
struct OT_PREVIEW_POSITION {
  int32_t glyph;
  int32_t x_placement;
  int32_t y_placement;
  int32_t x_advance;
  int32_t y_advance;
};

// Progress of a long walk over rules; may be absent.
using OT_PROGRESS = void (*)(int32_t, int32_t);

class OT_OBJECT {
 public:
  char* text = nullptr;  // owned, may be absent

  OT_OBJECT() = default;
  OT_OBJECT(const OT_OBJECT&) = delete;
  OT_OBJECT& operator=(const OT_OBJECT&) = delete;
  virtual ~OT_OBJECT();
};

class OT_TAGOBJECT : public OT_OBJECT {
 public:
  char tag[4] = {0, 0, 0, 0};  // not terminated
  char* comment = nullptr;     // owned, may be absent

  ~OT_TAGOBJECT() override;
  // Replaces the second text by a copy of text (none for null).
  void SetText(const char* commentText);
};

// One feature's feature-file text: the whole block from its opening line to
// its closing statement, with its tag and comment.
class OT_FEATURE_INFO : public OT_TAGOBJECT {
 public:
  struct LANGUAGE_LOOKUP {
    OT_LANGUAGE* language;  // not owned
    int32_t lookup;
  };
  // Filled by the feature-text maker; refers into the binary model, so a
  // copy starts without it.
  EXARRAY<LANGUAGE_LOOKUP> language_lookups;

  OT_FEATURE_INFO() = default;
  explicit OT_FEATURE_INFO(const char* tagText);
  OT_FEATURE_INFO(const char* tagText, const char* featureText);
  // Copies the tag, the text and the comment.
  explicit OT_FEATURE_INFO(const OT_FEATURE_INFO& other);
  void SetText(const char* featureText);
};

class OT_LANGUAGE : public OT_TAGOBJECT {
 public:
  EXARRAY<int32_t> features;     // feature positions, ascending
  int32_t required_feature = -1;
  int32_t script_index = 0;
};

class OT_SCRIPT : public OT_TAGOBJECT {
 public:
  EXARRAY<OT_LANGUAGE*> languages;           // owned
  OT_LANGUAGE* default_language = nullptr;   // owned, tag "dflt"; may be absent

  ~OT_SCRIPT() override;
};

class OT_FEATURE : public OT_TAGOBJECT {
 public:
  EXARRAY<int32_t> lookups;            // lookup positions over both tables
  EXARRAY<OT_LANGUAGE*> languages;     // not owned
};

// Base of the lookup subtables; each subtable kind adds its glyph lists and
// rules and its reading, writing and applying (ot_subtables.h).
class OT_LOOKUP_SUBTABLE : public OT_OBJECT {
 public:
  uint16_t format = 0;      // as read; 0 when not read from a binary table
  int32_t comment_out = 0;  // set by the feature writer around one write

  // Reads the subtable at offset (from the start of the table's bytes);
  // failures are thrown as OT_EXCEPTION. The reader is the layout data.
  virtual void Read(OT_DATA& reader, uint32_t offset, FONT* font) = 0;
  virtual void WriteFeatureText(std::string& out, OT_DATA* data);
  virtual void WriteVOLT(std::string& out, OT_DATA* data, int32_t n);
  // Offers position p of input; when the subtable acts it appends what it
  // makes to output, advances p past what it consumed and answers the
  // number of glyphs appended; else 0.
  virtual int32_t Apply(const OT_COVERAGE& input, OT_COVERAGE& output, OT_DATA* data, int32_t& p);
  virtual void ApplyPositions(const OT_COVERAGE& sequence, OT_PREVIEW_POSITION* records, int32_t end,
                              OT_DATA* data, int32_t& p);
  virtual void CollectInputGlyphs(OT_COVERAGE& list);
  // Glyphs consumed and produced by one application.
  virtual void GetLengths(int32_t* consumed, int32_t* produced) const;
  virtual void RegisterClasses(OT_DATA* data);
  virtual void MarkClassesWithFeature(OT_DATA* data, int32_t feature);
  virtual void NameOutputGlyphs(OT_DATA* data, const char* tag, FONT* font, OT_PROGRESS progress);
  virtual void BindToFont(FONT* font) = 0;
};

class OT_LOOKUP : public OT_TAGOBJECT {
 public:
  uint16_t kind = 0;   // 1 GPOS, 2 GSUB
  uint16_t type = 0;   // lookup type; for an extension, the wrapped type
  uint16_t flags = 0;  // LookupFlag as read
  int32_t used = 0;    // 1 once a feature refers to the lookup
  EXARRAY<OT_LOOKUP_SUBTABLE*> subtables;  // owned, in table order
  // The lookup's whole name (tag holds its first four characters, for
  // display): a letter and at least three digits, unique past 999.

  ~OT_LOOKUP() override;

  // Runs the lookup over input (a glyph sequence) into output, offering
  // each position whose joining form shares a bit of mask (0: every one)
  // and that the flags do not skip. A lookup reached again through its
  // own contextual rules, or 16 lookups deep, passes the input through.
  // Input and output may be the same sequence.
  virtual void Apply(const OT_COVERAGE& input, OT_COVERAGE& output, OT_DATA* data, int32_t mask);
  // Adds the lookup's positioning to records (one per sequence glyph).
  virtual void ApplyPositions(const OT_COVERAGE& sequence, OT_PREVIEW_POSITION* records, OT_DATA* data,
                              int32_t mask);
  // True when the flags skip a glyph of this layout class.
  bool Skips(uint16_t glyphClass) const;
};

// A gathered glyph class of the layout data. The coverage belongs to a
// subtable, so a class list is valid only while the lookups live.
struct OT_CLASS {
  OT_COVERAGE* coverage;  // not owned
  int32_t use_count;
  char name[128];
  int32_t feature;        // -1 until a feature claims the class

  // "name: g1 g2 ...", with "'" after the first glyph of a kerning class
  // (a name starting "_"); empty without a glyph list.
  std::string MakeFontClassText() const;
};
