// TT_EXPORTER: generates one TrueType font file from a FONT. The generation
// fills an empty TTF container step by step (glyph order, hinting, device
// metrics, the glyph records, names, header values, character maps,
// kerning, vertical and layout tables) and writes it to the exporter's
// TTF_FILE stream.
//
// Files: tt_exporter.cpp (the driver, progress, failures, messages),
// tt_export_glyph.cpp (the contour walk and the glyph records),
// tt_export_order.cpp (glyph order, preview glyphs, the driver's own
// character map), tt_export_hinting.cpp (hinting modes, font programs,
// device metrics, glyph instructions), tt_export_tables.cpp (names,
// header values, VDMX, cmap builder, kern, layout and custom tables, the
// companion tables of CFF-outline fonts).
//
// The font given is read, not changed, except where a step says so: the
// TrueType stems and zones generated for a font without them, and the
// VOLT source table. The caller decides whether that is the user's font or
// a working copy of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "model/hints/zone.h"
#include "model/iterators/contour_iterator.h"
#include "model/options/hinting_params.h"

class FONT;
class GLYPH;
class OPTIONS;
class TTF;
class TTGLYPH;
class TTH_INTERPRETER;
class TT_HINTING_BUILDER;
class TT_INFO;
struct TTpoint;

// The flags word of a generation.
constexpr int32_t TTE_UNICODE = 0x2;               // glyphs mapped by their Unicode values
constexpr int32_t TTE_CODEPAGE_FONT = 0x8;         // glyph list and code-page slots given
constexpr int32_t TTE_HINT = 0x100;                // export TrueType hinting
constexpr int32_t TTE_KEEP = 0x200;                // keep stored TrueType instructions
constexpr int32_t TTE_VISUAL = 0x400;              // convert visual hinting programs
constexpr int32_t TTE_AUTOHINT = 0x800;            // autohint glyphs without programs
constexpr int32_t TTE_PREVIEW = 0x1000;            // the hinting tool's preview font
constexpr int32_t TTE_MAC_CODEPAGE = 0x2000;       // set by the driver: TTECmap10 is not 1
constexpr int32_t TTE_KEEP_ORDER = 0x4000;         // keep the font's glyph order
constexpr int32_t TTE_BITMAPS = 0x8000;            // write embedded bitmaps
constexpr int32_t TTE_COPY_HDMX = 0x10000;         // composites take their first component's widths
constexpr int32_t TTE_SLANT = 0x40000;             // slant every glyph by the font's slant angle
constexpr int32_t TTE_SKIP_MARKED = 0x80000;       // contours with the contour mark are left out
constexpr int32_t TTE_EXTERNAL_CACHE = 0x100000;   // device metrics made by the external tool
constexpr int32_t TTE_FEATURES = 0x800000;         // compile the font's feature code
constexpr int32_t TTE_KERN_TABLE = 0x1000000;      // write the 'kern' table

// Status of an exporter.
constexpr int32_t TTE_STATUS_OK = 0;
constexpr int32_t TTE_STATUS_STREAM = 1;     // the stream was in error when the exporter was made
constexpr int32_t TTE_STATUS_CANCELLED = 2;  // cancelled, or the font was not written

// Progress reports: kind 2 sets the range (value points to two int32, the
// minimum 0 and the maximum), kind 1 the position (a non-zero answer asks to
// cancel), kind 12 with value -10 an aborted feature compilation.
constexpr int32_t TTE_PROGRESS_POSITION = 1;
constexpr int32_t TTE_PROGRESS_RANGE = 2;
constexpr int32_t TTE_PROGRESS_COMPILER = 12;
using TT_EXPORT_PROGRESS = std::function<int32_t(int32_t kind, intptr_t value)>;

// Per export index: where the glyph's instructions came from.
constexpr uint8_t TTE_GLYPH_PLAIN = 0;        // no instructions made here
constexpr uint8_t TTE_GLYPH_KEPT = 1;         // stored instructions kept
constexpr uint8_t TTE_GLYPH_COMPILED = 2;     // a program was compiled
constexpr uint8_t TTE_GLYPH_COMPILED_Y = 3;   // a program with y commands was compiled

// The most glyphs placed before the others by code page or cell map
// (leading glyphs included).
constexpr int32_t kTteFirstListSize = 256;
// The preview font's spacer glyph.
constexpr const char* kTteSpacerName = "._qv_spacer";

// Texts of the generation messages.
constexpr uint32_t kTteStringNameTooLarge = 64000;  // "<%s> 'name' table size exceeds the limit..."
constexpr uint32_t kTteStringTooManyPoints = 64001;
constexpr uint32_t kTteStringNotWritten = 64002;

// A component scale in 2.14 fixed point: floor(s x 16384 + 0.5); whether it
// fits the 16-bit field ([-2, 2)).
int32_t TteFixed214(double scale);
bool TteFits214(double scale);

// The contour walk into a TrueType glyph record: one master of an outline
// already made of lines and quadratic splines becomes points and contours.
class TT_EXPORT_ITERATOR : public CONTOUR_ITERATOR {
public:
  explicit TT_EXPORT_ITERATOR(TTGLYPH* glyph);
  ~TT_EXPORT_ITERATOR() override;

  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  void ClosePath() override;
  void End() override {}

  // Count 0, storage released.
  void ResetBuffer();
  // A contour could not be added (the point limit).
  bool Failed() const { return failed; }

private:
  void Append(int32_t x, int32_t y, bool onCurve);

  TTGLYPH* target;
  std::vector<TTpoint> buffer;
  bool failed = false;
};

class TT_EXPORTER {
public:
  // On a stream the caller keeps: status 1 when its error is negative.
  explicit TT_EXPORTER(TTF_FILE* stream);
  // Opens path itself (created, truncated, read and write) and owns it.
  explicit TT_EXPORTER(const char* path);
  ~TT_EXPORTER();
  TT_EXPORTER(const TT_EXPORTER&) = delete;
  TT_EXPORTER& operator=(const TT_EXPORTER&) = delete;

  // Generates the font; the status. codePageSlots: 256 Unicode values, one
  // per code-page slot (-1 or 0xFFFF none), with TTE_CODEPAGE_FONT.
  // glyphList: a count, then that many font glyph indexes in export order.
  int32_t GenerateTrueType(FONT* font, const TT_EXPORT_PROGRESS& progress, int32_t flags,
                           const int32_t* codePageSlots, const int32_t* glyphList);

  // The companion tables of a CFF-outline font: the steps of a generation
  // on the given container without outlines or hinting; written to the
  // stream. The status tells the outcome.
  void BuildCFFCompanionTables(TTF* sfnt, FONT* font, const TT_EXPORT_PROGRESS& progress, int32_t flags,
                               const int32_t* codePageSlots, const int32_t* glyphList);

  // The font's custom cmap records into the container's 'cmap' (replaced).
  void BuildCmap(FONT* font, TTF* sfnt);
  // The font's kerning into format 0 subtables of the container's 'kern'.
  void BuildKern(FONT* font, TTF* sfnt);

  // The glyph's record: post name, components or contours, stored
  // instructions, metrics. Fills record, or a new one when null (the caller
  // owns it then); with no glyph the record as it is.
  TTGLYPH* ConvertGlyph(GLYPH* glyph, FONT* font, TTGLYPH* record);

  // Generation messages to the output panel: "[NOTE] ", "[WARNING] ",
  // "[ERROR] ", "[FATAL] " by level 0 to 3. Also the feature compiler's
  // message callback.
  static void ReportCompilerMessage(void* context, int32_t level, const char* text);
  // The compiler's memory function: size 0 frees block, else reallocates it.
  static void* CompilerMemoryCallback(void* context, void* block, size_t size);

  int32_t GetStatus() const { return status; }
  int32_t GetGlyphCount() const { return glyphCount; }
  // The options read directly (null: the program's live options).
  void SetOptions(const OPTIONS* record) { options = record; }

  // ---- State of a generation, shared by the steps ----
  TTF_FILE* stream = nullptr;
  int32_t status = TTE_STATUS_OK;
  // Output units per em / the font's upm; 1.0 until the hinting step.
  double scale = 1.0;
  int32_t reserved[2] = {0, 0};
  int32_t glyphCount = 0;
  std::vector<int32_t> order;    // export index -> font glyph index
  std::vector<int32_t> reverse;  // font glyph index -> export index, -1 not exported
  int32_t flags = 0;
  uint8_t hdmxSizeCount = 0;
  std::vector<uint8_t> hdmxSizes;  // ppem of each device-metrics size
  int32_t ownsStream = 0;
  HINTING_PARAMS parameters;
  // 257 values: the code-page bit, then the Unicode value of codes 0-255;
  // the code page of the Macintosh character map.
  const int32_t* codePage = nullptr;

  // The generation under way.
  FONT* font = nullptr;
  TTF* ttf = nullptr;                    // the container being filled
  const int32_t* codePageSlots = nullptr;
  const int32_t* glyphList = nullptr;
  TT_EXPORT_PROGRESS progress;
  int32_t leading = 1;                   // leading fixed glyphs: 1, or 4
  std::vector<int16_t> slotMap;          // 65,536 entries, Unicode -> code, -1 none
  uint16_t unitsPerEm = 1000;            // head unitsPerEm of the output
  // Hinting modes.
  bool hint = false;
  bool keep = false;
  bool visual = false;
  bool autohint = false;
  std::vector<uint8_t> glyphStatus;      // per export index, TTE_GLYPH_*
  std::vector<ZONE> zones;               // alignment zones of master 0 (30)
  int32_t zoneCount = 0;
  std::unique_ptr<TTH_INTERPRETER> interpreter;
  std::unique_ptr<TT_HINTING_BUILDER> builder;
  std::unique_ptr<GLYPH> previewNotdef;
  // Some glyph's advance is changed by its instructions.
  bool advanceAltered = false;
  // The stems and zones the font program is built from, in output units.
  std::unique_ptr<TT_INFO> hintingInfo;
  // The last ConvertGlyph took the glyph's stored TrueType record.
  bool storedUsed = false;
  // Added to the glyph positions reported (the autohinting pass's share).
  int32_t progressExtra = 0;
  // With the path constructor: the target, written only when the whole
  // font was made, and the result of that save (SaveFileSafely's codes).
  std::string targetPath;
  int32_t saveResult = 0;
  // The full name (name id 4) as the name records made it.
  std::string fullName;
  // Messages of this generation, as sent to the output panel.
  std::vector<std::string> messages;

  bool IsPreview() const { return (flags & TTE_PREVIEW) != 0; }
  bool IsSymbolFont() const;
  // The source glyph of an export index (the preview .notdef at 0 in the
  // preview font), or null.
  GLYPH* SourceGlyph(int32_t exportIndex) const;
  const OPTIONS& Options() const;
  // Sends a message at a level through ReportCompilerMessage and keeps it.
  void Report(int32_t level, const char* text);

  // ---- Steps of the driver (tt_exporter.cpp) ----
  void GlyphStep(int32_t i);
  // Writes the container to the stream; status 2 and the name message when
  // the name table cannot be written.
  void WriteContainer();

  // ---- Glyph order and character map (tt_export_order.cpp) ----
  void ChooseCodePage();
  void BuildSlotMap();
  void BuildGlyphOrder();
  void MakePreviewNotdef();
  void AppendSpacer();
  // The driver's own 'cmap', or BuildCmap for custom records.
  void BuildCharacterMap();

  // ---- Hinting and device metrics (tt_export_hinting.cpp) ----
  void DecideHinting();
  void PrepareZonesAndStems();
  void BuildFontPrograms();
  void MakeDeviceMetricsTables();
  // Instructions, autohinting, programs, device widths and LTSH of export
  // index i after ConvertGlyph filled its record from the copy.
  void HintGlyph(int32_t i, GLYPH* copy, GLYPH* source);
  void CopyCompositeDeviceWidths();
  void SetLargestDeviceWidths();
  // The instruction-related 'head' flags, then 'hdmx'/'LTSH' removed when
  // not needed.
  void FinishDeviceMetrics();

  // ---- Table steps (tt_export_tables.cpp) ----
  void BuildNames(FONT* font);
  void FillHeaderValues(FONT* font);
  void SetVendorId(FONT* font);
  void AddGlyphBitmaps(GLYPH* source, int32_t exportIndex);
  void FinishOS2(FONT* font);
  void BuildVerticalMetrics(FONT* font);
  void BuildVDMX(FONT* font);
  void AddLayoutAndCustomTables(FONT* font);

private:
  const OPTIONS* options = nullptr;
  std::unique_ptr<TTF_FILE> ownedStream;
};
