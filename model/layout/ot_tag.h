// Four-byte OpenType tags as the layout objects hold them: four characters,
// not terminated, zero bytes after a short tag.
#pragma once
#include <cstdint>

// Sets tag to four zero bytes, then copies the first characters of text (up
// to four, stopping at its end). A null text gives the empty tag.
void MakeTag(char tag[4], const char* text);
// As MakeTag, from the first length bytes of text (at most four are used).
void MakeTagN(char tag[4], const char* text, int32_t length);
// The tag as a terminated text of four characters, in one buffer shared by
// all calls: valid until the next call.
const char* TagToString(const char tag[4]);
// 1 when the first four characters of tag and text are equal, a zero byte in
// both ending the comparison early; else 0. A null text matches only a tag
// whose first byte is 0.
int32_t MatchTag(const char tag[4], const char* text);
