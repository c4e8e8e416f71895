// Metrics files: the intermediate record every metrics file passes through
// (METRICS_DATA: names, PostScript values, per-glyph widths, boxes and
// kerning of one master or instance in units of 1000 per em), its readers
// and writers (AFM, INF, PFM), the comparison and application of a record
// to a font, and the export and import drivers that find the files beside a
// font. The binary and text multiple-master files work on the font itself
// (metrics_mm.h).
//
// Readers treat the file as hostile: every count is bounded, and a file they
// refuse gives 1 (or the format's own code) with a READ_ERROR naming the
// line or byte; the record is scratch, the font is changed only by
// FONT-side application after a successful read. Writers write through
// SaveFileSafely: a failed write leaves the previous file as it was.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/data/encoding.h"
#include "model/font/font_info.h"
#include "model/font/ps_hinting.h"
#include "model/geometry/rect.h"
#include "model/geometry/weights.h"

class FONT;
struct READ_ERROR;

// One glyph of a metrics record.
struct CHAR_METRICS {
  struct KERN {
    int32_t right;  // index into the record's chars
    int32_t value;
  };
  SHORTRECT bbox;  // empty until set
  int32_t width = 0;
  std::string name;  // empty: none
  std::vector<KERN> kerning;

  CHAR_METRICS() { bbox.SetEmpty(); }
  void Reset();
  void Clear() { Reset(); }
  // The first pair with that right index, or -1.
  int32_t FindKern(int32_t right) const;
  // Existing pair: 0 removes it, another value replaces it. No pair: a
  // non-zero value appends one.
  void SetKern(int32_t right, int32_t value);
};

// Reasons of the readers' READ_ERRORs (string-table texts).
inline constexpr uint32_t kReasonMetricsFileTooLarge = 63816;
inline constexpr uint32_t kReasonMetricsTooManyChars = 63817;
inline constexpr uint32_t kReasonMetricsShortHeader = 63818;
inline constexpr uint32_t kReasonMetricsWidthTable = 63819;
inline constexpr uint32_t kReasonMetricsPairs = 63820;
inline constexpr uint32_t kReasonMetricsExtended = 63821;
inline constexpr uint32_t kReasonMetricsMasterCount = 63822;
inline constexpr uint32_t kReasonMetricsAxisTable = 63823;
inline constexpr uint32_t kReasonMetricsMasterTable = 63824;
inline constexpr uint32_t kReasonMetricsAxisRecord = 63825;
inline constexpr uint32_t kReasonMetricsMasterRecord = 63826;
inline constexpr uint32_t kReasonMetricsNamePool = 63827;
inline constexpr uint32_t kReasonMetricsCounts = 63828;
inline constexpr uint32_t kReasonMetricsEmpty = 63829;

// Records a file may hold: a font holds at most 65,535 glyphs.
inline constexpr int32_t kMetricsMaxChars = 65536;

struct METRICS_DATA : FONT_INFO {
  PS_HINTING hinting;
  int32_t line_gap = 0;
  std::vector<std::unique_ptr<CHAR_METRICS>> chars;
  ENCODING encoding;
  int32_t encoding_kind = 1;  // 0 font-specific, else an encoding id (2 StandardEncoding)
  int32_t encoding_size = 0;
  std::string default_char;  // empty: none

  // The empty record of the readers: encoding 1 with filler names.
  METRICS_DATA();
  // From a font at weights (null: the font's weight vector), as the writers
  // build it.
  METRICS_DATA(FONT* font, const WEIGHTVECTOR* weights, int32_t instanceNames);
  // From a font at weights for a glyph list {n, index...}: an empty
  // ".notdef" first, then the listed glyphs named after slots 63... of
  // StandardEncoding; no kerning.
  METRICS_DATA(FONT* font, const WEIGHTVECTOR* weights, const int32_t* list);

  // Appends a record and indexes its name (the first record of a name is
  // the one FindChar answers). The record's index.
  int32_t AddChar(std::unique_ptr<CHAR_METRICS> c);
  // The first record with that name (by a hash of the names, so lookups of a
  // large file stay constant-time), or -1. Null and empty names find none.
  int32_t FindChar(const char* name) const;
  int32_t FindChar(std::string_view name) const;
  // Room for n records (the readers' declared counts, bounded).
  void Reserve(size_t n);
  bool FindChar(const char* name, int32_t* index) const {
    *index = FindChar(name);
    return *index >= 0;
  }
  // Rebuilds the name index after names changed in place.
  void Reindex();

  void FromFont(FONT* font, const WEIGHTVECTOR* weights, int32_t instanceNames, const int32_t* list);

 private:
  // Looked up by string_view without making a string.
  struct NAME_HASH {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, int32_t, NAME_HASH, std::equal_to<>> names_;
};

// ---- Writers: 0 written, 1 cannot be written (the old file stays), -2 nothing to write ----
// flags: the low 16 bits of the export flag word: 0x0003 encoding mode (0, 3
// font-specific, 1 standard, 2 by the record), 0x1000 PFM preview layout,
// 0x2000 Macintosh output.
int32_t WriteAFM(const METRICS_DATA& record, const char* path, uint32_t flags);
int32_t WriteINF(const METRICS_DATA& record, const char* path, uint32_t flags);
int32_t WritePFM(const METRICS_DATA& record, const char* path, uint32_t flags);
// The bytes the writers put into the file (the tests and the writers share them).
std::string FormatAFM(const METRICS_DATA& record, uint32_t flags);
std::string FormatINF(const METRICS_DATA& record, uint32_t flags);
// -2 when no code holds a glyph (out empty), else 0.
int32_t FormatPFM(const METRICS_DATA& record, uint32_t flags, std::string& out);

// ---- Readers ----
// Into a fresh record. 0 read; 1 the file cannot be read or breaks a limit
// (error says where). A missing file reads as empty with 0 only for AFM, as
// the drivers check existence first; a damaged line is skipped.
int32_t ReadAFM(METRICS_DATA& record, const char* path, READ_ERROR* error = nullptr);
int32_t ReadAFMBytes(METRICS_DATA& record, const std::string& bytes, READ_ERROR* error = nullptr);
// 1 when the file cannot be opened, else 0.
int32_t ReadINF(METRICS_DATA& record, const char* path, READ_ERROR* error = nullptr);
int32_t ReadINFBytes(METRICS_DATA& record, const std::string& bytes);
// The record's encoding names the codes. -2 last code below the first (or
// a table outside the file), 1 cannot be read, else 0.
int32_t ReadPFM(METRICS_DATA& record, const char* path, READ_ERROR* error = nullptr);
int32_t ReadPFMBytes(METRICS_DATA& record, const std::string& bytes, READ_ERROR* error = nullptr);

// The largest metrics file read: 64 MB (a 65,535-glyph AFM with 100,000
// pairs takes about 6 MB).
inline constexpr size_t kMetricsMaxFileBytes = size_t(64) << 20;
// The whole file; 1 with error set when it cannot be read or is larger.
int32_t ReadMetricsFile(const char* path, std::string& out, READ_ERROR* error);
// The whole of a regular file of at most limit bytes; 1 with error set
// (tooLarge the reason of a larger file) and out empty otherwise.
int32_t ReadFileBytes(const char* path, std::string& out, size_t limit, uint32_t tooLarge, READ_ERROR* error);

// FitText: at most n - 1 characters of text (null: none), cut back to its
// last space or period when the text did not fit.
std::string FitText(const char* text, int32_t n);

// ---- Comparing and applying (metrics_apply.cpp) ----
struct METRICS_COMPARISON {
  int32_t total = 0;
  int32_t matched = 0;
  double similarity = 0;
  int32_t average_difference = 0;
  int32_t wider = 0;
  int32_t narrower = 0;
  int32_t equal = 0;
  int32_t pairs_found = 0;
  int32_t pairs_missing = 0;
};
void CompareMetrics(const METRICS_DATA& record, const FONT& font, int32_t master,
                    METRICS_COMPARISON& out);

// What ApplyMetrics did beyond the change itself: values clamped to 16 bits.
struct METRICS_APPLY_REPORT {
  int32_t clamped = 0;  // widths, shifts and pair values out of the 16-bit range, clamped
  int32_t changed = 0;  // glyphs changed
};
// Apply flags: 0x0001 every width, 0x0002 narrower, 0x0004 wider, 0x0008
// within the tolerance, 0x0010 replace the master's kerning, 0x0020 add
// kerning, 0x0040 add pairs at 32767, 0x0100 style, identifiers and vertical
// metrics, 0x0200 the complete naming. 1, or 0 for no flags. Every glyph it
// changes is saved for undo under one step of the font's undo buffer.
// saveUndo false (a font being opened) saves nothing.
int32_t ApplyMetrics(FONT& font, const METRICS_DATA& record, uint32_t flags, double tolerance,
                     int32_t master, METRICS_APPLY_REPORT* report = nullptr, bool saveUndo = true);
// Moves the weights along the font's width axis until the glyph's blended
// width matches entry index of the record.
void FitWidthAxis(FONT& font, WEIGHTVECTOR& weights, const class GLYPH* glyph,
                  const METRICS_DATA& record, int32_t index);

// ---- Drivers (metrics_drivers.cpp) ----
// The export flag word: 0x10000 PFM, 0x20000 AFM, 0x40000 single-instance
// files also for a multiple-master font, 0x80000 no INF; the low 16 bits go
// to the writers.
int32_t ExportMetrics(FONT& font, const char* path, uint32_t flags, int32_t master);
// The same, as font generation names it: flags << 16 | the writers' mode.
inline int32_t ExportMetricsFiles(FONT& font, const char* path, uint32_t flagsAndMode, int32_t master) {
  return ExportMetrics(font, path, flagsAndMode, master);
}
// Finds the metrics file of a font file (beside it or in its "pfm"
// sub-folder, .afm before .pfm; .mmm first for a multiple-master font),
// reads it and applies it with 0x0110. -1 when none is found; else the
// reader's result (0 applied). A file that fails to read leaves the font
// unchanged; error says why.
int32_t ImportMetrics(FONT& font, const char* path, int32_t master, READ_ERROR* error = nullptr,
                      std::string* readPath = nullptr);
// path with its extension (from the last '.' of the file name) replaced.
std::string ReplaceExtension(const std::string& path, const char* extension);
