// The OpenType route of the save-and-generate dispatcher (code 6): an
// OpenType font with CFF outlines. The font is written as a Type 1 program
// in memory, the feature compiler's host (feature_compiler_host.h) turns it
// and the feature code into a font, and the merge puts into that font what
// the program makes itself: the stored custom tables, a kern and a cmap
// table and the OS/2 and name tables of the TrueType exporter's companion
// tables, or the stored binary layout tables when they are chosen. Only the
// whole merged font replaces the target (temporary file and rename); a
// failed or cancelled build leaves the target as it was and answers a
// negative code. A signature is added when DSIG_Use asks for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/generate.h"

// What the merge is given: the compiled font and what the program adds.
struct OTF_MERGE_INPUT {
  std::vector<uint8_t> compiled;  // the compiler's font
  std::vector<uint8_t> companion; // the exporter's companion tables as an sfnt; empty: none
  bool kernTable = false;         // take the companion's kern table
  bool cmapTable = false;         // take the companion's cmap table
  bool useBinaryLayout = false;   // the font's stored GDEF, GPOS, GSUB instead of compiled ones
  const FONT* font = nullptr;     // the stored tables (skip mark: bit 0 of extra)
};

// The merged font's bytes; empty when the compiled font cannot be read.
std::vector<uint8_t> MergeOpenTypeTables(const OTF_MERGE_INPUT& input);

// The companion OS/2 as the merge writes it: version 3 (grown to 96 bytes
// when shorter), weight 100 as 250 and 200 as 265, and the average width,
// Windows ascent and descent, x-height, cap height and largest context
// taken from the compiled OS/2 where the companion's are 0.
std::vector<uint8_t> MergeOS2(std::vector<uint8_t> companion, const std::vector<uint8_t>& compiled);

// The units-per-em question (interactive runs, units per em not 1000):
// kGenerateFontInfoChosen when the user chose Font Info, else kGenerateOk.
int32_t AskOpenTypeQuestions(GENERATE_JOB& job);
// Unicode or Names mode of the build: bit 0 of TTEExportUnicode, always on
// for a font window showing glyph indexes; interactively, with Unicode
// values on fewer than a fifth of the glyphs, the host's answer. In Names
// mode the compiler gets no Unicode values and maps characters by the glyph
// names.
bool OpenTypeUnicodeMode(GENERATE_JOB& job);

// The route: 0 or a negative code of the dispatcher.
int32_t GenerateOpenTypeFont(GENERATE_JOB& job);

// Installs the route for code 6.
void RegisterOpenTypeRoute();
