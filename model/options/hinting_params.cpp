/*
 * Maps each field of HINTING_PARAMS to a numeric key and a storage kind in one table, kFields,
 * which FindField searches linearly. StoredValue turns any field into the single integer stored
 * for it, and Store turns a read integer back, so Write, Read and Equals share the same
 * conversions. Write emits the keys in kWriteOrder, each followed by its value, and then the end
 * key. Read takes key and value pairs until the end key, the end of the data, a cut integer or an
 * unknown key. Init and FromOptions set the fields directly, outside the table.
 */
#include "model/options/hinting_params.h"

#include <cstring>

#include "model/geometry/rounding.h"
#include "model/options/options.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

// No field uses this key, so Read stops on it before reading a value.
constexpr int32_t kEndKey = 100;

// How a field is held: 32-bit, signed or unsigned 16-bit, or a real stored as an integer times
// 10,000.
enum class Kind : uint8_t { Int32, Int16, UInt16, Ratio };

// One stored field: its key, how it is stored and where it lives.
struct Field {
  int32_t key;
  Kind kind;
  // Only the member pointer that matches kind is set; the helper constructors below set the other
  // three to null.
  int32_t HINTING_PARAMS::*i32;
  int16_t HINTING_PARAMS::*i16;
  uint16_t HINTING_PARAMS::*u16;
  double HINTING_PARAMS::*real;
};

constexpr Field I32(int32_t key, int32_t HINTING_PARAMS::*m) {
  return {key, Kind::Int32, m, nullptr, nullptr, nullptr};
}
constexpr Field I16(int32_t key, int16_t HINTING_PARAMS::*m) {
  return {key, Kind::Int16, nullptr, m, nullptr, nullptr};
}
constexpr Field U16(int32_t key, uint16_t HINTING_PARAMS::*m) {
  return {key, Kind::UInt16, nullptr, nullptr, m, nullptr};
}
constexpr Field Ratio(int32_t key, double HINTING_PARAMS::*m) {
  return {key, Kind::Ratio, nullptr, nullptr, nullptr, m};
}

using P = HINTING_PARAMS;
// Keys are not in numeric order, so lookups search the table rather than index it. A new field
// needs an entry here, a key in kWriteOrder so that it is written, and a line in Init and in
// FromOptions.
const Field kFields[] = {
    I32(1, &P::FitAscender),          I32(2, &P::FitDescender),
    I32(3, &P::AutoMetricsLeft),      I32(4, &P::AutoMetricsRight),
    I32(5, &P::AutoMetricsClose),     I32(6, &P::AutohintingMinHLen),
    I32(7, &P::AutohintingMinVLen),   I32(8, &P::AutohintingMinHWidth),
    I32(9, &P::AutohintingMinVWidth), I32(10, &P::AutohintingMaxHWidth),
    I32(11, &P::AutohintingMaxVWidth), Ratio(12, &P::AutohintingHRatio),
    Ratio(13, &P::AutohintingVRatio), I16(14, &P::DuplicateX),
    I16(114, &P::DuplicateY),         I16(15, &P::PasteX),
    I16(115, &P::PasteY),             I32(16, &P::TTEFontNames),
    I32(17, &P::TTECmap10),           U16(18, &P::TTEExportUnicode),
    I32(19, &P::TTEheadBBoxSavings),  I32(20, &P::TTHHintingOptions),
    I32(41, &P::T1Encoding),          I32(21, &P::TTEHint),
    I32(22, &P::TTEAutohint),         I32(23, &P::TTEKeep),
    I32(24, &P::TTEVisual),           I32(25, &P::TTEApplyBBoxSavings),
    I32(26, &P::TTEAutoWinAscDesc),   I32(27, &P::TTEAddCharacters),
    I32(28, &P::TTEWriteBitmaps),     I32(29, &P::CopyHDMXData),
    I32(30, &P::TTENoReorder),        I32(44, &P::TTESubrize),
    I32(51, &P::TTEDecompose),        I32(31, &P::TTEExportOT),
    I32(32, &P::TTEExportVOLT),       I32(33, &P::TTEWriteKernFeature),
    I32(46, &P::TTEWriteKernTable),   I32(42, &P::OTWriteGDEF),
    I32(34, &P::T1Terminal),          I32(35, &P::T1PFM),
    I32(36, &P::T1AFM),               I32(47, &P::T1FSType),
    I32(45, &P::T1Sort),              I32(38, &P::T1Unicode),
    I32(43, &P::T1UseOS2),            I32(37, &P::T1Autohint),
    U16(48, &P::ExpandKernFlags),     I32(49, &P::ExpandKernCodepageIndex),
    I32(50, &P::ExpandKernCount),     I32(39, &P::OptimizeAlign),
    I32(40, &P::OptimizeReduce),
};

// The order in which the writer emits the keys; 38 comes twice, as the
// files of earlier versions carry it.
const uint8_t kWriteOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 114,
                               15, 115, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                               29, 30, 44, 51, 31, 32, 33, 42, 34, 35, 36, 47, 37, 38, 39,
                               40, 41, 43, 45, 46, 38, 48, 50, 49};

// Returns null for a key that names no field, which Read reports as an unknown key.
const Field* FindField(int32_t key) {
  for (const Field& f : kFields)
    if (f.key == key) return &f;
  return nullptr;
}

int32_t StoredValue(const HINTING_PARAMS& p, const Field& f) {
  switch (f.kind) {
    case Kind::Int32: return p.*f.i32;
    case Kind::Int16: return p.*f.i16;
    case Kind::UInt16: return p.*f.u16;
    // Ratios are scaled and rounded: the default 2.0 gives 20000, and Store divides that back to
    // 2.0.
    case Kind::Ratio: return RoundToInt(p.*f.real * 10000.0);
  }
  return 0;
}

// 16-bit fields take the low 16 bits of the stored value.
void Store(HINTING_PARAMS& p, const Field& f, int32_t value) {
  switch (f.kind) {
    case Kind::Int32:
      // The code page index is -1 (none) or an index: no other negative.
      if (f.i32 == &P::ExpandKernCodepageIndex && value < -1) value = -1;
      p.*f.i32 = value;
      break;
    // Keeps the low 16 bits as a signed value: 65535 becomes -1 and 70000 becomes 4464.
    case Kind::Int16: p.*f.i16 = int16_t(uint16_t(uint32_t(value))); break;
    case Kind::UInt16: p.*f.u16 = uint16_t(uint32_t(value)); break;
    // Any integer read gives a real with at most four decimals: 15000 gives 1.5.
    case Kind::Ratio: p.*f.real = value / 10000.0; break;
  }
}

}  // namespace

HINTING_PARAMS::HINTING_PARAMS() { Init(); }

// These defaults are separate from those of OPTIONS; FromOptions overwrites every field with the
// option values.
void HINTING_PARAMS::Init() {
  FitAscender = 1000;
  FitDescender = -400;
  AutoMetricsLeft = 30;
  AutoMetricsRight = 30;
  AutoMetricsClose = 10;
  AutohintingMinHLen = 70;
  AutohintingMinVLen = 70;
  AutohintingMinHWidth = 20;
  AutohintingMinVWidth = 20;
  AutohintingMaxHWidth = 200;
  AutohintingMaxVWidth = 200;
  AutohintingHRatio = 2.0;
  AutohintingVRatio = 2.0;
  DuplicateX = 100;
  DuplicateY = 100;
  PasteX = 100;
  PasteY = 100;
  TTEFontNames = 0;
  TTECmap10 = 0;
  TTEExportUnicode = 1;
  TTEheadBBoxSavings = 64;
  TTHHintingOptions = 0xFF07;
  T1Encoding = 2;
  TTEHint = 1;
  TTEAutohint = 1;
  TTEKeep = 1;
  TTEVisual = 1;
  TTEApplyBBoxSavings = 1;
  TTEAutoWinAscDesc = 1;
  TTEAddCharacters = 1;
  TTEWriteBitmaps = 1;
  CopyHDMXData = 0;
  TTENoReorder = 0;
  TTESubrize = 1;
  TTEDecompose = 0;
  TTEExportOT = 1;
  TTEExportVOLT = 0;
  TTEWriteKernFeature = 1;
  TTEWriteKernTable = 1;
  OTWriteGDEF = 1;
  T1Terminal = 0;
  T1PFM = 1;
  T1AFM = 1;
  T1FSType = 0;
  T1Sort = 1;
  T1Unicode = 1;
  T1UseOS2 = 1;
  T1Autohint = 1;
  ExpandKernFlags = 6;
  ExpandKernCodepageIndex = -1;
  ExpandKernCount = 2048;
  OptimizeAlign = 2;
  OptimizeReduce = 2;
}

void HINTING_PARAMS::FromOptions(const OPTIONS& o, CODEPAGE_NAME_SOURCE codePageNames) {
  FitAscender = o.FitAscender;
  FitDescender = o.FitDescender;
  AutoMetricsLeft = o.AutoMetricsLeft;
  AutoMetricsRight = o.AutoMetricsRight;
  AutoMetricsClose = o.AutoMetricsClose;
  AutohintingMinHLen = o.AutohintingMinHLen;
  AutohintingMinVLen = o.AutohintingMinVLen;
  AutohintingMinHWidth = o.AutohintingMinHWidth;
  AutohintingMinVWidth = o.AutohintingMinVWidth;
  AutohintingMaxHWidth = o.AutohintingMaxHWidth;
  AutohintingMaxVWidth = o.AutohintingMaxVWidth;
  AutohintingHRatio = o.AutohintingHRatio;
  AutohintingVRatio = o.AutohintingVRatio;
  DuplicateX = o.DuplicateX;
  DuplicateY = o.DuplicateY;
  PasteX = o.PasteX;
  PasteY = o.PasteY;
  TTEFontNames = o.TTEFontNames;
  TTECmap10 = o.TTECmap10;
  TTEExportUnicode = o.TTEExportUnicode;
  TTEheadBBoxSavings = o.TTEheadBBoxSavings;
  TTHHintingOptions = o.TTHHintingOptions;
  T1Encoding = o.T1Encoding;
  TTEHint = o.TTEHint;
  TTEAutohint = o.TTEAutohint;
  TTEKeep = o.TTEKeep;
  TTEVisual = o.TTEVisual;
  TTEApplyBBoxSavings = o.TTEApplyBBoxSavings;
  TTEAutoWinAscDesc = o.TTEAutoWinAscDesc;
  TTEAddCharacters = o.TTEAddCharacters;
  TTEWriteBitmaps = o.TTEWriteBitmaps;
  CopyHDMXData = o.CopyHDMXData;
  TTENoReorder = o.TTENoReorder;
  TTESubrize = o.TTESubrize;
  TTEDecompose = o.TTEDecompose;
  TTEExportOT = o.TTEExportOT;
  TTEExportVOLT = o.TTEExportVOLT;
  TTEWriteKernFeature = o.TTEWriteKernFeature;
  TTEWriteKernTable = o.TTEWriteKernTable;
  OTWriteGDEF = o.OTWriteGDEF;
  T1Terminal = o.T1Terminal;
  T1PFM = o.T1PFM;
  T1AFM = o.T1AFM;
  T1FSType = o.T1FSType;
  T1Sort = o.T1Sort;
  T1Unicode = o.T1Unicode;
  T1UseOS2 = o.T1UseOS2;
  T1Autohint = o.T1Autohint;
  ExpandKernFlags = o.ExpandKernFlags;
  ExpandKernCount = o.ExpandKernCount;
  OptimizeAlign = o.OptimizeAlign;
  OptimizeReduce = o.OptimizeReduce;

  // Set first, so that every early return below leaves -1. With the default ExpandKernFlags of 6,
  // bit 0 is clear and the index stays -1; flags of 1, with names given, start the search.
  ExpandKernCodepageIndex = -1;
  if ((ExpandKernFlags & 1) == 0 || (ExpandKernFlags & (4 | 8)) != 0 || codePageNames == nullptr)
    return;
  // Walks the names from index 0 until the source returns null. The first exact match wins, and a
  // name absent from the list leaves -1.
  for (int32_t i = 0;; i++) {
    const char* name = codePageNames(i);
    if (name == nullptr) break;
    if (std::strcmp(name, o.ExpandKernCodepage) == 0) {
      ExpandKernCodepageIndex = i;
      break;
    }
  }
}

// Ratios are compared as reals, so 2.0 and 2.00001 differ even though both are stored as 20000;
// the other kinds compare through StoredValue's widened value.
int32_t HINTING_PARAMS::Equals(const HINTING_PARAMS& other) const {
  for (const Field& f : kFields) {
    if (f.kind == Kind::Ratio) {
      if (this->*f.real != other.*f.real) return 0;
    } else if (StoredValue(*this, f) != StoredValue(other, f)) {
      return 0;
    }
  }
  return 1;
}

bool HINTING_PARAMS::Write(BYTESTREAM& stream) const {
  // Every key of kFields occurs in kWriteOrder, so FindField never returns null here and each
  // field is written, key 38 twice with the same value.
  for (uint8_t key : kWriteOrder) {
    stream.WriteByte(key);
    stream.WriteInt(StoredValue(*this, *FindField(key)));
  }
  stream.WriteByte(kEndKey);
  // Single writes are not checked; only the stream's overrun state after the end key decides the
  // result.
  return !stream.IsOverrun();
}

bool HINTING_PARAMS::Read(BYTESTREAM& stream, HINTING_PARAMS_READ_ERROR* error) {
  READ_CURSOR cursor(stream);
  return Read(cursor, error);
}

bool HINTING_PARAMS::Read(READ_CURSOR& c, HINTING_PARAMS_READ_ERROR* error) {
  BYTESTREAM& stream = c.stream;
  HINTING_PARAMS_READ_ERROR result = HINTING_PARAMS_READ_OK;
  // If the cursor's check at the start position fails, no pair is read and the result is
  // truncated.
  if (!c.Check(kReasonHintingParam, c.Mark())) result = HINTING_PARAMS_READ_TRUNCATED;
  // Running out of data without the end key is not an error: the fields read so far keep their new
  // values and the rest keep their old ones.
  while (result == HINTING_PARAMS_READ_OK && stream.GetRemaining() > 0) {
    const int32_t at = c.Mark();
    int32_t key = stream.ReadByte();
    if (key == kEndKey) break;
    const Field* field = FindField(key);
    // The value is read even for an unknown key, so the stream stands past the whole pair when
    // reading ends.
    int32_t value = stream.ReadInt();
    // The fault names the key whose value the stream cuts short.
    if (!c.Check(kReasonHintingParam, at, key)) result = HINTING_PARAMS_READ_TRUNCATED;
    else if (field == nullptr) result = HINTING_PARAMS_READ_UNKNOWN_KEY;
    else Store(*this, *field, value);
  }
  // The error is written on success too, so the caller's variable always ends as OK, truncated or
  // unknown key.
  if (error != nullptr) *error = result;
  return result != HINTING_PARAMS_READ_TRUNCATED;
}

void AutoColorReportCallback(char*) {}
