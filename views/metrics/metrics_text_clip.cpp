/*
 * Converts the metrics window's 16-bit text to and from an escaped 8-bit form and edits that form
 * item by item. Each item-based function first runs the escaped text through the font's parser
 * (ParseEscaped), which gives the glyph or line-break items and the byte offset where each item's
 * token begins. Cuts and insertions use those offsets, so they fall on token boundaries.
 * PastedMetricsText produces escaped text from clipboard characters. CountMetricsItems reports
 * whether that text ends in an open token, and InsertMetricsText uses that flag when it splices
 * the text in.
 */
#include "views/metrics/metrics_text_clip.h"

#include <cstdio>
#include <vector>

#include "model/font/font.h"

// Characters up to 255 take one byte each. Characters above take five bytes, for example U+0410
// becomes "\0410", so the reserve is only a lower bound.
std::string EscapeMetricsText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c <= 0xFF) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char escape[8];
    // Because c is at most 0xFFFF, "%.4x" gives exactly four digits, and the 8-byte buffer holds
    // the backslash, the digits and the terminator.
    std::snprintf(escape, sizeof escape, "\\%.4x", unsigned(c));
    out += escape;
    // A hexadecimal digit or any other plain character after the escape
    // would be read into it; one space ends the token and is consumed (an
  // escape that follows ends it by its backslash).
    if (i + 1 < text.size() && text[i + 1] <= 0xFF && text[i + 1] != u'\\' && text[i + 1] != u'/') out.push_back(' ');
  }
  return out;
}

namespace {

// The items of an escaped text and where each one's token begins (each
// byte one unit; the last position is the text's length).
struct PARSED_TEXT {
  std::vector<int32_t> items;
  std::vector<int32_t> positions;
  int32_t count = 0;
};

// Each byte is widened by zero extension rather than decoded, so one byte is one parser unit and
// the returned positions are byte offsets into escaped.
PARSED_TEXT ParseEscaped(const FONT& font, std::string_view escaped) {
  std::u16string wide(escaped.size(), u'\0');
  for (size_t i = 0; i < escaped.size(); ++i) wide[i] = static_cast<unsigned char>(escaped[i]);
  PARSED_TEXT parsed;
  // The item limit is one more than the byte count. The arrays get one and two entries beyond it,
  // and positions needs the extra entry for the text's end.
  const int32_t most = int32_t(wide.size()) + 1;
  parsed.items.resize(size_t(most) + 1);
  parsed.positions.resize(size_t(most) + 2);
  parsed.count = font.ParseGlyphTextW(wide.c_str(), parsed.items.data(), most, parsed.positions.data(), -1, 1);
  return parsed;
}

}  // namespace

// Escaping comes first and parsing second, so items and offsets both refer to the escaped text
// that ends up in tokens.
bool MakeMetricsCopy(const FONT& font, std::u16string_view text, int32_t start, int32_t end, METRICS_COPY_TEXT* out) {
  const std::string escaped = EscapeMetricsText(text);
  // The escaped text is parsed for its own items and offsets, so the cut
  // never falls inside an escape.
  const PARSED_TEXT parsed = ParseEscaped(font, escaped);
  const std::vector<int32_t>& items = parsed.items;
  const std::vector<int32_t>& positions = parsed.positions;
  const int32_t count = parsed.count;
  // Item counts are in parsed items, not characters. For example, with 4 items, (0, 4) copies all
  // of them, while (2, 2) and (3, 5) are rejected.
  if (start < 0 || end <= start || end > count) return false;
  METRICS_COPY_TEXT copy;
  for (int32_t i = start; i < end; ++i) {
    // -2 is the parser's line-break item.
    if (items[size_t(i)] == -2) {
      copy.wide += u"\r\n";
      copy.narrow += "\r\n";
      continue;
    }
    const int32_t code = font.GlyphCode(items[size_t(i)]);
    // A code of 0 or less, 0xFFFF, or above 0xFFFF cannot be one char16_t and becomes "?". Code
    // 0x0410 gives U+0410 in wide and "?" in narrow.
    const bool none = code <= 0 || code == 0xFFFF || code > 0xFFFF;
    copy.wide.push_back(none ? u'?' : static_cast<char16_t>(code));
    copy.narrow.push_back(none || code > 255 ? '?' : static_cast<char>(code));
  }
  // positions[end] exists even when end equals count, because it is then the text's length.
  copy.tokens = escaped.substr(size_t(positions[size_t(start)]),
                               size_t(positions[size_t(end)]) - size_t(positions[size_t(start)]));
  *out = std::move(copy);
  return true;
}

std::string PastedMetricsText(const FONT& font, std::u16string_view text, int32_t* count) {
  std::string out;
  int32_t written = 0;
  bool afterEscape = false;
  for (char16_t c : text) {
    // CR and LF are handled separately, so a CR LF pair gives two "\n" tokens, and both are
    // counted.
    if (c == u'\r' || c == u'\n') {
      out += "\\n";
      afterEscape = false;
      ++written;
      continue;
    }
    // Control characters and characters without a glyph in the font are neither written nor
    // counted.
    if (c < 32 || font.GlyphForCode(c) < 0) continue;
    if (c < 128) {
      // A space stops this character from being read as more of the preceding four-digit escape.
      // For example, U+00E9 followed by "A" gives "\00e9 A".
      if (afterEscape) out.push_back(' ');
      out.push_back(static_cast<char>(c));
      if (c == u'\\' || c == u'/') out.push_back(static_cast<char>(c));
      afterEscape = false;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%.4x", unsigned(c));
      out += escape;
      afterEscape = true;
    }
    ++written;
  }
  if (count != nullptr) *count = written;
  return out;
}

std::string InsertMetricsText(const FONT& font, std::string_view escaped, int32_t from, int32_t to,
                              std::string_view inserted, bool endsInToken) {
  const PARSED_TEXT parsed = ParseEscaped(font, escaped);
  // An out-of-range request returns a copy of the text, unchanged.
  if (from < 0 || to < from || to > parsed.count) return std::string(escaped);
  const size_t cutLeft = size_t(parsed.positions[size_t(from)]);
  const size_t cutRight = size_t(parsed.positions[size_t(to)]);
  std::string out(escaped.substr(0, cutLeft));
  if (from > 0) {
    // The token before the range: a name or an escape needs its end.
    const std::string_view before =
        escaped.substr(size_t(parsed.positions[size_t(from - 1)]), cutLeft - size_t(parsed.positions[size_t(from - 1)]));
    // A glyph name ("/...") or a four-digit escape needs a terminating space, but a doubled "\\"
    // or "/" and a "\n" are complete. A token that already ends in a space is left as it is.
    const bool named = before.size() >= 2 && before.back() != ' ' &&
                       (before[0] == '/' || (before[0] == '\\' && before[1] != '\\' && before[1] != 'n'));
    if (named) out.push_back(' ');
  }
  out += inserted;
  const std::string_view right = escaped.substr(cutRight);
  // If the inserted text ends in an open token, a space keeps the right part from joining it,
  // unless the right part starts a token of its own.
  if (endsInToken && !right.empty() && right[0] != '/' && right[0] != '\\') out.push_back(' ');
  out += right;
  return out;
}

int32_t CountMetricsItems(const FONT& font, std::string_view escaped, bool* endsInToken) {
  const PARSED_TEXT parsed = ParseEscaped(font, escaped);
  if (endsInToken != nullptr) {
    const int32_t last = parsed.count - 1;
    // This reads the first byte of the last item's token. An empty text gives 0, so endsInToken is
    // false.
    const char first = last >= 0 ? escaped[size_t(parsed.positions[size_t(last)])] : 0;
    *endsInToken = first == '/' || first == '\\';
  }
  return parsed.count;
}
