// The byte layer of the Type 1 reader: the program read into memory (PFB
// segments joined), eexec decryption (binary or hexadecimal), charstring
// decryption, PostScript tokens and the values read from them, and the
// keyword table.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/truetype/ttf_file.h"
#include "formats/type1/t1_reader.h"
#include "formats/type1/t1_reasons.h"
#include "model/base/bounded_count.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// The multiplier and addend of the running decryption key. ReadByte and Decrypt both update the
// key from the cipher byte, not the plain one, so the cipher byte must be kept before it is
// overwritten.
constexpr uint32_t kC1 = 52845;
constexpr uint32_t kC2 = 22719;
// Size of every token buffer. ReadToken stops storing at kTokenSize - 1 characters so the
// terminator still fits.
constexpr int32_t kTokenSize = 4096;
// ReadString keeps at most this many characters. Later characters are still read up to the closing
// parenthesis but dropped.
constexpr int32_t kStringMax = 65534;

// The dictionary keywords, numbered by their place.
constexpr std::array<const char*, 90> kKeywords = {
    "/Private", "/FontInfo", "/CharStrings", "/FontMatrix", "/Encoding", "/BlueValues", "/OtherBlues",
    "/FamilyBlues", "/FamilyOtherBlues", "/BlueScale", "/BlueShift", "/BlueFuzz", "/StdHW", "/StdVW",
    "/StemSnapH", "/StemSnapV", "/ForceBold", "/LanguageGroup", "/RndStemUp", "/lenIV", "/MinFeature",
    "/password", "/ExpansionFactor", "/UniqueID", "/OtherSubrs", "/Subrs", "/Erode", "/RD", "/ND", "/NP",
    "/-|", "/|-", "/|", "/FontBBox", "/version", "/ItalicAngle", "/Notice", "/FullName", "/FamilyName",
    "/Weight", "/isFixedPitch", "/UnderlinePosition", "/UnderlineThickness", "/PaintType", "/FontName",
    "end", "eexec", "def", "/BlendDesignPositions", "/BlendDesignMap", "/BlendAxisTypes", "/WeightVector",
    "/Blend", "/ForceBoldThreshold", "/CDevProc", "/CIDCount", "/CIDFontName", "/CIDFontType",
    "/CIDFontVersion", "/CIDMapOffset", "/CIDSystemInfo", "/Registry", "/Ordering", "/Supplement",
    "/FDArray", "/FDBytes", "/GDBytes", "/UIDBase", "/XUID", "StartData", "%%BeginData",
    "%ADOBeginFontDict", "Binary", "%ADOEndFontDict", "%ADOBeginPrivateDict", "%ADOEndPrivateDict",
    "/SubrMapOffset", "/SDBytes", "/SubrCount", "/Copyright", "put", "currentdict", "dict", "begin",
    "/FontType", "dup", "closefile", "/ParaTypeSeac", "/sfnts", "/FSType"};

// The keywords in byte order with their numbers, for a binary search.
struct KEYWORD_ORDER {
  // Each keyword's text paired with its index in kKeywords, sorted by strcmp so FindType1Keyword
  // can use lower_bound.
  std::array<std::pair<const char*, int32_t>, 90> sorted;
  KEYWORD_ORDER() {
    for (size_t i = 0; i < kKeywords.size(); i++) sorted[i] = {kKeywords[i], int32_t(i)};
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
  }
};

// The table is built once, on the first call. InitType1Keywords makes that call from each reader
// constructor.
const KEYWORD_ORDER& KeywordOrder() {
  static const KEYWORD_ORDER order;
  return order;
}

// strchr would find the string's own terminator for a zero byte, hence the c != 0 test. '/' is not
// a delimiter here, though ReadToken also stops a token at it.
bool IsDelimiter(uint8_t c) { return std::strchr("{}[]()<>", c) != nullptr && c != 0; }

// -1 marks a byte that is no hexadecimal digit. StartEexec and NextHexDigit both rely on that.
int32_t HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ASCII letters only are upper-cased. The strings match only when both end together, so "Def"
// equals "def" but "de" does not.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return *a == *b;
}

// Saturates rather than wraps: 3000000000 gives INT32_MAX.
int32_t ClampInt(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// An integer in the forms of C's "%i": decimal, hexadecimal after "0x",
// octal after a leading 0; reading stops at the first character that does
// not belong. 0 when nothing is read.
int64_t ParseIntLiteral(const char* text) {
  // The sign is taken here because from_chars accepts no '+' and no leading '-' for this use.
  // "-12" gives -12.
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = 10;
  // from_chars takes no "0x" prefix, so it is skipped. "0x1F" gives 31; "0x" with no digits reads
  // nothing and gives 0.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  int64_t value = 0;
  const char* end = p + std::strlen(p);
  auto result = std::from_chars(p, end, value, base);
  // On overflow from_chars leaves value untouched, so INT32_MAX is set by hand. A negative
  // overflow therefore ends as -INT32_MAX.
  if (result.ec == std::errc::result_out_of_range) value = INT32_MAX;
  return negative ? -value : value;
}

}  // namespace

void InitType1Keywords() { (void)KeywordOrder(); }

// Returns the keyword's index plus one, so 0 can mean unknown. "/Private" gives 1. Matching is
// case-sensitive, and tokens longer than 24 characters are never looked up.
int32_t FindType1Keyword(const char* token) {
  if (token == nullptr || std::strlen(token) > 24) return 0;
  const auto& sorted = KeywordOrder().sorted;
  auto it = std::lower_bound(sorted.begin(), sorted.end(), token,
                             [](const auto& entry, const char* t) { return std::strcmp(entry.first, t) < 0; });
  if (it != sorted.end() && std::strcmp(it->first, token) == 0) return it->second + 1;
  return 0;
}

// Takes the zero-based index, so a number n from FindType1Keyword names Type1KeywordText(n - 1).
// Out of range gives nullptr.
const char* Type1KeywordText(int32_t k) {
  return k >= 0 && k < int32_t(kKeywords.size()) ? kKeywords[size_t(k)] : nullptr;
}

// ---- The stack ----

void T1_STACK::Push(int32_t value) {
  // Only the first error is recorded. A full stack drops the value.
  if (count >= kDepth) {
    if (error == 0) error = kT1CsStackFull;
    return;
  }
  // A plain number has the same value in every master until Blend gives the other masters their
  // own.
  for (int32_t m = 0; m < masters; m++) values[count][m] = value;
  count++;
}

// Only master 0's value comes back. Popping an empty stack records kT1CsTooFew and yields 0.
int32_t T1_STACK::Pop() {
  if (count <= 0) {
    if (error == 0) error = kT1CsTooFew;
    return 0;
  }
  return values[--count][0];
}

// Expects k base values, then k * (masters - 1) differences, then the count on top. With 2 masters
// and k 1, [b, d, 2] becomes one entry whose masters hold b and b + d.
void T1_STACK::Blend(int32_t k) {
  const int32_t a = Pop();
  if (error != 0) return;
  // Widened so that k * masters cannot overflow.
  if (int64_t(a) != int64_t(k) * masters) {
    error = kT1CsBlendCount;
    return;
  }
  if (!Check(a)) return;
  const int32_t base = count - a;
  for (int32_t j = 0; j < k; j++) {
    const int32_t b = values[base + j][0];
    for (int32_t m = 1; m < masters; m++) {
      // Differences are grouped by value, then by master. With 3 masters, value j's delta for
      // master m sits at base + k + 2j + m - 1.
      const int32_t delta = values[base + k + j * (masters - 1) + (m - 1)][0];
      // Added as unsigned so the sum wraps instead of overflowing a signed int.
      values[base + j][m] = int32_t(uint32_t(b) + uint32_t(delta));
    }
  }
  count = base + k;
}

// ---- Construction and input ----

T1_READER::T1_READER(TTF_FILE* stream) : source(stream) { InitType1Keywords(); }

T1_READER::T1_READER(const char* newPath) : path(newPath != nullptr ? newPath : "") {
  InitType1Keywords();
  // The reader owns this stream, and Load's IsOk check applies to it.
  ownedStream = std::make_unique<TTF_FILE_BUFFERED>(path.c_str(), kTtfOpenRead);
  source = ownedStream.get();
}

T1_READER::~T1_READER() = default;

void T1_READER::Load(TTF_FILE* file) {
  // One-shot: later calls do nothing, even after a failed load.
  if (loaded) return;
  loaded = true;
  std::vector<uint8_t> raw;
  // The length comes from seeking to the end. It is -1 when there is no file or the file already
  // reports an error.
  int32_t length = file != nullptr && file->GetError() >= 0 ? file->Seek(0, kTtfSeekEnd) : -1;
  if (ownedStream && !static_cast<TTF_FILE_BUFFERED*>(file)->IsOk()) length = -1;
  if (file == nullptr || length < 0) {
    error = kT1BadData;
    readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    ended = true;
    return;
  }
  if (length > kMaxFileBytes) {
    error = kT1BadData;
    readError.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0, -1, kT1ReasonTooLarge);
    ended = true;
    return;
  }
  file->Seek(0, kTtfSeekSet);
  raw.resize(size_t(length));
  if (length > 0 && file->Read(raw.data(), length) != length) {
    error = kT1BadData;
    readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    ended = true;
    return;
  }
  // Anything not starting with the 0x80 0x01 segment marker is taken as plain text and used whole.
  pfa = !(raw.size() >= 2 && raw[0] == 0x80 && raw[1] == 0x01);
  if (pfa) {
    program = std::move(raw);
    // A single segment maps program offset 0 to file offset 0, so Place returns positions
    // unchanged.
    segments.push_back({0, 0});
  } else {
    // Join the segments; a header that is not one ends the program there,
    // and a segment that runs past the file keeps what the file holds.
    size_t at = 0;
    // Each header is 0x80, a type of 1 (text) or 2 (binary) and a four-byte little-endian length.
    // Any other type ends the joining. 80 01 10 00 00 00 is a 16-byte text segment whose data
    // starts at file offset 6.
    while (at + 2 <= raw.size() && raw[at] == 0x80 && (raw[at + 1] == 1 || raw[at + 1] == 2)) {
      const bool binary = raw[at + 1] == 2;
      if (at + 6 > raw.size()) break;
      const uint32_t n = uint32_t(raw[at + 2]) | uint32_t(raw[at + 3]) << 8 | uint32_t(raw[at + 4]) << 16 |
                         uint32_t(raw[at + 5]) << 24;
      const size_t begin = at + 6;
      const size_t take = std::min<size_t>(n, raw.size() - begin);
      // The program offset of the first binary segment, where StartEexec switches to binary
      // decryption.
      if (binary && binaryStart < 0) binaryStart = int64_t(program.size());
      // Maps the segment's offset in the joined program to its data's offset in the file, for
      // Place and Fail.
      segments.push_back({int64_t(program.size()), int64_t(begin)});
      program.insert(program.end(), raw.begin() + int64_t(begin), raw.begin() + int64_t(begin + take));
      at = begin + take;
    }
  }
  // The stream reads straight from program's storage, so program must not be resized after this.
  stream.OpenRead(program.data(), int32_t(program.size()));
}

int64_t T1_READER::Place() const {
  // While decrypting, the position is the count of decrypted bytes, not a file offset.
  if (decrypting) return decryptedAt;
  const int64_t at = stream.GetLength();
  int64_t raw = at;
  // Segments are in rising program order, so the last one starting at or before the position wins.
  // With {0,6} and {100,112}, program offset 150 maps to 162.
  for (const SEGMENT& s : segments)
    if (s.logical <= at) raw = s.raw + (at - s.logical);
  return raw;
}

void T1_READER::Fail(int32_t code, uint32_t reason, int32_t readCode) {
  if (error == kT1Cancelled) return;  // a cancel is no fault of the file
  // kT1End may be replaced by a real fault. Any other earlier code stays.
  if (error == 0 || error == kT1End) error = code;
  // Only the first fault's place and reason are kept.
  if (readError.IsSet()) return;
  const int32_t part = record.empty() ? kReadPartFile : recordIsGlyph ? kReadPartGlyphName : kReadPartKey;
  // A file cut short is named where it ends.
  int64_t at = Place();
  if (readCode == kReadErrorCut) {
    const int64_t left = stream.GetRemaining();
    // A hexadecimal part spends two digits per byte, so the bytes still left count half.
    if (decrypting)
      at = decryptedAt + (hex ? left / 2 : left);
    else if (!segments.empty())
      at = segments.back().raw + int64_t(program.size()) - segments.back().logical;
  }
  readError.Set(readCode, part, -1, at, -1, reason);
  readError.SetName(record.c_str());
  readError.decrypted = decrypting;
}

bool T1_READER::CountFits(int64_t count, int32_t least, uint32_t reason, bool length) {
  if (cursor.CheckCount(reason, stream.GetLength(), count, least)) return true;
  // A record's bytes past the end: the file ends inside the record. A count
  // of records past the end is bad data.
  Fail(kT1BadData, reason, length && count >= 0 ? kReadErrorCut : kReadErrorBadData);
  return false;
}

int32_t T1_READER::NextHexDigit() {
  for (;;) {
    if (stream.GetRemaining() <= 0) {
      ended = true;
      return -1;
    }
    const uint8_t b = stream.ReadByte();
    // White space and control bytes between digits are skipped.
    if (b <= 0x20) continue;
    if (b >= 0x80) {
      Fail(kT1HexByte, kT1ReasonHexByte);
      return -1;
    }
    const int32_t v = HexValue(b);
    // A printable byte that is no hexadecimal digit counts as 0 rather than failing.
    return v < 0 ? 0 : v;
  }
}

uint8_t T1_READER::ReadByte() {
  if (!Good()) return 0;
  const int32_t at = stream.GetLength();
  if (stream.GetRemaining() <= 0) {
    ended = true;
    return 0;
  }
  // The progress callback runs at each position that is a nonzero multiple of 1024 bytes. A
  // nonzero answer cancels reading.
  if (progress != nullptr && *progress && (at & 1023) == 0 && at > 0) {
    if ((*progress)(1, at) != 0) {
      error = kT1Cancelled;
      return 0;
    }
  }
  if (!decrypting) return stream.ReadByte();
  uint8_t cipher;
  if (hex) {
    const int32_t high = NextHexDigit();
    if (high < 0) return 0;
    const int32_t low = NextHexDigit();
    if (low < 0) return 0;
    // Two digits make one cipher byte, high digit first.
    cipher = uint8_t(high << 4 | low);
  } else {
    cipher = stream.ReadByte();
  }
  const uint8_t plain = uint8_t(cipher ^ (eexecKey >> 8));
  eexecKey = uint16_t((uint32_t(cipher) + eexecKey) * kC1 + kC2);
  decryptedAt++;
  return plain;
}

bool T1_READER::ReadBlock(uint8_t* bytes, int32_t n) {
  if (n <= 0) return Good();
  // Hexadecimal input goes byte by byte, since white space makes its length in digits unknown
  // beforehand.
  if (decrypting && hex) {
    for (int32_t i = 0; i < n; i++) {
      bytes[i] = ReadByte();
      if (!Good()) return false;
    }
    return true;
  }
  if (!Good()) return false;
  // When fewer than n bytes remain nothing is read, and the reader is marked ended.
  if (stream.GetRemaining() < n) {
    ended = true;
    return false;
  }
  stream.ReadBytes(bytes, n);
  if (decrypting) {
    Decrypt(bytes, n, eexecKey);
    decryptedAt += n;
  }
  return true;
}

// Decrypts in place and hands back the advanced key, so a later call continues the same key
// stream.
void T1_READER::Decrypt(uint8_t* bytes, int32_t n, uint16_t& r) {
  uint16_t key = r;
  for (int32_t i = 0; i < n; i++) {
    const uint8_t cipher = bytes[i];
    bytes[i] = uint8_t(cipher ^ (key >> 8));
    key = uint16_t((uint32_t(cipher) + key) * kC1 + kC2);
  }
  r = key;
}

void T1_READER::StartEexec() {
  // In a PFB, eexec data starts exactly at the binary segment when only white space lies before
  // it.
  if (!pfa && binaryStart >= 0 && !decrypting) {
    // The clear part's last white space, then the binary segment.
    while (Good() && stream.GetLength() < binaryStart) {
      const uint8_t* next = stream.GetStart() + stream.GetLength();
      // Printable text before the binary segment means the clear part goes on, so the text path
      // below is used.
      if (*next >= 0x21) break;
      ReadByte();
    }
    if (Good() && stream.GetLength() == binaryStart) {
      decrypting = true;
      hex = false;
      eexecKey = 55665;
      decryptedAt = 0;
      uint8_t skip[4];
      // The first four decrypted bytes are read and dropped.
      ReadBlock(skip, 4);
      return;
    }
  }
  // PFA (or a PFB whose binary part does not follow): hexadecimal when the
  // first four bytes after the line end are hexadecimal digits.
  while (Good()) {
    const int32_t at = stream.GetLength();
    if (stream.GetRemaining() <= 0) break;
    const uint8_t c = stream.GetStart()[at];
    if (c != '\r' && c != '\n') break;
    stream.ReadByte();
  }
  if (stream.GetRemaining() < 4) {
    ended = true;
    return;
  }
  const uint8_t* first = stream.GetStart() + stream.GetLength();
  // Hexadecimal only when all four first bytes are hexadecimal digits; else binary.
  hex = HexValue(first[0]) >= 0 && HexValue(first[1]) >= 0 && HexValue(first[2]) >= 0 && HexValue(first[3]) >= 0;
  decrypting = true;
  eexecKey = 55665;
  decryptedAt = 0;
  char lead[4];
  for (char& c : lead) c = char(ReadByte());
  // The lead bytes were decrypted, so this tests their decrypted form, in any case. On a match,
  // decryption stops and the stream is skipped past the next control byte.
  if (Good() && EqualNoCase(std::string(lead, 4).c_str(), "adbe")) {
    // Marked as clear text: the rest reads as it stands.
    decrypting = false;
    hex = false;
    while (Good() && stream.GetRemaining() > 0)
      if (stream.ReadByte() < 0x20) break;
  }
}

// ---- Tokens ----

bool T1_READER::ReadToken(char* token) {
  token[0] = 0;
  if (!Good()) return false;
  int32_t n = 0;
  uint8_t c = 0;
  // A pushed-back delimiter comes back alone, and a pushed-back zero as an empty token. A '/'
  // instead starts the next name.
  if (pushedBack) {
    pushedBack = false;
    if (pushed != '/') {
      token[0] = pushed;
      token[1] = 0;
      return true;
    }
    token[n++] = '/';
  } else {
    for (;;) {
      c = ReadByte();
      if (!Good()) return false;
      // Read as signed, so bytes of 0x80 and above are skipped like white space.
      if (int8_t(c) > 0x20) break;
    }
    if (IsDelimiter(c)) {
      token[0] = char(c);
      token[1] = 0;
      return true;
    }
    token[n++] = char(c);
  }
  // A '%' token is a comment running to the line end, spaces included.
  const bool comment = token[0] == '%';
  for (;;) {
    c = ReadByte();
    if (!Good()) break;
    if (c == '\r' || c == '\n') break;
    if (!comment && (c == ' ' || c == '\t')) break;
    // These end a token without being consumed, so "/FontName/Foo" gives "/FontName" and then
    // "/Foo".
    if (!comment && (c == 0 || std::strchr("{}[]()<>/", c) != nullptr)) {
      pushedBack = true;
      pushed = char(c);
      break;
    }
    if (n >= kTokenSize - 1) break;
    token[n++] = char(c);
  }
  token[n] = 0;
  return true;
}

bool T1_READER::SkipTo(const char* wanted) {
  char token[kTokenSize];
  int32_t depth = 0;
  while (ReadToken(token)) {
    // Only matches outside braces, so the word inside a procedure body does not stop the search.
    if (depth == 0 && std::strcmp(token, wanted) == 0) return true;
    if (token[0] == '{' && token[1] == 0) depth++;
    if (token[0] == '}' && token[1] == 0 && depth > 0) depth--;
  }
  return false;
}

bool T1_READER::SkipDefinition() {
  char token[kTokenSize];
  int32_t depth = 0;
  while (ReadToken(token)) {
    if (depth == 0 && EqualNoCase(token, "def")) return true;
    // Ends at a token equal, in any case, to definitionName at any brace depth. "def" ends it only
    // outside braces.
    if (EqualNoCase(token, definitionName.c_str())) return true;
    if (token[0] == '{' && token[1] == 0) depth++;
    if (token[0] == '}' && token[1] == 0 && depth > 0) depth--;
  }
  return false;
}

bool T1_READER::SkipBracketed() {
  char token[kTokenSize];
  // The next token must be "[". Square and curly brackets are then counted, as one-character
  // tokens only, until all are closed.
  if (!ReadToken(token) || std::strcmp(token, "[") != 0) return false;
  int32_t square = 1, curly = 0;
  while (square > 0 || curly > 0) {
    if (!ReadToken(token)) return false;
    if (token[1] == 0) {
      if (token[0] == '[') square++;
      if (token[0] == ']') square--;
      if (token[0] == '{') curly++;
      if (token[0] == '}') curly--;
    }
  }
  // Also consumes the token after the closing bracket.
  return ReadToken(token);
}

// ---- Values ----

bool T1_READER::ReadString(std::string& out) {
  out.clear();
  char token[kTokenSize];
  do {
    // ReadToken returns '(' alone as a delimiter, so the string body begins right after it.
    if (!ReadToken(token)) return false;
  } while (token[0] != '(');
  int32_t depth = 1;
  while (Good()) {
    uint8_t c = ReadByte();
    if (!Good()) break;
    if (c == '(') {
      depth++;
    } else if (c == ')') {
      // Nested parentheses must balance. Escaped ones are taken in the escape branch and leave the
      // depth alone.
      if (--depth == 0) break;
    } else if (c == '\\') {
      c = ReadByte();
      if (!Good()) break;
      switch (c) {
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        default:
          // Up to three octal digits: "\101" gives 65. The extra digits are peeked from the raw
          // stream, so while decrypting only one is taken.
          if (c >= '0' && c <= '7') {
            int32_t value = c - '0';
            for (int32_t k = 0; k < 2 && stream.GetRemaining() > 0 && !decrypting; k++) {
              const uint8_t d = stream.GetStart()[stream.GetLength()];
              if (d < '0' || d > '7') break;
              stream.ReadByte();
              value = value * 8 + (d - '0');
            }
            c = uint8_t(value);
          }
          // Any other escaped byte stands for itself, as "\(" gives '('.
          break;
      }
    }
    if (int32_t(out.size()) < kStringMax) out += char(c);
  }
  // A string cut by the end of input still counts as read.
  return Good() || ended;
}

int32_t T1_READER::ReadInt() {
  char token[kTokenSize];
  if (!ReadToken(token)) return 0;
  const char* hash = std::strchr(token, '#');
  if (hash == nullptr) {
    // Decimal; reading stops at the first character that is no digit.
    const char* p = token;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    // Reading stops at the first non-digit: "12abc" gives 12, "abc" gives 0.
    auto result = std::from_chars(p, token + std::strlen(token), value, 10);
    if (result.ec == std::errc::result_out_of_range) value = INT32_MAX;
    return ClampInt(negative ? -value : value);
  }
  int64_t base = 0;
  std::from_chars(token, hash, base, 10);
  const char* digits = hash + 1;
  while (*digits == '0') digits++;
  if (*digits == 0) return 0;
  int64_t value = 0;
  // Radix 8 and 16 are read directly: "16#FF" gives 255. Any other radix reads the digits as a C
  // literal, so "2#101" gives 101.
  if (base == 8 || base == 16) {
    auto result = std::from_chars(digits, digits + std::strlen(digits), value, int(base));
    if (result.ec == std::errc::result_out_of_range) value = INT32_MAX;
  } else {
    value = ParseIntLiteral(digits);
  }
  return ClampInt(value);
}

namespace {
double ParseReal(const char* token) {
  const char* p = token;
  // from_chars takes no '+'. A failed, overflowing or non-finite value such as "1e999" gives 0.
  if (*p == '+') p++;
  double value = 0;
  auto result = std::from_chars(p, token + std::strlen(token), value, std::chars_format::general);
  // Infinities and NaNs from the file would reach integer conversions.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}
}  // namespace

double T1_READER::ReadReal() {
  char token[kTokenSize];
  if (!ReadToken(token)) return 0;
  return ParseReal(token);
}

bool T1_READER::ReadBool() {
  char token[kTokenSize];
  if (!ReadToken(token)) return false;
  if (EqualNoCase(token, "true")) return true;
  // Only "true" and "false", in any case, are accepted. Anything else records kT1BadBoolean and
  // reads as false.
  if (!EqualNoCase(token, "false")) Fail(kT1BadBoolean, kT1ReasonBoolean);
  return false;
}

namespace {
// Reads a nested array through the reader's tokens, handing each value
// token to take.
template <class TAKE>
bool ReadArray(T1_READER& reader, int32_t counts[16], TAKE&& take) {
  char token[4096];
  for (int32_t k = 0; k < 16; k++) counts[k] = 0;
  if (!reader.ReadToken(token) || (std::strcmp(token, "[") != 0 && std::strcmp(token, "{") != 0)) return false;
  int32_t group[17] = {};
  int32_t level = 0;
  while (level >= 0) {
    if (!reader.ReadToken(token)) return false;
    if (token[0] == '[' || token[0] == '{') {
      // Levels past 15 share the last slots and are left out of counts.
      group[std::min(level, 15)]++;
      level++;
      group[std::min(level, 16)] = 0;
    } else if (token[0] == ']' || token[0] == '}') {
      if (level < 16) counts[level] = std::max(counts[level], group[level]);
      level--;
    } else {
      group[std::min(level, 16)]++;
      take(token);
    }
  }
  return reader.Good();
}
}  // namespace

bool T1_READER::ReadRealArray(std::vector<double>& values, int32_t counts[16]) {
  values.clear();
  return ReadArray(*this, counts, [&](const char* token) { values.push_back(ParseReal(token)); });
}

bool T1_READER::ReadIntArray(std::vector<int32_t>& values, int32_t counts[16]) {
  values.clear();
  // Integers read as C literals and clamped, so "1.5" gives 1 and a non-number gives 0.
  return ReadArray(*this, counts, [&](const char* token) { values.push_back(ClampInt(ParseIntLiteral(token))); });
}
