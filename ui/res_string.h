// String-table texts for the windows and dialogs, and the small text helpers
// that sample-text builders and name fields share.
#pragma once
#include <cstdint>
#include <string>

// The text of a string-table id as an owned string (Windows-1252). An id
// without a text, and the id 0xFFFFFFFF (callers' "no text"), give the empty
// text.
std::string GetResString(uint32_t id);

// Whether a sample text ends inside a glyph-name token: a '/' followed by a
// name or a '\' followed by a Unicode value, where a doubled '/' or '\'
// stands for the character itself. A plain character appended next then
// needs a separating blank.
bool TextEndsInGlyphToken(const char* text);

// Clean a typed name into a PostScript-safe one in place. Not strict: only
// bytes above 32 and below 128 stay. Strict: bytes 33 to 126 stay, except
// " ' [ ] ( ) { } _ < > / % \ (the second form keeps '_').
void StripPSNameChars(std::string& name, bool strict);
void StripPSNameCharsKeepUnderscore(std::string& name, bool strict);
