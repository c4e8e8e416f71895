// The font's kerning pairs and kerning classes on one side, the "kern"
// feature on the other: the feature-file block made from the kerning, and
// the kerning taken from the pair-adjustment lookups of a binary "kern"
// feature (values from the rules, or from an AAT 'kern' table read before).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/containers/exarray.h"
#include "model/font/class_flags.h"

class AATKerningReader;
class FONT;
class OT_DATA;
class OT_FEATURE_INFO;
class WEIGHTVECTOR;

// The "kern" feature text made from the font's kerning: glyph pairs, left
// classes against glyphs, glyphs against right classes, then class pairs;
// a pair written once is never written again by a later class line. Lines
// end in LF. Master is a master index; with master -1 and weights the
// values are those of that instance. Fills the key glyph index of each
// record (one per font class, as FONT::GetClassFlags gives them) and clears
// the font's kerning-modified flag. None without a font.
std::unique_ptr<OT_FEATURE_INFO> MakeKernFeature(FONT* font, EXARRAY<CLASS_KERNING_FLAGS>* flags, int32_t master,
                                                 const WEIGHTVECTOR* weights);

// Appends the "kern" feature of the font's current instance and a LF when
// the font has a non-zero pair in master 0; otherwise appends nothing.
void WriteKernFeature(FONT* font, std::string& out);

// Sets the font's kerning pairs from the pair-adjustment lookups of every
// binary feature tagged "kern", scaled from the layout's units per em to the
// font's. With a source, the values come from the AAT kerning table instead
// of the rules: per master with tuples (one tuple index per master of the
// font), else master 0 with tuple 0. Pairs the feature does not mention stay.
void ReadKernFeature(FONT* font, OT_DATA* layout, const AATKerningReader* source, const EXARRAY<int32_t>* tuples);

// ReadKernFeature for the one feature at position (nothing when negative).
void ReadKernLookups(int32_t position, FONT* font, OT_DATA* layout, const AATKerningReader* source,
                     const EXARRAY<int32_t>* tuples);

// Rebuilds the font's class-flags block from the layout classes that the
// "kern" feature's pair rules use (left and right). With keep false the font
// is left as it was.
void SetKernClassFlags(FONT* font, OT_DATA* layout, bool keep);

// Appends every non-zero master-0 pair between named glyphs as plain glyph
// pair lines in lookups of at most about 64,000 bytes each. Nothing when
// expectedPairs is 0.
void WritePlainKernFeature(FONT* font, std::string& out, int32_t expectedPairs);
