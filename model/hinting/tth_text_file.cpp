// The text form of an interpreter's state: points, zones, stems and the
// program, one item a line, each section opened by "count KEYWORD".
#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/base/bounded_count.h"
#include "model/hinting/tth_interpreter.h"
#include "platform/core/file_helpers.h"

namespace {

// Indexed by command code. SaveToTextFile writes these upper-cased, and LoadFromText lower-cases
// each word and searches from index 0, so the earliest matching entry gives the code.
const char* const kMnemonics[24] = {"null", "at",  "ab",   "slh", "slv", "dlh", "dlv", "ah",
                                    "av",   "pgh", "pgv",  "rgh", "rgv", "ih",  "iv",  "pgxy",
                                    "rgh",  "rgv", "rih",  "riv", "mdh", "mdv", "dh",  "dv"};

// The largest text file read: far beyond any glyph's state.
constexpr size_t kMaxTextFile = 64u << 20;
// Font-unit coordinates beyond this cannot be held in 26.6.
constexpr int64_t kMaxCoordinate = int64_t(1) << 24;

// Reads the buffer in place, left to right. Word splits on whitespace, Int parses one word and
// Header reads a section's count and keyword; each call uses up the words it reads, even when it
// then fails.
class TOKENS {
 public:
  TOKENS(const char* text, size_t length) : p_(text), end_(text + length) {}
  // The next blank-separated word; false at the end.
  bool Word(std::string& out) {
    while (p_ < end_ && std::isspace(static_cast<unsigned char>(*p_))) p_++;
    if (p_ == end_) return false;
    const char* start = p_;
    while (p_ < end_ && !std::isspace(static_cast<unsigned char>(*p_))) p_++;
    out.assign(start, p_);
    return true;
  }
  // Fails at the end of the text, on a word over 12 characters, on trailing characters, on an
  // overflow reported through errno, or outside [low, high]. For example, "12x" stops at x, and
  // "-5" with low 0 fails the range.
  bool Int(int64_t low, int64_t high, int32_t& out) {
    std::string w;
    if (!Word(w) || w.size() > 12) return false;
    char* stop = nullptr;
    errno = 0;
    const long long v = std::strtoll(w.c_str(), &stop, 10);
    if (errno != 0 || stop == w.c_str() || *stop != 0 || v < low || v > high) return false;
    out = int32_t(v);
    return true;
  }
  // A section header: a count (bounded by what is left: every item takes
  // at least per bytes) and its keyword.
  bool Header(int32_t per, int32_t& count) {
    std::string keyword;
    // The keyword is read but never compared, so sections are known only by their order.
    if (!Int(0, INT32_MAX, count) || !Word(keyword)) return false;
    return CountFits(count, per, int64_t(end_ - p_), INT32_MAX);
  }

 private:
  const char* p_;
  const char* end_;
};

// The attribute lets the compiler check the arguments against the format string.
void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string& out, const char* format, ...) {
  // vsnprintf cuts a line at 127 characters plus the terminator; every format used here prints
  // only a few integers.
  char buffer[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out += buffer;
  out += '\n';
}

}  // namespace

// Codes outside 0..23 give nullptr, which SaveToTextFile writes as NULL.
const char* TTHMnemonic(int32_t code) { return code >= 0 && code < 24 ? kMnemonics[code] : nullptr; }

int32_t TTH_INTERPRETER::SaveToTextFile(const char* path) const {
  std::string text;
  // Turns whole pixels back into font units. ToIntPoint rounds the 26.6 point to pixels, then the
  // result is scaled by upm / ppm; at upm 2048 and ppm 16 the factor is 128, so x = 640 (10 px) is
  // written as 1280. Sub-pixel positions are lost, and with no ppm the pixel values are written as
  // they are.
  const double factor = ppm > 0 ? double(upm) / ppm : 1.0;
  Line(text, "%d POINTS", int(base_outline.size()));
  for (const TTH_POINT& p : base_outline) {
    const __POINT<int32_t, int32_t> q = p.ToIntPoint();
    Line(text, "%d %d %u", int(RoundHalfUp(q.x * factor)), int(RoundHalfUp(q.y * factor)), unsigned(p.mode));
  }
  text += '\n';
  Line(text, "%d BOTTOMZONES", int(base_bottom_zones.size()));
  for (const TTH_ZONE& z : base_bottom_zones) Line(text, "%d %d", int(z.position), int(z.width));
  text += '\n';
  Line(text, "%d TOPZONES", int(base_top_zones.size()));
  for (const TTH_ZONE& z : base_top_zones) Line(text, "%d %d", int(z.position), int(z.width));
  text += '\n';
  Line(text, "%d HSTEMS", int(base_hstems.size()));
  for (int32_t w : base_hstems) Line(text, "%d", int(w));
  text += '\n';
  Line(text, "%d VSTEMS", int(base_vstems.size()));
  for (int32_t w : base_vstems) Line(text, "%d", int(w));
  text += '\n';
  Line(text, "%d PROGRAM", int(commands.size()));
  for (const std::unique_ptr<TTH_COMMAND>& c : commands) {
    const char* name = TTHMnemonic(c->code);
    std::string line = name != nullptr ? name : "null";
    for (char& ch : line) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // At most six parameters are written per command.
    for (int32_t i = 0; i < c->paramCount && i < 6; i++) line += " " + std::to_string(c->params[i]);
    text += line;
    text += '\n';
  }
  return SaveFileSafely(path, std::string_view(text));
}

int32_t TTH_INTERPRETER::LoadFromTextFile(const char* path) {
  if (path == nullptr) return -1;
  // Binary mode passes the bytes to the parser unchanged.
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  std::string text;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
    // Stops reading once past the limit; the text is then rejected below.
    if (text.size() > kMaxTextFile) break;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // -1 means the file could not be opened or read, or is too large; any other result comes from
  // LoadFromText.
  if (failed || text.size() > kMaxTextFile) return -1;
  return LoadFromText(text.data(), text.size());
}

// Returns 0 on success, -4 for a malformed header or item before the program, -2 for an unknown
// mnemonic and -3 when NewCommand gives nothing.
int32_t TTH_INTERPRETER::LoadFromText(const char* data, size_t length) {
  TOKENS in(data, length);
  std::vector<TTH_POINT> points;
  std::vector<TTH_ZONE> zones[2];
  std::vector<int32_t> stems[2];
  int32_t count = 0;
  // Everything before the program must read whole; otherwise nothing
  // changes.
  if (!in.Header(6, count)) return -4;
  // Header has bounded the count by the bytes left, at least six per point, so this reserve grows
  // only with the input.
  points.reserve(size_t(count));
  for (int32_t i = 0; i < count; i++) {
    int32_t x = 0, y = 0, mode = 0;
    if (!in.Int(-kMaxCoordinate, kMaxCoordinate, x) || !in.Int(-kMaxCoordinate, kMaxCoordinate, y) ||
        !in.Int(0, 65535, mode))
      return -4;
    TTH_POINT p;
    // Input within plus or minus 2^24 keeps x * 64 within 2^30, inside int32_t.
    p.x = x * 64;
    p.y = y * 64;
    p.mode = uint16_t(mode);
    points.push_back(p);
  }
  // zones[0] is read as the bottom zones and zones[1] as the top zones, in the order
  // SaveToTextFile writes them.
  for (std::vector<TTH_ZONE>& list : zones) {
    if (!in.Header(4, count)) return -4;
    list.reserve(size_t(count));
    for (int32_t i = 0; i < count; i++) {
      int32_t position = 0, width = 0;
      if (!in.Int(INT16_MIN, INT16_MAX, position) || !in.Int(INT16_MIN, INT16_MAX, width)) return -4;
      list.push_back({int16_t(position), int16_t(width)});
    }
  }
  // stems[0] holds HSTEMS and stems[1] holds VSTEMS.
  for (std::vector<int32_t>& list : stems) {
    if (!in.Header(2, count)) return -4;
    list.reserve(size_t(count));
    for (int32_t i = 0; i < count; i++) {
      int32_t w = 0;
      if (!in.Int(INT32_MIN, INT32_MAX, w)) return -4;
      list.push_back(w);
    }
  }
  // This is the last check before any member changes, so a -4 leaves the interpreter as it was.
  // From here on, a failure keeps the new points, zones and stems and the commands read so far.
  if (!in.Header(2, count)) return -4;
  base_outline = points;
  outline = std::move(points);
  base_bottom_zones = zones[0];
  bottom_zones = std::move(zones[0]);
  base_top_zones = zones[1];
  top_zones = std::move(zones[1]);
  base_hstems = stems[0];
  hstems = std::move(stems[0]);
  base_vstems = stems[1];
  vstems = std::move(stems[1]);
  DeleteCommands();
  for (int32_t i = 0; i < count; i++) {
    std::string word;
    if (!in.Word(word)) break;  // a program cut short keeps what was read
    for (char& ch : word) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    int32_t code = -1;
    for (int32_t k = 0; k < 24 && code < 0; k++)
      if (word == kMnemonics[k]) code = k;
    // Returning here keeps the commands already pushed.
    if (code < 0) return -2;
    std::unique_ptr<TTH_COMMAND> command = NewCommand(code);
    if (command == nullptr) return -3;
    for (int32_t k = 0; k < command->paramCount; k++) {
      int32_t v = 0;
      // A missing or bad parameter ends this command's filling; the rest keep whatever NewCommand
      // set.
      if (!in.Int(INT32_MIN, INT32_MAX, v)) break;
      command->params[k] = v;
    }
    commands.push_back(std::move(command));
  }
  return 0;
}
