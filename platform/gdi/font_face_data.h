#pragma once
// Private to the font engine: what a realised face holds, shared by the
// engine's source files. Users include font_engine.h only.

#include "platform/gdi/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// What fontconfig chose for a face name, weight, slant, character set and
// pitch (sizes do not change the choice).
struct FontMatch {
  std::string path;
  int32_t index = 0;
  std::string family;
  int32_t weight = 400;
  bool italic = false;
};

// The FreeType library of an engine and its caches. Faces keep the library
// alive through a shared pointer.
struct FontEngineLibrary {
  FT_Library library = nullptr;
  // Realised faces by logical font, while anyone holds them.
  std::map<std::string, std::weak_ptr<FontFace>> faces;
  // fontconfig's choices.
  std::map<std::string, FontMatch> matches;
  ~FontEngineLibrary();
};

// A rendered glyph before the escapement turns it: position relative to the
// pen on the baseline (y down), size and coverage rows.
struct FontCachedGlyph {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;
};

struct FontFaceData {
  std::shared_ptr<FontEngineLibrary> library;
  FT_Face face = nullptr;

  LOGFONTW logfont;
  std::string path;
  int32_t index = 0;
  std::string family;
  bool antialiased = true;
  int32_t escapement = 0;  // 0, 900, 1800 or 2700
  int32_t ppem_x = 16;
  int32_t ppem_y = 16;
  int32_t units_per_em = 1000;
  bool cubic = false;       // CFF or Type 1 outlines (contours run the other way)
  bool symbol_map = false;  // only a symbol character map
  bool embolden = false;
  int32_t bold_pixels = 0;
  bool oblique = false;

  TEXTMETRICW metrics;
  // Bars, in pixels below the baseline (negative above) and thickness.
  int32_t underline_top = 0;
  int32_t underline_size = 1;
  int32_t strikeout_top = 0;
  int32_t strikeout_size = 1;

  mutable std::unordered_map<char32_t, int32_t> advances;
  mutable std::unordered_map<char32_t, FontCachedGlyph> glyphs;

  ~FontFaceData();

  // Glyph index of a character (symbol fonts: 0xF000 + code for 0x20-0xFF).
  FT_UInt GlyphIndex(char32_t ch) const;
  // Loads the glyph for metrics or rendering at the face's size (simulations
  // applied to the outline); false when FreeType fails.
  bool LoadScaled(char32_t ch, bool mono) const;
  // Fills `advance`, `metrics` and the bars from the face's tables.
  void ComputeMetrics();
};

// Scales font units by ppem / unitsPerEm, rounded half away from zero.
int32_t FontScaleRound(int64_t value, int32_t ppem, int32_t units_per_em);
// The same rounded up (towards plus infinity).
int32_t FontScaleCeil(int64_t value, int32_t ppem, int32_t units_per_em);
