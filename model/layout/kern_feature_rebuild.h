// Bringing a font's "kern" feature text up to date with its kerning: the
// generation routes (on their working copy, when the user agrees) and the
// Metrics menu's Update Kern Feature call the same function.
#pragma once

#include <cstdint>

class FONT;
class WEIGHTVECTOR;

// Makes the "kern" feature from the font's kerning pairs and kerning
// classes (MakeKernFeature with the font's class flags; master -1 takes the
// weights, null weights the font's current ones) and puts its text in
// place of the text of the font's "kern" feature; a font without one gets
// the feature appended, and a font without layout data gets layout data
// first. Clears the font's kerning-modified flag. Answers false, changing
// nothing else, when no feature was made (no font).
bool RebuildKernFeature(FONT* font, int32_t master, const WEIGHTVECTOR* weights);
