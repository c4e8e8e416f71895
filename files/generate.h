// The save-and-generate dispatcher: every way a font leaves the program as a
// file (Save, Save As, Generate Font, Generate All, the batches, projects,
// scripts) goes through GenerateFont, which settles the format code, refuses
// a read-only target, copies the parameter block and runs the route of the
// format.
//
// Routes are found in a table by format code. The native and TrueType
// routes are this library's own; the Type 1, OpenType and project writers
// register theirs (RegisterGenerateRoute) when they are built, so that this
// file includes none of them. A code whose writer is not registered answers
// kGenerateNotWritten.
//
// Questions, messages, the progress window and the wait cursor are the
// user interface's: it installs a GENERATE_HOST. Without one, or while the
// open-font list is not interactive, every question takes its fixed answer
// and nothing is shown.
//
// No route changes the user's font to write it: the special glyphs, the
// instance of a multiple-master font and everything the exporter adds are
// made on a copy (CopyFontForGeneration). A route writes into a temporary
// file beside the target and renames it over the target only when the whole
// font was written (SaveFileSafely); on a cancel or failure the target stays
// byte for byte as it was and the answer is negative.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/options/hinting_params.h"

class FONT;
class FONT_LIST;

// ---- Format codes ----
constexpr int32_t kFormatNative = 0;          // .vfb, .bak
constexpr int32_t kFormatType1Binary = 1;     // .pfb
constexpr int32_t kFormatType1Hex = 2;        // .pfa, .ps
constexpr int32_t kFormatTrueType = 3;        // .ttf
constexpr int32_t kFormatNativeText = 4;      // .vfa: not written
constexpr int32_t kFormatCid = 5;             // .cid: not written
constexpr int32_t kFormatOpenType = 6;        // .otf
constexpr int32_t kFormatProject = 7;         // .qvw
constexpr int32_t kFormatMultipleMasterBinary = 20;  // callers only: code 1, all masters
constexpr int32_t kFormatMultipleMasterHex = 21;     // callers only: code 2, all masters

// ---- Answers of GenerateFont ----
constexpr int32_t kGenerateOk = 0;
constexpr int32_t kGenerateNoFont = -1;                  // no font (null, or none at the index)
constexpr int32_t kGenerateOpenContoursCancelled = -19;  // the open-contours question was cancelled
constexpr int32_t kGenerateReadOnly = -21;               // the target exists and is read-only
constexpr int32_t kGenerateFontInfoChosen = -22;         // Font Info chosen at the units-per-em question
constexpr int32_t kGenerateNotWritten = -32;             // a format this program does not write (yet)
constexpr int32_t kGenerateCancelled = -128;             // cancelled by the user, or a question said No
// Failures that must not pass for success; the target is left as it was.
constexpr int32_t kGenerateNoWriter = -129;        // the format's writer could not be set up
constexpr int32_t kGenerateNoTemporary = -130;     // no temporary file could be made beside the target
constexpr int32_t kGenerateWriteFailed = -131;     // the writer failed, or writing or syncing the file
constexpr int32_t kGenerateReplaceFailed = -132;   // the written file could not replace the target
constexpr int32_t kGenerateTargetLinked = -133;    // the target has other hard links; not replaced
constexpr int32_t kGenerateCompileFailed = -134;   // the feature compiler or the merge failed
// The font was written, but signing was asked for and not done: the target
// holds the unsigned font.
constexpr int32_t kGenerateNotSigned = -135;

// The string-table text that says what a negative answer means (0 for
// kGenerateOk and for the answers a question gave).
uint32_t GenerateResultTextId(int32_t result);

// ---- What the user interface provides ----
// Each call is made only while generation runs interactively. The answers
// of the defaults are those of a silent run.
class GENERATE_HOST {
 public:
  virtual ~GENERATE_HOST() = default;
  // Makes the font of the list index current before a question.
  virtual void MakeCurrent(int32_t index) { (void)index; }
  // The view stamp the native file records for the font's window (the
  // encoding, code page or range it shows); -1 for none.
  virtual int32_t ViewStamp(int32_t index) { (void)index; return -1; }
  // The read-only target message (OK only).
  virtual void ShowReadOnly(const char* path) { (void)path; }
  // The open-contours warning: 0x1000 cancelled, else 1, plus 2 for
  // "Export only closed contours", plus 4 when the glyphs are to be marked.
  virtual int32_t AskOpenContours() { return 1; }
  // The slant question of TrueType output: 1 Yes, 0 No; *autoSlant the
  // check box "Automatically slant the font".
  virtual int32_t AskSlant(int32_t* autoSlant) { *autoSlant = 0; return 1; }
  // Few Unicode values: 1 Unicode, 0 Names; *doNotShow the check box. The
  // host keeps that switch for the run and answers 1 without asking once
  // it is set; the same for the units-per-em warning's switch.
  virtual int32_t AskUnicodeMode(int32_t* doNotShow) { *doNotShow = 0; return 1; }
  // Only OpenType name records chosen but the font has none: 1 go on, 0 stop.
  virtual int32_t AskEmptyNames() { return 1; }
  // The units-per-em warning: *dropKeep "Do not export original
  // instructions", *doNotShow "Do not show this warning anymore."
  virtual void AskUpm(int32_t* dropKeep, int32_t* doNotShow) { *dropKeep = 0; *doNotShow = 0; }
  // Binary or compiled layout tables: 1 binary, 0 compiled.
  virtual int32_t AskBinaryLayout() { return 1; }
  // The custom tables dialog: sets the skip field of the font's stored
  // tables it lists.
  virtual void AskCustomTables(FONT* font) { (void)font; }
  // The progress window (string-table ids of its title and text) and the
  // wait cursor; Progress answers 1 once the user cancelled.
  virtual void BeginProgress(uint32_t titleId, uint32_t textId) { (void)titleId; (void)textId; }
  virtual int32_t Progress(int32_t kind, int32_t value) { (void)kind; (void)value; return 0; }
  virtual void EndProgress() {}
  // An integer of the application profile's section "Options".
  virtual int32_t ProfileOption(const char* entry, int32_t fallback) { (void)entry; return fallback; }
  // Tells the main window that the font's glyphs moved (from, to), for a
  // writer that reorders the font it is given (the notifier of
  // generation_helpers.h).
  virtual void GlyphsMoved(int32_t first, int32_t second) { (void)first; (void)second; }
  // The password of the signing key (DSIG_KeyPath): true with it, false on
  // Cancel. The host keeps no copy.
  virtual bool AskSigningPassword(std::string* password) { (void)password; return false; }
  // A message of the string table, with OK only.
  virtual void ShowMessage(uint32_t textId) { (void)textId; }
  // Whether an existing file that is not the font's own may be replaced
  // (a project saves each font next to its source).
  virtual bool AskReplaceFile(const char* path) { (void)path; return false; }
  // The font window of the list index: its outer rectangle in screen
  // coordinates (left, top, right, bottom) and state (1 minimized, 2
  // maximized, else 0); false when the font has no window.
  virtual bool FontWindowPlace(int32_t index, int32_t rect[4], int32_t* state) {
    (void)index, (void)rect, (void)state;
    return false;
  }
  // The Type 1 Export Terminal on the writer's open-dictionary and private
  // texts: 0 to write the edited texts, -1 to cancel the export, anything
  // else to write them as they were.
  virtual int32_t Type1Terminal(std::string* openText, std::string* privateText) {
    (void)openText, (void)privateText;
    return 1;
  }
  // The encoding question of Type 1 output: false when cancelled, else true
  // with *msCharset set by the answer.
  virtual bool AskType1Encoding(uint16_t* msCharset) { (void)msCharset; return true; }
  // The kerning changed since the font's "kern" feature was made: 1 rebuild
  // the feature (in the font written), 0 keep it.
  virtual int32_t AskRebuildKernFeature() { return 0; }
  // OpenType output of a font whose units per em are not 1000: 1 "Font
  // Info..." (the generation stops; the host opens the font information),
  // 0 "Ignore". The host keeps the question's "do not show" switch for the
  // run and answers 0 without asking once it is set.
  virtual int32_t AskOpenTypeUpm() { return 0; }
  // A kern table is asked for while glyphs are reordered: 1 keep the glyph
  // order (so the kern table is made), 0 go on reordering (no kern table).
  virtual int32_t AskKeepOrderForKernTable() { return 0; }
  // OpenType output in Unicode mode with Unicode values on fewer than a
  // fifth of the glyphs: 1 Unicode, 0 Names.
  virtual int32_t AskOpenTypeUnicodeMode() { return 1; }
};

// Installs the host (null: none); answers the one before. The caller keeps
// it alive while installed.
GENERATE_HOST* SetGenerateHost(GENERATE_HOST* host);
GENERATE_HOST* GetGenerateHost();

// ---- One generation ----
// What a route is given. The route writes `path` in the format `format`
// (20 and 21 arrive as 1 and 2 with multipleMaster 1).
struct GENERATE_JOB {
  FONT_LIST* list = nullptr;   // may be null (a font outside any list)
  FONT* font = nullptr;        // the user's font: a route reads it, never changes it
  int32_t index = -1;          // in the list, -1 for none
  std::string path;            // the target, the file system's bytes
  int32_t format = -1;
  int32_t multipleMaster = 0;
  HINTING_PARAMS params;       // the dispatcher's copy; a route may change it
  bool interactive = false;    // questions and progress through the host
  GENERATE_HOST* host = nullptr;  // never null while a route runs
  // Progress reports of the writer (kind 1: the position; kind 2: the
  // range's maximum): answers non-zero to cancel. Null: the host's
  // progress when interactive, none when silent.
  std::function<int32_t(int32_t kind, int32_t value)> progress;

  // The host's progress when interactive, else the job's own callback.
  int32_t Report(int32_t kind, int32_t value) const;
};

// A route: answers 0 or a negative code.
using GENERATE_ROUTE = std::function<int32_t(GENERATE_JOB& job)>;

// Registers (or with an empty route removes) the route of a format code
// (1, 2, 6, 7; 0 and 3 are built in and may be replaced, as tests do).
// Answers the route before.
GENERATE_ROUTE RegisterGenerateRoute(int32_t format, GENERATE_ROUTE route);

// Writes the font to path in the format (a negative code: the path's
// extension decides, FONT_LIST::FormatFromExtension). index is the font's
// index in the list or -1. Answers 0 or a negative code above. progress,
// when given, replaces the host's progress (tests and batches cancel
// through it).
int32_t GenerateFont(FONT_LIST* list, FONT* font, const char* path, int32_t multipleMaster, int32_t format,
                     int32_t index,
                     std::function<int32_t(int32_t kind, int32_t value)> progress = nullptr);
// The same for the font at the list index (reloaded when parked): -1 when
// there is none.
int32_t SaveFontByIndex(FONT_LIST& list, int32_t index, const char* path, int32_t multipleMaster,
                        int32_t format);

// The format code and multiple-master flag a call settles on: the caller's
// code, or the extension's for a negative code; 20 and 21 become 1 and 2
// with the flag set; any other explicit code clears the flag.
void SettleFormat(const char* path, int32_t* format, int32_t* multipleMaster);

// ---- The built-in routes ----
// TrueType (code 3): the questions of the format, the exporter into a
// temporary file, the device-metrics tool when "CacheTTUse" asks for it,
// then the safe replacement of the target.
int32_t GenerateTrueTypeFont(GENERATE_JOB& job);

// ---- Helpers the routes share ----
// Signs the written target in place when DSIG_Use is set (kGenerateOk when
// it is not). The password is the one given earlier in this session, else
// the host asks for it (interactive runs only); it is kept in memory for
// the session once it signed, never written anywhere, and forgotten when it
// does not match. A failure is shown (interactive) and answers
// kGenerateNotSigned; the target then holds the unsigned font. A signature
// without the time stamp asked for is no failure, but is said.
int32_t SignGeneratedTarget(GENERATE_JOB& job);

// A copy of the font for a generator to change (special glyphs, instances,
// stems): the font as its native file holds it, plus the view state that
// file does not keep (cell mode, encoding id, code page, range). Null when
// the font cannot be copied.
std::unique_ptr<FONT> CopyFontForGeneration(const FONT& font);

// The open-contours question: 0 when no glyph has an open contour, else the
// host's answer (0x1000 cancelled; 1, plus 2 to leave the open contours
// out). With marking asked for, every glyph with an open contour gets the
// mark 245 and every other glyph marked 245 loses its mark.
int32_t CheckOpenContours(FONT* font, int32_t index, GENERATE_HOST* host);

// Interactive runs only: when the kerning changed since the font's "kern"
// feature text was made (the kerning-modified flag, a layout with a "kern"
// feature), the host is asked whether to rebuild it; Yes rebuilds it from
// the kerning in the working copy (RebuildKernFeature at the font's current
// weights), so the written font has the kerning's values and the user's
// font stays as it was. Answers true when the copy's feature was rebuilt.
bool OfferKernFeatureRebuild(GENERATE_JOB& job, FONT* copy);

// After a successful generation with "TTEExportVOLT": the working copy's
// "TSIV" (the VOLT text of the compiled layout) becomes the user's font's
// stored "TSIV" when it differs, and the font is marked modified. The one
// result of generation that stays in the user's font.
void KeepGeneratedVoltTable(GENERATE_JOB& job, const FONT& copy);

// Writes the bytes the writer produces into a temporary file beside path
// and renames it over path only when write answers true and every byte is
// synced; else the target stays as it was. Answers kGenerateOk or
// kGenerateNoTemporary, kGenerateWriteFailed, kGenerateReplaceFailed,
// kGenerateReadOnly, kGenerateTargetLinked.
int32_t ReplaceTargetSafely(const char* path, const std::function<bool(int fd)>& write);
