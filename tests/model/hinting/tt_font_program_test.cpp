/*
 * Tests TT_HINTING_BUILDER, which turns the stems, zones, zone deltas and size limits of a TT_INFO
 * into a cvt, a pre-program and a font program of ten functions. Build runs Setup, SetHintingData
 * and BuildFontTables and copies the three tables out. Each test then checks the cvt values, the
 * builder's counts and warnings, and the program bytes, directly or through tt_check::Disassemble,
 * whose answers start with "OK " when the bytes decode. With merging on, the stored fpgm and cvt
 * come first, the stored prep comes last, and new functions are numbered after the stored ones.
 */
#include "model/hinting/tt_font_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font/tt_info.h"
#include "tests/model/hinting/tt_program_check.h"

namespace {

using tt_check::AddStem;
using tt_check::AddZone;
using tt_check::AddZoneDelta;
using tt_check::B;
using tt_check::Bytes;
using tt_check::Cat;
using tt_check::W;

// The ten functions as fontTools disassembles them, for F = 0, L = 9,
// dropout limit 255 and cut-in 68.
const char* const kFunctions[10] = {
    "PUSHW[ ] 0 FDEF[ ] MPPEM[ ] PUSHW[ ] 9 LT[ ] IF[ ] PUSHB[ ] 1 1 INSTCTRL[ ] EIF[ ] PUSHW[ ] 511 SCANCTRL[ ] PUSHB[ ] 5 SCANTYPE[ ] "
    "PUSHW[ ] 68 SCVTCI[ ] PUSHW[ ] 9 3 SDS[ ] SDB[ ] ENDF[ ]",
    "PUSHW[ ] 1 FDEF[ ] DUP[ ] DUP[ ] RCVT[ ] ROUND[01] WCVTP[ ] PUSHB[ ] 1 ADD[ ] ENDF[ ]",
    "PUSHW[ ] 2 FDEF[ ] PUSHW[ ] 1 LOOPCALL[ ] POP[ ] ENDF[ ]",
    "PUSHW[ ] 3 FDEF[ ] DUP[ ] GC[0] PUSHB[ ] 3 CINDEX[ ] GC[0] GT[ ] IF[ ] SWAP[ ] EIF[ ] DUP[ ] ROLL[ ] DUP[ ] "
    "ROLL[ ] MD[0] ABS[ ] ROLL[ ] DUP[ ] GC[0] DUP[ ] ROUND[00] SUB[ ] ABS[ ] PUSHB[ ] 4 CINDEX[ ] GC[0] DUP[ ] "
    "ROUND[00] SUB[ ] ABS[ ] GT[ ] IF[ ] SWAP[ ] NEG[ ] ROLL[ ] EIF[ ] MDAP[1] DUP[ ] PUSHB[ ] 0 GTEQ[ ] IF[ ] "
    "ROUND[01] DUP[ ] PUSHB[ ] 0 EQ[ ] IF[ ] POP[ ] PUSHB[ ] 64 EIF[ ] ELSE[ ] ROUND[01] DUP[ ] PUSHB[ ] 0 EQ[ ] "
    "IF[ ] POP[ ] PUSHB[ ] 64 NEG[ ] EIF[ ] EIF[ ] MSIRP[0] ENDF[ ]",
    "PUSHW[ ] 4 FDEF[ ] DUP[ ] GC[0] PUSHB[ ] 4 CINDEX[ ] GC[0] GT[ ] IF[ ] SWAP[ ] ROLL[ ] EIF[ ] DUP[ ] GC[0] "
    "DUP[ ] ROUND[10] SUB[ ] ABS[ ] PUSHB[ ] 4 CINDEX[ ] GC[0] DUP[ ] ROUND[10] SUB[ ] ABS[ ] GT[ ] IF[ ] SWAP[ ] "
    "ROLL[ ] EIF[ ] MDAP[1] MIRP[11101] ENDF[ ]",
    "PUSHW[ ] 5 FDEF[ ] MPPEM[ ] DUP[ ] PUSHB[ ] 3 MINDEX[ ] LT[ ] IF[ ] LTEQ[ ] IF[ ] PUSHB[ ] 128 WCVTP[ ] ELSE[ ] "
    "PUSHB[ ] 64 WCVTP[ ] EIF[ ] ELSE[ ] POP[ ] POP[ ] DUP[ ] RCVT[ ] PUSHB[ ] 192 LT[ ] IF[ ] PUSHB[ ] 192 "
    "WCVTP[ ] ELSE[ ] POP[ ] EIF[ ] EIF[ ] ENDF[ ]",
    "PUSHW[ ] 6 FDEF[ ] DUP[ ] DUP[ ] RCVT[ ] ROUND[01] WCVTP[ ] PUSHB[ ] 1 ADD[ ] DUP[ ] DUP[ ] RCVT[ ] RDTG[ ] "
    "ROUND[01] RTG[ ] WCVTP[ ] PUSHB[ ] 1 ADD[ ] ENDF[ ]",
    "PUSHW[ ] 7 FDEF[ ] PUSHW[ ] 6 LOOPCALL[ ] ENDF[ ]",
    "PUSHW[ ] 8 FDEF[ ] MPPEM[ ] DUP[ ] PUSHB[ ] 3 MINDEX[ ] GTEQ[ ] IF[ ] PUSHB[ ] 64 ELSE[ ] PUSHB[ ] 0 EIF[ ] "
    "ROLL[ ] ROLL[ ] "
    "DUP[ ] PUSHB[ ] 3 MINDEX[ ] GTEQ[ ] IF[ ] SWAP[ ] POP[ ] PUSHB[ ] 128 ROLL[ ] ROLL[ ] ELSE[ ] ROLL[ ] SWAP[ ] "
    "EIF[ ] "
    "DUP[ ] PUSHB[ ] 3 MINDEX[ ] GTEQ[ ] IF[ ] SWAP[ ] POP[ ] PUSHW[ ] 192 ROLL[ ] ROLL[ ] ELSE[ ] ROLL[ ] SWAP[ ] "
    "EIF[ ] "
    "DUP[ ] PUSHB[ ] 3 MINDEX[ ] GTEQ[ ] IF[ ] SWAP[ ] POP[ ] PUSHW[ ] 256 ROLL[ ] ROLL[ ] ELSE[ ] ROLL[ ] SWAP[ ] "
    "EIF[ ] "
    "DUP[ ] PUSHB[ ] 3 MINDEX[ ] GTEQ[ ] IF[ ] SWAP[ ] POP[ ] PUSHW[ ] 320 ROLL[ ] ROLL[ ] ELSE[ ] ROLL[ ] SWAP[ ] "
    "EIF[ ] "
    "DUP[ ] PUSHW[ ] 3 MINDEX[ ] GTEQ[ ] IF[ ] PUSHB[ ] 3 CINDEX[ ] RCVT[ ] PUSHW[ ] 384 LT[ ] IF[ ] SWAP[ ] POP[ ] "
    "PUSHW[ ] 384 SWAP[ ] POP[ ] ELSE[ ] PUSHB[ ] 3 CINDEX[ ] RCVT[ ] SWAP[ ] POP[ ] SWAP[ ] POP[ ] EIF[ ] ELSE[ ] "
    "POP[ ] EIF[ ] WCVTP[ ] ENDF[ ]",
    "PUSHW[ ] 9 FDEF[ ] MPPEM[ ] GTEQ[ ] IF[ ] RCVT[ ] WCVTP[ ] ELSE[ ] POP[ ] POP[ ] EIF[ ] ENDF[ ]",
};

// The function definitions of a disassembly, each ending in ENDF.
std::vector<std::string> SplitFunctions(const std::string& assembly) {
  // Each piece keeps its "ENDF[ ]" (7 characters), and the next piece starts one character later
  // to skip the space between. Text after the last ENDF is dropped.
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = assembly.find("ENDF[ ]", start)) != std::string::npos; start = end + 8)
    out.push_back(assembly.substr(start, end + 7 - start));
  return out;
}

// Keeps the builder itself, not only the copied tables, so a test can still read its cvt indices,
// counts and warnings.
struct BUILT {
  std::unique_ptr<TT_HINTING_BUILDER> builder;
  Bytes prep, fpgm;
  std::vector<int16_t> cvt;
};

// merge goes to Setup and decides whether the stored tables in info are combined with the new
// ones.
BUILT Build(const TT_INFO& info, int32_t upm, bool merge = false) {
  BUILT b;
  b.builder = std::make_unique<TT_HINTING_BUILDER>(info.head_lowest_rec_ppem);
  b.builder->Setup(info, upm, merge);
  b.builder->SetHintingData(info);
  b.builder->BuildFontTables();
  b.prep = b.builder->pre_program->GetBytes();
  b.fpgm = b.builder->font_program->GetBytes();
  b.cvt = b.builder->cvt->values;
  return b;
}

TEST(TtFontProgram, EmptyFontHasTheZoneLimitEntryAndTheTenFunctions) {
  TT_INFO info;  // 2048 units per em, zoneppm 48, codeppm 0, L 9
  const BUILT b = Build(info, 2048);
  // With no stems or zones the cvt holds a single entry, the zone-limit entry, which TableBytes
  // writes as two bytes.
  EXPECT_EQ(b.cvt, std::vector<int16_t>({42}));
  EXPECT_EQ(b.builder->cvt->TableBytes(), B({0, 42}));
  // The pre-program only pushes 0 and calls function 0, F + 0, as the disassembly below confirms.
  EXPECT_EQ(b.prep, B({0xB8, 0, 0, 0x2B}));
  // With nothing stored, the count is just the ten new functions.
  EXPECT_EQ(b.builder->function_defs, 10);
  const std::vector<std::string> answers = tt_check::Disassemble({b.fpgm, b.prep});
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[0].substr(0, 3), "OK ") << answers[0];
  // Once the "OK " prefix is dropped, the function definitions run back to back and SplitFunctions
  // cuts them at each ENDF.
  const std::vector<std::string> functions = SplitFunctions(answers[0].substr(3));
  ASSERT_EQ(functions.size(), 10u);
  for (size_t k = 0; k < 10; k++) {
    SCOPED_TRACE("F + " + std::to_string(k));
    EXPECT_EQ(functions[k], kFunctions[k]);
  }
  EXPECT_EQ(answers[1], "OK PUSHW[ ] 0 CALL[ ]");
}

TEST(TtFontProgram, FullPreProgram) {
  TT_INFO info;
  info.zoneppm = 48;
  AddStem(info.hstem_data, 180, {20, 30, 40, 50, 60}, 5);
  AddStem(info.vstem_data, 200, {18, 28, 38, 48, 58}, 4);
  AddZone(info.bottom_zones, 0, -30, "b: 0");
  AddZone(info.top_zones, 1400, 30, "t: 1");
  const BUILT b = Build(info, 2048);
  // Zone limit, stems (h, v), zones (bottom, top) as position and width.
  EXPECT_EQ(b.cvt, std::vector<int16_t>({42, 180, 200, 0, 30, 1400, 30}));
  // Each getter maps a list position to its cvt entry, counting past the zone-limit entry and the
  // groups before it.
  EXPECT_EQ(b.builder->cvt->HStemIndex(0), 1);
  EXPECT_EQ(b.builder->cvt->VStemIndex(0), 2);
  EXPECT_EQ(b.builder->cvt->BottomZoneIndex(0), 3);
  EXPECT_EQ(b.builder->cvt->TopZoneIndex(0), 5);
  // A position the list lacks gives -1: there is only one top zone, and a negative number is never
  // an entry.
  EXPECT_EQ(b.builder->cvt->TopZoneIndex(1), -1);
  EXPECT_EQ(b.builder->cvt->HStemIndex(-1), -1);
  const std::vector<std::string> answers = tt_check::Disassemble({b.prep});
  ASSERT_EQ(answers.size(), 1u);
  // After F + 0, each axis pushes a start and a count for function 2, which loop-calls function 1
  // to round that many width entries. Size rows then push the entry, the five sizes reversed and
  // AddStem's last argument for function 8, the vertical row before the horizontal one. Function 7
  // rounds the zones as pairs from entry 3 (position to the grid, width down), and entry 0 is
  // rounded down last.
  EXPECT_EQ(answers[0],
            "OK PUSHW[ ] 0 CALL[ ] "
            "SVTCA[0] PUSHW[ ] 1 1 2 CALL[ ] SVTCA[1] PUSHW[ ] 2 1 2 CALL[ ] "
            "SVTCA[1] PUSHW[ ] 2 58 48 38 28 18 4 8 CALL[ ] SVTCA[0] PUSHW[ ] 1 60 50 40 30 20 5 8 CALL[ ] "
            "SVTCA[0] PUSHW[ ] 3 2 7 CALL[ ] PUSHW[ ] 0 DUP[ ] RCVT[ ] RDTG[ ] ROUND[01] RTG[ ] WCVTP[ ]");
}

TEST(TtFontProgram, StemsAndZoneLimit) {
  // zoneppm 0: no zone-limit entry, the first horizontal stem is entry 0;
  // a stem without a 2-pixel size gets no row, the others keep their axes.
  TT_INFO info;
  info.zoneppm = 0;
  AddStem(info.hstem_data, 100, {0, 30, 40, 50, 60});
  AddStem(info.hstem_data, 120, {25, 35, 45, 55, 65});
  AddStem(info.vstem_data, 140, {22, 0, 42, 52, 62});
  const BUILT b = Build(info, 2048);
  // With no zone-limit entry the cvt holds only the three widths, the horizontal ones first.
  EXPECT_EQ(b.cvt, std::vector<int16_t>({100, 120, 140}));
  EXPECT_EQ(b.builder->cvt->zone_limit_index, -1);
  // The width rows are start 0 count 2 on one axis and start 2 count 1 on the other. The only size
  // row is entry 1's.
  EXPECT_EQ(b.prep, Cat({B({0xB8}), W({0}), B({0x2B}),                      // F + 0
                         B({0x00, 0xBA}), W({0, 2, 2}), B({0x2B}),          // horizontal widths
                         B({0x01, 0xBA}), W({2, 1, 2}), B({0x2B}),          // vertical widths
                         B({0x00, 0xBF}), W({1, 65, 55, 45, 35, 25, 0, 8}), B({0x2B})}));
}

TEST(TtFontProgram, ZoneDeltas) {
  TT_INFO info;  // L = 9
  info.zoneppm = 0;
  AddZone(info.bottom_zones, 0, -20, "b: 0");
  AddZone(info.top_zones, 1000, 20, "t: 1");
  AddZoneDelta(info, 1, 29, 3);    // L + 20: DELTAC2
  AddZoneDelta(info, 2, 20, 3);    // no such zone
  AddZoneDelta(info, 0, 8, 2);     // below L
  AddZoneDelta(info, 1, 57, -2);   // above L + 47
  AddZoneDelta(info, 0, 56, -20);  // L + 47: DELTAC3, -8 -8 -4
  AddZoneDelta(info, 0, 12, 0);    // nothing to move
  const BUILT b = Build(info, 2048);
  // With zoneppm 0 there is no limit entry: entries 0 and 1 are b: 0's position and width, and 2
  // and 3 are t: 1's.
  EXPECT_EQ(b.cvt, std::vector<int16_t>({0, 20, 1000, 20}));
  // Function 7 handles two zones from entry 0, as in FullPreProgram.
  const Bytes rounding = Cat({B({0x00, 0xBA}), W({0, 2, 7}), B({0x2B})});
  // A delta's ppem goes into the high nibble as its offset within its range of 16: (56 - 9) % 16 =
  // 15 gives 240, and 29 gives (29 - 9) % 16 = 4, so 64.
  const int32_t at56 = 16 * ((56 - 9) % 16);
  // Each row pushes the packed ppem and step, the cvt entry and a count of 1. Zone 0 moves entry 0
  // and zone 1 moves entry 2, always a position. The -20 at 56 is split into -8, -8, -4 with low
  // nibbles 0, 0, 4, and +3 gets 10. The missing zone and the zero delta leave no row.
  EXPECT_EQ(b.prep, Cat({B({0xB8}), W({0}), B({0x2B}), rounding,
                         B({0xBA}), W({0 + at56, 0, 1}), B({0x75}),  // -8
                         B({0xBA}), W({0 + at56, 0, 1}), B({0x75}),  // -8
                         B({0xBA}), W({4 + at56, 0, 1}), B({0x75}),  // -4
                         B({0xBA}), W({10 + 16 * 4, 2, 1}), B({0x74})}));
  // Only the two out-of-range deltas warn, naming the zone and either the ppem or the allowed
  // range. The missing zone and the zero delta produce no warning.
  ASSERT_EQ(b.builder->warnings.size(), 2u);
  EXPECT_NE(b.builder->warnings[0].find("b: 0"), std::string::npos) << b.builder->warnings[0];
  EXPECT_NE(b.builder->warnings[0].find("at 8 ppem"), std::string::npos) << b.builder->warnings[0];
  EXPECT_NE(b.builder->warnings[1].find("t: 1"), std::string::npos) << b.builder->warnings[1];
  EXPECT_NE(b.builder->warnings[1].find("9 to 56"), std::string::npos) << b.builder->warnings[1];
  const std::vector<std::string> answers = tt_check::Disassemble({b.prep});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].substr(0, 3), "OK ") << answers[0];
}

TEST(TtFontProgram, ZoneDeltasBelowTheZoneLimitLeaveTheirZonesOnTheGrid) {
  // With a zone limit the glyphs move points onto a zone's position
  // without rounding (MIAP[0]): a zone a half-pixel delta moved is rounded
  // again, as the preview rounds it; a zone without deltas is left alone.
  TT_INFO info;  // L = 9
  info.zoneppm = 48;
  AddZone(info.bottom_zones, 0, -20, "b: 0");
  AddZone(info.top_zones, 1000, 20, "t: 1");
  AddZoneDelta(info, 1, 20, 4);
  // With the limit entry at 0, b: 0 takes entries 1 and 2 and t: 1 takes entries 3 and 4.
  const BUILT b = Build(info, 2048);
  const std::vector<std::string> answers = tt_check::Disassemble({b.prep});
  ASSERT_EQ(answers.size(), 1u);
  // The pre-program must end by rounding t: 1's position, entry 3, again after its delta.
  const std::string tail = "PUSHW[ ] 3 DUP[ ] RCVT[ ] ROUND[01] WCVTP[ ]";
  ASSERT_GE(answers[0].size(), tail.size()) << answers[0];
  EXPECT_EQ(answers[0].substr(answers[0].size() - tail.size()), tail) << answers[0];
  // b: 0 has no delta, so its position, entry 1, is not rounded a second time.
  EXPECT_EQ(answers[0].find("PUSHW[ ] 1 DUP[ ] RCVT[ ] ROUND[01]"), std::string::npos) << answers[0];
}

TEST(TtFontProgram, InstructionLimitKeepsInstructionsOffBelowTheDeltaBase) {
  TT_INFO info;
  info.zoneppm = 0;
  info.codeppm = 40;
  // With zoneppm 0 and no stems or zones, the call of F + 0 and this one decision make up the
  // whole pre-program.
  const BUILT b = Build(info, 2048);
  const std::vector<std::string> answers = tt_check::Disassemble({b.prep});
  ASSERT_EQ(answers.size(), 1u);
  // Off above 40 ppem or below 9, on between: one decision, so that the
  // limit does not switch instructions back on below the delta base.
  EXPECT_EQ(answers[0],
            "OK PUSHW[ ] 0 CALL[ ] MPPEM[ ] PUSHW[ ] 40 GT[ ] MPPEM[ ] PUSHW[ ] 9 LT[ ] OR[ ] IF[ ] PUSHB[ ] 1 "
            "ELSE[ ] PUSHB[ ] 0 EIF[ ] PUSHB[ ] 1 INSTCTRL[ ]");
}

TEST(TtFontProgram, MergesTheStoredTables) {
  TT_INFO info;
  const Bytes storedFpgm = B({0xB0, 0, 0x2C, 0x2D});  // one function
  const Bytes storedPrep = B({0xB0, 7, 0x21});
  const Bytes storedCvt = B({0x10, 0x01, 0xFF, 0xFF, 0x05});  // 272, -1, an odd byte
  info.fpgm = new uint8_t[storedFpgm.size()];
  std::copy(storedFpgm.begin(), storedFpgm.end(), info.fpgm);
  info.fpgm_length = int32_t(storedFpgm.size());
  info.prep = new uint8_t[storedPrep.size()];
  std::copy(storedPrep.begin(), storedPrep.end(), info.prep);
  info.prep_length = int32_t(storedPrep.size());
  info.cvt = new uint8_t[storedCvt.size()];
  std::copy(storedCvt.begin(), storedCvt.end(), info.cvt);
  info.cvt_length = int32_t(storedCvt.size());
  // These stored maxp counts set where new functions start, here at 12, and the floors for the
  // merged counts.
  info.max_function_defs = 12;
  info.max_storage = 20;
  info.max_stack_elements = 300;
  info.codeppm = 40;
  AddStem(info.hstem_data, 150, {20, 30, 40, 50, 60});
  const BUILT b = Build(info, 2048, true);

  // The two stored entries come first with the odd fifth byte dropped, followed by the zone-limit
  // entry and the stem width.
  EXPECT_EQ(b.cvt, std::vector<int16_t>({272, -1, 42, 150}));
  // 12 stored plus the ten new functions gives 22. Storage stays at the stored 20, and the stack
  // count of 300 comes out as 512.
  EXPECT_EQ(b.builder->function_defs, 22);
  EXPECT_EQ(b.builder->storage, 20);
  EXPECT_EQ(b.builder->stack_elements, 512);
  ASSERT_GE(b.fpgm.size(), storedFpgm.size());
  // The stored font program stays unchanged at the front.
  EXPECT_TRUE(std::equal(storedFpgm.begin(), storedFpgm.end(), b.fpgm.begin()));
  const std::vector<std::string> answers = tt_check::Disassemble({b.fpgm, b.prep});
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[0].substr(0, 3), "OK ") << answers[0];
  const std::vector<std::string> functions = SplitFunctions(answers[0].substr(3));
  // One stored function and ten new ones, with F + k defined as function 12 + k.
  ASSERT_EQ(functions.size(), 11u);
  for (int32_t k = 0; k < 10; k++)
    EXPECT_EQ(functions[size_t(k + 1)].find("PUSHW[ ] " + std::to_string(12 + k) + " FDEF[ ]"), 0u) << k;
  EXPECT_NE(functions[3].find("PUSHW[ ] 13 LOOPCALL[ ]"), std::string::npos) << functions[3];  // F + 2 calls F + 1
  // F + 0, the stem widths and sizes, the instruction limit, then the
  // stored pre-program.
  EXPECT_EQ(answers[1],
            "OK PUSHW[ ] 12 CALL[ ] SVTCA[0] PUSHW[ ] 3 1 14 CALL[ ] SVTCA[0] PUSHW[ ] 3 60 50 40 30 20 0 20 CALL[ ] "
            "MPPEM[ ] PUSHW[ ] 40 GT[ ] MPPEM[ ] PUSHW[ ] 9 LT[ ] OR[ ] IF[ ] PUSHB[ ] 1 ELSE[ ] PUSHB[ ] 0 EIF[ ] "
            "PUSHB[ ] 1 INSTCTRL[ ] PUSHB[ ] 7 POP[ ]");
}

}  // namespace
