// Splitting feature-file text into the prefix and one text per feature block.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_tag.h"
#include "model/base/strings.h"

namespace {

// The word delimiters of the feature-text search. The closing brace,
// parentheses, "@", "<", ">" and the double quote are not among them.
// Control characters delimit words too: a stored text loses the control
// characters at its end, so a word ending in one would read back as another
// word.
bool IsDelimiter(unsigned char c) {
  switch (c) {
    case ' ': case '[': case ']': case ';':
    case ',': case '\'': case '\\': case '-': case '=': case '{':
      return true;
    default:
      return c < 32;
  }
}

struct Word {
  size_t start;
  size_t length;
};

// The words of text outside comments. A word beginning with "#" starts a
// comment that runs to the end of its line; when the word itself ended at a
// line end the comment is over.
std::vector<Word> SplitWords(const std::string& text) {
  std::vector<Word> words;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && IsDelimiter(static_cast<unsigned char>(text[i]))) i++;
    if (i >= n) break;
    size_t start = i;
    while (i < n && !IsDelimiter(static_cast<unsigned char>(text[i]))) i++;
    if (text[start] == '#') {
      while (i < n && text[i] != '\n' && text[i] != '\r') i++;
      continue;
    }
    words.push_back({start, i - start});
  }
  return words;
}

bool WordIs(const std::string& text, const Word& word, const char* value, size_t valueLength) {
  return word.length == valueLength && text.compare(word.start, word.length, value, valueLength) == 0;
}

// Index of the first word from `from` on that equals value; -1 when none.
int64_t FindWord(const std::string& text, const std::vector<Word>& words, size_t from,
                 const char* value, size_t valueLength) {
  for (size_t k = from; k < words.size(); k++)
    if (WordIs(text, words[k], value, valueLength)) return int64_t(k);
  return -1;
}

// Index of the first "feature" word from `from` on that starts a block;
// -1 when none. A "feature" word with no word after it (the last word) has
// no tag and starts no block: it stays in the text before it, as a feature
// text without a tag could not be written back.
int64_t FindBlockStart(const std::string& text, const std::vector<Word>& words, size_t from) {
  static const char kFeature[] = "feature";
  int64_t k = FindWord(text, words, from, kFeature, sizeof kFeature - 1);
  return k >= 0 && size_t(k) + 1 < words.size() ? k : -1;
}

// Every CR LF and every lone CR becomes one LF.
std::string ToLineFeeds(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; i++) {
    char c = text[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < length && text[i + 1] == '\n') i++;
    } else {
      out += c;
    }
  }
  return out;
}

bool HasVisibleCharacter(const std::string& text, size_t end) {
  for (size_t i = 0; i < end; i++)
    if (static_cast<unsigned char>(text[i]) > 32) return true;
  return false;
}

}  // namespace

void ParseFeatureText(OT_DATA* layout, const char* text, int32_t length) {
  if (layout == nullptr || text == nullptr || length <= 0) return;
  // The model's texts end at a zero byte: so does the input.
  const void* zero = std::memchr(text, 0, size_t(length));
  size_t used = zero ? size_t(static_cast<const char*>(zero) - text) : size_t(length);
  const std::string t = ToLineFeeds(text, used);
  const std::vector<Word> words = SplitWords(t);
  int64_t p = FindBlockStart(t, words, 0);
  size_t prefixEnd = p < 0 ? t.size() : words[size_t(p)].start;
  if (prefixEnd > 0 && HasVisibleCharacter(t, prefixEnd)) {
    // Owned texts drop their trailing line ends, so a prefix written with
    // CR LF after it reads back the same.
    StrAssign(&layout->prefix_text, t.substr(0, prefixEnd).c_str());
  }

  while (p >= 0) {
    const size_t at = size_t(p);
    const Word& g = words[at + 1];  // the tag word: a block start has one
    int64_t next;
    if (g.length > 4) {
      next = FindBlockStart(t, words, at + 2);
    } else {
      // Jump to the closing statement, so that "feature" words inside the
      // block (an aalt list) do not start blocks.
      int64_t closing = FindWord(t, words, at + 2, t.data() + g.start, g.length);
      next = closing < 0 ? -1 : FindBlockStart(t, words, size_t(closing) + 1);
    }
    size_t end = t.size();
    if (next >= 0) {
      end = words[size_t(next)].start;
      while (end > words[at].start) {
        unsigned char c = static_cast<unsigned char>(t[end - 1]);
        if (c < 1 || c > 31) break;
        end--;
      }
    }
    if (end > words[at].start) {
      OT_FEATURE_INFO* info = new OT_FEATURE_INFO();
      MakeTagN(info->tag, t.data() + g.start, int32_t(g.length));
      try {
        // Stored as an owned text, which drops the trailing line ends.
        info->SetText(t.substr(words[at].start, end - words[at].start).c_str());
        layout->feature_texts.Append(&info, 1);
      } catch (...) {
        delete info;
        throw;
      }
    }
    p = next;
  }
}

const char* FindToken(const char* text, const char* word) {
  if (text == nullptr || word == nullptr || word[0] == 0) return nullptr;
  const std::string t(text);
  const std::vector<Word> words = SplitWords(t);
  const int64_t k = FindWord(t, words, 0, word, std::strlen(word));
  return k < 0 ? nullptr : text + words[size_t(k)].start;
}

bool IsFeatureNameDelimiter(char c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case '[': case ']': case ';':
    case ',': case '\'': case '\\': case '-': case '=': case '{':
      return true;
    default:
      return false;
  }
}

bool ReplaceGlyphName(const char* text, const char* oldName, const char* newName, std::string& result) {
  if (text == nullptr || oldName == nullptr || newName == nullptr || text[0] == 0 || oldName[0] == 0) return false;
  const std::string_view t(text);
  const std::string_view from(oldName);
  size_t at = t.find(from);
  if (at == std::string_view::npos) return false;
  std::string out;
  out.reserve(t.size());
  size_t copied = 0;
  while (at != std::string_view::npos) {
    const size_t end = at + from.size();
    const bool starts = at == 0 || IsFeatureNameDelimiter(t[at - 1]);
    const bool ends = end == t.size() || IsFeatureNameDelimiter(t[end]);
    if (starts && ends) {
      out.append(t.substr(copied, at - copied));
      out += newName;
      copied = end;
    }
    // Overlapping occurrences are not looked at.
    at = t.find(from, end);
  }
  out.append(t.substr(copied));
  result.swap(out);
  return true;
}

void OT_DATA::RenameGlyph(const char* oldName, const char* newName) {
  std::string renamed;
  if (ReplaceGlyphName(prefix_text, oldName, newName, renamed)) StrAssign(&prefix_text, renamed.c_str());
  for (int32_t i = 0; i < feature_texts.count; i++) {
    OT_FEATURE_INFO* info = feature_texts.data[i];
    if (info != nullptr && ReplaceGlyphName(info->text, oldName, newName, renamed)) info->SetText(renamed.c_str());
  }
}

namespace {

// Line breaks of a growing text: CR LF and LF CR are one break, any other
// CR or LF one. A line end at the very end may still pair with what is
// appended next, so it is counted provisionally.
struct BREAK_COUNTER {
  size_t at = 0;
  int32_t complete = 0;

  int32_t Count(const std::string& text) {
    while (at < text.size()) {
      const char c = text[at];
      if (c != '\r' && c != '\n') {
        at++;
        continue;
      }
      if (at + 1 >= text.size()) break;
      const char d = text[at + 1];
      at += (d == '\r' || d == '\n') && d != c ? 2 : 1;
      complete++;
    }
    return complete + (at < text.size() ? 1 : 0);
  }
};

}  // namespace

bool OT_DATA::FindFeatureLine(int32_t line, int32_t* position, int32_t* lineInText) {
  std::string text;
  WritePrefix(text);
  text += '\n';
  BREAK_COUNTER counter;
  int32_t total = counter.Count(text);
  int32_t out = -1;
  int32_t within = line;
  bool found = total >= line;
  for (int32_t j = 0; j < feature_texts.count && !found; j++) {
    const int32_t before = total;
    WriteFeature(text, j);
    text += '\n';
    total = counter.Count(text);
    if (total >= line) {
      found = true;
      out = j;
      within = line - before;
    }
  }
  if (!found && line == total + 1 && feature_texts.count > 0) {
    // One past the last break: the end of the last feature text.
    found = true;
    out = feature_texts.count - 1;
    within = line;
  }
  if (!found) return false;
  if (position != nullptr) *position = out;
  if (lineInText != nullptr) *lineInText = within;
  return true;
}

void OT_DATA::NameSubstitutedGlyphs(FONT* font, OT_PROGRESS progress) {
  for (int32_t f = 0; f < features.count; f++) {
    const OT_FEATURE* feature = features.data[f];
    if (feature == nullptr || MatchTag(feature->tag, "aalt") || feature->languages.count == 0 ||
        feature->lookups.count == 0)
      continue;
    for (int32_t k = 0; k < feature->lookups.count; k++) {
      const int32_t l = feature->lookups.data[k];
      if (l < 0 || l >= lookups.count || lookups.data[l] == nullptr || lookups.data[l]->kind != 2) continue;
      const OT_LOOKUP* lookup = lookups.data[l];
      for (int32_t s = 0; s < lookup->subtables.count; s++)
        lookup->subtables.data[s]->NameOutputGlyphs(this, feature->tag, font, progress);
    }
  }
  for (int32_t l = 0; l < lookups.count; l++) {
    const OT_LOOKUP* lookup = lookups.data[l];
    if (lookup == nullptr) continue;
    for (int32_t s = 0; s < lookup->subtables.count; s++) lookup->subtables.data[s]->BindToFont(font);
  }
}

bool HasKernFeature(std::istream& stream) {
  std::string text;
  char buffer[4096];
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    text.append(buffer, size_t(stream.gcount()));
    if (!stream) break;
  }
  // The parser takes a 32-bit length: a longer text is looked at up to it.
  const size_t length = std::min<size_t>(text.size(), size_t(INT32_MAX));
  OT_DATA parsed;
  ParseFeatureText(&parsed, text.data(), int32_t(length));
  return parsed.FindFeatureInfo("kern") >= 0;
}

std::string JoinLines(const char* text, const char* separator) {
  std::string out;
  if (text == nullptr) return out;
  if (separator == nullptr) separator = "";
  const char* line = text;
  for (const char* p = text;; p++) {
    if (*p == 0 || *p == '\n' || *p == '\r') {
      if (p > line) {
        out.append(line, size_t(p - line));
        out += separator;
      }
      if (*p == 0) break;
      line = p + 1;
    }
  }
  return out;
}

void OT_DATA::MakeVertFeature(FONT* font, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  // The rules name glyphs: without a font there are no names to write.
  if (font == nullptr || pairs.empty() || FindFeatureInfo("vert") >= 0) return;
  std::string text = "feature vert {\n # vertical substitutions\n";
  for (const auto& [a, b] : pairs) {
    if (a == 0xFFFF || b == 0xFFFF || a == b) continue;
    OT_GLYPH from, to;
    from.Clear();
    to.Clear();
    from.SetFromFont(font, a);
    to.SetFromFont(font, b);
    text += "    sub ";
    text += from.name;
    text += " by ";
    text += to.name;
    text += ";\n";
  }
  text += "} vert;\n";
  auto info = std::make_unique<OT_FEATURE_INFO>("vert", text.c_str());
  OT_FEATURE_INFO* raw = info.get();
  feature_texts.Append(&raw, 1);
  info.release();
}
