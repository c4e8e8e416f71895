/*
 * Keeps a tree of named keys and typed values in memory and moves it to and from one ASCII text
 * file. Reads and writes walk a '\'-separated path through the tree with FindKey or MakeKey, and
 * every change sets modified_. Load resets the tree, reads the file within a size limit and hands
 * its text to Parse, which builds a new tree and installs it only if every line is valid; a file
 * that fails is renamed aside. Save creates the folder, renders the tree with Serialize, passes
 * the text to SaveFileSafely, and clears modified_ only on success.
 */
#include "platform/core/profile.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_helpers.h"

namespace {

constexpr std::string_view kHeader = "QUORVIN PROFILE 1";

// Only 'A'..'Z' are folded and every other byte, non-ASCII included, is left as it is, so case
// folding never depends on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

struct CaseLess {
  using is_transparent = void;
  // Orders by lowercased bytes compared as unsigned, then by length, so "ab" sorts before "ABC"
  // and "Options" and "options" are the same map key; the map keeps the spelling of whichever name
  // was inserted first. is_transparent lets find take a string_view without building a
  // std::string.
  bool operator()(std::string_view a, std::string_view b) const {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      char x = Lower(a[i]), y = Lower(b[i]);
      if (x != y) return uint8_t(x) < uint8_t(y);
    }
    return a.size() < b.size();
  }
};

// Empty components are dropped, so "A\\\\B\\" gives {"A", "B"}, while "" and "\\" give no parts,
// which FindKey and MakeKey read as the root. The views point into path, which must outlive the
// result.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Texts in the file are between double quotes; printable ASCII stands for
// itself, everything else is escaped, so the file is plain ASCII whatever
// bytes the values hold.
void AppendQuoted(std::string& out, std::string_view s) {
  // Each escaped byte becomes \x and two lowercase hex digits, high nibble first, so byte 0xE9
  // gives "\xe9"; Tokenize turns the escape back into the same byte.
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    uint8_t c = uint8_t(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits one line into its word and its arguments (quoted texts or bare
// tokens, separated by blanks). False on a malformed line.
struct Token {
  bool quoted;
  std::string text;
};

// The word is lowercase letters only and must be followed by a blank or the end of the line, so
// "key\"A\"" fails. Trailing blanks are allowed. A quoted text may hold only printable ASCII and
// known escapes; a bare token runs to the next blank and may hold any byte. After a failure, word
// and args may hold partial results.
bool Tokenize(std::string_view line, std::string& word, std::vector<Token>& args, std::string& error) {
  size_t i = 0;
  while (i < line.size() && line[i] >= 'a' && line[i] <= 'z') ++i;
  word.assign(line.substr(0, i));
  if (word.empty()) {
    error = "a line does not begin with a word";
    return false;
  }
  args.clear();
  while (i < line.size()) {
    if (line[i] != ' ') {
      error = "arguments must be separated by blanks";
      return false;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    if (i == line.size()) break;
    // Whether a token was quoted is kept because Parse requires names and texts to be quoted and
    // numbers to be bare.
    Token t{line[i] == '"', {}};
    if (t.quoted) {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          error = "a text has no closing quote";
          return false;
        }
        char c = line[i++];
        if (c == '"') break;
        if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) {
          error = "a text holds a raw control or non-ASCII byte";
          return false;
        }
        if (c != '\\') {
          t.text += c;
          continue;
        }
        if (i >= line.size()) {
          error = "a text ends inside an escape";
          return false;
        }
        char e = line[i++];
        switch (e) {
          case '\\': t.text += '\\'; break;
          case '"': t.text += '"'; break;
          case 'n': t.text += '\n'; break;
          case 'r': t.text += '\r'; break;
          case 't': t.text += '\t'; break;
          case 'x': {
            // line.size() - i cannot underflow because i is at most the size here; checking both
            // digits before reading them keeps "\x4" at the end of a line from reading past it.
            if (line.size() - i < 2 || HexDigit(line[i]) < 0 || HexDigit(line[i + 1]) < 0) {
              error = "a \\x escape needs two hexadecimal digits";
              return false;
            }
            t.text += char(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
            i += 2;
            break;
          }
          default:
            error = "unknown escape in a text";
            return false;
        }
      }
    } else {
      size_t start = i;
      while (i < line.size() && line[i] != ' ') ++i;
      t.text.assign(line.substr(start, i - start));
    }
    args.push_back(std::move(t));
  }
  return true;
}

// Only plain decimal digits are accepted, with no sign, blank or prefix, and leading zeros are
// allowed ("007" gives 7). The 20-character cap matches the digit count of UINT64_MAX, and
// from_chars still rejects larger 20-digit values as out of range. With max 0xFFFFFFFF,
// "4294967296" is rejected.
bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& out) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v > max) return false;
  out = v;
  return true;
}

// Loops because write may store fewer bytes than asked, and retries when a signal interrupts it;
// any other error returns false with part of the data already written.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Calls mkdir on each prefix ending in '/' (except a leading one) and on the whole path, so
// "/a/b/" tries "/a/" and then "/a/b/", and existing folders pass through EEXIST. The final stat
// decides the result, so a path that exists but is not a directory fails (stat follows symbolic
// links), and so does an empty folder.
bool MakeFolders(const std::string& folder) {
  std::string path;
  for (size_t i = 0; i < folder.size(); ++i) {
    path += folder[i];
    if ((folder[i] == '/' && i > 0) || i + 1 == folder.size()) {
      if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a dangling symbolic link also counts as taken when Load picks a set-aside name.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// Children are owned through unique_ptr, so erasing a map entry frees the whole subtree below it.
struct Profile::Key {
  std::map<std::string, ProfileValue, CaseLess> values;
  std::map<std::string, std::unique_ptr<Key>, CaseLess> keys;
};

// The trailing '/' lets FilePath be a plain concatenation; an empty folder stays empty, which
// gives a path relative to the working directory.
Profile::Profile(std::string folder) : folder_(std::move(folder)), root_(std::make_unique<Key>()) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

Profile::~Profile() = default;

// Each environment variable is used only when it holds an absolute path, but the password entry's
// directory is taken as it stands; /tmp is the last resort.
std::string Profile::DefaultFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    std::string f = xdg;
    if (f.back() != '/') f += '/';
    return f + kRootName + "/";
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) home = "/tmp";
  if (home.back() != '/') home += '/';
  return home + ".config/" + kRootName + "/";
}

std::string Profile::FilePath() const { return folder_ + kFileName; }

// A read-only walk: a missing component returns nullptr without creating anything, so lookups
// never change the tree or modified_.
Profile::Key* Profile::FindKey(std::string_view path) const {
  Key* key = root_.get();
  for (std::string_view part : SplitPath(path)) {
    auto it = key->keys.find(part);
    if (it == key->keys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

// Creates each missing component with the spelling given here; components that already exist keep
// their stored spelling.
Profile::Key& Profile::MakeKey(std::string_view path) {
  Key* key = root_.get();
  for (std::string_view part : SplitPath(path)) {
    auto it = key->keys.find(part);
    if (it == key->keys.end()) it = key->keys.emplace(std::string(part), std::make_unique<Key>()).first;
    key = it->second.get();
  }
  return *key;
}

const ProfileValue* Profile::Find(std::string_view key, std::string_view name) const {
  const Key* k = FindKey(key);
  if (!k) return nullptr;
  auto it = k->values.find(name);
  return it == k->values.end() ? nullptr : &it->second;
}

bool Profile::ReadDword(std::string_view key, std::string_view name, uint32_t& value) const {
  const ProfileValue* v = Find(key, name);
  if (!v || v->kind != ProfileKind::Dword) return false;
  // A dword keeps its value in the low 32 bits of number.
  value = uint32_t(v->number);
  return true;
}

bool Profile::ReadQword(std::string_view key, std::string_view name, uint64_t& value) const {
  const ProfileValue* v = Find(key, name);
  if (!v || v->kind != ProfileKind::Qword) return false;
  value = v->number;
  return true;
}

bool Profile::ReadText(std::string_view key, std::string_view name, std::string& value) const {
  const ProfileValue* v = Find(key, name);
  if (!v || v->kind != ProfileKind::Text) return false;
  value = v->bytes;
  return true;
}

bool Profile::ReadBinary(std::string_view key, std::string_view name, std::string& value) const {
  const ProfileValue* v = Find(key, name);
  if (!v || v->kind != ProfileKind::Binary) return false;
  value = v->bytes;
  return true;
}

// Replacing an existing entry keeps the stored name's spelling and changes only the value, so
// writing "COLOR" over "Color" still saves as "Color". modified_ is set even when the new value
// equals the old one.
void Profile::SetValue(std::string_view key, std::string_view name, ProfileValue value) {
  Key& k = MakeKey(key);
  auto it = k.values.find(name);
  if (it == k.values.end())
    k.values.emplace(std::string(name), std::move(value));
  else
    it->second = std::move(value);
  modified_ = true;
}

void Profile::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
  SetValue(key, name, {ProfileKind::Dword, value, {}});
}

void Profile::WriteQword(std::string_view key, std::string_view name, uint64_t value) {
  SetValue(key, name, {ProfileKind::Qword, value, {}});
}

void Profile::WriteText(std::string_view key, std::string_view name, std::string_view value) {
  SetValue(key, name, {ProfileKind::Text, 0, std::string(value)});
}

void Profile::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
  SetValue(key, name, {ProfileKind::Binary, 0, std::string(bytes)});
}

bool Profile::DeleteValue(std::string_view key, std::string_view name) {
  Key* k = FindKey(key);
  if (!k) return false;
  auto it = k->values.find(name);
  if (it == k->values.end()) return false;
  k->values.erase(it);
  modified_ = true;
  return true;
}

// The parent path is rebuilt from all but the last part, so "A\\B\\C" looks up "A\\B\\" and erases
// "C" there. A path with no parts is refused, which keeps the root from being deleted.
bool Profile::DeleteKey(std::string_view key) {
  std::vector<std::string_view> parts = SplitPath(key);
  if (parts.empty()) return false;
  std::string parentPath;
  for (size_t i = 0; i + 1 < parts.size(); ++i) (parentPath += parts[i]) += '\\';
  Key* parent = FindKey(parentPath);
  if (!parent) return false;
  auto it = parent->keys.find(parts.back());
  if (it == parent->keys.end()) return false;
  parent->keys.erase(it);
  modified_ = true;
  return true;
}

std::vector<std::string> Profile::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Key* k = FindKey(key))
    for (const auto& [name, value] : k->values) names.push_back(name);
  return names;
}

std::vector<std::string> Profile::SubKeyNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Key* k = FindKey(key))
    for (const auto& [name, sub] : k->keys) names.push_back(name);
  return names;
}

bool Profile::KeyExists(std::string_view key) const { return FindKey(key) != nullptr; }

// The file: a header line, then for every key (depth first, parents before
// their sub-keys) a line "key" with the quoted components of its path,
// followed by one line per value: dword "name" <decimal>, qword "name"
// <decimal>, text "name" "<text>", binary "name" "<hex digits>".
std::string Profile::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  // path holds pointers to the map's own key strings, which stay valid because the tree is not
  // changed during the walk. Each level pushes its name before descending and pops it after, so
  // every "key" line lists the full path from the root. The root's line is a bare "key", and empty
  // keys are written too, so they survive a round trip.
  struct Walker {
    std::string& out;
    std::vector<const std::string*> path;
    void Walk(const Key& key) {
      out += "key";
      for (const std::string* p : path) {
        out += ' ';
        AppendQuoted(out, *p);
      }
      out += '\n';
      for (const auto& [name, v] : key.values) {
        static const char hex[] = "0123456789abcdef";
        switch (v.kind) {
          case ProfileKind::Dword: out += "dword "; break;
          case ProfileKind::Qword: out += "qword "; break;
          case ProfileKind::Text: out += "text "; break;
          case ProfileKind::Binary: out += "binary "; break;
        }
        AppendQuoted(out, name);
        out += ' ';
        if (v.kind == ProfileKind::Dword) {
          // Only the low 32 bits are written, matching ReadDword and the dword range the parser
          // accepts.
          out += std::to_string(uint32_t(v.number));
        } else if (v.kind == ProfileKind::Qword) {
          out += std::to_string(v.number);
        } else if (v.kind == ProfileKind::Text) {
          AppendQuoted(out, v.bytes);
        } else {
          // Binary values are written as two lowercase hex digits per byte inside quotes, so they
          // never need escapes; Parse also accepts uppercase digits.
          out += '"';
          for (char c : v.bytes) {
            out += hex[uint8_t(c) >> 4];
            out += hex[uint8_t(c) & 15];
          }
          out += '"';
        }
        out += '\n';
      }
      for (const auto& [name, sub] : key.keys) {
        path.push_back(&name);
        Walk(*sub);
        path.pop_back();
      }
    }
  } walker{out, {}};
  walker.Walk(*root_);
  return out;
}

// The new tree is built apart from root_ and installed only at the end, so any failing line leaves
// the current tree as it was; modified_ is never touched here.
bool Profile::Parse(std::string_view text, std::string* errorOut) {
  std::string error;
  auto fail = [&](size_t lineNo, const std::string& what) {
    if (errorOut) *errorOut = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  if (text.size() > kMaxFileSize) return fail(0, "the file is too large");
  auto tree = std::make_unique<Key>();
  Key* current = nullptr;
  size_t pos = 0, lineNo = 0;
  bool sawHeader = false;
  std::string word;
  std::vector<Token> args;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Stripping one trailing '\r' lets files with CRLF line ends load.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The header must be the very first line; no blank or comment line may come before it.
    if (!sawHeader) {
      if (line != kHeader) return fail(lineNo, "the file does not begin with \"" + std::string(kHeader) + "\"");
      sawHeader = true;
      continue;
    }
    // Lines that begin with '#' are comments; a '#' later in a line has no special meaning.
    if (line.empty() || line[0] == '#') continue;
    if (!Tokenize(line, word, args, error)) return fail(lineNo, error);
    if (word == "key") {
      // A key line with no arguments selects the root. Repeated key lines, including ones that
      // differ only in case, reopen the same key, so its values accumulate across them.
      if (args.size() > kMaxDepth) return fail(lineNo, "keys are nested too deeply");
      Key* k = tree.get();
      for (const Token& t : args) {
        if (!t.quoted || t.text.empty() || t.text.size() > kMaxNameLength || t.text.find('\\') != std::string::npos)
          return fail(lineNo, "a key name must be a non-empty quoted text without backslashes");
        auto it = k->keys.find(t.text);
        if (it == k->keys.end()) it = k->keys.emplace(t.text, std::make_unique<Key>()).first;
        k = it->second.get();
      }
      current = k;
      continue;
    }
    ProfileValue v;
    if (word == "dword")
      v.kind = ProfileKind::Dword;
    else if (word == "qword")
      v.kind = ProfileKind::Qword;
    else if (word == "text")
      v.kind = ProfileKind::Text;
    else if (word == "binary")
      v.kind = ProfileKind::Binary;
    else
      return fail(lineNo, "unknown line kind \"" + word + "\"");
    // The kind word is checked first, so an unknown word is reported as such even before the first
    // key line.
    if (!current) return fail(lineNo, "a value before the first key line");
    if (args.size() != 2 || !args[0].quoted) return fail(lineNo, "a value line needs a quoted name and a value");
    if (args[0].text.size() > kMaxNameLength) return fail(lineNo, "a value name is too long");
    const std::string& value = args[1].text;
    switch (v.kind) {
      case ProfileKind::Dword:
        // args[1].quoted is checked so that "\"5\"" is not taken as a number.
        if (args[1].quoted || !ParseUnsigned(value, 0xFFFFFFFFu, v.number))
          return fail(lineNo, "a dword must be a decimal number from 0 to 4294967295");
        break;
      case ProfileKind::Qword:
        if (args[1].quoted || !ParseUnsigned(value, UINT64_MAX, v.number))
          return fail(lineNo, "a qword must be a decimal number of at most 64 bits");
        break;
      case ProfileKind::Text:
        if (!args[1].quoted) return fail(lineNo, "a text value must be quoted");
        v.bytes = value;
        break;
      case ProfileKind::Binary:
        // An odd length is rejected before the loop, so value[i + 1] always exists.
        if (!args[1].quoted || value.size() % 2) return fail(lineNo, "a binary value must be quoted hexadecimal pairs");
        v.bytes.reserve(value.size() / 2);
        for (size_t i = 0; i < value.size(); i += 2) {
          int hi = HexDigit(value[i]), lo = HexDigit(value[i + 1]);
          if (hi < 0 || lo < 0) return fail(lineNo, "a binary value must be quoted hexadecimal pairs");
          v.bytes += char(hi * 16 + lo);
        }
        break;
    }
    // insert_or_assign lets a later line with the same name, ignoring case, replace the value
    // while keeping the first spelling of the name.
    current->values.insert_or_assign(args[0].text, std::move(v));
  }
  if (!sawHeader) return fail(lineNo, "the file is empty");
  root_ = std::move(tree);
  return true;
}

Profile::LoadStatus Profile::Load() {
  // Every field is reset first, so after any failure the profile is empty instead of holding the
  // previous tree.
  setAside_.clear();
  loadError_.clear();
  modified_ = false;
  root_ = std::make_unique<Key>();
  const std::string path = FilePath();
  RemoveStaleSaveFiles(path.c_str());
  FILE_KIND kind;
  int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0, &kind);
  // ENOENT is the only case that reports Missing. Other failures name the file, with the refusal
  // text for the kind found when kind is not Missing, or else the system error.
  if (fd < 0) {
    if (errno == ENOENT) return LoadStatus::Missing;
    loadError_ = path + (kind != FILE_KIND::Missing ? std::string(" ") + FileKindRefusal(kind)
                                                    : ": " + std::string(std::strerror(errno)));
    return LoadStatus::Unreadable;
  }
  std::string data;
  bool readOk = true;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    readOk = false;
    loadError_ = path + ": " + std::strerror(errno);
  } else if (uint64_t(st.st_size) > kMaxFileSize) {
    loadError_ = "the file is too large";
  } else {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        readOk = false;
        loadError_ = path + ": " + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      data.append(buf, size_t(n));
      // The size is checked again while reading because the file can grow after fstat.
      if (data.size() > kMaxFileSize) {
        loadError_ = "the file is too large";
        break;
      }
    }
  }
  ::close(fd);
  if (!readOk) return LoadStatus::Unreadable;
  // On failure, Parse writes its message into loadError_.
  if (loadError_.empty() && Parse(data, &loadError_)) return LoadStatus::Loaded;
  root_ = std::make_unique<Key>();

  // Set the damaged file aside under a name that is not taken yet.
  char stamp[32];
  // The new name carries a UTC timestamp to the second; if that name is taken, suffixes "-2" up to
  // "-999" are tried. If all are taken or rename fails, the file stays in place and Load reports
  // Unreadable.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  std::string base = path + ".damaged-" + stamp;
  std::string target = base;
  for (int n = 2; Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  if (Exists(target) || ::rename(path.c_str(), target.c_str()) != 0) {
    loadError_ += "; the file could not be set aside";
    return LoadStatus::Unreadable;
  }
  setAside_ = target;
  return LoadStatus::Damaged;
}

namespace profile_testing {
// size_t(-1) is never less than the data size, so normal saves skip the crash branch.
size_t crashAfterBytes = size_t(-1);
}

bool Profile::Save() {
  // The folder is created before serializing; if that fails, nothing is written.
  if (!MakeFolders(folder_)) return false;
  const std::string data = Serialize();
  const int32_t result = SaveFileSafely(FilePath().c_str(), [&](int fd) {
    // Writes only the first crashAfterBytes bytes and ends the process with _exit, which skips
    // normal cleanup and leaves a partial write behind for the test to inspect.
    if (profile_testing::crashAfterBytes < data.size()) {  // a simulated crash
      WriteAll(fd, data.substr(0, profile_testing::crashAfterBytes));
      ::_exit(70);
    }
    return WriteAll(fd, data);
  });
  // modified_ stays set on failure, so the caller can try again.
  if (result != kSaveFileOk) return false;
  modified_ = false;
  return true;
}
