// The TrueType instruction assembler: a growable byte buffer that the font
// program, the pre-program and every glyph program are written into, with a
// copy of the part of the interpreter's graphics state the generated code
// changes (round state, vectors, rp0, IUP), so that an instruction setting a
// state already in force is left out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// The opcodes the generator writes.
enum TT_OPCODE : uint8_t {
  TTOP_SVTCA_Y = 0x00,
  TTOP_SVTCA_X = 0x01,
  TTOP_SRP0 = 0x10,
  TTOP_SRP1 = 0x11,
  TTOP_SRP2 = 0x12,
  TTOP_RTG = 0x18,
  TTOP_RTHG = 0x19,
  TTOP_ELSE = 0x1B,
  TTOP_SCVTCI = 0x1D,
  TTOP_DUP = 0x20,
  TTOP_POP = 0x21,
  TTOP_SWAP = 0x23,
  TTOP_CINDEX = 0x25,
  TTOP_MINDEX = 0x26,
  TTOP_LOOPCALL = 0x2A,
  TTOP_CALL = 0x2B,
  TTOP_FDEF = 0x2C,
  TTOP_ENDF = 0x2D,
  TTOP_MDAP = 0x2E,  // + 1: round
  TTOP_IUP_Y = 0x30,
  TTOP_IUP_X = 0x31,
  TTOP_IP = 0x39,
  TTOP_MSIRP = 0x3A,
  TTOP_RTDG = 0x3D,
  TTOP_MIAP = 0x3E,  // + 1: round
  TTOP_NPUSHB = 0x40,
  TTOP_NPUSHW = 0x41,
  TTOP_WCVTP = 0x44,
  TTOP_RCVT = 0x45,
  TTOP_GC = 0x46,
  TTOP_MD = 0x49,
  TTOP_MPPEM = 0x4B,
  TTOP_LT = 0x50,
  TTOP_LTEQ = 0x51,
  TTOP_GT = 0x52,
  TTOP_GTEQ = 0x53,
  TTOP_EQ = 0x54,
  TTOP_IF = 0x58,
  TTOP_EIF = 0x59,
  TTOP_OR = 0x5B,
  TTOP_DELTAP1 = 0x5D,
  TTOP_SDB = 0x5E,
  TTOP_SDS = 0x5F,
  TTOP_ADD = 0x60,
  TTOP_SUB = 0x61,
  TTOP_ABS = 0x64,
  TTOP_NEG = 0x65,
  TTOP_ROUND_GRAY = 0x68,
  TTOP_ROUND_BLACK = 0x69,
  TTOP_ROUND_WHITE = 0x6A,
  TTOP_DELTAP2 = 0x71,
  TTOP_DELTAP3 = 0x72,
  TTOP_DELTAC1 = 0x73,
  TTOP_DELTAC2 = 0x74,
  TTOP_DELTAC3 = 0x75,
  TTOP_ROFF = 0x7A,
  TTOP_RUTG = 0x7C,
  TTOP_RDTG = 0x7D,
  TTOP_SCANCTRL = 0x85,
  TTOP_SCANTYPE = 0x8D,
  TTOP_ROLL = 0x8A,
  TTOP_INSTCTRL = 0x8E,
  TTOP_PUSHB = 0xB0,  // + n - 1
  TTOP_PUSHW = 0xB8,  // + n - 1
  TTOP_MDRP = 0xC0,   // + flags
  TTOP_MIRP = 0xE0,   // + flags
};

// Round states as the assembler tracks them.
enum : int32_t {
  TT_ROUND_HALF_GRID = 0,
  TT_ROUND_GRID = 1,
  TT_ROUND_DOUBLE_GRID = 2,
  TT_ROUND_DOWN = 3,
  TT_ROUND_UP = 4,
  TT_ROUND_OFF = 5,
};

// Vector axes.
enum : int32_t { TT_AXIS_Y = 0, TT_AXIS_X = 1 };

class TT_PROGRAM {
 public:
  // An empty program in the state a TrueType interpreter starts one in:
  // round to grid, both vectors on x, rp0 = 0. deltaBase is the
  // generation's delta base, which every delta instruction counts from.
  explicit TT_PROGRAM(int32_t deltaBase = 9);
  virtual ~TT_PROGRAM() = default;

  void EmitByte(int32_t b);
  // High byte first.
  void EmitWord(int32_t w);
  // PUSHB[n-1] or PUSHW[n-1] and 1 to 8 values (bytes modulo 256, words
  // modulo 65,536).
  void PushB(std::initializer_list<int32_t> values);
  void PushW(std::initializer_list<int32_t> values);

  // Each emits only what changes the tracked state.
  void SetRoundState(int32_t c);
  void SetVectors(int32_t axis);
  // -1 forgets rp0 (code emitted by other means moved it).
  void SetRP0(int32_t p);

  void EmitMIRP(int32_t cvt, int32_t point, bool setRP0, bool round, bool minDistance);
  void EmitMDRP(int32_t reference, int32_t point, bool setRP0, bool minAndRound);
  void EmitMDAP(int32_t point, bool round);
  void EmitMIAP(int32_t cvt, int32_t point, bool round);
  // IUP[y], IUP[x], once per program.
  void EmitIUP();

  int32_t GetLength() const { return int32_t(buffer.size()); }
  const std::vector<uint8_t>& GetBytes() const { return buffer; }
  int32_t DeltaBase() const { return delta_base; }
  // Replaces the content; nothing without bytes.
  void SetBytes(const uint8_t* bytes, int32_t n);
  // Moves the content aside (nothing is kept when empty) and empties the
  // program; AppendSaved appends it again.
  void SaveAside();
  void AppendSaved();
  // Rewrites the program so that one push at its start carries every pushed
  // value, in the stack order the separate pushes gave the code after them.
  // 0, also when 256 or more values leave the program unchanged; -1, the
  // program unchanged, when a push runs past the end of the bytes.
  int32_t MergePushes();

 private:
  std::vector<uint8_t> saved;
  bool has_saved = false;
  // Grows as needed: a font program or pre-program merged with stored ones
  // has no fixed size; the one-glyph limit is the compiler's.
  std::vector<uint8_t> buffer;
  int32_t round_state = TT_ROUND_GRID;
  int32_t projection_axis = TT_AXIS_X;
  int32_t freedom_axis = TT_AXIS_X;
  int32_t delta_base;
  int32_t rp0 = 0;
  bool iup_emitted = false;
};
