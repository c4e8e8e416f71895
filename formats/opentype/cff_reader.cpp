// The CFF table into the font: header, INDEXes, Top DICT, Font DICTs and
// Private DICTs, charset, encoding, FDSelect and the glyph loop, then the
// accent components and the hinting values.
#include "formats/opentype/cff_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "model/base/arena.h"
#include "model/base/read_cursor.h"
#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

// Arena room reserved per glyph while the glyphs are read; only what is
// used becomes resident.
constexpr size_t kCffArenaBytesPerGlyph = 8192;

// Operator positions in the DICT operator table.
enum : int32_t {
  // Each enumerator's value is its position in the operator table that FindCFFOperator searches,
  // so the order here must match that table; reordering or inserting a name shifts every case that
  // compares against the names after it.
  kVersion = 0, kNotice, kCopyright, kFullName, kFamilyName, kWeight, kIsFixedPitch, kItalicAngle,
  kUnderlinePosition, kUnderlineThickness, kPaintType, kCharstringType, kFontMatrix, kUniqueID,
  kFontBBox, kStrokeWidth, kXUID, kCharset, kEncoding, kCharStrings, kPrivate, kSyntheticBase,
  kPostScript, kBaseFontName, kBaseFontBlend, kMultipleMaster, kBlendAxisTypes, kROS,
  kCIDFontVersion, kCIDFontRevision, kCIDFontType, kCIDCount, kUIDBase, kFDArray, kFDSelect,
  kFontName, kOp1039, kBlueValues, kOtherBlues, kFamilyBlues, kFamilyOtherBlues, kBlueScale,
  kBlueShift, kBlueFuzz, kStdHW, kStdVW, kStemSnapH, kStemSnapV, kForceBold, kForceBoldThreshold,
  kLenIV, kLanguageGroup, kExpansionFactor, kInitialRandomSeed, kSubrs, kDefaultWidthX,
  kNominalWidthX,
};

// Checks an operator's operand count: 0 when depth equals k, kCffErrStackFull when there are extra
// operands, kCffErrStackEmpty when there are too few. For example, a FontMatrix with 5 operands
// answers kCffErrStackEmpty, which Read reports with the too-few reason.
int32_t Exactly(int32_t depth, int32_t k) {
  if (depth > k) return kCffErrStackFull;
  if (depth < k) return kCffErrStackEmpty;
  return 0;
}

// Moves the cursor's stream to table position at (past the end: overrun).
void SeekTo(BYTESTREAM& s, int64_t at) {
  // Rewinds and skips forward, so every seek is absolute from the table start. The clamp turns a
  // negative offset into position 0 and keeps huge offsets within int32.
  s.Rewind();
  s.ReadBytes(nullptr, int32_t(std::clamp<int64_t>(at, 0, INT32_MAX)));
}

// Reads a big-endian 16-bit value, for example bytes 0x01 0x2C give 300. The high byte is read in
// its own statement because the two operands of | are unsequenced, and reading both inside one
// expression would leave the byte order undefined.
int32_t ReadU16(BYTESTREAM& s) {
  const int32_t hi = s.ReadByte();
  return (hi << 8) | s.ReadByte();
}

}  // namespace

// The stack is zeroed so reads of unused operands see 0. standard_ holds the Standard encoding,
// which ResolveAccents uses to turn accent codes into glyph names.
CFF_READER::CFF_READER() : standard_(std::make_unique<ENCODING>()) {
  std::memset(stack, 0, sizeof stack);
  standard_->SetStandard();
}

// Frees the copies of the String INDEX that Read made with CopyString.
CFF_READER::~CFF_READER() {
  for (char*& s : strings_) StrFree(&s);
}

// The table-relative position is shifted by tableOffset_ so the error names the byte in the file;
// a negative position is counted as 0. It answers code so callers can write return Fail(...).
int32_t CFF_READER::Fail(int32_t code, uint32_t reason, int64_t at, int32_t item) {
  error_.Set(kReadErrorBadData, kReadPartTable, int32_t(kTag), tableOffset_ + std::max<int64_t>(at, 0), item, reason);
  return code;
}

// When the byte source points into the table, the position is the source's offset in the table
// plus its read position, capped at its end. For example, a Private DICT at offset 500 read up to
// position 7 gives 507. Otherwise the bare read position is answered.
int64_t CFF_READER::SourcePosition() const {
  if (table_ != nullptr && source_.data >= table_ && source_.data <= table_ + tableLength_)
    return int64_t(source_.data - table_) + std::min(source_.pos, source_.end);
  return source_.pos;
}

// Read also uses this mapping for DICT faults; any code not listed falls back to the glyph-end
// reason.
uint32_t CFF_READER::GlyphReason(int32_t code) {
  switch (code) {
    case kCffErrStackFull: return kCffReasonGlyphStack;
    case kCffErrStackEmpty: return kCffReasonGlyphOperands;
    case kCffErrDivide: return kCffReasonGlyphDivide;
    case kCffErrSqrt: return kCffReasonGlyphSqrt;
    case kCffErrRoll: return kCffReasonGlyphRoll;
    case kCffErrBlend: return kCffReasonGlyphBlend;
    case kCffErrSubr: return kCffReasonGlyphSubr;
    case kCffErrRealEnd: return kCffReasonRealEnd;
    case kCffErrDictFull: return kCffReasonDictFull;
    default: return kCffReasonGlyphEnd;
  }
}

// Appends the operands to a delta-coded list of every master, up to limit.
static void AppendDelta(FONT* font, const CFF_READER& r, int32_t* (*list)(PS_HINTING&), int32_t* num,
                        int32_t limit) {
  // The new values start at the list's current count, so a repeated operator, or a later Private
  // DICT sharing the same count in info, appends after what is already stored. The delta chain
  // restarts at the first operand: the operands -15 0 485 15 store -15, -15, 470, 485.
  const int32_t start = *num;
  for (int32_t m = 0; m < CFF_READER::kMasters; ++m) {
    int32_t* values = list(font->hinting_sets.masters[m]);
    int64_t previous = 0;
    for (int32_t i = 0; i < r.depth; ++i) {
      const int64_t v = i == 0 ? r.stack[i].master[m] : previous + r.stack[i].master[m];
      // The sum wraps to 32 bits, and the next delta builds on the wrapped value.
      const int32_t stored = int32_t(uint32_t(uint64_t(v)));
      // Values past limit are not stored, but they still feed the running sum.
      if (start + i < limit) values[start + i] = stored;
      previous = stored;
    }
  }
  *num = std::min(limit, start + r.depth);
}

// The operands are the master count, then one design coordinate per axis, then three more, so
// there are depth - 4 axes, capped at 4. For example, depth 6 gives 2 axes, which need exactly 4
// masters.
int32_t CFF_READER::SetMultipleMaster() {
  if (depth < 5) return kCffErrMultipleMaster;
  const int32_t masters = stack[0].value;
  const int32_t axes = std::min(depth - 4, 4);
  // The masters fill the corners of the design space: 2 to the power of
  // the axes, at most 16.
  if (masters < 1 || masters > kMasters || masters != (1 << axes))
    return Fail(kCffErrAxes, kCffReasonMasters, SourcePosition());
  MM_DESIGN_SPACE* space = font_->design_space;
  // The design space must already hold the same number of axes, as set by ReadFvar before Read.
  // This return records no fault here; Read records it with the axes reason.
  if (space == nullptr || axes != space->axis_count) return kCffErrAxes;
  masterCount = masters;
  space->master_count = masters;
  font_->info.weight_vector = WEIGHTVECTOR(masters);
  // Master i sits at bit k of i on axis k.
  for (int32_t i = 0; i < masters; ++i)
    for (int32_t k = 0; k < 4; ++k) space->masters[i].coordinates[k] = k < axes ? double((i >> k) & 1) : 0;
  // An axis without a map of its own gets the default map from design 0 to weight 0 and from
  // design 1000 to weight 1.
  for (int32_t a = 0; a < axes; ++a)
    if (space->map_size[a] < 2) {
      space->map_size[a] = 2;
      space->design_map[a][0] = {0.0, 0.0};
      space->design_map[a][1] = {1000.0, 1.0};
    }
  double design[4] = {0, 0, 0, 0};
  // The design coordinates are stack[1] to stack[axes], taken as reals, and DesignToWeights turns
  // them into the font's weight vector.
  for (int32_t a = 0; a < axes; ++a) design[a] = stack[1 + a].real;
  space->DesignToWeights(design, font_->info.weight_vector);
  return 0;
}

// Runs after the Top DICT, when masterCount is final. A single master is named "Untitled"; with
// several masters, each gets a generated name and a number counted from 1.
void CFF_READER::NameMasters() {
  MM_DESIGN_SPACE* space = font_->design_space;
  if (masterCount == 1) {
    std::snprintf(space->masters[0].name, sizeof space->masters[0].name, "Untitled");
    return;
  }
  for (int32_t i = 0; i < masterCount; ++i) {
    space->MakeMasterName(i);
    space->masters[i].number = i + 1;
  }
}

int32_t CFF_READER::ReadFvar(std::span<const uint8_t> fvar, FONT* font, int64_t tableOffset) {
  if (font == nullptr) return kCffErrNoFont;
  constexpr uint32_t kFvar = 0x66766172u;
  BYTESTREAM s;
  s.OpenRead(fvar.data(), int32_t(std::min<size_t>(fvar.size(), INT32_MAX)));
  READ_CURSOR cursor(s, kReadPartTable, int32_t(kFvar), tableOffset);
  auto fault = [&]() {
    error_ = cursor.Error();
    return kCffErrStructure;
  };
  // Header fields are taken in order: 4 bytes skipped, the axes offset, 2 skipped, the axis count,
  // 2 skipped, then the instance count and instance size. Only these four values are used.
  s.ReadBytes(nullptr, 4);
  const int32_t axesAt = ReadU16(s);
  s.ReadBytes(nullptr, 2);
  const int32_t axisCount = ReadU16(s);
  s.ReadBytes(nullptr, 2);
  const int32_t instanceCountAt = cursor.Mark();
  const int32_t instanceCount = ReadU16(s);
  const int32_t instanceSize = ReadU16(s);
  if (!cursor.Check(kCffReasonPast, 0)) return fault();
  const int32_t axes = std::min(axisCount, 4);
  SeekTo(s, axesAt);
  // Each kept axis record is 20 bytes and must lie inside the table before any axis is read.
  if (!cursor.CheckCount(kCffReasonPast, axesAt, axes, 20)) return fault();
  // Instances hold at least their name id, flags and coordinates.
  const int64_t instancesAt = int64_t(axesAt) + int64_t(axisCount) * 20;
  // Each instance needs 4 bytes plus 4 per kept axis: with 2 axes, at least 12 bytes. All
  // instances must end inside the table.
  if (instanceCount > 0 &&
      (instanceSize < 4 + 4 * axes || instancesAt + int64_t(instanceCount) * instanceSize > s.GetSize()))
  {
    error_.Set(kReadErrorBadData, kReadPartTable, int32_t(kFvar), tableOffset + instanceCountAt, -1, kCffReasonPast);
    return kCffErrStructure;
  }
  MM_DESIGN_SPACE* space = font->design_space;
  // Earlier axes and instances are replaced, never merged.
  space->DeleteAxes();
  space->axis_count = axes;
  for (int32_t a = 0; a < axes; ++a) {
    space->axes[a] = new MM_AXIS("");
    // Each 20-byte axis record is walked as 4 skipped bytes, the minimum, 4 skipped bytes, the
    // maximum, and 4 skipped bytes.
    s.ReadBytes(nullptr, 4);
    const int32_t minimum = int32_t(uint32_t(ReadU16(s)) << 16 | uint32_t(ReadU16(s))) >> 16;
    s.ReadBytes(nullptr, 4);
    const int32_t maximum = int32_t(uint32_t(ReadU16(s)) << 16 | uint32_t(ReadU16(s))) >> 16;
    s.ReadBytes(nullptr, 4);
    // The axis maps its minimum to weight 0 and its maximum to weight 1.
    space->map_size[a] = 2;
    space->design_map[a][0] = {double(minimum), 0.0};
    space->design_map[a][1] = {double(maximum), 1.0};
  }
  font->instances.RemoveAll();
  for (int32_t i = 0; i < instanceCount; ++i) {
    // The +4 skips the instance's name id and flags, which comes before its coordinates.
    SeekTo(s, instancesAt + int64_t(instanceSize) * i + 4);
    PRIMARY_INSTANCE instance{};
    for (int32_t a = 0; a < axes; ++a)
      instance.coordinates[a] = double(int32_t(uint32_t(ReadU16(s)) << 16 | uint32_t(ReadU16(s))) >> 16);
    WEIGHTVECTOR weights(space->master_count);
    space->DesignToWeights(instance.coordinates, weights);
    space->MakeInstanceName(instance.name, sizeof instance.name, nullptr, weights, " ");
    font->instances.Append(&instance, 1);
  }
  return 0;
}

int32_t CFF_READER::ReadMMFX(std::span<const uint8_t> /*mmfx*/, FONT* font) {
  return font == nullptr ? kCffErrNoFont : 0;
}

// Reads operators until NextDictOperator answers a negative code. Read treats kCffErrEnd as the
// normal end and any other code as a fault.
int32_t CFF_READER::ReadTopDict(const uint8_t* bytes, int32_t length) {
  SetSource(bytes, 0, length);
  FONT_INFO& info = font_->info;
  for (;;) {
    const int32_t code = NextDictOperator();
    if (code < 0) return code;
    // Single-operand operators use the last operand; an empty stack reads as 0.
    const int32_t top = depth > 0 ? stack[depth - 1].value : 0;
    const double topReal = depth > 0 ? stack[depth - 1].real : 0;
    int32_t r = 0;
    const int32_t pos = FindCFFOperator(code);
    char** text = nullptr;
    switch (pos) {
      case kVersion: text = &info.version; break;
      case kNotice: text = &info.copyright; break;
      case kCopyright: text = &info.notice; break;
      case kFullName: text = &info.full_name; break;
      case kFamilyName: text = &info.family_name; break;
      case kWeight: text = &info.weight; break;
      default: break;
    }
    if (text != nullptr) {
      // String operators take exactly one SID operand, which is resolved through GetSIDString and
      // copied with StrAssign.
      if ((r = Exactly(depth, 1)) == 0) StrAssign(text, GetSIDString(top));
    } else {
      switch (pos) {
        case kIsFixedPitch:
        case kItalicAngle:
        case kUnderlinePosition:
        case kUnderlineThickness:
        case kUniqueID:
          // These operators only need at least one operand and use the last one, so extra operands
          // are accepted, unlike the Exactly cases.
          if (depth < 1) {
            r = kCffErrStackEmpty;
          } else if (pos == kIsFixedPitch) {
            info.is_fixed_pitch = top;
          } else if (pos == kItalicAngle) {
            info.italic_angle = topReal;
          } else if (pos == kUnderlinePosition) {
            info.underline_position = int16_t(top);
          } else if (pos == kUnderlineThickness) {
            info.underline_thickness = int16_t(top);
          } else {
            info.unique_id = top;
          }
          break;
        case kFontMatrix:
          // The six reals are copied into every master's hinting set, not only the first
          // masterCount.
          if ((r = Exactly(depth, 6)) == 0)
            for (PS_HINTING& h : font_->hinting_sets.masters)
              for (int32_t k = 0; k < 6; ++k) h.font_matrix[k] = stack[k].real;
          break;
        case kFontBBox:
          // Each master's box comes from that master's operand values, truncated to 16 bits.
          if ((r = Exactly(depth, 4)) == 0)
            for (int32_t m = 0; m < kMasters; ++m) {
              SHORTRECT& b = font_->hinting_sets.masters[m].bbox;
              b.left = int16_t(stack[0].master[m]);
              b.top = int16_t(stack[1].master[m]);
              b.right = int16_t(stack[2].master[m]);
              b.bottom = int16_t(stack[3].master[m]);
            }
          break;
        case kXUID:
          // The model holds 20 numbers; more are dropped.
          info.xuid_num = uint16_t(std::min(depth, 20));
          for (int32_t k = 0; k < info.xuid_num; ++k) info.xuid[k] = stack[k].value;
          break;
        case kCharset:
        case kEncoding:
        case kCharStrings:
        case kFDArray:
        case kFDSelect:
          // The offsets are only recorded here; they are checked when Read seeks to them.
          if ((r = Exactly(depth, 1)) == 0) {
            int32_t* target = pos == kCharset ? &charsetOffset_
                              : pos == kEncoding ? &encodingOffset_
                              : pos == kCharStrings ? &charStringsOffset_
                              : pos == kFDArray ? &fdArrayOffset_ : &fdSelectOffset_;
            *target = top;
          }
          break;
        case kPrivate:
          if ((r = Exactly(depth, 2)) == 0) {
            // A repeated Private replaces the earlier one. In a font with an FDArray, Read clears
            // this entry and takes the Private DICTs of the Font DICTs instead.
            privates.assign(1, PRIVATE());
            privates[0].size = stack[0].value;
            privates[0].offset = stack[1].value;
          }
          break;
        case kPostScript:
          // PostScript and lenIV are only checked for their operand count; their values are not
          // kept.
          r = Exactly(depth, 1);
          break;
        case kMultipleMaster:
          r = SetMultipleMaster();
          break;
        // Axis names come from SIDs and are copied up to 31 characters; an unknown SID gives an
        // empty name. Only axes the design space holds are named.
        case kBlendAxisTypes: {
          MM_DESIGN_SPACE* space = font_->design_space;
          for (int32_t i = 0; i < depth && i < space->axis_count; ++i)
            if (space->axes[i] != nullptr) {
              const char* name = GetSIDString(stack[i].value);
              std::snprintf(space->axes[i]->name, sizeof space->axes[i]->name, "%.31s", name ? name : "");
            }
          break;
        }
        case kROS:
          // ROS marks the font as CID-keyed: charset entries then name glyphs as cidN, and
          // ReadEncoding does nothing.
          cid_ = true;
          break;
        default:
          break;
      }
    }
    if (r < 0) return r;
  }
}

// Read has already checked that offset and size lie inside the table. The dictionary is decoded
// from the table bytes at that offset.
int32_t CFF_READER::ReadPrivateDict(int32_t index) {
  PRIVATE& p = privates[size_t(index)];
  SetSource(table_ + p.offset, 0, p.size);
  FONT_INFO& info = font_->info;
  for (;;) {
    const int32_t code = NextDictOperator();
    if (code < 0) return code;
    int32_t r = 0;
    switch (FindCFFOperator(code)) {
      case kBlueValues:
        // The list caps are 14, 10, 14, 10, 12 and 12 values. Because the counts live in info and
        // are shared, the Private DICTs of several Font DICTs add to the same lists.
        AppendDelta(font_, *this, [](PS_HINTING& h) { return h.blue_values; }, &info.blue_values_num, 14);
        break;
      case kOtherBlues:
        AppendDelta(font_, *this, [](PS_HINTING& h) { return h.other_blues; }, &info.other_blues_num, 10);
        break;
      case kFamilyBlues:
        AppendDelta(font_, *this, [](PS_HINTING& h) { return h.family_blues; }, &info.family_blues_num, 14);
        break;
      case kFamilyOtherBlues:
        AppendDelta(font_, *this, [](PS_HINTING& h) { return h.family_other_blues; },
                    &info.family_other_blues_num, 10);
        break;
      case kStemSnapH:
        AppendDelta(font_, *this, [](PS_HINTING& h) { return h.stem_snap_h; }, &info.stem_snap_h_num, 12);
        break;
      case kStemSnapV:
        AppendDelta(font_, *this, [](PS_HINTING& h) { return h.stem_snap_v; }, &info.stem_snap_v_num, 12);
        break;
      case kBlueScale:
        // A zero BlueScale is ignored, so the earlier value stays.
        if ((r = Exactly(depth, 1)) == 0 && stack[0].real != 0)
          for (PS_HINTING& h : font_->hinting_sets.masters) h.blue_scale = stack[0].real;
        break;
      case kBlueShift:
      case kBlueFuzz:
      case kStdHW:
      case kStdVW:
      case kForceBold: {
        // These operators store each master's own integer value.
        if ((r = Exactly(depth, 1)) != 0) break;
        const int32_t pos = FindCFFOperator(code);
        for (int32_t m = 0; m < kMasters; ++m) {
          PS_HINTING& h = font_->hinting_sets.masters[m];
          const int32_t v = stack[0].master[m];
          if (pos == kBlueShift) h.blue_shift = v;
          if (pos == kBlueFuzz) h.blue_fuzz = v;
          // The standard stems are also kept here, with a seen flag, so FinishHinting can put them
          // first in the stem snap lists.
          if (pos == kStdHW) h.std_hstem = stdHW_[m] = v;
          if (pos == kStdVW) h.std_vstem = stdVW_[m] = v;
          if (pos == kForceBold) h.force_bold = v;
        }
        if (pos == kStdHW) sawStdHW_ = true;
        if (pos == kStdVW) sawStdVW_ = true;
        break;
      }
      case kForceBoldThreshold:
        if ((r = Exactly(depth, 1)) == 0) font_->hinting_sets.force_bold_threshold = stack[0].real;
        break;
      case kLenIV:
        r = Exactly(depth, 1);
        break;
      case kSubrs:
        if ((r = Exactly(depth, 1)) == 0) {
          // The Subrs operand is relative to the start of this Private DICT: a Private DICT at
          // 1000 with operand 50 gives table offset 1050.
          const int64_t at = int64_t(p.offset) + stack[0].value;
          // Outside the table the subroutines are refused below.
          p.subrsOffset = at > 0 && at < tableLength_ ? int32_t(at) : -1;
        }
        break;
      case kDefaultWidthX:
      case kNominalWidthX:
        if ((r = Exactly(depth, 1)) == 0) {
          // The widths are stored per Private DICT, so each Font DICT keeps its own default and
          // nominal width.
          int32_t* target = FindCFFOperator(code) == kDefaultWidthX ? p.defaultWidthX : p.nominalWidthX;
          for (int32_t m = 0; m < kMasters; ++m) target[m] = stack[0].master[m];
        }
        break;
      default:
        break;
    }
    if (r < 0) return r;
  }
}

// Fills fdIndex_, which holds one Font DICT number per glyph. Formats other than 0 and 3 leave
// every glyph at 0, the value Read preset.
int32_t CFF_READER::ReadFdSelect(int32_t n) {
  BYTESTREAM s;
  s.OpenRead(table_, tableLength_);
  READ_CURSOR cursor(s, kReadPartTable, int32_t(kTag), tableOffset_);
  SeekTo(s, fdSelectOffset_);
  const int32_t formatAt = cursor.Mark();
  const int32_t format = s.ReadByte();
  if (!cursor.Check(kCffReasonPast, formatAt)) return Fail(kCffErrStructure, kCffReasonPast, fdSelectOffset_);
  const int32_t fds = int32_t(privates.size());
  // Format 0 has one byte per glyph, and the length check for all of them is done before the loop.
  if (format == 0) {
    if (!cursor.CheckCount(kCffReasonPast, formatAt, n, 1)) return Fail(kCffErrStructure, kCffReasonPast, formatAt);
    for (int32_t g = 0; g < n; ++g) {
      const int32_t at = cursor.Mark();
      const int32_t fd = s.ReadByte();
      // Every FD number must name a Private DICT found in the FDArray.
      if (fd >= fds) return Fail(kCffErrStructure, kCffReasonOutside, at, g);
      fdIndex_[size_t(g)] = uint8_t(fd);
    }
  } else if (format == 3) {
    // Format 3 has a range count, the first glyph, then per range an FD byte and the next range's
    // first glyph (the last one ends the final range). For example, 0, (FD 0, 10), (FD 1, 25)
    // gives glyphs 0–9 FD 0 and glyphs 10–24 FD 1.
    const int32_t countAt = cursor.Mark();
    const int32_t ranges = ReadU16(s);
    if (!cursor.CheckCount(kCffReasonPast, countAt, int64_t(ranges) * 3 + 2, 1))
      return Fail(kCffErrStructure, kCffReasonPast, countAt);
    int32_t first = ReadU16(s);
    for (int32_t k = 0; k < ranges; ++k) {
      const int32_t at = cursor.Mark();
      const int32_t fd = s.ReadByte();
      const int32_t next = ReadU16(s);
      // Ranges rise; glyphs past the last glyph are not held.
      if (next < first) return Fail(kCffErrStructure, kCffReasonOutside, at);
      if (fd >= fds) return Fail(kCffErrStructure, kCffReasonOutside, at);
      for (int32_t g = first; g < next && g < n; ++g) fdIndex_[size_t(g)] = uint8_t(fd);
      first = next;
    }
  }
  return 0;
}

int32_t CFF_READER::ReadCharset(int32_t n) {
  // Glyph 0 always keeps entry 0. charsetGlyphs_ counts the glyphs that have an entry, and CID
  // naming uses it.
  charset_.assign(size_t(n), 0);
  charsetGlyphs_ = n;
  // Offsets 0 to 2 select a predefined charset, cut to the glyph count.
  if (charsetOffset_ >= 0 && charsetOffset_ <= 2) {
    int32_t count = 0;
    const uint16_t* sids = CffPredefinedCharset(charsetOffset_, &count);
    count = std::min(count, n);
    for (int32_t g = 0; g < count; ++g) charset_[size_t(g)] = sids[g];
    charsetGlyphs_ = count;
    return 0;
  }
  BYTESTREAM s;
  s.OpenRead(table_, tableLength_);
  READ_CURSOR cursor(s, kReadPartTable, int32_t(kTag), tableOffset_);
  SeekTo(s, charsetOffset_);
  const int32_t format = s.ReadByte();
  if (s.IsOverrun()) return Fail(kCffErrStructure, kCffReasonOutside, charsetOffset_);
  if (format == 0) {
    // Format 0 stores one 16-bit value for each glyph after glyph 0.
    if (!cursor.CheckCount(kCffReasonPast, cursor.Mark(), int64_t(n) - 1, 2))
      return Fail(kCffErrStructure, kCffReasonPast, cursor.Mark());
    for (int32_t g = 1; g < n; ++g) charset_[size_t(g)] = uint16_t(ReadU16(s));
  } else if (format == 1 || format == 2) {
    // Formats 1 and 2 are ranges of a first value and a count of further values (one byte in
    // format 1, two bytes in format 2). First 100 with 2 left gives the next three glyphs 100,
    // 101, 102. Other formats leave every entry 0.
    for (int32_t g = 1; g < n;) {
      const int32_t at = cursor.Mark();
      const int32_t first = ReadU16(s);
      const int32_t left = format == 1 ? s.ReadByte() : ReadU16(s);
      if (s.IsOverrun()) return Fail(kCffErrStructure, kCffReasonPast, at);
      // A range running past the last glyph stops there.
      for (int32_t k = 0; k <= left && g < n; ++k, ++g) charset_[size_t(g)] = uint16_t(first + k);
    }
  }
  return 0;
}

int32_t CFF_READER::ReadEncoding(int32_t n) {
  // CID-keyed fonts have no encoding. Offsets 0 and 1 both select the same encoding through
  // SelectEncoding.
  if (cid_) return 0;
  if (encodingOffset_ == 0 || encodingOffset_ == 1) {
    font_->SelectEncoding(1);
    return 0;
  }
  BYTESTREAM s;
  s.OpenRead(table_, tableLength_);
  SeekTo(s, encodingOffset_);
  const int32_t format = s.ReadByte();
  const int32_t count = s.ReadByte();
  if (s.IsOverrun()) return Fail(kCffErrStructure, kCffReasonOutside, encodingOffset_);
  if (font_->encoding == nullptr) font_->encoding = new ENCODING();
  ENCODING* encoding = font_->encoding;
  encoding->Reset();
  // A glyph's name is the string of its charset SID, so ReadCharset must run first.
  auto name = [&](int32_t glyph) { return GetSIDString(charset_[size_t(glyph)]); };
  // The low 7 bits give the format; the high bit means supplements follow.
  if ((format & 0x7F) == 0) {
    // In format 0, code k encodes glyph k + 1.
    for (int32_t k = 0; k < count; ++k) {
      const int32_t code = s.ReadByte();
      if (s.IsOverrun()) return Fail(kCffErrStructure, kCffReasonPast, s.GetLength());
      // Only glyphs of the font are encoded.
      if (k + 1 < n && name(k + 1) != nullptr) encoding->SetName(code, name(k + 1));
    }
  } else if ((format & 0x7F) == 1) {
    // In format 1, each range gives consecutive codes to consecutive glyphs starting at glyph 1.
    // For example, first 65 with 2 left encodes glyphs 1–3 as 65–67. held stops ranges after 256
    // codes.
    int32_t glyph = 1, held = 0;
    for (int32_t k = 0; k < count && held < 256; ++k) {
      const int32_t first = s.ReadByte();
      const int32_t left = s.ReadByte();
      if (s.IsOverrun()) return Fail(kCffErrStructure, kCffReasonPast, s.GetLength());
      for (int32_t c = 0; c <= left; ++c, ++glyph, ++held) {
        const int32_t code = first + c;
        if (code < 256 && glyph < n && name(glyph) != nullptr) encoding->SetName(code, name(glyph));
      }
    }
  }
  if (format & 0x80) {
    // Supplements name a code directly by SID. They are read after the main data and can override
    // an earlier code.
    const int32_t supplements = s.ReadByte();
    for (int32_t k = 0; k < supplements; ++k) {
      const int32_t code = s.ReadByte();
      const int32_t sid = ReadU16(s);
      if (s.IsOverrun()) return Fail(kCffErrStructure, kCffReasonPast, s.GetLength());
      if (sid != 0 && GetSIDString(sid) != nullptr) encoding->SetName(code, GetSIDString(sid));
    }
  }
  // Unencoded glyphs are then added by FillUnencoded, and encoding_id 0 marks the encoding as
  // built here.
  encoding->FillUnencoded();
  font_->encoding_id = 0;
  return 0;
}

// Accent components arrive with a Standard-encoding code in glyphIndex. Each code is replaced by
// the font's glyph of that name, and the component is removed when the code has no standard name
// or the font has no such glyph. The walk goes backward so Delete does not shift entries not yet
// visited.
void CFF_READER::ResolveAccents() {
  EXARRAY<GLYPH*>* glyphs = font_->glyphs;
  for (int32_t g = 0; g < glyphs->count; ++g) {
    GLYPH* glyph = glyphs->data[g];
    if (glyph == nullptr || glyph->components == nullptr) continue;
    EXARRAY<SEACDATA>& parts = *glyph->components;
    for (int32_t k = parts.count - 1; k >= 0; --k) {
      const int32_t code = parts.data[k].glyphIndex;
      const char* name = code >= 0 && code < 256 ? standard_->GetName(code) : nullptr;
      int32_t index = -1;
      if (name == nullptr || !font_->FindGlyph(name, &index) || index < 0)
        parts.Delete(k, 1, false);
      else
        parts.data[k].glyphIndex = index;
    }
  }
}

void CFF_READER::FinishHinting() {
  FONT_INFO& info = font_->info;
  const int32_t masters = masterCount;
  PS_HINTING* h = font_->hinting_sets.masters;
  for (int32_t m = 0; m < masters; ++m) {
    // Each master's lists are sorted on their own. Family lists are sorted but not merged.
    std::sort(h[m].family_blues, h[m].family_blues + info.family_blues_num);
    std::sort(h[m].family_other_blues, h[m].family_other_blues + info.family_other_blues_num);
    std::sort(h[m].blue_values, h[m].blue_values + info.blue_values_num);
    std::sort(h[m].other_blues, h[m].other_blues + info.other_blues_num);
  }
  // Zones: a zone equal to the current one goes; one starting where the
  // current one ends extends it; any other becomes the current zone.
  auto merge = [&](int32_t* (*list)(PS_HINTING&), int32_t* num) {
    // For example, zones -15,0 0,10 480,500 480,500: (0,10) starts where (-15,0) ends and extends
    // it to (-15,10); (480,500) becomes the next zone; the repeat is dropped, leaving 4 values. A
    // lone last value is dropped. Both "same" and "touching" must hold for every master.
    if (*num <= 2) return;
    int32_t current = 0;
    for (int32_t z = 2; z + 1 < *num; z += 2) {
      bool same = true, touching = true;
      for (int32_t m = 0; m < masters; ++m) {
        const int32_t* v = list(h[m]);
        same = same && v[z] == v[current] && v[z + 1] == v[current + 1];
        touching = touching && v[z] == v[current + 1];
      }
      if (same) continue;
      for (int32_t m = 0; m < masters; ++m) {
        int32_t* v = list(h[m]);
        if (touching) {
          v[current + 1] = v[z + 1];
        } else {
          v[current + 2] = v[z];
          v[current + 3] = v[z + 1];
        }
      }
      if (!touching) current += 2;
    }
    *num = current + 2;
  };
  merge([](PS_HINTING& p) { return p.blue_values; }, &info.blue_values_num);
  merge([](PS_HINTING& p) { return p.other_blues; }, &info.other_blues_num);
  // The TrueType alignment zones follow the merged blue values.
  font_->LabelZones();

  // Stem snaps: sorted, repeats dropped, the standard stem first.
  auto snaps = [&](int32_t* (*list)(PS_HINTING&), int32_t* num, bool sawStd, const int32_t* std) {
    // For example, with snaps 80 70 80 and a standard stem of 80, sorting and dropping repeats
    // give 70 80, the 80 is removed, and it comes back first: 80 70. The list holds 12 values, so
    // at most 11 are kept behind the standard stem.
    if (*num > 0) {
      for (int32_t m = 0; m < masters; ++m) std::sort(list(h[m]), list(h[m]) + *num);
      if (*num > 1) {
        int32_t kept = 1;
        for (int32_t k = 1; k < *num; ++k) {
          bool equal = true;
          for (int32_t m = 0; m < masters; ++m) equal = equal && list(h[m])[k] == list(h[m])[kept - 1];
          if (equal) continue;
          for (int32_t m = 0; m < masters; ++m) list(h[m])[kept] = list(h[m])[k];
          ++kept;
        }
        *num = kept;
      }
      if (!sawStd) return;
      for (int32_t k = 0; k < *num; ++k) {
        bool equal = true;
        for (int32_t m = 0; m < masters; ++m) equal = equal && list(h[m])[k] == std[m];
        if (!equal) continue;
        for (int32_t m = 0; m < masters; ++m) std::copy(list(h[m]) + k + 1, list(h[m]) + *num, list(h[m]) + k);
        --*num;
        break;
      }
      // A full list loses its last entry to the standard stem.
      const int32_t kept = std::min(*num, 11);
      for (int32_t m = 0; m < masters; ++m) {
        int32_t* v = list(h[m]);
        std::copy_backward(v, v + kept, v + kept + 1);
        v[0] = std[m];
      }
      *num = kept + 1;
    } else if (sawStd) {
      for (int32_t m = 0; m < masters; ++m) list(h[m])[0] = std[m];
      *num = 1;
    }
  };
  snaps([](PS_HINTING& p) { return p.stem_snap_h; }, &info.stem_snap_h_num, sawStdHW_, stdHW_);
  snaps([](PS_HINTING& p) { return p.stem_snap_v; }, &info.stem_snap_v_num, sawStdVW_, stdVW_);

  // TrueType stems from the first master's snap widths.
  auto stems = [&](const int32_t* widths, int32_t num, EXARRAY<TT_STEM>& out, const char* format) {
    // Each stem is named from its width with the given format, for example "y: 80".
    for (int32_t k = 0; k < num; ++k) {
      TT_STEM stem;
      stem.Init(widths[k], 1000);
      std::snprintf(stem.name, sizeof stem.name, format, widths[k]);
      *out.At(k) = stem;
    }
  };
  stems(h[0].stem_snap_h, info.stem_snap_h_num, font_->ttinfo.hstem_data, "y: %d");
  stems(h[0].stem_snap_v, info.stem_snap_v_num, font_->ttinfo.vstem_data, "X: %d");
}

int32_t CFF_READER::Read(std::span<const uint8_t> table, FONT* font, CFF_PROGRESS progress, int64_t tableOffset) {
  // tableOffset_ is set first so even the missing-font fault reports a file position.
  tableOffset_ = tableOffset;
  if (font == nullptr) return Fail(kCffErrNoFont, kCffReasonOutside, 0);
  font_ = font;
  table_ = table.data();
  tableLength_ = int32_t(std::min<size_t>(table.size(), INT32_MAX));
  // Base 16 MiB plus 64 per table byte: a 100000-byte table allows 23177216 bytes of subroutine
  // execution.
  subrBudget_ = kSubrBudgetBase + kSubrBudgetPerByte * tableLength_;

  BYTESTREAM s;
  s.OpenRead(table_, tableLength_);
  READ_CURSOR cursor(s, kReadPartTable, int32_t(kTag), tableOffset_);
  auto cursorFault = [&]() {
    error_ = cursor.Error();
    return kCffErrStructure;
  };

  // Header.
  s.ReadBytes(nullptr, 2);
  const int32_t headerSize = s.ReadByte();
  s.ReadByte();
  if (!cursor.Check(kCffReasonPast, 0)) return cursorFault();
  // The Name INDEX starts at the header size. A header size past the table is reported at byte 2,
  // where that size is stored.
  SeekTo(s, headerSize);
  if (!cursor.Check(kCffReasonOutside, 2)) return cursorFault();

  const int32_t nameAt = cursor.Mark();
  // The INDEXes are read one after another from the cursor in table order: Name, Top DICT, String,
  // Global Subrs. Their order must not change.
  if (names_.Read(cursor) < 0) return cursorFault();
  if (names_.count == 0) return Fail(kCffErrEmptyName, kCffReasonEmptyName, nameAt);
  names_.CopyString(0, &font->info.font_name);

  const int32_t topAt = cursor.Mark();
  if (topDicts_.Read(cursor) < 0) return cursorFault();
  // Only the first font of the set is read, and its Top DICT must not be empty.
  if (topDicts_.count == 0 || topDicts_.GetLength(0) == 0) return Fail(kCffErrEmptyTop, kCffReasonEmptyTop, topAt);
  if (stringIndex_.Read(cursor) < 0 || globalSubrs.Read(cursor) < 0) return cursorFault();
  globalBias = GetSubrBias(globalSubrs.count);
  // The strings are copied once so GetSIDString can hand out pointers; the destructor frees them.
  strings_.assign(size_t(stringIndex_.count), nullptr);
  for (int32_t i = 0; i < stringIndex_.count; ++i) stringIndex_.CopyString(i, &strings_[size_t(i)]);

  // masterCount starts at 1 before the Top DICT, and the MultipleMaster operator may raise it.
  masterCount = 1;
  int32_t r = ReadTopDict(topDicts_.Object(0), topDicts_.GetLength(0));
  // kCffErrEnd is the normal end of the DICT; any other code is a fault and is mapped to its
  // reason.
  if (r != kCffErrEnd)
    return Fail(r, r == kCffErrStackFull ? kCffReasonTooMany
                   : r == kCffErrStackEmpty ? kCffReasonTooFew
                   : r == kCffErrMultipleMaster ? kCffReasonMultipleMaster
                   : r == kCffErrAxes ? kCffReasonAxes : GlyphReason(r),
                SourcePosition());
  NameMasters();

  // Each Font DICT is scanned only for its Private operator, and other operators are skipped.
  // Reading a Font DICT stops at the first negative code.
  if (fdArrayOffset_ >= 0) {
    CFF_INDEX fonts;
    SeekTo(s, fdArrayOffset_);
    if (!cursor.Check(kCffReasonOutside, 0) || fonts.Read(cursor) < 0) return cursorFault();
    privates.clear();
    for (int32_t i = 0; i < fonts.count; ++i) {
      SetSource(fonts.Object(i), 0, fonts.GetLength(i));
      for (;;) {
        const int32_t code = NextDictOperator();
        if (code < 0) break;
        if (FindCFFOperator(code) != kPrivate) continue;
        if (depth != 2) return Fail(depth > 2 ? kCffErrStackFull : kCffErrStackEmpty,
                                    depth > 2 ? kCffReasonTooMany : kCffReasonTooFew, SourcePosition());
        PRIVATE p;
        p.size = stack[0].value;
        p.offset = stack[1].value;
        privates.push_back(p);
      }
    }
    // One FD index byte per glyph names at most 256 Font DICTs.
    if (privates.size() > 256) return Fail(kCffErrStructure, kCffReasonOutside, fdArrayOffset_);
  }

  // Private DICTs are bounds-checked and then read in FD order, after the FDArray, so a CID font
  // reads every Font DICT's Private DICT.
  for (size_t i = 0; i < privates.size(); ++i) {
    PRIVATE& p = privates[i];
    // The Private DICT lies inside the table.
    if (p.size < 0 || p.offset < 0 || int64_t(p.offset) + p.size > tableLength_)
      return Fail(kCffErrStructure, kCffReasonOutside, topAt);
    r = ReadPrivateDict(int32_t(i));
    if (r != kCffErrEnd)
      return Fail(r, r == kCffErrStackFull ? kCffReasonTooMany : r == kCffErrStackEmpty ? kCffReasonTooFew : GlyphReason(r),
                  SourcePosition());
  }
  // Subroutines load after all Private DICTs. An offset of 0 means none; -1 was rejected as
  // outside the table.
  for (PRIVATE& p : privates) {
    if (p.subrsOffset == 0) continue;
    if (p.subrsOffset < 0) return Fail(kCffErrStructure, kCffReasonOutside, p.offset);
    SeekTo(s, p.subrsOffset);
    if (p.subrs.Read(cursor) < 0) return cursorFault();
    p.hasSubrs = true;
    p.subrBias = GetSubrBias(p.subrs.count);
  }

  if (charStringsOffset_ < 0) return Fail(kCffErrStructure, kCffReasonNoGlyphs, topAt);
  SeekTo(s, charStringsOffset_);
  if (!cursor.Check(kCffReasonOutside, 0) || charStrings_.Read(cursor, false) < 0) return cursorFault();
  const int32_t n = charStrings_.count;
  if (n == 0) return Fail(kCffErrStructure, kCffReasonNoGlyphs, charStringsOffset_);
  // Every glyph defaults to FD 0. FDSelect needs the Private DICT count, so it runs after them.
  fdIndex_.assign(size_t(n), 0);
  if (fdSelectOffset_ >= 0 && (r = ReadFdSelect(n)) < 0) return r;
  // A font with no Private DICT gets a default one, so currentFd 0 names an entry with zero widths
  // and no subroutines.
  if (privates.empty()) privates.emplace_back();

  if (progress != nullptr) {
    const int32_t range[2] = {0, n};
    progress(2, range);
  }
  // The charset must come before the encoding, whose names it supplies.
  if ((r = ReadCharset(n)) < 0 || (r = ReadEncoding(n)) < 0) return r;

  font->glyphs->Reserve(font->glyphs->count + n);
  // The arena sits in an optional so it can be ended, with reset, before the glyph
  // post-processing.
  std::optional<ARENA_SCOPE> glyphArena;
  glyphArena.emplace(size_t(n) * kCffArenaBytesPerGlyph, true);
  for (int32_t g = 0; g < n; ++g) {
    const int32_t length = charStrings_.GetLength(g);
    GLYPH* glyph = nullptr;
    if (length > 0) {
      // The stack is emptied per glyph so operands left by one glyph never reach the next. An
      // empty charstring appends a null glyph, which keeps the list positions equal to glyph
      // numbers.
      depth = 0;
      auto made = std::make_unique<GLYPH>(masterCount);
      char name[64];
      // CID glyphs are named from the charset: entry 1234 gives "cid1234". Glyphs past the charset
      // get "__" and the glyph number, and glyph 0 is ".notdef".
      if (cid_) {
        if (g == 0)
          std::snprintf(name, sizeof name, ".notdef");
        else if (g < charsetGlyphs_)
          std::snprintf(name, sizeof name, "cid%u", unsigned(charset_[size_t(g)]));
        else
          std::snprintf(name, sizeof name, "__%d", g);
        made->SetName(name, 0);
      } else if (const char* text = GetSIDString(charset_[size_t(g)])) {
        made->SetName(text, 0);
      } else {
        // A glyph without a SID name gets a generated unique name based on its position in the
        // font.
        font->MakeUniqueName(font->glyphs->count, name, 0);
        made->SetName(name, 0);
      }
      if (made->hints == nullptr) made->hints = std::make_unique<GLYPH_HINTS>(masterCount);
      // The glyph's FD picks the Private DICT whose subroutines and widths the interpreter uses.
      currentFd = fdIndex_[size_t(g)];
      glyphIndex_ = g;
      r = RunGlyph(made.get(), charStrings_.Object(g), length);
      // Running out of subroutine budget is reported with its own reason instead of the code's
      // reason.
      if (r < 0) return Fail(r, budgetSpent_ ? kCffReasonGlyphBudget : GlyphReason(r), SourcePosition(), g);
      if (!made->Present(0x0006)) made->hints.reset();
      // The connection check runs in a temporary heap scope; a node index is built only for glyphs
      // with more than 10 nodes.
      if (made->nodeCount > 0) {
        HEAP_SCOPE temporary;
        if (made->nodeCount > 10) made->BuildIndex();
        made->CheckConnection(nullptr);
        made->DropIndex();
      }
      made->UpdateHintStatus();
      made->Compact(1);
      // The font's glyph list takes ownership of the glyph.
      glyph = made.release();
    }
    font->glyphs->Append(&glyph, 1);
    // Progress is reported with the glyph index cast to the pointer. A nonzero answer stops the
    // glyph loop, but the accent and hinting steps still run and Read answers 0.
    if (progress != nullptr && g % 20 == 0 && progress(1, reinterpret_cast<const int32_t*>(intptr_t(g))) != 0) break;
    // Every 256 glyphs, total arena use is projected from the use so far: 2 MiB after 256 of 1024
    // glyphs expects 8 MiB.
    if (g % 256 == 255) glyphArena->ExpectUse(size_t(double(glyphArena->Used()) * n / (g + 1)));
  }
  glyphArena.reset();
  // The name index is cleared so FindGlyph in ResolveAccents sees the new glyphs' names.
  font->InvalidateNameIndex();
  ResolveAccents();
  FinishHinting();
  return 0;
}
