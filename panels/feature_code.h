// Reading feature-file code as the OpenType panel's editors show it: the
// tag a feature block names, the word under the cursor, reserved keywords,
// searching with the editor's flags, and the colours of a line. The text is
// the user's (typed, pasted, read from a file): every scanner stays inside
// the bytes it is given, whatever they hold.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/rich_edit.h"

class FONT;

// Search flags of the editors' Find.
constexpr uint32_t kFindMatchCase = 0x01;
constexpr uint32_t kFindWholeWord = 0x02;
constexpr uint32_t kFindUp = 0x10;
constexpr uint32_t kFindAllFeatures = 0x20;

// The tag the text's first "feature" word names (a whole word, not in a
// comment), when the word after it has 1 to 4 characters; false otherwise.
bool FeatureTagOfText(std::string_view text, std::string* tag);

// The word around position `at` of a line, up to the delimiters blank,
// tab, [ ] ; , # ' \ - = }; empty at the end of the line or on a delimiter.
// `start` (may be null) gets the word's first position.
std::string WordAtPosition(std::string_view line, int32_t at, int32_t* start);

// A word of the feature syntax that names no glyph or class (any case;
// only its first 61 characters count).
bool IsReservedKeyword(std::string_view word);

// The first position at or after `from` where `what` occurs in `text`
// (kFindMatchCase: case counts; kFindWholeWord: not next to a letter,
// digit, "_" or "@"); -1 when none. An empty `what` is never found.
int32_t FindInCode(std::string_view text, std::string_view what, uint32_t flags, int32_t from = 0);

// The font's glyph classes as feature-code class definitions, one line
// each: "@name = [a b c];" (key marks dropped; classes without a name or a
// glyph left out).
std::string ClassesAsFeatureCode(const FONT& font);

// The colours of feature code: comments, strings, keywords, class
// references and numbers each have their own; other text keeps the
// editor's colour.
constexpr COLORREF kCodeComment = RGB(0, 128, 0);
constexpr COLORREF kCodeString = RGB(163, 21, 21);
constexpr COLORREF kCodeKeyword = RGB(0, 0, 255);
constexpr COLORREF kCodeClass = RGB(128, 0, 128);
constexpr COLORREF kCodeNumber = RGB(9, 134, 88);
// The coloured runs of one line of feature code.
void ColorFeatureCodeLine(std::string_view line, std::vector<RichColorRun>* runs);
