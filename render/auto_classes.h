// Automatic kerning and metrics classes: glyphs whose left (or right) side
// profiles read the same, within the chosen script and width conditions,
// are grouped into kerning classes ("_" names, left/right flags) and
// metrics classes ("." names, sidebearing and width flags) of the font's
// class list (auto_classes.cpp). The profiles are
// GLYPH_RASTERIZER::GetProfileStrings's.
#pragma once

#include <cstdint>

class FONT;

// The choices of the Automatic Classes Generation dialog.
struct AUTO_CLASS_OPTIONS {
  int32_t upperLimit = 0;            // 0 caps height, 1 ascender, 2 x height
  int32_t lowerLimit = 0;            // 0 baseline, 1 descender
  bool scriptsMayMix = false;        // false: glyphs of different scripts never share a class
  bool makeKerningClasses = true;
  bool makeMetricsClasses = true;
  bool adjustSmallCapsAndLowercase = false;  // those analysed up to the x height at most
  bool bothSidesOnly = false;        // keep only kerning classes that are left and right classes
  bool identicalWidthsOnly = false;  // kerning classes only of glyphs of one advance width
};

// Adds the generated classes to the font's class list, stores their flags,
// sorts the whole list by class text (byte order) and rebuilds each glyph's
// class list. The caller deletes the kinds of classes being replaced first
// and marks the font modified. Does nothing when neither kind is asked for
// or font is null. Answers the number of classes added.
int32_t GenerateAutoClasses(FONT* font, const AUTO_CLASS_OPTIONS& options);
