// Class files ("%%QUORVIN CLASSES"), the older kerning and metrics
// assistance files and plain class lists: the font's classes and their flags
// as text. Files come from anywhere, so every reader works on copies of the
// classes and their flag records and hands them to the font only when the
// whole text was taken: a bad file leaves the font as it was.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"

namespace {

constexpr std::string_view kClassHeader = "%%QUORVIN CLASSES";
constexpr std::string_view kKerningHeader = "%%QUORVIN KERNING ASSISTANCE";
constexpr std::string_view kMetricsHeader = "%%QUORVIN METRICS ASSISTANCE";
constexpr size_t kClassNameMax = 254;  // longer class names in a class file are cut
constexpr size_t kFirstLineMax = 255;

// Why a class file could not be taken (string table).
constexpr uint32_t kReasonClassFileHeader = 64371;
constexpr uint32_t kReasonClassFileKeyword = 64372;
constexpr uint32_t kReasonClassFileNameColon = 64373;

// The name of a class text: what stands before its colon; empty without one.
std::string_view TextName(std::string_view text) {
  const size_t colon = text.find(':');
  return colon == std::string_view::npos ? std::string_view() : text.substr(0, colon);
}

// The font's classes with their flag records, worked on apart from the
// font and handed to it whole.
struct WORK_CLASS {
  bool present = false;  // the font's list may hold empty slots
  std::string text;
  bool has_kept = false;  // the class with only the members the font has
  std::string kept;
  CLASS_KERNING_FLAGS kerning{};
  CLASS_METRICS_FLAGS metrics{};
};

class WORK_CLASSES {
 public:
  explicit WORK_CLASSES(const FONT& font) {
    EXARRAY<CLASS_KERNING_FLAGS> kerning;
    EXARRAY<CLASS_METRICS_FLAGS> metrics;
    font.GetClassFlags(&kerning);
    font.GetClassMetricsFlags(&metrics);
    for (int32_t i = 0; i < font.classes.count; i++) {
      WORK_CLASS c;
      if (font.classes.data[i] != nullptr) {
        c.present = c.has_kept = true;
        c.text = c.kept = font.classes.data[i];
      }
      c.kerning = kerning.data[i];
      c.metrics = metrics.data[i];
      Add(std::move(c));
    }
  }

  // The class of that name (before the colon, compared in full), or -1.
  int32_t Find(std::string_view name) const {
    const auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? -1 : it->second;
  }

  void Add(WORK_CLASS c) {
    const std::string_view name = TextName(c.text);
    if (c.present && !name.empty()) by_name_.emplace(std::string(name), int32_t(list_.size()));
    list_.push_back(std::move(c));
  }

  // The members the font lacks are dropped: each class takes its kept text,
  // and a class without one goes with its records.
  void KeepFoundMembers() {
    std::vector<WORK_CLASS> kept;
    for (WORK_CLASS& c : list_) {
      if (!c.has_kept) continue;
      c.text = c.kept;
      c.present = true;
      kept.push_back(std::move(c));
    }
    list_.clear();
    by_name_.clear();
    for (WORK_CLASS& c : kept) Add(std::move(c));
  }

  // The classes and their flags become the font's.
  void CommitTo(FONT& font) const {
    for (int32_t i = 0; i < font.classes.count; i++) StrFree(&font.classes.data[i]);
    font.classes.RemoveAll();
    EXARRAY<CLASS_KERNING_FLAGS> kerning;
    EXARRAY<CLASS_METRICS_FLAGS> metrics;
    for (const WORK_CLASS& c : list_) {
      char* text = c.present ? StrDup(c.text.c_str()) : nullptr;
      font.classes.Append(&text, 1);
      kerning.Append(&c.kerning, 1);
      metrics.Append(&c.metrics, 1);
    }
    font.SetClassFlags(kerning);
    font.SetClassMetricsFlags(metrics);
    font.UpdateGlyphClasses();
  }

  WORK_CLASS& operator[](int32_t i) { return list_[size_t(i)]; }

 private:
  std::vector<WORK_CLASS> list_;
  std::unordered_map<std::string, int32_t> by_name_;
};

// Bytes of code 32 or less, and those of 128 and above (compared as signed
// bytes), end a class line.
bool Trailing(char c) { return static_cast<signed char>(c) <= 32; }

// A class line ("name: members", the colon before any blank and not first)
// without its trailing blanks and control bytes; empty when the line is none.
std::string_view ClassLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return {};
  const size_t blank = line.find(' ');
  if (blank != std::string_view::npos && blank < colon) return {};
  while (!line.empty() && Trailing(line.back())) line.remove_suffix(1);
  return line;
}

// The whole token as a decimal integer.
bool ParseInteger(std::string_view token, int64_t* value) {
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  if (token.empty()) return false;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), *value);
  return ec == std::errc() && end == token.data() + token.size();
}

// Blank-separated fields of an entry line.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') i++;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// Reads an assistance file: the optional class section, then entry lines
// of a name and `N` integers that `take(class, numbers)` stores.
template <int32_t N, class TAKE>
int32_t ReadAssistance(FONT& font, std::string_view header, int32_t length, const char* text, TAKE take) {
  if (text == nullptr || length <= 0) return -1;
  const std::string_view whole(text, strnlen(text, size_t(length)));
  const std::vector<std::string_view> lines = SplitLines(whole);
  if (lines.empty() || lines[0].substr(0, header.size()) != header) return -1;
  WORK_CLASSES work(font);
  size_t at = 1;
  if (at < lines.size() && lines[at] == "%%CLASSES") {
    for (at++; at < lines.size() && lines[at] != "%%CLASSES_END"; at++) {
      const std::string_view line = ClassLine(lines[at]);
      if (line.empty() || work.Find(TextName(line)) >= 0) continue;
      WORK_CLASS c;
      c.present = c.has_kept = true;
      c.text = c.kept = std::string(line);
      c.kerning.keyGlyph = c.metrics.keyGlyph = -1;
      work.Add(std::move(c));
    }
    at++;
  }
  for (; at < lines.size(); at++) {
    const std::vector<std::string_view> fields = Fields(lines[at]);
    if (fields.size() < size_t(1 + N)) continue;
    int64_t numbers[N];
    bool ok = true;
    for (int32_t n = 0; n < N && ok; n++) ok = ParseInteger(fields[size_t(1 + n)], &numbers[n]);
    const int32_t c = ok ? work.Find(fields[0]) : -1;
    if (c >= 0) take(work[c], numbers);
  }
  work.CommitTo(font);
  return 0;
}

// Where a token of the class file lies.
struct TOKEN {
  std::string_view text;
  int32_t line;
  int64_t offset;
};

// The class file's tokens after its first line, split at blanks, tabs, CR
// and LF, with their line numbers (from 1; CR LF, LF and a lone CR each end
// a line).
std::vector<TOKEN> Tokens(std::string_view text) {
  std::vector<TOKEN> tokens;
  int32_t line = 1;
  size_t i = 0;
  bool firstLine = true;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
      line++;
      firstLine = false;
      i++;
      continue;
    }
    if (c == ' ' || c == '\t' || firstLine) {
      i++;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') i++;
    tokens.push_back({text.substr(start, i - start), line, int64_t(start)});
  }
  return tokens;
}

enum SECTION { kNone = -1, kName, kMembers, kKerning, kMetrics, kEnd };

SECTION Keyword(std::string_view token) {
  static const struct {
    std::string_view word;
    SECTION section;
  } kWords[] = {{"%%CLASS", kName}, {"%%GLYPHS", kMembers}, {"%%KERNING", kKerning}, {"%%METRICS", kMetrics},
                {"%%END", kEnd}};
  for (const auto& w : kWords) {
    if (token.size() != w.word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < token.size() && same; i++)
      same = (token[i] >= 'a' && token[i] <= 'z' ? char(token[i] - 32) : token[i]) == w.word[i];
    if (same) return w.section;
  }
  return kNone;
}

bool Has(std::string_view token, char upper) {
  return token.find(upper) != std::string_view::npos || token.find(char(upper + 32)) != std::string_view::npos;
}

// The class being read from a class file.
struct FILE_CLASS {
  std::string name;
  std::string all;    // every member token and a blank
  std::string found;  // the members the font has, each with a blank
  CLASS_KERNING_FLAGS kerning{};
  CLASS_METRICS_FLAGS metrics{};
  int32_t step = 0;

  void Start(std::string_view token) {
    *this = FILE_CLASS();
    name = std::string(token.substr(0, kClassNameMax));
    kerning.keyGlyph = metrics.keyGlyph = -1;
  }
};

// "name: members" of a member list that ends in a blank.
std::string ClassText(const std::string& name, const std::string& members) {
  std::string text = name + ": " + members;
  if (!members.empty()) text.pop_back();
  return text;
}

}  // namespace

int32_t FONT::WriteClassFile(std::string* out) const {
  out->clear();
  out->append(kClassHeader).append("\r\n");
  EXARRAY<CLASS_KERNING_FLAGS> kerning;
  EXARRAY<CLASS_METRICS_FLAGS> metrics;
  GetClassFlags(&kerning);
  GetClassMetricsFlags(&metrics);
  for (int32_t i = 0; i < classes.count; i++) {
    const char* text = classes.data[i];
    const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
    if (colon == nullptr) continue;
    out->append("\r\n%%CLASS ").append(text, std::min<size_t>(size_t(colon - text), kClassNameMax));
    out->append("\r\n%%GLYPHS ").append(colon + 1).append("\r\n");
    const CLASS_KERNING_FLAGS& k = kerning.data[i];
    if (k.left || k.right) {
      out->append("%%KERNING ").append(k.left ? "L" : "").append(k.right ? "R" : "");
      out->append(" ").append(std::to_string(k.value)).append("\r\n");
    }
    const CLASS_METRICS_FLAGS& m = metrics.data[i];
    if (m.lsb || m.rsb || m.width) {
      out->append("%%METRICS ").append(m.lsb ? "L" : "").append(m.rsb ? "R" : "").append(m.width ? "W" : "");
      out->append(m.percent > 0 ? "%" : "").append(" ").append(std::to_string(m.value)).append(" \r\n");
      out->append(std::to_string(m.active)).append("\r\n");
    }
    out->append("%%END\r\n");
  }
  return 0;
}

int32_t FONT::ReadClassFile(int32_t length, const char* text, const MISSING_GLYPHS_CALLBACK& missing,
                            READ_ERROR* error) {
  READ_ERROR ignored;
  READ_ERROR& fault = error != nullptr ? *error : ignored;
  const std::string_view whole =
      text != nullptr && length > 0 ? std::string_view(text, strnlen(text, size_t(length))) : std::string_view();
  // The first line, up to its first control byte or byte of 128 and above.
  size_t firstEnd = 0;
  while (firstEnd < whole.size() && firstEnd < kFirstLineMax && static_cast<signed char>(whole[firstEnd]) >= 32)
    firstEnd++;
  const std::string_view first = whole.substr(0, firstEnd);
  const int32_t wholeLength = int32_t(whole.size());
  if (first.substr(0, kMetricsHeader.size()) == kMetricsHeader) return ReadMetricsAssistance(wholeLength, text);
  if (first.substr(0, kKerningHeader.size()) == kKerningHeader) return ReadKerningAssistance(wholeLength, text);
  if (first.substr(0, kClassHeader.size()) != kClassHeader) {
    if (first.find(':') != std::string_view::npos) return ReadClassList(std::string(whole).c_str());
    fault.Set(kReadErrorBadData, kReadPartLine, 1, 0, -1, kReasonClassFileHeader);
    return -1;
  }

  WORK_CLASSES work(*this);
  std::vector<std::string> missingNames;
  FILE_CLASS current;
  SECTION section = kNone;
  int32_t read = 0;  // classes taken from the file
  auto commit = [&] {
    if (current.name.empty()) return;
    read++;
    WORK_CLASS c;
    c.present = true;
    c.text = ClassText(current.name, current.all);
    c.has_kept = !current.found.empty();
    if (c.has_kept) c.kept = ClassText(current.name, current.found);
    c.kerning = current.kerning;
    c.metrics = current.metrics;
    const int32_t at = work.Find(current.name);
    if (at < 0) work.Add(std::move(c));
    else work[at] = std::move(c);
    current = FILE_CLASS();
  };
  const std::vector<TOKEN> tokens = Tokens(whole);
  for (const TOKEN& t : tokens) {
    const SECTION keyword = Keyword(t.text);
    if (keyword == kNone && t.text.substr(0, 2) == "%%") {
      fault.Set(kReadErrorBadData, kReadPartLine, t.line, t.offset, -1, kReasonClassFileKeyword);
      return -1;
    }
    if (section == kEnd) {
      commit();
      section = keyword;
      if (keyword == kKerning || keyword == kMetrics) current.step = 0;
      continue;
    }
    if (keyword != kNone) {
      section = keyword;
      if (keyword == kKerning || keyword == kMetrics) current.step = 0;
      continue;
    }
    int64_t number = 0;
    switch (section) {
      case kNone:
      case kEnd:
        break;
      case kName:
        // A class name with a colon would name another class than it says.
        if (t.text.find(':') != std::string_view::npos) {
          fault.Set(kReadErrorBadData, kReadPartLine, t.line, t.offset, -1, kReasonClassFileNameColon);
          return -1;
        }
        current.Start(t.text);
        break;
      case kMembers: {
        std::string_view name = t.text;
        if (name.size() > 1 && name.back() == '\'') name.remove_suffix(1);
        const std::string glyphName(name);
        if (FindGlyph(glyphName.c_str(), nullptr)) {
          current.found.append(t.text).append(" ");
        } else if (std::find(missingNames.begin(), missingNames.end(), glyphName) == missingNames.end()) {
          missingNames.push_back(glyphName);
        }
        current.all.append(t.text).append(" ");
        break;
      }
      case kKerning:
        if (current.step == 0) {
          current.kerning.left = Has(t.text, 'L') ? 1 : 0;
          current.kerning.right = Has(t.text, 'R') ? 1 : 0;
          current.step = 1;
        } else if (ParseInteger(t.text, &number)) {
          current.kerning.value = uint16_t(number);
        }
        break;
      case kMetrics:
        if (current.step == 0) {
          current.metrics.lsb = Has(t.text, 'L') ? 1 : 0;
          current.metrics.rsb = Has(t.text, 'R') ? 1 : 0;
          current.metrics.width = Has(t.text, 'W') ? 1 : 0;
          current.metrics.percent = t.text.find('%') != std::string_view::npos ? 1 : 0;
          current.step = 1;
        } else if (current.step == 1) {
          if (ParseInteger(t.text, &number) && number >= INT32_MIN && number <= INT32_MAX)
            current.metrics.value = int32_t(number);
          current.step = 2;
        } else if (ParseInteger(t.text, &number)) {
          current.metrics.active = uint16_t(number);
        }
        break;
    }
  }
  if (section == kEnd) {
    commit();
  } else if (section != kNone) {
    // The text ends inside a class: the file was cut short.
    fault.Set(kReadErrorCut, kReadPartLine, tokens.empty() ? 1 : tokens.back().line, int64_t(whole.size()));
    return -1;
  }
  // A file without classes leaves even the flag blocks as they are.
  if (read == 0) return 0;

  if (!missingNames.empty() && missing) {
    const int32_t answer = missing(missingNames);
    if (answer == 1) CreateMissingClassGlyphs(missingNames);
    else if (answer == 6) work.KeepFoundMembers();
  }
  work.CommitTo(*this);
  return 0;
}

int32_t FONT::ReadClassList(const char* text) {
  if (text == nullptr) return 0;
  WORK_CLASSES work(*this);
  for (const std::string_view line : SplitLines(text)) {
    if (line.find(':') == std::string_view::npos) break;
    if (line[0] == '%') continue;
    const std::string_view classLine = ClassLine(line);
    if (classLine.empty()) continue;
    // Flags belong to class names, so a name stays unique: a class the font
    // has takes the new text in its place.
    WORK_CLASS c;
    c.present = c.has_kept = true;
    c.text = c.kept = std::string(classLine);
    const int32_t at = work.Find(TextName(classLine));
    if (at >= 0) {
      work[at].text = work[at].kept = c.text;
      continue;
    }
    c.kerning.keyGlyph = c.metrics.keyGlyph = -1;
    work.Add(std::move(c));
  }
  work.CommitTo(*this);
  return 0;
}

int32_t FONT::ReadKerningAssistance(int32_t length, const char* text) {
  return ReadAssistance<2>(*this, kKerningHeader, length, text, [](WORK_CLASS& c, const int64_t* v) {
    c.kerning.left = (v[0] >> 10) & 1;
    c.kerning.right = (v[0] >> 11) & 1;
    c.kerning.value = uint16_t(v[1]);
  });
}

int32_t FONT::ReadMetricsAssistance(int32_t length, const char* text) {
  return ReadAssistance<3>(*this, kMetricsHeader, length, text, [](WORK_CLASS& c, const int64_t* v) {
    c.metrics.value = int32_t(v[0]);
    c.metrics.lsb = (v[1] >> 10) & 1;
    c.metrics.rsb = (v[1] >> 11) & 1;
    c.metrics.width = (v[1] >> 12) & 1;
    c.metrics.percent = uint16_t(std::max<int64_t>((v[1] & 3) - 1, 0));
    c.metrics.active = uint16_t(v[2]);
    c.metrics.valid = 1;
  });
}
