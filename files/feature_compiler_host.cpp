// The feature compiler's host (see feature_compiler_host.h).
#include "files/feature_compiler_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "files/codepage_list.h"
#include "formats/truetype/tt_export_steps.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/name_record.h"
#include "model/font/style_words.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/folders.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"

namespace {

// String-table ids for GetStringText. CompilerResultTextId maps each failing result to one of
// them, and the callers report that text at level 2.
constexpr uint32_t kTextCompilerMissing = 63700;
constexpr uint32_t kTextCompilerFailed = 63701;
constexpr uint32_t kTextCompilerCancelled = 63702;
constexpr uint32_t kTextIncludeRefused = 63703;
constexpr uint32_t kTextNoFolder = 63704;
constexpr uint32_t kTextBadInput = 63705;

// Resolve starts the top-level text at depth 0 and adds one for each nested include. An include
// chain 33 deep is refused.
constexpr int32_t kMostIncludeDepth = 32;
// 256 MiB. It caps each included file read by LoadInclude, and it caps the resolved text after
// each include is spliced in.
constexpr size_t kMostFeatureBytes = size_t(256) << 20;

// Decimal text of value, through std::to_chars so no locale applies. For example, -12 gives "-12".
// The "0" fallback is only reached on a conversion error.
std::string Number(int64_t value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Upper-case hexadecimal, left-padded with zeros to at least digits characters; longer values are
// not cut. For example, Hex(0xE9, 4) gives "00E9" and Hex(0x1F600, 4) gives "1F600". std::to_chars
// writes lower-case, hence the toupper pass.
std::string Hex(uint32_t value, int digits) {
  char buffer[16];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0");
  for (char& c : text) c = char(std::toupper(uint8_t(c)));
  if (int(text.size()) < digits) text.insert(0, size_t(digits - int(text.size())), '0');
  return text;
}

// Reads the file into out in 64 KiB reads. It is false when the file cannot be opened (out is then
// untouched), on a read error, or when the text would pass most bytes. On those last two failures
// out keeps the part already read.
bool ReadWholeFile(const std::string& path, std::string* out, size_t most) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) { ok = false; break; }
    if (got == 0) break;
    // The limit is checked before appending, so a file of exactly most bytes still passes.
    if (out->size() + size_t(got) > most) { ok = false; break; }
    out->append(buffer, size_t(got));
  }
  ::close(fd);
  return ok;
}

// Creates a new file with mode 0600 and writes every byte, retrying short writes and EINTR. O_EXCL
// makes it fail if the path already exists, so each file name is written once per private folder.
// A failing close also counts as failure.
bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  bool ok = true;
  while (size > 0) {
    const ssize_t put = ::write(fd, p, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) { ok = false; break; }
    p += put;
    size -= size_t(put);
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

// A private folder (mode 0700) that goes with everything in it.
class PRIVATE_FOLDER {
 public:
  // mkdtemp makes a unique folder with mode 0700 under TMPDIR when that is an absolute path, else
  // under /tmp. On failure path_ stays empty and Ok() is false.
  PRIVATE_FOLDER() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp != nullptr && tmp[0] == '/') ? std::string(tmp) : std::string("/tmp");
    pattern += "/quorvin-otf-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (::mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  // Unlinks each entry of the folder with flag 0, then removes the folder. A sub-folder would make
  // both calls fail and stay behind.
  ~PRIVATE_FOLDER() {
    if (path_.empty()) return;
    // Only plain files are made here; nothing below is followed.
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
      }
      ::closedir(dir);
    }
    ::rmdir(path_.c_str());
  }
  PRIVATE_FOLDER(const PRIVATE_FOLDER&) = delete;
  PRIVATE_FOLDER& operator=(const PRIVATE_FOLDER&) = delete;
  // Callers must check this before writing files: File() of a folder that was not made gives
  // "/name", a path at the root.
  bool Ok() const { return !path_.empty(); }
  std::string File(const char* name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Sleeps ms milliseconds and resumes the remaining time after a signal. For example, 1500 gives {1
// s, 500000000 ns}.
void SleepMs(int32_t ms) {
  timespec wait{ms / 1000, long(ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

// Polls without blocking. It is true once the child has ended and status is filled, false while it
// still runs. A waitpid error other than EINTR also counts as ended, so the callers' wait loops
// cannot spin forever.
bool Reaped(pid_t child, int* status) {
  for (;;) {
    const pid_t r = waitpid(child, status, WNOHANG);
    if (r == child) return true;
    if (r < 0 && errno == EINTR) continue;
    return r < 0;
  }
}

// Runs argv in folder, its output and errors into the file log. kCompilerOk
// when it exited with 0, kCompilerFailed for another end, kCompilerMissing
// when it could not start, kCompilerCancelled when it was ended.
int32_t RunChild(const std::vector<std::string>& argv, const std::string& folder, const std::string& log,
                 COMPILER_RUN& run) {
  // argv[0] is used as the program's path as it stands: posix_spawn does no PATH search. The
  // pointers borrow the strings of argv, which outlives the spawn.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // No HOME and no FONTTOOLSPATH: the compiler looks up no path-names file.
  std::string pathVariable = "PATH=/usr/bin:/bin";
  // The child gets only these two variables, so nothing from the user's environment reaches it,
  // and LC_ALL=C keeps its messages in the form ParseCompilerLine expects.
  std::string locale = "LC_ALL=C";
  char* environment[] = {pathVariable.data(), locale.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's actions, run in order: it changes into folder, reads from /dev/null, and writes
  // its output to log, created 0600 and truncated. Errors are then duplicated onto that same file.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child leads a new process group whose id is its pid, so kill(-child, ...) below also
  // reaches any processes it starts.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  // A failure to set up the actions or to start the program gives kCompilerMissing.
  const int spawned = posix_spawn(&child, args[0], &actions, &attributes, args.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0 || child <= 0) return kCompilerMissing;
  int status = 0;
  int32_t elapsed = 0;
  // Waits in steps of run.pollMs. elapsed counts those steps rather than clock time, so the
  // timeout is run.timeoutMs plus the time spent in the poll calls.
  for (;;) {
    if (Reaped(child, &status)) break;
    // Cancelling happens when the cancel callback returns nonzero or the counted time reaches
    // run.timeoutMs. For example, pollMs 50 and timeoutMs 1000 stop it after 20 polls.
    const bool cancel = (run.cancel && run.cancel() != 0) || elapsed >= run.timeoutMs;
    if (cancel) {
      ::kill(-child, SIGTERM);
      // SIGTERM first, then up to 2000 ms of 10 ms checks. After that SIGKILL and a blocking wait,
      // so the child is always reaped before kCompilerCancelled is returned.
      for (int32_t waited = 0; !Reaped(child, &status); waited += 10) {
        if (waited >= 2000) {
          ::kill(-child, SIGKILL);
          while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
          }
          break;
        }
        SleepMs(10);
      }
      return kCompilerCancelled;
    }
    SleepMs(run.pollMs);
    elapsed += run.pollMs;
  }
  // The program exists but could not be run (exit 127 from the spawn).
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return kCompilerMissing;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kCompilerOk : kCompilerFailed;
}

// Passes each non-empty line of the log, up to 16 MiB, through ParseCompilerLine to run.report, in
// order. A log that cannot be read reports nothing and leaves fatal as it was.
void ReportLog(const std::string& log, COMPILER_RUN& run, bool* fatal) {
  std::string text;
  if (!ReadWholeFile(log, &text, size_t(16) << 20)) return;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    const COMPILER_MESSAGE message = ParseCompilerLine(line);
    // Level 3 is the [FATAL] tag. Callers treat the build as failed on it even when the program
    // exited with 0.
    if (message.level == 3 && fatal != nullptr) *fatal = true;
    if (run.report) run.report(message.level, message.text);
  }
}

// An explicit run.program wins; an empty one falls back to the search in
// FindFeatureCompilerProgram, which may also come back empty.
std::string ProgramOf(const COMPILER_RUN& run) {
  return run.program.empty() ? FindFeatureCompilerProgram() : run.program;
}

// ---- sfnt bytes ----
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  // Big-endian reads. A read that would pass the end gives 0, so a truncated font reads as zero
  // counts and offsets rather than out of range.
  return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                            : 0;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] << 8 | b[at + 1]) : 0;
}
// Big-endian write with no bounds check: callers pass positions already checked through FindTable
// or within a buffer they sized.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}

// Where one sfnt table lies: record is the offset of its 16-byte directory entry (tag, checksum,
// offset, length), and offset and length are the table's bytes in the file.
struct TABLE_PLACE {
  size_t record = 0;  // the directory record's position
  size_t offset = 0;
  size_t length = 0;
};

// Scans the numTables entries from offset 12 and takes the first whose tag matches. It is false
// when no entry matches, the directory runs past the data, or the table's bytes would pass the
// end.
bool FindTable(const std::vector<uint8_t>& b, const char* tag, TABLE_PLACE* place) {
  const uint16_t count = Get16(b, 4);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t record = 12 + size_t(i) * 16;
    if (record + 16 > b.size()) return false;
    if (std::memcmp(&b[record], tag, 4) != 0) continue;
    place->record = record;
    place->offset = Get32(b, record + 8);
    place->length = Get32(b, record + 12);
    return place->offset <= b.size() && place->length <= b.size() - place->offset;
  }
  return false;
}

// The sfnt checksum: the sum of big-endian 32-bit words, wrapping mod 2^32. A last partial word is
// padded with zero bytes. For example, bytes 01 02 03 04 05 count as 0x01020304 + 0x05000000.
uint32_t Checksum(const std::vector<uint8_t>& b, size_t offset, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (offset + i + k < b.size() && i + k < length ? b[offset + i + k] : 0);
    sum += word;
  }
  return sum;
}

// Recomputes the changed tables' checksums and the head adjustment.
void FixChecksums(std::vector<uint8_t>& b, const std::vector<const char*>& changed) {
  // The head table's checkSumAdjustment (offset 8) is zeroed first. The head table's own checksum
  // and the whole-file sum must both be taken with it at 0.
  TABLE_PLACE head;
  const bool hasHead = FindTable(b, "head", &head) && head.length >= 12;
  // Only the tags in changed get new record checksums; the other records keep theirs. A head that
  // is not listed keeps its old record checksum even though its adjustment changes.
  if (hasHead) Put32(b, head.offset + 8, 0);
  for (const char* tag : changed) {
    TABLE_PLACE place;
    if (FindTable(b, tag, &place)) Put32(b, place.record + 4, Checksum(b, place.offset, place.length));
  }
  // The adjustment is the sfnt constant 0xB1B0AFBA minus the checksum of the whole file. The file
  // must already have every table placed and padded, which ReplaceTable ensures.
  if (hasHead) Put32(b, head.offset + 8, 0xB1B0AFBAu - Checksum(b, 0, b.size()));
}

// Puts table in place of the font's table of the tag, the tables after it
// moved (each on a 4-byte boundary). The caller recomputes the checksums.
bool ReplaceTable(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& table) {
  // Rebuilds the file: the directory is copied as it is, then each table follows in the order of
  // its old offsets. The record of the tag gets the new bytes and length, and every record gets
  // its new offset.
  const size_t count = Get16(b, 4);
  const size_t directory = 12 + count * 16;
  if (directory > b.size()) return false;
  std::vector<size_t> records;
  for (size_t i = 0; i < count; ++i) {
    const size_t record = 12 + i * 16;
    const size_t offset = Get32(b, record + 8), length = Get32(b, record + 12);
    // Every table must lie after the directory and inside the file; otherwise the font is left
    // untouched and the result is false.
    if (offset < directory || offset > b.size() || length > b.size() - offset) return false;
    records.push_back(record);
  }
  // Sorting records by old offset keeps the tables in their file order. The directory itself keeps
  // its order, which is by tag.
  std::sort(records.begin(), records.end(),
            [&b](size_t x, size_t y) { return Get32(b, x + 8) < Get32(b, y + 8); });
  std::vector<uint8_t> out(b.begin(), b.begin() + long(directory));
  bool found = false;
  for (size_t record : records) {
    // Pads with zeros to the next multiple of 4 before each table and after the last. For example,
    // a 54-byte table is followed by 2 zero bytes.
    out.resize((out.size() + 3) & ~size_t(3), 0);
    const size_t at = out.size();
    const size_t offset = Get32(b, record + 8), length = Get32(b, record + 12);
    if (std::memcmp(&b[record], tag, 4) == 0) {
      out.insert(out.end(), table.begin(), table.end());
      Put32(out, record + 12, uint32_t(table.size()));
      found = true;
    } else {
      out.insert(out.end(), b.begin() + long(offset), b.begin() + long(offset + length));
    }
    // Tables are written at fresh offsets, so a record that shared its bytes with another gets its
    // own copy.
    Put32(out, record + 8, uint32_t(at));
  }
  out.resize((out.size() + 3) & ~size_t(3), 0);
  // A tag not in the directory leaves b unchanged.
  if (!found) return false;
  b = std::move(out);
  return true;
}

// A copy of the tag's table bytes; empty when the table is missing or out of bounds, which callers
// take as absent.
std::vector<uint8_t> TableBytes(const std::vector<uint8_t>& b, const char* tag) {
  TABLE_PLACE place;
  if (!FindTable(b, tag, &place)) return {};
  return std::vector<uint8_t>(b.begin() + long(place.offset), b.begin() + long(place.offset + place.length));
}

// ---- Feature text ----
// A Windows name string: printable ASCII as itself, every other UTF-16
// code unit as a \XXXX escape.
std::string WindowsFeatureString(std::u16string_view text) {
  // Escapes the quote and backslash as well, so the string can always be read back as one quoted
  // token. For example, "é" gives "\00E9" and a quote gives "\0022".
  std::string out = "\"";
  for (char16_t u : text) {
    if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\')
      out += char(u);
    else
      out += "\\" + Hex(u, 4);
  }
  return out + "\"";
}

// A Macintosh name string: the text's bytes in the record's script, other
// bytes than printable ASCII as \XX escapes. Only Mac Roman (encoding 0) is
// encoded; a record of another script passes when it is plain ASCII, which
// every Macintosh script shares. False when a character cannot be encoded:
// the record is left out (the Windows records carry the name).
bool MacFeatureString(std::u16string_view text, int32_t encoding, std::string* out) {
  *out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    // A high surrogate followed by a low one is joined into one code point before mapping. An
    // unpaired surrogate stays as it is and then fails to encode.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      u = 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00);
    int32_t byte = -1;
    if (u >= 0x20 && u < 0x7F)
      byte = int32_t(u);
    else if (encoding == 0)
      byte = UnicodeToMacRoman(u);
    // A mapping to a control byte for a printable character counts as failure, like a character
    // with no byte. For example, with encoding 1 a U+00E9 has no byte and drops the record.
    if (byte < 0 || byte > 0xFF || (byte < 0x20 && u >= 0x20)) return false;
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\')
      *out += char(byte);
    else
      *out += "\\" + Hex(uint32_t(byte), 2);
  }
  *out += "\"";
  return true;
}

// A value the compiler maps: a character, not a surrogate or noncharacter
// (0xFFFF also marks a glyph without a value).
bool UsableUnicode(int32_t u) {
  // Rejects 0, values past 0x10FFFF, surrogates, the noncharacters U+FDD0 to U+FDEF and every
  // value ending in FFFE or FFFF. For example, 0x1FFFE, 0xFFFF and -1 are refused, and 0x41
  // passes.
  return u > 0 && u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF) && (u & 0xFFFE) != 0xFFFE &&
         !(u >= 0xFDD0 && u <= 0xFDEF);
}

// One name record of the name block.
struct NAME_ENTRY {
  // platform, encoding, language and id are the sfnt name record's platform, encoding and language
  // ids and its name id; text is the string as UTF-16.
  int32_t platform, encoding, language, id;
  std::u16string text;
};

// The name block. Names 2 and 6 are the compiler's own (the menu names
// file and the program's FontName); Windows Unicode records and Macintosh
// records pass, a Macintosh record whose text its script cannot hold is
// left out.
std::string CompilerNameBlock(const std::vector<NAME_ENTRY>& records) {
  // Records are written in list order, one nameid line each. Windows languages are written as
  // hexadecimal and Macintosh ones as decimal.
  std::string out = "table name {\n";
  for (const NAME_ENTRY& r : records) {
    // Names 2 and 6 come from the menu names file and the program, so records of these ids are
    // left out whatever their platform.
    if (r.id == 2 || r.id == 6) continue;
    // Windows records pass only with encoding 1; records of any other platform, or another Windows
    // encoding, are dropped.
    if (r.platform == 3 && r.encoding == 1) {
      out += "  nameid " + Number(r.id) + " 3 1 0x" + Hex(uint32_t(r.language), 4) + " " +
             WindowsFeatureString(r.text) + ";\n";
    } else if (r.platform == 1) {
      std::string text;
      if (!MacFeatureString(r.text, r.encoding, &text)) continue;
      out += "  nameid " + Number(r.id) + " 1 " + Number(r.encoding) + " " + Number(r.language) + " " + text + ";\n";
    }
  }
  return out + "} name;\n";
}

// Rounds to the nearest integer, halves going down. For example, 800 × 1000/2048 = 390.625 gives
// 391, 2.5 gives 2 and -2.5 gives -3.
int32_t Scaled(double value, double scale) { return int32_t(std::ceil(value * scale - 0.5)); }

// Null for a null or empty string, so a single test covers both cases.
const char* Text(const char* text) { return (text != nullptr && text[0] != 0) ? text : nullptr; }

// ASCII case-insensitive equality; bytes past 127 compare as they are.
bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

// The font's own PostScript name wins. Otherwise family and style are kept to printable ASCII
// without spaces or the listed characters, joined by "-" unless the style is Regular. For example,
// "My Font" and "Bold Italic" give "MyFont-BoldItalic".
std::string PostScriptName(const FONT_INFO& info, const std::string& family, const std::string& style) {
  if (Text(info.font_name)) return info.font_name;
  auto keep = [](const std::string& text) {
    std::string out;
    for (char c : text)
      if (uint8_t(c) > 32 && uint8_t(c) < 128 && std::strchr("_{}[]()`'\"?/\\", c) == nullptr) out += c;
    return out;
  };
  std::string name = keep(family);
  if (!EqualNoCase(style, "Regular")) name += "-" + keep(style);
  return name;
}

struct NAMES {
  std::string family, style, full, postScript;
};

// The family falls back to the preferred family and then "Untitled"; the style falls back to the
// preferred style and then "Regular". Both are cut to 511 bytes.
NAMES DeriveNames(const FONT_INFO& info) {
  NAMES n;
  n.family = Text(info.family_name) ? info.family_name : Text(info.pref_family_name) ? info.pref_family_name : "Untitled";
  n.style = Text(info.style_name) ? info.style_name : Text(info.pref_style_name) ? info.pref_style_name : "Regular";
  if (n.family.size() > 511) n.family.resize(511);
  if (n.style.size() > 511) n.style.resize(511);
  const std::string prefFamily = Text(info.pref_family_name) ? info.pref_family_name : n.family;
  const std::string prefStyle = Text(info.pref_style_name) ? info.pref_style_name : n.style;
  // Without a full name, the preferred family is used alone for Regular, else joined with the
  // preferred style. For example, family "Sans", preferred style "Light" gives "Sans Light".
  if (Text(info.full_name))
    n.full = info.full_name;
  else if (EqualNoCase(n.style, "Regular"))
    n.full = prefFamily;
  else
    n.full = prefFamily + " " + prefStyle;
  n.postScript = PostScriptName(info, n.family, n.style);
  return n;
}

// The program with its /FontName replaced (the clear text of a PFA, or
// the first segment of a PFB with its length); unchanged when it has none.
std::vector<uint8_t> WithFontName(const std::vector<uint8_t>& program, const std::string& name) {
  // A PFB starts with 0x80 0x01 and a 4-byte little-endian length of its clear-text segment; a PFA
  // is searched whole.
  const bool pfb = program.size() >= 6 && program[0] == 0x80 && program[1] == 0x01;
  const size_t start = pfb ? 6 : 0;
  const size_t segment = pfb ? size_t(program[2]) | size_t(program[3]) << 8 | size_t(program[4]) << 16 |
                                   size_t(program[5]) << 24
                             : program.size();
  // A declared segment longer than the data leaves the program unchanged.
  if (start + segment > program.size()) return program;
  const std::string_view text(reinterpret_cast<const char*>(program.data()) + start, segment);
  const size_t key = text.find("/FontName /");
  if (key == std::string_view::npos) return program;
  // 11 is the length of "/FontName /"; the old name runs from there to the first space, control
  // byte or slash.
  const size_t begin = key + 11;
  size_t end = begin;
  while (end < text.size() && uint8_t(text[end]) > 32 && text[end] != '/') ++end;
  std::vector<uint8_t> out(program.begin(), program.begin() + long(start + begin));
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), program.begin() + long(start + end), program.end());
  if (pfb) {
    // The PFB header's length follows the change. For example, a 5000-byte segment with "Old"
    // replaced by "NewName" becomes 5004 bytes.
    const size_t length = segment - (end - begin) + name.size();
    for (int k = 0; k < 4; ++k) out[2 + size_t(k)] = uint8_t(length >> (8 * k));
  }
  return out;
}

}  // namespace

// Each failing result maps to the string id reported for it; any other value gives 0.
uint32_t CompilerResultTextId(int32_t result) {
  switch (result) {
    case kCompilerMissing: return kTextCompilerMissing;
    case kCompilerFailed: return kTextCompilerFailed;
    case kCompilerCancelled: return kTextCompilerCancelled;
    case kCompilerIncludeRefused: return kTextIncludeRefused;
    case kCompilerNoFolder: return kTextNoFolder;
    case kCompilerBadInput: return kTextBadInput;
    default: return 0;
  }
}

// The environment variable is taken only when it is an absolute path. If that program is not
// executable, the result is empty and the fixed places are not tried. A relative value is ignored
// and the three fixed places are tried in order.
std::string FindFeatureCompilerProgram() {
  const char* chosen = std::getenv("QUORVIN_MAKEOTFEXE");
  if (chosen != nullptr && chosen[0] == '/') return ::access(chosen, X_OK) == 0 ? std::string(chosen) : std::string();
  for (const char* place : {"/usr/libexec/afdko/makeotfexe", "/usr/bin/makeotfexe", "/usr/local/bin/makeotfexe"})
    if (::access(place, X_OK) == 0) return place;
  return std::string();
}

// Both paths are built on UserDataFolder(), which is expected to end with a separator.
std::string TemporaryFeatureFilePath() { return UserDataFolder() + "quorvin.fea"; }

std::string FeatureIncludeFolder() { return UserDataFolder() + "features/"; }

// ---- Includes ----
namespace {

// Refuses empty names, absolute names, embedded NULs and any path component that is exactly "..".
// For example, "a/../b" is refused while "..x/b" passes.
bool SafeIncludeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// The character after the folder's prefix must be '/', so "/a/bc" does not count as inside "/a/b",
// and the folder itself does not count either.
bool Within(const std::string& folder, const std::string& path) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Tries the folders in order and takes the first regular file found. Both folder and file are
// resolved through realpath, so a link that leads outside the folder is skipped. A file that
// cannot be read moves on to the next folder.
bool LoadInclude(const std::string& name, const std::vector<std::string>& folders, std::string* text,
                 std::string* problem) {
  if (!SafeIncludeName(name)) {
    *problem = "include(" + name + "): absolute names and \"..\" are not allowed";
    return false;
  }
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    char* realFolder = ::realpath(folder.c_str(), nullptr);
    if (realFolder == nullptr) continue;
    const std::string base = realFolder;
    std::free(realFolder);
    char* realFile = ::realpath((base + "/" + name).c_str(), nullptr);
    if (realFile == nullptr) continue;
    const std::string file = realFile;
    std::free(realFile);
    struct stat st {};
    if (!Within(base, file) || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (ReadWholeFile(file, text, kMostFeatureBytes)) return true;
  }
  *problem = "include(" + name + "): not found in the font's folder or the feature folder";
  return false;
}

// Copies text to out and replaces each include(name) with the included file's own resolved text.
// out may hold a partial text when it fails.
bool Resolve(const std::string& text, const std::vector<std::string>& folders, int32_t depth, std::string* out,
             std::string* problem) {
  if (depth > kMostIncludeDepth) {
    *problem = "includes nested more than 32 deep";
    return false;
  }
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Comments up to the end of the line and quoted strings are copied untouched, so "include"
    // inside them is never expanded. An unclosed quote copies the rest of the text.
    if (c == '#') {
      const size_t end = text.find('\n', i);
      const size_t stop = end == std::string::npos ? text.size() : end;
      out->append(text, i, stop - i);
      i = stop;
      continue;
    }
    if (c == '"') {
      const size_t end = text.find('"', i + 1);
      const size_t stop = end == std::string::npos ? text.size() : end + 1;
      out->append(text, i, stop - i);
      i = stop;
      continue;
    }
    // include counts only as a whole word, not after a letter, digit, underscore, dot, backslash
    // or @. For example, "myinclude(x)" and "@include(x)" are copied as they are.
    const bool wordStart = i == 0 || !(std::isalnum(uint8_t(text[i - 1])) || text[i - 1] == '_' || text[i - 1] == '.' ||
                                       text[i - 1] == '\\' || text[i - 1] == '@');
    if (wordStart && text.compare(i, 7, "include") == 0) {
      size_t j = i + 7;
      while (j < text.size() && std::isspace(uint8_t(text[j]))) ++j;
      if (j < text.size() && text[j] == '(') {
        const size_t close = text.find(')', j + 1);
        if (close == std::string::npos) {
          *problem = "include without a closing parenthesis";
          return false;
        }
        std::string name = text.substr(j + 1, close - j - 1);
        while (!name.empty() && std::isspace(uint8_t(name.front()))) name.erase(name.begin());
        while (!name.empty() && std::isspace(uint8_t(name.back()))) name.pop_back();
        std::string included;
        // A failing include stops the whole resolve with the problem set by LoadInclude.
        if (!LoadInclude(name, folders, &included, problem)) return false;
        size_t after = close + 1;
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
        if (after < text.size() && text[after] == ';') ++after;
        // The included text stands on lines of its own, and the semicolon after the closing
        // parenthesis is dropped, so a last line that ends in a comment cannot swallow what
        // follows.
        out->append("\n");
        if (!Resolve(included, folders, depth + 1, out, problem)) return false;
        out->append("\n");
        // The size is checked only after each include, so plain text between includes is not
        // counted against the limit until the next one.
        if (out->size() > kMostFeatureBytes) {
          *problem = "the feature text with its includes is too long";
          return false;
        }
        i = after;
        continue;
      }
    }
    out->push_back(c);
    ++i;
  }
  return true;
}

}  // namespace

// out changes only on success. problem may be null when the caller needs no reason.
bool ResolveFeatureIncludes(const std::string& text, const std::vector<std::string>& folders, std::string* out,
                            std::string* problem) {
  std::string result, why;
  if (!Resolve(text, folders, 0, &result, &why)) {
    if (problem != nullptr) *problem = why;
    return false;
  }
  *out = std::move(result);
  return true;
}

// ---- Messages ----
COMPILER_MESSAGE ParseCompilerLine(const std::string& line) {
  static const char* const kLevels[] = {"[NOTE]", "[WARNING]", "[ERROR]", "[FATAL]"};
  COMPILER_MESSAGE message;
  // Tags are tried from NOTE to FATAL, and the first that stands after at most one word gives the
  // level. For example, "prog [ERROR] bad rule" gives level 2 with "bad rule". A line with no such
  // tag keeps COMPILER_MESSAGE's default level and its whole text.
  for (int32_t level = 0; level < 4; ++level) {
    const size_t at = line.find(kLevels[level]);
    if (at == std::string::npos) continue;
    // Only the program's name may stand before the level.
    if (at > 0 && line.find(' ') < at - 1) continue;
    message.level = level;
    size_t start = at + std::strlen(kLevels[level]);
    while (start < line.size() && line[start] == ' ') ++start;
    message.text = line.substr(start);
    return message;
  }
  message.text = line;
  return message;
}

// The inverse of ParseCompilerLine for levels 0 to 3; another level returns the text without a
// prefix.
std::string FormatCompilerMessage(int32_t level, const std::string& text) {
  static const char* const kPrefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  if (level >= 0 && level < 4) return kPrefixes[level] + text;
  return text;
}

// ---- Full build ----
uint32_t CompilerFontRevision(int32_t major, int32_t minor) {
  // The major version is at least 1 and the minor is clamped to 0–999. The minor is then scaled to
  // sixteenths of 65536 with the same rounding as Scaled. For example, 2.5 gives 2 × 65536 + 328 =
  // 131400.
  const int32_t whole = std::max(major, 1);
  const int32_t fraction = std::clamp(minor, 0, 999);
  return uint32_t(whole) * 65536u + uint32_t(std::ceil(fraction * 65.535 - 0.5));
}

std::string Type1FontName(const std::vector<uint8_t>& program) {
  // Only the first 64 KiB is searched. The name after "/FontName" and optional blanks is read up
  // to a blank, slash or non-ASCII byte. For example, "/FontName /Foo def" gives "Foo" and
  // "/FontName(x)" gives an empty name.
  const std::string_view text(reinterpret_cast<const char*>(program.data()), std::min<size_t>(program.size(), 65536));
  const size_t at = text.find("/FontName");
  if (at == std::string_view::npos) return std::string();
  size_t i = at + 9;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i >= text.size() || text[i] != '/') return std::string();
  ++i;
  std::string name;
  while (i < text.size() && uint8_t(text[i]) > 32 && uint8_t(text[i]) < 127 && text[i] != '/' && text[i] != ' ')
    name += text[i++];
  return name;
}

std::string CompilerTableBlock(const FONT& font, bool autoWinAscDesc) {
  const FONT_INFO& info = font.info;
  const TT_INFO& tt = font.ttinfo;
  // Metrics are stored in head units and scaled to the font's upm. For example, upm 1000 with 2048
  // head units scales by 0.48828125; a zero unit count leaves them unscaled.
  const double scale = tt.head_units_per_em > 0 ? double(info.upm) / double(tt.head_units_per_em) : 1.0;
  std::string out;
  // fontRevision: the text form carries three decimals; the exact value is
  // set in the compiled font afterwards.
  out += "table head {\n  FontRevision " + Number(std::max<int32_t>(info.version_major, 1)) + "." +
         (std::to_string(1000 + std::clamp<int32_t>(info.version_minor, 0, 999)).substr(1)) + ";\n} head;\n\n";

  // hhea copies the OS/2 typo metrics when the automatic option is on or both hhea ascender and
  // descender are 0.
  int32_t hheaAscender = tt.hhea_ascender, hheaDescender = tt.hhea_descender, hheaLineGap = tt.hhea_line_gap;
  if (autoWinAscDesc || (tt.hhea_ascender == 0 && tt.hhea_descender == 0)) {
    hheaAscender = tt.os2_s_typo_ascender;
    hheaDescender = tt.os2_s_typo_descender;
    hheaLineGap = tt.os2_s_typo_line_gap;
  }
  out += "table hhea {\n  Ascender " + Number(Scaled(hheaAscender, scale)) + ";\n  Descender " +
         Number(Scaled(hheaDescender, scale)) + ";\n  LineGap " + Number(Scaled(hheaLineGap, scale)) + ";\n} hhea;\n\n";

  out += "table OS/2 {\n  Panose";
  for (uint8_t b : info.panose) out += " " + Number(b);
  out += ";\n";
  out += "  FSType " + Number(tt.os2_fs_type & 0xFFFF) + ";\n";
  // The weight code wins over the weight name; an unknown or zero weight becomes 400. The width
  // name falls back to the style name, and an unknown width becomes 5. Both are clamped to the
  // OS/2 ranges.
  int32_t weight = info.weight_code > 0 ? info.weight_code : WeightNameToCode(info.weight);
  if (weight <= 0) weight = 400;
  std::string widthText = Text(info.width) ? info.width : (Text(info.style_name) ? info.style_name : "");
  if (widthText.size() > 2047) widthText.resize(2047);
  int32_t width = WidthNameToCode(widthText.c_str());
  if (width <= 0) width = 5;
  out += "  WeightClass " + Number(std::clamp(weight, 1, 1000)) + ";\n";
  out += "  WidthClass " + Number(std::clamp(width, 1, 9)) + ";\n";
  out += "  TypoAscender " + Number(Scaled(tt.os2_s_typo_ascender, scale)) + ";\n";
  out += "  TypoDescender " + Number(Scaled(tt.os2_s_typo_descender, scale)) + ";\n";
  out += "  TypoLineGap " + Number(Scaled(tt.os2_s_typo_line_gap, scale)) + ";\n";
  out += "  winAscent " + Number(Scaled(tt.os2_us_win_ascent, scale)) + ";\n";
  out += "  winDescent " + Number(Scaled(tt.os2_us_win_descent, scale)) + ";\n";
  {
    PS_HINTING instance;
    // With several masters, the hinting values are interpolated at the font's weight vector into
    // instance, which the reference then points to. XHeight and CapHeight are left out when not
    // positive and are written without scaling.
    const PS_HINTING& hinting = font.design_space->master_count > 1
                                    ? font.hinting_sets.Interpolate(instance, font.info.weight_vector)
                                    : font.hinting_sets.masters[0];
    if (hinting.x_height > 0) out += "  XHeight " + Number(hinting.x_height) + ";\n";
    if (hinting.cap_height > 0) out += "  CapHeight " + Number(hinting.cap_height) + ";\n";
  }
  std::string vendor;
  // NUL, quote, backslash and non-ASCII bytes become spaces, so the vendor can be quoted. A vendor
  // that comes out as four spaces is left out.
  for (char c : info.vendor) vendor += (c == 0 || c == '"' || c == '\\' || uint8_t(c) >= 0x7F) ? ' ' : c;
  if (vendor != "    ") out += "  Vendor \"" + vendor + "\";\n";
  out += "} OS/2;\n\n";

  // Names: the generated records and then the font's own, later ones
  // replacing earlier ones of the same platform, encoding, language and id.
  // Texts are kept as UTF-16: the font's own records are, and a generated
  // text's Windows-1252 bytes convert without loss.
  using RECORD = NAME_ENTRY;
  std::vector<RECORD> records;
  // Adds a record or replaces the text of the one with the same platform, encoding, language and
  // id. Empty text is ignored, so an unset field never blanks a record.
  auto set = [&records](int32_t platform, int32_t encoding, int32_t language, int32_t id,
                        const std::u16string& text) {
    if (text.empty()) return;
    for (RECORD& r : records)
      if (r.platform == platform && r.encoding == encoding && r.language == language && r.id == id) {
        r.text = text;
        return;
      }
    records.push_back({platform, encoding, language, id, text});
  };
  auto set8 = [&set](int32_t platform, int32_t encoding, int32_t language, int32_t id, const std::string& text) {
    set(platform, encoding, language, id, Cp1252ToUtf16(text));
  };
  const NAMES names = DeriveNames(info);
  // The font's hinting parameters override the global option. Mode 2 writes only the font's own
  // records, mode 1 only the generated ones, and any other value writes both, own records last.
  const int32_t mode = font.hinting_params != nullptr ? font.hinting_params->TTEFontNames : GlobalOptions().TTEFontNames;
  auto field = [](const char* text) { return Text(text) ? std::string(text) : std::string(); };
  // Generated records are Windows English (language 1033). Names 16 and 17 are added only when
  // they differ from 1 and 2.
  if (mode != 2) {
    set8(3, 1, 1033, 0, field(info.copyright));
    if (Text(info.pref_family_name) && field(info.pref_family_name) != field(info.family_name))
      set8(3, 1, 1033, 16, info.pref_family_name);
    if (Text(info.pref_style_name) && field(info.pref_style_name) != field(info.style_name))
      set8(3, 1, 1033, 17, info.pref_style_name);
    set8(3, 1, 1033, 1, names.family);
    set8(3, 1, 1033, 3, BuildUniqueID(info));
    set8(3, 1, 1033, 4, GlobalOptions().TTESmartFontName ? names.postScript : names.full);
    set8(3, 1, 1033, 5, ExportVersionText(info));
    set8(3, 1, 1033, 7, field(info.trademark));
    set8(3, 1, 1033, 8, field(info.source));
    set8(3, 1, 1033, 9, field(info.designer));
    set8(3, 1, 1033, 12, field(info.designer_url));
    set8(3, 1, 1033, 10, field(info.notice));
    set8(3, 1, 1033, 11, field(info.vendor_url));
    set8(3, 1, 1033, 13, field(info.license));
    set8(3, 1, 1033, 14, field(info.license_url));
    set8(3, 1, 1033, 19, field(info.sample_text));
    // The Macintosh full name goes first, so the copy loop below leaves it alone.
    set8(1, 0, 0, 4, names.full);
    if (Text(info.mac_compatible) && field(info.mac_compatible) != names.full) set8(1, 0, 0, 18, info.mac_compatible);
    // The menu names file is ASCII (makeotfexe fails on other bytes
    // there), and the compiler makes names 16 and 17 of it for a style it
    // does not link: a family or style with other characters gets them
    // here, whole.
    for (const auto& [id, text] : {std::pair<int32_t, const std::string*>{16, &names.family}, {17, &names.style}}) {
      bool ascii = true;
      for (char c : *text) ascii = ascii && uint8_t(c) < 0x80;
      bool present = false;
      for (const RECORD& r : records) present = present || (r.platform == 3 && r.id == id);
      if (!ascii && !present) set8(3, 1, 1033, id, *text);
    }
    // The loop copies into records, so it runs over a snapshot. Each Windows record except the
    // full name gets a Macintosh Roman English twin, which the font's own records may then
    // replace.
    const std::vector<RECORD> windows = records;
    for (const RECORD& r : windows)
      if (r.platform == 3 && r.id != 4) set(1, 0, 0, r.id, r.text);
  }
  if (mode != 1) {
    for (int32_t i = 0; i < tt.fontnames.count; ++i) {
      const NAME_RECORD* r = tt.fontnames.data[i];
      if (r == nullptr || r->name == nullptr) continue;
      set(r->pid, r->eid, r->lid, r->nid, std::u16string(r->name));
    }
  }
  out += CompilerNameBlock(records);
  return out;
}

namespace {

// The glyphs of the export order that go to the compiler: named ones, each
// name once.
std::vector<const GLYPH*> ExportGlyphs(const FONT& font, const std::vector<int32_t>& order) {
  // A glyph without a name is skipped, and only the first glyph of each name is kept. An empty
  // order means every glyph in index order.
  std::vector<const GLYPH*> glyphs;
  std::set<std::string> seen;
  auto add = [&](int32_t index) {
    const GLYPH* glyph = font.GetGlyph(index);
    if (glyph == nullptr || glyph->name == nullptr || glyph->name[0] == 0) return;
    if (seen.insert(glyph->name).second) glyphs.push_back(glyph);
  };
  if (order.empty())
    for (int32_t i = 0; i < font.GlyphCount(); ++i) add(i);
  else
    for (int32_t i : order) add(i);
  return glyphs;
}

// The compiled font's glyph id of each exported name: .notdef is 0 (the
// compiler puts it first, adding one when the program has none), the others
// follow in export order.
std::map<std::string, uint16_t> CompiledGlyphIds(const FONT& font, const std::vector<int32_t>& order) {
  // .notdef is taken before the list, so a glyph of that name in the list keeps id 0 and uses no
  // number. Numbering stops if it would pass 65535.
  std::map<std::string, uint16_t> ids{{".notdef", 0}};
  uint16_t next = 1;
  for (const GLYPH* glyph : ExportGlyphs(font, order))
    if (ids.emplace(glyph->name, next).second && ++next == 0) break;
  return ids;
}

// The byte length of the cmap subtable at offset; 0 for an unknown format
// or one that reaches past the table.
size_t CmapSubtableLength(const std::vector<uint8_t>& cmap, size_t offset) {
  // Formats 0, 2, 4 and 6 keep a 16-bit length at +2; 8, 10, 12 and 13 keep a 32-bit one at +4; 14
  // keeps a 32-bit one at +2. Lengths under 8 count as unknown.
  if (offset + 8 > cmap.size()) return 0;
  size_t length = 0;
  switch (Get16(cmap, offset)) {
    case 0: case 2: case 4: case 6: length = Get16(cmap, offset + 2); break;
    case 8: case 10: case 12: case 13: length = Get32(cmap, offset + 4); break;
    case 14: length = Get32(cmap, offset + 2); break;
    default: return 0;
  }
  return length >= 8 && length <= cmap.size() - offset ? length : 0;
}

}  // namespace

std::vector<uint16_t> MacEncodingGlyphIds(const FONT& font, int32_t macEncoding, const std::vector<int32_t>& order) {
  // 0 or less asks for no Macintosh subtable and gives an empty list. 1 uses the font's own cells,
  // and 2 or more uses code page table macEncoding − 2. The result has 256 compiled glyph ids, 0
  // for a code with no exported glyph.
  if (macEncoding <= 0) return {};
  const int32_t* table = nullptr;
  if (macEncoding >= 2) {
    table = GetCodePageTable(macEncoding - 2, 0);
    if (table == nullptr) return {};
  }
  const std::map<std::string, uint16_t> ids = CompiledGlyphIds(font, order);
  std::vector<uint16_t> codes(256, 0);
  for (int32_t code = 0; code < 256; ++code) {
    const GLYPH* glyph = nullptr;
    if (table == nullptr) {
      glyph = font.GetCellGlyph(code);
    } else {
      // The table's first entry is skipped, and its codes map from index 1. -1 and 0xFFFF mark a
      // code with no character.
      const int32_t value = table[1 + code];
      if (value != -1 && value != 0xFFFF) glyph = font.GetGlyph(font.FindGlyphByUnicode(value));
    }
    if (glyph == nullptr || glyph->name == nullptr) continue;
    const auto found = ids.find(glyph->name);
    if (found != ids.end()) codes[size_t(code)] = found->second;
  }
  return codes;
}

// Returns a cmap whose (1, 0) subtable holds codes, with the other subtables copied. The result is
// empty when the input cannot be read safely, and the caller then keeps the compiled cmap.
std::vector<uint8_t> WithMacintoshSubtable(const std::vector<uint8_t>& cmap, const std::vector<uint16_t>& codes) {
  if (codes.size() != 256 || cmap.size() < 4) return {};
  const size_t count = Get16(cmap, 2);
  if (4 + count * 8 > cmap.size()) return {};
  constexpr size_t kMac = SIZE_MAX;  // the record of the new subtable
  struct RECORD {
    uint16_t platform, encoding;
    size_t source;
  };
  std::vector<RECORD> records;
  uint16_t language = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 4 + i * 8;
    RECORD record{Get16(cmap, at), Get16(cmap, at + 2), Get32(cmap, at + 4)};
    // An existing (1, 0) record is redirected to the new subtable. It keeps the language of the
    // old one when that was a readable format from 0 to 6, the formats that store a 16-bit
    // language at +4.
    if (record.platform == 1 && record.encoding == 0) {
      if (CmapSubtableLength(cmap, record.source) != 0 && Get16(cmap, record.source) <= 6)
        language = Get16(cmap, record.source + 4);
      record.source = kMac;
    } else if (CmapSubtableLength(cmap, record.source) == 0) {
      return {};
    }
    records.push_back(record);
  }
  // Without a (1, 0) record, one is inserted before the first record past platform 1 encoding 0.
  if (std::none_of(records.begin(), records.end(), [](const RECORD& r) { return r.source == kMac; })) {
    // Records stay sorted by platform and encoding.
    const auto after = [](const RECORD& r) { return r.platform > 1 || (r.platform == 1 && r.encoding > 0); };
    records.insert(std::find_if(records.begin(), records.end(), after), RECORD{1, 0, kMac});
    if (records.size() > 0xFFFF) return {};
  }
  // Offsets in the records are from the table's start. The new directory is sized first and the
  // subtables are appended after it.
  std::vector<uint8_t> out(4 + records.size() * 8, 0);
  out[3] = uint8_t(records.size());
  out[2] = uint8_t(records.size() >> 8);
  std::map<size_t, size_t> placed;  // a subtable shared by records is copied once
  for (size_t i = 0; i < records.size(); ++i) {
    const RECORD& record = records[i];
    // Records with the same source get one copy and the same offset; kMac is a key of its own for
    // the new subtable.
    auto [where, isNew] = placed.emplace(record.source, out.size());
    if (isNew && record.source == kMac) {
      // Format 0 while every id fits a byte; format 6 (all 256 codes, 16-bit
      // ids) when a glyph of the encoding lies beyond id 255.
      if (std::all_of(codes.begin(), codes.end(), [](uint16_t id) { return id <= 255; })) {
        // Format 0: format 0, length 262 (0x0106) and language, then one byte per code.
        const uint8_t head[6] = {0, 0, 1, 6, uint8_t(language >> 8), uint8_t(language)};  // 262 bytes
        out.insert(out.end(), head, head + 6);
        for (uint16_t id : codes) out.push_back(uint8_t(id));
      } else {
        // Format 6: format 6, length 522 (0x020A), language, first code 0 and 256 entries, then
        // two big-endian bytes per code.
        const uint8_t head[10] = {0, 6, 2, 10, uint8_t(language >> 8), uint8_t(language), 0, 0, 1, 0};  // 522 bytes
        out.insert(out.end(), head, head + 10);
        for (uint16_t id : codes) out.insert(out.end(), {uint8_t(id >> 8), uint8_t(id)});
      }
    } else if (isNew) {
      const size_t length = CmapSubtableLength(cmap, record.source);
      out.insert(out.end(), cmap.begin() + long(record.source), cmap.begin() + long(record.source + length));
    }
    const size_t at = 4 + i * 8;
    out[at] = uint8_t(record.platform >> 8), out[at + 1] = uint8_t(record.platform);
    out[at + 2] = uint8_t(record.encoding >> 8), out[at + 3] = uint8_t(record.encoding);
    Put32(out, at + 4, uint32_t(where->second));
  }
  return out;
}

// One line per exported glyph: the name twice, tab-separated, and then a uniXXXX or uXXXXX value
// when unicode is set and the first value is usable. For example, "A\tA\tuni0041" or "u1F600" for
// a value past 0xFFFF.
std::string GlyphOrderDatabase(const FONT& font, const std::vector<int32_t>& order, bool unicode) {
  std::string out;
  for (const GLYPH* glyph : ExportGlyphs(font, order)) {
    const std::string name = glyph->name;
    out += name + "\t" + name;
    const int32_t value = unicode ? glyph->GetUnicode(0) : -1;
    if (UsableUnicode(value))
      out += value <= 0xFFFF ? "\tuni" + Hex(uint32_t(value), 4) : "\tu" + Hex(uint32_t(value), 5);
    out += "\n";
  }
  return out;
}

// A single entry: the PostScript name in brackets and then the f= and s= lines. Bytes from 0x80 up
// are dropped and line breaks become spaces, so each value stays on its line.
std::string FontMenuNameDatabase(const FONT& font, const std::string& postScriptName) {
  const NAMES names = DeriveNames(font.info);
  auto clean = [](std::string text) {
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    return text;
  };
  // ASCII only: makeotfexe fails on other bytes here. The name block
  // carries the whole names.
  auto ascii = [](const std::string& text) {
    std::string out;
    for (char c : text)
      if (uint8_t(c) < 0x80) out += c;
    return out;
  };
  std::string out = "[" + postScriptName + "]\n\tf=" + clean(ascii(names.family)) +
                    "\n\ts=" + clean(ascii(names.style)) + "\n";
  return out;
}

std::string VariationSequencesText(const std::vector<VARIATION_SEQUENCE>& variations) {
  std::string out;
  for (const VARIATION_SEQUENCE& v : variations) {
    // Only the variation selector ranges FE00–FE0F and E0100–E01EF are accepted.
    const bool selector = (v.selector >= 0xFE00 && v.selector <= 0xFE0F) || (v.selector >= 0xE0100 && v.selector <= 0xE01EF);
    bool name = !v.glyph.empty() && v.glyph.size() <= 63;
    for (char c : v.glyph)
      if (uint8_t(c) <= 32 || uint8_t(c) >= 127 || c == ';' || c == '#') name = false;
    // Sequences with a bad selector, an unusable or selector base, or a glyph name that is empty,
    // longer than 63 or has blanks, non-ASCII, ';' or '#' are dropped silently. Kept ones read
    // like "2269 FE00; name".
    if (!selector || !name || !UsableUnicode(v.base) || (v.base >= 0xFE00 && v.base <= 0xFE0F)) continue;
    out += Hex(uint32_t(v.base), 4) + " " + Hex(uint32_t(v.selector), 4) + "; " + v.glyph + "\n";
  }
  return out;
}

// Writes the Type 1 program, resolved features, glyph order, menu names and optional variations
// into a private folder. It then runs the compiler and patches the compiled font. The font goes to
// result only on kCompilerOk, and result is cleared first.
int32_t BuildOpenTypeFont(const FONT& font, const OTF_BUILD_REQUEST& request, COMPILER_RUN& run,
                          std::vector<uint8_t>* result) {
  result->clear();
  const std::string compiler = ProgramOf(run);
  if (compiler.empty()) {
    if (run.report) run.report(2, std::string(GetStringText(kTextCompilerMissing)));
    return kCompilerMissing;
  }
  // A PFB starts 0x80 0x01 and a PFA starts "%!". Anything else, or a program without a readable
  // /FontName, is kCompilerBadInput.
  const bool pfb = request.type1.size() >= 2 && request.type1[0] == 0x80 && request.type1[1] == 0x01;
  const bool pfa = request.type1.size() >= 2 && request.type1[0] == '%' && request.type1[1] == '!';
  std::string postScriptName = Type1FontName(request.type1);
  if ((!pfb && !pfa) || postScriptName.empty()) return kCompilerBadInput;
  // A font without a PostScript name of its own gets the one the names
  // derive, in the program as in the menu names.
  std::vector<uint8_t> program = request.type1;
  // The name is re-read from the patched program, so the menu names file always names what the
  // program holds.
  if (Text(font.info.font_name) == nullptr) {
    const std::string derived = DeriveNames(font.info).postScript;
    if (!derived.empty() && derived != postScriptName) {
      program = WithFontName(program, derived);
      postScriptName = Type1FontName(program);
    }
  }

  std::string features;
  if (!request.features.empty()) {
    std::string problem;
    // Includes are looked up in the font's folder first and then the include folder.
    if (!ResolveFeatureIncludes(request.features, {request.fontFolder, request.includeFolder}, &features, &problem)) {
      if (run.report) run.report(2, problem);
      return kCompilerIncludeRefused;
    }
    features += "\n";
  }
  // The table block follows the user's features, so its name records and metrics come after
  // anything the text set.
  features += CompilerTableBlock(font, request.autoWinAscDesc);

  // Every file lives in this folder, and the folder goes when the function returns.
  PRIVATE_FOLDER folder;
  if (!folder.Ok()) return kCompilerNoFolder;
  const std::string fontPath = folder.File(pfb ? "font.pfb" : "font.pfa");
  const std::string featurePath = folder.File("features.fea");
  const std::string orderPath = folder.File("GlyphOrderAndAliasDB");
  const std::string menuPath = folder.File("FontMenuNameDB");
  const std::string outputPath = folder.File("font.otf");
  const std::string logPath = folder.File("messages.txt");
  const std::string variationsPath = folder.File("variations.txt");
  const std::string order = GlyphOrderDatabase(font, request.order, request.unicodeValues);
  const std::string menu = FontMenuNameDatabase(font, postScriptName);
  const std::string variations = VariationSequencesText(request.variations);
  // Any write failure reports kCompilerNoFolder. The variations file is written and passed only
  // when there are variation sequences.
  if (!WriteWholeFile(fontPath, program.data(), program.size()) ||
      !WriteWholeFile(featurePath, features.data(), features.size()) ||
      !WriteWholeFile(orderPath, order.data(), order.size()) || !WriteWholeFile(menuPath, menu.data(), menu.size()) ||
      (!variations.empty() && !WriteWholeFile(variationsPath, variations.data(), variations.size())))
    return kCompilerNoFolder;

  // -osv 3 and -overrideMenuNames are always passed. Release mode and subroutinizing follow the
  // request.
  std::vector<std::string> argv = {compiler, "-f", fontPath, "-o", outputPath, "-ff", featurePath, "-gf", orderPath,
                                   "-mf", menuPath, "-overrideMenuNames", "-osv", "3"};
  if (request.release) argv.push_back("-r");
  argv.push_back(request.subroutinize ? "-S" : "-nS");
  // Style bit 0x20 adds -b and bit 0x1 adds -i. Bit 0x200, bit 9, is passed as "-osbOn 9".
  const uint16_t style = font.info.font_style;
  if (style & 0x20) argv.push_back("-b");
  if (style & 0x1) argv.push_back("-i");
  if (style & 0x200) argv.insert(argv.end(), {"-osbOn", "9"});
  if (request.macScript >= 0) argv.insert(argv.end(), {"-cs", Number(request.macScript)});
  if (request.macLanguage >= 0) argv.insert(argv.end(), {"-cl", Number(request.macLanguage)});
  if (!variations.empty()) argv.insert(argv.end(), {"-ci", variationsPath});
  // The log is reported whether or not the run succeeded, so its messages come before the result
  // text.
  const int32_t ran = RunChild(argv, folder.Path(), logPath, run);
  bool fatal = false;
  ReportLog(logPath, run, &fatal);
  if (ran != kCompilerOk) {
    if (run.report) run.report(2, std::string(GetStringText(CompilerResultTextId(ran))));
    return ran;
  }
  std::string bytes;
  // A [FATAL] line, an unreadable output or one shorter than the 12-byte sfnt header fails the
  // build even after exit 0.
  if (fatal || !ReadWholeFile(outputPath, &bytes, size_t(1) << 31) || bytes.size() < 12) {
    if (run.report) run.report(2, std::string(GetStringText(kTextCompilerFailed)));
    return kCompilerFailed;
  }
  result->assign(bytes.begin(), bytes.end());

  // What the text form cannot say exactly.
  std::vector<const char*> changed;
  TABLE_PLACE head;
  // head must hold at least 54 bytes. Offset 4 gets the exact revision, and offsets 20–27, the
  // creation time, get the font's value as a 64-bit number whose high word is 0.
  if (FindTable(*result, "head", &head) && head.length >= 54) {
    Put32(*result, head.offset + 4, CompilerFontRevision(font.info.version_major, font.info.version_minor));
    // A stored creation time of 0 keeps the compiler's.
    if (font.ttinfo.head_creation[0] != 0) {
      Put32(*result, head.offset + 20, 0);
      Put32(*result, head.offset + 24, uint32_t(font.ttinfo.head_creation[0]));
    }
    changed.push_back("head");
  }
  TABLE_PLACE os2;
  // At least 86 bytes reaches the code page ranges: the four Unicode range words are at 42 and the
  // two code page words at 78 and 82.
  if (FindTable(*result, "OS/2", &os2) && os2.length >= 86) {
    const TT_INFO& tt = font.ttinfo;
    bool set = false;
    // Charset 2 clears every Unicode range and sets only the top code page bit. Otherwise the
    // font's ranges replace the compiled ones only when some bit is set.
    if (font.info.ms_charset == 2) {
      for (int k = 0; k < 4; ++k) Put32(*result, os2.offset + 42 + 4 * size_t(k), 0);
      Put32(*result, os2.offset + 78, 0x80000000u);
      Put32(*result, os2.offset + 82, 0);
      set = true;
    } else {
      if (tt.os2_ul_unicode_range[0] | tt.os2_ul_unicode_range[1] | tt.os2_ul_unicode_range[2] |
          tt.os2_ul_unicode_range[3]) {
        for (int k = 0; k < 4; ++k) Put32(*result, os2.offset + 42 + 4 * size_t(k), tt.os2_ul_unicode_range[k]);
        set = true;
      }
      if (tt.os2_ul_code_page_range1 | tt.os2_ul_code_page_range2) {
        Put32(*result, os2.offset + 78, tt.os2_ul_code_page_range1);
        Put32(*result, os2.offset + 82, tt.os2_ul_code_page_range2);
        set = true;
      }
    }
    if (set) changed.push_back("OS/2");
  }
  // When no Macintosh encoding is asked for, or the cmap cannot be rebuilt, the compiled cmap
  // stays.
  const std::vector<uint16_t> macCodes = MacEncodingGlyphIds(font, request.macEncoding, request.order);
  if (!macCodes.empty()) {
    const std::vector<uint8_t> cmap = WithMacintoshSubtable(TableBytes(*result, "cmap"), macCodes);
    if (!cmap.empty() && ReplaceTable(*result, "cmap", cmap)) changed.push_back("cmap");
  }
  // Checksums run last, after every table is in place, and only when something changed.
  if (!changed.empty()) FixChecksums(*result, changed);
  return kCompilerOk;
}

// ---- Layout-only compile ----
FEATURE_COMPILE::FEATURE_COMPILE(const FONT& font, const int32_t* order, int32_t count) {
  // Up to 254 bytes, with blanks, non-ASCII and the PostScript delimiters replaced by '-'. For
  // example, "My Font" gives "My-Font".
  fontName_ = Text(font.info.font_name) ? font.info.font_name : "Untitled";
  fontName_.resize(std::min<size_t>(fontName_.size(), 254));
  for (char& c : fontName_)
    if (uint8_t(c) <= 32 || uint8_t(c) >= 127 || std::strchr("[](){}<>/%", c) != nullptr) c = '-';
  // With order, count entries of order are used; without it, every glyph in index order.
  const int32_t total = order != nullptr ? count : font.GlyphCount();
  std::set<std::string> seen;
  for (int32_t i = 0; i < total; ++i) {
    const int32_t index = order != nullptr ? order[i] : i;
    const GLYPH* glyph = font.GetGlyph(index);
    std::string name = (glyph != nullptr && glyph->name != nullptr && glyph->name[0] != 0) ? glyph->name : "";
    // The compiler's glyph 0 is always .notdef; an unnamed or repeated
    // glyph keeps its place under a made-up name.
    if (i == 0) name = ".notdef";
    // A name the program text cannot carry as one token keeps its place
    // under a made-up name too.
    bool token = name.size() <= 63;
    for (char c : name)
      if (uint8_t(c) <= 32 || uint8_t(c) >= 127 || std::strchr("[](){}<>/%", c) != nullptr) token = false;
    if (!token) name.clear();
    // Unnamed, unusable and repeated names become "glyph" plus the position. For example, names
    // [none, "A", "A", "a b"] give ".notdef", "A", "glyph2", "glyph3".
    if (name.empty() || seen.count(name) != 0) name = "glyph" + Number(i);
    seen.insert(name);
    names_.push_back(name);
    const int32_t unicode = glyph != nullptr ? glyph->GetUnicode(0) : 0;
    // Entry 0 never carries a Unicode value.
    unicodes_.push_back(i == 0 ? 0 : unicode);
  }
  // With no glyphs, the list still has a .notdef, so the stub program is never empty.
  if (names_.empty()) {
    names_.push_back(".notdef");
    unicodes_.push_back(0);
  }
}

// -1 for an empty or already listed name. Otherwise 0, with the name appended last and no Unicode
// value.
int32_t FEATURE_COMPILE::AddGlyph(const std::string& name) {
  if (name.empty() || std::find(names_.begin(), names_.end(), name) != names_.end()) return -1;
  names_.push_back(name);
  unicodes_.push_back(0);
  return 0;
}

namespace {

// Type 1 charstring numbers. For example, 5 gives 144, 1000 gives 250 124, -1000 gives 254 124,
// and 2000 takes five bytes starting with 255.
void CharstringNumber(std::vector<uint8_t>& out, int32_t v) {
  if (v >= -107 && v <= 107) {
    out.push_back(uint8_t(v + 139));
  } else if (v >= 108 && v <= 1131) {
    out.push_back(uint8_t(((v - 108) >> 8) + 247));
    out.push_back(uint8_t((v - 108) & 0xFF));
  } else if (v >= -1131 && v <= -108) {
    out.push_back(uint8_t(((-v - 108) >> 8) + 251));
    out.push_back(uint8_t((-v - 108) & 0xFF));
  } else {
    out.push_back(255);
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(uint32_t(v) >> s));
  }
}

// Type 1 encryption: each byte is XORed with the high byte of r, and r advances by the cipher
// byte.
std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& plain, uint16_t key) {
  std::vector<uint8_t> out;
  out.reserve(plain.size());
  uint16_t r = key;
  for (uint8_t p : plain) {
    const uint8_t c = uint8_t(p ^ (r >> 8));
    r = uint16_t((c + r) * 52845u + 22719u);
    out.push_back(c);
  }
  return out;
}

}  // namespace

// Builds a PFA where every name in names_ draws the same 1000-unit box. Only the glyph order
// matters to the layout compile.
std::vector<uint8_t> FEATURE_COMPILE::StubProgram() const {
  std::string clear = "%!PS-AdobeFont-1.0: " + fontName_ + " 001.000\n";
  clear += "11 dict begin\n/FontInfo 2 dict dup begin\n/version (001.000) readonly def\n/FullName (" + fontName_ +
           ") readonly def\nend readonly def\n/FontName /" + fontName_ + " def\n";
  clear += "/Encoding StandardEncoding def\n/PaintType 0 def\n/FontType 1 def\n";
  clear += "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 1000 1000} readonly def\n";
  clear += "currentdict end\ncurrentfile eexec\n";
  // The box glyph, the same for every name.
  std::vector<uint8_t> charstring = {0, 0, 0, 0};
  // 4 leading zero bytes, then: hsbw 0 1000, move to 0 0, three relative lines round the square,
  // closepath and endchar.
  CharstringNumber(charstring, 0), CharstringNumber(charstring, 1000), charstring.push_back(13);  // hsbw
  CharstringNumber(charstring, 0), CharstringNumber(charstring, 0), charstring.push_back(21);     // rmoveto
  CharstringNumber(charstring, 0), CharstringNumber(charstring, 1000), charstring.push_back(5);  // rlineto
  CharstringNumber(charstring, 1000), CharstringNumber(charstring, 0), charstring.push_back(5);
  CharstringNumber(charstring, 0), CharstringNumber(charstring, -1000), charstring.push_back(5);
  charstring.push_back(9), charstring.push_back(14);  // closepath endchar
  // 4330 is the Type 1 charstring key and 55665, below, the eexec key. Each charstring starts with
  // the 4 bytes the decoder drops.
  const std::vector<uint8_t> encrypted = Encrypt(charstring, 4330);
  // The private part also starts with 4 bytes that decryption drops.
  std::vector<uint8_t> priv = {0, 0, 0, 0};
  auto text = [&priv](const std::string& t) { priv.insert(priv.end(), t.begin(), t.end()); };
  text("dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n");
  text("/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n");
  // Each glyph is stored with the length of the encrypted charstring, read by RD, so every entry
  // has the same size.
  text("/BlueValues [] ND\n/MinFeature {16 16} ND\n/password 5839 def\n/Subrs 0 array ND\n");
  text("2 index /CharStrings " + Number(int64_t(names_.size())) + " dict dup begin\n");
  for (const std::string& name : names_) {
    text("/" + name + " " + Number(int64_t(encrypted.size())) + " RD ");
    priv.insert(priv.end(), encrypted.begin(), encrypted.end());
    text(" ND\n");
  }
  text("end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n");
  // The encrypted part is written as hex, 32 bytes (64 digits) per line.
  const std::vector<uint8_t> sealed = Encrypt(priv, 55665);
  std::vector<uint8_t> out(clear.begin(), clear.end());
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < sealed.size(); ++i) {
    out.push_back(uint8_t(kDigits[sealed[i] >> 4]));
    out.push_back(uint8_t(kDigits[sealed[i] & 15]));
    if (i % 32 == 31) out.push_back('\n');
  }
  out.push_back('\n');
  // The trailer: 8 lines of 64 zeros and then cleartomark.
  for (int line = 0; line < 8; ++line) {
    out.insert(out.end(), 64, uint8_t('0'));
    out.push_back('\n');
  }
  const std::string end = "cleartomark\n";
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

// Returns 1 on success with GSUB, GPOS and maxContext in result. A missing table leaves its bytes
// empty. Failure gives a compiler error code, or 0 when result is null, and result is reset first.
int32_t FEATURE_COMPILE::Compile(const std::string& features, COMPILE_RESULT* result, bool oldContextRules,
                                 COMPILER_RUN& run, const std::string& fontFolder) {
  if (result == nullptr) return 0;
  *result = COMPILE_RESULT();
  const std::string program = ProgramOf(run);
  if (program.empty()) {
    if (run.report) run.report(2, std::string(GetStringText(kTextCompilerMissing)));
    return kCompilerMissing;
  }
  std::string text;
  std::string problem;
  // Includes are looked up in the font's folder first and then FeatureIncludeFolder().
  if (!ResolveFeatureIncludes(features, {fontFolder, FeatureIncludeFolder()}, &text, &problem)) {
    if (run.report) run.report(2, problem);
    return kCompilerIncludeRefused;
  }
  (void)oldContextRules;  // the compiler makes the current form of contextual rules only
  // The stub, features and order file live in a fresh private folder for this compile only.
  PRIVATE_FOLDER folder;
  if (!folder.Ok()) return kCompilerNoFolder;
  const std::vector<uint8_t> stub = StubProgram();
  std::string order;
  for (size_t i = 0; i < names_.size(); ++i) {
    order += names_[i] + "\t" + names_[i];
    const int32_t u = unicodes_[i];
    if (UsableUnicode(u))
      order += u <= 0xFFFF ? "\tuni" + Hex(uint32_t(u), 4) : "\tu" + Hex(uint32_t(u), 5);
    order += "\n";
  }
  const std::string fontPath = folder.File("stub.pfa");
  const std::string featurePath = folder.File("features.fea");
  const std::string orderPath = folder.File("GlyphOrderAndAliasDB");
  const std::string outputPath = folder.File("stub.otf");
  const std::string logPath = folder.File("messages.txt");
  if (!WriteWholeFile(fontPath, stub.data(), stub.size()) || !WriteWholeFile(featurePath, text.data(), text.size()) ||
      !WriteWholeFile(orderPath, order.data(), order.size()))
    return kCompilerNoFolder;
  // Glyph order and names come from the order file (-ga), and the stub is not subroutinized (-nS).
  const std::vector<std::string> argv = {program, "-f", fontPath, "-o", outputPath, "-ff", featurePath,
                                         "-gf", orderPath, "-ga", "-nS", "-shw"};
  const int32_t ran = RunChild(argv, folder.Path(), logPath, run);
  bool fatal = false;
  ReportLog(logPath, run, &fatal);
  // Unlike BuildOpenTypeFont, a failed run reports only the log lines, not the result text.
  if (ran != kCompilerOk) return ran;
  std::string bytes;
  if (fatal || !ReadWholeFile(outputPath, &bytes, size_t(1) << 31)) return kCompilerFailed;
  const std::vector<uint8_t> font(bytes.begin(), bytes.end());
  result->gsub = TableBytes(font, "GSUB");
  result->gpos = TableBytes(font, "GPOS");
  TABLE_PLACE os2;
  // maxContext is read only from an OS/2 table of version 2 or later with at least 96 bytes;
  // otherwise it stays as reset.
  if (FindTable(font, "OS/2", &os2) && os2.length >= 96 && Get16(font, os2.offset) >= 2)
    result->maxContext = Get16(font, os2.offset + 94);
  return 1;
}

// The font's folder is the part of its file name before the last '/'. A name without a slash, or
// no file name, gives no folder, and includes are then looked for only in the feature folder.
bool HOSTED_FEATURE_COMPILER::Compile(const FONT& font, const std::string& featureText, int32_t oldContextRule,
                                      const int32_t* order, int32_t glyphCount, const REPORT& report, OUTPUT& out) {
  FEATURE_COMPILE compile(font, order, glyphCount);
  COMPILER_RUN run;
  run.report = [&report](int32_t level, const std::string& text) {
    if (report) report(level, text);
  };
  std::string folder;
  if (font.file_name != nullptr) {
    folder = font.file_name;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  }
  COMPILE_RESULT result;
  // Only result 1 copies the tables to out; any failure leaves out untouched and is false.
  if (compile.Compile(featureText, &result, oldContextRule != 0, run, folder) != 1) return false;
  out.gsub = std::move(result.gsub);
  out.gpos = std::move(result.gpos);
  out.maxContext = result.maxContext;
  return true;
}

// Forwards the font, the fixed argument 5 and the glyph order to OT_DATA::BuildGDEF.
std::vector<uint8_t> HOSTED_FEATURE_COMPILER::BuildGDEF(const FONT& font, const int32_t* order, int32_t glyphCount) {
  return OT_DATA::BuildGDEF(&font, 5, order, glyphCount);
}

// The compiler is a function-level static, so the object registered with
// SetTrueTypeFeatureCompiler lives until the program ends, and repeated calls register the same
// one.
void InstallHostedFeatureCompiler() {
  static HOSTED_FEATURE_COMPILER compiler;
  SetTrueTypeFeatureCompiler(&compiler);
}
