// The font-wide tables of visual TrueType hinting: the control values (cvt),
// the font program (fpgm) with its ten functions and the pre-program (prep),
// made from the font's stems, zones and zone deltas and, when asked, merged
// with the programs a font brought along. The same builder then compiles each
// glyph's visual hinting commands (tt_glyph_compiler.cpp), whose code calls
// these functions and reads these control values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/hinting/tt_assembler.h"

class TT_INFO;
class TTH_COMMAND;

// The control value table and where each kind of entry went.
class TT_CVT_BUILDER {
 public:
  std::vector<int16_t> values;
  int32_t stem_count = 0;
  int32_t first_stem_entry = -1;
  std::vector<int32_t> hstem_indexes;
  std::vector<int32_t> vstem_indexes;
  int32_t zone_count = 0;
  int32_t first_zone_entry = -1;
  // Per zone: the index of its position entry (its width follows it).
  std::vector<int32_t> top_zone_indexes;
  std::vector<int32_t> bottom_zone_indexes;
  int32_t zone_limit_index = -1;

  // The stored table as the font keeps it: 16-bit little-endian pairs; an
  // odd last byte is ignored.
  void LoadStored(const uint8_t* bytes, int32_t length);
  // Appends the zone-limit entry, or overwrites the one there is.
  void SetZoneLimit(int32_t value);
  int32_t Append(int32_t value);

  // The CVT index of stem or zone n (a zone's position entry); -1 for n
  // negative or past the list.
  int32_t HStemIndex(int32_t n) const { return Lookup(hstem_indexes, n); }
  int32_t VStemIndex(int32_t n) const { return Lookup(vstem_indexes, n); }
  int32_t TopZoneIndex(int32_t n) const { return Lookup(top_zone_indexes, n); }
  int32_t BottomZoneIndex(int32_t n) const { return Lookup(bottom_zone_indexes, n); }

  // Number of entries.
  int32_t GetSize() const { return int32_t(values.size()); }
  // The 'cvt ' table: each value big-endian.
  std::vector<uint8_t> TableBytes() const;

 private:
  static int32_t Lookup(const std::vector<int32_t>& list, int32_t n) {
    return n < 0 || size_t(n) >= list.size() ? -1 : list[size_t(n)];
  }
};

// The font program: the ten functions F to F + 9 that the pre-program and
// the glyph programs call, after the font's stored program when merging.
class TT_FONT_PROGRAM : public TT_PROGRAM {
 public:
  int32_t first_function = 0;  // F
  int32_t cut_in = 68;         // CVT cut-in, 1/64 pixel
  int32_t dropout_limit = 255;

  explicit TT_FONT_PROGRAM(int32_t deltaBase) : TT_PROGRAM(deltaBase) {}
  int32_t FunctionNumber(int32_t k) const { return first_function + k; }
  int32_t NextFunctionNumber() const { return first_function + 10; }
  // Appends the ten function definitions.
  void BuildFunctions();
};

struct STEM_ROW {
  int32_t cvt;
  int32_t ppm1, ppm2, ppm3, ppm4, ppm5, ppm6;
};

struct ZONE_ROW {
  int32_t position;
  int32_t width;
  int32_t cvt;  // the position entry
  std::vector<std::pair<int32_t, int32_t>> deltas;  // (ppem, shift in eighths)
};

class TT_PRE_PROGRAM : public TT_PROGRAM {
 public:
  int32_t instruction_limit = 0;  // the font's codeppm; 0 none
  std::vector<STEM_ROW> stem_rows;
  std::vector<ZONE_ROW> zone_rows;
  const TT_FONT_PROGRAM* font_program;

  TT_PRE_PROGRAM(int32_t deltaBase, const TT_FONT_PROGRAM* fontProgram)
      : TT_PROGRAM(deltaBase), font_program(fontProgram) {}

  // The call of F + 0 and the stem width rounding (h horizontal stem entries
  // of stems in all, from CVT entry first).
  void EmitSetup(int32_t first, int32_t h, int32_t stems);
  void EmitStemSizes(int32_t verticalRows);
  // Zone rounding from CVT entry first and the zone-limit entry (-1 none).
  void EmitZoneRounding(int32_t first, int32_t zoneLimit);
  // The zone deltas that deltas can reach; the others are described in
  // warnings (one text each) and left out. roundAgain: the glyphs put
  // points onto a zone's position unrounded (there is a zone-limit entry),
  // so each position a delta moved is put back on the grid.
  void EmitZoneDeltas(const TT_INFO& info, std::vector<std::string>& warnings, bool roundAgain = false);
  void EmitInstructionLimit();
};

// Program lengths, as the glyf field that holds one glyph's instructions.
inline constexpr int32_t kTTMaxGlyphProgram = 65535;

// BuildGlyphProgram's results.
enum : int32_t {
  TT_GLYPH_PROGRAM_OK = 0,
  TT_GLYPH_PROGRAM_TOO_LONG = -1,
};

class TT_HINTING_BUILDER {
 public:
  // The hinting data (stems, zones, zone deltas), not owned; in the
  // generated font's units.
  const TT_INFO* info = nullptr;
  bool merge = false;
  // 'maxp' values.
  int32_t zones = 1;
  int32_t twilight_points = 0;
  int32_t storage = 0;
  int32_t function_defs = 0;
  int32_t instruction_defs = 0;
  int32_t stack_elements = 512;
  int32_t largest_glyph_program = 0;
  std::unique_ptr<TT_PRE_PROGRAM> pre_program;
  std::unique_ptr<TT_FONT_PROGRAM> font_program;
  std::unique_ptr<TT_CVT_BUILDER> cvt;
  // The program of the glyph last built; none for a glyph without one.
  std::unique_ptr<TT_PROGRAM> glyph_program;
  // Zone deltas left out by BuildFontTables, one text each.
  std::vector<std::string> warnings;

  // deltaBase: the generation's delta base L, the font's
  // head_lowest_rec_ppem.
  explicit TT_HINTING_BUILDER(int32_t deltaBase)
      : delta_base(deltaBase < 0 ? 0 : deltaBase > 65535 ? 65535 : deltaBase) {}

  // Makes the CVT's stored part and zone-limit entry, the font program and
  // the pre-program's start. zoneLimit is units per em / zoneppm, 0 none.
  void Setup(const uint8_t* prep, int32_t prepSize, const uint8_t* fpgm, int32_t fpgmSize, const uint8_t* cvtBytes,
             int32_t cvtSize, bool mergeStored, int32_t firstFunction, int32_t cutIn, int32_t zoneLimit,
             int32_t codeppm, int32_t dropoutppm);
  // The same from a font's TrueType data; when merging, the 'maxp' limits
  // also cover what the stored programs declared they need.
  void Setup(const TT_INFO& font, int32_t unitsPerEm, bool mergeStored);
  void SetHintingData(const TT_INFO& font) { info = &font; }
  // Fills the CVT and writes the rest of the pre-program.
  void BuildFontTables();

  // Compiles a glyph's commands, in the order given (the caller sorts the
  // program first), into glyph_program. A glyph without commands gets no
  // program. A program past kTTMaxGlyphProgram bytes is not kept: the
  // answer is TT_GLYPH_PROGRAM_TOO_LONG and error, when given, names the
  // glyph.
  int32_t BuildGlyphProgram(const std::vector<std::unique_ptr<TTH_COMMAND>>& commands, const char* glyphName,
                            std::string* error);

  int32_t DeltaBase() const { return delta_base; }

 private:
  int32_t delta_base;

  void EmitAlign(TT_PROGRAM& p, const TTH_COMMAND& c);
  void EmitSingleLink(TT_PROGRAM& p, const TTH_COMMAND& c);
  void EmitDoubleLink(TT_PROGRAM& p, const TTH_COMMAND& c);
  void EmitInterpolate(TT_PROGRAM& p, const TTH_COMMAND& c);
  void EmitMiddleDelta(TT_PROGRAM& p, const TTH_COMMAND& c);
  void EmitFinalDelta(TT_PROGRAM& p, const TTH_COMMAND& c);
  void EmitDeltaRange(TT_PROGRAM& p, int32_t type, int32_t point, int32_t shift, int32_t lo, int32_t hi);
  static void FinishGlyph(TT_PROGRAM& p) { p.EmitIUP(); }
};
