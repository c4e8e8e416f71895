/*
 * Builds the font-wide hinting tables: the CVT (stored entries, a zone-limit entry, then stem
 * widths and zone position and width pairs), a font program of ten function definitions numbered
 * from F, and a pre-program that calls them. Setup must run first, since it creates all three and
 * fills the font program; SetHintingData must follow before BuildFontTables, which appends the CVT
 * entries and writes the generated pre-program. When merging, the stored fpgm bytes come before
 * the new functions, and the stored prep is moved aside so that the generated pre-program runs
 * first and the stored code after it.
 */
#include "model/hinting/tt_font_program.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/font/tt_info.h"
#include "model/hinting/tt_delta.h"
#include "model/hinting/tt_glyph_compiler.h"
#include "platform/core/string_table.h"

namespace {

// "The delta of zone %s at %s ppem lies outside the sizes deltas reach (%s
// to %s ppem) and is left out."
constexpr uint32_t kZoneDeltaOutOfRange = 63741;

}  // namespace

// ---- CVT

void TT_CVT_BUILDER::LoadStored(const uint8_t* bytes, int32_t length) {
  if (bytes == nullptr) return;
  // Pairs are read low byte first: 0x34, 0x12 give 0x1234; an odd last byte or a length under 2
  // adds nothing.
  for (int32_t i = 0; i + 1 < length; i += 2) values.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
}

void TT_CVT_BUILDER::SetZoneLimit(int32_t value) {
  // The first call appends the entry after whatever was loaded; later calls only rewrite that
  // entry.
  if (zone_limit_index >= 0)
    values[size_t(zone_limit_index)] = int16_t(value);
  else
    zone_limit_index = Append(value);
}

int32_t TT_CVT_BUILDER::Append(int32_t value) {
  // The value is narrowed to 16 bits, so anything outside -32768..32767 wraps.
  values.push_back(int16_t(value));
  return int32_t(values.size()) - 1;
}

std::vector<uint8_t> TT_CVT_BUILDER::TableBytes() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(values.size() * 2);
  for (int16_t v : values) {
    // Written high byte first, so the 0x1234 loaded above comes out as 0x12, 0x34.
    bytes.push_back(uint8_t(uint16_t(v) >> 8));
    bytes.push_back(uint8_t(v));
  }
  return bytes;
}

// ---- font program

void TT_FONT_PROGRAM::BuildFunctions() {
  const int32_t f = first_function;
  const int32_t l = DeltaBase();
  auto ops = [this](std::initializer_list<uint8_t> list) {
    for (uint8_t op : list) EmitByte(op);
  };
  auto begin = [&](int32_t k) {
    // FDEF pops the function number pushed just before it; the definitions are appended after any
    // bytes already in the buffer.
    PushW({f + k});
    EmitByte(TTOP_FDEF);
  };
  auto end = [&] { EmitByte(TTOP_ENDF); };

  // F + 0: instructions off below L, dropout control, cut-in, deltas.
  begin(0);
  ops({TTOP_MPPEM});
  // Below L the pushed 1, 1 reaches INSTCTRL as selector 1 with value 1, which turns instructions
  // off.
  PushW({l});
  ops({TTOP_LT, TTOP_IF});
  PushB({1, 1});
  ops({TTOP_INSTCTRL, TTOP_EIF});
  // SCANCTRL takes the ppem threshold in the low byte; the 256 bit asks for drop-out control at
  // sizes up to that threshold.
  PushW({dropout_limit | 256});
  ops({TTOP_SCANCTRL});
  // Smart drop-outs without stubs, as the preview scans; the rasteriser's
  // default is simple drop-outs with stubs.
  PushB({5});
  ops({TTOP_SCANTYPE});
  // A cut-in of 0 falls back to 68, a little over one pixel.
  PushW({cut_in != 0 ? cut_in : 68});
  ops({TTOP_SCVTCI});
  // SDS pops the 3 on top (steps of 2^3, so eighths, matching kTTDeltaStep), then SDB takes L as
  // the delta base.
  PushW({l, 3});
  ops({TTOP_SDS, TTOP_SDB});
  end();

  // F + 1: n -> CVT[n] rounded, n + 1.
  begin(1);
  // With n, n, n on the stack, RCVT and ROUND turn the top copy into the rounded value, WCVTP
  // stores it at n, and the last n is left for the increment.
  ops({TTOP_DUP, TTOP_DUP, TTOP_RCVT, TTOP_ROUND_BLACK, TTOP_WCVTP});
  PushB({1});
  ops({TTOP_ADD});
  end();

  // F + 2: start, count -> count entries rounded.
  begin(2);
  // LOOPCALL runs F + 1 count times from start; the index it leaves behind is popped.
  PushW({f + 1});
  ops({TTOP_LOOPCALL, TTOP_POP});
  end();

  // F + 3: point, point -> a double link without a stem.
  begin(3);
  // Orders the two points by their current coordinates with GC and GT, measures their distance
  // with MD, and compares how far each coordinate lies from its rounded value to pick the point
  // MDAP[rnd] anchors.
  ops({TTOP_DUP, TTOP_GC});
  PushB({3});
  ops({TTOP_CINDEX, TTOP_GC, TTOP_GT, TTOP_IF, TTOP_SWAP, TTOP_EIF, TTOP_DUP, TTOP_ROLL, TTOP_DUP, TTOP_ROLL,
       TTOP_MD, TTOP_ABS, TTOP_ROLL, TTOP_DUP, TTOP_GC, TTOP_DUP, TTOP_ROUND_GRAY, TTOP_SUB, TTOP_ABS});
  PushB({4});
  ops({TTOP_CINDEX, TTOP_GC, TTOP_DUP, TTOP_ROUND_GRAY, TTOP_SUB, TTOP_ABS, TTOP_GT, TTOP_IF, TTOP_SWAP, TTOP_NEG,
       TTOP_ROLL, TTOP_EIF, TTOP_MDAP + 1, TTOP_DUP});
  // The distance is rounded keeping its sign, and a result of 0 becomes 64 or -64, so the distance
  // MSIRP uses is never 0.
  PushB({0});
  ops({TTOP_GTEQ, TTOP_IF, TTOP_ROUND_BLACK, TTOP_DUP});
  PushB({0});
  ops({TTOP_EQ, TTOP_IF, TTOP_POP});
  PushB({64});
  ops({TTOP_EIF, TTOP_ELSE, TTOP_ROUND_BLACK, TTOP_DUP});
  PushB({0});
  ops({TTOP_EQ, TTOP_IF, TTOP_POP});
  PushB({64});
  ops({TTOP_NEG, TTOP_EIF, TTOP_EIF, TTOP_MSIRP});
  end();

  // F + 4: point, cvt, point -> a double link at a stem's width.
  begin(4);
  // The same ordering by GC as in F + 3, here with ROUND_WHITE for the distances from the grid.
  ops({TTOP_DUP, TTOP_GC});
  PushB({4});
  ops({TTOP_CINDEX, TTOP_GC, TTOP_GT, TTOP_IF, TTOP_SWAP, TTOP_ROLL, TTOP_EIF, TTOP_DUP, TTOP_GC, TTOP_DUP,
       TTOP_ROUND_WHITE, TTOP_SUB, TTOP_ABS});
  PushB({4});
  // MIRP + 0x1D sets the rp0, minimum-distance and round bits with distance type 1: after
  // MDAP[rnd] anchors one point, the other goes to the CVT entry's distance from it.
  ops({TTOP_CINDEX, TTOP_GC, TTOP_DUP, TTOP_ROUND_WHITE, TTOP_SUB, TTOP_ABS, TTOP_GT, TTOP_IF, TTOP_SWAP, TTOP_ROLL,
       TTOP_EIF, TTOP_MDAP + 1, TTOP_MIRP + 0x1D});
  end();

  // F + 5: cvt, ppem a, ppem b -> a minimum stem width.
  begin(5);
  // Traced: under ppem a the entry is set to 64, from a to below b it is set to 128, and from b on
  // it is only raised to 192 when smaller.
  ops({TTOP_MPPEM, TTOP_DUP});
  PushB({3});
  ops({TTOP_MINDEX, TTOP_LT, TTOP_IF, TTOP_LTEQ, TTOP_IF});
  PushB({128});
  ops({TTOP_WCVTP, TTOP_ELSE});
  PushB({64});
  ops({TTOP_WCVTP, TTOP_EIF, TTOP_ELSE, TTOP_POP, TTOP_POP, TTOP_DUP, TTOP_RCVT});
  PushB({192});
  ops({TTOP_LT, TTOP_IF});
  PushB({192});
  ops({TTOP_WCVTP, TTOP_ELSE, TTOP_POP, TTOP_EIF, TTOP_EIF});
  end();

  // F + 6: n -> a zone's position rounded, its width rounded down, n + 2.
  begin(6);
  // The width entry after the position is rounded down with RDTG, then RTG restores grid rounding;
  // the index ends at n + 2, the next zone's position.
  ops({TTOP_DUP, TTOP_DUP, TTOP_RCVT, TTOP_ROUND_BLACK, TTOP_WCVTP});
  PushB({1});
  ops({TTOP_ADD, TTOP_DUP, TTOP_DUP, TTOP_RCVT, TTOP_RDTG, TTOP_ROUND_BLACK, TTOP_RTG, TTOP_WCVTP});
  PushB({1});
  ops({TTOP_ADD});
  end();

  // F + 7: start, count -> count zones rounded; the final index stays.
  begin(7);
  // LOOPCALL repeats F + 6, so count zones take 2 × count consecutive entries from start.
  PushW({f + 6});
  ops({TTOP_LOOPCALL});
  end();

  // F + 8: cvt, ppm6 .. ppm1 -> the stem's width in pixels at this size.
  begin(8);
  // Stack: cvt, ppm6 .. ppm1 with ppm1 on top. The width starts at 64 from ppm1 on (0 below it),
  // each later threshold reached sets 64 times its number, and from ppm6 on the stored CVT value
  // is kept but raised to at least 384. Example with thresholds 10, 12, 14, 16, 18, 20 at 15 ppem:
  // 192.
  ops({TTOP_MPPEM, TTOP_DUP});
  PushB({3});
  ops({TTOP_MINDEX, TTOP_GTEQ, TTOP_IF});
  PushB({64});
  ops({TTOP_ELSE});
  PushB({0});
  ops({TTOP_EIF, TTOP_ROLL, TTOP_ROLL});
  for (int32_t width : {128, 192, 256, 320}) {
    ops({TTOP_DUP});
    PushB({3});
    ops({TTOP_MINDEX, TTOP_GTEQ, TTOP_IF, TTOP_SWAP, TTOP_POP});
    if (width == 128)
      PushB({width});
    else
      PushW({width});
    // Both branches leave the same shape, the width, the next threshold, then ppem, for the next
    // round of the loop.
    ops({TTOP_ROLL, TTOP_ROLL, TTOP_ELSE, TTOP_ROLL, TTOP_SWAP, TTOP_EIF});
  }
  ops({TTOP_DUP});
  PushW({3});
  ops({TTOP_MINDEX, TTOP_GTEQ, TTOP_IF});
  PushB({3});
  ops({TTOP_CINDEX, TTOP_RCVT});
  PushW({384});
  ops({TTOP_LT, TTOP_IF, TTOP_SWAP, TTOP_POP});
  PushW({384});
  ops({TTOP_SWAP, TTOP_POP, TTOP_ELSE});
  PushB({3});
  ops({TTOP_CINDEX, TTOP_RCVT, TTOP_SWAP, TTOP_POP, TTOP_SWAP, TTOP_POP, TTOP_EIF, TTOP_ELSE, TTOP_POP, TTOP_EIF,
       TTOP_WCVTP});
  end();

  // F + 9: destination, source, ppem -> a copied control value at small sizes.
  begin(9);
  // GTEQ tests the ppem argument against the current size, so the source value is copied to the
  // destination at that size and below; otherwise both indexes are dropped.
  ops({TTOP_MPPEM, TTOP_GTEQ, TTOP_IF, TTOP_RCVT, TTOP_WCVTP, TTOP_ELSE, TTOP_POP, TTOP_POP, TTOP_EIF});
  end();
}

// ---- pre-program

void TT_PRE_PROGRAM::EmitSetup(int32_t first, int32_t h, int32_t stems) {
  // F + 0 runs first, and only with stems does the rounding of stem entries follow. Horizontal
  // stems are rounded on the y axis, and the vertical ones, stored right after them, on x. SVTCA
  // goes out through EmitByte, so the tracked vectors are not updated.
  PushW({font_program->FunctionNumber(0)});
  EmitByte(TTOP_CALL);
  if (stems <= 0) return;
  if (h > 0) {
    EmitByte(TTOP_SVTCA_Y);
    PushW({first, h, font_program->FunctionNumber(2)});
    EmitByte(TTOP_CALL);
  }
  if (h < stems) {
    EmitByte(TTOP_SVTCA_X);
    PushW({first + h, stems - h, font_program->FunctionNumber(2)});
    EmitByte(TTOP_CALL);
  }
}

void TT_PRE_PROGRAM::EmitStemSizes(int32_t verticalRows) {
  const int32_t n = int32_t(stem_rows.size());
  for (int32_t i = 0; i < n; i++) {
    // Vertical rows come first on x, and the axis switches to y at row verticalRows; with
    // verticalRows 0, row 0 switches straight to y.
    if (i == 0 && verticalRows > 0) EmitByte(TTOP_SVTCA_X);
    if (i == verticalRows) EmitByte(TTOP_SVTCA_Y);
    const STEM_ROW& r = stem_rows[size_t(i)];
    // Once CALL takes the function number, ppm1 is on top and the CVT index at the bottom, as F +
    // 8 reads them.
    PushW({r.cvt, r.ppm6, r.ppm5, r.ppm4, r.ppm3, r.ppm2, r.ppm1, font_program->FunctionNumber(8)});
    EmitByte(TTOP_CALL);
  }
}

void TT_PRE_PROGRAM::EmitZoneRounding(int32_t first, int32_t zoneLimit) {
  if (zone_rows.empty()) return;
  EmitByte(TTOP_SVTCA_Y);
  // zone_rows.size() is the count of position and width pairs from first.
  PushW({first, int32_t(zone_rows.size()), font_program->FunctionNumber(7)});
  EmitByte(TTOP_CALL);
  if (zoneLimit < 0) return;
  PushW({zoneLimit});
  // The zone-limit entry is rounded down like a zone width, then RTG restores grid rounding.
  for (uint8_t op : {TTOP_DUP, TTOP_RCVT, TTOP_RDTG, TTOP_ROUND_BLACK, TTOP_RTG, TTOP_WCVTP}) EmitByte(op);
}

void TT_PRE_PROGRAM::EmitZoneDeltas(const TT_INFO& info, std::vector<std::string>& warnings, bool roundAgain) {
  const int32_t l = DeltaBase();
  const int32_t zones = int32_t(zone_rows.size());
  const int32_t bottoms = info.bottom_zones.count;
  for (int32_t i = 0; i < info.zone_deltas.count; i++) {
    const ZONE_DELTA& d = info.zone_deltas.data[i];
    // d.zone counts the bottom zones first, then the top zones, the order in which zone_rows was
    // filled.
    if (d.zone < 0 || d.zone >= zones) continue;
    // A DELTAC entry reaches the 48 sizes from L; (ppem - L) mod 16 of any
    // other size would name a wrong one.
    if (d.ppm < l || d.ppm > l + 47) {
      const TT_ZONE& zone = d.zone < bottoms ? info.bottom_zones.data[d.zone] : info.top_zones.data[d.zone - bottoms];
      const std::string name = zone.name[0] != 0 ? std::string(zone.name, strnlen(zone.name, sizeof zone.name))
                                                 : std::to_string(d.zone);
      warnings.push_back(FormatString(kZoneDeltaOutOfRange, {name, std::to_string(d.ppm), std::to_string(l),
                                                             std::to_string(l + 47)}));
      continue;
    }
    zone_rows[size_t(d.zone)].deltas.emplace_back(d.ppm, d.delta);
  }
  for (const ZONE_ROW& row : zone_rows) {
    for (const auto& [ppm, shift] : row.deltas) {
      int32_t pieces[kTTDeltaMaxPieces];
      const int32_t n = TTDeltaPieces(shift, pieces);
      // Example with L 9 and ppem 30: 30 is past L + 15 = 24, so DELTAC2, and (30 - 9) mod 16 = 5
      // adds 16 × 5 = 80 to the selector.
      const uint8_t op = ppm <= l + 15 ? TTOP_DELTAC1 : ppm <= l + 31 ? TTOP_DELTAC2 : TTOP_DELTAC3;
      for (int32_t k = 0; k < n; k++) {
        // DELTAC pops the count 1, then the CVT index, then the argument, so they are pushed in
        // the reverse order. A shift of 20 eighths splits into 8, 8, 4 and so makes three DELTAC
        // instructions.
        PushW({TTDeltaSelector(pieces[k]) + 16 * ((ppm - l) % 16), row.cvt, 1});
        EmitByte(op);
      }
    }
    if (roundAgain && !row.deltas.empty()) {
      PushW({row.cvt});
      for (uint8_t op : {TTOP_DUP, TTOP_RCVT, TTOP_ROUND_BLACK, TTOP_WCVTP}) EmitByte(op);
    }
  }
}

void TT_PRE_PROGRAM::EmitInstructionLimit() {
  if (instruction_limit == 0) return;
  // One decision for both limits: off above the instruction limit and below
  // the delta base (what F + 0 set), on between them.
  EmitByte(TTOP_MPPEM);
  // Example with limit 50 and L 9: at 60 or 8 ppem the value 1 turns instructions off, and at 20
  // the value 0 turns them on; the 1 pushed last is the selector.
  PushW({instruction_limit});
  EmitByte(TTOP_GT);
  EmitByte(TTOP_MPPEM);
  PushW({DeltaBase()});
  EmitByte(TTOP_LT);
  EmitByte(TTOP_OR);
  EmitByte(TTOP_IF);
  PushB({1});
  EmitByte(TTOP_ELSE);
  PushB({0});
  EmitByte(TTOP_EIF);
  PushB({1});
  EmitByte(TTOP_INSTCTRL);
}

// ---- builder

void TT_HINTING_BUILDER::Setup(const uint8_t* prep, int32_t prepSize, const uint8_t* fpgm, int32_t fpgmSize,
                               const uint8_t* cvtBytes, int32_t cvtSize, bool mergeStored, int32_t firstFunction,
                               int32_t cutIn, int32_t zoneLimit, int32_t codeppm, int32_t dropoutppm) {
  merge = mergeStored;
  // The generated functions are numbered after the stored ones only when merging; a negative count
  // starts them at 0.
  const int32_t next = merge ? std::max(firstFunction, 0) : 0;

  cvt = std::make_unique<TT_CVT_BUILDER>();
  if (merge) cvt->LoadStored(cvtBytes, cvtSize);
  // The zone-limit entry goes after the stored entries and before any stem or zone entry.
  if (zoneLimit != 0) cvt->SetZoneLimit(zoneLimit);

  font_program = std::make_unique<TT_FONT_PROGRAM>(delta_base);
  // The stored fpgm goes in first, so BuildFunctions appends after it.
  if (merge) font_program->SetBytes(fpgm, fpgmSize);
  font_program->first_function = next;
  font_program->cut_in = cutIn;
  font_program->dropout_limit = dropoutppm;
  font_program->BuildFunctions();
  // F + 10, so the maxp count covers the stored functions and the ten new ones.
  function_defs = font_program->NextFunctionNumber();

  pre_program = std::make_unique<TT_PRE_PROGRAM>(delta_base, font_program.get());
  // This stored prep is moved aside again in BuildFontTables, which puts it after the generated
  // code.
  if (merge) pre_program->SetBytes(prep, prepSize);
  pre_program->instruction_limit = codeppm;
}

void TT_HINTING_BUILDER::Setup(const TT_INFO& font, int32_t unitsPerEm, bool mergeStored) {
  // Example: 2048 units per em with zoneppm 16 gives 128; zoneppm 0 gives 0, which means no entry
  // and no division.
  const int32_t zoneLimit = font.zoneppm != 0 ? unitsPerEm / font.zoneppm : 0;
  Setup(font.prep, font.prep_length, font.fpgm, font.fpgm_length, font.cvt, font.cvt_length, mergeStored,
        font.max_function_defs, font.stem_snap_precision, zoneLimit, font.codeppm, font.dropoutppm);
  if (merge) {
    // The stored programs run in the generated font: keep room for what
    // they declared.
    zones = std::max(zones, font.max_zones);
    twilight_points = std::max(twilight_points, font.max_twilight_points);
    storage = std::max(storage, font.max_storage);
    instruction_defs = std::max(instruction_defs, font.max_instruction_defs);
    stack_elements = std::max(stack_elements, font.max_stack_elements);
  }
}

void TT_HINTING_BUILDER::BuildFontTables() {
  // Setup and SetHintingData must come first; without either, nothing is built.
  if (info == nullptr || cvt == nullptr) return;
  const TT_INFO& font = *info;
  TT_CVT_BUILDER& table = *cvt;

  // Stem widths: horizontal stems, then vertical stems.
  const int32_t h = font.hstem_data.count;
  const int32_t v = font.vstem_data.count;
  // Stem entries are appended one after another, horizontal stems first, so EmitSetup can round
  // them as one run from first_stem_entry.
  for (int32_t i = 0; i < h; i++) {
    const int32_t index = table.Append(font.hstem_data.data[i].width);
    if (i == 0) table.first_stem_entry = index;
    table.hstem_indexes.push_back(index);
  }
  for (int32_t i = 0; i < v; i++) {
    const int32_t index = table.Append(font.vstem_data.data[i].width);
    // With no horizontal stems, the run starts at the first vertical one.
    if (i == 0 && h == 0) table.first_stem_entry = index;
    table.vstem_indexes.push_back(index);
  }
  table.stem_count = h + v;

  // The stored prep is taken out so the generated code is written at the start and the stored code
  // is appended at the end.
  if (merge) pre_program->SaveAside();
  pre_program->EmitSetup(table.first_stem_entry, h, table.stem_count);

  if (table.stem_count > 0) {
    auto add = [&](const TT_STEM& s, int32_t index) {
      // A stem without ppm2 or ppm3, or without a CVT index, gets no row; the bool result lets the
      // caller count the vertical rows added.
      if (index < 0 || s.ppm2 == 0 || s.ppm3 == 0) return false;
      pre_program->stem_rows.push_back({index, s.ppm1, s.ppm2, s.ppm3, s.ppm4, s.ppm5, s.ppm6});
      return true;
    };
    int32_t verticalRows = 0;
    // Vertical rows go first, matching the axis switch in EmitStemSizes.
    for (int32_t i = 0; i < v; i++) verticalRows += add(font.vstem_data.data[i], table.VStemIndex(i));
    for (int32_t i = 0; i < h; i++) add(font.hstem_data.data[i], table.HStemIndex(i));
    pre_program->EmitStemSizes(verticalRows);
  }

  // Zones: bottom zones, then top zones, each its position and width.
  auto addZone = [&](const TT_ZONE& z, std::vector<int32_t>& indexes) {
    const int32_t index = table.Append(z.position);
    // The width is stored as its magnitude; the row records the position's index, which the zone
    // deltas later move.
    table.Append(std::abs(int32_t(z.width)));
    if (table.first_zone_entry < 0) table.first_zone_entry = index;
    indexes.push_back(index);
    pre_program->zone_rows.push_back({z.position, std::abs(int32_t(z.width)), index, {}});
  };
  for (int32_t i = 0; i < font.bottom_zones.count; i++) addZone(font.bottom_zones.data[i], table.bottom_zone_indexes);
  for (int32_t i = 0; i < font.top_zones.count; i++) addZone(font.top_zones.data[i], table.top_zone_indexes);
  table.zone_count = font.bottom_zones.count + font.top_zones.count;

  // roundAgain depends on whether Setup made a zone-limit entry.
  pre_program->EmitZoneRounding(table.first_zone_entry, table.zone_limit_index);
  pre_program->EmitZoneDeltas(font, warnings, table.zone_limit_index >= 0);
  pre_program->EmitInstructionLimit();
  if (merge) pre_program->AppendSaved();
}
