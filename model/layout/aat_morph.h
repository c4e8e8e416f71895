// The AAT glyph metamorphosis tables 'mort' and 'morx': chains of feature
// entries and subtables, read into private copies and walked into a set of
// handlers. Noncontextual subtables are enumerated glyph by glyph; ligature
// subtables are explored state by state into component sequences.
// Rearrangement, contextual and insertion subtables are kept, not walked.
//
// The table comes from a font file: every offset, state, entry, class and
// action is checked against the subtable's copy; what points outside it
// leads nowhere. The exploration of a ligature machine has a work budget.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FONT;

// Flags word bit: partial ligatures are not reported.
constexpr uint32_t kMorphNoPartialLigatures = 0x20000;

// Candidate glyphs tried in one ligature subtable's exploration before it
// stops; the ligatures found up to then are kept.
constexpr int64_t kMorphExploreBudget = 2000000;
// Ligatures (whole and partial) one subtable may report; a machine that
// finds more is cut there as well.
constexpr int64_t kMorphLigatureLimit = 20000;

// What a walk reports. Components are 16-bit glyph indexes ended by 0;
// marks are one byte per component, 1 for those the ligature consumes.
struct MORPH_HANDLERS {
  void (*pair)(uint16_t glyph, uint16_t substitute, void* context) = nullptr;
  void (*ligature)(const uint16_t* components, uint16_t ligature, void* context) = nullptr;
  void (*partial)(const uint16_t* components, const uint8_t* marks, uint16_t ligature, void* context) = nullptr;
  // 0 walks the subtable, anything else passes it over.
  int32_t (*start)(uint16_t type, uint16_t selector, uint32_t coverage, int32_t descending, void* context) = nullptr;
  void (*end)(void* context) = nullptr;
  // Called when a subtable's exploration ran out of its budget.
  void (*cut)(void* context) = nullptr;
  void* context = nullptr;
  uint32_t flags = 0;
};

class CMORPH;

struct stPair {
  uint16_t glyph;
  uint16_t substitute;
};

struct stLigature {
  uint16_t count;
  std::vector<uint16_t> components;
  uint16_t ligature;
};

class CMORPH_CHAIN_FEATURE {
 public:
  uint16_t type = 0;
  uint16_t selector = 0;
  uint32_t enable_flags = 0;
  uint32_t disable_flags = 0;

  // Reads the 12-byte entry; answers 12.
  int32_t Read(const uint8_t* bytes);
};

class CMORPH_CHAIN_SUBTABLE {
 public:
  uint32_t sub_feature_flags = 0;
  uint32_t coverage = 0;  // in the 'morx' layout: direction bits 31-29, type in the low bits
  FONT* font = nullptr;
  bool morx = false;
  std::vector<stPair> pairs;
  std::vector<stLigature> ligatures;
  std::vector<uint8_t> data;  // everything after the subtable header
  // Work done by the last exploration, and whether it ran out of budget.
  int64_t explored = 0;
  bool cut = false;
  int64_t budget = kMorphExploreBudget;

  explicit CMORPH_CHAIN_SUBTABLE(FONT* f, bool isMorx) : font(f), morx(isMorx) {}
  virtual ~CMORPH_CHAIN_SUBTABLE() = default;

  // Reads the subtable from the bytes available; its length or -1.
  virtual int32_t Read(const uint8_t* bytes, uint32_t available) = 0;
  bool HasContent() const;
  // Walks the subtable into the handlers; 0, or -1 for a type not walked.
  int32_t Process(const MORPH_HANDLERS& handlers, const std::function<void(const std::string&)>* dump);
  uint32_t GetSubFeatureFlags() const { return sub_feature_flags; }
  uint32_t GetCoverage() const { return coverage; }
  void SetCoverage(uint32_t value) { coverage = value; }
  uint32_t Type() const { return morx ? (coverage & 0xFF) : (coverage & 0x0F); }
  // For a noncontextual subtable appends the pair and answers the count;
  // otherwise answers the type.
  int32_t AddPair(uint16_t glyph, uint16_t substitute);
  // Components ended by 0. For a ligature subtable appends the ligature and
  // answers the count; otherwise answers the type.
  int32_t AddLigature(const uint16_t* components, uint16_t ligature);
  const std::vector<uint8_t>& GetData() const { return data; }

  // ---- Writing ----
  // The subtable's bytes, header first, made by Serialize.
  std::vector<uint8_t> serialized;
  // Replaces the data by the serialized body (noncontextual: the pairs'
  // lookup table; a ligature subtable has no written form) and, when there
  // is one, puts the header in front ('mort' 8 bytes, 'morx' 12, the length
  // field holding the total). Answers the total, 0 when nothing is written.
  int32_t Serialize();
  // A lookup table of format 6 (unit size 4), one unit per pair in glyph
  // order, then the 0xFFFF terminator: 16 + 4 x pairs bytes.
  std::vector<uint8_t> SerializePairs() const;
  // Ligature subtables are not written: empty.
  std::vector<uint8_t> SerializeLigatures() const { return {}; }
  // Enumerates the AAT lookup table at offset of the data into take(glyph,
  // value). Segments and arrays are read only inside the data.
  template <class TAKE>
  void EnumerateLookup(uint32_t offset, TAKE take) const;
  // Explores the ligature machine into the handlers; answers 0.
  int32_t ExploreStates(const MORPH_HANDLERS& handlers);

  // Big-endian values of the data; 0 outside it.
  uint16_t U16(uint64_t at) const;
  uint32_t U32(uint64_t at) const;
  bool Has(uint64_t at, uint64_t bytes) const { return at + bytes <= data.size(); }
};

class CMORT_CHAIN_SUBTABLE : public CMORPH_CHAIN_SUBTABLE {
 public:
  uint8_t header[26] = {};  // the 8-byte header and the first 18 bytes of data
  explicit CMORT_CHAIN_SUBTABLE(FONT* f) : CMORPH_CHAIN_SUBTABLE(f, false) {}
  int32_t Read(const uint8_t* bytes, uint32_t available) override;
};

class CMORX_CHAIN_SUBTABLE : public CMORPH_CHAIN_SUBTABLE {
 public:
  uint8_t header[40] = {};  // the 12-byte header and the first 28 bytes of data
  explicit CMORX_CHAIN_SUBTABLE(FONT* f) : CMORPH_CHAIN_SUBTABLE(f, true) {}
  int32_t Read(const uint8_t* bytes, uint32_t available) override;
};

class CMORPH_CHAIN {
 public:
  uint32_t default_flags = 0;
  uint32_t chain_length = 0;
  uint32_t feature_count = 0;
  uint32_t subtable_count = 0;
  std::vector<CMORPH_CHAIN_FEATURE> features;
  std::vector<std::unique_ptr<CMORPH_CHAIN_SUBTABLE>> subtables;
  FONT* font = nullptr;
  bool morx = false;

  std::vector<uint8_t> serialized;  // made by Serialize

  CMORPH_CHAIN(FONT* f, bool isMorx) : font(f), morx(isMorx) {}
  void AddFeature(const CMORPH_CHAIN_FEATURE& feature) { features.push_back(feature); }
  // Appends a subtable (of this chain's kind) and answers it.
  CMORPH_CHAIN_SUBTABLE* AddSubtable(std::unique_ptr<CMORPH_CHAIN_SUBTABLE> subtable);
  // At least one feature entry and one subtable, and every subtable has
  // content.
  bool IsComplete() const;
  // The chain header (counts 16-bit in 'mort', 32-bit in 'morx'), the
  // feature entries, then each subtable's bytes; the length written is the
  // total. 0 (nothing) when a subtable has no written form.
  int32_t Serialize();
  // The chain's declared length, or -1 when an entry or subtable does not
  // fit in the bytes available or in the declared length.
  int32_t Read(const uint8_t* bytes, uint32_t available);
  int32_t Process(CMORPH& table);
};

class CMORPH {
 public:
  uint32_t version = 0;
  uint32_t chain_count = 0;
  std::vector<std::unique_ptr<CMORPH_CHAIN>> chains;
  FONT* font = nullptr;  // not owned: glyph count and names
  bool morx = false;
  MORPH_HANDLERS handlers;  // the dump handlers until a client sets its own
  // Where the dump handlers write; nothing is written while empty.
  std::function<void(const std::string&)> dump;
  int64_t budget = kMorphExploreBudget;

  std::vector<uint8_t> serialized;  // made by Serialize

  CMORPH(FONT* f, bool isMorx);
  // Appends an empty chain of this table's kind and answers it.
  CMORPH_CHAIN* AddChain(uint32_t defaultFlags);
  // At least one chain, and every chain complete.
  bool IsComplete() const;
  // Version 0x00010000 ('mort') or 0x00020000 ('morx'), the chain count,
  // then each chain. 0 (nothing) when a chain has no written form: a table
  // with a ligature subtable cannot be written.
  int32_t Serialize();
  // 0, or -1 when a chain, feature entry or subtable does not fit.
  int32_t Read(const uint8_t* bytes, uint32_t length, bool isMorx, uint32_t flags);
  int32_t Process();
  // The glyph's name for the dump.
  std::string GetGlyphName(int32_t glyph) const;
  bool DefaultHandlers() const;
  void Dump(const std::string& text) const {
    if (dump) dump(text);
  }
};

// ---- Lookup tables ----

// The font's glyph count (0 without a font).
int32_t MorphFontGlyphCount(const FONT* font);

// A lookup table maps each glyph once; a table that reports more values
// than this is damaged and its enumeration stops there.
constexpr int64_t kMorphLookupValues = 4 * 65536;

template <class TAKE>
void CMORPH_CHAIN_SUBTABLE::EnumerateLookup(uint32_t offset, TAKE take) const {
  const uint64_t base = offset;
  if (!Has(base, 2)) return;
  const uint16_t format = U16(base);
  // Ranges stop at the font's last glyph (0xFFFE without a font); the
  // 0xFFFF terminator still reaches the handler.
  const uint32_t lastGlyph = font != nullptr ? uint32_t(std::max(MorphFontGlyphCount(font) - 1, -1) & 0xFFFF) : 0xFFFE;
  const bool noGlyphs = font != nullptr && MorphFontGlyphCount(font) == 0;
  int64_t reported = 0;
  auto give = [&](uint32_t glyph, uint16_t value) {
    if (reported++ >= kMorphLookupValues) return false;
    take(uint16_t(glyph), value);
    return true;
  };
  switch (format) {
    case 0: {
      const int32_t count = MorphFontGlyphCount(font);
      for (int32_t g = 0; g < count && Has(base + 2 + 2 * uint64_t(g), 2); g++) {
        const uint16_t v = U16(base + 2 + 2 * uint64_t(g));
        if (v != 0 && !give(uint32_t(g), v)) return;
      }
      break;
    }
    case 2:
    case 4: {
      const uint16_t units = U16(base + 4);
      for (uint32_t u = 0; u < units && Has(base + 12 + 6 * uint64_t(u), 6); u++) {
        const uint64_t at = base + 12 + 6 * uint64_t(u);
        const uint32_t first = U16(at + 2);
        const uint32_t last = first == 0xFFFF ? 0xFFFF : std::min<uint32_t>(U16(at), noGlyphs ? 0 : lastGlyph);
        const uint16_t value = U16(at + 4);
        if (noGlyphs && first != 0xFFFF) continue;
        for (uint32_t g = first; g <= last; g++) {
          if (format == 2) {
            if (!give(g, value)) return;
          } else {
            const uint64_t v = base + value + 2 * uint64_t(g - first);
            if (!Has(v, 2)) break;
            if (!give(g, U16(v))) return;
          }
        }
      }
      break;
    }
    case 6: {
      const uint16_t units = U16(base + 4);
      for (uint32_t u = 0; u < units && Has(base + 12 + 4 * uint64_t(u), 4); u++)
        if (!give(U16(base + 12 + 4 * uint64_t(u)), U16(base + 14 + 4 * uint64_t(u)))) return;
      break;
    }
    case 8: {
      const uint32_t first = U16(base + 2);
      const uint16_t count = U16(base + 4);
      for (uint32_t i = 0; i < count && first + i <= 0xFFFF && Has(base + 6 + 2 * uint64_t(i), 2); i++) {
        const uint16_t v = U16(base + 6 + 2 * uint64_t(i));
        if (v != 0 && !give(first + i, v)) return;
      }
      break;
    }
    default:
      break;
  }
}
