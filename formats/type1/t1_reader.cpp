// The Type 1 reader's dictionaries: the main token loop and its keyword
// dispatch, the encoding, Subrs and CharStrings, the finishing steps and
// the pass that turns seac records into components.
#include "formats/type1/t1_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>

#include "formats/type1/t1_reasons.h"
#include "model/base/arena.h"
#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/mac_date.h"
#include "model/font/style_words.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"

namespace {

// Every token buffer below is a stack array of this many chars, filled by ReadToken.
constexpr int32_t kTokenSize = 4096;
// Arena room for the records read, per byte of the program, about.
constexpr size_t kArenaBytesPerProgramByte = 4;

// Keyword numbers (the places in the keyword table).
enum : int32_t {
  // FindType1Keyword returns a keyword's place plus one, with 0 for a non-keyword, so Dispatch
  // receives these zero-based numbers. Places between the listed ones reach the default case and
  // are ignored.
  kwPrivate = 0, kwFontInfo, kwCharStrings, kwFontMatrix, kwEncoding, kwBlueValues, kwOtherBlues,
  kwFamilyBlues, kwFamilyOtherBlues, kwBlueScale, kwBlueShift, kwBlueFuzz, kwStdHW, kwStdVW, kwStemSnapH,
  kwStemSnapV, kwForceBold, kwLanguageGroup, kwRndStemUp, kwLenIV, kwMinFeature, kwPassword,
  kwExpansionFactor, kwUniqueID, kwOtherSubrs, kwSubrs, kwErode, kwRD, kwND, kwNP, kwDashBar, kwBarDash,
  kwBar, kwFontBBox, kwVersion, kwItalicAngle, kwNotice, kwFullName, kwFamilyName, kwWeight,
  kwIsFixedPitch, kwUnderlinePosition, kwUnderlineThickness, kwPaintType, kwFontName, kwEnd, kwEexec,
  kwDef, kwBlendDesignPositions, kwBlendDesignMap, kwBlendAxisTypes, kwWeightVector, kwBlend,
  kwForceBoldThreshold, kwCDevProc, kwCIDCount, kwCIDFontName,
  kwXUID = 68, kwCopyright = 79, kwCloseFile = 86, kwParaTypeSeac = 87, kwFSType = 89,
};

bool EqualNoCase(const char* a, const char* b) { return StrIEqual(a, b, true); }

// Exact, case-sensitive comparison, used for brackets and slash names, while EqualNoCase serves
// keywords such as cleartomark, def, dup and end.
bool IsToken(const char* token, const char* text) { return std::strcmp(token, text) == 0; }

// The model's room for each hinting array.
constexpr int32_t kBlueCapacity = 14;
constexpr int32_t kOtherBlueCapacity = 10;
constexpr int32_t kSnapCapacity = 12;
constexpr int32_t kXuidCapacity = 20;

}  // namespace

// Builds a font only into an empty slot: a null font or a non-null *font returns 0 and nothing is
// touched. The callback first gets code 2 with a pointer to the range {0, program size}, and a
// nonzero answer cancels. Ownership passes to *font only when ReadFontInto returns 1; otherwise
// the partial font is destroyed here. *reason is written only on failure with a recorded error.
// droppedOut gets the rejected glyph names only on success and an empty list otherwise.
int32_t T1_READER::ReadFont(FONT** font, const T1_PROGRESS& callback, READ_ERROR* reason,
                            std::vector<std::string>* droppedOut) {
  if (font == nullptr || *font != nullptr) return 0;
  Load(source);
  progress = &callback;
  int32_t result = 0;
  if (Good()) {
    if (callback) {
      int32_t range[2] = {0, int32_t(program.size())};
      if (callback(2, reinterpret_cast<intptr_t>(range)) != 0) error = kT1Cancelled;
    }
    if (Good()) {
      auto made = std::make_unique<FONT>(1);
      std::optional<ARENA_SCOPE> glyphArena;
      // The glyph arena lives only for ReadFontInto and is released before the font is handed out.
      // A 100000-byte program reserves 400000 plus 1048576 bytes.
      glyphArena.emplace(program.size() * kArenaBytesPerProgramByte + (1 << 20), false);
      result = ReadFontInto(made.get());
      glyphArena.reset();
      if (result == 1) *font = made.release();
    }
  }
  // The stored pointer refers to the caller's callback, so it is cleared before returning.
  progress = nullptr;
  if (result != 1 && reason != nullptr && readError.IsSet()) *reason = readError;
  if (droppedOut != nullptr) *droppedOut = result == 1 ? dropped : std::vector<std::string>();
  return result;
}

// Reads top-level tokens until cleartomark, an error, or the kT1End mark that ReadCharStrings sets
// once the glyphs are read. Tokens inside braces and comment tokens are passed over without
// dispatch. Success needs the CharStrings dictionary; without it the read fails, marked as cut
// when the input ended early. Master names, FinishFont and then CompositePass run only after a
// successful loop.
int32_t T1_READER::ReadFontInto(FONT* font) {
  flex = false;
  font->info.panose[0] = 2;
  // A ratio of 1.0 means CompositePass leaves glyph widths unscaled unless FontMatrix changes it.
  matrixRatio = 1.0;
  char token[kTokenSize];
  bool stop = false;
  while (!stop && Good()) {
    if (!ReadToken(token)) break;
    if (IsToken(token, "{")) {
      braceDepth++;
    } else if (IsToken(token, "}")) {
      // A stray closing brace cannot drive the depth below zero.
      if (braceDepth > 0) braceDepth--;
    } else if (braceDepth == 0 && token[0] != '%') {
      if (EqualNoCase(token, "cleartomark")) {
        stop = true;
      } else if (const int32_t k = FindType1Keyword(token)) {
        Dispatch(font, k - 1, token);
      }
    }
    // kT1End is a stop signal, not a failure: the check below lets it through as success.
    if (error == kT1End) break;
  }
  // record names the entry being read for error reports, so it is cleared once reading is over.
  record.clear();
  if (error == kT1Cancelled) return 0;
  if (error != kT1Ok && error != kT1End) return 0;
  if (!charStringsRead) {
    if (ended)
      Fail(kT1BadData, kT1ReasonNoGlyphs, kReadErrorCut);
    else
      Fail(kT1BadData, kT1ReasonNoGlyphs);
    return 0;
  }
  MM_DESIGN_SPACE* space = font->design_space;
  // Several masters get generated names numbered from 1, while a single-master font gets the fixed
  // name "Untitled".
  if (masterCount > 1) {
    for (int32_t m = 0; m < masterCount; m++) {
      space->MakeMasterName(m);
      space->masters[m].number = m + 1;
    }
  } else {
    std::snprintf(space->masters[0].name, sizeof space->masters[0].name, "Untitled");
  }
  FinishFont(font, sawStdVW, sawStdHW);
  font->info.weight_vector.Copy(&font->saved_weight_vector);
  // CompositePass runs last, so it sees the final glyph list and the matrixRatio set while
  // reading.
  CompositePass(font);
  StrAssign(&font->file_name, path.empty() ? nullptr : path.c_str());
  return 1;
}

// ---- The keyword dispatch ----

namespace {

// These accessors let hintArray and FinishFont's stems lambda reach any of the six hinting arrays
// of any master through one function pointer.
int32_t* BlueValues(PS_HINTING& h) { return h.blue_values; }
int32_t* OtherBlues(PS_HINTING& h) { return h.other_blues; }
int32_t* FamilyBlues(PS_HINTING& h) { return h.family_blues; }
int32_t* FamilyOtherBlues(PS_HINTING& h) { return h.family_other_blues; }
int32_t* StemSnapH(PS_HINTING& h) { return h.stem_snap_h; }
int32_t* StemSnapV(PS_HINTING& h) { return h.stem_snap_v; }

}  // namespace

// Handles one keyword: record is set to the keyword for error reports, the operands are read, and
// usually the rest of the definition is skipped up to def. Once a second FontInfo has been seen,
// lateFontInfo stays set, and every gated entry after it is ignored, so the first values read win.
// That covers names and metrics as well as StdHW, StemSnap and ForceBold. Ungated entries such as
// the blue arrays and IsFixedPitch are read every time.
void T1_READER::Dispatch(FONT* font, int32_t keyword, const char* token) {
  record = token;
  recordIsGlyph = false;
  FONT_INFO& info = font->info;
  PS_HINTING* masters = font->hinting_sets.masters;
  std::vector<int32_t> ints;
  std::vector<double> reals;
  // As used below, counts[0] is the number of outer entries of the array read, counts[1] the
  // length of each inner array, and counts[2] a third level of nesting.
  int32_t counts[16];
  std::string text;
  char next[kTokenSize];

  // A hinting array: master 0's values, or in the blend Private state one
  // inner array per entry holding each master's value. Values past the
  // model's room are left out.
  auto hintArray = [&](int32_t* (*field)(PS_HINTING&), int32_t capacity, int32_t* countOut) {
    // In the blend state the values arrive flattened, with master m's value for entry i at
    // i*inner+m. With two masters, [[-20 -18] [0 0]] gives ints -20 -18 0 0, so master 0 gets -20
    // 0 and master 1 gets -18 0. A flat array (inner 0) gives every master the same values, and an
    // inner length other than masterCount fails. On false the caller skips nothing further.
    if (!ReadIntArray(ints, counts)) return false;
    if (!inBlend) {
      const int32_t n = std::min<int32_t>(int32_t(ints.size()), capacity);
      std::copy(ints.begin(), ints.begin() + n, field(masters[0]));
      *countOut = n;
      return true;
    }
    const int32_t inner = counts[1];
    if (inner != 0 && inner != masterCount) {
      Fail(kT1MasterArray, kT1ReasonMasterArray);
      return false;
    }
    // One count serves all masters and is capped to the array's room. A position past the values
    // read leaves that master's old value.
    const int32_t n = std::min(counts[0], capacity);
    for (int32_t i = 0; i < n; i++)
      for (int32_t m = 0; m < masterCount; m++) {
        const size_t at = inner != 0 ? size_t(i) * size_t(inner) + size_t(m) : size_t(i);
        if (at < ints.size()) field(masters[m])[i] = ints[at];
      }
    *countOut = n;
    return true;
  };
  // One value per master in the blend Private state.
  auto perMaster = [&](auto& values) {
    // Rejects a third level of nesting, an inner length other than the master count, and fewer
    // values than masters, so the per-master loops that follow index in range.
    if (counts[2] != 0 || (counts[1] != 0 && counts[1] != masterCount)) {
      Fail(kT1MasterArray, kT1ReasonMasterArray);
      return false;
    }
    if (int32_t(values.size()) < masterCount) {
      Fail(kT1MasterArray, kT1ReasonMasterArray);
      return false;
    }
    return true;
  };
  auto readText = [&](char** target) {
    // On a failed string read the target keeps its old value.
    if (ReadString(text)) StrAssign(target, text.c_str());
  };

  switch (keyword) {
    case kwFontInfo:
      // FontInfo leaves the Private and blend states, and the second and any later FontInfo sets
      // lateFontInfo.
      inPrivate = inBlend = false;
      if (++fontInfoCount >= 2) lateFontInfo = true;
      SkipTo("begin");
      return;
    case kwPrivate:
      // Private is entered only once eexec decryption is on. Without inPrivate, a later Blend
      // dictionary is skipped instead of switching to per-master values.
      if (decrypting) {
        inPrivate = true;
        SkipTo("begin");
      }
      return;
    case kwBlend:
      // Inside Private, Blend opens the state where hinting entries carry one value per master.
      // Anywhere else the whole Blend dictionary is passed over: begin, its end, then def.
      if (inPrivate) {
        inBlend = true;
        SkipTo("begin");
      } else if (SkipTo("begin") && Good() && SkipTo("end")) {
        SkipTo("def");
      }
      return;
    case kwCharStrings:
      ReadCharStrings(font);
      return;
    case kwSubrs:
      // A Subrs failure counts as a cut file when the input ran out, and as bad data otherwise.
      if (!ReadSubrs()) Fail(kT1BadData, kT1ReasonSubrs, ended ? kReadErrorCut : kReadErrorBadData);
      return;
    case kwOtherSubrs:
      SkipBracketed();
      return;
    case kwEncoding: {
      char first[kTokenSize];
      // The two tokens after /Encoding decide the form. "StandardEncoding def" names a built-in
      // encoding, while "256 array" leaves the dup entries to ReadEncoding, which skips ahead to
      // the first dup itself.
      if (!ReadToken(first) || !ReadToken(next)) return;
      if (EqualNoCase(next, "def"))
        font->SelectEncodingByName(first);
      else
        ReadEncoding(font);
      return;
    }
    case kwFontMatrix:
      // Only master 0's matrix is kept. The em is 1/d rounded: [0.001 0 0 0.001 0 0] gives
      // ceil(999.5) = 1000, kept only within 16..16384. A ratio a/d such as 0.0012/0.001 = 1.2
      // makes CompositePass widen every glyph by 1.2.
      if (!lateFontInfo && ReadRealArray(reals, counts) && reals.size() >= 6) {
        std::copy(reals.begin(), reals.begin() + 6, masters[0].font_matrix);
        if (reals[3] != 0) {
          const double em = std::ceil(1.0 / reals[3] - 0.5);
          if (em >= 16 && em <= 16384) info.upm = uint16_t(em);
          // A ratio past 1/64 .. 64 is no font's: the glyphs stay unscaled.
          const double ratio = reals[0] / reals[3];
          if (reals[0] != reals[3] && ratio >= 1.0 / 64 && ratio <= 64) matrixRatio = ratio;
        }
        // The slant is atan(c*1000) in degrees, rounded to hundredths. For example, c =
        // 0.000176327 gives atan(0.176327), which is 10 degrees, stored as 10.00.
        info.slant_angle =
            reals[2] == 0 ? 0.0 : std::ceil(std::atan(reals[2] * 1000) * 18000 / M_PI - 0.5) / 100;
      }
      SkipTo("def");
      return;
    case kwFontBBox:
      // The box is [llx lly urx ury], so [-50 -250 1000 900] gives win ascent 900 and win descent
      // 250. A positive lly gives descent 0, and both values are capped at 65535. sawFontBBox
      // makes FinishFont keep them over its defaults.
      if (ReadIntArray(ints, counts) && ints.size() >= 4) {
        font->ttinfo.os2_us_win_ascent = uint16_t(std::clamp(ints[3], 0, 65535));
        font->ttinfo.os2_us_win_descent = uint16_t(ints[1] <= 0 ? std::min(-int64_t(ints[1]), int64_t(65535)) : 0);
        sawFontBBox = true;
      }
      SkipDefinition();
      return;
    case kwFontName:
      // Only a literal name such as /MyFont is taken, stored without its slash.
      if (!lateFontInfo && ReadToken(next) && next[0] == '/') StrAssign(&info.font_name, next + 1);
      SkipTo("def");
      return;
    case kwFullName:
      if (!lateFontInfo) readText(&info.full_name);
      SkipTo("def");
      return;
    case kwFamilyName:
      if (!lateFontInfo) {
        readText(&info.family_name);
        // menu_name copies family_name as it stands after the read, even when the string read
        // failed.
        StrAssign(&info.menu_name, info.family_name);
      }
      SkipTo("def");
      return;
    case kwWeight:
      if (!lateFontInfo) {
        readText(&info.weight);
        info.weight_code = WeightNameToCode(info.weight);
      }
      SkipTo("def");
      return;
    case kwVersion:
      if (!lateFontInfo && ReadString(text)) {
        StrAssign(&info.version, text.c_str());
        // "%hu.%hu" from the first digit.
        const size_t d = text.find_first_of("0123456789");
        if (d != std::string::npos) {
          uint32_t major = 0, minor = 0;
          size_t i = d;
          for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) major = major * 10 + uint32_t(text[i] - '0');
          info.version_major = uint16_t(major);
          if (i < text.size() && text[i] == '.' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
            for (i++; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) minor = minor * 10 + uint32_t(text[i] - '0');
            info.version_minor = uint16_t(minor);
          }
        }
      }
      SkipTo("def");
      return;
    case kwNotice:
      if (!lateFontInfo) {
        readText(&info.copyright);
        info.ParseCopyright();
      }
      SkipDefinition();
      return;
    case kwCopyright:
      if (!lateFontInfo) readText(&info.notice);
      SkipDefinition();
      return;
    case kwItalicAngle:
      if (!lateFontInfo) info.italic_angle = ReadReal();
      SkipTo("def");
      return;
    case kwIsFixedPitch:
      // IsFixedPitch is not gated by lateFontInfo, and def is skipped only if the boolean read
      // left the reader good.
      info.is_fixed_pitch = ReadBool() ? 1 : 0;
      if (info.is_fixed_pitch) info.panose[3] = 9;
      if (Good()) SkipTo("def");
      return;
    case kwUnderlinePosition:
    case kwUnderlineThickness:
      if (!lateFontInfo) {
        // Values are clamped into int16 range, so -40000 becomes -32768.
        const int16_t v = int16_t(std::clamp(ReadInt(), -32768, 32767));
        (keyword == kwUnderlinePosition ? info.underline_position : info.underline_thickness) = v;
      }
      SkipTo("def");
      return;
    case kwUniqueID:
      if (!lateFontInfo) info.unique_id = ReadInt();
      SkipTo("def");
      return;
    case kwXUID:
      if (ReadIntArray(ints, counts)) {
        const int32_t n = std::min<int32_t>(int32_t(ints.size()), kXuidCapacity);
        std::copy(ints.begin(), ints.begin() + n, info.xuid);
        info.xuid_num = uint16_t(n);
      }
      SkipTo("def");
      return;
    case kwFSType:
      if (!lateFontInfo) {
        const int32_t v = ReadInt();
        // The highest of the bits 8, 4 and 2 present wins; otherwise the value is kept as read. So
        // 12 gives 8, 6 gives 4, and 1 stays 1. sawFSType makes FinishFont keep it over its
        // default.
        font->ttinfo.os2_fs_type = (v & 8) ? 8 : (v & 4) ? 4 : (v & 2) ? 2 : v;
        sawFSType = true;
      }
      SkipTo("def");
      return;
    case kwPaintType:
      SkipTo("def");
      return;
    case kwBlueValues:
      // SkipDefinition runs only on success, so a failed read skips nothing further.
      if (hintArray(BlueValues, kBlueCapacity, &info.blue_values_num)) SkipDefinition();
      return;
    case kwOtherBlues:
      if (hintArray(OtherBlues, kOtherBlueCapacity, &info.other_blues_num)) SkipDefinition();
      return;
    case kwFamilyBlues:
      if (hintArray(FamilyBlues, kBlueCapacity, &info.family_blues_num)) SkipDefinition();
      return;
    case kwFamilyOtherBlues:
      if (hintArray(FamilyOtherBlues, kOtherBlueCapacity, &info.family_other_blues_num)) SkipDefinition();
      return;
    case kwStemSnapH:
    case kwStemSnapV:
      // Unlike the blue arrays, the snap arrays are gated by lateFontInfo.
      if (!lateFontInfo &&
          hintArray(keyword == kwStemSnapH ? StemSnapH : StemSnapV, kSnapCapacity,
                    keyword == kwStemSnapH ? &info.stem_snap_h_num : &info.stem_snap_v_num))
        SkipDefinition();
      return;
    case kwBlueScale:
      // Outside the blend state a single BlueScale goes to every master, while BlueShift and
      // BlueFuzz below set master 0 only.
      if (!inBlend) {
        const double v = ReadReal();
        for (int32_t m = 0; m < masterCount; m++) masters[m].blue_scale = v;
      } else {
        if (!ReadRealArray(reals, counts) || !perMaster(reals)) return;
        for (int32_t m = 0; m < masterCount; m++) masters[m].blue_scale = reals[size_t(m)];
      }
      SkipDefinition();
      return;
    case kwBlueShift:
    case kwBlueFuzz: {
      auto target = [&](int32_t m) -> int32_t& {
        return keyword == kwBlueShift ? masters[m].blue_shift : masters[m].blue_fuzz;
      };
      if (!inBlend) {
        target(0) = ReadInt();
      } else {
        if (!ReadIntArray(ints, counts) || !perMaster(ints)) return;
        for (int32_t m = 0; m < masterCount; m++) target(m) = ints[size_t(m)];
      }
      SkipDefinition();
      return;
    }
    case kwStdHW:
    case kwStdVW:
      if (!lateFontInfo && ReadIntArray(ints, counts)) {
        // Outside the blend state only the first value is used, for master 0; inside it each
        // master takes one value, as far as the array reaches. The saw flag is true only for a
        // non-empty array, and it tells FinishFont to put the standard stem first in the snap
        // list.
        for (int32_t m = 0; m < (inBlend ? masterCount : 1); m++)
          if (size_t(m) < ints.size()) (keyword == kwStdHW ? masters[m].std_hstem : masters[m].std_vstem) = ints[size_t(m)];
        (keyword == kwStdHW ? sawStdHW : sawStdVW) = !ints.empty();
      }
      SkipDefinition();
      return;
    case kwForceBold:
      if (!lateFontInfo) {
        if (!inBlend) {
          masters[0].force_bold = ReadBool() ? 1 : 0;
        } else if (SkipTo("[")) {
          for (int32_t m = 0; m < masterCount && Good(); m++) masters[m].force_bold = ReadBool() ? 1 : 0;
        }
      }
      if (Good()) SkipDefinition();
      return;
    case kwForceBoldThreshold:
      if (!lateFontInfo) font->hinting_sets.force_bold_threshold = ReadReal();
      SkipDefinition();
      return;
    case kwLenIV:
      // lenIV is clamped to -1..65536. A negative lenIV means charstrings and subrs are used
      // without decryption.
      lenIV = std::clamp(ReadInt(), -1, 1 << 16);
      SkipDefinition();
      return;
    case kwLanguageGroup:
    case kwRndStemUp:
    case kwMinFeature:
    case kwPassword:
    case kwExpansionFactor:
    case kwErode:
      SkipDefinition();
      return;
    case kwBlendDesignPositions: {
      // This sets the master count that SetCharStringContext later uses, so it applies only before
      // CharStrings and is ignored afterwards. Coordinates are row-major, with master m's axis k
      // at m*inner+k: [[0 0][1000 0][0 1000][1000 1000]] gives 4 masters on 2 axes. A fractional
      // coordinate fails. Missing axes are created without a name, keeping the ones named by
      // BlendAxisTypes.
      if (!ReadRealArray(reals, counts)) return;
      const int32_t outer = counts[0], inner = counts[1];
      if (outer > 16) return Fail(kT1BadData, kT1ReasonMasters);
      if (inner > 4) return Fail(kT1BadData, kT1ReasonAxes);
      if (charStringsRead || outer < 1 || inner < 1 || reals.size() < size_t(outer) * size_t(inner)) {
        SkipTo("def");
        return;
      }
      for (double v : reals)
        if (v != std::floor(v)) return Fail(kT1MasterPosition, kT1ReasonMasterPosition);
      MM_DESIGN_SPACE* space = font->design_space;
      masterCount = outer;
      space->master_count = outer;
      for (int32_t k = space->axis_count; k < inner; k++) space->axes[k] = new MM_AXIS("");
      space->axis_count = std::max(space->axis_count, inner);
      for (int32_t m = 0; m < outer; m++)
        for (int32_t k = 0; k < inner; k++) space->masters[m].coordinates[k] = reals[size_t(m * inner + k)];
      font->saved_weight_vector.count = outer;
      SkipTo("def");
      return;
    }
    case kwBlendDesignMap: {
      // The axes must already exist, from BlendDesignPositions or BlendAxisTypes. Each axis then
      // takes one array of at most 10 [user design] pairs; for example, [[100 0][900 1000]] maps
      // axis 0 with two points.
      if (!ReadToken(next) || !IsToken(next, "[")) return Fail(kT1NoBracket, kT1ReasonNoBracket);
      MM_DESIGN_SPACE* space = font->design_space;
      if (space->axis_count == 0) return Fail(kT1DesignMapNoAxis, kT1ReasonMapNoAxis);
      for (int32_t k = 0; k < space->axis_count; k++) {
        if (!ReadRealArray(reals, counts)) return;
        if (counts[1] != 2) return Fail(kT1DesignMapPair, kT1ReasonMapPair);
        if (counts[0] > 10) return Fail(kT1BadData, kT1ReasonMapPoints);
        const int32_t points = std::min<int32_t>(counts[0], int32_t(reals.size() / 2));
        space->map_size[k] = points;
        for (int32_t j = 0; j < points; j++)
          space->design_map[k][j] = {reals[size_t(2 * j)], reals[size_t(2 * j + 1)]};
      }
      SkipTo("def");
      return;
    }
    case kwBlendAxisTypes: {
      if (!ReadToken(next) || !IsToken(next, "[")) return Fail(kT1NoBracket, kT1ReasonNoBracket);
      MM_DESIGN_SPACE* space = font->design_space;
      int32_t axis = 0;
      // Only slash names count as axes, at most four, and each replaces any axis object already in
      // its slot. A Width or Weight axis sets the width or weight string to "All".
      while (ReadToken(next) && !IsToken(next, "]")) {
        if (next[0] != '/') continue;
        if (axis >= 4) return Fail(kT1BadData, kT1ReasonAxes);
        if (axis < space->axis_count && space->axes[axis] != nullptr) delete space->axes[axis];
        space->axes[axis] = new MM_AXIS(next + 1);
        if (EqualNoCase(next + 1, "width")) StrAssign(&info.width, "All");
        if (EqualNoCase(next + 1, "weight")) StrAssign(&info.weight, "All");
        axis++;
        space->axis_count = std::max(space->axis_count, axis);
      }
      SkipTo("def");
      return;
    }
    case kwWeightVector:
      // Each value goes to both x and y, and count becomes masterCount even when fewer values were
      // given.
      if (ReadRealArray(reals, counts)) {
        WEIGHTVECTOR& w = font->saved_weight_vector;
        const int32_t n = std::min<int32_t>(masterCount, int32_t(reals.size()));
        for (int32_t m = 0; m < n; m++) w.x[m] = w.y[m] = reals[size_t(m)];
        w.count = masterCount;
      }
      SkipTo("def");
      return;
    case kwParaTypeSeac:
      // A true value makes CompositePass take seac codes as glyph indices instead of
      // StandardEncoding codes, and changes how it places the parts.
      if (!lateFontInfo) paraType = ReadBool();
      if (Good()) SkipTo("def");
      return;
    case kwEexec:
      // From here on, tokens come from the eexec-decrypted part.
      StartEexec();
      return;
    case kwCloseFile:
      // closefile ends decryption only for hex (pfa) input.
      if (pfa && decrypting) decrypting = hex = false;
      return;
    case kwND:
      definitionName = "ND";
      SkipTo("def");
      return;
    case kwBarDash:
      definitionName = "|-";
      SkipTo("def");
      return;
    case kwRD:
    case kwNP:
    case kwDashBar:
    case kwBar:
      SkipTo("def");
      return;
    default:
      return;
  }
}

// ---- Encoding, Subrs, CharStrings ----

void T1_READER::ReadEncoding(FONT* font) {
  // Rebuilds the font's encoding from "dup code /name put" entries until def. A name already in
  // the encoding is not set again, so the first code given for a name wins. A code outside the
  // table fails and returns before the encoding is copied into saved_encoding, and Unicode values
  // are filled even then.
  if (font->encoding == nullptr) font->encoding = new ENCODING();
  ENCODING* encoding = font->encoding;
  encoding->Reset();
  char token[kTokenSize];
  auto nextEntry = [&]() {
    // Any token other than dup or def, such as put or the loop words before the first entry, is
    // passed over.
    while (ReadToken(token))
      if (EqualNoCase(token, "dup") || EqualNoCase(token, "def")) return true;
    return false;
  };
  bool more = nextEntry();
  while (more && EqualNoCase(token, "dup") && Good()) {
    const int32_t code = ReadInt();
    if (!ReadToken(token)) break;
    const char* name = token[0] == '/' ? token + 1 : token;
    if (!encoding->HasName(name)) {
      if (code >= 0 && code < encoding->names.count)
        encoding->SetName(code, name);
      else
        return Fail(kT1EncodingCode, kT1ReasonEncodingCode);
    }
    more = nextEntry();
  }
  if (error == 0) {
    if (font->saved_encoding == nullptr) font->saved_encoding = new ENCODING();
    font->encoding_id = 0;
    encoding->FillUnencoded();
  }
  encoding->FillUnicodes();
  if (error == 0) font->saved_encoding->Assign(encoding);
}

// Only the first Subrs array read is stored; a later one is parsed and thrown away so the reader
// still moves past it. Each entry is "dup number length RD bytes NP", and the loop ends early with
// success at the first token that is not dup.
bool T1_READER::ReadSubrs() {
  const bool keep = !subrsRead;
  subrsRead = true;
  const int32_t n = ReadInt();
  if (!Good()) return false;
  // least goes to CountFits as the fewest input bytes per counted unit. It is 2 while reading hex
  // eexec data, where two digits make one byte, and 1 otherwise.
  const int32_t least = decrypting && hex ? 2 : 1;
  if (!CountFits(n, least, kT1ReasonSubrCount)) return false;
  if (!SkipTo("array")) return false;
  if (keep) subrs.reserve(size_t(n));
  char token[kTokenSize];
  for (int32_t i = 0; i < n; i++) {
    if (!ReadToken(token)) return false;
    if (!IsToken(token, "dup")) return true;
    const int32_t number = ReadInt();
    const int32_t length = ReadInt();
    if (!Good()) return false;
    // A subr needs at least one byte, while a charstring of length 0 is accepted below.
    if (length <= 0) {
      Fail(kT1BadData, kT1ReasonSubrLength);
      return false;
    }
    if (!ReadToken(token)) return false;
    if (!CountFits(length, least, kT1ReasonSubrLength, true)) return false;
    SUBR subr;
    subr.number = number;
    subr.bytes.resize(size_t(length));
    if (!ReadBlock(subr.bytes.data(), length)) return false;
    // Decrypted in place unless lenIV is negative.
    if (lenIV >= 0) DecryptCharString(subr.bytes.data(), length);
    // An optional noaccess is consumed together with the token after it.
    if (ReadToken(token) && IsToken(token, "noaccess")) ReadToken(token);
    if (keep) subrs.push_back(std::move(subr));
    if (error != 0) return false;
  }
  return Good();
}

// Any glyphs already in the font are deleted first, so a second CharStrings replaces the first.
// Entries are "/name length RD bytes ND", and an end token stops early. On finishing,
// charStringsRead is set and error becomes kT1End, which ReadFontInto takes as its stop signal.
void T1_READER::ReadCharStrings(FONT* font) {
  for (int32_t i = 0; i < font->GlyphCount(); i++) delete font->glyphs->data[i];
  font->glyphs->count = 0;
  const int32_t n = ReadInt();
  if (!Good() || !SkipTo("begin")) {
    Fail(kT1BadData, kT1ReasonToken, ended ? kReadErrorCut : kReadErrorBadData);
    return;
  }
  const int32_t least = decrypting && hex ? 2 : 1;
  if (!CountFits(n, least, kT1ReasonGlyphCount)) return;
  // Room is reserved for at most 65535 glyphs, the same limit checked per glyph below.
  font->glyphs->Reserve(std::min(n, 65535));
  // The master count and lenIV read so far shape how ReadGlyph decodes, so BlendDesignPositions
  // and lenIV must come before CharStrings.
  SetCharStringContext(masterCount, lenIV);
  char name[kTokenSize];
  char token[kTokenSize];
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < n; i++) {
    record.clear();
    if (!ReadToken(name)) {
      Fail(kT1BadData, kT1ReasonToken, ended ? kReadErrorCut : kReadErrorBadData);
      return;
    }
    if (EqualNoCase(name, "end")) break;
    // The name without its slash goes into record, so failures and the dropped list name the
    // glyph.
    record = name[0] == '/' ? name + 1 : name;
    recordIsGlyph = true;
    const int32_t length = ReadInt();
    if (!ReadToken(token) || !Good()) {
      Fail(kT1BadData, kT1ReasonToken, ended ? kReadErrorCut : kReadErrorBadData);
      return;
    }
    if (length < 0) {
      Fail(kT1BadData, kT1ReasonGlyphLength);
      return;
    }
    if (!CountFits(length, least, kT1ReasonGlyphLength, true)) return;
    bytes.resize(size_t(length));
    if (!ReadBlock(bytes.data(), length)) {
      Fail(kT1BadData, kT1ReasonGlyphLength, ended ? kReadErrorCut : kReadErrorBadData);
      return;
    }
    // A charstring no longer than lenIV+1 bytes is skipped silently, neither read nor listed as
    // dropped. With lenIV 4, a length of 5 is skipped and a length of 6 is read. With lenIV -1 any
    // non-empty string is read.
    if (lenIV < 0 ? length > 0 : length > lenIV + 1) {
      if (lenIV >= 0) DecryptCharString(bytes.data(), length);
      if (font->GlyphCount() >= 65535) {
        Fail(kT1BadData, kT1ReasonGlyphCount);
        return;
      }
      GLYPH* glyph = ReadGlyph(bytes.data(), length, font->GlyphCount());
      if (glyph != nullptr) {
        glyph->SetName(record.c_str(), 0);
        glyph->CheckConnection(nullptr);
        glyph->UpdateHintStatus();
        font->glyphs->Append(&glyph, 1);
      } else {
        // A charstring that ReadGlyph rejects leaves no glyph, and its name is reported through
        // droppedOut.
        dropped.push_back(record);
      }
    }
    if (ReadToken(token) && IsToken(token, "noaccess")) ReadToken(token);
    if (error != 0) return;
  }
  record.clear();
  recordIsGlyph = false;
  charStringsRead = true;
  error = kT1End;
}

// ---- The end of the font ----

void T1_READER::FinishFont(FONT* font, bool stdVW, bool stdHW) {
  // SetDefaults(upm) below overwrites the win ascent, descent and fsType. The values read are
  // saved first and put back only when the program gave them.
  FONT_INFO& info = font->info;
  // The defaults for the font's em, keeping what the program said of the
  // ascent, descent and embedding.
  const uint16_t ascent = font->ttinfo.os2_us_win_ascent, descent = font->ttinfo.os2_us_win_descent;
  const int32_t fsType = font->ttinfo.os2_fs_type;
  font->ttinfo.SetDefaults(info.upm);
  if (sawFontBBox) {
    font->ttinfo.os2_us_win_ascent = ascent;
    font->ttinfo.os2_us_win_descent = descent;
  }
  if (sawFSType) font->ttinfo.os2_fs_type = fsType;
  StrAssign(&info.apple_name, info.font_name);
  info.UpdateStyle();
  // The year and creation time come from the current clock, not from the program.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  info.year = uint16_t(utc.tm_year + 1900);
  MacDateNow(font->ttinfo.head_creation);
  font->ttinfo.head_creation[1] = 0;

  PS_HINTING* masters = font->hinting_sets.masters;
  const int32_t n = std::max(masterCount, 1);
  // Each master's blue arrays are sorted, using the single count in info for all masters.
  for (int32_t m = 0; m < n; m++) {
    std::sort(masters[m].blue_values, masters[m].blue_values + info.blue_values_num);
    std::sort(masters[m].other_blues, masters[m].other_blues + info.other_blues_num);
    std::sort(masters[m].family_blues, masters[m].family_blues + info.family_blues_num);
    std::sort(masters[m].family_other_blues, masters[m].family_other_blues + info.family_other_blues_num);
  }
  // Sorts each master's snap list. When the standard stem was read, the first entry equal to it in
  // every master is removed and the standard is put in front: snap [80 88 96] with standard 88
  // gives [88 80 96], and with standard 70 gives [70 80 88 96]. With 12 entries and an absent
  // standard, the last entry is dropped to keep 12. The list is not sorted again, so the standard
  // stays first. Master 0's values then become the TT stem list.
  auto stems = [&](int32_t* (*field)(PS_HINTING&), int32_t PS_HINTING::*standard, int32_t* count, bool saw,
                   EXARRAY<TT_STEM>& out, const char* format) {
    if (*count > 0)
      for (int32_t m = 0; m < n; m++) std::sort(field(masters[m]), field(masters[m]) + *count);
    if (saw) {
      for (int32_t i = 0; i < *count; i++) {
        bool all = true;
        // An entry is removed only if it matches the standard in every master.
        for (int32_t m = 0; m < n && all; m++) all = field(masters[m])[i] == masters[m].*standard;
        if (all) {
          for (int32_t m = 0; m < n; m++) std::copy(field(masters[m]) + i + 1, field(masters[m]) + *count, field(masters[m]) + i);
          (*count)--;
          break;
        }
      }
      // The standard stem goes first; the room holds 12 stems in all.
      const int32_t kept = std::min(*count, kSnapCapacity - 1);
      for (int32_t m = 0; m < n; m++) {
        int32_t* list = field(masters[m]);
        std::copy_backward(list, list + kept, list + kept + 1);
        list[0] = masters[m].*standard;
      }
      *count = kept + 1;
    }
    out.count = 0;
    for (int32_t i = 0; i < *count; i++) {
      TT_STEM stem;
      stem.Init(field(masters[0])[i], 1000);
      std::snprintf(stem.name, sizeof stem.name, format, int(stem.width));
      out.Append(&stem, 1);
    }
  };
  stems(StemSnapH, &PS_HINTING::std_hstem, &info.stem_snap_h_num, stdHW, font->ttinfo.hstem_data, "Y: %d");
  stems(StemSnapV, &PS_HINTING::std_vstem, &info.stem_snap_v_num, stdVW, font->ttinfo.vstem_data, "X: %d");
}

// Turns seac records into two components and applies the FontMatrix ratio. byName is filled from
// the last glyph down, so with a repeated name the lowest index wins. With paraType, base and
// accent codes resolve as glyph indices; otherwise they go through StandardEncoding names. A seac
// whose part cannot be found is left without components.
void T1_READER::CompositePass(FONT* font) {
  ENCODING standard;
  standard.SetStandard();
  std::unordered_map<std::string, int32_t> byName;
  for (int32_t g = font->GlyphCount() - 1; g >= 0; g--) {
    const GLYPH* glyph = font->glyphs->data[g];
    if (glyph != nullptr && glyph->name != nullptr) byName[glyph->name] = g;
  }
  auto glyphOfCode = [&](int32_t code) -> int32_t {
    if (paraType) return code < font->GlyphCount() ? code : -1;
    const char* name = standard.GetName(code);
    if (name == nullptr) return -1;
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
  };
  const int32_t n = masterCount;
  for (int32_t g = 0; g < font->GlyphCount(); g++) {
    GLYPH* glyph = font->glyphs->data[g];
    if (glyph == nullptr) continue;
    const COMPOSITE* c = GetComposite(g);
    if (c != nullptr && c->seac) {
      const int32_t base = glyphOfCode(c->base);
      const int32_t accent = glyphOfCode(c->accent);
      if (base < 0 || accent < 0) continue;
      const COMPOSITE* b = GetComposite(base);
      const COMPOSITE* a = GetComposite(accent);
      // The parts of an accented glyph are plain glyphs: a seac naming
      // itself or another seac glyph would make components that refer to
      // each other without end.
      if ((b != nullptr && b->seac) || (a != nullptr && a->seac)) continue;
      if (!glyph->components) glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
      SEACDATA first;
      first.glyphIndex = base;
      SEACDATA second;
      second.glyphIndex = accent;
      for (int32_t m = 0; m < n; m++) {
        const int32_t sbxG = c->sbx[m], sbxB = b ? b->sbx[m] : 0, sbxA = a ? a->sbx[m] : 0;
        const int32_t adx = c->adx[m], ady = c->ady[m], asb = c->asb[m];
        // Plain seac places the accent at adx plus the glyph's sbx minus asb, so adx 200, sbx 30
        // and asb 10 give 220. In the paraType form the base moves by d, the glyph's sbx minus the
        // base's, plus -adx when adx is negative. The accent moves by d+adx+sbxB-sbxA: with sbx
        // 40, base 30, accent 5 and adx -20, d is 30 and the accent shift 35. The base's shift is
        // set only when d is non-zero.
        if (paraType) {
          int32_t d = sbxG - sbxB;
          if (adx < 0) d -= adx;
          if (d != 0) first.shift[m] = SHORTPOINT(d, 0);
          second.shift[m] = SHORTPOINT(d + adx + sbxB - sbxA, ady);
        } else {
          second.shift[m] = SHORTPOINT(adx + sbxG - asb, ady);
        }
      }
      glyph->components->Append(&first, 1);
      glyph->components->Append(&second, 1);
    }
    // Every glyph, composite or not, has its nodes and advance scaled in x for each master, so an
    // advance of 500 with ratio 1.2 becomes 600.
    if (matrixRatio != 1.0) {
      // A matrix that is wider than high: the glyph is scaled horizontally.
      for (int32_t m = 0; m < n; m++) {
        for (int32_t i = 0; i < glyph->nodeCount; i++) glyph->GetNode(i)->ScaleMasterXY(n, m, matrixRatio, 1.0);
        glyph->advance[m].x = int16_t(std::lround(glyph->advance[m].x * matrixRatio));
      }
    }
  }
}

// ---- Names only ----

bool T1_READER::ReadNames(char* buffer, int32_t size) {
  // Reads only far enough for the font name. The first token must start "%!PS-" in any case. The
  // scan stops at the first FontName or CIDFontName, or at Private, CharStrings, OtherSubrs or
  // FDArray with no name found. The name is copied truncated to size-1 chars plus a terminator, so
  // size 8 and "MySans-Bold" give "MySans-".
  Load(source);
  char token[kTokenSize];
  if (!ReadToken(token) || std::strlen(token) < 5 || !StrIEqual(std::string(token, 5).c_str(), "%!PS-", true))
    return false;
  std::string name;
  bool stop = false;
  while (!stop && Good()) {
    if (!ReadToken(token)) break;
    if (IsToken(token, "{")) {
      braceDepth++;
    } else if (IsToken(token, "}")) {
      if (braceDepth > 0) braceDepth--;
    } else if (braceDepth == 0 && token[0] != '%') {
      if (IsToken(token, "/FontInfo")) {
        SkipTo("begin");
      } else if (IsToken(token, "/FontName") || IsToken(token, "/CIDFontName")) {
        // The first char, normally the slash, is dropped.
        if (ReadToken(token) && token[0] != 0) name = token + 1;
        SkipTo("def");
        stop = true;
      } else if (IsToken(token, "/Private") || IsToken(token, "/CharStrings") || IsToken(token, "/OtherSubrs") ||
                 IsToken(token, "/FDArray")) {
        stop = true;
      }
    }
  }
  if (name.empty() || size <= 0) return false;
  const size_t n = std::min(name.size(), size_t(size) - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return true;
}
