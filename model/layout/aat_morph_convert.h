// The handlers that turn a walked AAT morph table into GSUB lookups of the
// layout data (OT_DATA::ConvertMorph installs them), and their state.
#pragma once

#include <cstdint>

class FONT;
class OT_DATA;
class OT_LOOKUP_SUBTABLE;

// Flags word of OT_DATA::ConvertMorph. Low 16 bits: 1 imports only the
// fixed 'mort' form; up to 15 subtables whose feature has no tag are passed
// over; above 15 they take private tags ("X300", "X301" ...).
constexpr uint32_t kMorphRefuseJoinControls = 0x10000;  // glyphs of U+200C or U+200D are refused
// 0x20000 (kMorphNoPartialLigatures, aat_morph.h): no contextual lookups.
// What the font reader passes.
constexpr uint32_t kMorphOpenFlags = 0x30008;

struct AAT_CONVERSION {
  OT_DATA* layout = nullptr;
  FONT* font = nullptr;
  uint32_t flags = 0;
  bool morx = false;
  int32_t unnamed_features = 0;
  int32_t subtable_type = 0;
  int32_t set_counters[64] = {};
  int32_t cut_subtables = 0;                      // explorations that ran out of budget
  OT_LOOKUP_SUBTABLE* current = nullptr;          // not owned: the subtable being filled
  OT_LOOKUP_SUBTABLE* context_subtable = nullptr; // not owned
  OT_LOOKUP_SUBTABLE* partial = nullptr;          // not owned: the "----" ligatures
};

// A glyph may take part: it exists, has a name not starting with "." and,
// with kMorphRefuseJoinControls, carries neither U+200C nor U+200D.
bool AATGlyphAllowed(int32_t glyph, const AAT_CONVERSION& state);

// The handlers; the context is an AAT_CONVERSION.
int32_t AATSubtableStart(uint16_t type, uint16_t selector, uint32_t coverage, int32_t descending, void* context);
void AATPairToSingle(uint16_t glyph, uint16_t substitute, void* context);
void AATLigature(const uint16_t* components, uint16_t ligature, void* context);
void AATPartialLigature(const uint16_t* components, const uint8_t* marks, uint16_t ligature, void* context);
void AATSubtableEnd(void* context);
void AATExplorationCut(void* context);
