/*
 * Turns typed or loaded text into kerning pairs of glyph indices. ReadPairListFile reads a bounded
 * number of bytes and passes them to PairListText, which cuts them into lines ending in CR LF.
 * ParsePairText splits text into tokens and steps through the states first name, second name and
 * value, looking names up in the font and dropping pairs with an unknown name.
 */
#include "views/metrics/pair_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/font/font.h"

namespace {

bool Separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ','; }

// A token that begins with an integer (an optional sign, then digits),
// as a scan with " %d" takes it; the value saturates at the 32-bit range.
bool LeadingInteger(const std::string& token, int32_t* value) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  if (i >= token.size() || token[i] < '0' || token[i] > '9') return false;
  int64_t v = 0;
  // Capping at 2^32 keeps v * 10 from overflowing however many digits follow. The clamp then
  // saturates, so "99999999999" gives INT32_MAX and "-80x" gives -80.
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; i++) v = std::min<int64_t>(v * 10 + (token[i] - '0'), 1LL << 32);
  if (negative) v = -v;
  *value = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  return true;
}

}  // namespace

std::vector<ADDED_PAIR> ParsePairText(const FONT* font, const std::string& text) {
  std::vector<ADDED_PAIR> pairs;
  if (font == nullptr) return pairs;
  auto complete = [&](const std::string& first, const std::string& second, int32_t value) {
    int32_t left = -1, right = -1;
    if (font->FindGlyph(first.c_str(), &left, 1) && font->FindGlyph(second.c_str(), &right, 1) && left >= 0 &&
        right >= 0)
      pairs.push_back({left, right, value});
  };
  enum { kFirst, kSecond, kValue } state = kFirst;
  std::string first, second, token;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && Separator(text[i])) i++;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && !Separator(text[i])) i++;
    token.assign(text, start, i - start);
    switch (state) {
      case kFirst:
        first = token;
        state = kSecond;
        break;
      case kSecond:
        second = token;
        state = kValue;
        break;
      case kValue: {
        int32_t value = 0;
        if (LeadingInteger(token, &value)) {
          complete(first, second, value);
          state = kFirst;
        } else if (first == "KPX") {
          first = second;
          second = token;
        } else {
          // Any other word in the value place closes the pair with no value and becomes the next
          // first name.
          complete(first, second, -1);
          first = token;
          state = kSecond;
        }
        break;
      }
    }
  }
  // Text that ends after two names still gives a pair, with no value.
  if (state == kValue) complete(first, second, -1);
  return pairs;
}

std::string PairListText(const uint8_t* bytes, size_t size) {
  std::string text;
  size_t at = 0;
  for (int32_t line = 0; line < kPairListMaxLines && at < size; line++) {
    // One read: up to the line end (taken with it) or kPairListLineChars.
    size_t end = at;
    while (end < size && end - at < size_t(kPairListLineChars) && bytes[end] != '\n') end++;
    const bool lineEnd = end < size && bytes[end] == '\n';
    size_t last = end;
    // A CR before the LF is dropped. A line longer than kPairListLineChars continues as a further
    // line.
    if (last > at && bytes[last - 1] == '\r') last--;
    // A zero byte ends what the read gives as text.
    const void* zero = std::memchr(bytes + at, 0, last - at);
    // The rest of the read after a zero byte is dropped, but reading resumes after the read.
    if (zero != nullptr) last = size_t(static_cast<const uint8_t*>(zero) - bytes);
    // Empty lines add nothing but still count towards kPairListMaxLines.
    if (last > at) {
      text.append(reinterpret_cast<const char*>(bytes + at), last - at);
      text += "\r\n";
    }
    at = lineEnd ? end + 1 : end;
  }
  return text;
}

bool ReadPairListFile(const std::string& path, std::string* text) {
  text->clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) return false;
  // Enough for the most lines the list takes, at their longest.
  const size_t most = size_t(kPairListMaxLines) * (kPairListLineChars + 2);
  std::string bytes;
  char buffer[65536];
  size_t n;
  while (bytes.size() < most && (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  if (std::ferror(file.get())) return false;
  *text = PairListText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}
