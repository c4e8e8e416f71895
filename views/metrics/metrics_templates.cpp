/*
 * Reads a text file of metrics templates into classes, each a list of glyph names with one pattern
 * line, and builds sample text for a glyph or a kerning pair. LoadMetricsTemplate fills the single
 * shared set that MetricsTemplates returns. Read splits the file into lines and runs a small state
 * machine over the keyword lines. ChooseClass picks a class for a glyph from the font's own
 * classes, then a category name, then "#default". GlyphText and PairText replace each '@' of the
 * chosen pattern with slash-prefixed names.
 */
#include "views/metrics/metrics_templates.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// Only ASCII lowercase letters are folded, so "%%end" matches "%%END". The lengths must match, so
// a trailing blank makes a keyword line an ordinary line.
bool SameIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool EndsWithIgnoringCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  // "a.SC" ends with ".sc".
  return SameIgnoringCase(s.substr(s.size() - n), suffix);
}

// Blanks and control characters (codes 1 to 32) part words.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string FirstWord(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && IsSeparator(line[i])) i++;
  size_t end = i;
  while (end < line.size() && !IsSeparator(line[end]) && end - i < METRICS_TEMPLATES::kMaxName) end++;
  return line.substr(i, end - i);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  // Only regular files count, so a folder with the data file's name falls through to the program
  // folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char* NameOf(const FONT& font, int32_t glyph) {
  const GLYPH* g = font.GetGlyph(glyph);
  // An empty name also gives null, which the callers treat as no text.
  return g != nullptr && g->name != nullptr && g->name[0] != 0 ? g->name : nullptr;
}

}  // namespace

bool METRICS_TEMPLATE_CLASS::Contains(const std::string& name) const {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void METRICS_TEMPLATE_CLASS::GlyphText(std::string* out, const std::string& name) const {
  // Pattern "H@H" with name "a" gives "H/aH".
  for (char c : pattern) {
    if (c == '@') {
      out->push_back('/');
      out->append(name);
    } else {
      out->push_back(c);
    }
  }
}

// Compares whole lines: 1 class begin, 0 class end, 2 template, 3 end of data, -1 anything else.
int32_t METRICS_TEMPLATES::Keyword(const std::string& line) {
  if (SameIgnoringCase(line, "%%CLASS_BEGIN")) return 1;
  if (SameIgnoringCase(line, "%%CLASS_END")) return 0;
  if (SameIgnoringCase(line, "%%TEMPLATE")) return 2;
  if (SameIgnoringCase(line, "%%END")) return 3;
  return -1;
}

bool METRICS_TEMPLATES::Read(const char* data, size_t size) {
  // Clearing first means a failed read leaves no classes.
  Clear();
  if (data == nullptr || size == 0) return false;
  // Lines at carriage returns and line feeds; empty lines vanish (a NUL
  // byte ends its line's text, as the file is read as a C string).
  std::vector<std::string> lines;
  std::string line;
  // The extra pass at i == size ends a last line that has no terminator.
  for (size_t i = 0; i <= size; i++) {
    const char c = i < size ? data[i] : '\n';
    if (c == '\r' || c == '\n') {
      const size_t nul = line.find('\0');
      if (nul != std::string::npos) line.resize(nul);
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  const size_t headerLength = std::strlen(kHeader);
  // The first line must begin with kHeader; the rest of that line is ignored.
  if (lines.empty() || lines[0].compare(0, headerLength, kHeader) != 0) return false;
  // State 0 is outside a class, 1 is reading names and 2 is reading the pattern.
  int32_t state = 0;
  std::unique_ptr<METRICS_TEMPLATE_CLASS> open;
  auto close = [&]() {
    // A class is kept only once its template keyword was reached; a class still reading names is
    // dropped.
    if (open != nullptr && state == 2) classes.push_back(std::move(open));
    open.reset();
  };
  for (size_t i = 1; i < lines.size(); i++) {
    const std::string& l = lines[i];
    const int32_t keyword = Keyword(l);
    if (keyword == 1) {
      // A begin line while names are being read is ignored, so the names go on into the same
      // class.
      if (state == 1) continue;
      close();
      open = std::make_unique<METRICS_TEMPLATE_CLASS>();
      state = 1;
    } else if (keyword == 2) {
      // With no open class, the lines that follow are ignored until the next begin.
      state = 2;
    } else if (keyword == 0 || keyword == 3) {
      close();
      state = 0;
      if (keyword == 3) break;
    } else if (open != nullptr && state == 1) {
      const std::string word = FirstWord(l);
      // A duplicate name within one class is stored once; a name in two classes is found in the
      // earlier one.
      if (!word.empty() && !open->Contains(word)) open->names.push_back(word);
    } else if (open != nullptr && state == 2 && !open->hasPattern) {
      open->pattern = l;
      open->hasPattern = true;
    }
  }
  // Data ending without %%END still keeps a class whose template was reached.
  close();
  return true;
}

int32_t METRICS_TEMPLATES::FindClass(const std::string& name) const {
  for (size_t i = 0; i < classes.size(); i++)
    if (classes[i]->Contains(name)) return int32_t(i);
  return -1;
}

int32_t METRICS_TEMPLATES::ChooseClass(const FONT& font, int32_t glyph) const {
  const GLYPH* g = font.GetGlyph(glyph);
  const char* name = NameOf(font, glyph);
  if (g == nullptr || name == nullptr) return -1;
  // A class of the font the glyph is a member of.
  for (int32_t c = 0; c < font.classes.count; c++) {
    const char* text = font.classes.data[c];
    if (text == nullptr) continue;
    EXARRAY<int32_t> members;
    font.GetClassMembers(&members, text);
    bool member = false;
    for (int32_t k = 0; k < members.count && !member; k++) member = members.data[k] == glyph;
    if (!member) continue;
    char className[128] = {};
    FONT::GetClassName(className, sizeof className, text);
    const int32_t found = FindClass(className);
    if (found >= 0) return found;
  }
  // Only the first category that applies is tried.
  const std::string n(name);
  const char* category = nullptr;
  // A name longer than the suffix qualifies: "a.sc" counts as small caps, but ".sc" alone does
  // not.
  if ((n.size() > 5 && (EndsWithIgnoringCase(n, "small") || EndsWithIgnoringCase(n, ".smcp"))) ||
      (n.size() > 3 && EndsWithIgnoringCase(n, ".sc")))
    category = "#smallcaps";
  else if (g->IsUppercase())
    category = "#uppercase";
  else if (g->IsLowercase())
    category = "#lowercase";
  else if (g->IsDigit())
    category = "#figures";
  if (category != nullptr) {
    const int32_t found = FindClass(category);
    if (found >= 0) return found;
  }
  // With no earlier match, the result is "#default" or -1 if that class is absent.
  return FindClass("#default");
}

bool METRICS_TEMPLATES::GlyphText(std::string* out, const FONT& font, int32_t glyph) const {
  if (glyph < 0) return false;
  const int32_t c = ChooseClass(font, glyph);
  if (c < 0) return false;
  classes[size_t(c)]->GlyphText(out, NameOf(font, glyph));
  return true;
}

bool METRICS_TEMPLATES::PairText(std::string* out, const FONT& font, int32_t left, int32_t right) const {
  if (left < 0 || right < 0) return false;
  const char* l = NameOf(font, left);
  const char* r = NameOf(font, right);
  if (l == nullptr || r == nullptr) return false;
  const int32_t ci = ChooseClass(font, left), di = ChooseClass(font, right);
  if (ci < 0 || di < 0) return false;
  // Left "T" and right "o" give "/T/o".
  const std::string pair = std::string("/") + l + "/" + r;
  const std::string& c = classes[size_t(ci)]->pattern;
  const std::string& d = classes[size_t(di)]->pattern;
  if (ci == di) {
    for (char ch : c) {
      if (ch == '@')
        out->append(pair);
      else
        out->push_back(ch);
    }
    return true;
  }
  // Line by line: the left glyph's context before the pair, the right
  // glyph's after it.
  size_t cp = 0, dp = 0;
  // Pattern lines are split by the two characters backslash and n. Each round copies c up to its
  // next '@', then the pair, then d's text after its next '@' through its separator. c "HH@\nOO@"
  // and d "@nn\n@oo" give "HH/T/onn\nOO/T/ooo".
  while (cp < c.size()) {
    const size_t at = c.find('@', cp);
    if (at == std::string::npos) break;
    out->append(c, cp, at - cp);
    out->append(pair);
    const size_t next = c.find("\\n", at);
    // Without a separator after the '@', the next search starts just past it.
    cp = next == std::string::npos ? at + 1 : next + 2;
    const size_t place = d.find('@', dp);
    if (place == std::string::npos) break;
    const size_t end = d.find("\\n", place);
    if (end == std::string::npos) {
      out->append(d, place + 1, std::string::npos);
      break;
    }
    out->append(d, place + 1, end + 2 - (place + 1));
    dp = end + 2;
    // Output stops when d runs out of lines; the rest of c is dropped.
    if (dp >= d.size()) break;
  }
  return true;
}

METRICS_TEMPLATES& MetricsTemplates() {
  // One set per process, cleared by each load.
  static METRICS_TEMPLATES templates;
  return templates;
}

bool LoadMetricsTemplate(const std::string& userFolder, const std::string& programFolder, std::string name) {
  METRICS_TEMPLATES& set = MetricsTemplates();
  set.Clear();
  if (name.empty()) name = "Metrics.txt";
  // A longer name is cut to 511 characters.
  if (name.size() > 511) name.resize(511);
  auto pathIn = [&](const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "data/" + name;
  };
  std::string path = pathIn(userFolder);
  // The user folder's copy wins; otherwise the program folder's path is opened.
  if (!IsFile(path)) path = pathIn(programFolder);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Read clears again, and on empty or headerless data it returns false and leaves the set empty.
  return set.Read(bytes.data(), bytes.size());
}
