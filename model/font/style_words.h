// The program's style words: the weight words with their numeric weight
// codes and the width words indexed by OpenType width class, with the
// conversions between words, codes and table positions.
#pragma once
#include <cstdint>

// The weight-table index of the class a weight code falls in.
int32_t WeightClassIndex(int32_t code);
// "Normal" for a negative code, "All" for 0, else the word of its class.
const char* WeightCodeToName(int32_t code);
// The code at that index of the weight table; 400 outside 0 to 23.
int32_t WeightIndexToCode(int32_t index);
// The width word at that index (0 "All" to 9), null outside.
const char* WidthClassName(int32_t index);
// The OS/2 weight class, unchanged.
int32_t WeightClassToCode(int32_t weightClass);
// -1 for null or an unknown word; 0 for "any..." and "all..." (any case);
// else the code of the first weight word equal to the text in any case.
int32_t WeightNameToCode(const char* text);
// 5 for null; 0 for "any..." and "all..."; an exact width word (any case)
// gives its index; else the last width word the text contains, or 5.
int32_t WidthNameToCode(const char* text);
