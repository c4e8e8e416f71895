// Compiling a glyph's visual hinting commands into its TrueType
// instructions, against the control values and functions of the font's
// tables (tt_font_program.cpp).
#include "model/hinting/tt_glyph_compiler.h"

#include <algorithm>

#include "model/glyph/glyph_program.h"
#include "model/hinting/tt_delta.h"
#include "model/hinting/tt_font_program.h"
#include "platform/core/string_table.h"

namespace {

// "Glyph %s: its TrueType instructions would be longer than 65,535 bytes;
// the glyph is left without instructions."
constexpr uint32_t kGlyphProgramTooLong = 63740;

// Command codes.
enum : int32_t {
  kAlignTop = 1,
  kAlignBottom = 2,
  kSingleLinkH = 3,
  kSingleLinkV = 4,
  kDoubleLinkH = 5,
  kDoubleLinkV = 6,
  kAlignH = 7,
  kAlignV = 8,
  kInterpolateH = 13,
  kInterpolateV = 14,
  kMiddleDeltaH = 20,
  kMiddleDeltaV = 21,
  kFinalDeltaH = 22,
  kFinalDeltaV = 23,
};

// Horizontal commands move along x and use the vertical stems.
int32_t AxisOf(int32_t code) {
  switch (code) {
    case kSingleLinkH:
    case kDoubleLinkH:
    case kAlignH:
    case kInterpolateH:
    case kMiddleDeltaH:
    case kFinalDeltaH:
      return TT_AXIS_X;
    default:
      return TT_AXIS_Y;
  }
}

// Sets the round state of a rounding value (other values keep the grid).
void SetRounding(TT_PROGRAM& p, int32_t rounding) {
  const int32_t state = TTRoundStateOf(rounding);
  if (state >= 0) p.SetRoundState(state);
}

}  // namespace

int32_t TTRoundStateOf(int32_t rounding) {
  switch (rounding) {
    case 0:
      return TT_ROUND_GRID;
    case 1:
      return TT_ROUND_DOWN;
    case 2:
      return TT_ROUND_UP;
    case 3:
      return TT_ROUND_HALF_GRID;
    case 4:
      return TT_ROUND_DOUBLE_GRID;
    default:
      return -1;
  }
}

int32_t TT_HINTING_BUILDER::BuildGlyphProgram(const std::vector<std::unique_ptr<TTH_COMMAND>>& commands,
                                              const char* glyphName, std::string* error) {
  glyph_program.reset();
  if (commands.empty() || cvt == nullptr || font_program == nullptr) return TT_GLYPH_PROGRAM_OK;
  auto program = std::make_unique<TT_PROGRAM>(delta_base);
  TT_PROGRAM& p = *program;
  if (merge) {
    // The stored pre-program may have changed what F + 0 sets.
    p.PushW({font_program->FunctionNumber(0)});
    p.EmitByte(TTOP_CALL);
  }
  for (const auto& command : commands) {
    const TTH_COMMAND& c = *command;
    switch (c.code) {
      case kAlignTop:
      case kAlignBottom:
      case kAlignH:
      case kAlignV:
        EmitAlign(p, c);
        break;
      case kSingleLinkH:
      case kSingleLinkV:
        EmitSingleLink(p, c);
        break;
      case kDoubleLinkH:
      case kDoubleLinkV:
        EmitDoubleLink(p, c);
        break;
      case kInterpolateH:
      case kInterpolateV:
        EmitInterpolate(p, c);
        break;
      case kMiddleDeltaH:
      case kMiddleDeltaV:
        EmitMiddleDelta(p, c);
        break;
      case kFinalDeltaH:
      case kFinalDeltaV:
        EmitFinalDelta(p, c);
        break;
      default:
        break;
    }
    // Deltas can make a program long; stop as soon as it cannot be kept.
    if (p.GetLength() > kTTMaxGlyphProgram) break;
  }
  FinishGlyph(p);
  if (p.GetLength() > kTTMaxGlyphProgram) {
    if (error != nullptr) *error = FormatString(kGlyphProgramTooLong, {glyphName != nullptr ? glyphName : ""});
    return TT_GLYPH_PROGRAM_TOO_LONG;
  }
  largest_glyph_program = std::max(largest_glyph_program, p.GetLength());
  glyph_program = std::move(program);
  return TT_GLYPH_PROGRAM_OK;
}

void TT_HINTING_BUILDER::EmitAlign(TT_PROGRAM& p, const TTH_COMMAND& c) {
  const int32_t point = c.params[0];
  if (c.code == kAlignH || c.code == kAlignV) {
    p.SetVectors(AxisOf(c.code));
    SetRounding(p, c.params[1]);
    p.EmitMDAP(point, true);
    p.SetRoundState(TT_ROUND_GRID);
    return;
  }
  p.SetVectors(TT_AXIS_Y);
  const int32_t entry = c.code == kAlignTop ? cvt->TopZoneIndex(c.params[1]) : cvt->BottomZoneIndex(c.params[1]);
  if (entry < 0) {
    // A zone the font lacks has no control value: the point is only rounded.
    p.EmitMDAP(point, true);
  } else if (cvt->zone_limit_index < 0) {
    p.EmitMIAP(entry, point, true);
  } else {
    // From zoneppm on the point is only rounded; below it, it goes onto the
    // zone's position, which the pre-program rounded.
    p.PushW({cvt->zone_limit_index});
    p.EmitByte(TTOP_RCVT);
    p.EmitByte(TTOP_IF);
    p.EmitMDAP(point, true);
    p.EmitByte(TTOP_ELSE);
    p.EmitMIAP(entry, point, false);
    p.EmitByte(TTOP_EIF);
  }
}

void TT_HINTING_BUILDER::EmitSingleLink(TT_PROGRAM& p, const TTH_COMMAND& c) {
  const int32_t base = c.params[0], moved = c.params[1], stem = c.params[2], rounding = c.params[3];
  const int32_t axis = AxisOf(c.code);
  p.SetVectors(axis);
  const int32_t entry = axis == TT_AXIS_X ? cvt->VStemIndex(stem) : cvt->HStemIndex(stem);
  if (entry >= 0) {
    p.SetRP0(base);
    p.EmitMIRP(entry, moved, true, true, false);
  } else if (stem == -2) {
    p.EmitMDRP(base, moved, true, true);
  } else {
    p.EmitMDRP(base, moved, true, false);
    if (rounding != -1) {
      SetRounding(p, rounding);
      p.EmitMDAP(moved, true);
      p.SetRoundState(TT_ROUND_GRID);
    }
  }
}

void TT_HINTING_BUILDER::EmitDoubleLink(TT_PROGRAM& p, const TTH_COMMAND& c) {
  const int32_t a = c.params[0], b = c.params[1], stem = c.params[2];
  const int32_t axis = AxisOf(c.code);
  p.SetVectors(axis);
  const int32_t entry = axis == TT_AXIS_X ? cvt->VStemIndex(stem) : cvt->HStemIndex(stem);
  if (entry < 0)
    p.PushW({b, a, font_program->FunctionNumber(3)});
  else
    p.PushW({b, entry, a, font_program->FunctionNumber(4)});
  p.EmitByte(TTOP_CALL);
  // The function leaves rp0 on whichever point it chose as the anchor.
  p.SetRP0(-1);
}

void TT_HINTING_BUILDER::EmitInterpolate(TT_PROGRAM& p, const TTH_COMMAND& c) {
  const int32_t point = c.params[0], first = c.params[1], second = c.params[2], rounding = c.params[3];
  p.SetVectors(AxisOf(c.code));
  p.PushW({point, first, second});
  p.EmitByte(TTOP_SRP1);
  p.EmitByte(TTOP_SRP2);
  p.EmitByte(TTOP_IP);
  if (rounding != -1) {
    SetRounding(p, rounding);
    p.EmitMDAP(point, true);
    p.SetRoundState(TT_ROUND_GRID);
  }
}

void TT_HINTING_BUILDER::EmitMiddleDelta(TT_PROGRAM& p, const TTH_COMMAND& c) {
  const int32_t l = delta_base;
  const int32_t first = c.params[2], last = c.params[3];
  for (int32_t range = 0; range < 3; range++) {
    const int32_t lo = std::max(first, l + 16 * range);
    const int32_t hi = std::min(last, l + 16 * range + 15);
    if (lo <= hi) EmitDeltaRange(p, c.code, c.params[0], c.params[1], lo, hi);
  }
}

void TT_HINTING_BUILDER::EmitFinalDelta(TT_PROGRAM& p, const TTH_COMMAND& c) {
  p.EmitIUP();
  EmitMiddleDelta(p, c);
}

void TT_HINTING_BUILDER::EmitDeltaRange(TT_PROGRAM& p, int32_t type, int32_t point, int32_t shift, int32_t lo,
                                        int32_t hi) {
  const int32_t l = delta_base;
  // A shift past one entry's reach becomes several entries; 0 none.
  int32_t pieces[kTTDeltaMaxPieces];
  const int32_t n = TTDeltaPieces(shift, pieces);
  if (n == 0) return;
  p.SetVectors(AxisOf(type));
  const uint8_t op = lo <= l + 15 ? TTOP_DELTAP1 : lo > l + 31 ? TTOP_DELTAP3 : TTOP_DELTAP2;
  for (int32_t k = 0; k < n; k++) {
    p.EmitByte(TTOP_NPUSHW);
    p.EmitByte(2 * (hi - lo + 1) + 1);
    for (int32_t ppem = lo; ppem <= hi; ppem++) {
      p.EmitWord(TTDeltaSelector(pieces[k]) + 16 * ((ppem - l) % 16));
      p.EmitWord(point);
    }
    p.EmitWord(hi - lo + 1);
    p.EmitByte(op);
  }
}
