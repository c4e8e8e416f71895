// The metrics window's text on the clipboard: the window text in its
// escaped 8-bit form (any glyph of the font can be named in it) and what
// Copy puts on the clipboard for a range of items.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class FONT;

// The 8-bit form of a 16-bit window text: a character above 255 becomes
// "\" and four lower-case hexadecimal digits, followed by a space when
// more text follows that does not begin a token ("\", "/" or another
// escaped character), so that the
// next character is never read as part of the escape. Other characters
// are one byte each.
std::string EscapeMetricsText(std::u16string_view text);

// What Copy writes for the items [start, end) of a window text: the
// glyphs' character codes as 16-bit and as 8-bit text (a line break as CR
// LF; a glyph without code, or above 255 in the 8-bit text, as "?"), and
// the escaped text of exactly those items, cut at the items' token offsets
// in the escaped text itself.
struct METRICS_COPY_TEXT {
  std::u16string wide;
  std::string narrow;
  std::string tokens;
};
// False when the range is empty or outside the text's items.
bool MakeMetricsCopy(const FONT& font, std::u16string_view text, int32_t start, int32_t end, METRICS_COPY_TEXT* out);

// The system's text made into window text for a paste: a carriage return
// or a line feed each gives "\n"; other characters below 32 and those
// without a glyph in the font are dropped; one below 128 goes as it is
// ("\" and "/" doubled), after a space when an escape came before it; one
// of 128 or more as "\" and four lower-case hexadecimal digits. count
// gets the number of characters written.
std::string PastedMetricsText(const FONT& font, std::u16string_view text, int32_t* count);

// An escaped window text with the items [from, to) replaced by `inserted`:
// a space goes between a name or escape token before the range and the
// inserted text, and, when the inserted text ends in a token, between it
// and a right part that does not begin with one. The text unchanged when
// the range lies outside its items.
std::string InsertMetricsText(const FONT& font, std::string_view escaped, int32_t from, int32_t to,
                              std::string_view inserted, bool endsInToken);

// The number of items an escaped text stands for; endsInToken tells
// whether the last one's token begins with "/" or "\".
int32_t CountMetricsItems(const FONT& font, std::string_view escaped, bool* endsInToken);
