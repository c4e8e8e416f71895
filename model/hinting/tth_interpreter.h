// TTH_INTERPRETER: a glyph's visual hinting program with everything needed
// to run it at a size, the way the compiled TrueType instructions will run:
// the glyph's points (plus the origin and advance phantom points), the
// font's TrueType zones and stems, all in font units and scaled to the
// current size, and the problems found by checking and sorting.
//
// Files: tth_interpreter.cpp (state, scaling, stored programs),
// tth_commands.cpp (what each command does), tth_run.cpp (running, untouched
// point interpolation, rendering), tth_maintenance.cpp (sorting, deltas,
// checks, finding, re-attaching, adapting), tth_build.cpp (programs from
// hints and links), tth_text_file.cpp (the text form).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/glyph/glyph_program.h"
#include "model/hinting/tth_point.h"

class FONT;
class GLYPH;
class IMAGE;
template <typename T>
class EXARRAY;
struct TT_STEM;

// A zone in font units, or at a size (position 26.6 on the grid, width in
// whole pixels).
struct TTH_ZONE {
  int16_t position = 0;
  int16_t width = 0;
};

// One problem of a program: a string-table id, the offending command and 1
// for an x command, 0 for a y command.
struct TTH_PROBLEM {
  int32_t message = 0;
  int32_t command = 0;
  int32_t horizontal = 0;
};

// The problems' string-table ids.
inline constexpr int32_t TTH_PROBLEM_ALIGNED_POINT = 57645;
inline constexpr int32_t TTH_PROBLEM_LOOSE_BASE = 57646;
inline constexpr int32_t TTH_PROBLEM_DOUBLE_LINK_MOVED = 57647;
inline constexpr int32_t TTH_PROBLEM_LOOP = 57648;
inline constexpr int32_t TTH_PROBLEM_LINK_DESTINATION = 57649;

// The outline handed to the monochrome scan converter: 26.6 points relative
// to the image's lower left corner, on-curve flags and contour ends.
struct TTH_SCAN_OUTLINE {
  std::vector<__POINT<int32_t, int32_t>> points;
  std::vector<uint8_t> onCurve;
  std::vector<int32_t> contourEnds;
  // As a TrueType rasteriser scans a hinted glyph: high precision below 24
  // ppem, and smart drop-outs without stubs where the font's drop-out
  // limit turns them on (no drop-out control elsewhere).
  bool highPrecision = true;
  bool dropouts = true;
};
// Scans an outline into a cleared one-bit image (rows of 16-bit words,
// top row first); true when it rendered. The model holds no rasteriser:
// render/ installs FreeType's (InstallHintingScan) at start-up.
using TTH_SCAN_FUNCTION = bool (*)(const TTH_SCAN_OUTLINE& outline, IMAGE& image);
void SetHintingScanFunction(TTH_SCAN_FUNCTION scan);
TTH_SCAN_FUNCTION HintingScanFunction();

class TTH_INTERPRETER : public TTH_BASIC_INTERPRETER {
 public:
  std::vector<TTH_POINT> outline;       // the points being hinted
  std::vector<TTH_POINT> base_outline;  // unhinted, at the current size
  // Unhinted in font units (not x 64), from which interpolations take their
  // ratios as a TrueType rasteriser does; empty for hand-set points (the
  // interpolations then take base_outline).
  std::vector<TTH_POINT> unit_outline;
  std::vector<TTH_ZONE> top_zones;
  std::vector<TTH_ZONE> bottom_zones;
  std::vector<TTH_ZONE> base_top_zones;     // font units
  std::vector<TTH_ZONE> base_bottom_zones;  // font units
  std::vector<int32_t> hstems;       // whole pixels at the current size
  std::vector<int32_t> vstems;
  std::vector<int32_t> base_hstems;  // font units
  std::vector<int32_t> base_vstems;
  GLYPH* glyph = nullptr;  // not owned
  FONT* font = nullptr;    // not owned
  std::vector<TTH_PROBLEM> problems;
  int32_t linear = 0;  // 1: untouched points are interpolated linearly
  int32_t upm = 1000;
  int32_t ppm = 0;

  TTH_INTERPRETER();
  TTH_INTERPRETER(GLYPH* glyph, FONT* font);
  ~TTH_INTERPRETER() override = default;

  // A real command of the code, parameters unset; none for other codes.
  std::unique_ptr<TTH_COMMAND> NewCommand(int32_t code) override;

  // ---- State (tth_interpreter.cpp) ----
  void Init(GLYPH* glyph, FONT* font);
  void SetGlyph(GLYPH* glyph, const EXARRAY<GLYPH*>* glyphs);
  void SetFont(FONT* font);
  void InitOutline(const EXARRAY<GLYPH*>* glyphs);
  void SetPPM(int32_t ppm);
  // The font's stem record of that direction and index, or null.
  const TT_STEM* StemRecord(int32_t horizontal, int32_t index) const;

  // ---- Stored programs ----
  void LoadProgram(GLYPH* glyph);
  void ResetProgram(int32_t horizontal);
  // Merges deltas, sorts and stores the program in the glyph; a glyph whose
  // stored bytes are already these is left untouched (and keeps its caches).
  // 1 when the glyph changed.
  int32_t SaveProgram(GLYPH* glyph);

  // ---- Running (tth_run.cpp) ----
  // Where the compiled font turns instructions off (below the delta base,
  // above the instruction limit) the points are only scaled.
  void RunProgram(int32_t ppm, int32_t sort);
  bool InstructionsOff() const;
  void InterpolateUntouched(int32_t horizontal);
  // The hinted outline as a one-bit image; bounds get its 26.6 extent,
  // metrics the origin x and advance width in pixels. 0 when nothing could
  // be rendered (no scan converter, or no size).
  int32_t RenderBitmap(IMAGE& image, int32_t bounds[4], int32_t metrics[2]) const;
  int32_t MovesPhantomPoints() const;
  int32_t HasYCommands() const;
  int32_t HasYDeltas() const;
  static void GetPointBounds(int32_t bounds[4], const std::vector<TTH_POINT>& points);

  // Helpers of the commands: whether p names a point, the distance of a
  // link, the unhinted distance between two points in font units x 64.
  bool ValidPoint(int32_t p) const { return p >= 0 && size_t(p) < outline.size(); }
  int32_t LinkDistance(int32_t d, int32_t stem, int32_t horizontal) const;

  // ---- Maintenance (tth_maintenance.cpp) ----
  void SortProgram();
  void MergeDeltas();
  int32_t TestProgram();
  int32_t FindCommand(int32_t horizontal, int32_t except, int32_t point) const;
  int32_t FindReferencingCommand(int32_t horizontal, int32_t except, int32_t point) const;
  int32_t FindAlign(int32_t horizontal, int32_t point) const;
  int32_t FindDelta(int32_t code, int32_t point, int32_t first, int32_t last) const;
  int32_t FindCoveringDelta(int32_t code, int32_t point, int32_t shift, int32_t first, int32_t last,
                            int32_t tolerance) const;
  int32_t FindZone(int32_t y) const;
  int32_t FindStem(int32_t horizontal, int32_t p1, int32_t p2) const;
  int32_t FindStemByWidth(int32_t horizontal, int32_t dx, int32_t dy) const;
  void ResetFinalDeltas(int32_t unused = 0);
  void ResetAllDeltas(int32_t unused = 0);
  void ReassignZones();
  void ReassignStems();
  void AdaptProgram(FONT* source, GLYPH* glyph, const EXARRAY<GLYPH*>* glyphs);

  // ---- Building from hints and links (tth_build.cpp) ----
  // Replaces the program by one built from the glyph's hints and links
  // (options: the precision in thousandths of the em in bits 0-7, and the
  // switches 0x100 three stems, 0x200 deltas, 0x400 two stems from the
  // advance point, 0x800
  // cusp interpolation, 0x2000 the link to the advance point). Nothing
  // for a glyph without hints or nodes, or with a marked contour.
  void BuildFromLinks(int32_t options);

  // ---- Text files (tth_text_file.cpp) ----
  // 0 written; else the error of the safe write (the previous file stays).
  int32_t SaveToTextFile(const char* path) const;
  // 0; -1 the file cannot be opened (or is not a program text: a file cut
  // short or malformed before the program changes nothing); -2 an unknown
  // mnemonic; -3 a mnemonic without a command.
  int32_t LoadFromTextFile(const char* path);
  int32_t LoadFromText(const char* text, size_t length);

 private:
  void DeleteWhere(bool (*drop)(const TTH_COMMAND&, int32_t), int32_t arg);
  void SortByKey(int32_t deltaOrder);
};

// The mnemonic of a code (0 to 23), or null.
const char* TTHMnemonic(int32_t code);
