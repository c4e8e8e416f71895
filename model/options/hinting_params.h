// HINTING_PARAMS: the options that govern autohinting and the generation of
// TrueType, OpenType and Type 1 fonts, plus a few editing values, as one
// small copyable block. A font may carry its own (FONT::hinting_params,
// applied per format by FONT::export_flags); the generators work from a copy
// of it or from a block filled from the program options.
//
// Stored form (the payload of the block's record in the native file): pairs
// of a key byte and one integer in the charstring number encoding of
// BYTESTREAM, ended by the key byte 100. The two ratios are stored times
// 10,000.
#pragma once

#include <cstdint>

class BYTESTREAM;
class READ_CURSOR;
class OPTIONS;

// Why HINTING_PARAMS::Read stopped before the end of its payload.
enum HINTING_PARAMS_READ_ERROR : int32_t {
  HINTING_PARAMS_READ_OK = 0,
  HINTING_PARAMS_READ_TRUNCATED = -1,   // an integer runs past the end of the data (false)
  HINTING_PARAMS_READ_UNKNOWN_KEY = -2, // a key byte that names no field: reading ends (true)
};

// The loaded code page names by index (null past the last), for
// HINTING_PARAMS::FromOptions; the code page list above the model gives it.
using CODEPAGE_NAME_SOURCE = const char* (*)(int32_t index);

class HINTING_PARAMS {
 public:
  int32_t FitAscender;
  int32_t FitDescender;
  int32_t AutoMetricsLeft;
  int32_t AutoMetricsRight;
  int32_t AutoMetricsClose;
  int32_t AutohintingMinHLen;
  int32_t AutohintingMinVLen;
  int32_t AutohintingMinHWidth;
  int32_t AutohintingMinVWidth;
  int32_t AutohintingMaxHWidth;
  int32_t AutohintingMaxVWidth;
  double AutohintingHRatio;
  double AutohintingVRatio;
  int16_t DuplicateX;
  int16_t DuplicateY;
  int16_t PasteX;
  int16_t PasteY;
  int32_t TTEFontNames;
  int32_t TTECmap10;
  uint16_t TTEExportUnicode;
  int32_t TTEheadBBoxSavings;
  int32_t TTHHintingOptions;
  int32_t T1Encoding;
  int32_t TTEHint;
  int32_t TTEAutohint;
  int32_t TTEKeep;
  int32_t TTEVisual;
  int32_t TTEApplyBBoxSavings;
  int32_t TTEAutoWinAscDesc;
  int32_t TTEAddCharacters;
  int32_t TTEWriteBitmaps;
  int32_t CopyHDMXData;
  int32_t TTENoReorder;
  int32_t TTESubrize;
  int32_t TTEDecompose;
  int32_t TTEExportOT;
  int32_t TTEExportVOLT;
  int32_t TTEWriteKernFeature;
  int32_t TTEWriteKernTable;
  int32_t OTWriteGDEF;
  int32_t T1Terminal;
  int32_t T1PFM;
  int32_t T1AFM;
  int32_t T1FSType;
  int32_t T1Sort;
  int32_t T1Unicode;
  int32_t T1UseOS2;
  int32_t T1Autohint;
  uint16_t ExpandKernFlags;
  int32_t ExpandKernCodepageIndex;  // index in the loaded code pages, or -1
  int32_t ExpandKernCount;
  int32_t OptimizeAlign;
  int32_t OptimizeReduce;

  // Every field at its default (Init).
  HINTING_PARAMS();

  // Every field to its default. FitDescender defaults to -400, the option's
  // default.
  void Init();
  // Every field from the option of the same name. ExpandKernCodepageIndex is
  // the index of the first loaded code page named exactly (case counts) as
  // the option ExpandKernCodepage when ExpandKernFlags has bit 0 and neither
  // bit 2 nor bit 3; else, or without code page names, -1.
  void FromOptions(const OPTIONS& options, CODEPAGE_NAME_SOURCE codePageNames = nullptr);
  // 1 when every field is equal (reals compared exactly), else 0.
  int32_t Equals(const HINTING_PARAMS& other) const;

  // Appends the stored form; true while the stream has not run past its end.
  bool Write(BYTESTREAM& stream) const;
  // Reads one stored block from the stream's position to the end byte 100
  // or the end of the data; a key that does not occur keeps its field, and
  // 16-bit fields take the low 16 bits of their value. A key that names no
  // field (a newer writer's) is read with its value and ends the reading,
  // keeping what was read: true. Only an integer cut short gives false; the
  // fields read before it keep their new values. *error says which; the
  // cursor form records the cut key (by its number) and its first byte.
  bool Read(BYTESTREAM& stream, HINTING_PARAMS_READ_ERROR* error = nullptr);
  bool Read(READ_CURSOR& cursor, HINTING_PARAMS_READ_ERROR* error = nullptr);
};

// The report function handed to the Type 1 autohinting library: the
// library's reports go nowhere.
void AutoColorReportCallback(char* message);
