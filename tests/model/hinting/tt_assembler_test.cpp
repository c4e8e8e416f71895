/*
 * Checks TT_PROGRAM, the byte buffer the hinting code emits TrueType instructions into. Each case
 * runs its emit calls on a fresh program and compares GetBytes with the whole expected program.
 * The setters track round state, vectors and rp0 and emit bytes only when the value changes, and
 * the Emit methods can change the tracked rp0. MergePushes rewrites a finished program, and
 * SaveAside with AppendSaved puts earlier bytes after new code.
 */
#include "model/hinting/tt_assembler.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/model/hinting/tt_program_check.h"

namespace {

using tt_check::B;
using tt_check::Bytes;

// One table row: emit runs against a new TT_PROGRAM, and expected is every byte the program must
// hold afterwards.
struct Case {
  const char* name;
  std::function<void(TT_PROGRAM&)> emit;
  Bytes expected;
};

// Push values are cut to their width: PushW of 300 gives 1, 44 (1 * 256 + 44), PushB keeps only
// 44, and -1 and 65538 become 0xFFFF and 2.
TEST(TtProgram, EmitsOnlyWhatChangesTheTrackedState) {
  // The start state is round state 1, vectors 1 and rp0 0, so setting any of these first emits
  // nothing. SetRP0(-1) forgets rp0 without emitting, so the next SetRP0(0) has to emit.
  const Case cases[] = {
      {"round to grid is the start state", [](TT_PROGRAM& p) { p.SetRoundState(1), p.SetRoundState(1); }, {}},
      {"round down once", [](TT_PROGRAM& p) { p.SetRoundState(3), p.SetRoundState(3); }, B({0x7D})},
      {"each round state",
       [](TT_PROGRAM& p) {
         // Each of the six values differs from the one before it, so each call emits one byte,
         // including 1 after 0.
         for (int32_t c : {0, 1, 2, 3, 4, 5}) p.SetRoundState(c);
       },
       B({0x19, 0x18, 0x3D, 0x7D, 0x7C, 0x7A})},
      {"vectors on y, again, then x",
       [](TT_PROGRAM& p) { p.SetVectors(0), p.SetVectors(0), p.SetVectors(1); },
       B({0x00, 0x01})},
      {"vectors start on x", [](TT_PROGRAM& p) { p.SetVectors(1); }, {}},
      {"rp0 starts at 0", [](TT_PROGRAM& p) { p.SetRP0(0); }, {}},
      {"rp0 forgotten, then set", [](TT_PROGRAM& p) { p.SetRP0(-1), p.SetRP0(-1), p.SetRP0(0); },
       B({0xB8, 0, 0, 0x10})},
      {"MDAP makes its point rp0", [](TT_PROGRAM& p) { p.EmitMDAP(5, true), p.SetRP0(5); }, B({0xB8, 0, 5, 0x2F})},
      {"MIAP without rounding", [](TT_PROGRAM& p) { p.EmitMIAP(3, 7, false), p.SetRP0(7); },
       B({0xB9, 0, 7, 0, 3, 0x3E})},
      {"MIRP with rp0, rounding, minimum distance",
       [](TT_PROGRAM& p) { p.EmitMIRP(3, 7, true, true, true), p.SetRP0(7); }, B({0xB9, 0, 7, 0, 3, 0xFC})},
      {"MIRP without rp0 keeps the tracked one", [](TT_PROGRAM& p) { p.EmitMIRP(3, 7, false, true, false), p.SetRP0(0); },
       B({0xB9, 0, 7, 0, 3, 0xE4})},
      {"MDRP sets its reference, then tracks its point",
       [](TT_PROGRAM& p) { p.EmitMDRP(2, 9, true, true), p.SetRP0(9); },
       B({0xB8, 0, 2, 0x10, 0xB8, 0, 9, 0xDC})},
      {"MDRP with rp0 only", [](TT_PROGRAM& p) { p.EmitMDRP(0, 9, true, false); }, B({0xB8, 0, 9, 0xD0})},
      {"IUP once", [](TT_PROGRAM& p) { p.EmitIUP(), p.EmitIUP(); }, B({0x30, 0x31})},
      {"PushW of 300", [](TT_PROGRAM& p) { p.PushW({300}); }, B({0xB8, 0x01, 0x2C})},
      {"PushB of 300", [](TT_PROGRAM& p) { p.PushB({300}); }, B({0xB0, 0x2C})},
      {"PushW of a negative word", [](TT_PROGRAM& p) { p.PushW({-1, 65536 + 2}); }, B({0xB9, 0xFF, 0xFF, 0, 2})},
      {"eight bytes", [](TT_PROGRAM& p) { p.PushB({1, 2, 3, 4, 5, 6, 7, 8}); }, B({0xB7, 1, 2, 3, 4, 5, 6, 7, 8})},
  };
  // Every row gets its own program, so tracked state never carries from one row into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TT_PROGRAM p;
    c.emit(p);
    EXPECT_EQ(p.GetBytes(), c.expected);
  }
}

// Every push's values are gathered into one leading push and MergePushes returns 0. A later push's
// values are placed before an earlier one's, and each push keeps its own order. One word value
// turns the whole push into words, so 5 becomes 0, 5, and a program without pushes still gets a
// leading push of count 0.
TEST(TtProgram, MergePushesPutsEveryValueInOnePush) {
  const struct {
    const char* name;
    Bytes in;
    Bytes out;
  } cases[] = {
      {"no push", B({0x30, 0x31}), B({0x40, 0, 0x30, 0x31})},
      {"a word among them", B({0xB0, 5, 0x10, 0xB8, 0x01, 0x2C, 0x2F}), B({0x41, 2, 0x01, 0x2C, 0, 5, 0x10, 0x2F})},
      {"bytes only", B({0xB0, 5, 0x10, 0xB0, 7, 0x2F}), B({0x40, 2, 7, 5, 0x10, 0x2F})},
      {"n-pushes and multi-value pushes keep their own order",
       B({0x40, 2, 1, 2, 0x2B, 0xB9, 0, 3, 0, 4, 0x2B}), B({0x40, 4, 3, 4, 1, 2, 0x2B, 0x2B})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TT_PROGRAM p;
    p.SetBytes(c.in.data(), int32_t(c.in.size()));
    EXPECT_EQ(p.MergePushes(), 0);
    EXPECT_EQ(p.GetBytes(), c.out);
  }
}

TEST(TtProgram, MergePushesLeavesProgramsItCannotMerge) {
  // 256 values do not fit one count byte.
  TT_PROGRAM many;
  // 32 pushes of 8 values give 256, one more than a count byte holds, so MergePushes returns 0 and
  // changes nothing.
  for (int32_t i = 0; i < 32; i++) many.PushB({1, 2, 3, 4, 5, 6, 7, 8});
  const Bytes before = many.GetBytes();
  EXPECT_EQ(many.MergePushes(), 0);
  EXPECT_EQ(many.GetBytes(), before);
  // A push cut short by the end of the program.
  const Bytes cut = B({0x30, 0xB9, 0, 1, 0});
  TT_PROGRAM p;
  p.SetBytes(cut.data(), int32_t(cut.size()));
  // A push whose data runs past the end makes MergePushes return -1, and the bytes stay as they
  // were.
  EXPECT_EQ(p.MergePushes(), -1);
  EXPECT_EQ(p.GetBytes(), cut);
}

TEST(TtProgram, SavedBytesGoAfterNewCode) {
  TT_PROGRAM p;
  const Bytes stored = B({0xB0, 1, 0x21});
  p.SetBytes(stored.data(), int32_t(stored.size()));
  // SaveAside moves the current bytes out, leaving a program of length 0, and AppendSaved puts
  // them after whatever was emitted in between.
  p.SaveAside();
  EXPECT_EQ(p.GetLength(), 0);
  // A single EmitIUP writes two bytes here, the same bytes that two calls write in the table
  // above.
  p.EmitIUP();
  p.AppendSaved();
  EXPECT_EQ(p.GetBytes(), B({0x30, 0x31, 0xB0, 1, 0x21}));
  // An empty program saves nothing.
  TT_PROGRAM empty;
  empty.SaveAside();
  empty.EmitByte(0x30);
  empty.AppendSaved();
  EXPECT_EQ(empty.GetBytes(), B({0x30}));
}

TEST(TtProgram, GrowsPastTheOldFixedCapacity) {
  TT_PROGRAM p;
  // 70000 bytes is more than 65535, so the program must keep growing and report its full length.
  for (int32_t i = 0; i < 70000; i++) p.EmitByte(0x20);
  EXPECT_EQ(p.GetLength(), 70000);
  EXPECT_EQ(p.GetBytes().back(), 0x20);
}

}  // namespace
