// The table steps of TrueType generation: names, header, metrics and OS/2
// values, vertical device metrics, the custom cmap, the kern table, the
// layout and custom tables. Each step works on the sfnt container from the
// font and what the exporter has decided (TT_EXPORT_STATE), so that the
// exporter, the companion tables of CFF-outline fonts and the tests run
// the same code. None of them changes the font, except the VOLT text the
// layout step stores on request.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FONT;
class GLYPH;
class HINTING_PARAMS;
class OPTIONS;
class TTF;
class TTF_TABLE;
class cmapTABLE;
class nameTABLE;
struct FONT_INFO;

// Bits of the generation flags word the table steps read.
inline constexpr uint32_t kTtStepUnicode = 0x2;              // glyphs mapped by Unicode value
inline constexpr uint32_t kTtStepCodePageFont = 0x8;         // a code-page font
inline constexpr uint32_t kTtStepPreview = 0x1000;           // the hinting tool's preview font
inline constexpr uint32_t kTtStepKeepOrder = 0x4000;         // the font's glyph order kept
inline constexpr uint32_t kTtStepCacheProgram = 0x100000;    // device metrics made by the cache tool
inline constexpr uint32_t kTtStepCompileFeatures = 0x800000; // compile the feature code

// What the exporter decided before the table steps run.
struct TT_EXPORT_STATE {
  FONT* font = nullptr;
  uint32_t flags = 0;
  // Output units per em over the font's units per em.
  double scale = 1.0;
  int32_t glyphCount = 0;
  // Export index to font glyph index; null: the identity.
  const int32_t* order = nullptr;
  // Font glyph index to export index, -1 for a glyph not exported; null:
  // the identity over the glyph count.
  const int32_t* reverse = nullptr;
  int32_t reverseCount = 0;
  // The export parameter block; null: the program options.
  const HINTING_PARAMS* params = nullptr;
  // Per export index: 0 no instructions made, 1 kept, 2 a program was
  // compiled, 3 one with y commands; null: all 0.
  const uint8_t* glyphStatus = nullptr;
  // Stored instructions are kept (the keep mode of the hinting step).
  bool keepInstructions = false;
  // The options read directly; null: the program's live options.
  const OPTIONS* options = nullptr;
  // 257 values: the code-page bit, then the Unicode value of codes 0-255;
  // the exporter's code page (null: the built-in Mac OS Roman).
  const int32_t* codePage = nullptr;
  // Messages to the output panel by level: 0 note, 1 warning, 2 error,
  // 3 fatal. Null: none sent.
  std::function<void(int32_t level, const std::string& text)> report;
  // The generation's progress callback (kind 12, value -10: the feature
  // compilation was aborted); null: none.
  std::function<int32_t(int32_t kind, intptr_t value)> progress;

  bool Preview() const { return (flags & kTtStepPreview) != 0; }
  bool Symbol() const;
  // The font glyph of an export index, -1 outside.
  int32_t FontGlyph(int32_t exportIndex) const;
  // The export index of a font glyph, -1 when not exported.
  int32_t ExportIndex(int32_t fontGlyph) const;
  const GLYPH* ExportGlyph(int32_t exportIndex) const;
  const OPTIONS& Options() const;
  void Report(int32_t level, const std::string& text) const {
    if (report) report(level, text);
  }
};

// The container's table of a kind, as an object of T: made and reset when
// missing, and replacing a table of the kind that is not a T (a raw one).
template <typename T>
T* EnsureExportTable(TTF& ttf, int32_t kind);

// Values rounded half up after scaling: ceil(value x factor - 0.5).
int32_t ScaleHalfUp(double value, double factor);

TTF_TABLE* EnsureExportTableOf(TTF& ttf, int32_t kind, bool (*fits)(const TTF_TABLE*));

template <typename T>
T* EnsureExportTable(TTF& ttf, int32_t kind) {
  return static_cast<T*>(
      EnsureExportTableOf(ttf, kind, [](const TTF_TABLE* t) { return dynamic_cast<const T*>(t) != nullptr; }));
}

// ---- Names ----
// Working texts are cut at this many characters.
inline constexpr size_t kTtNameTextMost = 4095;
std::string ExportFamilyName(const FONT_INFO& info);
std::string ExportStyleName(const FONT_INFO& info);
std::string ExportFullName(const FONT_INFO& info, bool preview);
std::string MakePostScriptName(const FONT_INFO& info);
std::string BuildUniqueID(const FONT_INFO& info);
// Record 5's text: tt_version, else "Version " and version; empty for none.
std::string ExportVersionText(const FONT_INFO& info);
// The name records of the generated font into the container's name table.
void BuildNameRecords(TTF& ttf, const TT_EXPORT_STATE& state);

// ---- Header, metrics and OS/2 ----
// head fontRevision: major x 65,536 + the minor thousandths in 16.16.
uint32_t ExportFontRevision(int32_t major, int32_t minor);
// post italicAngle: the angle in 16.16 Fixed, rounded to the nearest unit.
int32_t ExportItalicAngle(double degrees);
// hhea caretSlopeRun for a rise and an italic angle in degrees.
int32_t ExportCaretSlopeRun(int32_t rise, double degrees);
// The OS/2 vendor identifier: the four bytes, a zero byte as a space.
void SetVendorId(TTF& ttf, const FONT_INFO& info);
// post, head, OS/2 and hhea values, gasp and PCLT; before the cmap.
void FillHeaderValues(TTF& ttf, const TT_EXPORT_STATE& state);
// OS/2 ranges, widths and version-2 values from the finished cmap.
void FinishOS2(TTF& ttf, const TT_EXPORT_STATE& state);
// vhea and vmtx when the font asks for vertical metrics.
void BuildVerticalMetrics(TTF& ttf, const TT_EXPORT_STATE& state);
// The source glyph's bitmaps as records of export index i in the EBDT
// strikes of their sizes (EBDT and EBLC made when missing).
void AddExportBitmaps(TTF& ttf, const GLYPH& source, int32_t exportIndex);

// ---- VDMX ----
// The rows of ppem 8 to 255 from the Windows ascent and descent, widened
// where zone deltas or hinted glyphs reach further; the font's stored rows
// when nothing had to be widened. Runs the visual programs of glyphs near
// the limits.
void BuildVDMX(TTF& ttf, const TT_EXPORT_STATE& state);

// ---- cmap ----
// The font's custom cmap records into a new cmap table of the container.
void BuildCustomCmap(TTF& ttf, const TT_EXPORT_STATE& state);

// ---- kern ----
struct TT_KERN_RESULT {
  int32_t pairs = 0;      // pairs written
  int32_t clamped = 0;    // values clamped to 16 bits
  int32_t unexported = 0; // pairs dropped: a glyph not exported
};
TT_KERN_RESULT BuildKernTable(TTF& ttf, const TT_EXPORT_STATE& state);

// ---- Layout and custom tables ----
// GSUB, GPOS and GDEF through the installed feature compiler
// (tt_feature_compiler.h), then the font's stored tables: a stored GSUB,
// GPOS or GDEF only when nothing was made for it and the order was kept.
// The kern feature made from the font's kerning joins the feature code
// when the code has none; with "TTEExportVOLT" the compiled tables' VOLT
// text becomes the font's stored "TSIV" (the only change this step makes
// to the font) and is written with the other stored tables.
void AddLayoutAndCustomTables(TTF& ttf, const TT_EXPORT_STATE& state);
// The VOLT text of compiled GSUB and GPOS tables whose glyph ids are export
// indexes (order: export index to font glyph; null the identity), naming
// the font's glyphs; empty when a table cannot be read.
std::string CompiledLayoutVolt(FONT& font, const std::vector<uint8_t>& gsub, const std::vector<uint8_t>& gpos,
                               const int32_t* order, int32_t glyphCount);
// The font's stored tables as they are, each replacing the container's
// first table of its tag; a stored GSUB, GPOS or GDEF only when allowed.
void CopyCustomTables(TTF& ttf, const FONT& font, bool gsub, bool gpos, bool gdef);
