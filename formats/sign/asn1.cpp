/*
 * Encodes and decodes ASN.1. The encoding helpers write DER identifiers, lengths, base-128 numbers
 * and minimal INTEGERs, and each accepts a null stream so a caller can measure a value before
 * writing it. The identifier, raw, sequence, octet and null objects build on those helpers, and a
 * sequence measures its items with a null pass before it writes its header. BER_decoder walks its
 * input through a stack of levels, one per entered constructed element, with a root level sized by
 * the stream. Peek reads and caches one header; each read, Skip, Enter or CopyElement consumes
 * that element and adds its bytes to the top level's count, and a failure inside a public call
 * leaves the decoder broken until Reset.
 */
#include "formats/sign/asn1.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>

namespace sign {

// ---- Encoding helpers ----

int32_t WriteBytes(OutputStream* out, const void* bytes, int32_t count) {
  // A null out is the measuring pass: the count is still returned, so the same code can size an
  // encoding and then write it.
  if (out != nullptr && count > 0) out->Write(bytes, count);
  return count;
}

// Uses the short form below 128 and otherwise 0x80 | byte count followed by big-endian bytes; for
// example 300 (0x12C) needs two bytes, is written 82 01 2C and returns 3.
int32_t WriteLength(OutputStream* out, int32_t length) {
  if (length < 0) Throw(kErrEncodedLength);
  uint8_t b[5];
  int32_t n = 0;
  if (length < 128) {
    b[n++] = uint8_t(length);
  } else {
    // Grows the byte count until the shifted value is zero; the cap of 4 is enough for any
    // non-negative int32.
    int32_t bytes = 1;
    while (bytes < 4 && (uint32_t(length) >> (8 * bytes)) != 0) ++bytes;
    b[n++] = uint8_t(0x80 | bytes);
    for (int32_t i = bytes - 1; i >= 0; --i) b[n++] = uint8_t(uint32_t(length) >> (8 * i));
  }
  return WriteBytes(out, b, n);
}

// Collects 7-bit groups from the low end, reverses them into big-endian order, then sets the
// continuation bit on every group but the last; 200 gives groups 48 and 01, which are written 81
// 48, while 0 still writes one byte because of the do-while.
int32_t WriteBase128(OutputStream* out, uint32_t value) {
  uint8_t b[5];
  int32_t n = 0;
  do {
    b[n++] = uint8_t(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  std::reverse(b, b + n);
  for (int32_t i = 0; i + 1 < n; ++i) b[i] |= 0x80;
  return WriteBytes(out, b, n);
}

int32_t WriteHeader(OutputStream* out, int32_t tag, int32_t flags, int32_t length) {
  int32_t n = 0;
  // Tags 0 to 30 fit the identifier's low five bits beside the flags shifted into the top three; a
  // larger tag writes the escape value 31 and then the tag in base 128.
  if (tag >= 0 && tag <= 30) {
    const uint8_t id = uint8_t((flags << 5) | tag);
    n += WriteBytes(out, &id, 1);
  } else {
    const uint8_t id = uint8_t((flags << 5) | 0x1F);
    n += WriteBytes(out, &id, 1);
    n += WriteBase128(out, uint32_t(tag));
  }
  return n + WriteLength(out, length);
}

// Takes at most five bytes and returns how many it read; testing the top seven bits before each
// shift keeps the value within 32 bits, and a result above INT32_MAX fails so a tag never reads as
// negative.
int32_t ReadBase128(InputStream& in, int32_t* value) {
  uint32_t v = 0;
  for (int32_t n = 1;; ++n) {
    if (n > 5) Throw(kErrBase128);
    uint8_t b = 0;
    in.Read(&b, 1);
    if ((v >> 25) != 0) Throw(kErrBase128);  // another 7 bits would pass 32
    v = (v << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) {
      if (v > uint32_t(INT32_MAX)) Throw(kErrBase128);
      *value = int32_t(v);
      return n;
    }
  }
}

// Returns the header size in bytes, with length -1 for the indefinite form (the single byte 0x80);
// for example 30 82 01 2C gives tag 16, flags 1, length 300 and a size of 4.
int32_t ReadHeader(InputStream& in, int32_t* tag, int32_t* flags, int32_t* length) {
  uint8_t b = 0;
  in.Read(&b, 1);
  *tag = b & 0x1F;
  *flags = b >> 5;
  int32_t n = 1;
  // The escape value 31 means the real tag follows in base 128 and replaces the five-bit value.
  if (*tag == 31) n += ReadBase128(in, tag);
  in.Read(&b, 1);
  ++n;
  if ((b & 0x80) == 0) {
    *length = b;
  } else if ((b & 0x7F) == 0) {
    *length = -1;
  } else {
    const int32_t count = b & 0x7F;
    // More than four length bytes cannot fit in 32 bits.
    if (count > 4) Throw(kErrLengthField);
    uint8_t digits[4];
    in.Read(digits, count);
    uint32_t v = 0;
    for (int32_t i = 0; i < count; ++i) v = (v << 8) | digits[i];
    // 2^31 and beyond would read as a negative length, and -1 as the
    // indefinite form.
    if (v > uint32_t(INT32_MAX)) Throw(kErrLengthField);
    *length = int32_t(v);
    n += count;
  }
  return n;
}

// Writes the four big-endian bytes minus any leading byte that only repeats the sign: a 00 before
// a byte with a clear top bit, or an FF before one with the top bit set; 128 is 00 00 00 80, two
// zeros go and the third stays because 80 has its top bit set, giving 02 02 00 80.
int32_t WriteInteger(OutputStream* out, int32_t value) {
  uint8_t content[4];
  int32_t n = 4;
  for (int32_t i = 0; i < 4; ++i) content[i] = uint8_t(uint32_t(value) >> (24 - 8 * i));
  int32_t start = 0;
  // The loop stops at index 3, so at least one content byte is kept: 0 encodes as 02 01 00 and -1
  // as 02 01 FF.
  while (start < 3 && ((content[start] == 0 && (content[start + 1] & 0x80) == 0) ||
                       (content[start] == 0xFF && (content[start + 1] & 0x80) != 0)))
    ++start;
  n -= start;
  return WriteHeader(out, 2, 0, n) + WriteBytes(out, content + start, n);
}

// ---- ASN1_Oid ----

bool ASN1_Oid::SetFromText(const char* text) {
  // Clears the arcs first, so a failed parse leaves the identifier empty; the parsed arcs replace
  // them only after every arc has passed.
  arcs.clear();
  if (text == nullptr) return false;
  const char* p = text;
  std::vector<int32_t> parsed;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* dot = std::strchr(p, '.');
    const char* end = dot != nullptr ? dot : p + std::strlen(p);
    // An arc of more than 15 characters is refused before any parsing.
    if (end - p > 15) return false;
    int64_t v = 0;
    const char* q = p;
    // A leading '+' is stepped over, so "1.2.+5" reads its last arc as 5.
    if (q < end && (*q == '+' || *q == '-')) ++q;
    // An empty arc (two dots in a row or a trailing dot), trailing text, an arc starting with '-'
    // and any value above INT32_MAX all fail the parse.
    if (q == end || std::from_chars(q, end, v).ptr != end || *p == '-' || v > INT32_MAX) return false;
    parsed.push_back(int32_t(v));
    if (dot == nullptr) break;
    p = dot + 1;
  }
  arcs = std::move(parsed);
  return true;
}

// Compares by parsing text, so text that fails to parse never matches, not even an empty
// identifier.
bool ASN1_Oid::Equals(const char* text) const {
  ASN1_Oid other;
  return other.SetFromText(text) && other.arcs == arcs;
}

// Measures the content first with WriteBase128 on a null stream, so the header can carry the
// length; the first two arcs share one byte, arcs[0] * 40 + arcs[1], so 1.2.840 gives the byte 42
// and then 840 as 86 48, for 3 content bytes.
int32_t ASN1_Oid::Encode(OutputStream* out) const {
  // X.690: the first arc is 0, 1 or 2, and below 2 the second is below 40.
  if (arcs.size() < 3 || arcs[0] < 0 || arcs[0] > 2 || arcs[1] < 0 || arcs[1] > 39) Throw(kErrOid);
  // Starts at 1 for the shared first byte.
  int32_t content = 1;
  for (size_t i = 2; i < arcs.size(); ++i) {
    if (arcs[i] < 0) Throw(kErrOid);
    content += WriteBase128(nullptr, uint32_t(arcs[i]));
  }
  int32_t n = WriteHeader(out, 6, 0, content);
  const uint8_t first = uint8_t(arcs[0] * 40 + arcs[1]);
  n += WriteBytes(out, &first, 1);
  for (size_t i = 2; i < arcs.size(); ++i) n += WriteBase128(out, uint32_t(arcs[i]));
  return n;
}

// Splits the first byte back into two arcs by 40, so 42 gives 1 and 2; the remaining bytes are
// read as base-128 numbers until the content ends.
void ASN1_Oid::SetFromContent(const uint8_t* content, int32_t length) {
  if (length < 1) Throw(kErrUnexpected);
  std::vector<int32_t> parsed{content[0] / 40, content[0] % 40};
  MemoryStream rest(content + 1, length - 1);
  while (!rest.AtEnd()) {
    int32_t v = 0;
    ReadBase128(rest, &v);
    parsed.push_back(v);
  }
  arcs = std::move(parsed);
}

// Bounds the claimed length before allocating: by the stream's remaining bytes when it knows them,
// and by kBerUnboundedLimit otherwise; an identifier without content is refused. Returns the
// header plus content bytes.
int32_t ASN1_Oid::ReadFrom(InputStream& in) {
  int32_t t = 0, f = 0, len = 0;
  const int32_t h = ReadHeader(in, &t, &f, &len);
  if (t != 6 || f != 0 || len < 1) Throw(kErrUnexpected);
  const int32_t left = in.Remaining();
  if (left >= 0 && len > left) Throw(kErrOverrun);
  if (left < 0 && len > kBerUnboundedLimit) Throw(kErrOverrun);
  std::vector<uint8_t> content(static_cast<size_t>(len));
  in.Read(content.data(), len);
  SetFromContent(content.data(), len);
  return h + len;
}

// ---- Raw objects and constructed values ----

int32_t ASN1_RawObject::EncodeRaw(OutputStream* out) const {
  // With tag -1 the bytes are written as they are, because they already hold their own header;
  // otherwise a header carrying the byte count comes first.
  const int32_t len = int32_t(bytes.size());
  int32_t n = tag == -1 ? 0 : WriteHeader(out, tag, flags, len);
  return n + WriteBytes(out, bytes.data(), len);
}

// Resets the object to the self-describing form, then copies the whole element, header included,
// from the decoder; on any error it is left empty and returns false, and the decoder's guard has
// by then marked the decoder broken.
bool ASN1_RawObject::Decode(ASN1_decoder& decoder) {
  tag = -1;
  flags = 0;
  bytes.clear();
  try {
    MemoryStream copy;
    decoder.CopyElement(copy);
    copy.Detach(&bytes);
    return true;
  } catch (const error&) {
    return false;
  }
}

// Sums the item lengths in 64 bits with a measuring pass so the header can come first, then writes
// each item and compares the written total with the measure, which catches an item that encodes
// differently the second time; with tag -1 no header is written.
int32_t ASN1_Sequence::Encode(OutputStream* out) const {
  int64_t content = 0;
  for (const CountedRef& item : items) content += item->Encode(nullptr);
  if (content > INT32_MAX) Throw(kErrEncodedLength);
  int32_t n = tag == -1 ? 0 : WriteHeader(out, tag, flags, int32_t(content));
  int64_t written = 0;
  if (out != nullptr)
    for (const CountedRef& item : items) written += item->Encode(out);
  if (out != nullptr && written != content) Throw(kErrEncodedLength);
  return n + int32_t(content);
}

int32_t ASN1_Octet::Encode(OutputStream* out) const {
  const int32_t len = int32_t(bytes.size());
  return WriteHeader(out, 4, 0, len) + WriteBytes(out, bytes.data(), len);
}

// Accepts any tag and flags and uses only the length; an empty or indefinite length leaves bytes
// empty and consumes only the header.
int32_t ASN1_Octet::ReadFrom(InputStream& in) {
  int32_t t = 0, f = 0, len = 0;
  const int32_t h = ReadHeader(in, &t, &f, &len);
  bytes.clear();
  if (len < 1) return h;
  const int32_t left = in.Remaining();
  if ((left >= 0 && len > left) || (left < 0 && len > kBerUnboundedLimit)) Throw(kErrOverrun);
  bytes.resize(size_t(len));
  in.Read(bytes.data(), len);
  return h + len;
}

// Always the two fixed bytes: tag 5 and length 0.
int32_t ASN1_Null::Encode(OutputStream* out) const {
  static const uint8_t kNull[2] = {0x05, 0x00};
  return WriteBytes(out, kNull, 2);
}

// The only encoding that passes is two bytes long, so 2 is returned; any other tag or flags, or a
// non-zero length, fails.
int32_t ASN1_Null::ReadFrom(InputStream& in) {
  int32_t t = 0, f = 0, len = 0;
  ReadHeader(in, &t, &f, &len);
  if (t != 5 || f != 0 || len != 0) Throw(kErrUnexpected);
  return 2;
}

// ---- BER_decoder ----

namespace {
// Captures the identifier and length bytes of the header being read.
class DupStream : public InputStream {
 public:
  // Keeps every byte read through it in capture, so CopyElement can later write the header out
  // exactly as it was read.
  DupStream(uint8_t* capture, InputStream* source) : capture(capture), source(source) {}
  void Read(void* buffer, int32_t count) override {
    // Capture holds 32 bytes, the size of the decoder's header array; a longer read fails instead
    // of running past it.
    if (count < 0 || count > 32 - used) Throw(-1);
    source->Read(capture + used, count);
    std::memcpy(buffer, capture + used, size_t(count));
    used += count;
  }
  bool AtEnd() override { return source->AtEnd(); }
  int32_t Remaining() override { return source->Remaining(); }
  int32_t used = 0;

 private:
  uint8_t* capture;
  InputStream* source;
};
}  // namespace

// Opened by every public operation of the decoder: refuses to go on after
// an earlier failure, and marks the decoder broken when this one fails.
struct BerFailureGuard {
  // Records how many exceptions were already in flight, so the destructor marks the decoder broken
  // only when an exception leaves during this call. Nested calls each open their own guard, and
  // all of them see the same failure.
  explicit BerFailureGuard(BER_decoder& d) : decoder(d), pending(std::uncaught_exceptions()) {
    if (decoder.broken) Throw(kErrBroken);
  }
  ~BerFailureGuard() {
    if (std::uncaught_exceptions() > pending) decoder.broken = true;
  }
  BER_decoder& decoder;
  int pending;
};

BER_decoder::BER_decoder(InputStream* source) : source(source) { Reset(); }

// Starts again with one root level whose length is the stream's remaining size, or -1 when the
// stream cannot tell; it also clears broken after a failure.
void BER_decoder::Reset() {
  levels.clear();
  broken = false;
  const int32_t left = source->Remaining();
  levels.push_back(BER_LEVEL{-1, 0, left < 0 ? -1 : left, 0});
  peeked = false;
  bitCount = -1;
}

// Reads the next header at most once: while peeked is set, later calls return the cached tag and
// flags. The header bytes count toward the current level at once, and the claimed content is
// checked against the room left before anything reads it; returns false at the end of the level.
bool BER_decoder::Peek(int32_t* outTag, int32_t* outFlags) {
  BerFailureGuard guard(*this);
  if (!peeked) {
    BER_LEVEL& level = levels.back();
    if (level.length >= 0 && level.consumed >= level.length) return false;
    // The root over a stream of unknown length ends with the stream.
    if (levels.size() == 1 && level.length < 0 && source->AtEnd()) return false;
    DupStream dup(header, source);
    int32_t t = 0, f = 0, len = 0;
    ReadHeader(dup, &t, &f, &len);
    headerBytes = dup.used;
    level.consumed += headerBytes;
    if (level.length >= 0) {
      // For example, a level of length 10 with nothing read and a 2-byte header has consumed 2, so
      // a length of 8 fits and 9 throws kErrOverrun.
      if (len >= 0 && level.length < int64_t(len) + level.consumed) Throw(kErrOverrun);
      // Checked apart from the length test because an indefinite child (len -1) skips it, yet its
      // header alone may still overrun.
      if (level.consumed > level.length) Throw(kErrOverrun);
    } else {
      // Two zero bytes inside an indefinite element are its end-of-contents marker; the level
      // takes its final length from what it has consumed, marker included. At the root they are
      // read as an ordinary element.
      if (t == 0 && f == 0 && len == 0 && levels.size() > 1) {
        level.length = level.consumed;  // end-of-contents closes the level
        return false;
      }
      // A level of unknown extent: no element may claim more than the
      // limit, nor more than every definite level above it holds.
      int64_t room = kBerUnboundedLimit;
      // Walks from the innermost level outwards to the nearest one whose length is known.
      for (size_t i = levels.size(); i-- > 0;)
        if (levels[i].length >= 0) {
          room = levels[i].length - levels[i].consumed;
          break;
        }
      if (len > room) Throw(kErrOverrun);
    }
    tag = t;
    flags = f;
    length = len;
    peeked = true;
  }
  if (outTag != nullptr) *outTag = tag;
  if (outFlags != nullptr) *outFlags = flags;
  return true;
}

void BER_decoder::Require() {
  if (!Peek(nullptr, nullptr)) Throw(kErrUnexpected);
}

void BER_decoder::Expect(int32_t wantTag, int32_t wantFlags) {
  BerFailureGuard guard(*this);
  Require();
  if (tag != wantTag || flags != wantFlags) Throw(kErrUnexpected);
}

// Discards in 4 KB pieces and leaves the level accounting to the caller.
void BER_decoder::SkipBytes(int64_t n) {
  uint8_t buffer[4096];
  while (n > 0) {
    const int32_t piece = int32_t(std::min<int64_t>(n, sizeof buffer));
    source->Read(buffer, piece);
    n -= piece;
  }
}

// Consumes the peeked element's content: adds it to the current level and clears peeked and the
// BIT STRING state, so the next Peek reads a fresh header.
void BER_decoder::ReadBody(uint8_t* buffer, int32_t count) {
  source->Read(buffer, count);
  levels.back().consumed += count;
  peeked = false;
  bitCount = -1;
}

// An indefinite element is skipped by entering it and letting Leave read through to its
// end-of-contents; a definite one by discarding its content bytes.
void BER_decoder::Skip() {
  BerFailureGuard guard(*this);
  Require();
  if (length < 0) {
    Enter();
    Leave();
    return;
  }
  SkipBytes(length);
  levels.back().consumed += length;
  peeked = false;
  bitCount = -1;
}

// Pushes a level for the peeked element with nothing consumed, since its header already counts in
// the parent; more than kBerMaxDepth levels are refused.
void BER_decoder::Enter() {
  BerFailureGuard guard(*this);
  Require();
  if (int32_t(levels.size()) > kBerMaxDepth) Throw(kErrTooDeep);
  levels.push_back(BER_LEVEL{tag, flags, length, 0});
  peeked = false;
  bitCount = -1;
}

// Skips what remains of the current level: for an indefinite level, elements until Peek meets the
// end-of-contents and fixes the length; for a definite one, the unread bytes. The level's whole
// length is then added to the parent.
void BER_decoder::Leave() {
  BerFailureGuard guard(*this);
  if (levels.size() < 2) Throw(kErrUnexpected);
  peeked = false;
  bitCount = -1;
  if (levels.back().length < 0) {
    while (Peek(nullptr, nullptr)) Skip();
  } else {
    SkipBytes(levels.back().length - levels.back().consumed);
  }
  const int64_t done = levels.back().length;
  levels.pop_back();
  BER_LEVEL& parent = levels.back();
  parent.consumed += done;
  // An indefinite element is measured only when it closes: it must still
  // fit in its container.
  if (parent.length >= 0 && parent.consumed > parent.length) Throw(kErrOverrun);
  peeked = false;
}

// Takes one to four content bytes and sign-extends from the first byte's top bit: FF 7F gives
// 0xFFFFFF7F, which is -129, and 00 80 gives 128.
int32_t BER_decoder::ReadInt() {
  BerFailureGuard guard(*this);
  Expect(2, 0);
  if (length < 1 || length > 4) Throw(kErrIntegerLength);
  uint8_t b[4];
  const int32_t n = length;
  ReadBody(b, n);
  uint32_t v = (b[0] & 0x80) ? 0xFFFFFFFFu : 0u;
  for (int32_t i = 0; i < n; ++i) v = (v << 8) | b[i];
  return int32_t(v);
}

// With a null buffer it only reports the content length and keeps the element cached, so a caller
// can size a buffer and call again; the bytes come back reversed, least significant first.
int32_t BER_decoder::ReadInteger(uint8_t* buffer, int32_t size) {
  BerFailureGuard guard(*this);
  Require();
  if (buffer == nullptr) return length;
  if (tag != 2 || flags != 0) Throw(kErrUnexpected);
  if (length < 1) Throw(kErrIntegerLength);
  if (size < length) Throw(kErrTooSmall);
  const int32_t n = length;
  ReadBody(buffer, n);
  std::reverse(buffer, buffer + n);
  return n;
}

// Copies the content into memory before decoding the arcs from it.
void BER_decoder::ReadOid(ASN1_Oid* oid) {
  BerFailureGuard guard(*this);
  Expect(6, 0);
  if (length < 1) Throw(kErrUnexpected);
  std::vector<uint8_t> content(static_cast<size_t>(length));
  ReadBody(content.data(), int32_t(content.size()));
  oid->SetFromContent(content.data(), int32_t(content.size()));
}

// Reads the content of any element with a definite length, whatever its tag; a null buffer reports
// the length, as in ReadInteger.
int32_t BER_decoder::ReadOctets(uint8_t* buffer, int32_t capacity) {
  BerFailureGuard guard(*this);
  Require();
  if (length < 0) Throw(kErrUnexpected);  // no indefinite contents here
  if (buffer == nullptr) return length;
  if (capacity < length) Throw(kErrTooSmall);
  const int32_t n = length;
  ReadBody(buffer, n);
  return n;
}

// The first call reads the unused-bits byte, removes it from length and stores the remaining size
// in bits in bitCount, so a second call with a buffer does not read it again; for example 4
// content bytes starting with 00 give length 3 and 24 bits.
int32_t BER_decoder::ReadBits(uint8_t* buffer, int32_t capacity) {
  BerFailureGuard guard(*this);
  Require();
  if (length == 0) Throw(kErrBits);
  if (length < 0) Throw(kErrUnexpected);
  if (bitCount == -1) {
    uint8_t unused = 0;
    source->Read(&unused, 1);
    if (unused >= 8) Throw(kErrBits);
    --length;
    // In 64 bits: 8 x a length near 2^31 would wrap in 32.
    bitCount = int64_t(length) * 8;
    if (bitCount > INT32_MAX) Throw(kErrBits);
    levels.back().consumed += 1;
  }
  if (buffer == nullptr) return int32_t(bitCount);
  const int64_t need = (bitCount + 7) / 8;
  if (capacity < need) Throw(kErrTooSmall);
  const int32_t bits = int32_t(bitCount);
  ReadBody(buffer, length);
  return bits;
}

// Parses a UTCTime of 11 to 17 characters: YYMMDDhhmm, optional seconds, then Z or a signed hhmm
// offset. Two-digit years below 40 fall in 2000 to 2039 and the others in 1940 to 1999, so 39
// gives 2039 and 40 gives 1940.
void BER_decoder::ReadTime(ASN1_TIME* time) {
  BerFailureGuard guard(*this);
  Expect(23, 0);
  if (length < 11 || length > 17) Throw(kErrTime);
  char text[18] = {};
  const int32_t n = length;
  ReadBody(reinterpret_cast<uint8_t*>(text), n);
  const char* p = text;
  const char* end = text + n;
  // Each call consumes two digits and fails on a non-digit or when fewer than two characters
  // remain.
  auto two = [&]() {
    if (end - p < 2 || p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') Throw(kErrTime);
    const int32_t v = (p[0] - '0') * 10 + (p[1] - '0');
    p += 2;
    return v;
  };
  ASN1_TIME t;
  t.year = two() + 1900;
  if (t.year < 1940) t.year += 100;
  t.month = two();
  t.day = two();
  t.hour = two();
  t.minute = two();
  // Seconds are taken only when a digit from 0 to 8 follows the minutes; a 9 there is left for the
  // zone check, which then fails.
  if (p < end && *p >= '0' && *p <= '8') {
    t.second = two();
    t.secondsPresent = 1;
  }
  if (p >= end) Throw(kErrTime);
  const char zone = *p++;
  if (zone == '+' || zone == '-') {
    t.zoneHours = two();
    t.zoneMinutes = two();
    // A negative offset negates both parts, so -0530 becomes -5 hours and -30 minutes.
    if (zone == '-') t.zoneHours = -t.zoneHours, t.zoneMinutes = -t.zoneMinutes;
  } else if (zone != 'Z') {
    Throw(kErrTime);
  }
  *time = t;
}

// Writes the header bytes cached by Peek unchanged, then the content. A definite element is copied
// in 256-byte pieces; an indefinite one is entered, each child is copied recursively, and after
// Leave the two end-of-contents bytes are written, because Peek stops at them and the loop never
// copies them. Returns the bytes written.
int32_t BER_decoder::CopyElement(OutputStream& out) {
  BerFailureGuard guard(*this);
  Require();
  out.Write(header, headerBytes);
  const int32_t h = headerBytes;
  if (length >= 0) {
    uint8_t buffer[256];
    int32_t left = length;
    while (left > 0) {
      const int32_t piece = std::min<int32_t>(left, sizeof buffer);
      source->Read(buffer, piece);
      out.Write(buffer, piece);
      left -= piece;
    }
    levels.back().consumed += length;
    peeked = false;
    bitCount = -1;
    return h + length;
  }
  Enter();
  int64_t total = h;
  while (Peek(nullptr, nullptr)) total += CopyElement(out);
  Leave();
  static const uint8_t kEnd[2] = {0, 0};
  out.Write(kEnd, 2);
  total += 2;
  if (total > INT32_MAX) Throw(kErrOverrun);
  return int32_t(total);
}

}  // namespace sign
