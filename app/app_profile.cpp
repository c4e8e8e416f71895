/*
 * Implements AppProfile, which sends section reads and writes to the single Profile store under
 * the application key, and routes the Options accessors three ways. Normally they go to the store.
 * While exporting, each write appends a CRLF line to exportText_, which EndOptionsExport saves in
 * one step. While imported_ is non-empty, number and text reads come from that table.
 * ImportOptionsText parses registry-editor text into imported_, sorted and freed of duplicate
 * names, so that FindImported can binary-search it. Keys for which OPTIONS::IsKeptOnImport holds
 * are neither exported nor imported.
 */
#include "app/app_profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"

namespace {

constexpr std::string_view kRegHeader = "Windows Registry Editor Version 5.00";
// Import checks only that the text starts with this shorter prefix, not the full header that
// export writes.
constexpr std::string_view kRegHeaderCheck = "Windows Registry";
// Import checks only that the second non-empty line begins with this prefix; the rest of the key
// it names is not compared.
constexpr std::string_view kRegKeyPrefix = "[HKEY_CURRENT_USER\\Software\\";

constexpr uint32_t kDamagedProfileMessage = 63100;
constexpr uint32_t kUnreadableProfileMessage = 63101;
constexpr uint32_t kSkippedImportMessage = 63102;

// Upper-case digits are used for dword values, lower-case ones for hex byte lists.
const char kHex[] = "0123456789ABCDEF";
const char kHexLower[] = "0123456789abcdef";

// A text between double quotes as the registry editor writes it: backslashes
// and double quotes are escaped with a backslash.
std::string Quoted(std::string_view s) {
  // Example: the text a"b\c becomes "a\"b\\c".
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// Bytes as the registry editor's hexadecimal list: "01,ab,ff".
std::string HexList(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    // The high nibble comes first, so byte 0xAB gives "ab".
    out += kHexLower[uint8_t(bytes[i]) >> 4];
    out += kHexLower[uint8_t(bytes[i]) & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses "01,ab,ff" (blanks allowed around the commas); false when malformed.
bool ParseHexList(std::string_view s, std::string& out) {
  out.clear();
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  };
  skipBlanks();
  // An empty or blank-only list is valid and yields no bytes.
  if (i == s.size()) return true;
  for (;;) {
    skipBlanks();
    // Each byte must be exactly two digits, so "1,2" and "01,2" are both malformed.
    if (s.size() - i < 2 || HexDigit(s[i]) < 0 || HexDigit(s[i + 1]) < 0) return false;
    out += char(HexDigit(s[i]) * 16 + HexDigit(s[i + 1]));
    i += 2;
    skipBlanks();
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
  }
}

bool HasControlBytes(std::string_view s) {
  for (char c : s)
    if (uint8_t(c) < 0x20) return true;
  return false;
}

// substr clamps at the end, so a text shorter than the prefix never matches.
bool Prefixed(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

AppProfile::AppProfile(std::string folder) : profile_(std::move(folder)) {}

AppProfile::~AppProfile() {
  // Any unfinished export is dropped without writing, and the import table is emptied.
  AbortOptionsExport();
  ClearImportedOptions();
}

Profile::LoadStatus AppProfile::Load() {
  Profile::LoadStatus status = profile_.Load();
  // Reset on each Load, so only the latest load's problem is reported.
  startupMessage_.clear();
  if (status == Profile::LoadStatus::Damaged)
    startupMessage_ = FormatString(kDamagedProfileMessage, {PathToScreenText(profile_.SetAsidePath())});
  else if (status == Profile::LoadStatus::Unreadable)
    startupMessage_ =
        FormatString(kUnreadableProfileMessage, {PathToScreenText(profile_.FilePath()), PathToScreenText(profile_.LoadError())});
  return status;
}

// True without writing when nothing has changed.
bool AppProfile::Flush() { return !profile_.IsModified() || profile_.Save(); }

std::string AppProfile::SectionKey(std::string_view section) const {
  // The key is kApplicationKey, a backslash, then the section name.
  std::string key = kApplicationKey;
  key += '\\';
  key += section;
  return key;
}

std::string AppProfile::OptionsKey() const { return SectionKey(kOptionsSection); }

int32_t AppProfile::GetProfileInt(std::string_view section, std::string_view entry, int32_t defaultValue) const {
  uint32_t v;
  // The stored DWORD is reinterpreted as signed, so 0xFFFFFFFF reads back as -1.
  return profile_.ReadDword(SectionKey(section), entry, v) ? int32_t(v) : defaultValue;
}

std::string AppProfile::GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view defaultValue) const {
  std::string v;
  return profile_.ReadText(SectionKey(section), entry, v) ? v : std::string(defaultValue);
}

bool AppProfile::WriteProfileInt(std::string_view section, std::string_view entry, int32_t value) {
  profile_.WriteDword(SectionKey(section), entry, uint32_t(value));
  // Writes always answer true; a failure to store shows only when Flush saves.
  return true;
}

bool AppProfile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  profile_.WriteText(SectionKey(section), entry, value);
  return true;
}

bool AppProfile::DeleteProfileValue(std::string_view section, std::string_view entry) {
  return profile_.DeleteValue(SectionKey(section), entry);
}

const AppProfile::Entry* AppProfile::FindImported(std::string_view name) const {
  // Binary search that relies on imported_ being sorted bytewise by name, as ImportOptionsText
  // leaves it.
  auto it = std::lower_bound(imported_.begin(), imported_.end(), name,
                             [](const Entry& e, std::string_view n) { return e.name < n; });
  return it != imported_.end() && it->name == name ? &*it : nullptr;
}

int32_t AppProfile::GetOptionInt(std::string_view key, int32_t defaultValue) {
  if (IsImporting()) {
    const Entry* e = FindImported(key);
    // While importing, a key missing from the file or of another kind gives the default, not the
    // value stored in the profile.
    return e && e->kind == Entry::Number ? int32_t(e->number) : defaultValue;
  }
  return GetProfileInt(kOptionsSection, key, defaultValue);
}

std::string AppProfile::GetOptionString(std::string_view key, std::string_view defaultValue) {
  if (IsImporting()) {
    const Entry* e = FindImported(key);
    return e && e->kind == Entry::String ? e->text : std::string(defaultValue);
  }
  return GetProfileString(kOptionsSection, key, defaultValue);
}

bool AppProfile::GetOptionBinary(std::string_view key, uint8_t* buffer, uint32_t& size) {
  if (IsExporting()) return true;
  std::string bytes;
  if (!profile_.ReadBinary(OptionsKey(), key, bytes)) {
    // A null buffer is allowed; size is still set to 0.
    if (buffer) buffer[0] = 0;
    size = 0;
    return false;
  }
  // Copies at most the caller's size: 10 stored bytes with size 4 copy 4 and set size to 4. A null
  // buffer gets size 0 but still true.
  uint32_t n = bytes.size() < size ? uint32_t(bytes.size()) : size;
  if (buffer && n) std::memcpy(buffer, bytes.data(), n);
  size = buffer ? n : 0;
  return true;
}

bool AppProfile::WriteExportLine(const std::string& line) {
  exportText_ += line;
  // Lines end in CR LF whatever the platform.
  exportText_ += "\r\n";
  return true;
}

bool AppProfile::WriteOptionInt(std::string_view key, int32_t value) {
  if (!IsExporting()) {
    profile_.WriteDword(OptionsKey(), key, uint32_t(value));
    return true;
  }
  // What an options file may not set is not written into one either.
  if (OPTIONS::IsKeptOnImport(key)) return true;
  char hex[9];
  uint32_t v = uint32_t(value);
  // Eight upper-case digits, most significant first: 255 gives 000000FF and -1 gives FFFFFFFF.
  for (int i = 7; i >= 0; --i, v >>= 4) hex[i] = kHex[v & 15];
  hex[8] = 0;
  return WriteExportLine(Quoted(key) + "=dword:" + hex);
}

bool AppProfile::WriteOptionString(std::string_view key, std::string_view value) {
  if (!IsExporting()) {
    profile_.WriteText(OptionsKey(), key, value);
    return true;
  }
  // What an options file may not set is not written into one either.
  if (OPTIONS::IsKeptOnImport(key)) return true;
  // A text with no byte below 0x20 is written as a quoted string on one line.
  if (!HasControlBytes(value)) return WriteExportLine(Quoted(key) + "=" + Quoted(value));
  // A text with line breaks or other control bytes cannot stand between
  // quotes on one line: it is written as the registry editor writes such
  // texts, UTF-16LE bytes with a terminator. Windows-1252 maps every byte to
  // a character and back, so any bytes come back unchanged.
  std::u16string wide = Cp1252ToUtf16(value);
  std::string le;
  for (char16_t c : wide) {
    // Each UTF-16 unit is written low byte first: "A\n" becomes 41,00,0a,00 before the two-byte
    // terminator.
    le += char(c & 0xFF);
    le += char(c >> 8);
  }
  le += std::string(2, '\0');
  return WriteExportLine(Quoted(key) + "=hex(1):" + HexList(le));
}

bool AppProfile::WriteOptionBinary(std::string_view key, const uint8_t* bytes, uint32_t length) {
  // A null pointer is treated as no data, whatever length says.
  std::string_view data(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
  if (!IsExporting()) {
    profile_.WriteBinary(OptionsKey(), key, data);
    return true;
  }
  // What an options file may not set is not written into one either.
  if (OPTIONS::IsKeptOnImport(key)) return true;
  return WriteExportLine(Quoted(key) + "=hex:" + HexList(data));
}

void AppProfile::OptionsWritten() {
  // Outside an export each completed save is written to disk at once; the result of Flush is not
  // passed on.
  if (!IsExporting()) Flush();
}

bool AppProfile::BeginOptionsExport(const std::string& path) {
  // Starting a new export discards any earlier unfinished one.
  AbortOptionsExport();
  exportError_.clear();
  // The folder must exist: the file is written only at the end.
  const size_t slash = path.rfind('/');
  // The folder is whatever comes before the last slash: "a/b.reg" gives "a", "/x.reg" gives "/"
  // and "x.reg" gives ".".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat info;
  if (path.empty() || path.back() == '/' || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    // An empty path, a path ending in a slash, or a missing folder is reported as ENOENT.
    exportError_ = std::strerror(ENOENT);
    return false;
  }
  exporting_ = true;
  exportPath_ = path;
  std::string key = std::string(kRegKeyPrefix) + Profile::kRootName + "\\" + kApplicationKey + "\\" +
                    kOptionsSection + "]";
  // Three lines open the file: the header, a blank line, then the bracketed key naming the Options
  // section.
  WriteExportLine(std::string(kRegHeader));
  WriteExportLine("");
  WriteExportLine(key);
  return true;
}

bool AppProfile::EndOptionsExport() {
  if (!exporting_) return false;
  const int32_t code = SaveFileSafely(exportPath_.c_str(), exportText_);
  // The export state is cleared whether or not the save succeeded, so IsExporting is false
  // afterwards.
  AbortOptionsExport();
  if (code >= 0) return true;
  const int error = errno;
  switch (code) {
    case kSaveFileReadOnly: exportError_ = std::strerror(EACCES); break;
    case kSaveFileLinked: exportError_ = std::strerror(EMLINK); break;
    // Failure codes other than read-only and linked are reported with the current errno, or with
    // EIO when errno is 0.
    default: exportError_ = std::strerror(error != 0 ? error : EIO); break;
  }
  return false;
}

void AppProfile::AbortOptionsExport() {
  exporting_ = false;
  exportPath_.clear();
  exportText_.clear();
}

void AppProfile::ClearImportedOptions() {
  imported_.clear();
  skipped_.clear();
}

std::string AppProfile::SkippedImportMessage() const {
  if (skipped_.empty()) return {};
  std::string names;
  for (const std::string& k : skipped_) {
    // Names are joined with ", " in the order first met in the file.
    if (!names.empty()) names += ", ";
    names += k;
  }
  return FormatString(kSkippedImportMessage, {names});
}

bool AppProfile::ImportOptionsFile(const std::string& path) {
  // Cleared first, so a failed import leaves nothing being imported.
  ClearImportedOptions();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string data;
  char buf[65536];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    data.append(buf, n);
    // Reading stops as soon as the text passes kMaxImportFileSize (16 MiB) and the import fails.
    if (data.size() > kMaxImportFileSize) {
      tooLarge = true;
      break;
    }
  }
  bool readError = std::ferror(f);
  std::fclose(f);
  if (tooLarge || readError) return false;
  return ImportOptionsText(data);
}

bool AppProfile::ImportOptionsText(std::string_view text) {
  ClearImportedOptions();
  // Cleared here as well, because this can be called directly with the file's bytes.
  if (text.empty() || text.size() > kMaxImportFileSize) return false;
  const size_t size = text.size();
  size_t lineEnd = text.find_first_of("\r\n");
  // The header line must end in a line break; a text on a single line is refused.
  if (lineEnd == std::string_view::npos) return false;
  if (!Prefixed(text, kRegHeaderCheck)) return false;
  size_t p = lineEnd;
  // Skips bytes 1 to 31, which covers CR, LF and tabs but not NUL.
  auto skipControls = [&] {
    while (p < size && uint8_t(text[p]) >= 1 && uint8_t(text[p]) <= 31) ++p;
  };
  skipControls();
  if (p >= size) return false;
  if (!Prefixed(text.substr(p), kRegKeyPrefix)) return false;
  // The rest of the key line is skipped without being read.
  p = text.find_first_of("\r\n", p);
  if (p == std::string_view::npos) return false;
  skipControls();
  if (p >= size) return false;

  std::vector<Entry> entries;
  // Reads a quoted text from just after its opening quote; backslash escapes
  // a backslash or a double quote (any other backslash stands for itself, as
  // in files written before texts were escaped). False without a closing
  // quote.
  auto readQuoted = [&](std::string& out) {
    out.clear();
    while (p < size) {
      char c = text[p++];
      if (c == '"') return true;
      if (c == '\\' && p < size && (text[p] == '\\' || text[p] == '"')) c = text[p++];
      out += c;
    }
    return false;
  };
  while (p < size) {
    // Each entry starts at the next double quote, so text between entries that holds no quote is
    // passed over.
    p = text.find('"', p);
    if (p == std::string_view::npos) break;
    ++p;
    Entry e{Entry::Number, {}, 0, {}};
    // A malformed entry ends the reading, but the entries read before it are kept.
    if (!readQuoted(e.name)) break;
    p = text.find('=', p);
    if (p == std::string_view::npos) break;
    ++p;
    if (p < size && text[p] == '"') {
      ++p;
      e.kind = Entry::String;
      if (!readQuoted(e.text)) break;
      while (p < size && uint8_t(text[p]) < uint8_t('!')) ++p;
    } else {
      size_t end = text.find_first_of("\r\n", p);
      if (end == std::string_view::npos) end = size;
      std::string_view line = text.substr(p, end - p);
      p = end;
      skipControls();
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) break;
      std::string_view type = line.substr(0, colon), value = line.substr(colon + 1);
      // hex is a byte list and hex(1) a UTF-16LE text; any other type, dword included, is read as
      // a hexadecimal number.
      if (type == "hex" || type == "hex(1)") {
        std::string bytes;
        if (!ParseHexList(value, bytes)) break;
        if (type == "hex") {
          e.kind = Entry::Binary;
          e.text = std::move(bytes);
        } else {
          // UTF-16LE text with its terminator, back to Windows-1252 bytes.
          if (bytes.size() % 2) break;
          std::u16string wide;
          for (size_t i = 0; i < bytes.size(); i += 2) wide += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
          while (!wide.empty() && wide.back() == 0) wide.pop_back();
          e.kind = Entry::String;
          e.text = Utf16ToCp1252(wide);
        }
      } else {
        // A number in hexadecimal after the colon, at most 32 bits.
        size_t i = 0, digits = 0;
        uint32_t v = 0;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
        while (i < value.size() && HexDigit(value[i]) >= 0) {
          if (++digits > 8) break;
          // Example: "dword:000000FF" gives 255; a ninth digit makes digits 9 and the reading
          // ends.
          v = v << 4 | uint32_t(HexDigit(value[i++]));
        }
        if (digits == 0 || digits > 8) break;  // no number: the reading ends here
        e.number = v;
      }
    }
    if (OPTIONS::IsKeptOnImport(e.name)) {
      // A kept key is listed only once in skipped_ however often it appears, and never enters the
      // table.
      if (std::find(skipped_.begin(), skipped_.end(), e.name) == skipped_.end()) skipped_.push_back(e.name);
      continue;
    }
    entries.push_back(std::move(e));
  }
  // By name, bytewise; of two entries with one name the later one counts.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i + 1 < entries.size() && entries[i + 1].name == entries[i].name) continue;
    imported_.push_back(std::move(entries[i]));
  }
  // A file holding only kept keys answers false, yet skipped_ still lists them.
  return !imported_.empty();
}
