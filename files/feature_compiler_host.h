// The feature compiler's host: the outside compiler program (makeotfexe)
// run as a child process in a private temporary folder, with the files it
// reads written by us. Two uses:
//
// - A full build (BuildOpenTypeFont): a Type 1 program of the font, its
//   feature text, the glyph order and names, the menu names and a block of
//   head, hhea, OS/2 and name values become a whole OpenType font with CFF
//   outlines. The values the compiler's text form cannot carry exactly
//   (fontRevision, the Unicode and code page ranges, the creation date) are
//   set in the compiled font's bytes afterwards, and the Macintosh cmap
//   subtable is replaced when TTECmap10 asks for another encoding.
// - A layout-only compile (FEATURE_COMPILE): feature text over a stub font
//   program of chosen glyphs, from which only GSUB, GPOS and usMaxContext
//   are taken. It is installed as the TrueType generation's compiler.
//
// Includes never reach the compiler: the host replaces each include
// statement by the file's text, found only below the font's folder or the
// feature include folder (absolute names and ".." are refused). The child
// gets no HOME, so the compiler finds no path-names files either.
//
// The compiler's messages become lines with "[NOTE] ", "[WARNING] ",
// "[ERROR] " or "[FATAL] "; its fatal end is its exit code, never a throw.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_feature_compiler.h"

class FONT;

// ---- Answers ----
constexpr int32_t kCompilerOk = 0;
constexpr int32_t kCompilerMissing = -1;        // no compiler program was found
constexpr int32_t kCompilerFailed = -2;         // it ended with an error, or wrote no font
constexpr int32_t kCompilerCancelled = -3;      // cancelled or over the time limit; it was ended
constexpr int32_t kCompilerIncludeRefused = -4; // an include was refused or not found
constexpr int32_t kCompilerNoFolder = -5;       // no private folder or file could be made
constexpr int32_t kCompilerBadInput = -6;       // no font, or a Type 1 program it does not know

// The string-table text of a negative answer.
uint32_t CompilerResultTextId(int32_t result);

// ---- Where things are ----
// The compiler program: $QUORVIN_MAKEOTFEXE when that names a program, else
// the first of the known install places that exists; empty when none.
std::string FindFeatureCompilerProgram();
// The feature file the OpenType panel compiles ("quorvin.fea") and the
// folder includes are looked up in ("features/"), both in the user's data
// folder.
std::string TemporaryFeatureFilePath();
std::string FeatureIncludeFolder();

// ---- Includes ----
// Replaces every include statement of text (outside comments and strings)
// by the named file's text, itself resolved, at most 32 levels deep. A name
// is looked up below each folder in turn (empty folders skipped); absolute
// names, names with a ".." part and names whose file lies outside the
// folder (through links) are refused. False with *problem saying which
// include failed and why.
bool ResolveFeatureIncludes(const std::string& text, const std::vector<std::string>& folders, std::string* out,
                            std::string* problem);

// ---- Messages ----
// One compiler output line as a message: its level (0 note, 1 warning,
// 2 error, 3 fatal, -1 plain) and text without the program's name.
struct COMPILER_MESSAGE {
  int32_t level = -1;
  std::string text;
};
COMPILER_MESSAGE ParseCompilerLine(const std::string& line);
// The line the output panel shows: "[NOTE] text" and so on, the text alone
// for a plain line.
std::string FormatCompilerMessage(int32_t level, const std::string& text);

// ---- A run ----
struct COMPILER_RUN {
  std::string program;          // empty: FindFeatureCompilerProgram()
  int32_t timeoutMs = 600000;   // the longest run allowed
  int32_t pollMs = 50;
  // Asked between polls: non-zero cancels (the child is ended).
  std::function<int32_t()> cancel;
  // Each message as it is read after the run.
  std::function<void(int32_t level, const std::string& text)> report;
};

// ---- Full build ----
// One Unicode variation sequence: the base character and the selector
// map to the named glyph (the base's own glyph makes it a default one).
struct VARIATION_SEQUENCE {
  int32_t base = 0;
  int32_t selector = 0;  // U+FE00..U+FE0F or U+E0100..U+E01EF
  std::string glyph;
};

struct OTF_BUILD_REQUEST {
  std::vector<uint8_t> type1;       // the Type 1 program (PFB or PFA)
  std::string features;             // feature text; empty for none
  std::string fontFolder;           // the font file's folder, for includes
  std::string includeFolder;        // the feature include folder
  bool subroutinize = true;         // -S, else -nS
  bool release = true;              // -r: no "Development" in the version name
  bool oldContextRules = false;
  bool autoWinAscDesc = false;      // hhea from the typographic values
  // Unicode mode: each glyph's first Unicode value goes to the compiler;
  // Names mode (false): none does, and the compiler maps characters by
  // the glyph names alone.
  bool unicodeValues = true;
  // Export order: font glyph indexes; empty means every named glyph of the
  // font in index order. Names not in the Type 1 program are skipped.
  std::vector<int32_t> order;
  // The Macintosh cmap subtable's script and language (-cs, -cl); -1
  // leaves the compiler's default.
  int32_t macScript = -1;
  int32_t macLanguage = -1;
  // The Macintosh (1,0) subtable's encoding (TTECmap10): 0 keeps the
  // compiler's Mac Roman one made from the glyph names; 1 or more replaces
  // it (MacEncodingGlyphIds).
  int32_t macEncoding = 0;
  // Variation sequences for a format 14 cmap subtable (-ci); entries with
  // a base or selector out of range or a glyph name the file cannot hold
  // are left out.
  std::vector<VARIATION_SEQUENCE> variations;
};

// The variation sequences file makeotfexe reads: "BASE SELECTOR; glyph"
// lines in hexadecimal; empty when no entry is usable.
std::string VariationSequencesText(const std::vector<VARIATION_SEQUENCE>& variations);

// The text of the values the compiler takes from its feature file: the
// head, hhea, OS/2 and name blocks derived from the font.
std::string CompilerTableBlock(const FONT& font, bool autoWinAscDesc);
// The GlyphOrderAndAliasDB text: one line per glyph, name, name and (with
// unicode) its first Unicode value.
std::string GlyphOrderDatabase(const FONT& font, const std::vector<int32_t>& order, bool unicode = true);
// The glyph id of each of the 256 Macintosh codes in the compiled font
// (export order, .notdef 0) by the TTECmap10 choice: 1, code n is the glyph
// in font-window cell n; 2 or more, the loaded code page choice - 2, each
// code the glyph of its Unicode value. Codes without a glyph are 0. Empty
// for 0 or a code page that is not loaded.
std::vector<uint16_t> MacEncodingGlyphIds(const FONT& font, int32_t macEncoding, const std::vector<int32_t>& order);
// The cmap table with its (1,0) subtable replaced by one of the codes
// (added when missing): format 0 while every glyph id fits a byte, else
// format 6 over all 256 codes; the other subtables kept byte for byte.
// Empty when codes are not 256 or the table cannot be read.
std::vector<uint8_t> WithMacintoshSubtable(const std::vector<uint8_t>& cmap, const std::vector<uint16_t>& codes);
// The FontMenuNameDB text for the PostScript name.
std::string FontMenuNameDatabase(const FONT& font, const std::string& postScriptName);
// The fontRevision the build writes: max(major, 1).minor in 16.16, the
// minor at most 999 thousandths.
uint32_t CompilerFontRevision(int32_t major, int32_t minor);
// The PostScript name of a Type 1 program (its /FontName); empty when none.
std::string Type1FontName(const std::vector<uint8_t>& program);

// Builds the font: kCompilerOk with the font's bytes in *font, or a
// negative answer (the messages say why).
int32_t BuildOpenTypeFont(const FONT& font, const OTF_BUILD_REQUEST& request, COMPILER_RUN& run,
                          std::vector<uint8_t>* result);

// ---- Layout-only compile ----
struct COMPILE_RESULT {
  std::vector<uint8_t> gsub;
  std::vector<uint8_t> gpos;
  int32_t maxContext = 0;
};

class FEATURE_COMPILE {
 public:
  // The glyphs the compiler sees: names and first Unicode values, in order.
  FEATURE_COMPILE(const FONT& font, const int32_t* order, int32_t count);
  // One more glyph at the end (its id is the glyph count before); -1 for
  // an empty or repeated name.
  int32_t AddGlyph(const std::string& name);
  // Compiles the text: 1 when it ran (the result filled, tables not made
  // left empty), 0 for a null result, a negative answer on failure.
  int32_t Compile(const std::string& features, COMPILE_RESULT* result, bool oldContextRules, COMPILER_RUN& run,
                  const std::string& fontFolder = std::string());
  int32_t GlyphCount() const { return int32_t(names_.size()); }
  // The stub Type 1 program of the glyphs: advance 1000, box 0 0 1000 1000.
  std::vector<uint8_t> StubProgram() const;

 private:
  std::string fontName_;
  std::vector<std::string> names_;
  std::vector<int32_t> unicodes_;
};

// The TrueType generation's compiler through the host (install with
// SetTrueTypeFeatureCompiler).
class HOSTED_FEATURE_COMPILER : public TT_FEATURE_COMPILER {
 public:
  bool Compile(const FONT& font, const std::string& featureText, int32_t oldContextRule, const int32_t* order,
               int32_t glyphCount, const REPORT& report, OUTPUT& out) override;
  std::vector<uint8_t> BuildGDEF(const FONT& font, const int32_t* order, int32_t glyphCount) override;
};

// Installs the hosted compiler for TrueType generation (once, at start-up).
void InstallHostedFeatureCompiler();
